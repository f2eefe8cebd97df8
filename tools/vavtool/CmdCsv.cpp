// vavtool csv: the "Export Data to CSV File" command without the dialog, for scripts and for
// comparing exports (--now fixes the date line).
#include "Commands.h"
#include "CsvExport.h"
#include "VavtoolCommon.h"

#include "Settings.h"

#include <ctime>
#include <memory>

namespace {

struct CCsvArgs {
    std::string strFile;
    std::string strOut;
    bool bIndustrial = false;
    // -1 means no --now was given, so the current time is used.
    int64_t nNow = -1;
};

void SetupCsv(CLI::App& app, CVavtoolOptions& opts) {
    auto pArgs = std::make_shared<CCsvArgs>();
    CLI::App* pCmd = app.add_subcommand("csv", "Export a measurement file as CSV");
    pCmd->add_option("FILE", pArgs->strFile, "measurement file (*.vav)")->required();
    pCmd->add_option("-o,--output", pArgs->strOut, "CSV file to write")->required();
    pCmd->add_flag("--industrial", pArgs->bIndustrial,
                   "\"Plant Name\" wording instead of \"Ship Name\"");
    pCmd->add_option("--now", pArgs->nNow, "seconds since 1970 for the date line (default: now)")
        ->check(CLI::Range(int64_t(0), int64_t(0xFFFFFFFFLL)));
    pCmd->callback([pArgs, &opts] {
        // Marine wording unless --industrial is given or the settings do not say the installation
        // is marine.
        const bool bMarine = !pArgs->bIndustrial && ToolSettings(opts).MarineInstallation();
        auto doc = LoadDocument(pArgs->strFile);
        int64_t now = pArgs->nNow >= 0 ? pArgs->nNow : int64_t(std::time(nullptr));
        // A failed write turns into an error naming the output file.
        if (!WriteCsvFile(*doc, pArgs->strOut, bMarine, now))
            throw CVavtoolError("cannot write " + pArgs->strOut);
    });
}

const CCommandRegistrar g_registerCsv("csv", SetupCsv);

} // namespace
