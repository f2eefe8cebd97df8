/*
 * Implements the instrument's request/answer packet layer and the commands built on it. Exchange
 * opens the port, fills m_header and the data block of m_packet, and calls TransmitPacket.
 * TransmitPacket writes the 14-byte header high byte first, with its CRC, and sends the header and
 * the data in one write. ReceivePacket then scans for the start marker, checks the header CRC and
 * reads and checks the data block into the same buffer. Each command method runs one Exchange and
 * copies from AnswerPayload, which stays valid only until the next exchange. EnsureConnected
 * probes device indices with TestLink and remembers the one that answered.
 */
#include "DSDataMngr.h"

#include "Crc16.h"
#include "TermiosConverter.h"
#include "UserInterface.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
using Clock = std::chrono::steady_clock;

// Packet header fields go on the wire high byte first; these helpers write and read them.
void PutBE16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
uint16_t GetBE16(const uint8_t* p) {
    return uint16_t((p[0] << 8) | p[1]);
}
uint32_t GetBE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// An answer shorter than this holds no record header worth reading.
constexpr size_t kMinRecordAnswer = 108;
} // namespace

CDSDataMngr::CDSDataMngr(std::shared_ptr<CSerialConverter> pConverter)
    : m_port(pConverter ? std::move(pConverter) : std::make_shared<CTermiosConverter>()),
      m_packet(kHeaderSize + kMaxDataLength, 0), m_recordImage(kRecordImageSize, 0) {
    // Port trace messages go through the same sink, so they are dropped until SetDebugSink
    // installs one.
    m_port.SetTrace([this](const std::string& s) { Trace(s); });
}

const char* CDSDataMngr::ConnectionFailedText() {
    return "'Velox QS' connection failed.\nPlease make sure:\n\t\t- Connection cable connected "
           "to USB port.\n\t\t- Both connectors are firmly plugged.\n\t\t- 'Velox QS' is switched "
           "on.\n\t\t- 'Velox QS' is in 'Connect to PC' mode.";
}

void CDSDataMngr::SetDebugSink(std::function<void(std::string_view)> fnSink) {
    m_fnDebug = std::move(fnSink);
}

void CDSDataMngr::Trace(std::string_view s) {
    if (m_fnDebug)
        m_fnDebug(s);
}

void CDSDataMngr::TraceF(const char* pszFormat, ...) {
    if (!m_fnDebug)
        return;
    char buf[256];
    va_list args;
    va_start(args, pszFormat);
    // Longer traces are cut at 255 characters; vsnprintf still terminates the buffer.
    std::vsnprintf(buf, sizeof buf, pszFormat, args);
    va_end(args);
    m_fnDebug(buf);
}

void CDSDataMngr::TraceBytes(const char* pszLabel, const uint8_t* p, size_t n) {
    if (!m_fnDebug)
        return;
    std::string s = pszLabel;
    char hex[4];
    for (size_t i = 0; i < n; ++i) {
        // Two hex digits, a space and the terminator fill hex exactly.
        std::snprintf(hex, sizeof hex, "%02x ", p[i]);
        s += hex;
    }
    m_fnDebug(s);
}

std::span<const uint8_t> CDSDataMngr::AnswerPayload() const {
    // nLength counts the two trailing CRC bytes, so the payload is n - 2 bytes: an answer with
    // nLength 22 gives 20 bytes. A length of 0 or 1, or one past the buffer, gives an empty span.
    uint32_t n = m_header.nLength;
    if (n < 2 || n > kMaxDataLength)
        return {};
    return {m_packet.data() + kHeaderSize, n - 2};
}

void CDSDataMngr::ClearRecordImage() {
    std::fill(m_recordImage.begin(), m_recordImage.end(), uint8_t(0));
}

// Header layout: marker AA 55 at 0, command at 2, parameter at 4, 32-bit length at 6, index at 10,
// header CRC at 12.
int CDSDataMngr::TransmitPacket() {
    const uint32_t n = m_header.nLength;
    if (n > kMaxDataLength) {
        Trace("\nSize ERR\n");
        return DS_BAD_DATA;
    }
    uint8_t* h = m_packet.data();
    h[0] = 0xAA;
    h[1] = 0x55;
    h[2] = uint8_t(m_header.cCommand[0]);
    h[3] = uint8_t(m_header.cCommand[1]);
    PutBE16(h + 4, m_header.nParam);
    // The 32-bit length goes out as two 16-bit halves, high half first, so Receive can read it
    // back with GetBE32: 290938 is 0x0004707A and is sent as 00 04 70 7A.
    PutBE16(h + 6, uint16_t(n >> 16));
    PutBE16(h + 8, uint16_t(n));
    PutBE16(h + 10, m_header.nIndex);
    // The header CRC covers the ten bytes from the command to the index and leaves out the marker.
    m_header.nCrc = Crc16({h + 2, 10});
    PutBE16(h + 12, m_header.nCrc);
    // The data CRC takes the last two bytes of the block, high byte first, so the receiver's CRC
    // over the whole block comes out 0. m_nDataCrc must already be set by Exchange or SetDataCrc.
    // With n of 0 only the header is sent.
    if (n >= 2)
        PutBE16(Data() + n - 2, m_nDataCrc);
    Trace("\n");
    TraceBytes("Send Packed: ", h, kHeaderSize);
    m_port.Write(h, kHeaderSize + n);
    return DS_OK;
}

int CDSDataMngr::ReceivePacket() {
    // Kept so LastReceiveResult can report it after the exchange's port has been closed.
    m_nLastReceive = Receive();
    return m_nLastReceive;
}

int CDSDataMngr::Receive() {
    uint8_t* h = m_packet.data();
    // Starting from zeros means a failed or short read leaves no fields from the previous packet
    // behind.
    std::memset(h, 0, kHeaderSize);
    m_header = CPacketHeader{};
    const auto deadline = Clock::now() + m_deadline;

    // The instrument's first marker byte (0xAA) is taken on trust.
    uint8_t b = 0;
    // This byte is dropped whatever it holds. The loop below accepts the first 0x55 it reads, so
    // any bytes before that are skipped.
    m_port.Read(&b, 1);
    b = 0;
    for (;;) {
        // Each Read waits only as long as the port's time-outs allow. The deadline bounds the
        // whole hunt for the marker.
        if (m_port.Read(&b, 1) == 1) {
            TraceF("%02x ", b);
            if (b == 0x55)
                break;
        }
        // A closed or vanished port will never bring the marker; do not spin until the deadline.
        if (Clock::now() >= deadline || !m_port.IsOpen() || m_port.IsGone()) {
            Trace("= Wrong starting char ?\n");
            return DS_BAD_HEADER;
        }
    }
    h[0] = 0xAA;
    h[1] = 0x55;
    // Bytes of the header that never arrive stay zero from the memset; nHeaderRead is used only in
    // the trace.
    const size_t nHeaderRead = 2 + m_port.Read(h + 2, kHeaderSize - 2);
    Trace("\n");
    TraceBytes("Read Packet: ", h, kHeaderSize);
    // The CRC is computed over the raw bytes before any field is parsed from them.
    const uint16_t nSolved = Crc16({h + 2, 10});

    m_header.cCommand[0] = char(h[2]);
    m_header.cCommand[1] = char(h[3]);
    m_header.nParam = GetBE16(h + 4);
    const uint32_t n = GetBE32(h + 6);
    if (n != 0 && n > kMaxDataLength) {
        TraceF("\nWrong Data Length = %0d !", int(n));
        // Clearing m_bConnected makes the next EnsureConnected scan the device indices again
        // instead of trusting the remembered one.
        m_bConnected = false;
        return DS_BAD_DATA;
    }
    m_header.nLength = n;
    m_header.nIndex = GetBE16(h + 10);
    m_header.nCrc = GetBE16(h + 12);
    // On a header CRC mismatch both port buffers are purged so that leftover bytes cannot start
    // the next packet. A zero length makes AnswerPayload empty. Unlike the data errors,
    // m_bConnected is left as it is.
    if (m_header.nCrc != nSolved) {
        Trace("\nWrong Command CRC!");
        TraceF("Loaded = %04x Solved = %04x, Size = %04x,", m_header.nCrc, nSolved,
               unsigned(nHeaderRead));
        m_port.PurgeReceive();
        m_port.PurgeTransmit();
        m_header.nLength = 0;
        return DS_BAD_HEADER;
    }
    if (n != 0) {
        // The block read includes the two CRC bytes, so an intact block gives a CRC of 0 over all
        // n bytes.
        size_t nGot = m_port.Read(Data(), n);
        // A short block cannot be checked against its CRC: stale bytes would fill the gap.
        if (nGot < n || Crc16({Data(), n}) != 0) {
            Trace("\nWrong Data CRC!");
            TraceF("LoadedBytes = %04x PacketSize = %04x", unsigned(nGot), unsigned(n));
            m_bConnected = false;
            m_header.nLength = 0;
            return DS_BAD_DATA;
        }
    }
    TraceF("PacketSize = %04x", unsigned(n));
    return DS_OK;
}

// Opens and closes the port on its own. Any failure, whether a bad packet, the wrong answer
// command or an answer without data, is reported as DS_NO_LINK. On success the first 20 payload
// bytes are kept as the device data, zero-padded when the answer is shorter.
int CDSDataMngr::TestLink() {
    m_header = CPacketHeader{};
    m_header.cCommand[0] = 'D';
    m_header.cCommand[1] = 'S';
    if (!m_port.Open())
        return DS_NO_LINK;
    TransmitPacket();
    int rc = ReceivePacket();
    Trace(m_port.m_strName);
    int result = DS_NO_LINK;
    if (rc == DS_OK && m_header.Is("DS") && m_header.nLength != 0) {
        auto payload = AnswerPayload();
        m_deviceData.fill(0);
        std::copy_n(payload.begin(), std::min(payload.size(), m_deviceData.size()),
                    m_deviceData.begin());
        result = DS_OK;
    }
    m_port.Close();
    return result;
}

// The remembered index is tried first. Otherwise indices 0 to kMaxDeviceIndex are probed in order
// until a device name is empty. If index 2 answers, m_nConnectedIndex becomes 2 and later calls
// try 2 first. On failure the port keeps the last index it probed.
bool CDSDataMngr::EnsureConnected(CUserInterface* pUI) {
    if (m_bConnected) {
        m_port.m_nDeviceIndex = uint8_t(m_nConnectedIndex);
        if (TestLink() == DS_OK)
            return true;
    }
    for (int i = 0; i <= kMaxDeviceIndex; ++i) {
        m_port.m_nDeviceIndex = uint8_t(i);
        // Past the end of the list no later index can name a device either.
        if (m_port.GetDeviceName().empty())
            break;
        if (TestLink() == DS_OK) {
            m_bConnected = true;
            m_nConnectedIndex = i;
            return true;
        }
    }
    m_bConnected = false;
    if (pUI)
        pUI->MessageBox(ConnectionFailedText(), MbButtons::Ok, MbIcon::Warning);
    return false;
}

// pszCommand must supply two characters. With an empty payload the packet carries no data and
// nLength stays 0. After a successful call m_header and the data block describe the answer, not
// the request.
int CDSDataMngr::Exchange(const char* pszCommand, uint16_t nParam, uint16_t nIndex,
                          std::span<const uint8_t> payload) {
    if (!m_port.Open())
        return DS_NO_LINK;
    m_header = CPacketHeader{};
    m_header.cCommand[0] = pszCommand[0];
    m_header.cCommand[1] = pszCommand[1];
    m_header.nParam = nParam;
    m_header.nIndex = nIndex;
    if (!payload.empty()) {
        // The two CRC bytes must fit as well, so the largest payload is kMaxDataLength - 2, which
        // is the record image size.
        if (payload.size() + 2 > kMaxDataLength) {
            m_port.Close();
            Trace("\nSize ERR\n");
            return DS_BAD_DATA;
        }
        // memmove also copes with a payload that already lies inside the data block.
        std::memmove(Data(), payload.data(), payload.size());
        m_nDataCrc = Crc16(payload);
        m_header.nLength = uint32_t(payload.size() + 2);
    }
    int rc = TransmitPacket();
    if (rc == DS_OK)
        rc = ReceivePacket();
    // Every path after a successful Open closes the port again.
    m_port.Close();
    return rc;
}

int CDSDataMngr::ReadDeviceInfo(CDeviceData& data) {
    int rc = Exchange("DS", 0, 0, {});
    if (rc != DS_OK)
        return rc;
    // A well-formed answer that has another command or carries no data still counts as no
    // instrument.
    if (!m_header.Is("DS") || m_header.nLength == 0)
        return DS_NO_LINK;
    auto payload = AnswerPayload();
    data.fill(0);
    std::copy_n(payload.begin(), std::min(payload.size(), data.size()), data.begin());
    m_deviceData = data;
    return DS_OK;
}

int CDSDataMngr::ListRecords(std::vector<uint8_t>& list) {
    list.clear();
    int rc = Exchange("ML", 0, 0, {});
    if (rc == DS_OK) {
        auto payload = AnswerPayload();
        list.assign(payload.begin(), payload.end());
    }
    return rc;
}

int CDSDataMngr::ReadRecord(int n) {
    // The image is cleared first, so bytes a short answer does not carry read as zero.
    ClearRecordImage();
    int rc = n == 0 ? Exchange("MD", 0, 0, {}) : Exchange("MR", uint16_t(n), 0, {});
    if (rc != DS_OK)
        return -1;
    auto payload = AnswerPayload();
    if (payload.size() < kMinRecordAnswer) {
        std::fill_n(m_recordImage.begin(), 4, uint8_t(0));
        return 0;
    }
    // The copy is clipped to the image: a full-size 290936-byte payload fills it exactly, and
    // anything longer is dropped.
    size_t nCopy = std::min(payload.size(), m_recordImage.size());
    std::copy_n(payload.begin(), nCopy, m_recordImage.begin());
    return int(nCopy);
}

int CDSDataMngr::WriteRecord(int k, size_t nBytes) {
    nBytes = std::min(nBytes, m_recordImage.size());
    // Slot k keeps only its low byte, with the write flag in the high byte: k = 5 gives parameter
    // 0x5705.
    return Exchange("MW", uint16_t((k & 0xFF) | kWriteFlag), 0, {m_recordImage.data(), nBytes});
}

int CDSDataMngr::ListEngines(std::vector<uint8_t>& list) {
    list.clear();
    int rc = Exchange("EL", 0, 0, {});
    if (rc == DS_OK) {
        auto payload = AnswerPayload();
        list.assign(payload.begin(), payload.end());
    }
    return rc;
}

int CDSDataMngr::ReadEngine(int k, std::vector<uint8_t>& engine) {
    engine.clear();
    // The engine number goes in both the parameter and the index field.
    int rc = Exchange("ER", uint16_t(k), uint16_t(k), {});
    if (rc == DS_OK) {
        auto payload = AnswerPayload();
        engine.assign(payload.begin(), payload.end());
    }
    return rc;
}

int CDSDataMngr::WriteEngine(int k, std::span<const uint8_t> payload) {
    int rc = Exchange("EW", uint16_t((k & 0xFF) | kWriteFlag), 0, payload);
    if (rc != DS_OK)
        return rc;
    // A good packet with any other command is reported as DS_NO_LINK.
    return (m_header.Is("EW") || m_header.Is("EU")) ? DS_OK : DS_NO_LINK;
}
