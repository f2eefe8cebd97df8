/*
 * Implements a generic modal dialog that builds one row per CField: a label, an integer edit and
 * up/down arrow buttons. m_values is the dialog's result. SetValue fills it and the edit together.
 * On OK, Validate parses every edit against its range and then the virtual OnOK lets a derived
 * dialog adjust the values before the dialog closes. The arrow buttons change only the edit text
 * within the field's spin range.
 */
#include "ScaleDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

CScaleDialog::CScaleDialog(const QString& strTitle, std::vector<CField> fields, QWidget* pParent)
    : QDialog(pParent), m_fields(std::move(fields)) {
    setWindowTitle(strTitle);
    auto* grid = new QGridLayout;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const CField& f = m_fields[i];
        // Labels are read as Latin-1.
        auto* label = new QLabel(QString::fromLatin1(f.pszLabel), this);
        auto* edit = new QLineEdit(this);
        // Edits are named "field0", "field1" and so on, so they can be found by name.
        edit->setObjectName(QStringLiteral("field%1").arg(i));
        // The validator only restricts what can be typed; the field's own range is checked in
        // Validate.
        edit->setValidator(new QIntValidator(-99999, 99999, edit));
        label->setBuddy(edit);
        auto* up = new QToolButton(this);
        up->setArrowType(Qt::UpArrow);
        // Holding an arrow down repeats its click.
        up->setAutoRepeat(true);
        auto* down = new QToolButton(this);
        down->setArrowType(Qt::DownArrow);
        down->setAutoRepeat(true);
        // The field index is captured by value, so each button steps its own row.
        connect(up, &QToolButton::clicked, this, [this, i] { Step(int(i), 1); });
        connect(down, &QToolButton::clicked, this, [this, i] { Step(int(i), -1); });
        grid->addWidget(label, int(i), 0);
        grid->addWidget(edit, int(i), 1);
        grid->addWidget(up, int(i), 2);
        grid->addWidget(down, int(i), 3);
        m_edits.push_back(edit);
        // Values start at 0 until SetValue or a validation pass sets them.
        m_values.push_back(0);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* box = new QVBoxLayout(this);
    box->addLayout(grid);
    box->addWidget(buttons);
}

void CScaleDialog::SetValue(int i, int v) {
    m_values[size_t(i)] = v;
    m_edits[size_t(i)]->setText(QString::number(v));
}

// Step changes only the text. m_values follows on the next validation. Text that does not parse
// restarts at nSpinMin. For example, with spin range 0...300, "299" stepped up twice gives 300 and
// then stays 300.
void CScaleDialog::Step(int i, int nDelta) {
    const CField& f = m_fields[size_t(i)];
    bool ok = false;
    int v = m_edits[size_t(i)]->text().toInt(&ok);
    if (!ok)
        v = f.nSpinMin;
    m_edits[size_t(i)]->setText(QString::number(std::clamp(v + nDelta, f.nSpinMin, f.nSpinMax)));
}

QString CScaleDialog::RangeMessage(int nMin, int nMax) {
    return QStringLiteral("Please enter an integer between %1 and %2.").arg(nMin).arg(nMax);
}

// Stops at the first bad field. Values of earlier fields in the same pass are already stored by
// then.
bool CScaleDialog::Validate() {
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const CField& f = m_fields[i];
        bool ok = false;
        // Surrounding spaces are ignored. Text that is not an integer gets a different message
        // from one that is out of range.
        int v = m_edits[i]->text().trimmed().toInt(&ok);
        if (!ok || v < f.nMin || v > f.nMax) {
            QMessageBox::warning(this, windowTitle(),
                                 ok ? RangeMessage(f.nMin, f.nMax)
                                    : QStringLiteral("Please enter an integer."));
            // Focus returns to the bad edit with its text selected, so it can be retyped at once.
            m_edits[i]->setFocus();
            m_edits[i]->selectAll();
            return false;
        }
        m_values[i] = v;
    }
    return true;
}

// If validation fails, the dialog stays open and OnOK is not called.
void CScaleDialog::accept() {
    if (!Validate())
        return;
    OnOK();
    QDialog::accept();
}
