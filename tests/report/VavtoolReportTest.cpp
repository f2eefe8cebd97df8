// vavtool report and report-setup as engineers run them: the whole report as PDF without a
// printer, read back with pdftotext and pdfinfo.
#include "ProgramRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The output folder of the helper programs' runs.
const CTempDir& RunDir() {
    // A function-local static: every helper run in every test shares one temporary folder, created
    // on first use and kept until the program exits.
    static const CTempDir dir;
    return dir;
}

// The binary path comes from VQ_VAVTOOL, supplied by the build, and args is passed as one string.
// The result carries the exit code, stdout and stderr.
CProgramRun Vavtool(const std::string& args) {
    return RunProgram(VQ_VAVTOOL, args, RunDir());
}

// atoi skips the spaces after the six-character "Pages:" label, so "Pages:          13" gives 13.
// A missing line gives -1, so a page-count check then fails instead of matching by chance.
int Pages(const std::string& pdf) {
    const CProgramRun r = RunProgram("pdfinfo", pdf, RunDir());
    const size_t at = r.strOut.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(r.strOut.c_str() + at + 6);
}

// -f and -l set to the same number extract one page, -layout keeps table columns on their lines,
// and the trailing "-" sends the text to stdout.
std::string Text(const std::string& pdf, int nPage) {
    const std::string n = std::to_string(nPage);
    return RunProgram("pdftotext", "-layout -f " + n + " -l " + n + " " + pdf + " -", RunDir())
        .strOut;
}

std::string Sample(const std::string& name) {
    return std::string(VQ_SAMPLES_DIR) + "/" + name;
}

// Both tools must start and exit 0. Tests that read PDFs skip when they can't.
bool HavePoppler() {
    return RunProgram("pdfinfo", "-v", RunDir()).nExit == 0 &&
           RunProgram("pdftotext", "-v", RunDir()).nExit == 0;
}

} // namespace

TEST(VavtoolReport, SamplesGiveTitlePageEngineStateAndAllPages) {
    if (!HavePoppler())
        GTEST_SKIP() << "needs pdfinfo and pdftotext (poppler-utils)";
    // Shared by all samples: report.pdf is overwritten on each pass.
    CTempDir dir;
    struct Case {
        const char* pszSample;
        int nPages; // N + 2 of the default set
        // nullptr means the sample's page A has no ship name to check.
        const char* pszShip;
    };
    for (const Case& c : {Case{"demo-6cyl-2stroke.vav", 6 + 5 + 2, "ms Coral Bay"},
                          Case{"20cyl-2stroke.vav", 20 + 5 + 2, "ms Nordic Harvest"},
                          Case{"8cyl-4stroke-nofuel.vav", 8 + 3 + 2, nullptr}}) {
        // Tags every failure in this pass with the sample name.
        SCOPED_TRACE(c.pszSample);
        const std::string pdf = dir.File("report.pdf");
        const CProgramRun r = Vavtool("report " + Sample(c.pszSample) + " -o " + pdf);
        // ASSERT returns from the whole test, so the remaining samples are not run after a failed
        // report. stderr shows why.
        ASSERT_EQ(r.nExit, 0) << r.strErr;
        EXPECT_EQ(Pages(pdf), c.nPages);
        const std::string a = Text(pdf, 1);
        EXPECT_NE(a.find("Tarnwell Report"), std::string::npos) << a;
        EXPECT_NE(a.find("File: "), std::string::npos);
        EXPECT_NE(a.find("Notes:"), std::string::npos);
        EXPECT_NE(a.find("Page A"), std::string::npos);
        if (c.pszShip) {
            EXPECT_NE(a.find(c.pszShip), std::string::npos);
        }
        // Page B is the engine total state table, and each label must appear on it.
        const std::string b = Text(pdf, 2);
        for (const char* label : {"Engine Total State", "Cyl No.", "Aver.", "p(max)%", "t(gas)",
                                  "a(pmp)", "l(inj)", "Lambda", "T(cyl)", "Page B"})
            EXPECT_NE(b.find(label), std::string::npos) << label << "\n" << b;
        // The two lettered pages A and B come first, so the last page's number is the page count
        // minus 2. For the 13-page 6-cylinder sample that is "Page 11".
        EXPECT_NE(Text(pdf, c.nPages).find("Page " + std::to_string(c.nPages - 2)),
                  std::string::npos);
    }
}

TEST(VavtoolReport, SameInputsGiveTheSameBytesAndTraceableMetadata) {
    if (!HavePoppler())
        GTEST_SKIP() << "needs pdfinfo (poppler-utils)";
    CTempDir dir;
    const std::string sample = Sample("demo-6cyl-2stroke.vav");
    ASSERT_EQ(Vavtool("report " + sample + " -o " + dir.File("a.pdf")).nExit, 0);
    ASSERT_EQ(Vavtool("report " + sample + " -o " + dir.File("b.pdf")).nExit, 0);
    // EXPECT_TRUE on == reports only true or false, so a mismatch doesn't print both binary files.
    EXPECT_TRUE(SlurpFile(dir.File("a.pdf")) == SlurpFile(dir.File("b.pdf")));

    const CProgramRun info = RunProgram("pdfinfo", dir.File("a.pdf"), RunDir());
    // pdfinfo pads its labels to a fixed column, hence the spaces. The text after "vavtool " is
    // not checked.
    EXPECT_NE(info.strOut.find("Creator:         vavtool "), std::string::npos) << info.strOut;
    EXPECT_NE(info.strOut.find("Title:           ms Coral Bay: [6L60-2S-ME]-Default Report"),
              std::string::npos)
        << info.strOut;
    // sha256sum prints the 64-character hex digest before the file name. The digest must appear in
    // the XMP metadata that -meta prints, which ties the report to its input file.
    const std::string sha = RunProgram("sha256sum", sample, RunDir()).strOut.substr(0, 64);
    EXPECT_NE(
        RunProgram("pdfinfo", "-meta " + dir.File("a.pdf"), RunDir()).strOut.find("sha256:" + sha),
        std::string::npos);

    // SOURCE_DATE_EPOCH sets the date in the file and on page A.
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    // The child runs inherit both variables. UTC makes pdfinfo's date line and page A's date
    // independent of the machine's time zone.
    setenv("TZ", "UTC", 1);
    const CProgramRun dated = Vavtool("report " + sample + " -o " + dir.File("c.pdf"));
    // Cleared right after the run, so later runs in this process are not dated; TZ stays set.
    unsetenv("SOURCE_DATE_EPOCH");
    ASSERT_EQ(dated.nExit, 0) << dated.strErr;
    EXPECT_NE(
        RunProgram("pdfinfo", dir.File("c.pdf"), RunDir()).strOut.find("Nov 14 22:13:20 2023 UTC"),
        std::string::npos);
    EXPECT_NE(Text(dir.File("c.pdf"), 1).find("Date: November 14, 2023"), std::string::npos);
}

TEST(VavtoolReport, PageSetupFilesInAndOut) {
    if (!HavePoppler())
        GTEST_SKIP() << "needs pdfinfo (poppler-utils)";
    CTempDir dir;
    const std::string sample = Sample("demo-6cyl-2stroke.vav");
    // A setup of its own: the default of a 3-cylinder engine without fuel, 6 pages.
    ASSERT_EQ(
        Vavtool("report-setup --default --cylinders 3 --no-fuel -o " + dir.File("s.rpg")).nExit, 0);
    const std::string rpg = SlurpFile(dir.File("s.rpg"));
    // The first 18 bytes are the text tag, and byte 18 holds the page count, 6 for this setup.
    ASSERT_EQ(rpg.size(), 479u);
    EXPECT_EQ(rpg.substr(0, 18), "DAZEV#10Report Cfg");
    EXPECT_EQ(rpg[18], 6);
    ASSERT_EQ(
        Vavtool("report " + sample + " --setup " + dir.File("s.rpg") + " -o " + dir.File("s.pdf"))
            .nExit,
        0);
    // The 6 configured pages plus pages A and B.
    EXPECT_EQ(Pages(dir.File("s.pdf")), 8);

    // The pages of a measurement (the default set when it has none) and the built-in default.
    ASSERT_EQ(Vavtool("report-setup " + sample + " -o " + dir.File("m.rpg")).nExit, 0);
    ASSERT_EQ(Vavtool("report-setup --default --cylinders 6 -o " + dir.File("d.rpg")).nExit, 0);
    // Byte-equal files show that report-setup on the sample falls back to the same setup as the
    // built-in 6-cylinder default.
    EXPECT_EQ(SlurpFile(dir.File("m.rpg")), SlurpFile(dir.File("d.rpg")));
}

TEST(VavtoolReport, BadArgumentsSayWhyAndWriteNothing) {
    CTempDir dir;
    const std::string sample = Sample("demo-6cyl-2stroke.vav");
    const std::string out = dir.File("out.pdf");
    // A file holding nothing but the tag.
    std::ofstream(dir.File("empty.rpg")) << "DAZEV#10Report Cfg";
    // write with an explicit length so both NUL bytes reach the file; inserting a char pointer
    // would stop at the first NUL. The count byte 0 triggers "0 configured pages, not 1..25".
    std::ofstream(dir.File("zero.rpg"), std::ios::binary).write("DAZEV#10Report Cfg\0\0", 20);
    struct Case {
        std::string args;
        std::string message;
    } cases[] = {
        {"report " + dir.File("missing.vav") + " -o " + out, "cannot read"},
        {"report " + sample + " --setup " + dir.File("missing.rpg") + " -o " + out,
         "cannot read " + dir.File("missing.rpg")},
        {"report " + sample + " --setup " + dir.File("zero.rpg") + " -o " + out,
         "0 configured pages, not 1..25"},
        {"report " + sample + " --setup " + dir.File("zero.rpg") + " --default -o " + out,
         "excludes"},
        {"report " + sample + " --reference " + Sample("20cyl-2stroke.vav") + " -o " + out,
         "reference file not found or different number of cylinders"},
        {"report " + sample + " --limits " + dir.File("missing.cdp") + " -o " + out,
         "cannot read limits file"},
        {"--settings " + dir.File("missing.ini") + " report " + sample + " -o " + out,
         "cannot read settings file"},
        {"report " + sample + " -o " + dir.File("no/such/folder.pdf"), "cannot write"},
        {"report-setup -o " + dir.File("x.rpg"), "needs a measurement file or --default"},
        {"report-setup --cylinders 4 -o " + dir.File("x.rpg"), "requires --default"},
    };
    // Every case shares one output path, so a file left behind by any case would also fail every
    // later case.
    for (const Case& c : cases) {
        const CProgramRun r = Vavtool(c.args);
        EXPECT_NE(r.nExit, 0) << c.args;
        EXPECT_NE(r.strErr.find(c.message), std::string::npos) << c.args << ": " << r.strErr;
        EXPECT_FALSE(std::ifstream(out).good()) << c.args;
    }
    // Checked once after the loop, covering both report-setup cases.
    EXPECT_FALSE(std::ifstream(dir.File("x.rpg")).good());
}
