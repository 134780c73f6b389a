// The program's own number scanner, which the web build reads numbers with,
// against the GNU C library's fscanf on the same bytes: the first byte picks,
// bit by bit, whole numbers ("%d%n") or reals ("%f%n") for the conversions
// that follow, read one after another from the rest as the readers do. Each
// must return the same, store the same bits, take the same bytes and leave
// the same bytes in the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "scenario/number_scan.h"

namespace {

std::string restOf(FILE* in)
{
    std::string rest;
    for (int c; (c = std::getc(in)) != EOF;)
        rest += char(c);
    return rest;
}

void differ(const char* what, int conversion)
{
    std::fprintf(stderr, "o leitor proprio difere do fscanf da glibc: %s na conversao %d\n", what, conversion);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const unsigned kinds = data[0];
    FILE* gnu = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "r");
    FILE* own = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "r");
    if (!gnu || !own)
        std::abort();
    for (int conversion = 0;; ++conversion) {
        const bool real = (kinds >> (conversion % 8)) & 1;
        // The same starting bytes in both, so that an untouched target shows.
        union {
            int whole;
            float single;
        } gnuValue, ownValue;
        gnuValue.whole = ownValue.whole = 0x5a5a5a5a;
        int gnuTaken = -1, ownTaken = -1;
        const int gnuReturned = real ? std::fscanf(gnu, "%f%n", &gnuValue.single, &gnuTaken)
                                     : std::fscanf(gnu, "%d%n", &gnuValue.whole, &gnuTaken);
        const int ownReturned = real ? scanFloatOwn(own, &ownValue.single, &ownTaken)
                                     : scanIntOwn(own, &ownValue.whole, &ownTaken);
        if (gnuReturned != ownReturned)
            differ("o retorno", conversion);
        if (std::memcmp(&gnuValue, &ownValue, sizeof gnuValue) != 0)
            differ("o valor guardado", conversion);
        if (gnuReturned == 1 && gnuTaken != ownTaken)
            differ("os bytes tomados", conversion);
        // A matching failure or the end stops a reader, as in the program.
        if (gnuReturned != 1)
            break;
    }
    if (restOf(gnu) != restOf(own))
        differ("o que fica no arquivo", -1);
    std::fclose(gnu);
    std::fclose(own);
    return 0;
}
