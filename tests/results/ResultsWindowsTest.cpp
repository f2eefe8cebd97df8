/*
 * Exercises the results windows of the viewer: barplot and table floating windows, the reference
 * file dialog, the deviation limit sheet and the check for where windows can be translucent.
 * CResultsApp starts the viewer with the results plugin and a P-α view that records cursor moves,
 * and it forces translucency on or off. Each test opens sample documents, drives commands through
 * the frame's RouteCommand and reads back the per-document CResultsDocState, the floating windows
 * and the settings store. Modal dialogs are driven by WhenModal, which must be called before the
 * command that opens the dialog. CCursorView::s_moves and CBarplotColorDialog::s_fnChooseColor are
 * static, so they outlive each test and are cleared or reset by the tests that use them.
 */
#include "ResultsWindows.h"
#include "AppTestSupport.h"
#include "BarplotColorDialog.h"
#include "CommandIds.h"
#include "DeviationSheet.h"
#include "LayeredWindows.h"
#include "MdiChildFrame.h"
#include "PagerDlgBar.h"
#include "Reference.h"
#include "ReferenceFile.h"
#include "ResultsDocState.h"
#include "TranspProperties.h"
#include "TranspResults.h"
#include "TransparentBarplot.h"
#include "VavDoc.h"
#include "View.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A P-α view that remembers the cursor moves asked of it.
class CCursorView : public CView {
public:
    // Shared by every CCursorView and never cleared by the fixture, so a test must clear it before
    // counting moves.
    static inline std::vector<std::pair<int, int>> s_moves;
    // Records the (cylinder, point id) pair instead of moving any cursor, so a test can compare
    // the list of requests.
    void MoveCursorToPoint(int nCylinder, int nId) override { s_moves.push_back({nCylinder, nId}); }
};

// The viewer with the results windows plugged in, fading without pauses.
struct CResultsApp : CStartedApp {
    // The default false turns translucency off, true forces it on, and std::nullopt lets the
    // platform check decide.
    explicit CResultsApp(std::optional<bool> bLayered = false)
        : CStartedApp({}, {}, [](CVavApp& a) {
              a.AddPlugin(RegisterResultsWindows);
              // Added after the results plugin; it swaps the P-α template's view factory, so every
              // P-α view opened in these tests is a CCursorView.
              a.AddPlugin([](CVavApp& app) {
                  app.GetDocTemplate(IDR_PATYPE)->SetViewFactory([] { return new CCursorView; });
              });
          }) {
        // Set after the base constructor has run, so the results windows opened by the test see
        // the forced value.
        CLayeredWindows::Override(bLayered);
        CLayeredWindows::SetPauses(false);
    }
    // Documents are closed and pending events delivered while the override still holds; only then
    // is the override cleared, so later tests start from the platform's own answer.
    ~CResultsApp() {
        app->CloseAllDocuments();
        QApplication::processEvents();
        CLayeredWindows::Override(std::nullopt);
    }
    // Returns the results state kept with the document, which holds the window slots, counts and
    // flags read by the tests.
    CResultsDocState& State(CDocument* doc) { return doc->Extension<CResultsDocState>(); }
    // The cast assumes every floating window of the Barplot kind is a CTransparentBarplot.
    std::vector<CTransparentBarplot*> Barplots(CDocument* doc) {
        std::vector<CTransparentBarplot*> out;
        for (QWidget* w : doc->FloatingWindows(CDocument::EFloatKind::Barplot))
            out.push_back(static_cast<CTransparentBarplot*>(w));
        return out;
    }
    // The command UI is refreshed first, because the action's check mark reflects only the last
    // update and not the current document state.
    bool Checked(int nId) {
        Frame().UpdateCommandUI();
        return Frame().Action(nId)->isChecked();
    }
    bool Enabled(int nId) {
        Frame().UpdateCommandUI();
        return Frame().Action(nId)->isEnabled();
    }
};

// Runs fn on the next modal dialog of type D once it is shown.
template <class D> void WhenModal(std::function<void(D*)> fn) {
    QTimer::singleShot(0, [fn] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        EXPECT_NE(d, nullptr);
        // When the active modal widget is not a D, the failure is recorded and any other modal
        // widget is closed, so the dialog's loop returns instead of hanging.
        if (d)
            fn(d);
        else if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
}

void DoubleClick(QWidget* w, QPoint pt) {
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, pt);
}

// Writes the values to cylinders 0, 1, 2, … in order, narrowed to int16_t; the document needs at
// least as many cylinders as values.
void SetPmax(CDocument* doc, std::initializer_list<int> values) {
    int i = 0;
    for (int v : values)
        doc->Doc().GetCylinder(i++)->m_nPmax = int16_t(v);
}

// Opens the barplot of parameter index 13, which the tests below treat as p(max).
const int kPmaxCommand = BarplotCommandOfIndex(13);

} // namespace

// On xcb translucency needs a compositor; windows and cocoa allow it without one; offscreen,
// wayland and minimal never do.
TEST(LayeredWindows, WhereWindowsCanBeTranslucent) {
    struct Case {
        const char* platform;
        bool bCompositor, bSupported;
    };
    const Case cases[] = {
        {"xcb", true, true},       {"xcb", false, false},    {"offscreen", true, false},
        {"wayland", true, false},  {"windows", false, true}, {"cocoa", false, true},
        {"minimal", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLayeredWindows::SupportedOn(QString::fromLatin1(c.platform), c.bCompositor),
                  c.bSupported)
            << c.platform;
    // The tests run offscreen: no translucency there.
    CLayeredWindows::Override(std::nullopt);
    EXPECT_FALSE(CLayeredWindows::Supported());
}

TEST(BarplotWindows, TheSameCommandKeepsOneWindowCheckedUntilClosed) {
    CResultsApp s;
    CDocument* doc = s.Open("demo-6cyl-2stroke.vav");
    ASSERT_TRUE(doc);
    EXPECT_TRUE(s.Enabled(kPmaxCommand));
    EXPECT_FALSE(s.Checked(kPmaxCommand));
    // RouteCommand reports whether the frame handled the command, and the first handling opens
    // exactly one window.
    ASSERT_TRUE(s.Frame().RouteCommand(kPmaxCommand));
    ASSERT_EQ(s.Barplots(doc).size(), 1u);
    CTransparentBarplot* w = s.Barplots(doc)[0];
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(s.Checked(kPmaxCommand));
    EXPECT_EQ(s.State(doc).m_nBarplotCount, 1);

    // A second use of the command keeps the one window open: it neither opens another nor closes
    // this one.
    s.Frame().RouteCommand(kPmaxCommand);
    EXPECT_EQ(s.Barplots(doc).size(), 1u);
    EXPECT_EQ(s.State(doc).m_nBarplotCount, 1);

    // Esc closes the window; the document forgets it and the item is unchecked.
    QPointer<CTransparentBarplot> p(w);
    QTest::keyClick(w, Qt::Key_Escape);
    // The window is deleted only once deferred deletions are delivered, so the QPointer is null
    // only after this call.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
    EXPECT_TRUE(s.Barplots(doc).empty());
    EXPECT_FALSE(s.Checked(kPmaxCommand));
    EXPECT_EQ(s.State(doc).m_nBarplotCount, 0);
    // And it opens again.
    s.Frame().RouteCommand(kPmaxCommand);
    EXPECT_EQ(s.Barplots(doc).size(), 1u);
}

// The window in open order i is placed 30·(i mod 4) pixels right of and below the child frame's
// origin. The fifth window (i = 4) therefore lands back at offset 0. Each window also takes the
// slot with its open index.
TEST(BarplotWindows, OffsetsRepeatEveryFourWindowsAndSlotsAreReused) {
    CResultsApp s;
    CDocument* doc = s.Open("demo-6cyl-2stroke.vav");
    ASSERT_TRUE(doc);
    const QPoint origin = s.Frame().ActiveChildFrame()->mapToGlobal(QPoint(0, 0));
    const int params[] = {13, 15, 8, 11, 9};
    const int offsets[] = {0, 30, 60, 90, 0};
    for (int i = 0; i < 5; ++i) {
        CTransparentBarplot* w = OpenBarplot(*s.app, *doc, params[i]);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->pos(), origin + QPoint(offsets[i], offsets[i])) << i;
        EXPECT_EQ(s.State(doc).m_pBarplots[size_t(i)], w);
    }
    // Closing the second frees its slot for the next window.
    auto* second = static_cast<CTransparentBarplot*>(s.State(doc).m_pBarplots[1].data());
    // Rejecting the window empties its slot at once and drops the count from 5 to 4.
    second->reject();
    EXPECT_EQ(s.State(doc).m_pBarplots[1], nullptr);
    EXPECT_EQ(s.State(doc).m_nBarplotCount, 4);
    // Slot 1 is the only free slot, since slot 4 still holds the fifth window, so the new window
    // goes there.
    CTransparentBarplot* w = OpenBarplot(*s.app, *doc, 17);
    ASSERT_TRUE(w);
    EXPECT_EQ(s.State(doc).m_pBarplots[1], w);
    EXPECT_EQ(w->Parameter(), 17);
    // Indexes 1 and 5 carry no parameter.
    EXPECT_EQ(OpenBarplot(*s.app, *doc, 1), nullptr);
    EXPECT_EQ(OpenBarplot(*s.app, *doc, 5), nullptr);
}

TEST(BarplotWindows, NothingOpensWhenAllTwentyFiveSlotsAreInUse) {
    CResultsApp s;
    CDocument* doc = s.Open("demo-6cyl-2stroke.vav");
    ASSERT_TRUE(doc);
    CResultsDocState& st = s.State(doc);
    std::vector<std::unique_ptr<QWidget>> busy;
    // Every slot is filled with a dummy widget owned by busy, so the document sees no free slot.
    for (auto& slot : st.m_pBarplots) {
        busy.push_back(std::make_unique<QWidget>());
        slot = busy.back().get();
    }
    s.Frame().RouteCommand(kPmaxCommand);
    EXPECT_TRUE(s.Barplots(doc).empty());
    EXPECT_FALSE(s.Checked(kPmaxCommand)); // no window, no check mark
    // Deleting the dummy empties slot 7, as the check below shows, and the next p(max) window
    // takes that slot.
    busy[7].reset();
    s.Frame().RouteCommand(kPmaxCommand);
    ASSERT_EQ(s.Barplots(doc).size(), 1u);
    EXPECT_EQ(st.m_pBarplots[7], s.Barplots(doc)[0]);
}

TEST(BarplotWindows, HiddenWithAMinimisedFrameAndShownAgain) {
    CResultsApp s;
    CDocument* doc = s.Open("demo-6cyl-2stroke.vav");
    ASSERT_TRUE(doc);
    CMdiChildFrame* frame = s.Frame().ActiveChildFrame();
    s.Frame().RouteCommand(kPmaxCommand);
    s.Frame().RouteCommand(ID_TABLE_ABSOLUTE);
    CTransparentBarplot* bar = s.Barplots(doc)[0];
    CTranspResults* table = s.State(doc).m_pTables[0];
    ASSERT_TRUE(table);
    // Reports the child frame as minimised, which hides all of the document's floating windows;
    // true shows them again.
    s.Frame().OnFrameStateChanged(doc, frame, false);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(table->isVisible());
    s.Frame().OnFrameStateChanged(doc, frame, true);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(table->isVisible());

    // Another document's activation hides them; coming back shows them.
    CDocument* other = s.Open("8cyl-4stroke-nofuel.vav");
    ASSERT_TRUE(other);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(table->isVisible());
    EXPECT_FALSE(s.Checked(kPmaxCommand)); // the other document has no p(max) window
    s.Frame().MdiArea()->setActiveSubWindow(frame);
    // Events are processed so the subwindow activation reaches the frame before the windows and
    // the check mark are read.
    QApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(table->isVisible());
    EXPECT_TRUE(s.Checked(kPmaxCommand));
}

TEST(BarplotWindows, DoubleClickSwitchesToPercentWithLimitZones) {
    CResultsApp s;
    CDocument* doc = s.Open("demo-6cyl-2stroke.vav");
    ASSERT_TRUE(doc);
    // Only three cylinders are kept, so the bars are exactly the three values set below.
    doc->Doc().m_nCylinders = 3;
    SetPmax(doc, {1400, 1500, 1600});
    CTransparentBarplot* w = OpenBarplot(*s.app, *doc, 13);
    ASSERT_TRUE(w);
    // The bar values are computed when the plot is painted, so grab() forces a paint before they
    // are read.
    w->PlotArea()->grab();
    // The stored 1600 is shown as 160, a tenth of the stored value, in bar.
    EXPECT_FLOAT_EQ(w->Bar().m_fValue[2][0], 160.0f);
    EXPECT_FALSE(w->Bar().m_bShowLimits);

    DoubleClick(w->PlotArea(), QPoint(100, 100));
    w->PlotArea()->grab();
    const CBar& bar = w->Bar();
    // In percent form each bar is its deviation from the mean: with 140, 150 and 160 the mean is
    // 150, so (140 − 150)/150 gives −6.667 % and 160 gives +6.667 %.
    EXPECT_NEAR(bar.m_fValue[0][0], -6.667, 1e-3);
    EXPECT_NEAR(bar.m_fValue[1][0], 0.0, 1e-3);
    EXPECT_NEAR(bar.m_fValue[2][0], 6.667, 1e-3);
    EXPECT_TRUE(bar.m_bShowLimits);
    EXPECT_EQ(bar.m_nLimitEntry, CDeviationLimits::kPmax);
    // The axis spans at least ±5 % so the limit zones fit, even though the values alone need less.
    EXPECT_LE(bar.m_fMin, -5.0f);
    EXPECT_GE(bar.m_fMax, 5.0f);
    EXPECT_EQ(bar.m_strUnit, " [%]");
    // The percent flag is kept in the document state per parameter index, which is why the form
    // survives hiding and showing.
    EXPECT_TRUE(s.State(doc).m_bBarplotRelative[13]);

    // The percent form survives hiding and showing with the frame ...
    s.Frame().OnFrameStateChanged(doc, s.Frame().ActiveChildFrame(), false);
    s.Frame().OnFrameStateChanged(doc, s.Frame().ActiveChildFrame(), true);
    w->PlotArea()->grab();
    EXPECT_TRUE(w->Bar().m_bShowLimits);

    // ... and a second double-click shows the absolute values again.
    DoubleClick(w->PlotArea(), QPoint(100, 100));
    w->PlotArea()->grab();
    EXPECT_FLOAT_EQ(w->Bar().m_fValue[0][0], 140.0f);
    EXPECT_FALSE(w->Bar().m_bShowLimits);
    EXPECT_EQ(w->Bar().m_strUnit, " [bar]");

    // A refresh (show while shown) returns a percent window to absolute values.
    DoubleClick(w->PlotArea(), QPoint(100, 100));
    // Showing again while already shown counts as a refresh and resets the window to absolute
    // values.
    doc->ShowAllFloatingWindows(true);
    w->PlotArea()->grab();
    EXPECT_FLOAT_EQ(w->Bar().m_fValue[0][0], 140.0f);
    EXPECT_FALSE(w->Bar().m_bShowLimits);

    // Crank angles have no percent form.
    CTransparentBarplot* a = OpenBarplot(*s.app, *doc, 2);
    ASSERT_TRUE(a);
    a->PlotArea()->grab();
    const float before = a->Bar().m_fValue[0][0];
    DoubleClick(a->PlotArea(), QPoint(100, 100));
    a->PlotArea()->grab();
    EXPECT_EQ(a->Bar().m_fValue[0][0], before);
    EXPECT_FALSE(s.State(doc).m_bBarplotRelative[2]);
}

TEST(BarplotWindows, CaptionDoubleClickRollsUpAndDown) {
    CResultsApp s;
    CDocument* doc = s.Open("demo-6cyl-2stroke.vav");
    ASSERT_TRUE(doc);
    CTransparentBarplot* w = OpenBarplot(*s.app, *doc, 15);
    ASSERT_TRUE(w);
    // 480 × 360 lies within the allowed sizes, so the geometry is taken as given and can be
    // compared after unrolling.
    w->resize(480, 360);
    const QRect before = w->geometry();
    // Rolling up keeps the width and position and shrinks the window to its caption bar's height;
    // a second double-click restores the saved geometry.
    DoubleClick(w->CaptionBar(), QPoint(50, 10));
    EXPECT_FALSE(w->IsExpanded());
    EXPECT_EQ(w->height(), CTransparentBarplot::kCaptionHeight);
    EXPECT_EQ(w->width(), before.width());
    EXPECT_EQ(w->pos(), before.topLeft());
    DoubleClick(w->CaptionBar(), QPoint(50, 10));
    EXPECT_TRUE(w->IsExpanded());
    EXPECT_EQ(w->geometry(), before);
    // The caption names the engine and the parameter after the first paint.
    w->PlotArea()->grab();
    const CVavDoc& d = doc->Doc();
    EXPECT_EQ(w->windowTitle().toStdString(),
              d.m_strShipName + ": [" + d.m_strEngineType + "-" + d.m_strEngineId + "]p(ind)");
    // Sizes stay between 400 x 300 and 550 x 450.
    w->resize(900, 100);
    EXPECT_EQ(w->size(), QSize(550, 300));
}

TEST(BarplotWindows, FadeAndOpacityWhereWindowsAreTranslucent) {
    CResultsApp s(true);
    CDocument* doc = s.Open("demo-6cyl-2stroke.vav");
    ASSERT_TRUE(doc);
    CTransparentBarplot* w = OpenBarplot(*s.app, *doc, 13);
    ASSERT_TRUE(w);
    // The alpha is the opacity percentage of 255, truncated: 65 % gives 165.75, stored as 165.
    EXPECT_EQ(w->Alpha(), 165);
    EXPECT_EQ(w->Opacity(), 65);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);

    // The window with the focus or the context menu is the one the opacity command acts on.
    s.State(doc).m_pActiveBarplot = nullptr;
    EXPECT_FALSE(s.Enabled(ID_ADJUST_OPACITY));
    s.State(doc).m_pActiveBarplot = w;
    EXPECT_TRUE(s.Enabled(ID_ADJUST_OPACITY));
    WhenModal<CTranspProperties>([w](CTranspProperties* dlg) {
        EXPECT_EQ(dlg->Slider()->value(), 65);
        EXPECT_EQ(dlg->Text()->text(), QStringLiteral("Opacity Level 65%"));
        dlg->Slider()->setValue(5);
        // Poll applies the slider at once; 5 % is raised to the 10 % floor, which gives 25 from
        // 25.5.
        dlg->Poll();
        EXPECT_EQ(dlg->Text()->text(), QStringLiteral("Opacity Level 5%"));
        EXPECT_EQ(w->Alpha(), 25); // 10 % at least
        dlg->Slider()->setValue(80);
        dlg->Poll();
        // Rejecting keeps the last applied 80 %, which is 204 = 0.8 × 255, since each Poll has
        // already changed the window.
        dlg->reject();
    });
    s.Frame().RouteCommand(ID_ADJUST_OPACITY);
    EXPECT_EQ(w->Opacity(), 80);
    EXPECT_EQ(w->Alpha(), 204);
    // The active barplot is cleared after the command, so the next use needs focus or a context
    // menu again.
    EXPECT_EQ(s.State(doc).m_pActiveBarplot, nullptr);
}

TEST(BarplotWindows, PlainWindowsWhereWindowsCannotBeTranslucent) {
    CResultsApp s(false);
    CDocument* doc = s.Open("demo-6cyl-2stroke.vav");
    ASSERT_TRUE(doc);
    CTransparentBarplot* w = OpenBarplot(*s.app, *doc, 13);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    // Without translucency the window is fully opaque and not kept on top, and the opacity command
    // stays disabled even with an active barplot.
    EXPECT_EQ(w->Alpha(), 255);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    s.State(doc).m_pActiveBarplot = w;
    EXPECT_FALSE(s.Enabled(ID_ADJUST_OPACITY));
    EXPECT_TRUE(s.Enabled(ID_SET_BARPLOT_COLOR));
}

TEST(BarplotWindows, ColourDialogCancelKeepsTheColourOnlyInMemory) {
    CResultsApp s;
    CDocument* doc = s.Open("demo-6cyl-2stroke.vav");
    ASSERT_TRUE(doc);
    CTransparentBarplot* w = OpenBarplot(*s.app, *doc, 13);
    ASSERT_TRUE(w);
    // Replaces the colour chooser, so no system dialog opens; it always answers with RGB(10, 20,
    // 30).
    CBarplotColorDialog::s_fnChooseColor = [](COLORREF& cr, QWidget*) {
        cr = RGB(10, 20, 30);
        return true;
    };
    // Cancel runs first and OK second, showing that both change the colour in memory and only OK
    // writes it to the store.
    for (const bool bOk : {false, true}) {
        s.State(doc).m_pActiveBarplot = w;
        WhenModal<CBarplotColorDialog>([w, bOk](CBarplotColorDialog* dlg) {
            EXPECT_EQ(dlg->windowTitle(), w->windowTitle());
            // Clicking the current colour's button calls the chooser hook above.
            dlg->CurrentButton()->click();
            bOk ? dlg->accept() : dlg->reject();
        });
        s.Frame().RouteCommand(ID_SET_BARPLOT_COLOR);
        EXPECT_EQ(s.app->Settings().m_aBarplotColor[13], RGB(10, 20, 30));
        EXPECT_EQ(s.app->Settings().Store().HasKey("Barplot Color", "13"), bOk);
        w->PlotArea()->grab();
        EXPECT_EQ(w->Bar().m_crBar[0], RGB(10, 20, 30));
    }
    // The hook is static, so it is reset here and later tests use the real chooser.
    CBarplotColorDialog::s_fnChooseColor = nullptr;
    // The stored value is the one written by the OK pass; the reference colour for index 13 keeps
    // its default.
    EXPECT_EQ(s.app->Settings().Store().GetInt("Barplot Color", "13", 0), int(RGB(10, 20, 30)));
    EXPECT_EQ(s.app->Settings().Store().GetInt("Ref Barplot Color", "13", 0),
              int(SettingsKeys::kRefBarplotColorDefault));
}

TEST(TableWindows, TheSameCommandClosesTheWindow) {
    CResultsApp s;
    CDocument* doc = s.Open("demo-6cyl-2stroke.vav");
    ASSERT_TRUE(doc);
    EXPECT_TRUE(s.Enabled(ID_TABLE_ABSOLUTE));
    s.Frame().RouteCommand(ID_TABLE_ABSOLUTE);
    // Slot 0 holds the absolute table and slot 1 the relative one, and each command toggles only
    // its own table.
    QPointer<CTranspResults> abs = s.State(doc).m_pTables[0];
    ASSERT_TRUE(abs);
    EXPECT_TRUE(abs->isVisible());
    EXPECT_TRUE(s.Checked(ID_TABLE_ABSOLUTE));
    EXPECT_FALSE(s.Checked(ID_TABLE_RELATIVE));
    s.Frame().RouteCommand(ID_TABLE_RELATIVE);
    ASSERT_TRUE(s.State(doc).m_pTables[1]);
    EXPECT_TRUE(s.State(doc).m_pTables[1]->IsRelative());

    // The absolute command closes its open table; deletion is deferred, so pending deletions are
    // flushed before the QPointer is checked.
    s.Frame().RouteCommand(ID_TABLE_ABSOLUTE);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(abs.isNull());
    EXPECT_FALSE(s.Checked(ID_TABLE_ABSOLUTE));
    EXPECT_TRUE(s.Checked(ID_TABLE_RELATIVE));
    EXPECT_EQ(doc->FloatingWindows(CDocument::EFloatKind::Table).size(), 1u);

    // The close box does the same.
    s.State(doc).m_pTables[1]->close();
    EXPECT_FALSE(s.Checked(ID_TABLE_RELATIVE));
}

TEST(TableWindows, SixAndTwelveCylindersWithTheScrollSteps) {
    CResultsApp s;
    CDocument* six = s.Open("demo-6cyl-2stroke.vav");
    ASSERT_TRUE(six);
    // Six cylinders fit in one view: no scroll bar, six visible columns and six cells per table
    // row.
    CTranspResults* t6 = ToggleTable(*s.app, *six, false);
    ASSERT_TRUE(t6);
    t6->TableArea()->grab();
    EXPECT_EQ(t6->ScrollBar(), nullptr);
    EXPECT_EQ(t6->Columns().Visible(), 6);
    EXPECT_EQ(t6->Cells().size(), 6u * kTableRows);
    EXPECT_EQ(t6->windowTitle(), QStringLiteral("Table Of Results - Absolute"));
    EXPECT_EQ(t6->Tabs()->count(), 1);
    // The font height comes from the primary screen's size.
    EXPECT_EQ(t6->FontHeight(), TableFontHeight(QGuiApplication::primaryScreen()->size().width(),
                                                QGuiApplication::primaryScreen()->size().height()));

    CDocument* twelve = s.Open("12cyl-v-4stroke.vav");
    ASSERT_TRUE(twelve);
    CTranspResults* t = ToggleTable(*s.app, *twelve, true);
    ASSERT_TRUE(t);
    QScrollBar* bar = t->ScrollBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->minimum(), 0);
    // Twelve cylinders with ten visible columns leave first-column values 0 to 2. The scroll bar
    // runs 0 to 4 with its thumb at twice the first column, so each step moves the first column by
    // one at most.
    EXPECT_EQ(bar->maximum(), 4);
    struct Step {
        QAbstractSlider::SliderAction action;
        int nFirst, nThumb;
    };
    // From first column 0: a single step gives 1 (thumb 2), a page step gives 2 (thumb 4), and
    // another single step stays at 2 because 2 + 10 reaches the last column.
    const Step steps[] = {
        {QAbstractSlider::SliderSingleStepAdd, 1, 2},
        {QAbstractSlider::SliderPageStepAdd, 2, 4},
        {QAbstractSlider::SliderSingleStepAdd, 2, 4},
        {QAbstractSlider::SliderSingleStepSub, 1, 2},
    };
    for (const Step& st : steps) {
        bar->triggerAction(st.action);
        EXPECT_EQ(t->Columns().First(), st.nFirst);
        EXPECT_EQ(t->Columns().End(), st.nFirst + 10);
        EXPECT_EQ(bar->sliderPosition(), st.nThumb);
    }
    t->TableArea()->grab();
    // After scrolling back to first column 1, the painted cells start at cylinder index 1 and
    // cover ten columns.
    EXPECT_EQ(t->Cells().front().nCylinder, 1);
    EXPECT_EQ(t->Cells().size(), 10u * kTableRows);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    // Scrolling to the maximum also reports a message through the UI.
    EXPECT_EQ(s.ui.Texts().back(), "Scrolled far right");
}

TEST(TableWindows, ReferenceTabOnlyWhileTheReferenceIsShown) {
    CResultsApp s;
    CDocument* doc = s.Open("demo-6cyl-2stroke.vav");
    ASSERT_TRUE(doc);
    CTranspResults* t = ToggleTable(*s.app, *doc, false);
    ASSERT_TRUE(t);
    // Loading the reference alone adds no tab; the tab depends on the use-reference setting, read
    // at paint time.
    ASSERT_TRUE(ApplyReferenceChoice(doc->Doc(), SamplePath("demo-6cyl-2stroke.vav"), true));
    // Loaded but not in use: still only the document's tab.
    t->TableArea()->grab();
    EXPECT_EQ(t->Tabs()->count(), 1);
    s.app->Settings().SetUseReference(true);
    t->TableArea()->grab();
    ASSERT_EQ(t->Tabs()->count(), 2);
    EXPECT_TRUE(t->Tabs()->tabText(1).startsWith(QStringLiteral("Ref. [")));
    t->Tabs()->setCurrentIndex(1);
    EXPECT_EQ(t->Tab(), 1);
    // When the reference tab goes away, the current tab falls back to 0.
    s.app->Settings().SetUseReference(false);
    t->TableArea()->grab();
    EXPECT_EQ(t->Tabs()->count(), 1);
    EXPECT_EQ(t->Tab(), 0);
}

TEST(TableWindows, AClickOnAValueCellMovesTheCursorsOfSelectedCylinders) {
    CResultsApp s;
    CDocument* doc = s.Open("demo-6cyl-2stroke.vav");
    ASSERT_TRUE(doc);
    CTranspResults* t = ToggleTable(*s.app, *doc, false);
    ASSERT_TRUE(t);
    t->TableArea()->grab();
    // Returns the rectangle of the painted cell for a cylinder and row, or an empty rectangle when
    // no such cell was drawn.
    auto cellOf = [&](int c, int r) {
        for (const CTableCell& cell : t->Cells())
            if (cell.nCylinder == c && cell.nRow == r)
                return cell.rc;
        return CRect{};
    };
    auto click = [&](int c, int r) {
        const CRect rc = cellOf(c, r);
        // Clicks 4 pixels inside the cell's top-left corner, so the point falls within the cell.
        QTest::mouseClick(t->TableArea(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(rc.left + 4, rc.top + 4));
    };
    // Only cylinder index 2 is selected, so clicks in other cylinders' columns move no cursor.
    for (int i = 0; i < 6; ++i)
        doc->Doc().GetCylinder(i)->m_bSelected = i == 2;
    CCursorView::s_moves.clear();
    click(2, 6);  // p(max)
    click(2, 22); // l(inj)
    click(2, 1);  // p(ind): no point to show
    click(3, 6);  // cylinder 4 is not drawn
    // Only the p(max) and l(inj) clicks ask for a cursor move, each on cylinder 2 with its own
    // point id.
    EXPECT_EQ(CCursorView::s_moves, (std::vector<std::pair<int, int>>{{2, ID_GETPOINT_FIRST + 3},
                                                                      {2, ID_GETPOINT_LAST}}));
}

TEST(ReferenceDialog, LoadsOrRefusesTheReference) {
    CResultsApp s;
    CDocument* doc = s.Open("8cyl-4stroke-nofuel.vav");
    ASSERT_TRUE(doc);
    EXPECT_TRUE(s.Enabled(ID_REFERENCE_FILE));
    struct Case {
        const char* sample;
        bool bUse, bLoaded;
    };
    // Use with a matching cylinder count loads the reference; a mismatch is refused with a
    // message; with use off nothing loads.
    const Case cases[] = {
        {"demo-6cyl-2stroke.vav", true, false}, // 6 cylinders against 8
        {"8cyl-4stroke-nofuel.vav", true, true},
        {"8cyl-4stroke-nofuel.vav", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        // Queues the answer for the file request that the dialog's Browse button makes, and clears
        // old messages so each case counts its own.
        s.ui.m_fileAnswers.push_back({true, SamplePath(c.sample)});
        s.ui.m_messages.clear();
        WhenModal<CReferenceFile>([&c](CReferenceFile* dlg) {
            dlg->UseBox()->setChecked(c.bUse);
            dlg->BrowseButton()->click();
            dlg->accept();
        });
        s.Frame().RouteCommand(ID_REFERENCE_FILE);
        EXPECT_EQ(s.ui.m_fileRequests.back().strTitle, "Open Reference File");
        EXPECT_EQ(s.ui.m_fileRequests.back().strFilter,
                  "Reference file(*.vav)|*.vav|All Files (*.*)|*.*||");
        EXPECT_EQ(doc->Doc().m_bReference != 0, c.bLoaded);
        EXPECT_EQ(s.app->Settings().UseReference(), c.bLoaded);
        // The chosen path is stored as the first list entry in every case, even when loading is
        // refused or not asked for.
        EXPECT_EQ(s.app->Settings().Store().GetString("Reference file List", "Reference 1", ""),
                  SamplePath(c.sample));
        EXPECT_EQ(s.ui.m_messages.size(), c.bUse && !c.bLoaded ? 1u : 0u);
        if (c.bUse && !c.bLoaded) {
            EXPECT_EQ(s.ui.m_messages[0].strText,
                      "Reference file not found\n or different number of cylinders!");
        }
        // The cylinder bar switches to reference mode only when a reference is actually loaded.
        EXPECT_EQ(s.Frame().CylinderBar()->ReferenceMode(), c.bLoaded);
    }
    // The last case turns use off, so the stored preference ends at 0.
    EXPECT_EQ(s.app->Settings().Store().GetInt("Preferences", "Reference", -1), 0);
}

TEST(DeviationSheet, DefaultReadSaveAndRanges) {
    CResultsApp s;
    CDocument* doc = s.Open("demo-6cyl-2stroke.vav");
    ASSERT_TRUE(doc);
    CSettings& st = s.app->Settings();
    // Non-default values are set first, so the Default button's effect and the untouched cylinder
    // page can be told apart.
    st.m_DeviationLimits[CDeviationLimits::kAopn] = {-7, -6, 6, 7};
    st.m_DeviationLimits[CDeviationLimits::kPmax] = {-9, -8, 8, 9};
    const std::string path = s.dir.File("limits.cdp");

    CDeviation sheet(st, s.ui);
    CFuelDeviation* fuel = sheet.FuelPage();
    EXPECT_EQ(fuel->Edit(CDeviationLimits::kAopn, 0)->text(), QStringLiteral("-7"));
    // Default resets only the fuel page's edits; the settings table is not changed until Apply or
    // OK.
    fuel->Button(QStringLiteral("Default"))->click();
    const char* aopn[] = {"-1", "-0.5", "0.5", "1"};
    const char* t1[] = {"-3", "-1.5", "1.5", "3"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(fuel->Edit(CDeviationLimits::kAopn, k)->text(), QString::fromLatin1(aopn[k]));
        EXPECT_EQ(fuel->Edit(CDeviationLimits::kT1, k)->text(), QString::fromLatin1(t1[k]));
    }
    // The cylinder page keeps its values; nothing reached the table yet.
    EXPECT_EQ(sheet.CylinderPage()->Edit(CDeviationLimits::kPmax, 3)->text(), QStringLiteral("9"));
    EXPECT_EQ(st.m_DeviationLimits[CDeviationLimits::kAopn].fLowest, -7);

    // Save writes what both pages show, 304 bytes.
    s.ui.m_fileAnswers.push_back({true, path});
    // Save asks for a path through the queued file answer and writes both pages as shown, so the
    // fuel defaults and the cylinder page's preset values end up together in the file.
    sheet.Save();
    EXPECT_EQ(std::filesystem::file_size(path), CDeviationLimits::kFileSize);
    CDeviationLimits saved;
    ASSERT_TRUE(saved.Load(path));
    EXPECT_EQ(saved[CDeviationLimits::kAopn], (SDeviationLimit{-1, -0.5f, 0.5f, 1}));
    EXPECT_EQ(saved[CDeviationLimits::kPmax], (SDeviationLimit{-9, -8, 8, 9}));
    EXPECT_EQ(st.Store().GetString("Deviation", "filename", ""), path);
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Measurement values deviation - limits.cdp"));

    // A limit out of -10 ... 10 is refused and the sheet stays open.
    sheet.CylinderPage()->Edit(CDeviationLimits::kPind, 0)->setText(QStringLiteral("-12"));
    sheet.show();
    // −12 is outside −10 … 10, so OK is refused with a message and the sheet stays open.
    sheet.accept();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(s.ui.Texts().back(), "Please enter a number between -10 and 10.");

    // Read fills both pages from the file; Apply stores the shown page only.
    s.ui.m_fileAnswers.push_back({true, path});
    // Read replaces every edit with the file's values, so the −12 typed above becomes −5 again.
    sheet.Read();
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Deviation percent - limits"));
    EXPECT_EQ(sheet.CylinderPage()->Edit(CDeviationLimits::kPind, 0)->text(), QStringLiteral("-5"));
    int nRedraws = 0;
    // Counts redraw requests: each Apply makes one, and OK makes one more.
    sheet.m_fnRedraw = [&] { ++nRedraws; };
    sheet.Pages()->setCurrentWidget(fuel);
    ASSERT_TRUE(sheet.Apply());
    EXPECT_EQ(st.m_DeviationLimits[CDeviationLimits::kAopn], (SDeviationLimit{-1, -0.5f, 0.5f, 1}));
    sheet.CylinderPage()->Edit(CDeviationLimits::kPmax, 0)->setText(QStringLiteral("-4"));
    sheet.Apply();
    // Apply stored only the fuel page, which was shown, so the −4 typed on the cylinder page has
    // not reached the table yet.
    EXPECT_EQ(st.m_DeviationLimits[CDeviationLimits::kPmax].fLowest, -9); // not the shown page
    EXPECT_EQ(nRedraws, 2);
    sheet.accept();
    // OK stores every page, takes the −4 and writes the limits to the store.
    EXPECT_EQ(st.m_DeviationLimits[CDeviationLimits::kPmax].fLowest, -4);
    EXPECT_EQ(nRedraws, 3);
    EXPECT_TRUE(st.Store().HasKey("Deviation", "Lowest"));
}

TEST(DeviationSheet, OpenedAndCancelledChangesNothing) {
    CResultsApp s;
    CDocument* doc = s.Open("demo-6cyl-2stroke.vav");
    ASSERT_TRUE(doc);
    const CDeviationLimits before = s.app->Settings().m_DeviationLimits;
    EXPECT_TRUE(s.Enabled(ID_DEVIATION_PERCENT));
    // The Default press changes only the dialog's edits; rejecting throws them away, so neither
    // the limits nor the store change.
    WhenModal<CDeviation>([](CDeviation* d) {
        d->FuelPage()->Button(QStringLiteral("Default"))->click();
        d->reject();
    });
    s.Frame().RouteCommand(ID_DEVIATION_PERCENT);
    EXPECT_EQ(s.app->Settings().m_DeviationLimits, before);
    EXPECT_FALSE(s.app->Settings().Store().HasKey("Deviation", "Lowest"));
}

// OK without an edit keeps every limit exactly, though the edits show six digits and a limit
// from a file may lie outside the range a typed one must keep; an edited limit is taken.
TEST(DeviationSheet, OkWithoutAnEditKeepsEveryLimitExactly) {
    CResultsApp s;
    CSettings& st = s.app->Settings();
    // These values have more digits than the six-digit edits show, and 12.5 lies outside −10 … 10,
    // yet OK keeps them because no edit was changed.
    st.m_DeviationLimits[CDeviationLimits::kPmax] = {-9.87654321f, -1.23456789f, 0.1f, 12.5f};
    st.m_DeviationLimits[CDeviationLimits::kAopn] = {-3.3333333f, -1e-7f, 1e-7f, 6.6666667f};
    const CDeviationLimits before = st.m_DeviationLimits;

    CDeviation sheet(st, s.ui);
    sheet.show();
    sheet.accept();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_TRUE(s.ui.Texts().empty());
    EXPECT_EQ(st.m_DeviationLimits, before);

    CDeviation edited(st, s.ui);
    // Only the changed edit is read back: 2.5 replaces 6.6666667, and the tiny ±1e-7 limits stay
    // exactly as they were.
    edited.FuelPage()->Edit(CDeviationLimits::kAopn, 3)->setText(QStringLiteral("2.5"));
    edited.show();
    edited.accept();
    EXPECT_EQ(st.m_DeviationLimits[CDeviationLimits::kAopn],
              (SDeviationLimit{-3.3333333f, -1e-7f, 1e-7f, 2.5f}));
    EXPECT_EQ(st.m_DeviationLimits[CDeviationLimits::kPmax], before[CDeviationLimits::kPmax]);
}
