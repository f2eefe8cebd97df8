/*
 * Turns the instrument's raw list answers and device data into rows and text lines for the
 * dialogs. ForEachSlot walks the packed slot layout, and SlotRow and FillNames read the header
 * fields that record and engine slots share. RecordRows and EngineRowsFromDevice differ only in
 * slot size, speed and power offsets, and time format. Empty, missing or truncated slots become
 * rows of "NA".
 */
#include "DeviceLists.h"

#include "ByteIO.h"
#include "PackedTime.h"
#include "RecordImage.h"

#include <cstdio>

namespace {
const char* const kMonths[12] = {"January",   "February", "March",    "April",
                                 "May",       "June",     "July",     "August",
                                 "September", "October",  "November", "December"};

std::string Fmt(const char* pszFormat, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pszFormat, v);
    return buf;
}
std::string Int(int v) {
    return std::to_string(v);
}

// Fills columns 1 to 7 with "NA" and leaves the time column unset.
CListRow EmptyRow(int nNumber) {
    CListRow row;
    row.cols[0] = Int(nNumber);
    for (size_t k = 1; k <= 7; ++k)
        row.cols[k] = "NA";
    return row;
}

// Walks the slots of a list answer: each is 0x33 and nSlotSize bytes, or one other byte.
template <class F>
void ForEachSlot(std::span<const uint8_t> list, int nSlots, size_t nSlotSize, F&& f) {
    // Every one of the nSlots slots gets a callback. Take a slot size of 100 and the bytes 0x33,
    // 100 bytes, 0x00: slot 0 is at offset 1 and pos moves to 101, then slot 1 is empty and pos
    // moves to 102. A marker whose slot would run past the end counts as one byte. Once pos
    // reaches the end, every remaining slot gets a null pointer.
    size_t pos = 0;
    for (int i = 0; i < nSlots; ++i) {
        const uint8_t* slot = nullptr;
        if (pos < list.size()) {
            if (list[pos] == DeviceLists::kPresentSlot && pos + 1 + nSlotSize <= list.size()) {
                slot = list.data() + pos + 1;
                pos += 1 + nSlotSize;
            } else {
                pos += 1;
            }
        }
        f(i, slot);
    }
}

void FillNames(CListRow& row, const uint8_t* h) {
    // Ship and engine names are cut to 29 and 9 characters.
    row.cols[1] = read_text(h, 30).substr(0, 29);
    row.cols[2] = read_text(h + 30, 10).substr(0, 9);
    row.cols[3] = read_text(h + 40, 2);
    row.cols[4] = Int(read_u16le(h + RecordImage::kOffCylinders));
    row.cols[5] = Int(h[RecordImage::kOffStrokes]);
}
} // namespace

namespace DeviceLists {

std::array<std::string, 9> RecordColumns(bool bMarine) {
    return {"No.",
            bMarine ? "Ship Name" : "Plant Name",
            "Engine Type",
            "ID",
            "Cyl.",
            "Strokes",
            "RPM",
            "P(i) [KW]",
            "hh:mm mm-dd-yyyy"};
}

std::array<std::string, 9> EngineColumns(bool bMarine) {
    return {"No.",
            bMarine ? "Ship Name" : "Plant Name",
            "Engine Type",
            " ID",
            "Cyl",
            "Strokes",
            "MCR RPM",
            "MCR P(i)[KW]",
            "hh:mm mm-dd-yyyy"};
}

std::string FormatListTime(int nHour, int nMinute, int nMonth0, int nDay, int nYear) {
    char buf[64];
    // A month outside 0 to 11 prints as an empty name instead of indexing past the table.
    const char* month = (nMonth0 >= 0 && nMonth0 < 12) ? kMonths[nMonth0] : "";
    std::snprintf(buf, sizeof buf, "%02d:%02d %s-%02d-%02d", nHour, nMinute, month, nDay,
                  ((nYear % 100) + 100) % 100);
    return buf;
}

// The columns record and engine rows share: slot number, names, speed and power (both in
// tenths); the caller adds the time in its own format.
static CListRow SlotRow(int i, const uint8_t* h, size_t nOffRpm, size_t nOffPower) {
    CListRow row;
    row.bPresent = true;
    row.cols[0] = Int(i + 1);
    FillNames(row, h);
    // Speed and power are stored in tenths: a raw 1234 prints as " 123.4".
    row.cols[6] = Fmt("%6.1f", read_u16le(h + nOffRpm) * 0.1);
    row.cols[7] = Fmt("%6.1f", read_u32le(h + nOffPower) * 0.1);
    return row;
}

std::vector<CListRow> RecordRows(std::span<const uint8_t> list, bool bListed) {
    std::vector<CListRow> rows;
    // A failed list request becomes an empty list, so every slot turns into an "NA" row.
    if (!bListed)
        list = {};
    ForEachSlot(list, kRecordSlots, RecordImage::kHeaderSize, [&](int i, const uint8_t* h) {
        if (!h) {
            rows.push_back(EmptyRow(i + 1));
            return;
        }
        CListRow row = SlotRow(i, h, RecordImage::kOffMeanRpm, RecordImage::kOffTotalPower);
        CPackedTime t = CPackedTime::Read(h + RecordImage::kOffMeasured);
        row.cols[8] = FormatListTime(t.nHour, t.nMinute, t.nMonth0, t.nDay, t.nYear);
        rows.push_back(std::move(row));
    });
    return rows;
}

std::vector<CListRow> EngineRowsFromDevice(std::span<const uint8_t> list) {
    std::vector<CListRow> rows;
    ForEachSlot(list, kEngineSlots, RecordImage::kEngineHeaderSize, [&](int i, const uint8_t* h) {
        if (!h) {
            rows.push_back(EmptyRow(i + 1));
            return;
        }
        CListRow row = SlotRow(i, h, RecordImage::kOffMcrRpm, RecordImage::kOffMcrPower);
        CPackedTime t = CPackedTime::Read(h + RecordImage::kOffMeasured);
        char buf[64];
        // The engine list shows the month as a number counted from 1 and the full year, unlike the
        // month name and two-digit year in record rows.
        std::snprintf(buf, sizeof buf, "%02d:%02d %02d-%02d-%04d", t.nHour, t.nMinute,
                      t.nMonth0 + 1, t.nDay, t.nYear);
        row.cols[8] = buf;
        rows.push_back(std::move(row));
    });
    return rows;
}

std::vector<std::string> DeviceDataLines(const CDSDataMngr::CDeviceData& data,
                                         const std::string& strDescription) {
    char buf[128];
    std::vector<std::string> lines;
    // Serial number text sits at bytes 0 to 9, and revisions at 10 and 12 are stored in
    // hundredths: 123 prints as " 1.23". Running hours sit at 14.
    std::snprintf(buf, sizeof buf, "Hardware Revision: %5.2f", read_u16le(&data[10]) / 100.0);
    lines.push_back(buf);
    std::snprintf(buf, sizeof buf, "Software Revision: %5.2f", read_u16le(&data[12]) / 100.0);
    lines.push_back(buf);
    std::snprintf(buf, sizeof buf, "Serial Number    : %10s", read_text(&data[0], 10).c_str());
    lines.push_back(buf);
    std::snprintf(buf, sizeof buf, "Running Hours    : %4d", int(read_u16le(&data[14])));
    lines.push_back(buf);
    lines.push_back("Connected to Virtual Port: " + strDescription);
    return lines;
}
} // namespace DeviceLists
