#include "tape/film.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <png.h>

#include <cerrno>
#include <cstdio>

#include "messages/messages.h"

namespace {

bool isEmptyFolder(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    bool empty = true;
    for (dirent* entry; empty && (entry = readdir(dir));)
        empty = entry->d_name == std::string(".") || entry->d_name == std::string("..");
    closedir(dir);
    return empty;
}

}  // namespace

bool openFilm(Film& film, const std::string& folder, bool replace, std::string& reason)
{
    if (mkdir(folder.c_str(), 0755) != 0) {
        struct stat info;
        if (errno != EEXIST || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            reason = errno == EEXIST ? "existe e nao e uma pasta" : whyNotCreated(folder, errno);
            return false;
        }
        if (!replace && !isEmptyFolder(folder)) {
            reason = "a pasta nao esta vazia (use --force para gravar nela assim mesmo)";
            return false;
        }
    }
    char here[4096];
    film.folder = folder[0] == '/' || !getcwd(here, sizeof here) ? folder : std::string(here) + "/" + folder;
    return true;
}

void writeFilmFrame(Film& film, int width, int height, const unsigned char* rgb)
{
    if (film.failed || width <= 0 || height <= 0)
        return;
    char name[32];
    std::snprintf(name, sizeof name, "/%06lld.png", film.written + 1);
    const std::string path = film.folder + name;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(width);
    png.height = png_uint_32(height);
    png.format = PNG_FORMAT_RGB;
    png.flags = PNG_IMAGE_FLAG_FAST;
    // A negative stride: the last row of `rgb` is the picture's top.
    const png_int_32 stride = -png_int_32(PNG_IMAGE_ROW_STRIDE(png));
    errno = 0;  // libpng's own message is English; the reason comes from errno
    if (!png_image_write_to_file(&png, path.c_str(), 0, rgb, stride, nullptr)) {
        printWarning("nao foi possivel gravar o quadro \"%s\" (%s): os quadros seguintes nao sao gravados",
                     path.c_str(), errno ? reasonFor(errno) : "falha ao codificar o PNG");
        film.failed = true;
        return;
    }
    ++film.written;
}
