/*
 * Implements the converter handle on a Linux tty file descriptor. The fd is opened non-blocking
 * and, once SetCommState has put VMIN and VTIME to 0, reads return at once. All waiting is
 * therefore done in Read and Write with poll() against deadlines built from the CCommTimeouts
 * stored by SetTimeouts, so SetTimeouts must be called before Read or Write for those limits to
 * mean anything. Serial settings go through termios2 so an arbitrary bit rate can be set. A hard
 * read or write error, or a hang-up, sets m_bGone, which IsGone reports.
 */
#include "TermiosHandle.h"

#include <asm/termbits.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

// Milliseconds left until t, clamped at 0 once t has passed.
int MsUntil(Clock::time_point t) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
    return ms < 0 ? 0 : int(ms);
}

void SetModemLine(int fd, int nLine, bool bOn) {
    // Pseudo-terminals have no modem lines; failing here is harmless.
    (void)ioctl(fd, bOn ? TIOCMBIS : TIOCMBIC, &nLine);
}
} // namespace

// O_NONBLOCK keeps open from waiting on the line and makes later reads and writes return EAGAIN
// instead of blocking; O_NOCTTY keeps the tty from becoming the process's controlling terminal.
CTermiosHandle::CTermiosHandle(const std::string& strPath) {
    m_fd = ::open(strPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // A path that opens but is not a terminal is closed again, leaving the handle unopened so
    // IsOpen() is false.
    if (m_fd >= 0 && !isatty(m_fd)) {
        ::close(m_fd);
        m_fd = -1;
    }
}

CTermiosHandle::~CTermiosHandle() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CTermiosHandle::SetupBuffers(uint32_t, uint32_t) {
    // The tty layer's buffers are fixed; reads are drained promptly by one read loop instead.
    return m_fd >= 0;
}

// Maps the current termios2 settings back into the CCommState codes that SetCommState accepts, so
// a read-modify-write round trip keeps them.
bool CTermiosHandle::GetCommState(CCommState& state) {
    struct termios2 tio {};
    if (m_fd < 0 || ioctl(m_fd, TCGETS2, &tio) != 0)
        return false;
    state.nBaudRate = tio.c_ospeed;
    switch (tio.c_cflag & CSIZE) {
    case CS5:
        state.nByteSize = 5;
        break;
    case CS6:
        state.nByteSize = 6;
        break;
    case CS7:
        state.nByteSize = 7;
        break;
    default:
        state.nByteSize = 8;
        break;
    }
    // Parity code 0 is none, 1 odd, 2 even.
    state.nParity = (tio.c_cflag & PARENB) ? ((tio.c_cflag & PARODD) ? 1 : 2) : 0;
    // Stop bit code 2 means two stop bits and 0 means one.
    state.nStopBits = (tio.c_cflag & CSTOPB) ? 2 : 0;
    state.bOutxCtsFlow = (tio.c_cflag & CRTSCTS) != 0;
    // RTS code 2 stands for hardware handshake; otherwise the line is reported as on (1).
    state.nRtsControl = state.bOutxCtsFlow ? 2 : 1;
    state.bOutX = (tio.c_iflag & IXON) != 0;
    state.bInX = (tio.c_iflag & IXOFF) != 0;
    state.bParityCheck = (tio.c_iflag & INPCK) != 0;
    return true;
}

// Starts from the tty's current settings so fields not handled here are kept, then forces a raw
// 8-bit-clean line and applies the requested framing and flow control.
bool CTermiosHandle::SetCommState(const CCommState& state) {
    struct termios2 tio {};
    if (m_fd < 0 || ioctl(m_fd, TCGETS2, &tio) != 0)
        return false;
    // Raw binary line: no echo, no line editing, no character translation.
    tio.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                             IXOFF | IXANY | INPCK);
    tio.c_oflag &= ~tcflag_t(OPOST);
    tio.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~tcflag_t(CBAUD | CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    // BOTHER makes the kernel take c_ispeed and c_ospeed as a plain bit rate instead of a Bxxx
    // constant, so for example 937500 can be set.
    tio.c_cflag |= BOTHER | CLOCAL | CREAD;
    tio.c_ispeed = tio.c_ospeed = state.nBaudRate;
    switch (state.nByteSize) {
    case 5:
        tio.c_cflag |= CS5;
        break;
    case 6:
        tio.c_cflag |= CS6;
        break;
    case 7:
        tio.c_cflag |= CS7;
        break;
    default:
        tio.c_cflag |= CS8;
        break;
    }
    // Any parity code other than 1 or 2 leaves parity off; input parity checking is enabled only
    // when parity is on.
    if (state.nParity == 1 || state.nParity == 2) {
        tio.c_cflag |= PARENB | (state.nParity == 1 ? PARODD : 0);
        if (state.bParityCheck)
            tio.c_iflag |= INPCK;
    }
    if (state.nStopBits == 2)
        tio.c_cflag |= CSTOPB;
    // Either CTS output flow or RTS handshake turns on kernel RTS/CTS flow control, which drives
    // both lines.
    if (state.bOutxCtsFlow || state.nRtsControl == 2)
        tio.c_cflag |= CRTSCTS;
    if (state.bOutX)
        tio.c_iflag |= IXON;
    if (state.bInX)
        tio.c_iflag |= IXOFF;
    if (state.bOutX || state.bInX) {
        tio.c_cc[VSTART] = 0x11;
        tio.c_cc[VSTOP] = 0x13;
    }
    // Reads never block in the kernel; poll() does the waiting.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (ioctl(m_fd, TCSETS2, &tio) != 0)
        return false;
    // Modem line code 2 leaves the line to the handshake; 1 raises it and any other value lowers
    // it.
    if (state.nDtrControl != 2)
        SetModemLine(m_fd, TIOCM_DTR, state.nDtrControl == 1);
    if (state.nRtsControl != 2)
        SetModemLine(m_fd, TIOCM_RTS, state.nRtsControl == 1);
    return true;
}

// Nothing to clear: errors are reported per call through the return values of Read and Write.
void CTermiosHandle::ClearError() {}

// The values are only stored; Read and Write turn them into deadlines on each call.
bool CTermiosHandle::SetTimeouts(const CCommTimeouts& timeouts) {
    m_timeouts = timeouts;
    return m_fd >= 0;
}

// Gathers up to nCount bytes until the total deadline passes, the gap since the last byte exceeds
// nReadInterval, or the device goes away, and returns the count gathered so far.
size_t CTermiosHandle::Read(uint8_t* pBuffer, size_t nCount) {
    if (m_fd < 0 || nCount == 0)
        return 0;
    // With constant 1000 and multiplier 1, a 100-byte read may take at most 1100 ms in total.
    const auto deadline = Clock::now() + std::chrono::milliseconds(
                                             uint64_t(m_timeouts.nReadTotalConstant) +
                                             uint64_t(m_timeouts.nReadTotalMultiplier) * nCount);
    Clock::time_point lastByte{};
    size_t nGot = 0;
    bool bHangup = false;
    while (nGot < nCount) {
        // With VMIN and VTIME 0 a tty read returns 0 when nothing is there; only after poll()
        // reported a hang-up does 0 mean that nothing more will come.
        ssize_t r = ::read(m_fd, pBuffer + nGot, nCount - nGot);
        if (r > 0) {
            nGot += size_t(r);
            lastByte = Clock::now();
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        // A 0 read after a reported hang-up, or any error other than EAGAIN, means the device is
        // gone.
        if (bHangup || (r < 0 && errno != EAGAIN)) {
            m_bGone = true;
            break;
        }
        auto until = deadline;
        // Once some bytes have arrived, an idle gap longer than nReadInterval ends the read early:
        // with 500, half a second of silence returns the partial data.
        if (nGot > 0 && m_timeouts.nReadInterval > 0)
            until = std::min(until, lastByte + std::chrono::milliseconds(m_timeouts.nReadInterval));
        if (Clock::now() >= until)
            break;
        struct pollfd pfd {
            m_fd, POLLIN, 0
        };
        int wait = MsUntil(until);
        // At least 1 ms is waited so that a deadline less than a millisecond away does not turn
        // into a zero-timeout busy loop.
        if (::poll(&pfd, 1, wait > 0 ? wait : 1) > 0 &&
            (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)))
            bHangup = true;
    }
    return nGot;
}

// Writes until all bytes are accepted or the total deadline (constant plus multiplier times nCount
// ms) passes; returns the count accepted.
size_t CTermiosHandle::Write(const uint8_t* pBuffer, size_t nCount) {
    if (m_fd < 0 || nCount == 0)
        return 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(
                                             uint64_t(m_timeouts.nWriteTotalConstant) +
                                             uint64_t(m_timeouts.nWriteTotalMultiplier) * nCount);
    size_t nDone = 0;
    while (nDone < nCount) {
        ssize_t r = ::write(m_fd, pBuffer + nDone, nCount - nDone);
        if (r > 0) {
            nDone += size_t(r);
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        // Errors other than EINTR and EAGAIN mark the device gone; EAGAIN means the output buffer
        // is full, so poll waits for room.
        if (r < 0 && errno != EAGAIN) {
            m_bGone = true;
            break;
        }
        int wait = MsUntil(deadline);
        if (wait <= 0)
            break;
        struct pollfd pfd {
            m_fd, POLLOUT, 0
        };
        int p = ::poll(&pfd, 1, wait);
        // Hang-up or error flags count as the device being gone only when the fd is not also
        // writable.
        if (p > 0 && !(pfd.revents & POLLOUT) && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            m_bGone = true;
            break;
        }
    }
    return nDone;
}

// Either receive flag flushes pending input and either transmit flag flushes pending output; ioctl
// failures are ignored.
void CTermiosHandle::Purge(uint32_t nMask) {
    if (m_fd < 0)
        return;
    if (nMask & (PURGE_RXABORT | PURGE_RXCLEAR))
        (void)ioctl(m_fd, TCFLSH, TCIFLUSH);
    if (nMask & (PURGE_TXABORT | PURGE_TXCLEAR))
        (void)ioctl(m_fd, TCFLSH, TCOFLUSH);
}
