/*
 * Builds the cylinder bar: a horizontally scrolling row of checkable cylinder buttons plus two
 * curve check buttons, with icons rendered from SVG onto magenta and keyed to transparency. The
 * selection and curve rules live in static functions so they can run without widgets;
 * ClickCylinder and ClickCurveButton apply them to the member state, push the result to the
 * buttons' checked states, and then emit a signal. Rebuild must run before any cylinder button
 * exists, and SetColors later recolours the images it made. Two single-shot timers show a tracking
 * tooltip while the mouse rests over the scrolling row.
 */
#include "PagerDlgBar.h"
#include "AppResources.h"

#include "CommandIds.h"
#include "DocEnvironment.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

const char* const CPagerDlgBar::kEngineTip = "The toolbar is active for engine.";
const char* const CPagerDlgBar::kReferenceTip =
    "The toolbar is active for reference engine.\r\nThe buttons are wrapped with black border.";

namespace {
constexpr QRgb kMagenta = 0xFFFF00FF;

// Pixels at least half covered keep their colour at full opacity, and the rest become magenta, so
// a pixel with alpha 100 turns magenta while one with alpha 200 keeps its colour.
QImage RenderOnMagenta(const QString& strSvg, int nSize) {
    // Render with antialiasing onto a transparent image, then decide each pixel by its
    // coverage, so the image has no pink fringe when magenta becomes transparent.
    QImage soft(nSize, nSize, QImage::Format_ARGB32);
    soft.fill(Qt::transparent);
    QSvgRenderer svg(strSvg);
    QPainter p(&soft);
    svg.render(&p);
    p.end();
    QImage out(nSize, nSize, QImage::Format_RGB32);
    for (int y = 0; y < nSize; ++y)
        for (int x = 0; x < nSize; ++x) {
            const QColor c = QColor::fromRgba(soft.pixel(x, y));
            out.setPixel(x, y, c.alpha() < 128 ? kMagenta : (c.rgb() | 0xFF000000));
        }
    return out;
}

// Any pixel whose colour bits equal magenta becomes fully transparent, whatever its alpha was.
QIcon IconFromMagentaImage(const QImage& img) {
    QImage a = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) | 0xFF000000) == kMagenta)
                a.setPixel(x, y, 0);
    return QIcon(QPixmap::fromImage(a));
}
} // namespace

CPagerDlgBar::CPagerDlgBar(QWidget* pParent) : QWidget(pParent) {
    InitAppResources();
    setObjectName(QStringLiteral("CylinderBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(4);

    m_pPager = new QScrollArea(this);
    m_pPager->setObjectName(QStringLiteral("Pager1142"));
    m_pPager->setFrameShape(QFrame::NoFrame);
    m_pPager->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pPager->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pPager->setWidgetResizable(false);
    m_pButtonRow = new QWidget;
    m_pRowLayout = new QHBoxLayout(m_pButtonRow);
    m_pRowLayout->setContentsMargins(0, 0, 0, 0);
    m_pRowLayout->setSpacing(1);
    m_pPager->setWidget(m_pButtonRow);
    // The row is one icon high plus room for the text line and the scroll bar, so the scroll bar
    // never covers the buttons.
    m_pPager->setFixedHeight(kImageSize + 14 +
                             m_pPager->horizontalScrollBar()->sizeHint().height());
    // The filter sees the viewport's Enter and Leave events, which drive the tooltip timers.
    m_pPager->viewport()->installEventFilter(this);
    layout->addWidget(m_pPager, 1);

    auto makeCheck = [this](int nId, const char* text, const char* svg) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("CurveButton%1").arg(nId));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setToolTip(QString::fromLatin1(text));
        b->setIcon(IconFromMagentaImage(RenderOnMagenta(QString::fromLatin1(svg), 24)));
        b->setIconSize(QSize(24, 24));
        connect(b, &QToolButton::clicked, this, [this, nId] { ClickCurveButton(nId); });
        return b;
    };
    m_pPressure =
        makeCheck(ID_CURVE_PRESSURE, "Cylinder (P/A) diagram", ":/velox/curve-pressure.svg");
    m_pFuel = makeCheck(ID_CURVE_FUEL, "Fuel diagram", ":/velox/curve-fuel.svg");
    layout->addWidget(m_pPressure);
    layout->addWidget(m_pFuel);
    // The bar starts with pressure on and fuel off, matching the members' initial values.
    SetCurveButtons(true, false);

    // The tracking tooltip disappears after 4 s; the short timer follows the mouse.
    m_pHideTipTimer = new QTimer(this);
    m_pHideTipTimer->setInterval(4000);
    m_pHideTipTimer->setSingleShot(true);
    connect(m_pHideTipTimer, &QTimer::timeout, this, [] { QToolTip::hideText(); });
    m_pTipTimer = new QTimer(this);
    m_pTipTimer->setInterval(300);
    m_pTipTimer->setSingleShot(true);
    connect(m_pTipTimer, &QTimer::timeout, this, [this] {
        // The tooltip appears only if the mouse is still over the row after the 300 ms delay and
        // the row holds buttons.
        if (!m_pPager->viewport()->underMouse() || m_buttons.empty())
            return;
        QToolTip::showText(QCursor::pos(),
                           QString::fromLatin1(m_bReferenceMode ? kReferenceTip : kEngineTip)
                               .replace(QLatin1String("\r\n"), QLatin1String("\n")),
                           m_pPager->viewport());
        m_pHideTipTimer->start();
    });
}

CPagerDlgBar::~CPagerDlgBar() = default;

void CPagerDlgBar::ApplyClick(Flags& flags, int nIndex, bool bCtrl) {
    // The index is checked against the array size, not the button count; ClickCylinder checks the
    // count.
    if (nIndex < 0 || nIndex >= kMaxCylinders)
        return;
    if (!bCtrl) {
        flags.fill(false);
        flags[size_t(nIndex)] = true;
        return;
    }
    // For example, with only cylinder 0 selected, a Ctrl click on 0 changes nothing, while a Ctrl
    // click on 2 gives {0, 2}.
    if (flags[size_t(nIndex)]) {
        int nSelected = 0;
        for (bool b : flags)
            nSelected += b ? 1 : 0;
        if (nSelected <= 1)
            return; // the last selected cylinder stays selected
    }
    flags[size_t(nIndex)] = !flags[size_t(nIndex)];
}

void CPagerDlgBar::ApplyCurveClick(bool& bPressure, bool& bFuel, int nButton) {
    if (nButton == ID_CURVE_PRESSURE) {
        // Pressure alone on: clearing it would leave nothing drawn, so the click is ignored.
        if (bPressure && !bFuel)
            return; // something must be drawn
        bPressure = !bPressure;
    } else if (nButton == ID_CURVE_FUEL) {
        bFuel = !bFuel;
        // For example, fuel only on, then a fuel click: fuel clears and pressure is set, so the
        // state becomes pressure only.
        if (!bFuel && !bPressure)
            bPressure = true;
    }
}

int CPagerDlgBar::CurveModeOf(bool bPressure, bool bFuel) {
    // Both off also gives 0, a state the click rule never produces.
    if (bPressure && bFuel)
        return 2;
    return bFuel ? 1 : 0;
}

QRgb CPagerDlgBar::RecolorPixel(QRgb px, COLORREF crCylinder) {
    const QRgb rgb = px & 0x00FFFFFF;
    // The colour bits alone are compared, so these three keep their alpha as well.
    if (rgb == 0xFFFFFF || rgb == 0x000000 || rgb == 0xFF00FF)
        return px;
    // Each channel halves before adding, so the sum stays within 0 to 255; for example, grey 128
    // with pure red gives red 64 + 127 = 191, green 64, blue 64.
    const int r = qRed(px) / 2 + GetRValue(crCylinder) / 2;
    const int g = qGreen(px) / 2 + GetGValue(crCylinder) / 2;
    const int b = qBlue(px) / 2 + GetBValue(crCylinder) / 2;
    return qRgba(r, g, b, qAlpha(px));
}

QImage CPagerDlgBar::RecolorImage(const QImage& base, COLORREF crCylinder, QRgb rgbButtonFace) {
    QImage img = base.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, RecolorPixel(img.pixel(x, y), crCylinder));
    // A null image has no pixel to set.
    if (!img.isNull())
        img.setPixel(0, 0, rgbButtonFace | 0xFF000000);
    return img;
}

QImage CPagerDlgBar::BaseImage() {
    InitAppResources();
    // The static local renders the SVG once, on the first call; later calls return the same image.
    static const QImage base = RenderOnMagenta(QStringLiteral(":/velox/cylinder.svg"), kImageSize);
    return base;
}

void CPagerDlgBar::Rebuild(int nCylinders) {
    // For example, 25 becomes 20 and -3 becomes 0, so the flags array is never indexed past its
    // end.
    nCylinders = std::clamp(nCylinders, 0, kMaxCylinders);
    for (QToolButton* b : m_buttons)
        delete b;
    m_buttons.clear();
    m_images.clear();
    m_flags.fill(false);
    for (int i = 0; i < nCylinders; ++i) {
        // The old buttons are deleted above, so each rebuild starts from an empty row.
        auto* b = new QToolButton(m_pButtonRow);
        b->setObjectName(QStringLiteral("Cylinder%1").arg(ID_CYLINDER_FIRST + i));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setIconSize(QSize(kImageSize, kImageSize));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setText(QString::number(i + 1));
        b->setToolTip(QString::asprintf("Cylinder %u", unsigned(i + 1)));
        // The checked state follows the flags, not Qt's own toggling.
        connect(b, &QToolButton::clicked, this, [this, i] {
            // Qt toggles the button before this runs; ClickCylinder then resets every checked
            // state from the flags, so the flags decide.
            ClickCylinder(i, QApplication::keyboardModifiers() & Qt::ControlModifier);
        });
        m_pRowLayout->addWidget(b);
        // The row widget is not resized by the scroll area, so it sizes itself with adjustSize
        // below, and hidden buttons would not count.
        b->show(); // counted by the row's size below
        m_buttons.push_back(b);
        m_images.push_back(RecolorImage(BaseImage(), DefaultCylinderColor(i),
                                        palette().color(QPalette::Button).rgb()));
        b->setIcon(IconFromMagentaImage(m_images.back()));
    }
    // After a rebuild the first cylinder is selected and the rest are cleared.
    if (nCylinders > 0)
        m_flags[0] = true;
    m_pButtonRow->adjustSize();
    SyncButtons();
}

QToolButton* CPagerDlgBar::CylinderButton(int i) const {
    return i >= 0 && i < int(m_buttons.size()) ? m_buttons[size_t(i)] : nullptr;
}

void CPagerDlgBar::SetSelection(const Flags& flags) {
    m_flags = flags;
    SyncButtons();
}

void CPagerDlgBar::SyncButtons() {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(m_flags[i]);
}

void CPagerDlgBar::SetColors(const std::vector<COLORREF>& colors) {
    const QRgb face = palette().color(QPalette::Button).rgb();
    // Only as many buttons as there are colours change; the remaining buttons keep their images.
    for (size_t i = 0; i < m_buttons.size() && i < colors.size(); ++i) {
        m_images[i] = RecolorImage(BaseImage(), colors[i], face);
        m_buttons[i]->setIcon(IconFromMagentaImage(m_images[i]));
    }
}

QImage CPagerDlgBar::ButtonImage(int i) const {
    return i >= 0 && i < int(m_images.size()) ? m_images[size_t(i)] : QImage();
}

void CPagerDlgBar::ClickCylinder(int i, bool bCtrl) {
    if (i < 0 || i >= int(m_buttons.size()))
        return;
    ApplyClick(m_flags, i, bCtrl);
    SyncButtons();
    // The flags are updated and shown before the command goes out, so handlers read the new
    // selection.
    emit CylinderCommand(ID_CYLINDER_FIRST + i);
}

void CPagerDlgBar::ClickCurveButton(int nButton) {
    ApplyCurveClick(m_bPressure, m_bFuel, nButton);
    SetCurveButtons(m_bPressure, m_bFuel);
    // The signal is emitted even when the rule left both states as they were.
    emit CurveButtonsClicked();
}

void CPagerDlgBar::SetCurveButtons(bool bPressure, bool bFuel) {
    m_bPressure = bPressure;
    m_bFuel = bFuel;
    m_pPressure->setChecked(bPressure);
    m_pFuel->setChecked(bFuel);
}

bool CPagerDlgBar::eventFilter(QObject* pObj, QEvent* pEvent) {
    if (pObj == m_pPager->viewport()) {
        if (pEvent->type() == QEvent::Enter)
            m_pTipTimer->start();
        else if (pEvent->type() == QEvent::Leave)
            m_pTipTimer->stop();
    }
    // The event is passed on so the viewport still handles it.
    return QWidget::eventFilter(pObj, pEvent);
}

void CPagerDlgBar::contextMenuEvent(QContextMenuEvent* pEvent) {
    // A right click anywhere in the bar that no child takes asks for the cylinder pop-up at the
    // cursor's screen position.
    emit SelectCylinderRequested(pEvent->globalPos());
}
