/*
 * Reads and writes the visible text of the Qt widgets used as dialog controls through one
 * interface, so dialogs can be translated by control id without knowing each control's class.
 * Buttons, check boxes, group boxes, labels and line edits are handled, and any other widget is
 * left alone.
 */
#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <string>

// Sets the visible text of a dialog control, whatever kind of control it is.
inline void SetWidgetText(QWidget* pWidget, const std::string& strText) {
    const QString str = QString::fromStdString(strText);
    // QCheckBox and QPushButton both derive from QAbstractButton, so this branch covers both. A
    // null pWidget makes every cast fail, so nothing is set; this is how unknown control ids end
    // up ignored.
    if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
        pButton->setText(str);
    else if (auto* pGroup = qobject_cast<QGroupBox*>(pWidget))
        pGroup->setTitle(str);
    else if (auto* pLabel = qobject_cast<QLabel*>(pWidget))
        pLabel->setText(str);
    else if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget))
        pEdit->setText(str);
}

// The visible text of a dialog control.
inline QString WidgetText(const QWidget* pWidget) {
    if (auto* pButton = qobject_cast<const QAbstractButton*>(pWidget))
        return pButton->text();
    if (auto* pGroup = qobject_cast<const QGroupBox*>(pWidget))
        return pGroup->title();
    if (auto* pLabel = qobject_cast<const QLabel*>(pWidget))
        return pLabel->text();
    if (auto* pEdit = qobject_cast<const QLineEdit*>(pWidget))
        return pEdit->text();
    // Unsupported widgets and null both give an empty QString.
    return {};
}
