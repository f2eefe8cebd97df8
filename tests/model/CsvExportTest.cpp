/*
 * Checks the CSV export of a measurement document both byte for byte against a stored golden file
 * and through targeted checks of layout, fuel rows, averages, V-engine column names and
 * identification wording. Documents come either from the sample file or from FillPlain, and every
 * export is given the fixed time kNow so that the date line stays stable. The last test drives
 * ExportCsv through the fake environment's queued file answers and its recorded requests and
 * messages.
 */
#include "CsvExport.h"
#include "AtomicFile.h"
#include "ModelTestEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The date line of the golden export: 2025-12-12.
constexpr int64_t kNow = 1765540800;
// This folder holds sample.vav and its golden sample.csv and is given at build time.
const std::string kDataDir = std::string(VQ_MODEL_TEST_DATA_DIR);

// Splits on CR LF only: a lone LF stays inside its line, and a trailing CR LF adds no empty line,
// so "a\r\nb\r\n" gives {"a", "b"}.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

// Cells of a line after its label (every cell ends in a comma).
std::vector<std::string> Cells(const std::string& line) {
    // getline yields no cell for the empty piece after a final comma, so "L:, 1, 2," gives {"L:",
    // " 1", " 2"}. A space after the last comma adds a cell " ", which is the extra 1 the tests
    // count.
    std::vector<std::string> cells;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ','))
        cells.push_back(cell);
    return cells;
}

// The label must match at position 0, the first such line wins, and null means no line matched.
const std::string* FindLine(const std::vector<std::string>& lines, const std::string& label) {
    for (const auto& l : lines)
        if (l.rfind(label, 0) == 0)
            return &l;
    return nullptr;
}

// Eight cylinders with plain values; the first nWithData carry a pressure trace.
void FillPlain(CVavDoc& doc, int n, int nWithData, bool bFuel) {
    // OnNewDocument resets the document before the cylinder count is set. The fixed measurement
    // date appears in the suggested file name, and RPM runs from 1000 for cylinder 0 up to 1070
    // for cylinder 7.
    doc.OnNewDocument();
    doc.SetCylinderCount(n);
    doc.m_tMeasured = kMarch5th2011;
    for (int c = 0; c < n; ++c) {
        CCylinder& cyl = *doc.GetCylinder(c);
        cyl.m_bHasPressure = c < nWithData;
        cyl.m_bHasFuel = bFuel && c < nWithData;
        cyl.m_nRpm = uint16_t(1000 + 10 * c);
    }
}

} // namespace

TEST(CsvExport, SampleMeasurementMatchesTheGoldenFileLineForLine) {
    CModelTestEnv env;
    CVavDoc doc(&env);
    ASSERT_TRUE(doc.OnOpenDocument(kDataDir + "/sample.vav"));
    // true selects the "Ship Name" wording and false the "Plant Name" wording, as
    // IdentificationWording shows.
    const std::string actual = CsvExportText(doc, true, kNow);
    auto golden = ReadFileBytes(kDataDir + "/sample.csv");
    ASSERT_TRUE(golden);
    const std::string expected(golden->begin(), golden->end());
    // On a mismatch the actual text is saved in the build folder and the first differing line is
    // reported. If every line matches, only the line ends differ, because Lines splits on CR LF
    // alone.
    if (actual != expected) {
        const std::string out = std::string(VQ_BINARY_DIR) + "/sample.actual.csv";
        std::ofstream(out, std::ios::binary) << actual;
        auto a = Lines(actual), e = Lines(expected);
        for (size_t i = 0; i < std::max(a.size(), e.size()); ++i) {
            std::string la = i < a.size() ? a[i] : "<none>", le = i < e.size() ? e[i] : "<none>";
            ASSERT_EQ(la, le) << "first difference at line " << i + 1 << "; actual written to "
                              << out;
        }
        FAIL() << "line ends differ; actual written to " << out;
    }
}

TEST(CsvExport, LayoutOfTheSample) {
    CModelTestEnv env;
    CVavDoc doc(&env);
    ASSERT_TRUE(doc.OnOpenDocument(kDataDir + "/sample.vav"));
    const std::string text = CsvExportText(doc, true, kNow);
    // Every line ends in CR LF, and no line feed stands alone.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // Every LF must follow a CR; the i > 0 guard covers an LF at the very start.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare line feed at " << i;
        }
    }

    auto lines = Lines(text);
    // 4 identification lines, 12 rows, pickups, 9 fuel rows, 6 closing rows, 1 + 8 diagrams.
    EXPECT_EQ(lines.size(), 4u + 12 + 1 + 9 + 6 + 1 + 8);
    EXPECT_EQ(lines[2], "Date :December 12 2025,");
    EXPECT_EQ(lines[3],
              "Cyl No.:,    1,     2,     3,     4,     5,     6,     7,     8, Average,");
    for (int c = 1; c <= 8; ++c) {
        const std::string* diag = FindLine(lines, "Cyl " + std::to_string(c) + ":, ");
        ASSERT_TRUE(diag);
        // Label, 360 values, and the blank after the last comma.
        EXPECT_EQ(Cells(*diag).size(), 1u + 360 + 1) << c;
    }
    // The sample's third cylinder starts below zero: samples are read as signed.
    EXPECT_EQ(Cells(*FindLine(lines, "Cyl 3:, "))[1], "   -0.7");
    // The fourth pickup has no value and is written as NONE.
    EXPECT_EQ(*FindLine(lines, " Pickups:, "),
              " Pickups:,      0.3,     2.0,     3.7,  NONE,     7.1,     8.8,    10.5,    12.2,");
}

TEST(CsvExport, FuelRowsOnlyWithAFuelTrace) {
    CModelTestEnv env;
    for (bool bFuel : {false, true}) {
        SCOPED_TRACE(bFuel ? "fuel" : "no fuel");
        CVavDoc doc(&env);
        FillPlain(doc, 8, 8, bFuel);
        auto lines = Lines(CsvExportText(doc, true, kNow));
        size_t pickups = 0;
        // This finds the pickups line; the line right after it shows which layout follows.
        while (pickups < lines.size() && lines[pickups].rfind(" Pickups:, ", 0) != 0)
            ++pickups;
        ASSERT_LT(pickups + 1, lines.size());
        EXPECT_EQ(lines[pickups + 1].substr(0, 9), bFuel ? "a(pmp):, " : " Lambda:,");
        for (const char* label : {" p(opn):, ", " r(pmp):, ", " t1:, ", " t2:, "})
            EXPECT_EQ(FindLine(lines, label) != nullptr, bFuel) << label;
    }
}

TEST(CsvExport, AveragesCountOnlyCylindersWithData) {
    CModelTestEnv env;
    struct {
        int nWithData;
        const char* average; // of RPM: (1000 + 1010 + ... + 1070) * 0.1 / N
    } cases[] = {{8, "   103.5,"}, {6, "   138.0,"}, {0, "   828.0,"}};
    // Worked: 1000 + 1010 + ... + 1070 = 8280, and times 0.1 that is 828.0. Divided by 8 it gives
    // 103.5, by 6 it gives 138.0, and with no cylinder counted the sum is shown undivided.
    for (auto& tc : cases) {
        SCOPED_TRACE(tc.nWithData);
        CVavDoc doc(&env);
        FillPlain(doc, 8, tc.nWithData, false);
        auto lines = Lines(CsvExportText(doc, true, kNow));
        const std::string* rpm = FindLine(lines, " RPM:,  ");
        ASSERT_TRUE(rpm);
        auto cells = Cells(*rpm);
        ASSERT_EQ(cells.size(), 1u + 8 + 1);
        // Cylinder 0's 1000 RPM is shown scaled by 0.1.
        EXPECT_EQ(cells[1], "   100.0");
        EXPECT_EQ(cells.back() + ",", tc.average);
        // Rows without an average end with the last cylinder's cell.
        EXPECT_EQ(Cells(*FindLine(lines, "Hours:, ")).size(), 1u + 8 + 1); // trailing " "
    }
}

// Twelve cylinders on a V engine split into banks A and B of six each, and the Average label then
// has no leading space.
TEST(CsvExport, VEngineColumnsAreNamedByBank) {
    CModelTestEnv env;
    CVavDoc doc(&env);
    FillPlain(doc, 12, 12, false);
    doc.m_bVEngine = 1;
    auto lines = Lines(CsvExportText(doc, true, kNow));
    EXPECT_EQ(lines[3], "Cyl No.:,  A 1 ,  A 2 ,  A 3 ,  A 4 ,  A 5 ,  A 6 ,  B 1 ,  B 2 ,  B 3 ,"
                        "  B 4 ,  B 5 ,  B 6 ,Average,");

    // A V engine of a single cylinder has no banks to count in; it is labelled in line.
    CVavDoc one(&env);
    FillPlain(one, 1, 1, false);
    one.m_bVEngine = 1;
    // With one cylinder the header is the same as for an in-line engine.
    EXPECT_EQ(Lines(CsvExportText(one, true, kNow))[3], "Cyl No.:,    1, Average,");
}

// The ship wording has no trailing comma while the plant wording ends in one; engine type and id
// are joined by "//".
TEST(CsvExport, IdentificationWording) {
    CModelTestEnv env;
    CVavDoc doc(&env);
    FillPlain(doc, 2, 2, false);
    doc.m_strShipName = "Plant X";
    doc.m_strEngineType = "9L32";
    doc.m_strEngineId = "A1";
    EXPECT_EQ(Lines(CsvExportText(doc, true, kNow))[1],
              "Ship Name: Plant X       Engine Type: 9L32//A1");
    EXPECT_EQ(Lines(CsvExportText(doc, false, kNow))[1],
              "Plant Name: Plant X       Engine Type: 9L32//A1,");
}

// The first answer cancels, so ExportCsv returns false and writes nothing. The suggested name
// replaces the '/' in the ship name with '_' and appends engine type, "ME" and the measurement
// date as dd_mm_yyyy.
TEST(CsvExport, CommandAsksForTheFileAndReportsFailure) {
    CTempDir dir;
    CModelTestEnv env(dir.Path());
    CVavDoc doc(&env);
    FillPlain(doc, 4, 4, false);
    doc.m_strShipName = "MS Alpha/B";
    doc.m_strEngineType = "6S50MC";
    doc.m_strDataFolder = dir.Path();

    env.m_ui.m_fileAnswers.push_back({false, "", false, false});
    EXPECT_FALSE(ExportCsv(doc));
    ASSERT_EQ(env.m_ui.m_fileRequests.size(), 1u);
    EXPECT_EQ(env.m_ui.m_fileRequests[0].strInitialPath,
              dir.File("MS Alpha_6S50MC_ME_05_03_2011.csv"));
    EXPECT_EQ(env.m_ui.m_fileRequests[0].strFilter,
              "Coma Separated File (*.csv)|*.csv|All Files (*.*)|*.*||");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

    // The second answer gives a writable path, so the file is written and no message is shown.
    env.m_ui.m_fileAnswers.push_back({true, dir.File("out.csv"), false, false});
    EXPECT_TRUE(ExportCsv(doc));
    EXPECT_TRUE(env.m_ui.m_messages.empty());
    auto bytes = ReadFileBytes(dir.File("out.csv"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 21), "Engine Total State,\r\n");

    // The third path lies inside the regular file just written, so the save fails and the only
    // message is the save error.
    env.m_ui.m_fileAnswers.push_back({true, dir.File("out.csv/inside.csv"), false, false});
    EXPECT_FALSE(ExportCsv(doc));
    EXPECT_EQ(env.m_ui.Texts(),
              std::vector<std::string>{
                  "File could not be Saved.\nCheck disk space or write protection!"});
}
