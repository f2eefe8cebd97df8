/*
 * Tests the cylinder bar at three levels. First its static rules on their own: click and
 * Ctrl-click selection, the pressure and fuel curve toggles with their mode number, and the
 * recolouring of button pictures. Then a bar built by itself, and finally the bar inside a started
 * viewer. There it follows the open document, passes clicks on to the document's cylinders and
 * sets the active view's curve mode.
 */
#include "AppTestSupport.h"
#include "CommandIds.h"
#include "PagerDlgBar.h"
#include "VavDoc.h"
#include "View.h"

#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
using Flags = CPagerDlgBar::Flags;

// Only the listed indices become true and every other flag stays false; the case with index 19
// shows that 19 is a valid index.
Flags Sel(std::initializer_list<int> idx) {
    Flags f{};
    for (int i : idx)
        f[size_t(i)] = true;
    return f;
}

// Each row gives the selection before, the clicked index, the Ctrl state and the selection
// ApplyClick must leave.
TEST(CylinderBarRules, ClickAndCtrlClick) {
    struct {
        Flags before;
        int nIndex;
        bool bCtrl;
        Flags after;
    } cases[] = {
        {Sel({0}), 2, false, Sel({2})},       // plain click selects that one alone
        {Sel({0, 1, 5}), 1, false, Sel({1})}, // ... even when it was selected
        {Sel({0}), 3, true, Sel({0, 3})},     // Ctrl adds
        {Sel({0, 3}), 0, true, Sel({3})},     // Ctrl removes
        {Sel({4}), 4, true, Sel({4})},        // the only selected cylinder stays
        {Sel({19}), 19, false, Sel({19})},
    };
    // The row's selection is copied first because ApplyClick changes the flags in place.
    for (const auto& c : cases) {
        Flags f = c.before;
        CPagerDlgBar::ApplyClick(f, c.nIndex, c.bCtrl);
        EXPECT_EQ(f, c.after) << "index " << c.nIndex << " ctrl " << c.bCtrl;
    }
}

// Each row gives the pressure and fuel states before, the clicked button, the states after, and
// the mode CurveModeOf must return. The rows show 0 for pressure only, 1 for fuel only and 2 for
// both.
TEST(CylinderBarRules, CurveButtons) {
    struct {
        bool p, f;
        int button;
        bool p2, f2;
        int mode;
    } cases[] = {
        {true, false, ID_CURVE_PRESSURE, true, false, 0}, // pressure cannot go while fuel is off
        {true, false, ID_CURVE_FUEL, true, true, 2},
        {true, true, ID_CURVE_PRESSURE, false, true, 1},
        {false, true, ID_CURVE_FUEL, true, false, 0}, // clearing fuel brings pressure back
        {true, true, ID_CURVE_FUEL, true, false, 0},
        {false, true, ID_CURVE_PRESSURE, true, true, 2},
    };
    for (const auto& c : cases) {
        bool p = c.p, f = c.f;
        CPagerDlgBar::ApplyCurveClick(p, f, c.button);
        EXPECT_EQ(p, c.p2);
        EXPECT_EQ(f, c.f2);
        EXPECT_EQ(CPagerDlgBar::CurveModeOf(p, f), c.mode);
    }
}

// Each channel is the colour's half plus the pixel's half, each half rounded down. For grey 128
// and red: 255/2 = 127 plus 128/2 = 64 gives 191, and 0/2 plus 64 gives 64.
TEST(CylinderBarRules, RecolourPixel) {
    const QRgb grey = qRgb(128, 128, 128);
    EXPECT_EQ(CPagerDlgBar::RecolorPixel(grey, RGB(255, 0, 0)), qRgb(191, 64, 64));
    // White, black and magenta keep their colour.
    for (QRgb keep : {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 0, 255)})
        EXPECT_EQ(CPagerDlgBar::RecolorPixel(keep, RGB(0, 0, 255)), keep);
    // Halves are rounded down on both sides.
    EXPECT_EQ(CPagerDlgBar::RecolorPixel(qRgb(3, 5, 7), RGB(1, 3, 5)), qRgb(1, 3, 5));

    // RecolorImage also takes a button face colour: the corner pixel (0,0) must come out in that
    // face colour and the inner pixel (1,1) recoloured. Masking with 0xFFFFFF drops the alpha byte
    // before comparing.
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(grey);
    const QImage out = CPagerDlgBar::RecolorImage(img, RGB(255, 0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(out.pixel(0, 0) & 0xFFFFFF, qRgb(10, 20, 30) & 0xFFFFFF); // button face corner
    EXPECT_EQ(out.pixel(1, 1) & 0xFFFFFF, qRgb(191, 64, 64) & 0xFFFFFF);
}

// Rebuild(n) makes n buttons with the first cylinder selected and checked. Tooltips count from 1,
// so button 5 reads "Cylinder 6".
TEST(CylinderBar, RebuildClickAndTooltips) {
    CPagerDlgBar bar;
    bar.Rebuild(6);
    ASSERT_EQ(bar.ButtonCount(), 6);
    EXPECT_EQ(bar.Selection(), Sel({0}));
    EXPECT_TRUE(bar.CylinderButton(0)->isChecked());
    EXPECT_EQ(bar.CylinderButton(5)->toolTip(), QStringLiteral("Cylinder 6"));

    std::vector<int> commands;
    QObject::connect(&bar, &CPagerDlgBar::CylinderCommand, [&](int id) { commands.push_back(id); });
    // The Ctrl-click on 3 adds it and the Ctrl-click on 0 removes it, leaving 3 alone. Each click
    // emits ID_CYLINDER_FIRST plus the clicked index.
    bar.ClickCylinder(3, true);
    bar.ClickCylinder(0, true);
    EXPECT_EQ(bar.Selection(), Sel({3}));
    EXPECT_TRUE(bar.CylinderButton(3)->isChecked());
    EXPECT_FALSE(bar.CylinderButton(0)->isChecked());
    EXPECT_EQ(commands, (std::vector<int>{ID_CYLINDER_FIRST + 3, ID_CYLINDER_FIRST}));

    // Rebuild(0) leaves no buttons and an empty selection.
    bar.Rebuild(0);
    EXPECT_EQ(bar.ButtonCount(), 0);
    EXPECT_EQ(bar.Selection(), Flags{});
}

TEST(CylinderBar, FollowsTheActiveDocument) {
    CStartedApp s;
    CDocument* doc = s.Open("demo-6cyl-2stroke.vav");
    ASSERT_NE(doc, nullptr);
    CPagerDlgBar* bar = s.Frame().CylinderBar();
    ASSERT_EQ(bar->ButtonCount(), 6);

    // Each button shows its cylinder's colour over the grey parts of the picture.
    const QImage base = CPagerDlgBar::BaseImage();
    const COLORREF cr = doc->Doc().GetCylinder(2)->m_crColor;
    const QImage shown = bar->ButtonImage(2);
    bool bChecked = false;
    // The scan starts at 1 on both axes, skipping the row and column that hold the corner
    // RecolorImage paints in the face colour. It checks only the first pixel that is exactly
    // mid-grey (0x808080).
    for (int y = 1; y < base.height() && !bChecked; ++y)
        for (int x = 1; x < base.width(); ++x)
            if ((base.pixel(x, y) & 0xFFFFFF) == 0x808080) {
                EXPECT_EQ(shown.pixel(x, y) & 0xFFFFFF,
                          CPagerDlgBar::RecolorPixel(base.pixel(x, y), cr) & 0xFFFFFF);
                bChecked = true;
                break;
            }
    EXPECT_TRUE(bChecked) << "the button picture has no mid-grey pixel";

    // Clicks reach the document's cylinders.
    bar->ClickCylinder(4, false);
    // A plain click on 4 followed by a Ctrl-click on 1 must leave exactly cylinders 2 and 5
    // (indices 1 and 4) selected in the document.
    bar->ClickCylinder(1, true);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(doc->Doc().GetCylinder(i)->m_bSelected != 0, i == 4 || i == 1) << i;

    // The "Select Cylinder" pop-up lists only the document's cylinders.
    std::unique_ptr<QMenu> menu(s.Frame().CreateSelectCylinderMenu(nullptr));
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList{"Cylinder 1", "Cylinder 2", "Cylinder 3", "Cylinder 4",
                                  "Cylinder 5", "Cylinder 6"}));
    // Triggering the sixth menu entry must select index 5 alone, in the bar and in the document.
    menu->actions()[5]->trigger();
    EXPECT_EQ(bar->Selection(), Sel({5}));
    EXPECT_NE(doc->Doc().GetCylinder(5)->m_bSelected, 0);
}

TEST(CylinderBar, CurveButtonsSetTheViewsMode) {
    CStartedApp s;
    ASSERT_NE(s.Open("demo-6cyl-2stroke.vav"), nullptr);
    CPagerDlgBar* bar = s.Frame().CylinderBar();
    CView* view = s.Frame().ActiveView();
    ASSERT_NE(view, nullptr);
    // This follows the CurveButtons rows: fuel added to pressure gives mode 2, then dropping
    // pressure leaves fuel only (mode 1).
    bar->ClickCurveButton(ID_CURVE_FUEL);
    EXPECT_EQ(view->GetCurveMode(), 2);
    bar->ClickCurveButton(ID_CURVE_PRESSURE);
    EXPECT_EQ(view->GetCurveMode(), 1);
    bar->ClickCurveButton(ID_CURVE_FUEL); // pressure comes back on
    EXPECT_EQ(view->GetCurveMode(), 0);
    EXPECT_TRUE(bar->PressureButton()->isChecked());
    EXPECT_FALSE(bar->FuelButton()->isChecked());
}

TEST(CylinderBar, EmptiesWithoutDocument) {
    CStartedApp s;
    CDocument* doc = s.Open("12cyl-v-4stroke.vav");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(s.Frame().CylinderBar()->ButtonCount(), 12);
    // Closing the only document must empty the bar. The cylinder command after it must then be
    // refused by RouteCommand.
    s.Frame().RouteCommand(ID_FILE_CLOSE);
    QApplication::processEvents();
    EXPECT_EQ(s.Frame().CylinderBar()->ButtonCount(), 0);
    // Cylinder commands without a document do nothing.
    EXPECT_FALSE(s.Frame().RouteCommand(ID_CYLINDER_FIRST));
}
} // namespace
