/*
 * Factories for dialog answers. Each returns a lambda that receives the modal widget, records what
 * the user saw into a vector held by reference, and closes the dialog with the scripted button.
 * When the widget has an unexpected type, the lambda records a test failure and rejects the widget
 * so the modal loop still ends. The vector must outlive every pushed answer.
 */
#pragma once

#include "ControlText.h"
#include "DlgMessage.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// What the user saw in a dialog.
struct CSeenDialog {
    std::string m_strKind; // "message" or "confirm"
    std::string m_strCaption;
    std::string m_strText;
};

// Reads a message box and presses OK.
inline auto PressOk(std::vector<CSeenDialog>& seen) {
    return [&seen](QWidget* pWidget) {
        auto* pBox = qobject_cast<QMessageBox*>(pWidget);
        if (!pBox) {
            ADD_FAILURE() << "expected a message box, got " << pWidget->metaObject()->className();
            // Rejecting through the meta-object system works for any dialog type, so the caller's
            // modal call returns instead of hanging.
            QMetaObject::invokeMethod(pWidget, "reject");
            return;
        }
        seen.push_back({"message", pBox->windowTitle().toStdString(), pBox->text().toStdString()});
        pBox->button(QMessageBox::Ok)->click();
    };
}

// Reads the confirmation, sets "Do not ask anymore" and presses Yes or No.
inline auto Confirm(std::vector<CSeenDialog>& seen, bool bYes, bool bTick) {
    return [&seen, bYes, bTick](QWidget* pWidget) {
        auto* pDlg = qobject_cast<CDlgMessage*>(pWidget);
        if (!pDlg) {
            ADD_FAILURE() << "expected the confirmation, got "
                          << pWidget->metaObject()->className();
            QMetaObject::invokeMethod(pWidget, "reject");
            return;
        }
        seen.push_back({"confirm", pDlg->windowTitle().toStdString(),
                        WidgetText(pDlg->Control(CDlgMessage::IDC_MESSAGE)).toStdString()});
        // The checkbox is set before the button is clicked, so the dialog reads the tick state at
        // the moment Yes or No closes it.
        qobject_cast<QCheckBox*>(pDlg->Control(CDlgMessage::IDC_DONT_ASK))->setChecked(bTick);
        qobject_cast<QPushButton*>(pDlg->Control(bYes ? CDlgMessage::IDC_YES : CDlgMessage::IDC_NO))
            ->click();
    };
}
