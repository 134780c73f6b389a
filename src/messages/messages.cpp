/*
 * Writes one-line diagnostics to standard error and builds the words that go into them.
 * printWarning and printError differ only in the prefix they hand to printLine. reasonFor words an
 * errno by itself, while whyNotCreated also looks at the file system when the errno says only that
 * some part of the path is missing. Nothing is escaped on the way out, so callers pass outside
 * text through escapedText or shownToken first, as whyNotCreated does with its folder names.
 */
#include "messages/messages.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "paths/paths.h"

namespace {

void printLine(const char* prefix, const char* format, va_list args)
{
    std::fputs(prefix, stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
}

bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool isFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The first folder on the way to `path` that is missing or not a folder, or
// "" when every one is there.
std::string firstBrokenFolder(const std::string& path)
{
    // The search starts at 1 so that the root's slash does not give an empty folder name. For
    // "a/b/c" it tests "a", then "a/b", and not the file itself.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (!isFolder(folder))
            return folder;
    }
    return "";
}

}  // namespace

void printWarning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    printLine("aviso: ", format, args);
    va_end(args);
}

void printError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    printLine("erro: ", format, args);
    va_end(args);
}

const char* reasonFor(int error)
{
    switch (error) {
    case ENOENT: return "arquivo nao encontrado";
    case EACCES:
    case EPERM: return "permissao negada";
    case EISDIR: return "e uma pasta";
    case ENOTDIR: return "uma parte do caminho nao e uma pasta";
    case ENAMETOOLONG: return "nome longo demais";
    case ELOOP: return "links simbolicos demais no caminho";
    case EEXIST: return "ja existe";
    case ENOSPC: return "disco cheio";
    case EDQUOT: return "cota de disco esgotada";
    case EFBIG: return "arquivo grande demais: passa do limite de tamanho de arquivo (ulimit -f) ou do sistema de "
                       "arquivos";
    case EROFS: return "sistema de arquivos somente leitura";
    case EIO: return "erro de entrada e saida do dispositivo";
    case ENXIO:
    case ENODEV: return "dispositivo indisponivel";
    case EBUSY:
    case ETXTBSY: return "esta em uso";
    case EMFILE:
    case ENFILE: return "arquivos abertos demais";
    case ENOMEM: return "memoria insuficiente";
    case EPIPE: return "a outra ponta foi fechada";
    case EINVAL: return "operacao invalida para este arquivo";
    case EXDEV: return "fica em outro sistema de arquivos";
    case EBADF: return "descritor de arquivo fechado, ou aberto so no outro sentido";
    case EAGAIN: return "o arquivo esta em modo sem espera e nao aceita mais agora";
    case EINTR: return "interrompido por um sinal";
    case ESPIPE: return "o arquivo nao permite posicionar (e um pipe ou um socket)";
    case EOVERFLOW: return "tamanho ou posicao grande demais para o sistema";
    case EMLINK: return "links demais para o arquivo";
    case ENOTEMPTY: return "a pasta nao esta vazia";
    case ESTALE: return "arquivo de rede que o servidor nao tem mais";
    case ETIMEDOUT: return "o tempo de espera se esgotou";
    case ECONNRESET:
    case ENOTCONN:
    case ENOLINK: return "a ligacao com a outra ponta caiu";
    case EOPNOTSUPP: return "operacao nao suportada por este sistema de arquivos";
    case ENOLCK: return "sem travas de arquivo disponiveis";
    case EDEADLK: return "a trava levaria a um impasse";
    case ENOSYS: return "operacao nao implementada pelo sistema";
    case ENOBUFS: return "sem memoria para os buffers do sistema";
    case ECANCELED: return "operacao cancelada";
#ifdef ENOMEDIUM
    case ENOMEDIUM: return "nenhuma midia no dispositivo";
#endif
#ifdef EUCLEAN
    case EUCLEAN: return "o sistema de arquivos precisa de reparo";
#endif
    default: {
        // Static, so that the returned pointer outlives the call. The next errno without a wording
        // overwrites the text, so a caller that keeps it must copy it.
        static char numbered[48];
        std::snprintf(numbered, sizeof numbered, "erro do sistema numero %d", error);
        return numbered;
    }
    }
}

std::string whyNotCreated(const std::string& path, int error)
{
    // Only these two can come from a folder on the way; for a file to be created, ENOENT's own
    // wording, "arquivo nao encontrado", would mislead.
    if (error != ENOENT && error != ENOTDIR)
        return reasonFor(error);
    const std::string broken = firstBrokenFolder(path);
    // A broken folder is either absent or a name held by something else, and exists tells which.
    // stat follows links, so a link to nowhere counts as absent.
    if (!broken.empty())
        return "a pasta \"" + escapedText(broken) + (exists(broken) ? "\" nao e uma pasta" : "\" nao existe");
    // Every folder on the way is there, yet the file cannot be made in the
    // last one (/proc, a link to nowhere).
    return "a pasta \"" + escapedText(parentFolder(path)) + "\" nao aceita arquivos novos";
}

namespace {

// Length of the UTF-8 sequence at `at` if it is a well-formed one of a
// printable character (not a C1 control), else 0.
size_t printableSequence(const std::string& text, size_t at)
{
    const unsigned char lead = text[at];
    // The lead byte gives the length: 0xc3 gives 2, 0xe2 gives 3, 0xf0 gives 4. Continuation bytes
    // and the leads 0xc0 and 0xc1, which could only start overlong forms, give 0.
    const size_t length = lead >= 0xf0 && lead <= 0xf4 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
    // Leads from 0xf5 up got length 3 above and are refused here. The size test keeps a sequence
    // cut off by the end of the text from being read past it.
    if (length == 0 || lead > 0xf4 || at + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[at + k]) & 0xc0) != 0x80)
            return 0;
    // U+0080 to U+009F are encoded as 0xc2 followed by 0x80 to 0x9f; a terminal may obey them as
    // controls, so they are escaped like the ASCII ones.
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
        // Doubled, so that a backslash typed in the text cannot be mistaken for the start of an
        // escaped byte.
        if (c == '\\') {
            shown += "\\\\";
        } else if (c < 0x20 || c >= 0x7f) {
            // Backslash, x, two digits and the final null. c is unsigned, so the number never
            // needs more than two digits: 0x1b becomes \x1b.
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

std::string shownToken(const std::string& text)
{
    // The cut comes before the escaping, so the limit counts bytes of the token, not of the
    // result: 40 control bytes show as 160 characters. A character split by the cut shows its
    // first bytes as \xNN.
    const bool cut = text.size() > TOKEN_KEPT;
    return escapedText(cut ? text.substr(0, TOKEN_KEPT) : text) + (cut ? "..." : "");
}
