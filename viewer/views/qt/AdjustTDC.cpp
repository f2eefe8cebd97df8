/*
 * Dialog for the diagram-shift angle and the current-cylinder-only choice. Callers set m_fAngle
 * and m_bCurrentOnly, and exec copies them into the edit and the check box. accept writes them
 * back only when the text parses as an angle within ±359.9; otherwise it shows a warning and keeps
 * the dialog open.
 */
#include "AdjustTDC.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

CAdjustTDC::CAdjustTDC(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("Adjust Angle Of Ignition (Diagrams Shift)"));
    auto* label = new QLabel(QStringLiteral("TDC Corection angle:"), this);
    m_pAngle = new QLineEdit(this);
    m_pAngle->setObjectName(QStringLiteral("angle"));
    label->setBuddy(m_pAngle);
    m_pCurrentOnly = new QCheckBox(QStringLiteral("Current Cylinder Only."), this);
    auto* grid = new QGridLayout;
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_pAngle, 0, 1);
    grid->addWidget(m_pCurrentOnly, 1, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* box = new QVBoxLayout(this);
    box->addLayout(grid);
    box->addWidget(buttons);
}

QString CAdjustTDC::RangeMessage() {
    return QStringLiteral("Please enter a number between -359.9 and 359.9.");
}

int CAdjustTDC::exec() {
    // The angle is shown with up to six significant digits.
    m_pAngle->setText(QString::number(double(m_fAngle), 'g', 6));
    m_pCurrentOnly->setChecked(m_bCurrentOnly);
    return QDialog::exec();
}

std::optional<float> CAdjustTDC::ParseAngle(const QString& strText) {
    bool bOk = false;
    const float f = strText.trimmed().toFloat(&bOk);
    // Because the range test is negated, it also rejects NaN.
    if (!bOk || !(f >= -kMaxAngle && f <= kMaxAngle))
        return std::nullopt;
    return f;
}

void CAdjustTDC::accept() {
    const std::optional<float> f = ParseAngle(m_pAngle->text());
    if (!f) {
        bool bNumber = false;
        // The text is parsed again only to choose between the range message and the not-a-number
        // message.
        m_pAngle->text().trimmed().toFloat(&bNumber);
        QMessageBox::warning(this, windowTitle(),
                             bNumber ? RangeMessage() : QStringLiteral("Please enter a number."));
        // Focus returns to the edit with its text selected, ready for retyping.
        m_pAngle->setFocus();
        m_pAngle->selectAll();
        return;
    }
    m_fAngle = *f;
    m_bCurrentOnly = m_pCurrentOnly->isChecked();
    QDialog::accept();
}
