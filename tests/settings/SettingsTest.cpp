/*
 * Tests CSettings, which fills its members from a CIniFile store reached through Store().
 * LoadAtStartup reads the keys in a fixed order, loads the deviation limits file named in the
 * store, and writes the data directory back. Load reads the same store without writing anything.
 * Some values, such as the filter DF, are read from the store on each call rather than at start.
 * The same settings decide whether CVavDoc loads the reference file when a document is opened.
 */
#include "Settings.h"
#include "AtomicFile.h"
#include "ScriptedUI.h"
#include "TempDir.h"
#include "VavDoc.h"

#include <gtest/gtest.h>

#include <fstream>

TEST(Settings, EmptyStoreGivesEveryDefaultAndWritesTheDataDirectory) {
    CTempDir dir;
    CSettings s(dir.File("velox_qs.INI"));
    // The store file does not exist, so every member takes its default, and "/work/ships" becomes
    // the data directory and is written to the store.
    s.LoadAtStartup("/work/ships");
    EXPECT_EQ(s.m_nCompressCurve, 1);
    EXPECT_EQ(s.m_nMaxPressCurve, 0);
    EXPECT_EQ(s.m_nInstallation, 1);
    EXPECT_EQ(s.m_nPromptUserData, 1);
    EXPECT_EQ(s.m_nFilterType, 1);
    EXPECT_EQ(s.m_nFilterMaxNumber, 10);
    EXPECT_EQ(s.m_aFilterCoefficient, (std::array<int, 5>{1, 1, 1, 1, 1}));
    EXPECT_EQ(s.m_strDeviationFile, "none");
    EXPECT_EQ(s.m_DeviationLimits.m_crLow, 16744512u);
    EXPECT_EQ(s.m_crPaBackground, 16777215u);
    EXPECT_EQ(s.m_aBarplotColor[24], 8454016u);
    EXPECT_EQ(s.m_aRefBarplotColor[0], 16744576u);
    EXPECT_EQ(s.m_Mail.m_strSubject, "Velox Data File");
    EXPECT_EQ(s.m_Mail.m_strInitMessage, "Please find attached data file");
    // These values come from the store on each call rather than from members filled at start.
    EXPECT_EQ(s.ReadFilterDF(), 10);
    EXPECT_EQ(s.ReadFilterMean(), 7);
    EXPECT_EQ(s.ReadZoom().nInitialAngle, -40);
    EXPECT_EQ(s.StartDirectory(), "/work/ships");
    EXPECT_EQ(s.m_strDataDirectory, "/work/ships");
    EXPECT_EQ(s.Store().GetString("Preferences", "Data Directory", ""), "/work/ships");
    EXPECT_FALSE(s.m_bUseReference);
    // Missing deviation file: defaults.
    EXPECT_EQ(s.m_DeviationLimits[9].fLowest, -10.0f);
    EXPECT_EQ(s.m_DeviationLimits[0].fLow, -2.5f);
    // Cylinder colours come from the store with the repeating default.
    EXPECT_EQ(s.CylinderColor(8), DefaultCylinderColor(0));
    s.WriteCylinderColor(8, 255);
    EXPECT_EQ(s.CylinderColor(8), 255u);
}

TEST(Settings, PreparedStoreIsReadInStartupOrder) {
    CTempDir dir;
    const std::string ini = dir.File("velox_qs.INI");
    // One key per section is enough to show that each section is read.
    std::ofstream(ini) << "[Preferences]\nInstallation=0\nData Directory=/keep/this\n"
                          "Reference=1\n[Filter]\nCoefficient_3=5\n[Color Table]\nPA-Grid=255\n"
                          "[E_Mail]\nMailServerName=relay.local:2525\n"
                          "[Reference file List]\nReference 1=/r/ref.vav\n";
    CSettings s(ini);
    std::vector<std::string> reads;
    // Records every key the store reads as "Section/Key", in the order of the reads.
    s.Store().m_fnReadTrace = [&](const std::string& k) { reads.push_back(k); };
    s.LoadAtStartup("/start");
    EXPECT_EQ(s.m_nInstallation, 0);
    EXPECT_EQ(s.m_aFilterCoefficient[2], 5);
    EXPECT_EQ(s.m_crPaGrid, 255u);
    EXPECT_EQ(s.m_Mail.m_strMailServerName, "relay.local:2525");
    EXPECT_EQ(s.m_strReference1, "/r/ref.vav");
    // The stored data directory is kept, while StartDirectory returns the argument given at start.
    EXPECT_EQ(s.m_strDataDirectory, "/keep/this");
    EXPECT_EQ(s.StartDirectory(), "/start");
    EXPECT_FALSE(s.m_bUseReference) << "the reference is off at every start";

    // Gives the index of the first read of a key, or reads.size() when the key was never read; the
    // last two checks rely on that.
    auto pos = [&](const std::string& k) {
        return std::find(reads.begin(), reads.end(), k) - reads.begin();
    };
    const char* order[] = {"Reference file List/Reference 1",
                           "Preferences/Compress. Curve",
                           "Preferences/Filter Type",
                           "Filter/Light",
                           "Filter/Coefficient_5",
                           "Deviation/filename",
                           "Deviation/Lowest",
                           "Color Table/PA-Grid",
                           "Barplot Color/0",
                           "Ref Barplot Color/24",
                           "Preferences/Data Directory",
                           "E_Mail/MailServerName",
                           "E_Mail/InitMessage"};
    // Compares each neighbouring pair, so the whole list must appear in this order.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        EXPECT_LT(pos(order[i]), pos(order[i + 1])) << order[i] << " before " << order[i + 1];
    EXPECT_EQ(pos("Preferences/Reference"), long(reads.size())) << "not read at start";
    EXPECT_EQ(pos("Filter/DF"), long(reads.size())) << "read at each draw, not at start";
}

TEST(Settings, LoadReadsWithoutWriting) {
    CTempDir dir;
    const std::string ini = dir.File("velox_qs.INI");
    CSettings missing(ini);
    // With no file and an empty data directory, Load must not create the store file.
    missing.Load();
    EXPECT_FALSE(std::ifstream(ini).good()) << "no file made for the empty data directory";

    const std::string text = "[Preferences]\nInstallation=0\n";
    std::ofstream(ini) << text;
    CSettings s(ini);
    s.Load();
    EXPECT_EQ(s.m_nInstallation, 0);
    EXPECT_EQ(s.m_strDataDirectory, "");
    std::ifstream in(ini);
    // The file must be byte for byte what was written.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
}

TEST(Settings, DeviationFileLoadsAndAShortFileKeepsTheRest) {
    CTempDir dir;
    CDeviationLimits custom;
    custom[0] = {-7, -6, 6, 7};
    custom[18] = {-9, -8, 8, 9};
    ASSERT_TRUE(custom.Save(dir.File("limits.cdp")));
    auto full = ReadFileBytes(dir.File("limits.cdp"));
    ASSERT_TRUE(full);
    ASSERT_EQ(full->size(), 304u);
    // 20 bytes are row 0 (four floats) and one float of row 1, so row 18 must fall back to its
    // default.
    std::vector<uint8_t> shortFile(full->begin(), full->begin() + 20); // row 0 and one float
    ASSERT_TRUE(WriteFileAtomically(dir.File("short.cdp"), shortFile));

    // Row 0's highest value, 7, comes from both files. Row 18's lowest value comes from the full
    // file (-9) or falls back to the default (-3) for the short one.
    for (auto [file, row18Lowest] : {std::pair{"limits.cdp", -9.0f}, {"short.cdp", -3.0f}}) {
        // The store is rewritten on each pass to name that pass's limits file.
        std::ofstream(dir.File("velox_qs.INI"))
            << "[Deviation]\nfilename=" << dir.File(file) << "\n";
        CSettings s(dir.File("velox_qs.INI"));
        s.LoadAtStartup("/x");
        EXPECT_EQ(s.m_DeviationLimits[0].fHighest, 7.0f) << file;
        EXPECT_EQ(s.m_DeviationLimits[18].fLowest, row18Lowest) << file;
    }
}

TEST(Settings, ClockCheck) {
    CScriptedUI ui;
    // The store path does not exist; the clock check does not depend on it.
    CSettings s("/nonexistent/velox_qs.INI");
    // tm_mon counts from 0, and tm_isdst -1 lets mktime decide on daylight saving.
    std::tm tm{};
    tm.tm_year = 1991 - 1900;
    tm.tm_mon = 5;
    tm.tm_mday = 1;
    tm.tm_isdst = -1;
    // An early clock returns true and shows one message; a later clock returns false and adds
    // none.
    EXPECT_TRUE(s.CheckClock(&ui, std::mktime(&tm)));
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0], "Please, make sure that system date and time is correct!");
    tm.tm_year = 2026 - 1900;
    EXPECT_FALSE(s.CheckClock(&ui, std::mktime(&tm)));
    EXPECT_EQ(ui.Texts().size(), 1u);
}

TEST(Settings, RecentFilesKeepEightNewestFirst) {
    CTempDir dir;
    CSettings s(dir.File("velox_qs.INI"));
    // Adding f0 to f9 and then f5 again moves f5 to the front without a duplicate. The list read
    // back is f5, f9, f8, f7, f6, f4, f3, f2.
    for (int i = 0; i < 10; ++i)
        s.AddRecentFile("/f" + std::to_string(i) + ".vav");
    s.AddRecentFile("/f5.vav");
    auto files = s.ReadRecentFiles();
    ASSERT_EQ(files.size(), 8u);
    EXPECT_EQ(files[0], "/f5.vav");
    EXPECT_EQ(files[1], "/f9.vav");
    EXPECT_EQ(files[7], "/f2.vav");
}

TEST(Settings, OpeningLoadsTheReferenceWhenItIsInUse) {
    CTempDir dir;
    CSettings s(dir.File("velox_qs.INI"));
    s.LoadAtStartup(dir.Path());
    CVavDoc ref(&s), meas(&s);
    ref.FillNewDefaults();
    // A distinct Pmax on cylinder 2 of the reference tells its records apart from the
    // measurement's.
    ref.GetCylinder(2)->m_nPmax = 1555;
    meas.FillNewDefaults();
    ASSERT_TRUE(ref.WriteVav(dir.File("ref.vav")));
    ASSERT_TRUE(meas.WriteVav(dir.File("meas.vav")));

    for (bool use : {false, true}) {
        // Reset on each pass, so the second pass does not depend on state left by the first.
        s.m_strReference1 = dir.File("ref.vav");
        s.SetUseReference(use);
        CVavDoc doc(&s);
        ASSERT_TRUE(doc.OnOpenDocument(dir.File("meas.vav")));
        EXPECT_EQ(bool(doc.m_bReference), use);
        EXPECT_EQ(s.UseReference(), use);
        // With the reference in use, its 8 cylinder records are loaded; with it off, none are.
        EXPECT_EQ(doc.RefCylinderRecords(), use ? 8 : 0);
        if (use) {
            EXPECT_EQ(doc.GetRefCylinder(2)->m_nPmax, 1555);
        }
    }
}
