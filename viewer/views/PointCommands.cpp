/*
 * Builds one cylinder's point context menu and carries out its commands: moving the cursor to a
 * stored point, writing the trace value under the cursor into a point after a yes/no question,
 * auto-calculating, smoothing and service actions picked by a held key. CPointCommands works on
 * the document's current cylinder and reports through its host. Point edits end in
 * AfterPointChange, which marks the document modified, shows the floating windows, repaints and
 * sends kHintPoints to all views. Without a user interface every question counts as no.
 */
#include "PointCommands.h"

#include "CalibrationData.h"
#include "DiagramCommands.h"
#include "DiagramTraces.h"
#include "PackedPoint.h"
#include "TdcCorrection.h"
#include "TextFormat.h"
#include "TraceDump.h"
#include "UserInterface.h"
#include "VavDoc.h"

#include <cmath>

namespace {

CMenuEntry Item(std::string strText, int nId = 0, bool bGrayed = false) {
    CMenuEntry e;
    e.strText = std::move(strText);
    e.nId = nId;
    e.bGrayed = bGrayed;
    return e;
}

CMenuEntry Separator() {
    CMenuEntry e;
    e.eKind = CMenuEntry::EKind::Separator;
    return e;
}

CMenuEntry Popup(std::string strText, std::vector<CMenuEntry> children) {
    CMenuEntry e;
    e.eKind = CMenuEntry::EKind::Popup;
    e.strText = std::move(strText);
    e.children = std::move(children);
    return e;
}

// A missing interface answers no, so nothing is changed.
bool Ask(CUserInterface* pUI, const std::string& strText, const char* pszCaption) {
    return pUI && pUI->MessageBox(strText, MbButtons::YesNo, MbIcon::Question, pszCaption) ==
                      MbResult::Yes;
}

// The pump-rise gradient in bar per degree, kept when the two angles coincide.
void UpdatePumpRise(CCylinder& c) {
    // The angles are in tenths, so the factor 10 gives a per-degree gradient: Ppmp 100, Popn 300,
    // Apmp -100 and Aopn -50 give -200 * 10 / -50 = 40; the guard avoids dividing by zero.
    if (c.m_nApmp != c.m_nAopn)
        c.m_nRpmp = int16_t((c.m_nPpmp - c.m_nPopn) * 10 / (c.m_nApmp - c.m_nAopn));
}

} // namespace

std::vector<CMenuEntry> PointContextMenu(const CCylinder& c, unsigned nCurrent) {
    // The menu shows the cylinder number counted from 1.
    const std::string cylinder = StrPrintf("Cylinder\t%u", nCurrent + 1);
    std::vector<CMenuEntry> move{Item(cylinder), Separator(),
                                 Item(StrPrintf("n(rpm)\t%6.1f", c.m_nRpm * 0.1), 0, true),
                                 Item(StrPrintf("p(ind)\t%6.1f", double(c.m_fPind)), 0, true),
                                 Item(StrPrintf("P(i) [kW]\t%6.1f", double(c.m_fPi)), 0, true)};
    struct {
        const char* pszFormat;
        int nValue;
        double dScale;
        int nId;
    } points[] = {
        {"p(ign)\t%6.1f", c.m_nPign, 0.1, 32950}, {"a(ign)\t%6.1f", c.m_nAign, 0.1, 32951},
        {"p(cmp)\t%6.1f", c.m_nPcmp, 0.1, 32952}, {"p(max)\t%6.1f", c.m_nPmax, 0.1, 32953},
        {"a(max)\t%6.1f", c.m_nAmax, 0.1, 32954}, {"p(exp)\t%6.1f", c.m_nPexp, 0.1, 32955},
        {"a(pmp)\t%6.1f", c.m_nApmp, 0.1, 32956}, {"p(opn)\t%6.1f", c.m_nPopn, 1.0, 32957},
        {"a(opn)\t%6.1f", c.m_nAopn, 0.1, 32958}, {"r(pmp)\t%6.1f", c.m_nRpmp, 1.0, 32959},
        {"p(inj)\t%6.1f", c.m_nPinj, 1.0, 32960}, {"a(inj)\t%6.1f", c.m_nAinj, 0.1, 32961},
    };
    // A point whose stored value is 0 gets no entry; p(opn), r(pmp) and p(inj) are shown unscaled,
    // the rest from tenths.
    for (const auto& p : points)
        if (p.nValue != 0)
            move.push_back(Item(StrPrintf(p.pszFormat, p.nValue * p.dScale), p.nId));
    // The end of injection, offered once the nozzle opening is known.
    if (c.m_nAopn != 0)
        move.push_back(Item(StrPrintf("L(inj)\t%6.1f", (c.m_nAopn + c.m_nLinj) * 0.1), kMoveLast));

    std::vector<CMenuEntry> apply{Item(cylinder),
                                  Separator(),
                                  Item("p(ign)/a(ign)", kApplyIgnition),
                                  Item("p(max)/a(max)", kApplyMaxPressure),
                                  Item("a(pmp)", kApplyPumpRise),
                                  Item("p(opn)/a(opn)", kApplyNozzleOpening),
                                  Item("p(inj)/a(inj)", kApplyInjection),
                                  Item("l(inj)", kApplyDuration)};
    // Both submenus start with the cylinder's title and a separator; the auto-calculate entry
    // follows at the top level.
    return {Popup("Move Cursor To", std::move(move)), Separator(),
            Popup("Apply Cursor Position To", std::move(apply)), Separator(),
            Item(StrPrintf("Auto Calculate Parameters\t(Cyl. %u)", nCurrent + 1), kAutoCalculate)};
}

// Both entries of a point move to its angle, and r(pmp) goes to a(pmp); the result is in degrees
// from the stored tenths.
double MoveCursorAngle(const CCylinder& c, int nId) {
    switch (nId) {
    case 32950:
    case 32951:
        return c.m_nAign * 0.1;
    case 32953:
    case 32954:
        return c.m_nAmax * 0.1;
    case 32955:
        return 36.0; // p(exp) is read 36 degrees after TDC
    case 32956:
    case 32959:
        return c.m_nApmp * 0.1;
    case 32957:
    case 32958:
        return c.m_nAopn * 0.1;
    case 32960:
    case 32961:
        return c.m_nAinj * 0.1;
    case 32962:
        return (c.m_nAopn + c.m_nLinj) * 0.1;
    default:
        return 0.0; // p(cmp) is read at TDC
    }
}

// lround rounds halves away from zero: 1.25 degrees gives 13 and -0.25 gives -3.
int CursorTenths(double dCursorAngle) {
    return int(std::lround(10 * dCursorAngle));
}

CPointCommands::CPointCommands(CVavDoc& doc, unsigned nCurrent, CUserInterface* pUI,
                               CPointCommandHost& host)
    : m_doc(doc), m_nCurrent(nCurrent), m_pUI(pUI), m_host(host) {}

// Callers test GetCylinder before this, since the pointer is dereferenced as it comes.
CCylinder& CPointCommands::Cylinder() const {
    return *m_doc.GetCylinder(int(m_nCurrent));
}

void CPointCommands::AfterPointChange() {
    m_doc.SetModifiedFlag();
    m_host.ShowFloatingWindows();
    m_host.Repaint();
    m_host.UpdateAllViews(kHintPoints);
}

void CPointCommands::Apply(int nId, double dCursorAngle) {
    // An unknown id or a missing cylinder returns before AfterPointChange, so nothing is marked
    // modified.
    if (nId < kApplyFirst || nId > kApplyLast || !m_doc.GetCylinder(int(m_nCurrent)))
        return;
    CCylinder& c = Cylinder();
    const int strokes = DiagramStrokes(m_doc);
    const int q = CursorTenths(dCursorAngle);
    // Pressure and fuel are read as the tooltip reads them, before any question, so the question
    // can show the new values.
    const int P = c.GetPressure((2 * q + 3600) / strokes);
    const int F = c.GetFuel(q + 1800);
    // Ids between the items act like the item before them.
    switch (nId == 32938 || nId == 32941 || nId == 32945 || nId == 32948 ? nId - 1 : nId) {
    case kApplyIgnition:
        if (Ask(m_pUI,
                StrPrintf("Would you like to preset Ignition Point ?\n  Old values\t\tNew "
                          "values\np(ign) % 5.1f\t->\t% 5.1f\na(ign) % 5.1f\t->\t% 5.1f",
                          c.m_nPign * 0.1, P * 0.1, c.m_nAign * 0.1, q * 0.1),
                kApplyValuesCaption)) {
            c.m_nPign = int16_t(P);
            c.m_nAign = int16_t(q);
            // Moving ignition changes the compression pressure, so it is recomputed for the new
            // point.
            c.m_nPcmp = PointValueSigned(c.CompressionPressure(strokes));
        }
        break;
    case kApplyMaxPressure:
        if (Ask(m_pUI,
                StrPrintf("Would you like to preset p(max) Point ?\n  Old values\t\tNew "
                          "values\np(max) % 5.1f\t->\t% 5.1f\na(max) % 5.1f\t->\t% 5.1f",
                          c.m_nPmax * 0.1, P * 0.1, c.m_nAmax * 0.1, q * 0.1),
                kApplyValuesCaption)) {
            c.m_nPmax = int16_t(P);
            c.m_nAmax = int16_t(q);
        }
        break;
    case kApplyPumpRise:
        if (Ask(m_pUI,
                StrPrintf("Would you like to preset Beginning Fuel Pressure Rise\n  Old "
                          "value\t\tNew value\na(pmp) % 5.1f\t->\t% 5.1f",
                          c.m_nApmp * 0.1, q * 0.1),
                kApplyValuesCaption)) {
            // The pump point comes from the fuel trace; the gradient, which also depends on the
            // opening point, follows it.
            c.m_nPpmp = int16_t(F);
            c.m_nApmp = int16_t(q);
            UpdatePumpRise(c);
        }
        break;
    case kApplyNozzleOpening:
        if (Ask(m_pUI,
                StrPrintf("Would you like to preset Nozzle Opening Point ?\n  Old "
                          "values\t\tNew values\np(opn) % 5.0f\t->\t% 5.0f\na(opn) % 5.1f\t->\t% "
                          "5.1f",
                          double(c.m_nPopn), double(F), c.m_nAopn * 0.1, q * 0.1),
                kApplyValuesCaption)) {
            // e.g. old a(opn) 50 and l(inj) 200 end at 250; a new a(opn) of 80 gives l(inj) 170,
            // still ending at 250.
            const int nOldOpening = c.m_nAopn;
            c.m_nPopn = int16_t(F);
            c.m_nAopn = int16_t(q);
            UpdatePumpRise(c);
            // The end of injection stays where it was.
            c.m_nLinj = int16_t(c.m_nLinj + nOldOpening - q);
        }
        break;
    case kApplyInjection:
        if (Ask(m_pUI,
                StrPrintf("Would you like to preset Max Fuel Pressure Point ?\n  Old "
                          "values\t\tNew values\np(inj) % 5.0f\t->\t% 5.0f\na(inj) % 5.1f\t->\t% "
                          "5.1f",
                          double(c.m_nPinj), double(F), c.m_nAinj * 0.1, q * 0.1),
                kApplyValuesCaption)) {
            c.m_nPinj = int16_t(F);
            c.m_nAinj = int16_t(q);
        }
        break;
    case kApplyDuration:
        // A cursor before the nozzle opening gives a negative duration.
        if (Ask(m_pUI,
                StrPrintf("Would you like to preset Fuel Injection Duration\n  Old value\t\tNew "
                          "value\nl(inj) % 5.1f\t->\t% 5.1f",
                          c.m_nLinj * 0.1, (q - c.m_nAopn) * 0.1),
                kApplyValuesCaption))
            c.m_nLinj = int16_t(q - c.m_nAopn);
        break;
    default:
        break;
    }
    // Runs after every id that passed the first check, whether the answer was yes or no.
    AfterPointChange();
}

// Returns false with nothing changed when there is no cylinder, no interface or the answer is no.
bool CPointCommands::AutoCalculate() {
    if (!m_doc.GetCylinder(int(m_nCurrent)) ||
        !Ask(m_pUI, kAutoCalculateQuestion, kAutoCalculateCaption))
        return false;
    ComputeCylinder(m_doc, int(m_nCurrent));
    AfterPointChange();
    return true;
}

// Unlike a point edit, this repaints and notifies the views but does not show the floating windows
// or set the modified flag itself.
void CPointCommands::Smooth(bool bSpikesOnly, int nFilterType,
                            const CCylinder::CFilterSettings& settings) {
    if (bSpikesOnly)
        DespikeDiagram(m_doc, int(m_nCurrent));
    else
        SmoothDiagram(m_doc, int(m_nCurrent), nFilterType, settings);
    m_host.Repaint();
    // The P-V and light-spring windows draw the same trace.
    m_host.UpdateAllViews(kHintPoints);
}

// The first held key in kServiceLetters order wins; '\0' means none is held.
char CPointCommands::ServiceLetter() const {
    const CCylinder* pCyl = m_doc.GetCylinder(int(m_nCurrent));
    for (const char* p = kServiceLetters; *p; ++p) {
        // B and F count only for a cylinder that has the trace they stand for.
        if (*p == 'B' && !(pCyl && pCyl->m_bHasPressure))
            continue;
        if (*p == 'F' && !(pCyl && pCyl->m_bHasFuel))
            continue;
        if (m_host.IsKeyDown(*p))
            return *p;
    }
    return '\0';
}

std::string CPointCommands::DeviceInfoText(const CVavDoc& doc) {
    const CDeviceInfo& d = doc.m_DeviceInfo;
    // The serial number is cut to 10 characters.
    return StrPrintf(
        "HW -> %d\n SW -> %d\n SN -> %10s\n DLL %d\n WH %d", int(d.GetHardwareVersion()),
        int(d.GetSoftwareVersion()), d.GetSerialNumber().substr(0, 10).c_str(),
        int(d.GetU32(CDeviceInfo::kDriverVersion)), int(d.GetU32(CDeviceInfo::kCounter)));
}

void CPointCommands::Service(const std::string& strDumpFolder) {
    switch (ServiceLetter()) {
    case 'M': {
        float fAngle = 0;
        bool bCurrentOnly = false;
        // Views are told only when the shift reports a change.
        if (m_host.AdjustTdcDialog(fAngle, bCurrentOnly) &&
            ShiftDiagrams(m_doc, fAngle, bCurrentOnly, int(m_nCurrent)))
            m_host.UpdateAllViews(kHintPoints);
        break;
    }
    case 'R':
        if (m_pUI)
            m_pUI->MessageBox(DeviceInfoText(m_doc), MbButtons::Ok, MbIcon::Information);
        break;
    case 'G': {
        // An empty folder writes the dump under its bare name; a failed dump returns before the
        // final repaint, the only case that skips it.
        const std::string path =
            strDumpFolder.empty() ? kTraceDumpFile : strDumpFolder + "/" + kTraceDumpFile;
        // A dump that cannot be written ends the command without a word.
        if (!WriteTraceDump(m_doc, path))
            return;
        break;
    }
    case 'T':
        if (m_pUI && m_doc.GetCylinder(int(m_nCurrent)))
            ShowCalibrationData(Cylinder(), *m_pUI);
        break;
    case 'Y': {
        // A recomputation of every cylinder is an inspection, not an edit.
        const bool bModified = m_doc.IsModified();
        ComputeAllCylinders(m_doc);
        // The flag is put back as it was, so the recomputation leaves it unchanged.
        m_doc.SetModifiedFlag(bModified);
        m_host.UpdateAllViews(kHintPoints);
        break;
    }
    default: // B, F, P, Home: only the repaint
        break;
    }
    m_host.Repaint();
}
