// The packet protocol against the simulator on a pseudo-terminal: every command of the table
// and every fault the simulator can inject.
#include "AtomicFile.h"
#include "DSDataMngr.h"
#include "RecordImage.h"
#include "ScriptedUI.h"
#include "SimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

std::unique_ptr<CSimProcess> StartSim(std::vector<std::string> args) {
    auto sim = std::make_unique<CSimProcess>(args);
    if (!sim->Path().empty())
        sim->Attach();
    return sim;
}

std::vector<uint8_t> ImageCopy(CDSDataMngr& m, int nBytes) {
    auto img = m.RecordImage();
    return {img.begin(), img.begin() + nBytes};
}

} // namespace

TEST(DeviceLinkTest, EveryCommandOfTheTable) {
    auto sim = StartSim({"--synthetic", "5", "--cylinders", "3", "--serial", "QS-777"});
    ASSERT_FALSE(sim->Path().empty());
    CDSDataMngr m;
    CScriptedUI ui;
    ASSERT_TRUE(m.EnsureConnected(&ui));
    EXPECT_EQ(m.Port().m_strName, "Velox QS (simulated)");

    CDSDataMngr::CDeviceData info{};
    ASSERT_EQ(m.ReadDeviceInfo(info), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.data())), "QS-777");

    std::vector<uint8_t> list;
    ASSERT_EQ(m.ListRecords(list), 0);
    EXPECT_EQ(list.size(), 5 * (1 + RecordImage::kHeaderSize) + 55);

    const int nSize = int(RecordImage::SizeFor(3));
    ASSERT_EQ(m.ReadRecord(1), nSize);
    auto rec1 = ImageCopy(m, nSize);
    ASSERT_EQ(m.ReadRecord(0), nSize) << "the active record";
    EXPECT_EQ(ImageCopy(m, nSize), rec1);
    ASSERT_EQ(m.ReadRecord(2), nSize);
    auto rec2 = ImageCopy(m, nSize);
    EXPECT_NE(rec2, rec1);
    EXPECT_EQ(m.ReadRecord(7), 0) << "an empty slot";

    std::copy(rec2.begin(), rec2.end(), m.RecordImage().begin());
    ASSERT_EQ(m.WriteRecord(9, size_t(nSize)), 0);
    ASSERT_EQ(m.ReadRecord(9), nSize);
    EXPECT_EQ(ImageCopy(m, nSize), rec2) << "what MW sent reads back";

    ASSERT_EQ(m.ListEngines(list), 0);
    EXPECT_EQ(list.size(), 5 * (1 + RecordImage::kEngineHeaderSize) + 25);
    std::vector<uint8_t> engine;
    ASSERT_EQ(m.ReadEngine(2, engine), 0);
    ASSERT_EQ(engine.size(), RecordImage::kHeaderSize);
    std::vector<uint8_t> payload(engine.begin(), engine.begin() + 108 + 6);
    payload[108] = 0x2A; // cylinder 1's TDC angle
    ASSERT_EQ(m.WriteEngine(7, payload), 0);
    ASSERT_EQ(m.ReadEngine(7, engine), 0);
    EXPECT_TRUE(std::equal(payload.begin(), payload.end(), engine.begin()));
    EXPECT_NE(m.WriteEngine(31, payload), 0) << "the instrument refuses a slot it lacks";
    EXPECT_TRUE(m.IsConnected());
}

// Each fault hits the first answer to "MR" or "DS"; the next request must work again (unless the
// line went away), and nothing waits past the receive deadline. Faults that make the host stop
// reading early go on the short "DS" answer: the rest of a long answer would still be on its way
// when the next request starts, as it would be from a real instrument.
TEST(DeviceLinkTest, InjectedFaults) {
    struct CCase {
        const char* pszName;
        const char* pszOn; // the faulty answer: a record or the device information
        std::vector<std::string> args;
        int nDeadlineMs; // 0: the real 10 s
        int nReceive;    // result of the faulty receive
        bool bConnected; // connected flag afterwards
    } cases[] = {
        {"noise before the marker", "MR", {"--fault", "noise"}, 0, 0, true},
        {"0x55 before the packet", "MR", {"--fault", "first-55"}, 0, 0, true},
        {"0x55 as the first byte, no other", "DS", {"--fault", "no-marker"}, 600, 102, true},
        {"wrong header CRC", "DS", {"--fault", "header-crc"}, 0, 102, true},
        {"wrong data CRC", "MR", {"--fault", "data-crc"}, 0, 101, false},
        {"stall before the answer, within the deadline",
         "MR",
         {"--fault", "stall", "--stall-ms", "1300", "--stall-at", "1"},
         0,
         0,
         true},
        {"stall past the deadline",
         "MR",
         {"--fault", "stall", "--stall-ms", "1500", "--stall-at", "1"},
         300,
         102,
         true},
        {"stall inside the data",
         "MR",
         {"--fault", "stall", "--stall-ms", "900", "--stall-at", "4000"},
         0,
         101,
         false},
        {"answer shorter than announced", "MR", {"--fault", "short"}, 0, 101, false},
        {"line gone mid-record", "MR", {"--fault", "drop"}, 0, 101, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        // The link test's own "DS" goes through untouched.
        std::vector<std::string> args = {"--synthetic",   "2",
                                         "--cylinders",   "4",
                                         "--fault-on",    c.pszOn,
                                         "--fault-count", "1",
                                         "--fault-skip",  std::string(c.pszOn) == "DS" ? "1" : "0"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto sim = StartSim(args);
        ASSERT_FALSE(sim->Path().empty());
        CDSDataMngr m;
        if (c.nDeadlineMs)
            m.SetReceiveDeadline(std::chrono::milliseconds(c.nDeadlineMs));
        CScriptedUI ui;
        ASSERT_TRUE(m.EnsureConnected(&ui));

        auto t0 = std::chrono::steady_clock::now();
        CDSDataMngr::CDeviceData info{};
        int r =
            std::string(c.pszOn) == "DS" ? (m.ReadDeviceInfo(info) == 0 ? 1 : -1) : m.ReadRecord(1);
        auto elapsed = std::chrono::steady_clock::now() - t0;
        EXPECT_EQ(m.LastReceiveResult(), c.nReceive);
        EXPECT_EQ(r > 0, c.nReceive == 0);
        EXPECT_EQ(m.IsConnected(), c.bConnected);
        EXPECT_LT(elapsed, 11s) << "no wait past the deadline";
        if (r > 0 && std::string(c.pszOn) == "MR") {
            EXPECT_EQ(r, int(RecordImage::SizeFor(4)));
        }

        if (std::string(c.pszName) == "line gone mid-record") {
            EXPECT_FALSE(m.EnsureConnected(&ui));
            continue;
        }
        EXPECT_EQ(m.ReadRecord(2), int(RecordImage::SizeFor(4))) << "the next request works";
    }
}

// A failed transfer must leave the user's file as it was; a good one writes it.
TEST(DeviceLinkTest, VavtoolReadKeepsTheFileOnFailure) {
    CTempDir dir;
    const std::string target = dir.File("mine.vav");
    const std::vector<uint8_t> original = {'k', 'e', 'e', 'p'};
    ASSERT_TRUE(WriteFileAtomically(target, original));
    {
        auto sim = StartSim({"--synthetic", "2", "--fault", "data-crc", "--fault-on", "MR"});
        const CProgramResult r =
            RunProgram({CSimProcess::VavtoolBinary(), "device", "read", "1", "-o", target});
        EXPECT_EQ(r.nStatus, 1);
        EXPECT_NE(r.strErr.find("nothing written"), std::string::npos) << r.strErr;
        EXPECT_EQ(*ReadFileBytes(target), original);
    }
    auto sim = StartSim({"--synthetic", "2", "--cylinders", "4"});
    CProgramResult r =
        RunProgram({CSimProcess::VavtoolBinary(), "device", "read", "2", "-o", target});
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_NE(*ReadFileBytes(target), original);
    r = RunProgram({CSimProcess::VavtoolBinary(), "device", "info"});
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_NE(r.strOut.find("Serial Number    :  QS-004711"), std::string::npos) << r.strOut;

    ::setenv("VELOX_QS_DEVICES", "", 1);
    r = RunProgram({CSimProcess::VavtoolBinary(), "device", "list"});
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_NE(r.strErr.find("'Velox QS' connection failed."), std::string::npos) << r.strErr;
}
