/*
 * Runs an SMTP responder on a kernel-chosen loopback port, served by a background thread that the
 * constructor starts and the destructor stops. The thread takes one client at a time. It sends the
 * scripted greeting, then reads commands line by line and picks each reply by the line's first
 * four letters. After a DATA reply that begins with 354, it collects message text until CR LF dot
 * CR LF. Every byte read is also appended, under a mutex, to a record the test fetches with
 * Received. Atomic flags carry the stop request in and the busy state and connection count out.
 */
#include "FakeSmtpServer.h"

#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Poll time-out for both the accept loop and the per-client read loop; it bounds how late a stop
// request is noticed and is WaitIdle's sleep step (5000 / 20 = 250 checks).
constexpr int kPollMs = 20;

// Loops because send may take only part of the string. MSG_NOSIGNAL turns a write to a closed peer
// into an error return instead of SIGPIPE; on any error or zero the rest is dropped without
// notice.
void SendAll(int hSocket, const std::string& str) {
    std::size_t nDone = 0;
    while (nDone < str.size()) {
        ssize_t n = ::send(hSocket, str.data() + nDone, str.size() - nDone, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        nDone += static_cast<std::size_t>(n);
    }
}
} // namespace

// Port 0 lets the kernel choose a free port, which getsockname reads back into m_nPort, so Port
// and Address are valid once the constructor returns. A failed bind or listen throws before any
// thread exists.
CFakeSmtpServer::CFakeSmtpServer(Script script) : m_script(std::move(script)) {
    m_hListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int nOne = 1;
    ::setsockopt(m_hListen, SOL_SOCKET, SO_REUSEADDR, &nOne, sizeof nOne);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(m_hListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_hListen, 4) != 0)
        throw std::runtime_error("fake SMTP server: cannot listen on 127.0.0.1");
    socklen_t nLen = sizeof address;
    ::getsockname(m_hListen, reinterpret_cast<sockaddr*>(&address), &nLen);
    m_nPort = ntohs(address.sin_port);
    // Started last, once the socket, port and script are in place, because Run reads them.
    m_thread = std::thread([this] { Run(); });
}

// Every loop in Run, Serve and the Drip branch of Answer reads m_bStop, so setting it first lets
// the join finish; the listening socket is closed only after the join, so Run never polls a closed
// descriptor.
CFakeSmtpServer::~CFakeSmtpServer() {
    m_bStop = true;
    m_thread.join();
    ::close(m_hListen);
}

std::string CFakeSmtpServer::Received() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strReceived;
}

// Checks m_bBusy up to 250 times, 20 ms apart; the final read decides, so a connection that ends
// during the last sleep still counts as idle.
bool CFakeSmtpServer::WaitIdle() const {
    for (int i = 0; i < 5000 / kPollMs && m_bBusy; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    return !m_bBusy;
}

// While Serve runs, further connections wait in the listen backlog. m_bBusy goes up after accept
// and down only after the client socket is closed, so WaitIdle returning true means the server
// side has closed it.
void CFakeSmtpServer::Run() {
    while (!m_bStop) {
        pollfd pfd{m_hListen, POLLIN, 0};
        if (::poll(&pfd, 1, kPollMs) <= 0)
            continue;
        int hClient = ::accept4(m_hListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (hClient < 0)
            continue;
        m_bBusy = true;
        ++m_nConnections;
        Serve(hClient);
        ::close(hClient);
        m_bBusy = false;
    }
}

// After a Stall reply has gone out, bStalled turns every later reply on this connection into a
// no-op that keeps it open, so the client hears nothing more. Close ends the connection after its
// text; Stall and Continue keep it.
bool CFakeSmtpServer::Answer(int hClient, const Reply& reply, bool& bStalled) {
    if (bStalled)
        return true;
    SendAll(hClient, reply.strText);
    if (reply.then == Then::Stall)
        bStalled = true;
    // Drip resends the same text every 200 ms. A non-blocking one-byte recv returning 0 means the
    // client closed; with nothing to read it fails and the loop goes on, and a byte the client
    // does send is consumed without a reply.
    if (reply.then == Then::Drip) {
        // Until the client gives up and closes.
        while (!m_bStop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            char c;
            if (::recv(hClient, &c, 1, MSG_DONTWAIT) == 0)
                return false;
            SendAll(hClient, reply.strText);
        }
        return false;
    }
    return reply.then != Then::Close;
}

// The greeting goes out before any read. The inner loop handles every complete line or message
// text already buffered and leaves a partial line in strPending for the next read, so commands
// split across reads or sent together are both handled.
void CFakeSmtpServer::Serve(int hClient) {
    bool bStalled = false;
    if (!Answer(hClient, m_script.greeting, bStalled))
        return;
    std::string strPending;
    bool bInData = false;
    while (!m_bStop) {
        pollfd pfd{hClient, POLLIN, 0};
        if (::poll(&pfd, 1, kPollMs) <= 0)
            continue;
        char buf[4096];
        ssize_t n = ::recv(hClient, buf, sizeof buf, 0);
        if (n <= 0)
            return; // the client closed
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_strReceived.append(buf, static_cast<std::size_t>(n));
        }
        strPending.append(buf, static_cast<std::size_t>(n));
        for (;;) {
            if (bInData) {
                // In message mode only the terminator counts: everything up to and including its
                // five characters is discarded before the end-of-data reply.
                std::size_t nEnd = strPending.find("\r\n.\r\n");
                if (nEnd == std::string::npos)
                    break;
                strPending.erase(0, nEnd + 5);
                bInData = false;
                if (!Answer(hClient, m_script.endOfData, bStalled))
                    return;
                continue;
            }
            std::size_t nLineEnd = strPending.find('\n');
            if (nLineEnd == std::string::npos)
                break;
            // Only the first four characters, lower-cased, choose the reply, so "MAIL FROM:<x>"
            // maps to mail; a line shorter than four characters or an unknown verb gets the local
            // 500 reply.
            std::string strVerb = strPending.substr(0, 4);
            strPending.erase(0, nLineEnd + 1);
            for (char& c : strVerb)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const Reply* pReply = nullptr;
            Reply unknown("500 unrecognised command\r\n");
            if (strVerb == "helo")
                pReply = &m_script.helo;
            else if (strVerb == "mail")
                pReply = &m_script.mail;
            else if (strVerb == "rcpt")
                pReply = &m_script.rcpt;
            else if (strVerb == "data") {
                pReply = &m_script.data;
                // Message mode starts only when the scripted DATA reply begins with 354; after a
                // refusal such as 554, whatever the client sends next is read as commands.
                bInData = m_script.data.strText.compare(0, 3, "354") == 0;
            } else if (strVerb == "quit")
                pReply = &m_script.quit;
            else
                pReply = &unknown;
            if (!Answer(hClient, *pReply, bStalled))
                return;
        }
    }
}

// Port 0 makes the kernel pick a free loopback port; the socket is closed without ever listening,
// so nothing here listens on the number returned.
std::uint16_t UnusedLoopbackPort() {
    int h = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(h, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t nLen = sizeof address;
    ::getsockname(h, reinterpret_cast<sockaddr*>(&address), &nLen);
    ::close(h);
    return ntohs(address.sin_port);
}
