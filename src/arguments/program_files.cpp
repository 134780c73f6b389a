/*
 * Finds companion files from the running executable's own location and builds a man command from
 * what it finds. The folder comes from /proc/self/exe, so neither the working directory nor
 * argv[0] matters. An empty string means failure at each level, and each caller passes it on.
 */
#include "arguments/program_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

std::string programFolder()
{
    char path[PATH_MAX];
    // readlink writes no terminator, so one byte of the buffer is held back for it.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "";
    path[length] = '\0';
    char* slash = std::strrchr(path, '/');
    return slash ? std::string(path, slash) : "";
}

}  // namespace

std::string besideTheProgram(std::initializer_list<const char*> relatives, const char* probe)
{
    const std::string here = programFolder();
    if (here.empty())
        return "";
    for (const char* relative : relatives) {
        struct stat info;
        char resolved[PATH_MAX];
        if (stat((here + relative + probe).c_str(), &info) == 0 && realpath((here + relative).c_str(), resolved))
            return resolved;
    }
    return "";
}

std::string manualCommand(const std::string& name, int section)
{
    const std::string page = name + "." + std::to_string(section);
    const std::string installed = "/../share/man/man" + std::to_string(section) + "/" + page + ".gz";
    const std::string inSources = "/../docs/" + page;
    // The path comes back through realpath with no ".." left in it, which the prefix tests below
    // depend on.
    const std::string found = besideTheProgram({installed.c_str(), inSources.c_str()}, "");
    if (found.empty())
        return "";
    // Where man looks without being told (Debian's manpath).
    for (const char* searched : {"/usr/share/man/", "/usr/local/share/man/"})
        if (found.rfind(searched, 0) == 0)
            return "man " + name;
    return "man -l " + found;
}
