/*
 * A thin layer over the messages module: opening goes straight to openRegularFile, and the warning
 * escapes the path but prints description, reason and advice as given.
 */
#include "scenario/input_file.h"

#include "messages/files.h"
#include "messages/messages.h"

FILE* openQuietly(const char* path, std::string& reason) { return openRegularFile(path, reason); }

void warnUnopened(const char* path, const char* description, const std::string& reason, const char* advice)
{
    printWarning("nao foi possivel abrir %s \"%s\": %s; lido como arquivo vazio%s%s", description,
                 escapedText(path).c_str(), reason.c_str(), advice ? "; " : "", advice ? advice : "");
}
