/*
 * Tests the scale, cylinder selection, tooltip and TDC-adjust dialogs without a user. Values are
 * typed into the edits or set through setters, and accept or reject is called directly. Results
 * are then read from the ini file, the document or the dialog's public members. Hook members such
 * as m_fnSelect and m_fnChooseColor stand in for the user's choices. The last test uses a
 * zero-delay timer to reach a modal dialog once it is up.
 */
#include "AdjustTDC.h"
#include "CylinderSelectionRules.h"
#include "Document.h"
#include "IniFile.h"
#include "LSScaleDialog.h"
#include "LightSpringDiagram.h"
#include "LightSpringView.h"
#include "PAScaleDialog.h"
#include "PVDiagram.h"
#include "PVScaleDialog.h"
#include "PVView.h"
#include "SyntheticEngine.h"
#include "TempDir.h"
#include "TipText.h"
#include "VCylinderSelection.h"
#include "VavDoc.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

TEST(ScaleDialogs, PAOkStoresTheZoomValues) {
    CTempDir dir;
    CIniFile ini(dir.File("s.INI"));
    CPAScaleDialog dlg(&ini);
    EXPECT_EQ(dlg.windowTitle(), "P-A Scale");
    dlg.SetValue(CPAScaleDialog::MAX_PRESSURE, 120);
    dlg.SetValue(CPAScaleDialog::MIN_PRESSURE, 10);
    dlg.SetValue(CPAScaleDialog::INITIAL_ANGLE, -30);
    // The final angle is set as edit text, so accept reads the edits' text, not only values set
    // through SetValue.
    dlg.Edit(CPAScaleDialog::FINAL_ANGLE)->setText("45");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(ini.GetInt("Zoom", "InitialAngle", 0), -30);
    EXPECT_EQ(ini.GetInt("Zoom", "FinalAngle", 0), 45);
    EXPECT_EQ(ini.GetInt("Zoom", "MaxPressure", 0), 120);
    EXPECT_EQ(ini.GetInt("Zoom", "MinPressure", 0), 10);
    EXPECT_EQ(CScaleDialog::RangeMessage(0, 300), "Please enter an integer between 0 and 300.");
}

// Min is kept within 0..290 and max raised to at least min + 10. The volumes follow the same rule:
// 5, 295, 95, 50 gives 300, 290, 90, 100, and 50, 45, 30, 35 gives 55, 45, 30, 40.
TEST(ScaleDialogs, PVCorrectionsAndLightSpringTitle) {
    struct {
        int mx, mn, v0, v1;
        int emx, emn, ev0, ev1;
    } cases[] = {
        {100, 0, 0, 100, 100, 0, 0, 100},
        {5, 295, 95, 50, 300, 290, 90, 100},
        {50, 45, 30, 35, 55, 45, 30, 40},
    };
    for (auto& c : cases) {
        CPVScaleDialog::Correct(c.mx, c.mn, c.v0, c.v1);
        EXPECT_EQ(c.mx, c.emx);
        EXPECT_EQ(c.mn, c.emn);
        EXPECT_EQ(c.v0, c.ev0);
        EXPECT_EQ(c.v1, c.ev1);
    }
    CLSScaleDialog ls;
    EXPECT_EQ(ls.windowTitle(), "Light Spring Scale");
}

// A V engine gives each bank a column of six rows. An in-line engine fills ten rows per column,
// then wraps, and 25 cylinders give only 20 slots.
TEST(CylinderSelection, LayoutOfInLineAndVEngines) {
    auto v = CCylinderSelectionRules::Layout(12, true);
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0], (CCylinderSlot{0, 0}));
    EXPECT_EQ(v[5], (CCylinderSlot{5, 0}));
    EXPECT_EQ(v[6], (CCylinderSlot{0, 1}));
    EXPECT_EQ(v[11], (CCylinderSlot{5, 1}));
    auto l = CCylinderSelectionRules::Layout(14, false);
    EXPECT_EQ(l[9], (CCylinderSlot{9, 0}));
    EXPECT_EQ(l[10], (CCylinderSlot{0, 1}));
    EXPECT_EQ(CCylinderSelectionRules::Layout(25, false).size(), 20u);
}

TEST(CylinderSelection, LastCheckedBoxStaysAndOkColours) {
    CVavDoc doc;
    FillSyntheticEngine(doc, 12, 2, false);
    doc.m_bVEngine = 1;
    CVCylinderSelection dlg(doc);
    EXPECT_EQ(dlg.windowTitle(), "Cylinder Selection");
    ASSERT_EQ(dlg.Cylinders(), 12);
    std::vector<std::pair<int, bool>> sent;
    dlg.m_fnSelect = [&](int i, bool b) { sent.emplace_back(i, b); };
    // Unchecking the only checked box is undone, and nothing is sent to m_fnSelect.
    dlg.CheckBox(0)->setChecked(false); // the only checked box
    EXPECT_TRUE(dlg.CheckBox(0)->isChecked());
    EXPECT_TRUE(sent.empty());
    dlg.CheckBox(7)->setChecked(true);
    dlg.CheckBox(0)->setChecked(false);
    EXPECT_FALSE(dlg.CheckBox(0)->isChecked());
    EXPECT_EQ(sent, (std::vector<std::pair<int, bool>>{{7, true}, {0, false}}));

    dlg.m_fnChooseColor = [](COLORREF& cr) {
        cr = RGB(1, 2, 3);
        return true;
    };
    // A chooser that returns true sets both the stored colour and the button's colour.
    dlg.ChooseColor(4);
    EXPECT_EQ(dlg.Color(4), RGB(1, 2, 3));
    EXPECT_EQ(dlg.ColorButton(4)->Color(), RGB(1, 2, 3));
    // A chooser that returns false leaves the cylinder's own document colour in place.
    dlg.m_fnChooseColor = [](COLORREF&) { return false; };
    dlg.ChooseColor(5);
    EXPECT_EQ(dlg.Color(5), doc.GetCylinder(5)->m_crColor);
}

// The text splits at the first CR LF, LF or CR. Without a break there is one line and the second
// part is empty.
TEST(ColorToolTip, TextSplitsAtTheFirstLineBreak) {
    struct {
        const char* text;
        bool two;
        const char* first;
        const char* second;
    } cases[] = {
        {"max: 1.0\r\nmin: 0.5", true, "max: 1.0", "min: 0.5"},
        {"a\nb\nc", true, "a", "b\nc"},
        {"a\rb", true, "a", "b"},
        {" [+1.0]  [ 2.0] ", false, " [+1.0]  [ 2.0] ", ""},
    };
    for (auto& c : cases) {
        CTipLines t = CTipLines::Split(c.text);
        EXPECT_EQ(t.bTwoLines, c.two) << c.text;
        EXPECT_EQ(t.strFirst, c.first);
        EXPECT_EQ(t.strSecond, c.second);
    }
}

// ParseAngle trims spaces and accepts only numbers strictly between -360 and 360. Text that is not
// a number, and empty text, give no value.
TEST(AdjustTDC, TextsAndAngleRange) {
    CAdjustTDC dlg;
    EXPECT_EQ(dlg.windowTitle(), "Adjust Angle Of Ignition (Diagrams Shift)");
    EXPECT_EQ(dlg.CurrentOnlyBox()->text(), "Current Cylinder Only.");
    struct {
        const char* text;
        std::optional<float> value;
    } cases[] = {{"1.5", 1.5f},         {" -359.9 ", -359.9f},    {"359.9", 359.9f},
                 {"360", std::nullopt}, {"-360.0", std::nullopt}, {"abc", std::nullopt},
                 {"", std::nullopt}};
    for (auto& c : cases)
        EXPECT_EQ(CAdjustTDC::ParseAngle(c.text), c.value) << c.text;
    dlg.AngleEdit()->setText("-12.5");
    dlg.CurrentOnlyBox()->setChecked(true);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(dlg.m_fAngle, -12.5f);
    EXPECT_TRUE(dlg.m_bCurrentOnly);
}

TEST(DiagramScaleDialogs, PVAndLightSpringTakeTheDialogsValuesAlsoAfterCancel) {
    CDocument wrapper(std::make_unique<CVavDoc>());
    FillSyntheticEngine(wrapper.Doc(), 2, 2, false);
    CPVView pv(nullptr);
    pv.SetDocument(&wrapper);
    CLightSpringView ls(nullptr);
    ls.SetDocument(&wrapper);
    // The dialog runs modally; the user's part is played once it is up.
    auto answer = [](std::function<void(CScaleDialog&)> fn) {
        // The timer must be set before OnSetZoomIn, because that call blocks in the modal dialog.
        // The zero-delay shot then fires inside the dialog's event loop.
        QTimer::singleShot(0, [fn] {
            if (auto* d = qobject_cast<CScaleDialog*>(QApplication::activeModalWidget()))
                fn(*d);
        });
    };
    // OK corrects the P-V values: min into 0...290, max at least min + 10.
    answer([](CScaleDialog& d) {
        d.Edit(CPVScaleDialog::MIN_PRESSURE)->setText("295");
        d.Edit(CPVScaleDialog::FINAL_VOLUME)->setText("60");
        d.accept();
    });
    pv.OnSetZoomIn();
    // 295 is brought down to 290, and max is raised to 290 + 10 = 300.
    EXPECT_EQ(CPVScale::Of(wrapper.Doc()), (CPVScale{300, 290, 0, 60}));
    // Cancel: the document takes the values the dialog was filled with.
    answer([](CScaleDialog& d) {
        d.Edit(CPVScaleDialog::MAX_PRESSURE)->setText("50");
        d.reject();
    });
    // The typed max of 50 is not applied after reject.
    pv.OnSetZoomIn();
    EXPECT_EQ(CPVScale::Of(wrapper.Doc()), (CPVScale{300, 290, 0, 60}));
    // The light-spring dialog takes its two values as they are, unordered.
    answer([](CScaleDialog& d) {
        d.Edit(CLSScaleDialog::MAX_PRESSURE)->setText("5");
        d.Edit(CLSScaleDialog::MIN_PRESSURE)->setText("10");
        d.accept();
    });
    ls.OnSetZoomIn();
    EXPECT_EQ(CLSScale::Of(wrapper.Doc()), (CLSScale{5, 10}));
}
