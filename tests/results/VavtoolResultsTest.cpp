// vavtool table, limits and render --view bar as engineers run them.
#include "DeviationLimits.h"
#include "ProgramRun.h"
#include "TempDir.h"

#include <QImage>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Runs the program named by VQ_VAVTOOL with the whole argument string in the temporary directory;
// the tests read its exit code, standard output and standard error from the returned CProgramRun.
CProgramRun Vavtool(const CTempDir& dir, const std::string& args) {
    return RunProgram(VQ_VAVTOOL, args, dir);
}

// Joins the sample name onto VQ_SAMPLES_DIR with a "/", so every sample path depends on that build
// setting.
std::string Sample(const char* name) {
    return std::string(VQ_SAMPLES_DIR) + "/" + name;
}

} // namespace

TEST(VavtoolTable, JsonAsTheWindowDrawsIt) {
    CTempDir dir;
    // The same sample is both the measurement and the reference, in relative form, with JSON
    // output to parse.
    const CProgramRun r =
        Vavtool(dir, "table " + Sample("12cyl-v-4stroke.vav") + " --relative --reference " +
                         Sample("12cyl-v-4stroke.vav") + " --format json");
    ASSERT_EQ(r.nExit, 0) << r.strErr;
    const auto j = nlohmann::json::parse(r.strOut);
    EXPECT_EQ(j["kind"], "relative");
    EXPECT_EQ(j["title"], "Table Of Results - Relative");
    ASSERT_EQ(j["tabs"].size(), 2u); // the reference tab
    const auto& tab = j["tabs"][0];
    // Every cylinder is a column; no scrolling.
    ASSERT_EQ(tab["columns"].size(), 12u);
    // Headers are padded to eight characters; index 11 is cylinder 12, printed as "   12   ".
    EXPECT_EQ(tab["columns"][11], "   12   ");
    ASSERT_EQ(tab["rows"].size(), 26u);
    EXPECT_EQ(tab["rows"][6]["label"], "p(max) [%]");
    EXPECT_EQ(tab["rows"][4]["label"], "a(ign) [deg]");
    const std::string cell = tab["rows"][6]["cells"][0]["text"];
    EXPECT_EQ(cell.size(), 7u); // " %5.1f ", blanks included
    // The average is padded like the cells, so its text starts with a blank.
    EXPECT_EQ(tab["rows"][6]["average"].get<std::string>().front(), ' ');
    // Each class is either null or a word found in the string "lowest low high highest", which is
    // the only check made on its value.
    for (const auto& row : tab["rows"])
        for (const auto& c : row["cells"])
            EXPECT_TRUE(
                c["class"].is_null() ||
                std::string("lowest low high highest").find(c["class"].get<std::string>()) !=
                    std::string::npos);
    // Rows without a limit entry are never classed.
    for (const auto& c : tab["rows"][0]["cells"])
        EXPECT_TRUE(c["class"].is_null());
}

TEST(VavtoolTable, TextCsvAndLimits) {
    CTempDir dir;
    // Limits of a tenth of the defaults class more cells.
    CDeviationLimits tight;
    // Every one of the kEntries rows gets the same narrow limits, so any parameter can be classed.
    for (int e = 0; e < CDeviationLimits::kEntries; ++e)
        tight[e] = {-0.1f, -0.05f, 0.05f, 0.1f};
    const std::string cdp = dir.File("tight.cdp");
    ASSERT_TRUE(tight.Save(cdp));
    const std::string file = Sample("demo-6cyl-2stroke.vav");
    // The same file is run twice: once with the default limits, once with the tight file.
    const CProgramRun plain = Vavtool(dir, "table " + file + " --format csv");
    const CProgramRun strict = Vavtool(dir, "table " + file + " --format csv --limits " + cdp);
    ASSERT_EQ(plain.nExit, 0) << plain.strErr;
    ASSERT_EQ(strict.nExit, 0) << strict.strErr;
    // Counts every match, including overlapping ones, because each search restarts one character
    // after the last hit; for example, "aa" is found twice in "aaa".
    auto count = [](const std::string& s, const std::string& what) {
        size_t n = 0;
        for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1))
            ++n;
        return n;
    };
    // With narrower limits, more CSV cells must fall into the highest zone than with the defaults.
    EXPECT_GT(count(strict.strOut, ",highest"), count(plain.strOut, ",highest"));
    EXPECT_NE(plain.strOut.find("Parameter,Cyl 1,Cyl 2,Cyl 3,Cyl 4,Cyl 5,Cyl 6,Average"),
              std::string::npos);

    const CProgramRun text = Vavtool(dir, "table " + file);
    ASSERT_EQ(text.nExit, 0);
    EXPECT_NE(text.strOut.find("Cyl. No."), std::string::npos);
    EXPECT_NE(text.strOut.find("T(cyl) [C]"), std::string::npos);

    // The default limits file, printed back.
    const std::string def = dir.File("default.cdp");
    // The default limits file is written with -o, and its size must equal kFileSize.
    ASSERT_EQ(Vavtool(dir, "limits --default -o " + def).nExit, 0);
    EXPECT_EQ(std::filesystem::file_size(def), CDeviationLimits::kFileSize);
    const CProgramRun lim = Vavtool(dir, "limits " + def);
    ASSERT_EQ(lim.nExit, 0);
    EXPECT_NE(lim.strOut.find("   17  t1 [deg]          -3    -1.5     1.5       3"),
              std::string::npos)
        << lim.strOut;
    // A short file keeps the defaults for what it does not hold, and says so.
    std::filesystem::resize_file(cdp, 100);
    const CProgramRun part = Vavtool(dir, "limits " + cdp);
    ASSERT_EQ(part.nExit, 0);
    EXPECT_NE(part.strOut.find("    0  p(ind) [%]      -0.1"), std::string::npos);
    EXPECT_NE(part.strOut.find("    9  t(gas) [%]       -10"), std::string::npos);
    EXPECT_NE(part.strErr.find("holds 100 of 304 bytes"), std::string::npos);
}

TEST(VavtoolTable, RefusedArguments) {
    CTempDir dir;
    const std::string file = Sample("8cyl-4stroke-nofuel.vav");
    struct Case {
        std::string args, message;
    };
    // Each case pairs refused arguments with a piece of text that must appear on standard error.
    const Case cases[] = {
        {"table " + file + " --reference " + Sample("demo-6cyl-2stroke.vav"),
         "different number of cylinders"},
        {"table " + file + " --limits " + dir.File("missing.cdp"), "cannot read"},
        {"table " + file + " --format xml", "--format"},
        {"render " + file + " --view bar -o " + dir.File("x.png"), "--param"},
        {"render " + file + " --view bar --param 5 -o " + dir.File("x.png"), "no bar plot"},
        {"render " + file + " --view bar --param 3 --relative -o " + dir.File("x.png"),
         "no percent form"},
        {"limits --default", "-o"},
    };
    for (const Case& c : cases) {
        const CProgramRun r = Vavtool(dir, c.args);
        // A refusal must give a non-zero exit code, not only a message.
        EXPECT_NE(r.nExit, 0) << c.args;
        EXPECT_NE(r.strErr.find(c.message), std::string::npos) << c.args << ": " << r.strErr;
    }
    // None of the refused render cases may leave a picture behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.png")));
}

TEST(VavtoolRenderBar, AbsoluteAndPercentPictures) {
    CTempDir dir;
    const std::string abs = dir.File("abs.png"), rel = dir.File("rel.png");
    const std::string file = Sample("demo-6cyl-2stroke.vav");
    // Without --size, the picture has the default size checked below, 400x300.
    ASSERT_EQ(Vavtool(dir, "render " + file + " --view bar --param 13 -o " + abs).nExit, 0);
    ASSERT_EQ(Vavtool(dir, "render " + file +
                               " --view bar --param 13 --relative --size 500x400 -o " + rel)
                  .nExit,
              0);
    const QImage a(QString::fromStdString(abs)), r(QString::fromStdString(rel));
    EXPECT_EQ(a.size(), QSize(400, 300));
    EXPECT_EQ(r.size(), QSize(500, 400));
    // Combustion parameters stand on 0xE0E0E0; the percent plot shows the ramp into the red
    // Highest zone.
    EXPECT_EQ(a.pixelColor(2, 2), QColor(0xE0, 0xE0, 0xE0));
    // Looks for a nearly pure red pixel anywhere: red above 240, with green and blue both below
    // 40.
    auto hasRed = [](const QImage& img) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (const QColor c = img.pixelColor(x, y);
                    c.red() > 240 && c.green() < 40 && c.blue() < 40)
                    return true;
        return false;
    };
    // Only the percent form may reach the red zone; the absolute plot of the same parameter has
    // none.
    EXPECT_FALSE(hasRed(a));
    EXPECT_TRUE(hasRed(r));
}
