#pragma once

#include <string>

class CBranding;
class CLanguages;
class CRegistryStore;
class CSpooler;

// What the conversion needs from the window: messages and the confirmation.
class CConversionUI {
public:
    virtual ~CConversionUI() = default;
    virtual void ShowMessage(const std::string& strText) = 0;
    virtual void FocusFileName() = 0;
    // The confirmation before the default printer changes: true for Yes; bDoNotAsk is the
    // state of its "Do not ask anymore" box.
    virtual bool ConfirmSetDefault(const std::string& strText, bool& bDoNotAsk) = 0;
};

// The Create command: make the PDF printer the default printer (asking first unless the
// user chose not to be asked) and print the file to it.
class CFileConverter {
public:
    enum class EResult { NoFile, Cancelled, DefaultNotSet, Printed, PrintFailed };

    CFileConverter(CSpooler& spooler, CRegistryStore& registry, const CLanguages& languages,
                   const CBranding& branding);

    EResult Create(const std::string& strFile, CConversionUI& ui);

    int LastJobId() const { return m_nLastJobId; }

private:
    bool MakeDefault(CConversionUI& ui);

    CSpooler& m_spooler;
    CRegistryStore& m_registry;
    const CLanguages& m_languages;
    const CBranding& m_branding;
    int m_nLastJobId = 0;
};
