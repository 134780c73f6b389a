#include "scenario/input_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

void warn(const char* format, ...)
{
    std::fputs("aviso: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

const char* describeError(int error)
{
    switch (error) {
    case ENOENT: return "arquivo nao encontrado";
    case EACCES: return "permissao negada";
    case EISDIR: return "e um diretorio";
    case ENAMETOOLONG: return "nome longo demais";
    case ENOTDIR: return "caminho invalido";
    default: return std::strerror(error);
    }
}

FILE* openQuietly(const char* path, int& error)
{
    FILE* file = std::fopen(path, "r");
    error = file ? 0 : errno;
    struct stat info;
    if (file && fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file);
        file = nullptr;
        error = EISDIR;
    }
    return file;
}

void warnUnopened(const char* path, const char* description, int error, const char* advice)
{
    warn("nao foi possivel abrir %s \"%s\": %s; lido como arquivo vazio%s%s", description,
         escapedText(path).c_str(), describeError(error), advice ? "; " : "", advice ? advice : "");
}


namespace {

// Length of the UTF-8 sequence at `at` if it is a well-formed one of a
// printable character (not a C1 control), else 0.
size_t printableSequence(const std::string& text, size_t at)
{
    const unsigned char lead = text[at];
    const size_t length = lead >= 0xf0 && lead <= 0xf4 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
    if (length == 0 || lead > 0xf4 || at + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[at + k]) & 0xc0) != 0x80)
            return 0;
    const bool c1Control = lead == 0xc2 && static_cast<unsigned char>(text[at + 1]) < 0xa0;
    return c1Control ? 0 : length;
}

}  // namespace

std::string escapedText(const std::string& text)
{
    std::string shown;
    for (size_t at = 0; at < text.size();) {
        const unsigned char c = text[at];
        const size_t sequence = c >= 0x80 ? printableSequence(text, at) : 0;
        if (sequence > 0) {
            shown.append(text, at, sequence);
            at += sequence;
            continue;
        }
        if (c == '\\') {
            shown += "\\\\";
        } else if (c < 0x20 || c >= 0x7f) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            shown += escape;
        } else {
            shown += char(c);
        }
        ++at;
    }
    return shown;
}
