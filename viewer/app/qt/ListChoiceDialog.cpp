/*
 * Shows a nine-column read-only table to pick one row from, with OK and Cancel, plus a separate
 * dialog that lists device data lines. Cell texts are converted from Windows-1252 to UTF-8. Rows
 * whose slot is not present are made non-selectable unless the caller allows empty rows. OK and a
 * double-click both go through accept, which refuses to close without a selection and warns
 * through the user interface object. Choice reads the top row of the first selected range.
 */
#include "ListChoiceDialog.h"

#include "Cp1252.h"
#include "UserInterface.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

CListChoiceDialog::CStyle CListChoiceDialog::RecordStyle() {
    return {QColor(224, 248, 224), QStringLiteral("Please select record from the list.")};
}

CListChoiceDialog::CStyle CListChoiceDialog::EngineStyle() {
    return {QColor(224, 224, 248), QStringLiteral("Please select engine from the list.")};
}

CListChoiceDialog::CListChoiceDialog(const QString& strTitle,
                                     const std::array<std::string, 9>& headers,
                                     const std::vector<CRow>& rows, bool bEmptyRowsSelectable,
                                     const CStyle& style, CUserInterface& ui, QWidget* pParent)
    : QDialog(pParent), m_style(style), m_ui(ui) {
    setWindowTitle(strTitle);
    auto* layout = new QVBoxLayout(this);
    m_pTable = new QTableWidget(int(rows.size()), 9, this);
    QStringList h;
    for (const std::string& s : headers)
        h << QString::fromStdString(s);
    m_pTable->setHorizontalHeaderLabels(h);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->verticalHeader()->setVisible(false);
    for (int r = 0; r < int(rows.size()); ++r) {
        // A row can be chosen when its slot holds data or the caller lets empty slots be chosen.
        // An absent row with bEmptyRowsSelectable false gets only the enabled flag, so it can
        // neither be selected nor edited.
        const bool bSelectable = rows[size_t(r)].bPresent || bEmptyRowsSelectable;
        for (int c = 0; c < 9; ++c) {
            auto* it = new QTableWidgetItem(
                QString::fromStdString(AnsiToUtf8(rows[size_t(r)].cols[size_t(c)])));
            // Columns 0 to 2 are centred and columns 3 to 8 are right-aligned.
            it->setTextAlignment((c < 3 ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter);
            // Odd indices 1, 3, 5 and so on are the second, fourth and sixth rows shown, and they
            // get the style's colour.
            if (r % 2 == 1)
                it->setBackground(m_style.crOddRows);
            if (!bSelectable)
                it->setFlags(Qt::ItemIsEnabled);
            m_pTable->setItem(r, c, it);
        }
    }
    m_pTable->resizeColumnsToContents();
    layout->addWidget(m_pTable);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CListChoiceDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pTable, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        // The first cell stands for the row, since every cell of a row gets the same flags. A
        // double-click on a non-selectable row therefore does nothing.
        if (m_pTable->item(r, 0) && (m_pTable->item(r, 0)->flags() & Qt::ItemIsSelectable))
            accept();
    });
    resize(760, 420);
}

void CListChoiceDialog::accept() {
    // Without a selection the warning is shown and the dialog stays open.
    if (Choice() < 0) {
        m_ui.MessageBox(m_style.strNoSelection.toStdString(), MbButtons::Ok, MbIcon::Warning);
        return;
    }
    QDialog::accept();
}

int CListChoiceDialog::Choice() const {
    const QList<QTableWidgetSelectionRange> r = m_pTable->selectedRanges();
    // Single selection gives at most one range. With no sorting, its top row is also the index
    // into the rows vector the constructor was given.
    return r.isEmpty() ? -1 : r.first().topRow();
}

CDeviceDataDialog::CDeviceDataDialog(const std::vector<std::string>& lines, QWidget* pParent)
    : QDialog(pParent) {
    setWindowTitle(QStringLiteral("Velox QS File Viewer"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/velox/velox.svg")).pixmap(32, 32));
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(new QLabel(QStringLiteral("Velox QS File Viewer 1.10\nDistributed by TOLVAN "
                                             "SEAS\nVelox QS Device Data:"),
                              this),
                   1);
    layout->addLayout(top);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    // Each line becomes its own mouse-selectable label in a monospaced font, so columns inside the
    // lines stay aligned.
    for (const std::string& s : lines) {
        auto* l = new QLabel(QString::fromStdString(s), this);
        l->setFont(mono);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(l);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
