// The helpers that run programs for the tests must neither hang nor leave processes behind.
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>

TEST(ChildProcess, RunProgramReadsBothPipesTogether) {
    // A megabyte on standard error before anything on standard output: read one pipe after the
    // other, the child would wait on the full error pipe for ever.
    const CProgramResult r = RunProgram(
        {"/bin/sh", "-c", "head -c 1000000 /dev/zero >&2; head -c 300000 /dev/zero; exit 3"},
        20000);
    EXPECT_FALSE(r.bTimedOut);
    EXPECT_EQ(r.nStatus, 3);
    EXPECT_EQ(r.strErr.size(), 1000000u);
    EXPECT_EQ(r.strOut.size(), 300000u);
}

TEST(ChildProcess, RunProgramKillsAChildThatDoesNotEnd) {
    const auto t0 = std::chrono::steady_clock::now();
    const CProgramResult r = RunProgram({"/bin/sleep", "30"}, 300);
    EXPECT_TRUE(r.bTimedOut);
    EXPECT_EQ(r.nStatus, -1);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));

    EXPECT_EQ(RunProgram({"/nonexistent/program"}).nStatus, 127);
}

TEST(ChildProcess, LinesComeAsTheChildWritesThemAndStopEndsIt) {
    CChildProcess child({"/bin/sh", "-c", "echo first; echo second; exec sleep 30"});
    ASSERT_TRUE(child.Running());
    EXPECT_EQ(child.ReadLine(5000), "first");
    EXPECT_EQ(child.ReadLine(5000), "second");
    EXPECT_EQ(child.ReadLine(100), "") << "nothing more within the time";
    const auto t0 = std::chrono::steady_clock::now();
    child.Stop();
    EXPECT_FALSE(child.Running());
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
}
