// "vavtool mail": the same exchange from the command line, its output and exit status.

#include "FakeSmtpServer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct CRunResult {
    int nStatus = -1;
    std::string strOut;
    std::string strErr;
};

std::string ReadAll(int fd) {
    std::string str;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        str.append(buf, static_cast<std::size_t>(n));
    return str;
}

CRunResult RunVavtool(std::vector<std::string> args) {
    args.insert(args.begin(), VQ_VAVTOOL);
    std::vector<char*> argv;
    for (std::string& str : args)
        argv.push_back(str.data());
    argv.push_back(nullptr);
    int out[2], err[2];
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    CRunResult result;
    result.strOut = ReadAll(out[0]);
    result.strErr = ReadAll(err[0]);
    ::close(out[0]);
    ::close(err[0]);
    int nStatus = 0;
    ::waitpid(pid, &nStatus, 0);
    result.nStatus = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    return result;
}

} // namespace

TEST(VavtoolMail, SendsAndPrintsEveryStep) {
    CTempDir dir;
    std::ofstream(dir.File("engine.vav"), std::ios::binary) << "DAZEV#30 data";
    CFakeSmtpServer server({});
    const std::string S = server.Address();
    CRunResult result = RunVavtool({"mail", dir.File("engine.vav"), "--server", S, "--from",
                                    "<op@ship.test>", "--to", "<support@veloxqs.example>",
                                    "--subject", "Cylinder 3", "--body", "Two lines\n.\nend"});
    EXPECT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(result.strOut, "Connecting to the Mail Server: 127.0.0.1...\n" + S +
                                 "... GET CONNECTED !\n" + S + " Handshaking...\n" + S +
                                 "... READY !\n" + S + "... SENDER RESOLVED !\n" + S +
                                 "... RECEPIENT RESOLVED !\n" + S + "... READY for TRANSFER !\n" +
                                 S + " Sending data...\n" + S + "... ALL DATA ACCEPTED !\n" + S +
                                 " Closing...\n" + S + "... GET DISCONNECTED !\n");
    server.WaitIdle();
    const std::string strReceived = server.Received();
    EXPECT_NE(strReceived.find("Subject: Cylinder 3\r\n"), std::string::npos);
    EXPECT_NE(strReceived.find("\r\n\r\nTwo lines\r\n..\r\nend\r\n\r\n"), std::string::npos);
    EXPECT_NE(strReceived.find("filename=\"engine.vav\""), std::string::npos);
}

TEST(VavtoolMail, FailuresExitWithStatusOne) {
    CTempDir dir;
    std::ofstream(dir.File("engine.vav"), std::ios::binary) << "DAZEV#30 data";
    CFakeSmtpServer::Script script;
    script.rcpt = {"550 no such user\r\n"};
    CFakeSmtpServer server(script);

    CRunResult refused = RunVavtool({"mail", dir.File("engine.vav"), "--server", server.Address(),
                                     "--from", "<op@ship.test>", "--to", "<nobody@site.test>"});
    EXPECT_EQ(refused.nStatus, 1);
    EXPECT_NE(refused.strOut.find("ERROR SenMail: Recepient don't resolved!\n"), std::string::npos)
        << refused.strOut;
    EXPECT_NE(refused.strErr.find("not accepted"), std::string::npos) << refused.strErr;

    CRunResult missing = RunVavtool({"mail", dir.File("missing.vav"), "--server", server.Address(),
                                     "--from", "<op@ship.test>", "--to", "<x@site.test>"});
    EXPECT_NE(missing.nStatus, 0);
    EXPECT_EQ(missing.strOut.find("Connecting"), std::string::npos);
}
