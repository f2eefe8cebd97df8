// Every writer of the programs follows the one rule of the atomic writer: a write-protected
// file stays as it is (root included) and a symbolic link is written through to its target.
#include "AtomicFile.h"
#include "CsvExport.h"
#include "DeviationLimits.h"
#include "EngineLibrary.h"
#include "IniFile.h"
#include "TempDir.h"
#include "UserVariables.h"
#include "VavDoc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct CWriter {
    const char* pszName;
    std::string strSeed; // a valid file of the kind, so the writer would change it
    std::function<bool(const std::string&)> fnWrite;
};

std::string Get(const std::string& path) {
    auto bytes = ReadFileBytes(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<unreadable>");
}

std::vector<CWriter> Writers() {
    static CVavDoc doc;
    doc.FillNewDefaults();
    return {
        {"measurement file", "DAZEV#30", [](const std::string& p) { return doc.WriteVav(p); }},
        {"CSV export", "old", [](const std::string& p) { return WriteCsvFile(doc, p, true, 0); }},
        {"user variable names", "old",
         [](const std::string& p) {
             return WriteUdvFile(p, CUserVarNames{}, false) == EUdvWrite::Written;
         }},
        {"deviation limits", "old",
         [](const std::string& p) { return CDeviationLimits().Save(p); }},
        {"engine library", "#EL1",
         [](const std::string& p) {
             return EngineLibrary::Append(p, EngineLibrary::BuildRecord(doc, 0)) ==
                    EngineLibrary::EResult::Ok;
         }},
        {"settings", "[E_Mail]\nSubject=old\n",
         [](const std::string& p) { return CIniFile(p).WriteString("E_Mail", "Subject", "new"); }},
    };
}

} // namespace

TEST(FileWriters, RefuseWriteProtectedFilesAndWriteThroughLinks) {
    for (const CWriter& w : Writers()) {
        SCOPED_TRACE(w.pszName);
        CTempDir dir;
        // The measurement writer appends ".vav" to names without it.
        const std::string target = dir.File("target.vav"), link = dir.File("link.vav");
        std::ofstream(target, std::ios::binary) << w.strSeed;
        ::chmod(target.c_str(), 0444);
        EXPECT_FALSE(w.fnWrite(target));
        EXPECT_EQ(Get(target), w.strSeed);

        ::chmod(target.c_str(), 0640);
        ASSERT_EQ(::symlink("target.vav", link.c_str()), 0);
        EXPECT_TRUE(w.fnWrite(link));
        struct stat st {};
        ASSERT_EQ(::lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
        EXPECT_NE(Get(target), w.strSeed) << "the target was not written";
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
    }
}
