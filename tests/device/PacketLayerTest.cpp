// The packet layer and the port's device selection over an in-memory converter.
#include "Crc16.h"
#include "DSDataMngr.h"
#include "ScriptedUI.h"
#include "TermiosConverter.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// One attached converter: what the host wrote, and the instrument's answers, one per request.
struct CFakeLine {
    // Every byte the host sent, in order, across all opens of this line.
    std::vector<uint8_t> written;
    // Answers still to come; each Write call that finds one queued makes it readable.
    std::deque<std::vector<uint8_t>> answers;
    // Bytes the host can read now; Read consumes them from the front.
    std::vector<uint8_t> rx;
};

// A converter handle over a shared CFakeLine. Its configuration calls succeed without effect,
// except that SetCommState keeps the state for tests to inspect.
class CFakeHandle : public CConverterHandle {
public:
    explicit CFakeHandle(std::shared_ptr<CFakeLine> line) : m_line(std::move(line)) {}
    bool SetupBuffers(uint32_t, uint32_t) override { return true; }
    bool GetCommState(CCommState&) override { return true; }
    bool SetCommState(const CCommState& s) override {
        m_state = s;
        return true;
    }
    void ClearError() override {}
    bool SetTimeouts(const CCommTimeouts&) override { return true; }
    // Never blocks: it returns what rx holds, up to n, so an empty line reads 0 bytes and the
    // caller's deadline decides when to give up.
    size_t Read(uint8_t* p, size_t n) override {
        n = std::min(n, m_line->rx.size());
        std::copy_n(m_line->rx.begin(), n, p);
        m_line->rx.erase(m_line->rx.begin(), m_line->rx.begin() + long(n));
        return n;
    }
    size_t Write(const uint8_t* p, size_t n) override {
        m_line->written.insert(m_line->written.end(), p, p + n);
        // The next answer replaces rx, so any unread bytes of the previous answer are dropped.
        // With no answer queued, rx is left as it is.
        if (!m_line->answers.empty()) {
            m_line->rx = m_line->answers.front();
            m_line->answers.pop_front();
        }
        return n;
    }
    void Purge(uint32_t) override {}
    CCommState m_state;

private:
    // Shared with the converter, so the test can read what was written through m_lines while the
    // handle belongs to the port.
    std::shared_ptr<CFakeLine> m_line;
};

// m_names and m_lines are parallel, one entry per Add. Each open hands out a new handle over the
// same line, so bytes and answers persist across opens.
class CFakeConverter : public CSerialConverter {
public:
    std::vector<std::string> m_names;
    std::vector<std::shared_ptr<CFakeLine>> m_lines;
    std::vector<size_t> m_opened; // line index of every open

    void Add(const std::string& name) {
        m_names.push_back(name);
        m_lines.push_back(std::make_shared<CFakeLine>());
    }
    std::optional<std::vector<std::string>> ListDescriptions() override { return m_names; }
    // nOcc picks among lines with the same description, counting from 0. It is decremented only
    // when the name matches, so with two identical names nOcc 1 opens index 1. Returns nullptr
    // when there are fewer matches.
    std::unique_ptr<CConverterHandle> OpenByDescription(const std::string& d, int nOcc) override {
        for (size_t i = 0; i < m_names.size(); ++i)
            if (m_names[i] == d && nOcc-- == 0) {
                m_opened.push_back(i);
                return std::make_unique<CFakeHandle>(m_lines[i]);
            }
        return nullptr;
    }
};

// A well-formed answer packet.
std::vector<uint8_t> Answer(const char* cmd, std::vector<uint8_t> payload) {
    // The length field counts the payload plus its two CRC bytes, and 0 means no data part at all;
    // 20 payload bytes give 22.
    uint32_t n = payload.empty() ? 0 : uint32_t(payload.size() + 2);
    std::vector<uint8_t> p = {0xAA,
                              0x55,
                              uint8_t(cmd[0]),
                              uint8_t(cmd[1]),
                              0,
                              0,
                              uint8_t(n >> 24),
                              uint8_t(n >> 16),
                              uint8_t(n >> 8),
                              uint8_t(n),
                              0,
                              0};
    // The header CRC covers the 10 bytes after the two marker bytes and is appended high byte
    // first. The data CRC follows the payload the same way.
    uint16_t crc = Crc16({p.data() + 2, 10});
    p.push_back(uint8_t(crc >> 8));
    p.push_back(uint8_t(crc));
    if (n) {
        uint16_t dcrc = Crc16(payload);
        p.insert(p.end(), payload.begin(), payload.end());
        p.push_back(uint8_t(dcrc >> 8));
        p.push_back(uint8_t(dcrc));
    }
    return p;
}

// A device-information answer with 20 payload bytes, each 0x31.
std::vector<uint8_t> DeviceAnswer() {
    return Answer("DS", std::vector<uint8_t>(20, 0x31));
}

} // namespace

// 0x29B1 is the standard check value of the CCITT CRC-16 that starts from 0xFFFF, taken over the
// digits one to nine, and empty input returns that starting value. A block followed by its own
// CRC, high byte first, gives 0, which the packet tests below rely on.
TEST(Crc16Test, CheckValueAndAppendedCrcGivesZero) {
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(Crc16(digits), 0x29B1);
    EXPECT_EQ(Crc16({}), 0xFFFF);
    std::vector<uint8_t> block(digits, digits + 9);
    block.push_back(0x29);
    block.push_back(0xB1);
    EXPECT_EQ(Crc16(block), 0);
}

// The MW request has 2 data bytes. nLength 4 counts those plus the data CRC set beforehand, so the
// wire carries 12 header bytes, 2 header CRC bytes, 2 data bytes and 2 CRC bytes: 18 in all.
TEST(PacketLayerTest, RequestGoesOutBigEndianWithBothCrcs) {
    auto conv = std::make_shared<CFakeConverter>();
    conv->Add("A");
    CDSDataMngr m(conv);
    ASSERT_TRUE(m.Port().Open());
    auto& h = m.Header();
    h.cCommand[0] = 'M';
    h.cCommand[1] = 'W';
    h.nParam = 0x5703;
    h.nLength = 4;
    m.Data()[0] = 0x12;
    m.Data()[1] = 0x34;
    m.SetDataCrc(Crc16(std::vector<uint8_t>{0x12, 0x34}));
    EXPECT_EQ(m.TransmitPacket(), 0);
    const auto& w = conv->m_lines[0]->written;
    ASSERT_EQ(w.size(), 18u);
    const std::vector<uint8_t> head(w.begin(), w.begin() + 12);
    // nParam 0x5703 goes out as 0x57 0x03 and nLength 4 as 0 0 0 4, both most significant byte
    // first.
    EXPECT_EQ(head, (std::vector<uint8_t>{0xAA, 0x55, 'M', 'W', 0x57, 0x03, 0, 0, 0, 4, 0, 0}));
    // The CRC over a block plus its appended CRC is zero only if that CRC was stored high byte
    // first.
    EXPECT_EQ(Crc16({w.data() + 2, 12}), 0) << "header CRC high byte first";
    EXPECT_EQ(Crc16({w.data() + 14, 4}), 0) << "data CRC high byte first";
    // The port was configured for the instrument's line.
}

// One byte past kMaxDataLength is refused before anything is written and is reported to the debug
// sink. Exactly the limit goes out as the header plus that many bytes.
TEST(PacketLayerTest, OversizedRequestIsRefusedUnsent) {
    auto conv = std::make_shared<CFakeConverter>();
    conv->Add("A");
    CDSDataMngr m(conv);
    ASSERT_TRUE(m.Port().Open());
    std::string trace;
    m.SetDebugSink([&](std::string_view s) { trace += s; });
    m.Header().nLength = CDSDataMngr::kMaxDataLength + 1;
    EXPECT_EQ(m.TransmitPacket(), CDSDataMngr::DS_BAD_DATA);
    EXPECT_TRUE(conv->m_lines[0]->written.empty());
    EXPECT_NE(trace.find("Size ERR"), std::string::npos);
    m.Header().nLength = CDSDataMngr::kMaxDataLength;
    EXPECT_EQ(m.TransmitPacket(), 0);
    EXPECT_EQ(conv->m_lines[0]->written.size(),
              CDSDataMngr::kHeaderSize + CDSDataMngr::kMaxDataLength);
}

// The device index is zero-based over the converter's list. An index with no converter yields an
// empty name and a failed open, and a successful open renames the port to the converter's
// description.
TEST(UsbSerialPortTest, DeviceNamesByIndexAndClosedPort) {
    auto conv = std::make_shared<CFakeConverter>();
    CUsbSerialPort port(conv);
    EXPECT_EQ(port.m_strName, "COM1");
    EXPECT_EQ(port.GetDeviceName(), "");
    EXPECT_FALSE(port.Probe());
    EXPECT_FALSE(port.Open());
    uint8_t buf[4] = {7, 7, 7, 7};
    EXPECT_EQ(port.Read(buf, 4), 0u);
    EXPECT_EQ(buf[0], 7) << "a read on a closed port leaves the buffer alone";

    conv->Add("First");
    conv->Add("Second");
    port.m_nDeviceIndex = 1;
    EXPECT_EQ(port.GetDeviceName(), "Second");
    ASSERT_TRUE(port.Open());
    EXPECT_EQ(port.m_strName, "Second");
    port.Close();
    port.m_nDeviceIndex = 2;
    EXPECT_EQ(port.GetDeviceName(), "");
    EXPECT_FALSE(port.Open());
}

TEST(UsbSerialPortTest, OpenSetsTheInstrumentsLine) {
    // Keeps a pointer to the handle the port opened. The port owns that handle, so the pointer is
    // read while the port is still open.
    struct CCapture : CFakeConverter {
        CFakeHandle* pLast = nullptr;
        std::unique_ptr<CConverterHandle> OpenByDescription(const std::string& d, int n) override {
            auto h = CFakeConverter::OpenByDescription(d, n);
            pLast = static_cast<CFakeHandle*>(h.get());
            return h;
        }
    };
    auto conv = std::make_shared<CCapture>();
    conv->Add("A");
    CUsbSerialPort port(conv);
    ASSERT_TRUE(port.Open());
    const CCommState& s = conv->pLast->m_state;
    EXPECT_EQ(s.nBaudRate, 937500u);
    EXPECT_EQ(s.nByteSize, 8);
    EXPECT_EQ(s.nParity, 0);
    EXPECT_FALSE(s.bOutxCtsFlow);
    EXPECT_FALSE(s.bOutX);
    // The XOFF limit field is 16 bits: 150000 - 2 * 65536 = 18928.
    EXPECT_EQ(s.nXoffLim, 18928) << "150000 kept in a 16-bit field";
}

// With no converter listed, EnsureConnected fails after exactly one warning box showing the
// connection-failed text.
TEST(EnsureConnectedTest, NoInstrumentShowsTheWarning) {
    CDSDataMngr m(std::make_shared<CFakeConverter>());
    CScriptedUI ui;
    EXPECT_FALSE(m.EnsureConnected(&ui));
    ASSERT_EQ(ui.m_messages.size(), 1u);
    EXPECT_EQ(ui.m_messages[0].strText, CDSDataMngr::ConnectionFailedText());
    EXPECT_EQ(ui.m_messages[0].icon, MbIcon::Warning);
    EXPECT_FALSE(m.IsConnected());
}

// Only the second converter holds an instrument, with distinct and with identical descriptions
// (identical converters are common; the open must still reach the second one).
TEST(EnsureConnectedTest, FindsTheSecondConverterAndTriesItFirstNextTime) {
    for (bool bSameName : {false, true}) {
        SCOPED_TRACE(bSameName ? "identical descriptions" : "distinct descriptions");
        auto conv = std::make_shared<CFakeConverter>();
        conv->Add("FT232R USB UART");
        conv->Add(bSameName ? "FT232R USB UART" : "Velox QS");
        conv->m_lines[1]->answers = {DeviceAnswer(), DeviceAnswer()};
        CDSDataMngr m(conv);
        m.SetReceiveDeadline(std::chrono::milliseconds(30));
        CScriptedUI ui;
        ASSERT_TRUE(m.EnsureConnected(&ui));
        EXPECT_TRUE(ui.m_messages.empty());
        EXPECT_EQ(m.ConnectedIndex(), 1);
        EXPECT_TRUE(m.IsConnected());
        // Clearing the open log isolates the second EnsureConnected, whose first open must be the
        // converter found last time, index 1.
        conv->m_opened.clear();
        ASSERT_TRUE(m.EnsureConnected(&ui));
        ASSERT_FALSE(conv->m_opened.empty());
        EXPECT_EQ(conv->m_opened.front(), 1u);
    }
}

TEST(TermiosConverterTest, DeviceListVariable) {
    // Entries are separated by ';' and read as path=description. An empty entry or one with an
    // empty path is dropped, and a missing or empty description falls back to the path, leaving 3
    // devices.
    auto d = CTermiosConverter::ParseDeviceList("/dev/pts/3=Velox QS;;/dev/pts/4;=nopath;/dev/x=");
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].strPath, "/dev/pts/3");
    EXPECT_EQ(d[0].strDescription, "Velox QS");
    EXPECT_EQ(d[1].strDescription, "/dev/pts/4");
    EXPECT_EQ(d[2].strDescription, "/dev/x");
}

// A sysfs tree as the kernel lays it out: only FTDI converters, in tty number order.
TEST(TermiosConverterTest, ScansFtdiConvertersInSysfs) {
    namespace fs = std::filesystem;
    // A fresh tree per process id under the temp directory, removed before and after so that a
    // leftover run cannot change what is found.
    fs::path root = fs::temp_directory_path() / ("vq_sysfs_" + std::to_string(::getpid()));
    fs::remove_all(root);
    // Builds devices/<dev>/<dev>:1.0/port with idVendor and product files on the device level, and
    // returns the port directory that a tty links to.
    auto usbDevice = [&](const std::string& dev, const std::string& vendor,
                         const std::string& product) {
        fs::path d = root / "devices" / dev;
        fs::create_directories(d / (dev + ":1.0") / "port");
        std::ofstream(d / "idVendor") << vendor << "\n";
        std::ofstream(d / "product") << product << "\n";
        return d / (dev + ":1.0") / "port";
    };
    // A class/tty entry whose device link points at a port directory; an empty path leaves the
    // entry with no device.
    auto tty = [&](const std::string& name, const fs::path& port) {
        fs::create_directories(root / "class/tty" / name);
        if (!port.empty())
            fs::create_directory_symlink(port, root / "class/tty" / name / "device");
    };
    // Vendor 0403 is FTDI's USB vendor id. ttyUSB3 has another vendor, ttyUSB4 has no device, and
    // ttyS0 is left out despite an FTDI device behind it. ttyUSB2 comes before ttyUSB10 by number,
    // not by text.
    tty("ttyUSB10", usbDevice("1-1", "0403", "Velox QS"));
    tty("ttyUSB2", usbDevice("1-2", "0403", "FT232R USB UART"));
    tty("ttyUSB3", usbDevice("1-3", "067b", "Other maker"));
    tty("ttyUSB4", {}); // no device behind it
    tty("ttyS0", usbDevice("1-4", "0403", "Not a USB tty"));

    // Scans below the given sysfs root and reports each converter under /dev by its tty name.
    CTermiosConverter conv(root.string(), "/dev");
    auto found = conv.ScanUsb();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].strPath, "/dev/ttyUSB2");
    EXPECT_EQ(found[0].strDescription, "FT232R USB UART");
    EXPECT_EQ(found[1].strPath, "/dev/ttyUSB10");
    EXPECT_EQ(found[1].strDescription, "Velox QS");
    fs::remove_all(root);
}
