// The one mapping from the settings in memory to what the diagrams draw with.
#include "DiagramSettings.h"
#include "Settings.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Writes the given text as the settings file in the temporary folder, loads it, and maps the
// loaded settings.
CDiagramSettings FromFile(const CTempDir& dir, const std::string& strIni) {
    const std::string path = dir.File("velox_qs.INI");
    // The temporary stream is flushed and closed at the end of this statement, so Load sees the
    // whole text.
    std::ofstream(path) << strIni;
    CSettings settings(path);
    settings.Load();
    return MakeDiagramSettings(settings);
}

} // namespace

TEST(DiagramSettings, EmptyStoreGivesTheDefaultDrawing) {
    CTempDir dir;
    const CDiagramSettings got = FromFile(dir, "");
    const CDiagramSettings def;
    EXPECT_EQ(got.crBackground, def.crBackground);
    EXPECT_EQ(got.crBackground, 16777215u);
    EXPECT_EQ(got.crGrid, 0u);
    EXPECT_EQ(got.nDrawDpDf, 0);
    EXPECT_TRUE(got.bCompressCurve);
    EXPECT_FALSE(got.bMaxPressCurve);
    EXPECT_TRUE(got.bMarine);
    EXPECT_FALSE(got.bUseReference);
    EXPECT_EQ(got.nDF, 10);
    EXPECT_EQ(got.nMean, 7);
}

// Installation=0 turns bMarine off. The colours are read from [Color Table] and the filter values
// from [Filter].
TEST(DiagramSettings, EveryValueComesFromItsKey) {
    CTempDir dir;
    const CDiagramSettings s =
        FromFile(dir, "[Preferences]\nCompress. Curve=0\nMaxPress. Curve=1\nInstallation=0\n"
                      "Draw DP_DF=1\n[Color Table]\nPA-Background=255\nPA-Grid=65280\n"
                      "[Filter]\nDF=12\nMean=3\n");
    EXPECT_EQ(s.crBackground, 255u);
    EXPECT_EQ(s.crGrid, 65280u);
    EXPECT_EQ(s.nDrawDpDf, 1);
    EXPECT_FALSE(s.bCompressCurve);
    EXPECT_TRUE(s.bMaxPressCurve);
    EXPECT_FALSE(s.bMarine);
    EXPECT_EQ(s.nDF, 12);
    EXPECT_EQ(s.nMean, 3);
}

TEST(DiagramSettings, DifferenceFilterIsReadAtEachDrawOfTheDifferenceCurves) {
    CTempDir dir;
    const std::string path = dir.File("velox_qs.INI");
    std::ofstream(path) << "[Filter]\nDF=12\nMean=3\n";
    CSettings settings(path);
    settings.Load();
    // Not drawn, not read.
    EXPECT_EQ(MakeDiagramSettings(settings).nDF, 10);
    // The toggle changes the value in memory only; the filter then comes from the file as it
    // is now.
    settings.m_nDrawDpDf = 1;
    EXPECT_EQ(MakeDiagramSettings(settings).nDF, 12);
    // The file is rewritten after Load and nDF follows it. So [Filter] is read from disk on each
    // mapping while the difference curves are drawn, not taken from the loaded values.
    std::ofstream(path) << "[Filter]\nDF=20\nMean=4\n";
    EXPECT_EQ(MakeDiagramSettings(settings).nDF, 20);
    EXPECT_EQ(MakeDiagramSettings(settings).nMean, 4);
    // SetUseReference changes only the settings in memory, and the mapping reflects it at once.
    settings.SetUseReference(true);
    EXPECT_TRUE(MakeDiagramSettings(settings).bUseReference);
}
