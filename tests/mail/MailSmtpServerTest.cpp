// Mail through a real SMTP server (aiosmtpd on loopback); what arrived is read back with
// Python's email package.

#include "MailSender.h"
#include "ProgramRun.h"
#include "SmtpSinkProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Drops every CR so text read back from the server compares with typed text that uses bare LF.
std::string WithoutCr(std::string str) {
    std::erase(str, '\r');
    return str;
}

class MailSmtpServerTest : public ::testing::Test {
protected:
    // The mailbox must exist before the sink process starts, since messages are read back from it
    // as msg<n>.json. A sink that reports an error fails SetUp, so the test body does not run.
    void SetUp() override {
        std::filesystem::create_directory(Mailbox());
        m_pSink = std::make_unique<CSmtpSinkProcess>(Mailbox());
        ASSERT_TRUE(m_pSink->Error().empty()) << m_pSink->Error();
        m_message.m_strServer = m_pSink->Address();
        m_message.m_strFrom = "<op@ship.test>";
        m_message.m_strTo = "<support@veloxqs.example>";
        m_message.m_strSubject = "Velox Data File";
        m_message.m_strBody = "Please find attached data file";
    }

    std::string Mailbox() const { return m_dir.File("mailbox"); }

    // The temporary stream is closed at the end of its statement, so the file is complete when its
    // path is returned.
    std::string WriteAttachment(const std::string& strName, const std::string& strBytes) {
        std::ofstream(m_dir.File(strName), std::ios::binary) << strBytes;
        return m_dir.File(strName);
    }

    // Sends m_message; returns what the server made of message number nMessage.
    nlohmann::json SendAndReceive(int nMessage) {
        // Message numbers count from 1 in each test, since each test gets a new mailbox and sink.
        // A missing file records a failure and returns a null json, which is why callers assert
        // non-null before indexing.
        std::vector<std::string> lines;
        CMailSender sender([&lines](const std::string& strLine) { lines.push_back(strLine); });
        sender.SetTimeout(5);
        const bool bAccepted = sender.Send(m_message);
        std::string strLines;
        for (const std::string& str : lines)
            strLines += str + "\n";
        EXPECT_TRUE(bAccepted) << strLines;
        // The disconnect line must come last, so a send that reports sent but logged an error
        // after QUIT is still caught.
        EXPECT_EQ(lines.back(), m_message.m_strServer + "... GET DISCONNECTED !") << strLines;
        const std::string strJson = Mailbox() + "/msg" + std::to_string(nMessage) + ".json";
        if (!std::filesystem::exists(strJson)) {
            ADD_FAILURE() << "the server stored no message " << nMessage;
            return {};
        }
        return nlohmann::json::parse(SlurpFile(strJson));
    }

    // Headers arrive as [name, value] pairs; the last match's value is returned, and any count
    // other than one is reported, so a duplicated or missing header shows up.
    static std::string Header(const nlohmann::json& message, const std::string& strName) {
        std::string strValue;
        int nCount = 0;
        for (const auto& header : message["headers"])
            if (header[0] == strName) {
                strValue = header[1];
                ++nCount;
            }
        EXPECT_EQ(nCount, 1) << "header " << strName;
        return strValue;
    }

    CTempDir m_dir;
    std::unique_ptr<CSmtpSinkProcess> m_pSink;
    CMailMessage m_message;
};

} // namespace

TEST_F(MailSmtpServerTest, MeasurementFileArrivesIntactWithHeadersAndParts) {
    // Bytes that trouble careless senders: line ends, dots after line ends, NULs, high bytes.
    std::string strBytes = "DAZEV#30";
    // Bytes derived from the index by a multiplication and a shift, followed by the line-end and
    // dot sequences at the very end.
    for (int i = 0; i < 30000; ++i)
        strBytes += static_cast<char>((i * 2654435761u) >> 13);
    strBytes += "\r\n.\r\n\n.\n";
    m_message.m_strAttachedFile = WriteAttachment("MS Alpha_6S50MC_ME_05_03_2011_0.vav", strBytes);

    const nlohmann::json message = SendAndReceive(1);
    ASSERT_FALSE(message.is_null());
    // The envelope addresses come back without angle brackets, while the From and To headers keep
    // them as sent.
    EXPECT_EQ(message["mail_from"], "op@ship.test");
    EXPECT_EQ(message["rcpt_tos"], nlohmann::json::array({"support@veloxqs.example"}));
    EXPECT_EQ(Header(message, "From"), "<op@ship.test>");
    EXPECT_EQ(Header(message, "To"), "<support@veloxqs.example>");
    EXPECT_EQ(Header(message, "Subject"), "Velox Data File");
    EXPECT_EQ(Header(message, "MIME-Version"), "1.0");
    EXPECT_EQ(Header(message, "X-Priority"), "3");
    EXPECT_EQ(message["content_type"], "multipart/mixed");
    EXPECT_EQ(message["boundary"], "----=_NextPart_000_0027_01BF1763.CC4F6660");
    EXPECT_TRUE(message["defects"].empty()) << message["defects"];

    const auto& parts = message["parts"];
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]["content_type"], "text/plain");
    EXPECT_EQ(parts[0]["charset"], "iso-8859-1");
    EXPECT_EQ(parts[0]["encoding"], "7bit");
    // The text part holds the body plus the CR LF that ends its line.
    EXPECT_EQ(SlurpFile(parts[0]["file"]), "Please find attached data file\r\n");

    EXPECT_EQ(parts[1]["content_type"], "application/octet-stream");
    EXPECT_EQ(parts[1]["encoding"], "base64");
    EXPECT_EQ(parts[1]["disposition"], "attachment");
    EXPECT_EQ(parts[1]["name"], "MS Alpha_6S50MC_ME_05_03_2011_0.vav");
    EXPECT_EQ(parts[1]["filename"], "MS Alpha_6S50MC_ME_05_03_2011_0.vav");
    EXPECT_TRUE(parts[1]["defects"].empty()) << parts[1]["defects"];
    // Sizes first, then a plain comparison inside EXPECT_TRUE so a mismatch does not print 30 KB
    // of bytes.
    const std::string strReceived = SlurpFile(parts[1]["file"]);
    EXPECT_EQ(strReceived.size(), strBytes.size());
    EXPECT_TRUE(strReceived == strBytes) << "attachment bytes differ";
}

TEST_F(MailSmtpServerTest, BodyWithDotLinesArrivesAsTyped) {
    m_message.m_strAttachedFile = WriteAttachment("a.vav", "x");
    // Lines that are only a dot, start with one or two dots or hold a dot and a space, plus a
    // final lone dot with no line end; all must arrive without the doubled dots.
    const std::string strTyped = "Readings attached.\n.\n.leading dot\n..two dots\n\n. \nend\n.";
    m_message.m_strBody = strTyped;
    const nlohmann::json message = SendAndReceive(1);
    ASSERT_FALSE(message.is_null());
    ASSERT_EQ(message["parts"].size(), 2u);
    // One of the two line ends after the body belongs to the text.
    EXPECT_EQ(WithoutCr(SlurpFile(message["parts"][0]["file"])), strTyped + "\n");
    EXPECT_EQ(SlurpFile(message["parts"][1]["file"]), "x");
}

// 2500 characters on one line must arrive as pieces of at most 998 (998 + 998 + 504); joining the
// pieces without their CR LF gives back the typed text without its two LF line ends.
TEST_F(MailSmtpServerTest, OverlongBodyLineIsAcceptedInPieces) {
    m_message.m_strAttachedFile = WriteAttachment("a.vav", "x");
    const std::string strLong = std::string(2500, 'z');
    m_message.m_strBody = "before\n" + strLong + "\nafter";
    const nlohmann::json message = SendAndReceive(1);
    ASSERT_FALSE(message.is_null());
    const std::string strText = SlurpFile(message["parts"][0]["file"]);
    std::string strJoined;
    std::size_t nStart = 0;
    // Only text followed by CR LF is collected; the last line counts because the text part ends in
    // CR LF.
    for (std::size_t nEnd; (nEnd = strText.find("\r\n", nStart)) != std::string::npos;
         nStart = nEnd + 2) {
        EXPECT_LE(nEnd - nStart, 998u);
        strJoined += strText.substr(nStart, nEnd - nStart);
    }
    EXPECT_EQ(strJoined, "before" + strLong + "after");
}

// Sizes 1, 2 and 3 give two pads, one pad and none; 56, 57 and 58 sit around one full 76-character
// line; 114 fills exactly two. The bytes run 0xF0 to 0xFF, all with the high bit set.
TEST_F(MailSmtpServerTest, SmallAttachmentsRoundTrip) {
    int nMessage = 0;
    for (std::size_t nSize : {1u, 2u, 3u, 56u, 57u, 58u, 114u}) {
        SCOPED_TRACE(nSize);
        std::string strBytes;
        for (std::size_t i = 0; i < nSize; ++i)
            strBytes += static_cast<char>(0xF0 + i % 16);
        m_message.m_strAttachedFile = WriteAttachment("small.vav", strBytes);
        // Numbers keep rising because every size goes to the same sink within this test.
        const nlohmann::json message = SendAndReceive(++nMessage);
        ASSERT_FALSE(message.is_null());
        ASSERT_EQ(message["parts"].size(), 2u);
        EXPECT_TRUE(SlurpFile(message["parts"][1]["file"]) == strBytes);
    }
}
