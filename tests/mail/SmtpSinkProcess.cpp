/*
 * Runs a Python SMTP sink script as a child process and learns its port from the first line the
 * child writes to a pipe. The constructor records a reason in m_strError and returns early at each
 * failed step, leaving the port at zero, so callers check Error() before using Address(). The
 * destructor stops the child whenever a pid greater than zero was obtained, even if the port line
 * never came.
 */
#include "SmtpSinkProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef VQ_MAIL_SINK_SCRIPT
#error "VQ_MAIL_SINK_SCRIPT must name smtp_sink.py"
#endif

namespace {
// Debian's interpreter: the one that sees python3-aiosmtpd.
constexpr const char* kPython = "/usr/bin/python3";
// Each poll waits up to 15 s for the next byte, so the timer restarts after every character of the
// port line.
constexpr int kStartMs = 15000;
} // namespace

CSmtpSinkProcess::CSmtpSinkProcess(const std::string& strFolder) {
    if (::access(kPython, X_OK) != 0) {
        m_strError = std::string(kPython) + " is missing (install python3-aiosmtpd)";
        return;
    }
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the exec'd interpreter; the copy that dup2 makes on
    // stdout does not carry the flag, so the child keeps its output.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        m_strError = "pipe failed";
        return;
    }
    const pid_t nParent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0) {
        // A test that crashes must not leave the server running and holding its output pipe.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, the child has already been reparented, so
        // it exits instead of running on unsupervised.
        if (::getppid() != nParent)
            ::_exit(1);
        ::dup2(fds[1], STDOUT_FILENO);
        ::execl(kPython, kPython, VQ_MAIL_SINK_SCRIPT, strFolder.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (m_pid < 0) {
        ::close(fds[0]);
        m_strError = "fork failed";
        return;
    }
    // The first line of its output is the port it listens on.
    std::string strLine;
    // The parent's write end is already closed, so if the child exits without a line, read returns
    // 0 and the loop ends without waiting out the timer. A poll interrupted by a signal is
    // retried; a timeout, any other error or a failed read ends the loop with what was read so
    // far.
    for (;;) {
        pollfd pfd{fds[0], POLLIN, 0};
        int nReady = ::poll(&pfd, 1, kStartMs);
        if (nReady < 0 && errno == EINTR)
            continue;
        char c = 0;
        if (nReady <= 0 || ::read(fds[0], &c, 1) != 1)
            break;
        if (c == '\n')
            break;
        strLine += c;
    }
    ::close(fds[0]);
    int nPort = 0;
    try {
        // stoi throws when there are no leading digits or the value is out of int range, and both
        // cases become port 0, which the range check rejects. For example "8025" gives 8025.
        nPort = std::stoi(strLine);
    } catch (...) {
        nPort = 0;
    }
    if (nPort <= 0 || nPort > 65535) {
        m_strError = "smtp_sink.py did not start (is python3-aiosmtpd installed?)";
        return;
    }
    m_nPort = static_cast<std::uint16_t>(nPort);
}

CSmtpSinkProcess::~CSmtpSinkProcess() {
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    int nStatus = 0;
    // After SIGTERM the child gets up to 100 checks 20 ms apart, about 2 s, before SIGKILL and a
    // blocking wait reap it.
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(m_pid, &nStatus, WNOHANG) == m_pid)
            return;
        ::usleep(20000);
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, &nStatus, 0);
}
