#pragma once

#include <QDialog>

#include <optional>

class QCheckBox;
class QLineEdit;

// "Adjust Angle Of Ignition (Diagrams Shift)": the angle by which the diagram shift rotates
// the traces, and whether only the current cylinder's.
class CAdjustTDC : public QDialog {
    Q_OBJECT

public:
    static constexpr float kMaxAngle = 359.9f;

    explicit CAdjustTDC(QWidget* pParent = nullptr);

    // The values shown when the dialog runs, and taken on OK.
    float m_fAngle = 0;
    bool m_bCurrentOnly = false;

    QLineEdit* AngleEdit() const { return m_pAngle; }
    QCheckBox* CurrentOnlyBox() const { return m_pCurrentOnly; }
    // The range message of the framework for this field.
    static QString RangeMessage();
    // The angle typed, when it is a number within -359.9 ... 359.9.
    static std::optional<float> ParseAngle(const QString& strText);

    int exec() override;
    void accept() override;

private:
    QLineEdit* m_pAngle;
    QCheckBox* m_pCurrentOnly;
};
