/*
 * Reads and writes engine library files: a 4-byte magic followed by 150-byte records whose field
 * offsets are the L_ constants. ListRows turns each record into a row for the chooser, ReadRecord
 * fills a document from one record, and BuildRecord makes one from a document. Append and Remove
 * read the whole file, rebuild it in memory and replace it through WriteFileAtomically.
 * RecordCount and RecordAt are the only places that locate records, so bytes after the last whole
 * record are never read.
 */
#include "EngineLibrary.h"

#include "AtomicFile.h"
#include "ByteIO.h"
#include "VavDoc.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {
// Byte offsets inside a record; multi-byte fields are little-endian. L_TDC holds 20 16-bit words
// (72 + 40 = 112), L_FIRING holds 20 bytes up to L_ID, L_STATE holds three bytes before L_FLAGS,
// and L_SCAV ends at byte 150.
enum : size_t {
    L_SHIP = 0,
    L_TYPE = 20,
    L_RPM = 40,
    L_POWER = 42,
    L_ZERO = 46,
    L_VANGLE = 48,
    L_R2 = 50,
    L_PARAM_A = 52,
    L_PARAM_B = 54,
    L_HEADER_WORD = 56,
    L_TIME = 58,
    L_AIR_START = 62,
    L_AIR_END = 64,
    L_EXH_START = 66,
    L_EXH_END = 68,
    L_CYLINDERS = 70,
    L_TDC = 72,
    L_FIRING = 112,
    L_ID = 132,
    L_STATE = 134,
    L_FLAGS = 137,
    L_TEETH = 138,
    L_STROKES = 140,
    L_BORE = 142,
    L_ROD = 144,
    L_STROKE = 146,
    L_SCAV = 148,
};
// Bits of the L_FLAGS byte; BuildRecord writes the other bits as zero and ReadRecord ignores them.
constexpr uint8_t kFlagVEngine = 4, kFlagOnePickup = 8;

int16_t I16(const uint8_t* p) {
    return int16_t(read_u16le(p));
}

bool IsOldRecord(const uint8_t* r) {
    // The 8 bytes from L_RPM cover the speed, power and L_ZERO fields (bytes 40 to 47).
    return std::memcmp(r + L_RPM, EngineLibrary::kOldTag, 8) == 0;
}

int CylinderCount(const uint8_t* r) {
    int n = read_u16le(r + L_CYLINDERS);
    // 20 stays 20; any other count is taken modulo 20, so 21 reads as 1 and 40 as 0, which keeps
    // ReadRecord within the 20 TDC words.
    return n == 20 ? 20 : n % 20;
}
} // namespace

namespace EngineLibrary {

// The product is taken in single precision, as the speed is held: a speed read from a record
// (field × 0.1) then gives its field back exactly, where double precision would cut 488.8 to
// 4887 and lose a tenth at every save.
int16_t McrRpmField(float fRpm) {
    return SaturatingCast<int16_t>(double(fRpm * 10.0f));
}

bool McrRpmFits(float fRpm) {
    // This uses the same float product and cut as McrRpmField, so the check matches what would be
    // written. 3276.7 gives 32767 and fits; 3276.8 gives 32768 and does not.
    const double v = std::trunc(double(fRpm * 10.0f));
    return v >= -32768.0 && v <= 32767.0;
}

bool HasMagic(std::span<const uint8_t> file) {
    return file.size() >= kMagicSize && std::memcmp(file.data(), kMagic, kMagicSize) == 0;
}

size_t RecordCount(std::span<const uint8_t> file) {
    // Only whole records count: a 4-byte file has 0 records, and a file of 4 + 150 × 2 + 30 bytes
    // has 2, with the last 30 bytes ignored.
    return file.size() < kMagicSize ? 0 : (file.size() - kMagicSize) / kRecordSize;
}

std::span<const uint8_t> RecordAt(std::span<const uint8_t> file, size_t k) {
    if (k < 1 || k > RecordCount(file))
        return {};
    // Record 3, for example, starts at 4 + 150 × 2 = 304.
    return file.subspan(kMagicSize + kRecordSize * (k - 1), kRecordSize);
}

std::vector<CListRow> ListRows(std::span<const uint8_t> file) {
    std::vector<CListRow> rows;
    const size_t count = RecordCount(file);
    char buf[64];
    // Rows are numbered from 1, so a row number is the k that RecordAt and Remove expect.
    for (size_t k = 1; k <= count; ++k) {
        const uint8_t* r = RecordAt(file, k).data();
        CListRow row;
        row.bPresent = true;
        row.cols[0] = std::to_string(k);
        row.cols[1] = read_text(r + L_SHIP, 20);
        row.cols[2] = read_text(r + L_TYPE, 20);
        row.cols[3] = read_text(r + L_ID, 2);
        // The raw cylinder count is shown, not the value CylinderCount reduces it to.
        row.cols[4] = std::to_string(read_u16le(r + L_CYLINDERS));
        row.cols[5] = std::to_string(read_u16le(r + L_STROKES));
        // Old records show "NA" instead of decoding the maker tag as speed and power.
        if (IsOldRecord(r)) {
            row.cols[6] = row.cols[7] = "NA";
        } else {
            // The speed field is signed tenths: 4888 is shown as " 488.8" in a width of 6.
            std::snprintf(buf, sizeof buf, "%6.1f", I16(r + L_RPM) * 0.1);
            row.cols[6] = buf;
            std::snprintf(buf, sizeof buf, "%6.1f", double(read_f32le(r + L_POWER)));
            row.cols[7] = buf;
        }
        time_t t = time_t(read_u32le(r + L_TIME));
        struct tm tm {};
        // The time is shown as local time; when localtime_r fails, the column stays empty.
        if (localtime_r(&t, &tm))
            row.cols[8] = DeviceLists::FormatListTime(tm.tm_hour, tm.tm_min, tm.tm_mon, tm.tm_mday,
                                                      tm.tm_year + 1900);
        rows.push_back(std::move(row));
    }
    return rows;
}

void ReadRecord(CVavDoc& doc, std::span<const uint8_t> record) {
    // A span shorter than a record leaves the document unchanged.
    if (record.size() < kRecordSize)
        return;
    const uint8_t* r = record.data();
    doc.m_strShipName = read_text(r + L_SHIP, 20);
    doc.m_strEngineType = read_text(r + L_TYPE, 20);
    if (IsOldRecord(r)) {
        // The maker tag is no speed or power.
        doc.m_fMcrRpm = 0;
        doc.m_fMcrPower = 0;
    } else {
        // The speed is read as signed tenths, so a negative speed written by BuildRecord comes
        // back negative.
        doc.m_fMcrRpm = float(I16(r + L_RPM) * 0.1);
        doc.m_fMcrPower = read_f32le(r + L_POWER);
    }
    doc.m_nVAngle = I16(r + L_VANGLE);
    int r2 = I16(r + L_R2);
    // R2 outside 80..99 becomes 98: 100 and 79 both give 98, while 85 stays 85.
    doc.m_nIgnitionR2 = int16_t(r2 >= 100 || r2 <= 79 ? 98 : r2);
    doc.m_nDeviceParamA = I16(r + L_PARAM_A);
    doc.m_nDeviceParamB = I16(r + L_PARAM_B);
    // Taken modulo 9, so a stored 10 reads as 1.
    doc.m_nHeaderWord = int16_t(I16(r + L_HEADER_WORD) % 9);
    // The record's time field, which BuildRecord fills from tTime, becomes the document's
    // TDC-modified time.
    doc.m_DeviceInfo.SetTdcModified(read_u32le(r + L_TIME));
    doc.m_nAirIntakeStart = I16(r + L_AIR_START);
    doc.m_nAirIntakeEnd = I16(r + L_AIR_END);
    doc.m_nExhaustStart = I16(r + L_EXH_START);
    doc.m_nExhaustEnd = I16(r + L_EXH_END);
    const int n = CylinderCount(r);
    // All cylinders are removed and one is added per counted cylinder, so the document ends with
    // exactly n cylinders, each with only its TDC correction taken from the record.
    doc.RemoveAllCylinders();
    for (int i = 0; i < n; ++i)
        doc.AddCylinder()->m_nTdcCorrection = read_u16le(r + L_TDC + 2 * size_t(i));
    doc.m_nCylinders = uint16_t(n);
    // All 20 firing bytes are copied, whatever the cylinder count.
    std::memcpy(doc.m_byFiringOrder.data(), r + L_FIRING, 20);
    doc.m_strEngineId = read_text(r + L_ID, 2);
    doc.m_bVEngine = (r[L_FLAGS] & kFlagVEngine) ? 1 : 0;
    doc.m_bOnePickup = (r[L_FLAGS] & kFlagOnePickup) ? 1 : 0;
    doc.m_nTeeth = read_u16le(r + L_TEETH);
    uint16_t strokes = read_u16le(r + L_STROKES);
    // A stroke count of 0 is read as 1.
    doc.m_nStrokes = strokes == 0 ? 1 : strokes;
    doc.m_nBore = read_u16le(r + L_BORE);
    doc.m_nRodLength = read_u16le(r + L_ROD);
    doc.m_nStroke = read_u16le(r + L_STROKE);
    doc.m_nScavPressure = I16(r + L_SCAV);
}

CRecord BuildRecord(const CVavDoc& doc, uint32_t tTime) {
    // The value-initialized array starts all zero, so TDC words past the count and the unused flag
    // bits stay zero.
    CRecord rec{};
    uint8_t* r = rec.data();
    write_text(r + L_SHIP, 20, doc.m_strShipName);
    write_text(r + L_TYPE, 20, doc.m_strEngineType);
    // A negative field keeps its bit pattern through the uint16_t cast, and I16 reads it back as
    // signed.
    write_u16le(r + L_RPM, uint16_t(McrRpmField(doc.m_fMcrRpm)));
    write_f32le(r + L_POWER, doc.m_fMcrPower);
    write_u16le(r + L_ZERO, 0);
    write_u16le(r + L_VANGLE, uint16_t(doc.m_nVAngle));
    write_u16le(r + L_R2, uint16_t(doc.m_nIgnitionR2));
    write_u16le(r + L_PARAM_A, uint16_t(doc.m_nDeviceParamA));
    write_u16le(r + L_PARAM_B, uint16_t(doc.m_nDeviceParamB));
    write_u16le(r + L_HEADER_WORD, uint16_t(doc.m_nHeaderWord));
    write_u32le(r + L_TIME, tTime);
    write_u16le(r + L_AIR_START, uint16_t(doc.m_nAirIntakeStart));
    write_u16le(r + L_AIR_END, uint16_t(doc.m_nAirIntakeEnd));
    write_u16le(r + L_EXH_START, uint16_t(doc.m_nExhaustStart));
    write_u16le(r + L_EXH_END, uint16_t(doc.m_nExhaustEnd));
    // The count is limited to kMaxCylinders, and the loop also stops at the cylinder records the
    // document holds. With a count of 8 and 6 records, words 6 and 7 stay zero.
    const int n = std::min<int>(doc.m_nCylinders, CVavDoc::kMaxCylinders);
    write_u16le(r + L_CYLINDERS, uint16_t(n));
    for (int i = 0; i < n && i < doc.CylinderRecords(); ++i)
        write_u16le(r + L_TDC + 2 * size_t(i), doc.GetCylinder(i)->m_nTdcCorrection);
    // The firing order is copied whole, 20 bytes, whatever the count.
    std::memcpy(r + L_FIRING, doc.m_byFiringOrder.data(), 20);
    write_text(r + L_ID, 2, doc.m_strEngineId);
    // Document state that readers skip.
    r[L_STATE] = uint8_t(doc.m_bLinkedCorrection ? 1 : 0);
    r[L_STATE + 1] = uint8_t(doc.m_nOptionC);
    r[L_STATE + 2] = uint8_t(doc.m_nReportOptions);
    r[L_FLAGS] =
        uint8_t((doc.m_bVEngine ? kFlagVEngine : 0) | (doc.m_bOnePickup ? kFlagOnePickup : 0));
    write_u16le(r + L_TEETH, doc.m_nTeeth);
    write_u16le(r + L_STROKES, doc.m_nStrokes);
    write_u16le(r + L_BORE, doc.m_nBore);
    write_u16le(r + L_ROD, doc.m_nRodLength);
    write_u16le(r + L_STROKE, doc.m_nStroke);
    write_u16le(r + L_SCAV, uint16_t(doc.m_nScavPressure));
    return rec;
}

EResult Append(const std::string& strPath, const CRecord& record) {
    EFileError eError = EFileError::kNone;
    auto file = ReadFileBytes(strPath, kMaxFileBytes, &eError);
    if (!file) {
        // Only a library that does not exist yet is started afresh; one that exists but
        // cannot be read is somebody's data.
        if (eError != EFileError::kMissing)
            return EResult::CannotOpen;
        const uint8_t magic[kMagicSize] = {'#', 'E', 'L', '1'};
        file = std::vector<uint8_t>(magic, magic + kMagicSize);
    }
    if (!HasMagic(*file))
        return EResult::WrongFormat;
    // At kMaxRecords records the file is left untouched and CannotWrite is returned.
    if (RecordCount(*file) >= kMaxRecords)
        return EResult::CannotWrite;
    // Surplus bytes of an interrupted write would shift the new record off the 150-byte grid.
    file->resize(kMagicSize + kRecordSize * RecordCount(*file));
    // A 214-byte file (one record plus 60 stray bytes) is cut to 154 bytes, and the new record
    // lands at offset 154.
    file->insert(file->end(), record.begin(), record.end());
    return WriteFileAtomically(strPath, *file) ? EResult::Ok : EResult::CannotWrite;
}

EResult Remove(const std::string& strPath, size_t k) {
    auto file = ReadFileBytes(strPath, kMaxFileBytes);
    // A missing file is CannotOpen here; only Append creates a library.
    if (!file)
        return EResult::CannotOpen;
    if (!HasMagic(*file))
        return EResult::WrongFormat;
    const size_t count = RecordCount(*file);
    // A number outside 1..count is refused before anything is written.
    if (k < 1 || k > count)
        return EResult::NoSuchRecord;
    // The new contents are the magic and then every record except k, in order. Later records move
    // up one number, and stray trailing bytes are dropped.
    std::vector<uint8_t> out(file->begin(), file->begin() + kMagicSize);
    for (size_t i = 1; i <= count; ++i) {
        if (i == k)
            continue;
        auto r = RecordAt(*file, i);
        out.insert(out.end(), r.begin(), r.end());
    }
    return WriteFileAtomically(strPath, out) ? EResult::Ok : EResult::CannotWrite;
}
} // namespace EngineLibrary
