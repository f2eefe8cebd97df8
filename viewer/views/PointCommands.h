#pragma once

#include "Cylinder.h"

#include <string>
#include <vector>

class CUserInterface;
class CVavDoc;

// Command ids of the P-A view's point commands (the pop-up menu resource's numbers).
enum : int {
    kApplyFirst = 32937, // "SetPoint": 32937 ... 32949
    kApplyIgnition = 32937,
    kApplyMaxPressure = 32940,
    kApplyPumpRise = 32943,
    kApplyNozzleOpening = 32944,
    kApplyInjection = 32947,
    kApplyDuration = 32949,
    kApplyLast = 32949,
    kMoveFirst = 32950, // "GetPoint": 32950 ... 32962
    kMoveLast = 32962,
    kAutoCalculate = 32963,
};

// One item of a pop-up menu; an id of 0 is an item without a command.
struct CMenuEntry {
    enum class EKind { Item, Separator, Popup };
    EKind eKind = EKind::Item;
    std::string strText;
    int nId = 0;
    bool bGrayed = false;
    std::vector<CMenuEntry> children; // Popup
};

// The context menu of the P-A view for the current cylinder (index nCurrent): "Move Cursor To"
// with the cylinder's values (points only when not 0), "Apply Cursor Position To" and
// "Auto Calculate Parameters".
std::vector<CMenuEntry> PointContextMenu(const CCylinder& cyl, unsigned nCurrent);

// The cursor angle in degrees that a move-cursor command (32950 ... 32962) goes to.
double MoveCursorAngle(const CCylinder& cyl, int nId);

// The cursor position in tenths of a degree: 10 x angle rounded half away from zero.
int CursorTenths(double dCursorAngle);

// What the window around the point commands does for them.
class CPointCommandHost {
public:
    virtual ~CPointCommandHost() = default;
    // Whether a letter key (upper case) is held down now.
    virtual bool IsKeyDown(char cLetter) const = 0;
    // The dialog "Adjust Angle Of Ignition (Diagrams Shift)" over the values given; false on
    // Cancel.
    virtual bool AdjustTdcDialog(float& fAngle, bool& bCurrentOnly) = 0;
    // The view repaints itself.
    virtual void Repaint() = 0;
    // Every view of the document is updated with the hint.
    virtual void UpdateAllViews(int nHint) = 0;
    // The document's floating bar-plot and table windows are shown and refreshed.
    virtual void ShowFloatingWindows() = 0;
};

// The point commands, smoothing and service command of the P-A view, acting on the view's
// current cylinder. Questions and messages go to the user interface (none: every question is
// answered "No"); what concerns windows goes to the host.
class CPointCommands {
public:
    // Hint of the view updates after point changes.
    static constexpr int kHintPoints = 1;
    // The letters of the service command, in the order they are tested.
    static constexpr const char* kServiceLetters = "BFMRGTY";

    CPointCommands(CVavDoc& doc, unsigned nCurrent, CUserInterface* pUI, CPointCommandHost& host);

    // Apply commands 32937 ... 32949: asks, stores the cursor position on Yes; afterwards,
    // whatever the answer, the document is modified, its floating windows shown, the view
    // repainted and all views updated with hint 1.
    void Apply(int nId, double dCursorAngle);
    // "AutoCalculate": recomputes the cylinder's parameters on Yes, with the after-effects of
    // the apply commands; on No nothing happens. True on Yes.
    bool AutoCalculate();
    // Smooth Diagram: with bSpikesOnly (Shift held) the spikes are removed, otherwise the trace
    // is smoothed with the filter type and settings.
    void Smooth(bool bSpikesOnly, int nFilterType, const CCylinder::CFilterSettings& settings);
    // The service command (Home, Ctrl+Shift+letters): the first letter held of B, F, M, R, G,
    // T, Y acts. strDumpFolder is where "Dump.txt" goes (empty: the current folder).
    void Service(const std::string& strDumpFolder = {});

    // The letter that acts now ('\0' when none, which only repaints).
    char ServiceLetter() const;
    // The R key's message about the instrument.
    static std::string DeviceInfoText(const CVavDoc& doc);

private:
    CCylinder& Cylinder() const;
    void AfterPointChange();

    CVavDoc& m_doc;
    unsigned m_nCurrent;
    CUserInterface* m_pUI;
    CPointCommandHost& m_host;
};

inline constexpr const char* kApplyValuesCaption = "Apply Values";
inline constexpr const char* kAutoCalculateQuestion =
    "Are you sure you want to auto calculate parameters ?";
inline constexpr const char* kAutoCalculateCaption = "Automatic Calculation";
