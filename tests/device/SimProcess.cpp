#include "SimProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
std::vector<char*> Argv(const std::vector<std::string>& args) {
    std::vector<char*> v;
    for (const auto& a : args)
        v.push_back(const_cast<char*>(a.c_str()));
    v.push_back(nullptr);
    return v;
}

// Reads from fd until EOF, or until a newline when bLine, waiting at most nMs per poll.
std::string Drain(int fd, bool bLine, int nMs) {
    std::string s;
    char buf[4096];
    for (;;) {
        struct pollfd pfd {
            fd, POLLIN, 0
        };
        if (::poll(&pfd, 1, nMs) <= 0)
            break;
        ssize_t r = ::read(fd, buf, sizeof buf);
        if (r <= 0)
            break;
        s.append(buf, size_t(r));
        if (bLine && s.find('\n') != std::string::npos)
            break;
    }
    return s;
}
} // namespace

std::string CSimProcess::SimBinary() {
    return std::string(VQ_BINARY_DIR) + "/tools/velox_sim/velox_sim";
}

std::string CSimProcess::VavtoolBinary() {
    return std::string(VQ_BINARY_DIR) + "/tools/vavtool/vavtool";
}

CSimProcess::CSimProcess(const std::vector<std::string>& args) {
    std::vector<std::string> all = {SimBinary()};
    all.insert(all.end(), args.begin(), args.end());
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    auto argv = Argv(all);
    if (posix_spawn(&m_pid, argv[0], &fa, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    if (m_pid > 0) {
        std::string line = Drain(out[0], true, 10000);
        if (auto nl = line.find('\n'); nl != std::string::npos)
            m_strPath = line.substr(0, nl);
    }
    ::close(out[0]);
}

CSimProcess::~CSimProcess() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
}

void CSimProcess::Attach(const std::string& strDescription) const {
    ::setenv("VELOX_QS_DEVICES", (m_strPath + "=" + strDescription).c_str(), 1);
}

int RunProgram(const std::vector<std::string>& args, std::string* pOut, std::string* pErr) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    auto argv = Argv(args);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    ::close(err[1]);
    std::string o, e;
    if (rc == 0) {
        // Both pipes are small in practice; read stdout then stderr to their ends.
        o = Drain(out[0], false, 60000);
        e = Drain(err[0], false, 60000);
    }
    ::close(out[0]);
    ::close(err[0]);
    if (rc != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (pOut)
        *pOut = o;
    if (pErr)
        *pErr = e;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
