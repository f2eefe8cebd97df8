// "vavtool mail": the same exchange from the command line, its output and exit status.

#include "ChildProcess.h"
#include "FakeSmtpServer.h"
#include "ProgramRun.h"
#include "SmtpSinkProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The vavtool path is put first as argv[0]; RunProgram returns the exit status and the captured
// output.
CProgramResult RunVavtool(std::vector<std::string> args) {
    args.insert(args.begin(), VQ_VAVTOOL);
    return RunProgram(args);
}

} // namespace

// Delivered to aiosmtpd as it comes, attachment intact.
TEST(VavtoolMail, SendsAndPrintsEveryStep) {
    CTempDir dir;
    // The 8 marker bytes are followed by 5000 bytes from a multiplicative formula, the first of
    // them zero, so the attachment holds binary data that must survive the encoding unchanged.
    std::string strBytes = "DAZEV#30";
    for (int i = 0; i < 5000; ++i)
        strBytes += static_cast<char>((i * 2654435761u) >> 11);
    std::ofstream(dir.File("engine.vav"), std::ios::binary) << strBytes;
    std::filesystem::create_directory(dir.File("mailbox"));
    CSmtpSinkProcess server(dir.File("mailbox"));
    ASSERT_TRUE(server.Error().empty()) << server.Error();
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
    // msg1.json is the sink's record of the first message; its parts name the files where the body
    // and the attachment were saved.
    const std::string strJson = SlurpFile(dir.File("mailbox/msg1.json"));
    ASSERT_FALSE(strJson.empty()) << "nothing arrived";
    const auto message = nlohmann::json::parse(strJson);
    // The client's greeting must have carried a non-empty name.
    EXPECT_EQ(message["helo"].get<std::string>().empty(), false);
    EXPECT_NE(SlurpFile(dir.File("mailbox/msg1.eml")).find("Subject: Cylinder 3\r\n"),
              std::string::npos);
    ASSERT_EQ(message["parts"].size(), 2u);
    // The body's line feeds arrive as CR LF with a final CR LF added, and the lone dot line comes
    // back as a single dot, so any dot doubling was undone in transit.
    EXPECT_EQ(SlurpFile(message["parts"][0]["file"]), "Two lines\r\n.\r\nend\r\n");
    EXPECT_EQ(message["parts"][1]["filename"], "engine.vav");
    // EXPECT_TRUE on == rather than EXPECT_EQ keeps the 5000 binary bytes out of the failure text.
    EXPECT_TRUE(SlurpFile(message["parts"][1]["file"]) == strBytes) << "attachment bytes differ";
}

// Each failure keeps the dialog's lines on standard output and says on its last line what went
// wrong, with exit status 1.
TEST(VavtoolMail, FailuresSayWhatFailed) {
    CTempDir dir;
    std::ofstream(dir.File("engine.vav"), std::ios::binary) << "DAZEV#30 data";
    CFakeSmtpServer::Script refusing;
    // Only the reply to RCPT is scripted, so the session fails at the recipient step.
    refusing.rcpt = {"550 no such user\r\n"};
    CFakeSmtpServer refusingServer(refusing);
    CFakeSmtpServer::Script stalling;
    // After the MAIL command no reply ever comes, so the reply wait must run out.
    stalling.mail = {"", CFakeSmtpServer::Then::Stall};
    CFakeSmtpServer stallingServer(stalling);
    CFakeSmtpServer::Script dripping;
    // The greeting opens a multi-line reply that never ends. Its case gives a 30 s reply limit and
    // a 1 s deadline and expects the deadline message, not the reply time-out.
    dripping.greeting = {"250-\r\n", CFakeSmtpServer::Then::Drip};
    CFakeSmtpServer drippingServer(dripping);

    struct Case {
        std::vector<std::string> args; // after the file
        std::string strLastOut;        // part of the last line on standard output; "" for none
        std::string strErr;            // the final line on standard error
    };
    // This is the common tail of the last output line for the cases that fail at or after
    // connecting.
    const std::string kLost =
        "! Could not connect or loosing connection to the resolved Mail Server!";
    // For port 99999 standard output still shows a GetHostByName error, while standard error names
    // the bad port.
    const Case cases[] = {
        {{"--server", refusingServer.Address()},
         "ERROR SenMail: Recepient don't resolved!",
         "vavtool: mail: the mail server refused the recipient: 550 no such user\n"},
        {{"--server", "127.0.0.1:99999"},
         "ERROR: GetHostByName error! Unresolved name of the Mail Server!!! Check the name and try "
         "again..",
         "vavtool: mail: bad port in \"127.0.0.1:99999\": a port is a number from 1 to 65535\n"},
        {{"--server", "127.0.0.1:" + std::to_string(UnusedLoopbackPort())},
         "ERROR: Connect error #111" + kLost,
         "vavtool: mail: no connection to the mail server: Connection refused\n"},
        {{"--server", stallingServer.Address(), "--timeout", "1"},
         "ERROR: Receive timeout error" + kLost,
         "vavtool: mail: time-out: no complete reply from the mail server within 1 s\n"},
        {{"--server", drippingServer.Address(), "--timeout", "30", "--deadline", "1"},
         "ERROR: Receive timeout error" + kLost,
         "vavtool: mail: time-out: the mail session passed its deadline of 1 s\n"},
    };
    // Each run uses the same file, sender and recipient with the case's flags appended, and
    // c.args[1] is the server argument shown in the trace. The expected line may appear anywhere
    // in standard output but must end in a line feed, while standard error must match exactly.
    for (const Case& c : cases) {
        std::vector<std::string> args = {"mail", dir.File("engine.vav"), "--from", "<op@ship.test>",
                                         "--to", "<nobody@site.test>"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CProgramResult r = RunVavtool(args);
        SCOPED_TRACE(c.args[1]);
        EXPECT_EQ(r.nStatus, 1);
        EXPECT_NE(r.strOut.find(c.strLastOut + "\n"), std::string::npos) << r.strOut;
        EXPECT_EQ(r.strErr, c.strErr);
    }

    // An attachment that cannot be sent whole stops before any connection.
    for (const std::string& strFile : {dir.File("missing.vav"), std::string("/dev/zero")}) {
        // The server address is valid, so the refusal can only come from the file check, and
        // nothing may be printed to standard output.
        CProgramResult r = RunVavtool({"mail", strFile, "--server", refusingServer.Address(),
                                       "--from", "<op@ship.test>", "--to", "<x@site.test>"});
        EXPECT_NE(r.nStatus, 0);
        EXPECT_EQ(r.strOut, "");
        EXPECT_NE(r.strErr.find("cannot read " + strFile + ": it "), std::string::npos) << r.strErr;
    }
}
