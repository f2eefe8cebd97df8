// vavtool batch run as users run it: the same numbers as compute, the same rows whatever the
// number of jobs, bad files skipped with a line each, and its exit statuses.
#include "ProgramRun.h"
#include "SampleGenerator.h"
#include "TempDir.h"
#include "VavDoc.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

// Splits text on newlines with getline, so a final newline adds no empty element and an empty
// string gives no lines.
std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Narrows the JSON number to float and returns its 32 bits. Values are then compared exactly to
// the bit: 0.0 and -0.0 differ, and equal NaN patterns match, which comparing the doubles would
// not give.
uint32_t FloatBits(const Json& v) {
    const float f = float(v.get<double>());
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

class VavtoolBatchTest : public ::testing::Test {
protected:
    CProgramRun Run(const std::string& args) { return RunProgram(VQ_VAVTOOL, args, m_dir); }
    // A small fleet: both stroke counts, a V engine, one without fuel traces, and one whose
    // trace is not a combustion at all.
    std::string Fleet() {
        // The 2024 subfolder is reached only with --recursive.
        const std::string d = m_dir.File("fleet");
        std::filesystem::create_directories(d + "/2024");
        struct Engine {
            const char* name;
            int seed, cylinders, strokes;
            bool v, fuel;
        };
        // 6 + 12 + 8 + 20 = 46 cylinders in all, which gives the row counts checked below; c.VAV
        // checks that an upper-case extension is still picked up.
        const Engine engines[] = {{"a.vav", 1, 6, 2, false, true},
                                  {"b.vav", 2, 12, 4, true, true},
                                  {"2024/c.VAV", 3, 8, 4, false, false},
                                  {"2024/d.vav", 4, 20, 2, false, true}};
        for (const Engine& e : engines) {
            CEngineOptions o;
            o.nSeed = uint64_t(e.seed);
            o.nCylinders = e.cylinders;
            o.nStrokes = e.strokes;
            o.bVEngine = e.v;
            o.bFuel = e.fuel;
            CVavDoc doc;
            // Documents are built in-process through the library and written with WriteVav, not
            // through vavtool generate.
            CSampleGenerator::GenerateDocument(doc, o);
            // Cylinder index 3 of d.vav gets a constant pressure of 20 at all 3601 samples, 0 to
            // 3600.
            if (e.seed == 4) // flat: every routine's fallback
                for (int i = 0; i <= 3600; ++i)
                    doc.GetCylinder(3)->SetPressure(i, 20);
            EXPECT_TRUE(doc.WriteVav(d + "/" + e.name));
        }
        return d;
    }

    CTempDir m_dir;
};

// The JSON lines of --recompute carry what compute computes, to the last bit, and without
// --recompute what the files store.
TEST_F(VavtoolBatchTest, RecomputeGivesComputesResultsBitForBit) {
    const std::string fleet = Fleet();
    // The recompute run uses the default job count and the stored run uses one job. Row k of both
    // outputs must still be the same cylinder for the pairing below to hold.
    CProgramRun batch = Run("batch --recursive --recompute --format jsonl " + fleet);
    ASSERT_EQ(batch.nExit, 0) << batch.strErr;
    CProgramRun stored = Run("batch --recursive --format jsonl --jobs 1 " + fleet);
    ASSERT_EQ(stored.nExit, 0) << stored.strErr;
    const std::vector<std::string> rows = Lines(batch.strOut), storedRows = Lines(stored.strOut);
    // JSON lines output gives one line per cylinder and no header.
    ASSERT_EQ(rows.size(), 6u + 12u + 8u + 20u);
    ASSERT_EQ(storedRows.size(), rows.size());

    std::map<std::string, Json> computed, dumped;
    size_t nDifferent = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        const Json row = Json::parse(rows[k]), before = Json::parse(storedRows[k]);
        const std::string file = row["file"];
        // compute and dump run once per file and are cached by path, rather than once per
        // cylinder.
        if (!computed.count(file)) {
            CProgramRun c = Run("compute " + file);
            ASSERT_EQ(c.nExit, 0) << c.strErr;
            computed[file] = Json::parse(c.strOut);
            CProgramRun d = Run("dump " + file);
            ASSERT_EQ(d.nExit, 0) << d.strErr;
            dumped[file] = Json::parse(d.strOut);
        }
        // The row's cylinder number counts from 1.
        const int i = row["cylinder"].get<int>() - 1;
        const Json& c = computed[file]["cylinders"][size_t(i)];
        const Json& d = dumped[file]["cylinders"][size_t(i)];
        for (const char* key : {"m_fPind", "m_fPi"}) {
            EXPECT_EQ(FloatBits(row[key]), FloatBits(c[key])) << file << " " << i << " " << key;
            // Without --recompute, the rows must equal what dump reads from the file.
            EXPECT_EQ(FloatBits(before[key]), FloatBits(d[key])) << file << " " << i << " " << key;
        }
        for (const char* key :
             {"m_nPign", "m_nAign", "m_nPcmp", "m_nPmax", "m_nAmax", "m_nPexp", "m_nApmp",
              "m_nPopn", "m_nAopn", "m_nRpmp", "m_nPinj", "m_nAinj", "m_nLinj"}) {
            EXPECT_EQ(row[key], c[key]) << file << " " << i << " " << key;
            EXPECT_EQ(before[key], d[key]) << file << " " << i << " " << key;
        }
        // Counts cylinders whose recomputed row differs from the stored one.
        nDifferent += row != before;
    }
    // More than half must differ, which shows that --recompute does not just repeat the stored
    // values.
    EXPECT_GT(nDifferent, rows.size() / 2); // the files' values were not ComputeAll's
}

// Rows come out by path, then cylinder, the same bytes whatever the number of jobs, and -o
// writes what standard output shows.
TEST_F(VavtoolBatchTest, SameRowsInTheSameOrderWithAnyNumberOfJobs) {
    const std::string fleet = Fleet();
    // The single-job run is the reference, and it must print nothing to stderr.
    CProgramRun one = Run("batch --recursive --recompute --jobs 1 " + fleet);
    ASSERT_EQ(one.nExit, 0) << one.strErr;
    EXPECT_EQ(one.strErr, "");
    // Job counts 2, 5 and 0 must all give the same bytes. EXPECT_TRUE keeps a failure from
    // printing the whole CSV twice.
    for (const char* jobs : {"2", "5", "0"}) {
        CProgramRun many =
            Run(std::string("batch --recursive --recompute --jobs ") + jobs + " " + fleet);
        EXPECT_EQ(many.nExit, 0) << many.strErr;
        EXPECT_TRUE(many.strOut == one.strOut) << jobs;
    }
    const std::vector<std::string> lines = Lines(one.strOut);
    // One header line plus one row per cylinder.
    ASSERT_EQ(lines.size(), 1u + 46u);
    // rfind at position 0 returns 0 only when the line starts with this header prefix.
    EXPECT_EQ(lines[0].rfind("File,Name,Engine Type,Engine Id,Measured,Cylinder,Pressure,Fuel,RPM,"
                             "p(ind) [bar],",
                             0),
              0u);
    std::vector<std::string> order;
    // Reduces the first column to one entry per run of the same file, so the list shows the order
    // of the files.
    for (size_t k = 1; k < lines.size(); ++k) {
        const std::string file = lines[k].substr(0, lines[k].find(','));
        if (order.empty() || order.back() != file)
            order.push_back(file);
    }
    // Sorted by path: "2024/..." comes before "a.vav", and c.VAV before d.vav.
    EXPECT_EQ(order, (std::vector<std::string>{fleet + "/2024/c.VAV", fleet + "/2024/d.vav",
                                               fleet + "/a.vav", fleet + "/b.vav"}));
    // The V engine's cylinders by bank, as the CSV export names them.
    const std::string b1 = lines[1 + 8 + 20 + 6], b12 = lines[1 + 8 + 20 + 6 + 11];
    // The 12 cylinders are named by bank, A 1 first and B 6 last.
    EXPECT_NE(b1.find(",A 1,1,1,"), std::string::npos) << b1;
    EXPECT_NE(b12.find(",B 6,1,1,"), std::string::npos) << b12;

    const std::string out = m_dir.File("fleet.csv");
    // With -o the CSV goes to the file, standard output stays empty, and the file holds exactly
    // the single-job output.
    CProgramRun toFile = Run("batch --recursive --recompute -o " + out + " " + fleet);
    EXPECT_EQ(toFile.nExit, 0) << toFile.strErr;
    EXPECT_EQ(toFile.strOut, "");
    EXPECT_TRUE(SlurpFile(out) == one.strOut);

    // Without --recursive only a.vav and b.vav are read: 6 + 12 rows plus the header.
    CProgramRun flat = Run("batch " + fleet);
    EXPECT_EQ(Lines(flat.strOut).size(), 1u + 6u + 12u); // no subfolders without --recursive
}

TEST_F(VavtoolBatchTest, BadFilesAreSkippedWithALineEach) {
    const std::string fleet = Fleet();
    const std::string good = SlurpFile(fleet + "/a.vav");
    std::string tooMany = good;
    // Writes 21 at byte offset 80 of a good file, which the expected messages below report as more
    // than 20 cylinders.
    tooMany[80] = 21;
    std::ofstream(fleet + "/21.vav", std::ios::binary) << tooMany;
    std::ofstream(fleet + "/text.vav") << "hello, not a measurement\n";
    std::ofstream(fleet + "/empty.vav");
    // The good bytes followed by kMaxFileBytes zero bytes, so the file exceeds the limit by the
    // whole good file's size.
    std::ofstream(fleet + "/long.vav", std::ios::binary)
        << good << std::string(CVavDoc::kMaxFileBytes, '\0');
    // A directory with a .vav name is not among the five expected messages, so it must be passed
    // over without an error line.
    std::filesystem::create_directories(fleet + "/2024/folder.vav");

    // A missing path given on the command line is reported the same way as a bad file found in a
    // folder, and the exit status becomes 1.
    CProgramRun r = Run("batch --recursive " + fleet + " " + m_dir.File("missing"));
    EXPECT_EQ(r.nExit, 1);
    const std::vector<std::string> err = Lines(r.strErr);
    // Compared as a set, so the order of the lines does not matter; the size check below catches a
    // line printed twice.
    EXPECT_EQ(
        std::set<std::string>(err.begin(), err.end()),
        (std::set<std::string>{
            "vavtool: " + m_dir.File("missing") + ": No such file or directory",
            "vavtool: " + fleet + "/21.vav: more than 20 cylinders",
            "vavtool: " + fleet + "/text.vav: not a measurement file (wrong or old data format)",
            "vavtool: " + fleet + "/empty.vav: not a measurement file (wrong or old data format)",
            "vavtool: " + fleet + "/long.vav: larger than a measurement file can be (" +
                std::to_string(CVavDoc::kMaxFileBytes) + " bytes)"}));
    EXPECT_EQ(err.size(), 5u);
    // The bad files cost no rows: all 46 cylinders of the four good files are still printed.
    EXPECT_EQ(Lines(r.strOut).size(), 1u + 46u); // every good file is in

    // Every file read: status 0 and nothing on standard error.
    CProgramRun ok = Run("batch " + fleet + "/a.vav " + fleet + "/b.vav");
    // With every named file readable, the exit status is 0 and stderr stays empty.
    EXPECT_EQ(ok.nExit, 0);
    EXPECT_EQ(ok.strErr, "");
}

// Argument errors exit with 2, set apart from the 1 used when some files could not be read.
TEST_F(VavtoolBatchTest, WrongArgumentsExitWithTwo) {
    const std::string fleet = Fleet();
    const std::string kept = m_dir.File("kept.csv");
    std::ofstream(kept) << "old\n";
    for (const std::string& args :
         {std::string("batch"), "batch --jobs -1 " + fleet, "batch --jobs x " + fleet,
          "batch --format xml " + fleet, "batch --frobnicate " + fleet,
          "batch -o " + m_dir.File("no/such/folder.csv") + " " + fleet}) {
        SCOPED_TRACE(args);
        CProgramRun r = Run(args);
        EXPECT_EQ(r.nExit, 2);
        EXPECT_EQ(r.strOut, "");
        ASSERT_FALSE(r.strErr.empty());
        // Exactly one line: the first newline must be the last character.
        EXPECT_EQ(r.strErr.find('\n'), r.strErr.size() - 1) << r.strErr;
    }
    EXPECT_EQ(SlurpFile(kept), "old\n");
    // --help is not an error and exits with 0.
    EXPECT_EQ(Run("batch --help").nExit, 0);
}

} // namespace
