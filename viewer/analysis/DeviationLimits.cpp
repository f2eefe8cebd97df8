/*
 * Holds four deviation limits (lowest, low, high, highest) for each parameter entry, plus four
 * class colours. Classify compares a value with lines placed around a mean. The limits are stored
 * as a flat image of little-endian floats, 16 bytes per entry in entry order: Encode writes that
 * image, Decode overlays it onto the current values, and Load and Save wrap them with file I/O.
 * The free functions map measurement parameter numbers to entries, and entries and classes to
 * display text.
 */
#include "DeviationLimits.h"

#include "AtomicFile.h"
#include "ByteIO.h"

// The limits are filled with defaults at construction, so a later Load or Decode of a short file
// only changes the leading values.
CDeviationLimits::CDeviationLimits() {
    SetDefaults();
}

// Any entry without its own case, including an out-of-range number, gets ±3 % inner and ±5 % outer
// limits.
SDeviationLimit CDeviationLimits::DefaultLimit(int nEntry) {
    switch (nEntry) {
    case kPind:
        return {-5.0f, -2.5f, 2.5f, 5.0f};
    case kAign:
    case kAopn:
        return {-1.0f, -0.5f, 0.5f, 1.0f};
    case kAmax:
    case kApmp:
    case kAinj:
    case kT1:
    case kT2:
        return {-3.0f, -1.5f, 1.5f, 3.0f};
    case kTgas:
        return {-10.0f, -5.0f, 5.0f, 10.0f};
    default:
        return {-5.0f, -3.0f, 3.0f, 5.0f};
    }
}

void CDeviationLimits::SetDefaults() {
    SetDefaults(0, kEntries);
}

// The range is clamped to the table: a negative nFirst starts at 0, a nLast past kEntries stops
// there, and nFirst >= nLast changes nothing.
void CDeviationLimits::SetDefaults(int nFirst, int nLast) {
    for (int i = std::max(nFirst, 0); i < nLast && i < kEntries; ++i)
        m_aLimit[size_t(i)] = DefaultLimit(i);
}

void CDeviationLimits::SetDefaultColors() {
    m_crLowest = kDefaultLowest;
    m_crLow = kDefaultLow;
    m_crHigh = kDefaultHigh;
    m_crHighest = kDefaultHighest;
}

// Entry i occupies bytes 16·i to 16·i+15 as lowest, low, high, highest; out is zero-initialised,
// so any byte not written stays 0.
std::array<uint8_t, CDeviationLimits::kFileSize> CDeviationLimits::Encode() const {
    std::array<uint8_t, kFileSize> out{};
    uint8_t* p = out.data();
    for (const SDeviationLimit& l : m_aLimit) {
        write_f32le(p, l.fLowest);
        write_f32le(p + 4, l.fLow);
        write_f32le(p + 8, l.fHigh);
        write_f32le(p + 12, l.fHighest);
        p += 16;
    }
    return out;
}

// k / 16 picks the entry and (k / 4) % 4 the field: k = 20 is entry 1, field 1, fLow. Clamping
// nSize to kFileSize keeps k inside m_aLimit. With 10 bytes only k = 0 and 4 run, so entry 0's
// fLowest and fLow change and everything else stays.
void CDeviationLimits::Decode(const uint8_t* pData, size_t nSize) {
    nSize = std::min(nSize, kFileSize);
    // Only complete floats replace a value; a trailing fragment is ignored.
    for (size_t k = 0; k + 4 <= nSize; k += 4) {
        SDeviationLimit& l = m_aLimit[k / 16];
        float f = read_f32le(pData + k);
        switch ((k / 4) % 4) {
        case 0:
            l.fLowest = f;
            break;
        case 1:
            l.fLow = f;
            break;
        case 2:
            l.fHigh = f;
            break;
        default:
            l.fHighest = f;
            break;
        }
    }
}

// On a read failure the limits are left untouched and false is returned, with the reason reported
// through pError.
bool CDeviationLimits::Load(const std::string& strPath, EFileError* pError) {
    auto bytes = ReadFileBytes(strPath, kFileSize, pError);
    if (!bytes)
        return false;
    Decode(bytes->data(), bytes->size());
    return true;
}

bool CDeviationLimits::Save(const std::string& strPath) const {
    auto image = Encode();
    return WriteFileAtomically(strPath, image);
}

bool CDeviationLimits::IsDegreeEntry(int nEntry) {
    switch (nEntry) {
    case kAign:
    case kAmax:
    case kApmp:
    case kAopn:
    case kAinj:
    case kT1:
    case kT2:
        return true;
    default:
        return false;
    }
}

EDeviationClass CDeviationLimits::Classify(int nEntry, double fValue, double fMean) const {
    if (nEntry < 0 || nEntry >= kEntries)
        return EDeviationClass::kNone;
    const SDeviationLimit& l = m_aLimit[size_t(nEntry)];
    auto line = [&](float fLimit) {
        return IsDegreeEntry(nEntry) ? fMean + double(fLimit) * 10.0
                                     : fMean + fMean * double(fLimit) * 0.01;
    };
    if (fValue < line(l.fLowest))
        return EDeviationClass::kLowest;
    if (fValue < line(l.fLow))
        return EDeviationClass::kLow;
    if (fValue > line(l.fHighest))
        return EDeviationClass::kHighest;
    if (fValue > line(l.fHigh))
        return EDeviationClass::kHigh;
    return EDeviationClass::kNone;
}

COLORREF CDeviationLimits::ClassColor(EDeviationClass eClass, COLORREF crInside) const {
    switch (eClass) {
    case EDeviationClass::kLowest:
        return m_crLowest;
    case EDeviationClass::kLow:
        return m_crLow;
    case EDeviationClass::kHigh:
        return m_crHigh;
    case EDeviationClass::kHighest:
        return m_crHighest;
    default:
        return crInside;
    }
}

// Parameters 1 and 2 share the p(ind) entry; 12, 13 and any number not listed give -1.
int DeviationEntryOfParameter(int nParameter) {
    switch (nParameter) {
    case 1: // p(ind)
    case 2: // P(i)
        return CDeviationLimits::kPind;
    case 3:
        return CDeviationLimits::kPign;
    case 4:
        return CDeviationLimits::kAign;
    case 5:
        return CDeviationLimits::kPcmp;
    case 6:
        return CDeviationLimits::kPmax;
    case 7:
        return CDeviationLimits::kAmax;
    case 8:
        return CDeviationLimits::kPexp;
    case 9:
        return CDeviationLimits::kLambda;
    case 10:
        return CDeviationLimits::kW;
    case 11:
        return CDeviationLimits::kTgas;
    case 14:
        return CDeviationLimits::kT1;
    case 15:
        return CDeviationLimits::kT2;
    case 16:
        return CDeviationLimits::kApmp;
    case 17:
        return CDeviationLimits::kPopn;
    case 18:
        return CDeviationLimits::kAopn;
    case 19:
        return CDeviationLimits::kRpmp;
    case 20:
        return CDeviationLimits::kPinj;
    case 21:
        return CDeviationLimits::kAinj;
    case 22:
        return CDeviationLimits::kLinj;
    default:
        return -1;
    }
}

// The order must match the entry numbers; an index outside the table gives an empty string rather
// than null.
const char* DeviationEntryLabel(int nEntry) {
    static const char* const kLabels[CDeviationLimits::kEntries] = {
        "p(ind) [%]",   "p(ign) [%]",   "a(ign) [deg]", "p(cmp) [%]", "p(max) [%]",
        "a(max) [deg]", "p(exp) [%]",   "Lambda [%]",   "W [%]",      "t(gas) [%]",
        "a(pmp) [deg]", "a(opn) [deg]", "p(opn) [%]",   "r(pmp) [%]", "p(inj) [%]",
        "a(inj) [deg]", "l(inj) [%]",   "t1 [deg]",     "t2 [deg]"};
    return nEntry >= 0 && nEntry < CDeviationLimits::kEntries ? kLabels[nEntry] : "";
}

const char* DeviationClassName(EDeviationClass eClass) {
    switch (eClass) {
    case EDeviationClass::kLowest:
        return "Lowest";
    case EDeviationClass::kLow:
        return "Low";
    case EDeviationClass::kHigh:
        return "High";
    case EDeviationClass::kHighest:
        return "Highest";
    default:
        return "";
    }
}
