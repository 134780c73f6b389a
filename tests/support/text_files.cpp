/*
 * File and folder helpers for the tests, with two owners that clean up in their destructors: one
 * removes a temporary folder, the other frees the memory behind a stream. Failures to read, to
 * write or to make a folder come back as an empty string or false, for the test to check.
 */
#include "support/text_files.h"

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

FILE* fileWithText(const std::string& text)
{
    FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    return file;
}

std::string newTemporaryFolder(const std::string& name)
{
    const char* place = std::getenv("TMPDIR");
    std::string pattern = std::string(place && *place ? place : "/tmp") + "/" + name + "-XXXXXX";
    // mkdtemp replaces the X's in the string itself, so pattern is the new folder's path
    // afterwards.
    return mkdtemp(&pattern[0]) ? pattern : "";
}

TemporaryFolder::TemporaryFolder() : path_(newTemporaryFolder("flightsim_test")) {}

TemporaryFolder::~TemporaryFolder()
{
    if (!path_.empty())
        std::system(("rm -rf '" + path_ + "'").c_str());
}

bool TemporaryFolder::write(const std::string& name, const std::string& text) const
{
    FILE* out = std::fopen(path(name).c_str(), "w");
    if (!out)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // Closed even after a short write; a full disk may show only here, when the buffered bytes go
    // out.
    return std::fclose(out) == 0 && written;
}

OutputCapture::OutputCapture() : file_(open_memstream(&buffer_, &size_)) {}

OutputCapture::~OutputCapture()
{
    std::fclose(file_);
    std::free(buffer_);
}

std::string OutputCapture::text()
{
    // Without the flush buffer_ and size_ may lag behind what was printed, and later printing may
    // move the buffer, hence the copy.
    std::fflush(file_);
    return std::string(buffer_, size_);
}

std::set<std::string> namesIn(const std::string& path)
{
    std::set<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        closedir(dir);
    }
    return names;
}
