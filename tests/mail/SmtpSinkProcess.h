#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

// The loopback SMTP server of smtp_sink.py (Debian's aiosmtpd) as a child process: started on
// construction on a free port, stopped on destruction. Messages land in the given folder.
class CSmtpSinkProcess {
public:
    explicit CSmtpSinkProcess(const std::string& strFolder);
    ~CSmtpSinkProcess();
    CSmtpSinkProcess(const CSmtpSinkProcess&) = delete;
    CSmtpSinkProcess& operator=(const CSmtpSinkProcess&) = delete;

    // Empty when the server came up; otherwise why not.
    const std::string& Error() const { return m_strError; }
    std::uint16_t Port() const { return m_nPort; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_nPort); }

private:
    pid_t m_pid = -1;
    std::uint16_t m_nPort = 0;
    std::string m_strError;
};
