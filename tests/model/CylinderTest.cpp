/*
 * Checks the cylinder record and the document helpers below the dialogs. The cases cover bounded
 * sample accessors, packed points and crank-angle index arithmetic, derived parameters, and what
 * Clear and a new record set. They also cover default colours and how CVavDoc looks up, adds and
 * counts records and rescales traces and plot limits. Each test builds its own CCylinder or
 * CVavDoc, so no state is shared between tests.
 */
#include "Cylinder.h"
#include "DocEnvironment.h"
#include "PackedPoint.h"
#include "ParameterCatalog.h"
#include "VavDoc.h"

#include <gtest/gtest.h>

// Valid indices run from 0 to 3600. A read outside returns the pressure at index 0 but a fuel of
// 0, and a write outside is dropped. A pressure sample keeps only 16 bits, so 70000 reads back as
// 4464.
TEST(Cylinder, SampleAccessorsFollowTheRangeRules) {
    CCylinder c;
    c.SetPressure(0, 111);
    c.SetPressure(3600, 222);
    c.SetFuel(0, 333);
    struct {
        int i;
        int pressure;
        int fuel;
    } cases[] = {{-1, 111, 0}, {0, 111, 333}, {3600, 222, 0}, {3601, 111, 0}, {100000, 111, 0}};
    for (auto& tc : cases) {
        EXPECT_EQ(c.GetPressure(tc.i), tc.pressure) << tc.i;
        EXPECT_EQ(c.GetFuel(tc.i), tc.fuel) << tc.i;
    }
    c.SetPressure(3601, 999);
    c.SetPressure(-1, 999);
    c.SetFuel(3601, 999);
    EXPECT_EQ(c.GetPressure(0), 111);
    EXPECT_EQ(c.GetFuel(-5), 0);
    c.SetPressure(5, 70000);
    EXPECT_EQ(c.GetPressure(5), 4464);
}

// The signed angle must survive packing both below zero and at a four-digit positive value.
TEST(Cylinder, PackedPointKeepsValueAndSignedAngle) {
    uint32_t p = MakePoint(1234, -15);
    EXPECT_EQ(PointValue(p), 1234);
    EXPECT_EQ(PointAngle(p), -15);
    EXPECT_EQ(PointAngle(MakePoint(0, 3599)), 3599);
}

// On four strokes angle = 2 * index - 1800, so index 1800 gives 1800 and angle 0 gives index 900.
// On two strokes index = angle + 1800, so -15 gives 1785.
TEST(Cylinder, AngleIndexMappingPerStrokes) {
    EXPECT_EQ(TdcIndex(2), 1800);
    EXPECT_EQ(TdcIndex(4), 900);
    EXPECT_EQ(AngleOfIndex(0, 4), -1800);
    EXPECT_EQ(AngleOfIndex(1800, 4), 1800);
    EXPECT_EQ(AngleOfIndex(3600, 4), 5400);
    EXPECT_EQ(IndexOfAngle(0, 4), 900);
    EXPECT_EQ(IndexOfAngle(-15, 2), 1785);
}

// Lambda is Pmax / Pcmp, 1500 / 1200 = 1.25, and 0 when Pcmp is 0. W is (Pmax - Pign) / (Amax -
// Aign), (1500 - 1300) / (120 - 20) = 2, and 0 when the two angles are equal. GetParamValue gives
// Pmax in tenths, 1500 as 150.
TEST(Cylinder, DerivedLambdaAndW) {
    CCylinder c;
    c.m_nPmax = 1500;
    c.m_nPcmp = 0;
    EXPECT_EQ(c.Lambda(), 0.0);
    c.m_nPcmp = 1200;
    EXPECT_DOUBLE_EQ(c.Lambda(), 1.25);
    c.m_nPign = 1300;
    c.m_nAmax = 120;
    c.m_nAign = 120;
    EXPECT_EQ(c.W(), 0.0);
    c.m_nAign = 20;
    EXPECT_FLOAT_EQ(float(c.W()), 2.0f);
    EXPECT_EQ(GetParamInfo(PARAM_LAMBDA).strLabel, "Lambda ");
    EXPECT_FLOAT_EQ(float(GetParamValue(c, PARAM_W)), 2.0f);
    EXPECT_DOUBLE_EQ(GetParamValue(c, PARAM_PMAX), 150.0);
    EXPECT_EQ(GetParamInfo(99).eParam, PARAM_NONE);
}

// Clear zeroes the measured values, the traces and most calibration fields, and sets the pickups
// to 2. It keeps the colour, selection, TDC correction, measurement time and cylinder sensitivity.
// Slot kFloats + 40 and kInt128 return to 0.65 and 1, but the cylinder coefficient becomes 0, not
// a new record's 1.0.
TEST(Cylinder, ClearEmptiesTheMeasurementButKeepsSetup) {
    CCylinder c;
    c.m_crColor = 0x123456;
    c.m_bSelected = 1;
    c.m_nTdcCorrection = 17;
    c.m_tCylMeasured = 99;
    c.m_bHasPressure = c.m_bHasFuel = 1;
    c.m_nPmax = 1400;
    c.m_nLinj = 5;
    c.m_fPind = 18.5f;
    c.m_nPickups = 0;
    c.m_nRunHours = 5000;
    c.m_nSmoothCount = 3;
    c.SetPressure(10, 500);
    c.SetFuel(10, 500);
    c.m_Calibration.SetText(CCalibration::kCylSerial, 20, "SN123");
    c.m_Calibration.SetF32(CCalibration::kCylSensitivity, 33.5f);
    c.m_Calibration.SetU32(CCalibration::kCylCalDate, 777);
    c.Clear();
    EXPECT_EQ(c.m_crColor, 0x123456u);
    EXPECT_EQ(c.m_bSelected, 1);
    EXPECT_EQ(c.m_nTdcCorrection, 17);
    EXPECT_EQ(c.m_tCylMeasured, 99u);
    EXPECT_EQ(c.m_nPickups, 2);
    EXPECT_EQ(c.m_bHasPressure, 0);
    EXPECT_EQ(c.m_nPmax, 0);
    EXPECT_EQ(c.m_nLinj, 0);
    EXPECT_EQ(c.m_fPind, 0.0f);
    EXPECT_EQ(c.m_nRunHours, 0);
    EXPECT_EQ(c.m_nSmoothCount, 0);
    EXPECT_EQ(c.GetPressure(10), 0);
    EXPECT_EQ(c.GetFuel(10), 0);
    EXPECT_EQ(c.m_Calibration.GetText(CCalibration::kCylSerial, 20), "");
    EXPECT_EQ(c.m_Calibration.GetF32(CCalibration::kCylCoeff), 0.0f);
    EXPECT_EQ(c.m_Calibration.GetU32(CCalibration::kCylCalDate), 0u);
    EXPECT_EQ(c.m_Calibration.GetF32(CCalibration::kCylSensitivity), 33.5f);
    EXPECT_EQ(c.m_Calibration.GetF32(CCalibration::kFloats + 40), 0.65f);
    EXPECT_EQ(c.m_Calibration.GetI32(CCalibration::kInt128), 1);
}

// The twelve floats are 4 bytes apart, so slot k is read at kFloats + 4 * k.
TEST(Cylinder, NewRecordCalibrationDefaults) {
    CCylinder c;
    const float expected[12] = {2, 2, 1, 1, 100, 100, 10, 10, 10000, 3600, 0.65f, 0.65f};
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(c.m_Calibration.GetF32(CCalibration::kFloats + 4 * k), expected[k]) << k;
    EXPECT_EQ(c.m_Calibration.GetF32(CCalibration::kCylCoeff), 1.0f);
    EXPECT_EQ(c.m_Calibration.GetF32(CCalibration::kFuelCoeff), 1.0f);
}

// Indices 8 and above repeat the colour of index modulo 8.
TEST(Cylinder, DefaultColoursRepeatEveryEight) {
    const int rgb[8][3] = {{7, 255, 24},   {14, 127, 48}, {28, 63, 96}, {56, 31, 192},
                           {112, 15, 128}, {224, 7, 3},   {192, 3, 6},  {128, 1, 12}};
    for (int i = 0; i < 20; ++i) {
        COLORREF c = DefaultCylinderColor(i);
        EXPECT_EQ(GetRValue(c), rgb[i % 8][0]) << i;
        EXPECT_EQ(GetGValue(c), rgb[i % 8][1]) << i;
        EXPECT_EQ(GetBValue(c), rgb[i % 8][2]) << i;
    }
}

// With no records the lookup gives nullptr; afterwards any index outside the records falls back to
// record 0. New defaults give 8 records, AddCylinder accepts 12 more and returns nullptr for the
// 21st.
TEST(VavDoc, CylinderLookupFallsBackToTheFirstRecord) {
    CVavDoc doc;
    EXPECT_EQ(doc.GetCylinder(0), nullptr);
    doc.FillNewDefaults();
    EXPECT_EQ(doc.CylinderRecords(), 8);
    EXPECT_EQ(doc.GetCylinder(8), doc.GetCylinder(0));
    EXPECT_EQ(doc.GetCylinder(-1), doc.GetCylinder(0));
    EXPECT_NE(doc.GetCylinder(7), doc.GetCylinder(0));
    for (int i = 8; i < 20; ++i)
        ASSERT_NE(doc.AddCylinder(), nullptr);
    EXPECT_EQ(doc.AddCylinder(), nullptr);
}

// Lowering the count keeps the surplus records with their data; raising it reuses them and adds
// records coloured by DefaultCylinderColor.
TEST(VavDoc, CylinderCountRaisesWithColouredRecordsAndLowersKeepingThem) {
    CVavDoc doc;
    doc.FillNewDefaults();
    doc.GetCylinder(7)->m_nPmax = 1234;
    doc.SetCylinderCount(4);
    EXPECT_EQ(doc.m_nCylinders, 4);
    EXPECT_EQ(doc.CylinderRecords(), 8);
    doc.SetCylinderCount(12);
    EXPECT_EQ(doc.CylinderRecords(), 12);
    EXPECT_EQ(doc.GetCylinder(7)->m_nPmax, 1234);
    EXPECT_EQ(doc.GetCylinder(10)->m_crColor, DefaultCylinderColor(10));
}

// Every sample shifts so that the trace minimum equals the new value. The minimum is -10, so the
// offset is 35 and sample 0 goes from 50 to 85. The document is also marked modified.
TEST(VavDoc, ScavengePressureReReferencesEveryTrace) {
    CVavDoc doc;
    doc.FillNewDefaults();
    CCylinder* c = doc.GetCylinder(0);
    for (int i = 0; i <= 3600; ++i)
        c->SetPressure(i, 50 + i % 100);
    c->SetPressure(7, 0xFFF6); // -10 as a signed sample is the minimum
    doc.SetModifiedFlag(false);
    doc.SetScavPressure(25);
    EXPECT_EQ(int16_t(c->GetPressure(7)), 25);
    EXPECT_EQ(c->GetPressure(0), 50 + 35);
    EXPECT_EQ(doc.m_nScavPressure, 25);
    EXPECT_TRUE(doc.IsModified());
}

// The pressure top follows the highest Pmax among the cylinders, and the reference counts only
// when m_bReference is set; the table pins the top on both sides of each boundary. The initial
// angle resets to -180 and the Ls maximum to 20.
TEST(VavDoc, ResetScaleTopFollowsTheHighestPmax) {
    struct {
        int pmax;
        int refPmax;
        bool reference;
        int top;
    } cases[] = {{0, 0, false, 170},      {1400, 0, false, 150},   {1499, 0, false, 150},
                 {1500, 0, false, 160},   {2001, 0, false, 170},   {2000, 0, false, 210},
                 {1400, 1600, true, 170}, {1400, 1600, false, 150}};
    for (auto& tc : cases) {
        CVavDoc doc;
        doc.FillNewDefaults();
        doc.GetCylinder(3)->m_nPmax = int16_t(tc.pmax);
        doc.AddRefCylinder()->m_nPmax = int16_t(tc.refPmax);
        doc.m_bReference = tc.reference;
        doc.m_nPaInitialAngle = -40;
        doc.ResetScale();
        EXPECT_EQ(doc.m_nPaMaxPressure, tc.top) << tc.pmax;
        EXPECT_EQ(doc.m_nPvMaxPressure, tc.top);
        EXPECT_EQ(doc.m_nPaInitialAngle, -180);
        EXPECT_EQ(doc.m_nLsMaxPressure, 20);
    }
}
