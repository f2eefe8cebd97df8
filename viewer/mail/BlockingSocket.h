#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include <netinet/in.h>

// One TCP stream socket whose every wait is bounded: connect, send and receive each take a
// time-out in seconds and throw CBlockingSocketException when it passes. The descriptor is kept
// non-blocking underneath so a peer that stops reading cannot hold a send past its time-out.
class CBlockingSocket {
public:
    CBlockingSocket() = default;
    virtual ~CBlockingSocket();
    CBlockingSocket(const CBlockingSocket&) = delete;
    CBlockingSocket& operator=(const CBlockingSocket&) = delete;

    void Create();
    // Takes over a connected stream socket (a socket pair in tests); closed like our own.
    void Attach(int hSocket) {
        Cleanup();
        m_hSocket = hSocket;
    }
    void Connect(const sockaddr_in& address, int nSecs);
    // Sends at most nSize bytes once the socket is writable; returns how many went out.
    int Send(const char* pch, int nSize, int nSecs);
    // Sends all of the buffer; each chunk waits at most nSecs for the socket to become writable.
    int Write(const char* pch, int nSize, int nSecs);
    int Write(const std::string& str, int nSecs) {
        return Write(str.data(), static_cast<int>(str.size()), nSecs);
    }
    // Receives what is there once readable; 0 means the peer closed the connection.
    int Receive(char* pch, int nSize, int nSecs);
    // Closes the socket; throws "Close" if the system reports an error.
    void Close();
    // Closes without throwing, for clean-up paths.
    void Cleanup() noexcept;
    bool IsOpen() const { return m_hSocket >= 0; }

    // A moment after which no wait lasts, whatever its own time-out: a wait that reaches it
    // fails like a time-out. None by default.
    using Clock = std::chrono::steady_clock;
    void SetDeadline(Clock::time_point tDeadline) { m_tDeadline = tDeadline; }
    Clock::time_point GetDeadline() const { return m_tDeadline; }

    // The local end of the connected socket; throws "GetSockName".
    sockaddr_in LocalAddress() const;

    // IPv4 address of a host name or dotted address; throws "GetHostByName".
    static sockaddr_in GetHostByName(const std::string& strName, std::uint16_t nPort);
    static std::string DottedAddress(const sockaddr_in& address);

protected:
    // Waits until the socket is readable (POLLIN) or writable (POLLOUT); false on time-out.
    bool WaitFor(short nEvents, int nSecs, const char* pchOperation);
    int m_hSocket = -1;
    Clock::time_point m_tDeadline = Clock::time_point::max();
};
