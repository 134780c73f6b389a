#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "scenario/input_file.h"

namespace {

TEST(InputFile, UnreadablePathsWarnWithTheNameAndTheReason)
{
    struct Row {
        const char* expectedReason;
        const char* path;
    };
    const Row rows[] = {
        {"arquivo nao encontrado", "/nao/existe.txt"},
        {"arquivo nao encontrado", ""},
        {"e um diretorio", "/tmp"},
    };
    for (const Row& row : rows) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(nullptr, openInputFile(row.path, "o arquivo do terreno"));
        const std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, warning.find(std::string("\"") + row.path + "\"")) << warning;
        EXPECT_NE(std::string::npos, warning.find(row.expectedReason)) << warning;
        EXPECT_EQ('\n', warning.back());
    }
}

TEST(InputFile, AdviceEndsTheWarningLine)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, openInputFile("/nao/existe.txt", "o cenario", "passe a pasta"));
    EXPECT_EQ("aviso: nao foi possivel abrir o cenario \"/nao/existe.txt\": arquivo nao encontrado; lido "
              "como arquivo vazio; passe a pasta\n",
              testing::internal::GetCapturedStderr());
}

TEST(InputFile, ReadableFileOpensQuietly)
{
    testing::internal::CaptureStderr();
    FILE* file = openInputFile("/dev/null", "o arquivo do terreno");
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    ASSERT_NE(nullptr, file);
    std::fclose(file);
}

}  // namespace
