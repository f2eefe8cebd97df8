#pragma once

#include "CalibrationData.h"
#include "CylinderSheet.h"
#include "DialogFields.h"
#include "PropertySheet.h"
#include "UserVariables.h"

#include <QDialog>

#include <array>

class CUserInterface;
class QLineEdit;
class QPlainTextEdit;

// "User Variables and Note": note, operator, three labels, 24 named values and the engine's
// running hours since the last overhaul; "Read" and "Save" load and store the names. OK takes
// only what was edited: every other value and text goes back exactly as it came.
class CUserVarDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kNamedControls = 24; // three columns of eight
    static constexpr int kRunHoursValue = 24;

    CUserVarDialog(const CUserVarData& data, CUserInterface& ui, QWidget* pParent = nullptr);
    // The values as OK took them (as given before that).
    const CUserVarData& Data() const { return m_data; }

    QLineEdit* NameEdit(int i) const { return m_apName[size_t(i)]; }
    CNumberEdit* ValueEdit(int i) const { return m_apValue[size_t(i)]; }
    QLineEdit* LabelEdit(int i) const { return m_apLabel[size_t(i)]; }
    QLineEdit* OperatorEdit() const { return m_pOperator; }
    QPlainTextEdit* NoteEdit() const { return m_pNote; }

    void accept() override;

private:
    // Shows the names, labels and values of m_data (the note and operator keep their edits).
    void ShowNamesAndValues();
    // The edited names and labels into data; false after a message.
    bool TakeNames(CUserVarData& data);

    CUserVarData m_data;
    CUserInterface& m_ui;
    QPlainTextEdit* m_pNote = nullptr;
    QLineEdit* m_pOperator = nullptr;
    std::array<QLineEdit*, 3> m_apLabel{};
    std::array<QLineEdit*, 30> m_apName{};
    std::array<CNumberEdit*, 30> m_apValue{};
};

// One page of the "Additional Cylinder Data" sheet.
class CCylinderDataPage : public CPropertyPage {
    Q_OBJECT

public:
    CCylinderDataPage(int nPage, bool bVEngine, const CCylinderPage& page, CUserInterface& ui,
                      QWidget* pParent = nullptr);
    bool OnKillActive() override;
    CNumberEdit* Entry(int e) const { return m_apEntry[size_t(e)]; }
    const CCylinderPage& Data() const { return m_data; }

private:
    CCylinderPage m_data;
    CUserInterface& m_ui;
    std::array<CNumberEdit*, CCylinderPage::kEntries> m_apEntry{};
};

// "Additional Cylinder Data": six pages of one entry per cylinder (two banks for V engines).
// A stored value outside a page's range is shown as it is; only edited entries are checked.
class CCylinderSheetDialog : public CPropertySheet {
    Q_OBJECT

public:
    CCylinderSheetDialog(const CCylinderSheetData& data, CUserInterface& ui,
                         QWidget* pParent = nullptr);
    // The entries as the pages took them.
    CCylinderSheetData Data() const;
    CNumberEdit* Entry(int nPage, int nEntry) const;

private:
    CCylinderSheetData m_data;
    std::array<CCylinderDataPage*, PAGE_COUNT> m_apPage{};
};

// "Calibration Data" of one cylinder, read-only; only Cancel closes it.
class CCalibrationDialog : public QDialog {
    Q_OBJECT

public:
    CCalibrationDialog(const CCalibrationDisplay& data, QWidget* pParent = nullptr);
};
