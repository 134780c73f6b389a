#pragma once

#include <cstdio>
#include <set>
#include <string>

// The whole bytes of the file at `path` ("" if it cannot be read).
std::string fileText(const std::string& path);

// The names of what the folder at `path` holds, without "." and "..".
std::set<std::string> namesIn(const std::string& path);

// A read-only FILE* over the bytes of `text`, as the readers get a real file.
FILE* fileWithText(const std::string& text);

// A new empty folder NAME-XXXXXX in the temporary folder (TMPDIR, else
// /tmp: a window test's run has one of its own, removed with it however the
// run ends); its path, "" if it could not be made.
std::string newTemporaryFolder(const std::string& name);

// A new empty temporary folder, removed with what it holds at the end.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    const std::string& path() const { return path_; }
    std::string path(const std::string& name) const { return path_ + "/" + name; }
    // Writes `text` as the file `name` in the folder; false if it could not.
    bool write(const std::string& name, const std::string& text) const;

private:
    std::string path_;
};

// Collects what a function prints to a FILE*.
class OutputCapture {
public:
    OutputCapture();
    ~OutputCapture();
    FILE* file() const { return file_; }
    std::string text();

private:
    char* buffer_ = nullptr;
    size_t size_ = 0;
    FILE* file_;
};
