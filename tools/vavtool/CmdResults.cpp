// vavtool table / limits, and the bar plots of vavtool render: the results as the floating
// windows show them, for batch work and for checks.
#include "CmdResults.h"
#include "Commands.h"
#include "VavtoolCommon.h"

#include "BarParameters.h"
#include "QtDrawContext.h"
#include "Reference.h"
#include "ResultsTable.h"
#include "Settings.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

namespace {

using Json = nlohmann::ordered_json;

// Options of the table command. strFormat starts as "text", and RunTable prints text for anything
// other than "json" or "csv".
struct CTableArgs {
    std::string strFile;
    bool bRelative = false;
    std::string strReference;
    std::string strLimits;
    std::string strFormat = "text";
};

// Options of the limits command. With bDefault set, RunLimits ignores strFile and requires strOut.
struct CLimitsArgs {
    std::string strFile;
    bool bDefault = false;
    std::string strOut;
};

// Gives the name of a deviation class for JSON and CSV. Any other class gives nullptr, which
// PrintJson writes as null and PrintCsv writes as an empty field.
const char* ClassKey(EDeviationClass c) {
    switch (c) {
    case EDeviationClass::kLowest:
        return "lowest";
    case EDeviationClass::kLow:
        return "low";
    case EDeviationClass::kHigh:
        return "high";
    case EDeviationClass::kHighest:
        return "highest";
    default:
        return nullptr;
    }
}

// A terminal has no cell colours: the class follows the text as a mark.
const char* ClassMark(EDeviationClass c) {
    switch (c) {
    case EDeviationClass::kLowest:
        return "<<";
    case EDeviationClass::kLow:
        return "< ";
    case EDeviationClass::kHigh:
        return "> ";
    case EDeviationClass::kHighest:
        return ">>";
    // Every mark is two characters wide, so an unclassified cell gets two spaces and the columns
    // of PrintText stay aligned.
    default:
        return "  ";
    }
}

// Strips only spaces, not tabs. An empty or all-space string gives an empty string. Example: for "
// 12.5 ", a is 2 and the last non-space is at 5, so the length is 4 and the result is "12.5".
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Quotes a field only when it holds a comma, a quote or a newline, and doubles each quote inside.
// Example: a"b,c becomes "a""b,c".
std::string CsvField(const std::string& s) {
    if (s.find_first_of(",\"\n") == std::string::npos)
        return s;
    std::string out = "\"";
    for (char ch : s) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    return out + "\"";
}

// Writes the bytes as they are, with no newline added. Each printer builds its output first and
// passes it here.
void Write(const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
}

// One tab of the table as the window draws it, with every cylinder as a column.
struct CTabOut {
    // columns holds one header per cylinder. Each row's texts and classes hold one entry per
    // cylinder, at the same index as its column.
    std::string strTitle;
    std::vector<std::string> columns;
    struct CRow {
        std::string strLabel;
        std::vector<std::string> texts;
        std::vector<EDeviationClass> classes;
        std::string strAverage;
    };
    std::vector<CRow> rows;
};

// Builds one tab, or two when the table has a reference tab, each with kTableRows rows. The cell
// texts depend on kind, while CellClass is given no kind, only the limits.
std::vector<CTabOut> BuildTabs(const CVavDoc& doc, const CResultsTable& table, ETableKind kind,
                               const CDeviationLimits& limits) {
    std::vector<CTabOut> tabs;
    for (int nTab = 0; nTab < (table.HasReferenceTab() ? 2 : 1); ++nTab) {
        CTabOut t;
        t.strTitle = AnsiToUtf8(TableTitle(doc, nTab));
        for (int c = 0; c < table.Cylinders(); ++c) {
            char buf[32];
            // The header is centred in eight characters. Example: cylinder 1 (c = 0) gives "    1
            // ".
            std::snprintf(buf, sizeof buf, "   %2d   ", c + 1);
            t.columns.push_back(buf);
        }
        for (int r = 0; r < kTableRows; ++r) {
            CTabOut::CRow row;
            row.strLabel = TableRowLabel(kind, r);
            for (int c = 0; c < table.Cylinders(); ++c) {
                row.texts.push_back(table.CellText(kind, nTab, c, r));
                row.classes.push_back(table.CellClass(limits, nTab, c, r));
            }
            row.strAverage = table.AverageText(nTab, r);
            t.rows.push_back(std::move(row));
        }
        tabs.push_back(std::move(t));
    }
    return tabs;
}

// Writes kind and title, then for each tab its title, columns and rows. Each row holds its label,
// the cells as text and class, and its average. ordered_json keeps the keys in insertion order,
// and dump(2) indents by two spaces.
void PrintJson(const std::vector<CTabOut>& tabs, ETableKind kind) {
    Json j;
    j["kind"] = kind == ETableKind::Relative ? "relative" : "absolute";
    j["title"] = kind == ETableKind::Relative ? "Table Of Results - Relative"
                                              : "Table Of Results - Absolute";
    Json jt = Json::array();
    for (const CTabOut& t : tabs) {
        Json tab;
        tab["title"] = t.strTitle;
        tab["columns"] = t.columns;
        Json rows = Json::array();
        for (const auto& r : t.rows) {
            Json cells = Json::array();
            for (size_t c = 0; c < r.texts.size(); ++c) {
                const char* cls = ClassKey(r.classes[c]);
                // class is null when the cell has no class key.
                cells.push_back({{"text", r.texts[c]}, {"class", cls ? Json(cls) : Json(nullptr)}});
            }
            rows.push_back({{"label", r.strLabel}, {"cells", cells}, {"average", r.strAverage}});
        }
        tab["rows"] = std::move(rows);
        jt.push_back(std::move(tab));
    }
    j["tabs"] = std::move(jt);
    Write(j.dump(2) + "\n");
}

// Sizes each tab on its own. The label width is at least that of "Cyl. No." (8), so wLabel - 8
// cannot underflow. The cell width is the widest cell text or column header. Cells are
// right-aligned by pad and followed by their two-character mark, while headers are followed by two
// spaces, so both line up. Example: with wCell 8, "12.5" is printed as four spaces and then
// "12.5".
void PrintText(const std::vector<CTabOut>& tabs) {
    for (size_t n = 0; n < tabs.size(); ++n) {
        const CTabOut& t = tabs[n];
        size_t wLabel = std::string("Cyl. No.").size();
        size_t wCell = 0;
        for (const auto& r : t.rows) {
            wLabel = std::max(wLabel, r.strLabel.size());
            for (const auto& s : r.texts)
                wCell = std::max(wCell, s.size());
        }
        for (const auto& s : t.columns)
            wCell = std::max(wCell, s.size());
        auto pad = [](const std::string& s, size_t w) {
            return s.size() >= w ? s : std::string(w - s.size(), ' ') + s;
        };
        // A blank line separates the tabs.
        std::string out = (n ? "\n" : "") + t.strTitle + "\n";
        out += std::string("Cyl. No.") + std::string(wLabel - 8, ' ');
        for (const auto& s : t.columns)
            out += pad(s, wCell) + "  ";
        // The averages are added as they come, with no padding.
        out += " Aver. \n";
        for (const auto& r : t.rows) {
            out += r.strLabel + std::string(wLabel - r.strLabel.size(), ' ');
            for (size_t c = 0; c < r.texts.size(); ++c)
                out += pad(r.texts[c], wCell) + ClassMark(r.classes[c]);
            out += r.strAverage + "\n";
        }
        Write(out);
    }
    // The legend of the marks is printed once, after every tab.
    Write("\n<< lowest  < low  > high  >> highest\n");
}

// The header reads Parameter, Cyl 1..n, Average, Class 1..n. Cell texts are trimmed of their
// padding before quoting. The average is trimmed but not quoted, and a cell without a class leaves
// an empty field. Everything goes out in one write.
void PrintCsv(const std::vector<CTabOut>& tabs) {
    std::string out;
    for (size_t n = 0; n < tabs.size(); ++n) {
        const CTabOut& t = tabs[n];
        if (n)
            out += "\n";
        out += CsvField(t.strTitle) + "\n";
        out += "Parameter";
        for (size_t c = 0; c < t.columns.size(); ++c)
            out += ",Cyl " + std::to_string(c + 1);
        out += ",Average";
        for (size_t c = 0; c < t.columns.size(); ++c)
            out += ",Class " + std::to_string(c + 1);
        out += "\n";
        for (const auto& r : t.rows) {
            out += CsvField(r.strLabel);
            for (const auto& s : r.texts)
                out += "," + CsvField(Trim(s));
            out += "," + Trim(r.strAverage);
            for (EDeviationClass c : r.classes)
                out += std::string(",") + (ClassKey(c) ? ClassKey(c) : "");
            out += "\n";
        }
    }
    Write(out);
}

// ResultsInputs applies --settings, --limits and --reference to the document before the table is
// filled.
void RunTable(const CTableArgs& a, const CVavtoolOptions& opts) {
    std::unique_ptr<CVavDoc> doc = LoadDocument(a.strFile);
    const CResultsSettings s = ResultsInputs(*doc, opts, a.strReference, a.strLimits);
    CResultsTable table;
    // A reference tab is filled only when ResultsInputs loaded a reference, because it sets both
    // flags together.
    table.Fill(*doc, s.bUseReference && doc->m_bReference);
    const ETableKind kind = a.bRelative ? ETableKind::Relative : ETableKind::Absolute;
    const std::vector<CTabOut> tabs = BuildTabs(*doc, table, kind, s.limits);
    if (a.strFormat == "json")
        PrintJson(tabs, kind);
    else if (a.strFormat == "csv")
        PrintCsv(tabs);
    else
        PrintText(tabs);
}

// With --default, writes a default-constructed limits file. Otherwise it loads the named file and
// prints its kEntries entries.
void RunLimits(const CLimitsArgs& a) {
    if (a.bDefault) {
        if (a.strOut.empty())
            throw CVavtoolError("--default needs -o OUT.cdp");
        if (!CDeviationLimits().Save(a.strOut))
            throw CVavtoolError("cannot write " + a.strOut);
        return;
    }
    if (a.strFile.empty())
        throw CVavtoolError("name a limits file, or --default -o OUT.cdp");
    CDeviationLimits limits;
    if (!limits.Load(a.strFile))
        throw CVavtoolError("cannot read " + a.strFile);
    // The error_code overload keeps a failed size query from throwing; the note about a short file
    // is then skipped.
    std::error_code ec;
    const auto size = std::filesystem::file_size(a.strFile, ec);
    std::string out = "Entry  Parameter      Lowest     Low    High Highest\n";
    for (int e = 0; e < CDeviationLimits::kEntries; ++e) {
        char buf[128];
        const SDeviationLimit& l = limits[e];
        // %7g prints each limit in at most seven characters where it fits, with trailing zeros
        // dropped; for example 2.5 becomes "    2.5".
        std::snprintf(buf, sizeof buf, "%5d  %-12s %7g %7g %7g %7g\n", e, DeviationEntryLabel(e),
                      double(l.fLowest), double(l.fLow), double(l.fHigh), double(l.fHighest));
        out += buf;
    }
    Write(out);
    // The note goes to stderr, so stdout holds only the table. It appears only when the size was
    // read and is below the full file size.
    if (!ec && size < CDeviationLimits::kFileSize)
        std::fprintf(stderr, "vavtool: %s holds %u of %u bytes; the rest are the default limits\n",
                     a.strFile.c_str(), unsigned(size), unsigned(CDeviationLimits::kFileSize));
}

// Registers table and limits. limits has no required option; RunLimits checks which combination
// was given.
CCommandRegistrar reg("results", [](CLI::App& app, CVavtoolOptions& opts) {
    auto t = std::make_shared<CTableArgs>();
    CLI::App* table = app.add_subcommand("table", "the table of results as the window shows it");
    table->add_option("FILE", t->strFile, "measurement file (.vav)")->required();
    table->add_flag("--relative", t->bRelative, "percent deviation from the row averages");
    table->add_option("--reference", t->strReference, "reference measurement (second tab)");
    table->add_option("--limits", t->strLimits, "deviation limits file (.cdp)");
    table->add_option("--format", t->strFormat, "text, json or csv")
        ->check(CLI::IsMember({"text", "json", "csv"}))
        ->capture_default_str();
    table->callback([t, &opts] { RunTable(*t, opts); });

    auto l = std::make_shared<CLimitsArgs>();
    CLI::App* limits =
        app.add_subcommand("limits", "print a deviation limits file, or write the default one");
    limits->add_option("FILE", l->strFile, "deviation limits file (.cdp)");
    limits->add_flag("--default", l->bDefault, "write the default limits");
    limits->add_option("-o,--output", l->strOut, "file to write with --default");
    limits->callback([l] { RunLimits(*l); });
});

} // namespace

// Starts from the --settings values. A limits file is loaded into a copy and assigned back only
// after it loads, so a failed load throws and leaves s untouched.
CResultsSettings ResultsInputs(CVavDoc& doc, const CVavtoolOptions& opts,
                               const std::string& strReference, const std::string& strLimits) {
    CResultsSettings s = ResultsSettingsOf(ToolSettings(opts));
    if (!strLimits.empty()) {
        CDeviationLimits limits = s.limits; // the class colours stay those of the settings
        if (!limits.Load(strLimits))
            throw CVavtoolError("cannot read " + strLimits);
        s.limits = limits;
    }
    // Both reference flags are cleared first, so a reference is shown only when one is named here,
    // whatever the document's own flag held.
    s.bUseReference = false;
    doc.m_bReference = 0;
    if (!strReference.empty()) {
        if (!LoadReference(doc, strReference))
            throw CVavtoolError(strReference +
                                ": Reference file not found or different number of cylinders!");
        doc.m_bReference = 1;
        s.bUseReference = true;
    }
    return s;
}

// Throws when FillWindowBar draws no bar for k. FindBarParameter is asked only after that
// succeeds. bAutoScale comes back false for the percent form and true for the absolute form.
CBar PrepareBarplot(const CVavDoc& doc, int k, bool bRelative, const CResultsSettings& s,
                    const CRect& rc, bool& bAutoScale) {
    CBar bar;
    if (!FillWindowBar(bar, doc, k, s, rc))
        throw CVavtoolError("no bar plot of parameter " + std::to_string(k) +
                            " (0, 2 ... 4, 6 ... 24)");
    if (bRelative && FindBarParameter(k)->bAbsoluteAngle)
        throw CVavtoolError("parameter " + std::to_string(k) +
                            " is a crank angle and has no percent form");
    // As the window: the percent form where the values allow it, else the absolute values.
    if (bRelative && MakeWindowRelative(bar, k)) {
        ScaleWindowRelative(bar);
        bAutoScale = false;
    } else {
        bar.m_bShowLimits = false;
        // m_bHasData takes the result of ComputeScale.
        bar.m_bHasData = bar.ComputeScale();
        bAutoScale = true;
    }
    return bar;
}

// Draws onto a white image of the given size with the scaling that PrepareBarplot chose.
QImage RenderBarplot(CBar& bar, bool bAutoScale, QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    CQtDrawContext dc(p, false);
    bar.Draw(dc, bAutoScale);
    return img;
}

// nTab may be 0, or 1 only when a reference tab exists. Every cylinder is a visible column.
QImage RenderTable(const CVavDoc& doc, const CResultsSettings& s, bool bRelative, int nTab) {
    CResultsTable table;
    table.Fill(doc, s.bUseReference && doc.m_bReference);
    if (nTab < 0 || nTab > (table.HasReferenceTab() ? 1 : 0))
        throw CVavtoolError("--tab 1 needs --reference");
    CTablePaint paint;
    paint.kind = bRelative ? ETableKind::Relative : ETableKind::Absolute;
    paint.nTab = nTab;
    paint.columns = CTableColumns::All(table.Cylinders());
    paint.strTitle = TableTitle(doc, nTab);
    paint.limits = s.limits;
    // The metrics need a painter before the image size is known, so they are measured on a 1×1
    // probe. Its painter ends in the inner block, before the real image is painted.
    QImage probe(1, 1, QImage::Format_RGB32);
    CTableMetrics m;
    {
        QPainter p(&probe);
        CQtDrawContext dc(p, false);
        m = MeasureTable(dc, paint.nFontHeight);
    }
    const CSize size = TableExtent(m, paint.columns.Visible());
    QImage img(size.cx, size.cy, QImage::Format_RGB32);
    // The background is a light grey (0xF0 in each channel).
    img.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter p(&img);
    CQtDrawContext dc(p, false);
    PaintResultsTable(dc, {0, 0, size.cx - 1, size.cy}, table, paint);
    return img;
}
