#pragma once

#include "Branding.h"
#include "CupsSpooler.h"
#include "Languages.h"
#include "RegistryStore.h"

#include <QString>

// The start application: loads branding and languages, then runs the main dialog.
class CFoliantStartAppApp {
public:
    CFoliantStartAppApp();

    // Runs the dialog until it closes; returns the exit code.
    int InitInstance();
    // Shows the dialog, saves a picture of it to a PNG file and ends.
    int SaveScreenshot(const QString& strFile);

    const CBranding& Branding() const { return m_branding; }
    const CLanguages& Languages() const { return m_languages; }

private:
    CBranding m_branding;
    CLanguages m_languages;
    CRegistryStore m_registry;
    CCupsSpooler m_spooler;
};
