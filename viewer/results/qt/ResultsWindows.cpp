/*
 * Registers the document commands for floating bar-plot and results-table windows, their opacity
 * and colour, the deviation sheet and the reference file. Per-document state lives in
 * CResultsDocState: window slots, open flags by parameter, the active bar plot and the two tables.
 * Opening creates the window, records it and adds it to the document as a floating window. Its
 * m_fnClosed calls the matching close function while the document lives, else just deletes the
 * window later. Commands on the active bar plot clear m_pActiveBarplot after they run.
 */
#include "ResultsWindows.h"

#include "BarParameters.h"
#include "BarplotColorDialog.h"
#include "CommandIds.h"
#include "DeviationSheet.h"
#include "DocTemplate.h"
#include "Document.h"
#include "LayeredWindows.h"
#include "MainFrame.h"
#include "MdiChildFrame.h"
#include "PagerDlgBar.h"
#include "Reference.h"
#include "ReferenceFile.h"
#include "ResultsDocState.h"
#include "Settings.h"
#include "TranspProperties.h"
#include "TranspResults.h"
#include "TransparentBarplot.h"
#include "VavApp.h"
#include "VavDoc.h"
#include "View.h"

#include <QApplication>

namespace {

using EOwner = CCommandRegistry::EOwner;

CResultsDocState& State(CDocument& doc) {
    return doc.Extension<CResultsDocState>();
}

bool IsDiagramFrame(const CMdiChildFrame* f) {
    const CDocTemplate* t = f ? f->GetDocTemplate() : nullptr;
    if (!t)
        return false;
    const int id = t->GetResourceId();
    // Only the P-α, P-V and light-spring templates count as diagram frames.
    return id == IDR_PATYPE || id == IDR_PVTYPE || id == IDR_LIGHTSPRINGTYPE;
}

void RunOpacityDialog(QWidget* pWnd, int nOpacity, std::function<void(int)> fnSet) {
    CTranspProperties dlg(pWnd);
    dlg.m_nOpacity = nOpacity;
    dlg.m_fnSetOpacity = std::move(fnSet);
    dlg.exec();
}

// A click on a table cell: every P-α view of the document shows that point of the cylinder,
// when the cylinder is drawn and a diagram window is the active one.
void MoveCursors(CVavApp& app, CDocument& doc, int nCylinder, int nId) {
    const CCylinder* c = doc.Doc().GetCylinder(nCylinder);
    CMainFrame* frame = app.MainFrame();
    // Nothing moves when the cylinder is missing or unselected, there is no main frame, or the
    // active child is not a diagram frame.
    if (!c || !c->m_bSelected || !frame || !IsDiagramFrame(frame->ActiveChildFrame()))
        return;
    CDocTemplate* pa = app.GetDocTemplate(IDR_PATYPE);
    for (CMdiChildFrame* f : doc.Frames())
        if (f->GetDocTemplate() == pa && f->GetView())
            f->GetView()->MoveCursorToPoint(nCylinder, nId);
}

void OnReferenceFile(CVavApp& app, CDocument& doc) {
    CSettings& s = app.Settings();
    CReferenceFile dlg(s.m_strReference1, s.UseReference(), app.UI(), app.MainFrame());
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The chosen path is stored even when the reference is not used or fails to load.
    s.WriteReferencePath(dlg.Path());
    CVavDoc& d = doc.Doc();
    if (dlg.Use()) {
        // On failure the core has shown "Reference file not found ...".
        const bool bLoaded = ApplyReferenceChoice(d, dlg.Path(), true);
        if (bLoaded)
            s.WriteReferenceUsed(true);
        // The use flag follows the load result; on failure the stored "used" flag is left as it
        // was.
        s.SetUseReference(bLoaded);
    } else {
        s.WriteReferenceUsed(false);
        s.SetUseReference(false);
        d.m_bReference = 0;
    }
    if (CMainFrame* frame = app.MainFrame())
        frame->CylinderBar()->SetReferenceMode(s.UseReference() && d.m_bReference);
    doc.UpdateAllViews(nullptr);
}

void OnDeviationPercent(CVavApp& app) {
    CDeviation sheet(app.Settings(), app.UI(), app.MainFrame());
    // exec is modal, so the sheet and this reference to app do not outlive the call.
    sheet.m_fnRedraw = [&app] { RedrawBarplots(app); };
    sheet.m_fnChooseColor = &CBarplotColorDialog::ChooseColor;
    sheet.exec();
}

} // namespace

// Returns null when k has no bar parameter, its window is already open, no slot is free, or there
// is no active child frame.
CTransparentBarplot* OpenBarplot(CVavApp& app, CDocument& doc, int k) {
    CResultsDocState& st = State(doc);
    if (!FindBarParameter(k) || st.m_bBarplotOpen[size_t(k)])
        return nullptr;
    // A full set of slots opens nothing and leaves the command unchecked.
    const int nSlot = st.FreeSlot();
    CMainFrame* frame = app.MainFrame();
    CMdiChildFrame* child = frame ? frame->ActiveChildFrame() : nullptr;
    if (nSlot < 0 || !child)
        return nullptr;
    st.m_bBarplotOpen[size_t(k)] = true;
    st.m_nNextBarplot = k;
    auto* w = new CTransparentBarplot(frame, &doc, &app.Settings(), k);
    // Every fifth window opens where the first did.
    const int o = (st.m_nBarplotCount % 4) * 30;
    w->move(child->mapToGlobal(QPoint(0, 0)) + QPoint(o, o));
    st.m_pBarplots[size_t(nSlot)] = w;
    ++st.m_nBarplotCount;
    doc.AddFloatingWindow(w, CDocument::EFloatKind::Barplot);
    // A QPointer lets the closed callback notice that the document has been deleted.
    QPointer<CDocument> pDoc(&doc);
    w->m_fnClosed = [pDoc](CTransparentBarplot* pWnd) {
        if (pDoc)
            CloseBarplot(*pDoc, pWnd);
        else
            pWnd->deleteLater();
    };
    w->FadeIn(65);
    return w;
}

void CloseBarplot(CDocument& doc, CTransparentBarplot* pWnd) {
    CResultsDocState& st = State(doc);
    // Open flags are indexed by parameter, while m_pBarplots is indexed by slot, so the window's
    // slot is found by search below.
    st.m_bBarplotOpen[size_t(pWnd->Parameter() % CResultsDocState::kSlots)] = false;
    for (auto& slot : st.m_pBarplots)
        if (slot == pWnd) {
            slot = nullptr;
            --st.m_nBarplotCount;
        }
    if (st.m_pActiveBarplot == pWnd)
        st.m_pActiveBarplot = nullptr;
    doc.RemoveFloatingWindow(pWnd);
    // deleteLater defers deletion until control returns to the event loop, as this runs from the
    // window's own closed callback.
    pWnd->deleteLater();
}

CTranspResults* ToggleTable(CVavApp& app, CDocument& doc, bool bRelative) {
    QPointer<CTranspResults>& slot = State(doc).m_pTables[bRelative ? 1 : 0];
    // A second use of the command closes the open table with a beep and returns null.
    if (slot) {
        QApplication::beep();
        CloseTable(doc, slot);
        return nullptr;
    }
    auto* w = new CTranspResults(app.MainFrame(), &doc, &app.Settings(), bRelative, &app.UI());
    slot = w;
    doc.AddFloatingWindow(w, CDocument::EFloatKind::Table);
    QPointer<CDocument> pDoc(&doc);
    w->m_fnClosed = [pDoc](CTranspResults* pWnd) {
        if (pDoc)
            CloseTable(*pDoc, pWnd);
        else
            pWnd->deleteLater();
    };
    w->m_fnMoveCursor = [&app, pDoc](int nCylinder, int nId) {
        if (pDoc)
            MoveCursors(app, *pDoc, nCylinder, nId);
    };
    w->m_fnOpacityDialog = [](CTranspResults* pWnd) {
        RunOpacityDialog(pWnd, pWnd->Opacity(), [pWnd](int p) { pWnd->SetOpacity(p); });
    };
    w->FadeIn();
    return w;
}

void CloseTable(CDocument& doc, CTranspResults* pWnd) {
    for (auto& slot : State(doc).m_pTables)
        if (slot == pWnd)
            slot = nullptr;
    doc.RemoveFloatingWindow(pWnd);
    pWnd->hide();
    pWnd->deleteLater();
}

void RedrawBarplots(CVavApp& app) {
    for (CDocument* doc : app.Documents())
        for (QWidget* w : doc->FloatingWindows(CDocument::EFloatKind::Barplot))
            w->update();
}

void RegisterResultsWindows(CVavApp& app) {
    CCommandRegistry& reg = app.Commands();
    for (int k = 0; k < kBarParameters; ++k) {
        if (!FindBarParameter(k))
            continue; // indexes 1 and 5 carry no parameter
        reg.Add(
            BarplotCommandOfIndex(k), EOwner::Document,
            [&app, k](const CCommandContext& ctx) { OpenBarplot(app, *ctx.pDoc, k); },
            [k](const CCommandContext& ctx, CCmdUI& ui) {
                ui.SetCheck(State(*ctx.pDoc).m_bBarplotOpen[size_t(k)]);
            });
    }
    reg.Add(
        ID_ADJUST_OPACITY, EOwner::Document,
        [](const CCommandContext& ctx) {
            CResultsDocState& st = State(*ctx.pDoc);
            // The QPointer copy follows the window's lifetime through the modal dialog; the setter
            // checks it before each use.
            if (QPointer<CTransparentBarplot> w = st.m_pActiveBarplot)
                RunOpacityDialog(w, w->Opacity(), [w](int p) {
                    if (w)
                        w->SetOpacity(p);
                });
            // Cleared whether or not a window was there, so the command is disabled until
            // m_pActiveBarplot is set again.
            st.m_pActiveBarplot = nullptr;
        },
        [](const CCommandContext& ctx, CCmdUI& ui) {
            // Disabled where window opacity is not supported.
            ui.Enable(CLayeredWindows::Supported() && State(*ctx.pDoc).m_pActiveBarplot);
        });
    reg.Add(
        ID_SET_BARPLOT_COLOR, EOwner::Document,
        [&app](const CCommandContext& ctx) {
            CResultsDocState& st = State(*ctx.pDoc);
            if (QPointer<CTransparentBarplot> w = st.m_pActiveBarplot) {
                // Same parameter-to-index reduction as CloseBarplot.
                const int k = w->Parameter() % CResultsDocState::kSlots;
                CBarplotColorDialog dlg(app.Settings(), k, w);
                // Choices already sit in the settings in memory; OK only writes them out.
                if (dlg.exec() == QDialog::Accepted)
                    app.Settings().WriteBarplotColors(k);
            }
            st.m_pActiveBarplot = nullptr;
        },
        [](const CCommandContext& ctx, CCmdUI& ui) {
            ui.Enable(State(*ctx.pDoc).m_pActiveBarplot != nullptr);
        });
    // One command per table kind, index 0 absolute and 1 relative.
    for (const bool bRelative : {false, true})
        reg.Add(
            bRelative ? ID_TABLE_RELATIVE : ID_TABLE_ABSOLUTE, EOwner::Document,
            [&app, bRelative](const CCommandContext& ctx) {
                ToggleTable(app, *ctx.pDoc, bRelative);
            },
            [bRelative](const CCommandContext& ctx, CCmdUI& ui) {
                ui.SetCheck(State(*ctx.pDoc).m_pTables[bRelative ? 1 : 0] != nullptr);
            });
    // The deviation sheet does not use the document from the command context.
    reg.Add(ID_DEVIATION_PERCENT, EOwner::Document,
            [&app](const CCommandContext&) { OnDeviationPercent(app); });
    reg.Add(ID_REFERENCE_FILE, EOwner::Document,
            [&app](const CCommandContext& ctx) { OnReferenceFile(app, *ctx.pDoc); });
}
