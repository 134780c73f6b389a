/*
 * Checks the wording of the program's diagnostics: prefixed lines on stderr, control bytes escaped
 * and long tokens cut, Portuguese reasons for errno values, and the refusal of paths that are not
 * regular files. The first tests compare tables of expected text with what the functions return
 * and touch no files. The last two run on the MessagesOnFiles fixture, which fills a temporary
 * folder with a regular file, a FIFO and a link to a device before each test, so most paths in
 * their rows lead to real entries.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "messages/files.h"
#include "messages/messages.h"
#include "support/text_files.h"

namespace {

TEST(Messages, LinesCarryTheirPrefix)
{
    testing::internal::CaptureStderr();
    printWarning("a %d", 1);
    printError("b %s", "dois");
    EXPECT_EQ("aviso: a 1\nerro: b dois\n", testing::internal::GetCapturedStderr());
}

TEST(Messages, ControlBytesAndBrokenUtf8AreEscaped)
{
    struct Row {
        std::string expected;
        std::string text;
    };
    // The ELF row passes an explicit length of 7 because its last byte is a NUL, which a plain
    // literal would lose. Its literal is split after \x7f because E is a hexadecimal digit and
    // would be taken into the escape. A backslash comes out doubled, so text that merely looks
    // like an escape can be told from an escaped byte.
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

TEST(Messages, LongTokensAreCutAfterFortyBytes)
{
    const std::string forty(40, 'x');
    struct Row {
        std::string expected;
        std::string token;
    };
    // The limit counts the token's bytes before escaping. In the last row ESC is the 40th byte, so
    // it is kept and written as four characters, and the rest becomes dots: 39 + 4 + 3 = 46
    // characters shown.
    const Row rows[] = {
        {forty, forty},
        {forty + "...", forty + "y"},
        {forty + "...", std::string(10'000'000, 'x')},
        {"\\x00a", std::string("\0a", 2)},  // a NUL does not end the line
        {std::string(39, 'x') + "\\x1b...", std::string(39, 'x') + "\x1b[2J"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, shownToken(row.token));
}

TEST(Messages, EveryReasonIsPortuguese)
{
    struct Row {
        const char* expected;
        int error;
    };
    const Row rows[] = {
        {"arquivo nao encontrado", ENOENT},
        {"permissao negada", EACCES},
        {"e uma pasta", EISDIR},
        {"disco cheio", ENOSPC},
        {"sistema de arquivos somente leitura", EROFS},
        {"erro de entrada e saida do dispositivo", EIO},
        {"descritor de arquivo fechado, ou aberto so no outro sentido", EBADF},
        {"erro do sistema numero 9999", 9999},  // never the C library's English
    };
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    for (const Row& row : rows)
        EXPECT_STREQ(row.expected, reasonFor(row.error));
}

// What a write, a flush, a sync, a close, an open, a link or a rename can
// give on a local file, a network one, a pipe, a socket or a terminal.
TEST(Messages, EveryErrorOfAFileOrAStreamHasItsWords)
{
    const int errors[] = {ENOENT,  EACCES, EPERM,     EISDIR, ENOTDIR,   ENAMETOOLONG, ELOOP,     EEXIST,
                          ENOSPC,  EDQUOT, EFBIG,     EROFS,  EIO,       ENXIO,        ENODEV,    EBUSY,
                          ETXTBSY, EMFILE, ENFILE,    ENOMEM, EPIPE,     EINVAL,       EXDEV,     EBADF,
                          EAGAIN,  EINTR,  ESPIPE,    EMLINK, ENOTEMPTY, ESTALE,       ETIMEDOUT, ECONNRESET,
                          ENOTCONN, ENOLINK, EOPNOTSUPP, ENOLCK, EDEADLK, ENOSYS,      ENOBUFS,   ECANCELED,
                          EOVERFLOW, ENOMEDIUM, EUCLEAN};
    // The fallback for an errno without words of its own reads "erro do sistema numero N", so
    // finding "numero" means the error fell through. Wording for a listed error must therefore
    // avoid that word.
    for (int error : errors)
        EXPECT_EQ(std::string::npos, std::string(reasonFor(error)).find("numero")) << "errno " << error;
}

class MessagesOnFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp() keeps the test body from running on a half-built folder.
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(files.write("arquivo", "1 2 3\n"));
        ASSERT_EQ(0, mkfifo((folder + "/fifo").c_str(), 0600));
        ASSERT_EQ(0, symlink("/dev/zero", (folder + "/zero").c_str()));
    }
    // Must stay declared before folder, which is initialised from it in declaration order.
    TemporaryFolder files;
    const std::string& folder = files.path();
};

TEST_F(MessagesOnFiles, MissingFoldersOnTheWayAreNamed)
{
    struct Row {
        std::string expected;
        std::string path;
        int error;
    };
    // The error is handed in, not provoked, while the folders on the path are looked up. In
    // nao/ha/t.txt both folders are missing and the outer one is named. When the folders are not
    // to blame, the plain reason for the error remains.
    const Row rows[] = {
        {"a pasta \"" + folder + "/nao\" nao existe", folder + "/nao/ha/t.txt", ENOENT},
        {"a pasta \"" + folder + "/arquivo\" nao e uma pasta", folder + "/arquivo/t.txt", ENOTDIR},
        {"a pasta \"/proc\" nao aceita arquivos novos", "/proc/x.fita", ENOENT},
        {"disco cheio", folder + "/t.txt", ENOSPC},
        {"permissao negada", "/t.txt", EACCES},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, whyNotCreated(row.path, row.error)) << row.path;
}

// A FIFO nobody writes to, a device that never ends, a folder: refused at
// once, with what they are.
TEST_F(MessagesOnFiles, OnlyRegularFilesAreOpenedToRead)
{
    struct Row {
        std::string expectedReason;
        std::string path;
    };
    const Row rows[] = {
        {"", folder + "/arquivo"},
        {"arquivo nao encontrado", folder + "/nenhum"},
        {"e uma pasta", folder},
        {"e um FIFO (pipe nomeado), nao um arquivo comum", folder + "/fifo"},
        {"e um dispositivo de caracteres, nao um arquivo comum", folder + "/zero"},
        {"e um dispositivo de caracteres, nao um arquivo comum", "/dev/null"},
    };
    for (const Row& row : rows) {
        // No row expects "?", so the regular file's row passes only if openRegularFile() empties
        // the reason on success.
        std::string reason = "?";
        FILE* file = openRegularFile(row.path.c_str(), reason);
        EXPECT_EQ(row.expectedReason, reason) << row.path;
        EXPECT_EQ(row.expectedReason.empty(), file != nullptr) << row.path;
        if (file)
            std::fclose(file);
    }
    EXPECT_EQ("e um FIFO (pipe nomeado), nao um arquivo comum", notRegularFile((folder + "/fifo").c_str()));
    // A missing path also gives an empty text, so an empty result does not mean that the file
    // exists.
    EXPECT_EQ("", notRegularFile((folder + "/nenhum").c_str()));
}

}  // namespace
