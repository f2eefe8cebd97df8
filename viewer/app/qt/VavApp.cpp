/*
 * Serves as the viewer's application object: it builds the settings and user interface, registers
 * the document templates, shell commands and plug-ins, creates the main frame, and then opens any
 * file named on the command line. Every document passes through AddDocument, which lists it in
 * m_documents and gives it a P-A window. When a document closes, RemoveDocument moves it to
 * m_closed, where the event loop or the destructor deletes it. Commands for files, recent files,
 * help, print setup and the barplot toolbar are handled in OnCommand, and OnUpdateCommand sets
 * their menu state.
 */
#include "VavApp.h"
#include "AppResources.h"

#include "AboutDlg.h"
#include "CommandIds.h"
#include "Document.h"
#include "MainFrame.h"
#include "MdiChildFrame.h"
#include "PlaceholderView.h"
#include "QtUserInterface.h"
#include "Settings.h"
#include "SplashWnd.h"
#include "VavDoc.h"
#include "View.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

namespace {
// Set by the constructor and returned by Instance; the destructor clears it only if it still
// points at the object being destroyed.
CVavApp* g_pApp = nullptr;

// Newline-separated fields of the P-A template's document string; OnFileOpen builds the open
// dialog's filter from fields 3 and 4.
const char* const kDocString =
    "\nVelox\nVelox Document\nVelox Files (*.vav)\n.vav\nVeloxFileType\nVelox File Type";

// Help context numbers and their pages.
QString HelpPage(int nContext) {
    // Context 1000 has its own page; every other number, including 0 for the table of contents,
    // falls through to the index page.
    switch (nContext) {
    case 1000:
        return QStringLiteral("main-window.html");
    default:
        return QStringLiteral("index.html");
    }
}

// canonicalFilePath resolves links and "." or ".." but returns empty for a file that does not
// exist, so a missing file falls back to absolute paths, which may still differ when one of them
// contains ".." or a link.
bool SamePath(const std::string& a, const std::string& b) {
    const QFileInfo fa(QString::fromStdString(a)), fb(QString::fromStdString(b));
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}
} // namespace

CVavApp::CVavApp() : CVavApp(COptions{}) {}

// The settings are built before the UI is chosen, and the chosen UI is then handed to them. A UI
// passed in the options is borrowed; otherwise a CQtUserInterface is made and owned through
// m_pOwnUI.
CVavApp::CVavApp(COptions options) : m_options(std::move(options)) {
    InitAppResources();
    g_pApp = this;
    m_pSettings = std::make_unique<CSettings>(m_options.strIniPath.empty() ? CIniFile::DefaultPath()
                                                                           : m_options.strIniPath);
    if (m_options.pUI) {
        m_pUI = m_options.pUI;
    } else {
        m_pOwnUI = std::make_unique<CQtUserInterface>();
        m_pUI = m_pOwnUI.get();
    }
    m_pSettings->SetUI(m_pUI);
}

// Documents are closed before anything is deleted, and the loop walks a copy because closing and
// deleting may change m_documents. Entries in m_closed that the event loop has already deleted are
// null QPointers, and deleting null does nothing.
CVavApp::~CVavApp() {
    CloseAllDocuments();
    for (CDocument* d : std::vector<CDocument*>(m_documents))
        delete d;
    m_documents.clear();
    delete m_pMainFrame.data();
    for (const QPointer<CDocument>& d : m_closed)
        delete d.data();
    delete m_pSplash.data();
    if (g_pApp == this)
        g_pApp = nullptr;
}

CMainFrame* CVavApp::MainFrame() const {
    return m_pMainFrame.data();
}

CVavApp* CVavApp::Instance() {
    return g_pApp;
}

// A null argument falls back to the UI this object created, and the settings always follow the
// current UI.
void CVavApp::SetUI(CUserInterface* pUI) {
    m_pUI = pUI ? pUI : m_pOwnUI.get();
    m_pSettings->SetUI(m_pUI);
}

// The arguments are joined so that a path split at blanks comes back whole: {"My", "Run.vav"}
// gives "My Run.vav". {"/E"} gives nothing, but {"-x"} is returned as a file name.
std::optional<std::string> CVavApp::CommandLineFileName(const QStringList& args) {
    const std::string text = args.join(QLatin1Char(' ')).toStdString();
    if (text.empty())
        return std::nullopt;
    if ((text[0] == '-' || text[0] == '/') && text.size() > 1 && (text[1] == 'e' || text[1] == 'E'))
        return std::nullopt;
    return text;
}

bool CVavApp::InitInstance(const QStringList& args) {
    // Each step only appends its name to m_startupTrace; several of the steps do nothing else.
    auto step = [this](const char* name) { m_startupTrace.emplace_back(name); };
    // The socket layer needs no start-up here, and dialogs take the desktop's colours.
    step("sockets");
    step("dialog colours");
    // The recent-file list lives in the settings file and is read when shown; the framework's
    // own profile value is read here.
    m_pSettings->LoadFrameworkProfile();
    step("recent file list");
    RegisterDocTemplates();
    RegisterShellCommands();
    // Plug-ins run after the templates and shell commands exist, so they can set view factories
    // and replace handlers.
    for (const Plugin& fn : m_plugins)
        fn(*this);
    step("document templates");

    m_pMainFrame = new CMainFrame(this);
    if (!m_pMainFrame)
        return false;
    // Only the Qt user interface needs the main frame; a UI supplied by a test is left as it is.
    if (auto* qui = dynamic_cast<CQtUserInterface*>(m_pUI))
        qui->SetMainFrame(m_pMainFrame);
    step("main frame");
    step("shared menu");

    // The file opens only after the main frame exists, because AddDocument creates a window only
    // when there is a main frame.
    const std::optional<std::string> file = CommandLineFileName(args);
    step("command line");

    if (m_options.bShowMainWindow)
        m_pMainFrame->showMaximized();
    step("show main window");

    if (m_options.bSplash && m_options.bShowMainWindow) {
        // Splash creates the window on first use, and it is shown only if the picture loads.
        if (COXSplashWnd* s = Splash(); s && s->LoadBitmap(QStringLiteral(":/velox/splash.svg")))
            s->Show(5000);
    }
    step("splash");
    // Drops are accepted by the main frame; the desktop file registers the file type.
    step("drop files");

    if (file) {
        step("open command-line file");
        // A file that fails to open returns nullptr, which is ignored, so start-up continues
        // without it.
        OpenDocumentFile(*file);
    }

    m_strHelpPath = FindHelpPath();
    step("help path");

    m_pSettings->LoadAtStartup(m_options.strCurrentDir);
    step("settings");

    m_pSettings->CheckClock(m_pUI);
    step("clock");
    // The recent-file menu is rebuilt last, so it includes the file opened above and the settings
    // just loaded.
    m_pMainFrame->RebuildRecentFiles();
    return true;
}

// Created on first use and kept for the whole run, so choices made in Print Setup carry over to
// later printing.
QPrinter* CVavApp::Printer() {
    if (!m_pPrinter)
        m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_pPrinter.get();
}

// The method is const but creates the window through the mutable QPointer; if the window is
// deleted elsewhere, the pointer turns null and the next call makes a new one.
COXSplashWnd* CVavApp::Splash() const {
    if (!m_pSplash)
        m_pSplash = new COXSplashWnd;
    return m_pSplash;
}

// ---------------------------------------------------------------------------------------------
// Templates

void CVavApp::RegisterDocTemplates() {
    // Only the P-A template gets a view factory and closes its document. The other three templates
    // carry a document string and title only.
    auto pa = std::make_unique<CDocTemplate>(IDR_PATYPE, QString::fromLatin1(kDocString),
                                             QStringLiteral("P-A Diagram"));
    pa->SetClosesDocument(true);
    pa->SetViewFactory([] { return new CPlaceholderView; });
    m_templates.push_back(std::move(pa));
    m_templates.push_back(std::make_unique<CDocTemplate>(
        IDR_PVTYPE, QStringLiteral("\nVelox\nVelox P-V Diagram\n\n\n\n"),
        QStringLiteral("P-V Diagram")));
    m_templates.push_back(std::make_unique<CDocTemplate>(
        IDR_LIGHTSPRINGTYPE, QStringLiteral("\nVelox\nVelox Light Spring Diagram\n\n\n\n"),
        QStringLiteral("LightSpring Diagram")));
    m_templates.push_back(std::make_unique<CDocTemplate>(
        IDR_REPORTTYPE, QStringLiteral("\nVelox\nVelox Report\n\n\n\n"), QStringLiteral("Report")));
}

// Returns the first template with a matching id, or nullptr if no template has that id.
CDocTemplate* CVavApp::GetDocTemplate(int nResourceId) const {
    for (const auto& t : m_templates)
        if (t->GetResourceId() == nResourceId)
            return t.get();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Documents

CDocument* CVavApp::OpenDocumentFile(const std::string& strPath) {
    // An empty path is passed through unchanged; any other path is made absolute, so the duplicate
    // check and the recent-file list hold full paths.
    std::string path = strPath;
    if (!path.empty())
        path = QFileInfo(QString::fromStdString(strPath)).absoluteFilePath().toStdString();
    // A file that is already open is shown, not read twice.
    for (CDocument* d : m_documents)
        if (!d->IsClosing() && !d->GetPathName().empty() && SamePath(d->GetPathName(), path)) {
            if (m_pMainFrame) {
                std::vector<CMdiChildFrame*> frames = d->Frames();
                if (!frames.empty())
                    m_pMainFrame->MdiArea()->setActiveSubWindow(frames.front());
            }
            return d;
        }
    // The document stays owned here until AddDocument, so a failed open frees it.
    auto pDoc = std::make_unique<CDocument>(m_pSettings.get());
    if (!pDoc->Doc().OnOpenDocument(path))
        return nullptr;
    pDoc->Doc().SetModifiedFlag(false);
    // The recent-file list stores the document's own path name when it has one, and otherwise the
    // absolute path computed above.
    AddToRecentFileList(pDoc->GetPathName().empty() ? path : pDoc->GetPathName());
    return AddDocument(std::move(pDoc));
}

CDocument* CVavApp::OpenNewDocument() {
    auto pDoc = std::make_unique<CDocument>(m_pSettings.get());
    if (!pDoc->Doc().OnNewDocument())
        return nullptr;
    return AddDocument(std::move(pDoc));
}

CDocument* CVavApp::AddDocument(std::unique_ptr<CDocument> pDoc) {
    // Ownership passes to m_documents; the destructor deletes the document, or it moves to
    // m_closed when it closes.
    CDocument* d = pDoc.release();
    m_documents.push_back(d);
    // The cylinder bar starts with cylinder 1 selected; the document starts the same way, so
    // the first diagram is not empty.
    CVavDoc& doc = d->Doc();
    // Only cylinders that have records are checked. For example, with four such cylinders all
    // unselected, cylinder 0 becomes selected; with no records, nothing changes.
    bool bAny = false;
    for (int i = 0; i < doc.CylindersWithRecords(); ++i)
        bAny = bAny || doc.GetCylinder(i)->m_bSelected != 0;
    if (!bAny && doc.CylinderRecords() > 0)
        doc.GetCylinder(0)->m_bSelected = 1;
    // Before InitInstance there is no main frame, so the document is listed but gets no window.
    if (m_pMainFrame)
        m_pMainFrame->CreateDocumentFrame(GetDocTemplate(IDR_PATYPE), d);
    d->SyncModified();
    return d;
}

void CVavApp::RemoveDocument(CDocument* pDoc) {
    // Entries the event loop has already deleted have become null and are pruned first, so
    // m_closed does not keep growing.
    m_documents.erase(std::remove(m_documents.begin(), m_documents.end(), pDoc), m_documents.end());
    // Deleted by the event loop; whatever it has not reached when the program ends goes then.
    m_closed.erase(std::remove(m_closed.begin(), m_closed.end(), nullptr), m_closed.end());
    m_closed.emplace_back(pDoc);
}

void CVavApp::UpdateAllDocuments(int nHint) {
    // The loop walks a copy, so documents added or removed during an update cannot invalidate it.
    for (CDocument* d : std::vector<CDocument*>(m_documents))
        if (!d->IsClosing())
            d->UpdateAllViews(nullptr, nHint);
}

bool CVavApp::SaveAllModified() {
    // Stops at the first document whose save prompt returns false; documents before it have
    // already been handled.
    for (CDocument* d : std::vector<CDocument*>(m_documents))
        if (!d->IsClosing() && !d->SaveModified())
            return false;
    return true;
}

void CVavApp::CloseAllDocuments() {
    // The loop walks a copy because each OnCloseDocument reaches RemoveDocument, which erases from
    // m_documents.
    for (CDocument* d : std::vector<CDocument*>(m_documents))
        d->OnCloseDocument();
}

// ---------------------------------------------------------------------------------------------
// Files and help

void CVavApp::OnFileOpen() {
    CDocTemplate* t = GetDocTemplate(IDR_PATYPE);
    CFileDialogRequest req;
    req.bSave = false;
    req.strTitle = "Open";
    // The filter pairs field 3 as the description with "*" plus field 4 as the pattern, then adds
    // an entry for all files.
    req.strFilter = t->GetDocStringField(3).toStdString() + "|*" +
                    t->GetDocStringField(4).toStdString() + "|All Files (*.*)|*||";
    req.strDefaultExt = "vav";
    req.strInitialPath = m_pSettings->StartDirectory();
    const CFileDialogResult res = m_pUI->FileDialog(req);
    // Nothing happens if the dialog is cancelled or returns an empty path.
    if (res.bAccepted && !res.strPath.empty())
        OpenDocumentFile(res.strPath);
}

void CVavApp::AddToRecentFileList(const std::string& strPath) {
    // Empty paths are ignored, and the menus are rebuilt only once a main frame exists.
    if (strPath.empty())
        return;
    m_pSettings->AddRecentFile(strPath);
    if (m_pMainFrame)
        m_pMainFrame->RebuildRecentFiles();
}

std::vector<std::string> CVavApp::RecentFiles() const {
    return m_pSettings->ReadRecentFiles();
}

QString CVavApp::FindHelpPath() const {
    const QString exeDir = QCoreApplication::applicationDirPath();
    QStringList candidates;
    // The first candidate that contains index.html wins, and the environment variable is tried
    // first. For example, with the program at /opt/v/bin, an installed help folder is returned
    // cleaned as /opt/v/share/velox_qs/help.
    if (qEnvironmentVariableIsSet("VELOX_QS_HELP"))
        candidates << qEnvironmentVariable("VELOX_QS_HELP");
    // Beside the program in the build tree, below its prefix when installed.
    candidates << exeDir + QStringLiteral("/help")
               << exeDir + QStringLiteral("/../share/velox_qs/help");
    for (const QString& c : candidates)
        if (!c.isEmpty() && QFileInfo::exists(c + QStringLiteral("/index.html")))
            return QDir::cleanPath(c);
    // If no candidate has the pages, the folder beside the program is returned unchecked, and
    // ShowHelp then reports the missing page.
    return exeDir + QStringLiteral("/help");
}

QString CVavApp::HelpUrl(int nContext) const {
    return QUrl::fromLocalFile(m_strHelpPath + QLatin1Char('/') + HelpPage(nContext)).toString();
}

void CVavApp::ShowHelp(int nContext) {
    const QString page = m_strHelpPath + QLatin1Char('/') + HelpPage(nContext);
    // If the page is missing, a warning is shown and m_strLastHelpUrl keeps its previous value.
    if (!QFileInfo::exists(page)) {
        m_pUI->MessageBox("The help pages could not be found:\n" + page.toStdString(),
                          MbButtons::Ok, MbIcon::Warning);
        return;
    }
    m_strLastHelpUrl = HelpUrl(nContext);
    // With m_bOpenHelpInBrowser false, the URL is only recorded, which is how tests check help
    // without a browser.
    if (m_bOpenHelpInBrowser)
        QDesktopServices::openUrl(QUrl(m_strLastHelpUrl));
}

// ---------------------------------------------------------------------------------------------
// Commands of the application object

bool CVavApp::OnUpdateCommand(CCmdUI& ui) {
    const int id = ui.m_nID;
    // Each recent-file id is enabled only when that many entries exist: with two recent files,
    // FILE1 and FILE2 are enabled and the rest are disabled. Ids this object does not handle
    // return false.
    if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + CSettings::kRecentFiles) {
        ui.Enable(id - ID_FILE_MRU_FILE1 < int(RecentFiles().size()));
        return true;
    }
    switch (id) {
    case ID_FILE_OPEN:
    case ID_FILE_PRINT_SETUP:
    case ID_APP_EXIT:
    case ID_APP_ABOUT:
    case ID_HELP_INDEX:
    case ID_HELP:
    case ID_CONTEXT_HELP:
        return true;
    case ID_VIEW_BARPLOT_TOOLBAR:
        // The item is unchecked when there is no main frame.
        ui.SetCheck(m_pMainFrame && m_pMainFrame->BarplotToolBar()->isVisible());
        return true;
    default:
        return false;
    }
}

bool CVavApp::OnCommand(int nId) {
    if (nId >= ID_FILE_MRU_FILE1 && nId < ID_FILE_MRU_FILE1 + CSettings::kRecentFiles) {
        // The list is read fresh from the settings. An id past its end does nothing, and an entry
        // whose file fails to open is erased and the list written back. An already open file
        // returns its document, so its entry is kept.
        std::vector<std::string> files = RecentFiles();
        const size_t k = size_t(nId - ID_FILE_MRU_FILE1);
        if (k < files.size() && !OpenDocumentFile(files[k])) {
            // A file that cannot be opened any more leaves the list.
            files.erase(files.begin() + std::ptrdiff_t(k));
            m_pSettings->WriteRecentFiles(files);
            if (m_pMainFrame)
                m_pMainFrame->RebuildRecentFiles();
        }
        return true;
    }
    switch (nId) {
    case ID_FILE_OPEN:
        OnFileOpen();
        return true;
    case ID_FILE_PRINT_SETUP: {
        // The dialog edits the shared printer from Printer(), so its settings persist.
        QPageSetupDialog dlg(Printer(), m_pMainFrame);
        dlg.exec();
        return true;
    }
    case ID_APP_EXIT:
        if (m_pMainFrame)
            m_pMainFrame->close();
        return true;
    case ID_APP_ABOUT: {
        CAboutDlg dlg(m_pMainFrame);
        dlg.exec();
        return true;
    }
    case ID_HELP_INDEX:
    case ID_HELP:
        // Help Index and Help both open context 0; context help opens page 1000.
        ShowHelp(0);
        return true;
    case ID_CONTEXT_HELP:
        ShowHelp(1000);
        return true;
    case ID_VIEW_BARPLOT_TOOLBAR:
        if (m_pMainFrame)
            m_pMainFrame->BarplotToolBar()->setVisible(
                !m_pMainFrame->BarplotToolBar()->isVisible());
        return true;
    default:
        return false;
    }
}
