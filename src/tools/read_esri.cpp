/*
 * Reads an ESRI ASCII grid token by token into a Heightmap, taking the samples as metres. Header
 * pairs come first, in any order, and the first token that does not start with a letter ends them.
 * That token is already the first height, so readEsriGrid keeps one token in hand, with `pending`
 * telling whether it holds one. Errors travel up as message strings, empty meaning success.
 */
#include <algorithm>
#include <cctype>
#include <climits>

#include "tools/heightmap.h"
#include "tools/text_tokens.h"

namespace {

// Fields of the header that only place the grid on the map; the terrain
// keeps none of them.
const char* const PLACING_FIELDS[] = {"xllcorner", "yllcorner", "xllcenter", "yllcenter", "cellsize", "dx", "dy"};

struct GridHeader {
    int columns = 0, rows = 0;
    // Kept apart from noData because 0 is a valid height: without a NODATA_value field, a 0 in the
    // grid must still be stored.
    bool hasNoData = false;
    double noData = 0;
};

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool isField(const std::string& key)
{
    return key == "ncols" || key == "nrows" || key == "nodata_value" ||
           std::find(std::begin(PLACING_FIELDS), std::end(PLACING_FIELDS), key) != std::end(PLACING_FIELDS);
}

std::string realField(const Token& token, const std::string& name, double& value)
{
    if (!parseNumber(token.text, NumberKind::Real, value))
        return placeOf(token) + ": " + name + " " + quoted(token) + " nao e um numero";
    return "";
}

// One "name value" pair of the header.
std::string headerField(TokenCursor& cursor, const Token& name, GridHeader& header)
{
    const std::string key = lowerCase(name.text);
    if (!isField(key))
        return placeOf(name) + ": " + quoted(name) +
               " nao e um campo do cabecalho da grade (ncols, nrows, xllcorner, yllcorner, cellsize, "
               "NODATA_value)";
    Token value;
    if (!readToken(cursor, value))
        return "o arquivo acaba depois de " + name.text;
    // Messages use the name as the file spells it, while comparisons use the lower-case key. A
    // repeated field overwrites the earlier one.
    if (key == "ncols" || key == "nrows")
        return wholeField(value, name.text.c_str(), INT_MAX, key == "ncols" ? header.columns : header.rows);
    double number;
    const std::string problem = realField(value, name.text, number);
    // Placing fields get this far too: their value must be a number, but it is then dropped.
    if (key == "nodata_value" && problem.empty()) {
        header.hasNoData = true;
        header.noData = number;
    }
    return problem;
}

bool looksLikeAField(const Token& token) { return std::isalpha((unsigned char)token.text[0]); }

}  // namespace

std::string readEsriGrid(FILE* in, const SizeLimit& limit, Heightmap& map)
{
    TokenCursor cursor{in, false};
    Token token;
    GridHeader header;
    bool pending = readToken(cursor, token);
    if (!pending || !isField(lowerCase(token.text)))
        return "nao e uma imagem PGM (P2 ou P5), PNG em tons de cinza nem grade ESRI ASCII";
    for (; pending && looksLikeAField(token); pending = readToken(cursor, token)) {
        const std::string problem = headerField(cursor, token, header);
        if (!problem.empty())
            return problem;
    }
    // wholeField refuses anything below 1, so a 0 here can only mean that the field never came.
    if (header.columns == 0 || header.rows == 0)
        return header.columns == 0 ? "falta ncols no cabecalho da grade" : "falta nrows no cabecalho da grade";
    const std::string problem = startHeightmap(header.columns, header.rows, limit, "grade", "valores", map);
    if (!problem.empty())
        return problem;
    map.inMetres = true;
    map.fullScale = 1;
    for (int row = 0; row < header.rows; ++row)
        for (int column = 0; column < header.columns; ++column, pending = readToken(cursor, token)) {
            if (!pending)
                return incompleteData((long long)row * header.columns + column, map, "valores");
            double metres;
            if (!parseNumber(token.text, NumberKind::Real, metres))
                return placeOf(token) + ": " + quoted(token) + " nao e um numero";
            // Both sides come from parseNumber, so the match is by value and not by spelling:
            // -9999 and -9999.0 are the same. A matching cell is passed over without a sample.
            if (!header.hasNoData || metres != header.noData)
                addSample(map, column, row, metres);
        }
    return "";
}
