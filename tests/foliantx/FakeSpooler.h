/*
 * An in-memory spooler for converter tests. It starts with the office printer as default and two
 * known printers. Changing the default succeeds only for an exact, case-sensitive name in
 * m_printers. PrintFile returns the scripted m_result and records the file and the current default
 * only when that result is Ok.
 */
#pragma once

#include "Spooler.h"

#include <string>
#include <vector>

// A print system in memory: a default printer, the printers that exist and the files printed.
class CFakeSpooler : public CSpooler {
public:
    std::string m_strDefault = "Office Laser";
    std::vector<std::string> m_printers{"Office Laser", "Scrivo v7"};
    // The result every PrintFile call returns. It defaults to whatever CPrintResult's own initial
    // status is.
    CPrintResult m_result;
    std::vector<std::string> m_printed;
    std::vector<std::string> m_printedOn;
    // The number of GetDefaultPrinter calls, so a test can prove the converter never consulted the
    // printer.
    int m_nGetDefault = 0;

    bool GetDefaultPrinter(std::string& strName) override {
        ++m_nGetDefault;
        strName = m_strDefault;
        return !m_strDefault.empty();
    }
    bool SetDefaultPrinter(const std::string& strName) override {
        for (const auto& strPrinter : m_printers)
            if (strPrinter == strName) {
                m_strDefault = strName;
                return true;
            }
        return false;
    }
    CPrintResult PrintFile(const std::string& strPath) override {
        if (m_result.m_eStatus == EPrintStatus::Ok) {
            m_printed.push_back(strPath);
            // The default at print time is kept, which shows whether the converter switched
            // printers before printing.
            m_printedOn.push_back(m_strDefault);
        }
        return m_result;
    }
};
