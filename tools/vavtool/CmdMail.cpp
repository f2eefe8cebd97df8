// vavtool mail: sends a file as an attachment over SMTP, printing each step as the send dialog
// lists it, for scripted sending.

#include "Commands.h"
#include "MailSender.h"
#include "MailSettings.h"

#include "AtomicFile.h"

#include <cstdio>
#include <memory>

namespace {

// Subject, body, timeout and deadline start from the mail settings' and sender's defaults; --help
// shows these through capture_default_str.
struct CMailArgs {
    std::string strFile;
    std::string strServer;
    std::string strFrom;
    std::string strTo;
    std::string strSubject = kDefaultMailSubject;
    std::string strBody = kDefaultInitMessage;
    int nTimeoutSecs = CMailSender::nDefaultTimeoutSecs;
    int nDeadlineSecs = CMailSender::nDefaultDeadlineSecs;
};

// The attachment must be a regular file the sender will read whole.
std::string CheckAttachment(const std::string& strPath) {
    // The file must be regular and no larger than the sender's attachment limit; an empty result
    // means it passed.
    const EFileError eError = CheckRegularFile(strPath, CMailSender::nMaxAttachmentBytes);
    if (eError == EFileError::kNone)
        return {};
    // The message reads "cannot read PATH: it ..." with the reason supplied by FileErrorText.
    return "cannot read " + strPath + ": it " +
           FileErrorText(eError, CMailSender::nMaxAttachmentBytes);
}

void SetupMail(CLI::App& app, CVavtoolOptions& /*opts*/) {
    auto pArgs = std::make_shared<CMailArgs>();
    CLI::App* pCmd = app.add_subcommand("mail", "Mail a file as an attachment over SMTP");
    pCmd->add_option("FILE", pArgs->strFile, "file to attach")->required();
    pCmd->add_option("--server", pArgs->strServer, "mail server, HOST or HOST:PORT (port 25)")
        ->required();
    pCmd->add_option("--from", pArgs->strFrom, "sender, sent as typed")->required();
    pCmd->add_option("--to", pArgs->strTo, "recipient, sent as typed")->required();
    pCmd->add_option("--subject", pArgs->strSubject, "subject")->capture_default_str();
    pCmd->add_option("--body", pArgs->strBody, "message text")->capture_default_str();
    pCmd->add_option("--timeout", pArgs->nTimeoutSecs, "seconds to wait for each reply")
        ->capture_default_str()
        ->check(CLI::Range(1, 3600));
    pCmd->add_option("--deadline", pArgs->nDeadlineSecs, "seconds the whole session may take")
        ->capture_default_str()
        ->check(CLI::Range(1, 86400));
    pCmd->callback([pArgs] {
        // The attachment is checked before any connection is made, so a bad file fails without
        // opening a mail session.
        if (const std::string strProblem = CheckAttachment(pArgs->strFile); !strProblem.empty())
            throw CVavtoolError(strProblem);
        // Each step the sender reports is printed and flushed at once, so a script reading the
        // output sees progress as it happens, not when the buffer fills.
        CMailSender sender([](const std::string& strLine) {
            std::printf("%s\n", strLine.c_str());
            std::fflush(stdout);
        });
        // The timeout bounds each wait for a server reply; the deadline bounds the whole session.
        sender.SetTimeout(pArgs->nTimeoutSecs);
        sender.SetDeadline(pArgs->nDeadlineSecs);
        CMailMessage message;
        message.m_strServer = pArgs->strServer;
        message.m_strFrom = pArgs->strFrom;
        message.m_strTo = pArgs->strTo;
        message.m_strSubject = pArgs->strSubject;
        message.m_strBody = pArgs->strBody;
        message.m_strAttachedFile = pArgs->strFile;
        // Send returns false on failure and GetFailure gives the reason, which becomes the tool's
        // error.
        if (!sender.Send(message))
            throw CVavtoolError("mail: " + sender.GetFailure());
    });
}

const CCommandRegistrar g_registerMail("mail", SetupMail);

} // namespace
