#include <png.h>

#include <csetjmp>
#include <cstring>

#include "tools/heightmap.h"

namespace {

// libpng reports its errors in English through this handler, which keeps
// the message instead of printing it and then leaves through longjmp.
struct PngErrors {
    char message[200] = "";
};

void onPngError(png_structp png, png_const_charp message)
{
    auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
    std::snprintf(errors->message, sizeof errors->message, "%s", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// libpng's own reasons, said in the console's language. An error of a chunk
// comes after its name and ": " ("IDAT: CRC error"); the name is the file's
// own bytes (a chunk named "CRCx" is no checksum error), so only the words
// after it are read.
std::string describePngError(const char* message)
{
    if (const char* afterName = std::strstr(message, ": "))
        message = afterName + 2;
    const struct {
        const char* fragment;
        const char* meaning;
    } reasons[] = {
        {"CRC", "uma soma de verificacao (CRC) nao confere: o arquivo esta danificado"},
        {"Read Error", "dados da imagem incompletos: o arquivo acaba antes"},
        {"Not enough image data", "dados da imagem incompletos"},
        {"user limit", "largura ou altura acima de 1000000 pixels"},
        {"Not a PNG", "nao e um arquivo PNG"},
    };
    for (const auto& reason : reasons)
        if (std::strstr(message, reason.fragment))
            return reason.meaning;
    return "arquivo PNG invalido ou danificado";
}

std::string refusedColourType(int colourType)
{
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        return "PNG com paleta de cores; grave a imagem em tons de cinza (8 ou 16 bits)";
    if (colourType & PNG_COLOR_MASK_COLOR)
        return "PNG colorido (RGB); grave a imagem em tons de cinza (8 ou 16 bits)";
    return "";
}

// The header's checks, then the grid; calls nothing of libpng that can fail.
std::string startPng(png_structp png, png_infop info, const SizeLimit& limit, Heightmap& map)
{
    const int colourType = png_get_color_type(png, info);
    const std::string refused = refusedColourType(colourType);
    if (!refused.empty())
        return refused;
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
        return "PNG entrelacado (Adam7); grave a imagem sem entrelacamento";
    const int depth = png_get_bit_depth(png, info);
    const std::string problem = startHeightmap(int(png_get_image_width(png, info)),
                                               int(png_get_image_height(png, info)), limit, "imagem",
                                               "pixels", map);
    if (!problem.empty())
        return problem;
    map.inMetres = false;
    map.fullScale = (1 << depth) - 1;
    return "";
}

// From here libpng hands each row as bytes, one or two a sample
// (big-endian), alpha dropped.
void askForGrayBytes(png_structp png, png_infop info)
{
    if (png_get_bit_depth(png, info) < 8)
        png_set_packing(png);
    if (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA)
        png_set_strip_alpha(png);
    png_read_update_info(png, info);
}

void addPngRow(const png_byte* bytes, int row, bool twoBytes, Heightmap& map)
{
    for (int column = 0; column < map.sourceWidth; ++column) {
        const int value = twoBytes ? bytes[2 * column] * 256 + bytes[2 * column + 1] : bytes[column];
        addSample(map, column, row, value);
    }
}

// Everything between setjmp and a longjmp lives outside this function or
// has no destructor, and no libpng call that can fail is made from a frame
// that has one, so that a longjmp from libpng skips no destructor.
const char* readPngRows(png_structp png, png_infop info, const SizeLimit& limit, Heightmap& map,
                        std::string& problem, std::vector<png_byte>& row)
{
    if (setjmp(png_jmpbuf(png)))
        return static_cast<PngErrors*>(png_get_error_ptr(png))->message;
    png_read_info(png, info);
    problem = startPng(png, info, limit, map);
    if (!problem.empty())
        return nullptr;
    askForGrayBytes(png, info);
    row.resize(png_get_rowbytes(png, info));
    const bool twoBytes = png_get_bit_depth(png, info) == 16;
    for (int r = 0; r < map.sourceHeight; ++r) {
        png_read_row(png, row.data(), nullptr);
        addPngRow(row.data(), r, twoBytes, map);
    }
    return nullptr;
}

}  // namespace

std::string readPng(FILE* in, const SizeLimit& limit, Heightmap& map)
{
    PngErrors errors;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return "sem memoria para ler o PNG";
    }
    png_init_io(png, in);
    // The converter needs no ancillary chunk but tRNS (which the library
    // keeps): every other one is skipped unread, so that one that claims
    // 2 GB costs no memory, and a compressed text is not inflated.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    std::string problem;
    std::vector<png_byte> row;
    const char* pngError = readPngRows(png, info, limit, map, problem, row);
    png_destroy_read_struct(&png, &info, nullptr);
    return pngError ? describePngError(pngError) : problem;
}
