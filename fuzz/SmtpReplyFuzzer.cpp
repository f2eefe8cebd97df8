// What a mail server may send: replies of any bytes read to the end of the stream, each one
// bounded; and what the user may type: the server text and the message body.
#include "BlockingSocketException.h"
#include "HttpBlockingSocket.h"
#include "MailSender.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void Replies(const std::string& strStream) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return;
    // The whole stream fits the socket buffer; the peer's end then closes.
    if (::write(fds[1], strStream.data(), strStream.size()) != ssize_t(strStream.size()))
        __builtin_trap();
    ::close(fds[1]);
    CHttpBlockingSocket socket;
    socket.Attach(fds[0]);
    CMailSender sender(nullptr);
    sender.SetTimeout(1);
    size_t nReplies = 0;
    try {
        for (;;) {
            const std::string strLine = sender.ReadReply(socket);
            if (strLine.size() > 254)
                __builtin_trap(); // the line buffer's bound
            if (++nReplies > strStream.size())
                __builtin_trap(); // every reply takes at least one byte
        }
    } catch (const CBlockingSocketException&) {
        // The end of the stream, or a reply too long: either ends the exchange.
    }
}

void Body(const std::string& strTyped) {
    const std::string strWire = CMailSender::PrepareBody(strTyped);
    size_t nStart = 0;
    for (;;) {
        const size_t nEnd = strWire.find("\r\n", nStart);
        const std::string strLine =
            strWire.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
        if (strLine.size() > 998 || strLine == "." ||
            strLine.find_first_of("\r\n") != std::string::npos)
            __builtin_trap(); // would break the SMTP data or end it early
        if (nEnd == std::string::npos)
            break;
        nStart = nEnd + 2;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    switch (fdp.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
        Replies(fdp.ConsumeRemainingBytesAsString());
        break;
    case 1: {
        std::string strHost;
        std::uint16_t nPort = 0;
        const std::string strServer = fdp.ConsumeRemainingBytesAsString();
        if (CMailSender::SplitServer(strServer, strHost, nPort) && nPort == 0)
            __builtin_trap();
        CMailSender::AttachmentName(strServer);
        break;
    }
    default:
        Body(fdp.ConsumeRemainingBytesAsString());
        break;
    }
    return 0;
}
