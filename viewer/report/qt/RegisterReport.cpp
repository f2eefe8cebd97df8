// Plugs the report window, the page setup dialog and the PDF command into the shell.
#include "CommandIds.h"
#include "CommandRegistry.h"
#include "DocTemplate.h"
#include "Document.h"
#include "MainFrame.h"
#include "Report.h"
#include "ReportFrame.h"
#include "ReportPage.h"
#include "ReportSetup.h"
#include "VavApp.h"
#include "VavDoc.h"

namespace {

void OnReportPagesSetup(CVavApp& app, const CCommandContext& ctx) {
    CVavDoc& doc = ctx.pDoc->Doc();
    CReportPage dlg(doc.m_ReportSetup, doc.m_nReportOptions, ReportCylinders(doc),
                    AnyFuelTrace(doc), app.UI(), ctx.pFrame);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const CReportPageModel& m = dlg.Model();
    if (m.m_Pages == doc.m_ReportSetup && m.m_nPages == doc.m_nReportOptions)
        return;
    doc.m_ReportSetup = m.m_Pages;
    doc.m_nReportOptions = m.m_nPages;
    // A changed setup is part of the file: closing asks to save it.
    ctx.pDoc->SetModifiedFlag();
    ctx.pDoc->UpdateAllViews(nullptr);
}

} // namespace

void RegisterReportView(CVavApp& app) {
    if (CDocTemplate* t = app.GetDocTemplate(IDR_REPORTTYPE)) {
        t->SetViewFactory([] { return new CReport; });
        t->SetFrameFactory([] { return new CReportFrame; });
    }
    using EOwner = CCommandRegistry::EOwner;
    app.Commands().Add(ID_REPORT_PAGES_SETUP, EOwner::Document,
                       [&app](const CCommandContext& ctx) { OnReportPagesSetup(app, ctx); });
    // The report window carries out the PDF command itself; from any other window of the
    // document the command opens (or activates) the report window first.
    app.Commands().Add(ID_REPORT_PDF, EOwner::Document, [&app](const CCommandContext& ctx) {
        CMdiChildFrame* f = ctx.pFrame->OpenDocumentView(app.GetDocTemplate(IDR_REPORTTYPE));
        if (auto* pReport = f ? qobject_cast<CReport*>(f->GetView()) : nullptr)
            pReport->OnReportPdf();
    });
}
