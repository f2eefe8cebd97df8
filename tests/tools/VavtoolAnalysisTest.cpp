// vavtool compute / smooth / despike / shift / autotdc / reference, run as users run them.
#include "AtomicFile.h"
#include "ProgramRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Json = nlohmann::json;

class VavtoolAnalysisTest : public ::testing::Test {
protected:
    // Generates a fresh six-cylinder file for every test. Seed 5 makes it the same bytes each run,
    // so the thresholds checked below hold every time, and ASSERT stops the test before any
    // command runs on a missing file.
    void SetUp() override {
        m_strFile = m_dir.File("m.vav");
        ASSERT_EQ(Run("generate --seed 5 --cylinders 6 -o " + m_strFile).nExit, 0);
    }
    CProgramRun Run(const std::string& args) { return RunProgram(VQ_VAVTOOL, args, m_dir); }
    // Records a failure with the arguments and stderr on a non-zero exit. It then returns an empty
    // object instead of parsing error text, so later lookups on it fail their checks rather than
    // throwing from Json::parse.
    Json RunJson(const std::string& args) {
        CProgramRun r = Run(args);
        EXPECT_EQ(r.nExit, 0) << args << "\n" << r.strErr;
        return r.nExit == 0 ? Json::parse(r.strOut) : Json::object();
    }
    // Overwrites settings.ini on each call, so every call replaces the previous settings, and
    // returns the path to pass to --settings.
    std::string Settings(const std::string& text) {
        const std::string path = m_dir.File("settings.ini");
        std::ofstream(path) << text;
        return path;
    }

    CTempDir m_dir;
    std::string m_strFile;
};

TEST_F(VavtoolAnalysisTest, ComputeRecomputesAndWritesOnlyWithOutput) {
    const std::string out = m_dir.File("c.vav");
    // compute prints its recomputed values as JSON, and with -o it also writes them into a new
    // file.
    Json j = RunJson("compute " + m_strFile + " -o " + out);
    ASSERT_EQ(j["cylinders"].size(), 6u);
    for (const Json& c : j["cylinders"]) {
        // Plausibility checks on the generated traces: each cylinder has an indicated pressure
        // above 5 and a peak pressure above its compression pressure.
        EXPECT_GT(c["m_fPind"].get<double>(), 5.0);
        EXPECT_GT(c["m_nPmax"].get<int>(), c["m_nPcmp"].get<int>());
    }
    // Every parameter reads as dump prints it from the file written.
    Json dump = RunJson("dump " + out);
    // Each cylinder of compute's output is compared with dump of the written file, first for the
    // named parameters and then for every key except "cylinder". A value compute reports but the
    // file does not keep then fails under its own key name.
    for (size_t i = 0; i < 6; ++i) {
        const Json& c = j["cylinders"][i];
        for (const char* key : {"m_bHasPressure", "m_nTdcCorrection", "m_fPind", "m_fPi", "m_nPmax",
                                "m_nAmax", "m_nPinj", "m_nLinj"})
            EXPECT_EQ(c.at(key), dump["cylinders"][i][key]) << "cylinder " << i + 1 << " " << key;
        for (auto it = c.begin(); it != c.end(); ++it) {
            if (it.key() != "cylinder") {
                EXPECT_EQ(it.value(), dump["cylinders"][i][it.key()]) << it.key();
            }
        }
    }

    // Without -o, compute only prints, and the input file must stay byte for byte what it was.
    const auto before = ReadFileBytes(m_strFile);
    RunJson("compute " + m_strFile);
    EXPECT_EQ(ReadFileBytes(m_strFile), before);
}

TEST_F(VavtoolAnalysisTest, SmoothUsesTheFilterSettings) {
    const std::string out = m_dir.File("s.vav");
    // The test expects smoothing with MaxNumber=2 to stop at a count of two and report "limit
    // reached" for the one cylinder chosen.
    Json j = RunJson("--settings " + Settings("[Filter]\nHeavy=3\nMaxNumber=2\n") + " smooth " +
                     m_strFile + " --type 3 --cylinder 2 -o " + out);
    ASSERT_EQ(j["cylinders"].size(), 1u);
    EXPECT_EQ(j["cylinders"][0]["result"], "limit reached");
    EXPECT_EQ(j["cylinders"][0]["m_nSmoothCount"], 2);
    EXPECT_EQ(j["messages"], Json::array({"Diagram has been smoothed."}));
    // --cylinder counts from 1 and the JSON array from 0, so cylinder 2 is index 1 of dump's
    // output.
    EXPECT_EQ(RunJson("dump " + out)["cylinders"][1]["m_nSmoothCount"], 2);

    const std::string bad = m_dir.File("bad.vav");
    // A filter setting with only Coefficient_1=2 must be refused with exit status 1 before any
    // output file is created.
    CProgramRun r = Run("--settings " + Settings("[Filter]\nCoefficient_1=2\n") + " smooth " +
                        m_strFile + " --type 1 -o " + bad);
    EXPECT_EQ(r.nExit, 1);
    EXPECT_NE(r.strErr.find("Invalid Filter Parameters"), std::string::npos) << r.strErr;
    EXPECT_FALSE(std::filesystem::exists(bad));

    // Weights at the limits of an int: checked without overflow (the sanitizer build stops on
    // one). Five of the largest sum to far over 20; five of the smallest to a negative sum,
    // which the rule allows.
    auto weights = [](const char* w) {
        // Builds a [Filter] section that sets Coefficient_1 through Coefficient_5 all to the same
        // value w.
        std::string text = "[Filter]\n";
        for (int k = 1; k <= 5; ++k)
            text += "Coefficient_" + std::to_string(k) + "=" + w + "\n";
        return text;
    };
    // Five times 2147483647 summed in an int would overflow, so this case only passes when the
    // check stays within range and still refuses the weights.
    r = Run("--settings " + Settings(weights("2147483647")) + " smooth " + m_strFile +
            " --type 1 -o " + bad);
    EXPECT_EQ(r.nExit, 1);
    EXPECT_NE(r.strErr.find("Invalid Filter Parameters"), std::string::npos) << r.strErr;
    // Five times -2147483648 gives a negative sum, which is accepted, so smoothing cylinder 1
    // succeeds.
    j = RunJson("--settings " + Settings(weights("-2147483648")) + " smooth " + m_strFile +
                " --type 1 --cylinder 1 -o " + bad);
    EXPECT_EQ(j["cylinders"][0]["result"], "smoothed");
}

TEST_F(VavtoolAnalysisTest, ShiftOneCylinderAndAutoTdcUndoesAShift) {
    const std::string shifted = m_dir.File("sh.vav");
    // Shifts only cylinder 2 by one degree, leaving the other five cylinders untouched.
    Json j = RunJson("shift " + m_strFile + " --angle 1.0 --cylinder 2 -o " + shifted);
    Json before = RunJson("dump " + m_strFile);
    const int tdc2 = before["cylinders"][1]["m_nTdcCorrection"].get<int>();
    // One degree of shift moves the trace by 10 samples.
    EXPECT_EQ(j["samples"], 10);
    // The correction wraps at 3600 samples, so a correction of 3595 would become 5 after the shift
    // of 10.
    EXPECT_EQ(j["cylinders"][1]["m_nTdcCorrection"], (tdc2 + 10) % 3600);
    EXPECT_EQ(j["cylinders"][0]["m_nTdcCorrection"], before["cylinders"][0]["m_nTdcCorrection"]);
    EXPECT_EQ(j["m_bTdcShifted"], true);

    // The automatic adjustment brings both files to the same angles and traces.
    const std::string a = m_dir.File("a.vav"), b = m_dir.File("b.vav");
    // Running autotdc on both the original and the shifted file must give the same corrections and
    // peak pressures, which shows the manual shift of cylinder 2 has been undone.
    Json ja = RunJson("autotdc " + m_strFile + " -o " + a);
    Json jb = RunJson("autotdc " + shifted + " -o " + b);
    EXPECT_EQ(ja["adjusted"], 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ja["cylinders"][i]["m_nTdcCorrection"], jb["cylinders"][i]["m_nTdcCorrection"]);
        EXPECT_EQ(ja["cylinders"][i]["m_nPmax"], jb["cylinders"][i]["m_nPmax"]);
    }
}

TEST_F(VavtoolAnalysisTest, ReferenceClassesBothTables) {
    // Comparing a file with itself puts every cylinder in the same class in both tables.
    Json j = RunJson("reference " + m_strFile + " " + m_strFile);
    ASSERT_FALSE(j["rows"].empty());
    EXPECT_EQ(j["rows"][0]["parameter"], "p(ind) [bar]");
    // The first row is p(ind), with four limits symmetric about zero.
    EXPECT_EQ(j["rows"][0]["limits"], Json::array({-5.0, -2.5, 2.5, 5.0}));
    for (const Json& row : j["rows"])
        for (const Json& c : row["cylinders"])
            EXPECT_EQ(c["class"], c["referenceClass"]) << row["parameter"];

    const std::string four = m_dir.File("four.vav");
    // No seed is given here; only the cylinder count matters for this case.
    ASSERT_EQ(Run("generate --cylinders 4 -o " + four).nExit, 0);
    // A six-cylinder file against a four-cylinder one must be refused with exit status 1.
    CProgramRun r = Run("reference " + m_strFile + " " + four);
    EXPECT_EQ(r.nExit, 1);
    EXPECT_NE(r.strErr.find("different number of cylinders"), std::string::npos) << r.strErr;
}

TEST_F(VavtoolAnalysisTest, BadArgumentsFailClearly) {
    const std::string out = m_dir.File("o.vav");
    struct Case {
        std::string args;
        std::string message; // part of stderr, empty when only the exit status matters
    };
    // Every case must fail with a message on stderr. None may leave the shared output path behind,
    // because a file left by one case would also fail every later case.
    const Case cases[] = {
        {"despike " + m_strFile + " --cylinder 0 -o " + out, "--cylinder must lie in 1..6"},
        {"despike " + m_strFile + " --cylinder 7 -o " + out, "--cylinder must lie in 1..6"},
        {"shift " + m_strFile + " --angle 400 -o " + out, "--angle must lie in"},
        {"shift " + m_strFile + " --angle nan -o " + out, ""},
        {"smooth " + m_strFile + " --type 4 -o " + out, ""},
        {"smooth " + m_strFile + " --type 1", ""},
        {"compute " + m_dir.File("missing.vav"), "cannot read"},
        {"autotdc " + m_strFile, ""},
        {"--settings " + m_dir.File("nosuch.ini") + " smooth " + m_strFile + " --type 1 -o " + out,
         "cannot read settings file"},
    };
    // A non-empty message must also appear in stderr; an empty one checks only the exit status and
    // that stderr is non-empty.
    for (const Case& k : cases) {
        CProgramRun r = Run(k.args);
        EXPECT_NE(r.nExit, 0) << k.args;
        EXPECT_FALSE(r.strErr.empty()) << k.args;
        if (!k.message.empty()) {
            EXPECT_NE(r.strErr.find(k.message), std::string::npos) << k.args << "\n" << r.strErr;
        }
        // The same out path serves every case, so a file written by any case shows up here.
        EXPECT_FALSE(std::filesystem::exists(out)) << k.args;
    }
}

} // namespace
