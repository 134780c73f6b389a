#pragma once

#include <cstdio>
#include <string>

// The whole bytes of the file at `path` ("" if it cannot be read).
std::string fileText(const std::string& path);

// A read-only FILE* over the bytes of `text`, as the readers get a real file.
FILE* fileWithText(const std::string& text);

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
