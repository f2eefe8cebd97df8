/*
 * Tests reference loading into a CVavDoc. ReferenceImage encodes a recognisable measurement with
 * CVavDoc::EncodeVav and then patches two header words, and the tests write it to a temporary file
 * with WriteFileAtomically. From there it is read by LoadReference, ReadReferenceHeader or
 * ApplyReferenceChoice. Each load fills the document's separate reference records and m_RefHeader
 * and leaves the document's own cylinders alone, and a load that fails must keep whatever
 * reference was loaded before. ApplyReferenceChoice adds a user message and the m_bReference
 * switch on top of LoadReference.
 */
#include "Reference.h"
#include "AtomicFile.h"
#include "ByteIO.h"
#include "DocEnvironment.h"
#include "ScriptedUI.h"
#include "TempDir.h"
#include "VavDoc.h"

#include <gtest/gtest.h>

namespace {

// Environment whose UI is a scripted UI, so the tests can read back the messages
// ApplyReferenceChoice shows. The member is mutable because UI() is const but hands out a
// non-const pointer.
class CUiEnv : public CDocEnvironment {
public:
    CUserInterface* UI() const override { return &m_ui; }
    mutable CScriptedUI m_ui;
};

// A measurement file image with n cylinders carrying recognisable values.
std::vector<uint8_t> ReferenceImage(int n, int16_t nParamA = 10, int16_t nParamB = 12) {
    CVavDoc ref;
    ref.FillNewDefaults();
    ref.SetCylinderCount(n);
    ref.m_strShipName = "MS Reference";
    ref.m_strEngineType = "7RTA";
    ref.m_tMeasured = 1600000000;
    ref.m_nBore = 520;
    ref.m_bFlag0 = 0;
    for (int i = 0; i < n; ++i) {
        CCylinder& c = *ref.GetCylinder(i);
        c.m_bHasPressure = 1;
        c.m_nPmax = int16_t(1400 + i);
        // Every sample equals 1400 + i, so the trace read back at any index gives the same number
        // as m_nPmax, for example 1407 for cylinder 7.
        for (int j = 0; j < CCylinder::kSamples; ++j) // flat: stored without spreading
            c.SetPressure(j, 1400 + i);
    }
    std::vector<uint8_t> bytes = ref.EncodeVav();
    // The header words at byte offsets 66 and 68 are overwritten after encoding; the header tests
    // read them back as device parameters A and B.
    write_u16le(bytes.data() + 66, uint16_t(nParamA));
    write_u16le(bytes.data() + 68, uint16_t(nParamB));
    return bytes;
}

// FillNewDefaults alone gives the eight cylinder records the tests rely on. Clearing m_bFlag0 lets
// the flag test see LoadReference set it.
CVavDoc& EightCylinders(CVavDoc& doc) {
    doc.FillNewDefaults();
    doc.m_bFlag0 = 0;
    return doc;
}

TEST(LoadReference, FillsReferenceRecordsAndHeader) {
    CTempDir dir;
    const std::string path = dir.File("ref.vav");
    ASSERT_TRUE(WriteFileAtomically(path, ReferenceImage(8)));
    CVavDoc doc;
    EightCylinders(doc);
    CReferenceHeader header;
    ASSERT_TRUE(LoadReference(doc, path, &header));
    ASSERT_EQ(doc.RefCylinderRecords(), 8);
    EXPECT_EQ(doc.GetRefCylinder(7)->m_nPmax, 1407);
    EXPECT_EQ(doc.GetRefCylinder(7)->GetPressure(1800), 1407);
    // The colour comes from DefaultCylinderColor for the index, not from the file.
    EXPECT_EQ(doc.GetRefCylinder(7)->m_crColor, DefaultCylinderColor(7));
    EXPECT_EQ(doc.CylinderRecords(), 8);
    EXPECT_EQ(doc.GetCylinder(0)->m_nPmax, 0); // the document's own records are untouched
    EXPECT_EQ(header.m_strShipName, "MS Reference");
    EXPECT_EQ(header.m_strEngineType, "7RTA");
    EXPECT_EQ(header.m_tMeasured, 1600000000u);
    EXPECT_EQ(header.m_nBore, 520);
    EXPECT_EQ(header.m_nDeviceParamA, 10);
    EXPECT_EQ(header.m_nDeviceParamB, 12);
    EXPECT_EQ(doc.m_RefHeader.m_strShipName, "MS Reference");
    EXPECT_EQ(doc.m_RefHeader.m_nCylinders, 8);
    EXPECT_EQ(doc.m_bFlag0, 0);
}

TEST(ReferenceHeader, LimitedValuesTakeTheReferenceFallbacks) {
    struct Case {
        int16_t a, b;
        int16_t expectedA, expectedB;
    };
    // Out-of-range values fall back to 25 for A and 18 for B, each word on its own: A = 2 with B =
    // 30 gives 25 and 18, while A = 40 with B = 16 changes only A. Values 3, 29 and 16 pass
    // through unchanged.
    for (Case k :
         {Case{2, 30, 25, 18}, Case{3, 29, 3, 29}, Case{40, 16, 25, 16}, Case{-5, 0, 25, 18}}) {
        const auto bytes = ReferenceImage(2, k.a, k.b);
        CReferenceHeader header;
        ASSERT_TRUE(ReadReferenceHeader(bytes.data(), bytes.size(), header));
        EXPECT_EQ(header.m_nDeviceParamA, k.expectedA) << k.a;
        EXPECT_EQ(header.m_nDeviceParamB, k.expectedB) << k.b;
    }
}

TEST(LoadReference, FlagBitZeroSetsTheDocumentsFlag) {
    CTempDir dir;
    auto bytes = ReferenceImage(8);
    // Sets bit zero of byte 147 in the image; the document was cleared to 0 beforehand, so a 1 can
    // only come from the file.
    bytes[147] |= 1;
    const std::string path = dir.File("ref.vav");
    ASSERT_TRUE(WriteFileAtomically(path, bytes));
    CVavDoc doc;
    EightCylinders(doc);
    ASSERT_TRUE(LoadReference(doc, path));
    EXPECT_EQ(doc.m_bFlag0, 1);
}

// Each case first loads a good eight-cylinder reference into a fresh document, then tries a bad
// file. The failed load must leave the eight records, cylinder 3's 1403 and the ship name in
// place.
TEST(LoadReference, FailuresKeepThePreviousReference) {
    CTempDir dir;
    const std::string good = dir.File("good.vav");
    ASSERT_TRUE(WriteFileAtomically(good, ReferenceImage(8)));
    auto badMagic = ReferenceImage(8);
    badMagic[6] = '4';
    auto tooMany = ReferenceImage(8);
    // The word at offset 80 is the cylinder count; 21 is one past the 20 the loader accepts.
    write_u16le(tooMany.data() + 80, 21);
    const auto full = ReferenceImage(8);
    // 81 bytes end on the first byte of the two-byte count word at offset 80.
    const std::vector<uint8_t> cut(full.begin(), full.begin() + 81); // inside the count
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"six cylinders", ReferenceImage(6)},
        {"unknown version mark", badMagic},
        {"more than 20 cylinders", tooMany},
        {"cut before the cylinder count", cut},
        {"empty file", {}},
    };
    for (const Case& k : cases) {
        CVavDoc doc;
        EightCylinders(doc);
        ASSERT_TRUE(LoadReference(doc, good));
        const std::string path = dir.File("bad.vav");
        ASSERT_TRUE(WriteFileAtomically(path, k.bytes));
        EXPECT_FALSE(LoadReference(doc, path)) << k.what;
        ASSERT_EQ(doc.RefCylinderRecords(), 8) << k.what;
        EXPECT_EQ(doc.GetRefCylinder(3)->m_nPmax, 1403) << k.what;
        EXPECT_EQ(doc.m_RefHeader.m_strShipName, "MS Reference") << k.what;
    }
    CVavDoc doc;
    EightCylinders(doc);
    EXPECT_FALSE(LoadReference(doc, dir.File("missing.vav")));
}

TEST(ReferenceChoice, SixCylinderReferenceForEightCylinderDocument) {
    CTempDir dir;
    const std::string path = dir.File("six.vav");
    ASSERT_TRUE(WriteFileAtomically(path, ReferenceImage(6)));
    CUiEnv env;
    CVavDoc doc(&env);
    EightCylinders(doc);
    doc.m_bReference = 1;
    // A six-cylinder reference for an eight-cylinder document is refused. The refusal also clears
    // m_bReference and shows exactly one message.
    EXPECT_FALSE(ApplyReferenceChoice(doc, path, true));
    EXPECT_EQ(doc.m_bReference, 0);
    ASSERT_EQ(env.m_ui.Texts().size(), 1u);
    EXPECT_EQ(env.m_ui.Texts()[0], "Reference file not found\n or different number of cylinders!");

    const std::string eight = dir.File("eight.vav");
    ASSERT_TRUE(WriteFileAtomically(eight, ReferenceImage(8)));
    EXPECT_TRUE(ApplyReferenceChoice(doc, eight, true));
    EXPECT_EQ(doc.m_bReference, 1);
    // With false the call returns false and clears m_bReference. The message count stays at one,
    // so the refusal text belongs to the failed load only.
    EXPECT_FALSE(ApplyReferenceChoice(doc, eight, false));
    EXPECT_EQ(doc.m_bReference, 0);
    EXPECT_EQ(env.m_ui.Texts().size(), 1u);
}

} // namespace
