#pragma once

#include "BlockingSocket.h"

// A blocking socket that reads line by line: received bytes wait in a small buffer so that
// what follows a line stays there for the next call.
class CHttpBlockingSocket : public CBlockingSocket {
public:
    static constexpr int nSizeRecv = 1000;

    // Returns the next line including its line feed, at most nSize - 1 characters, followed by
    // a terminating zero; a longer line comes back in pieces. Throws "ReadHeaderLine" when the
    // peer closes or the receive fails, "Receive timeout" when nothing arrives within nSecs.
    int ReadHeaderLine(char* pch, int nSize, int nSecs);

    void Create() {
        m_nReadBuf = 0;
        CBlockingSocket::Create();
    }

private:
    char m_pReadBuf[nSizeRecv] = {};
    int m_nReadBuf = 0;
};
