// Blocking sockets against a loopback peer: line reading, closed and silent peers, refusals.

#include "BlockingSocket.h"
#include "BlockingSocketException.h"
#include "FakeSmtpServer.h"
#include "HttpBlockingSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Then = CFakeSmtpServer::Then;

// A peer that sends text once and then closes or goes silent.
CFakeSmtpServer::Script PeerSending(const char* pchText, Then then) {
    CFakeSmtpServer::Script script;
    script.greeting = {pchText, then};
    return script;
}

// Create must run before Connect, which is given the resolved loopback address of the peer's port.
void ConnectTo(CHttpBlockingSocket& socket, std::uint16_t nPort) {
    socket.Create();
    socket.Connect(CBlockingSocket::GetHostByName("127.0.0.1", nPort), 2);
}

// The buffer is prefilled with 0xAA so that a missing terminator shows: ReadHeaderLine returns the
// count n of bytes stored, buf[n] must then hold '\0', and only the first n bytes are returned.
std::string ReadLine(CHttpBlockingSocket& socket, int nSize, int nSecs = 2) {
    std::string buf(static_cast<std::size_t>(nSize), '\xAA');
    int n = socket.ReadHeaderLine(buf.data(), nSize, nSecs);
    EXPECT_EQ(buf[static_cast<std::size_t>(n)], '\0') << "line must be zero-terminated";
    return buf.substr(0, static_cast<std::size_t>(n));
}

} // namespace

// A nonzero code is appended as " error #<code>", while a zero code leaves just "<operation>
// error"; for example {"Send", 32} gives "Send error #32".
TEST(BlockingSocketException, MessageNamesOperationAndCode) {
    struct Case {
        const char* pchOperation;
        int nError;
        const char* pchMessage;
    } cases[] = {
        {"Send", 32, "Send error #32"},
        {"Connect", 111, "Connect error #111"},
        {"Receive timeout", 0, "Receive timeout error"},
        {"GetHostByName", 0, "GetHostByName error"},
    };
    for (const Case& c : cases) {
        CBlockingSocketException e(c.pchOperation, c.nError);
        EXPECT_EQ(e.GetErrorMessage(), c.pchMessage);
        EXPECT_EQ(e.GetOperation(), c.pchOperation);
        EXPECT_EQ(e.GetErrorCode(), c.nError);
    }
}

// Both lines and an unterminated tail arrive in one send, so each call must stop at the first line
// feed and keep the rest for the next call. Stall keeps the peer open, so the unread tail "no end"
// never turns into a close error.
TEST(HttpBlockingSocket, LinesArrivingTogetherComeBackOneByOne) {
    CFakeSmtpServer peer(PeerSending("220 first\r\n250 second\r\nno end", Then::Stall));
    CHttpBlockingSocket socket;
    ConnectTo(socket, peer.Port());
    EXPECT_EQ(ReadLine(socket, 255), "220 first\r\n");
    EXPECT_EQ(ReadLine(socket, 255), "250 second\r\n");
}

// A 255-byte buffer keeps one byte for the terminator, so the 302 bytes come back as 254 x's and
// then the remaining 46 x's with CR LF (254 + 46 = 300).
TEST(HttpBlockingSocket, LongLineIsReturnedInPiecesOfSizeMinusOne) {
    std::string strLong(300, 'x');
    strLong += "\r\n";
    CFakeSmtpServer peer(PeerSending(strLong.c_str(), Then::Stall));
    CHttpBlockingSocket socket;
    ConnectTo(socket, peer.Port());
    EXPECT_EQ(ReadLine(socket, 255), std::string(254, 'x'));
    EXPECT_EQ(ReadLine(socket, 255), std::string(46, 'x') + "\r\n");
}

// The loop appends whatever each call returns until the full length is reached, so the test holds
// whether the 2501 bytes come in one read or several, as long as none are lost or added.
TEST(HttpBlockingSocket, LineLongerThanTheBufferDoesNotOverflow) {
    std::string strLong(2500, 'y');
    strLong += "\n";
    CFakeSmtpServer peer(PeerSending(strLong.c_str(), Then::Close));
    CHttpBlockingSocket socket;
    ConnectTo(socket, peer.Port());
    std::string strAll;
    while (strAll.size() < strLong.size())
        strAll += ReadLine(socket, 4096);
    EXPECT_EQ(strAll, strLong);
}

// The peer sends "25" with no line feed and then closes. The read must throw rather than return
// the partial text, and the bare message shows a zero error code.
TEST(HttpBlockingSocket, PeerClosingMidLineThrowsReadHeaderLine) {
    CFakeSmtpServer peer(PeerSending("25", Then::Close));
    CHttpBlockingSocket socket;
    ConnectTo(socket, peer.Port());
    try {
        ReadLine(socket, 255);
        FAIL() << "a closed connection must throw";
    } catch (const CBlockingSocketException& e) {
        EXPECT_EQ(e.GetOperation(), "ReadHeaderLine");
        EXPECT_EQ(e.GetErrorMessage(), "ReadHeaderLine error");
    }
}

// An empty greeting with Stall means nothing is ever sent. The 1 s limit must end the read with
// "Receive timeout", and the 5 s bound checks that the limit was honoured.
TEST(HttpBlockingSocket, SilentPeerEndsInReceiveTimeout) {
    CFakeSmtpServer peer(PeerSending("", Then::Stall));
    CHttpBlockingSocket socket;
    ConnectTo(socket, peer.Port());
    const auto tStart = std::chrono::steady_clock::now();
    try {
        ReadLine(socket, 255, 1);
        FAIL() << "a silent peer must time out";
    } catch (const CBlockingSocketException& e) {
        EXPECT_EQ(e.GetOperation(), "Receive timeout");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::seconds(5));
}

// Nothing listens on that port, so connect fails at once, and errno ECONNREFUSED must be carried
// as the exception's code.
TEST(BlockingSocket, RefusedConnectionThrowsConnectWithErrno) {
    CBlockingSocket socket;
    socket.Create();
    try {
        socket.Connect(CBlockingSocket::GetHostByName("127.0.0.1", UnusedLoopbackPort()), 2);
        FAIL() << "nobody listens there";
    } catch (const CBlockingSocketException& e) {
        EXPECT_EQ(e.GetOperation(), "Connect");
        EXPECT_EQ(e.GetErrorCode(), ECONNREFUSED);
    }
}

// The socket is never created, so every I/O call must throw, while Close must simply return.
TEST(BlockingSocket, OperationsOnAClosedSocketThrowInsteadOfTouchingADescriptor) {
    CHttpBlockingSocket socket;
    char buf[16];
    EXPECT_THROW(socket.Send("x", 1, 1), CBlockingSocketException);
    EXPECT_THROW(socket.Receive(buf, sizeof buf, 1), CBlockingSocketException);
    EXPECT_THROW(socket.ReadHeaderLine(buf, sizeof buf, 1), CBlockingSocketException);
    EXPECT_NO_THROW(socket.Close());
}

// The port is stored in network byte order, hence ntohs. A name under the reserved .invalid domain
// and an empty name must both throw, and ADD_FAILURE rather than FAIL lets the loop try both.
TEST(BlockingSocket, ResolvesDottedAddressesAndRefusesUnknownNames) {
    sockaddr_in address = CBlockingSocket::GetHostByName("127.0.0.1", 2525);
    EXPECT_EQ(CBlockingSocket::DottedAddress(address), "127.0.0.1");
    EXPECT_EQ(ntohs(address.sin_port), 2525);
    EXPECT_EQ(CBlockingSocket::DottedAddress(CBlockingSocket::GetHostByName("localhost", 25)),
              "127.0.0.1");
    for (const char* pchName : {"no-such-host.invalid", ""}) {
        try {
            CBlockingSocket::GetHostByName(pchName, 25);
            ADD_FAILURE() << "resolved '" << pchName << "'";
        } catch (const CBlockingSocketException& e) {
            EXPECT_EQ(e.GetOperation(), "GetHostByName");
        }
    }
}
