/*
 * Runs other programs for the tests without letting them outlive the test process. RunProgram
 * spawns a child on two pipes, drains standard output and error together under one deadline, then
 * waits for the child, or ends it through Reap when the deadline passes. CChildProcess keeps the
 * child's standard output on a pipe. ReadLine splits that output into lines through a pending
 * buffer that carries partial text from one call to the next. Stop and the destructor end the
 * child with SIGTERM, then SIGKILL after a grace period.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because a negative poll timeout would mean waiting for ever.
int MsLeft(Clock::time_point tEnd) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(tEnd - Clock::now()).count();
    return ms > 0 ? int(ms) : 0;
}

// fork and exec with stdin from /dev/null, stdout and stderr onto the given descriptors (-1
// keeps the test's). The child dies with the test.
pid_t Spawn(const std::vector<std::string>& args, int fdOut, int fdErr) {
    // The pointers reach into the strings of args, followed by the null that execv requires.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Taken before fork so the child can tell whether the test died before prctl took effect.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent had already gone, the signal request would never fire, so the child leaves at
    // once. Exit code 127 is also what a failed execv gives, which the tests expect for a missing
    // program.
    if (::getppid() != parent)
        ::_exit(127);
    // Standard input comes from /dev/null, so the child never waits on the test's terminal.
    const int fdNull = ::open("/dev/null", O_RDONLY);
    if (fdNull >= 0)
        ::dup2(fdNull, 0);
    if (fdOut >= 0)
        ::dup2(fdOut, 1);
    if (fdErr >= 0)
        ::dup2(fdErr, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// Ends a child: SIGTERM, then SIGKILL when it has not ended after nGraceMs.
int Reap(pid_t pid, int nGraceMs) {
    // With nGraceMs 0, the deadline has already passed on the first check, so SIGKILL follows
    // SIGTERM at once.
    int status = 0;
    ::kill(pid, SIGTERM);
    const auto tEnd = Clock::now() + std::chrono::milliseconds(nGraceMs);
    // Checks about every 10 ms without blocking until the grace period runs out.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > tEnd) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

} // namespace

CProgramResult RunProgram(const std::vector<std::string>& args, int nTimeoutMs) {
    CProgramResult r;
    int out[2], err[2];
    // O_CLOEXEC keeps these pipe ends out of the exec'd program, apart from the copies dup2 makes
    // on 1 and 2. Otherwise a stray write end would hold the pipe open and end-of-file would never
    // come.
    if (::pipe2(out, O_CLOEXEC) != 0)
        return r;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return r;
    }
    const pid_t pid = Spawn(args, out[1], err[1]);
    ::close(out[1]);
    ::close(err[1]);
    if (pid < 0) {
        ::close(out[0]);
        ::close(err[0]);
        return r;
    }
    const auto tEnd = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    // Both pipes are polled together, so a child blocked on a full error pipe is drained while it
    // still has output to write.
    struct pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&r.strOut, &r.strErr};
    int open = 2;
    while (open > 0) {
        // The remaining time is recomputed on each round, so the whole run is bounded by
        // nTimeoutMs.
        const int n = ::poll(fds, 2, MsLeft(tEnd));
        if (n < 0 && errno == EINTR)
            continue;
        // 0 means the deadline passed; any other poll failure is treated the same way.
        if (n <= 0) {
            r.bTimedOut = true;
            break;
        }
        for (int k = 0; k < 2; ++k) {
            // Closed slots hold fd -1, which poll skips. POLLHUP and POLLERR are included so that
            // end-of-file is seen.
            if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[4096];
            const ssize_t got = ::read(fds[k].fd, buf, sizeof buf);
            if (got > 0) {
                sinks[k]->append(buf, size_t(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(fds[k].fd);
                fds[k].fd = -1;
                --open;
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0)
            ::close(f.fd);
    int status = 0;
    if (r.bTimedOut)
        status = Reap(pid, 0);
    else
        ::waitpid(pid, &status, 0);
    // A timed-out run, or one ended by a signal, gives -1; otherwise the exit code, for example 3
    // from "exit 3".
    r.nStatus = !r.bTimedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

CChildProcess::CChildProcess(const std::vector<std::string>& args) {
    int out[2];
    // If the pipe fails, m_pid stays -1, so Running reports false.
    if (::pipe2(out, O_CLOEXEC) != 0)
        return;
    // -1 for standard error leaves it shared with the test.
    m_pid = Spawn(args, out[1], -1);
    ::close(out[1]);
    m_fdOut = out[0];
    if (m_pid < 0)
        m_pid = -1;
}

CChildProcess::~CChildProcess() {
    Stop();
    if (m_fdOut >= 0)
        ::close(m_fdOut);
}

std::string CChildProcess::ReadLine(int nTimeoutMs) {
    const auto tEnd = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    for (;;) {
        // A whole line already buffered is returned before any further read, since one read may
        // bring several lines.
        if (const auto nl = m_strPending.find('\n'); nl != std::string::npos) {
            std::string line = m_strPending.substr(0, nl);
            m_strPending.erase(0, nl + 1);
            return line;
        }
        // Once the output has ended, text left without a newline stays in m_strPending and is
        // never returned.
        if (m_fdOut < 0)
            return {};
        struct pollfd pfd = {m_fdOut, POLLIN, 0};
        const int n = ::poll(&pfd, 1, MsLeft(tEnd));
        if (n < 0 && errno == EINTR)
            continue;
        // On timeout, the buffer and pipe are kept, so a later call carries on where this one
        // stopped.
        if (n <= 0)
            return {};
        char buf[4096];
        const ssize_t got = ::read(m_fdOut, buf, sizeof buf);
        // End-of-file or an error closes the pipe, and the loop then returns any complete line
        // still buffered.
        if (got <= 0) {
            ::close(m_fdOut);
            m_fdOut = -1;
            continue;
        }
        m_strPending.append(buf, size_t(got));
    }
}

void CChildProcess::Stop() {
    // m_pid is reset afterwards, so the destructor's Stop after an explicit Stop does nothing.
    if (m_pid > 0)
        Reap(m_pid, 5000);
    m_pid = -1;
}
