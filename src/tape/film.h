#pragma once

#include <string>

// The frames of a replay written as numbered PNG pictures, 000001.png on, in
// a folder that was empty or new (or any with `replace`), for a video maker.
struct Film {
    std::string folder;   // absolute, since the program changes folder
    bool toMake = false;  // the folder is new: openFilm makes it
    long long written = 0;
    bool failed = false;  // a frame could not be written: it was said, and no more are
};

// Before anything is created: whether the frames can go to `folder`
// (relative to the working folder), false with the reason in the console's
// language if not. Makes nothing.
bool checkFilm(Film& film, const std::string& folder, bool replace, std::string& reason);

// Once every check of the start has passed: the folder made if it is new.
// Both in the core; only the pictures need libpng.
bool openFilm(Film& film, std::string& reason);

// Writes the next frame from `rgb`: `width` x `height` pixels of three bytes,
// rows from the bottom up as OpenGL reads them. On the first failure it says
// so on standard error once, leaves no part of that picture and writes no
// more.
void writeFilmFrame(Film& film, int width, int height, const unsigned char* rgb);
