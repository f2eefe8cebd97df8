#include "AppTestSupport.h"
#include "CommandIds.h"
#include "MdiChildFrame.h"
#include "PagerDlgBar.h"
#include "VavDoc.h"
#include "View.h"

#include <QDropEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace {
// A view that counts its updates.
class CCountingView : public CView {
public:
    static inline int s_nUpdates = 0;
    void OnUpdate(CView*, int, void*) override { ++s_nUpdates; }
};

int FramesOf(CStartedApp& s) {
    return int(s.Frame().MdiArea()->subWindowList().size());
}

TEST(DocumentWindows, OpenDocumentViewActivatesTheOpenWindow) {
    CStartedApp s;
    s.app->GetDocTemplate(IDR_PVTYPE)->SetViewFactory([] { return new CCountingView; });
    CDocument* doc = s.Open("demo-6cyl-2stroke.vav");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(FramesOf(s), 1);

    CCountingView::s_nUpdates = 0;
    ASSERT_TRUE(s.Frame().RouteCommand(ID_DIAGRAM_PV));
    EXPECT_EQ(FramesOf(s), 2);
    EXPECT_EQ(CCountingView::s_nUpdates, 1); // the first update
    CMdiChildFrame* pv = s.Frame().ActiveChildFrame();
    ASSERT_NE(pv, nullptr);
    EXPECT_EQ(pv->GetDocTemplate()->GetResourceId(), IDR_PVTYPE);

    // Back to the P-α window and the P-V command again: the same window comes forward.
    s.Frame().RouteCommand(ID_DIAGRAM_PA);
    EXPECT_EQ(s.Frame().ActiveChildFrame()->GetDocTemplate()->GetResourceId(), IDR_PATYPE);
    s.Frame().RouteCommand(ID_DIAGRAM_PV);
    EXPECT_EQ(FramesOf(s), 2);
    EXPECT_EQ(s.Frame().ActiveChildFrame(), pv);

    // Views hear about changes of their document.
    doc->UpdateAllViews(nullptr, kHintColors);
    EXPECT_EQ(CCountingView::s_nUpdates, 2);

    // Without a registered view a kind of window is not offered.
    s.Frame().UpdateCommandUI();
    EXPECT_FALSE(s.Frame().Action(ID_DIAGRAM_LIGHTSPRING)->isEnabled());
}

TEST(DocumentWindows, CloseRules) {
    CStartedApp s;
    s.app->GetDocTemplate(IDR_PVTYPE)->SetViewFactory([] { return new CCountingView; });
    CDocument* doc = s.Open("demo-6cyl-2stroke.vav");
    ASSERT_NE(doc, nullptr);
    CMdiChildFrame* pa = s.Frame().ActiveChildFrame();
    s.Frame().RouteCommand(ID_DIAGRAM_PV);
    CMdiChildFrame* pv = s.Frame().ActiveChildFrame();

    // A P-V window closes alone, without a question, even when the document is modified.
    doc->SetModifiedFlag(true);
    EXPECT_TRUE(pv->close());
    QApplication::processEvents();
    EXPECT_EQ(FramesOf(s), 1);
    EXPECT_TRUE(s.ui.m_messages.empty());

    // The modified flag shows in the caption.
    EXPECT_TRUE(pa->windowTitle().endsWith('*'));

    // The P-α window asks first; Cancel keeps everything open.
    s.ui.m_answers = {MbResult::Cancel};
    EXPECT_FALSE(pa->close());
    ASSERT_EQ(s.ui.m_messages.size(), 1u);
    EXPECT_EQ(s.ui.m_messages[0].strText.rfind("Save changes to ", 0), 0u);
    EXPECT_EQ(s.app->Documents().size(), 1u);

    // No closes the whole document without saving.
    s.ui.m_answers = {MbResult::No};
    pa->close();
    QApplication::processEvents();
    EXPECT_TRUE(s.app->Documents().empty());
    EXPECT_EQ(FramesOf(s), 0);
    EXPECT_FALSE(s.Frame().HasDocumentMenu() && s.Frame().ActiveDocument());
}

TEST(DocumentWindows, ExitAsksForModifiedDocuments) {
    CStartedApp s;
    CDocument* doc = s.Open("demo-6cyl-2stroke.vav");
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(true);
    s.ui.m_answers = {MbResult::Cancel};
    s.Frame().RouteCommand(ID_APP_EXIT);
    EXPECT_TRUE(s.Frame().isVisible());
    EXPECT_EQ(s.app->Documents().size(), 1u);
    s.ui.m_answers = {MbResult::No};
    s.Frame().RouteCommand(ID_APP_EXIT);
    QApplication::processEvents();
    EXPECT_FALSE(s.Frame().isVisible());
    EXPECT_TRUE(s.app->Documents().empty());
}

TEST(DocumentWindows, OpenThroughTheDialogAndTwice) {
    CStartedApp s;
    CFileDialogResult pick;
    pick.bAccepted = true;
    pick.strPath = SamplePath("8cyl-4stroke-nofuel.vav");
    s.ui.m_fileAnswers = {pick, pick};
    s.Frame().RouteCommand(ID_FILE_OPEN);
    ASSERT_EQ(s.ui.m_fileRequests.size(), 1u);
    EXPECT_FALSE(s.ui.m_fileRequests[0].bSave);
    EXPECT_NE(s.ui.m_fileRequests[0].strFilter.find("Velox Files (*.vav)"), std::string::npos);
    ASSERT_EQ(s.app->Documents().size(), 1u);
    // The same file again is shown, not read twice.
    s.Frame().RouteCommand(ID_FILE_OPEN);
    EXPECT_EQ(s.app->Documents().size(), 1u);
    EXPECT_EQ(s.Frame().CylinderBar()->ButtonCount(), 8);
}

TEST(DocumentWindows, DroppedFilesOpen) {
    CStartedApp s;
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(SamplePath("demo-6cyl-2stroke.vav"))),
                  QUrl::fromLocalFile(QString::fromStdString(SamplePath("12cyl-v-4stroke.vav")))});
    s.Frame().DropMimeData(&mime);
    QApplication::processEvents();
    ASSERT_EQ(s.app->Documents().size(), 2u);
    EXPECT_EQ(FramesOf(s), 2);
    // The last one opened is the active one.
    EXPECT_EQ(s.Frame().CylinderBar()->ButtonCount(), 12);
    EXPECT_EQ(s.app->RecentFiles().size(), 2u);
    EXPECT_NE(s.app->RecentFiles()[0].find("12cyl-v-4stroke.vav"), std::string::npos);
}

TEST(DocumentWindows, FloatingWindowsFollowTheirDocument) {
    CStartedApp s;
    CDocument* a = s.Open("demo-6cyl-2stroke.vav");
    ASSERT_NE(a, nullptr);
    CMdiChildFrame* frameA = s.Frame().ActiveChildFrame();
    auto* plot = new QWidget(&s.Frame(), Qt::Tool);
    a->AddFloatingWindow(plot, CDocument::EFloatKind::Barplot);
    plot->show();

    // Minimising the frame hides the document's windows, restoring shows them again.
    frameA->showMinimized();
    QApplication::processEvents();
    EXPECT_FALSE(plot->isVisible());
    frameA->showNormal();
    QApplication::processEvents();
    EXPECT_TRUE(plot->isVisible());

    // Another document becoming active hides them; coming back shows them.
    CDocument* b = s.Open("8cyl-4stroke-nofuel.vav");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(plot->isVisible());
    s.Frame().MdiArea()->setActiveSubWindow(frameA);
    QApplication::processEvents();
    EXPECT_TRUE(plot->isVisible());

    // A window that closed itself is forgotten; the document deletes the others with itself.
    s.Frame().OnFloatingWindowClosed(plot);
    EXPECT_TRUE(a->FloatingWindows(CDocument::EFloatKind::Barplot).empty());
    delete plot;
}

TEST(DocumentWindows, RecentFileThatVanishedLeavesTheList) {
    CStartedApp s({}, "[Recent File List]\nFile1=/no/such/measurement.vav\n");
    ASSERT_EQ(s.app->RecentFiles().size(), 1u);
    s.Frame().RouteCommand(ID_FILE_MRU_FILE1);
    EXPECT_TRUE(s.app->RecentFiles().empty());
    EXPECT_TRUE(s.app->Documents().empty());
}
} // namespace
