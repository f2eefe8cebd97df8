// Feeds an instrument's answers of any bytes through the packet layer into the operations that
// parse them: device data, record and engine lists, records and engines. The first byte picks
// the operation; with its top bit set the rest is cut into well-formed packets (headers and
// checksums made here) so the fuzzer reaches the payload parsers behind the checksums.
#include "Crc16.h"
#include "DSDataMngr.h"
#include "DeviceLists.h"
#include "RecordImage.h"
#include "SerialConverter.h"
#include "VavDoc.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The instrument's side of the line: the whole answer stream is there from the start, every
// open continues where the last one stopped, and the line is gone once it is read, so a short
// answer never waits for a deadline.
struct CStream {
    std::vector<uint8_t> bytes;
    size_t nPos = 0;
};

class CFuzzHandle : public CConverterHandle {
public:
    explicit CFuzzHandle(std::shared_ptr<CStream> rx) : m_rx(std::move(rx)) {}
    bool SetupBuffers(uint32_t, uint32_t) override { return true; }
    bool GetCommState(CCommState&) override { return true; }
    bool SetCommState(const CCommState&) override { return true; }
    void ClearError() override {}
    bool SetTimeouts(const CCommTimeouts&) override { return true; }
    size_t Read(uint8_t* p, size_t n) override {
        n = std::min(n, m_rx->bytes.size() - m_rx->nPos);
        std::copy_n(m_rx->bytes.begin() + long(m_rx->nPos), n, p);
        m_rx->nPos += n;
        return n;
    }
    size_t Write(const uint8_t*, size_t n) override { return n; }
    void Purge(uint32_t) override {}
    bool IsGone() const override { return m_rx->nPos >= m_rx->bytes.size(); }

private:
    std::shared_ptr<CStream> m_rx;
};

class CFuzzConverter : public CSerialConverter {
public:
    explicit CFuzzConverter(std::shared_ptr<CStream> rx) : m_rx(std::move(rx)) {}
    std::optional<std::vector<std::string>> ListDescriptions() override {
        return std::vector<std::string>{"Velox QS (fuzz)"};
    }
    std::unique_ptr<CConverterHandle> OpenByDescription(const std::string&, int) override {
        return std::make_unique<CFuzzHandle>(m_rx);
    }

private:
    std::shared_ptr<CStream> m_rx;
};

void PutBE16(std::vector<uint8_t>& v, uint16_t n) {
    v.push_back(uint8_t(n >> 8));
    v.push_back(uint8_t(n));
}

// Packets of [command 2][param 2][index 2][payload length 2, little-endian][payload] records.
std::vector<uint8_t> MakePackets(const uint8_t* p, size_t n) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i + 8 <= n) {
        const uint8_t* h = p + i;
        size_t len = size_t(h[6]) | size_t(h[7]) << 8;
        i += 8;
        len = std::min(len, n - i);
        const uint32_t nLength = len ? uint32_t(len + 2) : 0;
        std::vector<uint8_t> pk = {0xAA, 0x55, h[0], h[1], h[2], h[3]};
        PutBE16(pk, uint16_t(nLength >> 16));
        PutBE16(pk, uint16_t(nLength));
        pk.push_back(h[4]);
        pk.push_back(h[5]);
        PutBE16(pk, Crc16({pk.data() + 2, 10}));
        if (len) {
            pk.insert(pk.end(), p + i, p + i + len);
            PutBE16(pk, Crc16({p + i, len}));
        }
        out.insert(out.end(), pk.begin(), pk.end());
        i += len;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t op = data[0] & 0x0F, arg = data[1];
    const bool bPackets = (data[0] & 0x80) != 0;
    auto rx = std::make_shared<CStream>();
    rx->bytes =
        bPackets ? MakePackets(data + 2, size - 2) : std::vector<uint8_t>(data + 2, data + size);

    CDSDataMngr mngr(std::make_shared<CFuzzConverter>(rx));
    mngr.SetReceiveDeadline(std::chrono::milliseconds(0));
    CVavDoc doc;
    switch (op) {
    case 0: {
        CDSDataMngr::CDeviceData info{};
        if (mngr.ReadDeviceInfo(info) == 0)
            DeviceLists::DeviceDataLines(info, "Velox QS (fuzz)");
        break;
    }
    case 1: {
        std::vector<uint8_t> list;
        const bool bListed = mngr.ListRecords(list) == 0;
        DeviceLists::RecordRows(list, bListed);
        break;
    }
    case 2:
        if (mngr.ReadRecord(arg % 61) > 0)
            LoadRecordImage(doc, mngr.RecordImage());
        break;
    case 3: {
        std::vector<uint8_t> list;
        if (mngr.ListEngines(list) == 0)
            DeviceLists::EngineRowsFromDevice(list);
        break;
    }
    case 4: {
        std::vector<uint8_t> engine;
        if (mngr.ReadEngine(arg % 31, engine) == 0)
            LoadEngineHeader(doc, engine);
        break;
    }
    case 5:
        mngr.WriteRecord(arg % 61, size_t(arg) * 64);
        break;
    case 6: {
        const std::vector<uint8_t> payload(arg, 0x5A);
        mngr.WriteEngine(arg % 31, payload);
        break;
    }
    default:
        mngr.EnsureConnected(nullptr);
        break;
    }
    return 0;
}
