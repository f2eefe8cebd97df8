// vavtool report: the whole report of a measurement as PDF without any printer, and
// vavtool report-setup: report pages files (*.rpg) from a measurement or the default set.
#include "Commands.h"
#include "GuiApplication.h"
#include "VavtoolCommon.h"

#include "Cp1252.h"
#include "Reference.h"
#include "ReportPdf.h"
#include "ReportRenderer.h"
#include "ReportSetup.h"
#include "Settings.h"

#include <QFile>
#include <QHashFunctions>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace {

struct CReportArgs {
    std::string strFile;
    std::string strSetup;
    bool bDefault = false;
    std::string strReference;
    std::string strLimits;
    std::string strOut;
};

// The time the report is made: SOURCE_DATE_EPOCH when set, else the measurement's own time,
// so that the same inputs always give the same file.
int64_t ReportTime(const CVavDoc& doc) {
    const char* psz = std::getenv("SOURCE_DATE_EPOCH");
    if (!psz || !*psz)
        return doc.m_tMeasured;
    char* pEnd = nullptr;
    errno = 0;
    const long long t = std::strtoll(psz, &pEnd, 10);
    if (*pEnd != '\0' || errno != 0 || t < 0)
        throw CVavtoolError(std::string("SOURCE_DATE_EPOCH is not a number of seconds: ") + psz);
    return t;
}

// The page setup the report prints: a pages file, the default set, or the document's own;
// a document without configured pages gets the default set, as the setup dialog gives it.
void ApplySetup(CVavDoc& doc, const CReportArgs& a) {
    if (!a.strSetup.empty()) {
        int nPages = 0;
        CReportSetup pages;
        if (!ReadRpgFile(a.strSetup, nPages, pages))
            throw CVavtoolError("cannot read " + a.strSetup);
        if (nPages < 1 || nPages > kMaxConfiguredPages)
            throw CVavtoolError(a.strSetup + ": " + std::to_string(nPages) +
                                " configured pages, not 1..25");
        doc.m_ReportSetup = pages;
        doc.m_nReportOptions = nPages;
        return;
    }
    if (a.bDefault || ConfiguredPages(doc) == 0) {
        int nPages = 0;
        SetDefaultPages(doc.m_ReportSetup, nPages, ReportCylinders(doc), AnyFuelTrace(doc));
        doc.m_nReportOptions = nPages;
    }
}

void RunReport(const CReportArgs& a, const CVavtoolOptions& opts) {
    CSettings settings = ToolSettings(opts);
    std::unique_ptr<CVavDoc> doc = LoadDocument(a.strFile);
    // Cylinder colours from the settings' colour table, as the viewer gives them.
    doc->SetEnvironment(&settings);
    doc->ApplyCylinderColors();
    if (!a.strLimits.empty() && !settings.m_DeviationLimits.Load(a.strLimits))
        throw CVavtoolError("cannot read limits file " + a.strLimits);
    ApplySetup(*doc, a);
    if (!a.strReference.empty()) {
        if (!LoadReference(*doc, a.strReference))
            throw CVavtoolError(a.strReference +
                                ": reference file not found or different number of cylinders");
        doc->m_bReference = 1;
        doc->ResetScale();
    }

    // The PDF writer keeps its fonts in hash tables; a fixed seed writes them in a fixed order.
    QHashSeed::setDeterministicGlobalSeed();
    CGuiApplication gui;
    const CReportRenderer report(*doc, CReportSettings(settings), ReportTime(*doc));
    CReportPdfInfo info;
    info.strTitle = QString::fromStdString(AnsiToUtf8(CReportRenderer::Caption(*doc)));
    info.strCreator = QStringLiteral("vavtool " VQ_VERSION);
    info.sha256Hex = Sha256HexOfFile(a.strFile);
    info.tCreated = ReportTime(*doc);
    QString strError;
    if (!WriteReportPdf(QString::fromStdString(a.strOut), report, info, &strError))
        throw CVavtoolError(strError.toStdString());
}

struct CSetupArgs {
    std::string strFile;
    bool bDefault = false;
    int nCylinders = 8; // a new document's count
    bool bNoFuel = false;
    std::string strOut;
};

void RunReportSetup(const CSetupArgs& a) {
    if (a.strFile.empty() == !a.bDefault)
        throw CVavtoolError("report-setup needs a measurement file or --default");
    const std::string& strFile = a.strFile;
    CReportSetup pages;
    int nPages = 0;
    if (a.bDefault) {
        SetDefaultPages(pages, nPages, a.nCylinders, !a.bNoFuel);
    } else {
        std::unique_ptr<CVavDoc> doc = LoadDocument(strFile);
        pages = doc->m_ReportSetup;
        nPages = ConfiguredPages(*doc);
        if (nPages == 0)
            SetDefaultPages(pages, nPages, ReportCylinders(*doc), AnyFuelTrace(*doc));
    }
    if (WriteRpgFile(a.strOut, nPages, pages, false) != ERpgWrite::Written)
        throw CVavtoolError("cannot write " + a.strOut);
}

CCommandRegistrar reg("report", [](CLI::App& app, CVavtoolOptions& opts) {
    auto args = std::make_shared<CReportArgs>();
    CLI::App* cmd =
        app.add_subcommand("report", "write the report of a measurement as PDF (A4, 600 dpi)");
    cmd->add_option("file", args->strFile, "measurement file (.vav)")->required();
    auto* setup = cmd->add_option("--setup", args->strSetup, "report pages file (.rpg) to use");
    auto* def = cmd->add_flag("--default", args->bDefault, "the default report pages");
    setup->excludes(def);
    cmd->add_option("--reference", args->strReference, "reference measurement to show");
    cmd->add_option("--limits", args->strLimits, "deviation limits file (.cdp)");
    cmd->add_option("-o,--output", args->strOut, "PDF file")->required();
    cmd->footer("Without --setup or --default the measurement's own pages are printed, or the "
                "default set when it has none. SOURCE_DATE_EPOCH sets the report's date; "
                "without it the measurement's date is used.");
    cmd->callback([args, &opts] { RunReport(*args, opts); });

    auto sa = std::make_shared<CSetupArgs>();
    CLI::App* rs = app.add_subcommand(
        "report-setup", "write a report pages file (.rpg) from a measurement or the default set");
    auto* f = rs->add_option("file", sa->strFile, "measurement file (.vav) whose pages to write");
    auto* d = rs->add_flag("--default", sa->bDefault, "the default set instead of a file's pages");
    d->excludes(f);
    rs->add_option("--cylinders", sa->nCylinders, "with --default: number of cylinders")
        ->check(CLI::Range(1, 20))
        ->needs(d)
        ->capture_default_str();
    rs->add_flag("--no-fuel", sa->bNoFuel, "with --default: an engine without fuel traces")
        ->needs(d);
    rs->add_option("-o,--output", sa->strOut, "report pages file (.rpg)")->required();
    rs->callback([sa] { RunReportSetup(*sa); });
});

} // namespace
