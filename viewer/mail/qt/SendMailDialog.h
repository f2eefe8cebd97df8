#pragma once

#include "MailSettings.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// "Data File Send Dialog": the mail fields, the list of what each send did, "Send" and "Exit".
// "Exit" accepts the dialog; only then do the fields become the new mail settings.
class CSendMailDialog : public QDialog {
    Q_OBJECT

public:
    CSendMailDialog(const CMailSettings& settings, const QString& strAttachedFile,
                    QWidget* pParent = nullptr);

    // The five settings as the fields hold them now.
    CMailSettings GetSettings() const;
    QString GetAttachedFile() const;
    QStringList GetMessages() const;

    // Shows the dialog modally; when it ends with "Exit" the fields are copied into settings
    // and true is returned. Any other way of closing leaves settings untouched.
    static bool Run(CMailSettings& settings, const QString& strAttachedFile,
                    QWidget* pParent = nullptr);

    // Time-out of each network wait, in seconds.
    void SetTimeout(int nSecs) { m_nTimeoutSecs = nSecs; }

    QPushButton* SendButton() const { return m_pSend; }
    QPushButton* ExitButton() const { return m_pExit; }
    QLineEdit* ServerEdit() const { return m_pServer; }
    QLineEdit* FromEdit() const { return m_pFrom; }
    QLineEdit* ToEdit() const { return m_pTo; }
    QLineEdit* SubjectEdit() const { return m_pSubject; }
    QLineEdit* AttachedFileEdit() const { return m_pAttached; }
    QPlainTextEdit* BodyEdit() const { return m_pBody; }
    QListWidget* MessageList() const { return m_pMessages; }

public slots:
    void OnSend();

private:
    void AddMessage(const QString& strLine);

    QLineEdit* m_pServer = nullptr;
    QLineEdit* m_pFrom = nullptr;
    QLineEdit* m_pTo = nullptr;
    QLineEdit* m_pSubject = nullptr;
    QLineEdit* m_pAttached = nullptr;
    QPlainTextEdit* m_pBody = nullptr;
    QListWidget* m_pMessages = nullptr;
    QPushButton* m_pSend = nullptr;
    QPushButton* m_pExit = nullptr;
    int m_nTimeoutSecs = 20;
};
