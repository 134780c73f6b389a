/*
 * Builds a FILE* whose output goes through passOn, which digests the bytes and forwards them to
 * the target. openConsole ties the stream to the Console's address, and consoleDigest flushes
 * first so that buffered bytes count.
 */
#include "tape/console.h"

#include <cerrno>

#include "messages/standard_output.h"
#include "tape/tape.h"

namespace {

ssize_t passOn(void* cookie, const char* bytes, size_t size)
{
    Console& console = *static_cast<Console*>(cookie);
    console.digest = fnv1a(bytes, size, console.digest);
    if (console.target) {
        errno = 0;
        const bool written = std::fwrite(bytes, 1, size, console.target) == size;
        if ((std::fflush(console.target) != 0 || !written) && console.target == stdout)
            noteStandardOutputFailure(errno);
    }
    // All bytes are reported as taken even when the target failed, so the stream sees no error and
    // goes on feeding the digest.
    return static_cast<ssize_t>(size);
}

}  // namespace

void openConsole(Console& console, FILE* target)
{
    console.target = target;
    console.digest = FNV_OFFSET;
    cookie_io_functions_t functions{nullptr, passOn, nullptr, nullptr};
    console.file = fopencookie(&console, "w", functions);
}

std::uint64_t consoleDigest(Console& console)
{
    std::fflush(console.file);
    return console.digest;
}
