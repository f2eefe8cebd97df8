#pragma once

#include <array>
#include <cstdint>
#include <string>

class CUserInterface;
class CVavDoc;

// The six pages of the "Additional Cylinder Data" sheet, in tab order.
enum ECylinderPage {
    PAGE_EXHAUST_TEMP = 0,
    PAGE_PUMP_INDEX,
    PAGE_VIT,
    PAGE_RUN_HOURS,
    PAGE_PISTON_TEMP,
    PAGE_COOLANT_TEMP,
    PAGE_COUNT
};

struct CCylinderPageInfo {
    const char* pszTitle;   // tab title
    const char* pszPrompt;  // prompt line of the in-line page
    const char* pszPromptV; // prompt line of the V-engine page
    double fMin, fMax;      // accepted range of an entry
    bool bInteger;          // entries are integers
    bool bTimes10;          // stored as the entered number times 10
};

const CCylinderPageInfo& GetCylinderPageInfo(int nPage);

// An entry of a field kept times 10: the number times 10, rounded half away from zero, kept to
// 16 bits.
int16_t Times10Rounded(double v);

// One page: 20 entries. In-line engines: entry i is cylinder i + 1. V engines show two columns
// of ten: entries 0…9 are bank A, 10…19 bank B.
struct CCylinderPage {
    static constexpr int kEntries = 20;
    static constexpr int kBankEntries = 10;

    std::array<double, kEntries> m_aValue{};
    int m_nCylinders = 0;
    bool m_bVEngine = false;

    static int VEntry(int nBank, int a) { return nBank * kBankEntries + a; }
    // Edits at the cylinder count and above are disabled (per bank for a V engine).
    bool IsEntryEnabled(int nEntry) const;
    // Tab image: 1 when every entry is 0, otherwise 0.
    int TabImage() const;
};

struct CCylinderSheetData {
    bool m_bVEngine = false;
    std::array<CCylinderPage, PAGE_COUNT> m_aPage;

    // True when every enabled entry lies in its page's range; otherwise the page and entry of
    // the first that does not.
    bool Validate(int* pPage = nullptr, int* pEntry = nullptr) const;
};

// Fills the pages from the document's cylinders (fields kept × 10 are shown divided by 10).
CCylinderSheetData FillCylinderSheet(const CVavDoc& doc);
// OK of the sheet: the document is marked modified and every shown cylinder takes the entries.
// Fields kept × 10 take the entered number × 10 rounded half away from zero, kept to 16 bits.
void ApplyCylinderSheet(CVavDoc& doc, const CCylinderSheetData& data);
// The "&Additional Cylinder Parameters" command: the sheet over the document's cylinders,
// applied on OK. False on Cancel.
bool EditCylinderData(CVavDoc& doc, CUserInterface& ui);
