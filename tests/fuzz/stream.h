#pragma once

#include <cstdint>
#include <cstdio>

// The fuzz input as the readers get a file: a FILE* over the bytes. Its
// buffer is smaller than most inputs (7 to 63 bytes, by the input's length),
// so that a read, a look-ahead given back or a seek meets the end of a
// buffer at every place in turn, as on a real file longer than its buffer.
inline FILE* fuzzStream(const uint8_t* data, size_t size)
{
    static char buffer[64];
    FILE* in = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (in)
        setvbuf(in, buffer, _IOFBF, 7 + size % 57);
    return in;
}
