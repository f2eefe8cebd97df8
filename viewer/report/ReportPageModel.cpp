/*
 * Keeps the state of the Report Pages Setup dialog as a working copy of the page records, one of
 * which is shown at a time in m_Controls and the two cylinder fields. ShowPage copies record
 * m_nPage into the controls and StorePage writes them back. Navigation, Save and OK first pass
 * Validate through Check, and only then store and move or write, so a refused field leaves the
 * records untouched. The style and diagram-kind buttons write straight into the shown record.
 */
#include "ReportPageModel.h"

#include "TextFormat.h"
#include "UserInterface.h"

#include <algorithm>

std::string CReportPageModel::RangeMessage(int nMin, int nMax) {
    return StrPrintf("Please enter an integer between %d and %d.", nMin, nMax);
}

void CReportPageModel::Init(const CReportSetup& pages, int nPages, int nCylinderCount,
                            bool bAnyFuel) {
    m_Pages = pages;
    m_nPages = nPages;
    m_nPage = 0;
    // This is clamped to at least 1 because ShowPage takes stored cylinder indices modulo this
    // count.
    m_nCylinderCount = std::max(1, nCylinderCount);
    m_bAnyFuel = bAnyFuel;
    // A page count below 1 can only come from a damaged file; it gets the default set too.
    if (m_nPages <= 0)
        SetDefaultPages(m_Pages, m_nPages, m_nCylinderCount, m_bAnyFuel);
    ShowPage();
}

void CReportPageModel::ShowPage() {
    const CPageRecord rec = GetPageRecord(m_Pages, m_nPage);
    m_Controls.bDiagram = rec.IsDiagramPage();
    if (m_Controls.bDiagram) {
        m_Controls.bUpperPA = rec.UpperIsPA();
        m_Controls.bLowerPA = rec.LowerIsPA();
        // Records hold zero-based cylinders, and the modulo keeps a stored index in range. For
        // example, index 5 with 4 cylinders shows cylinder 2.
        m_nUpperCylinder = rec.UpperCylinder() % m_nCylinderCount + 1;
        m_nLowerCylinder = rec.LowerCylinder() % m_nCylinderCount + 1;
        return;
    }
    for (int i = 0; i < kBarsPerPage; ++i) {
        const int nByte = rec.b[CPageRecord::kBarChart + size_t(i)];
        // A stored chart number at or above kChartCount is shown as chart 0.
        m_Controls.anChart[size_t(i)] = nByte < kChartCount ? nByte : 0;
        m_Controls.abRelative[size_t(i)] = rec.IsRelative(i);
    }
}

void CReportPageModel::StorePage() {
    CPageRecord rec = GetPageRecord(m_Pages, m_nPage);
    if (m_Controls.bDiagram) {
        rec.SetDiagrams(m_Controls.bUpperPA, m_nUpperCylinder - 1, m_Controls.bLowerPA,
                        m_nLowerCylinder - 1);
    } else {
        rec.b[CPageRecord::kStyle] = 0;
        // A list selection of -1 (none) is stored as chart 0 because of the max.
        for (int i = 0; i < kBarsPerPage; ++i)
            rec.SetBar(i, std::max(0, m_Controls.anChart[size_t(i)]),
                       m_Controls.abRelative[size_t(i)]);
    }
    SetPageRecord(m_Pages, m_nPage, rec);
}

std::string CReportPageModel::Validate() const {
    // The page count is checked first, so its message wins when both the count and a cylinder
    // fail.
    if (m_nPages < 1 || m_nPages > kMaxConfiguredPages)
        return RangeMessage(1, kMaxConfiguredPages);
    // The cylinder fields take part only while they are shown.
    if (m_Controls.bDiagram && (m_nUpperCylinder < 1 || m_nUpperCylinder > m_nCylinderCount ||
                                m_nLowerCylinder < 1 || m_nLowerCylinder > m_nCylinderCount))
        return RangeMessage(1, m_nCylinderCount);
    return {};
}

bool CReportPageModel::Check(CUserInterface* pUI) const {
    const std::string strWhy = Validate();
    if (strWhy.empty())
        return true;
    // Without a UI the check still fails, just without a message.
    if (pUI)
        pUI->MessageBox(strWhy, MbButtons::Ok, MbIcon::Warning);
    return false;
}

void CReportPageModel::OnPageStyle(bool bDiagram) {
    CPageRecord rec = GetPageRecord(m_Pages, m_nPage);
    // Only the style byte changes. ShowPage then reloads the controls from the record, so control
    // edits on this page that were not yet stored are replaced.
    rec.b[CPageRecord::kStyle] = bDiagram ? 1 : 0;
    SetPageRecord(m_Pages, m_nPage, rec);
    ShowPage();
}

void CReportPageModel::OnDiagramKind(bool bUpper, bool bPA) {
    CPageRecord rec = GetPageRecord(m_Pages, m_nPage);
    // The control is set directly afterwards, so no ShowPage is needed.
    rec.b[bUpper ? CPageRecord::kUpperKind : CPageRecord::kLowerKind] = bPA ? 1 : 0;
    SetPageRecord(m_Pages, m_nPage, rec);
    (bUpper ? m_Controls.bUpperPA : m_Controls.bLowerPA) = bPA;
}

bool CReportPageModel::OnNextPage(CUserInterface* pUI) {
    if (!Check(pUI))
        return false;
    StorePage();
    // The page count grows up to its own limit, so every page of the largest default set
    // (25 pages) can be reached and none is dropped.
    if (m_nPage == m_nPages - 1)
        m_nPages = std::min(m_nPages + 1, kMaxConfiguredPages);
    // On the last of 3 pages (m_nPage 2), the count becomes 4 and the page becomes 3. With 25
    // pages on page 24, the count stays 25 and the page stays 24.
    m_nPage = std::min({m_nPage + 1, m_nPages - 1, kMaxConfiguredPages - 1});
    ShowPage();
    return true;
}

bool CReportPageModel::OnPreviousPage(CUserInterface* pUI) {
    if (!Check(pUI))
        return false;
    StorePage();
    // On page 0 the page stays 0, but it is still stored and shown again.
    m_nPage = std::max(0, m_nPage - 1);
    ShowPage();
    return true;
}

bool CReportPageModel::OnLastPage(CUserInterface* pUI) {
    if (!Check(pUI))
        return false;
    StorePage();
    // The count is cut so that it ends at the shown page. Records beyond it keep their bytes in
    // m_Pages.
    m_nPages = m_nPage + 1;
    ShowPage();
    return true;
}

void CReportPageModel::OnDefaultSet() {
    // This resets the count and records the same way Init does for a count below 1. m_nPage is
    // kept.
    SetDefaultPages(m_Pages, m_nPages, m_nCylinderCount, m_bAnyFuel);
    ShowPage();
}

bool CReportPageModel::OnRead(CUserInterface& ui) {
    CFileDialogRequest req;
    req.strTitle = "Read Report Pages Setup";
    req.strFilter = kRpgFilter;
    const CFileDialogResult res = ui.FileDialog(req);
    // A cancelled dialog or an unopenable file returns false with nothing changed. A read file
    // restarts on page 0.
    if (!res.bAccepted || !ReadRpgFile(res.strPath, m_nPages, m_Pages))
        return false;
    m_nPage = 0;
    ShowPage();
    return true;
}

bool CReportPageModel::OnSave(CUserInterface& ui) {
    if (!Check(&ui))
        return false;
    StorePage();
    CFileDialogRequest req;
    req.bSave = true;
    req.strTitle = "Save Report Pages Setup";
    req.strFilter = kRpgFilter;
    req.bReadOnlyOption = true;
    const CFileDialogResult res = ui.FileDialog(req);
    if (!res.bAccepted)
        return false;
    // Only Written returns true. Each failure result shows its own message box and keeps the
    // dialog's data.
    switch (WriteRpgFile(res.strPath, m_nPages, m_Pages, res.bReadOnly)) {
    case ERpgWrite::Written:
        return true;
    case ERpgWrite::ReadOnly:
        ui.MessageBox("Inaccessible Read Only File !", MbButtons::Ok, MbIcon::Warning);
        return false;
    case ERpgWrite::Failed:
        ui.MessageBox("File could not be Saved.\nCheck disk space or write protection!",
                      MbButtons::Ok, MbIcon::Error);
        return false;
    }
    // This is reached only for a result outside the enum's listed values.
    return false;
}

bool CReportPageModel::OnOK(CUserInterface* pUI) {
    if (!Check(pUI))
        return false;
    StorePage();
    return true;
}

std::string CReportPageModel::PageLabel() const {
    // %2d pads one-digit numbers, so page index 2 gives " Page  3 ".
    return StrPrintf(" Page %2d ", m_nPage + 1);
}
