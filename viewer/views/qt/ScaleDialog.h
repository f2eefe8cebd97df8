#pragma once

#include <QDialog>

#include <vector>

class QLineEdit;

// A modal dialog with one integer edit per value, each with a spin control, and OK/Cancel.
// Out-of-range input is refused with the usual range message and the dialog stays open.
class CScaleDialog : public QDialog {
    Q_OBJECT

public:
    struct CField {
        const char* pszLabel;
        int nMin, nMax;         // validation range
        int nSpinMin, nSpinMax; // what the arrows step through
    };

    CScaleDialog(const QString& strTitle, std::vector<CField> fields, QWidget* pParent);

    int Value(int i) const { return m_values[size_t(i)]; }
    void SetValue(int i, int v);
    QLineEdit* Edit(int i) const { return m_edits[size_t(i)]; }

    // Checks every field; false (after the message) when one is out of range.
    bool Validate();
    // The range message of the framework, e.g. "Please enter an integer between 0 and 300.".
    static QString RangeMessage(int nMin, int nMax);

    void accept() override;

protected:
    // Runs after validation on OK; derived dialogs correct or store their values.
    virtual void OnOK() {}

private:
    void Step(int i, int nDelta);

    std::vector<CField> m_fields;
    std::vector<QLineEdit*> m_edits;
    std::vector<int> m_values;
};
