// The web build's PNG reading, behind the interface of png/png.h: the
// chunks and their checksums, the image header, the zlib stream of the
// image data inflated as rows are asked for, and each row unfiltered, its
// samples one byte each below 8 bits, alpha dropped. What goes wrong is said
// in the words the converter tells apart: "Read Error" (the file ends),
// "CRC error", "Not enough image data", "Not a PNG file".
#include "png_web.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

struct png_info_def {
    int unused = 0;
};

namespace {

constexpr png_uint_32 MAX_SIDE = 1000000;  // the library's default user limit
constexpr int MAX_BITS = 15;

// A canonical Huffman code: how many codes of each length, and the symbols
// in code order.
struct Huffman {
    short counts[MAX_BITS + 1];
    short symbols[288];
    // Decoding reads at most `longest` bits, as zlib's tables do. A code of
    // no codes at all reads one bit and gives `whenEmpty`: zlib's code
    // lengths then read as 0, a distance as one it refuses.
    short longest;
    short whenEmpty;
};

}  // namespace

struct png_struct_def {
    jmp_buf jump;
    png_voidp errorPointer;
    png_error_ptr onError;
    FILE* in = nullptr;
    // The header.
    png_uint_32 width = 0, height = 0;
    png_byte depth = 0, colourType = 0, interlace = 0;
    bool packing = false, stripAlpha = false;
    bool updated = false;  // png_read_update_info: rows as the reader asked for them
    // The chunk being read: its type, bytes left and checksum so far.
    png_byte chunkType[4] = {};
    png_uint_32 chunkLeft = 0;
    std::uint32_t crc = 0;
    // The image data reach the stream in pieces of at most 8192 bytes of a
    // chunk, each read whole before any of it is inflated, as the library
    // reads them and hands them to zlib (so a file that ends inside a piece
    // fails as it is read, whatever its bytes): this one, and what is left.
    std::vector<png_byte> piece;
    png_uint_32 pieceLeft = 0;
    // After the last row, the stream is decoded as far as zlib goes in the
    // same call: until it needs output, or input beyond the piece (settling);
    // then as the library finishes the image data, its errors only
    // warnings (finishing).
    bool settling = false, finishing = false;
    jmp_buf stopped;
    // Settling, where the piece ends within a step: the step is taken back
    // whole (its bits, its block's start), to be made again in the next row.
    bool exhausted = false;
    struct Resumable {
        std::uint32_t bitBuffer;
        int bitCount;
        png_uint_32 pieceLeft;
        int blockType;
        bool lastBlock, checkDue;
        png_uint_32 storedLeft;
    } beforeStep{};
    size_t inflatedTotal = 0, finishStart = 0;
    // What settling decoded and left for output: a literal or a copy.
    int pendingLength = 0;  // 0: nothing; a literal's length is 1
    png_byte pendingLiteral = 0;
    size_t pendingDistance = 0;
    // The zlib stream: its bits, and the state of the block being inflated.
    std::uint32_t bitBuffer = 0;
    int bitCount = 0;
    bool lastBlock = false, streamEnded = false;
    bool checkDue = false;  // the last block ended: the checksum is read next
    int blockType = -1;   // -1: between blocks
    png_uint_32 storedLeft = 0;
    Huffman lengths{}, distances{};
    std::vector<png_byte> window;  // what is inflated, as far as back references reach
    std::uint32_t adlerLow = 1, adlerHigh = 0;  // the checksum of every byte inflated
    size_t taken = 0;              // of it, handed out as rows
    // The rows.
    std::vector<png_byte> previous, current;
    png_uint_32 rowsRead = 0;
};

namespace {

[[noreturn]] void fail(png_structp png, const char* message)
{
    png->onError(png, message);
    std::abort();
}

// An error in the stream's data: the end of finishing, else an error.
[[noreturn]] void streamError(png_structp png, const char* message)
{
    if (png->finishing)
        std::longjmp(png->stopped, 1);
    fail(png, message);
}

std::uint32_t crcTable(int n)
{
    std::uint32_t c = std::uint32_t(n);
    for (int k = 0; k < 8; ++k)
        c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
    return c;
}

std::uint32_t crcOf(std::uint32_t crc, const png_byte* bytes, size_t count)
{
    static std::uint32_t table[256];
    if (table[1] == 0)
        for (int n = 0; n < 256; ++n)
            table[n] = crcTable(n);
    for (size_t k = 0; k < count; ++k)
        crc = table[(crc ^ bytes[k]) & 0xff] ^ (crc >> 8);
    return crc;
}

void readBytes(png_structp png, png_byte* bytes, size_t count)
{
    if (std::fread(bytes, 1, count, png->in) != count)
        fail(png, "Read Error");
}

png_uint_32 bigEndian(const png_byte* bytes)
{
    return png_uint_32(bytes[0]) << 24 | png_uint_32(bytes[1]) << 16 | png_uint_32(bytes[2]) << 8 | bytes[3];
}

void startChunk(png_structp png)
{
    png_byte header[8];
    readBytes(png, header, 8);
    png->chunkLeft = bigEndian(header);
    if (png->chunkLeft > 0x7fffffffu)
        fail(png, "PNG unsigned integer out of range");
    std::memcpy(png->chunkType, header + 4, 4);
    for (const png_byte letter : png->chunkType)
        if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')))
            fail(png, "invalid chunk type");
    png->crc = crcOf(0xffffffffu, png->chunkType, 4);
}

bool isChunk(png_structp png, const char* type) { return std::memcmp(png->chunkType, type, 4) == 0; }

void readChunkData(png_structp png, png_byte* bytes, size_t count)
{
    readBytes(png, bytes, count);
    png->crc = crcOf(png->crc, bytes, count);
    png->chunkLeft -= png_uint_32(count);
}

// The rest of the chunk skipped, and its checksum compared: a damaged
// critical chunk is an error, a damaged ancillary one is left aside.
void finishChunk(png_structp png)
{
    png_byte skipped[4096];
    while (png->chunkLeft > 0)
        readChunkData(png, skipped, png->chunkLeft < sizeof skipped ? png->chunkLeft : sizeof skipped);
    png_byte stored[4];
    readBytes(png, stored, 4);
    const bool critical = (png->chunkType[0] & 0x20) == 0;
    if (bigEndian(stored) != (png->crc ^ 0xffffffffu) && critical)
        fail(png, "CRC error");
}

// A chunk the library handles itself, other than the header: before the
// header it is refused at once, unread.
bool isKnownChunk(png_structp png)
{
    // The converter has the library skip every other ancillary chunk.
    static const char* const known[] = {"PLTE", "IDAT", "IEND", "tRNS"};
    for (const char* type : known)
        if (isChunk(png, type))
            return true;
    return false;
}

// The header, past the chunks the library does not know that may come
// before it (ancillary ones, whose checksums are not held against them).
void readHeader(png_structp png)
{
    for (startChunk(png); !isChunk(png, "IHDR"); startChunk(png)) {
        if (isKnownChunk(png))
            fail(png, "Missing IHDR before the image");
        finishChunk(png);
        if ((png->chunkType[0] & 0x20) == 0)
            fail(png, "Missing IHDR before the image");
    }
    if (png->chunkLeft != 13)
        fail(png, "IHDR: invalid");
    png_byte header[13];
    readChunkData(png, header, 13);
    finishChunk(png);
    png->width = bigEndian(header);
    png->height = bigEndian(header + 4);
    png->depth = header[8];
    png->colourType = header[9];
    png->interlace = header[12];
    const int depth = png->depth, type = png->colourType;
    const bool depthFits = type == 0 ? depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16
                           : type == 3 ? depth == 1 || depth == 2 || depth == 4 || depth == 8
                           : type == 2 || type == 4 || type == 6 ? depth == 8 || depth == 16
                                                                   : false;
    // Each problem, the user limit's too, makes the one error of the header.
    if (png->width == 0 || png->height == 0 || png->width > MAX_SIDE || png->height > MAX_SIDE || !depthFits ||
        header[10] != 0 || header[11] != 0 || png->interlace > 1)
        fail(png, "Invalid IHDR data");
}

constexpr png_uint_32 PIECE = 8192;

// The next image data chunk, past empty ones: the stream goes on there.
void nextImageData(png_structp png)
{
    while (png->chunkLeft == 0) {
        finishChunk(png);
        startChunk(png);
        if (!isChunk(png, "IDAT"))
            fail(png, "Not enough image data");
    }
}

void nextPiece(png_structp png)
{
    nextImageData(png);
    png->pieceLeft = std::min(png->chunkLeft, PIECE);
    png->piece.resize(png->pieceLeft);
    readChunkData(png, png->piece.data(), png->pieceLeft);
}

// The zlib stream's bytes, from one image data chunk after the other.
// Finishing goes on to the next piece only once it has inflated something.
png_byte streamByte(png_structp png)
{
    if (png->pieceLeft == 0) {
        png->exhausted = png->settling;
        if (png->settling || (png->finishing && png->inflatedTotal == png->finishStart))
            std::longjmp(png->stopped, 1);
        nextPiece(png);
    }
    return png->piece[png->piece.size() - png->pieceLeft--];
}

unsigned bits(png_structp png, int count)
{
    while (png->bitCount < count) {
        png->bitBuffer |= std::uint32_t(streamByte(png)) << png->bitCount;
        png->bitCount += 8;
    }
    const unsigned value = png->bitBuffer & ((1u << count) - 1);
    png->bitBuffer >>= count;
    png->bitCount -= count;
    return value;
}

// A code from its lengths, with zlib's refusals: a set of lengths that
// over-subscribes the codes is refused, and so is one that leaves codes
// unused (incomplete), except a literal/length or distance code of a single
// one-bit code, or a code of no codes at all.
void buildHuffman(png_structp png, Huffman& code, const png_byte* lengths, int symbols, bool codeLengths = false)
{
    std::memset(code.counts, 0, sizeof code.counts);
    for (int s = 0; s < symbols; ++s)
        ++code.counts[lengths[s]];
    code.counts[0] = 0;
    int left = 1, longest = 0;
    for (int length = 1; length <= MAX_BITS; ++length) {
        left = left * 2 - code.counts[length];
        if (left < 0)
            streamError(png, "invalid code lengths set");
        longest = code.counts[length] > 0 ? length : longest;
    }
    if (longest > 0 && left > 0 && (codeLengths || longest != 1))
        streamError(png, "invalid code lengths set");
    code.longest = short(longest);
    code.whenEmpty = codeLengths ? 0 : 31;
    short offsets[MAX_BITS + 1];
    offsets[1] = 0;
    for (int length = 1; length < MAX_BITS; ++length)
        offsets[length + 1] = short(offsets[length] + code.counts[length]);
    for (int s = 0; s < symbols; ++s)
        if (lengths[s] != 0)
            code.symbols[offsets[lengths[s]]++] = short(s);
}

int decode(png_structp png, const Huffman& code)
{
    if (code.longest == 0) {
        bits(png, 1);
        return code.whenEmpty;
    }
    int value = 0, first = 0, index = 0;
    for (int length = 1; length <= code.longest; ++length) {
        value |= int(bits(png, 1));
        const int count = code.counts[length];
        if (value - first < count)
            return code.symbols[index + value - first];
        index += count;
        first = (first + count) << 1;
        value <<= 1;
    }
    streamError(png, "invalid code");
}

void fixedCodes(png_structp png)
{
    png_byte lengths[288 + 30];
    for (int s = 0; s < 288; ++s)
        lengths[s] = png_byte(s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8);
    buildHuffman(png, png->lengths, lengths, 288);
    // All 32 distance codes, as zlib's fixed table has them; 30 and 31 are
    // refused when they come.
    std::memset(lengths, 5, 32);
    buildHuffman(png, png->distances, lengths, 32);
}

void dynamicCodes(png_structp png)
{
    static const png_byte order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    const int literals = int(bits(png, 5)) + 257, distanceCodes = int(bits(png, 5)) + 1;
    const int codeLengthCodes = int(bits(png, 4)) + 4;
    if (literals > 286 || distanceCodes > 30)
        streamError(png, "too many length or distance symbols");
    png_byte lengths[320] = {};
    for (int k = 0; k < codeLengthCodes; ++k)
        lengths[order[k]] = png_byte(bits(png, 3));
    Huffman codeLengths{};
    buildHuffman(png, codeLengths, lengths, 19, true);
    int at = 0;
    while (at < literals + distanceCodes) {
        const int symbol = decode(png, codeLengths);
        int repeat = 1;
        png_byte length = png_byte(symbol);
        if (symbol == 16) {
            if (at == 0)
                streamError(png, "invalid bit length repeat");
            length = lengths[at - 1];
            repeat = 3 + int(bits(png, 2));
        } else if (symbol == 17) {
            length = 0;
            repeat = 3 + int(bits(png, 3));
        } else if (symbol == 18) {
            length = 0;
            repeat = 11 + int(bits(png, 7));
        }
        if (at + repeat > literals + distanceCodes)
            streamError(png, "invalid bit length repeat");
        while (repeat-- > 0)
            lengths[at++] = length;
    }
    if (lengths[256] == 0)
        streamError(png, "invalid code -- missing end-of-block");
    buildHuffman(png, png->lengths, lengths, literals);
    buildHuffman(png, png->distances, lengths + literals, distanceCodes);
}

void startBlock(png_structp png)
{
    png->lastBlock = bits(png, 1) != 0;
    png->blockType = int(bits(png, 2));
    if (png->blockType == 0) {
        png->bitBuffer = 0;
        png->bitCount = 0;
        png_byte sizes[4];
        for (png_byte& byte : sizes)
            byte = streamByte(png);
        const unsigned length = sizes[0] | sizes[1] << 8, complement = sizes[2] | sizes[3] << 8;
        if (length != (~complement & 0xffffu))
            streamError(png, "invalid stored block lengths");
        png->storedLeft = length;
    } else if (png->blockType == 1) {
        fixedCodes(png);
    } else if (png->blockType == 2) {
        dynamicCodes(png);
    } else {
        streamError(png, "invalid block type");
    }
}

// After the last block, the checksum of what it inflated, whose end the
// image needs still.
// The stream's checksum, after its last block, from the byte boundary: as
// zlib reads it, a byte at a time (kept across calls where the piece ends),
// and only once it is whole is the stream's end told.
void readCheck(png_structp png)
{
    while (png->bitCount < 32) {
        png->bitBuffer |= std::uint32_t(streamByte(png)) << png->bitCount;
        png->bitCount += 8;
    }
    const std::uint32_t b = png->bitBuffer;
    const std::uint32_t stored = (b & 0xff) << 24 | (b >> 8 & 0xff) << 16 | (b >> 16 & 0xff) << 8 | b >> 24;
    png->bitBuffer = 0;
    png->bitCount = 0;
    png->checkDue = false;
    png->streamEnded = true;
    if (stored != (png->adlerHigh << 16 | png->adlerLow))
        streamError(png, "incorrect data check");
}

void endBlock(png_structp png)
{
    png->blockType = -1;
    if (!png->lastBlock)
        return;
    png->checkDue = true;
    png->bitBuffer = 0;
    png->bitCount = 0;
    readCheck(png);
}

void put(png_structp png, png_byte byte)
{
    png->window.push_back(byte);
    ++png->inflatedTotal;
    png->adlerLow = (png->adlerLow + byte) % 65521;
    png->adlerHigh = (png->adlerHigh + png->adlerLow) % 65521;
}

// A copy's distance is checked as it is made (settling makes none).
void copyBack(png_structp png, int length, size_t distance)
{
    if (distance > png->window.size())
        streamError(png, "invalid distance too far back");
    for (int k = 0; k < length; ++k)
        put(png, png->window[png->window.size() - distance]);
}

// A copy's length and distance, from its length symbol on.
void decodeCopy(png_structp png, int symbol, int& length, size_t& distance)
{
    static const short lengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                         31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const png_byte lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int distanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                         33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const png_byte distanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                               6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    if (symbol > 285)
        streamError(png, "invalid literal/length code");
    length = lengthBase[symbol - 257] + int(bits(png, lengthExtra[symbol - 257]));
    const int distanceSymbol = decode(png, png->distances);
    if (distanceSymbol > 29)
        streamError(png, "invalid distance code");
    distance = size_t(distanceBase[distanceSymbol]) + bits(png, distanceExtra[distanceSymbol]);
}

// One step of the stream: a block started, a literal or a copy, or a
// stored block's byte. Settling, it stops short of any output.
void inflateStep(png_structp png)
{
    if (png->checkDue)
        return readCheck(png);
    if (png->pendingLength > 0) {
        const int length = png->pendingLength;
        png->pendingLength = 0;
        if (png->pendingDistance == 0)
            return put(png, png->pendingLiteral);
        return copyBack(png, length, png->pendingDistance);
    }
    if (png->blockType < 0)
        return startBlock(png);
    if (png->blockType == 0) {
        if (png->storedLeft == 0)
            return endBlock(png);
        if (png->settling)
            std::longjmp(png->stopped, 1);
        put(png, streamByte(png));
        --png->storedLeft;
        return;
    }
    const int symbol = decode(png, png->lengths);
    if (symbol == 256)
        return endBlock(png);
    if (symbol < 256 && !png->settling)
        return put(png, png_byte(symbol));
    int length = 1;
    size_t distance = 0;
    if (symbol > 256)
        decodeCopy(png, symbol, length, distance);
    if (!png->settling)
        return copyBack(png, length, distance);
    png->pendingLength = length;
    png->pendingLiteral = png_byte(symbol);
    png->pendingDistance = distance;
    std::longjmp(png->stopped, 1);
}

void startStream(png_structp png)
{
    // The library refuses a window over 32 KiB from the first byte, before
    // zlib has the second.
    const unsigned method = bits(png, 8);
    if ((method >> 4) > 7)
        streamError(png, "invalid window size (libpng)");
    const unsigned flags = bits(png, 8);
    if ((method & 0x0f) != 8 || (method >> 4) > 7 || (method * 256 + flags) % 31 != 0)
        streamError(png, "incorrect header check");
    // A preset dictionary: zlib reads its four-byte name before it asks for
    // it, which the library never gives.
    if (flags & 0x20) {
        bits(png, 16);
        bits(png, 16);
        streamError(png, "need dictionary");
    }
}

// The next COUNT bytes of the inflated stream.
const png_byte* inflated(png_structp png, size_t count)
{
    while (png->window.size() - png->taken < count) {
        if (png->streamEnded)
            fail(png, "Not enough image data");
        inflateStep(png);
    }
    const png_byte* bytes = png->window.data() + png->taken;
    png->taken += count;
    return bytes;
}

// Keeps of what is inflated the part back references may still reach.
void trimWindow(png_structp png)
{
    if (png->taken <= 65536)
        return;
    const size_t kept = 32768;
    png->window.erase(png->window.begin(), png->window.end() - long(kept + (png->window.size() - png->taken)));
    png->taken = kept;
}

// After a row: the stream decoded on as zlib does in the row's call once
// the row's output is full, its errors the row's: the next symbol's bits
// taken, a block's end, the next block's header, the stream's end and
// checksum, as far as the piece goes; nothing within a copy that reaches
// past the row, nor at a stored block's byte.
void settle(png_structp png)
{
    if (png->window.size() != png->taken)
        return;
    png->settling = true;
    png->exhausted = false;
    if (setjmp(png->stopped) == 0) {
        while (!png->streamEnded) {
            png->beforeStep = {png->bitBuffer, png->bitCount,  png->pieceLeft, png->blockType,
                               png->lastBlock, png->checkDue, png->storedLeft};
            inflateStep(png);
        }
    } else if (png->exhausted) {
        const auto& before = png->beforeStep;
        png->bitBuffer = before.bitBuffer;
        png->bitCount = before.bitCount;
        png->pieceLeft = before.pieceLeft;
        png->blockType = before.blockType;
        png->lastBlock = before.lastBlock;
        png->checkDue = before.checkDue;
        png->storedLeft = before.storedLeft;
    }
    png->settling = false;
}

// After the last row, once settled: as the library finishes the image
// data, inflating the rest while it gives bytes, its errors in the data
// only warnings, a missing image data chunk still an error; then the rest
// of the chunk.
void finishImage(png_structp png)
{
    if (!png->streamEnded) {
        if (png->pieceLeft == 0)
            nextPiece(png);
        png->finishing = true;
        png->finishStart = png->inflatedTotal;
        png->taken = png->window.size();
        if (setjmp(png->stopped) == 0)
            while (!png->streamEnded) {
                inflateStep(png);
                png->taken = png->window.size();
                trimWindow(png);
            }
        png->finishing = false;
    }
    finishChunk(png);
}

size_t filteredRowBytes(png_structp png)
{
    const int channels = png->colourType == 4 ? 2 : png->colourType == 6 ? 4 : png->colourType == 2 ? 3 : 1;
    return (size_t(png->width) * channels * png->depth + 7) / 8;
}

int paethPredictor(int left, int up, int upLeft)
{
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left), toUp = std::abs(estimate - up), toUpLeft = std::abs(estimate - upLeft);
    return toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up : upLeft;
}

void unfilter(png_structp png, int filter, png_byte* row, const png_byte* above, size_t length)
{
    const int channels = png->colourType == 4 ? 2 : 1;
    const size_t step = std::max<size_t>(1, size_t(channels) * png->depth / 8);
    for (size_t k = 0; k < length; ++k) {
        const int left = k >= step ? row[k - step] : 0, up = above[k], upLeft = k >= step ? above[k - step] : 0;
        int prediction = 0;
        switch (filter) {
        case 0: prediction = 0; break;
        case 1: prediction = left; break;
        case 2: prediction = up; break;
        case 3: prediction = (left + up) / 2; break;
        case 4: prediction = paethPredictor(left, up, upLeft); break;
        default: fail(png, "bad adaptive filter value");
        }
        row[k] = png_byte(row[k] + prediction);
    }
}

// The row as the reader asked for it: a byte or two (big-endian) a sample,
// without alpha.
void transformRow(png_structp png, const png_byte* row, png_byte* out)
{
    const int depth = png->depth;
    const int bytesPerSample = depth == 16 ? 2 : 1;
    const int channels = png->colourType == 4 ? 2 : 1;
    for (png_uint_32 column = 0; column < png->width; ++column) {
        const size_t sample = size_t(column) * channels;
        if (depth < 8) {
            const size_t bit = sample * depth;
            out[column] = png_byte((row[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1));
        } else {
            std::memcpy(out + size_t(column) * bytesPerSample, row + sample * bytesPerSample, size_t(bytesPerSample));
        }
    }
}

}  // namespace

png_structp png_create_read_struct(png_const_charp, png_voidp errorPointer, png_error_ptr onError, png_error_ptr)
{
    png_structp png = new png_struct_def;
    png->errorPointer = errorPointer;
    png->onError = onError;
    return png;
}

png_infop png_create_info_struct(png_structp png) { return png ? new png_info_def : nullptr; }

void png_destroy_read_struct(png_structpp png, png_infopp info, png_infopp)
{
    if (info) {
        delete *info;
        *info = nullptr;
    }
    if (png) {
        delete *png;
        *png = nullptr;
    }
}

void png_init_io(png_structp png, FILE* in) { png->in = in; }
jmp_buf& png_jmpbuf_of(png_structp png) { return png->jump; }
void png_longjmp(png_structp png, int value) { std::longjmp(png->jump, value); }
png_voidp png_get_error_ptr(png_structp png) { return png->errorPointer; }

void png_read_info(png_structp png, png_infop)
{
    static const png_byte signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    png_byte start[8];
    readBytes(png, start, 8);
    if (std::memcmp(start, signature, 4) != 0)
        fail(png, "Not a PNG file");
    if (std::memcmp(start, signature, 8) != 0)
        fail(png, "PNG file corrupted by ASCII conversion");
    readHeader(png);
    for (;;) {
        startChunk(png);
        if (isChunk(png, "IDAT"))
            break;
        if (isChunk(png, "IEND"))
            fail(png, "IEND: out of place");
        if (isChunk(png, "IHDR"))
            fail(png, "IHDR: out of place");
        finishChunk(png);
        if ((png->chunkType[0] & 0x20) == 0 && !isChunk(png, "PLTE"))
            fail(png, "unknown critical chunk");
    }
}

png_byte png_get_color_type(png_structp png, png_infop) { return png->colourType; }
png_byte png_get_bit_depth(png_structp png, png_infop) { return png->depth; }
png_byte png_get_interlace_type(png_structp png, png_infop) { return png->interlace; }
png_uint_32 png_get_image_width(png_structp png, png_infop) { return png->width; }
png_uint_32 png_get_image_height(png_structp png, png_infop) { return png->height; }

size_t png_get_rowbytes(png_structp png, png_infop)
{
    if (!png->updated)
        return filteredRowBytes(png);
    return size_t(png->width) * (png->depth == 16 ? 2 : 1);
}

void png_set_packing(png_structp png) { png->packing = true; }
void png_set_strip_alpha(png_structp png) { png->stripAlpha = true; }

void png_read_update_info(png_structp png, png_infop)
{
    png->updated = true;
    png->previous.assign(filteredRowBytes(png), 0);
    png->current.assign(filteredRowBytes(png), 0);
}

void png_read_row(png_structp png, png_bytep row, png_bytep)
{
    // The library reads the next piece of the image data before it asks
    // zlib for a row whenever the last piece is used up, even where zlib
    // needs none of it for the row: its faults come first.
    if (png->pieceLeft == 0 && !png->streamEnded)
        nextPiece(png);
    if (png->rowsRead == 0 && png->taken == 0 && png->window.empty())
        startStream(png);
    const size_t length = filteredRowBytes(png);
    const png_byte* filtered = inflated(png, 1 + length);
    std::memcpy(png->current.data(), filtered + 1, length);
    unfilter(png, filtered[0], png->current.data(), png->previous.data(), length);
    transformRow(png, png->current.data(), row);
    png->previous.swap(png->current);
    trimWindow(png);
    settle(png);
    if (++png->rowsRead == png->height)
        finishImage(png);
}
