#pragma once

#include <array>
#include <cstdint>
#include <string>

class CCylinder;
class CUserInterface;
class CVavDoc;

// The values of the "TDC Correction Angles" page, without the page: the dialog copies these in
// and out. For a V engine entries 0..9 are bank A and 10..19 bank B (angles and order).
struct CTdcPageData {
    int m_bLinked = 0;
    int m_nBaseCylinder = 1;
    float m_fVAngle = 0;
    float m_fCorrection = 0;
    std::string m_strModified;
    std::array<float, 20> m_afAngle{};
    std::array<int, 20> m_anOrder{};
    std::array<std::string, 20> m_astrLabel;
    unsigned m_nStrokes = 2;
    unsigned m_nCount = 0;
    bool m_bVEngine = false;

    // Cylinders per bank: the count, halved for a V engine.
    int BankCount() const { return m_bVEngine ? int(m_nCount) / 2 : int(m_nCount); }
};

inline constexpr const char* kLinkedCorrectionWarning =
    "WARNING: Missing order of ignition or Linked Correction option not selected !";
inline constexpr const char* kTdcQuestionChange =
    "The original TDC correction angles will be changed.\nDo you realy want to continue ?";
inline constexpr const char* kTdcQuestionForce =
    "In case the ignition point is less one degree after TDC. Force using R2 extrapolation "
    "algorithm?";

// Text of m_tTdcModified: the C library's date text without its line end, or "Initial Adjust".
std::string TdcModifiedText(uint32_t tModified);

// Fills the page from the document (angles in degrees, order, V angle, link flag, date).
void FillTdcPage(const CVavDoc& doc, CTdcPageData& page);
// Lays the page out for n cylinders and the V flag: labels, and clears the entries no cylinder
// uses. Also sets m_nCount and m_bVEngine.
void LayoutTdcPage(CTdcPageData& page, int nCylinders, bool bVEngine);

// The page's order of ignition is complete: entries 0..count-1 in 1..count, all different.
bool TdcOrderValid(const CTdcPageData& page);
// "Refresh": every angle from the base cylinder's along the order of ignition. On an invalid
// order or base, or with the link off, shows the warning (when ui is given), changes nothing
// and returns false.
bool LinkedCorrection(CTdcPageData& page, CUserInterface* pUI);
// "Add correction": adds m_fCorrection to every angle, modulo 360.
void AddCorrection(CTdcPageData& page);
// 1 when the angles follow the order of ignition (within 10 degrees), else 0.
int CheckTdcConsistency(const CTdcPageData& page);
// OK of the sheet: writes angles, order, V angle and link flag to the document and stamps the
// modification time. A cylinder whose angle changes is emptied (its traces were measured with
// the old angle). Returns whether any cylinder was emptied.
bool ApplyTdcPage(CVavDoc& doc, const CTdcPageData& page, uint32_t tNow);

// Samples a diagram shift of fAngle degrees rotates by; outside -3600..3600 for an angle
// beyond a full turn.
int DiagramShiftSamples(float fAngle, int nStrokes);
// Diagram shift by an angle in degrees: rotates the traces and moves the TDC angle of the
// current cylinder (index) or of every cylinder. False, and nothing changed, when the angle is
// more than a full turn of samples.
bool ShiftDiagrams(CVavDoc& doc, float fAngle, bool bCurrentOnly, int nCurrent);

// Finds TDC in a cylinder's pressure trace. Rotates the trace so that its maximum lies at the
// TDC index (adjusting m_nTdcCorrection), then returns e, the correction in tenths of a degree
// still to apply (minus the angle of the TDC found).
int FindTdc(CCylinder& cyl, int nStrokes, bool bForce);
// Automatic TDC adjustment without questions: every cylinder with a pressure trace is aligned
// and recomputed. Returns the number of cylinders adjusted.
int AutoAdjustTdc(CVavDoc& doc, bool bForce);
// The menu command: asks both questions through the document's user interface, then adjusts.
// False when the user declined.
bool AutomaticTdcAdjustment(CVavDoc& doc);
