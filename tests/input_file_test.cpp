/*
 * Checks the two steps for an input file that cannot be opened: openQuietly returns nullptr and
 * leaves the reason in a string, and warnUnopened then puts that reason into one warning line on
 * stderr.
 */
#include <gtest/gtest.h>

#include <string>

#include "scenario/input_file.h"

namespace {

TEST(InputFile, UnreadablePathsWarnWithTheNameAndTheReason)
{
    struct Row {
        const char* expectedReason;
        const char* path;
    };
    // An empty path counts as a missing file. A folder and a device do exist, so they are refused
    // for what they are.
    const Row rows[] = {
        {"arquivo nao encontrado", "/nao/existe.txt"},
        {"arquivo nao encontrado", ""},
        {"e uma pasta", "/tmp"},
        {"e um dispositivo de caracteres, nao um arquivo comum", "/dev/zero"},
    };
    for (const Row& row : rows) {
        std::string reason;
        EXPECT_EQ(nullptr, openQuietly(row.path, reason));
        // Capturing starts after the open, so the text compared is what warnUnopened alone wrote.
        testing::internal::CaptureStderr();
        warnUnopened(row.path, "o arquivo do terreno", reason);
        const std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::string("aviso: nao foi possivel abrir o arquivo do terreno \"") + row.path +
                      "\": " + row.expectedReason + "; lido como arquivo vazio\n",
                  warning);
    }
}

// The optional last argument follows "; " after the fixed ending, still before the newline.
TEST(InputFile, AdviceEndsTheWarningLine)
{
    std::string reason;
    EXPECT_EQ(nullptr, openQuietly("/nao/existe.txt", reason));
    testing::internal::CaptureStderr();
    warnUnopened("/nao/existe.txt", "o cenario", reason, "passe a pasta");
    EXPECT_EQ("aviso: nao foi possivel abrir o cenario \"/nao/existe.txt\": arquivo nao encontrado; lido "
              "como arquivo vazio; passe a pasta\n",
              testing::internal::GetCapturedStderr());
}

}  // namespace
