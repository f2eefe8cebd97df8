#pragma once

#include "ConverterHandle.h"

#include <string>

// An open tty configured with termios2, so any bit rate (937500 bit/s for the instrument)
// can be set. Time-outs are done with poll().
class CTermiosHandle : public CConverterHandle {
public:
    // nullptr-equivalent: check IsOpen() after construction.
    explicit CTermiosHandle(const std::string& strPath);
    ~CTermiosHandle() override;
    CTermiosHandle(const CTermiosHandle&) = delete;
    CTermiosHandle& operator=(const CTermiosHandle&) = delete;

    bool IsOpen() const { return m_fd >= 0; }

    bool SetupBuffers(uint32_t nReceive, uint32_t nTransmit) override;
    bool GetCommState(CCommState& state) override;
    bool SetCommState(const CCommState& state) override;
    void ClearError() override;
    bool SetTimeouts(const CCommTimeouts& timeouts) override;
    size_t Read(uint8_t* pBuffer, size_t nCount) override;
    size_t Write(const uint8_t* pBuffer, size_t nCount) override;
    void Purge(uint32_t nMask) override;
    bool IsGone() const override { return m_bGone; }

private:
    int m_fd = -1;
    CCommTimeouts m_timeouts{};
    bool m_bGone = false;
};
