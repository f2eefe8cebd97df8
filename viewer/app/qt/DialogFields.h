#pragma once

#include <QLineEdit>
#include <QString>

#include <string>

class CUserInterface;
class QComboBox;
class QPlainTextEdit;

// Dialog data exchange as the viewer's dialogs do it: a field shows the stored value; on OK only
// what the user edited is checked and taken. A value nobody touched keeps its exact bits: every
// digit of a float, a stored value outside the edit's range, every byte of a text.

// The framework's messages for an entry that is no number or out of range.
QString NumberMessage(bool bInteger);
QString RangeMessage(bool bInteger, double fMin, double fMax);
// The message for a text with a character the files cannot hold.
QString AnsiMessage(const QString& strCharacter);

// A number entry: an integer or a real number within a range.
class CNumberEdit : public QLineEdit {
    Q_OBJECT

public:
    enum class EKind { Integer, Real };

    CNumberEdit(EKind kind, double fMin, double fMax, QWidget* pParent = nullptr);

    // Shows v; Value gives v back exactly until the text is edited.
    void SetValue(double v);
    // Shows the shortest text that reads back as f.
    void SetFloat(float f);
    bool IsEdited() const { return text() != m_strShown; }
    // The shown value while unedited, else the text as a number (NaN when it is none).
    double Value() const;
    // An edited entry must be a number of the kind within the range; otherwise the message
    // goes to the user, the entry takes the focus and the result is false.
    bool Check(CUserInterface& ui);

    // Takes an edited, valid entry into field; an unedited one leaves field alone. False when
    // the entry failed its check.
    template <class T> bool Take(T& field, CUserInterface& ui) {
        if (!IsEdited())
            return true;
        if (!Check(ui))
            return false;
        field = T(Value());
        return true;
    }

    EKind Kind() const { return m_kind; }
    double Min() const { return m_fMin; }
    double Max() const { return m_fMax; }

private:
    EKind m_kind;
    double m_fMin, m_fMax;
    double m_fShown = 0;
    QString m_strShown;
};

// Texts stored as Windows-1252 bytes, shown as Unicode.
void ShowAnsiText(QLineEdit* pEdit, const std::string& strAnsi);
// The multi-line note: stored line ends "\r\n", shown as line breaks.
void ShowAnsiText(QPlainTextEdit* pEdit, const std::string& strAnsi);
// An edited text goes back as Windows-1252 bytes; an unedited one leaves strAnsi alone. A
// character the code page lacks is refused with a message (nothing is replaced): false, with
// the focus in the field.
bool TakeAnsiText(QLineEdit* pEdit, std::string& strAnsi, CUserInterface& ui);
bool TakeAnsiText(QPlainTextEdit* pEdit, std::string& strAnsi, CUserInterface& ui);

// A drop-down of fixed texts showing a stored one (added at the top when it is not among them).
void ShowAnsiChoice(QComboBox* pBox, const std::string& strAnsi);
void TakeAnsiChoice(const QComboBox* pBox, std::string& strAnsi);
