/*
 * Declares a Qt dialog that is also a translatable dialog: it exposes its controls by fixed id and
 * the state of its "do not ask" box after exec.
 */
#pragma once

#include "TranslatableDialog.h"

#include <QDialog>
#include <map>

class QCheckBox;
class QLabel;
class QPushButton;
class CLanguages;

// The confirmation before the PDF printer becomes the default printer.
class CDlgMessage : public QDialog, public CTranslatableDialog {
    Q_OBJECT
public:
    // These ids are the keys of m_controls and the numbers in the controls' "ctl<id>" object
    // names.
    enum { IDD = 135, IDC_MESSAGE = 6011, IDC_DONT_ASK = 6012, IDC_YES = 1629, IDC_NO = 1628 };

    CDlgMessage(const QString& strCaption, const QString& strText, const CLanguages& languages,
                QWidget* pParent = nullptr);

    bool DoNotAsk() const;
    QWidget* Control(int nId) const;

    std::vector<int> ControlIds() const override;
    void SetControlText(int nId, const std::string& strText) override;

private:
    QLabel* m_pText;
    QCheckBox* m_pDoNotAsk;
    QPushButton* m_pYes;
    QPushButton* m_pNo;
    // Maps each control id to its widget; it is filled once, in the constructor.
    std::map<int, QWidget*> m_controls;
};
