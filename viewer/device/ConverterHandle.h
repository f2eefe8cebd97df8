#pragma once

#include <cstddef>
#include <cstdint>

// Line settings in the shape of the classic device-control block, so the port can configure a
// converter the way the instrument expects whatever the backend.
struct CCommState {
    uint32_t nBaudRate = 9600;
    uint8_t nByteSize = 8;
    uint8_t nParity = 0;   // 0 none, 1 odd, 2 even
    uint8_t nStopBits = 0; // 0 one, 1 one and a half, 2 two
    bool bBinary = true;
    bool bParityCheck = false;
    bool bNullStrip = false;
    bool bOutxCtsFlow = false;
    bool bOutxDsrFlow = false;
    bool bDsrSensitivity = false;
    bool bOutX = false; // XON/XOFF on output
    bool bInX = false;  // XON/XOFF on input
    bool bAbortOnError = false;
    int nDtrControl = 0; // 0 disable, 1 enable, 2 handshake
    int nRtsControl = 0; // 0 disable, 1 enable, 2 handshake
    uint16_t nXonLim = 0;
    uint16_t nXoffLim = 0;
};

// Time-outs in the classic layout, milliseconds. A read waits at most total constant + total
// multiplier per requested byte and returns early when the interval passes between two bytes.
struct CCommTimeouts {
    uint32_t nReadInterval = 0;
    uint32_t nReadTotalMultiplier = 0;
    uint32_t nReadTotalConstant = 0;
    uint32_t nWriteTotalMultiplier = 0;
    uint32_t nWriteTotalConstant = 0;
};

// Purge mask bits.
enum : uint32_t { PURGE_TXABORT = 1, PURGE_RXABORT = 2, PURGE_TXCLEAR = 4, PURGE_RXCLEAR = 8 };

// One open converter. Closing is destruction.
class CConverterHandle {
public:
    virtual ~CConverterHandle() = default;

    virtual bool SetupBuffers(uint32_t nReceive, uint32_t nTransmit) = 0;
    virtual bool GetCommState(CCommState& state) = 0;
    virtual bool SetCommState(const CCommState& state) = 0;
    virtual void ClearError() = 0;
    virtual bool SetTimeouts(const CCommTimeouts& timeouts) = 0;
    // Bytes actually transferred within the time-outs.
    virtual size_t Read(uint8_t* pBuffer, size_t nCount) = 0;
    virtual size_t Write(const uint8_t* pBuffer, size_t nCount) = 0;
    virtual void Purge(uint32_t nMask) = 0;
    // The device went away (cable pulled, other end closed); nothing more will arrive.
    virtual bool IsGone() const { return false; }
};
