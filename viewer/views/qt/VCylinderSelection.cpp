/*
 * Implements the cylinder dialog: for each of up to 20 cylinders, a colour button and a check box,
 * placed by CCylinderSelectionRules. It starts from copies of the document's colours and selection
 * flags and never writes to the document itself. Colours change only in the dialog and are read
 * back through Color(). A check-box change is first checked by the rules and then passed on
 * through m_fnSelect. CColorButton paints its own raised face in the chosen colour.
 */
#include "VCylinderSelection.h"

#include "CylinderSelectionRules.h"
#include "QtDrawContext.h"
#include "VavDoc.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

CColorButton::CColorButton(const QString& strText, QWidget* pParent)
    : QPushButton(strText, pParent) {
    setMinimumSize(80, 24);
}

void CColorButton::SetColor(COLORREF cr) {
    m_cr = cr;
    // update() schedules a repaint so the new colour shows.
    update();
}

// The whole face is painted here in place of the style's own drawing.
void CColorButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect r = rect();
    const QColor shadow = palette().color(QPalette::Dark);
    p.fillRect(r, CQtDrawContext::ToQColor(m_cr));
    // One-pixel shadow frame, white upper-left and shadow lower-right edges inside it.
    p.setPen(shadow);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    QRect in = r.adjusted(1, 1, -2, -2);
    const bool bDown = isDown();
    // Pressing swaps the bevel colours, so the face looks sunken.
    p.setPen(bDown ? shadow : Qt::white);
    p.drawLine(in.topLeft(), in.topRight());
    p.drawLine(in.topLeft(), in.bottomLeft());
    p.setPen(bDown ? Qt::white : shadow);
    p.drawLine(in.bottomLeft(), in.bottomRight());
    p.drawLine(in.topRight(), in.bottomRight());
    p.setPen(palette().color(QPalette::ButtonText));
    // The caption moves one pixel down and right while the button is pressed.
    p.drawText(r.translated(bDown ? 1 : 0, bDown ? 1 : 0), Qt::AlignCenter, text());
}

CVCylinderSelection::CVCylinderSelection(const CVavDoc& doc, QWidget* pParent)
    : QDialog(pParent), m_nCylinders(std::min(doc.CylindersWithRecords(), int(kSlots))) {
    setWindowTitle(QStringLiteral("Cylinder Selection"));
    for (int i = 0; i < m_nCylinders; ++i) {
        m_colors.push_back(doc.GetCylinder(i)->m_crColor);
        m_checked.push_back(doc.GetCylinder(i)->m_bSelected != 0);
    }
    auto* grid = new QGridLayout;
    // The layout depends on whether the document is a V engine; places is indexed by cylinder.
    const auto places = CCylinderSelectionRules::Layout(m_nCylinders, doc.m_bVEngine != 0);
    for (int i = 0; i < m_nCylinders; ++i) {
        auto* button = new CColorButton(QStringLiteral("Color..."), this);
        button->SetColor(m_colors[size_t(i)]);
        auto* box = new QCheckBox(QStringLiteral("Cylinder %1").arg(i + 1), this);
        box->setChecked(m_checked[size_t(i)]);
        const CCylinderSlot s = places[size_t(i)];
        // Each slot takes two grid columns, so slot column 1 puts the button in grid column 2 and
        // the box in grid column 3.
        grid->addWidget(button, s.nRow, 2 * s.nColumn);
        grid->addWidget(box, s.nRow, 2 * s.nColumn + 1);
        connect(button, &QPushButton::clicked, this, [this, i] { ChooseColor(i); });
        connect(box, &QCheckBox::toggled, this, [this, i](bool b) { OnCheck(i, b); });
        m_buttons.push_back(button);
        m_boxes.push_back(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* box = new QVBoxLayout(this);
    box->addLayout(grid);
    box->addWidget(buttons);
}

void CVCylinderSelection::ChooseColor(int i) {
    COLORREF cr = m_colors[size_t(i)];
    bool ok;
    // The hook, when set, replaces QColorDialog and edits cr in place.
    if (m_fnChooseColor) {
        ok = m_fnChooseColor(cr);
    } else {
        QColor c = QColorDialog::getColor(CQtDrawContext::ToQColor(cr), this);
        ok = c.isValid();
        if (ok)
            cr = RGB(c.red(), c.green(), c.blue());
    }
    // A cancelled choice leaves both the stored colour and the button unchanged.
    if (!ok)
        return;
    m_colors[size_t(i)] = cr;
    m_buttons[size_t(i)]->SetColor(cr);
}

void CVCylinderSelection::OnCheck(int i, bool bChecked) {
    if (!CCylinderSelectionRules::MayChange(m_checked, i, bChecked)) {
        // The last selected cylinder stays selected; nothing is sent.
        QSignalBlocker block(m_boxes[size_t(i)]);
        m_boxes[size_t(i)]->setChecked(true);
        return;
    }
    // The copy is updated before notifying, so later rule checks see the new state.
    m_checked[size_t(i)] = bChecked;
    if (m_fnSelect)
        m_fnSelect(i, bChecked);
}
