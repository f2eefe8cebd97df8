// The "Data File Send Dialog": settings in and out, and sends that fail or succeed without the
// dialog ever becoming unusable.

#include "SendMailDialog.h"
#include "FakeSmtpServer.h"
#include "SmtpSinkProcess.h"
#include "TempDir.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

// There is one QApplication for the whole binary, built on the first call. argc and argv are
// static because QApplication keeps references to them while it lives.
QApplication& App() {
    static int argc = 1;
    static char arg0[] = "mail_ui_tests";
    static char* argv[] = {arg0, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// Only server and sender are set; the other fields keep their defaults, which the first test
// expects the dialog to show.
CMailSettings SiteSettings() {
    CMailSettings settings;
    settings.m_strMailServerName = "relay.site.test";
    settings.m_strMailFrom = "<op@ship.test>";
    return settings;
}

// Runs the dialog modally, acting on it once it is up.
bool RunWith(CMailSettings& settings, std::function<void(CSendMailDialog&)> act) {
    // Run blocks in the dialog's modal loop, so the action is queued on a zero timer beforehand
    // and fires once the loop runs and the dialog is the active modal widget. ASSERT_NE returns
    // only from the lambda, so act is skipped.
    QTimer::singleShot(0, [act] {
        auto* pDialog = qobject_cast<CSendMailDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(pDialog, nullptr);
        act(*pDialog);
    });
    // The result is true only when Exit ended the dialog, which is also the only way the settings
    // get written back.
    return CSendMailDialog::Run(settings, "/data/engine.vav");
}

class SendMailDialogTest : public ::testing::Test {
protected:
    // The application must exist before any widget is built.
    void SetUp() override { App(); }
};

} // namespace

// A dialog that is built but never shown already holds every field, the default button and an
// empty message list.
TEST_F(SendMailDialogTest, FieldsStartFromTheSettings) {
    CSendMailDialog dialog(SiteSettings(), "/data/engine.vav");
    EXPECT_EQ(dialog.windowTitle(), "Data File Send Dialog");
    EXPECT_EQ(dialog.ServerEdit()->text(), "relay.site.test");
    EXPECT_EQ(dialog.FromEdit()->text(), "<op@ship.test>");
    EXPECT_EQ(dialog.ToEdit()->text(), kDefaultMailTo);
    EXPECT_EQ(dialog.SubjectEdit()->text(), "Velox Data File");
    EXPECT_EQ(dialog.BodyEdit()->toPlainText(), "Please find attached data file");
    EXPECT_EQ(dialog.AttachedFileEdit()->text(), "/data/engine.vav");
    EXPECT_EQ(dialog.SendButton()->text(), "Send");
    EXPECT_TRUE(dialog.SendButton()->isDefault());
    EXPECT_EQ(dialog.ExitButton()->text(), "Exit");
    EXPECT_EQ(dialog.MessageList()->count(), 0);
}

// close() and reject() both make Run return false and leave the settings equal to the copy. Only
// the Exit button returns true and writes all five fields back, including a server with a port and
// a two-line body.
TEST_F(SendMailDialogTest, OnlyExitStoresTheFields) {
    CMailSettings settings = SiteSettings();
    const CMailSettings original = settings;

    // Closing with the window's close box or Escape keeps the settings.
    EXPECT_FALSE(RunWith(settings, [](CSendMailDialog& d) {
        d.SubjectEdit()->setText("changed");
        d.close();
    }));
    EXPECT_EQ(settings, original);
    EXPECT_FALSE(RunWith(settings, [](CSendMailDialog& d) {
        d.ToEdit()->setText("<changed@site.test>");
        d.reject();
    }));
    EXPECT_EQ(settings, original);

    EXPECT_TRUE(RunWith(settings, [](CSendMailDialog& d) {
        d.ServerEdit()->setText("mail.other.test:2525");
        d.FromEdit()->setText("<me@ship.test>");
        d.ToEdit()->setText("<service@site.test>");
        d.SubjectEdit()->setText("Cylinder 3");
        d.BodyEdit()->setPlainText("Line one\nLine two");
        d.ExitButton()->click();
    }));
    EXPECT_EQ(settings.m_strMailServerName, "mail.other.test:2525");
    EXPECT_EQ(settings.m_strMailFrom, "<me@ship.test>");
    EXPECT_EQ(settings.m_strMailTo, "<service@site.test>");
    EXPECT_EQ(settings.m_strSubject, "Cylinder 3");
    EXPECT_EQ(settings.m_strInitMessage, "Line one\nLine two");
}

// One dialog goes through four sends in order: an unresolvable name, a server refusing the sender
// with 553, a server that never greets, and a working sink. After each send the last message names
// the outcome and Send is enabled again.
TEST_F(SendMailDialogTest, SendStaysAvailableAfterEachFailureAndThenSucceeds) {
    CTempDir dir;
    std::ofstream(dir.File("engine.vav"), std::ios::binary) << "DAZEV#30 data";
    CSendMailDialog dialog(SiteSettings(), QString::fromStdString(dir.File("engine.vav")));
    // The 1 s reply limit keeps the stalling server's case short.
    dialog.SetTimeout(1);
    dialog.show();

    // QList::value returns an empty string when the list is empty instead of indexing out of
    // range.
    auto lastLine = [&dialog] {
        return dialog.GetMessages().value(dialog.GetMessages().size() - 1);
    };
    // "Send" is off while a send runs: every line arrives with the button disabled.
    int nLinesWhileEnabled = 0;
    // The count is hooked to the list's model, so every added row is counted at the moment it is
    // inserted, while the click is still being handled.
    QObject::connect(dialog.MessageList()->model(), &QAbstractItemModel::rowsInserted,
                     [&] { nLinesWhileEnabled += dialog.SendButton()->isEnabled() ? 1 : 0; });

    dialog.ServerEdit()->setText("no-such-host.invalid");
    dialog.SendButton()->click();
    EXPECT_EQ(lastLine(), "ERROR: GetHostByName error! Unresolved name of the Mail Server!!! Check "
                          "the name and try again..");
    EXPECT_TRUE(dialog.SendButton()->isEnabled());

    CFakeSmtpServer::Script refusing;
    // Only the reply to MAIL is scripted, so the session gets through to the sender step and fails
    // there.
    refusing.mail = {"553 sender refused\r\n"};
    CFakeSmtpServer refusingServer(refusing);
    dialog.ServerEdit()->setText(QString::fromStdString(refusingServer.Address()));
    dialog.SendButton()->click();
    EXPECT_EQ(lastLine(), "ERROR SenMail: Sender don't resolved!");
    EXPECT_TRUE(dialog.SendButton()->isEnabled());

    CFakeSmtpServer::Script stalling;
    // The connection is accepted but nothing ever comes, so the first read runs into the 1 s
    // limit.
    stalling.greeting = {"", CFakeSmtpServer::Then::Stall};
    CFakeSmtpServer stallingServer(stalling);
    dialog.ServerEdit()->setText(QString::fromStdString(stallingServer.Address()));
    dialog.SendButton()->click();
    EXPECT_TRUE(lastLine().startsWith("ERROR: Receive timeout error!")) << lastLine().toStdString();
    EXPECT_TRUE(dialog.SendButton()->isEnabled());

    std::filesystem::create_directory(dir.File("mailbox"));
    CSmtpSinkProcess goodServer(dir.File("mailbox"));
    // If the sink could not start, the test stops here and reports the reason.
    ASSERT_TRUE(goodServer.Error().empty()) << goodServer.Error();
    const QString strServer = QString::fromStdString(goodServer.Address());
    dialog.ServerEdit()->setText(strServer);
    // The body holds non-ASCII letters and a line of a single dot, so both the character encoding
    // and the dot handling are exercised on the way out.
    dialog.BodyEdit()->setPlainText(QString::fromUtf8("Grüße\n.\nEnde"));
    dialog.SendButton()->click();
    // A success ends with the server address followed by the disconnect notice, and the dialog
    // stays open for another send.
    EXPECT_EQ(lastLine(), strServer + "... GET DISCONNECTED !");
    EXPECT_TRUE(dialog.SendButton()->isEnabled());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(nLinesWhileEnabled, 0);

    // The text part is declared iso-8859-1: typed text goes out as Latin-1, lines end in CR LF
    // (the server has taken the doubled dot away again).
    std::ifstream stored(dir.File("mailbox/msg1.eml"), std::ios::binary);
    // The whole stored message is read, and the search expects the body right after the blank line
    // that ends the part's header, followed by the next boundary.
    const std::string strStored((std::istreambuf_iterator<char>(stored)),
                                std::istreambuf_iterator<char>());
    EXPECT_NE(strStored.find("\r\n\r\nGr\xFC\xDF"
                             "e\r\n.\r\nEnde\r\n\r\n------=_NextPart"),
              std::string::npos)
        << strStored;
}
