#pragma once

#include <cstdio>
#include <string>

// What a path names, as the console says it, and opening a file to read
// without ever blocking on a FIFO or reading a device forever.

// "" when `path` is a regular file (links followed) or does not exist (the
// open then says why), else what it is: "e uma pasta", "e um FIFO (pipe
// nomeado)", "e um dispositivo de caracteres", ...
std::string notRegularFile(const char* path);

// The same for an open file.
std::string notRegularFile(int fd);

// Opens a regular file to read ("rb"). A FIFO, a device, a folder or a
// socket is not read (opening a FIFO does not wait for a writer): the result
// is nullptr and `reason` says what it is; otherwise, on failure, reasonFor
// the errno.
FILE* openRegularFile(const char* path, std::string& reason);
