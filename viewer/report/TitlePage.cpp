/*
 * Draws page A of the report into a rectangle: a title in a box with a grey shadow, four lines
 * about the measured file (with the reference's beside them when the document has one), the
 * user-variable block with its notes box, and a bottom line with the report date and the operator.
 * DrawTitlePage calls DrawNotesBlock between the info lines and the bottom line, then selects the
 * info font again because the notes block switches fonts. Every font height comes from FitFont
 * against a fraction of the page height, and a height of 0 ends the drawing at that point.
 * WrapText and UserVarValueText are static helpers used by the notes block.
 */
#include "TitlePage.h"

#include "ReportGeometry.h"
#include "TextFormat.h"
#include "VavDoc.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);

// Each char goes through unsigned char because std::tolower is undefined for negative values other
// than EOF.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Grows the rectangle by dx on the left and right and by dy on the top and bottom; negative values
// shrink it.
CRect Inflated(const CRect& rc, int dx, int dy) {
    return {rc.left - dx, rc.top - dy, rc.right + dx, rc.bottom + dy};
}

} // namespace

CTitlePage::CTitlePage(const CVavDoc& doc, bool bMarine, int64_t tNow)
    : m_doc(doc), m_bMarine(bMarine), m_tNow(tNow) {}

void CTitlePage::DrawTitlePage(CDrawContext& dc, const CRect& rc) const {
    const int W = rc.Width();
    const int H = rc.Height();

    // Title font and box.
    const int h = FitFont(dc, ReportFont(H / 30, false, 400),
                          [&] { return TextHeight(dc, kTitle) <= H / 22; });
    // When FitFont gives 0 the page is left with none of its content.
    if (h == 0)
        return;
    // The box spans the middle three quarters of the width and runs from H/10 to H/7; for H = 1400
    // that is rows 140 to 200.
    CRect box{rc.left + W / 8, rc.top + H / 10, rc.right - W / 8, rc.top + H / 7};
    dc.FillRect(box, kGrey);
    // The white box is moved 10 units up and left of the grey fill, so the grey shows along its
    // right and bottom edges.
    box = {box.left - 10, box.top - 10, box.right - 10, box.bottom - 10};
    dc.FillRect(box, kWhite);
    dc.FrameRect(box, kGrey);
    const CSize szTitle = dc.GetTextExtent(kTitle);
    dc.TextOut((box.left + box.right - szTitle.cx) / 2, (box.top + box.bottom - szTitle.cy) / 2,
               kTitle);

    // Info lines.
    const int hInfo =
        FitFont(dc, ReportFont(h, true, 400), [&] { return 4 * TextHeight(dc, kTitle) <= H / 13; });
    if (hInfo == 0)
        return;
    // The info font is kept so that the bottom line can be written in it after DrawNotesBlock has
    // selected its own fonts.
    const CFontSpec infoFont = dc.GetFont();
    const int x0 = rc.left + W / 10;
    // The info lines start at H/6, just below the title box, which ends at H/7.
    int y = rc.top + H / 6;
    const std::string strPlace = m_bMarine ? "Ship Name: " : "Plant Name: ";
    const std::string lines[4] = {
        "File: " + Lower(m_doc.GetPathName()),
        strPlace + m_doc.m_strShipName,
        "Engine Type: " + m_doc.m_strEngineType + "//" + m_doc.m_strEngineId,
        "Date: " + FormatLocalTime("%B %d, %Y", m_doc.m_tMeasured),
    };
    int aLineY[4] = {};
    for (int i = 0; i < 4; ++i) {
        aLineY[i] = y;
        dc.TextOut(x0, y, lines[i]);
        y += TextHeight(dc, lines[i]);
    }
    if (m_doc.m_bReference) {
        const CReferenceHeader& ref = m_doc.m_RefHeader;
        // The factor is 5/9 of left plus right, so with left 0 and right 900 the reference column
        // starts at 500.
        const int xRef = int((rc.left + rc.right) * 0.5555555555555556);
        dc.TextOut(xRef, aLineY[1],
                   (m_bMarine ? "Ref.Ship Name: " : "Ref.Plant Name: ") + ref.m_strShipName);
        dc.TextOut(xRef, aLineY[2],
                   "Engine Type: " + ref.m_strEngineType + "//" + ref.m_strEngineId);
        dc.TextOut(xRef, aLineY[3], "Date: " + FormatLocalTime("%B %d, %Y", ref.m_tMeasured));
    }

    DrawNotesBlock(dc, rc);

    dc.SetFont(infoFont);
    // The bottom line uses the report time given to the constructor, not the measurement time, and
    // is centred H/11 above the bottom.
    const std::string strLast = "Date: " + FormatLocalTime("%B %d, %Y", m_tNow) +
                                "          Operator: " + m_doc.m_strOperator;
    dc.TextOut(rc.left + (W - TextWidth(dc, strLast)) / 2, rc.bottom - H / 11, strLast);
}

std::string CTitlePage::UserVarValueText(float fValue) {
    std::string s = StrPrintf(" = %8.2f", double(fValue));
    const size_t nPoint = s.find('.');
    // For finite values %8.2f always writes a point, so the loop stops at the point at the latest;
    // text without a point, as for infinite or NaN values, is left as it is.
    if (nPoint != std::string::npos) {
        while (s.back() == '0')
            s.pop_back();
        // Removes the point when both decimals were zeros: " =     3.00" becomes " =     3." and
        // then " =     3".
        if (s.size() == nPoint + 1)
            s.pop_back();
    }
    return s;
}

void CTitlePage::DrawNotesBlock(CDrawContext& dc, const CRect& rc) const {
    const int W = rc.Width();
    const int H = rc.Height();
    // 27 rows have to fit in 65 % of the height: three groups, each with a label row and eight
    // names.
    const int h = FitFont(dc, ReportFont(H / 50),
                          [&] { return 27 * TextHeight(dc, "AAA") <= int(0.65 * H); });
    if (h == 0)
        return;
    // One row height, measured once in this font, spaces every name, value and writing line.
    const int lh = TextHeight(dc, "AAA");
    const int yb = rc.top + H / 4;
    const int x0 = rc.left + W / 10;

    // Names, three columns of eight one below the other; a leading "_" is not written.
    auto isBlank = [](const std::string& s) { return !s.empty() && s[0] == '_'; };
    int y = yb;
    int nWidestName = 0;
    // The groups are stacked: group c has its label and then names c, c+3, …, c+21, so group 0
    // fills rows 0 to 8 below yb, group 1 rows 9 to 17 and group 2 rows 18 to 26.
    for (int c = 0; c < 3; ++c) {
        if (!m_doc.m_aUserVarLabel[size_t(c)].empty())
            dc.TextOut(x0 + 15, y, m_doc.m_aUserVarLabel[size_t(c)]);
        y += lh;
        for (int k = c; k < 24; k += 3) {
            const std::string& name = m_doc.m_aUserVarName[size_t(k)];
            const std::string shown = isBlank(name) ? name.substr(1) : name;
            dc.TextOut(x0, y, shown);
            // The widest shown name sets where the value column starts.
            nWidestName = std::max(nWidestName, TextWidth(dc, shown));
            y += lh;
        }
    }

    // Values; a name with a leading "_" is a blank to fill in by hand.
    const int x1 = x0 + nWidestName + 5;
    y = yb;
    int nWidestValue = 0;
    for (int c = 0; c < 3; ++c) {
        // Skips the group's label row, so each value lands on the same row as its name.
        y += lh;
        for (int k = c; k < 24; k += 3) {
            const std::string value = isBlank(m_doc.m_aUserVarName[size_t(k)])
                                          ? std::string(" = _______")
                                          : UserVarValueText(m_doc.m_aUserVarValue[size_t(k)]);
            dc.TextOut(x1, y, value);
            nWidestValue = std::max(nWidestValue, TextWidth(dc, value));
            y += lh;
        }
    }

    // The notes box with its writing lines.
    const CRect box{x1 + nWidestValue + W / 20, yb, rc.right - W / 20, rc.bottom - H / 10};
    // The 26 dotted writing lines fall 2 units above the bottom of rows 1 to 26 below yb and run
    // 20 units inside both sides of the box.
    dc.SetPen({EPenStyle::Dot, 1, kBlack});
    for (int j = 0; j < 26; ++j) {
        const int yl = yb + (j + 2) * lh - 2;
        dc.MoveTo(box.left + 20, yl);
        dc.LineTo(box.right - 20, yl);
    }
    // Text is written only when the box has height; it is wrapped to the box width, with "Notes:"
    // as its first line.
    if (box.top < box.bottom) {
        dc.SetFont(ReportFont(h, true));
        int yt = box.top;
        for (const std::string& line : WrapText(dc, "  Notes:\n" + m_doc.m_strNote, box.Width())) {
            // Lines that would cross the box's bottom are cut off, as the box clips them.
            if (yt + lh > box.bottom)
                break;
            dc.TextOut(box.left, yt, line);
            yt += lh;
        }
    }

    // Both frames stand 8 units left and right and 2 units above and below what they enclose: the
    // notes box, then the names and values together.
    dc.FrameRect(Inflated(box, 8, 2), kBlack);
    dc.FrameRect(Inflated(CRect{x0, yb, x1 + nWidestValue, rc.bottom - H / 10}, 8, 2), kBlack);
}

std::vector<std::string> CTitlePage::WrapText(CDrawContext& dc, const std::string& strText,
                                              int nWidth) {
    std::vector<std::string> lines;
    auto fits = [&](const std::string& s) { return TextWidth(dc, s) <= nWidth; };
    size_t nStart = 0;
    // The loop also runs at the end of the text, so an empty text gives one empty line and a text
    // ending in a line break gives a final empty line.
    while (nStart <= strText.size()) {
        size_t nEnd = strText.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = strText.size();
        std::string para = strText.substr(nStart, nEnd - nStart);
        // A carriage return before the line break, as in CR LF text, is not kept.
        if (!para.empty() && para.back() == '\r')
            para.pop_back();
        nStart = nEnd + 1;

        std::string cur;
        size_t i = 0;
        if (para.empty())
            lines.emplace_back();
        while (i < para.size()) {
            // The next token: the blanks before a word and the word.
            size_t j = i;
            while (j < para.size() && para[j] == ' ')
                ++j;
            while (j < para.size() && para[j] != ' ')
                ++j;
            // Each token carries the blanks in front of its word, so the spacing between words on
            // one line is kept.
            const std::string cand = cur + para.substr(i, j - i);
            if (fits(cand)) {
                cur = cand;
                i = j;
                continue;
            }
            if (!cur.empty()) {
                // Break before the word; the blanks at the break are dropped.
                lines.push_back(cur);
                cur.clear();
                while (i < para.size() && para[i] == ' ')
                    ++i;
                continue;
            }
            // A word wider than the line is broken where it must be, one character at least.
            size_t k = i + 1;
            while (k < j && fits(para.substr(i, k + 1 - i)))
                ++k;
            lines.push_back(para.substr(i, k - i));
            i = k;
        }
        if (!cur.empty())
            lines.push_back(cur);
    }
    return lines;
}
