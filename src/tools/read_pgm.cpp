/*
 * Reads plain and raw PGM images into a Heightmap, one sample at a time. The header goes through
 * the token cursor in both cases; plain samples carry on with it, while raw ones are read straight
 * from the same FILE. That works because the cursor takes single characters and stops right after
 * the one that ends a token. startHeightmap must succeed before the samples, whose loops run on
 * the map's source size.
 */
#include <climits>

#include "tools/heightmap.h"
#include "tools/text_tokens.h"

namespace {

// The token belongs to the caller, which needs the last one, maxval, to see how it ended.
std::string headerField(TokenCursor& cursor, const char* name, long long most, Token& token, int& value)
{
    if (!readToken(cursor, token))
        return std::string("o cabecalho acaba antes de ") + name;
    return wholeField(token, name, most, value);
}

// Raw data has no text lines to point at, so errors name the pixel instead, counted from 1.
std::string imagePlace(int column, int row)
{
    return "pixel da linha " + std::to_string(row + 1) + ", coluna " + std::to_string(column + 1) +
           " da imagem";
}

// One sample of a raw image, big-endian when it takes two bytes.
bool readRawSample(FILE* in, int bytes, int& value)
{
    value = 0;
    for (int k = 0; k < bytes; ++k) {
        const int c = std::getc(in);
        if (c == EOF)
            return false;
        // Bytes 0x12 and 0x34 give 18 * 256 + 52 = 4660.
        value = value * 256 + c;
    }
    return true;
}

std::string readRawSamples(FILE* in, int maxValue, Heightmap& map)
{
    const int bytes = maxValue < 256 ? 1 : 2;
    for (int row = 0; row < map.sourceHeight; ++row)
        for (int column = 0; column < map.sourceWidth; ++column) {
            int value;
            if (!readRawSample(in, bytes, value))
                return incompleteData((long long)row * map.sourceWidth + column, map, "amostras");
            if (value > maxValue)
                return imagePlace(column, row) + ": " + std::to_string(value) + " passa do maxval " +
                       std::to_string(maxValue);
            addSample(map, column, row, value);
        }
    return "";
}

std::string readPlainSamples(TokenCursor& cursor, int maxValue, Heightmap& map)
{
    Token token;
    for (int row = 0; row < map.sourceHeight; ++row)
        for (int column = 0; column < map.sourceWidth; ++column) {
            if (!readToken(cursor, token))
                return incompleteData((long long)row * map.sourceWidth + column, map, "amostras");
            double value;
            if (!parseNumber(token.text, NumberKind::Whole, value))
                return placeOf(token) + ": " + quoted(token) + " nao e um numero";
            // NumberKind::Whole lets a sign through, so negatives have to be caught here.
            if (value < 0)
                return placeOf(token) + ": " + token.text + " e negativo";
            if (value > maxValue)
                return placeOf(token) + ": " + token.text + " passa do maxval " + std::to_string(maxValue);
            addSample(map, column, row, value);
        }
    return "";
}

}  // namespace

std::string readPgm(FILE* in, const SizeLimit& limit, Heightmap& map)
{
    TokenCursor cursor{in, true};
    Token token;
    if (!readToken(cursor, token) || (token.text != "P2" && token.text != "P5"))
        return quoted(token) + " nao e um PGM em tons de cinza (P2 ou P5)";
    const bool raw = token.text == "P5";
    int width, height, maxValue;
    std::string problem = headerField(cursor, "largura", INT_MAX, token, width);
    if (problem.empty())
        problem = headerField(cursor, "altura", INT_MAX, token, height);
    // The 65535 limit is what lets a raw sample fit in two bytes.
    if (problem.empty())
        problem = headerField(cursor, "maxval", 65535, token, maxValue);
    if (problem.empty())
        problem = startHeightmap(width, height, limit, "imagem", "pixels", map);
    if (!problem.empty())
        return problem;
    map.inMetres = false;
    map.fullScale = maxValue;
    if (!raw)
        return readPlainSamples(cursor, maxValue, map);
    // Reading the token has consumed the one space after maxval, so the next byte is the first
    // sample. A maxval ended by a comment or by the end of the file is refused.
    if (!token.endedBySpace)
        return placeOf(token) + ": depois do maxval vem um unico espaco e logo os dados";
    return readRawSamples(in, maxValue, map);
}
