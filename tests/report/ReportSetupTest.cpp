// Page records, the default report, the report pages file and the setup dialog's rules.
#include "ReportSetup.h"
#include "ReportPageModel.h"
#include "ScriptedUI.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

// A setup whose every byte differs, so that a byte moved or lost shows.
CReportSetup Patterned() {
    // Each byte is i * 7 + 3 cut to eight bits, so byte 0 is 3, byte 1 is 10 and byte 37 is 262 -
    // 256 = 6. Because 7 is odd, any 256 bytes in a row all differ, so a record shifted by a few
    // bytes is caught.
    CReportSetup s;
    for (size_t i = 0; i < CReportSetup::Size(); ++i)
        s.bytes[i] = uint8_t(i * 7 + 3);
    return s;
}

// Reads the whole file as raw bytes; a file that does not open gives an empty vector.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Uses the record's chart number for the bar as an index into kCharts and returns that entry's
// list text.
std::string ChartText(const CPageRecord& rec, int bar) {
    return kCharts[size_t(rec.Chart(bar))].pszText;
}

} // namespace

// The default set is some bar pages followed by one diagram page per cylinder: with fuel, 5 bar
// pages and 6 cylinders make 11 pages; without fuel only 3 bar pages, so 1 cylinder gives 3 + 1 =
// 4.
TEST(ReportSetup, DefaultSetFollowsCylindersAndFuel) {
    struct Case {
        int nCylinders;
        bool bFuel;
        int nPages;
        int nFirstDiagram;
    };
    for (const Case& c : {Case{6, true, 11, 5}, Case{6, false, 9, 3}, Case{20, true, 25, 5},
                          Case{20, false, 23, 3}, Case{1, false, 4, 3}}) {
        SCOPED_TRACE(c.nCylinders);
        CReportSetup s;
        int nPages = 0;
        // Writes the records into s and the page count into nPages.
        SetDefaultPages(s, nPages, c.nCylinders, c.bFuel);
        EXPECT_EQ(nPages, c.nPages);
        for (int k = 0; k < c.nFirstDiagram; ++k)
            EXPECT_FALSE(GetPageRecord(s, k).IsDiagramPage()) << k;
        for (int cyl = 0; cyl < c.nCylinders; ++cyl) {
            // Diagram page for cylinder cyl sits at nFirstDiagram + cyl; both halves hold the same
            // zero-based cylinder, and only the upper half is marked PA.
            const CPageRecord rec = GetPageRecord(s, c.nFirstDiagram + cyl);
            EXPECT_TRUE(rec.IsDiagramPage());
            EXPECT_TRUE(rec.UpperIsPA());
            EXPECT_FALSE(rec.LowerIsPA());
            EXPECT_EQ(rec.UpperCylinder(), cyl);
            EXPECT_EQ(rec.LowerCylinder(), cyl);
        }
    }
}

TEST(ReportSetup, DefaultBarPages) {
    CReportSetup s;
    int nPages = 0;
    SetDefaultPages(s, nPages, 6, true);
    // One row per default bar page, each entry the chart's list text plus " rel" or " abs" from
    // the bar's relative flag.
    const char* const kExpected[5][6] = {
        {"p(ind) abs", "p(ind) rel", "p(max) abs", "p(max) rel", "p(cmp) abs", "p(cmp) rel"},
        {"p(exp) abs", "p(exp) rel", "a(ign) abs", "a(max) abs", "t(gas) abs", "t(gas) rel"},
        {"l(pmp) abs", "P(i) abs", "Lambda abs", "W abs", "RPM abs", "p(ign) abs"},
        {"p(opn) abs", "p(inj) abs", "a(pmp) abs", "a(opn) abs", "r(pmp) abs", "a(inj) abs"},
        {"l(inj) abs", "l(inj) rel", "t1 abs", "t2 abs", "p(opn) rel", "p(inj) rel"},
    };
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < 6; ++i) {
            const CPageRecord rec = GetPageRecord(s, k);
            EXPECT_EQ(ChartText(rec, i) + (rec.IsRelative(i) ? " rel" : " abs"), kExpected[k][i])
                << "page " << k + 1 << " bar " << i;
        }
}

// A chart number is an index into kCharts, and nBarIndex names the bar-plot parameter it selects,
// e.g. chart 9 is "RPM" with bar index 24.
TEST(ReportSetup, ChartNumbersSelectBarPlots) {
    EXPECT_STREQ(kCharts[0].pszText, "p(ind)");
    EXPECT_EQ(kCharts[0].nBarIndex, 15);
    EXPECT_STREQ(kCharts[9].pszText, "RPM");
    EXPECT_EQ(kCharts[9].nBarIndex, 24);
    EXPECT_STREQ(kCharts[22].pszText, "VIT");
    EXPECT_EQ(kCharts[22].nBarIndex, 23);
    // Each bar-plot parameter with a value appears once (indexes 1 and 5 carry none).
    std::vector<int> seen(25, 0);
    // Counts how often each of the 25 bar indexes is chosen; with 1 and 5 never used and the rest
    // once, kCharts has 23 entries.
    for (const CChartInfo& c : kCharts)
        ++seen[size_t(c.nBarIndex)];
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(seen[size_t(i)], (i == 1 || i == 5) ? 0 : 1) << i;
}

// ConfiguredPages clamps the stored count to 0..25, so -3 gives 0 and 127 gives 25.
TEST(ReportSetup, ConfiguredPagesStayWithinTheRecords) {
    CVavDoc doc;
    for (auto [nStored, nPages] : {std::pair{0, 0}, {11, 11}, {25, 25}, {-3, 0}, {127, 25}}) {
        doc.m_nReportOptions = nStored;
        EXPECT_EQ(ConfiguredPages(doc), nPages) << nStored;
    }
}

// The file is an 18-byte text signature, the page count as two bytes low byte first, then the
// record bytes: 18 + 2 + 459 = 479.
TEST(ReportSetup, RpgFileRoundTripsByteForByte) {
    CTempDir dir;
    const CReportSetup pages = Patterned();
    const std::string path = dir.File("set.rpg");
    ASSERT_EQ(WriteRpgFile(path, 11, pages, false), ERpgWrite::Written);
    const std::vector<uint8_t> bytes = FileBytes(path);
    ASSERT_EQ(bytes.size(), 479u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 18), "DAZEV#10Report Cfg");
    EXPECT_EQ(bytes[18], 11);
    EXPECT_EQ(bytes[19], 0);
    EXPECT_TRUE(std::equal(pages.bytes.begin(), pages.bytes.end(), bytes.begin() + 20));

    int nPages = 0;
    CReportSetup back;
    ASSERT_TRUE(ReadRpgFile(path, nPages, back));
    EXPECT_EQ(nPages, 11);
    EXPECT_EQ(back, pages);
    // Encoding what was read gives the file's bytes again, so reading loses nothing.
    EXPECT_EQ(EncodeRpg(nPages, back), bytes);
}

// DecodeRpg takes only the fields the input fully or partly covers and leaves the rest as they
// were.
TEST(ReportSetup, ShortFileChangesOnlyWhatItHolds) {
    // Page count 0x0102 puts 0x02 at byte 18 and 0x01 at byte 19.
    const std::vector<uint8_t> full = EncodeRpg(0x0102, Patterned());
    struct Case {
        size_t nSize;
        int nPages;      // starting from 0x0A0B
        size_t nRecords; // record bytes taken
    };
    // With 19 bytes only the low count byte is read, so 0x0A0B becomes 0x0A02; with 100 bytes, 100
    // - 20 = 80 record bytes; bytes past 479 are ignored, so 600 still takes 459.
    for (const Case& c :
         {Case{0, 0x0A0B, 0}, Case{18, 0x0A0B, 0}, Case{19, 0x0A02, 0}, Case{20, 0x0102, 0},
          Case{100, 0x0102, 80}, Case{479, 0x0102, 459}, Case{600, 0x0102, 459}}) {
        SCOPED_TRACE(c.nSize);
        std::vector<uint8_t> bytes(full);
        // Growing past 479 pads with 0xEE, which must not reach the records.
        bytes.resize(c.nSize, 0xEE);
        int nPages = 0x0A0B;
        CReportSetup pages;
        // 0x55 marks record bytes that the decode left alone.
        pages.bytes.fill(0x55);
        DecodeRpg(bytes, nPages, pages);
        EXPECT_EQ(nPages, c.nPages);
        for (size_t i = 0; i < CReportSetup::Size(); ++i)
            ASSERT_EQ(pages.bytes[i], i < c.nRecords ? Patterned().bytes[i] : 0x55) << i;
    }
}

// Passing true as the last argument clears every write bit (mask 0222); a later write to that file
// is refused as ReadOnly and leaves its count byte at 3, and a path in a missing folder gives
// Failed.
TEST(ReportSetup, ReadOnlyFilesAreNeitherWrittenNorReplaced) {
    CTempDir dir;
    const std::string path = dir.File("locked.rpg");
    ASSERT_EQ(WriteRpgFile(path, 3, Patterned(), true), ERpgWrite::Written);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);
    EXPECT_EQ(WriteRpgFile(path, 9, CReportSetup{}, false), ERpgWrite::ReadOnly);
    EXPECT_EQ(FileBytes(path)[18], 3);
    EXPECT_EQ(WriteRpgFile(dir.File("no/such/folder.rpg"), 3, Patterned(), false),
              ERpgWrite::Failed);
}

// ---- The setup dialog's rules ----

namespace {

// Starts the dialog model from an empty setup with 0 configured pages, which, as the next test
// shows, makes Init fill in the default set.
CReportPageModel DefaultModel(int nCylinders = 6, bool bFuel = true) {
    CReportPageModel m;
    m.Init(CReportSetup{}, 0, nCylinders, bFuel);
    return m;
}

} // namespace

// A new document opens on the first default bar page: charts 0, 0, 1, 1, 2, 2 alternating absolute
// and relative, as in the first row of DefaultBarPages.
TEST(ReportPageModel, NewDocumentGetsTheDefaultSetOnFirstPage) {
    CReportPageModel m = DefaultModel();
    EXPECT_EQ(m.m_nPages, 11);
    EXPECT_EQ(m.m_nPage, 0);
    EXPECT_FALSE(m.m_Controls.bDiagram);
    EXPECT_EQ(m.m_Controls.anChart, (std::array<int, 6>{0, 0, 1, 1, 2, 2}));
    EXPECT_EQ(m.m_Controls.abRelative,
              (std::array<bool, 6>{false, true, false, true, false, true}));
    EXPECT_EQ(m.PageLabel(), " Page  1 ");
}

TEST(ReportPageModel, NextPreviousAndLastPage) {
    struct Case {
        const char* pszWhat;
        int nPages, nPage; // before
        const char* pszButton;
        int nPagesAfter, nPageAfter;
    };
    // Next on the last page appends a page until there are 25. Last page cuts the count to the
    // shown page plus one, e.g. page index 1 of 9 leaves 2 pages.
    for (const Case& c : {
             Case{"next on the last of 3 adds a page", 3, 2, "next", 4, 3},
             Case{"next inside", 9, 1, "next", 9, 2},
             Case{"next on the last of 25 stays", 25, 24, "next", 25, 24},
             Case{"next on the last of 24 reaches 25", 24, 23, "next", 25, 24},
             Case{"previous on the first stays", 9, 0, "previous", 9, 0},
             Case{"previous", 9, 5, "previous", 9, 4},
             Case{"last page cuts behind the shown page", 9, 1, "last", 2, 1},
         }) {
        SCOPED_TRACE(c.pszWhat);
        CReportPageModel m = DefaultModel();
        m.m_nPages = c.nPages;
        m.m_nPage = c.nPage;
        // Loads the controls from the record at m_nPage, so the handler's store writes back
        // consistent values.
        m.ShowPage();
        const std::string b = c.pszButton;
        // No UI is passed; every case here passes validation, so each handler returns true.
        ASSERT_TRUE(b == "next"       ? m.OnNextPage(nullptr)
                    : b == "previous" ? m.OnPreviousPage(nullptr)
                                      : m.OnLastPage(nullptr));
        EXPECT_EQ(m.m_nPages, c.nPagesAfter);
        EXPECT_EQ(m.m_nPage, c.nPageAfter);
    }
}

// Cutting with Last page only lowers the count: Next then brings back the untouched record at
// index 2, the third default bar page.
TEST(ReportPageModel, RecordsBehindLastPageAreKept) {
    CReportPageModel m = DefaultModel(6, false); // 9 pages, pages 4..9 diagrams
    m.m_nPage = 1;
    m.ShowPage();
    ASSERT_TRUE(m.OnLastPage(nullptr));
    EXPECT_EQ(m.m_nPages, 2);
    ASSERT_TRUE(m.OnNextPage(nullptr));
    EXPECT_EQ(m.m_nPages, 3);
    EXPECT_EQ(m.m_nPage, 2);
    // Page 3 of the default set: l(pmp), P(i), Lambda, W, RPM, p(ign).
    EXPECT_EQ(m.m_Controls.anChart, (std::array<int, 6>{6, 8, 10, 11, 9, 12}));
}

TEST(ReportPageModel, ShowAndStoreKeepTheOtherStyle) {
    CReportPageModel m = DefaultModel();
    CPageRecord rec = GetPageRecord(m.m_Pages, 0);
    // Chart byte 30 lies beyond the 23-entry list; the control then shows entry 0.
    rec.b[CPageRecord::kBarChart] = 30; // beyond the list: the list shows its first entry
    rec.b[CPageRecord::kUpperCylinder] = 13;
    SetPageRecord(m.m_Pages, 0, rec);
    m.ShowPage();
    EXPECT_EQ(m.m_Controls.anChart[0], 0);

    // Switching to "Diagram" shows the kept diagram bytes without storing the bar controls.
    m.m_Controls.anChart[1] = 22;
    // Switching style shows the diagram controls without storing the bar controls, so chart 1 of
    // the record stays 0 although the control says 22.
    m.OnPageStyle(true);
    EXPECT_TRUE(m.m_Controls.bDiagram);
    // A stored zero-based cylinder is shown one-based after wrapping by the cylinder count: 13 % 6
    // + 1 = 2.
    EXPECT_EQ(m.m_nUpperCylinder, 13 % 6 + 1);
    EXPECT_EQ(GetPageRecord(m.m_Pages, 0).Chart(1), 0);

    m.m_nLowerCylinder = 4;
    // Marks the lower half as PA and the upper half as not PA, as the checks below confirm.
    m.OnDiagramKind(false, true);
    m.StorePage();
    rec = GetPageRecord(m.m_Pages, 0);
    EXPECT_TRUE(rec.IsDiagramPage());
    EXPECT_TRUE(rec.LowerIsPA());
    // Shown cylinders are stored minus one: upper 2 becomes 1 and lower 4 becomes 3; the original
    // 13 is not kept.
    EXPECT_EQ(rec.UpperCylinder(), 1);
    EXPECT_EQ(rec.LowerCylinder(), 3);
    EXPECT_EQ(rec.b[CPageRecord::kBarChart], 30) << "bar bytes survive a diagram page";

    // Back to a bar-plot page: a list without selection stores chart 0, unchecked is absolute.
    m.OnPageStyle(false);
    // -1 means the list has no selection, which is stored as chart 0.
    m.m_Controls.anChart = {-1, 3, 4, 5, 6, 22};
    m.m_Controls.abRelative = {true, false, false, false, false, true};
    m.StorePage();
    rec = GetPageRecord(m.m_Pages, 0);
    EXPECT_EQ(rec.Chart(0), 0);
    EXPECT_EQ(rec.Chart(5), 22);
    EXPECT_TRUE(rec.IsRelative(0));
    EXPECT_FALSE(rec.IsRelative(1));
    EXPECT_EQ(rec.LowerCylinder(), 3) << "diagram bytes survive a bar-plot page";
}

// Validate returns an empty string when the controls are valid. The page count must be 1..25; the
// upper cylinder must be 1..cylinder count, but only on a diagram page, so 7 on a bar page passes.
TEST(ReportPageModel, RangeChecksRefuseAndChangeNothing) {
    struct Case {
        int nPages;
        bool bDiagram;
        int nUpper;
        const char* pszMessage;
    };
    for (const Case& c :
         {Case{0, false, 1, "Please enter an integer between 1 and 25."},
          Case{26, false, 1, "Please enter an integer between 1 and 25."},
          Case{5, true, 7, "Please enter an integer between 1 and 6."},
          Case{5, true, 0, "Please enter an integer between 1 and 6."}, Case{5, false, 7, ""}}) {
        CReportPageModel m = DefaultModel();
        m.m_nPages = c.nPages;
        m.m_Controls.bDiagram = c.bDiagram;
        m.m_nUpperCylinder = c.nUpper;
        EXPECT_EQ(m.Validate(), c.pszMessage);
        CScriptedUI ui;
        const CReportSetup before = m.m_Pages;
        // An empty message means Next must succeed; otherwise the message is shown and both the
        // page and the records stay as they were.
        EXPECT_EQ(m.OnNextPage(&ui), *c.pszMessage == 0);
        if (*c.pszMessage) {
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.pszMessage});
            EXPECT_EQ(m.m_nPage, 0);
            EXPECT_EQ(m.m_Pages, before);
        }
    }
}

TEST(ReportPageModel, SaveAndReadThroughTheFileDialogs) {
    CTempDir dir;
    CScriptedUI ui;
    CReportPageModel m = DefaultModel();
    m.m_nPage = 4;
    m.ShowPage();
    // Page index 4 is shown, so chart 0 of record 4 is changed; Save stores the shown page before
    // writing, as the read-back of record 4 proves.
    m.m_Controls.anChart[0] = 21; // t2, stored by Save
    // This answer's last flag ticks the read-only option, which makes the file read-only after it
    // is written.
    ui.m_fileAnswers.push_back({true, dir.File("mine.rpg"), false, true});
    ASSERT_TRUE(m.OnSave(ui));
    ASSERT_EQ(ui.m_fileRequests.size(), 1u);
    EXPECT_TRUE(ui.m_fileRequests[0].bSave);
    EXPECT_EQ(ui.m_fileRequests[0].strTitle, "Save Report Pages Setup");
    EXPECT_EQ(ui.m_fileRequests[0].strFilter, "Report pages (*.rpg)|*.rpg|All Files (*.*)|*.*||");
    EXPECT_TRUE(ui.m_fileRequests[0].bReadOnlyOption);
    EXPECT_EQ(ui.m_fileRequests[0].strDefaultExt, "");
    EXPECT_EQ(FileBytes(dir.File("mine.rpg")).size(), 479u);

    // The file was made read-only as asked: a second save is refused with the message.
    ui.m_fileAnswers.push_back({true, dir.File("mine.rpg"), false, false});
    EXPECT_FALSE(m.OnSave(ui));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Inaccessible Read Only File !"});

    // Without fuel the default set has 9 pages; a file that will not open returns false and leaves
    // them.
    CReportPageModel other = DefaultModel(6, false);
    ui.m_fileAnswers.push_back({true, dir.File("missing.rpg"), false, false});
    EXPECT_FALSE(other.OnRead(ui));
    EXPECT_EQ(other.m_nPages, 9) << "a file that does not open is ignored";
    // Reading a file replaces the count and the records and goes back to the first page.
    other.m_nPage = 3;
    ui.m_fileAnswers.push_back({true, dir.File("mine.rpg"), false, false});
    ASSERT_TRUE(other.OnRead(ui));
    EXPECT_EQ(ui.m_fileRequests.back().strTitle, "Read Report Pages Setup");
    EXPECT_FALSE(ui.m_fileRequests.back().bReadOnlyOption);
    EXPECT_EQ(other.m_nPages, 11);
    EXPECT_EQ(other.m_nPage, 0);
    EXPECT_EQ(GetPageRecord(other.m_Pages, 4).Chart(0), 21);
}
