/*
 * Wraps one view of one document in an MDI sub-window, keeps its caption in step with the
 * document's modified flag, and reports minimise and maximise changes to the main frame. Init must
 * run before the frame is shown, because the caption, close and state handling all read the
 * pointers it stores. A close goes through closeEvent, which either lets the frame close alone or
 * asks the document's save question and closes the whole document.
 */
#include "MdiChildFrame.h"

#include "DocTemplate.h"
#include "Document.h"
#include "MainFrame.h"
#include "View.h"

#include <QCloseEvent>
#include <QEvent>

CMdiChildFrame::CMdiChildFrame(QWidget* pParent) : QMdiSubWindow(pParent) {
    // An accepted close deletes the frame, so nothing may keep its pointer once closeEvent lets a
    // close through.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(450, 150);
}

CMdiChildFrame::~CMdiChildFrame() = default;

void CMdiChildFrame::Init(CMainFrame* pMainFrame, CDocTemplate* pTemplate, CDocument* pDoc,
                          CView* pView) {
    m_pMainFrame = pMainFrame;
    m_pTemplate = pTemplate;
    m_pDocument = pDoc;
    m_pView = pView;
    // The view gets its document before its title is read, since a view's title can be built from
    // the document.
    pView->SetDocument(pDoc);
    setWidget(pView);
    if (pMainFrame && pTemplate && pTemplate->GetResourceId() > 0)
        setWindowIcon(pMainFrame->windowIcon());
    SetTitle(pView->GetViewTitle());
}

void CMdiChildFrame::SetTitle(const QString& strTitle) {
    m_strTitle = strTitle;
    UpdateTitle();
}

void CMdiChildFrame::UpdateTitle() {
    QString s = m_strTitle;
    // An empty caption falls back to the view's title; with a modified document this gives, for
    // example, "P-A Diagram*".
    if (s.isEmpty() && m_pView)
        s = m_pView->GetViewTitle();
    if (m_pDocument && m_pDocument->IsModified())
        s += QLatin1Char('*');
    setWindowTitle(s);
}

void CMdiChildFrame::CloseSilently() {
    // The flag sends closeEvent straight to the plain close, without the save question.
    m_bClosingSilently = true;
    close();
}

void CMdiChildFrame::closeEvent(QCloseEvent* pEvent) {
    if (m_bClosingSilently || !m_pDocument || m_pDocument->IsClosing()) {
        QMdiSubWindow::closeEvent(pEvent);
        return;
    }
    // One listed frame, or none, counts as this being the document's last frame.
    const bool bLastFrame = m_pDocument->Frames().size() <= 1;
    if ((m_pTemplate && m_pTemplate->ClosesDocument()) || bLastFrame) {
        // Closing the document's main window closes the document, after its question.
        if (!m_pDocument->SaveModified()) {
            // Answering cancel to the save question keeps the frame and the document open.
            pEvent->ignore();
            return;
        }
        // Set before OnCloseDocument so that a nested close of this frame while the document
        // closes passes the first test instead of asking again.
        m_bClosingSilently = true;
        m_pDocument->OnCloseDocument(); // closes the document's other frames
        QMdiSubWindow::closeEvent(pEvent);
        return;
    }
    QMdiSubWindow::closeEvent(pEvent);
}

void CMdiChildFrame::changeEvent(QEvent* pEvent) {
    QMdiSubWindow::changeEvent(pEvent);
    if (pEvent->type() != QEvent::WindowStateChange || !m_pMainFrame || !m_pDocument)
        return;
    auto* e = static_cast<QWindowStateChangeEvent*>(pEvent);
    const Qt::WindowStates now = windowState();
    // Entering the minimised state reports false and leaving it reports true; a maximise change
    // with no minimise change also reports true.
    if ((now & Qt::WindowMinimized) && !(e->oldState() & Qt::WindowMinimized))
        m_pMainFrame->OnFrameStateChanged(m_pDocument, this, false);
    else if (!(now & Qt::WindowMinimized) && (e->oldState() & Qt::WindowMinimized))
        m_pMainFrame->OnFrameStateChanged(m_pDocument, this, true);
    else if ((now & Qt::WindowMaximized) != (e->oldState() & Qt::WindowMaximized))
        m_pMainFrame->OnFrameStateChanged(m_pDocument, this, true);
}
