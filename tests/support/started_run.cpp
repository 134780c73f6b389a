/*
 * Runs the program's start among the test's files, with the process's working folder and standard
 * output swapped for the time of the call. The status it leaves tells the destructor whether a
 * flight is still open to be ended.
 */
#include "support/started_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

#include <gtest/gtest.h>

StartedRun::StartedRun(const std::map<std::string, std::string>& files, std::vector<std::string> words)
{
    for (const auto& [name, bytes] : files)
        EXPECT_TRUE(folder.write(name, bytes)) << "could not write " << folder.path(name);
    char here[PATH_MAX];
    EXPECT_NE(nullptr, getcwd(here, sizeof here));
    EXPECT_EQ(0, chdir(folder.path().c_str())) << folder.path();
    std::vector<char*> argv{const_cast<char*>("flightsim")};
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // The closing null is not counted: two words give an argc of 3.
    int argc = static_cast<int>(argv.size()) - 1;
    // The echo of the start is the program's business, not the test log's.
    std::fflush(stdout);
    const int standardOutput = dup(STDOUT_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, STDOUT_FILENO);
    status = startRun(parseStartArguments(argc, argv.data()), *run, *flight);
    // Flushed while descriptor 1 is still /dev/null; later, the buffered echo would reach the test
    // log.
    std::fflush(stdout);
    dup2(standardOutput, STDOUT_FILENO);
    close(nowhere);
    close(standardOutput);
    EXPECT_EQ(0, chdir(here)) << here;
}

StartedRun::~StartedRun()
{
    if (status == -1)
        endFlight(*flight, *run, 0);
    if (flight->digested.file)
        std::fclose(flight->digested.file);
}
