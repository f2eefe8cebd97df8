#pragma once

#include "AtomicFile.h"
#include "VavDoc.h" // CReportSetup

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CUserInterface;

// A report is page A (title), page B (engine total state) and up to 25 configured pages. Each
// configured page is a 17-byte record; a document keeps 27 of them in m_ReportSetup and the
// number of configured pages in m_nReportOptions.
inline constexpr int kPageRecordSize = 17;
inline constexpr int kPageRecords = 27;
inline constexpr int kMaxConfiguredPages = 25;
inline constexpr int kBarsPerPage = 6;
inline constexpr int kChartCount = 23;
static_assert(kPageRecordSize * kPageRecords == CReportSetup::Size());

// One configured page.
struct CPageRecord {
    enum : size_t {
        kStyle = 0,         // 0 bar-plot page, 1 diagram page
        kUpperKind = 1,     // 1 P-alpha, 0 P-V
        kLowerKind = 2,     // 1 P-alpha, 0 P-V
        kUpperCylinder = 3, // cylinder index from 0
        kLowerCylinder = 4,
        kBarScale = 5,  // bars A..F: 1 absolute, 0 relative
        kBarChart = 11, // bars A..F: chart number 0..22, a signed byte
    };
    std::array<uint8_t, kPageRecordSize> b{};

    bool IsDiagramPage() const { return b[kStyle] == 1; }
    bool UpperIsPA() const { return b[kUpperKind] == 1; }
    bool LowerIsPA() const { return b[kLowerKind] == 1; }
    int UpperCylinder() const { return b[kUpperCylinder]; }
    int LowerCylinder() const { return b[kLowerCylinder]; }
    int Chart(int nBar) const { return int8_t(b[kBarChart + size_t(nBar)]); }
    bool IsRelative(int nBar) const { return b[kBarScale + size_t(nBar)] == 0; }

    void SetBar(int nBar, int nChart, bool bRelative) {
        b[kBarChart + size_t(nBar)] = uint8_t(nChart);
        b[kBarScale + size_t(nBar)] = bRelative ? 0 : 1;
    }
    void SetDiagrams(bool bUpperPA, int nUpperCylinder, bool bLowerPA, int nLowerCylinder) {
        b[kStyle] = 1;
        b[kUpperKind] = bUpperPA ? 1 : 0;
        b[kLowerKind] = bLowerPA ? 1 : 0;
        b[kUpperCylinder] = uint8_t(nUpperCylinder);
        b[kLowerCylinder] = uint8_t(nLowerCylinder);
    }
    bool operator==(const CPageRecord&) const = default;
};

// Record k (0..26) of a page setup; other indexes give an empty record and store nothing.
CPageRecord GetPageRecord(const CReportSetup& setup, int k);
void SetPageRecord(CReportSetup& setup, int k, const CPageRecord& rec);

// The chart lists of the setup dialog: text and the bar-plot parameter index it draws.
struct CChartInfo {
    const char* pszText;
    int nBarIndex;
};
extern const std::array<CChartInfo, kChartCount> kCharts;

// Configured pages a document prints: m_nReportOptions, kept within 0..25 so that a damaged
// file can neither make the page count negative nor reach past the 27 records.
int ConfiguredPages(const CVavDoc& doc);
// Cylinders that have records (m_nCylinders, at most the records the document holds).
int ReportCylinders(const CVavDoc& doc);
// True when any of those cylinders has a fuel trace.
bool AnyFuelTrace(const CVavDoc& doc);

// The default report: five bar-plot pages (three without fuel traces) and one diagram page
// per cylinder, P-alpha above P-V. Bytes the default does not set keep their values.
void SetDefaultPages(CReportSetup& pages, int& nPages, int nCylinders, bool bAnyFuel);

// ---- Report pages file (*.rpg) ----
inline constexpr size_t kRpgFileSize = 479;
inline constexpr char kRpgMagic[] = "DAZEV#10Report Cfg"; // 18 characters, no terminator
inline constexpr size_t kRpgMagicSize = sizeof kRpgMagic - 1;
inline constexpr const char* kRpgFilter = "Report pages (*.rpg)|*.rpg|All Files (*.*)|*.*||";

std::vector<uint8_t> EncodeRpg(int nPages, const CReportSetup& pages);
// Takes what the bytes hold, byte by byte: the mark is not checked, and whatever a short file
// lacks of the page count and the records keeps its value.
void DecodeRpg(std::span<const uint8_t> bytes, int& nPages, CReportSetup& pages);
// False (nothing changed) when the file cannot be read. Only the first 479 bytes are read.
bool ReadRpgFile(const std::string& strPath, int& nPages, CReportSetup& pages);
using ERpgWrite = EFileWrite;
// Refuses a read-only target; replaces the file only once the new one is complete; with
// bMakeReadOnly the new file gets the read-only attribute.
ERpgWrite WriteRpgFile(const std::string& strPath, int nPages, const CReportSetup& pages,
                       bool bMakeReadOnly);
