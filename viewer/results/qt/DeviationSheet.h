#pragma once

#include "DeviationLimits.h"

#include <QDialog>
#include <QWidget>

#include <array>
#include <functional>
#include <string>

class CSettings;
class CUserInterface;
class QLineEdit;
class QPushButton;
class QTabWidget;

// One page of the "Deviation Percent" sheet: a row of four limit edits per parameter, the
// class colour buttons and Read, Save and Default.
class CDeviationPage : public QWidget {
    Q_OBJECT

public:
    static constexpr float kMinLimit = -10, kMaxLimit = 10;

    CDeviationPage(const QString& strTitle, int nFirst, int nLast, QWidget* pParent);

    const QString& Title() const { return m_strTitle; }
    int First() const { return m_nFirst; }
    int Last() const { return m_nLast; } // exclusive
    bool HasEntry(int nEntry) const { return nEntry >= m_nFirst && nEntry < m_nLast; }

    // Edits of the entries of this page; limit 0 Lowest … 3 Highest.
    QLineEdit* Edit(int nEntry, int nLimit) const;
    QPushButton* Button(const QString& strText) const;

    void Show(const CDeviationLimits& limits);
    // Reads the edits into the page's entries; on a bad value the message is shown, the edit
    // takes the focus and nothing is stored. An edit whose text is still the one shown gives
    // the exact value shown, even one that its six digits round or that is out of range.
    bool Store(CDeviationLimits& limits, CUserInterface& ui);

signals:
    void ClassButton(int nClass); // EDeviationClass of the button
    void ReadClicked();
    void SaveClicked();
    void DefaultClicked();

private:
    QString m_strTitle;
    int m_nFirst, m_nLast;
    std::array<std::array<QLineEdit*, 4>, CDeviationLimits::kEntries> m_edits{};
    // What Show put into each edit: its text and the exact value behind it.
    std::array<std::array<QString, 4>, CDeviationLimits::kEntries> m_shownTexts{};
    std::array<std::array<float, 4>, CDeviationLimits::kEntries> m_shownValues{};
};

class CCylDeviation : public CDeviationPage {
public:
    explicit CCylDeviation(QWidget* pParent = nullptr);
};

class CFuelDeviation : public CDeviationPage {
public:
    explicit CFuelDeviation(QWidget* pParent = nullptr);
};

// The "Deviation Percent" sheet over a copy of the deviation limits table. Apply stores the
// shown page's entries, OK both pages and the class colours; Read and Save exchange both pages
// with a *.cdp file.
class CDeviation : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* kFilter = "Cylinder deviation percent Files (*.cdp)|*.cdp||";

    CDeviation(CSettings& settings, CUserInterface& ui, QWidget* pParent = nullptr);

    CCylDeviation* CylinderPage() const { return m_pCyl; }
    CFuelDeviation* FuelPage() const { return m_pFuel; }
    QTabWidget* Pages() const { return m_pTabs; }
    QPushButton* ApplyButton() const { return m_pApply; }

    // Every open bar plot is drawn again (after Apply and OK).
    std::function<void()> m_fnRedraw;
    // The colour chooser; false when cancelled.
    std::function<bool(COLORREF&, QWidget*)> m_fnChooseColor;

    bool Apply();
    void Read();
    void Save();

public slots:
    void accept() override;

private:
    CDeviationPage* ShownPage() const;
    void ChooseClassColor(int nClass);

    CSettings& m_settings;
    CUserInterface& m_ui;
    CDeviationLimits m_pages; // what the two pages hold
    QTabWidget* m_pTabs;
    CCylDeviation* m_pCyl;
    CFuelDeviation* m_pFuel;
    QPushButton* m_pApply;
};
