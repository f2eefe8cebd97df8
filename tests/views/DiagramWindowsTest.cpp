// The diagram windows in a running viewer: the P-V and light-spring windows, the P-A point
// commands and service keys as the user reaches them, and the shell details around them.
#include "AppTestSupport.h"

#include "CommandIds.h"
#include "LightSpringView.h"
#include "MdiChildFrame.h"
#include "PAView.h"
#include "PVView.h"
#include "PagerDlgBar.h"
#include "VavDoc.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPrinter>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A viewer with the diagram windows plugged in and the demo measurement open in its P-A
// window, shown and active so that its keys arrive.
struct CViewer : CStartedApp {
    CViewer() : CStartedApp({}, {}, [](CVavApp& app) { app.AddPlugin(RegisterDiagramViews); }) {
        doc = Open("demo-6cyl-2stroke.vav");
        Frame().show();
        Frame().activateWindow();
        QApplication::setActiveWindow(&Frame());
        pa = qobject_cast<CPAView*>(Frame().ActiveView());
        if (pa) {
            pa->setFocus();
            pa->m_strDumpFolder = dir.Path();
        }
        QApplication::processEvents();
    }
    CView* Active() { return Frame().ActiveView(); }
    void Keys(QKeySequence seq) {
        QTest::keySequence(pa, seq);
        QApplication::processEvents();
    }

    CDocument* doc = nullptr;
    CPAView* pa = nullptr;
};

} // namespace

TEST(DiagramWindows, PVAndLightSpringOpenFromTheMenu) {
    CViewer v;
    ASSERT_NE(v.pa, nullptr);
    for (int id : {ID_DIAGRAM_PV, ID_DIAGRAM_LIGHTSPRING, ID_SMOOTH})
        EXPECT_TRUE(v.Frame().Action(id)->isEnabled()) << id;

    EXPECT_TRUE(v.Frame().RouteCommand(ID_DIAGRAM_PV));
    auto* pv = qobject_cast<CPVView*>(v.Active());
    ASSERT_NE(pv, nullptr);
    EXPECT_TRUE(v.Frame().ActiveChildFrame()->windowTitle().endsWith("]P-V"));
    EXPECT_FALSE(v.Frame().Action(ID_SMOOTH)->isEnabled()); // the P-A view's command
    EXPECT_TRUE(v.Frame().Action(ID_SET_ZOOM_IN)->isEnabled());
    EXPECT_EQ(pv->DiagramImage().size(), pv->size());

    EXPECT_TRUE(v.Frame().RouteCommand(ID_DIAGRAM_LIGHTSPRING));
    auto* ls = qobject_cast<CLightSpringView*>(v.Active());
    ASSERT_NE(ls, nullptr);
    EXPECT_TRUE(v.Frame().ActiveChildFrame()->windowTitle().endsWith("] LightSpring"));
    EXPECT_EQ(ls->m_nAs, -100); // a two-stroke engine
    EXPECT_EQ(ls->m_nAe, 100);

    // The P-V command activates the open window rather than opening another.
    const int frames = int(v.Frame().MdiArea()->subWindowList().size());
    v.Frame().RouteCommand(ID_DIAGRAM_PV);
    EXPECT_EQ(v.Active(), pv);
    EXPECT_EQ(int(v.Frame().MdiArea()->subWindowList().size()), frames);

    // A cylinder chosen on the bar redraws the P-V window too.
    const int draws = pv->DiagramDraws();
    v.Frame().CylinderBar()->ClickCylinder(2, false);
    pv->DiagramImage();
    EXPECT_EQ(pv->DiagramDraws(), draws + 1);
}

TEST(DiagramWindows, ServiceKeysAndSmoothing) {
    CViewer v;
    ASSERT_NE(v.pa, nullptr);
    CVavDoc& doc = v.doc->Doc();
    doc.m_DeviceInfo.SetU16(CDeviceInfo::kHardwareVersion, 5);

    v.Keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    ASSERT_FALSE(v.ui.m_messages.empty()) << "Ctrl+Shift+R did not reach the view";
    EXPECT_EQ(v.ui.Texts().back().substr(0, 9), "HW -> 5\n ");

    // Home and Ctrl+Shift+P only repaint.
    const size_t nMessages = v.ui.m_messages.size();
    v.Keys(QKeySequence(Qt::Key_Home));
    v.Keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    EXPECT_EQ(v.ui.m_messages.size(), nMessages);

    // Ctrl+Alt+T: the calibration data of the current cylinder.
    v.Keys(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
    EXPECT_EQ(v.ui.m_events.back(), "calibration");

    // Ctrl+Shift+G: the trace dump, 3601 lines of 7 fields for the six cylinders.
    v.Keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    std::ifstream f(v.dir.File("Dump.txt"));
    std::string line;
    ASSERT_TRUE(std::getline(f, line));
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 7);

    // Ctrl+Shift+M: the diagram shift of the current cylinder.
    v.pa->m_fnAdjustTdcDialog = [](float& a, bool& bCurrent) {
        a = 1.0f;
        bCurrent = true;
        return true;
    };
    const int tdc = doc.GetCylinder(0)->m_nTdcCorrection;
    v.Keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    EXPECT_EQ(doc.GetCylinder(0)->m_nTdcCorrection, (tdc + 10) % 3600);
    EXPECT_TRUE(v.doc->IsModified());

    // Ctrl+Shift+Y recomputes every cylinder without marking the document.
    v.doc->SetModifiedFlag(false);
    doc.GetCylinder(3)->m_nPmax = 1;
    v.Keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Y));
    EXPECT_NE(doc.GetCylinder(3)->m_nPmax, 1);
    EXPECT_FALSE(v.doc->IsModified());

    // Smooth Diagram from the toolbar smooths the current cylinder once; with Shift held it
    // removes spikes only. (The last key pressed sets what the platform reports as held.)
    const uint8_t before = doc.GetCylinder(0)->m_nSmoothCount;
    doc.GetCylinder(0)->SetPressure(100, 20000);
    QTest::keyClick(v.pa, Qt::Key_Shift, Qt::ShiftModifier);
    v.Frame().Action(ID_SMOOTH)->trigger();
    EXPECT_NE(doc.GetCylinder(0)->GetPressure(100), 20000);
    EXPECT_EQ(doc.GetCylinder(0)->m_nSmoothCount, before);
    EXPECT_TRUE(v.doc->IsModified());
    QTest::keyClick(v.pa, Qt::Key_Escape);
    v.Frame().Action(ID_SMOOTH)->trigger();
    EXPECT_EQ(doc.GetCylinder(0)->m_nSmoothCount, before + 1);
}

TEST(DiagramWindows, PointCommandsThroughTheContextMenu) {
    CViewer v;
    ASSERT_NE(v.pa, nullptr);
    CVavDoc& doc = v.doc->Doc();
    int nShown = 0;
    CDocument::SetPointChangeHandler([&](CDocument& d) { nShown += &d == v.doc; });

    std::unique_ptr<QMenu> menu(v.pa->CreateContextMenu());
    const QList<QAction*> top = menu->actions();
    ASSERT_EQ(top.size(), 5);
    EXPECT_EQ(top[0]->text(), "Move Cursor To");
    EXPECT_EQ(top[2]->text(), "Apply Cursor Position To");
    EXPECT_EQ(top[4]->text(), "Auto Calculate Parameters\t(Cyl. 1)");
    EXPECT_EQ(top[4]->data().toInt(), ID_AUTOCALCULATE);

    // Move the cursor to p(exp), 36 degrees after TDC, then apply it as p(max) after a Yes.
    v.pa->OnCommand(32955);
    EXPECT_DOUBLE_EQ(v.pa->m_dCursorAngle, 36.0);
    EXPECT_EQ(v.pa->m_nCursorX, CPAViewCore::CursorXOf(CPAScale::Of(doc), 36.0, v.pa->width()));
    v.doc->SetModifiedFlag(false);
    v.ui.m_answers = {MbResult::Yes};
    v.pa->OnCommand(ID_SETPOINT_MAX);
    EXPECT_EQ(doc.GetCylinder(0)->m_nAmax, 360);
    EXPECT_EQ(v.ui.m_messages.back().strCaption, "Apply Values");
    EXPECT_TRUE(v.doc->IsModified());
    EXPECT_EQ(nShown, 1);
    // The readout is in the second pane of the status bar.
    EXPECT_TRUE(v.Frame().PaneText(1).startsWith("Cyl:1  RPM:"));
    CDocument::SetPointChangeHandler({});
}

TEST(DiagramWindows, ShellDetails) {
    CViewer v;
    ASSERT_NE(v.pa, nullptr);
    // The indicators read the lock keys.
    v.Frame().m_fnQueryLockKeys = [] {
        return std::optional<CLockKeys>(CLockKeys{true, false, true});
    };
    v.Frame().UpdateCommandUI();
    auto* caps = v.Frame().statusBar()->findChild<QLabel*>("IndicatorCAPS");
    auto* num = v.Frame().statusBar()->findChild<QLabel*>("IndicatorNUM");
    ASSERT_TRUE(caps && num);
    EXPECT_EQ(caps->text(), "CAPS");
    EXPECT_TRUE(caps->isEnabled());
    EXPECT_FALSE(num->isEnabled());

    // Printing starts from the printer chosen in Print Setup.
    EXPECT_EQ(v.pa->Printer(), v.app->Printer());

    // Ctrl+Alt+D and Preferences redraw the diagrams of every open document.
    CDocument* other = v.Open("8cyl-4stroke-nofuel.vav");
    ASSERT_NE(other, nullptr);
    auto* otherView = qobject_cast<CPAView*>(v.Active());
    ASSERT_NE(otherView, nullptr);
    v.pa->DiagramImage();
    const int draws = v.pa->DiagramDraws();
    otherView->OnCommand(ID_TOGGLE_DPDF);
    v.pa->DiagramImage();
    EXPECT_EQ(v.pa->DiagramDraws(), draws + 1);
}

TEST(DiagramWindows, CurveButtonsFollowAFuelCylinderOnly) {
    CViewer v;
    ASSERT_NE(v.pa, nullptr);
    CMdiChildFrame* paFrame = v.Frame().ActiveChildFrame();
    CPagerDlgBar* bar = v.Frame().CylinderBar();
    v.pa->SetCurveMode(2);
    v.Frame().RouteCommand(ID_DIAGRAM_PV);
    bar->SetCurveButtons(true, false);
    v.Frame().MdiArea()->setActiveSubWindow(paFrame);
    QApplication::processEvents();
    EXPECT_TRUE(bar->PressureChecked());
    EXPECT_TRUE(bar->FuelChecked()); // both traces shown for a cylinder with fuel

    // A cylinder without a fuel trace leaves the buttons as they are.
    v.doc->Doc().GetCylinder(0)->m_bHasFuel = 0;
    v.Frame().RouteCommand(ID_DIAGRAM_PV);
    bar->SetCurveButtons(true, false);
    v.Frame().MdiArea()->setActiveSubWindow(paFrame);
    QApplication::processEvents();
    EXPECT_FALSE(bar->FuelChecked());
}

TEST(DiagramWindows, PreviewPagesReadAtStartUp) {
    CStartedApp s({}, "[Settings]\nPreviewPages=2\n");
    EXPECT_EQ(s.app->Settings().m_nPreviewPages, 2);
}
