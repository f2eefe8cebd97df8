#pragma once

#include <string>

// Outcome of printing a file, in the classes the program has messages for.
enum class EPrintStatus {
    Ok,
    OutOfMemory,
    FileNotFound,
    AccessDenied,
    BadAssociation,
    NoAssociation, // no converter for the file's type
    Failed,        // anything else; the detail says what
};

struct CPrintResult {
    EPrintStatus m_eStatus = EPrintStatus::Ok;
    std::string m_strDetail;
    int m_nJobId = 0;
};

// The print system as the start application needs it: the user's default printer and printing
// a file through the converters of the print system. Printer names are the names users see
// ("Scrivo v7"), not queue names.
class CSpooler {
public:
    virtual ~CSpooler() = default;
    // False when there is no default printer.
    virtual bool GetDefaultPrinter(std::string& strName) = 0;
    virtual bool SetDefaultPrinter(const std::string& strName) = 0;
    // Prints the file on the default printer.
    virtual CPrintResult PrintFile(const std::string& strPath) = 0;
};
