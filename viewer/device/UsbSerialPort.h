#pragma once

#include "SerialConverter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The viewer's only way to the instrument: finds the USB serial converter by its description,
// opens it as a fast serial line and moves raw bytes. Knows nothing of packets.
class CUsbSerialPort {
public:
    static constexpr int kMaxDevices = 64;

    explicit CUsbSerialPort(std::shared_ptr<CSerialConverter> pConverter);
    ~CUsbSerialPort();
    CUsbSerialPort(const CUsbSerialPort&) = delete;
    CUsbSerialPort& operator=(const CUsbSerialPort&) = delete;

    // USB description of device m_nDeviceIndex, or empty text.
    std::string GetDeviceName();
    // Whether the chosen device can be opened at all.
    bool Probe();
    // Probe, open and configure the device.
    bool Open();
    // Purge both directions and close; harmless when closed.
    void Close();
    bool IsOpen() const { return m_hDevice != nullptr; }
    // Bytes actually transferred (0 when closed or on time-out).
    size_t Read(uint8_t* pBuffer, size_t nCount);
    size_t Write(const uint8_t* pBuffer, size_t nCount);
    void SetTimeouts();
    void PurgeReceive();
    void PurgeTransmit();
    // The open device went away; reads will not bring more.
    bool IsGone() const { return m_hDevice && m_hDevice->IsGone(); }

    // Where the name of each probed device is written (the diagnostic trace).
    void SetTrace(std::function<void(const std::string&)> fnTrace) {
        m_fnTrace = std::move(fnTrace);
    }

    std::unique_ptr<CConverterHandle> m_hDevice;
    std::string m_strName = "COM1";
    uint8_t m_nDeviceIndex = 0;
    uint32_t m_nBaudRate = 937500;
    uint8_t m_nDataBits = 8;
    uint8_t m_nParity = 0;
    uint8_t m_nStopBits = 0;
    int32_t m_nFlowControl = 0;
    uint32_t m_nReadBufferSize = 300000;
    uint32_t m_nWriteBufferSize = 300000;
    // Kept for the record; the time-outs actually set are fixed (see SetTimeouts).
    uint32_t m_nReadTimeout = 500, m_nWriteTimeout = 500, m_nIntervalTimeout = 500;

private:
    std::shared_ptr<CSerialConverter> m_pConverter;
    // Which of several converters with the same description m_strName means.
    int m_nOccurrence = 0;
    std::function<void(const std::string&)> m_fnTrace;
};
