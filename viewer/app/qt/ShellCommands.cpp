// Document commands the shell carries out itself: closing and saving, the diagram windows,
// preferences, and mailing when the mail dialog is built in.
#include "CommandIds.h"
#include "DocTemplate.h"
#include "Document.h"
#include "MainFrame.h"
#include "MdiChildFrame.h"
#include "Preferences.h"
#include "Settings.h"
#include "VavApp.h"
#include "VavDoc.h"

#include "CalibrationData.h"
#include "CsvExport.h"
#include "CylinderSheet.h"
#include "TdcCorrection.h"
#include "UserInterface.h"
#include "UserVariables.h"
#include "View.h"

#include "ViewerDeviceHost.h"

#include "SendMailDialog.h"

// Adds the document-level commands to m_commands; each handler receives a CCommandContext with the
// document, frame and view the command is aimed at.
void CVavApp::RegisterShellCommands() {
    using EOwner = CCommandRegistry::EOwner;
    CCommandRegistry& reg = m_commands;

    reg.Add(ID_FILE_CLOSE, EOwner::Document, [](const CCommandContext& ctx) {
        // The document closes only when SaveModified agrees, after asking about any unsaved
        // changes.
        if (ctx.pDoc->SaveModified())
            ctx.pDoc->OnCloseDocument();
    });
    reg.Add(ID_FILE_SAVE, EOwner::Document, [this](const CCommandContext& ctx) {
        // A changed path name after saving shows the save went through Save As, and only then does
        // the file join the recent list.
        const std::string before = ctx.pDoc->GetPathName();
        if (ctx.pDoc->Doc().SaveToDataFolder() == CVavDoc::SAVE_OK &&
            ctx.pDoc->GetPathName() != before)
            AddToRecentFileList(ctx.pDoc->GetPathName()); // it went through Save As
        // The views are refreshed whether or not the save succeeded.
        ctx.pDoc->UpdateAllViews(nullptr);
    });
    reg.Add(ID_FILE_SAVE_AS, EOwner::Document, [this](const CCommandContext& ctx) {
        if (ctx.pDoc->Doc().SaveAs() == CVavDoc::SAVE_OK)
            AddToRecentFileList(ctx.pDoc->GetPathName());
        ctx.pDoc->UpdateAllViews(nullptr);
    });
    reg.Add(ID_PREFERENCES, EOwner::Document, [this](const CCommandContext& ctx) {
        CPreferences dlg(*m_pSettings, ctx.pFrame);
        if (dlg.exec() != QDialog::Accepted)
            return;
        // The settings change only after OK.
        dlg.ApplyToSettings();
        // Colours, curves and wording are the whole program's: every document redraws.
        UpdateAllDocuments(kHintSettings);
    });

    // Diagram and report windows; a kind is offered once its view is plugged in.
    const std::pair<int, int> windows[] = {{ID_DIAGRAM_PA, IDR_PATYPE},
                                           {ID_DIAGRAM_PV, IDR_PVTYPE},
                                           {ID_DIAGRAM_LIGHTSPRING, IDR_LIGHTSPRINGTYPE},
                                           {ID_GENERATE_REPORT, IDR_REPORTTYPE}};
    for (const auto& [id, tmpl] : windows) {
        // Copied into a plain variable because a lambda cannot capture a structured binding before
        // C++20.
        const int t = tmpl;
        reg.Add(
            id, EOwner::Document,
            [this, t](const CCommandContext& ctx) {
                // Opens a new window of template t on the active document.
                ctx.pFrame->OpenDocumentView(GetDocTemplate(t));
            },
            [this, t](const CCommandContext&, CCmdUI& ui) {
                CDocTemplate* p = GetDocTemplate(t);
                // The command stays disabled while the template is missing or has no view factory.
                ui.Enable(p && p->HasViewFactory());
            });
    }

    // Hand-entered data and the export.
    reg.Add(ID_EXPORT_CSV, EOwner::Document,
            [](const CCommandContext& ctx) { ExportCsv(ctx.pDoc->Doc()); });
    reg.Add(ID_USER_VARIABLES, EOwner::Document, [this](const CCommandContext& ctx) {
        // The views are refreshed only when the edit returns true.
        if (EditUserVariables(ctx.pDoc->Doc(), *m_pUI))
            ctx.pDoc->UpdateAllViews(nullptr);
    });
    reg.Add(ID_ADDITIONAL_CYL_PARAMS, EOwner::Document, [this](const CCommandContext& ctx) {
        if (EditCylinderData(ctx.pDoc->Doc(), *m_pUI))
            ctx.pDoc->UpdateAllViews(nullptr);
    });
    // The current cylinder of the active P-α view; nothing for other kinds of window.
    reg.Add(
        ID_CALIBRATION_DATA, EOwner::Document,
        [this](const CCommandContext& ctx) {
            // Views without a current cylinder give -1, and the index is also checked against the
            // document's cylinder records before use.
            const int i = ctx.pView ? ctx.pView->GetCurrentCylinder() : -1;
            if (i >= 0 && i < ctx.pDoc->Doc().CylinderRecords())
                ShowCalibrationData(*ctx.pDoc->Doc().GetCylinder(i), *m_pUI);
        },
        [this](const CCommandContext& ctx, CCmdUI& ui) {
            // Enabled only when the active child window belongs to the P-α template and its view
            // has a current cylinder selected.
            ui.Enable(ctx.pFrame->ActiveChildFrame() &&
                      ctx.pFrame->ActiveChildFrame()->GetDocTemplate() ==
                          GetDocTemplate(IDR_PATYPE) &&
                      ctx.pView && ctx.pView->GetCurrentCylinder() >= 0);
        });

    // Rotates every cylinder's traces so their maxima sit where TDC belongs, after asking.
    reg.Add(ID_AUTO_TDC, EOwner::Document, [](const CCommandContext& ctx) {
        if (AutomaticTdcAdjustment(ctx.pDoc->Doc()))
            ctx.pDoc->UpdateAllViews(nullptr);
    });

    RegisterDeviceCommands(*this);

    reg.Add(ID_SEND_MAIL, EOwner::Document, [this](const CCommandContext& ctx) {
        // SaveForMail returns the file to attach, and an empty path means there is nothing to
        // send; SyncModified runs in both cases.
        const std::string path = ctx.pDoc->Doc().SaveForMail();
        ctx.pDoc->SyncModified();
        if (path.empty())
            return;
        // The dialog edits a copy, so its changes are kept and written only when Run returns true.
        CMailSettings mail = m_pSettings->m_Mail;
        if (CSendMailDialog::Run(mail, QString::fromStdString(path), ctx.pFrame)) {
            m_pSettings->m_Mail = mail;
            m_pSettings->WriteMailSettings(mail);
        }
    });
}
