#pragma once

#include "DrawContext.h"
#include "ReportSettings.h"

#include <cstdint>
#include <string>

class CVavDoc;

// Draws the report of one document, one printed page at a time, in the device units of the
// page's printable rectangle: page 1 is page A (title), page 2 page B (engine total state),
// page k >= 3 the configured page k - 2. Every page gets the footer with its label and the
// logo. The screen report of the report window is drawn here too.
class CReportRenderer {
public:
    // tNow is the time the report is made (the page font is sized with it, page A prints it).
    CReportRenderer(const CVavDoc& doc, const CReportSettings& settings, int64_t tNow);

    // Configured pages + 2.
    int PageCount() const;
    // "  Page A", "  Page B", "  Page  1" ...
    static std::string PageLabel(int nPage);

    // A page whose page font cannot reach height 8 stays blank, footer and logo included.
    void PrintPage(CDrawContext& dc, int nPage, const CRect& rcPage) const;

    // One bar plot of a bar-plot page (or of the screen report): the bar-plot parameter
    // index, its rectangle, absolute or relative with the limit zones.
    void DrawBarPlot(CDrawContext& dc, int nBarIndex, const CRect& rc, bool bRelative) const;

    // "On Screen Rep": two columns of bar plots, then a P-alpha and a P-V block per cylinder,
    // from the top of the client area.
    void DrawScreenReport(CDrawContext& dc) const;

    // The report window's caption and the PDF's title: "ship: [type-id]-Default Report".
    static std::string Caption(const CVavDoc& doc);

private:
    void DrawFooter(CDrawContext& dc, int nPage, const CRect& rcPage) const;

    const CVavDoc& m_doc;
    CReportSettings m_settings;
    int64_t m_tNow;
};
