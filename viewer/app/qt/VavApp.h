#pragma once

#include "CommandRegistry.h"
#include "DocTemplate.h"
#include "Document.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDocument;
class CMainFrame;
class COXSplashWnd;
class CSettings;
class CUserInterface;
class QPrinter;

// The viewer's application object: owns the document templates, the open documents, the main
// frame, the settings and the user interface for the whole run, and runs the start-up steps
// in their fixed order.
class CVavApp : public QObject, public CCommandTarget {
    Q_OBJECT

public:
    struct COptions {
        std::string strIniPath;    // empty: the default settings file
        std::string strCurrentDir; // empty: the process's current directory
        bool bSplash = true;
        bool bShowMainWindow = true;
        // Replaces the real dialogs (tests); nullptr uses message boxes and file dialogs.
        CUserInterface* pUI = nullptr;
    };

    CVavApp();
    explicit CVavApp(COptions options);
    ~CVavApp() override;

    // The one application object of the process (nullptr before construction).
    static CVavApp* Instance();

    // Runs the start-up steps with the program's arguments (without the program itself);
    // false when the main frame could not be created.
    bool InitInstance(const QStringList& args);
    // Names of the start-up steps in the order they ran (tests check the order).
    const std::vector<std::string>& StartupTrace() const { return m_startupTrace; }

    // The file name of a command line (the arguments joined by blanks), or nothing when it is
    // empty or begins with "-e" or "/e" in either case.
    static std::optional<std::string> CommandLineFileName(const QStringList& args);

    // Subsystems that plug into the shell (views, report) register here before InitInstance;
    // each is called once the document templates and the shell's own commands exist, so it
    // can set view factories and add or replace command handlers.
    using Plugin = std::function<void(CVavApp&)>;
    void AddPlugin(Plugin fn) { m_plugins.push_back(std::move(fn)); }

    CSettings& Settings() { return *m_pSettings; }
    CUserInterface& UI() { return *m_pUI; }
    void SetUI(CUserInterface* pUI);
    CMainFrame* MainFrame() const;
    CCommandRegistry& Commands() { return m_commands; }

    // ---- Templates ----
    CDocTemplate* GetDocTemplate(int nResourceId) const;
    const std::vector<std::unique_ptr<CDocTemplate>>& DocTemplates() const { return m_templates; }

    // ---- Documents ----
    const std::vector<CDocument*>& Documents() const { return m_documents; }
    // Opens a measurement in a P-α window; an already open file is activated instead.
    // nullptr when the document could not be opened (the core showed why).
    CDocument* OpenDocumentFile(const std::string& strPath);
    // A new empty document in a P-α window (the device operations fill it).
    CDocument* OpenNewDocument();
    // Registers a document made elsewhere (device records) and opens its P-α window.
    CDocument* AddDocument(std::unique_ptr<CDocument> pDoc);
    // Called by CDocument when it closes.
    void RemoveDocument(CDocument* pDoc);
    // Asks every modified document; false when one stays open.
    bool SaveAllModified();
    // Closes every document without asking.
    void CloseAllDocuments();
    // Settings every diagram reads changed: all views of every open document are updated.
    void UpdateAllDocuments(int nHint);

    // ---- Files and help ----
    void OnFileOpen();
    // Adds a path to the recent-file list in the settings and the menus.
    void AddToRecentFileList(const std::string& strPath);
    std::vector<std::string> RecentFiles() const;
    // Folder of the HTML help pages beside the program.
    const QString& HelpPath() const { return m_strHelpPath; }
    // URL of the page for a help context (0 the table of contents).
    QString HelpUrl(int nContext = 0) const;
    void ShowHelp(int nContext = 0);
    // Set when help was asked for (tests read it instead of starting a browser).
    QString m_strLastHelpUrl;
    bool m_bOpenHelpInBrowser = true;

    COXSplashWnd* Splash() const;
    // The printer chosen with Print Setup, which printing starts from.
    QPrinter* Printer();

    bool OnCommand(int nId) override;
    bool OnUpdateCommand(CCmdUI& ui) override;

private:
    void RegisterDocTemplates();
    void RegisterShellCommands();
    QString FindHelpPath() const;

    COptions m_options;
    std::unique_ptr<CSettings> m_pSettings;
    std::unique_ptr<CUserInterface> m_pOwnUI;
    CUserInterface* m_pUI = nullptr;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::vector<CDocument*> m_documents;
    std::vector<QPointer<CDocument>> m_closed;
    QPointer<CMainFrame> m_pMainFrame;
    CCommandRegistry m_commands;
    QString m_strHelpPath;
    mutable QPointer<COXSplashWnd> m_pSplash;
    std::vector<std::string> m_startupTrace;
    std::vector<Plugin> m_plugins;
    std::unique_ptr<QPrinter> m_pPrinter;
};

// Plug-ins of the subsystems the program was built with; velox_qs passes those present to
// CVavApp::AddPlugin. Each library that plugs into the shell defines its function.
void RegisterDiagramViews(CVavApp& app);
void RegisterReportView(CVavApp& app);
