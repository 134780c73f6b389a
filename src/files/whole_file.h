#pragma once

#include <cstdio>
#include <string>

// A file replaced whole: written to a temporary file beside its target, and
// renamed over it only when every write, the flush, the sync and the close
// have succeeded. Until then the old file stays as it was, and after a
// failure nothing of the new one is left.
struct WholeFile {
    std::string named;      // the path as the user named it, for messages
    std::string target;     // where it goes: the path named, or the file a link there points to
    std::string temporary;  // beside the target, in its folder
    FILE* out = nullptr;    // open while it is being written
    bool replaces = false;  // the target existed
};

// Opens a temporary file beside `target` to write. The target, if it exists,
// must be a regular file (a link is followed); the new file takes its
// permissions, or those a new file gets. Returns what is wrong, or "".
std::string beginWholeFile(WholeFile& file, const std::string& target);

// Flushes, syncs and closes the temporary file, checking each step and the
// writes before them (only writes to `out` run between the two calls, so a
// failed one's errno is the reason). Returns what failed and why, or "".
std::string finishWholeFile(WholeFile& file);

// Renames the finished temporary file over the target. Returns why it could
// not, or "".
std::string commitWholeFile(WholeFile& file);

// finishWholeFile, then commitWholeFile: the file in its place, or why not.
std::string placeWholeFile(WholeFile& file);

// Closes and removes the temporary file, leaving the target as it was.
void abandonWholeFile(WholeFile& file);

// From now on, SIGINT, SIGTERM and SIGHUP remove the temporary files being
// written before they end the process as they would have: nothing is left
// beside the targets, which keep their old content.
void removeTemporaryFilesOnSignals();

// Two finished files put in place together: both, or neither (the first
// one's old content is put back when the second cannot be renamed, where
// the file system keeps a second name for it).
std::string commitWholeFiles(WholeFile& first, WholeFile& second);
