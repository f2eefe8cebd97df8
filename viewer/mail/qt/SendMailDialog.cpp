/*
 * Builds a form prefilled from CMailSettings and an attachment path, sends through CMailSender
 * each time Send is pressed, and lists every progress line the sender reports. The fields are read
 * two ways: OnSend turns them into a CMailMessage, and GetSettings turns them back into settings,
 * which Run copies out only when Exit accepted the dialog.
 */
#include "SendMailDialog.h"

#include "MailSender.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString FromStd(const std::string& str) {
    // The explicit length keeps every byte, embedded NULs included, and the bytes are read as
    // UTF-8.
    return QString::fromUtf8(str.data(), qsizetype(str.size()));
}
std::string ToStd(const QString& str) {
    return str.toUtf8().toStdString();
}
// The text part is declared iso-8859-1, so what goes on the wire is Latin-1.
std::string ToWire(const QString& str) {
    // Characters that Latin-1 cannot hold are not kept as typed.
    return str.toLatin1().toStdString();
}
} // namespace

CSendMailDialog::CSendMailDialog(const CMailSettings& settings, const QString& strAttachedFile,
                                 QWidget* pParent)
    : QDialog(pParent) {
    setWindowTitle(QStringLiteral("Data File Send Dialog"));

    // The widgets get no parent here; the layout installed on the dialog below reparents them, so
    // the dialog owns and deletes them.
    m_pServer = new QLineEdit(FromStd(settings.m_strMailServerName));
    m_pFrom = new QLineEdit(FromStd(settings.m_strMailFrom));
    m_pTo = new QLineEdit(FromStd(settings.m_strMailTo));
    m_pSubject = new QLineEdit(FromStd(settings.m_strSubject));
    m_pAttached = new QLineEdit(strAttachedFile);
    m_pBody = new QPlainTextEdit(FromStd(settings.m_strInitMessage));
    m_pBody->setTabChangesFocus(true);
    m_pMessages = new QListWidget;
    m_pMessages->setSelectionMode(QAbstractItemView::NoSelection);

    auto* pForm = new QFormLayout;
    pForm->addRow(QStringLiteral("Mail Server:"), m_pServer);
    pForm->addRow(QStringLiteral("From:"), m_pFrom);
    pForm->addRow(QStringLiteral("To:"), m_pTo);
    pForm->addRow(QStringLiteral("Subject:"), m_pSubject);
    pForm->addRow(QStringLiteral("Attached file:"), m_pAttached);
    pForm->addRow(QStringLiteral("Message body:"), m_pBody);

    m_pSend = new QPushButton(QStringLiteral("Send"));
    // Enter in a line edit presses Send; Exit never becomes the default, even when it has focus.
    m_pSend->setDefault(true);
    m_pExit = new QPushButton(QStringLiteral("Exit"));
    m_pExit->setAutoDefault(false);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(m_pSend);
    pButtons->addWidget(m_pExit);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pForm);
    pLayout->addWidget(new QLabel(QStringLiteral("Mailing process messages:")));
    pLayout->addWidget(m_pMessages, 1);
    pLayout->addLayout(pButtons);
    resize(520, 520);

    connect(m_pSend, &QPushButton::clicked, this, &CSendMailDialog::OnSend);
    // Escape or closing the window rejects instead, and Run then keeps the old settings.
    connect(m_pExit, &QPushButton::clicked, this, &QDialog::accept);
}

CMailSettings CSendMailDialog::GetSettings() const {
    CMailSettings settings;
    // Values are copied untrimmed; the attachment path is not a setting and stays out.
    settings.m_strMailServerName = ToStd(m_pServer->text());
    settings.m_strMailFrom = ToStd(m_pFrom->text());
    settings.m_strMailTo = ToStd(m_pTo->text());
    settings.m_strSubject = ToStd(m_pSubject->text());
    settings.m_strInitMessage = ToStd(m_pBody->toPlainText());
    return settings;
}

QString CSendMailDialog::GetAttachedFile() const {
    return m_pAttached->text();
}

QStringList CSendMailDialog::GetMessages() const {
    QStringList lines;
    for (int i = 0; i < m_pMessages->count(); ++i)
        lines << m_pMessages->item(i)->text();
    return lines;
}

void CSendMailDialog::AddMessage(const QString& strLine) {
    m_pMessages->addItem(strLine);
    m_pMessages->scrollToBottom();
    // The exchange blocks this thread; paint each step as it happens.
    m_pMessages->repaint();
}

void CSendMailDialog::OnSend() {
    CMailMessage message;
    // Only the server is trimmed; the address, subject and body take the Latin-1 wire form, while
    // the server and attachment path stay UTF-8.
    message.m_strServer = ToStd(m_pServer->text().trimmed());
    message.m_strFrom = ToWire(m_pFrom->text());
    message.m_strTo = ToWire(m_pTo->text());
    message.m_strSubject = ToWire(m_pSubject->text());
    message.m_strBody = ToWire(m_pBody->toPlainText());
    message.m_strAttachedFile = ToStd(m_pAttached->text());

    // Send stays greyed while the blocking exchange runs.
    m_pSend->setEnabled(false);
    // The sender and its callback, which holds this, live only for this call; each reported line
    // is appended and painted at once by AddMessage.
    CMailSender sender([this](const std::string& strLine) { AddMessage(FromStd(strLine)); });
    sender.SetTimeout(m_nTimeoutSecs);
    sender.Send(message);
    m_pSend->setEnabled(true);
}

bool CSendMailDialog::Run(CMailSettings& settings, const QString& strAttachedFile,
                          QWidget* pParent) {
    CSendMailDialog dialog(settings, strAttachedFile, pParent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings = dialog.GetSettings();
    return true;
}
