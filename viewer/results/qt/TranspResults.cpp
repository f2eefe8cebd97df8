/*
 * Paints one document's results table, absolute or relative, in a child area under a tab strip,
 * inside a floating tool dialog. Each paint syncs the tabs with the reference setting, refills
 * m_table from the document and keeps the painted value cells. A left click is hit-tested against
 * those cells and can request a cursor move through m_fnMoveCursor. Column scrolling lives in
 * m_columns, which the scroll bar only mirrors. Closing hides the window and reports it through
 * m_fnClosed instead of destroying it.
 */
#include "TranspResults.h"

#include "Cp1252.h"
#include "FadeSteps.h"
#include "LayeredWindows.h"
#include "MainFrame.h"
#include "QtDrawContext.h"
#include "ResultsSettings.h"
#include "UserInterface.h"
#include "VavDoc.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>

namespace {
constexpr int kTabBarHeight = 30;

// The reference tab and reference data appear only when the document has a reference and the
// settings allow it; either one alone is not enough.
bool ReferenceShown(const CVavDoc& doc, const CSettings& settings) {
    return doc.m_bReference && settings.UseReference();
}
} // namespace

// The table area below the tab strip.
class CTranspResults::CArea : public QWidget {
public:
    explicit CArea(CTranspResults* pOwner) : QWidget(pOwner), m_pOwner(pOwner) {
        setObjectName(QStringLiteral("TableArea"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        m_pOwner->PaintTable(p);
    }
    void mousePressEvent(QMouseEvent* pEvent) override {
        if (pEvent->button() == Qt::LeftButton)
            m_pOwner->OnTableClick(pEvent->position().toPoint());
    }

private:
    CTranspResults* m_pOwner;
};

CTranspResults::CTranspResults(CMainFrame* pOwner, CDocument* pDoc, CSettings* pSettings,
                               bool bRelative, CUserInterface* pUI)
    : QDialog(pOwner, Qt::Tool), m_pOwner(pOwner), m_pDoc(pDoc), m_pSettings(pSettings), m_pUI(pUI),
      m_bRelative(bRelative), m_columns(pDoc ? int(pDoc->Doc().m_nCylinders) : 0) {
    setObjectName(bRelative ? QStringLiteral("TableRelative") : QStringLiteral("TableAbsolute"));
    setWindowTitle(bRelative ? QStringLiteral("Table of results - Relative")
                             : QStringLiteral("Table of results - Absolute"));
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The font height depends on the screen size, with 1280×1024 assumed when there is no primary
    // screen.
    const QSize sz = screen ? screen->geometry().size() : QSize(1280, 1024);
    m_nFontHeight = TableFontHeight(sz.width(), sz.height());
    {
        // Measuring needs a painter before the window exists, so a throwaway 1×1 image serves as
        // the device.
        QImage img(1, 1, QImage::Format_RGB32);
        QPainter p(&img);
        CQtDrawContext dc(p, false);
        m_metrics = MeasureTable(dc, m_nFontHeight);
    }
    const CSize table = TableExtent(m_metrics, m_columns.Visible());

    m_pTabs = new QTabBar(this);
    m_pTabs->setDrawBase(false);
    m_pTabs->setExpanding(false);
    m_pArea = new CArea(this);
    // Height is the tab strip, a 4 px gap and the table. In scroll mode one more metrics row,
    // another 4 px and the scroll bar are added.
    int nHeight = kTabBarHeight + 4 + table.cy;
    if (m_columns.ScrollMode()) {
        m_pScroll = new QScrollBar(Qt::Horizontal, this);
        m_pScroll->setObjectName(QStringLiteral("TableScroll"));
        m_pScroll->setRange(0, m_columns.ScrollRange());
        // With a page step of 1, page clicks move one column just like the arrows.
        m_pScroll->setPageStep(1);
        m_pScroll->setSliderPosition(m_columns.ThumbPos());
        connect(m_pScroll, &QScrollBar::actionTriggered, this, &CTranspResults::OnScrollAction);
        nHeight += m_metrics.h + 4 + m_pScroll->sizeHint().height();
    }
    if (pDoc) {
        const CVavDoc& doc = pDoc->Doc();
        m_pTabs->addTab(
            QStringLiteral("[%1]").arg(QString::fromStdString(AnsiToUtf8(doc.m_strShipName))));
        // Tab 0 is always the document; SyncTabs adds the reference tab at once if it is due.
        SyncTabs();
        connect(pDoc, &CDocument::ViewsUpdated, m_pArea, qOverload<>(&QWidget::update));
    }
    connect(m_pTabs, &QTabBar::currentChanged, this, [this](int nTab) {
        // A tab bar with no tabs reports -1, which is clamped to the document tab.
        m_nTab = nTab < 0 ? 0 : nTab;
        m_pArea->repaint();
    });
    resize(table.cx, nHeight);
    if (screen)
        move(screen->geometry().center() - rect().center());
}

QWidget* CTranspResults::TableArea() const {
    return m_pArea;
}

void CTranspResults::SyncTabs() {
    if (!m_pDoc)
        return;
    const CVavDoc& doc = m_pDoc->Doc();
    const bool bRef = ReferenceShown(doc, *m_pSettings);
    // At most two tabs exist: the reference tab is added only while fewer than two are present,
    // and only index 1 is ever removed.
    if (bRef && m_pTabs->count() < 2)
        m_pTabs->addTab(
            QStringLiteral("Ref. [%1]")
                .arg(QString::fromStdString(AnsiToUtf8(doc.m_RefHeader.m_strShipName))));
    else if (!bRef && m_pTabs->count() > 1)
        m_pTabs->removeTab(1); // the current tab moves to the document's
}

void CTranspResults::resizeEvent(QResizeEvent* pEvent) {
    QDialog::resizeEvent(pEvent);
    const int w = width();
    int nBottom = height();
    if (m_pScroll) {
        const int sh = m_pScroll->sizeHint().height();
        // The scroll bar is pinned to the bottom; the table area fills what lies between the tab
        // strip and the bar.
        m_pScroll->setGeometry(0, height() - sh, w, sh);
        nBottom -= sh;
    }
    m_pTabs->setGeometry(4, 0, w - 8, kTabBarHeight);
    m_pArea->setGeometry(0, kTabBarHeight + 4, w, nBottom - kTabBarHeight - 4);
}

void CTranspResults::PaintTable(QPainter& painter) {
    setWindowTitle(m_bRelative ? QStringLiteral("Table Of Results - Relative")
                               : QStringLiteral("Table Of Results - Absolute"));
    painter.fillRect(m_pArea->rect(), palette().color(QPalette::Window));
    if (!m_pDoc)
        return;
    const CVavDoc& doc = m_pDoc->Doc();
    // Tabs are synced before the current index is read, because dropping the reference tab moves
    // the selection to tab 0.
    SyncTabs();
    m_nTab = std::max(0, m_pTabs->currentIndex());
    m_table.Fill(doc, ReferenceShown(doc, *m_pSettings));
    CTablePaint paint;
    paint.kind = m_bRelative ? ETableKind::Relative : ETableKind::Absolute;
    paint.nTab = m_nTab;
    paint.columns = m_columns;
    paint.strTitle = TableTitle(doc, m_nTab);
    paint.nFontHeight = m_nFontHeight;
    paint.limits = m_pSettings->m_DeviationLimits;
    CQtDrawContext dc(painter, false, 32, -1, m_pArea->logicalDpiY());
    const CSize table = TableExtent(m_metrics, m_columns.Visible());
    // The rectangle is at least as wide as the area. m_cells is replaced on every paint, so clicks
    // hit what was last drawn.
    m_cells = PaintResultsTable(dc, {0, 0, std::max(table.cx, m_pArea->width()) - 1, table.cy},
                                m_table, paint);
}

void CTranspResults::OnScrollAction(int nAction) {
    if (!m_pScroll)
        return;
    // Arrow and page actions both move one column, and a drag maps the thumb. Any other action
    // returns at once without resetting the thumb.
    switch (nAction) {
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepSub:
        m_columns.Left();
        break;
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd:
        m_columns.Right();
        break;
    case QAbstractSlider::SliderMove:
        m_columns.ThumbTo(m_pScroll->sliderPosition());
        break;
    case QAbstractSlider::SliderToMaximum:
        if (m_pUI)
            m_pUI->MessageBox("Scrolled far right");
        break;
    default:
        return;
    }
    // The thumb is set back from m_columns, so the bar shows the column model's position rather
    // than the raw slider position.
    m_pScroll->setSliderPosition(m_columns.ThumbPos());
    m_pArea->update();
}

void CTranspResults::OnTableClick(QPoint pt) {
    // Only the document tab reacts; clicks on the reference tab's cells do nothing.
    if (m_nTab != 0)
        return;
    const CTableCell* cell = HitTableCell(m_cells, {pt.x(), pt.y()});
    if (!cell)
        return;
    // Rows without a cursor command give 0, and then nothing is sent.
    if (const int nId = TableRowCursorCommand(cell->nRow); nId && m_fnMoveCursor)
        m_fnMoveCursor(cell->nCylinder, nId);
}

void CTranspResults::FadeIn() {
    if (!CLayeredWindows::Supported()) {
        show();
        return;
    }
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    m_nAlpha = 0;
    CLayeredWindows::SetAlpha(this, 0);
    show();
    repaint();
    const std::vector<int> alphas = FadeInAlphas(75);
    // The last alpha step is skipped because SetOpacity(75) sets the final alpha and records the
    // opacity. Without layered-window support the window shows with opacity left at 100.
    for (size_t i = 0; i + 1 < alphas.size(); ++i) {
        m_nAlpha = alphas[i];
        CLayeredWindows::SetAlpha(this, m_nAlpha);
    }
    SetOpacity(75);
}

void CTranspResults::SetOpacity(int nPercent) {
    m_nOpacity = nPercent;
    m_nAlpha = AlphaOfPercent(nPercent);
    CLayeredWindows::SetAlpha(this, m_nAlpha);
}

void CTranspResults::contextMenuEvent(QContextMenuEvent*) {
    // The opacity dialog is offered only where windows can be translucent and a handler is set.
    if (CLayeredWindows::Supported() && m_fnOpacityDialog)
        m_fnOpacityDialog(this);
}

void CTranspResults::ShowWithDocument(bool bShow, const QRect*) {
    // A hidden window is shown and raised. A visible one that stays shown only repaints. The frame
    // rectangle is not used.
    if (bShow && !isVisible()) {
        show();
        raise();
    } else if (!bShow && isVisible()) {
        hide();
    } else if (bShow) {
        m_pArea->update();
    }
}

void CTranspResults::Close() {
    // m_bClosing makes closing run once whether it comes from reject or closeEvent. The callback
    // is copied before the call, because its receiver may destroy this window.
    if (m_bClosing)
        return;
    m_bClosing = true;
    hide();
    if (auto fn = m_fnClosed)
        fn(this);
}

void CTranspResults::reject() {
    Close();
}

void CTranspResults::closeEvent(QCloseEvent* pEvent) {
    // Ignoring the event stops Qt from closing the dialog itself; Close hides it and notifies the
    // owner.
    pEvent->ignore();
    Close();
}
