#pragma once

#include <cstdint>
#include <functional>
#include <string>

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

// Sends one message with its attachment over plain SMTP, reporting every step and failure as a
// line to the sink (the dialog's list, or standard output of the command-line tool).
class CMailSender {
public:
    using CLineSink = std::function<void(const std::string&)>;

    static constexpr int nDefaultTimeoutSecs = 20;
    static constexpr std::uint16_t nDefaultPort = 25;
    static constexpr const char* pchBoundary = "----=_NextPart_000_0027_01BF1763.CC4F6660";

    explicit CMailSender(CLineSink sink) : m_sink(std::move(sink)) {}

    // Time-out of each command and reply; tests shorten it.
    void SetTimeout(int nSecs) { m_nTimeoutSecs = nSecs; }
    int GetTimeout() const { return m_nTimeoutSecs; }

    // Runs the whole exchange. True when the server accepted the message data.
    bool Send(const CMailMessage& message);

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
    std::string ReadReply(CHttpBlockingSocket& socket);
    void Line(const std::string& strLine) {
        if (m_sink)
            m_sink(strLine);
    }

    CLineSink m_sink;
    int m_nTimeoutSecs = nDefaultTimeoutSecs;
};
