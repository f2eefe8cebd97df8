// vavtool render: a diagram view or a bar plot as its window shows it, or a diagram's printed
// page, without a display, so pictures can be made in batch; the drawing list compares
// drawings without pixels.
#include "CmdResults.h"
#include "Commands.h"
#include "DiagramDraw.h"
#include "DiagramRender.h"
#include "DrawingList.h"
#include "GuiApplication.h"
#include "RecordingDC.h"
#include "VavtoolCommon.h"

#include "AtomicFile.h"
#include "Settings.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// -1 in nMode, nDrawMode and nParam means the option was not given; the default size string also
// marks that --size was not given for bar plots.
struct CRenderArgs {
    std::string strFile;
    std::string strView = "pa";
    std::string strCylinders = "1";
    int nMode = -1;
    int nDrawMode = -1;
    std::string strScale;
    std::string strSize = "1280x720";
    std::string strReference;
    bool bPrint = false;
    std::string strOut;
    std::string strDrawingList;
    // Bar plots.
    int nParam = -1;
    bool bRelative = false;
    std::string strLimits;
    // Tables of results.
    int nTab = 0;
};

struct CViewName {
    const char* pszName;
    EDiagramKind eKind;
};
// Only the diagram views are listed here; bar and table are dispatched by name before this table
// is searched.
const CViewName kViews[] = {
    {"pa", EDiagramKind::PA}, {"pv", EDiagramKind::PV}, {"ls", EDiagramKind::LightSpring}};

// The scale option of each view: its values in the order given, into the document.
void ApplyScale(CVavDoc& doc, EDiagramKind eKind, const std::vector<int>& v) {
    // Each view checks the count and order of its values before writing any field, so a rejected
    // scale leaves the document unchanged; e.g. pa "-30,60,0,200" sets angles -30..60 and
    // pressures 0..200.
    switch (eKind) {
    case EDiagramKind::PA:
        if (v.size() != 4)
            throw CVavtoolError("--scale needs A0,A1,PMIN,PMAX");
        if (v[1] <= v[0] || v[3] <= v[2])
            throw CVavtoolError("--scale needs A0 < A1 and PMIN < PMAX");
        doc.m_nPaInitialAngle = v[0];
        doc.m_nPaFinalAngle = v[1];
        doc.m_nPaMinPressure = v[2];
        doc.m_nPaMaxPressure = v[3];
        break;
    case EDiagramKind::PV:
        if (v.size() != 4)
            throw CVavtoolError("--scale needs VS,VE,PMIN,PMAX");
        // The P-V volumes are percentages, so both must lie in 0..100 with the start below the
        // end.
        if (v[0] < 0 || v[1] <= v[0] || v[1] > 100 || v[3] <= v[2])
            throw CVavtoolError("--scale needs 0 <= VS < VE <= 100 and PMIN < PMAX");
        doc.m_nPvInitialVolume = v[0];
        doc.m_nPvFinalVolume = v[1];
        doc.m_nPvMinPressure = v[2];
        doc.m_nPvMaxPressure = v[3];
        break;
    case EDiagramKind::LightSpring:
        if (v.size() != 2)
            throw CVavtoolError("--scale needs PMIN,PMAX");
        if (v[1] <= v[0])
            throw CVavtoolError("--scale needs PMIN < PMAX");
        doc.m_nLsMinPressure = v[0];
        doc.m_nLsMaxPressure = v[1];
        break;
    }
}

// Writes text whole or not at all.
void WriteText(const std::string& strPath, const std::string& text) {
    // WriteFileAtomically returns false on failure, and the error names the path.
    if (!WriteFileAtomically(strPath,
                             std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())))
        throw CVavtoolError("cannot write " + strPath);
}

// Splits at sep; each piece must be consumed whole by stoi, so "12a", an empty piece as in "1,,3",
// or an out-of-range number fails with "bad WHAT: input". An empty string gives an empty vector,
// and a trailing separator such as "1,2," adds no piece.
std::vector<int> ParseInts(const std::string& s, char sep, const char* pszWhat) {
    std::vector<int> out;
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, sep)) {
        try {
            size_t used = 0;
            int v = std::stoi(item, &used);
            if (used != item.size())
                throw std::invalid_argument(item);
            out.push_back(v);
        } catch (const std::exception&) {
            throw CVavtoolError(std::string("bad ") + pszWhat + ": " + s);
        }
    }
    return out;
}

QSize ParseSize(const std::string& s) {
    // "1280x720" gives {1280, 720}; "0x5", "1280" or "20000x10" are rejected by the bounds check
    // below.
    std::vector<int> wh = ParseInts(s, 'x', "size");
    if (wh.size() != 2 || wh[0] < 1 || wh[1] < 1 || wh[0] > 16000 || wh[1] > 16000)
        throw CVavtoolError("--size needs WxH between 1x1 and 16000x16000");
    return {wh[0], wh[1]};
}

// Under the rule of every file writer: an existing picture stays as it was on failure.
void SaveImage(const QImage& img, const std::string& strOut) {
    QString err;
    // WriteImageFile fills err with the reason when it fails, and that text becomes the tool's
    // error.
    if (!WriteImageFile(QString::fromStdString(strOut), img, &err))
        throw CVavtoolError(err.toStdString());
}

void RunRenderBar(const CRenderArgs& a, const CVavtoolOptions& opts) {
    // Bar plots need an explicit parameter index and an output file; both are checked before the
    // measurement is loaded.
    if (a.nParam < 0)
        throw CVavtoolError("--view bar needs --param K (0, 2 ... 4, 6 ... 24)");
    if (a.strOut.empty())
        throw CVavtoolError("--view bar needs -o OUT");
    std::unique_ptr<CVavDoc> doc = LoadDocument(a.strFile);
    const CResultsSettings s = ResultsInputs(*doc, opts, a.strReference, a.strLimits);
    // The size string still equal to the default means --size was not given, and bar plots then
    // use 400x300; passing exactly 1280x720 is treated the same way.
    const QSize size = ParseSize(a.strSize == "1280x720" ? "400x300" : a.strSize);
    // PrepareBarplot may change bAuto, and the value it leaves is handed on to RenderBarplot.
    bool bAuto = true;
    CBar bar =
        PrepareBarplot(*doc, a.nParam, a.bRelative, s, {0, 0, size.width(), size.height()}, bAuto);
    // The GUI application object is created only now, after all inputs are read, and stays alive
    // through rendering.
    const CGuiApplication gui;
    SaveImage(RenderBarplot(bar, bAuto, size), a.strOut);
}

void RunRenderTable(const CRenderArgs& a, const CVavtoolOptions& opts) {
    if (a.strOut.empty())
        throw CVavtoolError("--view table needs -o OUT");
    std::unique_ptr<CVavDoc> doc = LoadDocument(a.strFile);
    const CResultsSettings s = ResultsInputs(*doc, opts, a.strReference, a.strLimits);
    const CGuiApplication gui;
    SaveImage(RenderTable(*doc, s, a.bRelative, a.nTab), a.strOut);
}

void RunRender(const CRenderArgs& a, const CVavtoolOptions& opts) {
    if (a.strView == "bar")
        return RunRenderBar(a, opts);
    if (a.strView == "table")
        return RunRenderTable(a, opts);
    const CViewName* view = nullptr;
    for (const CViewName& v : kViews)
        if (a.strView == v.pszName)
            view = &v;
    if (!view)
        throw CVavtoolError("unknown view: " + a.strView + " (known: pa, pv, ls, bar, table)");
    // The options are checked against the view before the file is loaded: --mode only for pa,
    // --draw-mode not for ls, and at least one output.
    if (a.nMode >= 0 && view->eKind != EDiagramKind::PA)
        throw CVavtoolError("--mode is an option of the pa view");
    if (a.nDrawMode >= 0 && view->eKind == EDiagramKind::LightSpring)
        throw CVavtoolError("--draw-mode is an option of the pa and pv views");
    if (a.strOut.empty() && a.strDrawingList.empty())
        throw CVavtoolError("render needs -o OUT or --drawing-list OUT.json");
    // A --mode left at -1 falls back to 0, the pressure curves.
    const int nMode = std::max(a.nMode, 0);
    const QSize size = ParseSize(a.strSize);
    std::unique_ptr<CVavDoc> doc = LoadDocument(a.strFile);
    const int n = doc->CylindersWithRecords();
    // Every record is deselected first, so only the listed cylinders are drawn; the list is
    // checked against the records that carry data.
    for (int i = 0; i < doc->CylinderRecords(); ++i)
        doc->GetCylinder(i)->m_bSelected = 0;
    for (int c : ParseInts(a.strCylinders, ',', "cylinder list")) {
        if (c < 1 || c > n)
            throw CVavtoolError("cylinder " + std::to_string(c) + " out of range 1.." +
                                std::to_string(n));
        // Cylinder numbers are 1-based on the command line: "1,3" selects records 0 and 2.
        doc->GetCylinder(c - 1)->m_bSelected = 1;
    }
    CSettings appSettings = ToolSettings(opts);
    if (a.nDrawMode >= 0)
        appSettings.m_nDrawDpDf = a.nDrawMode;
    CPageReference ref;
    std::unique_ptr<CVavDoc> refDoc;
    if (!a.strReference.empty()) {
        refDoc = LoadDocument(a.strReference);
        for (int i = 0; i < refDoc->CylinderRecords(); ++i)
            if (CCylinder* r = doc->AddRefCylinder())
                *r = *refDoc->GetCylinder(i);
        doc->m_RefHeader.m_strShipName = refDoc->m_strShipName;
        doc->m_RefHeader.m_strEngineType = refDoc->m_strEngineType;
        doc->m_RefHeader.m_strEngineId = refDoc->m_strEngineId;
        doc->m_RefHeader.m_tMeasured = refDoc->m_tMeasured;
        doc->m_RefHeader.m_nCylinders = refDoc->m_nCylinders;
        doc->m_RefHeader.m_bVEngine = refDoc->m_bVEngine;
        doc->m_bReference = 1;
        appSettings.SetUseReference(true);
        // The scale is reset once the reference is attached, before --scale is applied below, so
        // explicit scale values override the reset.
        doc->ResetScale();
        ref.bShown = true;
        ref.strFileName = refDoc->GetTitle();
        ref.strShipName = refDoc->m_strShipName;
        ref.strEngineType = refDoc->m_strEngineType;
        ref.tMeasured = refDoc->m_tMeasured;
    }
    if (!a.strScale.empty())
        ApplyScale(*doc, view->eKind, ParseInts(a.strScale, ',', "scale"));
    // The diagram settings are taken only after the draw mode and the reference flag have been set
    // in appSettings.
    const CDiagramSettings settings = MakeDiagramSettings(appSettings);

    // The drawing list is written before any picture, so both outputs can be made in one run.
    if (!a.strDrawingList.empty()) {
        // The drawing without pixels, with the fixed text metrics of the recording context.
        CRecordingDC rec(a.bPrint);
        if (a.bPrint)
            DrawDiagramPage(rec, *doc, settings, view->eKind, nMode, A4PrintableRect(600), ref);
        else
            DrawDiagramWindow(rec, *doc, settings, view->eKind, nMode,
                              CRect{0, 0, size.width(), size.height()});
        WriteText(a.strDrawingList, DrawingListJson(rec));
    }
    // With only a drawing list requested, the command ends here without creating the GUI
    // application.
    if (a.strOut.empty())
        return;

    const CGuiApplication gui;
    const QString out = QString::fromStdString(a.strOut);
    if (a.bPrint) {
        QString err;
        // With --print the diagram's printed page goes to a PDF file instead of a picture; err
        // carries the reason on failure.
        if (!WriteDiagramPagePdf(out, *doc, settings, view->eKind, nMode, ref, &err))
            throw CVavtoolError(err.toStdString());
        return;
    }
    // Otherwise the window view is rendered at the parsed size and saved as a picture.
    SaveImage(RenderDiagram(*doc, settings, view->eKind, nMode, size), a.strOut);
}

CCommandRegistrar reg("render", [](CLI::App& app, CVavtoolOptions& opts) {
    auto args = std::make_shared<CRenderArgs>();
    CLI::App* cmd = app.add_subcommand("render", "draw a diagram view into a picture or PDF");
    cmd->add_option("file", args->strFile, "measurement file (.vav)")->required();
    cmd->add_option("--view", args->strView,
                    "pa (P-A), pv (P-V), ls (light spring), bar (bar plot) or table (of results)")
        ->capture_default_str();
    cmd->add_option("--cylinders", args->strCylinders, "selected cylinders, e.g. 1,3")
        ->capture_default_str();
    cmd->add_option("--mode", args->nMode, "pa curves: 0 pressure (default), 1 fuel, 2 both")
        ->check(CLI::Range(0, 2));
    cmd->add_option("--draw-mode", args->nDrawMode,
                    "\"Draw DP_DF\" of pa and pv: 0 plain, 1 difference curves, 2 logarithmic")
        ->check(CLI::Range(0, 2));
    cmd->add_option("--scale", args->strScale,
                    "pa: A0,A1,PMIN,PMAX (degrees, bar); pv: VS,VE,PMIN,PMAX (percent, bar); "
                    "ls: PMIN,PMAX (bar)");
    cmd->add_option("--size", args->strSize, "picture size WxH (bar plots: 400x300)")
        ->capture_default_str();
    cmd->add_option("--reference", args->strReference, "reference measurement to show");
    cmd->add_flag("--print", args->bPrint, "the printed page as PDF");
    cmd->add_option("--param", args->nParam, "bar plot: parameter index 0, 2 ... 4, 6 ... 24");
    cmd->add_flag("--relative", args->bRelative,
                  "bar plot, table: percent deviation (bar plots with limit zones)");
    cmd->add_option("--limits", args->strLimits, "bar plot, table: deviation limits file (.cdp)");
    cmd->add_option("--tab", args->nTab, "table: 0 the measurement, 1 the reference")
        ->check(CLI::Range(0, 1));
    cmd->add_option("-o,--output", args->strOut, "picture (.png) or, with --print, PDF file");
    cmd->add_option("--drawing-list", args->strDrawingList,
                    "the drawing operations as JSON (fixed text metrics), for comparisons");
    // The callback captures opts by reference, so it sees the global options as parsed along with
    // the command line.
    cmd->callback([args, &opts] { RunRender(*args, opts); });
});

} // namespace
