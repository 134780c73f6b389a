/*
 * Runs a stdio stream whose write callback digests, counts and optionally keeps the bytes, then
 * forwards those past passedOn. Going back resets digest and bytes but never lowers passedOn, so
 * repeated output is digested again without reaching the target twice.
 */
#include "tape/console.h"

#include <algorithm>
#include <cerrno>

#include "messages/standard_output.h"
#include "tape/tape.h"

namespace {

// Bytes of the stream that the target has not had, up to `end`.
void passOnUpTo(Console& console, const char* bytes, size_t size, long long end)
{
    // Moved on before the write, so bytes that fail are not sent again.
    console.passedOn = end;
    errno = 0;
    const bool written = std::fwrite(bytes, 1, size, console.target) == size;
    if ((std::fflush(console.target) != 0 || !written) && console.target == stdout)
        noteStandardOutputFailure(errno);
}

ssize_t passOn(void* cookie, const char* bytes, size_t size)
{
    Console& console = *static_cast<Console*>(cookie);
    console.digest = fnv1a(bytes, size, console.digest);
    const long long start = console.bytes;
    console.bytes += static_cast<long long>(size);
    if (console.kept)
        console.kept->append(bytes, size);
    // Only what the target has not had yet.
    const size_t seen = static_cast<size_t>(std::clamp(console.passedOn - start, 0LL, static_cast<long long>(size)));
    // With passedOn 100 and start 90, 25 bytes have 10 seen: 15 go out and passedOn becomes 115.
    if (console.target && seen < size)
        passOnUpTo(console, bytes + seen, size - seen, console.bytes);
    return static_cast<ssize_t>(size);
}

}  // namespace

void openConsole(Console& console, FILE* target)
{
    console.target = target;
    console.digest = FNV_OFFSET;
    console.bytes = console.passedOn = 0;
    console.kept = nullptr;
    cookie_io_functions_t functions{nullptr, passOn, nullptr, nullptr};
    console.file = fopencookie(&console, "w", functions);
}

std::uint64_t consoleDigest(Console& console)
{
    std::fflush(console.file);
    return console.digest;
}

void returnConsole(Console& console, std::uint64_t digest, long long bytes, const std::string& stream,
                   long long streamStart)
{
    // Bytes still buffered must reach passOn now; later they would be digested into the restored
    // stream.
    std::fflush(console.file);
    // The offset needs streamStart at or before passedOn.
    if (console.target && console.passedOn < bytes)
        passOnUpTo(console, stream.data() + (console.passedOn - streamStart), size_t(bytes - console.passedOn), bytes);
    console.digest = digest;
    console.bytes = bytes;
}
