/*
 * Edits the current and reference bar colours of one bar-plot parameter. The constructor copies
 * both colours out of the settings tables. Each button click runs ChooseColor and writes the
 * result back into the settings table and the button's caption colour at once, so Cancel leaves
 * those in-memory changes in place. ChooseColor uses the replaceable s_fnChooseColor when one is
 * set and QColorDialog otherwise. OK only repaints the owner window before closing.
 */
#include "BarplotColorDialog.h"

#include "QtDrawContext.h"
#include "Settings.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

// Empty unless assigned; while it is empty, ChooseColor falls back to QColorDialog.
std::function<bool(COLORREF&, QWidget*)> CBarplotColorDialog::s_fnChooseColor;

CColorCaptionButton::CColorCaptionButton(QWidget* pParent)
    : QPushButton(QStringLiteral("Color..."), pParent) {
    setMinimumSize(75, 23);
}

void CColorCaptionButton::SetColor(COLORREF cr) {
    m_cr = cr;
    update();
}

// Paints the whole button itself instead of leaving it to the style, so the caption takes m_cr as
// its pen colour.
void CColorCaptionButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect rc = rect();
    const QColor face = palette().color(QPalette::Button);
    const QColor shadow = palette().color(QPalette::Dark);
    p.fillRect(rc, face);
    // A two-pixel bevel, white at the top and left, shadow at the bottom and right.
    for (int i = 0; i < 2; ++i) {
        const QRect r = rc.adjusted(i + 1, i + 1, -i - 1, -i - 1);
        p.setPen(Qt::white);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(shadow);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    p.setPen(shadow);
    // The outer frame is shrunk by one pixel because a one-pixel pen draws the right and bottom
    // edges just outside a rectangle of the widget's size.
    p.drawRect(rc.adjusted(0, 0, -1, -1));
    p.setPen(CQtDrawContext::ToQColor(m_cr));
    p.drawText(rc, Qt::AlignCenter, text());
}

bool CBarplotColorDialog::ChooseColor(COLORREF& cr, QWidget* pParent) {
    if (s_fnChooseColor)
        return s_fnChooseColor(cr, pParent);
    const QColor c = QColorDialog::getColor(CQtDrawContext::ToQColor(cr), pParent);
    if (!c.isValid())
        return false;
    // Only red, green and blue are packed into the COLORREF; any alpha from the chooser is
    // dropped.
    cr = RGB(c.red(), c.green(), c.blue());
    return true;
}

// nParameter indexes both settings colour arrays unchecked, so it must lie inside them.
CBarplotColorDialog::CBarplotColorDialog(CSettings& settings, int nParameter, QWidget* pOwner)
    : QDialog(pOwner), m_crCurrent(settings.m_aBarplotColor[size_t(nParameter)]),
      m_crReference(settings.m_aRefBarplotColor[size_t(nParameter)]), m_settings(settings),
      m_nParameter(nParameter), m_pOwner(pOwner) {
    setObjectName(QStringLiteral("BarplotColorDialog"));
    setWindowTitle(pOwner ? pOwner->windowTitle() : QStringLiteral("Barplot Color Selection"));
    auto* group = new QGroupBox(QStringLiteral("Barplot Colors Selection"), this);
    auto* grid = new QGridLayout(group);
    m_pCurrent = new CColorCaptionButton(group);
    m_pReference = new CColorCaptionButton(group);
    m_pCurrent->SetColor(m_crCurrent);
    m_pReference->SetColor(m_crReference);
    grid->addWidget(new QLabel(QStringLiteral("Current:"), group), 0, 0);
    grid->addWidget(m_pCurrent, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Reference:"), group), 1, 0);
    grid->addWidget(m_pReference, 1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    connect(m_pCurrent, &QPushButton::clicked, this, [this] { Choose(false); });
    connect(m_pReference, &QPushButton::clicked, this, [this] { Choose(true); });
}

void CBarplotColorDialog::Choose(bool bReference) {
    COLORREF& cr = bReference ? m_crReference : m_crCurrent;
    // A cancelled chooser gives the old colour back.
    COLORREF chosen = cr;
    if (!ChooseColor(chosen, this))
        chosen = cr;
    cr = chosen;
    // The table entry is written even after a cancel, but then with the unchanged colour; writing
    // here means the owner's next paint already uses the choice.
    auto& table = bReference ? m_settings.m_aRefBarplotColor : m_settings.m_aBarplotColor;
    table[size_t(m_nParameter)] = cr;
    (bReference ? m_pReference : m_pCurrent)->SetColor(cr);
}

// The colours are already in the settings, so OK only has to make the owner paint again: update
// schedules a paint and repaint paints at once.
void CBarplotColorDialog::accept() {
    if (m_pOwner) {
        m_pOwner->update();
        m_pOwner->repaint();
    }
    QDialog::accept();
}
