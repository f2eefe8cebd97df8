// vavtool compute / smooth / despike / shift / autotdc / reference: the analysis routines in
// batch, each printing what it did as JSON.

#include "AtomicFile.h"
#include "Commands.h"
#include "DeviationLimits.h"
#include "DiagramCommands.h"
#include "DocEnvironment.h"
#include "ParameterCatalog.h"
#include "Reference.h"
#include "TdcCorrection.h"
#include "UserInterface.h"
#include "VavtoolCommon.h"

#include "Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// Collects what a document operation would show the user.
class CCollectingUI : public CUserInterface {
public:
    // Records the text and answers Ok whatever buttons were asked for, so any question a document
    // operation asks takes the Ok path, and the text can be printed afterwards in the JSON
    // "messages" list.
    MbResult MessageBox(const std::string& strText, MbButtons, MbIcon,
                        const std::string&) override {
        m_messages.push_back(strText);
        return MbResult::Ok;
    }
    // No file is offered: the result is default-constructed, and the folder chooser below returns
    // no folder, so an operation that needs the user to pick a path gets nothing.
    CFileDialogResult FileDialog(const CFileDialogRequest&) override { return {}; }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::vector<std::string> m_messages;
};

// Document environment whose UI is the collecting one; m_ui is mutable because UI() is const yet
// hands out a non-const pointer to it.
class CToolEnv : public CDocEnvironment {
public:
    CUserInterface* UI() const override { return &m_ui; }
    mutable CCollectingUI m_ui;
};

// 1-based cylinder number from the command line to an index; throws when there is none.
int CylinderIndex(const CVavDoc& doc, int nCylinder) {
    // Accepts only 1 up to the count of cylinders with records, e.g. 1..4 for four, so 0 and 5
    // both throw; callers that let 0 mean "all" must test for 0 before calling.
    if (nCylinder < 1 || nCylinder > doc.CylindersWithRecords())
        throw CVavtoolError("--cylinder must lie in 1.." +
                            std::to_string(doc.CylindersWithRecords()));
    return nCylinder - 1;
}

// One argument set per subcommand; each subcommand fills only the fields it registers, and the
// rest keep these defaults.
struct CArgs {
    std::string strFile, strOut, strRef;
    int nType = 0;
    int nCylinder = 0; // 0: all
    double dAngle = 0;
    bool bForce = false;
};

// Common start of every command's JSON; "output" appears only when -o was given and shows the name
// after WithVavExtension, as it would be saved.
Json Header(const std::string& strCommand, const CArgs& a) {
    Json j;
    j["command"] = strCommand;
    j["file"] = a.strFile;
    if (!a.strOut.empty())
        j["output"] = CVavDoc::WithVavExtension(a.strOut);
    return j;
}

// Recomputes every cylinder, saves only when -o is given (without it the file is left alone), then
// prints the geometry and each cylinder's recomputed parameters.
void RunCompute(const CArgs& a) {
    std::unique_ptr<CVavDoc> doc = LoadDocument(a.strFile);
    ComputeAllCylinders(*doc);
    if (!a.strOut.empty())
        SaveDocument(*doc, a.strOut);
    Json j = Header("compute", a);
    j["geometry"] = {{"m_nStrokes", doc->m_nStrokes},
                     {"m_nRodLength", doc->m_nRodLength},
                     {"m_nStroke", doc->m_nStroke},
                     {"m_nBore", doc->m_nBore},
                     {"m_nIgnitionR2", doc->m_nIgnitionR2}};
    // One entry per cylinder with records, numbered from 1, with its parameter fields merged into
    // the same object.
    Json cyls = Json::array();
    for (int i = 0; i < doc->CylindersWithRecords(); ++i) {
        Json c;
        c["cylinder"] = i + 1;
        c.update(CylinderParametersToJson(*doc->GetCylinder(i)));
        cyls.push_back(std::move(c));
    }
    j["cylinders"] = std::move(cyls);
    PrintJson(j);
}

// Any value other than the three named ones is shown as "nothing".
const char* SmoothResultText(CCylinder::ESmoothResult r) {
    switch (r) {
    case CCylinder::ESmoothResult::kSmoothed:
        return "smoothed";
    case CCylinder::ESmoothResult::kInvalidParameters:
        return "invalid filter parameters";
    case CCylinder::ESmoothResult::kLimitReached:
        return "limit reached";
    default:
        return "nothing";
    }
}

void RunSmooth(const CArgs& a, const CVavtoolOptions& opts) {
    // The filter comes from the tool settings; its weights are checked before the file is loaded,
    // so bad settings fail without reading the measurement.
    const CCylinder::CFilterSettings filter = ToolSettings(opts).FilterSettings();
    if (!filter.WeightsValid())
        throw CVavtoolError("Invalid Filter Parameters (\"Filter\" Coefficient_1 ... _5)");
    std::unique_ptr<CVavDoc> doc = LoadDocument(a.strFile);
    // The environment collects any message SmoothDiagram shows, so it can be returned in the JSON
    // instead of shown.
    CToolEnv env;
    doc->SetEnvironment(&env);
    std::vector<int> targets;
    // An explicit cylinder is smoothed even without a pressure trace check; with no --cylinder
    // only cylinders that have a pressure trace are chosen, and the list may be empty.
    if (a.nCylinder)
        targets.push_back(CylinderIndex(*doc, a.nCylinder));
    else
        for (int i = 0; i < doc->CylindersWithRecords(); ++i)
            if (doc->GetCylinder(i)->m_bHasPressure)
                targets.push_back(i);
    Json cyls = Json::array();
    for (int i : targets) {
        // Each target is smoothed in turn; the smooth count is read back after the call so the
        // JSON shows the count that results.
        const auto r = SmoothDiagram(*doc, i, a.nType, filter);
        cyls.push_back({{"cylinder", i + 1},
                        {"result", SmoothResultText(r)},
                        {"m_nSmoothCount", doc->GetCylinder(i)->m_nSmoothCount}});
    }
    // Saved even when no cylinder was smoothed, so -o always gets a file.
    SaveDocument(*doc, a.strOut);
    Json j = Header("smooth", a);
    j["type"] = a.nType;
    j["filter"] = {{"coefficients", filter.anCoefficient},
                   {"passes", filter.Passes(a.nType)},
                   {"maxNumber", filter.nMaxNumber}};
    j["cylinders"] = std::move(cyls);
    j["messages"] = env.m_ui.m_messages;
    PrintJson(j);
}

void RunDespike(const CArgs& a) {
    std::unique_ptr<CVavDoc> doc = LoadDocument(a.strFile);
    const int i = CylinderIndex(*doc, a.nCylinder);
    // DespikeDiagram returns how many samples it replaced; that count is printed as "replaced".
    const int n = DespikeDiagram(*doc, i);
    SaveDocument(*doc, a.strOut);
    Json j = Header("despike", a);
    j["cylinder"] = a.nCylinder;
    j["replaced"] = n;
    PrintJson(j);
}

void RunShift(const CArgs& a) {
    // Written as a negated range test so NaN, for which both comparisons are false, is rejected
    // too; e.g. 360 or -360 throws, 359.9 passes.
    if (!(a.dAngle >= -359.9 && a.dAngle <= 359.9))
        throw CVavtoolError("--angle must lie in -359.9...359.9 degrees");
    std::unique_ptr<CVavDoc> doc = LoadDocument(a.strFile);
    // With no --cylinder the index passed is 0, and the boolean tells ShiftDiagrams that all
    // cylinders are shifted.
    const int nCurrent = a.nCylinder ? CylinderIndex(*doc, a.nCylinder) : 0;
    // A false result from ShiftDiagrams ends the command before anything is saved.
    if (!ShiftDiagrams(*doc, float(a.dAngle), a.nCylinder != 0, nCurrent))
        throw CVavtoolError("the shift is more than a full turn");
    SaveDocument(*doc, a.strOut);
    Json j = Header("shift", a);
    j["angle"] = a.dAngle;
    // Reports how many samples the angle amounts to for the document's stroke count.
    j["samples"] = DiagramShiftSamples(float(a.dAngle), doc->m_nStrokes);
    Json cyls = Json::array();
    for (int i = 0; i < doc->CylindersWithRecords(); ++i)
        cyls.push_back(
            {{"cylinder", i + 1}, {"m_nTdcCorrection", doc->GetCylinder(i)->m_nTdcCorrection}});
    j["cylinders"] = std::move(cyls);
    // m_bTdcShifted is turned into a JSON boolean.
    j["m_bTdcShifted"] = doc->m_bTdcShifted != 0;
    PrintJson(j);
}

void RunAutoTdc(const CArgs& a) {
    std::unique_ptr<CVavDoc> doc = LoadDocument(a.strFile);
    // The corrections are kept before adjusting so each cylinder's change can be reported.
    std::vector<int> before;
    for (int i = 0; i < doc->CylindersWithRecords(); ++i)
        before.push_back(doc->GetCylinder(i)->m_nTdcCorrection);
    const int n = AutoAdjustTdc(*doc, a.bForce);
    SaveDocument(*doc, a.strOut);
    Json j = Header("autotdc", a);
    j["force"] = a.bForce;
    j["adjusted"] = n;
    Json cyls = Json::array();
    for (int i = 0; i < doc->CylindersWithRecords(); ++i) {
        const CCylinder& c = *doc->GetCylinder(i);
        // Wraps the difference into -1799..1800 around a turn of 3600: before 3590, after 10 gives
        // (10-3590+3600)%3600 = 20; before 10, after 3590 gives 3580, which is over 1800 and
        // becomes -20.
        int d = (int(c.m_nTdcCorrection) - before[size_t(i)] + 3600) % 3600;
        if (d > 1800)
            d -= 3600;
        Json e;
        e["cylinder"] = i + 1;
        e["previousTdcCorrection"] = before[size_t(i)];
        e["change"] = d;
        e.update(CylinderParametersToJson(c));
        cyls.push_back(std::move(e));
    }
    j["cylinders"] = std::move(cyls);
    PrintJson(j);
}

// Value of a row in the unit its deviation class is taken in: degree rows in tenths.
double ClassValue(const CCylinder& c, int nParam, int nEntry) {
    // For a degree entry a value of 2.5 becomes 25; other entries stay as they are.
    const double v = GetParamValue(c, nParam);
    return CDeviationLimits::IsDegreeEntry(nEntry) ? v * 10.0 : v;
}

void RunReference(const CArgs& a, const CVavtoolOptions& opts) {
    // The settings supply the deviation limits and the name of the file they came from.
    const CSettings settings = ToolSettings(opts);
    const CDeviationLimits& limits = settings.m_DeviationLimits;
    std::unique_ptr<CVavDoc> doc = LoadDocument(a.strFile);
    CReferenceHeader header;
    // LoadReference fills the header and the reference cylinders; when it fails nothing else is
    // done.
    if (!LoadReference(*doc, a.strRef, &header))
        throw CVavtoolError(a.strRef + ": Reference file not found or different number of "
                                       "cylinders!");
    const int n = doc->CylindersWithRecords();
    // The row means count the cylinders the document has a trace for.
    std::vector<int> used;
    // A cylinder counts for the means if it has either a pressure or a fuel trace.
    for (int i = 0; i < n; ++i)
        if (doc->GetCylinder(i)->m_bHasPressure || doc->GetCylinder(i)->m_bHasFuel)
            used.push_back(i);

    Json j;
    j["command"] = "reference";
    j["file"] = a.strFile;
    j["reference"] = a.strRef;
    j["referenceHeader"] = {{"m_strShipName", AnsiToUtf8(header.m_strShipName)},
                            {"m_strEngineType", AnsiToUtf8(header.m_strEngineType)},
                            {"m_tMeasured", header.m_tMeasured},
                            {"m_nCylinders", header.m_nCylinders}};
    j["limitsFile"] = settings.m_strDeviationFile;
    Json rows = Json::array();
    // Parameter 0 is skipped, as is any parameter without a deviation entry, so only classified
    // parameters get a row.
    for (int p = 1; p < PARAM_COUNT; ++p) {
        const int nEntry = DeviationEntryOfParameter(p);
        if (nEntry < 0)
            continue;
        // Both means are summed in class units over the counted cylinders only; with none counted
        // they stay 0 and no division happens.
        double fMean = 0, fRefMean = 0;
        for (int i : used) {
            fMean += ClassValue(*doc->GetCylinder(i), p, nEntry);
            fRefMean += ClassValue(*doc->GetRefCylinder(i), p, nEntry);
        }
        if (!used.empty()) {
            fMean /= double(used.size());
            fRefMean /= double(used.size());
        }
        // Converts class units back for output: a degree mean of 25 is printed as 2.5.
        const double fUnit = CDeviationLimits::IsDegreeEntry(nEntry) ? 0.1 : 1.0;
        Json row;
        row["parameter"] = std::string(GetParamInfo(p).strLabel);
        row["limitEntry"] = nEntry;
        row["kind"] = CDeviationLimits::IsDegreeEntry(nEntry) ? "degrees" : "percent";
        // The four bounds of this entry, in the order lowest, low, high, highest.
        row["limits"] = {limits[nEntry].fLowest, limits[nEntry].fLow, limits[nEntry].fHigh,
                         limits[nEntry].fHighest};
        row["mean"] = fMean * fUnit;
        row["referenceMean"] = fRefMean * fUnit;
        Json cells = Json::array();
        // Every cylinder with records gets a cell, including those not counted in the means; each
        // is classified against the mean of the counted ones.
        for (int i = 0; i < n; ++i) {
            const double v = ClassValue(*doc->GetCylinder(i), p, nEntry);
            const double r = ClassValue(*doc->GetRefCylinder(i), p, nEntry);
            cells.push_back(
                {{"cylinder", i + 1},
                 {"value", v * fUnit},
                 {"class", DeviationClassName(limits.Classify(nEntry, v, fMean))},
                 {"referenceValue", r * fUnit},
                 {"referenceClass", DeviationClassName(limits.Classify(nEntry, r, fRefMean))}});
        }
        row["cylinders"] = std::move(cells);
        rows.push_back(std::move(row));
    }
    j["rows"] = std::move(rows);
    PrintJson(j);
}

// Each subcommand has its own argument set held by a shared pointer that its callback captures, so
// the arguments outlive the setup; smooth and reference take opts by reference and read the
// settings only when they run.
CCommandRegistrar reg("analysis", [](CLI::App& app, CVavtoolOptions& opts) {
    auto compute = std::make_shared<CArgs>();
    CLI::App* c = app.add_subcommand("compute", "recompute every cylinder's parameters");
    c->add_option("FILE", compute->strFile, "measurement file (.vav)")->required();
    c->add_option("-o,--output", compute->strOut, "write the result to this file");
    c->callback([compute] { RunCompute(*compute); });

    auto smooth = std::make_shared<CArgs>();
    CLI::App* s = app.add_subcommand("smooth", "smooth pressure traces (\"Filter\" settings)");
    s->add_option("FILE", smooth->strFile, "measurement file (.vav)")->required();
    s->add_option("--type", smooth->nType, "1 light, 2 medium, 3 heavy")
        ->required()
        ->check(CLI::IsMember({1, 2, 3}));
    s->add_option("--cylinder", smooth->nCylinder, "cylinder number (default: all with a trace)");
    s->add_option("-o,--output", smooth->strOut, "output file")->required();
    s->callback([smooth, &opts] { RunSmooth(*smooth, opts); });

    auto despike = std::make_shared<CArgs>();
    CLI::App* d = app.add_subcommand("despike", "remove one-sample spikes of a pressure trace");
    d->add_option("FILE", despike->strFile, "measurement file (.vav)")->required();
    d->add_option("--cylinder", despike->nCylinder, "cylinder number")->required();
    d->add_option("-o,--output", despike->strOut, "output file")->required();
    d->callback([despike] { RunDespike(*despike); });

    auto shift = std::make_shared<CArgs>();
    CLI::App* sh = app.add_subcommand("shift", "shift the diagrams by an angle (TDC correction)");
    sh->add_option("FILE", shift->strFile, "measurement file (.vav)")->required();
    // The angle range is checked in RunShift, not by the parser.
    sh->add_option("--angle", shift->dAngle, "degrees, -359.9...359.9")->required();
    sh->add_option("--cylinder", shift->nCylinder, "only this cylinder (default: all)");
    sh->add_option("-o,--output", shift->strOut, "output file")->required();
    sh->callback([shift] { RunShift(*shift); });

    auto autotdc = std::make_shared<CArgs>();
    CLI::App* t = app.add_subcommand("autotdc", "automatic TDC adjustment of every cylinder");
    t->add_option("FILE", autotdc->strFile, "measurement file (.vav)")->required();
    t->add_flag("--force", autotdc->bForce, "always use the squared-distance fit");
    t->add_option("-o,--output", autotdc->strOut, "output file")->required();
    t->callback([autotdc] { RunAutoTdc(*autotdc); });

    auto ref = std::make_shared<CArgs>();
    CLI::App* r = app.add_subcommand("reference", "compare with a reference measurement");
    r->add_option("FILE", ref->strFile, "measurement file (.vav)")->required();
    r->add_option("REF", ref->strRef, "reference measurement file (.vav)")->required();
    // The reference comparison only prints; it takes no -o and saves nothing.
    r->callback([ref, &opts] { RunReference(*ref, opts); });
});

} // namespace
