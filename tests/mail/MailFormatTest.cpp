// What goes on the wire: base64 lines, the body as SMTP needs it, the header block, server names.

#include "Base64Encoder.h"
#include "MailSender.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
// Concatenates n copies; n of 0 or less gives an empty string.
std::string Repeat(const std::string& str, int n) {
    std::string strOut;
    for (int i = 0; i < n; ++i)
        strOut += str;
    return strOut;
}
} // namespace

// A full 76-character line (57 input bytes) gets its own CR LF, and one more CR LF closes the
// output, so 57 bytes end in two and 58 bytes end in "TQ==\r\n"; empty input gives nothing, not
// even the closing line end. The three-byte input is built with an explicit length because its
// literal holds a NUL that would otherwise end it.
TEST(Base64Encoder, GroupsPaddingAndLineEnds) {
    struct Case {
        std::string strInput;
        std::string strExpected;
    } cases[] = {
        {"", ""},
        {"M", "TQ==\r\n"}, // one byte: two pads and the closing line end
        {"Ma", "TWE=\r\n"},
        {"Man", "TWFu\r\n"},
        {std::string("\xFF\xFE\x00", 3), "//4A\r\n"},
        // 57 bytes fill one 76-character line: its line end, then the closing one.
        {Repeat("Man", 19), Repeat("TWFu", 19) + "\r\n\r\n"},
        {Repeat("Man", 19) + "M", Repeat("TWFu", 19) + "\r\nTQ==\r\n"},
        {Repeat("Man", 38), Repeat("TWFu", 19) + "\r\n" + Repeat("TWFu", 19) + "\r\n\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CBase64Encoder::Encode(c.strInput), c.strExpected)
            << "input size " << c.strInput.size();
}

// EncodeFile reads at most the given number of bytes: a file of exactly the limit encodes like
// Encode on the same bytes, while a missing file, a file one byte over the limit and the endless
// /dev/zero all give an empty string.
TEST(Base64Encoder, EncodesAWholeFileAndGivesNothingForAMissingOrEndlessOne) {
    CTempDir dir;
    std::string strBytes;
    // Since 7 and 256 share no factor, the first 256 bytes hold each value from 0 to 255 once, NUL
    // and high bytes included.
    for (int i = 0; i < 1000; ++i)
        strBytes += static_cast<char>(i * 7 % 256);
    // Binary mode keeps the bytes unchanged; the temporary stream is flushed and closed at the end
    // of the statement, before EncodeFile reads the file.
    std::ofstream(dir.File("data.vav"), std::ios::binary) << strBytes;

    const std::string strEncoded = CBase64Encoder::EncodeFile(dir.File("data.vav"), 1000);
    EXPECT_EQ(strEncoded, CBase64Encoder::Encode(strBytes));
    // 1000 bytes: 1336 characters in 17 full lines of 76 and one of 44, each with CR LF.
    EXPECT_EQ(strEncoded.size(), 1336u + 18u * 2u);
    EXPECT_EQ(CBase64Encoder::EncodeFile(dir.File("missing.vav"), 1000), "");
    EXPECT_EQ(CBase64Encoder::EncodeFile(dir.File("data.vav"), 999), "");
    EXPECT_EQ(CBase64Encoder::EncodeFile("/dev/zero", 1000), "");
}

// PrepareBody turns each lone LF, lone CR and CR LF into one CR LF, so "a\r\r\nb" holds two line
// ends; it adds no line end that was not typed and doubles a dot at the start of every line.
TEST(MailSender, BodyLinesEndInCrLfAndLeadingDotsAreDoubled) {
    struct Case {
        std::string strTyped;
        std::string strWire;
    } cases[] = {
        {"Please find attached data file", "Please find attached data file"},
        {"", ""},
        {"a\nb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"a\n\nb", "a\r\n\r\nb"},
        {"a\r\r\nb", "a\r\n\r\nb"},
        {"a\n", "a\r\n"},
        // A line holding only "." would end the data; a leading dot would be eaten.
        {".", ".."},
        {"a\n.\nb", "a\r\n..\r\nb"},
        {".x\n..y\n. z", "..x\r\n...y\r\n.. z"},
        {"x.y\n", "x.y\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMailSender::PrepareBody(c.strTyped), c.strWire) << "typed: " << c.strTyped;
}

// No wire line may pass 998 characters, the SMTP limit without CR LF: 2000 typed characters become
// 998 + 998 + 4. With "." plus 998 x (999 typed), the first piece is ".." plus 996 x, 998 on the
// wire, leaving "xx".
TEST(MailSender, BodyLinesLongerThan998CharactersAreSplit) {
    const std::string x998(998, 'x');
    EXPECT_EQ(CMailSender::PrepareBody(x998), x998);
    EXPECT_EQ(CMailSender::PrepareBody(x998 + "x"), x998 + "\r\nx");
    EXPECT_EQ(CMailSender::PrepareBody(std::string(2000, 'y')),
              std::string(998, 'y') + "\r\n" + std::string(998, 'y') + "\r\nyyyy");
    // The doubled dot counts: the first piece carries 997 typed characters.
    EXPECT_EQ(CMailSender::PrepareBody("." + x998), ".." + std::string(996, 'x') + "\r\nxx");
    // A piece that happens to start with a dot is stuffed like any line.
    EXPECT_EQ(CMailSender::PrepareBody(x998 + ".z"), x998 + "\r\n..z");
}

// SplitServer returns false when the port after the colon is empty, has a non-digit, is 0 or
// exceeds 65535; with no colon the port is 25. Host and port are checked only for valid cases, so
// nothing is assumed about what an invalid split leaves in them.
TEST(MailSender, ServerTextGivesHostAndPort) {
    struct Case {
        const char* pchServer;
        bool bValid;
        const char* pchHost;
        std::uint16_t nPort;
    } cases[] = {
        {"mail.site.test", true, "mail.site.test", 25},
        {"127.0.0.1:2525", true, "127.0.0.1", 2525},
        {"relay:65535", true, "relay", 65535},
        {"relay:0", false, "", 0},
        {"relay:65536", false, "", 0},
        {"relay:", false, "", 0},
        {"relay:25x", false, "", 0},
        {"relay:smtp", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string strHost;
        std::uint16_t nPort = 0;
        EXPECT_EQ(CMailSender::SplitServer(c.pchServer, strHost, nPort), c.bValid) << c.pchServer;
        if (c.bValid) {
            EXPECT_EQ(strHost, c.pchHost);
            EXPECT_EQ(nPort, c.nPort);
        }
    }
}

// The name is whatever follows the last slash or backslash, so both path styles work; a bare name
// comes back unchanged.
TEST(MailSender, AttachmentNameIsTheFileNamePart) {
    EXPECT_EQ(CMailSender::AttachmentName("/home/op/data/MS Alpha_6S50MC_ME_05_03_2011_0.vav"),
              "MS Alpha_6S50MC_ME_05_03_2011_0.vav");
    EXPECT_EQ(CMailSender::AttachmentName("D:\\Data\\engine.vav"), "engine.vav");
    EXPECT_EQ(CMailSender::AttachmentName("engine.vav"), "engine.vav");
}

// The block runs from the From line to the blank line after the attachment's part headers, with
// the prepared body in between: the typed trailing "." appears as "..", and a CR LF and a blank
// line follow the body before the next boundary. The base64 data goes directly after this block.
TEST(MailSender, HeaderBlockLineForLine) {
    CMailMessage message;
    message.m_strFrom = "<op@ship.test>";
    message.m_strTo = "<support@veloxqs.example>";
    message.m_strSubject = "Velox Data File";
    message.m_strBody = "Please find attached data file\n.";
    const std::string strExpected =
        "From: <op@ship.test>\r\n"
        "To: <support@veloxqs.example>\r\n"
        "Subject: Velox Data File\r\n"
        "MIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed;\r\n"
        "        boundary=\"----=_NextPart_000_0027_01BF1763.CC4F6660\"\r\n"
        "X-Priority: 3\r\n"
        "X-MSMail-Priority: Normal\r\n"
        "X-Mailer: Microsoft Outlook Express 4.72.3110.5\r\n"
        "X-MimeOLE: Produced By Microsoft MimeOLE V4.72.3110.3\r\n"
        "\r\n"
        "This is a multi-part message in MIME format.\r\n"
        "\r\n"
        "------=_NextPart_000_0027_01BF1763.CC4F6660\r\n"
        "Content-Type: text/plain;\r\n"
        "        charset=\"iso-8859-1\"\r\n"
        "Content-Transfer-Encoding: 7bit\r\n"
        "\r\n"
        "Please find attached data file\r\n"
        "..\r\n"
        "\r\n"
        "------=_NextPart_000_0027_01BF1763.CC4F6660\r\n"
        "Content-Type: application/octet-stream;\r\n"
        "         name=\"engine.vav\"\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "Content-Disposition: attachment;\r\n"
        "        filename=\"engine.vav\"\r\n"
        "\r\n";
    EXPECT_EQ(CMailSender::BuildHeaderBlock(message, "engine.vav"), strExpected);
}

// A double quote and a backslash each get a backslash before them in both the name and filename
// parameters; the searches also pin their different indents of nine and eight spaces. A default
// message is enough because only the name is under test.
TEST(MailSender, QuotesInTheAttachmentNameAreEscaped) {
    const std::string strBlock = CMailSender::BuildHeaderBlock(CMailMessage{}, "a\"b\\c.vav");
    EXPECT_NE(strBlock.find("         name=\"a\\\"b\\\\c.vav\"\r\n"), std::string::npos);
    EXPECT_NE(strBlock.find("        filename=\"a\\\"b\\\\c.vav\"\r\n"), std::string::npos);
}
