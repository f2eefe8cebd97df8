// Plugs the diagram windows and the cylinder colours page into the shell.
#include "CommandIds.h"
#include "CommandRegistry.h"
#include "DocTemplate.h"
#include "Document.h"
#include "LightSpringView.h"
#include "MainFrame.h"
#include "PAFrame.h"
#include "PAView.h"
#include "PVView.h"
#include "PagerDlgBar.h"
#include "Settings.h"
#include "VCylinderSelection.h"
#include "VavApp.h"
#include "VavDoc.h"

namespace {

// Opens the cylinder dialog for the active document. Check-box changes act immediately through the
// frame. Colours are written to the settings, the document and the reference only on OK.
void OnCylinderColors(CVavApp& app, const CCommandContext& ctx) {
    CVavDoc& doc = ctx.pDoc->Doc();
    CVCylinderSelection dlg(doc, ctx.pFrame);
    // ctx is captured by reference; that is fine because the modal exec below returns before this
    // function does.
    dlg.m_fnSelect = [&ctx](int i, bool bChecked) {
        // The box acts like the cylinder's own menu command: the bar's flags decide.
        CPagerDlgBar* bar = ctx.pFrame->CylinderBar();
        CPagerDlgBar::Flags flags = bar->Selection();
        flags[size_t(i)] = bChecked;
        bar->SetSelection(flags);
        // The command ID for cylinder i is offset from ID_CYLINDER_FIRST, so cylinder 0 uses
        // ID_CYLINDER_FIRST itself.
        ctx.pFrame->OnCylinderCommand(ID_CYLINDER_FIRST + i);
    };
    // On Cancel the chosen colours are dropped, but selection changes already sent through
    // m_fnSelect stay.
    if (dlg.exec() != QDialog::Accepted)
        return;
    for (int i = 0; i < dlg.Cylinders(); ++i) {
        app.Settings().WriteCylinderColor(i, dlg.Color(i));
        doc.GetCylinder(i)->m_crColor = dlg.Color(i);
        // A reference cylinder is recoloured only when a reference is loaded and has a record for
        // index i.
        if (doc.m_bReference && i < doc.RefCylinderRecords())
            doc.GetRefCylinder(i)->m_crColor = dlg.Color(i);
    }
    ctx.pFrame->RefreshCylinderBar();
    // The colour hint lets every view of the document repaint with the new colours.
    ctx.pDoc->UpdateAllViews(nullptr, kHintColors);
}

} // namespace

// Each of the three diagram document types that has a template gets its own view, all sharing one
// settings pointer, and a CPAFrame. A type without a template is skipped.
void RegisterDiagramViews(CVavApp& app) {
    CSettings* pSettings = &app.Settings();
    if (CDocTemplate* t = app.GetDocTemplate(IDR_PATYPE)) {
        t->SetViewFactory([pSettings] { return new CPAView(pSettings); });
        t->SetFrameFactory([] { return new CPAFrame; });
    }
    if (CDocTemplate* t = app.GetDocTemplate(IDR_PVTYPE)) {
        t->SetViewFactory([pSettings] { return new CPVView(pSettings); });
        t->SetFrameFactory([] { return new CPAFrame; });
    }
    if (CDocTemplate* t = app.GetDocTemplate(IDR_LIGHTSPRINGTYPE)) {
        t->SetViewFactory([pSettings] { return new CLightSpringView(pSettings); });
        t->SetFrameFactory([] { return new CPAFrame; });
    }
    // Registered as a document command. app is captured by reference, so it must outlive the
    // registry.
    app.Commands().Add(ID_CYLINDER_COLORS, CCommandRegistry::EOwner::Document,
                       [&app](const CCommandContext& ctx) { OnCylinderColors(app, ctx); });
}
