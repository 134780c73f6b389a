#include "support/text_files.h"

#include <cstdlib>

FILE* fileWithText(const std::string& text)
{
    FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    return file;
}

OutputCapture::OutputCapture() : file_(open_memstream(&buffer_, &size_)) {}

OutputCapture::~OutputCapture()
{
    std::fclose(file_);
    std::free(buffer_);
}

std::string OutputCapture::text()
{
    std::fflush(file_);
    return std::string(buffer_, size_);
}
