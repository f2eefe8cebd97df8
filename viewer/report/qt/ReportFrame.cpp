/*
 * Keeps the report window a fixed-size subwindow at the top left and turns minimising and
 * maximising into calls to the main frame, which are then undone. changeEvent first lets the base
 * class handle the event, then reports a new minimise with false and a new maximise, or any change
 * away from a minimised or maximised state, with true. It then posts a return to the old state.
 * m_bUndoing marks that return, so its own state change is neither reported nor undone.
 */
#include "ReportFrame.h"

#include "MainFrame.h"

#include <QEvent>
#include <QTimer>
#include <QWindowStateChangeEvent>

CReportFrame::CReportFrame(QWidget* pParent) : CMdiChildFrame(pParent) {
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // With its minimise and maximise boxes left out of the flags, the fixed size also removes
    // sizing.
    setFixedSize(kWidth, kHeight);
    move(0, 0);
}

void CReportFrame::changeEvent(QEvent* pEvent) {
    // The shell's frame would let the state change happen; this one undoes it.
    QMdiSubWindow::changeEvent(pEvent);
    if (pEvent->type() != QEvent::WindowStateChange || m_bUndoing)
        return;
    const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(pEvent)->oldState();
    const Qt::WindowStates now = windowState();
    CMainFrame* pMain = GetMainFrame();
    const bool bMinimised = (now & Qt::WindowMinimized) && !(old & Qt::WindowMinimized);
    const bool bMaximised = (now & Qt::WindowMaximized) && !(old & Qt::WindowMaximized);
    if (pMain && GetDocument()) {
        if (bMinimised)
            pMain->OnFrameStateChanged(GetDocument(), this, false);
        else if (bMaximised || (old & (Qt::WindowMinimized | Qt::WindowMaximized)))
            pMain->OnFrameStateChanged(GetDocument(), this, true);
    }
    if (bMinimised || bMaximised) {
        // After the event: the window goes back to how it was, without telling anyone.
        QTimer::singleShot(0, this, [this, old] {
            m_bUndoing = true;
            setWindowState(old);
            // The fixed size is set again only when the window goes back to its normal state.
            if (!(old & (Qt::WindowMinimized | Qt::WindowMaximized)))
                setFixedSize(kWidth, kHeight);
            m_bUndoing = false;
        });
    }
}
