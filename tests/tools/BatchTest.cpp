// The batch library: the file search, the rows in both formats, and the order of a parallel
// run.
#include "AtomicFile.h"
#include "BatchFiles.h"
#include "BatchRunner.h"
#include "SampleGenerator.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Truncates any existing file and writes the text unchanged; no error is checked.
void Spit(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The ASSERT_TRUE inside this void helper returns only from the helper, so the calling test goes
// on after a failed write.
void Generate(const std::string& path, uint64_t seed, int cylinders) {
    CEngineOptions o;
    o.nSeed = seed;
    o.nCylinders = cylinders;
    CVavDoc doc;
    CSampleGenerator::GenerateDocument(doc, o);
    ASSERT_TRUE(doc.WriteVav(path));
}

// Local time zone for the time column; restored afterwards.
class CTimeZone {
public:
    // The earlier TZ is saved so the destructor can restore it. tzset makes the C time functions
    // pick up the new zone at once.
    explicit CTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~CTimeZone() {
        // A TZ that was set but empty is also restored as unset, because it cannot be told apart
        // from no TZ at all.
        if (m_old.empty())
            ::unsetenv("TZ");
        else
            ::setenv("TZ", m_old.c_str(), 1);
        ::tzset();
    }

private:
    std::string m_old;
};

// In the expected order, "A.VAV" comes before "b.vav", because the ordering is by bytes and
// capitals sort first. The extension is matched without regard to case; "vav" with no dot, the
// folder named "folder.vav" and the pipe are all left out, while the link to a file is listed.
TEST(BatchFiles, FoldersGiveTheirMeasurementFilesInPathOrder) {
    CTempDir dir;
    namespace fs = std::filesystem;
    const std::string d = dir.Path();
    fs::create_directories(d + "/sub/deeper");
    fs::create_directories(d + "/folder.vav"); // a folder is never a file to read
    for (const char* name : {"b.vav", "A.VAV", "c.Vav", "notes.txt", "vav", "sub/e.vav",
                             "sub/deeper/f.vav", "other.txt"})
        Spit(d + "/" + name, "x");
    // This link points back into the tree, so sub's files must still appear only once in the
    // recursive search.
    fs::create_directory_symlink(d + "/sub", d + "/loop");
    fs::create_symlink(d + "/b.vav", d + "/link.vav");
    ASSERT_EQ(::mkfifo((d + "/pipe.vav").c_str(), 0600), 0); // never opened by the search

    CBatchFileList flat = FindMeasurementFiles({d}, false);
    EXPECT_EQ(flat.files, (std::vector<std::string>{d + "/A.VAV", d + "/b.vav", d + "/c.Vav",
                                                    d + "/link.vav"}));
    EXPECT_TRUE(flat.problems.empty());

    // Subfolders too, but not through the link back into one; a file named is taken as it
    // is, once, and a missing path is a problem while the rest goes on.
    CBatchFileList deep =
        FindMeasurementFiles({d + "/other.txt", d, d + "/missing", d + "/b.vav"}, true);
    // The whole result is one sorted list without duplicates. b.vav is found both in the folder
    // and by name but is listed once, other.txt is kept only because it was named, and
    // "sub/deeper/f.vav" sorts before "sub/e.vav" because 'd' < 'e'.
    EXPECT_EQ(deep.files, (std::vector<std::string>{d + "/A.VAV", d + "/b.vav", d + "/c.Vav",
                                                    d + "/link.vav", d + "/other.txt",
                                                    d + "/sub/deeper/f.vav", d + "/sub/e.vav"}));
    ASSERT_EQ(deep.problems.size(), 1u);
    // A problem is reported as the path, a colon, and the system's error text.
    EXPECT_EQ(deep.problems[0], d + "/missing: No such file or directory");
}

// What a sink sees, in order.
class CRecordingSink : public CBatchSink {
public:
    // Records "rows " followed by the first CSV field, which is the unquoted file path when the
    // path contains no comma. Because the count is raised before the comparison, m_nFailAt = 3
    // makes the third call return false, and the default of -1 never matches.
    bool Rows(std::string_view s) override {
        m_events.push_back("rows " + std::string(s.substr(0, s.find(','))));
        m_strRows += s;
        return ++m_nRows != m_nFailAt;
    }
    void Skipped(const std::string& strPath, const std::string& strReason) override {
        m_events.push_back("skipped " + strPath + ": " + strReason);
    }
    void Progress(size_t nDone, size_t nTotal) override {
        // Progress must arrive one step at a time, starting at 1.
        EXPECT_EQ(nDone, m_nProgress + 1);
        m_nProgress = nDone;
        m_nTotal = nTotal;
    }
    std::vector<std::string> m_events;
    std::string m_strRows;
    int m_nRows = 0, m_nFailAt = -1;
    size_t m_nProgress = 0, m_nTotal = 0;
};

// Of the 14 files, k = 3, 8 and 13 (k % 5 == 3) are not measurement files: the one for k = 3 is
// empty and the other two hold text. Adding the missing gone.vav and the folder itself gives 11
// files read and 5 skipped, whatever the number of jobs.
TEST(BatchRunner, EveryNumberOfJobsDeliversInFileOrder) {
    CTempDir dir;
    std::vector<std::string> files;
    for (int k = 0; k < 14; ++k) {
        const std::string path = dir.File("m" + std::to_string(10 + k) + ".vav");
        if (k % 5 == 3)
            Spit(path, k == 3 ? "" : "not a measurement file");
        else
            Generate(path, uint64_t(k + 1), 1 + k % 4);
        files.push_back(path);
    }
    files.push_back(dir.File("gone.vav"));
    files.push_back(dir.Path());

    std::vector<std::string> expected;
    for (const std::string& f : files) {
        if (f == dir.File("gone.vav"))
            expected.push_back("skipped " + f + ": No such file or directory");
        else if (f == dir.Path())
            expected.push_back("skipped " + f + ": is a folder");
        else if (f == files[3] || f == files[8] || f == files[13])
            expected.push_back("skipped " + f +
                               ": not a measurement file (wrong or old data format)");
        else
            expected.push_back("rows " + f);
    }
    std::string strFirst;
    // 16 jobs equals the 16 paths, so in that run every path can have its own job.
    for (int jobs : {1, 2, 3, 16}) {
        SCOPED_TRACE(jobs);
        for (bool recompute : {false, true}) {
            CRecordingSink sink;
            const CBatchCounts c = RunBatch(files, {recompute, jobs, EBatchFormat::Csv}, sink);
            EXPECT_EQ(sink.m_events, expected);
            EXPECT_EQ(c.nRead, 11u);
            EXPECT_EQ(c.nSkipped, 5u);
            EXPECT_FALSE(c.bStopped);
            EXPECT_EQ(sink.m_nProgress, files.size());
            EXPECT_EQ(sink.m_nTotal, files.size());
            // The jobs-1 run with recompute comes before any other recompute run, so every later
            // recompute run is compared against its rows.
            if (recompute && jobs == 1)
                strFirst = sink.m_strRows;
            if (recompute) {
                EXPECT_EQ(sink.m_strRows, strFirst);
            }
        }
    }
}

// Each of the 12 files gets one Rows call. The sink fails the third call, and an event count of
// exactly 3 shows that the runner made no further call after the stop, even with 4 jobs.
TEST(BatchRunner, OutputThatFailsStopsTheRun) {
    CTempDir dir;
    std::vector<std::string> files;
    for (int k = 0; k < 12; ++k) {
        files.push_back(dir.File("m" + std::to_string(10 + k) + ".vav"));
        Generate(files.back(), uint64_t(k + 1), 2);
    }
    for (int jobs : {1, 4}) {
        CRecordingSink sink;
        sink.m_nFailAt = 3;
        const CBatchCounts c = RunBatch(files, {false, jobs, EBatchFormat::Csv}, sink);
        EXPECT_TRUE(c.bStopped);
        EXPECT_EQ(sink.m_events.size(), 3u) << jobs;
    }
}

// A document whose every value shows a formatting rule.
void Craft(CVavDoc& doc) {
    doc.FillNewDefaults();
    doc.SetCylinderCount(2);
    doc.m_bVEngine = 1;
    doc.m_strShipName = "Nord, \"S\xFC"
                        "d\" \x80";
    doc.m_strEngineType = "6S50\\MC";
    doc.m_strEngineId = "A3";
    doc.m_tMeasured = 1709649000; // 2024-03-05 14:30 UTC
    CCylinder& a = *doc.GetCylinder(0);
    a.m_bHasPressure = 1;
    a.m_bHasFuel = 0;
    a.m_nRpm = 1205;
    a.m_fPind = 18.432f;
    a.m_fPi = 1234.5f;
    a.m_nPign = 1290;
    a.m_nAign = -15;
    a.m_nPcmp = 1200;
    a.m_nPmax = 1500;
    a.m_nAmax = 45;
    a.m_nPexp = -5;
    a.m_nExhaustTemp = 425;
    a.m_nPumpIndex = 781;
    a.m_nVit = -3;
    a.m_nApmp = -160;
    a.m_nPopn = 320;
    a.m_nAopn = -120;
    a.m_nRpmp = 99;
    a.m_nPinj = 1259;
    a.m_nAinj = -62;
    a.m_nLinj = 240;
    a.m_nRunHours = 23569;
    a.m_nPistonTemp = 0;
    a.m_nCoolantTemp = 809;
    CCylinder& b = *doc.GetCylinder(1);
    // The JSON output keeps the stored 7, while the CSV Pressure column shows 1.
    b.m_bHasPressure = 7; // stored flags other than 1 still mean yes
    b.m_fPind = std::numeric_limits<float>::quiet_NaN();
    b.m_fPi = -std::numeric_limits<float>::infinity();
    b.m_nAmax = b.m_nAign = 20; // W: no angle difference
    b.m_nPcmp = 0;              // Lambda: no compression pressure
    b.m_nPmax = 100;
}

// CSV values are shown in display units, with tenths turned into decimals: RPM 1205 becomes 120.5,
// p(ign) 1290 becomes 129.0 and a(ign) -15 becomes -1.5. Lambda is 1500/1200 = 1.25, and W is
// (1500−1290)/(45−(−15)) = 3.5. Cells holding a comma or quotes are quoted, with inner quotes
// doubled. NaN and -inf are printed as "NaN" and "-inf".
TEST(BatchRows, CsvCellsAreExactInDisplayUnits) {
    CTimeZone tz("UTC0");
    CVavDoc doc;
    Craft(doc);
    std::string out;
    AppendBatchHeader(out, EBatchFormat::Csv);
    AppendBatchRows(out, doc, "/data/ship 1/m,1.vav", EBatchFormat::Csv);
    EXPECT_EQ(out,
              "File,Name,Engine Type,Engine Id,Measured,Cylinder,Pressure,Fuel,RPM,p(ind) [bar],"
              "P(i) [kW],p(ign) [bar],a(ign) [deg],p(cmp) [bar],p(max) [bar],a(max) [deg],"
              "p(exp) [bar],Lambda,W [bar/deg],t(gas) [C],l(pmp),VIT,t1 [deg],t2 [deg],"
              "a(pmp) [deg],p(opn) [bar],a(opn) [deg],r(pmp) [bar/deg],p(inj) [bar],"
              "a(inj) [deg],l(inj) [deg],RUN [hours],T(psn) [C],T(cyl) [C]\n"
              "\"/data/ship 1/m,1.vav\",\"Nord, \"\"Süd\"\" €\",6S50\\MC,A3,"
              "2024-03-05T14:30:00+00:00,A 1,1,0,120.5,18.432,1234.5,129.0,-1.5,120.0,150.0,"
              "4.5,-0.5,1.25,3.5,425,78.1,-0.3,10.5,4.0,-16.0,320,-12.0,99,1259,-6.2,24.0,23569,"
              "0.0,80.9\n"
              "\"/data/ship 1/m,1.vav\",\"Nord, \"\"Süd\"\" €\",6S50\\MC,A3,"
              "2024-03-05T14:30:00+00:00,B 1,1,0,0.0,NaN,-inf,0.0,2.0,0.0,10.0,2.0,0.0,0,0,0,0.0,"
              "0.0,2.0,0.0,0.0,0,0.0,0,0,0.0,0.0,0,0.0,0.0\n");
}

TEST(BatchRows, JsonLinesCarryTheStoredValues) {
    // The same instant is shown one hour later with +01:00, while m_tMeasured keeps the raw stored
    // number.
    CTimeZone tz("CET-1CEST,M3.5.0,M10.5.0/3");
    CVavDoc doc;
    Craft(doc);
    std::string out;
    AppendBatchHeader(out, EBatchFormat::JsonLines);
    // The JSON Lines format has no header line.
    EXPECT_EQ(out, "");
    AppendBatchRows(out, doc, "/data/\"q\"\t\xFF.vav", EBatchFormat::JsonLines);
    const std::string common =
        R"({"file":"/data/\"q\"\u0009�.vav","m_strShipName":"Nord, \"Süd\" €",)"
        R"("m_strEngineType":"6S50\\MC","m_strEngineId":"A3","m_tMeasured":1709649000,)"
        R"("measured":"2024-03-05T15:30:00+01:00",)";
    EXPECT_EQ(out,
              common +
                  R"("cylinder":1,"label":"A 1","m_bHasPressure":1,"m_bHasFuel":0,"m_nRpm":1205,)"
                  R"("m_fPind":18.432,"m_fPi":1234.5,"m_nPign":1290,"m_nAign":-15,"m_nPcmp":1200,)"
                  R"("m_nPmax":1500,"m_nAmax":45,"m_nPexp":-5,"Lambda":1.25,"W":3.5,)"
                  R"("m_nExhaustTemp":425,"m_nPumpIndex":781,"m_nVit":-3,"t1":105,"t2":40,)"
                  R"("m_nApmp":-160,"m_nPopn":320,"m_nAopn":-120,"m_nRpmp":99,"m_nPinj":1259,)"
                  R"("m_nAinj":-62,"m_nLinj":240,"m_nRunHours":23569,"m_nPistonTemp":0,)"
                  R"("m_nCoolantTemp":809})"
                  "\n" +
                  common +
                  R"("cylinder":2,"label":"B 1","m_bHasPressure":7,"m_bHasFuel":0,"m_nRpm":0,)"
                  R"("m_fPind":"NaN","m_fPi":"-Infinity","m_nPign":0,"m_nAign":20,"m_nPcmp":0,)"
                  R"("m_nPmax":100,"m_nAmax":20,"m_nPexp":0,"Lambda":0,"W":0,)"
                  R"("m_nExhaustTemp":0,"m_nPumpIndex":0,"m_nVit":0,"t1":20,"t2":0,)"
                  R"("m_nApmp":0,"m_nPopn":0,"m_nAopn":0,"m_nRpmp":0,"m_nPinj":0,)"
                  R"("m_nAinj":0,"m_nLinj":0,"m_nRunHours":0,"m_nPistonTemp":0,)"
                  R"("m_nCoolantTemp":0})"
                  "\n");
}

// A record the file does not count, and a document without cylinders, give no rows.
TEST(BatchRows, OnlyTheCylindersInUse) {
    CVavDoc doc;
    doc.FillNewDefaults();
    doc.m_nCylinders = 3; // 8 records
    std::string out;
    AppendBatchRows(out, doc, "x.vav", EBatchFormat::Csv);
    // Only the 3 cylinders counted in m_nCylinders produce rows, even though more records exist.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3);
    doc.m_nCylinders = 0;
    out.clear();
    AppendBatchRows(out, doc, "x.vav", EBatchFormat::JsonLines);
    EXPECT_EQ(out, "");
}

} // namespace
