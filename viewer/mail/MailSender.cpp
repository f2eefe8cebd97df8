/*
 * Sends one SMTP message with a text part and a Base64 attachment. Send checks the fields,
 * resolves the server, connects within the session deadline and runs Converse, which steps through
 * HELO, MAIL, RCPT and DATA and reads each answer with ReadReply. Every failure path sets
 * m_eResult and m_strFailure through Failed, and progress lines go to the sink. PrepareBody and
 * BuildHeaderBlock build the text sent before the attachment, which CBase64Encoder supplies.
 */
#include "MailSender.h"

#include "Base64Encoder.h"
#include "BlockingSocketException.h"
#include "HttpBlockingSocket.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <netdb.h>
#include <strings.h>
#include <unistd.h>

namespace {

// Servers refuse lines longer than 998 characters plus CR LF.
constexpr std::size_t kMaxLineLength = 998;
// Longest reply line kept; the rest of a longer line is read and dropped.
constexpr int kReplyLineSize = 255;

bool HasCode(const std::string& strReply, const char* pchCode) {
    // Compares only the first three characters, ignoring case; a reply shorter than three
    // characters never matches.
    return strReply.size() >= 3 && ::strncasecmp(strReply.c_str(), pchCode, 3) == 0;
}

bool HasLineBreak(const std::string& str) {
    return str.find_first_of("\r\n") != std::string::npos;
}

// Inside a quoted header parameter a quote or backslash must be escaped.
std::string QuotedName(const std::string& strName) {
    std::string strOut;
    // Example: the name a"b is written as a\"b.
    for (char c : strName) {
        if (c == '"' || c == '\\')
            strOut += '\\';
        strOut += c;
    }
    return strOut;
}

void AppendBodyLine(std::string& strOut, const std::string& strLine) {
    std::size_t nPos = 0;
    // A do-while loop, so an empty line still passes once and appends nothing, which keeps the
    // body's blank lines.
    do {
        // The doubled dot counts towards the line length on the wire.
        const bool bDot = nPos < strLine.size() && strLine[nPos] == '.';
        // A 2000-character line without a leading dot goes out as pieces of 998, 998 and 4
        // characters. A leading dot takes one place, so a dotted piece carries 997 characters
        // after it. Each piece is checked again, since any piece can begin with a dot.
        const std::size_t nTake = std::min(strLine.size() - nPos, kMaxLineLength - (bDot ? 1 : 0));
        if (nPos > 0)
            strOut += "\r\n";
        if (bDot)
            strOut += '.';
        strOut.append(strLine, nPos, nTake);
        nPos += nTake;
    } while (nPos < strLine.size());
}

} // namespace

bool CMailSender::SplitServer(const std::string& strServer, std::string& strHost,
                              std::uint16_t& nPort) {
    strHost = strServer;
    nPort = nDefaultPort;
    // The last colon splits the text. "host:2525" gives host and 2525, while "host:", "host:0" and
    // "host:70000" fail.
    const std::size_t nColon = strServer.rfind(':');
    if (nColon == std::string::npos)
        return true;
    // strHost keeps the part before the colon even when the port is rejected.
    strHost = strServer.substr(0, nColon);
    const char* pFirst = strServer.data() + nColon + 1;
    const char* pLast = strServer.data() + strServer.size();
    unsigned nValue = 0;
    auto [pEnd, ec] = std::from_chars(pFirst, pLast, nValue);
    if (ec != std::errc() || pEnd != pLast || pFirst == pLast || nValue == 0 || nValue > 65535)
        return false;
    nPort = static_cast<std::uint16_t>(nValue);
    return true;
}

std::string CMailSender::AttachmentName(const std::string& strPath) {
    const std::size_t nSep = strPath.find_last_of("/\\");
    // Example: "dir\a.txt" gives "a.txt". A path ending in a separator gives an empty name.
    return nSep == std::string::npos ? strPath : strPath.substr(nSep + 1);
}

std::string CMailSender::PrepareBody(const std::string& strBody) {
    std::string strOut;
    strOut.reserve(strBody.size() + strBody.size() / 32 + 8);
    std::string strLine;
    bool bFirst = true;
    // The loop runs one step past the end with an assumed line feed, which flushes the last line.
    // A body of "a" and LF yields "a", CR LF and an empty last line; an empty body yields an empty
    // string.
    for (std::size_t i = 0; i <= strBody.size(); ++i) {
        const bool bEnd = i == strBody.size();
        const char c = bEnd ? '\n' : strBody[i];
        if (c != '\r' && c != '\n') {
            strLine += c;
            continue;
        }
        // CR LF, a lone CR and a lone LF all end one line.
        if (c == '\r' && i + 1 < strBody.size() && strBody[i + 1] == '\n')
            ++i;
        // CR LF goes only between lines; BuildHeaderBlock adds the line end after the last one.
        if (!bFirst)
            strOut += "\r\n";
        AppendBodyLine(strOut, strLine);
        strLine.clear();
        bFirst = false;
    }
    return strOut;
}

std::string CMailSender::BuildHeaderBlock(const CMailMessage& message,
                                          const std::string& strAttachmentName) {
    // The same boundary opens the text part and the attachment part. Converse sends the closing
    // form, with two trailing dashes, after the attachment.
    const std::string strBoundaryLine = std::string("--") + pchBoundary + "\r\n";
    const std::string strName = QuotedName(strAttachmentName);
    std::string strBlock;
    // From, To and Subject go in unchanged; Send has already refused them if they hold a line
    // break.
    strBlock += "From: " + message.m_strFrom + "\r\n";
    strBlock += "To: " + message.m_strTo + "\r\n";
    strBlock += "Subject: " + message.m_strSubject + "\r\n";
    strBlock += "MIME-Version: 1.0\r\n";
    strBlock += "Content-Type: multipart/mixed;\r\n";
    strBlock += std::string("        boundary=\"") + pchBoundary + "\"\r\n";
    strBlock += "X-Priority: 3\r\n";
    strBlock += "X-MSMail-Priority: Normal\r\n";
    strBlock += "X-Mailer: Microsoft Outlook Express 4.72.3110.5\r\n";
    strBlock += "X-MimeOLE: Produced By Microsoft MimeOLE V4.72.3110.3\r\n";
    strBlock += "\r\n";
    strBlock += "This is a multi-part message in MIME format.\r\n";
    strBlock += "\r\n";
    strBlock += strBoundaryLine;
    strBlock += "Content-Type: text/plain;\r\n";
    strBlock += "        charset=\"iso-8859-1\"\r\n";
    strBlock += "Content-Transfer-Encoding: 7bit\r\n";
    strBlock += "\r\n";
    // A blank line separates the body from the next boundary line.
    strBlock += PrepareBody(message.m_strBody) + "\r\n\r\n";
    strBlock += strBoundaryLine;
    strBlock += "Content-Type: application/octet-stream;\r\n";
    strBlock += "         name=\"" + strName + "\"\r\n";
    strBlock += "Content-Transfer-Encoding: base64\r\n";
    strBlock += "Content-Disposition: attachment;\r\n";
    strBlock += "        filename=\"" + strName + "\"\r\n";
    // The block ends with the blank line after the attachment headers, so the Base64 text follows
    // directly.
    strBlock += "\r\n";
    return strBlock;
}

std::string CMailSender::HeloName(const sockaddr_in& localAddress) {
    // A name is usable when it is a domain: dot-separated labels of letters, digits and
    // hyphens. A bare host name is not one.
    auto isDomain = [](const std::string& str) {
        // A domain here has at most 253 characters and at least one dot.
        if (str.empty() || str.size() > 253 || str.find('.') == std::string::npos)
            return false;
        std::size_t nLabel = 0;
        for (std::size_t i = 0; i <= str.size(); ++i) {
            // An assumed dot after the last character puts the last label through the same checks.
            const char c = i < str.size() ? str[i] : '.';
            if (c == '.') {
                // Rejects an empty label (from a leading, trailing or doubled dot), a label over
                // 63 characters, and one that starts or ends with a hyphen. str[i - nLabel] is the
                // label's first character.
                if (nLabel == 0 || nLabel > 63 || str[i - 1] == '-' || str[i - nLabel] == '-')
                    return false;
                nLabel = 0;
            } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') {
                ++nLabel;
            } else {
                return false;
            }
        }
        return true;
    };
    char szHost[256] = {};
    // One byte is held back, so the zero-filled buffer stays terminated if the name is cut.
    if (::gethostname(szHost, sizeof szHost - 1) == 0) {
        if (isDomain(szHost))
            return szHost;
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        // AI_CANONNAME asks the resolver for the canonical name. It is tried only when the bare
        // host name is not a domain.
        hints.ai_flags = AI_CANONNAME;
        addrinfo* pResult = nullptr;
        if (::getaddrinfo(szHost, nullptr, &hints, &pResult) == 0 && pResult) {
            std::string strCanonical = pResult->ai_canonname ? pResult->ai_canonname : "";
            ::freeaddrinfo(pResult);
            if (isDomain(strCanonical))
                return strCanonical;
        }
    }
    // When neither name qualifies, the local IPv4 address is used in brackets.
    return "[" + CBlockingSocket::DottedAddress(localAddress) + "]";
}

std::string CMailSender::ReadReply(CHttpBlockingSocket& socket) {
    // A whole reply gets one time-out, never reaching past the session's deadline, so a server
    // that keeps sending continuation lines cannot hold the send.
    const auto tSession = socket.GetDeadline();
    // Example: with a 20 s time-out and 7 s left in the session, the reply must be complete within
    // 7 s.
    socket.SetDeadline(
        std::min(tSession, CBlockingSocket::Clock::now() + std::chrono::seconds(m_nTimeoutSecs)));
    // Restores the session deadline on every exit, including a throw from ReadHeaderLine.
    struct CRestore {
        CHttpBlockingSocket& socket;
        CBlockingSocket::Clock::time_point t;
        ~CRestore() { socket.SetDeadline(t); }
    } restore{socket, tSession};

    char szLine[kReplyLineSize];
    std::size_t nTotal = 0;
    auto readPiece = [&] {
        const int nLength = socket.ReadHeaderLine(szLine, sizeof szLine, m_nTimeoutSecs);
        nTotal += static_cast<std::size_t>(nLength);
        // Every piece counts, including dropped ones and continuation lines, so the limit covers
        // the whole reply.
        if (nTotal > nMaxReplyBytes)
            throw CBlockingSocketException("ReadHeaderLine", EMSGSIZE);
        return nLength;
    };
    for (;;) {
        int nLength = readPiece();
        // Only the first piece of a line is kept, at most 254 characters.
        std::string strLine(szLine, static_cast<std::size_t>(nLength));
        // Drop the rest of an overlong line so the next reply starts on a line of its own.
        while (nLength > 0 && szLine[nLength - 1] != '\n')
            nLength = readPiece();
        // "250-..." continues a multi-line reply; its last line has a blank after the code.
        if (strLine.size() >= 4 && strLine[3] == '-')
            continue;
        return strLine;
    }
}

void CMailSender::Failed(EMailResult eResult, const std::string& strFailure) {
    m_eResult = eResult;
    m_strFailure = strFailure;
}

bool CMailSender::Refused(const std::string& strStep, const std::string& strReply) {
    std::string strText = strReply;
    // Example: "550 no such user" with CR LF, refused for the recipient, gives "the mail server
    // refused the recipient: 550 no such user".
    while (!strText.empty() && (strText.back() == '\n' || strText.back() == '\r'))
        strText.pop_back();
    Failed(EMailResult::kRefused, "the mail server refused " + strStep +
                                      (strText.empty() ? std::string() : ": " + strText));
    return false;
}

void CMailSender::SocketFailed(const CBlockingSocketException& e, bool bConnecting) {
    const std::string& strOp = e.GetOperation();
    const int nError = e.GetErrorCode();
    // The system's error text is added only when the exception carries a system code.
    const std::string strSystem = nError != 0 ? std::string(": ") + std::strerror(nError) : "";
    // The session deadline is checked first, so any failure after it has passed counts as a
    // time-out, whatever the operation.
    if (CBlockingSocket::Clock::now() >= m_tSessionEnd)
        Failed(EMailResult::kTimeout, "time-out: the mail session passed its deadline of " +
                                          std::to_string(m_nDeadlineSecs) + " s");
    else if (bConnecting || strOp == "Create")
        Failed(EMailResult::kNoConnection, "no connection to the mail server" + strSystem);
    else if (strOp == "Receive timeout")
        Failed(EMailResult::kTimeout, "time-out: no complete reply from the mail server within " +
                                          std::to_string(m_nTimeoutSecs) + " s");
    else if (strOp == "Send timeout")
        Failed(EMailResult::kTimeout, "time-out: the mail server took no data for " +
                                          std::to_string(m_nTimeoutSecs) + " s");
    else if (strOp == "ReadHeaderLine" && nError == EMSGSIZE)
        Failed(EMailResult::kReplyTooLong,
               "a reply of the mail server ran past " + std::to_string(nMaxReplyBytes) + " bytes");
    else if (strOp == "ReadHeaderLine" && nError == 0)
        Failed(EMailResult::kConnectionLost, "the mail server closed the connection");
    else
        Failed(EMailResult::kConnectionLost, "the connection to the mail server broke" + strSystem);
}

bool CMailSender::Send(const CMailMessage& message) {
    // Each call starts from a clean result, so GetResult and GetFailure describe this call only.
    m_eResult = EMailResult::kSent;
    m_strFailure.clear();
    const std::string strName = AttachmentName(message.m_strAttachedFile);
    // A line break in these fields would start a new header or SMTP command of the user's
    // choosing; nothing is sent.
    if (HasLineBreak(message.m_strFrom) || HasLineBreak(message.m_strTo) ||
        HasLineBreak(message.m_strSubject)) {
        Line("ERROR: From, To and Subject must be single lines! Nothing was sent.");
        Failed(EMailResult::kInvalidMessage, "From, To and Subject must be single lines");
        return false;
    }
    if (HasLineBreak(strName)) {
        Line("ERROR: The attached file name contains a line break! Nothing was sent.");
        Failed(EMailResult::kInvalidMessage, "the attached file name contains a line break");
        return false;
    }

    std::string strHost;
    std::uint16_t nPort = nDefaultPort;
    sockaddr_in address{};
    try {
        if (!SplitServer(message.m_strServer, strHost, nPort)) {
            Failed(EMailResult::kBadPort, "bad port in \"" + message.m_strServer +
                                              "\": a port is a number from 1 to 65535");
            // The throw reaches the catch below with m_eResult already set, so kBadPort is not
            // overwritten by kUnresolved.
            throw CBlockingSocketException("GetHostByName", 0);
        }
        address = CBlockingSocket::GetHostByName(strHost, nPort);
    } catch (const CBlockingSocketException& e) {
        Line("ERROR: " + e.GetErrorMessage() +
             "! Unresolved name of the Mail Server!!! Check the name and try again..");
        // Here only a lookup failure still leaves kSent.
        if (m_eResult == EMailResult::kSent)
            Failed(EMailResult::kUnresolved,
                   "the mail server name \"" + strHost + "\" could not be resolved");
        return false;
    }
    Line("Connecting to the Mail Server: " + CBlockingSocket::DottedAddress(address) + "...");

    CHttpBlockingSocket socket;
    // The session deadline starts after resolving, so the name lookup does not count against it.
    m_tSessionEnd = CBlockingSocket::Clock::now() + std::chrono::seconds(m_nDeadlineSecs);
    socket.SetDeadline(m_tSessionEnd);
    bool bAccepted = false;
    bool bConnecting = true;
    try {
        socket.Create();
        socket.Connect(address, m_nTimeoutSecs);
        // From here on, a socket failure is reported by its operation rather than as a missing
        // connection.
        bConnecting = false;
        bAccepted = Converse(socket, message, strName);
        socket.Close();
    } catch (const CBlockingSocketException& e) {
        Line("ERROR: " + e.GetErrorMessage() +
             "! Could not connect or loosing connection to the resolved Mail Server!");
        // If the message was accepted and only Close failed, the result stays kSent.
        if (!bAccepted)
            SocketFailed(e, bConnecting);
        // Cleanup closes without throwing, because the socket may still be open after a failed
        // step.
        socket.Cleanup();
    }
    return bAccepted;
}

bool CMailSender::Converse(CHttpBlockingSocket& socket, const CMailMessage& message,
                           const std::string& strAttachmentName) {
    const std::string& strServer = message.m_strServer;
    const int nSecs = m_nTimeoutSecs;

    // The server speaks first, and 220 is its greeting.
    std::string strReply = ReadReply(socket);
    if (!HasCode(strReply, "220")) {
        Line("ERROR SenMail: Initial connection with mail server lost!");
        return Refused("the connection", strReply);
    }
    Line(strServer + "... GET CONNECTED !");
    Line(strServer + " Handshaking...");
    // A domain must follow HELO; most relays refuse MAIL until they have one.
    socket.Write("HELO " + HeloName(socket.LocalAddress()) + "\r\n", nSecs);
    // Many servers answer a HELO they dislike with 501 and carry on.
    strReply = ReadReply(socket);
    if (!HasCode(strReply, "250") && !HasCode(strReply, "501")) {
        Line("ERROR SenMail: Mail server don't react of HELO!");
        return Refused("HELO", strReply);
    }
    Line(strServer + "... READY !");
    // The address goes after the colon exactly as the user typed it.
    socket.Write("mail from:" + message.m_strFrom + "\r\n", nSecs);
    strReply = ReadReply(socket);
    if (!HasCode(strReply, "250")) {
        Line("ERROR SenMail: Sender don't resolved!");
        return Refused("the sender", strReply);
    }
    Line(strServer + "... SENDER RESOLVED !");
    socket.Write("rcpt to:" + message.m_strTo + "\r\n", nSecs);
    strReply = ReadReply(socket);
    if (!HasCode(strReply, "250")) {
        Line("ERROR SenMail: Recepient don't resolved!");
        return Refused("the recipient", strReply);
    }
    Line(strServer + "... RECEPIENT RESOLVED !");
    socket.Write("data\r\n", nSecs);
    strReply = ReadReply(socket);
    if (!HasCode(strReply, "354")) {
        Line("ERROR SenMail: Lack of DATA command confirmation!");
        return Refused("DATA", strReply);
    }
    Line(strServer + "... READY for TRANSFER !");
    Line(strServer + " Sending data...");
    socket.Write(BuildHeaderBlock(message, strAttachmentName), nSecs);
    const std::string strEncoded =
        CBase64Encoder::EncodeFile(message.m_strAttachedFile, nMaxAttachmentBytes);
    // An unreadable, empty or oversized file does not stop the send, which goes on with an empty
    // attachment part.
    if (strEncoded.empty())
        Line(" Unsucsessful encodeing of the attached file!");
    // A large attachment gets longer; a small one never less than a command.
    const int nDataSecs = std::max(static_cast<int>(strEncoded.size() / 100), nSecs);
    socket.Write(strEncoded, nDataSecs);
    // Closes the multipart body with the final boundary; then a line holding only a dot ends the
    // DATA.
    socket.Write(std::string("\r\n--") + pchBoundary + "--\r\n" + "\r\n.\r\n", nSecs);
    strReply = ReadReply(socket);
    if (!HasCode(strReply, "250")) {
        Line("ERROR SenMail: Connection failed during data transfer!");
        return Refused("the message", strReply);
    }
    Line(strServer + "... ALL DATA ACCEPTED !");
    Line(strServer + " Closing...");
    // The message is with the server from here on, whatever happens to "quit".
    try {
        socket.Write("quit\n", nSecs);
        if (HasCode(ReadReply(socket), "221"))
            Line(strServer + "... GET DISCONNECTED !");
        else
            Line("ERROR SenMail: Unresolved Bye,bye command, but data have transfered!");
    } catch (const CBlockingSocketException& e) {
        Line("ERROR: " + e.GetErrorMessage() +
             "! Could not connect or loosing connection to the resolved Mail Server!");
    }
    return true;
}
