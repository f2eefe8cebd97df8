// Window translucency as detected on a real X server: Xvfb alone composes nothing; with a
// compositing manager running the windows can fade.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool Have(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command under its own Xvfb and returns what it printed.
std::string UnderXvfb(const std::string& strCommand) {
    const std::string cmd =
        "timeout 60 xvfb-run -a -s '-screen 0 640x480x24' sh -c '" + strCommand + "' 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

const std::string kProbe = std::string("QT_QPA_PLATFORM=xcb ") + VQ_LAYERED_PROBE;

} // namespace

TEST(LayeredWindowsOnX11, CompositingManagerDecides) {
    if (!Have("xvfb-run"))
        GTEST_SKIP() << "xvfb-run is not installed";
    EXPECT_EQ(UnderXvfb(kProbe), "xcb 0\n");
    if (!Have("xcompmgr"))
        GTEST_SKIP() << "xcompmgr is not installed";
    // The manager owns its selection a moment after it starts; it ends with the server.
    EXPECT_EQ(UnderXvfb("xcompmgr & sleep 1; " + kProbe + "; kill $!"), "xcb 1\n");
}
