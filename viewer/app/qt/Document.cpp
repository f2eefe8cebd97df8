/*
 * Wraps a CVavDoc in a QObject that tracks the views, frames and floating windows showing it.
 * Views register through AddView. UpdateAllViews fans a hint out to them, then SyncModified pushes
 * any change of modified flag or title to the frames and signals. OnCloseDocument closes frames,
 * hides floating windows, leaves the application and schedules deletion. The destructor detaches
 * the remaining views and deletes the floating windows. The point-change handler is one static
 * slot shared by all documents.
 */
#include "Document.h"

#include "MdiChildFrame.h"
#include "VavApp.h"
#include "VavDoc.h"
#include "View.h"

#include <QWidget>

#include <algorithm>

namespace {
// Each constructed document takes the next number for its unsaved title; numbers are never reused.
int g_nUntitledCount = 0;
// A function-local static exists on first use regardless of static initialization order.
CDocument::PointChangeHandler& PointChangeHandlerSlot() {
    static CDocument::PointChangeHandler fn;
    return fn;
}
} // namespace

CDocument::CDocument(CDocEnvironment* pEnv, QObject* pParent)
    : QObject(pParent), m_pDoc(std::make_unique<CVavDoc>(pEnv)), m_nUntitled(++g_nUntitledCount) {}

CDocument::CDocument(std::unique_ptr<CVavDoc> pDoc, QObject* pParent)
    : QObject(pParent), m_pDoc(std::move(pDoc)), m_nUntitled(++g_nUntitledCount) {}

CDocument::~CDocument() {
    // Views that outlive the document must not call back into it.
    for (CView* v : m_views)
        v->m_pDocument = nullptr;
    // Views were detached above, so clearing the list drops only pointers and deletes no view.
    m_views.clear();
    // The document owns its floating windows.
    for (auto& f : m_floating)
        delete f.pWnd.data();
}

void CDocument::AddView(CView* pView) {
    // Adding a view already listed is ignored, so each view gets one OnUpdate.
    if (std::find(m_views.begin(), m_views.end(), pView) == m_views.end())
        m_views.push_back(pView);
}

void CDocument::RemoveView(CView* pView) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), pView), m_views.end());
}

void CDocument::UpdateAllViews(CView* pSender, int lHint, void* pHint) {
    // The find check below also skips views removed during the loop by another view's OnUpdate.
    const std::vector<CView*> views = m_views; // a view may close itself
    for (CView* v : views)
        if (v != pSender && std::find(m_views.begin(), m_views.end(), v) != m_views.end())
            v->OnUpdate(pSender, lHint, pHint);
    emit ViewsUpdated(lHint);
    // Views may have changed the modified flag, so the titles are brought up to date after them.
    SyncModified();
}

// Several views can share one frame, so duplicates are dropped while keeping the order of m_views.
std::vector<CMdiChildFrame*> CDocument::Frames() const {
    std::vector<CMdiChildFrame*> frames;
    for (CView* v : m_views)
        if (CMdiChildFrame* f = v->GetParentFrame())
            if (std::find(frames.begin(), frames.end(), f) == frames.end())
                frames.push_back(f);
    return frames;
}

CMdiChildFrame* CDocument::FindFrame(const CDocTemplate* pTemplate) const {
    for (CMdiChildFrame* f : Frames())
        if (f->GetDocTemplate() == pTemplate)
            return f;
    return nullptr;
}

bool CDocument::IsModified() const {
    return m_pDoc->IsModified();
}

void CDocument::SetModifiedFlag(bool bModified) {
    m_pDoc->SetModifiedFlag(bModified);
    SyncModified();
}

void CDocument::SyncModified() {
    const bool bModified = m_pDoc->IsModified();
    const std::string strTitle = GetTitle();
    const bool bTitleChanged = strTitle != m_strShownTitle;
    // GetTitle is never empty and m_strShownTitle starts empty, so the first call always updates
    // the frames and emits both signals.
    if (bModified == m_bShownModified && !bTitleChanged)
        return;
    m_bShownModified = bModified;
    m_strShownTitle = strTitle;
    for (CMdiChildFrame* f : Frames())
        f->UpdateTitle();
    if (bTitleChanged)
        emit TitleChanged();
    emit ModifiedChanged(bModified);
}

std::string CDocument::GetTitle() const {
    std::string s = m_pDoc->GetTitle();
    // The third document made, not yet saved, is titled "Velox3".
    return s.empty() ? "Velox" + std::to_string(m_nUntitled) : s;
}

std::string CDocument::GetPathName() const {
    return m_pDoc->GetPathName();
}

bool CDocument::SaveModified() {
    const bool bClose = m_pDoc->SaveModified();
    // The close question may save and clear the flag, so titles are synced afterwards.
    SyncModified();
    return bClose;
}

void CDocument::OnCloseDocument() {
    // A second call, such as one reached while the frames close, returns at once.
    if (m_bClosing)
        return;
    m_bClosing = true;
    emit AboutToClose();
    for (CMdiChildFrame* f : Frames())
        f->CloseSilently();
    for (auto& f : m_floating)
        if (f.pWnd)
            f.pWnd->hide();
    if (CVavApp* app = CVavApp::Instance())
        app->RemoveDocument(this);
    // Deferred deletion keeps the object alive for callers still on the stack.
    deleteLater();
}

void CDocument::AddFloatingWindow(QWidget* pWnd, EFloatKind kind) {
    if (!pWnd)
        return;
    // Removing first means a window added twice is listed once, under its latest kind.
    RemoveFloatingWindow(pWnd);
    m_floating.push_back({pWnd, kind});
}

void CDocument::RemoveFloatingWindow(QWidget* pWnd) {
    m_floating.erase(std::remove_if(m_floating.begin(), m_floating.end(),
                                    [&](const CFloating& f) { return f.pWnd == pWnd || !f.pWnd; }),
                     m_floating.end());
}

std::vector<QWidget*> CDocument::FloatingWindows(EFloatKind kind) const {
    std::vector<QWidget*> out;
    for (const auto& f : m_floating)
        if (f.pWnd && f.kind == kind)
            out.push_back(f.pWnd);
    return out;
}

void CDocument::ShowFloatingWindows(EFloatKind kind, bool bShow, const QRect* pFrameRect) {
    // The platform's caption animation is not available; plain windows simply appear and
    // disappear, which is also what happens without a frame rectangle.
    for (QWidget* w : FloatingWindows(kind)) {
        // Windows implementing CFloatingWindow show and hide themselves; others are plainly shown
        // and raised, or hidden.
        if (auto* f = dynamic_cast<CFloatingWindow*>(w)) {
            f->ShowWithDocument(bShow, pFrameRect);
            continue;
        }
        if (bShow) {
            w->show();
            w->raise();
        } else {
            w->hide();
        }
    }
}

void CDocument::ShowAllFloatingWindows(bool bShow, const QRect* pFrameRect) {
    ShowFloatingWindows(EFloatKind::Barplot, bShow, pFrameRect);
    ShowFloatingWindows(EFloatKind::Table, bShow, pFrameRect);
}

void CDocument::SetPointChangeHandler(PointChangeHandler fn) {
    PointChangeHandlerSlot() = std::move(fn);
}

void CDocument::OnPointValuesChanged() {
    // Without an installed handler nothing happens.
    if (const PointChangeHandler& fn = PointChangeHandlerSlot())
        fn(*this);
}
