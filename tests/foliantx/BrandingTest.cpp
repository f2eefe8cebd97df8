#include "Branding.h"
#include "Rc4.h"
#include "StartApp.h"
#include "TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

void WriteFile(const std::string& strPath, const std::vector<std::uint8_t>& data) {
    std::ofstream out(strPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
}

} // namespace

TEST(Rc4, MatchesPublishedVectors) {
    struct {
        std::string strKey, strPlain, strCipherHex;
    } const cases[] = {{"Key", "Plaintext", "bbf316e8d940af0ad3"},
                       {"Wiki", "pedia", "1021bf0420"},
                       {"Secret", "Attack at dawn", "45a01f645fc35b383552544b9bf5"}};
    for (const auto& c : cases) {
        std::string str = c.strPlain;
        CRc4 rc4(reinterpret_cast<const std::uint8_t*>(c.strKey.data()), c.strKey.size());
        rc4.Apply(reinterpret_cast<std::uint8_t*>(str.data()), str.size());
        std::string strHex;
        for (unsigned char b : str) {
            char aBuf[3];
            std::snprintf(aBuf, sizeof aBuf, "%02x", b);
            strHex += aBuf;
        }
        EXPECT_EQ(strHex, c.strCipherHex) << c.strKey;
    }
}

TEST(Branding, ChecksumCountsCarriesButNotTheFirstWrap) {
    std::vector<std::uint8_t> record(CBranding::kRecordSize, 0);
    // Version 0: s starts at 0xFFFFFFFF; the first word 1 wraps to 0, which is not counted.
    record[0] = 1;
    EXPECT_EQ(CBranding::Checksum(record, 0), ~0u);
    // Then 0xFFFFFFFF (no wrap) and 2, which wraps past the previous sum: one carry.
    record[4] = 0xFF;
    record[5] = 0xFF;
    record[6] = 0xFF;
    record[7] = 0xFF;
    record[8] = 2;
    EXPECT_EQ(CBranding::Checksum(record, 0), ~(1u + 1u));
    // The version enters inverted.
    std::vector<std::uint8_t> zero(CBranding::kRecordSize, 0);
    EXPECT_EQ(CBranding::Checksum(zero, 7), 7u);
}

TEST(Branding, LoadsFieldsAndIgnoresInvalidFiles) {
    const std::string strName = "Nimbus";
    const std::string strA = "Pro";
    const std::string strB = "Édition";
    const auto full = CBranding::MakeRecord(&strName, &strA, &strB);
    const auto nameOnly = CBranding::MakeRecord(&strName, nullptr, nullptr);

    struct {
        const char* pszCase;
        std::vector<std::uint8_t> file;
        bool bValid;
        std::string strProduct, strA, strB;
    } cases[] = {
        {"all three fields", CBranding::EncodeFile(full, 7), true, "Nimbus", "Pro", "Édition"},
        {"version 0", CBranding::EncodeFile(full, 0), true, "Nimbus", "Pro", "Édition"},
        {"flags 0 keep defaults", CBranding::EncodeFile(nameOnly, 3), true, "Nimbus", "", ""},
        {"version 8", CBranding::EncodeFile(full, 8), false, "Scrivo", "", ""},
        {"version 255", CBranding::EncodeFile(full, 255), false, "Scrivo", "", ""},
        {"wrong checksum",
         [&] {
             auto f = CBranding::EncodeFile(full, 7);
             f.back() ^= 0x80;
             return f;
         }(),
         false, "Scrivo", "", ""},
        {"record changed",
         [&] {
             auto f = CBranding::EncodeFile(full, 7);
             f[100] ^= 0x01;
             return f;
         }(),
         false, "Scrivo", "", ""},
        {"truncated",
         [&] {
             auto f = CBranding::EncodeFile(full, 7);
             f.resize(f.size() - 1);
             return f;
         }(),
         false, "Scrivo", "", ""},
        {"empty", {}, false, "Scrivo", "", ""},
    };
    for (const auto& c : cases) {
        CTempDir dir;
        WriteFile(dir.File(CBranding::FileName()), c.file);
        CBranding branding;
        EXPECT_EQ(branding.LoadBranding(dir.Path()), c.bValid) << c.pszCase;
        EXPECT_EQ(branding.ProductName(), c.strProduct) << c.pszCase;
        EXPECT_EQ(branding.SuffixA(), c.strA) << c.pszCase;
        EXPECT_EQ(branding.SuffixB(), c.strB) << c.pszCase;
    }
}

TEST(Branding, ReloadingWithoutFileRestoresDefaults) {
    CTempDir dir;
    const std::string strName = "Nimbus";
    WriteFile(dir.File(CBranding::FileName()),
              CBranding::EncodeFile(CBranding::MakeRecord(&strName, &strName, nullptr), 7));
    CBranding branding;
    ASSERT_TRUE(branding.LoadBranding(dir.Path()));
    CTempDir empty;
    EXPECT_FALSE(branding.LoadBranding(empty.Path()));
    EXPECT_EQ(branding.ProductName(), "Scrivo");
    EXPECT_EQ(branding.SuffixA(), "");
}

TEST(Branding, TextFieldStopsAfter32UnitsWithoutTerminator) {
    std::vector<std::uint8_t> record(CBranding::kRecordSize, 0);
    record[0] = 1;
    for (std::size_t i = 0; i < 40; ++i) // runs past the field into the following bytes
        record[4 + 2 * i] = 'a' + (i % 26);
    CBranding branding;
    branding.ApplyRecord(record);
    EXPECT_EQ(branding.ProductName().size(), 32u);
}

TEST(Branding, CaptionAndDoNotAskKeyFollowTheSuffixes) {
    struct {
        const char *pszName, *pszA, *pszB, *pszCaption, *pszKey;
    } const cases[] = {
        {nullptr, nullptr, nullptr, "Scrivo",
         "Software\\Glimmerlake\\Scrivo\\StartApp\\Scrivo 7\\"},
        {"Nimbus", "Pro", nullptr, "Nimbus Pro",
         "Software\\Glimmerlake\\Nimbus\\StartApp\\Nimbus Pro 7\\"},
        {"Nimbus", nullptr, "Office", "Nimbus Office",
         "Software\\Glimmerlake\\Nimbus\\StartApp\\Nimbus Office 7\\"},
        {"Nimbus", "Pro", "Office", "Nimbus Pro Office",
         "Software\\Glimmerlake\\Nimbus\\StartApp\\Nimbus Pro Office 7\\"},
    };
    for (const auto& c : cases) {
        const std::string strName = c.pszName ? c.pszName : "", strA = c.pszA ? c.pszA : "",
                          strB = c.pszB ? c.pszB : "";
        CBranding branding;
        branding.ApplyRecord(CBranding::MakeRecord(
            c.pszName ? &strName : nullptr, c.pszA ? &strA : nullptr, c.pszB ? &strB : nullptr));
        EXPECT_EQ(StartApp::Caption(branding), c.pszCaption);
        EXPECT_EQ(StartApp::DoNotAskKey(branding), c.pszKey);
    }
}

TEST(BrandingTool, WritesFilesTheProgramAcceptsOrRejects) {
    const std::string strTool = std::string(VQ_BINARY_DIR) + "/foliantx/foliantx-brand";
    CTempDir dir;
    const std::string strOut = dir.File(CBranding::FileName());
    struct {
        std::string strArgs;
        bool bValid;
        const char* pszProduct;
    } const cases[] = {
        {"--name Nimbus --suffix-a 'Pro X'", true, "Nimbus"},
        {"--name Nimbus --version 8", false, "Scrivo"},
        {"--name Nimbus --bad-checksum", false, "Scrivo"},
        {"--name Nimbus --truncate 100", false, "Scrivo"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(std::system((strTool + " '" + strOut + "' " + c.strArgs).c_str()), 0)
            << c.strArgs;
        CBranding branding;
        EXPECT_EQ(branding.LoadBranding(dir.Path()), c.bValid) << c.strArgs;
        EXPECT_EQ(branding.ProductName(), c.pszProduct) << c.strArgs;
    }
    EXPECT_NE(std::system((strTool + " '" + strOut + "' --version 300 2>/dev/null").c_str()), 0);
}
