// The send sequence against a scripted server: every step's line, every refusal, lost and silent
// servers, and input that must not reach the server at all.

#include "MailSender.h"
#include "Base64Encoder.h"
#include "FakeSmtpServer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <fstream>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Reply = CFakeSmtpServer::Reply;
using Then = CFakeSmtpServer::Then;

// Every connection-level error line ends with this text, right after the specific error such as a
// connect or read error.
constexpr const char* kLost =
    "! Could not connect or loosing connection to the resolved Mail Server!";

// Each test gets its own temporary directory holding a 300-byte engine.vav (byte values 0 to 255,
// then 0 to 43) and a message naming it; tests change only the fields they need.
class MailSenderTest : public ::testing::Test {
protected:
    MailSenderTest() {
        std::string strBytes;
        for (int i = 0; i < 300; ++i)
            strBytes += static_cast<char>(i % 256);
        std::ofstream(m_dir.File("engine.vav"), std::ios::binary) << strBytes;
        m_message.m_strFrom = "<op@ship.test>";
        m_message.m_strTo = "<support@veloxqs.example>";
        m_message.m_strSubject = "Velox Data File";
        m_message.m_strBody = "Please find attached data file";
        m_message.m_strAttachedFile = m_dir.File("engine.vav");
    }

    // Each call uses a fresh sender whose progress lines are collected in m_lines. The 1 s
    // per-reply time-out keeps the stall cases short. Result and failure text are copied out
    // because the sender is gone when this returns.
    bool Send(const std::string& strServer) {
        m_lines.clear();
        m_message.m_strServer = strServer;
        CMailSender sender([this](const std::string& strLine) { m_lines.push_back(strLine); });
        sender.SetTimeout(1);
        const bool bSent = sender.Send(m_message);
        m_eResult = sender.GetResult();
        m_strFailure = sender.GetFailure();
        return bSent;
    }

    // Joins the progress lines for failure messages.
    std::string Lines() const {
        std::string strAll;
        for (const std::string& str : m_lines)
            strAll += str + "\n";
        return strAll;
    }

    CTempDir m_dir;
    CMailMessage m_message;
    std::vector<std::string> m_lines;
    EMailResult m_eResult = EMailResult::kSent;
    std::string m_strFailure;
};

std::string LoopbackHelo() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return "HELO " + CMailSender::HeloName(address) + "\r\n";
}

} // namespace

// An empty Script keeps every default reply, so each step succeeds. The first progress line names
// only the host; every later line carries host and port.
TEST_F(MailSenderTest, FullExchangeLinesAndCommands) {
    CFakeSmtpServer server({});
    const std::string S = server.Address();
    ASSERT_TRUE(Send(S)) << Lines();

    const std::vector<std::string> expectedLines = {
        "Connecting to the Mail Server: 127.0.0.1...",
        S + "... GET CONNECTED !",
        S + " Handshaking...",
        S + "... READY !",
        S + "... SENDER RESOLVED !",
        S + "... RECEPIENT RESOLVED !",
        S + "... READY for TRANSFER !",
        S + " Sending data...",
        S + "... ALL DATA ACCEPTED !",
        S + " Closing...",
        S + "... GET DISCONNECTED !",
    };
    EXPECT_EQ(m_lines, expectedLines);

    // WaitIdle is true only after the fake server closed its side, which with these defaults
    // happens once it reads end of file from the client.
    ASSERT_TRUE(server.WaitIdle()) << "the socket must be closed after the send";
    // The wire record holds the lower-case commands, the header block, the base64 attachment, the
    // closing boundary line with its two trailing dashes, the CR LF dot CR LF terminator, and then
    // quit ending in a bare LF.
    const std::string strExpected = LoopbackHelo() +
                                    "mail from:<op@ship.test>\r\n"
                                    "rcpt to:<support@veloxqs.example>\r\n"
                                    "data\r\n" +
                                    CMailSender::BuildHeaderBlock(m_message, "engine.vav") +
                                    CBase64Encoder::EncodeFile(m_message.m_strAttachedFile, 1000) +
                                    "\r\n------=_NextPart_000_0027_01BF1763.CC4F6660--\r\n"
                                    "\r\n.\r\n"
                                    "quit\n";
    EXPECT_EQ(server.Received(), strExpected);
}

// Addresses without angle brackets, or with a display name, follow "mail from:" and "rcpt to:"
// exactly as typed; a find position equal to the HELO line's length shows MAIL FROM comes directly
// after HELO.
TEST_F(MailSenderTest, AddressesGoOutAsTyped) {
    CFakeSmtpServer server({});
    m_message.m_strFrom = "op@ship.test";
    m_message.m_strTo = "Support <support@veloxqs.example>";
    ASSERT_TRUE(Send(server.Address())) << Lines();
    server.WaitIdle();
    const std::string strReceived = server.Received();
    EXPECT_EQ(
        strReceived.find("mail from:op@ship.test\r\nrcpt to:Support <support@veloxqs.example>\r\n"),
        LoopbackHelo().size());
}

// Each case changes one or two replies of the default script, then checks the last progress line,
// the result, a piece of the failure text, and that the sender closed its socket. A bad or missing
// QUIT reply after the message was accepted still counts as sent.
TEST_F(MailSenderTest, EachRefusalEndsTheSendWithItsLine) {
    using R = EMailResult;
    // The 600-character reply line is accepted. The 4000 bytes without a line end, resent every
    // 200 ms, reach 12000 after the third send, past the 8192-byte limit and well inside the 1 s
    // time-out, so that case fails as too long rather than timing out.
    static const std::string strLong = "250 " + std::string(600, 'k') + "\r\n";
    static const std::string strEndless(4000, 'e');
    struct Case {
        const char* pchName;
        std::function<void(CFakeSmtpServer::Script&)> change;
        std::string strLastLine; // "S" at the start stands for the server text
        R eResult;
        std::string strFailure; // part of the failure text
    } cases[] = {
        {"greeting refused", [](auto& s) { s.greeting = {"421 busy\r\n"}; },
         "ERROR SenMail: Initial connection with mail server lost!", R::kRefused,
         "refused the connection: 421 busy"},
        {"501 to helo is fine", [](auto& s) { s.helo = {"501 Syntax: HELO hostname\r\n"}; },
         "S... GET DISCONNECTED !", R::kSent, ""},
        {"helo refused", [](auto& s) { s.helo = {"502 not implemented\r\n"}; },
         "ERROR SenMail: Mail server don't react of HELO!", R::kRefused, "refused HELO"},
        {"sender refused", [](auto& s) { s.mail = {"553 sender not allowed\r\n"}; },
         "ERROR SenMail: Sender don't resolved!", R::kRefused, "refused the sender: 553"},
        {"recipient refused", [](auto& s) { s.rcpt = {"550 no such user\r\n"}; },
         "ERROR SenMail: Recepient don't resolved!", R::kRefused,
         "refused the recipient: 550 no such user"},
        {"no 354 to data", [](auto& s) { s.data = {"554 no valid recipients\r\n"}; },
         "ERROR SenMail: Lack of DATA command confirmation!", R::kRefused, "refused DATA"},
        {"end of data refused", [](auto& s) { s.endOfData = {"552 too much mail data\r\n"}; },
         "ERROR SenMail: Connection failed during data transfer!", R::kRefused,
         "refused the message: 552"},
        {"no 221 to quit", [](auto& s) { s.quit = {"500 what?\r\n"}; },
         "ERROR SenMail: Unresolved Bye,bye command, but data have transfered!", R::kSent, ""},
        {"closed after the data",
         [](auto& s) {
             // QUIT gets no text and the connection closes: reading the bye reply fails, yet the
             // message was already accepted, so the result stays kSent.
             s.quit = {"", Then::Close};
         },
         std::string("ERROR: ReadHeaderLine error") + kLost, R::kSent, ""},
        {"multi-line replies",
         [](auto& s) {
             // Lines with a hyphen after the code continue the reply; only the line with a space
             // ends it, so the sender must read through all of them.
             s.greeting = {"220-fake.test\r\n220-welcome\r\n220 ready\r\n"};
             s.mail = {"250-first\r\n250 ok\r\n"};
         },
         "S... GET DISCONNECTED !", R::kSent, ""},
        {"overlong reply line", [](auto& s) { s.mail = {strLong.c_str()}; },
         "S... GET DISCONNECTED !", R::kSent, ""},
        {"connection closed mid-reply",
         [](auto& s) {
             // Two characters of a reply, then end of file: the cut-off reply is reported as a
             // lost connection.
             s.rcpt = {"25", Then::Close};
         },
         std::string("ERROR: ReadHeaderLine error") + kLost, R::kConnectionLost,
         "closed the connection"},
        {"server stalls",
         [](auto& s) {
             // An empty Stall reply leaves the sender waiting out its 1 s time-out at MAIL FROM.
             s.mail = {"", Then::Stall};
         },
         std::string("ERROR: Receive timeout error") + kLost, R::kTimeout, "time-out"},
        {"server stalls after the data",
         [](auto& s) {
             // The same silence, but at the end-of-data reply.
             s.endOfData = {"", Then::Stall};
         },
         std::string("ERROR: Receive timeout error") + kLost, R::kTimeout, "time-out"},
        // The time-out bounds a whole reply, not only silence.
        {"endless continuation lines",
         [](auto& s) {
             // A new continuation line arrives every 200 ms, five inside the 1 s limit, so the
             // reply never completes and is never silent for long.
             s.greeting = {"250-\r\n", Then::Drip};
         },
         std::string("ERROR: Receive timeout error") + kLost, R::kTimeout, "within 1 s"},
        {"endless line",
         [](auto& s) {
             s.helo = {strEndless.c_str(), Then::Drip};
         },
         std::string("ERROR: ReadHeaderLine error #90") + kLost, R::kReplyTooLong,
         "ran past 8192 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        CFakeSmtpServer::Script script;
        c.change(script);
        CFakeSmtpServer server(script);
        std::string strLast = c.strLastLine;
        // rfind at position 0 is a prefix test; the leading "S" is replaced by the address with
        // its port, the form the progress lines use.
        if (strLast.rfind("S...", 0) == 0)
            strLast.replace(0, 1, server.Address());
        // Send returns true exactly for the cases expected to end as sent.
        EXPECT_EQ(Send(server.Address()), c.eResult == R::kSent);
        ASSERT_FALSE(m_lines.empty());
        EXPECT_EQ(m_lines.back(), strLast) << Lines();
        EXPECT_EQ(m_eResult, c.eResult) << m_strFailure;
        // An empty expected part is found at position 0 of any text, so the sent cases pass this
        // check whatever the failure text holds.
        EXPECT_NE(m_strFailure.find(c.strFailure), std::string::npos) << m_strFailure;
        // Each case's server is destroyed at the end of the iteration; this check runs first.
        EXPECT_TRUE(server.WaitIdle()) << "the socket must be closed after a failure";
    }
}

// The whole session has a deadline of its own, whatever each step's time-out.
TEST_F(MailSenderTest, SessionDeadlineEndsASlowServer) {
    CFakeSmtpServer::Script script;
    script.greeting = {"220-slow\r\n", Then::Drip};
    CFakeSmtpServer server(script);
    m_message.m_strServer = server.Address();
    CMailSender sender([this](const std::string& strLine) { m_lines.push_back(strLine); });
    // Step time-out 30 s, session deadline 1 s: the drip never lets the 30 s limit expire, so only
    // the deadline can end the send, and the 5 s check below shows it did.
    sender.SetTimeout(30);
    sender.SetDeadline(1);
    const auto tStart = std::chrono::steady_clock::now();
    EXPECT_FALSE(sender.Send(m_message));
    EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::seconds(5));
    EXPECT_EQ(sender.GetResult(), EMailResult::kTimeout);
    EXPECT_EQ(sender.GetFailure(), "time-out: the mail session passed its deadline of 1 s");
    EXPECT_EQ(m_lines.back(), std::string("ERROR: Receive timeout error") + kLost);
}

// The test accepts either a bracketed address literal or a name made of letters, digits, dots and
// hyphens with at least one dot.
TEST_F(MailSenderTest, HeloNameIsADomainOrAnAddressLiteral) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(0x0A000105); // 10.0.1.5
    const std::string strName = CMailSender::HeloName(address);
    const bool bLiteral = strName == "[10.0.1.5]";
    const bool bDomain = strName.find('.') != std::string::npos &&
                         strName.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTU"
                                                   "VWXYZ0123456789.-") == std::string::npos;
    EXPECT_TRUE(bLiteral || bDomain) << strName;
}

// With nobody listening, connect fails at once: the list holds only the connecting line and the
// error line with the error number, and the failure text carries the system's error message.
TEST_F(MailSenderTest, RefusedConnection) {
    EXPECT_FALSE(Send("127.0.0.1:" + std::to_string(UnusedLoopbackPort())));
    const std::vector<std::string> expected = {
        "Connecting to the Mail Server: 127.0.0.1...",
        std::string("ERROR: Connect error #111") + kLost,
    };
    EXPECT_EQ(m_lines, expected);
    EXPECT_EQ(m_eResult, EMailResult::kNoConnection);
    EXPECT_EQ(m_strFailure, "no connection to the mail server: Connection refused");
}

// The list keeps its one line; the result says whether the name or the port was wrong.
TEST_F(MailSenderTest, UnresolvableServerNames) {
    // A name that does not resolve (the .invalid domain is reserved and never resolves), an empty
    // name and a non-numeric, zero or too-large port all give the same single line; only the
    // result tells kUnresolved from kBadPort.
    const struct {
        const char* pchServer;
        EMailResult eResult;
    } cases[] = {{"no-such-host.invalid", EMailResult::kUnresolved},
                 {"", EMailResult::kUnresolved},
                 {"127.0.0.1:smtp", EMailResult::kBadPort},
                 {"127.0.0.1:0", EMailResult::kBadPort},
                 {"127.0.0.1:99999", EMailResult::kBadPort}};
    for (const auto& c : cases) {
        EXPECT_FALSE(Send(c.pchServer));
        const std::vector<std::string> expected = {
            "ERROR: GetHostByName error! Unresolved name of the Mail Server!!! Check the name and "
            "try again.."};
        EXPECT_EQ(m_lines, expected) << "server '" << c.pchServer << "'";
        EXPECT_EQ(m_eResult, c.eResult) << c.pchServer << ": " << m_strFailure;
    }
}

// A CR or LF in From, To or Subject, or in the attachment path, stops the send before connecting,
// with one error line. The member pointer picks the field each case spoils, and the saved copy
// restores the message for the next case.
TEST_F(MailSenderTest, LineBreaksInHeaderFieldsSendNothing) {
    struct Case {
        std::string CMailMessage::*pField;
        const char* pchValue;
    } cases[] = {
        {&CMailMessage::m_strFrom, "<op@ship.test>\r\nrcpt to:<other@elsewhere.test>"},
        {&CMailMessage::m_strTo, "<support@veloxqs.example>\nBcc: other@elsewhere.test"},
        {&CMailMessage::m_strSubject, "Data\rX-Injected: yes"},
        {&CMailMessage::m_strSubject, "Data\n"},
    };
    CFakeSmtpServer server({});
    for (const Case& c : cases) {
        CMailMessage saved = m_message;
        m_message.*c.pField = c.pchValue;
        EXPECT_FALSE(Send(server.Address()));
        m_message = saved;
        ASSERT_EQ(m_lines.size(), 1u);
        EXPECT_EQ(m_lines[0],
                  "ERROR: From, To and Subject must be single lines! Nothing was sent.");
    }
    m_message.m_strAttachedFile = m_dir.File("bad\nname.vav");
    EXPECT_FALSE(Send(server.Address()));
    EXPECT_EQ(m_lines,
              std::vector<std::string>{
                  "ERROR: The attached file name contains a line break! Nothing was sent."});
    // Counted over all five sends, so none of them reached the server.
    EXPECT_EQ(server.Connections(), 0);
}

// A missing attachment does not stop the send: the line right after "Sending data..." reports the
// failed encoding, and the session still ends normally.
TEST_F(MailSenderTest, UnreadableAttachmentIsReportedAndTheMailStillGoes) {
    CFakeSmtpServer server({});
    m_message.m_strAttachedFile = m_dir.File("missing.vav");
    EXPECT_TRUE(Send(server.Address()));
    const std::string S = server.Address();
    auto it = std::find(m_lines.begin(), m_lines.end(), S + " Sending data...");
    ASSERT_NE(it, m_lines.end()) << Lines();
    ASSERT_NE(it + 1, m_lines.end());
    EXPECT_EQ(*(it + 1), " Unsucsessful encodeing of the attached file!");
    EXPECT_EQ(m_lines.back(), S + "... GET DISCONNECTED !");
}
