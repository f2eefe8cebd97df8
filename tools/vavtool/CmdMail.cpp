// vavtool mail: sends a file as an attachment over SMTP, printing each step as the send dialog
// lists it, for scripted sending.

#include "Commands.h"
#include "MailSender.h"
#include "MailSettings.h"

#include <cstdio>
#include <memory>

namespace {

struct CMailArgs {
    std::string strFile;
    std::string strServer;
    std::string strFrom;
    std::string strTo;
    std::string strSubject = kDefaultMailSubject;
    std::string strBody = kDefaultInitMessage;
    int nTimeoutSecs = CMailSender::nDefaultTimeoutSecs;
};

void SetupMail(CLI::App& app, CVavtoolOptions& /*opts*/) {
    auto pArgs = std::make_shared<CMailArgs>();
    CLI::App* pCmd = app.add_subcommand("mail", "Mail a file as an attachment over SMTP");
    pCmd->add_option("FILE", pArgs->strFile, "file to attach")
        ->required()
        ->check(CLI::ExistingFile);
    pCmd->add_option("--server", pArgs->strServer, "mail server, HOST or HOST:PORT (port 25)")
        ->required();
    pCmd->add_option("--from", pArgs->strFrom, "sender, sent as typed")->required();
    pCmd->add_option("--to", pArgs->strTo, "recipient, sent as typed")->required();
    pCmd->add_option("--subject", pArgs->strSubject, "subject")->capture_default_str();
    pCmd->add_option("--body", pArgs->strBody, "message text")->capture_default_str();
    pCmd->add_option("--timeout", pArgs->nTimeoutSecs, "seconds to wait for each reply")
        ->capture_default_str()
        ->check(CLI::Range(1, 3600));
    pCmd->callback([pArgs] {
        CMailSender sender([](const std::string& strLine) {
            std::printf("%s\n", strLine.c_str());
            std::fflush(stdout);
        });
        sender.SetTimeout(pArgs->nTimeoutSecs);
        CMailMessage message;
        message.m_strServer = pArgs->strServer;
        message.m_strFrom = pArgs->strFrom;
        message.m_strTo = pArgs->strTo;
        message.m_strSubject = pArgs->strSubject;
        message.m_strBody = pArgs->strBody;
        message.m_strAttachedFile = pArgs->strFile;
        if (!sender.Send(message))
            throw CVavtoolError("mail: the message was not accepted by the server");
    });
}

const CCommandRegistrar g_registerMail("mail", SetupMail);

} // namespace
