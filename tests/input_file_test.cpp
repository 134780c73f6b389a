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
        int error = 0;
        EXPECT_EQ(nullptr, openQuietly(row.path, error));
        testing::internal::CaptureStderr();
        warnUnopened(row.path, "o arquivo do terreno", error);
        const std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, warning.find(std::string("\"") + row.path + "\"")) << warning;
        EXPECT_NE(std::string::npos, warning.find(row.expectedReason)) << warning;
        EXPECT_EQ('\n', warning.back());
    }
}

TEST(InputFile, AdviceEndsTheWarningLine)
{
    int error = 0;
    EXPECT_EQ(nullptr, openQuietly("/nao/existe.txt", error));
    testing::internal::CaptureStderr();
    warnUnopened("/nao/existe.txt", "o cenario", error, "passe a pasta");
    EXPECT_EQ("aviso: nao foi possivel abrir o cenario \"/nao/existe.txt\": arquivo nao encontrado; lido "
              "como arquivo vazio; passe a pasta\n",
              testing::internal::GetCapturedStderr());
}

TEST(InputFile, ReadableFileOpensQuietly)
{
    int error = -1;
    testing::internal::CaptureStderr();
    FILE* file = openQuietly("/dev/null", error);
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(0, error);
    ASSERT_NE(nullptr, file);
    std::fclose(file);
}

TEST(InputFile, ControlBytesAndBrokenUtf8AreEscaped)
{
    struct Row {
        std::string expected;
        std::string text;
    };
    const Row rows[] = {
        {"terreno.txt", "terreno.txt"},
        {"\\x7fELF\\x02\\x01\\x00", std::string("\x7f" "ELF\x02\x01\x00", 7)},
        {"a\\x1b[2Jb\\x0a", "a\x1b[2Jb\n"},
        {"ter\xc3\xa7o \xe2\x82\xac", "ter\xc3\xa7o \xe2\x82\xac"},  // UTF-8 kept
        {"\\xff\\xfe \\xc3", "\xff\xfe \xc3"},                     // not UTF-8
        {"\\xc2\\x9b", "\xc2\x9b"},                                 // a C1 control in UTF-8
        {"a\\\\b", "a\\b"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, escapedText(row.text));
}

}  // namespace
