#pragma once

#include "PrintQueues.h"
#include "Spooler.h"

// The print system through libcups: the user's default destination (as "lpoptions -d" keeps
// it) and printing with the converters of the CUPS server.
class CCupsSpooler : public CSpooler {
public:
    bool GetDefaultPrinter(std::string& strName) override;
    bool SetDefaultPrinter(const std::string& strName) override;
    CPrintResult PrintFile(const std::string& strPath) override;
};
