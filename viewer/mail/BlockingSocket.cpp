/*
 * Wraps one IPv4 TCP descriptor that stays non-blocking. Every connect, send and receive first
 * polls through WaitFor, which bounds the wait by the call's own seconds and by the shared
 * deadline set with SetDeadline. Connect, Send and Receive need Create or Attach first and throw
 * with EBADF otherwise. Name lookup and address formatting are static helpers.
 */
#include "BlockingSocket.h"

#include "BlockingSocketException.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

CBlockingSocket::~CBlockingSocket() {
    Cleanup();
}

void CBlockingSocket::Create() {
    // Creating again closes any descriptor held before.
    Cleanup();
    int hSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (hSocket < 0)
        throw CBlockingSocketException("Create", errno);
    m_hSocket = hSocket;
}

bool CBlockingSocket::WaitFor(short nEvents, int nSecs, const char* pchOperation) {
    // Past the deadline nothing more is waited for, even when data is ready: a peer that keeps
    // sending must not hold the caller beyond it.
    if (Clock::now() >= m_tDeadline)
        return false;
    // The wait ends at whichever comes first: nSecs from now (a negative value counts as 0) or the
    // deadline. With nSecs 20 and the deadline 5 s away, it ends after 5 s.
    const auto tEnd =
        std::min(Clock::now() + std::chrono::seconds(nSecs < 0 ? 0 : nSecs), m_tDeadline);
    for (;;) {
        // Rounding up keeps 0.3 ms left from becoming a zero time-out that would poll without
        // waiting. A retry after EINTR works out again what remains.
        auto nLeft = std::chrono::ceil<std::chrono::milliseconds>(tEnd - Clock::now()).count();
        if (nLeft < 0)
            nLeft = 0;
        pollfd pfd{m_hSocket, nEvents, 0};
        int nReady = ::poll(&pfd, 1, static_cast<int>(nLeft));
        if (nReady > 0)
            return true; // errors and hang-ups surface in the following call
        // poll may wake a little early; only the clock says the time is up.
        if (nReady == 0 && Clock::now() >= tEnd)
            return false;
        if (nReady < 0 && errno != EINTR)
            throw CBlockingSocketException(pchOperation, errno);
    }
}

void CBlockingSocket::Connect(const sockaddr_in& address, int nSecs) {
    if (m_hSocket < 0)
        throw CBlockingSocketException("Connect", EBADF);
    if (::connect(m_hSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return;
    // A non-blocking connect normally reports EINPROGRESS. Writability then signals that the
    // attempt finished, and SO_ERROR says whether it succeeded.
    if (errno != EINPROGRESS && errno != EINTR)
        throw CBlockingSocketException("Connect", errno);
    // An unreachable host would otherwise hold the caller for minutes.
    if (!WaitFor(POLLOUT, nSecs, "Connect"))
        throw CBlockingSocketException("Connect", ETIMEDOUT);
    int nError = 0;
    socklen_t nLen = sizeof nError;
    if (::getsockopt(m_hSocket, SOL_SOCKET, SO_ERROR, &nError, &nLen) != 0)
        nError = errno;
    if (nError != 0)
        throw CBlockingSocketException("Connect", nError);
}

int CBlockingSocket::Send(const char* pch, int nSize, int nSecs) {
    if (m_hSocket < 0)
        throw CBlockingSocketException("Send", EBADF);
    for (;;) {
        if (!WaitFor(POLLOUT, nSecs, "Send"))
            throw CBlockingSocketException("Send timeout", 0);
        // MSG_NOSIGNAL: a peer that has gone away must give an error, not end the program.
        ssize_t nSent = ::send(m_hSocket, pch, static_cast<size_t>(nSize), MSG_NOSIGNAL);
        // send may take fewer than nSize bytes; Write loops over such partial sends.
        if (nSent >= 0)
            return static_cast<int>(nSent);
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            throw CBlockingSocketException("Send", errno);
    }
}

int CBlockingSocket::Write(const char* pch, int nSize, int nSecs) {
    int nDone = 0;
    // Each chunk gets the full nSecs again, so a slow peer can stretch the whole write beyond
    // nSecs; only the deadline bounds the total.
    while (nDone < nSize)
        nDone += Send(pch + nDone, nSize - nDone, nSecs);
    return nDone;
}

int CBlockingSocket::Receive(char* pch, int nSize, int nSecs) {
    if (m_hSocket < 0)
        throw CBlockingSocketException("Receive", EBADF);
    for (;;) {
        if (!WaitFor(POLLIN, nSecs, "Receive"))
            throw CBlockingSocketException("Receive timeout", 0);
        ssize_t nGot = ::recv(m_hSocket, pch, static_cast<size_t>(nSize), 0);
        if (nGot >= 0)
            return static_cast<int>(nGot);
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            throw CBlockingSocketException("Receive", errno);
    }
}

void CBlockingSocket::Close() {
    if (m_hSocket < 0)
        return;
    int hSocket = m_hSocket;
    m_hSocket = -1; // closed even when close() reports an error
    // EINTR is not reported, because the descriptor counts as released either way.
    if (::close(hSocket) != 0 && errno != EINTR)
        throw CBlockingSocketException("Close", errno);
}

void CBlockingSocket::Cleanup() noexcept {
    // Errors of close are ignored here, so the destructor and catch blocks can call it.
    if (m_hSocket >= 0)
        ::close(m_hSocket);
    m_hSocket = -1;
}

sockaddr_in CBlockingSocket::LocalAddress() const {
    sockaddr_in address{};
    socklen_t nLen = sizeof address;
    // On a closed socket the descriptor is -1, so getsockname fails and this throws.
    if (::getsockname(m_hSocket, reinterpret_cast<sockaddr*>(&address), &nLen) != 0)
        throw CBlockingSocketException("GetSockName", errno);
    return address;
}

sockaddr_in CBlockingSocket::GetHostByName(const std::string& strName, std::uint16_t nPort) {
    if (strName.empty())
        throw CBlockingSocketException("GetHostByName", 0);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* pResult = nullptr;
    // Only IPv4 stream results are asked for. The first one is used, with its port replaced by
    // nPort in network byte order.
    int nStatus = ::getaddrinfo(strName.c_str(), nullptr, &hints, &pResult);
    if (nStatus != 0 || pResult == nullptr) {
        // Resolver failures other than system errors have no errno to report.
        int nError = nStatus == EAI_SYSTEM ? errno : 0;
        if (pResult)
            ::freeaddrinfo(pResult);
        throw CBlockingSocketException("GetHostByName", nError);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr = reinterpret_cast<const sockaddr_in*>(pResult->ai_addr)->sin_addr;
    address.sin_port = htons(nPort);
    ::freeaddrinfo(pResult);
    return address;
}

std::string CBlockingSocket::DottedAddress(const sockaddr_in& address) {
    // Zero-filled so that a failing inet_ntop yields an empty string.
    char szText[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address.sin_addr, szText, sizeof szText);
    return szText;
}
