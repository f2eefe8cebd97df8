/*
 * Tests the .vav measurement file through CVavDoc. In version 3, EncodeVav writes a 1953-byte
 * header, then one 234-byte record per cylinder, then 3602-byte pressure and fuel traces. ReadVav
 * reads the file back under the version that VersionFromMagic takes from the first eight bytes.
 * Helpers build a document with every field set, compare two documents field by field and sample
 * by sample, patch the magic and tag, and assemble a version-1 file from a version-3 one. The
 * tests cover out-of-range stored values, truncated input, the delta coding of traces, saving with
 * a scripted UI, re-reading into a used document and ReadFileInto's size limit.
 */
#include "AtomicFile.h"
#include "ByteIO.h"
#include "DocEnvironment.h"
#include "ScriptedUI.h"
#include "TempDir.h"
#include "VavDoc.h"
#include "VavTrace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Only the UI is overridden. The scripted UI records the window titles, messages and cylinder
// counts that the save and load tests inspect.
class CTestEnv : public CDocEnvironment {
public:
    CUserInterface* UI() const override { return &m_ui; }
    mutable CScriptedUI m_ui;
};

// A document with every stored field set to something other than its default.
void FillRich(CVavDoc& doc, int n, bool pressure, bool fuel) {
    // FillNewDefaults runs first so fields not set below hold defaults. SetCylinderCount provides
    // the n records filled in the loop at the end.
    doc.FillNewDefaults();
    doc.SetCylinderCount(n);
    doc.m_strShipName = "MS Alpha";
    doc.m_strEngineType = "6S50MC";
    doc.m_strEngineId = "A3";
    doc.m_nStrokes = 2;
    doc.m_nRodLength = 2050;
    doc.m_nStroke = 2000;
    doc.m_nBore = 500;
    doc.m_nScavPressure = 25;
    doc.m_nTeeth = 360;
    doc.m_nAirIntakeStart = -1400;
    doc.m_nAirIntakeEnd = 1400;
    doc.m_nExhaustStart = 1100;
    doc.m_nExhaustEnd = -1100;
    doc.m_fMcrPower = 8500.5f;
    doc.m_fMcrRpm = 127.25f;
    doc.m_bVEngine = 1;
    doc.m_bOnePickup = 1;
    doc.m_nVAngle = 450;
    doc.m_nIgnitionR2 = 85;
    doc.m_nDeviceParamA = 12;
    doc.m_nDeviceParamB = 77;
    doc.m_nHeaderWord = -5;
    for (int i = 0; i < 20; ++i)
        doc.m_byFiringOrder[size_t(i)] = uint8_t(i + 1);
    doc.m_nRefIndex = 2;
    doc.m_nReportOptions = -3;
    doc.m_nOptionC = 1;
    doc.m_tMeasured = 1299326400u;
    for (int k = 0; k < 30; ++k) {
        doc.m_aUserVarValue[size_t(k)] = k < 27 ? float(k) * 1.5f : 0.0f;
        doc.m_aUserVarName[size_t(k)] = "Var" + std::to_string(k);
    }
    doc.m_aUserVarLabel = {"Lab A", "Lab B", "Lab C"};
    doc.m_aUserVarName[27] = "Lab A";
    doc.m_aUserVarName[28] = "Lab B";
    doc.m_aUserVarName[29] = "Lab C";
    doc.m_strNote = "Note line 1\r\nline 2";
    doc.m_strOperator = "J. Operator";
    for (size_t i = 0; i < CReportSetup::Size(); ++i)
        doc.m_ReportSetup.bytes[i] = uint8_t(i * 7);
    for (size_t i = 0; i < CDeviceInfo::Size(); ++i)
        doc.m_DeviceInfo.bytes[i] = uint8_t(i * 3 + 1);
    for (int c = 0; c < n; ++c) {
        CCylinder& cyl = *doc.GetCylinder(c);
        cyl.m_nTdcCorrection = uint16_t(c * 10 + 1);
        cyl.m_bHasPressure = pressure;
        cyl.m_bHasFuel = fuel;
        cyl.m_nRpm = uint16_t(1000 + c);
        cyl.m_fPind = 17.25f + c;
        cyl.m_fPi = 1234.5f + c;
        cyl.m_nPign = 1300;
        cyl.m_nAign = -15;
        cyl.m_nPcmp = 1200;
        cyl.m_nPmax = int16_t(1500 + c);
        cyl.m_nAmax = 120;
        cyl.m_nPexp = 500;
        cyl.m_nPpmp = 100;
        cyl.m_nApmp = -80;
        cyl.m_nPopn = 320;
        cyl.m_nAopn = -50;
        cyl.m_nRpmp = 45;
        cyl.m_nPinj = 900;
        cyl.m_nAinj = 30;
        cyl.m_nLinj = 180;
        cyl.m_tCylMeasured = 1299326400u + uint32_t(c);
        cyl.m_nPumpIndex = 745;
        cyl.m_nExhaustTemp = 355;
        cyl.m_nSmoothCount = 3;
        cyl.m_nVit = -12;
        cyl.m_nTestByte = 9;
        cyl.m_Calibration.SetText(CCalibration::kCylSerial, 20, "S" + std::to_string(c));
        cyl.m_nRunHours = 12345;
        cyl.m_nCoolantTemp = 755;
        cyl.m_nPistonTemp = 505;
        cyl.m_nPickups = uint8_t(c % 3);
        // Samples 0 to 3600 inclusive. Pressure is 25 plus a peak of 1400 centred on sample 1800 +
        // c. Fuel is 3 up to sample 1700, climbs 40 per sample to 803 at 1720, holds until 1900
        // and is back to 3 at 1920.
        for (int i = 0; i <= 3600; ++i) {
            if (pressure)
                cyl.SetPressure(i, 25 + int(1400 * std::exp(-std::pow((i - 1800 - c) / 120.0, 2))));
            if (fuel)
                cyl.SetFuel(i, 3 + std::clamp((i - 1700) * 40, 0, 800) -
                                   std::clamp((i - 1900) * 40, 0, 800));
        }
    }
}

// Compares one record field by field. SCOPED_TRACE tags every failure with the cylinder index.
void ExpectSameCylinder(const CCylinder& a, const CCylinder& b, int c) {
    SCOPED_TRACE("cylinder " + std::to_string(c));
    EXPECT_EQ(a.m_nTdcCorrection, b.m_nTdcCorrection);
    EXPECT_EQ(bool(a.m_bHasPressure), bool(b.m_bHasPressure));
    EXPECT_EQ(bool(a.m_bHasFuel), bool(b.m_bHasFuel));
    EXPECT_EQ(a.m_nRpm, b.m_nRpm);
    EXPECT_EQ(a.m_fPind, b.m_fPind);
    EXPECT_EQ(a.m_fPi, b.m_fPi);
    for (auto m :
         {&CCylinder::m_nPign, &CCylinder::m_nAign, &CCylinder::m_nPcmp, &CCylinder::m_nPmax,
          &CCylinder::m_nAmax, &CCylinder::m_nPexp, &CCylinder::m_nPpmp, &CCylinder::m_nApmp,
          &CCylinder::m_nPopn, &CCylinder::m_nAopn, &CCylinder::m_nRpmp, &CCylinder::m_nPinj,
          &CCylinder::m_nAinj, &CCylinder::m_nLinj, &CCylinder::m_nPumpIndex,
          &CCylinder::m_nExhaustTemp, &CCylinder::m_nVit, &CCylinder::m_nCoolantTemp,
          &CCylinder::m_nPistonTemp})
        EXPECT_EQ(a.*m, b.*m);
    EXPECT_EQ(a.m_tCylMeasured, b.m_tCylMeasured);
    EXPECT_EQ(a.m_nSmoothCount, b.m_nSmoothCount);
    EXPECT_EQ(a.m_nTestByte, b.m_nTestByte);
    EXPECT_EQ(a.m_Calibration, b.m_Calibration);
    EXPECT_EQ(a.m_nRunHours, b.m_nRunHours);
    EXPECT_EQ(a.m_nPickups, b.m_nPickups);
    // ASSERT stops at the first differing sample, so a broken trace reports one line rather than
    // thousands.
    for (int i = 0; i <= 3600; ++i) {
        ASSERT_EQ(a.GetPressure(i), b.GetPressure(i)) << "pressure " << i;
        ASSERT_EQ(a.GetFuel(i), b.GetFuel(i)) << "fuel " << i;
    }
}

// Compares every stored header field, then the first m_nCylinders records. The first document may
// hold spare records left from a lowered count; the second must hold exactly m_nCylinders.
void ExpectSameDoc(const CVavDoc& a, const CVavDoc& b) {
    EXPECT_EQ(a.m_strShipName, b.m_strShipName);
    EXPECT_EQ(a.m_strEngineType, b.m_strEngineType);
    EXPECT_EQ(a.m_strEngineId, b.m_strEngineId);
    EXPECT_EQ(a.m_nCylinders, b.m_nCylinders);
    for (auto m : {&CVavDoc::m_nStrokes, &CVavDoc::m_nRodLength, &CVavDoc::m_nStroke,
                   &CVavDoc::m_nBore, &CVavDoc::m_nTeeth})
        EXPECT_EQ(a.*m, b.*m);
    for (auto m : {&CVavDoc::m_nScavPressure, &CVavDoc::m_nAirIntakeStart,
                   &CVavDoc::m_nAirIntakeEnd, &CVavDoc::m_nExhaustStart, &CVavDoc::m_nExhaustEnd,
                   &CVavDoc::m_nVAngle, &CVavDoc::m_nIgnitionR2, &CVavDoc::m_nDeviceParamA,
                   &CVavDoc::m_nDeviceParamB, &CVavDoc::m_nHeaderWord})
        EXPECT_EQ(a.*m, b.*m);
    EXPECT_EQ(a.m_fMcrPower, b.m_fMcrPower);
    EXPECT_EQ(a.m_fMcrRpm, b.m_fMcrRpm);
    EXPECT_EQ(a.m_bVEngine, b.m_bVEngine);
    EXPECT_EQ(a.m_bOnePickup, b.m_bOnePickup);
    EXPECT_EQ(a.m_bFlag0, b.m_bFlag0);
    EXPECT_EQ(a.m_byFiringOrder, b.m_byFiringOrder);
    EXPECT_EQ(a.m_nReportOptions, b.m_nReportOptions);
    EXPECT_EQ(a.m_nOptionC, b.m_nOptionC);
    EXPECT_EQ(a.m_tMeasured, b.m_tMeasured);
    EXPECT_EQ(a.m_aUserVarValue, b.m_aUserVarValue);
    EXPECT_EQ(a.m_aUserVarName, b.m_aUserVarName);
    EXPECT_EQ(a.m_aUserVarLabel, b.m_aUserVarLabel);
    EXPECT_EQ(a.m_strNote, b.m_strNote);
    EXPECT_EQ(a.m_strOperator, b.m_strOperator);
    EXPECT_EQ(a.m_ReportSetup, b.m_ReportSetup);
    EXPECT_EQ(a.m_DeviceInfo, b.m_DeviceInfo);
    // A lowered count keeps extra records in memory; only the first n are the measurement.
    ASSERT_GE(a.CylinderRecords(), a.m_nCylinders);
    ASSERT_EQ(b.CylinderRecords(), b.m_nCylinders);
    for (int c = 0; c < a.m_nCylinders; ++c)
        ExpectSameCylinder(*a.GetCylinder(c), *b.GetCylinder(c), c);
}

// Takes the bytes by value and overwrites the 8-byte magic. When tag is not null, it also
// overwrites the 2-byte presence tag that follows.
std::vector<uint8_t> Patch(std::vector<uint8_t> bytes, const char* magic, const char* tag) {
    std::memcpy(bytes.data(), magic, 8);
    if (tag)
        std::memcpy(bytes.data() + 8, tag, 2);
    return bytes;
}

// Builds a version-1 file: its own date block, a 966-byte note and 52-byte records.
std::vector<uint8_t> MakeVersion1(int day, int month, int year, int n, int smoothing) {
    // The header is built from the first 200 version-3 bytes, then a 12-byte block of day, month,
    // year and two coefficients where version 3 has bytes 200 to 211. Version-3 bytes 212 to 813
    // follow, then 966 bytes of note and 40 of operator, 1820 bytes in all. FillRich without
    // traces keeps the version-3 input to header and records.
    CVavDoc doc;
    FillRich(doc, n, false, false);
    std::vector<uint8_t> v3 = doc.EncodeVav();
    CByteWriter w;
    w.Bytes(v3.data(), 200);
    std::memcpy(w.Data().data(), "DAZEV#10", 8);
    w.U8(uint8_t(day));
    w.U8(uint8_t(month));
    w.I16(int16_t(year));
    w.F32(2.5f);
    w.F32(3.5f);
    w.Bytes(v3.data() + 212, 814 - 212);
    w.Text("legacy note", 966);
    w.Text("old operator", 40);
    for (int c = 0; c < n; ++c) {
        // Record c of the version-3 file starts at 1953 + 234 * c; only its first 50 bytes are
        // kept.
        const uint8_t* rec = v3.data() + 1953 + 234 * size_t(c);
        w.Bytes(rec, 50);
        // After 50 bytes, Pos() - 4 is record byte 46, the smoothing count, at the same offset
        // ReadingRulesForOddStoredValues patches in version 3.
        w.Data()[w.Pos() - 4] = uint8_t(smoothing);
        // Two more bytes make the 52-byte record; the first is read as m_nLegacyByte.
        w.U8(uint8_t(int8_t(-7)));
        w.U8(0);
    }
    return std::move(w.Data());
}

} // namespace

TEST(VavFile, Version3RoundTripsFieldForFieldAndTraceForTrace) {
    for (auto [n, pressure, fuel] : {std::tuple{6, true, true}, std::tuple{20, true, false},
                                     std::tuple{3, false, true}, std::tuple{1, false, false}}) {
        CVavDoc doc;
        FillRich(doc, n, pressure, fuel);
        std::vector<uint8_t> bytes = doc.EncodeVav();
        ASSERT_EQ(CVavDoc::VersionFromMagic(bytes), VAV_VERSION_3);
        CVavDoc back;
        ASSERT_TRUE(back.ReadVav(bytes, VAV_VERSION_3));
        ExpectSameDoc(doc, back);
        // Encoding the read document must give the same bytes, so no field is lost or changed on
        // the way through.
        EXPECT_EQ(back.EncodeVav(), bytes);
        size_t traces = size_t(pressure) + size_t(fuel);
        // For n = 6 with both traces: 1953 + 6 * 234 + 2 * 3602 * 6 = 46581 bytes.
        EXPECT_EQ(bytes.size(), 1953 + 234 * size_t(n) + traces * 3602 * size_t(n));
    }
}

TEST(VavFile, TagFollowsThePresenceFlags) {
    struct {
        bool pressure, fuel;
        const char* tag;
    } cases[] = {
        {true, true, "DL"}, {true, false, "CL"}, {false, true, "FL"}, {false, false, "NO"}};
    for (auto& tc : cases) {
        CVavDoc doc;
        FillRich(doc, 2, tc.pressure, tc.fuel);
        auto bytes = doc.EncodeVav();
        EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 10), tc.tag);
    }
}

// Each case writes one stored value into a fresh encoding and reads back one field. At offset 64,
// 80 and 99 are kept while 79 and 100 become 98. At 66, 3 is kept and 2 becomes 40. At 68, 99 is
// kept and 100 becomes 16.
TEST(VavFile, HeaderValuesOutOfRangeTakeTheirFallbacks) {
    struct {
        size_t offset;
        int16_t stored;
        int16_t CVavDoc::*field;
        int16_t expected;
    } cases[] = {{64, 100, &CVavDoc::m_nIgnitionR2, 98},   {64, 80, &CVavDoc::m_nIgnitionR2, 80},
                 {64, 99, &CVavDoc::m_nIgnitionR2, 99},    {64, 79, &CVavDoc::m_nIgnitionR2, 98},
                 {66, 2, &CVavDoc::m_nDeviceParamA, 40},   {66, 3, &CVavDoc::m_nDeviceParamA, 3},
                 {68, 100, &CVavDoc::m_nDeviceParamB, 16}, {68, 99, &CVavDoc::m_nDeviceParamB, 99}};
    CVavDoc doc;
    FillRich(doc, 2, false, false);
    for (auto& tc : cases) {
        auto bytes = doc.EncodeVav();
        write_u16le(bytes.data() + tc.offset, uint16_t(tc.stored));
        CVavDoc back;
        ASSERT_TRUE(back.ReadVav(bytes, VAV_VERSION_3));
        EXPECT_EQ(back.*tc.field, tc.expected) << tc.offset << " " << tc.stored;
    }
}

TEST(VavFile, ReadingRulesForOddStoredValues) {
    CVavDoc doc;
    FillRich(doc, 2, false, false);
    auto bytes = doc.EncodeVav();
    bytes[1953 + 46] = 200;             // smoothing count of cylinder 1
    write_u16le(bytes.data() + 150, 0); // strokes
    bytes[144] = uint8_t(int8_t(-1));   // reference index
    write_u16le(bytes.data() + 1953 + 214, uint16_t(40000 & 0xFFFF));
    CVavDoc back;
    ASSERT_TRUE(back.ReadVav(bytes, VAV_VERSION_3));
    // A stored 200 comes back as 127 and zero strokes as 1. A reference index of -1 is only
    // required to land in 0 to 2.
    EXPECT_EQ(back.GetCylinder(0)->m_nSmoothCount, 127);
    EXPECT_EQ(back.m_nStrokes, 1);
    EXPECT_GE(back.m_nRefIndex, 0);
    EXPECT_LE(back.m_nRefIndex, 2);
    // 40000 written into 16 bits reads as a signed value: 40000 - 65536 = -25536.
    EXPECT_EQ(back.GetCylinder(0)->m_nRunHours, -25536);

    // The same wrap happens when the document itself holds 40000, so it comes from the 16-bit
    // field, not from the patch.
    doc.GetCylinder(1)->m_nRunHours = 40000;
    CVavDoc back2;
    ASSERT_TRUE(back2.ReadVav(doc.EncodeVav(), VAV_VERSION_3));
    EXPECT_EQ(back2.GetCylinder(1)->m_nRunHours, -25536);
}

TEST(VavFile, MoreThanTwentyCylindersFails) {
    CVavDoc doc;
    FillRich(doc, 2, false, false);
    auto bytes = doc.EncodeVav();
    // Offset 80 holds the cylinder count. On the same bytes, 21 makes ReadVav fail and 20
    // succeeds.
    write_u16le(bytes.data() + 80, 21);
    CVavDoc back;
    EXPECT_FALSE(back.ReadVav(bytes, VAV_VERSION_3));
    write_u16le(bytes.data() + 80, 20);
    EXPECT_TRUE(back.ReadVav(bytes, VAV_VERSION_3));
}

TEST(VavFile, TraceCarrySpreadsALargeJump) {
    uint16_t s[3601];
    const int i = 1000;
    for (int k = 0; k <= 3600; ++k)
        s[k] = k <= i ? 100 : 400;
    uint8_t bytes[3602];
    // Each byte holds s[k] - s[k+1] as a signed 8-bit step, and what does not fit is carried to
    // the next byte: -300 is written as -128, the remaining -172 as -128, then -44.
    EncodeTrace(s, bytes);
    // Differences run backwards (s[k] - s[k+1]), so the rise is written as three falls.
    EXPECT_EQ(int8_t(bytes[i]), -128);
    EXPECT_EQ(int8_t(bytes[i + 1]), -128);
    EXPECT_EQ(int8_t(bytes[i + 2]), -44);
    uint16_t back[3601];
    // As the expected values show, decoding runs from the last sample down, adding each step. That
    // gives 400 - 44 = 356 at 1002, 356 - 128 = 228 at 1001 and 228 - 128 = 100 at 1000. Only the
    // two samples inside the carry differ from the input.
    DecodeTrace(bytes, back);
    // The rise of 300 arrives as +128, +128, +44; every other sample decodes exactly.
    for (int k = 0; k <= 3600; ++k) {
        int expected = k == i + 1 ? 228 : k == i + 2 ? 356 : s[k];
        ASSERT_EQ(back[k], expected) << k;
    }
}

TEST(VavFile, DocumentWithoutTracesEndsAfterTheLastRecord) {
    CVavDoc doc;
    FillRich(doc, 5, false, false);
    // Without traces the file is 1953 + 5 * 234 = 3123 bytes, ending with the fifth record.
    EXPECT_EQ(doc.EncodeVav().size(), 1953u + 5 * 234);
}

TEST(VavFile, Version1DateNoteAndRecords) {
    auto bytes = MakeVersion1(15, 6, 2009, 3, 200);
    ASSERT_EQ(CVavDoc::VersionFromMagic(bytes), VAV_VERSION_1);
    CVavDoc doc;
    ASSERT_TRUE(doc.ReadVav(bytes, VAV_VERSION_1));
    // The day, month and year block becomes m_tMeasured at midnight of that day in local time.
    std::time_t t = std::time_t(doc.m_tMeasured);
    std::tm lt{};
    localtime_r(&t, &lt);
    EXPECT_EQ(lt.tm_year + 1900, 2009);
    EXPECT_EQ(lt.tm_mon + 1, 6);
    EXPECT_EQ(lt.tm_mday, 15);
    EXPECT_EQ(lt.tm_hour, 0);
    EXPECT_EQ(lt.tm_min, 0);
    EXPECT_EQ(doc.m_fCylCoeff, 2.5f);
    EXPECT_EQ(doc.m_fFuelCoeff, 3.5f);
    EXPECT_EQ(doc.m_strNote, "legacy note");
    EXPECT_EQ(doc.m_strOperator, "old operator");
    ASSERT_EQ(doc.CylinderRecords(), 3);
    // Cylinder 2's Pmax of 1502 is FillRich's 1500 + c, so version-1 records start right after the
    // 1820-byte header.
    EXPECT_EQ(doc.GetCylinder(2)->m_nPmax, 1502);
    EXPECT_EQ(doc.GetCylinder(2)->m_nLegacyByte, -7);
    // As in version 3, a stored smoothing count of 200 comes back as 127.
    EXPECT_EQ(doc.GetCylinder(0)->m_nSmoothCount, 127);
    // FillRich gave cylinder 1 one pickup, so the expected 2 does not come from the record.
    EXPECT_EQ(doc.GetCylinder(1)->m_nPickups, 2); // not in a version-1 record
}

TEST(VavFile, Version2ShortFuelTraceFillsAroundTdc) {
    CVavDoc doc;
    FillRich(doc, 2, false, false);
    // A version-2 file with tag FL: the version-3 header and records, then, for each cylinder, 600
    // one-byte steps and a 16-bit value in bytes 600 and 601.
    auto bytes = Patch(doc.EncodeVav(), "DAZEV#20", "FL");
    for (int c = 0; c < 2; ++c) {
        uint8_t trace[602] = {};
        for (int j = 0; j < 600; ++j)
            trace[j] = uint8_t(int8_t(j % 2 ? -1 : 1));
        write_u16le(trace + 600, uint16_t(500 + c));
        bytes.insert(bytes.end(), trace, trace + 602);
    }
    CVavDoc back;
    ASSERT_TRUE(back.ReadVav(bytes, VAV_VERSION_2));
    const CCylinder& c1 = *back.GetCylinder(1);
    // Only samples 1600 to 2200 are filled. The value 501 sits at 2200, and each earlier sample
    // adds its step, so the alternating +1 and -1 give 500 and 501 and sum to zero by 1600.
    EXPECT_EQ(c1.GetFuel(1599), 0);
    EXPECT_EQ(c1.GetFuel(2201), 0);
    EXPECT_EQ(c1.GetFuel(2200), 501);
    EXPECT_EQ(c1.GetFuel(2199), 500); // 501 + d[599] = -1
    EXPECT_EQ(c1.GetFuel(2198), 501);
    EXPECT_EQ(c1.GetFuel(1600), 501);
    EXPECT_EQ(c1.GetPressure(1800), 0);
}

TEST(VavFile, UnknownMagicAndUnknownTag) {
    auto bytes = MakeVersion1(1, 1, 2000, 1, 0);
    // Byte 6 is the version digit of the magic, and 4 is not a known version. Two bytes are too
    // few to hold a magic at all.
    bytes[6] = '4';
    EXPECT_EQ(CVavDoc::VersionFromMagic(bytes), VAV_VERSION_UNKNOWN);
    EXPECT_EQ(CVavDoc::VersionFromMagic(std::vector<uint8_t>{'D', 'A'}), VAV_VERSION_UNKNOWN);

    CVavDoc doc;
    FillRich(doc, 2, true, false);
    // A file with an unknown tag still reads, but as if no traces were present, so the pressure
    // written after the records is not taken.
    auto v3 = Patch(doc.EncodeVav(), "DAZEV#30", "XX");
    CVavDoc back;
    ASSERT_TRUE(back.ReadVav(v3, VAV_VERSION_3));
    EXPECT_EQ(back.GetCylinder(0)->GetPressure(1800), 0);
}

TEST(VavFile, EveryTruncationKeepsDefaultsAndNeverReadsPastTheEnd) {
    CVavDoc doc;
    FillRich(doc, 2, true, true);
    auto bytes = doc.EncodeVav();
    CVavDoc fresh;
    // Every length up to 2500 is tried, then every 97th; each cut must still read successfully.
    for (size_t len = 0; len < bytes.size(); len += (len < 2500 ? 1 : 97)) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(len));
        CVavDoc back;
        ASSERT_TRUE(back.ReadVav(cut, VAV_VERSION_3)) << len;
        if (len < 10) {
            EXPECT_EQ(back.m_strShipName, fresh.m_strShipName);
        }
        ASSERT_GE(back.CylinderRecords(), int(back.m_nCylinders)) << len;
        // Until cylinder 0's whole pressure trace is present, 1953 + 468 + 3602 = 6023 bytes, none
        // of its samples is taken.
        if (len < 1953 + 2 * 234 + 3602 && back.CylinderRecords() > 0) {
            EXPECT_EQ(back.GetCylinder(0)->GetPressure(1800), 0) << len;
        }
    }
}

TEST(VavFile, SaveAppendsTheExtensionOnlyWhenMissing) {
    // The extension check ignores case, and .va does not count as the extension.
    EXPECT_EQ(CVavDoc::WithVavExtension("/d/a"), "/d/a.vav");
    EXPECT_EQ(CVavDoc::WithVavExtension("/d/a.VAV"), "/d/a.VAV");
    EXPECT_EQ(CVavDoc::WithVavExtension("/d/a.vav"), "/d/a.vav");
    EXPECT_EQ(CVavDoc::WithVavExtension("/d/a.va"), "/d/a.va.vav");

    CTempDir dir;
    CTestEnv env;
    CVavDoc doc(&env);
    FillRich(doc, 2, true, false);
    doc.SetModifiedFlag();
    ASSERT_TRUE(doc.WriteVav(dir.File("ship")));
    // A successful write clears the modified flag and sets the window title once, with the full
    // path.
    EXPECT_FALSE(doc.IsModified());
    auto bytes = ReadFileBytes(dir.File("ship.vav"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, doc.EncodeVav());
    ASSERT_EQ(env.m_ui.m_titles.size(), 1u);
    EXPECT_EQ(env.m_ui.m_titles[0], " TOLVAN SEAS Velox File Viewer - " + dir.File("ship.vav"));

    CVavDoc back(&env);
    // Loading takes the file's folder as the data folder and reports the cylinder count to the UI.
    ASSERT_TRUE(back.LoadVavFile(*bytes, VAV_VERSION_3, dir.File("ship.vav")));
    EXPECT_EQ(back.m_strDataFolder, dir.Path());
    EXPECT_EQ(env.m_ui.m_cylinderCounts.back(), 2);
    EXPECT_EQ(back.m_nPaMaxPressure, 160);
}

TEST(VavFile, FailedSaveKeepsTheOldFileAndLeavesNoPartialFile) {
    CTempDir dir;
    CTestEnv env;
    CVavDoc doc(&env);
    FillRich(doc, 3, true, true);
    const std::string path = dir.File("keep.vav");
    ASSERT_TRUE(doc.WriteVav(path));
    auto before = ReadFileBytes(path);
    ASSERT_TRUE(before);

    // A folder that cannot be written: as root permissions do not stop us, use a path whose
    // "folder" is a regular file, which fails for everyone.
    doc.m_strShipName = "changed";
    doc.SetModifiedFlag();
    EXPECT_FALSE(doc.WriteVav(path + "/inside.vav"));
    EXPECT_TRUE(doc.IsModified());
    ASSERT_FALSE(env.m_ui.m_messages.empty());
    EXPECT_EQ(env.m_ui.m_messages.back().strText,
              "File could not be Saved.\nCheck disk space or write protection!");

    // A full disk: /dev/full accepts the open and fails the write; the rename never happens.
    std::vector<uint8_t> big(1 << 16, 0xAB);
    EXPECT_FALSE(WriteFileAtomically("/dev/full/x", big));

    // Root ignores folder permissions, so the read-only folder case runs only for other users, and
    // the mode is restored afterwards.
    if (::geteuid() != 0) {
        ::chmod(dir.Path().c_str(), 0500);
        EXPECT_FALSE(doc.WriteVav(path));
        ::chmod(dir.Path().c_str(), 0700);
    }
    auto after = ReadFileBytes(path);
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, *before);
    // Nothing but the one file is in the folder.
    int files = 0;
    // A single entry shows that no failed save left a temporary file beside keep.vav.
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, 1);
}

// A document read file after file keeps its records: emptied and re-read, it holds what a new
// document reading the same file holds, and it made no new records.
TEST(VavFile, RereadingADocumentGivesWhatANewDocumentReads) {
    // One document reads big, then small, big, small, which covers both a shrinking and a growing
    // cylinder count.
    CVavDoc big, small;
    FillRich(big, 20, true, true);
    FillRich(small, 6, true, false);
    small.m_bVEngine = 0;
    small.m_strShipName = "MS Beta";
    small.GetCylinder(2)->m_nPign = 77;
    const std::vector<uint8_t> bigBytes = big.EncodeVav(), smallBytes = small.EncodeVav();

    CVavDoc doc;
    ASSERT_TRUE(doc.ReadVav(bigBytes, VAV_VERSION_3));
    const CCylinder* first = doc.GetCylinder(0);
    // A value only the reused record carries. If re-reading did not reset it, the comparison with
    // a fresh read would fail.
    doc.GetCylinder(0)->m_nSmoothCount = 5; // state a new record must not inherit
    for (const std::vector<uint8_t>* bytes : {&smallBytes, &bigBytes, &smallBytes}) {
        doc.DeleteContents();
        ASSERT_TRUE(doc.ReadVav(*bytes, VAV_VERSION_3));
        CVavDoc fresh;
        ASSERT_TRUE(fresh.ReadVav(*bytes, VAV_VERSION_3));
        ExpectSameDoc(fresh, doc);
        EXPECT_EQ(doc.EncodeVav(), *bytes);
        // The raw fuel buffers are compared too, over all kSamples, including those of files
        // without a fuel trace.
        for (int i = 0; i < doc.CylinderRecords(); ++i)
            EXPECT_TRUE(std::equal(doc.GetCylinder(i)->FuelData(),
                                   doc.GetCylinder(i)->FuelData() + CCylinder::kSamples,
                                   fresh.GetCylinder(i)->FuelData()))
                << i;
        // The first record's address never changes, so re-reading reuses the records instead of
        // allocating new ones.
        EXPECT_EQ(doc.GetCylinder(0), first);
    }
}

TEST(ReadFileInto, WholeFilesUpToTheLimit) {
    CTempDir dir;
    auto make = [&](const char* name, size_t n) {
        const std::string path = dir.File(name);
        std::ofstream(path, std::ios::binary) << std::string(n, 'x');
        return path;
    };
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        EReadFile result;
        size_t bytes;
    };
    const Case cases[] = {
        {make("small", 10), EReadFile::kOk, 10},
        {make("empty", 0), EReadFile::kOk, 0},
        {make("limit", 100), EReadFile::kOk, 100},
        {make("over", 101), EReadFile::kTooLarge, 0},
        {dir.File("missing"), EReadFile::kCannotOpen, 0},
        {dir.Path(), EReadFile::kFolder, 0},
        {"/dev/zero", EReadFile::kTooLarge, 0}, // endless: stops past the limit
        {fifo, EReadFile::kOk, 42},
    };
    std::vector<uint8_t> buffer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::thread writer;
        // Opening a FIFO for writing blocks until a reader opens it, so the writer runs on its own
        // thread while ReadFileInto reads the 42 bytes.
        if (c.path == fifo)
            writer =
                std::thread([&] { std::ofstream(fifo, std::ios::binary) << std::string(42, 'p'); });
        // n starts at 99 so each case shows that the call sets it, to 0 on every failure.
        size_t n = 99;
        EXPECT_EQ(ReadFileInto(c.path, buffer, 100, n), c.result);
        EXPECT_EQ(n, c.bytes);
        if (c.result == EReadFile::kOk) {
            EXPECT_EQ(
                std::count(buffer.begin(), buffer.begin() + long(n), c.path == fifo ? 'p' : 'x'),
                long(n));
        }
        if (writer.joinable())
            writer.join();
    }
    // The storage stays: reading again allocates nothing.
    const uint8_t* data = buffer.data();
    size_t n = 0;
    ASSERT_EQ(ReadFileInto(make("again", 7), buffer, 100, n), EReadFile::kOk);
    EXPECT_EQ(n, 7u);
    // The earlier reads left enough storage for 7 bytes, so the buffer's pointer is unchanged.
    EXPECT_EQ(buffer.data(), data);
}
