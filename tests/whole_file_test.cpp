/*
 * Checks that files are replaced whole or not at all, using real files in a temporary folder. A
 * write goes through beginWholeFile, output to `out`, finishWholeFile and then a commit that puts
 * two files in place together. The tests break this at two points, a rename that cannot succeed
 * and a signal during the write, then look at the targets' contents and at the names left in the
 * folder.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/whole_file.h"
#include "support/text_files.h"

namespace {

class WholeFiles : public testing::Test {
protected:
    // With an empty folder name the paths, and the rm in the first test, would refer to the root
    // directory; a fatal failure here keeps the test body from running.
    void SetUp() override { ASSERT_FALSE(folder.empty()); }
    std::string path(const std::string& name) const { return files.path(name); }
    void write(const std::string& name, const std::string& text) const { ASSERT_TRUE(files.write(name, text)); }
    // The folder's names, sorted: what is left beside the targets.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        DIR* dir = opendir(folder.c_str());
        // Skips "." and ".." but lists a hidden name such as ".x", so a leftover temporary file
        // with such a name is seen.
        for (dirent* entry; (entry = readdir(dir));)
            if (entry->d_name[0] != '.' || (entry->d_name[1] && entry->d_name[1] != '.'))
                found.push_back(entry->d_name);
        closedir(dir);
        std::sort(found.begin(), found.end());
        return found;
    }
    TemporaryFolder files;
    // Bound to the path inside `files`, which must therefore be declared first.
    const std::string& folder = files.path();
};

// Two files put in place together, the second failing at its rename: the
// first keeps (or gets back) what it held, and nothing is left beside them.
TEST_F(WholeFiles, TwoFilesAreBothReplacedOrNeither)
{
    struct Row {
        const char* what;
        bool firstExisted, secondFails;
        std::string expectedFirst, expectedSecond;
        std::vector<std::string> expectedNames;
    };
    // fileText gives "" for a missing file as for an empty one; the expected names tell them
    // apart.
    const Row rows[] = {
        {"both replaced", true, false, "novo 1", "novo 2", {"primeiro", "segundo"}},
        {"both made", false, false, "novo 1", "novo 2", {"primeiro", "segundo"}},
        {"the old first back", true, true, "velho 1", "velho 2", {"primeiro", "segundo"}},
        {"no new first left", false, true, "", "velho 2", {"segundo"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts from an empty folder; the second pattern matches hidden names without
        // matching "." or "..".
        std::system(("rm -rf " + folder + "/* " + folder + "/.[!.]*").c_str());
        if (row.firstExisted)
            write("primeiro", "velho 1");
        write("segundo", "velho 2");
        WholeFile first, second;
        ASSERT_EQ("", beginWholeFile(first, path("primeiro")));
        std::fputs("novo 1", first.out);
        ASSERT_EQ("", finishWholeFile(first));
        ASSERT_EQ("", beginWholeFile(second, path("segundo")));
        std::fputs("novo 2", second.out);
        ASSERT_EQ("", finishWholeFile(second));
        // With its temporary file gone, the second has nothing to rename.
        if (row.secondFails)
            unlink(second.temporary.c_str());
        // commitWholeFiles returns the problem as text, empty on success.
        EXPECT_EQ(row.secondFails, !commitWholeFiles(first, second).empty());
        EXPECT_EQ(row.expectedFirst, fileText(path("primeiro")));
        EXPECT_EQ(row.expectedSecond, fileText(path("segundo")));
        EXPECT_EQ(row.expectedNames, names());
    }
}

// A signal in the middle of a write ends the process as it would have, the
// temporary file removed and the target as it was.
TEST_F(WholeFiles, ASignalLeavesNoTemporaryFile)
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        write("alvo", "velho");
        const pid_t child = fork();
        if (child == 0) {
            // Called in the child, so the test process keeps its own signal handling.
            removeTemporaryFilesOnSignals();
            WholeFile file;
            // _exit leaves without running the exit handlers or flushing the buffers copied from
            // the parent.
            if (!beginWholeFile(file, path("alvo")).empty())
                _exit(1);
            std::fputs("novo", file.out);
            std::raise(signal);
            // Reached only if the signal did not end the process; the parent then sees an ordinary
            // exit and WIFSIGNALED fails.
            _exit(2);
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << ": " << status;
        EXPECT_EQ("velho", fileText(path("alvo"))) << signal;
        EXPECT_EQ(std::vector<std::string>{"alvo"}, names()) << signal;
    }
}

}  // namespace
