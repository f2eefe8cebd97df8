/*
 * Hosts CPropertyPage widgets on a QTabWidget above OK and Cancel, and asks the page being left,
 * through OnKillActive, before a tab switch or OK goes through. m_nActive holds the index of the
 * page last allowed to become current, starting at -1 before any page is added. m_bSwitching mutes
 * OnTabChanged while the sheet itself moves the current tab, so a change the sheet makes is never
 * taken for a click.
 */
#include "PropertySheet.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CPropertySheet::CPropertySheet(const QString& strTitle, QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(strTitle);
    auto* layout = new QVBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    layout->addWidget(m_pTabs);
    m_pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_pButtons);
    connect(m_pButtons, &QDialogButtonBox::accepted, this, &CPropertySheet::accept);
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pTabs, &QTabWidget::currentChanged, this, &CPropertySheet::OnTabChanged);
}

int CPropertySheet::AddPage(CPropertyPage* pPage, const QString& strTitle, const QIcon& icon) {
    m_pages.push_back(pPage);
    m_bSwitching = true; // the first page becomes current without being "left"
    const int i = m_pTabs->addTab(pPage, icon, strTitle);
    m_bSwitching = false;
    // Only the first page added is activated here; later pages wait for a tab change.
    if (m_nActive < 0) {
        m_nActive = i;
        pPage->OnSetActive();
    }
    return i;
}

QPushButton* CPropertySheet::OkButton() const {
    return m_pButtons->button(QDialogButtonBox::Ok);
}

bool CPropertySheet::SetActivePage(int i) {
    m_pTabs->setCurrentIndex(i);
    // False when the page being left refused, because OnTabChanged then puts the old index back.
    return m_nActive == i;
}

void CPropertySheet::OnTabChanged(int nNew) {
    if (m_bSwitching || nNew == m_nActive)
        return;
    // When the check fails, m_nActive keeps its old value; the tab widget is already on nNew and
    // must be moved back.
    if (m_nActive >= 0 && !m_pages[size_t(m_nActive)]->OnKillActive()) {
        // The page keeps the user until its entries are right.
        m_bSwitching = true;
        m_pTabs->setCurrentIndex(m_nActive);
        m_bSwitching = false;
        return;
    }
    m_nActive = nNew;
    // nNew is -1 once the tab widget holds no tabs, and then no page is activated.
    if (nNew >= 0)
        m_pages[size_t(nNew)]->OnSetActive();
}

void CPropertySheet::accept() {
    if (m_nActive >= 0 && !m_pages[size_t(m_nActive)]->OnKillActive())
        return;
    QDialog::accept();
}
