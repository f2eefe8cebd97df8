/*
 * Runs the Create command. An empty file name stops at once. Otherwise, when the program's printer
 * (StartApp::PrinterName()) is not the default, it is made the default: silently if the stored
 * do-not-ask value is "1", else only after the user confirms. The file then goes to the spooler,
 * and each failure status becomes a localised message. Only a printed job leaves its id in
 * m_nLastJobId.
 */
#include "FileConverter.h"

#include "Branding.h"
#include "Languages.h"
#include "RegistryStore.h"
#include "Spooler.h"
#include "StartApp.h"
#include "StringTable.h"

CFileConverter::CFileConverter(CSpooler& spooler, CRegistryStore& registry,
                               const CLanguages& languages, const CBranding& branding)
    : m_spooler(spooler), m_registry(registry), m_languages(languages), m_branding(branding) {}

bool CFileConverter::MakeDefault(CConversionUI& ui) {
    if (m_spooler.SetDefaultPrinter(StartApp::PrinterName()))
        return true;
    // Printing anyway would send the file to whichever printer was the default before.
    ui.ShowMessage(
        FormatText(m_languages.GetText(IDS_SET_DEFAULT_FAILED), StartApp::PrinterName()));
    return false;
}

CFileConverter::EResult CFileConverter::Create(const std::string& strFile, CConversionUI& ui) {
    // Reset first, so a call that stops early or fails reports job id 0.
    m_nLastJobId = 0;
    if (strFile.empty()) {
        ui.ShowMessage(m_languages.GetText(IDS_SELECT_FILE));
        ui.FocusFileName();
        return EResult::NoFile;
    }

    std::string strDefault;
    const bool bHasDefault = m_spooler.GetDefaultPrinter(strDefault);
    // A failed lookup of the default counts as a different default, so the printer is still made
    // the default.
    if (!bHasDefault || strDefault != StartApp::PrinterName()) {
        const std::string strKey = StartApp::DoNotAskKey(m_branding);
        // QueryString gives nullopt for a missing or non-string value, which never equals "1", so
        // the question is asked.
        if (m_registry.QueryString(strKey, StartApp::DoNotAskValue()) == "1") {
            if (!MakeDefault(ui))
                return EResult::DefaultNotSet;
        } else {
            bool bDoNotAsk = false;
            const std::string strText =
                FormatText(m_languages.GetText(IDS_SET_DEFAULT_PRINTER), StartApp::PrinterName());
            if (!ui.ConfirmSetDefault(strText, bDoNotAsk))
                return EResult::Cancelled;
            // The box is stored only after Yes; choosing No returns before it can be saved.
            if (bDoNotAsk)
                m_registry.SetString(strKey, StartApp::DoNotAskValue(), "1");
            if (!MakeDefault(ui))
                return EResult::DefaultNotSet;
        }
    }

    const CPrintResult result = m_spooler.PrintFile(strFile);
    int nMessage = 0;
    switch (result.m_eStatus) {
    case EPrintStatus::Ok:
        m_nLastJobId = result.m_nJobId;
        return EResult::Printed;
    case EPrintStatus::OutOfMemory:
        nMessage = IDS_NOT_ENOUGH_MEMORY;
        break;
    case EPrintStatus::FileNotFound:
        nMessage = IDS_FILE_NOT_FOUND;
        break;
    case EPrintStatus::AccessDenied:
        nMessage = IDS_ACCESS_DENIED;
        break;
    case EPrintStatus::BadAssociation:
        nMessage = IDS_BAD_ASSOCIATION;
        break;
    case EPrintStatus::NoAssociation:
        nMessage = IDS_NO_ASSOCIATION;
        break;
    case EPrintStatus::Failed:
        ui.ShowMessage(FormatText(m_languages.GetText(IDS_PRINT_FAILED), result.m_strDetail));
        return EResult::PrintFailed;
    }
    // Reached by every failure with a fixed message. Failed returned above because its message
    // carries the spooler's detail.
    ui.ShowMessage(m_languages.GetText(nMessage));
    return EResult::PrintFailed;
}
