// Engine library files: layout, listing, reading rules, append and remove.
#include "EngineLibrary.h"
#include "AtomicFile.h"
#include "ByteIO.h"
#include "DocEnvironment.h"
#include "TempDir.h"
#include "VavDoc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets the process time zone to UTC when constructed. The global instance below is built before
// any test runs, so listing times such as the one built from 1299335253 come out the same on every
// machine.
struct CUtc {
    CUtc() {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
};
const CUtc g_utc;

// A record whose ship name tells which one it is.
EngineLibrary::CRecord Record(const std::string& ship, int nCylinders = 6) {
    CVavDoc doc;
    doc.FillNewDefaults();
    doc.m_strShipName = ship;
    doc.SetCylinderCount(nCylinders);
    // The time stamp is fixed, so the ship name and the cylinder count are the only inputs that
    // change between calls.
    return EngineLibrary::BuildRecord(doc, 1300000000);
}

// Lays out a library file: the four magic bytes, each record in order, then nSurplus filler bytes
// of 0x77 that do not make a whole record. For example, one ship with five surplus bytes gives 4 +
// 150 + 5 = 159 bytes.
std::vector<uint8_t> Library(std::initializer_list<std::string> ships, size_t nSurplus = 0) {
    std::vector<uint8_t> f = {'#', 'E', 'L', '1'};
    for (const auto& s : ships) {
        auto r = Record(s);
        f.insert(f.end(), r.begin(), r.end());
    }
    f.resize(f.size() + nSurplus, 0x77);
    return f;
}

// Column 1 of each listed row holds the ship name, so this returns the names in file order and
// shows which records a listing found.
std::vector<std::string> Ships(const std::vector<uint8_t>& file) {
    std::vector<std::string> v;
    for (const auto& row : EngineLibrary::ListRows(file))
        v.push_back(row.cols[1]);
    return v;
}

} // namespace

// Records are counted as whole 150-byte blocks after the magic. The 5 trailing bytes of the
// 159-byte file and the 1 byte past the first record in the 155-byte file are ignored, and the
// magic alone lists nothing.
TEST(EngineLibraryTest, RecordCountIgnoresSurplusBytes) {
    EXPECT_EQ(Ships(Library({})), std::vector<std::string>{});
    auto f = Library({"One"}, 5);
    ASSERT_EQ(f.size(), 159u);
    EXPECT_EQ(Ships(f), std::vector<std::string>{"One"});
    std::vector<uint8_t> four = {'#', 'E', 'L', '1'};
    EXPECT_TRUE(EngineLibrary::ListRows(four).empty());
    std::vector<uint8_t> onePlus5(155, 0);
    std::memcpy(onePlus5.data(), "#EL1", 4);
    EXPECT_EQ(EngineLibrary::ListRows(onePlus5).size(), 1u);
    // Three bytes are too short to hold the four-byte magic.
    EXPECT_FALSE(EngineLibrary::HasMagic(std::vector<uint8_t>{'#', 'E', 'L'}));
}

// Every field the record carries gets a value away from the defaults, including 20 cylinders, the
// largest count the reading rules keep. Each value must survive BuildRecord and then ReadRecord
// into a fresh doc.
TEST(EngineLibraryTest, TwentyCylindersRoundTrip) {
    CVavDoc src;
    src.FillNewDefaults();
    src.SetCylinderCount(20);
    src.m_strShipName = "Twenty characters!!!";
    src.m_strEngineType = "12RTA96C";
    src.m_strEngineId = "E9";
    src.m_fMcrRpm = 102.3f;
    src.m_fMcrPower = 68640.5f;
    src.m_nVAngle = 600;
    src.m_nIgnitionR2 = 91;
    src.m_bVEngine = 1;
    src.m_nStrokes = 4;
    src.m_nBore = 960;
    src.m_nScavPressure = -3;
    src.m_nExhaustStart = 1050;
    for (int i = 0; i < 20; ++i) {
        src.GetCylinder(i)->m_nTdcCorrection = uint16_t(3580 + i);
        src.m_byFiringOrder[size_t(i)] = uint8_t(20 - i);
    }
    auto rec = EngineLibrary::BuildRecord(src, 1300000000);
    CVavDoc dst;
    dst.FillNewDefaults();
    EngineLibrary::ReadRecord(dst, rec);
    EXPECT_EQ(dst.m_nCylinders, 20);
    ASSERT_EQ(dst.CylinderRecords(), 20);
    EXPECT_EQ(dst.m_strShipName, src.m_strShipName);
    EXPECT_EQ(dst.m_strEngineType, "12RTA96C");
    EXPECT_EQ(dst.m_strEngineId, "E9");
    EXPECT_NEAR(dst.m_fMcrRpm, 102.3f, 0.01);
    EXPECT_FLOAT_EQ(dst.m_fMcrPower, 68640.5f);
    EXPECT_EQ(dst.m_nVAngle, 600);
    EXPECT_EQ(dst.m_nIgnitionR2, 91);
    EXPECT_EQ(dst.m_bVEngine, 1);
    // m_bOnePickup was left unset on the source, so 0 is what must come back.
    EXPECT_EQ(dst.m_bOnePickup, 0);
    EXPECT_EQ(dst.m_nStrokes, 4);
    EXPECT_EQ(dst.m_nBore, 960);
    EXPECT_EQ(dst.m_nScavPressure, -3);
    EXPECT_EQ(dst.m_nExhaustStart, 1050);
    // The time stamp given to BuildRecord comes back as the TDC modification time.
    EXPECT_EQ(dst.m_DeviceInfo.GetTdcModified(), 1300000000u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(dst.GetCylinder(i)->m_nTdcCorrection, 3580 + i);
        EXPECT_EQ(dst.m_byFiringOrder[size_t(i)], 20 - i);
        // Colours are not taken from the record; each cylinder gets the environment's colour for
        // its index.
        EXPECT_EQ(dst.GetCylinder(i)->m_crColor, dst.Env().CylinderColor(i));
    }
}

// Each case patches one little-endian 16-bit field of an otherwise default record and reads it
// back: offset 140 is strokes, 50 the ignition threshold, 56 the header word and 70 the cylinder
// count. Worked: 13 at offset 56 reads 13 mod 9 = 4, and 25 cylinders read 25 mod 20 = 5, while 20
// stays 20 and 40 gives none.
TEST(EngineLibraryTest, ReadingRules) {
    struct CCase {
        size_t nOffset;
        int16_t nStored;
        int nExpect;
        const char* pszWhat;
    } cases[] = {
        {140, 0, 1, "strokes 0 reads as 1"},      {140, 2, 2, "strokes 2"},
        {50, 100, 98, "threshold 100 reads 98"},  {50, 79, 98, "threshold 79 reads 98"},
        {50, 80, 80, "threshold 80 kept"},        {56, 13, 4, "header word modulo 9"},
        {70, 20, 20, "20 cylinders stay 20"},     {70, 25, 5, "cylinders modulo 20"},
        {70, 40, 0, "40 cylinders read as none"},
    };
    for (const auto& c : cases) {
        // A fresh record for every case, so a patch from an earlier case cannot leak in.
        auto rec = Record("X");
        write_u16le(&rec[c.nOffset], uint16_t(c.nStored));
        CVavDoc doc;
        doc.FillNewDefaults();
        EngineLibrary::ReadRecord(doc, rec);
        // Any offset other than 140, 50 or 56 is the cylinder case. It is checked by how many
        // cylinder records the doc holds, not by its count field.
        int got = c.nOffset == 140  ? doc.m_nStrokes
                  : c.nOffset == 50 ? doc.m_nIgnitionR2
                  : c.nOffset == 56 ? doc.m_nHeaderWord
                                    : doc.CylinderRecords();
        EXPECT_EQ(got, c.nExpect) << c.pszWhat;
    }
}

// Record 1 is replaced by one built from a default doc with a known speed and power. Record 2 gets
// an eight-byte tag written from its offset 40, over the speed field and the bytes after it.
TEST(EngineLibraryTest, ListRowsAndTheOldMakerTag) {
    auto f = Library({"MS Alpha", "MS Old"});
    CVavDoc doc;
    doc.FillNewDefaults();
    doc.m_fMcrRpm = 127.5f;
    doc.m_fMcrPower = 8000.25f;
    auto rec = EngineLibrary::BuildRecord(doc, 1299335253);
    std::copy(rec.begin(), rec.end(), f.begin() + 4);
    std::memcpy(&f[4 + 150 + 40], "VARN.E.K", 8);
    auto rows = EngineLibrary::ListRows(f);
    ASSERT_EQ(rows.size(), 2u);
    // Speed is listed in six characters with one decimal, and power with one decimal, so 8000.25
    // shows as 8000.2. The time is hour:minute Month-day-year, taken from 1299335253 in UTC.
    EXPECT_EQ(rows[0].cols, (std::array<std::string, 9>{"1", "ms Noname", "Noname", "ME", "8", "2",
                                                        " 127.5", "8000.2", "14:27 March-05-11"}));
    // The tagged record lists NA for both speed and power instead of numbers.
    EXPECT_EQ(rows[1].cols[6], "NA");
    EXPECT_EQ(rows[1].cols[7], "NA");
    CVavDoc old;
    old.FillNewDefaults();
    EngineLibrary::ReadRecord(old, EngineLibrary::RecordAt(f, 2));
    // Reading the tagged record yields speed 0, not the tag's bytes taken as tenths of an rpm.
    EXPECT_EQ(old.m_fMcrRpm, 0.0f) << "the tag is no speed";
}

// Removing record k, counted from 1, shifts the later records down one slot and cuts the file to
// the remaining whole records. The 5 surplus bytes go too, leaving 4 + 2 * 150 = 304 bytes for
// every k.
TEST(EngineLibraryTest, RemoveMovesLaterRecordsAndTruncates) {
    struct CCase {
        size_t k;
        std::vector<std::string> expect;
    } cases[] = {{1, {"B", "C"}}, {2, {"A", "C"}}, {3, {"A", "B"}}};
    for (const auto& c : cases) {
        CTempDir dir;
        std::string path = dir.File("e.lib");
        auto f = Library({"A", "B", "C"}, 5);
        ASSERT_TRUE(WriteFileAtomically(path, f));
        ASSERT_EQ(EngineLibrary::Remove(path, c.k), EngineLibrary::EResult::Ok);
        auto after = ReadFileBytes(path);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->size(), 4u + 2 * 150u) << c.k;
        EXPECT_EQ(Ships(*after), c.expect) << c.k;
    }
}

TEST(EngineLibraryTest, RemoveAndAppendRefuseWhatIsNoLibrary) {
    CTempDir dir;
    std::string path = dir.File("x.lib");
    std::vector<uint8_t> other = {'M', 'Z', 0, 0, 1, 2, 3};
    ASSERT_TRUE(WriteFileAtomically(path, other));
    // A file without the magic is refused by both operations, and it is left byte for byte as it
    // was.
    EXPECT_EQ(EngineLibrary::Remove(path, 1), EngineLibrary::EResult::WrongFormat);
    EXPECT_EQ(EngineLibrary::Append(path, Record("A")), EngineLibrary::EResult::WrongFormat);
    EXPECT_EQ(*ReadFileBytes(path), other) << "file untouched";

    std::string lib = dir.File("e.lib");
    ASSERT_TRUE(WriteFileAtomically(lib, Library({"A"})));
    // Record numbers start at 1, so 0 is below the range and 2 is past the single record; neither
    // call removes anything.
    for (size_t k : {0u, 2u})
        EXPECT_EQ(EngineLibrary::Remove(lib, k), EngineLibrary::EResult::NoSuchRecord) << k;
    EXPECT_EQ(Ships(*ReadFileBytes(lib)), std::vector<std::string>{"A"});
    // Remove on a path that does not exist gives CannotOpen, while Append below creates the file.
    EXPECT_EQ(EngineLibrary::Remove(dir.File("missing.lib"), 1),
              EngineLibrary::EResult::CannotOpen);
}

TEST(EngineLibraryTest, AppendCreatesAndKeepsTheRecordGrid) {
    CTempDir dir;
    std::string path = dir.File("new.lib");
    // A missing file is created as the magic plus one record: 4 + 150 = 154 bytes.
    ASSERT_EQ(EngineLibrary::Append(path, Record("A")), EngineLibrary::EResult::Ok);
    EXPECT_EQ(ReadFileBytes(path)->size(), 154u);
    // Surplus bytes left by an interrupted write must not shift the next record.
    ASSERT_TRUE(WriteFileAtomically(path, Library({"A"}, 7)));
    // The 7 surplus bytes are dropped and B lands right after A, giving 4 + 2 * 150 = 304 bytes,
    // not 311.
    ASSERT_EQ(EngineLibrary::Append(path, Record("B")), EngineLibrary::EResult::Ok);
    auto f = ReadFileBytes(path);
    EXPECT_EQ(f->size(), 304u);
    EXPECT_EQ(Ships(*f), (std::vector<std::string>{"A", "B"}));
}

namespace {
// Returns the permission bits, including set-id and sticky bits. stat follows links, so for a link
// this is the target's mode.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}
// lstat looks at the link itself, not its target, so this stays true only while the name is still
// a link and was not replaced by a regular file.
bool IsLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}
} // namespace

// What is on disk decides: a missing library is created, a protected or unreadable one is left
// as it is (whoever runs the program), and a symbolic link is written through to its target.
TEST(EngineLibraryTest, AppendAndRemoveHonourTheFileOnDisk) {
    using EngineLibrary::EResult;
    // One on-disk state, what Append and Remove must each return for it, and whether root would
    // get past that state.
    struct CCase {
        const char* pszWhat;
        std::function<std::string(CTempDir&)> setup; // returns the path the command is given
        EResult append, remove;
        bool bRootMayRead; // root reads it anyway: skip when running as root
    } cases[] = {
        {"write-protected library",
         [](CTempDir& d) {
             std::string p = d.File("ro.lib");
             EXPECT_TRUE(WriteFileAtomically(p, Library({"A", "B"})));
             ::chmod(p.c_str(), 0444);
             return p;
         },
         EResult::CannotWrite, EResult::CannotWrite, false},
        {"library that cannot be read",
         [](CTempDir& d) {
             std::string p = d.File("wo.lib");
             EXPECT_TRUE(WriteFileAtomically(p, Library({"A", "B"})));
             ::chmod(p.c_str(), 0200);
             return p;
         },
         EResult::CannotOpen, EResult::CannotOpen, true},
        {"folder in the library's place",
         [](CTempDir& d) {
             std::string p = d.File("dir.lib");
             ::mkdir(p.c_str(), 0755);
             return p;
         },
         EResult::CannotOpen, EResult::CannotOpen, false},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // Root ignores the 0200 mode and could read the file, so that case would not fail as
        // expected.
        if (c.bRootMayRead && ::geteuid() == 0)
            continue;
        CTempDir dir;
        const std::string path = c.setup(dir);
        // Names in the directory. Comparing them before and after shows that no temporary or
        // backup file was left beside the library.
        auto listing = [&] {
            std::vector<std::string> v;
            for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
                v.push_back(e.path().filename().string());
            return v;
        };
        struct stat before {};
        ::stat(path.c_str(), &before);
        const auto names = listing();
        EXPECT_EQ(EngineLibrary::Append(path, Record("C")), c.append);
        EXPECT_EQ(EngineLibrary::Remove(path, 1), c.remove);
        struct stat after {};
        ::stat(path.c_str(), &after);
        // The same inode, size and mode after both calls mean the file was neither rewritten nor
        // swapped for a new one by a rename.
        EXPECT_EQ(after.st_ino, before.st_ino) << "not replaced";
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(listing(), names) << "nothing created beside it";
    }
}

TEST(EngineLibraryTest, SymbolicLinksAreWrittenThrough) {
    CTempDir dir;
    ::mkdir(dir.File("store").c_str(), 0755);
    const std::string target = dir.File("store/engines.lib");
    ASSERT_TRUE(WriteFileAtomically(target, Library({"A"})));
    ::chmod(target.c_str(), 0640);
    const std::string link = dir.File("engines.lib");
    // The link holds a relative path, resolved from the link's own directory, so both names reach
    // the same file.
    ASSERT_EQ(::symlink("store/engines.lib", link.c_str()), 0);

    ASSERT_EQ(EngineLibrary::Append(link, Record("B")), EngineLibrary::EResult::Ok);
    // The name is still a link and the target keeps its 0640 mode, so the write went into the
    // target instead of replacing the link with a new file.
    EXPECT_TRUE(IsLink(link));
    EXPECT_EQ(Ships(*ReadFileBytes(target)), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ModeOf(target), 0640u) << "the target keeps its permissions";
    ASSERT_EQ(EngineLibrary::Remove(link, 1), EngineLibrary::EResult::Ok);
    EXPECT_TRUE(IsLink(link));
    EXPECT_EQ(Ships(*ReadFileBytes(target)), std::vector<std::string>{"B"});

    // A link whose target does not exist yet: the library is created there.
    const std::string dangling = dir.File("new.lib");
    ASSERT_EQ(::symlink("store/new.lib", dangling.c_str()), 0);
    // The link dangles, so Append creates the library at the link's target path.
    ASSERT_EQ(EngineLibrary::Append(dangling, Record("C")), EngineLibrary::EResult::Ok);
    EXPECT_TRUE(IsLink(dangling));
    EXPECT_EQ(Ships(*ReadFileBytes(dir.File("store/new.lib"))), std::vector<std::string>{"C"});
}

// Reading a record and saving it again keeps its speed: field values across the whole range
// (two in five of them used to lose a tenth) come back exactly.
TEST(EngineLibraryTest, McrSpeedSurvivesReadAndSave) {
    CVavDoc doc;
    doc.FillNewDefaults();
    // The speed field at offset 40 holds tenths of an rpm in 16 signed bits. Each sampled value is
    // read into the doc's float speed and built again, and both bytes must match.
    auto rec = EngineLibrary::BuildRecord(doc, 0);
    int nChanged = 0;
    // Steps of 37 from -32768 sample 1772 values, the last being 32759. For example, 4888 reads as
    // 488.8 and must write back as 4888.
    for (int n = -32768; n <= 32767; n += 37) {
        write_u16le(rec.data() + 40, uint16_t(n));
        EngineLibrary::ReadRecord(doc, rec);
        const auto again = EngineLibrary::BuildRecord(doc, 0);
        // The bool sum counts a value once when either of its two bytes differs.
        nChanged += again[40] != rec[40] || again[41] != rec[41];
    }
    EXPECT_EQ(nChanged, 0) << "speeds that lost a tenth (488.8 became 488.7)";
}

// The speed field holds tenths of an rpm in 16 signed bits: a larger speed is held at the
// field's limit instead of wrapping (5000 rpm once listed as -1553.6).
TEST(EngineLibraryTest, McrSpeedBeyondTheFieldIsHeldAtItsLimit) {
    // Each speed is checked with McrRpmFits, then saved and listed. 3276.8 needs 32768 tenths, one
    // past the largest 16-bit value, so it, 5000 and 1e30 all list as 3276.7. -5000 lists at
    // -3276.8, and NaN is saved as 0.
    struct CCase {
        float fRpm;
        bool bFits;
        const char* pszListed;
    } cases[] = {
        {102.3f, true, " 102.3"},         {3000.0f, true, "3000.0"},    {3276.8f, false, "3276.7"},
        {5000.0f, false, "3276.7"},       {-5000.0f, false, "-3276.8"}, {1e30f, false, "3276.7"},
        {std::nanf(""), false, "   0.0"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.fRpm);
        CVavDoc doc;
        doc.FillNewDefaults();
        doc.m_fMcrRpm = c.fRpm;
        EXPECT_EQ(EngineLibrary::McrRpmFits(c.fRpm), c.bFits);
        auto rec = EngineLibrary::BuildRecord(doc, 0);
        // A one-record library lets ListRows show the saved speed; column 6 is the speed, padded
        // to six characters.
        std::vector<uint8_t> f = {'#', 'E', 'L', '1'};
        f.insert(f.end(), rec.begin(), rec.end());
        EXPECT_EQ(EngineLibrary::ListRows(f)[0].cols[6], c.pszListed);
    }
}
