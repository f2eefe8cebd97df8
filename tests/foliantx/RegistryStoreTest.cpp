/*
 * Tests CRegistryStore, which keeps keys and typed values in a text file. Each test writes into a
 * fresh CTempDir and checks one area: that types stay apart, that values of other types are kept,
 * and that names ignore case. Others cover escaping and two stores sharing one file, skipping
 * damaged lines, keeping the old file when a write fails, and the default path taken from
 * XDG_CONFIG_HOME.
 */
#include "RegistryStore.h"
#include "TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

TEST(RegistryStore, KeepsTypesApart) {
    CTempDir dir;
    // The subfolder does not exist yet, so the writes below only succeed if the store creates it.
    CRegistryStore store(dir.File("sub/registry.reg"));
    EXPECT_FALSE(store.KeyExists("Software\\A"));
    EXPECT_FALSE(store.QueryString("Software\\A", "v"));

    ASSERT_TRUE(store.SetString("Software\\A", "Text", "1"));
    ASSERT_TRUE(store.SetNumber("Software\\A", "Number", 1031));
    EXPECT_EQ(store.QueryString("Software\\A", "Text"), "1");
    EXPECT_EQ(store.QueryNumber("Software\\A", "Number"), 1031u);
    // A string is no number and a number no string.
    EXPECT_FALSE(store.QueryNumber("Software\\A", "Text"));
    EXPECT_FALSE(store.QueryString("Software\\A", "Number"));
    // Writing another type over a value leaves it alone.
    EXPECT_FALSE(store.SetString("Software\\A", "Number", "x"));
    EXPECT_EQ(store.QueryNumber("Software\\A", "Number"), 1031u);
}

TEST(RegistryStore, ValuesOfOtherTypesSurviveAndBlockWrites) {
    CTempDir dir;
    CRegistryStore store(dir.File("registry.reg"));
    // SetOther stores raw value text, here a hex value, which the file check at the end finds
    // unchanged.
    ASSERT_TRUE(store.SetOther("K", "Blob", "hex:01,02"));
    EXPECT_FALSE(store.QueryString("K", "Blob"));
    EXPECT_FALSE(store.SetString("K", "Blob", "1"));
    ASSERT_TRUE(store.SetString("K", "Other", "x"));
    std::ifstream in(dir.File("registry.reg"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\"Blob\"=hex:01,02"), std::string::npos) << text.str();
}

TEST(RegistryStore, NamesIgnoreCaseAndTrailingBackslash) {
    CTempDir dir;
    CRegistryStore store(dir.File("registry.reg"));
    ASSERT_TRUE(store.SetString("Software\\Glimmerlake\\Scrivo\\StartApp\\Scrivo 7\\",
                                "DoNotAskSetDeafult", "1"));
    EXPECT_TRUE(store.KeyExists("software\\glimmerlake\\scrivo\\startapp\\scrivo 7"));
    EXPECT_EQ(store.QueryString("SOFTWARE\\Glimmerlake\\Scrivo\\StartApp\\Scrivo 7\\",
                                "donotasksetdeafult"),
              "1");
}

TEST(RegistryStore, TextsRoundTripAndSecondStoreSeesChanges) {
    CTempDir dir;
    CRegistryStore first(dir.File("registry.reg"));
    // Two stores on one file: each one must see what the other wrote, in both directions.
    CRegistryStore second(dir.File("registry.reg"));
    // A quote, a backslash, a newline and a non-ASCII letter must all survive escaping in the
    // file.
    const std::string strOdd = "quote \" backslash \\ newline \n umlaut ä";
    ASSERT_TRUE(first.SetString("K\\Sub", "Odd \"name\"", strOdd));
    ASSERT_TRUE(first.SetNumber("K\\Sub", "Max", 0xFFFFFFFFu));
    ASSERT_TRUE(first.CreateKey("Empty\\Key"));
    EXPECT_EQ(second.QueryString("K\\Sub", "Odd \"name\""), strOdd);
    EXPECT_EQ(second.QueryNumber("K\\Sub", "Max"), 0xFFFFFFFFu);
    EXPECT_TRUE(second.KeyExists("Empty\\Key"));
    ASSERT_TRUE(second.SetString("K\\Sub", "Odd \"name\"", "changed"));
    EXPECT_EQ(first.QueryString("K\\Sub", "Odd \"name\""), "changed");
}

TEST(RegistryStore, DamagedLinesAreSkipped) {
    CTempDir dir;
    {
        std::ofstream out(dir.File("registry.reg"));
        // The lines are a value before any key, a valid dword (hex 2a, i.e. 42), non-hex digits,
        // nine hex digits, a line without =, and a key header without a closing bracket. Only Good
        // must load.
        out << "\"Orphan\"=\"before any key\"\n[K]\n\"Good\"=dword:0000002a\n"
               "\"Bad\"=dword:zz\n\"Long\"=dword:123456789\nnot a value\n[unterminated\n";
    }
    CRegistryStore store(dir.File("registry.reg"));
    EXPECT_EQ(store.QueryNumber("K", "Good"), 42u);
    EXPECT_FALSE(store.QueryNumber("K", "Bad"));
    EXPECT_FALSE(store.QueryNumber("K", "Long"));
}

TEST(RegistryStore, FailedWriteKeepsTheOldFile) {
    CTempDir dir;
    CRegistryStore store(dir.File("registry.reg"));
    ASSERT_TRUE(store.SetString("K", "V", "old"));
    // A folder where the new file would be written makes the write fail, even for root.
    std::filesystem::create_directory(dir.File("registry.reg.tmp" + std::to_string(getpid())));
    EXPECT_FALSE(store.SetString("K", "V", "new"));
    EXPECT_EQ(store.QueryString("K", "V"), "old");
}

TEST(RegistryStore, DefaultPathFollowsXdgConfigHome) {
    const char* pszOld = std::getenv("XDG_CONFIG_HOME");
    const std::string strOld = pszOld ? pszOld : "";
    setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(CRegistryStore::DefaultPath(), "/tmp/xdg-test/foliantx/registry.reg");
    // Restores the previous value, or unsets the variable if it was unset, so later tests see the
    // same environment.
    if (pszOld)
        setenv("XDG_CONFIG_HOME", strOld.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
