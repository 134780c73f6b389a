/*
 * Splits and joins paths as text; absolutePath alone asks the system, and returns `path` unchanged
 * if the working folder cannot be had.
 */
#include "paths/paths.h"

#include <unistd.h>

std::string parentFolder(const std::string& path)
{
    // Trailing slashes are skipped first: "a/b/" has its name end at 2 and its slash at 1, giving
    // "a".
    const size_t end = path.find_last_not_of('/');
    const size_t slash = end == std::string::npos ? std::string::npos : path.rfind('/', end);
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string hiddenBeside(const std::string& path, const std::string& suffix)
{
    const size_t name = path.rfind('/') + 1;  // 0 for a bare name
    return path.substr(0, name) + "." + path.substr(name) + suffix;
}

std::string absolutePath(const std::string& path)
{
    char here[4096];
    return path[0] == '/' || !getcwd(here, sizeof here) ? path : std::string(here) + "/" + path;
}
