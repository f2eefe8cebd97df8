#pragma once

#include "PropertySheet.h"
#include "TdcCorrection.h"

#include <array>
#include <functional>

class CNumberEdit;
class CUserInterface;
class QCheckBox;
class QLabel;
class QLineEdit;

// The "TDC Correction Angles" page: the cylinders' TDC correction angles, the order of ignition
// and the linked correction from a base cylinder. It lays itself out for the engine page's
// number of cylinders and V flag whenever it is shown.
class CAdjustTDCNew : public CPropertyPage {
    Q_OBJECT

public:
    static constexpr int kOrderEdits = 12;

    // fnEngine gives the engine page's current number of cylinders and V flag.
    CAdjustTDCNew(const CTdcPageData& data, CUserInterface& ui,
                  std::function<std::pair<int, bool>()> fnEngine, QWidget* pParent = nullptr);

    bool OnKillActive() override;
    void OnSetActive() override;
    // The values as the page last took them.
    const CTdcPageData& Data() const { return m_data; }
    // 1 when the angles, as they stand in the edits, follow the order of ignition; else 0.
    // Entries that are no valid numbers count with their last taken value; no message.
    int Consistency() const;

    CNumberEdit* AngleEdit(int i) const { return m_apAngle[size_t(i)]; }
    CNumberEdit* OrderEdit(int i) const { return m_apOrder[size_t(i)]; }

signals:
    // The page was shown: the sheet sets the tab's image again.
    void ConsistencyMayHaveChanged();

private:
    void Show();
    void EnableForLayout();
    // Takes the edited entries into d; with a user interface, checks them and stops at the
    // first that fails (false), without one keeps what is not a valid entry.
    bool TakeInto(CTdcPageData& d, CUserInterface* pUI) const;
    void OnRefresh();
    void OnAddCorrection();

    CTdcPageData m_data;
    CUserInterface& m_ui;
    std::function<std::pair<int, bool>()> m_fnEngine;
    QCheckBox* m_pLinked = nullptr;
    CNumberEdit* m_pBase = nullptr;
    CNumberEdit* m_pVAngle = nullptr;
    CNumberEdit* m_pCorrection = nullptr;
    QLineEdit* m_pModified = nullptr;
    std::array<CNumberEdit*, 20> m_apAngle{};
    std::array<QLabel*, 20> m_apLabel{};
    std::array<CNumberEdit*, kOrderEdits> m_apOrder{};
};
