#pragma once

#include <string>

// Site defaults of the "E_Mail" settings. The server and the support mailbox differ from site
// to site; the settings file overrides both.
inline constexpr const char* kDefaultMailServerName = "localhost";
inline constexpr const char* kDefaultMailTo = "<support@veloxqs.example>";
inline constexpr const char* kDefaultMailSubject = "Velox Data File";
inline constexpr const char* kDefaultMailFrom = "";
inline constexpr const char* kDefaultInitMessage = "Please find attached data file";

// The five values of the "E_Mail" section, in memory.
struct CMailSettings {
    std::string m_strMailServerName = kDefaultMailServerName; // "MailServerName", host[:port]
    std::string m_strMailTo = kDefaultMailTo;                 // "MailTo"
    std::string m_strSubject = kDefaultMailSubject;           // "Subject"
    std::string m_strMailFrom = kDefaultMailFrom;             // "MailFrom"
    std::string m_strInitMessage = kDefaultInitMessage;       // "InitMessage"

    bool operator==(const CMailSettings&) const = default;
};
