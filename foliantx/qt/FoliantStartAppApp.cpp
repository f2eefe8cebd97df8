/*
 * Sets up the start application's shared state and runs its main dialog, either interactively or
 * to save a picture of it. The constructor loads branding before languages, because language
 * loading needs the product name and the per-user store.
 */
#include "FoliantStartAppApp.h"

#include "FoliantStartAppDlg.h"
#include "LanguageTable.h"
#include "StartApp.h"

#include <QApplication>
#include <QPixmap>
#include <cstdio>

CFoliantStartAppApp::CFoliantStartAppApp() : m_registry(CRegistryStore::DefaultPath()) {
    const auto folder = StartApp::InstallationFolder();
    m_branding.LoadBranding(folder);
    m_languages.LoadLanguages(folder, m_registry, m_branding.ProductName(),
                              UserDefaultLanguageId());
}

int CFoliantStartAppApp::InitInstance() {
    // The dialog keeps references to these members, which outlive it here. The exit code is 0
    // whatever the user did.
    CFoliantStartAppDlg dlg(m_branding, m_languages, m_spooler, m_registry);
    dlg.exec();
    return 0;
}

int CFoliantStartAppApp::SaveScreenshot(const QString& strFile) {
    CFoliantStartAppDlg dlg(m_branding, m_languages, m_spooler, m_registry);
    dlg.show();
    // Lets the shown dialog lay out and paint before grab takes the picture.
    QApplication::processEvents();
    // A failed write is reported on stderr and gives exit code 1.
    if (!dlg.grab().save(strFile, "PNG")) {
        std::fprintf(stderr, "foliantx: cannot write %s\n", qPrintable(strFile));
        return 1;
    }
    return 0;
}
