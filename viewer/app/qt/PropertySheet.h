#pragma once

#include <QDialog>
#include <QIcon>
#include <QWidget>

#include <vector>

class QDialogButtonBox;
class QPushButton;
class QTabWidget;

// A page of a property sheet. Leaving it (another tab, or OK) first calls OnKillActive, which
// checks and takes the page's edits; the page stays when that fails.
class CPropertyPage : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
    virtual bool OnKillActive() { return true; }
    virtual void OnSetActive() {}
};

// Pages on tabs with OK and Cancel below. OK takes the active page's edits first (pages left
// earlier have taken theirs); the sheet stays open when a check fails.
class CPropertySheet : public QDialog {
    Q_OBJECT

public:
    explicit CPropertySheet(const QString& strTitle, QWidget* pParent = nullptr);

    int AddPage(CPropertyPage* pPage, const QString& strTitle, const QIcon& icon = {});
    CPropertyPage* Page(int i) const { return m_pages[size_t(i)]; }
    int PageCount() const { return int(m_pages.size()); }
    QTabWidget* Tabs() const { return m_pTabs; }
    QPushButton* OkButton() const;
    // Shows page i as a click on its tab would (the page left must agree first).
    bool SetActivePage(int i);

    void accept() override;

private:
    void OnTabChanged(int nNew);

    QTabWidget* m_pTabs = nullptr;
    QDialogButtonBox* m_pButtons = nullptr;
    std::vector<CPropertyPage*> m_pages;
    int m_nActive = -1;
    bool m_bSwitching = false;
};
