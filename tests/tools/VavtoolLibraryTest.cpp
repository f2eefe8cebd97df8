// vavtool library: engine library files from the command line. Every refusal is one line on
// standard error and leaves the library byte for byte as it was.
#include "AtomicFile.h"
#include "ProgramRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

class VavtoolLibraryTest : public ::testing::Test {
protected:
    CProgramRun Run(const std::string& args) { return RunProgram(VQ_VAVTOOL, args, m_dir); }
    // Samples are read from VQ_SAMPLES_DIR and are never written to.
    std::string Sample(const std::string& name) { return std::string(VQ_SAMPLES_DIR) + "/" + name; }
    // A copy of a sample with some fields of its dump replaced.
    std::string Variant(const std::string& name, const nlohmann::json& patch) {
        // Builds a variant by dumping the sample, applying a JSON merge patch and writing the
        // result back with vavtool write. A failing step records a failure but still returns the
        // path.
        CProgramRun d = Run("dump " + Sample("demo-6cyl-2stroke.vav"));
        EXPECT_EQ(d.nExit, 0) << d.strErr;
        nlohmann::json j = nlohmann::json::parse(d.strOut);
        j.merge_patch(patch);
        const std::string json = m_dir.File(name + ".json"), vav = m_dir.File(name + ".vav");
        std::ofstream(json) << j.dump();
        CProgramRun w = Run("write " + json + " -o " + vav);
        EXPECT_EQ(w.nExit, 0) << w.strErr;
        return vav;
    }

    CTempDir m_dir;
};

} // namespace

TEST_F(VavtoolLibraryTest, AppendListShowRemove) {
    const std::string lib = m_dir.File("fleet.lib");
    // The ship name is UTF-8, with \xC3\xBC for ü.
    const std::string mueller =
        Variant("mueller", {{"m_strShipName", "MS M\xC3\xBCller"}, {"m_nBore", 510}});
    CProgramRun r = Run("library append " + lib + " " + Sample("demo-6cyl-2stroke.vav"));
    ASSERT_EQ(r.nExit, 0) << r.strErr;
    EXPECT_EQ(r.strOut, "Engine Data saved!\n");
    ASSERT_EQ(Run("library append " + lib + " " + mueller).nExit, 0);
    // Each appended record adds 150 bytes after 4 leading bytes; removing one later leaves 4 + 150
    // = 154.
    EXPECT_EQ(SlurpFile(lib).size(), 4u + 2 * 150u);

    r = Run("library list " + lib);
    ASSERT_EQ(r.nExit, 0) << r.strErr;
    // list prints one line per record.
    EXPECT_EQ(std::count(r.strOut.begin(), r.strOut.end(), '\n'), 2);
    // Records are numbered from 1, and the name prints back as UTF-8.
    EXPECT_NE(r.strOut.find("2\tMS M\xC3\xBCller\t"), std::string::npos) << r.strOut;

    r = Run("library show " + lib + " 2");
    ASSERT_EQ(r.nExit, 0) << r.strErr;
    // ordered_json keeps the printed key order, so begin() is the first field show prints.
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(r.strOut);
    EXPECT_EQ(j.begin().key(), "m_strShipName") << "the record's order";
    EXPECT_EQ(j["m_strShipName"], "MS M\xC3\xBCller");
    EXPECT_EQ(j["m_nBore"], 510);
    EXPECT_EQ(j["m_nCylinders"], 6);
    ASSERT_EQ(j["cylinders"].size(), 6u);
    EXPECT_TRUE(j["cylinders"][0].contains("m_nTdcCorrection"));
    EXPECT_TRUE(j.contains("m_tTdcModified"));
    EXPECT_TRUE(j.contains("m_byFiringOrder"));
    // m_strNote exists in a measurement file but must not appear among a record's fields.
    EXPECT_FALSE(j.contains("m_strNote")) << "only what a record holds";

    r = Run("library remove " + lib + " 1");
    ASSERT_EQ(r.nExit, 0) << r.strErr;
    // After removing record 1, one 150-byte record is left.
    EXPECT_EQ(SlurpFile(lib).size(), 154u);
    r = Run("library show " + lib + " 1");
    // The former record 2 moves up to number 1.
    EXPECT_EQ(nlohmann::json::parse(r.strOut)["m_nBore"], 510);
}

TEST_F(VavtoolLibraryTest, BadInputIsOneLineAndChangesNothing) {
    const std::string lib = m_dir.File("fleet.lib");
    ASSERT_EQ(Run("library append " + lib + " " + Sample("demo-6cyl-2stroke.vav")).nExit, 0);
    const std::string ro = m_dir.File("ro.lib");
    // The read-only copy starts with the same bytes as the library, then chmod 0444 removes write
    // permission.
    ASSERT_TRUE(WriteFileAtomically(ro, *ReadFileBytes(lib)));
    ::chmod(ro.c_str(), 0444);
    const std::string other = m_dir.File("other.lib");
    std::ofstream(other) << "not a library at all";
    // A variant whose only change is m_fMcrRpm 5000, which append must refuse with a message
    // naming RPM at MCR.
    const std::string fast = Variant("fast", {{"m_fMcrRpm", 5000.0}});
    const std::string missing = m_dir.File("missing.lib");

    struct CCase {
        std::string args;
        std::string file;     // must stay as it was
        const char* pszError; // part of the one line
    } cases[] = {
        {"library append " + ro + " " + Sample("demo-6cyl-2stroke.vav"), ro, "write protection"},
        {"library remove " + ro + " 1", ro, "unchanged"},
        {"library append " + other + " " + Sample("demo-6cyl-2stroke.vav"), other,
         "Wrong Engine Library File Format !"},
        {"library remove " + other + " 1", other, "Wrong Engine Library File Format !"},
        {"library show " + other + " 1", other, "Wrong Engine Library File Format !"},
        {"library append " + lib + " " + other, lib, "not a measurement file"},
        {"library append " + lib + " " + fast, lib, "RPM at MCR"},
        {"library remove " + lib + " 2", lib, "no engine record 2"},
        {"library remove " + lib + " 0", lib, "no engine record 0"},
        {"library show " + lib + " 2", lib, "no engine record 2"},
        {"library show " + missing + " 1", missing, "cannot read"},
        {"library remove " + missing + " 1", missing, "cannot read"},
    };
    // Each case must exit with 1, print exactly one line on stderr containing the expected text,
    // and leave its file with the same bytes.
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string before = SlurpFile(c.file);
        CProgramRun r = Run(c.args);
        EXPECT_EQ(r.nExit, 1);
        EXPECT_EQ(std::count(r.strErr.begin(), r.strErr.end(), '\n'), 1) << r.strErr;
        EXPECT_NE(r.strErr.find(c.pszError), std::string::npos) << r.strErr;
        EXPECT_EQ(SlurpFile(c.file), before);
    }
    // Failed show and remove on a missing library must not create it.
    EXPECT_TRUE(IsMissingFile(missing));
}
