/*
 * Draws one bar-plot parameter of a document in a frameless tool dialog, with a self-drawn caption
 * child above a plot child. The plot's paint calls PreparePlot, which fills m_Bar from the
 * document, refreshes the caption text, copies the raw values and chooses absolute or relative
 * display. ToggleRelative switches between the two from those copies and a per-parameter flag kept
 * in the document's CResultsDocState, which also records the active bar plot. Opacity is applied
 * through CLayeredWindows, and every close path ends in FadeOutAndClose, which hides the window
 * and hands it to m_fnClosed.
 */
#include "TransparentBarplot.h"

#include "BarParameters.h"
#include "Cp1252.h"
#include "FadeSteps.h"
#include "LayeredWindows.h"
#include "MainFrame.h"
#include "QtDrawContext.h"
#include "ResultsDocState.h"
#include "VavDoc.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSizeGrip>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

// The window's own caption: the platform's title bar cannot tell us about its double-clicks.
class CTransparentBarplot::CCaption : public QWidget {
public:
    explicit CCaption(CTransparentBarplot* pOwner) : QWidget(pOwner), m_pOwner(pOwner) {
        setFixedHeight(kCaptionHeight);
        m_pClose = new QToolButton(this);
        m_pClose->setText(QStringLiteral("\u00d7"));
        m_pClose->setAutoRaise(true);
        m_pClose->setToolTip(QStringLiteral("Close"));
        connect(m_pClose, &QToolButton::clicked, pOwner, &CTransparentBarplot::reject);
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // The close button is a square at the caption's right end, inset by 1 px.
        m_pClose->setGeometry(width() - kCaptionHeight, 1, kCaptionHeight - 2, kCaptionHeight - 2);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool bActive = m_pOwner->isActiveWindow();
        // The colours follow activation; changeEvent repaints the caption whenever activation
        // changes.
        p.fillRect(rect(), palette().color(bActive ? QPalette::Highlight : QPalette::Mid));
        p.setPen(palette().color(bActive ? QPalette::HighlightedText : QPalette::WindowText));
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.drawText(rect().adjusted(4, 0, -kCaptionHeight, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   m_pOwner->windowTitle());
    }
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override {
        if (pEvent->button() == Qt::LeftButton)
            m_pOwner->ToggleRollUp();
    }
    void mousePressEvent(QMouseEvent* pEvent) override {
        if (pEvent->button() != Qt::LeftButton)
            return;
        m_pOwner->MakeActive();
        // The window manager moves the window where it can; elsewhere the drag is followed here.
        QWindow* w = m_pOwner->windowHandle();
        // Where startSystemMove is refused or there is no native window, m_bDragging makes the
        // mouse moves below drag the window. m_ptGrab keeps the grabbed point under the cursor.
        m_bDragging = !(w && w->startSystemMove());
        m_ptGrab = pEvent->globalPosition().toPoint() - m_pOwner->pos();
    }
    void mouseMoveEvent(QMouseEvent* pEvent) override {
        if (m_bDragging && (pEvent->buttons() & Qt::LeftButton))
            m_pOwner->move(pEvent->globalPosition().toPoint() - m_ptGrab);
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_bDragging = false; }

private:
    CTransparentBarplot* m_pOwner;
    QToolButton* m_pClose;
    bool m_bDragging = false;
    QPoint m_ptGrab;
};

// The client area: the bar plot drawn through the device context.
class CTransparentBarplot::CPlot : public QWidget {
public:
    explicit CPlot(CTransparentBarplot* pOwner) : QWidget(pOwner), m_pOwner(pOwner) {
        m_pGrip = new QSizeGrip(this);
        // The grip sits in the bottom-right corner; resizing stays within the dialog's minimum and
        // maximum sizes.
        m_pGrip->resize(m_pGrip->sizeHint());
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        m_pGrip->move(width() - m_pGrip->width(), height() - m_pGrip->height());
    }
    void paintEvent(QPaintEvent*) override {
        // m_pDoc is a QPointer, so once the document is destroyed nothing is painted.
        if (!m_pOwner->m_pDoc)
            return;
        QPainter p(this);
        CQtDrawContext dc(p, false, 32, -1, logicalDpiY());
        // PreparePlot must run before Draw, because it fills m_Bar and its result chooses the
        // automatic scale.
        const bool bAuto = m_pOwner->PreparePlot({0, 0, width(), height()});
        m_pOwner->m_Bar.Draw(dc, bAuto);
    }
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override {
        if (pEvent->button() != Qt::LeftButton)
            return;
        m_pOwner->ToggleRelative();
        update();
    }

private:
    CTransparentBarplot* m_pOwner;
    QSizeGrip* m_pGrip;
};

CTransparentBarplot::CTransparentBarplot(CMainFrame* pOwner, CDocument* pDoc, CSettings* pSettings,
                                         int nParameter)
    : QDialog(pOwner, Qt::Tool | Qt::FramelessWindowHint), m_pOwner(pOwner), m_pDoc(pDoc),
      m_pSettings(pSettings), m_nParameter(nParameter) {
    setObjectName(QStringLiteral("Barplot"));
    setWindowTitle(m_strCaption);
    // Qt does not delete the window on close; the receiver of m_fnClosed deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pCaption = new CCaption(this);
    m_pPlot = new CPlot(this);
    layout->addWidget(m_pCaption);
    layout->addWidget(m_pPlot, 1);
    setMinimumSize(kMinWidth, kMinHeight);
    setMaximumSize(kMaxWidth, kMaxHeight);
    resize(kMinWidth, kMinHeight);
    if (pDoc)
        connect(pDoc, &CDocument::ViewsUpdated, m_pPlot, qOverload<>(&QWidget::update));
}

CTransparentBarplot::~CTransparentBarplot() {
    // The pointer is cleared only when it names this window, so another active plot of the
    // document is kept.
    if (m_pDoc) {
        CResultsDocState& st = m_pDoc->Extension<CResultsDocState>();
        if (st.m_pActiveBarplot == this)
            st.m_pActiveBarplot = nullptr;
    }
}

QWidget* CTransparentBarplot::CaptionBar() const {
    return m_pCaption;
}

QWidget* CTransparentBarplot::PlotArea() const {
    return m_pPlot;
}

QString CTransparentBarplot::CaptionText() const {
    return m_strCaption;
}

bool CTransparentBarplot::PreparePlot(const CRect& rcClient) {
    const CVavDoc& doc = m_pDoc->Doc();
    CResultsDocState& st = m_pDoc->Extension<CResultsDocState>();
    // The parameter is reduced modulo kSlots, and the result indexes both the parameter table and
    // the document's per-slot relative flags.
    const int k = m_nParameter % CResultsDocState::kSlots;
    const CBarParameter* p = FindBarParameter(k);
    // A missing parameter or a failed fill leaves the bar without data, and false turns off the
    // automatic scale.
    if (!p || !FillWindowBar(m_Bar, doc, k, ResultsSettingsOf(*m_pSettings), rcClient)) {
        m_Bar.m_bHasData = false;
        return false;
    }
    const std::string strCaption = doc.m_strShipName + ": [" + doc.m_strEngineType + "-" +
                                   doc.m_strEngineId + "]" + std::string(p->strCaptionSuffix);
    // The texts are Windows-1252 in the file.
    m_strCaption = QString::fromStdString(AnsiToUtf8(strCaption));
    if (windowTitle() != m_strCaption) {
        setWindowTitle(m_strCaption);
        m_pCaption->update();
    }
    // Raw values are copied on every prepare, so ToggleRelative always starts from freshly filled
    // absolute values and never from converted ones.
    for (int i = 0; i < CBar::kMaxCount; ++i) {
        m_fRawValue[i] = m_Bar.m_fValue[i][0];
        m_fRawRefValue[i] = m_Bar.m_fValue[i][1];
    }
    // The plot was relative before this fill replaced m_Bar. The flag is cleared first so that
    // ToggleRelative takes its to-relative branch, which sets the flag again if the conversion
    // succeeds. The relative scale is applied, and false avoids the automatic one.
    if (st.m_bBarplotRelative[size_t(k)]) {
        st.m_bBarplotRelative[size_t(k)] = false;
        ToggleRelative();
        ScaleWindowRelative(m_Bar);
        return false;
    }
    // Absolute values never carry the percent zones, also after a refresh cleared the flag.
    m_Bar.m_bShowLimits = false;
    m_Bar.m_bHasData = m_Bar.ComputeScale();
    return true;
}

void CTransparentBarplot::ToggleRelative() {
    if (!m_pDoc)
        return;
    CResultsDocState& st = m_pDoc->Extension<CResultsDocState>();
    const int k = m_nParameter % CResultsDocState::kSlots;
    for (int i = 0; i < CBar::kMaxCount; ++i) {
        // Non-finite raw values become 0 before either display is built.
        m_Bar.m_fValue[i][0] = std::isfinite(m_fRawValue[i]) ? m_fRawValue[i] : 0.0f;
        m_Bar.m_fValue[i][1] = std::isfinite(m_fRawRefValue[i]) ? m_fRawRefValue[i] : 0.0f;
    }
    // When the flag is set, the copy loop above has already restored absolute values, so only the
    // limit zones and the flag are cleared. Otherwise the flag is set only when the conversion
    // succeeds, so a failed conversion stays absolute.
    if (st.m_bBarplotRelative[size_t(k)]) {
        m_Bar.m_bShowLimits = false;
        st.m_bBarplotRelative[size_t(k)] = false;
        return;
    }
    if (MakeWindowRelative(m_Bar, k))
        st.m_bBarplotRelative[size_t(k)] = true;
}

void CTransparentBarplot::ToggleRollUp() {
    if (m_bExpanded) {
        // Rolling up saves the geometry and lowers the minimum height so the window can shrink to
        // its caption. Rolling down restores only the saved height; the current width is kept.
        m_rcRestore = geometry();
        m_pPlot->hide();
        setMinimumHeight(kCaptionHeight);
        resize(width(), kCaptionHeight);
    } else {
        setMinimumHeight(kMinHeight);
        m_pPlot->show();
        resize(width(), m_rcRestore.height());
    }
    m_bExpanded = !m_bExpanded;
}

void CTransparentBarplot::SetAlpha(int nAlpha) {
    m_nAlpha = nAlpha;
    CLayeredWindows::SetAlpha(this, nAlpha);
}

void CTransparentBarplot::FadeIn(int nPercent) {
    if (!CLayeredWindows::Supported()) {
        show();
        update();
        return;
    }
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    SetAlpha(0);
    show();
    repaint();
    const std::vector<int> alphas = FadeInAlphas(nPercent);
    // Intermediate alphas are set 10 ms apart and the last one after the loop, then the opacity is
    // recorded. Without support the window shows with opacity and alpha unchanged.
    for (size_t i = 0; i + 1 < alphas.size(); ++i) {
        SetAlpha(alphas[i]);
        CLayeredWindows::Pause(10);
    }
    SetAlpha(alphas.back());
    m_nOpacity = nPercent;
}

void CTransparentBarplot::SetOpacity(int nPercent) {
    m_nOpacity = nPercent;
    SetAlpha(AlphaOfPercent(nPercent));
}

void CTransparentBarplot::FadeOutAndClose() {
    if (m_bClosing)
        return;
    m_bClosing = true;
    if (CLayeredWindows::Supported() && isVisible()) {
        // The fade-out starts from the current opacity, steps 5 ms apart and ends at 0. It runs
        // only when supported and visible.
        const std::vector<int> alphas = FadeOutAlphas(m_nOpacity);
        for (size_t i = 0; i + 1 < alphas.size(); ++i) {
            SetAlpha(alphas[i]);
            CLayeredWindows::Pause(5);
        }
        SetAlpha(0);
    }
    hide();
    // The callback is copied before the call, because its receiver deletes this window.
    if (auto fn = m_fnClosed)
        fn(this);
}

void CTransparentBarplot::reject() {
    FadeOutAndClose();
}

void CTransparentBarplot::closeEvent(QCloseEvent* pEvent) {
    // Ignoring the event stops Qt from hiding the window without the fade-out.
    pEvent->ignore();
    FadeOutAndClose();
}

void CTransparentBarplot::keyPressEvent(QKeyEvent* pEvent) {
    // Ctrl+Tab walks the MDI windows as it does in the main window.
    if ((pEvent->key() == Qt::Key_Tab || pEvent->key() == Qt::Key_Backtab) &&
        (pEvent->modifiers() & Qt::ControlModifier)) {
        if (m_pOwner)
            m_pOwner->MdiArea()->activateNextSubWindow();
        return;
    }
    QDialog::keyPressEvent(pEvent);
}

void CTransparentBarplot::changeEvent(QEvent* pEvent) {
    if (pEvent->type() == QEvent::ActivationChange) {
        // Gaining activation makes this the document's active bar plot. The caption repaints on
        // both gaining and losing activation.
        if (isActiveWindow())
            MakeActive();
        m_pCaption->update();
    }
    QDialog::changeEvent(pEvent);
}

void CTransparentBarplot::MakeActive() {
    if (m_pDoc)
        m_pDoc->Extension<CResultsDocState>().m_pActiveBarplot = this;
}

void CTransparentBarplot::contextMenuEvent(QContextMenuEvent* pEvent) {
    // The window becomes the document's active bar plot before the menu opens, so the menu's
    // commands act on this plot.
    MakeActive();
    // The commands go to the main frame, which hands them to the active document.
    if (QMenu* m = m_pOwner ? m_pOwner->PopupMenu(QStringLiteral("Barplot Options")) : nullptr)
        m->popup(pEvent->globalPos());
}

void CTransparentBarplot::ShowWithDocument(bool bShow, const QRect* pFrameRect) {
    // Without a frame rectangle, a call that would not change visibility counts as a refresh. It
    // clears the relative flag, so the next PreparePlot draws absolute values, and repaints the
    // plot.
    if (!pFrameRect && bShow == isVisible()) {
        // A refresh: the window goes back to absolute values.
        if (m_pDoc)
            m_pDoc->Extension<CResultsDocState>()
                .m_bBarplotRelative[size_t(m_nParameter % CResultsDocState::kSlots)] = false;
        m_pPlot->update();
        return;
    }
    if (bShow && !isVisible()) {
        show();
        raise();
    } else if (!bShow && isVisible()) {
        hide();
    }
}
