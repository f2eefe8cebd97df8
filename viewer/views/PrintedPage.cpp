/*
 * Lays out a printed diagram page: a caption and header text from the document's ship, engine and
 * date fields, the diagram rectangle below the header, its frame, and a parameter table with one
 * row per selected cylinder plus its reference row when one is shown. DrawPageHeader has to run
 * first, because the rectangle it returns sizes the diagram and, on landscape pages, sets the top
 * of the table in DrawParameterTable. Every position comes from the page rectangle and the current
 * font's text extents, so the same code works for any page size.
 */
#include "PrintedPage.h"

#include "ParameterCatalog.h"
#include "VavDoc.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

std::string DiagramCaption(const CVavDoc& doc, EDiagramKind eKind) {
    // Only the first two characters of the engine id are used; a shorter id is taken whole.
    std::string s =
        doc.m_strShipName + ": [" + doc.m_strEngineType + "-" + doc.m_strEngineId.substr(0, 2);
    switch (eKind) {
    case EDiagramKind::PA:
        return s + "]P-A";
    case EDiagramKind::PV:
        return s + "]P-V";
    case EDiagramKind::LightSpring:
        // Unlike the other two suffixes, the light-spring suffix has a space after the bracket.
        return s + "] LightSpring";
    }
    return s;
}

std::string FormatPageDate(uint32_t t) {
    std::time_t tt = std::time_t(t);
    std::tm tm{};
    // Converts the seconds value to local time; %B writes the month name in full.
    localtime_r(&tt, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%B %d, %Y", &tm);
    return buf;
}

std::vector<std::string> PageHeaderLines(const CVavDoc& doc, EDiagramKind eKind, bool bMarine,
                                         const CPageReference& ref) {
    bool bLs = eKind == EDiagramKind::LightSpring;
    std::vector<std::string> lines(4);
    lines[0] = "File Name:" + doc.GetTitle();
    // Light-spring pages use labels without a trailing space, and "Plant:" instead of "Plant
    // Name:".
    if (bLs)
        lines[1] = (bMarine ? "Ship Name:" : "Plant:") + doc.m_strShipName;
    else
        lines[1] = (bMarine ? "Ship Name: " : "Plant Name: ") + doc.m_strShipName;
    lines[2] = "Engine Type:" + doc.m_strEngineType;
    lines[3] = "Date: " + FormatPageDate(doc.m_tMeasured);
    // With a reference shown, each of the four lines gets the matching reference value appended in
    // parentheses.
    if (ref.bShown) {
        lines[0] += "  (Ref:" + ref.strFileName + ")";
        lines[1] += "  (Ref:" + ref.strShipName + ")";
        lines[2] += "  (Ref:" + ref.strEngineType + ")";
        lines[3] += "  (Ref: " + FormatPageDate(ref.tMeasured) + ")";
    }
    return lines;
}

CRect DrawPageHeader(CDrawContext& dc, const CRect& rcPage, const CVavDoc& doc, EDiagramKind eKind,
                     bool bMarine, const CPageReference& ref) {
    const int L = rcPage.left, T = rcPage.top, R = rcPage.right, B = rcPage.bottom;
    const int W = R - L, H = B - T;
    bool bLs = eKind == EDiagramKind::LightSpring;
    // The font height is a fiftieth of the page height; light-spring pages ask for weight 400 and
    // the others pass 0.
    dc.SetFont({"Times New Roman", H / 50, bLs ? 400 : 0, false});
    int cy = 0;
    int k = 2;
    // Each line is centred horizontally, and the lines are stacked one text height apart starting
    // at row 2, so they fill rows 2 to 5 and cy ends as the last line's height.
    for (const std::string& line : PageHeaderLines(doc, eKind, bMarine, ref)) {
        CSize ext = dc.GetTextExtent(line);
        cy = ext.cy;
        dc.TextOut(L + (W - ext.cx) / 2, T + k * ext.cy, line);
        ++k;
    }
    CRect rc;
    // The diagram starts at row 7, which leaves one blank line under the header.
    rc.top = T + 7 * cy;
    // Portrait pages run the diagram across the width down to about 45% of the height, leaving the
    // lower half for the table; landscape pages run it to 5% above the bottom and end it at about
    // 45% of the width, or about 83% on light-spring pages.
    if (W < H) {
        rc.left = L + W / 10;
        rc.right = R - W / 20;
        rc.bottom = T + int(H * 0.45454545454545453);
    } else {
        rc.left = L + W / 20;
        rc.right = L + int(W * (bLs ? 0.8333333333333334 : 0.45454545454545453));
        rc.bottom = B - H / 20;
    }
    return rc;
}

void DrawDiagramFrame(CDrawContext& dc, const CRect& rc) {
    // Draws the four edges as one closed path with a solid black pen two units wide.
    dc.SetPen({EPenStyle::Solid, 2, RGB(0, 0, 0)});
    dc.MoveTo(rc.left, rc.top);
    dc.LineTo(rc.right, rc.top);
    dc.LineTo(rc.right, rc.bottom);
    dc.LineTo(rc.left, rc.bottom);
    dc.LineTo(rc.left, rc.top);
}

std::string TableRowLabel(const CVavDoc& doc, int i, bool bReference) {
    const char* pszKind = bReference ? "Ref" : "Cyl";
    // A reference row is labelled after the reference measurement's own engine.
    const bool bV = bReference ? doc.m_RefHeader.m_bVEngine != 0 : doc.m_bVEngine != 0;
    const int n = bReference ? doc.m_RefHeader.m_nCylinders : doc.m_nCylinders;
    char buf[48];
    // V engines number each bank separately: with 12 cylinders nBank is 6, so index 7 becomes "Cyl
    // B2"; in-line engines read "Cyl  8", with two spaces.
    if (bV && n >= 2) {
        int nBank = n / 2;
        std::snprintf(buf, sizeof buf, "%s %c%d", pszKind, 'A' + i / nBank, i % nBank + 1);
    } else {
        std::snprintf(buf, sizeof buf, "%s  %d", pszKind, i + 1);
    }
    return buf;
}

std::vector<std::string> TableRowCells(const CCylinder& c) {
    // Stored tenths are scaled to units. The last three columns are ignition minus opening,
    // opening minus pump start, and the pump angle; for example, m_nAign -20 and m_nAopn -60 give
    // 4.0.
    const double v[15] = {c.m_nRpm * 0.1,
                          c.m_fPind,
                          c.m_fPi,
                          c.m_nPign * 0.1,
                          c.m_nAign * 0.1,
                          c.m_nPcmp * 0.1,
                          c.m_nPmax * 0.1,
                          c.m_nAmax * 0.1,
                          c.m_nPexp * 0.1,
                          double(c.m_nExhaustTemp),
                          c.m_nPumpIndex * 0.1,
                          c.m_nVit * 0.1,
                          (c.m_nAign - c.m_nAopn) * 0.1,
                          (c.m_nAopn - c.m_nApmp) * 0.1,
                          c.m_nApmp * 0.1};
    std::vector<std::string> cells;
    char buf[64];
    for (double d : v) {
        std::snprintf(buf, sizeof buf, "%6.1f", d);
        // Each cell is cut to six characters so that every column keeps the same width.
        cells.push_back(std::string(buf).substr(0, 6));
    }
    // The sixteenth cell is the opening pressure, printed without decimals.
    std::snprintf(buf, sizeof buf, "%6.0f", double(c.m_nPopn));
    cells.push_back(std::string(buf).substr(0, 6));
    return cells;
}

void DrawParameterTable(CDrawContext& dc, const CRect& rcPage, const CRect& rcDiagram,
                        const CVavDoc& doc, EDiagramKind eKind, bool bReferenceShown) {
    const int L = rcPage.left, T = rcPage.top, R = rcPage.right, B = rcPage.bottom;
    const int W = R - L, H = B - T;
    int x0, y0;
    // Portrait tables sit under the diagram at half the page height; landscape tables start at
    // about 48% of the width, level with the diagram top.
    if (W < H) {
        x0 = L + W / 10;
        y0 = T + H / 2;
    } else {
        x0 = L + int(W * 0.47619047619047616);
        y0 = rcDiagram.top;
    }
    int xe = R - W / 20;
    // The span up to 5% from the right edge is split into 17 columns: column 0 holds the row label
    // and the 16 cells follow it.
    int c = (xe - x0) / 17;
    int cw = int((xe - x0) * 0.058823529411764705);
    // P-V pages use a fixed font height of 36; the others use a height relative to the page.
    dc.SetFont({"Times New Roman", eKind == EDiagramKind::PV ? 36 : H / 80, 0, false});
    dc.SetTextColor(RGB(0, 0, 0));
    int th = dc.GetTextExtent("0").cy;
    int k = 1;
    // Entries 9 and 10 are skipped so that the 16 headings line up with the 16 cells. Headings
    // alternate between two rows by entry parity so that neighbouring labels do not overlap.
    for (int e = 0; e <= 17; ++e) {
        if (e == 9 || e == 10)
            continue;
        std::string label = e == 0 ? std::string("RPM") : std::string(GetParamInfo(e).strLabel);
        dc.TextOut(x0 + k * cw, e % 2 == 0 ? y0 : y0 + th, label);
        ++k;
    }
    // Data rows start two text heights below the top of the headings and take one text height
    // each.
    int y = y0 + 2 * th;
    auto row = [&](const CCylinder& cyl, COLORREF cr, int i, bool bRef) {
        // Each row is drawn in the device's curve colour for the cylinder's colour, so it matches
        // the cylinder's trace.
        dc.SetTextColor(dc.CurveColor(cr));
        // The label keeps all its characters: cylinders 10 to 20 must not read as 1 or 2.
        dc.TextOut(x0, y, TableRowLabel(doc, i, bRef));
        std::vector<std::string> cells = TableRowCells(cyl);
        for (size_t col = 0; col < cells.size(); ++col)
            dc.TextOut(x0 + int(col + 1) * c, y, cells[col]);
        y += th;
    };
    const int n = doc.CylindersWithRecords();
    // Only selected cylinders get a row; a reference row follows only when the reference has a
    // record at the same index.
    for (int i = 0; i < n; ++i) {
        const CCylinder& cyl = *doc.m_arrCylinders[i];
        if (!cyl.m_bSelected)
            continue;
        row(cyl, cyl.m_crColor, i, false);
        if (bReferenceShown && i < doc.RefCylinderRecords()) {
            const CCylinder& ref = *doc.m_arrRefCylinders[i];
            row(ref, ref.m_crColor, i, true);
        }
    }
    // Restores black text for whatever is drawn next.
    dc.SetTextColor(RGB(0, 0, 0));
}
