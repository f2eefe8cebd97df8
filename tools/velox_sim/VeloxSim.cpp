/*
 * Simulates the instrument on a pseudo-terminal. OpenTerminal creates the pair and puts the slave
 * side into raw mode. Record slots are filled from measurement files or generated documents, and
 * engine slots are then derived from them. Run alternates NextRequest, which assembles framed
 * requests read from the master side, and Handle, which builds each answer and passes it to Send.
 * Send can inject the configured fault before WriteOut paces the bytes, and it gives up on an
 * answer when the host sends again or stops reading. A Drop fault closes both descriptors and ends
 * the loop.
 */
#include "VeloxSim.h"

#include "AtomicFile.h"
#include "ByteIO.h"
#include "Crc16.h"
#include "DSDataMngr.h"
#include "PackedTime.h"
#include "RecordImage.h"
#include "SampleGenerator.h"
#include "VavDoc.h"

#include <algorithm>
#include <asm/termbits.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr size_t kHeader = CDSDataMngr::kHeaderSize;
// WriteOut sends and paces answers in pieces of this many bytes, and between pieces it looks for a
// new request.
constexpr size_t kChunk = 512;
// The host stopped reading when nothing more fits for this long.
constexpr auto kWriteStall = 1000ms;
// A request that stays incomplete this long is thrown away.
constexpr auto kRequestTimeout = 1000ms;

// Big-endian: 0x1234 is stored as 12 34, the byte order used by every frame field.
void PutBE16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
uint16_t GetBE16(const uint8_t* p) {
    return uint16_t((p[0] << 8) | p[1]);
}

// Raw 8-bit line with no parity, no input translation, no flow control, no output processing, no
// echo and no signals. A read returns as soon as one byte is there. termios2 with BOTHER lets the
// speed be the arbitrary 937500 baud.
bool MakeRaw(int fd) {
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    tio.c_iflag &=
        ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    tio.c_oflag &= ~tcflag_t(OPOST);
    tio.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // CBAUD is cleared so that BOTHER takes its place and the c_ispeed and c_ospeed fields set the
    // speed.
    tio.c_cflag &= ~tcflag_t(CSIZE | PARENB | CBAUD);
    tio.c_cflag |= CS8 | BOTHER | CLOCAL | CREAD;
    tio.c_ispeed = tio.c_ospeed = 937500;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    return ioctl(fd, TCSETS2, &tio) == 0;
}

} // namespace

CVeloxSim::CVeloxSim(COptions opts) : m_opts(std::move(opts)) {}

// Closes whichever descriptors are still open; the Drop fault sets both to -1 after closing them,
// so they are not closed twice.
CVeloxSim::~CVeloxSim() {
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

void CVeloxSim::Log(const std::string& s) {
    if (m_opts.bVerbose)
        std::fprintf(stderr, "velox_sim: %s\n", s.c_str());
}

// Stamps the simulated device's serial (10 bytes at 116), hardware and software numbers into a
// record image's header. For software below kWholeFuelVersion it also cuts each cylinder's fuel
// trace the way older firmware stores it.
void CVeloxSim::AdjustImage(std::vector<uint8_t>& image) const {
    using namespace RecordImage;
    uint8_t* h = image.data();
    write_text(h + 116, 10, m_opts.strSerial);
    write_u16le(h + 126, m_opts.nHardware);
    write_u16le(h + kOffSoftware, m_opts.nSoftware);
    if (m_opts.nSoftware >= kWholeFuelVersion)
        return;
    // Older firmware keeps only samples 1600...2200 of the fuel trace, at the start of its area.
    int n = read_u16le(h + kOffCylinders);
    // Cylinder c's block starts at SizeFor(c). Samples are 2 bytes each, so samples 1600 to 2200
    // (601 samples, 1202 bytes) are copied out first, because the fill that follows clears their
    // source. They then go back at the start, and the other 3000 samples stay zero.
    for (int c = 0; c < n; ++c) {
        uint8_t* fuel = h + SizeFor(c) + kCylFuel;
        std::vector<uint8_t> window(fuel + 2 * 1600, fuel + 2 * 2201);
        std::fill(fuel, fuel + 2 * 3601, uint8_t(0));
        std::copy(window.begin(), window.end(), fuel);
    }
}

// Puts a measurement file into record slot n (1 to kRecordSlots) as a device image. It returns
// false and leaves the slot as it was when n is out of range, when the file cannot be read or
// parsed, or when StoreRecordImage reports size 0.
bool CVeloxSim::LoadRecordFile(int n, const std::string& strPath) {
    if (n < 1 || n > kRecordSlots)
        return false;
    auto bytes = ReadFileBytes(strPath, CVavDoc::kMaxFileBytes);
    if (!bytes)
        return false;
    int version = CVavDoc::VersionFromMagic(*bytes);
    CVavDoc doc;
    if (version == VAV_VERSION_UNKNOWN || !doc.ReadVav(*bytes, version))
        return false;
    // The buffer is sized for the largest cylinder count, then cut to the size StoreRecordImage
    // reports.
    std::vector<uint8_t> image(RecordImage::SizeFor(RecordImage::kMaxCylinders), 0);
    size_t nSize = StoreRecordImage(doc, image);
    if (nSize == 0)
        return false;
    image.resize(nSize);
    AdjustImage(image);
    m_records[size_t(n)] = std::move(image);
    return true;
}

// Fills slots 1 to min(nCount, kRecordSlots) with generated documents seeded by the slot number,
// so slot k always gets the same data for the same cylinder count. The count is clamped to 1 to
// kMaxCylinders.
void CVeloxSim::AddSyntheticRecords(int nCount, int nCylinders) {
    nCylinders = std::clamp(nCylinders, 1, RecordImage::kMaxCylinders);
    for (int k = 1; k <= std::min(nCount, kRecordSlots); ++k) {
        CVavDoc doc;
        doc.FillNewDefaults();
        CEngineOptions eo;
        eo.nSeed = uint64_t(k);
        eo.nCylinders = nCylinders;
        CSampleGenerator::GenerateDocument(doc, eo);
        doc.m_strShipName = "MS Simulator";
        doc.m_strEngineType = "6S50MC";
        doc.m_nCylinders = uint16_t(nCylinders);
        // Fixed times keep the record list and the file names reproducible.
        doc.m_tMeasured = 1700000000u + uint32_t(k) * 86400u;
        for (int c = 0; c < nCylinders; ++c) {
            doc.GetCylinder(c)->m_tCylMeasured = doc.m_tMeasured;
            // Per-cylinder values differ in a fixed pattern: cylinder 0 gets 1000 rpm and
            // correction 0, and cylinder 5 gets 1050 rpm and correction 15.
            doc.GetCylinder(c)->m_nRpm = uint16_t(1000 + 10 * c);
            doc.GetCylinder(c)->m_nTdcCorrection = uint16_t(c * 3);
        }
        std::vector<uint8_t> image(RecordImage::SizeFor(nCylinders), 0);
        StoreRecordImage(doc, image);
        AdjustImage(image);
        m_records[size_t(k)] = std::move(image);
    }
}

// Engine slot k is built from record slot k's first kEngineHeaderSize bytes, followed by each
// cylinder's TDC word in little-endian order. Six cylinders add 12 bytes. An empty record slot
// leaves its engine slot unchanged.
void CVeloxSim::EnginesFromRecords() {
    using namespace RecordImage;
    for (int k = 1; k <= kEngineSlots; ++k) {
        const auto& rec = m_records[size_t(k)];
        if (rec.empty())
            continue;
        int n = read_u16le(rec.data() + kOffCylinders);
        std::vector<uint8_t> engine(rec.begin(), rec.begin() + kEngineHeaderSize);
        for (int c = 0; c < n; ++c) {
            uint16_t tdc = read_u16le(rec.data() + SizeFor(c) + kCylTdc);
            engine.push_back(uint8_t(tdc));
            engine.push_back(uint8_t(tdc >> 8));
        }
        m_engines[size_t(k)] = std::move(engine);
    }
}

// Returns the slave device path for the host to open, or an empty string on any failure.
// Descriptors opened before a failure stay in the members and are closed by the destructor.
std::string CVeloxSim::OpenTerminal() {
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        return {};
    const char* name = ptsname(m_master);
    if (!name)
        return {};
    std::string path = name;
    // Holding the terminal open ourselves keeps it from hanging up between the host's sessions,
    // and lets us drop answers the host no longer reads.
    m_slave = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0 || !MakeRaw(m_slave))
        return {};
    // With a non-blocking master, write returns EAGAIN when the terminal buffer is full instead of
    // blocking, so WriteOut can watch for stalls and new requests.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    return path;
}

// Frame layout: marker AA 55, two command characters, the parameter, a 32-bit length split into
// two big-endian halves, the index, then the CRC16 of bytes 2 to 11. The length counts the data
// plus its trailing 2-byte CRC, so 20 bytes of device data give 22. Empty data gives length 0 and
// no data section.
std::vector<uint8_t> CVeloxSim::Packet(const char* pszCommand, uint16_t nParam, uint16_t nIndex,
                                       const std::vector<uint8_t>& data) {
    const uint32_t n = data.empty() ? 0 : uint32_t(data.size() + 2);
    std::vector<uint8_t> p(kHeader + n, 0);
    p[0] = 0xAA;
    p[1] = 0x55;
    p[2] = uint8_t(pszCommand[0]);
    p[3] = uint8_t(pszCommand[1]);
    PutBE16(&p[4], nParam);
    PutBE16(&p[6], uint16_t(n >> 16));
    PutBE16(&p[8], uint16_t(n));
    PutBE16(&p[10], nIndex);
    PutBE16(&p[12], Crc16({&p[2], 10}));
    if (n) {
        std::copy(data.begin(), data.end(), p.begin() + kHeader);
        PutBE16(&p[kHeader + data.size()], Crc16(data));
    }
    return p;
}

// Returns true only when all n bytes were written. It returns false when a request arrives before
// or during a piece, when write fails other than with EAGAIN or EINTR, or when nothing goes out
// for kWriteStall. On a new request or a stall it flushes the slave's pending input, dropping what
// the host left unread.
bool CVeloxSim::WriteOut(const uint8_t* p, size_t n) {
    const auto start = Clock::now();
    const uint64_t nStartTotal = m_nSentTotal;
    size_t nDone = 0;
    while (nDone < n) {
        // A new request means the host gave up on this answer: drop what it left unread.
        struct pollfd in {
            m_master, POLLIN, 0
        };
        if (::poll(&in, 1, 0) > 0 && (in.revents & POLLIN)) {
            ioctl(m_slave, TCFLSH, TCIFLUSH);
            Log("host sent a new request; answer abandoned");
            return false;
        }
        size_t nChunk = std::min(kChunk, n - nDone);
        if (m_opts.nBaud > 0) {
            // A byte has arrived once its 10 bits are on the wire.
            double sec = double((m_nSentTotal - nStartTotal) + nChunk) * 10.0 / m_opts.nBaud;
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(sec)));
        }
        size_t nSent = 0;
        auto lastProgress = Clock::now();
        while (nSent < nChunk) {
            ssize_t r = ::write(m_master, p + nDone + nSent, nChunk - nSent);
            if (r > 0) {
                nSent += size_t(r);
                lastProgress = Clock::now();
                continue;
            }
            if (r < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            if (Clock::now() - lastProgress > kWriteStall) {
                ioctl(m_slave, TCFLSH, TCIFLUSH);
                Log("host stopped reading; answer abandoned");
                return false;
            }
            // Waits up to 20 ms. POLLOUT wakes the loop to retry the write once there is room, and
            // POLLIN means the host has started a new request.
            struct pollfd fds {
                m_master, POLLOUT | POLLIN, 0
            };
            if (::poll(&fds, 1, 20) > 0 && (fds.revents & POLLIN)) {
                ioctl(m_slave, TCFLSH, TCIFLUSH);
                Log("host sent a new request; answer abandoned");
                return false;
            }
        }
        nDone += nChunk;
        m_nSentTotal += nChunk;
    }
    return true;
}

// Faults apply only when a fault is set and strFaultOn is empty or equals the command. Each
// matching answer counts, and the nth one after the first nFaultSkip is faulted while n ≤
// nFaultCount, or always when nFaultCount is negative. With skip 2 and count 1, only the third
// matching answer is faulted.
void CVeloxSim::Send(const char* pszCommand, std::vector<uint8_t> packet) {
    bool bFault = false;
    if (m_opts.fault != EFault::None &&
        (m_opts.strFaultOn.empty() || m_opts.strFaultOn == std::string(pszCommand, 2))) {
        ++m_nMatching;
        int nth = m_nMatching - m_opts.nFaultSkip;
        bFault = nth >= 1 && (m_opts.nFaultCount < 0 || nth <= m_opts.nFaultCount);
    }
    if (!bFault) {
        WriteOut(packet.data(), packet.size());
        return;
    }
    // The cut point is nStallAt capped at the packet size. When nStallAt is 0 it is the header
    // plus half of what follows, so 22 data bytes are cut after the header and 11 bytes.
    const size_t nCut = m_opts.nStallAt ? std::min(m_opts.nStallAt, packet.size())
                                        : kHeader + (packet.size() - kHeader) / 2;
    switch (m_opts.fault) {
    case EFault::Noise: {
        std::vector<uint8_t> noise;
        // The noise comes from a fixed-seed linear congruential generator, so it is the same 24
        // bytes every time. Replacing 0x55 with 0x54 keeps the noise from containing a marker
        // pair.
        uint32_t x = 12345;
        for (int i = 0; i < 24; ++i) {
            x = x * 1103515245u + 12345u;
            uint8_t b = uint8_t(x >> 16);
            noise.push_back(b == 0x55 ? 0x54 : b);
        }
        packet.insert(packet.begin(), noise.begin(), noise.end());
        break;
    }
    // A stray 0x55 ahead of the real marker.
    case EFault::First55:
        packet.insert(packet.begin(), 0x55);
        break;
    // Removing the leading AA leaves the frame without its marker.
    case EFault::NoMarker:
        packet.erase(packet.begin());
        break;
    // Byte 13 is the low byte of the header CRC.
    case EFault::HeaderCrc:
        packet[13] ^= 0xFF;
        break;
    case EFault::DataCrc:
        // Only a packet with at least one data byte before its CRC gets its first data bit
        // flipped.
        if (packet.size() > kHeader + 2)
            packet[kHeader] ^= 0x01;
        break;
    case EFault::Stall:
        Log("stalling");
        // If the first part is abandoned, the rest is never sent.
        if (!WriteOut(packet.data(), nCut))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(m_opts.nStallMs));
        WriteOut(packet.data() + nCut, packet.size() - nCut);
        return;
    case EFault::Drop:
        Log("dropping the connection");
        WriteOut(packet.data(), nCut);
        // Let the host take what was sent before the line goes dead.
        std::this_thread::sleep_for(50ms);
        ::close(m_slave);
        ::close(m_master);
        m_slave = m_master = -1;
        m_bDropped = true;
        return;
    // The answer is cut short and never completes.
    case EFault::Short:
        packet.resize(nCut);
        break;
    case EFault::None:
        break;
    }
    WriteOut(packet.data(), packet.size());
}

// The 20-byte DS answer: the serial in 10 bytes, then hardware, software and hours as
// little-endian words at 10, 12 and 14. Bytes 16 to 19 stay zero.
std::vector<uint8_t> CVeloxSim::DeviceData() const {
    std::vector<uint8_t> d(20, 0);
    write_text(d.data(), 10, m_opts.strSerial);
    write_u16le(&d[10], m_opts.nHardware);
    write_u16le(&d[12], m_opts.nSoftware);
    write_u16le(&d[14], m_opts.nHours);
    return d;
}

// Empty for an out-of-range or empty slot, which Handle turns into a packet with no data section.
// Otherwise the stored bytes are padded with zeros to at least kHeaderSize.
std::vector<uint8_t> CVeloxSim::EngineAnswer(int k) const {
    using namespace RecordImage;
    if (k < 1 || k > kEngineSlots || m_engines[size_t(k)].empty())
        return {};
    const auto& e = m_engines[size_t(k)];
    // A record header whose bytes from 108 on carry the TDC words.
    std::vector<uint8_t> answer(std::max(kHeaderSize, e.size()), 0);
    std::copy(e.begin(), e.end(), answer.begin());
    return answer;
}

void CVeloxSim::Handle(const CRequest& req) {
    using namespace RecordImage;
    const std::string cmd(req.cCommand, 2);
    const int nSlot = req.nParam & 0xFF;
    Log("request " + cmd + " " + std::to_string(nSlot));
    std::vector<uint8_t> data;
    if (cmd == "DS") {
        data = DeviceData();
    } else if (cmd == "ML") {
        // One byte per slot: 0 for an empty slot, or 0x33 followed by that record's header bytes.
        for (int k = 1; k <= kRecordSlots; ++k) {
            const auto& r = m_records[size_t(k)];
            if (r.empty()) {
                data.push_back(0);
                continue;
            }
            data.push_back(0x33);
            data.insert(data.end(), r.begin(), r.begin() + kHeaderSize);
        }
    } else if (cmd == "MD" || cmd == "MR") {
        // MD, and MR with slot 0, read the active record. An empty or out-of-range slot answers
        // with no data.
        int n = cmd == "MD" || nSlot == 0 ? m_opts.nActive : nSlot;
        if (n >= 1 && n <= kRecordSlots)
            data = m_records[size_t(n)];
    } else if (cmd == "MW") {
        const auto& p = req.payload;
        // The cylinder count is read only when the payload holds a full header. A written record
        // keeps exactly SizeFor(n) bytes and becomes the active one.
        int n = p.size() >= kHeaderSize ? read_u16le(p.data() + kOffCylinders) : 0;
        if (nSlot >= 1 && nSlot <= kRecordSlots && n >= 1 && n <= kMaxCylinders &&
            p.size() >= SizeFor(n)) {
            m_records[size_t(nSlot)].assign(p.begin(), p.begin() + long(SizeFor(n)));
            m_opts.nActive = nSlot;
        } else {
            Send("ME", Packet("ME", req.nParam, 0, {}));
            return;
        }
    } else if (cmd == "EL") {
        for (int k = 1; k <= kEngineSlots; ++k) {
            const auto& e = m_engines[size_t(k)];
            if (e.empty()) {
                data.push_back(0);
                continue;
            }
            data.push_back(0x33);
            data.insert(data.end(), e.begin(), e.begin() + kEngineHeaderSize);
        }
    } else if (cmd == "ER") {
        data = EngineAnswer(nSlot);
    } else if (cmd == "EW") {
        const auto& p = req.payload;
        if (nSlot < 1 || nSlot > kEngineSlots || p.size() < kEngineHeaderSize) {
            Send("EE", Packet("EE", req.nParam, 0, {}));
            return;
        }
        // The engine slot takes the whole payload, however long it is beyond the header.
        m_engines[size_t(nSlot)] = p;
    } else {
        Send("??", Packet("??", req.nParam, 0, {}));
        return;
    }
    Send(req.cCommand, Packet(cmd.c_str(), req.nParam, req.nIndex, data));
}

// Blocks until one complete request with valid CRCs has arrived. Returns nullopt when bStop is set
// or the connection has been dropped. Partial input stays in m_inbox across calls.
std::optional<CVeloxSim::CRequest> CVeloxSim::NextRequest(const volatile bool& bStop) {
    auto lastByte = Clock::now();
    while (!bStop && !m_bDropped) {
        // Parse what has arrived: marker, header with its CRC, data with its CRC.
        while (m_inbox.size() >= 2 && !(m_inbox[0] == 0xAA && m_inbox[1] == 0x55))
            m_inbox.erase(m_inbox.begin());
        if (m_inbox.size() >= kHeader) {
            const uint8_t* h = m_inbox.data();
            uint32_t n = (uint32_t(GetBE16(h + 6)) << 16) | GetBE16(h + 8);
            // On a bad header CRC or an oversized length, only the first byte is dropped, so the
            // search for the next marker starts just after it.
            if (GetBE16(h + 12) != Crc16({h + 2, 10}) || n > CDSDataMngr::kMaxDataLength) {
                Log("bad request header");
                m_inbox.erase(m_inbox.begin());
                continue;
            }
            if (m_inbox.size() >= kHeader + n) {
                CRequest req{{char(h[2]), char(h[3])}, GetBE16(h + 4), GetBE16(h + 10), {}};
                // The data is valid when the CRC16 over the data plus its CRC comes out zero. A
                // frame with bad data is removed whole.
                bool bGood = n == 0 || Crc16({h + kHeader, n}) == 0;
                if (n >= 2)
                    req.payload.assign(h + kHeader, h + kHeader + n - 2);
                m_inbox.erase(m_inbox.begin(), m_inbox.begin() + long(kHeader + n));
                if (bGood)
                    return req;
                Log("bad request data CRC");
                continue;
            }
        }
        struct pollfd pfd {
            m_master, POLLIN, 0
        };
        // The 100 ms timeout means bStop is checked at least that often while the line is idle.
        int p = ::poll(&pfd, 1, 100);
        if (p > 0 && (pfd.revents & POLLIN)) {
            uint8_t buf[65536];
            ssize_t r = ::read(m_master, buf, sizeof buf);
            if (r > 0) {
                m_inbox.insert(m_inbox.end(), buf, buf + r);
                lastByte = Clock::now();
            }
        } else if (!m_inbox.empty() && Clock::now() - lastByte > kRequestTimeout) {
            Log("incomplete request dropped");
            m_inbox.clear();
        }
    }
    return std::nullopt;
}

// Serves requests one at a time until bStop is set or a Drop fault has closed the line.
void CVeloxSim::Run(const volatile bool& bStop) {
    while (!bStop && !m_bDropped) {
        auto req = NextRequest(bStop);
        if (req)
            Handle(*req);
    }
}
