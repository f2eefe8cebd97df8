/*
 * Exercises CIniFile, which reads and writes sectioned key=value files. Lookups ignore the case of
 * sections and keys and fall back to the caller's default when the file, section or key is
 * missing. Integers are parsed from their leading digits, and a write replaces one key in place
 * while keeping every other line. DefaultPath picks the file from environment variables. Check
 * refuses files that are too large or not regular, and such files are then neither read nor
 * written.
 */
#include "IniFile.h"
#include "ProgramRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {
// Binary mode writes "\r\n" to the file unchanged, so the reader has to cope with CRLF line ends.
void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}
} // namespace

TEST(IniFile, LookupIgnoresCaseAndMissingKeysGiveDefaults) {
    CTempDir dir;
    // The file has a ';' comment line, CRLF line ends, and blanks around one '='.
    WriteAll(dir.File("a.INI"), "; comment\r\n[Preferences]\r\nInstallation = 0\r\n"
                                "Data Directory=/data/ships\r\n[filter]\r\nLIGHT=4\r\n");
    CIniFile ini(dir.File("a.INI"));
    // The blanks around '=' are dropped, so the stored 0 is read instead of the default 1.
    EXPECT_EQ(ini.GetInt("preferences", "installation", 1), 0);
    EXPECT_EQ(ini.GetString("PREFERENCES", "data directory", ""), "/data/ships");
    EXPECT_EQ(ini.GetInt("Filter", "Light", 1), 4);
    EXPECT_EQ(ini.GetInt("Filter", "Medium", 2), 2);
    EXPECT_EQ(ini.GetString("Nope", "x", "dflt"), "dflt");
    // A file that does not exist reads like an empty one: every lookup returns its default.
    CIniFile missing(dir.File("none.INI"));
    EXPECT_EQ(missing.GetInt("Filter", "Heavy", 3), 3);
}

TEST(IniFile, IntegersAreTheirLeadingDigits) {
    struct {
        const char* text;
        int value;
    } cases[] = {{"12", 12}, {"-40", -40}, {"12abc", 12},          {"abc", 0},        {"", 0},
                 {" 7 ", 7}, {"3.9", 3},   {"16777215", 16777215}, {"4294967295", -1}};
    for (auto& tc : cases)
        EXPECT_EQ(CIniFile::ParseInt(tc.text), tc.value) << tc.text;
}

TEST(IniFile, WritesChangeOneKeyAndKeepTheRest) {
    CTempDir dir;
    // The sub and folder directories do not exist yet, so the first write has to create them for
    // the file comparison below to hold.
    const std::string path = dir.File("sub/folder/b.INI");
    CIniFile ini(path);
    ASSERT_TRUE(ini.WriteString("Zoom", "InitialAngle", "-40"));
    ASSERT_TRUE(ini.WriteInt("Zoom", "FinalAngle", 60));
    ASSERT_TRUE(ini.WriteString("E_Mail", "Subject", "Velox Data File"));
    // A differently cased section and key overwrite the existing line in place; the file keeps
    // "[Zoom]" and "InitialAngle" as first written.
    ASSERT_TRUE(ini.WriteInt("zoom", "INITIALANGLE", -20));
    // Written lines use "\n" and no blanks around '='.
    EXPECT_EQ(SlurpFile(path), "[Zoom]\nInitialAngle=-20\nFinalAngle=60\n"
                               "[E_Mail]\nSubject=Velox Data File\n");
    // A new key goes into the existing section, and the earlier keys still read back.
    ASSERT_TRUE(ini.WriteInt("Zoom", "MaxPressure", 100));
    EXPECT_EQ(ini.GetInt("Zoom", "MaxPressure", 0), 100);
    EXPECT_EQ(ini.GetInt("Zoom", "InitialAngle", 0), -20);
    EXPECT_EQ(ini.GetString("E_Mail", "Subject", ""), "Velox Data File");
}

TEST(IniFile, DefaultPathFollowsTheEnvironment) {
    ::setenv("VELOX_QS_INI", "/tmp/x/mine.INI", 1);
    EXPECT_EQ(CIniFile::DefaultPath(), "/tmp/x/mine.INI");
    ::unsetenv("VELOX_QS_INI");
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(CIniFile::DefaultPath(), "/tmp/cfg/velox_qs.INI");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", "/home/eng", 1);
    EXPECT_EQ(CIniFile::DefaultPath(), "/home/eng/.config/velox_qs.INI");
}

// Any value reads back exactly: several lines, blanks at the ends, quotes and backslashes, and
// a line that looks like a section or a key stays inside its value.
TEST(IniFile, ValuesReadBackExactlyAndNeverStartKeysOrSections) {
    CTempDir dir;
    const std::string path = dir.File("mail.INI");
    // Both sections exist before any write and must come through every write unchanged.
    WriteAll(path, "[E_Mail]\nSubject=Velox Data File\n[Settings]\nKey=kept\n");
    CIniFile ini(path);
    // The values cover each line-break form, text that imitates section and key lines, blanks at
    // the ends, quotes, backslashes, escape-like text and the empty string. The last value keeps
    // its NUL only because the length of 10 is given explicitly.
    const std::string values[] = {
        "Line one\nLine two\r\nLine three\rfour",
        "Readings\n[Settings]\nKey=injected\n[E_Mail]\nSubject=injected",
        "  blanks at both ends\t",
        "\"in quotes\"",
        "C:\\data\\new\\readme",
        "\\n is not a line break\\",
        "\"\\\\n\"",
        "",
        std::string("nul\0inside", 10),
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(ini.WriteString("E_Mail", "InitMessage", value));
        EXPECT_EQ(ini.GetString("E_Mail", "InitMessage", "?"), value);
        EXPECT_EQ(ini.GetString("E_Mail", "Subject", "?"), "Velox Data File");
        EXPECT_EQ(ini.GetString("Settings", "Key", "?"), "kept");
        // find and rfind agree only when "\n[Settings]\n" occurs at most once, so the injected
        // section line never becomes a real line of the file.
        EXPECT_EQ(SlurpFile(path).find("\n[Settings]\n"), SlurpFile(path).rfind("\n[Settings]\n"));
    }
    // A plain value is stored as it is, so files stay as the private-profile functions write.
    ASSERT_TRUE(ini.WriteString("E_Mail", "InitMessage", "C:\\data\\new"));
    EXPECT_NE(SlurpFile(path).find("\nInitMessage=C:\\data\\new\n"), std::string::npos);
    ASSERT_TRUE(ini.WriteString("E_Mail", "InitMessage", "two\nlines"));
    // A value with a line break is stored quoted, with the break written as backslash-n.
    EXPECT_NE(SlurpFile(path).find("\nInitMessage=\"two\\nlines\"\n"), std::string::npos);
}

// A file that cannot be read is neither read nor replaced.
TEST(IniFile, UnreadableFilesKeepTheirContents) {
    CTempDir dir;
    const std::string big = dir.File("big.INI");
    // 22 bytes of real content, then kMaxBytes semicolons, so the file is over the limit by
    // exactly 22 bytes.
    WriteAll(big, "[Zoom]\nInitialAngle=5\n" + std::string(CIniFile::kMaxBytes, ';'));
    CIniFile bigIni(big);
    EXPECT_EQ(bigIni.Check(), EFileError::kTooLarge);
    // The too-large file is not read at all: the default -40 comes back, not the stored 5.
    EXPECT_EQ(bigIni.GetInt("Zoom", "InitialAngle", -40), -40);
    EXPECT_FALSE(bigIni.WriteInt("Zoom", "InitialAngle", 7));
    // The refused write leaves the size at kMaxBytes + 22.
    EXPECT_EQ(SlurpFile(big).size(), CIniFile::kMaxBytes + 22);

    // Opening a FIFO for reading would block until a writer appears, so Check must reject it
    // before any read.
    ASSERT_EQ(::mkfifo(dir.File("fifo.INI").c_str(), 0600), 0);
    CIniFile fifo(dir.File("fifo.INI"));
    EXPECT_EQ(fifo.Check(), EFileError::kNotRegular);
    EXPECT_EQ(fifo.GetInt("Zoom", "InitialAngle", -40), -40); // returns at once
    EXPECT_FALSE(fifo.WriteInt("Zoom", "InitialAngle", 7));

    EXPECT_EQ(CIniFile(dir.File("none.INI")).Check(), EFileError::kMissing);
    // A directory is also reported as not regular.
    EXPECT_EQ(CIniFile(dir.Path()).Check(), EFileError::kNotRegular);
}
