#pragma once

#include "DSDataMngr.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One row of the records or engine list dialogs: the texts of its nine columns.
struct CListRow {
    std::array<std::string, 9> cols;
    bool bPresent = false;
};

namespace DeviceLists {
constexpr int kRecordSlots = 60;
constexpr int kEngineSlots = 30;
constexpr uint8_t kPresentSlot = 0x33; // ASCII "3" in front of a slot that holds data

// Column headers; the second reads "Plant Name" for industrial installations.
std::array<std::string, 9> RecordColumns(bool bMarine);
std::array<std::string, 9> EngineColumns(bool bMarine);

// The 60 rows of an "ML" answer; with bListed false (the request failed) every row shows "NA".
std::vector<CListRow> RecordRows(std::span<const uint8_t> list, bool bListed = true);
// The 30 rows of an "EL" answer; empty when the request failed.
std::vector<CListRow> EngineRowsFromDevice(std::span<const uint8_t> list);

// "hh:mm Month-dd-yy" in English whatever the process locale.
std::string FormatListTime(int nHour, int nMinute, int nMonth0, int nDay, int nYear);

// The five lines of the device data dialog.
std::vector<std::string> DeviceDataLines(const CDSDataMngr::CDeviceData& data,
                                         const std::string& strDescription);
} // namespace DeviceLists
