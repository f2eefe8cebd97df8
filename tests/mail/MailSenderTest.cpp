// The send sequence against a scripted server: every step's line, every refusal, lost and silent
// servers, and input that must not reach the server at all.

#include "MailSender.h"
#include "Base64Encoder.h"
#include "FakeSmtpServer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fstream>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Reply = CFakeSmtpServer::Reply;
using Then = CFakeSmtpServer::Then;

constexpr const char* kLost =
    "! Could not connect or loosing connection to the resolved Mail Server!";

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

    bool Send(const std::string& strServer) {
        m_lines.clear();
        m_message.m_strServer = strServer;
        CMailSender sender([this](const std::string& strLine) { m_lines.push_back(strLine); });
        sender.SetTimeout(1);
        return sender.Send(m_message);
    }

    std::string Lines() const {
        std::string strAll;
        for (const std::string& str : m_lines)
            strAll += str + "\n";
        return strAll;
    }

    CTempDir m_dir;
    CMailMessage m_message;
    std::vector<std::string> m_lines;
};

} // namespace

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

    ASSERT_TRUE(server.WaitIdle()) << "the socket must be closed after the send";
    const std::string strExpected = "helo\r\n"
                                    "mail from:<op@ship.test>\r\n"
                                    "rcpt to:<support@veloxqs.example>\r\n"
                                    "data\r\n" +
                                    CMailSender::BuildHeaderBlock(m_message, "engine.vav") +
                                    CBase64Encoder::EncodeFile(m_message.m_strAttachedFile) +
                                    "\r\n------=_NextPart_000_0027_01BF1763.CC4F6660--\r\n"
                                    "\r\n.\r\n"
                                    "quit\n";
    EXPECT_EQ(server.Received(), strExpected);
}

TEST_F(MailSenderTest, AddressesGoOutAsTyped) {
    CFakeSmtpServer server({});
    m_message.m_strFrom = "op@ship.test";
    m_message.m_strTo = "Support <support@veloxqs.example>";
    ASSERT_TRUE(Send(server.Address())) << Lines();
    server.WaitIdle();
    const std::string strReceived = server.Received();
    EXPECT_EQ(
        strReceived.find("mail from:op@ship.test\r\nrcpt to:Support <support@veloxqs.example>\r\n"),
        std::string("helo\r\n").size());
}

TEST_F(MailSenderTest, EachRefusalEndsTheSendWithItsLine) {
    struct Case {
        const char* pchName;
        std::function<void(CFakeSmtpServer::Script&)> change;
        std::string strLastLine; // "S" at the start stands for the server text
        bool bAccepted;
    } cases[] = {
        {"greeting refused", [](auto& s) { s.greeting = {"421 busy\r\n"}; },
         "ERROR SenMail: Initial connection with mail server lost!", false},
        {"501 to helo is fine", [](auto& s) { s.helo = {"501 Syntax: HELO hostname\r\n"}; },
         "S... GET DISCONNECTED !", true},
        {"helo refused", [](auto& s) { s.helo = {"502 not implemented\r\n"}; },
         "ERROR SenMail: Mail server don't react of HELO!", false},
        {"sender refused", [](auto& s) { s.mail = {"553 sender not allowed\r\n"}; },
         "ERROR SenMail: Sender don't resolved!", false},
        {"recipient refused", [](auto& s) { s.rcpt = {"550 no such user\r\n"}; },
         "ERROR SenMail: Recepient don't resolved!", false},
        {"no 354 to data", [](auto& s) { s.data = {"554 no valid recipients\r\n"}; },
         "ERROR SenMail: Lack of DATA command confirmation!", false},
        {"end of data refused", [](auto& s) { s.endOfData = {"552 too much mail data\r\n"}; },
         "ERROR SenMail: Connection failed during data transfer!", false},
        {"no 221 to quit", [](auto& s) { s.quit = {"500 what?\r\n"}; },
         "ERROR SenMail: Unresolved Bye,bye command, but data have transfered!", true},
        {"closed after the data",
         [](auto& s) {
             s.quit = {"", Then::Close};
         },
         std::string("ERROR: ReadHeaderLine error") + kLost, true},
        {"multi-line replies",
         [](auto& s) {
             s.greeting = {"220-fake.test\r\n220-welcome\r\n220 ready\r\n"};
             s.mail = {"250-first\r\n250 ok\r\n"};
         },
         "S... GET DISCONNECTED !", true},
        {"overlong reply line",
         [](auto& s) {
             static const std::string strLong = "250 " + std::string(600, 'k') + "\r\n";
             s.mail = {strLong.c_str()};
         },
         "S... GET DISCONNECTED !", true},
        {"connection closed mid-reply",
         [](auto& s) {
             s.rcpt = {"25", Then::Close};
         },
         std::string("ERROR: ReadHeaderLine error") + kLost, false},
        {"server stalls",
         [](auto& s) {
             s.mail = {"", Then::Stall};
         },
         std::string("ERROR: Receive timeout error") + kLost, false},
        {"server stalls after the data",
         [](auto& s) {
             s.endOfData = {"", Then::Stall};
         },
         std::string("ERROR: Receive timeout error") + kLost, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pchName);
        CFakeSmtpServer::Script script;
        c.change(script);
        CFakeSmtpServer server(script);
        std::string strLast = c.strLastLine;
        if (strLast.rfind("S...", 0) == 0)
            strLast.replace(0, 1, server.Address());
        EXPECT_EQ(Send(server.Address()), c.bAccepted);
        ASSERT_FALSE(m_lines.empty());
        EXPECT_EQ(m_lines.back(), strLast) << Lines();
        EXPECT_TRUE(server.WaitIdle()) << "the socket must be closed after a failure";
    }
}

TEST_F(MailSenderTest, RefusedConnection) {
    int h = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(h, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t nLen = sizeof address;
    ::getsockname(h, reinterpret_cast<sockaddr*>(&address), &nLen);
    ::close(h); // bound once, nobody listens there now

    EXPECT_FALSE(Send("127.0.0.1:" + std::to_string(ntohs(address.sin_port))));
    const std::vector<std::string> expected = {
        "Connecting to the Mail Server: 127.0.0.1...",
        std::string("ERROR: Connect error #111") + kLost,
    };
    EXPECT_EQ(m_lines, expected);
}

TEST_F(MailSenderTest, UnresolvableServerNames) {
    for (const char* pchServer : {"no-such-host.invalid", "", "127.0.0.1:smtp", "127.0.0.1:0"}) {
        EXPECT_FALSE(Send(pchServer));
        const std::vector<std::string> expected = {
            "ERROR: GetHostByName error! Unresolved name of the Mail Server!!! Check the name and "
            "try again.."};
        EXPECT_EQ(m_lines, expected) << "server '" << pchServer << "'";
    }
}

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
    EXPECT_EQ(server.Connections(), 0);
}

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
