/*
 * Draws report pages onto a draw context. PrintPage lays out the page with CReportGeometry and
 * sizes the page font against the sizing text. It then hands page 1 to the title page, page 2 to
 * the engine-state page, and later pages to either two CReportDiagram halves or up to six bar
 * plots chosen by the page record, followed by the footer and logo. DrawBarPlot fills a CBar from
 * the document and settings. DrawScreenReport reuses it and CReportDiagram at fixed positions for
 * the report window.
 */
#include "ReportRenderer.h"

#include "Bar.h"
#include "BarParameters.h"
#include "EngineStatePage.h"
#include "ReportDiagram.h"
#include "ReportGeometry.h"
#include "ReportLogo.h"
#include "ReportSetup.h"
#include "TextFormat.h"
#include "TitlePage.h"
#include "VavDoc.h"

#include <algorithm>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The text whose extent in the page font keeps the diagrams clear of the parameter lists.
std::string ZerosText(const CVavDoc& doc) {
    // With a reference loaded the lists get 25 zeros of room, otherwise 18.
    return std::string(doc.m_bReference ? 25 : 18, '0');
}

} // namespace

CReportRenderer::CReportRenderer(const CVavDoc& doc, const CReportSettings& settings, int64_t tNow)
    : m_doc(doc), m_settings(settings), m_tNow(tNow) {}

int CReportRenderer::PageCount() const {
    // Pages A and B come before the configured pages.
    return ConfiguredPages(m_doc) + 2;
}

std::string CReportRenderer::PageLabel(int nPage) {
    // Page 1 gives "  Page A", page 2 gives "  Page B", and page 5 gives "  Page  3".
    return nPage >= 3 ? StrPrintf("  Page %2d", nPage - 2)
                      : StrPrintf("  Page %c", char('A' + nPage - 1));
}

std::string CReportRenderer::Caption(const CVavDoc& doc) {
    return doc.m_strShipName + ": [" + doc.m_strEngineType + "-" + doc.m_strEngineId + "]-" +
           "Default Report";
}

void CReportRenderer::PrintPage(CDrawContext& dc, int nPage, const CRect& rc) const {
    // Page numbers start at 1, so 0 or a negative number draws nothing.
    if (nPage < 1)
        return;
    const CReportGeometry g = CReportGeometry::Of(rc);
    const int H = rc.Height();
    const std::string strSizing = SizingText(m_doc.m_strEngineType, m_tNow);
    // The font starts at H/45 and shrinks until the sizing text fits in half the upper diagram's
    // width. For example, H = 4500 starts at height 100.
    const int hp = FitFont(dc, ReportFont(H / 45), [&] {
        return TextWidth(dc, strSizing) <= int(0.5 * (g.rcUpper.right - g.rcUpper.left));
    });
    // The page stays blank, and FitFont has put back the previously selected font.
    if (hp == 0)
        return;
    // This is remembered so the lower diagram starts from the page font again, since drawing the
    // upper one may select other fonts.
    const CFontSpec pageFont = dc.GetFont();
    dc.SetTextColor(kBlack);
    dc.SetBkColor(kWhite);

    if (nPage == 1) {
        CTitlePage(m_doc, m_settings.bMarine, m_tNow).DrawTitlePage(dc, rc);
    } else if (nPage == 2) {
        CEngineStatePage(m_doc, m_settings.results.limits, m_settings.bMarine)
            .DrawEngineStatePage(dc, rc);
    } else {
        // Configured pages start at record 0, so page 3 reads record 0.
        const CPageRecord rec = GetPageRecord(m_doc.m_ReportSetup, nPage - 3);
        // This is measured in the page font, before any diagram changes the font.
        const CSize szZeros = dc.GetTextExtent(ZerosText(m_doc));
        if (rec.IsDiagramPage()) {
            const CReportDiagram diagram(m_doc, m_settings.bMarine, hp, szZeros);
            diagram.DrawReportDiagram(dc, g.rcUpper, rec.UpperIsPA(), rec.UpperCylinder());
            dc.SetFont(pageFont);
            diagram.DrawReportDiagram(dc, g.rcLower, rec.LowerIsPA(), rec.LowerCylinder());
        } else {
            for (int i = 0; i < kBarsPerPage; ++i) {
                const int c = rec.Chart(i);
                // A chart number out of range leaves its slot empty.
                if (c >= 0 && c < kChartCount)
                    DrawBarPlot(dc, kCharts[size_t(c)].nBarIndex, g.rcBars[size_t(i)],
                                rec.IsRelative(i));
            }
        }
    }

    DrawFooter(dc, nPage, rc);
    ReportLogo().Draw(dc, g.rcLogo);
}

void CReportRenderer::DrawFooter(CDrawContext& dc, int nPage, const CRect& rc) const {
    const CReportGeometry g = CReportGeometry::Of(rc);
    // The footer font is H/70 whatever the fitted page font is; for example, H = 7000 gives 100.
    dc.SetFont(ReportFont(rc.Height() / 70));
    dc.SetTextColor(kBlack);
    dc.SetBkColor(kWhite);
    const std::string s = "Ship Name:" + m_doc.m_strShipName + PageLabel(nPage);
    const CSize sz = dc.GetTextExtent(s);
    // The text is right-aligned at nFooterRight, and its top lies two text heights below
    // nFooterTop.
    dc.TextOut(g.nFooterRight - sz.cx, g.nFooterTop + 2 * sz.cy, s);
}

void CReportRenderer::DrawBarPlot(CDrawContext& dc, int nBarIndex, const CRect& rc,
                                  bool bRelative) const {
    CBar bar;
    // When FillBar fails, the rectangle is left empty.
    if (!FillBar(bar, m_doc, nBarIndex, EBarUnit::Report, m_settings.results))
        return;
    // The background is white on a printer and light grey on screen.
    bar.m_crBackground = dc.IsPrinting() ? kWhite : RGB(0xC0, 0xC0, 0xC0);
    bar.m_rcArea = rc;
    if (!bRelative) {
        bar.Draw(dc, true);
        return;
    }
    // Every parameter has a relative form on the report, angles included; the axis spans at
    // least -5 … +5 % so that small deviations do not look large.
    bar.m_bShowLimits = true;
    bar.m_strUnit = " [%]";
    bar.MakeRelative();
    // Without a scale the bar plot is not drawn.
    if (!bar.ComputeScale())
        return;
    // A scale of -2 … +3 becomes -5 … +5, and -12 … +1 becomes -12 … +5.
    bar.m_fMax = std::max(bar.m_fMax, 5.0f);
    bar.m_fMin = std::min(bar.m_fMin, -5.0f);
    bar.Draw(dc, false);
}

void CReportRenderer::DrawScreenReport(CDrawContext& dc) const {
    // A pitch 20 units larger than the plot height leaves a gap between rows.
    constexpr int kPitch = 320;
    constexpr int kHeight = 300;
    struct CScreenBar {
        int nChart;
        bool bRelative;
    };
    // Chart numbers (of the setup dialog's list) of the two columns.
    static const CScreenBar kLeft[] = {
        {0, false}, {1, false}, {2, false},  {3, false},  {4, false},  {5, false}, {6, false},
        {8, false}, {9, false}, {13, false}, {15, false}, {17, false}, {19, false}};
    static const CScreenBar kRight[] = {
        {0, true},   {1, true},   {2, true},   {3, true},   {7, false},  {5, true}, {10, false},
        {11, false}, {12, false}, {14, false}, {16, false}, {18, false}, {19, true}};
    int y = 0;
    // Thirteen rows of pairs, so the bar section ends at y = 13 * 320 = 4160.
    for (size_t i = 0; i < std::size(kLeft); ++i, y += kPitch) {
        // The left column spans x 5 … 310 and the right column 324 … 629.
        DrawBarPlot(dc, kCharts[size_t(kLeft[i].nChart)].nBarIndex, {5, y, 310, y + kHeight},
                    kLeft[i].bRelative);
        DrawBarPlot(dc, kCharts[size_t(kRight[i].nChart)].nBarIndex, {324, y, 629, y + kHeight},
                    kRight[i].bRelative);
    }

    dc.SetFont(ReportFont(12));
    const CSize szZeros = dc.GetTextExtent(ZerosText(m_doc));
    // The fixed font height 10 takes the place of a fitted page font height.
    const CReportDiagram diagram(m_doc, m_settings.bMarine, 10, szZeros);
    // Each cylinder gets two blocks, P-alpha then P-V, each kPitch high. The list comes first,
    // then a framed diagram shifted right by the zeros' width and 50 down.
    for (int c = 0; c < ReportCylinders(m_doc); ++c) {
        const CCylinder& cyl = *m_doc.GetCylinder(c);
        for (const bool bPA : {true, false}) {
            diagram.DrawCylinderList(dc, {5, y, 629, y + kPitch}, cyl, c);
            const CRect rc{5 + szZeros.cx, y + 50, 629, y + kPitch};
            dc.FrameRect(rc, kBlack);
            diagram.DrawDiagram(dc, rc, bPA, c, 10);
            y += kPitch;
        }
    }
}
