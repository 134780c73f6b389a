/*
 * Checks and makes the folder for a film's frames in two steps: checkFilm only looks and fills in
 * the Film, and openFilm makes the folder if it was missing. checkFilm must come first, as
 * openFilm relies on the toMake and folder it sets.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "messages/messages.h"
#include "paths/paths.h"
#include "tape/film.h"

namespace {

bool isEmptyFolder(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be listed counts as not empty, so it is refused unless `replace` is
    // given.
    if (!dir)
        return false;
    bool empty = true;
    for (dirent* entry; empty && (entry = readdir(dir));)
        empty = entry->d_name == std::string(".") || entry->d_name == std::string("..");
    closedir(dir);
    return empty;
}

}  // namespace

bool checkFilm(Film& film, const std::string& folder, bool replace, std::string& reason)
{
    struct stat info;
    if (stat(folder.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            reason = "existe e nao e uma pasta";
        else if (!replace && !isEmptyFolder(folder))
            reason = "a pasta nao esta vazia (use --force para gravar nela assim mesmo)";
    } else if (stat(parentFolder(folder).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        // ENOENT is passed outright because errno says nothing when stat worked but the parent is
        // not a folder.
        reason = whyNotCreated(folder, ENOENT);
    } else if (access(parentFolder(folder).c_str(), W_OK | X_OK) != 0) {
        reason = whyNotCreated(folder, errno);
    }
    // `reason` doubles as the verdict, so it must be empty on entry.
    if (!reason.empty())
        return false;
    film.toMake = stat(folder.c_str(), &info) != 0;
    film.folder = absolutePath(folder);
    return true;
}

bool openFilm(Film& film, std::string& reason)
{
    // EEXIST is accepted, as the folder may have appeared since checkFilm looked.
    if (film.toMake && mkdir(film.folder.c_str(), 0755) != 0 && errno != EEXIST) {
        reason = whyNotCreated(film.folder, errno);
        return false;
    }
    film.toMake = false;
    return true;
}
