/*
 * Reads lines out of a 1000-byte buffer filled by recv. Each call hands back one line or one
 * piece, and the bytes after it stay for the next call.
 */
#include "HttpBlockingSocket.h"

#include "BlockingSocketException.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>

int CHttpBlockingSocket::ReadHeaderLine(char* pch, int nSize, int nSecs) {
    if (pch == nullptr || nSize < 2)
        throw CBlockingSocketException("ReadHeaderLine", EINVAL);
    const int nMax = nSize - 1;
    for (;;) {
        const char* pLineFeed = static_cast<const char*>(
            std::memchr(m_pReadBuf, '\n', static_cast<size_t>(m_nReadBuf)));
        // A result is ready when a line feed is buffered, when the buffer already fills the
        // caller's space, or when it is full with no line feed. With nSize 255 and 300 buffered
        // bytes without a line feed, 254 come back.
        if (pLineFeed != nullptr || m_nReadBuf >= nMax || m_nReadBuf == nSizeRecv) {
            int nLine = pLineFeed ? static_cast<int>(pLineFeed - m_pReadBuf) + 1 : m_nReadBuf;
            int nCopy = std::min(nLine, nMax);
            std::memcpy(pch, m_pReadBuf, static_cast<size_t>(nCopy));
            pch[nCopy] = '\0';
            m_nReadBuf -= nCopy;
            // Remaining bytes move to the front, so the buffer always starts at the next unread
            // byte.
            std::memmove(m_pReadBuf, m_pReadBuf + nCopy, static_cast<size_t>(m_nReadBuf));
            return nCopy;
        }
        if (m_hSocket < 0)
            throw CBlockingSocketException("ReadHeaderLine", EBADF);
        if (!WaitFor(POLLIN, nSecs, "ReadHeaderLine"))
            throw CBlockingSocketException("Receive timeout", 0);
        ssize_t nGot = ::recv(m_hSocket, m_pReadBuf + m_nReadBuf,
                              static_cast<size_t>(nSizeRecv - m_nReadBuf), 0);
        if (nGot > 0) {
            m_nReadBuf += static_cast<int>(nGot);
            continue;
        }
        if (nGot < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        // A closed connection (recv returning 0) throws with code 0. Bytes already buffered stay
        // where they are.
        throw CBlockingSocketException("ReadHeaderLine", nGot == 0 ? 0 : errno);
    }
}
