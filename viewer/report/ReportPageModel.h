#pragma once

#include "ReportSetup.h"

#include <array>
#include <string>

class CUserInterface;

// What the "Report Pages Setup" dialog shows of the page it is on, besides the page count and
// the two cylinder numbers (which the dialog exchanges with range checks).
struct CReportPageControls {
    bool bDiagram = false; // "Diagram" checked, else "Barplot"
    bool bUpperPA = true;  // upper pair: "PA" checked, else "PV"
    bool bLowerPA = false;
    std::array<int, kBarsPerPage> anChart{};     // list selections, -1 for none
    std::array<bool, kBarsPerPage> abRelative{}; // "Relative" check boxes
    friend bool operator==(const CReportPageControls&, const CReportPageControls&) = default;
};

// The rules of the "Report Pages Setup" dialog without the dialog: it works on copies of a
// document's page records and page count, which only OK hands back.
class CReportPageModel {
public:
    // The text of the range check when a number is refused.
    static std::string RangeMessage(int nMin, int nMax);

    // Takes the document's setup; a page count of 0 (a new document) gives the default set.
    void Init(const CReportSetup& pages, int nPages, int nCylinderCount, bool bAnyFuel);

    // Puts record m_nPage into the controls and the two cylinder numbers.
    void ShowPage();
    // Takes the controls back into record m_nPage; bytes of the other page style are kept.
    void StorePage();
    // The range checks of the edit fields: page count 1..25, cylinders 1..count. Empty when
    // all hold, else the message the framework shows (the first field that fails).
    std::string Validate() const;

    // "Barplot" / "Diagram": the shown record's style, then shown again without storing.
    void OnPageStyle(bool bDiagram);
    // "PA" / "PV" of the upper or lower diagram: straight into the shown record.
    void OnDiagramKind(bool bUpper, bool bPA);

    // Navigation: each validates first (false and the message through pUI when a field is
    // out of range; nothing changes), stores the shown page and shows the new one.
    bool OnNextPage(CUserInterface* pUI);
    bool OnPreviousPage(CUserInterface* pUI);
    bool OnLastPage(CUserInterface* pUI);
    // "Default Set".
    void OnDefaultSet();
    // "Read": asks for a report pages file; a file that cannot be opened is ignored.
    bool OnRead(CUserInterface& ui);
    // "Save": validates, stores the shown page, asks for a file and writes it.
    bool OnSave(CUserInterface& ui);
    // OK: validates and stores the shown page; false keeps the dialog open.
    bool OnOK(CUserInterface* pUI);

    // " Page %2d " of the shown page, written in the frame's corner.
    std::string PageLabel() const;

    // The dialog's data.
    int m_nPages = 3;
    int m_nPage = 0;
    int m_nUpperCylinder = 1;
    int m_nLowerCylinder = 1;
    CReportSetup m_Pages;
    int m_nCylinderCount = 1;
    bool m_bAnyFuel = false;
    CReportPageControls m_Controls;

private:
    bool Check(CUserInterface* pUI) const;
};
