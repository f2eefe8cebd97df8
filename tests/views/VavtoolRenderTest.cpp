// vavtool render as engineers run it: pictures and PDF pages from a measurement file.
#include "TempDir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

// The result of one tool run; nStatus stays -1 when the process did not exit normally.
struct CRun {
    int nStatus = -1;
    std::string strErr;
};

// vavtool [global] render args
CRun Render(const CTempDir& dir, const std::string& args, const std::string& global = {}) {
    // The tool's error output is redirected into this file and read back afterwards.
    const std::string err = dir.File("stderr.txt");
    const std::string cmd =
        std::string(VQ_VAVTOOL) + " " + global + " render " + args + " 2>" + err;
    int status = std::system(cmd.c_str());
    CRun r;
    r.nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream f(err);
    std::stringstream ss;
    ss << f.rdbuf();
    r.strErr = ss.str();
    return r;
}

// Reads at most n bytes; a short or missing file gives a shorter string, so a check against a
// signature fails instead of reading past the end.
std::string Head(const std::string& path, size_t n) {
    std::ifstream f(path, std::ios::binary);
    std::string s(n, '\0');
    f.read(s.data(), std::streamsize(n));
    s.resize(size_t(f.gcount()));
    return s;
}

const std::string kSample = std::string(VQ_SAMPLES_DIR) + "/demo-6cyl-2stroke.vav";

} // namespace

TEST(VavtoolRender, PicturesAndPrintedPage) {
    CTempDir dir;
    for (const char* opts :
         {"--cylinders 1,3 --mode 2 --size 320x200", "--mode 1 --scale -40,60,0,100 --size 320x200",
          "--draw-mode 2 --size 320x200"}) {
        // All three option sets write the same file, each overwriting the last; every run is
        // checked before the next.
        const std::string out = dir.File("pa.png");
        CRun r = Render(dir, kSample + " " + opts + " -o " + out);
        EXPECT_EQ(r.nStatus, 0) << opts << ": " << r.strErr;
        // The output must start with the PNG signature.
        EXPECT_EQ(Head(out, 4), "\x89PNG") << opts;
    }
    const std::string pdf = dir.File("pa.pdf");
    // With --print the tool writes a PDF page instead of a picture.
    CRun r = Render(dir, kSample + " --print -o " + pdf);
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_EQ(Head(pdf, 4), "%PDF");
}

TEST(VavtoolRender, PVAndLightSpringPicturesPagesAndDrawingLists) {
    CTempDir dir;
    const std::string four = std::string(VQ_SAMPLES_DIR) + "/8cyl-4stroke-nofuel.vav";
    struct {
        std::string args;
        const char* magic;
    } cases[] = {
        {kSample + " --view pv --cylinders 1,2 --size 320x200 -o " + dir.File("pv.png"), "\x89PNG"},
        {kSample + " --view pv --draw-mode 2 --size 320x200 -o " + dir.File("pvlog.png"),
         "\x89PNG"},
        {kSample + " --view pv --scale 20,60,0,100 --print -o " + dir.File("pv.pdf"), "%PDF"},
        {four + " --view ls --cylinders 1,5 --size 320x200 -o " + dir.File("ls.png"), "\x89PNG"},
        {four + " --view ls --scale 0,10 --print -o " + dir.File("ls.pdf"), "%PDF"},
    };
    for (auto& c : cases) {
        // The output path is the last blank-separated word of the arguments.
        const std::string out = c.args.substr(c.args.rfind(' ') + 1);
        CRun r = Render(dir, c.args);
        EXPECT_EQ(r.nStatus, 0) << c.args << ": " << r.strErr;
        EXPECT_EQ(Head(out, 4), std::string(c.magic).substr(0, 4)) << c.args;
    }
    // The drawing list alone, without a picture: the light-spring port marks are inversions.
    const std::string list = dir.File("ls.json");
    CRun r = Render(dir, kSample + " --view ls --drawing-list " + list);
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    std::ifstream f(list);
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string json = ss.str();
    // rfind with position 0 only matches at the start, so the list must begin with the device
    // object for a screen.
    EXPECT_EQ(json.rfind("{\"device\": {\"printing\":false", 0), 0u);
    // The drawing list must hold at least one invert operation.
    EXPECT_NE(json.find("{\"op\":\"invert\""), std::string::npos);
    EXPECT_NE(json.find("\"text\":\"Air Intake\""), std::string::npos);
}

TEST(VavtoolRender, TraceDumpForASpreadsheet) {
    CTempDir dir;
    const std::string out = dir.File("dump.txt");
    const std::string cmd = std::string(VQ_VAVTOOL) + " tracedump " + kSample + " -o " + out;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream f(out, std::ios::binary);
    int nLines = 0;
    for (std::string line; std::getline(f, line); ++nLines)
        ASSERT_EQ(std::count(line.begin(), line.end(), '\t'), 7) << nLines; // index + 6 cylinders
    EXPECT_EQ(nLines, 3601);
}

// Every bad argument set must end with status 1, a message naming the reason, and no output file.
TEST(VavtoolRender, BadArgumentsSayWhyAndWriteNothing) {
    CTempDir dir;
    const std::string out = dir.File("x.png");
    struct {
        std::string args;
        std::string message;
    } cases[] = {
        {kSample + " --cylinders 7", "cylinder 7 out of range 1..6"},
        {kSample + " --cylinders 1,a", "bad cylinder list"},
        {kSample + " --scale 60,-40,0,100", "--scale needs A0 < A1"},
        {kSample + " --scale 1,2,3", "--scale needs A0,A1,PMIN,PMAX"},
        {kSample + " --size 0x10", "--size needs WxH"},
        {kSample + " --view xy", "unknown view: xy (known: pa, pv, ls, bar, table)"},
        {kSample + " --view pv --mode 1", "--mode is an option of the pa view"},
        {kSample + " --view ls --draw-mode 2", "--draw-mode is an option of the pa and pv views"},
        {kSample + " --view pv --scale 50,40,0,100", "--scale needs 0 <= VS < VE <= 100"},
        {kSample + " --view pv --scale -5,40,0,100", "--scale needs 0 <= VS < VE <= 100"},
        {kSample + " --view ls --scale 0,20,30", "--scale needs PMIN,PMAX"},
        {kSample + " --view ls --scale 20,10", "--scale needs PMIN < PMAX"},
        {dir.File("missing.vav"), "cannot read"},
    };
    for (auto& c : cases) {
        CRun r = Render(dir, c.args + " -o " + out);
        EXPECT_EQ(r.nStatus, 1) << c.args;
        EXPECT_NE(r.strErr.find(c.message), std::string::npos) << c.args << ": " << r.strErr;
        // All cases share one output path, so a file left by any case would also fail every case
        // after it.
        EXPECT_FALSE(std::ifstream(out).good()) << c.args;
    }
}

TEST(VavtoolRender, SettingsFileDrawsAsTheViewerDoes) {
    CTempDir dir;
    const std::string ini = dir.File("velox_qs.INI");
    // The settings file holds one colour, the P-A background, in the viewer's INI format.
    std::ofstream(ini) << "[Color Table]\nPA-Background=255\n";
    const std::string out = dir.File("red.png");
    CRun r = Render(dir, kSample + " --size 320x200 -o " + out, "--settings " + ini);
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    const QImage img(QString::fromStdString(out));
    ASSERT_FALSE(img.isNull());
    // A colour reference keeps red in its low byte, so 255 gives pure red.
    EXPECT_EQ(img.pixel(2, 2), qRgb(255, 0, 0)) << "\"PA-Background\" is a colour reference";

    // A settings file that cannot be read stops the run with status 1.
    r = Render(dir, kSample + " -o " + out, "--settings " + dir.File("missing.INI"));
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_NE(r.strErr.find("cannot read settings file"), std::string::npos) << r.strErr;
}
