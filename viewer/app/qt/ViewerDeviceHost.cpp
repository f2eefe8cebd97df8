/*
 * Connects the instrument and engine-library commands to the viewer. Documents they read become
 * P-A windows through CVavApp::AddDocument, their questions become list dialogs parented to the
 * main frame, and document lookups compare CVavDoc addresses against the open documents.
 * RegisterDeviceCommands shares one data manager and one host among all handlers and keeps both
 * alive for as long as the registry holds those handlers.
 */
#include "ViewerDeviceHost.h"

#include "CommandIds.h"
#include "DSDataMngr.h"
#include "DeviceCommands.h"
#include "Document.h"
#include "EngineCommands.h"
#include "EngineParameters.h"
#include "ListChoiceDialog.h"
#include "MainFrame.h"
#include "MdiChildFrame.h"
#include "Settings.h"
#include "VavApp.h"
#include "VavDoc.h"

#include <QApplication>

namespace {
// Copies each row's columns and present flag into the dialog's row type, keeping the same order so
// a chosen index matches the caller's list.
std::vector<CListChoiceDialog::CRow> Rows(const std::vector<CListRow>& rows) {
    std::vector<CListChoiceDialog::CRow> out;
    for (const CListRow& r : rows)
        out.push_back({r.cols, r.bPresent});
    return out;
}
} // namespace

CDocEnvironment& CViewerDeviceHost::DocEnvironment() {
    return m_app.Settings();
}

CUserInterface& CViewerDeviceHost::UI() {
    return m_app.UI();
}

CVavDoc& CViewerDeviceHost::ShowDocument(std::unique_ptr<CVavDoc> pDoc,
                                         const std::string& strTitle) {
    CDocument* d = m_app.AddDocument(std::make_unique<CDocument>(std::move(pDoc)));
    // An empty title leaves each frame's own caption; otherwise every frame of the new document
    // gets it.
    if (!strTitle.empty())
        for (CMdiChildFrame* f : d->Frames())
            f->SetTitle(QString::fromStdString(strTitle));
    return d->Doc();
}

void CViewerDeviceHost::CloseDocument(CVavDoc& doc) {
    // Finds the wrapper by CVavDoc address and returns at once, because closing removes the
    // document from the list being iterated. An unknown doc does nothing.
    for (CDocument* d : m_app.Documents())
        if (&d->Doc() == &doc) {
            d->OnCloseDocument();
            return;
        }
}

std::optional<int> CViewerDeviceHost::ChooseRecord(const std::string& strTitle,
                                                   const std::vector<CListRow>& rows) {
    const bool bMarine = m_app.Settings().m_nInstallation != 0;
    // Uploading may go to an empty slot; reading needs a record.
    const bool bUpload = strTitle.rfind("Upload", 0) == 0;
    CListChoiceDialog dlg(QString::fromStdString(strTitle), DeviceLists::RecordColumns(bMarine),
                          Rows(rows), bUpload, CListChoiceDialog::RecordStyle(), UI(),
                          m_app.MainFrame());
    if (dlg.exec() != QDialog::Accepted || dlg.Choice() < 0)
        return std::nullopt;
    // The dialog's index counts from 0 and the caller's from 1, so the first row gives 1;
    // cancelling or having no selection gives nothing.
    return dlg.Choice() + 1;
}

std::optional<int> CViewerDeviceHost::ChooseEngine(int nMode, const std::vector<CListRow>& rows) {
    static const char* const titles[] = {"Save Engine Data", "Read Engine Data", "Select Engine"};
    const bool bMarine = m_app.Settings().m_nInstallation != 0;
    // The mode is clamped, so 5 gives "Select Engine" and -1 gives "Save Engine Data". Only mode 0
    // passes the flag that uploads pass.
    CListChoiceDialog dlg(QString::fromLatin1(titles[std::clamp(nMode, 0, 2)]),
                          DeviceLists::EngineColumns(bMarine), Rows(rows), nMode == 0,
                          CListChoiceDialog::EngineStyle(), UI(), m_app.MainFrame());
    if (dlg.exec() != QDialog::Accepted || dlg.Choice() < 0)
        return std::nullopt;
    return dlg.Choice() + 1;
}

void CViewerDeviceHost::ShowDeviceData(const std::vector<std::string>& lines) {
    CDeviceDataDialog dlg(lines, m_app.MainFrame());
    dlg.exec();
}

bool CViewerDeviceHost::EditEngineParameters(CVavDoc& doc) {
    if (!EditEngineAndTdcData(doc, UI()))
        return false;
    // The search does not stop after a match because updating views leaves the document list
    // unchanged.
    for (CDocument* d : m_app.Documents())
        if (&d->Doc() == &doc) {
            d->UpdateAllViews(nullptr);
        }
    return true;
}

void CViewerDeviceHost::ShowBusy(bool bShow) {
    // Qt stacks override cursors, so each true call needs a matching false call to restore the
    // previous cursor.
    if (bShow)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void RegisterDeviceCommands(CVavApp& app) {
    using EOwner = CCommandRegistry::EOwner;
    CCommandRegistry& reg = app.Commands();
    // One channel to the instrument for the whole run.
    auto mngr = std::make_shared<CDSDataMngr>();
    auto host = std::make_shared<CViewerDeviceHost>(app);
    auto dev = std::make_shared<CDeviceCommands>(*mngr, *host);
    auto eng = std::make_shared<CEngineCommands>(*mngr, *host);
    // Each registered handler captures copies of mngr and host, so both stay alive as long as any
    // handler does, even after this function returns.
    auto keep = [mngr, host](auto fn) {
        return [mngr, host, fn](const CCommandContext& ctx) { fn(ctx); };
    };
    reg.Add(ID_READ_DEVICE_INFO, EOwner::App, keep([dev](auto&) { dev->OnReadDeviceInfo(); }));
    reg.Add(ID_READ_ACTIVE_RECORD, EOwner::App, keep([dev](auto&) { dev->OnReadActiveRecord(); }));
    reg.Add(ID_READ_RECORD, EOwner::App, keep([dev](auto&) { dev->OnReadRecord(); }));
    reg.Add(ID_REPLICATE_RECORDS, EOwner::App, keep([dev](auto&) { dev->OnReplicateRecords(); }));
    // Document-owned commands read ctx.pDoc, so they run only with a document in context.
    reg.Add(ID_UPLOAD_RECORD, EOwner::Document,
            keep([dev](const CCommandContext& ctx) { dev->OnUploadRecord(ctx.pDoc->Doc()); }));
    reg.Add(ID_READ_ENGINE, EOwner::App, keep([eng](auto&) { eng->OnReadEngineFile(); }));
    reg.Add(ID_REMOVE_ENGINE, EOwner::App, keep([eng](auto&) { eng->OnRemoveEngineFile(); }));
    reg.Add(ID_REPLICATE_ENGINE, EOwner::App, keep([eng](auto&) { eng->OnReplicateEngines(); }));
    reg.Add(ID_SAVE_ENGINE_LIB, EOwner::Document,
            keep([eng](const CCommandContext& ctx) { eng->OnSaveEngineFile(ctx.pDoc->Doc()); }));
    reg.Add(ID_SAVE_ENGINE, EOwner::Document,
            keep([eng](const CCommandContext& ctx) { eng->OnSaveEngineDevice(ctx.pDoc->Doc()); }));
    reg.Add(ID_NEW_ENGINE, EOwner::App, keep([eng](auto&) { eng->OnNewEngine(); }));
    reg.Add(ID_EDIT_ENGINE, EOwner::App, keep([eng](auto&) { eng->OnEditEngineDevice(); }));
    reg.Add(ID_EDIT_ENGINE_DOC, EOwner::Document, keep([host](const CCommandContext& ctx) {
                host->EditEngineParameters(ctx.pDoc->Doc());
            }));
}
