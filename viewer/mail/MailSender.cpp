#include "MailSender.h"

#include "Base64Encoder.h"
#include "BlockingSocketException.h"
#include "HttpBlockingSocket.h"

#include <algorithm>
#include <charconv>
#include <strings.h>

namespace {

// Servers refuse lines longer than 998 characters plus CR LF.
constexpr std::size_t kMaxLineLength = 998;
// Longest reply line kept; the rest of a longer line is read and dropped.
constexpr int kReplyLineSize = 255;

bool HasCode(const std::string& strReply, const char* pchCode) {
    return strReply.size() >= 3 && ::strncasecmp(strReply.c_str(), pchCode, 3) == 0;
}

bool HasLineBreak(const std::string& str) {
    return str.find_first_of("\r\n") != std::string::npos;
}

// Inside a quoted header parameter a quote or backslash must be escaped.
std::string QuotedName(const std::string& strName) {
    std::string strOut;
    for (char c : strName) {
        if (c == '"' || c == '\\')
            strOut += '\\';
        strOut += c;
    }
    return strOut;
}

void AppendBodyLine(std::string& strOut, const std::string& strLine) {
    std::size_t nPos = 0;
    do {
        // The doubled dot counts towards the line length on the wire.
        const bool bDot = nPos < strLine.size() && strLine[nPos] == '.';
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
    const std::size_t nColon = strServer.rfind(':');
    if (nColon == std::string::npos)
        return true;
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
    return nSep == std::string::npos ? strPath : strPath.substr(nSep + 1);
}

std::string CMailSender::PrepareBody(const std::string& strBody) {
    std::string strOut;
    strOut.reserve(strBody.size() + strBody.size() / 32 + 8);
    std::string strLine;
    bool bFirst = true;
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
    const std::string strBoundaryLine = std::string("--") + pchBoundary + "\r\n";
    const std::string strName = QuotedName(strAttachmentName);
    std::string strBlock;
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
    strBlock += PrepareBody(message.m_strBody) + "\r\n\r\n";
    strBlock += strBoundaryLine;
    strBlock += "Content-Type: application/octet-stream;\r\n";
    strBlock += "         name=\"" + strName + "\"\r\n";
    strBlock += "Content-Transfer-Encoding: base64\r\n";
    strBlock += "Content-Disposition: attachment;\r\n";
    strBlock += "        filename=\"" + strName + "\"\r\n";
    strBlock += "\r\n";
    return strBlock;
}

std::string CMailSender::ReadReply(CHttpBlockingSocket& socket) {
    char szLine[kReplyLineSize];
    for (;;) {
        int nLength = socket.ReadHeaderLine(szLine, sizeof szLine, m_nTimeoutSecs);
        std::string strLine(szLine, static_cast<std::size_t>(nLength));
        // Drop the rest of an overlong line so the next reply starts on a line of its own.
        while (nLength > 0 && szLine[nLength - 1] != '\n')
            nLength = socket.ReadHeaderLine(szLine, sizeof szLine, m_nTimeoutSecs);
        // "250-..." continues a multi-line reply; its last line has a blank after the code.
        if (strLine.size() >= 4 && strLine[3] == '-')
            continue;
        return strLine;
    }
}

bool CMailSender::Send(const CMailMessage& message) {
    const std::string strName = AttachmentName(message.m_strAttachedFile);
    // A line break in these fields would start a new header or SMTP command of the user's
    // choosing; nothing is sent.
    if (HasLineBreak(message.m_strFrom) || HasLineBreak(message.m_strTo) ||
        HasLineBreak(message.m_strSubject)) {
        Line("ERROR: From, To and Subject must be single lines! Nothing was sent.");
        return false;
    }
    if (HasLineBreak(strName)) {
        Line("ERROR: The attached file name contains a line break! Nothing was sent.");
        return false;
    }

    std::string strHost;
    std::uint16_t nPort = nDefaultPort;
    sockaddr_in address{};
    try {
        if (!SplitServer(message.m_strServer, strHost, nPort))
            throw CBlockingSocketException("GetHostByName", 0);
        address = CBlockingSocket::GetHostByName(strHost, nPort);
    } catch (const CBlockingSocketException& e) {
        Line("ERROR: " + e.GetErrorMessage() +
             "! Unresolved name of the Mail Server!!! Check the name and try again..");
        return false;
    }
    Line("Connecting to the Mail Server: " + CBlockingSocket::DottedAddress(address) + "...");

    CHttpBlockingSocket socket;
    bool bAccepted = false;
    try {
        socket.Create();
        socket.Connect(address, m_nTimeoutSecs);
        bAccepted = Converse(socket, message, strName);
        socket.Close();
    } catch (const CBlockingSocketException& e) {
        Line("ERROR: " + e.GetErrorMessage() +
             "! Could not connect or loosing connection to the resolved Mail Server!");
        socket.Cleanup();
    }
    return bAccepted;
}

bool CMailSender::Converse(CHttpBlockingSocket& socket, const CMailMessage& message,
                           const std::string& strAttachmentName) {
    const std::string& strServer = message.m_strServer;
    const int nSecs = m_nTimeoutSecs;

    if (!HasCode(ReadReply(socket), "220")) {
        Line("ERROR SenMail: Initial connection with mail server lost!");
        return false;
    }
    Line(strServer + "... GET CONNECTED !");
    Line(strServer + " Handshaking...");
    socket.Write("helo\r\n", nSecs);
    // Many servers answer a HELO without a domain with 501 and carry on.
    std::string strReply = ReadReply(socket);
    if (!HasCode(strReply, "250") && !HasCode(strReply, "501")) {
        Line("ERROR SenMail: Mail server don't react of HELO!");
        return false;
    }
    Line(strServer + "... READY !");
    socket.Write("mail from:" + message.m_strFrom + "\r\n", nSecs);
    if (!HasCode(ReadReply(socket), "250")) {
        Line("ERROR SenMail: Sender don't resolved!");
        return false;
    }
    Line(strServer + "... SENDER RESOLVED !");
    socket.Write("rcpt to:" + message.m_strTo + "\r\n", nSecs);
    if (!HasCode(ReadReply(socket), "250")) {
        Line("ERROR SenMail: Recepient don't resolved!");
        return false;
    }
    Line(strServer + "... RECEPIENT RESOLVED !");
    socket.Write("data\r\n", nSecs);
    if (!HasCode(ReadReply(socket), "354")) {
        Line("ERROR SenMail: Lack of DATA command confirmation!");
        return false;
    }
    Line(strServer + "... READY for TRANSFER !");
    Line(strServer + " Sending data...");
    socket.Write(BuildHeaderBlock(message, strAttachmentName), nSecs);
    const std::string strEncoded = CBase64Encoder::EncodeFile(message.m_strAttachedFile);
    if (strEncoded.empty())
        Line(" Unsucsessful encodeing of the attached file!");
    // A large attachment gets longer; a small one never less than a command.
    const int nDataSecs = std::max(static_cast<int>(strEncoded.size() / 100), nSecs);
    socket.Write(strEncoded, nDataSecs);
    socket.Write(std::string("\r\n--") + pchBoundary + "--\r\n" + "\r\n.\r\n", nSecs);
    if (!HasCode(ReadReply(socket), "250")) {
        Line("ERROR SenMail: Connection failed during data transfer!");
        return false;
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
