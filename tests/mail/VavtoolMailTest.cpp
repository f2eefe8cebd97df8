// "vavtool mail": the same exchange from the command line, its output and exit status.

#include "ChildProcess.h"
#include "FakeSmtpServer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

CProgramResult RunVavtool(std::vector<std::string> args) {
    args.insert(args.begin(), VQ_VAVTOOL);
    return RunProgram(args);
}

} // namespace

TEST(VavtoolMail, SendsAndPrintsEveryStep) {
    CTempDir dir;
    std::ofstream(dir.File("engine.vav"), std::ios::binary) << "DAZEV#30 data";
    CFakeSmtpServer server({});
    const std::string S = server.Address();
    CProgramResult result = RunVavtool({"mail", dir.File("engine.vav"), "--server", S, "--from",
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

    CProgramResult refused =
        RunVavtool({"mail", dir.File("engine.vav"), "--server", server.Address(), "--from",
                    "<op@ship.test>", "--to", "<nobody@site.test>"});
    EXPECT_EQ(refused.nStatus, 1);
    EXPECT_NE(refused.strOut.find("ERROR SenMail: Recepient don't resolved!\n"), std::string::npos)
        << refused.strOut;
    EXPECT_NE(refused.strErr.find("not accepted"), std::string::npos) << refused.strErr;

    CProgramResult missing =
        RunVavtool({"mail", dir.File("missing.vav"), "--server", server.Address(), "--from",
                    "<op@ship.test>", "--to", "<x@site.test>"});
    EXPECT_NE(missing.nStatus, 0);
    EXPECT_EQ(missing.strOut.find("Connecting"), std::string::npos);
}
