/*
 * Moves six per-cylinder values between the document and a tabbed data sheet, one page per value.
 * kPages gives each page its title, prompts and allowed range. FillCylinderSheet reads the model
 * fields into page values, turning stored tenths into units. The user edits them in the sheet,
 * Validate checks the enabled entries, and ApplyCylinderSheet writes rounded values back.
 * ForEachEntry gives both directions the same mapping from sheet position to cylinder, for in-line
 * and V engines alike.
 */
#include "CylinderSheet.h"

#include "UserInterface.h"
#include "VavDoc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Indexed by the PAGE_ constants, so the order must follow them. The two numbers are the minimum
// and maximum that Validate checks.
const CCylinderPageInfo kPages[PAGE_COUNT] = {
    {"Exhaust Gas Temperature", "Please enter EXHAUST GAS TEMPERATURE",
     "Please enter EXHAUST GAS TEMPERATURE", 0, 2000, true, false},
    {"Fuel Pump Index", "Please enter FUEL PUMP INDEX/POSITION",
     "Please enter FUEL PUMP INDEX/POSITION", -1000, 1000, false, true},
    {"Variable Injection Timing", "Please enter MAX. PRESSURE INDEX (VIT)",
     "Please enter MAX. PRESSURE INDEX (VIT)", -1000, 1000, false, true},
    {"Cylinder Running Hours", "Please enter RUNNING HOURS SINCE LAST OVERHAUL.",
     "Please enter RUNNING HOURS SINCE LAST OVERHAUL", 0, 4294967295.0, true, false},
    {"Piston CS outlet Temperature", "Please enter PISTON COOLING WATER/OIL OUTLET TEMP.",
     "Please enter PISTON COOLING WATER/OIL OUTLET TEMP.", 0, 2000, false, true},
    {"Cylinder CW outlet  Temperature", "Please enter CYL. COOLING WATER OUTLET TEMP.",
     "Please enter CYL. COOLING WATER OUTLET TEMP.", 0, 2000, false, true},
};

// The model field behind a page, as a number.
double FieldValue(const CCylinder& c, int nPage) {
    switch (nPage) {
    case PAGE_EXHAUST_TEMP:
        return c.m_nExhaustTemp;
    case PAGE_PUMP_INDEX:
        // Stored in tenths: 125 shows as 12.5.
        return c.m_nPumpIndex / 10.0;
    case PAGE_VIT:
        return c.m_nVit / 10.0;
    case PAGE_RUN_HOURS:
        // The signed field is read as unsigned, so a stored -1 shows as 4294967295, inside the
        // page's range.
        return double(uint32_t(c.m_nRunHours)); // an unsigned count in the dialog
    case PAGE_PISTON_TEMP:
        return c.m_nPistonTemp / 10.0;
    case PAGE_COOLANT_TEMP:
        return c.m_nCoolantTemp / 10.0;
    }
    return 0;
}

// A whole number from an entry; entries that slipped past validation must not be undefined.
int64_t WholeNumber(double v) {
    // Infinity and NaN become 0. The clamp keeps the conversion within int64_t.
    if (!std::isfinite(v))
        return 0;
    return int64_t(std::clamp(v, -4.0e18, 4.0e18));
}

// Low 16 bits of a whole number, as the 16-bit fields keep it.
int16_t Low16(double v) {
    // Out-of-range values wrap instead of saturating: 70000 gives 4464.
    return int16_t(uint16_t(WholeNumber(v)));
}

} // namespace

// The product is first settled to six decimals so that an entry such as 1.15, held in binary as
// 1.1499999…, still rounds as the decimal it was.
int16_t Times10Rounded(double v) {
    if (!std::isfinite(v))
        return 0;
    // Example: 1.15 * 10 is 11.499999999999998. Settled to six decimals it becomes 11.5, which
    // rounds to 12. The clamp keeps the product finite and small enough for the scaling.
    double t = std::round(std::clamp(v, -1.0e9, 1.0e9) * 10.0 * 1.0e6) / 1.0e6;
    // Halves round away from zero on both sides: -11.5 gives -12.
    return Low16(t < 0 ? -std::floor(-t + 0.5) : std::floor(t + 0.5));
}

namespace {

void SetField(CCylinder& c, int nPage, double v) {
    switch (nPage) {
    case PAGE_EXHAUST_TEMP:
        c.m_nExhaustTemp = Low16(v);
        break;
    case PAGE_PUMP_INDEX:
        c.m_nPumpIndex = Times10Rounded(v);
        break;
    case PAGE_VIT:
        c.m_nVit = Times10Rounded(v);
        break;
    case PAGE_RUN_HOURS:
        // Kept to 32 bits and stored in the signed field; FieldValue reads it back as unsigned.
        c.m_nRunHours = int32_t(uint32_t(WholeNumber(v)));
        break;
    case PAGE_PISTON_TEMP:
        c.m_nPistonTemp = Times10Rounded(v);
        break;
    case PAGE_COOLANT_TEMP:
        c.m_nCoolantTemp = Times10Rounded(v);
        break;
    }
}

// For each position shown on a page, the cylinder index behind it.
template <typename F> void ForEachEntry(const CVavDoc& doc, bool bVEngine, F&& f) {
    // Only cylinders that have records get a position, so later positions keep their zero value.
    const int n = doc.CylindersWithRecords();
    if (bVEngine) {
        // On a V engine, bank 1 holds the second half of the cylinders. Example: with 12
        // cylinders, half is 6, so cylinder 6 appears at VEntry(1, 0).
        const int half = std::min<int>(doc.m_nCylinders / 2, CCylinderPage::kBankEntries);
        for (int a = 0; a < half; ++a) {
            if (a < n)
                f(CCylinderPage::VEntry(0, a), a);
            if (a + half < n)
                f(CCylinderPage::VEntry(1, a), a + half);
        }
    } else {
        // An in-line engine uses positions in cylinder order, up to kEntries.
        for (int i = 0; i < std::min(n, CCylinderPage::kEntries); ++i)
            f(i, i);
    }
}

} // namespace

const CCylinderPageInfo& GetCylinderPageInfo(int nPage) {
    // A page number out of range falls back to the first or last page.
    return kPages[std::clamp(nPage, 0, PAGE_COUNT - 1)];
}

bool CCylinderPage::IsEntryEnabled(int nEntry) const {
    if (nEntry < 0 || nEntry >= kEntries)
        return false;
    // On a V engine each bank takes kBankEntries positions. An entry is on when its place within
    // the bank is below half the cylinder count.
    if (m_bVEngine)
        return nEntry % kBankEntries < m_nCylinders / 2;
    return nEntry < m_nCylinders;
}

int CCylinderPage::TabImage() const {
    // Disabled entries count too, so the image shows 1 only when every value on the page is zero.
    return std::all_of(m_aValue.begin(), m_aValue.end(), [](double v) { return v == 0.0; }) ? 1 : 0;
}

bool CCylinderSheetData::Validate(int* pPage, int* pEntry) const {
    for (int p = 0; p < PAGE_COUNT; ++p) {
        const CCylinderPageInfo& info = GetCylinderPageInfo(p);
        const CCylinderPage& page = m_aPage[size_t(p)];
        for (int e = 0; e < CCylinderPage::kEntries; ++e) {
            double v = page.m_aValue[size_t(e)];
            // A value must be finite and in range, and whole where the page asks for it. Bad
            // values in disabled entries are ignored. The first bad entry in page-then-entry order
            // is reported.
            bool ok = std::isfinite(v) && v >= info.fMin && v <= info.fMax &&
                      (!info.bInteger || v == std::trunc(v));
            if (!ok && page.IsEntryEnabled(e)) {
                if (pPage)
                    *pPage = p;
                if (pEntry)
                    *pEntry = e;
                return false;
            }
        }
    }
    return true;
}

CCylinderSheetData FillCylinderSheet(const CVavDoc& doc) {
    CCylinderSheetData data;
    data.m_bVEngine = doc.m_bVEngine != 0;
    for (int p = 0; p < PAGE_COUNT; ++p) {
        CCylinderPage& page = data.m_aPage[size_t(p)];
        page.m_nCylinders = doc.m_nCylinders;
        page.m_bVEngine = data.m_bVEngine;
        ForEachEntry(doc, data.m_bVEngine, [&](int entry, int cyl) {
            page.m_aValue[size_t(entry)] = FieldValue(*doc.GetCylinder(cyl), p);
        });
    }
    return data;
}

void ApplyCylinderSheet(CVavDoc& doc, const CCylinderSheetData& data) {
    // The document is marked modified even when no value changed.
    doc.SetModifiedFlag();
    for (int p = 0; p < PAGE_COUNT; ++p) {
        const CCylinderPage& page = data.m_aPage[size_t(p)];
        ForEachEntry(doc, data.m_bVEngine, [&](int entry, int cyl) {
            SetField(*doc.GetCylinder(cyl), p, page.m_aValue[size_t(entry)]);
        });
    }
}

bool EditCylinderData(CVavDoc& doc, CUserInterface& ui) {
    CCylinderSheetData data = FillCylinderSheet(doc);
    // A cancelled sheet leaves the document unchanged and not marked modified.
    if (!ui.CylinderDataSheet(data))
        return false;
    ApplyCylinderSheet(doc, data);
    return true;
}
