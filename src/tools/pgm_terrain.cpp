/*
 * Loads a gray PGM image whole into memory and writes it out again as lines of whole-metre
 * heights. readPgm checks the header before it fills image.pixels, and writeTerrain then walks
 * that array column by column. Run writeTerrain only after readPgm has returned an empty string,
 * since a failed read can leave the pixels unsized or partly filled.
 */
#include "tools/pgm_terrain.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

namespace {

// Skips white space and '#' comments between header fields.
void skipSeparators(FILE* in)
{
    int c;
    while ((c = std::fgetc(in)) != EOF) {
        if (c == '#') {
            while ((c = std::fgetc(in)) != EOF && c != '\n') {
            }
        } else if (!std::isspace(c)) {
            std::ungetc(c, in);
            return;
        }
    }
}

bool readHeaderNumber(FILE* in, int& value)
{
    skipSeparators(in);
    // At most nine characters are taken, so the number cannot overflow an int.
    return std::fscanf(in, "%9d", &value) == 1;
}

bool readRawSample(FILE* in, int bytes, int& value)
{
    const int high = std::fgetc(in);
    if (high == EOF)
        return false;
    if (bytes == 1) {
        value = high;
        return true;
    }
    const int low = std::fgetc(in);
    value = high * 256 + low;
    return low != EOF;
}

}  // namespace

std::string readPgm(FILE* in, int maxSide, GrayImage& image)
{
    char magic[3] = {};
    if (std::fread(magic, 1, 2, in) != 2 || magic[0] != 'P' || (magic[1] != '2' && magic[1] != '5'))
        return "nao e uma imagem PGM (P2 ou P5)";
    const bool raw = magic[1] == '5';
    if (!readHeaderNumber(in, image.width) || !readHeaderNumber(in, image.height) ||
        !readHeaderNumber(in, image.maxValue))
        return "cabecalho PGM incompleto";
    if (image.width <= 0 || image.height <= 0 || image.maxValue <= 0 || image.maxValue > 65535)
        return "cabecalho PGM invalido";
    // This comes before the resize below, so a header that claims a huge image is refused without
    // allocating for it.
    if (image.width > maxSide || image.height > maxSide)
        return "imagem de " + std::to_string(image.width) + " x " + std::to_string(image.height) +
               " pixels; cabem no maximo " + std::to_string(maxSide) + " x " + std::to_string(maxSide);
    // Exactly one white space byte parts maxval from raw data. Skipping more would eat a first
    // sample that happens to be 0x20, or take 0x23 for a comment.
    if (raw && !std::isspace(std::fgetc(in)))
        return "cabecalho PGM invalido";
    const int sampleBytes = image.maxValue < 256 ? 1 : 2;
    image.pixels.resize(size_t(image.width) * image.height);
    for (int& pixel : image.pixels) {
        const bool read = raw ? readRawSample(in, sampleBytes, pixel) : std::fscanf(in, "%9d", &pixel) == 1;
        if (!read)
            return "dados da imagem incompletos";
        if (pixel < 0 || pixel > image.maxValue)
            return "valor de cinza fora do intervalo do cabecalho";
    }
    return "";
}

void writeTerrain(const GrayImage& image, double scale, double offset, FILE* out)
{
    for (int column = 0; column < image.width; ++column) {
        for (int row = image.height - 1; row >= 0; --row) {
            const int gray = image.pixels[size_t(row) * image.width + column];
            // With offset 10, scale 100 and maxValue 255, gray 128 gives 10 + 50.196, written as
            // 60.
            const double metres = std::round(offset + scale * gray / image.maxValue);
            // Converting a double outside int's range is undefined, so the clamp comes before the
            // cast.
            std::fprintf(out, "%d ", int(std::clamp<double>(metres, INT_MIN, INT_MAX)));
        }
        std::fputc('\n', out);
    }
}
