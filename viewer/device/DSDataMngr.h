#pragma once

#include "UsbSerialPort.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CUserInterface;

// The device data manager: speaks the instrument's request/answer packet protocol over the USB
// serial channel and holds the one record image that device operations read into or build.
// The port is opened before each request and closed after the answer.
class CDSDataMngr {
public:
    static constexpr size_t kHeaderSize = 14;
    // The largest record image (20 cylinders) plus its CRC.
    static constexpr uint32_t kMaxDataLength = 290938;
    static constexpr size_t kRecordImageSize = 290936;
    static constexpr int kMaxDeviceIndex = 63;
    // Puts the letter W into a parameter's high byte: the write requests "MW" and "EW".
    static constexpr uint16_t kWriteFlag = 0x5700;
    static constexpr std::chrono::milliseconds kDefaultDeadline{10000};

    // Result codes of the packet layer.
    enum { DS_OK = 0, DS_BAD_DATA = 101, DS_BAD_HEADER = 102, DS_NO_LINK = 103 };

    // Header fields in host order.
    struct CPacketHeader {
        char cCommand[2] = {0, 0};
        uint16_t nParam = 0;
        uint32_t nLength = 0; // data bytes including the 2 CRC bytes; 0 without data
        uint16_t nIndex = 0;
        uint16_t nCrc = 0;
        bool Is(const char* psz) const { return cCommand[0] == psz[0] && cCommand[1] == psz[1]; }
    };

    // The first 20 bytes of the "DS" answer.
    using CDeviceData = std::array<uint8_t, 20>;

    // Without a converter the termios backend (USB converters and VELOX_QS_DEVICES) is used.
    explicit CDSDataMngr(std::shared_ptr<CSerialConverter> pConverter = nullptr);
    CDSDataMngr(const CDSDataMngr&) = delete;
    CDSDataMngr& operator=(const CDSDataMngr&) = delete;

    CUsbSerialPort& Port() { return m_port; }

    // ---- Packet layer ----
    CPacketHeader& Header() { return m_header; }
    // The data block of the packet buffer (payload, then 2 CRC bytes).
    uint8_t* Data() { return m_packet.data() + kHeaderSize; }
    // Payload of the last answer without its CRC.
    std::span<const uint8_t> AnswerPayload() const;
    void SetDataCrc(uint16_t nCrc) { m_nDataCrc = nCrc; }
    // Sends the header and data: 0, or 101 when the length is too large (nothing is sent).
    int TransmitPacket();
    // Reads one answer: 0, 101 (bad length or data CRC), 102 (no start marker or bad header CRC).
    int ReceivePacket();
    // One "DS" exchange on the current device index: 0 or 103.
    int TestLink();
    // Finds the instrument; tells the user through pUI when it cannot.
    bool EnsureConnected(CUserInterface* pUI);

    bool IsConnected() const { return m_bConnected; }
    // Result of the last ReceivePacket.
    int LastReceiveResult() const { return m_nLastReceive; }
    int ConnectedIndex() const { return m_nConnectedIndex; }
    const CDeviceData& DeviceData() const { return m_deviceData; }

    // ---- Record image ----
    std::span<uint8_t> RecordImage() { return m_recordImage; }
    void ClearRecordImage();

    // ---- One operation per command. Each opens the port, exchanges one packet pair and
    // closes it again. Results are 0 or a packet-layer code unless said otherwise. ----
    // "DS": the device information.
    int ReadDeviceInfo(CDeviceData& data);
    // "ML": the record list (60 slots) as sent.
    int ListRecords(std::vector<uint8_t>& list);
    // "MD" (n = 0) or "MR" n into the record image: -1 on a protocol failure, 0 for an answer
    // shorter than 108 bytes, else the number of image bytes received.
    int ReadRecord(int n);
    // "MW" k with the first nBytes of the record image; any good answer is success.
    int WriteRecord(int k, size_t nBytes);
    // "EL": the engine list (30 slots) as sent.
    int ListEngines(std::vector<uint8_t>& list);
    // "ER" k: the engine header and TDC words as sent.
    int ReadEngine(int k, std::vector<uint8_t>& engine);
    // "EW" k: succeeds only when the instrument answers "EW" or "EU" (otherwise 103).
    int WriteEngine(int k, std::span<const uint8_t> payload);

    // ---- Diagnostics ----
    // Where the protocol trace goes; nowhere by default.
    void SetDebugSink(std::function<void(std::string_view)> fnSink);
    // The receive deadline (10 s); tests shorten it.
    void SetReceiveDeadline(std::chrono::milliseconds ms) { m_deadline = ms; }

    // Writes a line of the caller's own to the trace.
    void TraceText(std::string_view s) { Trace(s); }

    // The warning shown when no instrument answers.
    static const char* ConnectionFailedText();

private:
    int Receive();
    int Exchange(const char* pszCommand, uint16_t nParam, uint16_t nIndex,
                 std::span<const uint8_t> payload);
    void Trace(std::string_view s);
    void TraceF(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void TraceBytes(const char* pszLabel, const uint8_t* p, size_t n);

    CUsbSerialPort m_port;
    CPacketHeader m_header;
    std::vector<uint8_t> m_packet;
    std::vector<uint8_t> m_recordImage;
    uint16_t m_nDataCrc = 0;
    bool m_bConnected = false;
    int m_nLastReceive = DS_OK;
    int m_nConnectedIndex = 0;
    CDeviceData m_deviceData{};
    std::chrono::milliseconds m_deadline = kDefaultDeadline;
    std::function<void(std::string_view)> m_fnDebug;
};
