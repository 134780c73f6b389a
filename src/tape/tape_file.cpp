#include "tape/tape_file.h"

#include <cerrno>
#include <cstdio>

#include "messages/messages.h"

namespace {

bool readWholeFile(const char* path, std::string& text, std::string& reason)
{
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        reason = reasonFor(errno);
        return false;
    }
    char buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, got);
    std::fclose(file);
    return true;
}

}  // namespace

bool loadTape(const std::string& path, Tape& tape, std::string& problem)
{
    std::string text, reason;
    if (!readWholeFile(path.c_str(), text, reason)) {
        problem = "nao foi possivel ler a fita \"" + path + "\": " + reason;
        return false;
    }
    if (!readTape(text, tape, reason)) {
        problem = path + ":" + reason;
        return false;
    }
    return true;
}
