/*
 * Tests the deviation-limit table. Each entry holds four limits, Lowest, Low, High and Highest,
 * next to four class colours. The tests cover the defaults, resetting a range of entries, and the
 * 304-byte little-endian file that Save writes and Load reads. They also cover classing a value
 * against its row mean and mapping parameter numbers to entries. Load must refuse files that
 * cannot be a table and leave the table untouched when it does, and must keep defaults wherever a
 * short file supplies no value.
 */
#include "DeviationLimits.h"

#include "AtomicFile.h"
#include "ByteIO.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(DeviationLimits, DefaultsFollowTheTable) {
    CDeviationLimits t;
    struct Row {
        int nEntry;
        SDeviationLimit expected;
    };
    // Each row gives an entry with its default Lowest, Low, High and Highest. The entries are
    // grouped by the limits they share.
    const Row rows[] = {
        {0, {-5, -2.5f, 2.5f, 5}},  {2, {-1, -0.5f, 0.5f, 1}},  {11, {-1, -0.5f, 0.5f, 1}},
        {5, {-3, -1.5f, 1.5f, 3}},  {10, {-3, -1.5f, 1.5f, 3}}, {15, {-3, -1.5f, 1.5f, 3}},
        {17, {-3, -1.5f, 1.5f, 3}}, {18, {-3, -1.5f, 1.5f, 3}}, {9, {-10, -5, 5, 10}},
        {1, {-5, -3, 3, 5}},        {3, {-5, -3, 3, 5}},        {4, {-5, -3, 3, 5}},
        {6, {-5, -3, 3, 5}},        {7, {-5, -3, 3, 5}},        {8, {-5, -3, 3, 5}},
        {12, {-5, -3, 3, 5}},       {13, {-5, -3, 3, 5}},       {14, {-5, -3, 3, 5}},
        {16, {-5, -3, 3, 5}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(t[r.nEntry], r.expected) << "entry " << r.nEntry;
    EXPECT_EQ(t.m_crLowest, 16711680u);
    EXPECT_EQ(t.m_crLow, 16744512u);
    EXPECT_EQ(t.m_crHigh, 4227327u);
    EXPECT_EQ(t.m_crHighest, 255u);
}

TEST(DeviationLimits, DefaultOfFuelRowsOnly) {
    CDeviationLimits t;
    for (int i = 0; i < CDeviationLimits::kEntries; ++i)
        t[i] = {-9, -8, 8, 9};
    // Only entries from kCylinderEntries to the end are reset. Entries 11 and 17 lie in that
    // range, and entry 9 lies below it.
    t.SetDefaults(CDeviationLimits::kCylinderEntries, CDeviationLimits::kEntries);
    EXPECT_EQ(t[9], (SDeviationLimit{-9, -8, 8, 9}));
    EXPECT_EQ(t[11], (SDeviationLimit{-1, -0.5f, 0.5f, 1}));
    EXPECT_EQ(t[17], (SDeviationLimit{-3, -1.5f, 1.5f, 3}));
}

TEST(DeviationLimits, SaveWrites304BytesAndReadsBack) {
    CTempDir dir;
    CDeviationLimits t;
    // Every entry gets different values, so a swapped row or column fails the round trip.
    for (int i = 0; i < CDeviationLimits::kEntries; ++i)
        t[i] = {-0.25f * float(i), -0.125f, 0.5f, 7.75f + float(i)};
    std::string path = dir.File("limits.cdp");
    ASSERT_TRUE(t.Save(path));
    // 19 entries of four 4-byte floats make 304 bytes, and each entry takes 16 bytes.
    EXPECT_EQ(std::filesystem::file_size(path), 304u);

    auto bytes = ReadFileBytes(path);
    ASSERT_TRUE(bytes);
    // Entry 1, High: bytes 16 + 8, little-endian float.
    EXPECT_EQ(read_f32le(bytes->data() + 24), 0.5f);

    CDeviationLimits back;
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back, t);
}

TEST(DeviationLimits, ShortFileKeepsWhatItDoesNotReplace) {
    CTempDir dir;
    std::string path = dir.File("short.cdp");
    // 1.5 rows and a stray byte: entry 0 whole, entry 1 Lowest and Low.
    std::vector<uint8_t> image(16 + 8 + 1, 0);
    for (int k = 0; k < 6; ++k)
        write_f32le(image.data() + 4 * k, 9.0f + float(k));
    ASSERT_TRUE(WriteFileAtomically(path, image));

    CDeviationLimits t;
    ASSERT_TRUE(t.Load(path));
    EXPECT_EQ(t[0], (SDeviationLimit{9, 10, 11, 12}));
    // Entry 1 keeps its default High and Highest of 3 and 5.
    EXPECT_EQ(t[1], (SDeviationLimit{13, 14, 3, 5}));
    EXPECT_EQ(t[2], CDeviationLimits::DefaultLimit(2));
}

// A limits file holds 304 bytes: a longer file or an endless device is no limits file, and
// is refused without reading past what the table can hold.
TEST(DeviationLimits, LongerFilesAndDevicesAreRefused) {
    CTempDir dir;
    std::string path = dir.File("long.cdp");
    std::vector<uint8_t> image(305, 0);
    // Entry 18's Highest sits at 18·16 + 12 = 300, so a 4 there shows the file was actually read.
    write_f32le(image.data() + 300, 4.0f); // entry 18, Highest
    ASSERT_TRUE(WriteFileAtomically(path, image));
    image.resize(304);
    ASSERT_TRUE(WriteFileAtomically(dir.File("exact.cdp"), image));
    const struct {
        std::string path;
        bool bRead;
        EFileError eError;
    } cases[] = {
        {dir.File("exact.cdp"), true, EFileError::kNone},
        {path, false, EFileError::kTooLarge},
        {"/dev/zero", false, EFileError::kNotRegular},
        {dir.File("none.cdp"), false, EFileError::kMissing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CDeviationLimits t;
        // e starts as kIo, so every case proves that Load writes its own code, kNone included.
        EFileError e = EFileError::kIo;
        EXPECT_EQ(t.Load(c.path, &e), c.bRead);
        EXPECT_EQ(e, c.eError);
        // A refused file leaves entry 18 at its default, so nothing from it reached the table.
        const SDeviationLimit expected =
            c.bRead ? SDeviationLimit{0, 0, 0, 4} : CDeviationLimits::DefaultLimit(18);
        EXPECT_EQ(t[18], expected);
    }
}

TEST(DeviationLimits, MissingFileLeavesTableUnchanged) {
    CTempDir dir;
    CDeviationLimits t;
    t[3] = {-1, -1, 1, 1};
    CDeviationLimits before = t;
    // A failed load must not reset the table to defaults.
    EXPECT_FALSE(t.Load(dir.File("none.cdp")));
    EXPECT_EQ(t, before);
}

TEST(DeviationLimits, SaveIntoMissingFolderFails) {
    CTempDir dir;
    CDeviationLimits t;
    EXPECT_FALSE(t.Save(dir.File("no/such/folder/x.cdp")));
}

TEST(DeviationLimits, ClassOfValueAgainstRowMean) {
    CDeviationLimits t;
    struct Case {
        int nEntry;
        double fValue, fMean;
        EDeviationClass expected;
    };
    using E = EDeviationClass;
    // Entry 4 scales its limits as percent of the mean, while entry 2 adds them in whole units,
    // here degrees in tenths. A value exactly on a line takes the inner class.
    const Case cases[] = {
        // p(max) 140/150/160 bar (stored in 0.1 bar) with -5,-3,3,5 %.
        {4, 1400, 1500, E::kLowest},
        {4, 1500, 1500, E::kNone},
        {4, 1600, 1500, E::kHighest},
        {4, 1440, 1500, E::kLow},  // below 1455 (-3 %), above 1425 (-5 %)
        {4, 1455, 1500, E::kNone}, // on the Low line: inner class
        {4, 1560, 1500, E::kHigh}, // above 1545, below 1575
        {4, 1575, 1500, E::kHigh}, // on the Highest line
        // a(ign) 1.0/2.0/3.0 degrees in tenths: lines 10, 15, 25, 30.
        {2, 10, 20, E::kLow},
        {2, 9, 20, E::kLowest},
        {2, 30, 20, E::kHigh},
        {2, 31, 20, E::kHighest},
        {2, 20, 20, E::kNone},
        // Mean 0 in a percent row: every line is 0, so only the sign decides.
        {0, 0, 0, E::kNone},
        // An index outside the table never classifies.
        {19, 1e9, 0, E::kNone},
        {-1, 1e9, 0, E::kNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.Classify(c.nEntry, c.fValue, c.fMean), c.expected)
            << "entry " << c.nEntry << " value " << c.fValue << " mean " << c.fMean;
}

TEST(DeviationLimits, ClassColours) {
    CDeviationLimits t;
    t.m_crLow = 0x123456;
    // ClassColor returns the table's colour for each outer class and the colour passed in for
    // kNone.
    EXPECT_EQ(t.ClassColor(EDeviationClass::kLowest, 7), 16711680u);
    EXPECT_EQ(t.ClassColor(EDeviationClass::kLow, 7), 0x123456u);
    EXPECT_EQ(t.ClassColor(EDeviationClass::kNone, 7), 7u);
    EXPECT_EQ(t.ClassColor(EDeviationClass::kHighest, 7), 255u);
}

TEST(DeviationLimits, ParameterEntries) {
    // DeviationEntryOfParameter maps a parameter number to its table entry. Parameters without
    // limits, such as 12 and 23, give -1.
    EXPECT_EQ(DeviationEntryOfParameter(2), 0);
    EXPECT_EQ(DeviationEntryOfParameter(14), 17);
    EXPECT_EQ(DeviationEntryOfParameter(18), 11);
    EXPECT_EQ(DeviationEntryOfParameter(12), -1);
    EXPECT_EQ(DeviationEntryOfParameter(23), -1);
}

} // namespace
