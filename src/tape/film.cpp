/*
 * Writes replay frames as numbered PNG files with libpng's simplified API, counting those written
 * and giving up at the first failure.
 */
#include "tape/film.h"

#include <unistd.h>

#include <png.h>

#include <cerrno>
#include <cstdio>

#include "messages/messages.h"

void writeFilmFrame(Film& film, int width, int height, const unsigned char* rgb)
{
    // An empty size is skipped without counting as a failure, so a later frame can still be
    // written.
    if (film.failed || width <= 0 || height <= 0)
        return;
    char name[32];
    // The number comes from the frames written, not the calls made, so a skipped call leaves no
    // gap.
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
        printError("nao foi possivel gravar o quadro \"%s\": %s; o voo segue, e os quadros seguintes nao sao "
                   "gravados",
                   escapedText(path).c_str(), errno ? reasonFor(errno) : "falha ao codificar o PNG");
        // Comes after the message, since unlink may change errno.
        unlink(path.c_str());
        film.failed = true;
        return;
    }
    ++film.written;
}
