#pragma once

#include "Cylinder.h" // COLORREF

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

enum class EFileError;

// The deviation classes of a value against the mean of its row. kNone is "inside the limits".
enum class EDeviationClass { kLowest = 0, kLow = 1, kNone = 2, kHigh = 3, kHighest = 4 };

// One row of the deviation limits table: Lowest, Low, High, Highest.
struct SDeviationLimit {
    float fLowest = 0, fLow = 0, fHigh = 0, fHighest = 0;
    bool operator==(const SDeviationLimit&) const = default;
};

// The process-wide deviation limits: 19 rows of four limits (percent, or degrees for angles)
// and the four class colours. Stored on disk as a headerless 304-byte "*.cdp" file.
class CDeviationLimits {
public:
    static constexpr int kEntries = 19;
    static constexpr size_t kFileSize = kEntries * 4 * 4; // 304 bytes
    static constexpr int kCylinderEntries = 10;           // rows 0..9: combustion page
    // Rows, in file order.
    enum EEntry {
        kPind = 0,
        kPign,
        kAign,
        kPcmp,
        kPmax,
        kAmax,
        kPexp,
        kLambda,
        kW,
        kTgas,
        kApmp,
        kAopn,
        kPopn,
        kRpmp,
        kPinj,
        kAinj,
        kLinj,
        kT1,
        kT2
    };
    // Default class colours (0x00BBGGRR): blue, light blue, orange, red.
    static constexpr COLORREF kDefaultLowest = 16711680, kDefaultLow = 16744512,
                              kDefaultHigh = 4227327, kDefaultHighest = 255;

    CDeviationLimits(); // defaults

    // Defaults of one row, of all rows, or of rows [first, last).
    static SDeviationLimit DefaultLimit(int nEntry);
    void SetDefaults();
    void SetDefaults(int nFirst, int nLast);
    void SetDefaultColors();

    // Reads a file of at most 304 bytes. A shorter file replaces only the whole floats it
    // holds; the rest keeps its current value. False (table unchanged, the reason in *pError)
    // when it cannot be read or is longer than a limits file.
    bool Load(const std::string& strPath, EFileError* pError = nullptr);
    // Writes exactly 304 bytes, replacing the file only once it is completely written.
    bool Save(const std::string& strPath) const;

    // File image and its reverse (a short image replaces only the floats it holds).
    std::array<uint8_t, kFileSize> Encode() const;
    void Decode(const uint8_t* pData, size_t nSize);

    // Angle rows hold their limits in degrees, the others in percent.
    static bool IsDegreeEntry(int nEntry);

    SDeviationLimit& operator[](int nEntry) { return m_aLimit[size_t(nEntry)]; }
    const SDeviationLimit& operator[](int nEntry) const { return m_aLimit[size_t(nEntry)]; }
    // Row access that tolerates a bad index (row 0 for anything outside 0..18).
    const SDeviationLimit& At(int nEntry) const {
        return m_aLimit[(nEntry >= 0 && nEntry < kEntries) ? size_t(nEntry) : 0];
    }

    // Class of a value against its row mean. Percent rows: limit lines at
    // mean + mean × L × 0.01; degree rows: at mean + L × 10 (value and mean in tenths of a
    // degree). Below Lowest, below Low, above Highest, above High, in that order of
    // precedence; a value on a line belongs to the inner class.
    EDeviationClass Classify(int nEntry, double fValue, double fMean) const;
    // Colour of a class; kNone gives the caller's colour for values inside the limits.
    COLORREF ClassColor(EDeviationClass eClass, COLORREF crInside) const;

    bool operator==(const CDeviationLimits&) const = default;

    // Class colours, "Deviation"/"Lowest", "Low", "High", "Highest".
    COLORREF m_crLowest = kDefaultLowest;
    COLORREF m_crLow = kDefaultLow;
    COLORREF m_crHigh = kDefaultHigh;
    COLORREF m_crHighest = kDefaultHighest;

private:
    std::array<SDeviationLimit, kEntries> m_aLimit{};
};

// Limit entry and kind of a catalogue parameter (1 = p(ind) … 22 = l(inj)): -1 when the
// parameter has no deviation class (t(gas) has one; l(pmp), VIT and the counters have none).
int DeviationEntryOfParameter(int nParameter);

// Row label of an entry on the deviation limits sheet: "p(ind) [%]" … "t2 [deg]".
const char* DeviationEntryLabel(int nEntry);

// Text of a class as shown in tables and dumps: "Lowest", "Low", "", "High", "Highest".
const char* DeviationClassName(EDeviationClass eClass);
