#pragma once

#include "DeviceLists.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CVavDoc;

// Engine library files (*.lib): "#EL1", then records of exactly 150 bytes; surplus bytes at
// the end (an interrupted write) are ignored.
namespace EngineLibrary {
constexpr size_t kMagicSize = 4;
constexpr size_t kRecordSize = 150;
constexpr const char* kMagic = "#EL1";
// Readers take at most this many records; appending stops there.
constexpr size_t kMaxRecords = 9999;
constexpr size_t kMaxFileBytes = kMagicSize + kRecordSize * kMaxRecords;
// Older records carry this maker tag where speed and power are now.
constexpr const char* kOldTag = "VARN.E.K";

using CRecord = std::array<uint8_t, kRecordSize>;

enum class EResult { Ok, CannotOpen, WrongFormat, CannotWrite, NoSuchRecord };

bool HasMagic(std::span<const uint8_t> file);
size_t RecordCount(std::span<const uint8_t> file);
// Record k counted from 1; empty when there is no such record.
std::span<const uint8_t> RecordAt(std::span<const uint8_t> file, size_t k);

// One list row per record (the file's magic is checked by the caller).
std::vector<CListRow> ListRows(std::span<const uint8_t> file);

// Fills the document's engine fields and n cylinders (TDC angles and colours) from a record.
void ReadRecord(CVavDoc& doc, std::span<const uint8_t> record);
// The record's speed field: RPM at MCR in tenths, cut to an integer and held to 16 signed bits.
int16_t McrRpmField(float fRpm);
// The speed fits the field unclamped (-3276.8 ... 3276.7 rpm); the commands that save into a
// library refuse an engine whose speed does not.
bool McrRpmFits(float fRpm);
inline constexpr const char* kMcrRpmTooLarge =
    "RPM at MCR does not fit the engine library (-3276.8 ... 3276.7).\nEngine not saved.";

// The record of the document's engine with tTime in its time field.
CRecord BuildRecord(const CVavDoc& doc, uint32_t tTime);

// Appends a record; a missing file is created with the magic first (a file that exists but
// cannot be read is CannotOpen, a write-protected one CannotWrite). The file is replaced only
// once its new contents are complete.
EResult Append(const std::string& strPath, const CRecord& record);
// Removes record k (from 1); the file is rewritten as a whole and replaced in one step, so a
// failure half-way leaves the old library intact.
EResult Remove(const std::string& strPath, size_t k);
} // namespace EngineLibrary
