/*
 * Builds the user-variable dialog and the cylinder sheet dialog directly, sets their edits, calls
 * accept and reads Data back, without a running dialog loop.
 */
#include "ScriptedUI.h"
#include "UserDataDialogs.h"
#include "VavDoc.h"

#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {
TEST(UserDataDialogs, UserVariablesRoundTrip) {
    CUserVarData in;
    in.m_strOperator = "J. Doe";
    // Thirty distinct names and values, so an entry copied from the wrong place or reset shows up
    // in the comparisons below.
    for (int i = 0; i < 30; ++i) {
        in.m_astrName[size_t(i)] = "n" + std::to_string(i);
        in.m_afValue[size_t(i)] = float(i);
    }
    CScriptedUI ui;
    CUserVarDialog dlg(in, ui);
    dlg.NameEdit(3)->setText("Scavenge T");
    dlg.ValueEdit(3)->setText("41.5");
    // kRunHoursValue is the control for value 24, as the check on m_afValue[24] below confirms.
    dlg.ValueEdit(CUserVarDialog::kRunHoursValue)->setText("1234");
    dlg.NameEdit(0)->setText("a name longer than fifteen"); // the edit keeps to 15
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    const CUserVarData out = dlg.Data();
    EXPECT_EQ(out.m_strOperator, "J. Doe");
    EXPECT_EQ(out.m_astrName[3], "Scavenge T");
    EXPECT_FLOAT_EQ(out.m_afValue[3], 41.5f);
    EXPECT_FLOAT_EQ(out.m_afValue[24], 1234.f);
    EXPECT_EQ(out.m_astrName[0].size(), 15u);
    // Names and values without a control come back as they went in.
    for (int i = 25; i < 30; ++i) {
        EXPECT_EQ(out.m_astrName[size_t(i)], in.m_astrName[size_t(i)]);
        EXPECT_FLOAT_EQ(out.m_afValue[size_t(i)], in.m_afValue[size_t(i)]);
    }
}

TEST(UserDataDialogs, CylinderSheetEntries) {
    CVavDoc doc;
    doc.FillNewDefaults();
    doc.SetCylinderCount(6);
    doc.GetCylinder(2)->m_nExhaustTemp = 385;
    doc.GetCylinder(1)->m_nPumpIndex = 655; // 65.5 entered
    CScriptedUI ui;
    // FillCylinderSheet copies the document into the sheet's data, and ApplyCylinderSheet writes
    // accepted data back, which also marks the document modified.
    CCylinderSheetDialog dlg(FillCylinderSheet(doc), ui);
    ASSERT_EQ(dlg.Tabs()->count(), PAGE_COUNT);
    EXPECT_EQ(dlg.Tabs()->tabText(PAGE_EXHAUST_TEMP), "Exhaust Gas Temperature");
    EXPECT_EQ(dlg.Entry(PAGE_EXHAUST_TEMP, 2)->text(), "385");
    EXPECT_EQ(dlg.Entry(PAGE_PUMP_INDEX, 1)->text(), "65.5");
    EXPECT_TRUE(dlg.Entry(PAGE_VIT, 5)->isEnabled());
    EXPECT_FALSE(dlg.Entry(PAGE_VIT, 6)->isEnabled()); // beyond the cylinder count
    ASSERT_TRUE(dlg.SetActivePage(PAGE_PUMP_INDEX));
    // The pump index is held in tenths, so 70.2 typed becomes 702 in the cylinder.
    dlg.Entry(PAGE_PUMP_INDEX, 0)->setText("70.2");
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    ApplyCylinderSheet(doc, dlg.Data());
    EXPECT_EQ(doc.GetCylinder(0)->m_nPumpIndex, 702);
    EXPECT_EQ(doc.GetCylinder(2)->m_nExhaustTemp, 385);
    EXPECT_TRUE(doc.IsModified());
}
} // namespace
