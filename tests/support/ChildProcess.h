#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// What a program run to its end left behind.
struct CProgramResult {
    int nStatus = -1; // exit status; -1 when it did not start or ended by a signal
    bool bTimedOut = false;
    std::string strOut, strErr;
};

// Runs a program (args[0] is its path) with standard input from /dev/null and collects its
// standard output and error together, so a child that fills one pipe never waits for the
// test to read the other. A child still running after nTimeoutMs is killed; it is killed too
// if the test process dies first.
CProgramResult RunProgram(const std::vector<std::string>& args, int nTimeoutMs = 90000);

// A program running beside a test (a simulator, a server): standard output on a pipe the test
// reads lines from, standard error shared with the test. Stop() and the destructor end it
// (SIGTERM, SIGKILL after 5 s); the kernel kills it when the test process dies.
class CChildProcess {
public:
    explicit CChildProcess(const std::vector<std::string>& args);
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    bool Running() const { return m_pid > 0; }
    // The next line of its standard output without the newline, or empty when none came in
    // nTimeoutMs or the output ended.
    std::string ReadLine(int nTimeoutMs);
    void Stop();

private:
    pid_t m_pid = -1;
    int m_fdOut = -1;
    std::string m_strPending;
};
