/*
 * Implements the MDI main window, which owns the area of document windows, the toolbars, the
 * cylinder bar and the status bar. RouteCommand and a 250 ms timer both call QueryOwners, which
 * asks view, document, frame and application in turn, each before the registry entries for that
 * owner. The first owner that knows a command decides its enabled and checked state, and dispatch
 * walks the same chain. Activating a child frame drives the cylinder bar, floating windows, title
 * and command states. The active document is the current MDI window's document unless it is
 * closing.
 */
#include "MainFrame.h"
#include "AppResources.h"

#include "CommandIds.h"
#include "DocTemplate.h"
#include "Document.h"
#include "MdiChildFrame.h"
#include "PagerDlgBar.h"
#include "Settings.h"
#include "VavApp.h"
#include "VavDoc.h"
#include "View.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace {
const char* const kAppTitle = "Velox QS File Viewer";
const char* const kIdleMessage = "Ready";

// A null template is not a diagram; only the three listed resource ids count as diagrams.
bool IsDiagramTemplate(const CDocTemplate* t) {
    if (!t)
        return false;
    const int id = t->GetResourceId();
    return id == IDR_PATYPE || id == IDR_PVTYPE || id == IDR_LIGHTSPRINGTYPE;
}
} // namespace

CMainFrame::CMainFrame(CVavApp* pApp, QWidget* pParent)
    : QMainWindow(pParent), m_fnQueryLockKeys(QueryLockKeys), m_pApp(pApp) {
    InitAppResources();
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QString::fromLatin1(kAppTitle));
    setWindowIcon(QIcon(QStringLiteral(":/velox/velox.svg")));
    setAcceptDrops(true);

    m_pMdiArea = new QMdiArea(this);
    m_pMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_pMdiArea);
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);

    // In creation order: the cylinder bar and the main toolbar, the status bar, the bar-plot
    // toolbar.
    CreateActions();
    CreateMenus();
    CreateToolBars();
    CreateStatusBar();
    CreateAccelerators();
    // The menu bar starts in its no-document form; UpdateCommandUI switches it once a document or
    // window exists.
    BuildMenuBar(false);

    // The framework updates command states while idle; a short timer does the same here.
    auto* idle = new QTimer(this);
    // Every 250 ms each action's state, the menu bar and the lock indicators are refreshed; the
    // call below sets them once before the first tick.
    idle->setInterval(250);
    connect(idle, &QTimer::timeout, this, &CMainFrame::UpdateCommandUI);
    idle->start();
    UpdateCommandUI();
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::CreateStatusBar() {
    QStatusBar* sb = statusBar();
    m_pMessagePane = new QLabel(QString::fromLatin1(kIdleMessage), sb);
    m_pMessagePane->setObjectName(QStringLiteral("MessagePane"));
    m_pMessagePane2 = new QLabel(sb);
    m_pMessagePane2->setObjectName(QStringLiteral("MessagePane2"));
    m_pMessagePane2->setMinimumWidth(160);
    // The message pane takes the stretch, so the second pane and the indicators stay at the right
    // edge.
    sb->addWidget(m_pMessagePane, 1);
    sb->addPermanentWidget(m_pMessagePane2);
    for (const char* text : {"CAPS", "NUM", "SCRL"}) {
        auto* l = new QLabel(QString::fromLatin1(text), sb);
        l->setObjectName(QStringLiteral("Indicator%1").arg(QLatin1String(text)));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAlignment(Qt::AlignCenter);
        // Each indicator's minimum width is the width of "SCRL" plus 10 pixels, so all three panes
        // get the same minimum.
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 10);
        // Greyed while the key's lock is off, as the indicators always were.
        l->setEnabled(false);
        sb->addPermanentWidget(l);
        // m_indicators keeps the order CAPS, NUM, SCRL, which UpdateIndicators relies on when it
        // maps the key states by index.
        m_indicators.push_back(l);
    }
}

// ---------------------------------------------------------------------------------------------
// Active window and command routing

CMdiChildFrame* CMainFrame::ActiveChildFrame() const {
    // The current window stays current while another program has the focus.
    return qobject_cast<CMdiChildFrame*>(m_pMdiArea->currentSubWindow());
}

CDocument* CMainFrame::ActiveDocument() const {
    CMdiChildFrame* f = ActiveChildFrame();
    // A closing document counts as none, so commands and command states stop reaching it while it
    // shuts down.
    if (f && f->GetDocument() && !f->GetDocument()->IsClosing())
        return f->GetDocument();
    return nullptr;
}

CView* CMainFrame::ActiveView() const {
    CMdiChildFrame* f = ActiveChildFrame();
    // A view is returned only when ActiveDocument is non-null, so a frame whose document is
    // closing yields no view either.
    return f && ActiveDocument() ? f->GetView() : nullptr;
}

CCommandContext CMainFrame::Context() const {
    CCommandContext ctx;
    ctx.pApp = m_pApp;
    // The const_cast is needed because the context carries a mutable frame pointer while Context
    // itself is const.
    ctx.pFrame = const_cast<CMainFrame*>(this);
    ctx.pDoc = ActiveDocument();
    ctx.pView = ActiveView();
    return ctx;
}

QAction* CMainFrame::Action(int nId) const {
    auto it = m_actions.find(nId);
    return it == m_actions.end() ? nullptr : it->second;
}

namespace {
using EOwner = CCommandRegistry::EOwner;

// Asks the owners in routing order; false when no owner knows the command.
bool QueryOwners(CMainFrame& frame, CCmdUI& ui, const CCommandContext& ctx) {
    // A missing view, document or application is skipped. Without an application there is no
    // registry, and only the handlers themselves are asked.
    CCommandRegistry* reg = ctx.pApp ? &ctx.pApp->Commands() : nullptr;
    if (ctx.pView && ctx.pView->OnUpdateCommand(ui))
        return true;
    if (reg && reg->UpdateUI(ui, EOwner::View, ctx))
        return true;
    if (ctx.pDoc && ctx.pDoc->OnUpdateCommand(ui))
        return true;
    if (reg && reg->UpdateUI(ui, EOwner::Document, ctx))
        return true;
    if (frame.OnUpdateCommand(ui))
        return true;
    if (reg && reg->UpdateUI(ui, EOwner::Frame, ctx))
        return true;
    if (ctx.pApp && ctx.pApp->OnUpdateCommand(ui))
        return true;
    return reg && reg->UpdateUI(ui, EOwner::App, ctx);
}
} // namespace

bool CMainFrame::RouteCommand(int nId) {
    const CCommandContext ctx = Context();
    CCmdUI ui(nId);
    if (!QueryOwners(*this, ui, ctx) || !ui.m_bEnabled)
        return false; // like a disabled menu item, an accelerator of it does nothing
    CCommandRegistry* reg = m_pApp ? &m_pApp->Commands() : nullptr;
    // Keep the document alive through the command even if it closes itself.
    QPointer<CDocument> pDoc = ctx.pDoc;
    // Dispatch follows the same chain as QueryOwners and stops at the first handler that returns
    // true.
    bool bDone =
        (ctx.pView && ctx.pView->OnCommand(nId)) ||
        (reg && reg->Dispatch(nId, EOwner::View, ctx)) || (ctx.pDoc && ctx.pDoc->OnCommand(nId)) ||
        (reg && reg->Dispatch(nId, EOwner::Document, ctx)) || OnCommand(nId) ||
        (reg && reg->Dispatch(nId, EOwner::Frame, ctx)) || (m_pApp && m_pApp->OnCommand(nId)) ||
        (reg && reg->Dispatch(nId, EOwner::App, ctx));
    // The QPointer becomes null if the command deleted the document, so SyncModified runs only on
    // a document that still exists and is not closing.
    if (pDoc && !pDoc->IsClosing())
        pDoc->SyncModified();
    // States are refreshed at once rather than at the next timer tick.
    UpdateCommandUI();
    return bDone;
}

void CMainFrame::UpdateCommandUI() {
    const CCommandContext ctx = Context();
    for (auto& [id, a] : m_actions) {
        CCmdUI ui(id);
        const bool bKnown = QueryOwners(*this, ui, ctx);
        // A command no owner knows is disabled and unchecked.
        a->setEnabled(bKnown && ui.m_bEnabled);
        if (a->isCheckable())
            a->setChecked(bKnown && ui.m_bChecked);
    }
    // The full menu bar is built while a document is active or any MDI window remains.
    BuildMenuBar(ctx.pDoc != nullptr || !m_pMdiArea->subWindowList().isEmpty());
    UpdateIndicators();
}

void CMainFrame::UpdateIndicators() {
    // With no query function or no answer, all three indicators are greyed.
    const std::optional<CLockKeys> keys = m_fnQueryLockKeys ? m_fnQueryLockKeys() : std::nullopt;
    const bool on[3] = {keys && keys->bCaps, keys && keys->bNum, keys && keys->bScroll};
    for (size_t i = 0; i < m_indicators.size() && i < 3; ++i)
        m_indicators[i]->setEnabled(on[i]);
}

bool CMainFrame::OnUpdateCommand(CCmdUI& ui) {
    const int id = ui.m_nID;
    CDocument* pDoc = ActiveDocument();
    // A cylinder command maps to index i from 0. For example, ID_CYLINDER_FIRST + 2 in a
    // four-cylinder document is enabled, and it is checked only if the active view's current
    // cylinder is 2. When there is no view or it reports -1, the check follows the cylinder bar's
    // selection instead.
    if (id >= ID_CYLINDER_FIRST && id <= ID_CYLINDER_LAST) {
        const int i = id - ID_CYLINDER_FIRST;
        ui.Enable(pDoc && i < int(pDoc->Doc().m_nCylinders));
        CView* v = ActiveView();
        const int cur = v ? v->GetCurrentCylinder() : -1;
        ui.SetCheck(cur >= 0 ? cur == i : m_pCylinderBar->Selection()[size_t(i)]);
        return true;
    }
    switch (id) {
    case ID_SELECT_CYLINDER:
    case ID_BARPLOT_DROPDOWN:
        ui.Enable(pDoc != nullptr);
        return true;
    case ID_WINDOW_CASCADE:
    case ID_WINDOW_TILE_HORZ:
    case ID_WINDOW_ARRANGE:
        // Window arrangement needs at least one MDI window.
        ui.Enable(!m_pMdiArea->subWindowList().isEmpty());
        return true;
    case ID_VIEW_TOOLBAR:
        ui.SetCheck(m_pMainToolBar->isVisible());
        return true;
    case ID_VIEW_STATUS_BAR:
        ui.SetCheck(statusBar()->isVisible());
        return true;
    default:
        return false;
    }
}

bool CMainFrame::OnCommand(int nId) {
    if (nId >= ID_CYLINDER_FIRST && nId <= ID_CYLINDER_LAST) {
        OnCylinderCommand(nId);
        return true;
    }
    switch (nId) {
    case ID_SELECT_CYLINDER: {
        QMenu* m = CreateSelectCylinderMenu(this);
        // A new menu is built on each command and deletes itself when closed.
        m->setAttribute(Qt::WA_DeleteOnClose);
        m->popup(QCursor::pos());
        return true;
    }
    case ID_BARPLOT_DROPDOWN:
        m_pBarplotMenu->popup(QCursor::pos());
        return true;
    case ID_WINDOW_CASCADE:
        m_pMdiArea->cascadeSubWindows();
        return true;
    case ID_WINDOW_TILE_HORZ:
        m_pMdiArea->tileSubWindows();
        return true;
    case ID_WINDOW_ARRANGE:
        // Minimised windows line up along the bottom of the MDI area.
        {
            // x grows by each minimised window's width. For example, three 160-pixel-wide windows
            // land at 0, 160 and 320, each with its bottom on the viewport's bottom edge.
            int x = 0;
            for (QMdiSubWindow* w : m_pMdiArea->subWindowList())
                if (w->isMinimized()) {
                    w->move(x, m_pMdiArea->viewport()->height() - w->height());
                    x += w->width();
                }
        }
        return true;
    case ID_VIEW_TOOLBAR:
        m_pMainToolBar->setVisible(!m_pMainToolBar->isVisible());
        return true;
    case ID_VIEW_STATUS_BAR:
        statusBar()->setVisible(!statusBar()->isVisible());
        return true;
    default:
        return false;
    }
}

QMenu* CMainFrame::PopupMenu(const QString& strName) const {
    auto it = m_popups.find(strName);
    return it == m_popups.end() ? nullptr : it->second;
}

QMenu* CMainFrame::MenuBarPopup(const QString& strText) const {
    // The top-level menu's text must match exactly, mnemonic ampersand included.
    for (QAction* a : menuBar()->actions())
        if (a->menu() && a->text() == strText)
            return a->menu();
    return nullptr;
}

QMenu* CMainFrame::CreateSelectCylinderMenu(QWidget* pParent) {
    // States are refreshed first, so the cylinder actions added below carry current enabled and
    // checked states.
    UpdateCommandUI();
    auto* m = new QMenu(QStringLiteral("Select Cylinder"), pParent);
    CDocument* pDoc = ActiveDocument();
    // The count is capped at kMaxCylinders. With no active document the menu stays empty.
    const int n = pDoc ? std::min<int>(pDoc->Doc().m_nCylinders, CPagerDlgBar::kMaxCylinders) : 0;
    // Items beyond the document's cylinder count are left out.
    for (int i = 0; i < n; ++i)
        m->addAction(m_actions[ID_CYLINDER_FIRST + i]);
    return m;
}

// ---------------------------------------------------------------------------------------------
// Windows

CMdiChildFrame* CMainFrame::OpenDocumentView(CDocTemplate* pTemplate) {
    CDocument* pDoc = ActiveDocument();
    if (!pDoc || !pTemplate)
        return nullptr;
    // An existing frame of this template for the document is reused: it is restored if minimised,
    // activated and repainted instead of a second one being opened.
    if (CMdiChildFrame* f = pDoc->FindFrame(pTemplate)) {
        if (f->isMinimized())
            f->showNormal();
        m_pMdiArea->setActiveSubWindow(f);
        if (f->GetView())
            f->GetView()->update();
        return f;
    }
    return CreateDocumentFrame(pTemplate, pDoc);
}

CMdiChildFrame* CMainFrame::CreateDocumentFrame(CDocTemplate* pTemplate, CDocument* pDoc) {
    CView* pView = pTemplate->CreateView();
    // A template that cannot create a view yields no frame.
    if (!pView)
        return nullptr;
    CMdiChildFrame* f = pTemplate->CreateFrame();
    f->Init(this, pTemplate, pDoc, pView);
    m_pMdiArea->addSubWindow(f);
    // At the top left, filling the MDI area less a little room for the icons of minimised
    // windows.
    const QSize area = m_pMdiArea->viewport()->size();
    // For example, an 800 by 600 viewport gives an 800 by 574 frame, unless the frame's minimum
    // size is larger.
    f->setGeometry(0, 0, std::max(area.width(), f->minimumWidth()),
                   std::max(area.height() - 26, f->minimumHeight()));
    f->show();
    // OnInitialUpdate runs only after the frame is added, sized and shown.
    pView->OnInitialUpdate();
    m_pMdiArea->setActiveSubWindow(f);
    UpdateCommandUI();
    return f;
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* pWnd) {
    auto* pNew = qobject_cast<CMdiChildFrame*>(pWnd);
    // Sub-windows that are not child frames are ignored.
    if (pWnd && !pNew)
        return;
    // The MDI area reports "nothing active" when the main window loses the focus; the
    // document stays the active one for the viewer.
    if (!pWnd && m_pMdiArea->currentSubWindow())
        return;
    CMdiChildFrame* pOld = m_pLastActive;
    // Re-activating the same frame does nothing. Two nulls still pass, so losing the last window
    // reaches OnFrameActivated.
    if (pOld == pNew && pNew)
        return;
    m_pLastActive = pNew;
    OnFrameActivated(pOld, pNew);
}

void CMainFrame::OnFrameActivated(CMdiChildFrame* pOld, CMdiChildFrame* pNew) {
    CDocument* pOldDoc = pOld ? pOld->GetDocument() : nullptr;
    CDocument* pNewDoc = pNew ? pNew->GetDocument() : nullptr;
    // A closing document is treated as absent, so the bar empties and none of its floating windows
    // are shown.
    if (pNewDoc && pNewDoc->IsClosing())
        pNewDoc = nullptr;
    if (pOld && pOld->GetView())
        pOld->GetView()->OnActivateView(false);
    // The document losing activation hides its floating windows.
    if (pOldDoc && pOldDoc != pNewDoc && !pOldDoc->IsClosing())
        pOldDoc->ShowAllFloatingWindows(false);
    if (!pNew || !pNewDoc) {
        // With no frame or document left, the cylinder bar is emptied and the title and command
        // states reset.
        OnCylinderCount(0);
        UpdateMainTitle();
        UpdateCommandUI();
        return;
    }
    CVavDoc& doc = pNewDoc->Doc();
    OnCylinderCount(doc.m_nCylinders);
    if (IsDiagramTemplate(pNew->GetDocTemplate())) {
        // Diagram frames load the bar's selection from the document's cylinder flags, capped at
        // kMaxCylinders; other frames keep the bar's current selection.
        CPagerDlgBar::Flags flags{};
        for (int i = 0; i < std::min<int>(doc.m_nCylinders, CPagerDlgBar::kMaxCylinders); ++i)
            if (const CCylinder* c = doc.GetCylinder(i))
                flags[size_t(i)] = c->m_bSelected != 0;
        m_pCylinderBar->SetSelection(flags);
    }
    // Floating windows stay hidden while the new frame is minimised.
    if (!pNew->isMinimized())
        pNewDoc->ShowAllFloatingWindows(true);
    RefreshCylinderBar();
    if (m_pApp)
        m_pApp->Settings().m_bUseReference = doc.m_bReference != 0;
    if (CView* v = pNew->GetView()) {
        // A P-α view whose current cylinder has a fuel trace shows its fuel mode on the bar.
        const int mode = v->GetCurveMode();
        // A negative curve mode means the view has no curve modes. Mode 2 presses both buttons,
        // and mode 1 presses fuel while keeping the pressure button as it is. Any other mode, or a
        // cylinder without fuel, leaves the buttons unchanged.
        const CCylinder* cur = mode >= 0 ? doc.GetCylinder(v->GetCurrentCylinder()) : nullptr;
        if (cur && cur->m_bHasFuel && mode == 2)
            m_pCylinderBar->SetCurveButtons(true, true);
        else if (cur && cur->m_bHasFuel && mode == 1)
            m_pCylinderBar->SetCurveButtons(m_pCylinderBar->PressureChecked(), true);
        v->OnActivateView(true);
        v->update();
    }
    UpdateMainTitle();
    UpdateCommandUI();
}

void CMainFrame::UpdateMainTitle() {
    CDocument* pDoc = ActiveDocument();
    if (pDoc)
        setWindowTitle(QStringLiteral("%1 - %2").arg(QLatin1String(kAppTitle),
                                                     QString::fromStdString(pDoc->GetTitle())));
    else
        setWindowTitle(QString::fromLatin1(kAppTitle));
}

// ---------------------------------------------------------------------------------------------
// Frame messages and the cylinder bar

void CMainFrame::OnCylinderCount(int nCylinders) {
    // The bar is rebuilt for the given count; 0 empties it.
    m_pCylinderBar->Rebuild(nCylinders);
}

void CMainFrame::RefreshCylinderBar() {
    CDocument* pDoc = ActiveDocument();
    if (!pDoc)
        return;
    std::vector<COLORREF> colors;
    CVavDoc& doc = pDoc->Doc();
    // Colours are collected in cylinder order, skipping any index for which GetCylinder returns
    // null, so the list can be shorter than the count.
    for (int i = 0; i < std::min<int>(doc.m_nCylinders, CPagerDlgBar::kMaxCylinders); ++i)
        if (const CCylinder* c = doc.GetCylinder(i))
            colors.push_back(c->m_crColor);
    m_pCylinderBar->SetColors(colors);
}

void CMainFrame::OnFrameStateChanged(CDocument* pDoc, CMdiChildFrame* pFrame, bool bShow) {
    if (!pDoc || pDoc->IsClosing())
        return;
    QRect rc;
    // With a frame, the floating windows get its on-screen rectangle; without one, they get none.
    if (pFrame)
        rc = QRect(pFrame->mapToGlobal(QPoint(0, 0)), pFrame->size());
    pDoc->ShowAllFloatingWindows(bShow, pFrame ? &rc : nullptr);
}

void CMainFrame::OnFloatingWindowClosed(QWidget* pWnd) {
    if (CDocument* pDoc = ActiveDocument())
        pDoc->RemoveFloatingWindow(pWnd);
}

void CMainFrame::OnCylinderCommand(int nId) {
    CDocument* pDoc = ActiveDocument();
    if (!pDoc)
        return;
    // The selection comes from the bar, not from nId. It is copied into each cylinder record up to
    // kMaxCylinders.
    const CPagerDlgBar::Flags& flags = m_pCylinderBar->Selection();
    CVavDoc& doc = pDoc->Doc();
    for (int i = 0; i < std::min<int>(doc.CylinderRecords(), CPagerDlgBar::kMaxCylinders); ++i)
        doc.GetCylinder(i)->m_bSelected = flags[size_t(i)] ? 1 : 0;
    (void)nId;
    // Every diagram view of the document draws the new selection; a P-V or light-spring
    // window beside the P-α window would otherwise keep the old curves.
    for (CMdiChildFrame* f : pDoc->Frames())
        if (IsDiagramTemplate(f->GetDocTemplate()) && f->GetView())
            f->GetView()->OnUpdate(nullptr, kHintCylinderSelection, nullptr);
}

void CMainFrame::OnCurveButtons() {
    CMdiChildFrame* f = ActiveChildFrame();
    CView* v = ActiveView();
    // Only a frame of the IDR_PATYPE template whose view has a non-negative curve mode takes the
    // bar's pressure and fuel buttons.
    if (!f || !v || !m_pApp || f->GetDocTemplate() != m_pApp->GetDocTemplate(IDR_PATYPE) ||
        v->GetCurveMode() < 0)
        return;
    v->SetCurveMode(CPagerDlgBar::CurveModeOf(m_pCylinderBar->PressureChecked(),
                                              m_pCylinderBar->FuelChecked()));
    v->update();
}

// ---------------------------------------------------------------------------------------------
// Status bar, files, closing

void CMainFrame::SetMessageText(const QString& strText) {
    // An empty text shows the idle message instead.
    m_pMessagePane->setText(strText.isEmpty() ? QString::fromLatin1(kIdleMessage) : strText);
}

QString CMainFrame::MessageText() const {
    return m_pMessagePane->text();
}

void CMainFrame::SetPaneText(int nPane, const QString& strText) {
    // Pane 0 is the message pane; any other number writes the second pane.
    if (nPane == 0)
        SetMessageText(strText);
    else
        m_pMessagePane2->setText(strText);
}

QString CMainFrame::PaneText(int nPane) const {
    return nPane == 0 ? m_pMessagePane->text() : m_pMessagePane2->text();
}

void CMainFrame::OpenDroppedFiles(const QStringList& files) {
    activateWindow();
    // Files open in list order; without an application nothing opens.
    for (const QString& f : files)
        if (m_pApp)
            m_pApp->OpenDocumentFile(f.toStdString());
}

void CMainFrame::FillRecentMenu(QMenu* pMenu) {
    pMenu->clear();
    UpdateCommandUI();
    // Only visible recent-file actions are added, and RebuildRecentFiles hides the unused slots.
    for (int i = 0; i < 8; ++i) {
        QAction* a = m_actions[ID_FILE_MRU_FILE1 + i];
        if (a->isVisible())
            pMenu->addAction(a);
    }
    // A menu left empty gets a disabled placeholder entry.
    if (pMenu->isEmpty())
        pMenu->addAction(QStringLiteral("Recent File"))->setEnabled(false);
}

void CMainFrame::RebuildRecentFiles() {
    const std::vector<std::string> files =
        m_pApp ? m_pApp->RecentFiles() : std::vector<std::string>{};
    for (int i = 0; i < 8; ++i) {
        QAction* a = m_actions[ID_FILE_MRU_FILE1 + i];
        if (i < int(files.size())) {
            // For example, the third file becomes "&3" followed by its path, making 3 its
            // mnemonic.
            a->setText(
                QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(files[size_t(i)])));
            a->setVisible(true);
        } else {
            a->setText(i == 0 ? QStringLiteral("Recent File") : QString());
            // Like the framework, an empty list shows one greyed "Recent File" entry.
            a->setVisible(i == 0);
        }
    }
}

void CMainFrame::closeEvent(QCloseEvent* pEvent) {
    // A false return from SaveAllModified ignores the close, so the window stays open.
    if (m_pApp && !m_pApp->SaveAllModified()) {
        pEvent->ignore();
        return;
    }
    if (m_pApp)
        m_pApp->CloseAllDocuments();
    QMainWindow::closeEvent(pEvent);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* pEvent) {
    // Only drags that carry URLs are accepted.
    if (pEvent->mimeData()->hasUrls())
        pEvent->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* pEvent) {
    pEvent->acceptProposedAction();
    DropMimeData(pEvent->mimeData());
}

void CMainFrame::DropMimeData(const QMimeData* pData) {
    QStringList files;
    // Only local file URLs are kept; any other URL is dropped without notice.
    for (const QUrl& u : pData->urls())
        if (u.isLocalFile())
            files << u.toLocalFile();
    // Open after the drop has finished, so a message box does not block the drag source.
    QTimer::singleShot(0, this, [this, files] { OpenDroppedFiles(files); });
}
