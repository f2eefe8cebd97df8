/*
 * Moves values between dialog widgets and stored data so that only fields the user changed are
 * checked and written back. Each Show call records what the widget displayed: a member string for
 * number edits, and a dynamic property for text edits and combo boxes. The matching Value, Check,
 * Take or TakeAnsi call compares against that record and leaves the stored value untouched when
 * nothing changed. Every refusal goes through one helper, which warns, focuses the field and
 * returns false.
 */
#include "DialogFields.h"

#include "Cp1252.h"
#include "UserInterface.h"

#include <QComboBox>
#include <QPlainTextEdit>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Dynamic property under which the Show functions record the displayed text or combo index, read
// back by the Take functions.
const char* const kShownProperty = "vqShownText";

// The shortest text that reads back as v: plain digits for everyday magnitudes, an exponent
// only for the very large and very small.
template <class T> QString ShortestText(T v) {
    char buf[128];
    const T a = std::fabs(v);
    // Fixed notation is used only for zero and for 1e-4 <= |v| < 1e15. Anything else, including
    // infinities and NaN, uses the general shortest form: 1e20 becomes "1e+20", while 0.5 stays
    // "0.5".
    const bool bFixed = std::isfinite(v) && (a == 0 || (a >= T(1e-4) && a < T(1e15)));
    auto res = bFixed ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                      : std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

// Always returns false so callers can write return Refuse(...); only line edits get their text
// selected for retyping.
bool Refuse(CUserInterface& ui, QWidget* pField, const QString& strMessage) {
    ui.MessageBox(strMessage.toStdString(), MbButtons::Ok, MbIcon::Warning);
    pField->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(pField))
        e->selectAll();
    return false;
}

// Converts an edited text; false (after the message) when a character has no byte.
bool ToAnsi(const QString& strText, std::string& strAnsi, CUserInterface& ui, QWidget* pField) {
    const std::string utf8 = strText.toStdString();
    auto ansi = Utf8ToAnsi(utf8);
    // On failure strAnsi stays unchanged, and the message names the first character that has no
    // Windows-1252 byte.
    if (!ansi)
        return Refuse(ui, pField, AnsiMessage(QString::fromStdString(FirstNonAnsiCharacter(utf8))));
    strAnsi = *ansi;
    return true;
}

} // namespace

QString NumberMessage(bool bInteger) {
    return bInteger ? QStringLiteral("Please enter an integer.")
                    : QStringLiteral("Please enter a number.");
}

QString RangeMessage(bool bInteger, double fMin, double fMax) {
    // Integer bounds are cast to qlonglong, dropping any fraction. Real bounds print with six
    // significant digits, so FLT_MAX shows as 3.40282e+38.
    if (bInteger)
        return QStringLiteral("Please enter an integer between %1 and %2.")
            .arg(qlonglong(fMin))
            .arg(qlonglong(fMax));
    return QStringLiteral("Please enter a number between %1 and %2.")
        .arg(QString::number(fMin, 'g', 6), QString::number(fMax, 'g', 6));
}

QString AnsiMessage(const QString& strCharacter) {
    return QStringLiteral("The character \"%1\" cannot be saved.\nPlease use characters of the "
                          "Windows-1252 code page only.")
        .arg(strCharacter);
}

// ---------------------------------------------------------------------------------------------

CNumberEdit::CNumberEdit(EKind kind, double fMin, double fMax, QWidget* pParent)
    : QLineEdit(pParent), m_kind(kind), m_fMin(fMin), m_fMax(fMax) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void CNumberEdit::SetValue(double v) {
    m_fShown = v;
    // The integer form needs a whole, finite value below 9e18 so the qlonglong cast stays in
    // range. Otherwise, e.g. 2.5 in an integer edit, the shortest real text is shown.
    if (m_kind == EKind::Integer && std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9e18)
        setText(QString::number(qlonglong(v)));
    else
        setText(ShortestText(v));
    // IsEdited compares against the displayed text, not v, so retyping the same characters still
    // counts as unedited.
    m_strShown = text();
}

void CNumberEdit::SetFloat(float f) {
    m_fShown = double(f);
    // Formatting as float shows 0.1f as "0.1" rather than the double digits 0.10000000149011612,
    // while m_fShown still returns the exact float.
    setText(ShortestText(f));
    m_strShown = text();
}

double CNumberEdit::Value() const {
    // An unedited entry returns the stored value bit for bit, even when it lies outside the range.
    if (!IsEdited())
        return m_fShown;
    std::string s = text().trimmed().toStdString();
    // from_chars rejects a leading plus sign, so it is dropped here; a minus sign is parsed by
    // from_chars itself.
    if (!s.empty() && s[0] == '+')
        s.erase(0, 1);
    const char* first = s.data();
    const char* last = s.data() + s.size();
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    if (s.empty())
        return kNaN;
    if (m_kind == EKind::Integer) {
        long long n = 0;
        auto res = std::from_chars(first, last, n);
        // The whole text must be consumed, so "12abc" and "2.5" give NaN in an integer edit. A
        // value beyond long long also gives NaN, because from_chars reports result_out_of_range.
        return res.ec == std::errc() && res.ptr == last ? double(n) : kNaN;
    }
    double v = 0;
    auto res = std::from_chars(first, last, v);
    // isfinite rejects "inf" and "nan", which from_chars accepts for doubles, and an overflowing
    // real also ends as NaN.
    return res.ec == std::errc() && res.ptr == last && std::isfinite(v) ? v : kNaN;
}

bool CNumberEdit::Check(CUserInterface& ui) {
    if (!IsEdited())
        return true;
    const double v = Value();
    if (!std::isfinite(v))
        return Refuse(ui, this, NumberMessage(m_kind == EKind::Integer));
    // Both bounds are inclusive; NaN was refused just above, so these comparisons see a real
    // number.
    if (v < m_fMin || v > m_fMax)
        return Refuse(ui, this, RangeMessage(m_kind == EKind::Integer, m_fMin, m_fMax));
    return true;
}

// ---------------------------------------------------------------------------------------------

void ShowAnsiText(QLineEdit* pEdit, const std::string& strAnsi) {
    pEdit->setText(QString::fromStdString(AnsiToUtf8(strAnsi)));
    // The property stores the widget's own text after setText, so TakeAnsiText compares like with
    // like.
    pEdit->setProperty(kShownProperty, pEdit->text());
}

void ShowAnsiText(QPlainTextEdit* pEdit, const std::string& strAnsi) {
    QString text = QString::fromStdString(AnsiToUtf8(strAnsi));
    // Stored CRLF line ends become plain line feeds for display; TakeAnsiText turns them back
    // before converting.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    pEdit->setPlainText(text);
    pEdit->setProperty(kShownProperty, pEdit->toPlainText());
}

bool TakeAnsiText(QLineEdit* pEdit, std::string& strAnsi, CUserInterface& ui) {
    // An unchanged text returns true without touching strAnsi, so the stored bytes are kept
    // exactly.
    if (pEdit->text() == pEdit->property(kShownProperty).toString())
        return true;
    return ToAnsi(pEdit->text(), strAnsi, ui, pEdit);
}

bool TakeAnsiText(QPlainTextEdit* pEdit, std::string& strAnsi, CUserInterface& ui) {
    QString text = pEdit->toPlainText();
    if (text == pEdit->property(kShownProperty).toString())
        return true;
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return ToAnsi(text, strAnsi, ui, pEdit);
}

void ShowAnsiChoice(QComboBox* pBox, const std::string& strAnsi) {
    const QString text = QString::fromStdString(AnsiToUtf8(strAnsi));
    int i = pBox->findText(text);
    // A stored value missing from the list is inserted at index 0 so it can still be shown and
    // kept; the property then records index 0.
    if (i < 0) {
        pBox->insertItem(0, text);
        i = 0;
    }
    pBox->setCurrentIndex(i);
    pBox->setProperty(kShownProperty, i);
}

void TakeAnsiChoice(const QComboBox* pBox, std::string& strAnsi) {
    // Only a change of index counts as an edit. If the chosen text cannot be converted, value_or
    // keeps the previous strAnsi.
    if (pBox->currentIndex() == pBox->property(kShownProperty).toInt())
        return;
    // The offered identifiers are plain ASCII.
    strAnsi = Utf8ToAnsi(pBox->currentText().toStdString()).value_or(strAnsi);
}
