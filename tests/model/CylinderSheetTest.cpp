/*
 * Checks the round trip between a document's cylinders and the cylinder sheet data.
 * FillCylinderSheet copies each cylinder's fields into pages of entries, the test edits entries,
 * and ApplyCylinderSheet writes them back; the cylinder records and the modified flag are then
 * checked. The cases pin tenths scaling and rounding, field widths, which entries are enabled on
 * in-line and V engines, the per-page ranges of Validate, and the order of message and dialog in
 * ShowCalibrationData.
 */
#include "CylinderSheet.h"
#include "CalibrationData.h"
#include "ModelTestEnv.h"

#include <gtest/gtest.h>

namespace {

// OnNewDocument comes first so every test starts from default records; m_bVEngine is set after
// SetCylinderCount, directly on the document.
void NewDoc(CVavDoc& doc, int n, bool bV) {
    doc.OnNewDocument();
    doc.SetCylinderCount(n);
    doc.m_bVEngine = bV;
}

} // namespace

TEST(CylinderSheet, TimesTenValuesRoundHalfAwayFromZero) {
    struct {
        double entered;
        int16_t stored;
    } cases[] = {{12.35, 124}, {-12.35, -124},  {1.15, 12},      {-1.15, -12}, {0.04, 0},
                 {-0.05, -1},  {999.95, 10000}, {-1000, -10000}, {0, 0}};
    CModelTestEnv env;
    for (auto& tc : cases) {
        SCOPED_TRACE(tc.entered);
        // A fresh document per case keeps one case's stored values out of the next.
        CVavDoc doc(&env);
        NewDoc(doc, 2, false);
        CCylinderSheetData data = FillCylinderSheet(doc);
        for (int p : {PAGE_PUMP_INDEX, PAGE_VIT, PAGE_PISTON_TEMP, PAGE_COOLANT_TEMP})
            data.m_aPage[size_t(p)].m_aValue[1] = tc.entered;
        ApplyCylinderSheet(doc, data);
        const CCylinder& c = *doc.GetCylinder(1);
        EXPECT_EQ(c.m_nPumpIndex, tc.stored);
        EXPECT_EQ(c.m_nVit, tc.stored);
        EXPECT_EQ(c.m_nPistonTemp, tc.stored);
        EXPECT_EQ(c.m_nCoolantTemp, tc.stored);
        // Shown again as the stored tenths.
        EXPECT_DOUBLE_EQ(FillCylinderSheet(doc).m_aPage[PAGE_PUMP_INDEX].m_aValue[1],
                         tc.stored / 10.0);
    }
}

// Running hours keep 32 bits and exhaust temperature 16. The stored -25536 shows as the unsigned
// 2^32 - 25536 = 4294941760. Applying the sheet unchanged gives back -25536, and 4000000000 reads
// back exactly. 70000 keeps only its low 16 bits, 70000 - 65536 = 4464.
TEST(CylinderSheet, WholeNumberPagesKeepTheirFieldWidths) {
    CModelTestEnv env;
    CVavDoc doc(&env);
    NewDoc(doc, 3, false);
    doc.GetCylinder(0)->m_nRunHours = -25536; // 40000 read back from a file's 16 bits
    CCylinderSheetData data = FillCylinderSheet(doc);
    // Running hours are an unsigned count in the dialog.
    EXPECT_EQ(data.m_aPage[PAGE_RUN_HOURS].m_aValue[0], 4294941760.0);
    data.m_aPage[PAGE_RUN_HOURS].m_aValue[1] = 4000000000.0;
    data.m_aPage[PAGE_EXHAUST_TEMP].m_aValue[2] = 70000;
    ApplyCylinderSheet(doc, data);
    EXPECT_EQ(doc.GetCylinder(0)->m_nRunHours, -25536);
    EXPECT_EQ(uint32_t(doc.GetCylinder(1)->m_nRunHours), 4000000000u);
    EXPECT_EQ(doc.GetCylinder(2)->m_nExhaustTemp, 4464); // low 16 bits
    EXPECT_TRUE(doc.IsModified());
}

// With 8 records but a count of 6, only entries 0 to 5 of the 20 are enabled and filled; the rest
// show 0, and their edits are ignored on apply, so record 7 keeps 306 despite the 999.
TEST(CylinderSheet, InLinePagesShowTheCylindersAndDisableTheRest) {
    CModelTestEnv env;
    CVavDoc doc(&env);
    NewDoc(doc, 8, false);
    for (int c = 0; c < 8; ++c)
        doc.GetCylinder(c)->m_nExhaustTemp = int16_t(300 + c);
    doc.SetCylinderCount(6); // records 7 and 8 stay but are not shown
    CCylinderSheetData data = FillCylinderSheet(doc);
    const CCylinderPage& page = data.m_aPage[PAGE_EXHAUST_TEMP];
    EXPECT_EQ(page.m_nCylinders, 6);
    for (int e = 0; e < 20; ++e) {
        EXPECT_EQ(page.IsEntryEnabled(e), e < 6) << e;
        EXPECT_EQ(page.m_aValue[size_t(e)], e < 6 ? 300 + e : 0) << e;
    }
    data.m_aPage[PAGE_EXHAUST_TEMP].m_aValue[6] = 999;
    ApplyCylinderSheet(doc, data);
    EXPECT_EQ(doc.GetCylinder(6)->m_nExhaustTemp, 306);
}

// Twelve cylinders split into two banks of 6: index 6 is VEntry(1, 0) and index 11 is VEntry(1,
// 5). In each bank only the first 6 of 10 positions are enabled, and VIT -25 shows in tenths as
// -2.5.
TEST(CylinderSheet, VEnginePagesShowTwoBanks) {
    CModelTestEnv env;
    CVavDoc doc(&env);
    NewDoc(doc, 12, true);
    doc.GetCylinder(6)->m_nExhaustTemp = 407;
    doc.GetCylinder(5)->m_nVit = -25;
    CCylinderSheetData data = FillCylinderSheet(doc);
    EXPECT_TRUE(data.m_bVEngine);
    const CCylinderPage& temp = data.m_aPage[PAGE_EXHAUST_TEMP];
    // Cylinder 7 is bank B, entry 1.
    EXPECT_EQ(temp.m_aValue[size_t(CCylinderPage::VEntry(1, 0))], 407);
    EXPECT_EQ(data.m_aPage[PAGE_VIT].m_aValue[size_t(CCylinderPage::VEntry(0, 5))], -2.5);
    for (int a = 0; a < 10; ++a) {
        EXPECT_EQ(temp.IsEntryEnabled(CCylinderPage::VEntry(0, a)), a < 6) << a;
        EXPECT_EQ(temp.IsEntryEnabled(CCylinderPage::VEntry(1, a)), a < 6) << a;
    }
    data.m_aPage[PAGE_EXHAUST_TEMP].m_aValue[size_t(CCylinderPage::VEntry(1, 5))] = 512;
    ApplyCylinderSheet(doc, data);
    EXPECT_EQ(doc.GetCylinder(11)->m_nExhaustTemp, 512);
    EXPECT_EQ(doc.GetCylinder(6)->m_nExhaustTemp, 407);
}

// Validate checks only enabled entries against their page's range and reports the first failing
// page and entry through its optional pointers. The bad cases cover a value above range, a
// fraction on a whole-number page, and values below range.
TEST(CylinderSheet, TabImageAndRanges) {
    CModelTestEnv env;
    CVavDoc doc(&env);
    NewDoc(doc, 4, false);
    doc.GetCylinder(3)->m_nCoolantTemp = 1;
    CCylinderSheetData data = FillCylinderSheet(doc);
    EXPECT_EQ(data.m_aPage[PAGE_EXHAUST_TEMP].TabImage(), 1);
    EXPECT_EQ(data.m_aPage[PAGE_COOLANT_TEMP].TabImage(), 0);
    EXPECT_TRUE(data.Validate());

    // Only enabled entries are checked.
    data.m_aPage[PAGE_PUMP_INDEX].m_aValue[10] = 5000;
    EXPECT_TRUE(data.Validate());
    struct {
        int page;
        double value;
    } bad[] = {{PAGE_EXHAUST_TEMP, 2001},
               {PAGE_EXHAUST_TEMP, 1.5},
               {PAGE_PUMP_INDEX, -1000.1},
               {PAGE_RUN_HOURS, -1},
               {PAGE_PISTON_TEMP, -0.1}};
    for (auto& tc : bad) {
        // Each bad value goes into a copy, so the next case starts from valid data; entry 2 is
        // enabled with four cylinders.
        CCylinderSheetData d = data;
        d.m_aPage[size_t(tc.page)].m_aValue[2] = tc.value;
        int page = -1, entry = -1;
        EXPECT_FALSE(d.Validate(&page, &entry)) << tc.page << " " << tc.value;
        EXPECT_EQ(page, tc.page);
        EXPECT_EQ(entry, 2);
    }
}

// A zero cylinder calibration date brings a message before the calibration dialog, which still
// opens. Once the date is set, only the dialog appears. The fuel coefficient is never set, so it
// shows the new-record 1.0.
TEST(CalibrationData, MissingDateIsToldBeforeTheDialog) {
    CModelTestEnv env;
    CCylinder cyl;
    cyl.m_Calibration.SetText(CCalibration::kCylSerial, 20, "CYL-4711");
    cyl.m_Calibration.SetText(CCalibration::kFuelSerial, 20, "FUEL-0815");
    cyl.m_Calibration.SetF32(CCalibration::kCylSensitivity, 2.5f);
    cyl.m_Calibration.SetF32(CCalibration::kFuelSensitivity, 1.25f);
    cyl.m_Calibration.SetF32(CCalibration::kCylCoeff, 40.0f);
    cyl.m_Calibration.SetU32(CCalibration::kFuelCalDate, kMarch5th2011);

    ShowCalibrationData(cyl, env.m_ui);
    EXPECT_EQ(env.m_ui.m_events, (std::vector<std::string>{"message", "calibration"}));
    EXPECT_EQ(env.m_ui.Texts(),
              std::vector<std::string>{"Calibration data not saved at measurement."});
    ASSERT_EQ(env.m_ui.m_calibrations.size(), 1u);
    const CCalibrationDisplay& d = env.m_ui.m_calibrations[0];
    EXPECT_EQ(d.m_cyl.m_strSerial, "CYL-4711");
    EXPECT_EQ(d.m_fuel.m_strSerial, "FUEL-0815");
    EXPECT_EQ(d.m_cyl.m_fSensitivity, 2.5f);
    EXPECT_EQ(d.m_fuel.m_fSensitivity, 1.25f);
    EXPECT_EQ(d.m_cyl.m_fCoefficient, 40.0f);
    EXPECT_EQ(d.m_fuel.m_fCoefficient, 1.0f); // new-record coefficient
    EXPECT_EQ(d.m_fuel.m_strDate, "Sat Mar  5 12:00:00 2011");

    // Only the event log is cleared, so back() is the second display.
    env.m_ui.m_events.clear();
    cyl.m_Calibration.SetU32(CCalibration::kCylCalDate, kMarch5th2011);
    ShowCalibrationData(cyl, env.m_ui);
    EXPECT_EQ(env.m_ui.m_events, std::vector<std::string>{"calibration"});
    EXPECT_EQ(env.m_ui.m_calibrations.back().m_cyl.m_strDate, "Sat Mar  5 12:00:00 2011");
}
