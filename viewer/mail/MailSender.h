#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <netinet/in.h>

class CBlockingSocketException;
class CHttpBlockingSocket;

// What one "Send" takes from the dialog (or the command line).
struct CMailMessage {
    std::string m_strServer; // "host" or "host:port"
    std::string m_strFrom;
    std::string m_strTo;
    std::string m_strSubject;
    std::string m_strBody;
    std::string m_strAttachedFile; // path of the file sent as the attachment
};

// How a send ended.
enum class EMailResult {
    kSent,           // the server accepted the message data
    kInvalidMessage, // a field would have broken the protocol: nothing was sent
    kBadPort,        // the port of "host:port" is not 1...65535
    kUnresolved,     // the server name has no IPv4 address
    kNoConnection,   // the connection could not be made
    kRefused,        // the server answered a step with an error
    kTimeout,        // a reply did not come (or end) in time, or the session passed its deadline
    kConnectionLost, // the server closed the connection or it broke
    kReplyTooLong,   // a reply ran past any sensible length
};

// Sends one message with its attachment over plain SMTP, reporting every step and failure as a
// line to the sink (the dialog's list, or standard output of the command-line tool).
class CMailSender {
public:
    using CLineSink = std::function<void(const std::string&)>;

    static constexpr int nDefaultTimeoutSecs = 20;
    static constexpr int nDefaultDeadlineSecs = 300;
    static constexpr std::uint16_t nDefaultPort = 25;
    // Longest reply taken from the server, all its lines together.
    static constexpr std::size_t nMaxReplyBytes = 8192;
    // Largest file sent as the attachment.
    static constexpr std::size_t nMaxAttachmentBytes = std::size_t(16) << 20;
    static constexpr const char* pchBoundary = "----=_NextPart_000_0027_01BF1763.CC4F6660";

    explicit CMailSender(CLineSink sink) : m_sink(std::move(sink)) {}

    // Time-out of each command and of each whole reply; tests shorten it.
    void SetTimeout(int nSecs) { m_nTimeoutSecs = nSecs; }
    int GetTimeout() const { return m_nTimeoutSecs; }
    // Longest the whole exchange may take, from the connection to "quit".
    void SetDeadline(int nSecs) { m_nDeadlineSecs = nSecs; }
    int GetDeadline() const { return m_nDeadlineSecs; }

    // Runs the whole exchange. True when the server accepted the message data.
    bool Send(const CMailMessage& message);
    // How the last Send ended, and that in a few words ("the mail server refused the
    // recipient: 550 no such user"); empty for kSent.
    EMailResult GetResult() const { return m_eResult; }
    const std::string& GetFailure() const { return m_strFailure; }

    // Reads one whole reply (every line of a multi-line one) within one time-out and at most
    // nMaxReplyBytes; returns its last line. Throws CBlockingSocketException.
    std::string ReadReply(CHttpBlockingSocket& socket);

    // The name sent with HELO: the local host's fully qualified domain name, or the address
    // literal of the local end ("[127.0.0.1]") when it has none.
    static std::string HeloName(const sockaddr_in& localAddress);
    // Splits "host[:port]"; false when a port is given but is not 1..65535.
    static bool SplitServer(const std::string& strServer, std::string& strHost,
                            std::uint16_t& nPort);
    // File name part of a path (either separator).
    static std::string AttachmentName(const std::string& strPath);
    // The body as it goes on the wire: CR LF line ends, lines no longer than 998 characters,
    // and a leading dot doubled so no line can end the data early.
    static std::string PrepareBody(const std::string& strBody);
    // Everything sent after "data" before the attachment: headers, text part, attachment headers.
    static std::string BuildHeaderBlock(const CMailMessage& message,
                                        const std::string& strAttachmentName);

private:
    bool Converse(CHttpBlockingSocket& socket, const CMailMessage& message,
                  const std::string& strAttachmentName);
    // Records a refusal: the step and the server's reply.
    bool Refused(const std::string& strStep, const std::string& strReply);
    void Failed(EMailResult eResult, const std::string& strFailure);
    void SocketFailed(const CBlockingSocketException& e, bool bConnecting);
    void Line(const std::string& strLine) {
        if (m_sink)
            m_sink(strLine);
    }

    CLineSink m_sink;
    int m_nTimeoutSecs = nDefaultTimeoutSecs;
    int m_nDeadlineSecs = nDefaultDeadlineSecs;
    EMailResult m_eResult = EMailResult::kSent;
    std::string m_strFailure;
    std::chrono::steady_clock::time_point m_tSessionEnd;
};
