#include "ListChoiceDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

CListChoiceDialog::CListChoiceDialog(const QString& strTitle,
                                     const std::array<std::string, 9>& headers,
                                     const std::vector<CRow>& rows, bool bEmptyRowsSelectable,
                                     QWidget* pParent)
    : QDialog(pParent) {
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
    int nFirst = -1;
    for (int r = 0; r < int(rows.size()); ++r) {
        const bool bSelectable = rows[size_t(r)].bPresent || bEmptyRowsSelectable;
        if (bSelectable && nFirst < 0)
            nFirst = r;
        for (int c = 0; c < 9; ++c) {
            auto* it =
                new QTableWidgetItem(QString::fromStdString(rows[size_t(r)].cols[size_t(c)]));
            if (!bSelectable)
                it->setFlags(Qt::ItemIsEnabled);
            m_pTable->setItem(r, c, it);
        }
    }
    m_pTable->resizeColumnsToContents();
    layout->addWidget(m_pTable);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pTable, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        if (m_pTable->item(r, 0) && (m_pTable->item(r, 0)->flags() & Qt::ItemIsSelectable))
            accept();
    });
    auto updateOk = [this, buttons] {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(Choice() >= 0);
    };
    connect(m_pTable, &QTableWidget::itemSelectionChanged, this, updateOk);
    if (nFirst >= 0)
        m_pTable->selectRow(nFirst);
    updateOk();
    resize(760, 420);
}

int CListChoiceDialog::Choice() const {
    const QList<QTableWidgetSelectionRange> r = m_pTable->selectedRanges();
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
