/*
 * Handles the report page setup: a fixed block of page records addressed by index, the default
 * page set, and the .rpg file layout of magic, little-endian page count and raw record block. The
 * page model and renderer copy single records in and out with GetPageRecord and SetPageRecord.
 */
#include "ReportSetup.h"

#include "AtomicFile.h"

#include <algorithm>
#include <cstring>

// Each entry pairs a chart's list label with the bar-plot parameter index that the renderer passes
// to FillBar. The position in this list is the chart number stored in page records.
const std::array<CChartInfo, kChartCount> kCharts = {{
    {"p(ind)", 15}, {"p(max)", 13}, {"p(cmp)", 11}, {"p(exp)", 9}, {"a(ign)", 2},  {"t(gas)", 17},
    {"l(pmp)", 19}, {"a(max)", 3},  {"P(i)", 8},    {"RPM", 24},   {"Lambda", 18}, {"W", 20},
    {"p(ign)", 10}, {"p(opn)", 16}, {"p(inj)", 14}, {"a(pmp)", 0}, {"a(opn)", 6},  {"r(pmp)", 12},
    {"a(inj)", 4},  {"l(inj)", 7},  {"t1", 21},     {"t2", 22},    {"VIT", 23},
}};

namespace {

// Chart numbers of the default bar-plot pages, A..F.
enum EChart {
    kPind = 0,
    kPmax,
    kPcmp,
    kPexp,
    kAign,
    kTgas,
    kLpmp,
    kAmax,
    kPi,
    kRpm,
    kLambda,
    kW,
    kPign,
    kPopn,
    kPinj,
    kApmp,
    kAopn,
    kRpmp,
    kAinj,
    kLinj,
    kT1,
    kT2,
};

struct CDefaultBar {
    int nChart;
    bool bRelative;
};
// Rows 3 and 4 remain only with fuel traces, because otherwise the diagram pages overwrite records
// 3 and 4.
constexpr CDefaultBar kDefaultBars[5][kBarsPerPage] = {
    {{kPind, false}, {kPind, true}, {kPmax, false}, {kPmax, true}, {kPcmp, false}, {kPcmp, true}},
    {{kPexp, false}, {kPexp, true}, {kAign, false}, {kAmax, false}, {kTgas, false}, {kTgas, true}},
    {{kLpmp, false}, {kPi, false}, {kLambda, false}, {kW, false}, {kRpm, false}, {kPign, false}},
    {{kPopn, false},
     {kPinj, false},
     {kApmp, false},
     {kAopn, false},
     {kRpmp, false},
     {kAinj, false}},
    {{kLinj, false}, {kLinj, true}, {kT1, false}, {kT2, false}, {kPopn, true}, {kPinj, true}},
};

} // namespace

CPageRecord GetPageRecord(const CReportSetup& setup, int k) {
    CPageRecord rec;
    // An index out of range yields a default-constructed record, and SetPageRecord ignores it.
    if (k >= 0 && k < kPageRecords)
        std::memcpy(rec.b.data(), setup.data() + size_t(k) * kPageRecordSize, kPageRecordSize);
    return rec;
}

void SetPageRecord(CReportSetup& setup, int k, const CPageRecord& rec) {
    if (k >= 0 && k < kPageRecords)
        std::memcpy(setup.data() + size_t(k) * kPageRecordSize, rec.b.data(), kPageRecordSize);
}

int ConfiguredPages(const CVavDoc& doc) {
    // A negative stored option gives 0, and a value above the limit gives the limit.
    return std::clamp(int(doc.m_nReportOptions), 0, kMaxConfiguredPages);
}

int ReportCylinders(const CVavDoc& doc) {
    // This is the smaller of the declared cylinder count and the records the document holds.
    return std::min<int>(doc.m_nCylinders, doc.CylinderRecords());
}

bool AnyFuelTrace(const CVavDoc& doc) {
    for (int i = 0; i < ReportCylinders(doc); ++i)
        if (doc.GetCylinder(i)->m_bHasFuel)
            return true;
    return false;
}

void SetDefaultPages(CReportSetup& pages, int& nPages, int nCylinders, bool bAnyFuel) {
    // Six cylinders with fuel give 11 pages (5 bar pages plus 6 diagram pages); without fuel they
    // give 9.
    nPages = nCylinders + (bAnyFuel ? 5 : 3);
    // All five bar records are written even without fuel, and the diagram loop below then
    // overwrites records 3 and 4.
    for (int k = 0; k < 5; ++k) {
        CPageRecord rec = GetPageRecord(pages, k);
        rec.b[CPageRecord::kStyle] = 0;
        for (int i = 0; i < kBarsPerPage; ++i)
            rec.SetBar(i, kDefaultBars[k][i].nChart, kDefaultBars[k][i].bRelative);
        SetPageRecord(pages, k, rec);
    }
    // Without fuel traces the diagram pages start at record 3, over the fuel bar pages.
    const int nFirst = bAnyFuel ? 5 : 3;
    // The loop stops at the last record, whatever the cylinder count.
    for (int c = 0; c < nCylinders && nFirst + c < kPageRecords; ++c) {
        CPageRecord rec = GetPageRecord(pages, nFirst + c);
        // Each cylinder's page shows P-alpha on top and P-V below for the same cylinder.
        rec.SetDiagrams(true, c, false, c);
        SetPageRecord(pages, nFirst + c, rec);
    }
}

std::vector<uint8_t> EncodeRpg(int nPages, const CReportSetup& pages) {
    // The file has a fixed size, and bytes not written below stay zero.
    std::vector<uint8_t> bytes(kRpgFileSize, 0);
    std::memcpy(bytes.data(), kRpgMagic, kRpgMagicSize);
    write_u16le(&bytes[kRpgMagicSize], uint16_t(nPages));
    std::memcpy(&bytes[kRpgMagicSize + 2], pages.data(), CReportSetup::Size());
    return bytes;
}

void DecodeRpg(std::span<const uint8_t> bytes, int& nPages, CReportSetup& pages) {
    // Starting from the current count keeps it when the file is too short. A file with only one
    // byte past the magic replaces just the low byte.
    uint8_t count[2] = {uint8_t(nPages), uint8_t(nPages >> 8)};
    for (size_t i = 0; i < 2 && kRpgMagicSize + i < bytes.size(); ++i)
        count[i] = bytes[kRpgMagicSize + i];
    nPages = read_u16le(count);
    const size_t nOff = kRpgMagicSize + 2;
    // A shorter file overwrites only the leading part of the records.
    if (bytes.size() > nOff)
        std::memcpy(pages.data(), bytes.data() + nOff,
                    std::min(bytes.size() - nOff, CReportSetup::Size()));
}

bool ReadRpgFile(const std::string& strPath, int& nPages, CReportSetup& pages) {
    // At most kRpgFileSize bytes are read, so any longer tail is ignored.
    auto bytes = ReadFileHead(strPath, kRpgFileSize);
    if (!bytes)
        return false;
    DecodeRpg(*bytes, nPages, pages);
    return true;
}

ERpgWrite WriteRpgFile(const std::string& strPath, int nPages, const CReportSetup& pages,
                       bool bMakeReadOnly) {
    // The read-only choice of the save dialog is passed through to the write.
    return WriteUserFile(strPath, EncodeRpg(nPages, pages), bMakeReadOnly);
}
