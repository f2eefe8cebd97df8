// Runs the built vavtool binary the way users do and checks exit status, output and files.
#include "AtomicFile.h"
#include "ProgramRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

// Binary mode writes the text byte for byte, replacing any earlier contents.
void Spit(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class VavtoolTest : public ::testing::Test {
protected:
    // Runs vavtool, stopped after nSeconds; strBeside runs beside it in the background.
    CProgramRun Run(const std::string& args, int nSeconds = 120,
                    const std::string& strBeside = {}) {
        // nSeconds is the time limit after which the run is stopped; strBeside runs in the
        // background during the run.
        return RunProgram(VQ_VAVTOOL, args, m_dir, nSeconds, strBeside);
    }
    std::string Sample(const std::string& name) { return std::string(VQ_SAMPLES_DIR) + "/" + name; }
    // Records a failure on a non-zero exit, but still parses. Output that is not JSON then makes
    // parse throw, which gtest reports as a failure of the test.
    nlohmann::json Dump(const std::string& file, bool traces = false) {
        CProgramRun r = Run("dump " + file + (traces ? " --traces" : ""));
        EXPECT_EQ(r.nExit, 0) << r.strErr;
        return nlohmann::json::parse(r.strOut);
    }

    CTempDir m_dir;
};

TEST_F(VavtoolTest, GenerateIsRepeatableAndInfoSummarises) {
    // c has no extension, and generate is expected to write c.vav.
    const std::string a = m_dir.File("a.vav"), b = m_dir.File("b.vav"), c = m_dir.File("c");
    ASSERT_EQ(Run("generate --seed 9 --cylinders 5 -o " + a).nExit, 0);
    ASSERT_EQ(Run("generate --seed 9 --cylinders 5 -o " + b).nExit, 0);
    ASSERT_EQ(Run("generate --seed 10 --cylinders 5 --strokes 4 --no-fuel -o " + c).nExit, 0);
    // The same seed and options must give the same bytes.
    EXPECT_EQ(SlurpFile(a), SlurpFile(b));
    EXPECT_NE(SlurpFile(a), SlurpFile(c + ".vav")); // the extension is added

    CProgramRun info = Run("info " + c + ".vav");
    ASSERT_EQ(info.nExit, 0) << info.strErr;
    // info prints a text summary; these are fragments of it, not whole lines.
    EXPECT_NE(info.strOut.find("4-stroke, in-line, 5 cylinders"), std::string::npos) << info.strOut;
    EXPECT_NE(info.strOut.find("pressure traces 5, fuel traces 0"), std::string::npos);
    EXPECT_NE(info.strOut.find("Mean"), std::string::npos);
    EXPECT_TRUE(info.strErr.empty());

    nlohmann::json j = Dump(c + ".vav");
    EXPECT_EQ(j["m_nCylinders"], 5);
    EXPECT_EQ(j["cylinders"].size(), 5u);
    // --no-fuel leaves every cylinder without a fuel trace, so the first one shows m_bHasFuel 0.
    EXPECT_EQ(j["cylinders"][0]["m_bHasFuel"], 0);
}

// What dump prints, write turns back into the very same file.
TEST_F(VavtoolTest, DumpAndWriteAgreeOnEverySample) {
    for (const char* name :
         {"demo-6cyl-2stroke.vav", "8cyl-4stroke-nofuel.vav", "12cyl-v-4stroke.vav"}) {
        SCOPED_TRACE(name);
        const std::string json = m_dir.File("dump.json"), out = m_dir.File("out.vav");
        // --traces adds the pressure and fuel arrays, so write has everything needed to rebuild
        // the file.
        CProgramRun d = Run("dump --traces " + Sample(name));
        ASSERT_EQ(d.nExit, 0) << d.strErr;
        Spit(json, d.strOut);
        CProgramRun w = Run("write " + json + " -o " + out);
        ASSERT_EQ(w.nExit, 0) << w.strErr;
        // EXPECT_TRUE instead of EXPECT_EQ keeps a failure from printing the binary file contents.
        EXPECT_TRUE(SlurpFile(out) == SlurpFile(Sample(name)));
        auto j = nlohmann::json::parse(d.strOut);
        // Samples run from 0 to 3600 inclusive, so 3601 values, including fuel in the sample
        // without fuel traces.
        ASSERT_EQ(j["cylinders"][0]["pressure"].size(), 3601u);
        ASSERT_EQ(j["cylinders"][0]["fuel"].size(), 3601u);
    }
}

// Fields left out keep the new-document defaults; texts, floats and blocks come back as given.
TEST_F(VavtoolTest, WriteFromPartialJson) {
    const std::string json = m_dir.File("in.json"), out = m_dir.File("out.vav");
    // 3601 values of 30, except index 1800, which gets 30 + 100 = 130.
    std::string pressure = "[";
    for (int i = 0; i <= 3600; ++i)
        pressure += std::to_string(30 + (i == 1800 ? 100 : 0)) + (i < 3600 ? "," : "]");
    // Mixes values that must survive: a 600-character note, 198 zeros plus upper-case hex, user
    // values as NaN with bits, infinity, the float limits and the smallest subnormal, and a second
    // cylinder that has only a pressure trace.
    Spit(json, R"({"m_strEngineType": "Göteborg €5", "m_nBore": 600,
        "m_fMcrPower": 0.1, "m_fMcrRpm": "NaN", "m_strNote": ")" +
                   std::string(600, 'n') + R"(",
        "m_DeviceInfo": ")" +
                   std::string(198, '0') + R"(AB",
        "m_aUserVarLabel": ["Alpha", "Beta", "Gamma"], "m_aUserVarValue": [1e-45, "NaN:7fa00001", "-Infinity", 0, 3.4028235e38, -3.4028235e38],
        "cylinders": [{"m_nRpm": 1000, "m_fPind": 18.5}, {"pressure": )" +
                   pressure + "}]}");
    CProgramRun w = Run("write " + json + " -o " + out);
    ASSERT_EQ(w.nExit, 0) << w.strErr;

    // Windows-1252 in the file: ö is 0xF6, € is 0x80.
    auto bytes = ReadFileBytes(out);
    // ReadFileBytes yields nothing when the file cannot be read, so the check stops the test
    // before dereferencing.
    ASSERT_TRUE(bytes);
    // Bytes 30 to 40 are 11 single-byte characters: G, 0xF6, "teborg ", 0x80 and 5.
    EXPECT_EQ(std::string(bytes->begin() + 30, bytes->begin() + 41), "G\xF6teborg \x80"
                                                                     "5");

    nlohmann::json j = Dump(out, true);
    // Fields left out of the JSON keep the new-document values, as with the ship name, stroke and
    // stroke count here.
    EXPECT_EQ(j["m_strShipName"], "ms Noname");
    EXPECT_EQ(j["m_strEngineType"], "Göteborg €5");
    EXPECT_EQ(j["m_nBore"], 600);
    // 600 characters are given and 540 come back.
    EXPECT_EQ(j["m_strNote"], std::string(540, 'n')); // a version-1 note, cut as saving cuts it
    EXPECT_EQ(j["m_nStroke"], 100);
    EXPECT_EQ(j["m_nStrokes"], 2);
    // 0.1 is printed in its shortest form, not as the float's long decimal expansion.
    EXPECT_EQ(j["m_fMcrPower"].dump(), "0.1");
    EXPECT_EQ(j["m_fMcrRpm"], "NaN");
    EXPECT_EQ(j["m_aUserVarValue"][0].dump(), "1e-45");
    EXPECT_EQ(j["m_aUserVarValue"][1], "NaN:7fa00001"); // the bits of an unusual NaN survive
    EXPECT_EQ(j["m_aUserVarValue"][2], "-Infinity");
    EXPECT_EQ(j["m_aUserVarValue"][3].dump(), "0.0");
    // The largest floats print rounded up beyond FLT_MAX and still read back as themselves.
    EXPECT_EQ(j["m_aUserVarValue"][4].dump(), "3.4028235e+38");
    EXPECT_EQ(j["m_aUserVarValue"][5].dump(), "-3.4028235e+38");
    // Hex is read in either case and printed in lower case.
    EXPECT_EQ(j["m_DeviceInfo"], std::string(198, '0') + "ab");
    // The three labels given end up in m_aUserVarName, with "Beta" at index 28 and index 0 still
    // "_____".
    EXPECT_EQ(j["m_aUserVarName"][28], "Beta");
    EXPECT_EQ(j["m_aUserVarName"][0], "_____");
    // Two cylinder objects give a count of 2 even though m_nCylinders was not given.
    EXPECT_EQ(j["m_nCylinders"], 2);
    EXPECT_EQ(j["cylinders"][0]["m_nRpm"], 1000);
    EXPECT_EQ(j["cylinders"][0]["m_fPind"].dump(), "18.5");
    EXPECT_EQ(j["cylinders"][0]["m_nPickups"], 2);
    // Cylinder 1 has no trace in the JSON, so it has no pressure; cylinder 2 does.
    EXPECT_EQ(j["cylinders"][0]["m_bHasPressure"], 0);
    EXPECT_EQ(j["cylinders"][1]["m_bHasPressure"], 1); // a trace given is a trace kept
    EXPECT_EQ(j["cylinders"][1]["pressure"][1800], 130);
    EXPECT_EQ(j["cylinders"][1]["pressure"][1799], 30);
}

// Bad input: non-zero exit, one line on stderr, and no file made or replaced.
TEST_F(VavtoolTest, RejectsGarbageWithOneLine) {
    const std::string good = m_dir.File("good.vav");
    ASSERT_EQ(Run("generate --cylinders 2 -o " + good).nExit, 0);
    // good.vav is the -o target of every write case below, and its bytes must survive each
    // failure.
    const std::string goodBytes = SlurpFile(good);

    std::string tooMany = goodBytes;
    // Byte offset 80 set to 21 is the case the file labels 21 cylinders.
    tooMany[80] = 21;
    Spit(m_dir.File("21cyl.vav"), tooMany);
    Spit(m_dir.File("text.vav"), "hello, not a measurement\n");
    // Three values where a trace needs 3601.
    const std::string shortTrace = R"({"cylinders": [{"pressure": [1, 2, 3]}]})";

    struct Case {
        const char* what;
        std::string json; // written to in.json when not empty
        std::string args;
    };
    const std::string in = m_dir.File("in.json");
    // Each case must fail on its own: a bore of 70000 is beyond 65535, 3.402823567797337e38 does
    // not become a finite float, the ship name has 21 characters and "日本" has no Windows-1252
    // encoding.
    const Case cases[] = {
        {"missing file", "", "info " + m_dir.File("nothing.vav")},
        {"not a measurement", "", "dump " + m_dir.File("text.vav")},
        {"21 cylinders", "", "info " + m_dir.File("21cyl.vav")},
        {"odd V engine", "", "generate --cylinders 7 --v-engine -o " + m_dir.File("new.vav")},
        {"not JSON", "this is { not json", "write " + in + " -o " + good},
        {"not an object", "[1, 2]", "write " + in + " -o " + good},
        {"out of range", R"({"m_nBore": 70000})", "write " + in + " -o " + good},
        {"unknown field", R"({"m_nBroe": 1})", "write " + in + " -o " + good},
        {"wrong type", R"({"m_fMcrPower": "fast"})", "write " + in + " -o " + good},
        {"float overflow", R"({"m_fMcrPower": 3.402823567797337e38})",
         "write " + in + " -o " + good},
        {"text too long", R"({"m_strShipName": "123456789012345678901"})",
         "write " + in + " -o " + good},
        {"not in the code page", R"({"m_strOperator": "日本"})", "write " + in + " -o " + good},
        {"bad hex", R"({"m_ReportSetup": "zz"})", "write " + in + " -o " + good},
        {"short trace", shortTrace, "write " + in + " -o " + good},
        {"count below records", R"({"m_nCylinders": 1, "cylinders": [{}, {}]})",
         "write " + in + " -o " + good},
        {"nested unknown", R"({"cylinders": [{"m_nRmp": 1}]})", "write " + in + " -o " + good},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases with no JSON reuse whatever in.json holds, since their commands do not read it.
        if (!c.json.empty())
            Spit(in, c.json);
        CProgramRun r = Run(c.args);
        EXPECT_NE(r.nExit, 0);
        EXPECT_TRUE(r.strOut.empty()) << r.strOut;
        ASSERT_FALSE(r.strErr.empty());
        // Exactly one line: the first newline must be the last character of stderr.
        EXPECT_EQ(r.strErr.find('\n'), r.strErr.size() - 1) << r.strErr;
        EXPECT_EQ(SlurpFile(good), goodBytes);
    }
    // The refused odd V engine must not leave new.vav behind.
    EXPECT_FALSE(std::ifstream(m_dir.File("new.vav")).good());
}

// Inputs without end or of the wrong kind: every reader stops at what its format can hold and
// says why, quickly (a hang shows as exit status 124 of the time limit).
TEST_F(VavtoolTest, EndlessAndOversizedInputsAreRefusedWithTheReason) {
    const std::string sample = Sample("demo-6cyl-2stroke.vav"), out = m_dir.File("out");
    // 150714 bytes, one more than the 150713 named in the expected message.
    Spit(m_dir.File("big.vav"), std::string(150714, 'x'));
    // 1048577 bytes, one past the 1048576 limit for settings files.
    Spit(m_dir.File("big.INI"), std::string((1 << 20) + 1, ';'));
    // 305 bytes, one past the 304 the message names.
    Spit(m_dir.File("big.cdp"), std::string(305, '\0'));
    // Points the deviation limits file at /dev/zero, which never ends.
    Spit(m_dir.File("zero.INI"), "[Deviation]\nfilename=/dev/zero\n");
    Spit(m_dir.File("bigcdp.INI"), "[Deviation]\nfilename=" + m_dir.File("big.cdp") + "\n");
    const std::string notRegular = ": it is not a regular file";
    struct Case {
        std::string args;
        std::string message;
    };
    // /dev/zero and a directory are not regular files and must be refused by name rather than
    // read. Each size limit is exceeded by one byte.
    const Case cases[] = {
        {"info /dev/zero", "cannot read /dev/zero" + notRegular},
        {"dump /dev/zero", "cannot read /dev/zero" + notRegular},
        {"compute /dev/zero", "cannot read /dev/zero" + notRegular},
        {"csv /dev/zero -o " + out, "cannot read /dev/zero" + notRegular},
        {"render /dev/zero -o " + out + ".png", "cannot read /dev/zero" + notRegular},
        {"library list /dev/zero", "cannot read /dev/zero" + notRegular},
        {"write /dev/zero -o " + out, "cannot read /dev/zero" + notRegular},
        {"info " + m_dir.Path(), "cannot read " + m_dir.Path() + notRegular},
        {"info " + m_dir.File("big.vav"),
         "cannot read " + m_dir.File("big.vav") + ": it is larger than 150713 bytes"},
        {"--settings /dev/zero csv " + sample + " -o " + out,
         "cannot read settings file /dev/zero" + notRegular},
        {"--settings /dev/zero render " + sample + " -o " + out + ".png",
         "cannot read settings file /dev/zero" + notRegular},
        {"--settings " + m_dir.File("big.INI") + " compute " + sample,
         "cannot read settings file " + m_dir.File("big.INI") +
             ": it is larger than 1048576 bytes"},
        {"--settings " + m_dir.File("zero.INI") + " smooth " + sample + " --type 1 -o " + out,
         "cannot read deviation limits file /dev/zero" + notRegular},
        {"--settings " + m_dir.File("zero.INI") + " reference " + sample + " " + sample,
         "cannot read deviation limits file /dev/zero" + notRegular},
        {"--settings " + m_dir.File("bigcdp.INI") + " reference " + sample + " " + sample,
         "is larger than 304 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // A 20-second limit, so a reader that keeps going exits with 124 rather than the 1
        // expected.
        CProgramRun r = Run(c.args, 20);
        EXPECT_EQ(r.nExit, 1);
        EXPECT_NE(r.strErr.find(c.message), std::string::npos) << r.strErr;
        // No case may create out.
        EXPECT_FALSE(std::ifstream(out).good());
    }
}

// A settings file named on the command line must be readable by every command; only the
// default one may be absent.
TEST_F(VavtoolTest, ANamedSettingsFileMustBeReadable) {
    const std::string sample = Sample("demo-6cyl-2stroke.vav"), out = m_dir.File("out");
    // Both a missing file and a directory must be refused when named with --settings, by each of
    // the five commands.
    for (const std::string& settings : {m_dir.File("missing.INI"), m_dir.Path()}) {
        for (const std::string& cmd :
             {"csv " + sample + " -o " + out, "render " + sample + " -o " + out + ".png",
              "smooth " + sample + " --type 1 -o " + out, "reference " + sample + " " + sample,
              "info " + sample}) {
            SCOPED_TRACE(settings + " " + cmd);
            CProgramRun r = Run("--settings " + settings + " " + cmd);
            EXPECT_EQ(r.nExit, 1);
            EXPECT_NE(r.strErr.find("cannot read settings file " + settings + ": it "),
                      std::string::npos)
                << r.strErr;
        }
    }
    EXPECT_FALSE(std::ifstream(out).good());
}

// A file on a pipe is read once, so a writer at the other end is enough.
TEST_F(VavtoolTest, MeasurementFromAPipe) {
    const std::string fifo = m_dir.File("fifo");
    // The named pipe is the input; unlike /dev/zero in the test above, it must be accepted and
    // read.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& cmd :
         {std::string("info"), std::string("dump"), std::string("compute")}) {
        SCOPED_TRACE(cmd);
        // cat fills the pipe in the background. timeout 20 keeps it from blocking forever if
        // vavtool never opens the pipe.
        CProgramRun r = Run(cmd + " " + fifo, 20,
                            "timeout 20 cat " + Sample("demo-6cyl-2stroke.vav") + " >" + fifo);
        EXPECT_EQ(r.nExit, 0) << r.strErr;
        if (cmd == "info") {
            // info reads the whole file from the pipe and reports format version 3.
            EXPECT_NE(r.strOut.find("Format:        version 3;"), std::string::npos) << r.strOut;
        }
    }
}

// Bores as large as the 16-bit field allows: the indicated power grows with the bore's square.
TEST_F(VavtoolTest, LargeBoresGiveTheIndicatedPowerOfTheirSize) {
    nlohmann::json j = Dump(Sample("demo-6cyl-2stroke.vav"));
    const int nBore = j["m_nBore"];
    // Without cylinder records, the written file would take its cylinders from new-record
    // defaults; one is added back in the lambda.
    j.erase("cylinders"); // header only: every cylinder keeps its new-record fields
    // Writes the sample header with the given bore and the sample's first cylinder, traces
    // included, and returns compute's m_fPi. Only the bore differs between calls.
    auto computeWithBore = [&](int bore) {
        j["m_nBore"] = bore;
        j["m_nCylinders"] = 1;
        nlohmann::json c = Dump(Sample("demo-6cyl-2stroke.vav"), true)["cylinders"][0];
        j["cylinders"] = nlohmann::json::array({c});
        const std::string in = m_dir.File("bore.json"), vav = m_dir.File("bore.vav");
        Spit(in, j.dump());
        EXPECT_EQ(Run("write " + in + " -o " + vav).nExit, 0);
        CProgramRun r = Run("compute " + vav);
        EXPECT_EQ(r.nExit, 0) << r.strErr;
        return nlohmann::json::parse(r.strOut)["cylinders"][0]["m_fPi"].get<double>();
    };
    const double base = computeWithBore(nBore);
    ASSERT_GT(base, 0);
    // 65535 is the largest 16-bit unsigned value. Both 65535² and 50000² exceed 2147483647, so the
    // ratio here is computed in double.
    for (int bore : {50000, 65535}) {
        SCOPED_TRACE(bore);
        // For example, a bore twice nBore gives a ratio of 4, so m_fPi should be four times base.
        const double ratio = double(bore) * bore / (double(nBore) * nBore);
        // The tolerance is relative, 1e-5 of the expected value.
        EXPECT_NEAR(computeWithBore(bore), base * ratio, base * ratio * 1e-5);
    }
}

} // namespace
