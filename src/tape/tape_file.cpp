/*
 * Opens a tape by its path, has readTape check it, and puts the name to show in front of what went
 * wrong.
 */
#include "tape/tape_file.h"

#include <cstdio>

#include "messages/files.h"
#include "messages/messages.h"

bool loadTape(const std::string& path, Tape& tape, std::string& problem, const std::string& shownAs)
{
    const std::string& shown = shownAs.empty() ? path : shownAs;
    std::string reason;
    FILE* file = openRegularFile(path.c_str(), reason);
    if (!file) {
        problem = "nao foi possivel ler a fita \"" + escapedText(shown) + "\": " + reason;
        return false;
    }
    const bool read = readTape(file, tape, reason);
    std::fclose(file);
    // The reason already opens with the line's number, giving NAME:LINE: fault.
    if (!read)
        problem = escapedText(shown) + ":" + reason;
    return read;
}
