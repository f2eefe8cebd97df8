// vavtool info: a readable summary of a measurement file.
#include "Commands.h"
#include "ParameterCatalog.h"
#include "VavtoolCommon.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

// Zero prints "-" as an unset time; otherwise the seconds are converted to local time and shown as
// YYYY-MM-DD HH:MM:SS, with "-" again if the conversion fails.
std::string LocalTime(uint32_t t) {
    if (t == 0)
        return "-";
    std::time_t tt = std::time_t(t);
    std::tm tm{};
    if (!localtime_r(&tt, &tm))
        return "-";
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::string FirstLine(const std::string& s) {
    size_t end = s.find_first_of("\r\n");
    // Cuts at the first CR or LF and appends " ..." to show that text was dropped; a string
    // without a line break comes back whole.
    return end == std::string::npos ? s : s.substr(0, end) + " ...";
}

// One result column of the table: which parameter it shows and the printf format of its value.
struct CColumn {
    EParam eParam;
    const char* pszFormat;
};

void RunInfo(const std::string& strFile) {
    int version = VAV_VERSION_UNKNOWN;
    // LoadDocument reports the file's format version through the pointer; it stays
    // VAV_VERSION_UNKNOWN if not set.
    std::unique_ptr<CVavDoc> doc = LoadDocument(strFile, &version);

    // The records the file carried; a file cut before its count has none.
    const int n = doc->CylindersWithRecords();
    int nPressure = 0, nFuel = 0;
    for (int i = 0; i < n; ++i) {
        nPressure += doc->GetCylinder(i)->m_bHasPressure ? 1 : 0;
        nFuel += doc->GetCylinder(i)->m_bHasFuel ? 1 : 0;
    }

    std::printf("File:          %s\n", strFile.c_str());
    std::printf("Format:        version %d; pressure traces %d, fuel traces %d\n", version,
                nPressure, nFuel);
    std::printf("Ship / plant:  %s\n", AnsiToUtf8(doc->m_strShipName).c_str());
    std::printf("Engine:        %s (id %s), %d-stroke, %s, %d cylinders\n",
                AnsiToUtf8(doc->m_strEngineType).c_str(), AnsiToUtf8(doc->m_strEngineId).c_str(),
                doc->m_nStrokes, doc->m_bVEngine ? "V engine" : "in-line", n);
    std::printf("Geometry:      bore %d mm, stroke %d mm, connecting rod %d mm\n", doc->m_nBore,
                doc->m_nStroke, doc->m_nRodLength);
    // Scavenge pressure is kept in tenths of a bar: a stored 25 prints as 2.5 bar.
    std::printf("Scavenge air:  %.1f bar\n", doc->m_nScavPressure * 0.1);
    std::printf("Measured:      %s\n", LocalTime(doc->m_tMeasured).c_str());
    std::printf("MCR:           %.0f kW at %.1f rpm\n", double(doc->m_fMcrPower),
                double(doc->m_fMcrRpm));
    if (!doc->m_strOperator.empty())
        std::printf("Operator:      %s\n", AnsiToUtf8(doc->m_strOperator).c_str());
    if (!doc->m_strNote.empty())
        std::printf("Note:          %s\n", AnsiToUtf8(FirstLine(doc->m_strNote)).c_str());
    // With no cylinder records only the header is printed, which also keeps the means below from
    // dividing by zero.
    if (n == 0)
        return;

    std::vector<CColumn> cols = {
        {PARAM_PIND, "%8.2f"}, {PARAM_PI, "%8.0f"},   {PARAM_PCMP, "%8.1f"}, {PARAM_PMAX, "%8.1f"},
        {PARAM_AMAX, "%8.1f"}, {PARAM_PEXP, "%8.1f"}, {PARAM_AIGN, "%8.1f"}, {PARAM_TGAS, "%8.0f"}};
    // The four fuel columns are added only when at least one cylinder carries a fuel trace; PINJ
    // is shown without decimals, the others with one.
    if (nFuel > 0)
        for (EParam p : {PARAM_APMP, PARAM_AOPN, PARAM_PINJ, PARAM_LINJ})
            cols.push_back({p, p == PARAM_PINJ ? "%8.0f" : "%8.1f"});

    std::printf("\nCyl Traces   n(rpm)");
    for (const CColumn& c : cols)
        std::printf("%8s", std::string(GetParamInfo(c.eParam).strSymbol).c_str());
    std::printf("\n");
    // sum[0] collects the speed and sum[k + 1] collects column k, hence one slot more than there
    // are columns.
    std::vector<double> sum(cols.size() + 1, 0.0);
    for (int i = 0; i < n; ++i) {
        const CCylinder& cyl = *doc->GetCylinder(i);
        // The Traces column shows P for a pressure trace and F for a fuel trace, a dash for each
        // one missing, e.g. "P-".
        std::printf(
            "%3d %-6s %8.1f", i + 1,
            (std::string(cyl.m_bHasPressure ? "P" : "-") + (cyl.m_bHasFuel ? "F" : "-")).c_str(),
            GetRpmValue(cyl));
        sum[0] += GetRpmValue(cyl);
        for (size_t k = 0; k < cols.size(); ++k) {
            double v = GetParamValue(cyl, cols[k].eParam);
            sum[k + 1] += v;
            std::printf(cols[k].pszFormat, v);
        }
        std::printf("\n");
    }
    // The means divide by all n records, including cylinders that have no trace of a given kind.
    std::printf("Mean       %8.1f", sum[0] / n);
    for (size_t k = 0; k < cols.size(); ++k)
        std::printf(cols[k].pszFormat, sum[k + 1] / n);
    std::printf("\n");
}

CCommandRegistrar reg("info", [](CLI::App& app, CVavtoolOptions&) {
    auto file = std::make_shared<std::string>();
    CLI::App* cmd = app.add_subcommand("info", "print a summary of a measurement file");
    cmd->add_option("FILE", *file, "measurement file (.vav)")->required();
    cmd->callback([file] { RunInfo(*file); });
});

} // namespace
