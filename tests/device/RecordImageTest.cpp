// The instrument's record image, its lists and its packed time.
#include "RecordImage.h"
#include "ByteIO.h"
#include "DeviceLists.h"
#include "DocEnvironment.h"
#include "PackedTime.h"
#include "VavDoc.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstdlib>
#include <ctime>

using namespace RecordImage;

namespace {

// Times in these tests are read in UTC so expectations do not depend on the machine.
struct CUtc {
    CUtc() {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
};
const CUtc g_utc;

std::vector<uint8_t> Image(int nCylinders) {
    std::vector<uint8_t> img(SizeFor(kMaxCylinders), 0);
    write_u16le(&img[kOffCylinders], uint16_t(nCylinders));
    img[kOffStrokes] = 2;
    return img;
}

void FillDoc(CVavDoc& doc, int n) {
    doc.FillNewDefaults();
    doc.SetCylinderCount(n);
    doc.m_strShipName = "MS Alpha";
    doc.m_strEngineType = "6S50MC";
    doc.m_strEngineId = "A3";
    doc.m_nStrokes = 4;
    doc.m_nBore = 500;
    doc.m_nStroke = 2000;
    doc.m_nRodLength = 2400;
    doc.m_nTeeth = 360;
    doc.m_nVAngle = 450;
    doc.m_nAirIntakeStart = -1100;
    doc.m_nExhaustEnd = 1234;
    doc.m_fMcrRpm = 127.5f;
    doc.m_fMcrPower = 8000.4f;
    doc.m_bOnePickup = 1;
    doc.m_nIgnitionR2 = 92;
    doc.m_nScavPressure = 31;
    doc.m_tMeasured = 1300000000;
    doc.m_DeviceInfo.SetTdcModified(1290000000);
    doc.m_DeviceInfo.SetText(CDeviceInfo::kSerialNumber, 10, "SN-12345");
    doc.m_DeviceInfo.SetU16(CDeviceInfo::kSoftwareVersion, 421);
    for (int i = 0; i < 12; ++i)
        doc.m_byFiringOrder[size_t(i)] = uint8_t(i + 1);
    for (int c = 0; c < n; ++c) {
        CCylinder& cyl = *doc.GetCylinder(c);
        cyl.m_bHasPressure = 1;
        cyl.m_bHasFuel = c % 2;
        cyl.m_nRpm = uint16_t(1000 + c);
        cyl.m_fPi = 512.3f + float(c);
        cyl.m_fPind = 17.25f;
        cyl.m_nPmax = int16_t(1400 + c);
        cyl.m_nAmax = -15;
        cyl.m_nLinj = 180;
        cyl.m_nTdcCorrection = uint16_t(3590 - c);
        cyl.m_nRunHours = 123456 + c;
        cyl.m_nPistonTemp = -12;
        cyl.m_tCylMeasured = 1300000000u + uint32_t(c);
        cyl.m_Calibration.SetText(CCalibration::kCylSerial, 10, "CS" + std::to_string(c));
        cyl.m_Calibration.SetF32(CCalibration::kCylCoeff, 2.5f);
        cyl.m_Calibration.SetU32(CCalibration::kCylCalDate, 1250000000);
        for (int i = 0; i < CCylinder::kSamples; ++i) {
            cyl.SetPressure(i, (i * 7 + c) & 0xFFFF);
            cyl.SetFuel(i, (i * 3 + c) & 0x7FFF);
        }
        cyl.SetPressure(3600, cyl.GetPressure(3599));
        cyl.SetFuel(3600, cyl.GetFuel(3599));
    }
}

} // namespace

TEST(RecordImageTest, TwentyCylindersRoundTrip) {
    CVavDoc src;
    FillDoc(src, 20);
    std::vector<uint8_t> img(SizeFor(20), 0);
    ASSERT_EQ(StoreRecordImage(src, img), SizeFor(20));
    ASSERT_EQ(SizeFor(20), 290936u);

    CVavDoc dst;
    dst.FillNewDefaults();
    ASSERT_TRUE(LoadRecordImage(dst, img));
    EXPECT_EQ(dst.m_nCylinders, 20);
    EXPECT_EQ(dst.CylinderRecords(), 20);
    EXPECT_EQ(dst.m_strShipName, "MS Alpha");
    EXPECT_EQ(dst.m_strEngineType, "6S50MC");
    EXPECT_EQ(dst.m_strEngineId, "A3");
    EXPECT_EQ(dst.m_nStrokes, 4);
    EXPECT_EQ(dst.m_nBore, 500);
    EXPECT_EQ(dst.m_nTeeth, 360);
    EXPECT_EQ(dst.m_nVAngle, 450);
    EXPECT_EQ(dst.m_nAirIntakeStart, -1100);
    EXPECT_EQ(dst.m_nExhaustEnd, 1234);
    EXPECT_FLOAT_EQ(dst.m_fMcrRpm, 127.5f);
    EXPECT_NEAR(dst.m_fMcrPower, 8000.4f, 0.01);
    EXPECT_EQ(dst.m_bOnePickup, 1);
    EXPECT_EQ(dst.m_nIgnitionR2, 92);
    EXPECT_EQ(dst.m_nScavPressure, 31);
    EXPECT_EQ(dst.m_tMeasured, 1300000000u);
    EXPECT_EQ(dst.m_DeviceInfo.GetTdcModified(), 1290000000u);
    EXPECT_EQ(dst.m_DeviceInfo.GetSerialNumber(), "SN-12345");
    EXPECT_EQ(dst.m_DeviceInfo.GetSoftwareVersion(), 421);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(dst.m_byFiringOrder[size_t(i)], i + 1);
    for (int c = 0; c < 20; ++c) {
        SCOPED_TRACE(c);
        const CCylinder& a = *src.GetCylinder(c);
        const CCylinder& b = *dst.GetCylinder(c);
        EXPECT_EQ(b.m_bHasPressure, a.m_bHasPressure);
        EXPECT_EQ(b.m_bHasFuel, a.m_bHasFuel);
        EXPECT_EQ(b.m_nRpm, a.m_nRpm);
        EXPECT_NEAR(b.m_fPi, a.m_fPi, 0.05);
        EXPECT_NEAR(b.m_fPind, a.m_fPind, 0.005);
        EXPECT_EQ(b.m_nPmax, a.m_nPmax);
        EXPECT_EQ(b.m_nAmax, a.m_nAmax);
        EXPECT_EQ(b.m_nLinj, a.m_nLinj);
        EXPECT_EQ(b.m_nTdcCorrection, a.m_nTdcCorrection);
        EXPECT_EQ(b.m_nRunHours, a.m_nRunHours);
        EXPECT_EQ(b.m_nPistonTemp, a.m_nPistonTemp);
        EXPECT_EQ(b.m_tCylMeasured, a.m_tCylMeasured);
        EXPECT_EQ(b.m_Calibration.GetText(CCalibration::kCylSerial, 10), "CS" + std::to_string(c));
        EXPECT_FLOAT_EQ(b.m_Calibration.GetF32(CCalibration::kCylCoeff), 2.5f);
        EXPECT_EQ(b.m_Calibration.GetU32(CCalibration::kCylCalDate), 1250000000u);
        EXPECT_EQ(b.m_crColor, src.Env().CylinderColor(c));
        for (int i = 0; i < CCylinder::kSamples; ++i) {
            ASSERT_EQ(b.GetPressure(i), a.GetPressure(i)) << i;
            ASSERT_EQ(b.GetFuel(i), a.GetFuel(i)) << i;
        }
    }
}

TEST(RecordImageTest, CylinderCountOutsideOneToTwentyIsRefused) {
    for (int n : {0, 21, 1000}) {
        CVavDoc doc;
        doc.FillNewDefaults();
        EXPECT_FALSE(LoadRecordImage(doc, Image(n))) << n;
        EXPECT_EQ(doc.m_nCylinders, 8) << "document untouched";
        EXPECT_EQ(doc.CylinderRecords(), 8);
    }
    for (int n : {1, 20}) {
        CVavDoc doc;
        EXPECT_TRUE(LoadRecordImage(doc, Image(n))) << n;
        EXPECT_EQ(doc.CylinderRecords(), n);
    }
    CVavDoc doc;
    doc.FillNewDefaults();
    doc.m_nCylinders = 0;
    std::vector<uint8_t> img(SizeFor(20), 0xEE);
    EXPECT_EQ(StoreRecordImage(doc, img), 0u);
    EXPECT_EQ(img[0], 0xEE) << "nothing written";
}

TEST(RecordImageTest, HeaderReadingRules) {
    struct CCase {
        int nStrokes, nExpectStrokes, nR2, nExpectR2;
    } cases[] = {{2, 2, 85, 85}, {4, 4, 80, 80}, {3, 2, 99, 99}, {0, 2, 100, 98}, {1, 2, 79, 98}};
    for (const auto& c : cases) {
        auto img = Image(1);
        img[kOffStrokes] = uint8_t(c.nStrokes);
        img[107] = uint8_t(c.nR2);
        CVavDoc doc;
        ASSERT_TRUE(LoadRecordImage(doc, img));
        EXPECT_EQ(doc.m_nStrokes, c.nExpectStrokes) << c.nStrokes;
        EXPECT_EQ(doc.m_nIgnitionR2, c.nExpectR2) << c.nR2;
    }
}

TEST(RecordImageTest, TracesAndTheOldFuelLayout) {
    for (uint16_t version : {419, 420}) {
        SCOPED_TRACE(version);
        auto img = Image(1);
        write_u16le(&img[kOffSoftware], version);
        uint8_t* block = &img[kHeaderSize];
        for (size_t i = 0; i < 3601; ++i) {
            write_u16le(block + kCylPressure + 2 * i, uint16_t(100 + i));
            write_u16le(block + kCylFuel + 2 * i, uint16_t(5000 + i));
        }
        CVavDoc doc;
        ASSERT_TRUE(LoadRecordImage(doc, img));
        const CCylinder& c = *doc.GetCylinder(0);
        EXPECT_EQ(c.GetPressure(3599), 100 + 3599);
        EXPECT_EQ(c.GetPressure(3600), c.GetPressure(3599));
        if (version == 419) {
            EXPECT_EQ(c.GetFuel(1599), 0);
            EXPECT_EQ(c.GetFuel(1600), 5000);
            EXPECT_EQ(c.GetFuel(2200), 5600);
            EXPECT_EQ(c.GetFuel(2201), 0);
            EXPECT_EQ(c.GetFuel(0), 0);
        } else {
            EXPECT_EQ(c.GetFuel(0), 5000);
            EXPECT_EQ(c.GetFuel(3599), 5000 + 3599);
            EXPECT_EQ(c.GetFuel(3600), c.GetFuel(3599));
        }
        // Uploaded again, the record carries its fuel trace in the layout its version names,
        // so what is read back is what was sent.
        std::vector<uint8_t> again(SizeFor(1), 0);
        ASSERT_EQ(StoreRecordImage(doc, again), again.size());
        EXPECT_EQ(read_u16le(&again[kHeaderSize + kCylFuel]), 5000);
        EXPECT_EQ(read_u16le(&again[kHeaderSize + kCylFuel + 2 * 601]), version == 419 ? 0 : 5601);
        CVavDoc back;
        ASSERT_TRUE(LoadRecordImage(back, again));
        for (int i = 0; i <= 3600; ++i)
            ASSERT_EQ(back.GetCylinder(0)->GetFuel(i), c.GetFuel(i)) << "sample " << i;
    }
}

TEST(RecordImageTest, StoreSumsOnlyCylindersWithTracesAndRepeatsExactly) {
    CVavDoc doc;
    FillDoc(doc, 4);
    doc.GetCylinder(3)->m_bHasPressure = 0;
    doc.GetCylinder(3)->m_nRpm = 60000;
    doc.GetCylinder(0)->m_fPi = 100.07f; // 1000.7 cut to 1000
    doc.GetCylinder(1)->m_fPi = 513.5f;
    doc.GetCylinder(2)->m_fPi = 514.25f;
    std::vector<uint8_t> img(SizeFor(4), 0);
    StoreRecordImage(doc, img);
    EXPECT_EQ(read_u16le(&img[kOffMeanRpm]), (1000 + 1001 + 1002) / 3);
    const uint32_t total = read_u32le(&img[kOffTotalPower]);
    EXPECT_EQ(total, 1000u + 5135u + 5142u);
    std::vector<uint8_t> again = img;
    StoreRecordImage(doc, again);
    EXPECT_EQ(read_u16le(&again[kOffMeanRpm]), read_u16le(&img[kOffMeanRpm]));
    EXPECT_EQ(read_u32le(&again[kOffTotalPower]), total);

    // A power read from a record (field × 0.1) counts with the field it came from: 488.8 kW
    // is 4888, not 4887 (the product is taken in single precision, as the value is held).
    for (int i = 0; i < 3; ++i)
        doc.GetCylinder(i)->m_fPi = float(4888 * 0.1);
    StoreRecordImage(doc, img);
    EXPECT_EQ(read_u32le(&img[kOffTotalPower]), 3u * 4888u);

    for (auto& c : doc.m_arrCylinders)
        c->m_bHasPressure = 0;
    StoreRecordImage(doc, img);
    EXPECT_EQ(read_u16le(&img[kOffMeanRpm]), 0);
    EXPECT_EQ(read_u32le(&img[kOffTotalPower]), 0u);
}

// Values a measurement file may hold but the record's fields cannot are held to the fields,
// never wrapped: a negative power reads back as 0, not as 429 million kW.
TEST(RecordImageTest, ValuesBeyondTheFieldsAreHeldAtTheirLimits) {
    struct Case {
        float fPi, fPind;
        float fPiBack, fPindBack;
    } cases[] = {
        {-2.0f, -1.5f, 0.0f, -1.5f},
        {5e8f, 400.0f, 429496729.5f, 327.67f},
        {1e30f, -1e30f, 429496729.5f, -327.68f},
        {std::nanf(""), std::nanf(""), 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fPi);
        CVavDoc doc;
        FillDoc(doc, 2);
        doc.GetCylinder(0)->m_fPi = c.fPi;
        doc.GetCylinder(0)->m_fPind = c.fPind;
        std::vector<uint8_t> img(SizeFor(2), 0);
        ASSERT_EQ(StoreRecordImage(doc, img), img.size());
        CVavDoc back;
        ASSERT_TRUE(LoadRecordImage(back, img));
        EXPECT_FLOAT_EQ(back.GetCylinder(0)->m_fPi, c.fPiBack);
        EXPECT_FLOAT_EQ(back.GetCylinder(0)->m_fPind, c.fPindBack);
    }
}

TEST(RecordImageTest, StoreFixesTheIgnitionThresholdInDocumentAndRecord) {
    for (auto [value, expect] : {std::pair{100, 98}, {79, 98}, {80, 80}, {99, 99}}) {
        CVavDoc doc;
        FillDoc(doc, 1);
        doc.m_nIgnitionR2 = int16_t(value);
        std::vector<uint8_t> img(SizeFor(1), 0);
        StoreRecordImage(doc, img);
        EXPECT_EQ(img[107], expect) << value;
        EXPECT_EQ(doc.m_nIgnitionR2, expect) << value;
    }
}

// The firing order has 12 bytes: a V engine sends its bank A, an inline engine at most 12
// entries; bytes the viewer does not own keep what the image held.
TEST(RecordImageTest, FiringOrderAndUnownedBytes) {
    struct CCase {
        int n;
        bool bV;
        size_t nWritten;
    } cases[] = {{8, true, 4}, {20, true, 10}, {6, false, 6}, {16, false, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        CVavDoc doc;
        FillDoc(doc, c.n);
        doc.m_bVEngine = c.bV;
        for (size_t k = 0; k < 20; ++k)
            doc.m_byFiringOrder[k] = uint8_t(k + 1);
        std::vector<uint8_t> img(SizeFor(c.n), 0xEE);
        StoreRecordImage(doc, img);
        for (size_t k = 0; k < 12; ++k)
            EXPECT_EQ(img[45 + k], k < c.nWritten ? k + 1 : 0xEE) << k;
        for (size_t off : {42u, 57u, 61u, 106u, 109u})
            EXPECT_EQ(img[off], 0xEE) << off;
        EXPECT_EQ(img[kHeaderSize + 121], 0xEE) << "pickups are not written";
        EXPECT_EQ(img[104], 0);

        CVavDoc back;
        ASSERT_TRUE(LoadRecordImage(back, img));
        for (size_t k = 0; k < 20; ++k) {
            int expect = k < size_t(std::min(c.n, 12)) ? (k < c.nWritten ? int(k + 1) : 0xEE) : 0;
            EXPECT_EQ(back.m_byFiringOrder[k], expect) << k;
        }
    }
}

TEST(RecordImageTest, EngineAnswerAndEngineWrite) {
    auto answer = Image(3);
    answer.resize(kHeaderSize);
    const uint16_t tdc[] = {0x0105, 20, 3599};
    for (size_t i = 0; i < 3; ++i)
        write_u16le(&answer[108 + 2 * i], tdc[i]);
    CVavDoc doc;
    doc.FillNewDefaults();
    ASSERT_TRUE(LoadEngineHeader(doc, answer));
    ASSERT_EQ(doc.CylinderRecords(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(doc.GetCylinder(i)->m_nTdcCorrection, tdc[i]);
    EXPECT_EQ(doc.m_nScavPressure, 0x05) << "byte 108 of the answer";
    EXPECT_EQ(doc.m_nDeviceParamA, 25);
    EXPECT_EQ(doc.m_nDeviceParamB, 15);
    EXPECT_EQ(doc.m_nHeaderWord, 0);

    std::vector<uint8_t> img(SizeFor(3), 0);
    ASSERT_GT(StoreRecordImage(doc, img), 0u);
    auto payload = EngineWritePayload(doc, img);
    ASSERT_EQ(payload.size(), 108u + 6u);
    EXPECT_EQ(std::vector<uint8_t>(payload.begin(), payload.begin() + 108),
              std::vector<uint8_t>(img.begin(), img.begin() + 108));
    EXPECT_EQ(read_u16le(&payload[112]), 3599);

    auto empty = Image(0);
    empty.resize(kHeaderSize);
    EXPECT_FALSE(LoadEngineHeader(doc, empty));
}

TEST(PackedTimeTest, BitLayoutAndKeptBits) {
    // 2011-03-05 14:27:33: year 111 = 1 * 64 + 47.
    uint8_t p[8];
    write_u32le(p, 0xABCDEF00u | 1u);
    write_u32le(p + 4, 33u | (27u << 6) | (14u << 12) | (5u << 17) | (2u << 22) | (47u << 26));
    CPackedTime t = CPackedTime::Read(p);
    EXPECT_EQ(t.nYear, 2011);
    EXPECT_EQ(t.nMonth0, 2);
    EXPECT_EQ(t.nDay, 5);
    EXPECT_EQ(t.nHour, 14);
    EXPECT_EQ(t.nMinute, 27);
    EXPECT_EQ(t.nSecond, 33);
    EXPECT_EQ(t.ToTime(), 1299335253u);

    CPackedTime::FromTime(1300000000).Write(p); // 2011-03-13 07:06:40
    EXPECT_EQ(read_u32le(p) & 0xFFFFFF00u, 0xABCDEF00u) << "instrument bits kept";
    EXPECT_EQ(CPackedTime::Read(p).ToTime(), 1300000000u);
    uint8_t zero[8] = {};
    EXPECT_EQ(CPackedTime::Read(zero).ToTime(), 0u);
}

TEST(DeviceListsTest, RecordRows) {
    std::vector<uint8_t> list;
    auto present = [&](int n, const char* ship) {
        auto h = Image(n);
        write_text(&h[0], 30, ship);
        write_text(&h[30], 10, "6S50MC-C7X");
        write_text(&h[40], 2, "M1");
        write_u16le(&h[kOffMeanRpm], 1045);
        write_u32le(&h[kOffTotalPower], 123456);
        CPackedTime t;
        t.nYear = 2011, t.nMonth0 = 2, t.nDay = 5, t.nHour = 9, t.nMinute = 7, t.nSecond = 59;
        t.Write(&h[kOffMeasured]);
        list.push_back(0x33);
        list.insert(list.end(), h.begin(), h.begin() + kHeaderSize);
    };
    present(6, "A ship name of thirty chars!!!");
    list.push_back(0);
    present(12, "MS Beta");
    list.push_back(0);
    auto rows = DeviceLists::RecordRows(list);
    ASSERT_EQ(rows.size(), 60u);
    EXPECT_EQ(rows[0].cols,
              (std::array<std::string, 9>{"1", "A ship name of thirty chars!!", "6S50MC-C7", "M1",
                                          "6", "2", " 104.5", "12345.6", "09:07 March-05-11"}));
    EXPECT_EQ(rows[1].cols,
              (std::array<std::string, 9>{"2", "NA", "NA", "NA", "NA", "NA", "NA", "NA", ""}));
    EXPECT_EQ(rows[2].cols[1], "MS Beta");
    EXPECT_EQ(rows[59].cols[0], "60");
    EXPECT_EQ(rows[59].cols[7], "NA") << "slots the answer does not reach are empty";

    auto failed = DeviceLists::RecordRows(list, false);
    ASSERT_EQ(failed.size(), 60u);
    EXPECT_EQ(failed[0].cols[1], "NA");
}

TEST(DeviceListsTest, EngineRowsFromTheInstrument) {
    auto h = Image(6);
    write_text(&h[0], 30, "MS Gamma");
    write_u16le(&h[kOffMcrRpm], 1275);
    write_u32le(&h[kOffMcrPower], 80004);
    CPackedTime t;
    t.nYear = 2020, t.nMonth0 = 2, t.nDay = 9, t.nHour = 23, t.nMinute = 5;
    t.Write(&h[kOffMeasured]);
    std::vector<uint8_t> list = {0};
    list.push_back(0x33);
    list.insert(list.end(), h.begin(), h.begin() + kEngineHeaderSize);
    auto rows = DeviceLists::EngineRowsFromDevice(list);
    ASSERT_EQ(rows.size(), 30u);
    EXPECT_FALSE(rows[0].bPresent);
    EXPECT_EQ(rows[0].cols[8], "");
    EXPECT_EQ(rows[1].cols[1], "MS Gamma");
    EXPECT_EQ(rows[1].cols[6], " 127.5");
    EXPECT_EQ(rows[1].cols[7], "8000.4");
    EXPECT_EQ(rows[1].cols[8], "23:05 03-09-2020") << "month field 2 shows as 03";
}

TEST(DeviceListsTest, DeviceDataLines) {
    CDSDataMngr::CDeviceData d{};
    write_text(d.data(), 10, "QS-004711");
    write_u16le(&d[10], 120);
    write_u16le(&d[12], 421);
    write_u16le(&d[14], 77);
    auto lines = DeviceLists::DeviceDataLines(d, "Velox QS");
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Hardware Revision:  1.20", "Software Revision:  4.21",
                                        "Serial Number    :  QS-004711", "Running Hours    :   77",
                                        "Connected to Virtual Port: Velox QS"}));
}
