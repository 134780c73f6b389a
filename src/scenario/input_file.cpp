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

FILE* openInputFile(const char* path, const char* description, const char* advice)
{
    FILE* file = std::fopen(path, "r");
    int error = errno;
    struct stat info;
    if (file && fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file);
        file = nullptr;
        error = EISDIR;
    }
    if (!file)
        warn("nao foi possivel abrir %s \"%s\": %s; lido como arquivo vazio%s%s", description, path,
             describeError(error), advice ? "; " : "", advice ? advice : "");
    return file;
}
