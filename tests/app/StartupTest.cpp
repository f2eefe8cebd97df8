/*
 * Starts the application in a temporary directory through CStartedApp and checks what start-up
 * leaves behind. It covers the file name taken from the command line and the settings and data
 * directory that an empty or a prepared ini produces. It also checks the order of start-up steps
 * and of settings keys, and a start whose command-line file cannot be opened.
 */
#include "AppTestSupport.h"
#include "CommandIds.h"
#include "VavDoc.h"

#include <QMdiArea>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Each row pairs an argument list with the file name expected from it. Any argument beginning with
// "-e" or "/e" counts as the embedding switch and gives no file, even when a name follows it.
// Several plain arguments are joined with spaces into one name.
TEST(Startup, CommandLine) {
    struct {
        QStringList args;
        std::optional<std::string> file;
    } cases[] = {
        {{}, std::nullopt},
        {{"-e"}, std::nullopt},
        {{"-Embedding"}, std::nullopt},
        {{"/e"}, std::nullopt},
        {{"/Edit", "x.vav"}, std::nullopt},
        {{"/data/a.vav"}, "/data/a.vav"}, // a slash without "e" starts a path
        {{"/etc/a.vav"}, std::nullopt},   // ... but "/e" is the embedding switch
        {{"-x"}, "-x"},
        {{"my", "file.vav"}, "my file.vav"}, // the whole text, as one name
        {{"e.vav"}, "e.vav"},
    };
    // The joined arguments go into the failure message so that a failing row names its input.
    for (const auto& c : cases)
        EXPECT_EQ(CVavApp::CommandLineFileName(c.args), c.file) << c.args.join(' ').toStdString();
}

TEST(Startup, EmptyIniGivesDefaultsAndWritesDataDirectory) {
    CStartedApp s;
    ASSERT_TRUE(s.bStarted);
    const CSettings& st = s.app->Settings();
    EXPECT_EQ(st.m_nInstallation, 1);
    EXPECT_EQ(st.m_nCompressCurve, 1);
    EXPECT_EQ(st.m_crPaBackground, 16777215u);
    EXPECT_EQ(st.m_aBarplotColor[24], 8454016u);
    // With an empty ini, both the start directory and the ini's Data Directory key become the
    // temporary directory the app started in.
    EXPECT_EQ(st.m_strStartDirectory, s.dir.Path());
    EXPECT_EQ(CIniFile(s.IniPath()).GetString("Preferences", "Data Directory", "?"), s.dir.Path());
    EXPECT_TRUE(s.ui.m_messages.empty());
    // The whole start-up sequence is pinned, so adding, dropping or reordering a step fails here.
    EXPECT_EQ(s.app->StartupTrace(),
              (std::vector<std::string>{"sockets", "dialog colours", "recent file list",
                                        "document templates", "main frame", "shared menu",
                                        "command line", "show main window", "splash", "drop files",
                                        "help path", "settings", "clock"}));
    for (int id : {IDR_PATYPE, IDR_PVTYPE, IDR_LIGHTSPRINGTYPE, IDR_REPORTTYPE})
        EXPECT_NE(s.app->GetDocTemplate(id), nullptr) << id;
    EXPECT_EQ(s.app->GetDocTemplate(IDR_PATYPE)->GetDocString(),
              "\nVelox\nVelox Document\nVelox Files (*.vav)\n.vav\nVeloxFileType\nVelox File Type");
}

TEST(Startup, PreparedIniAndCommandLineFileFirst) {
    const std::string ini = "[Preferences]\nInstallation=0\nMaxPress. Curve=1\n"
                            "Data Directory=/somewhere\n"
                            "[Barplot Color]\n3=255\n[Color Table]\nPA-Grid=12345\n0=255\n";
    std::vector<std::string> reads;
    // The callback installs a read trace on the settings store before start-up reads it, so reads
    // collects each key as "Section/Key" in the order it is read.
    CStartedApp s({QString::fromStdString(SamplePath("demo-6cyl-2stroke.vav"))}, ini,
                  [&](CVavApp& app) {
                      app.Settings().Store().m_fnReadTrace = [&](const std::string& k) {
                          reads.push_back(k);
                      };
                  });
    ASSERT_TRUE(s.bStarted);
    const CSettings& st = s.app->Settings();
    EXPECT_EQ(st.m_nInstallation, 0);
    EXPECT_EQ(st.m_nMaxPressCurve, 1);
    EXPECT_EQ(st.m_aBarplotColor[3], 255u);
    EXPECT_EQ(st.m_crPaGrid, 12345u);
    EXPECT_EQ(st.m_strDataDirectory, "/somewhere"); // kept, not overwritten

    // The file named on the command line is open, read before the settings.
    ASSERT_EQ(s.app->Documents().size(), 1u);
    // Cylinder 0 of the opened file takes the colour 255 given as Color Table 0 in the ini above.
    EXPECT_EQ(s.app->Documents()[0]->Doc().GetCylinder(0)->m_crColor, 255u);
    const auto trace = s.app->StartupTrace();
    EXPECT_LT(std::find(trace.begin(), trace.end(), "open command-line file"),
              std::find(trace.begin(), trace.end(), "settings"));
    // The colour table must be read before the reference file list, which is checked by comparing
    // positions in reads.
    const auto colour = std::find(reads.begin(), reads.end(), "Color Table/0");
    const auto reference = std::find(reads.begin(), reads.end(), "Reference file List/Reference 1");
    ASSERT_NE(colour, reads.end());
    ASSERT_NE(reference, reads.end());
    EXPECT_LT(colour, reference);
}

// A command-line file that does not exist does not stop start-up: no document is opened and the
// first message says the file could not be opened.
TEST(Startup, BadCommandLineFileStillStarts) {
    CStartedApp s({"/no/such/file.vav"});
    ASSERT_TRUE(s.bStarted);
    EXPECT_TRUE(s.app->Documents().empty());
    ASSERT_FALSE(s.ui.m_messages.empty());
    EXPECT_EQ(s.ui.m_messages[0].strText, "Could not open the file!");
}
} // namespace
