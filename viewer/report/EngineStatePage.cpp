/*
 * Draws the engine-state report page: a heading with plant data, date and engine-wide speed, power
 * and scavenge pressure, then four grid tables stacked downwards, each with a label column, one
 * column per cylinder and an average column. Two FitFont passes choose the fonts; the table pass
 * also fixes the column width cw and row pitch rh that all four CStateTable objects share. Each
 * table is placed th below the bottom of the one before it. Values are scaled from stored tenths
 * where needed, averaged over all n cylinders and coloured through DeviationColor. The page leaves
 * the context with black text and opaque background.
 */
#include "EngineStatePage.h"

#include "ReportGeometry.h"
#include "ReportSetup.h"
#include "TextFormat.h"
#include "VavDoc.h"

#include <functional>
#include <string>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);

// One table of the page: n + 2 columns of width cw and rows of pitch rh from its top.
class CStateTable {
public:
    // The references dc, and with it m_dc, must outlive the table; the grid is drawn at
    // construction, so text written later lands inside it.
    CStateTable(CDrawContext& dc, int nLeft, int nTop, int nRight, int nHeight, int nRows,
                int nCylinders, int cw, int rh)
        : m_dc(dc), m_rc{nLeft, nTop, nRight, nTop + nHeight}, m_nCylinders(nCylinders), m_cw(cw),
          m_rh(rh) {
        // The grid: the frame, every odd column and every odd row framed.
        dc.FrameRect(m_rc, kBlack);
        // Framing only the odd columns still draws every column boundary: each frame's two sides
        // are the boundaries on either side of its column, and the +1 carries its far side onto
        // the next boundary. With n = 6 the framed columns are 1, 3, 5 and 7 (the averages).
        for (int j = 1; j < nCylinders + 2; j += 2)
            dc.FrameRect({nLeft + j * cw, m_rc.top, nLeft + (j + 1) * cw + 1, m_rc.bottom}, kBlack);
        // Rows work the same way: framing rows 1, 3, 5 and so on draws every row line; row 0 and
        // the last even row are closed by the outer frame.
        for (int k = 1; k < nRows; k += 2)
            dc.FrameRect({m_rc.left, nTop + k * rh, m_rc.right, nTop + (k + 1) * rh + 1}, kBlack);
    }
    const CRect& Rect() const { return m_rc; }

    // Column 0 is the labels, 1..n the cylinders, n + 1 the averages. Only the first nChars
    // characters of the text are written.
    void Text(int nColumn, int nRow, const std::string& s, size_t nChars, COLORREF cr = kBlack) {
        m_dc.SetTextColor(cr);
        // The text is inset 2 units from the cell's left line and 1 below its top line, so it does
        // not touch the grid.
        m_dc.TextOut(m_rc.left + nColumn * m_cw + 2, m_rc.top + 1 + nRow * m_rh,
                     s.substr(0, nChars));
    }
    // The average column is index n + 1, to the right of the last cylinder.
    void Average(int nRow, const std::string& s, size_t nChars) {
        Text(m_nCylinders + 1, nRow, s, nChars);
    }

private:
    CDrawContext& m_dc;
    CRect m_rc;
    int m_nCylinders;
    int m_cw;
    int m_rh;
};

// A row of values over the cylinders: the sum for the average and each cylinder's value.
double SumOf(const CVavDoc& doc, int n, const std::function<double(const CCylinder&)>& value) {
    double s = 0;
    for (int i = 0; i < n; ++i)
        s += value(*doc.GetCylinder(i));
    return s;
}

} // namespace

// Only references are kept, so doc and limits must outlive the page object.
CEngineStatePage::CEngineStatePage(const CVavDoc& doc, const CDeviationLimits& limits, bool bMarine)
    : m_doc(doc), m_limits(limits), m_bMarine(bMarine) {}

COLORREF CEngineStatePage::DeviationColor(int nType, double fMean, double fValue) const {
    // A negative entry means the type has no deviation class, and the value stays black.
    const int nEntry = DeviationEntryOfParameter(nType);
    if (nEntry < 0)
        return kBlack;
    // Classify takes the value before the mean; ClassColor falls back to black for a class without
    // its own colour.
    return m_limits.ClassColor(m_limits.Classify(nEntry, fValue, fMean), kBlack);
}

// Only cylinders with a pressure or fuel trace count. m_nRpm is in tenths: stored 1000 and 1020 on
// two cylinders give 2020 / (2 × 10) = 101.0. With no such cylinder the result is 0.
double CEngineStatePage::MeanSpeed() const {
    double fSum = 0;
    int nCount = 0;
    for (int i = 0; i < ReportCylinders(m_doc); ++i) {
        const CCylinder& c = *m_doc.GetCylinder(i);
        if (c.m_bHasPressure || c.m_bHasFuel) {
            fSum += c.m_nRpm;
            ++nCount;
        }
    }
    return nCount ? fSum / (nCount * 10.0) : 0.0;
}

// m_fPi is summed unscaled, over the same cylinders as MeanSpeed; with none the total is 0.
double CEngineStatePage::TotalPower() const {
    double fSum = 0;
    for (int i = 0; i < ReportCylinders(m_doc); ++i) {
        const CCylinder& c = *m_doc.GetCylinder(i);
        if (c.m_bHasPressure || c.m_bHasFuel)
            fSum += c.m_fPi;
    }
    return fSum;
}

void CEngineStatePage::DrawEngineStatePage(CDrawContext& dc, const CRect& rc) const {
    const int W = rc.Width();
    const int H = rc.Height();
    const int n = ReportCylinders(m_doc);

    // Heading.
    static const char* const kSizing =
        "aaaaaaa   bbbbbbb   ccccccc   ddddddd   eeeeeee   fffffff   gggggg   hhhhhh   ";
    // The sizing string stands for eight heading columns; the heading font starts at H / 50 and
    // must fit that string into 85 % of the width. A zero height means no font fits, and the page
    // is left blank.
    const int hHead = FitFont(dc, ReportFont(H / 50, true),
                              [&] { return TextWidth(dc, kSizing) <= int(0.85 * W); });
    if (hHead == 0)
        return;
    dc.SetTextColor(kBlack);
    // Returns the text's height, so each call can advance y by one line.
    auto centred = [&](int y, const std::string& s) {
        dc.TextOut(rc.left + (W - TextWidth(dc, s)) / 2, y, s);
        return TextHeight(dc, s);
    };
    int y = rc.top + H / 20;
    y += centred(y, "Engine Total State");
    // The plant line's height becomes the line height; y advances by two of them to leave a blank
    // line before the date.
    const int lh =
        centred(y, (m_bMarine ? "Ship Name: " : "Plant Name: ") + m_doc.m_strShipName +
                       "       Engine Type: " + m_doc.m_strEngineType + "//" + m_doc.m_strEngineId);
    y += 2 * lh;
    y += centred(y, "Date : " + FormatLocalTime("%B %d, %Y", m_doc.m_tMeasured));
    // m_nScavPressure is held in tenths of a bar: 25 is printed as 2.50.
    const std::string strEngine =
        " " + StrPrintf("RPM = %6.1f[min-1]", MeanSpeed()) +
        StrPrintf("     P(i) = %7.1f[kW]", TotalPower()) +
        StrPrintf("     p(s)= %4.2f [bar]   ", m_doc.m_nScavPressure * 0.1);
    dc.TextOut(rc.left + W / 10, y, strEngine);
    // Table 1 starts two engine-line heights below this line; yEngine and hEngine keep its place
    // for that.
    const int yEngine = y;
    const int hEngine = TextHeight(dc, strEngine);

    // Table font: every column across 85 % of the width, 37 rows down 75 % of the height.
    int cw = 0, th = 0;
    // The table font starts at the heading's height. Each try sets cw and th by reference from the
    // extent of the widest value text, so after the call they hold the sizes for the font that was
    // kept.
    const int hTable = FitFont(dc, ReportFont(hHead), [&] {
        const CSize sz = dc.GetTextExtent("999999.99");
        cw = sz.cx + 1;
        th = sz.cy;
        return (n + 2) * cw <= int(0.85 * W) && 37 * (th + 1) <= int(0.75 * H);
    });
    if (hTable == 0)
        return;
    // Row pitch: the text height plus room for the grid line and the inset.
    const int rh = th + 2;
    // The grid stays whole where a text's cell would reach over it.
    dc.SetBkMode(EBkMode::Transparent);
    // nLeft lies one unit left of W / 10 and nRight one unit past the n + 2 columns, so each
    // table's frame encloses the text that starts at W / 10 + 2.
    const int nLeft = rc.left + W / 10 - 1;
    const int nRight = rc.left + W / 10 + (n + 2) * cw + 1;
    // nHalf is the number of cylinders per bank for V-engine numbering.
    const int nHalf = n / 2;

    // Averages over all n cylinders, in display units: fields kept in tenths divide by n × 10.
    auto mean = [&](const std::function<double(const CCylinder&)>& value, bool bTenths) {
        // For n = 6 and stored speeds summing to 6000, the average is 6000 / 60 = 100.0; with n =
        // 0 every average is 0.
        return n ? SumOf(m_doc, n, value) / (bTenths ? n * 10.0 : double(n)) : 0.0;
    };
    auto cyl = [&](int i) -> const CCylinder& { return *m_doc.GetCylinder(i); };

    // Table 1: cylinder numbers, speed, pump index.
    CStateTable t1(dc, nLeft, yEngine + 2 * hEngine - 1, nRight, 3 * th + 8, 3, n, cw, rh);
    t1.Text(0, 0, " Cyl No.", 8);
    t1.Text(0, 1, " RPM ", 5);
    t1.Text(0, 2, " l(pmp) ", 7);
    for (int i = 0; i < n; ++i) {
        // Bank letter and number for a V engine (of at least two cylinders).
        const std::string strNo = (m_doc.m_bVEngine && nHalf > 0)
                                      ? StrPrintf("  %c%2d ", char('A' + i / nHalf), i % nHalf + 1)
                                      : StrPrintf("   %2d ", i + 1);
        // With 12 cylinders in a V engine, nHalf is 6 and cylinder i = 7 is labelled B 2.
        t1.Text(i + 1, 0, strNo, 6);
        // Stored tenths: 1005 is printed as 100.5.
        t1.Text(i + 1, 1, StrPrintf(" %5.1f ", cyl(i).m_nRpm * 0.1), 7);
        t1.Text(i + 1, 2, StrPrintf(" %5.1f ", cyl(i).m_nPumpIndex * 0.1), 7);
    }
    t1.Average(0, " Aver.", 6);
    // These averages cover all n cylinders, unlike MeanSpeed, which counts only cylinders with a
    // trace.
    t1.Average(1, StrPrintf(" %6.1f", mean([](const CCylinder& c) { return c.m_nRpm; }, true)), 7);
    t1.Average(
        2, StrPrintf(" %6.1f", mean([](const CCylinder& c) { return c.m_nPumpIndex; }, true)), 7);

    // Table 2: combustion values with their classes and percent rows.
    struct CRow {
        // One value row of table 2: label and its printed width, deviation type, unit handling,
        // how to read the stored value, its print format and width, and the label of an optional
        // percent row after it.
        const char* pszLabel;
        size_t nLabel;
        int nType; // deviation type; 0 black
        // Degree rows are classed in stored tenths, with the mean multiplied by 10 to match.
        bool bDegrees;
        std::function<double(const CCylinder&)> stored; // value as stored
        double fScale;                                  // displayed = stored × scale
        const char* pszFormat;
        size_t nChars;
        const char* pszPercentLabel; // a percent row follows, or nullptr
    };
    const CRow rows2[] = {
        {" p(ind) ", 7, 1, false, [](const CCylinder& c) { return double(c.m_fPind); }, 1.0,
         " %5.1f ", 7, nullptr},
        {" P(i) ", 6, 1, false, [](const CCylinder& c) { return double(c.m_fPi); }, 1.0, " %6.1f ",
         8, " p(ind)%"},
        {" p(ign) ", 7, 3, false, [](const CCylinder& c) { return c.m_nPign; }, 0.1, " %6.1f ", 8,
         nullptr},
        {" a(ign) ", 7, 4, true, [](const CCylinder& c) { return c.m_nAign; }, 0.1, " %6.1f ", 8,
         nullptr},
        {" p(cmp) ", 7, 5, false, [](const CCylinder& c) { return c.m_nPcmp; }, 0.1, " %6.1f ", 8,
         " p(cmp)%"},
        {" p(max) ", 7, 6, false, [](const CCylinder& c) { return c.m_nPmax; }, 0.1, " %6.1f ", 8,
         " p(max)%"},
        {" a(max) ", 7, 7, true, [](const CCylinder& c) { return c.m_nAmax; }, 0.1, " %6.1f ", 8,
         nullptr},
        {" p(exp) ", 7, 8, false, [](const CCylinder& c) { return c.m_nPexp; }, 0.1, " %6.1f ", 8,
         " p(exp)%"},
    };
    // 16 rows: 8 value rows, 4 percent rows, the two t(gas) rows, and VIT and TDC.
    CStateTable t2(dc, nLeft, t1.Rect().bottom + th, nRight, 16 * rh + 1, 16, n, cw, rh);
    int k = 0;
    double fPindMean = 0;
    for (const CRow& r : rows2) {
        // A scale other than 1.0 marks a value stored in tenths, so the mean divides by n × 10 and
        // comes out in display units.
        const double fMean = mean(r.stored, r.fScale != 1.0);
        // The p(ind) mean is kept because the P(i) row's percent row is based on it. This works
        // only because p(ind) comes before P(i) in rows2.
        if (r.nType == 1 && !r.pszPercentLabel)
            fPindMean = fMean;
        t2.Text(0, k, r.pszLabel, r.nLabel);
        // The colours are kept so the percent row that may follow can reuse them.
        std::vector<COLORREF> colors(size_t(n), kBlack);
        for (int i = 0; i < n; ++i) {
            const double v = r.stored(cyl(i));
            // For a(ign) stored as 15 (1.5°) with a mean of 1.2°, the call is DeviationColor(4,
            // 12, 15). Other rows compare the displayed value with the displayed mean.
            colors[size_t(i)] = r.bDegrees ? DeviationColor(r.nType, fMean * 10, v)
                                           : DeviationColor(r.nType, fMean, v * r.fScale);
            t2.Text(i + 1, k, StrPrintf(r.pszFormat, v * r.fScale), r.nChars, colors[size_t(i)]);
        }
        t2.Average(k, StrPrintf(" %6.1f", fMean), 7);
        ++k;
        // Rows without a percent label use one table row; the others use two.
        if (!r.pszPercentLabel)
            continue;
        // The percent row keeps the colours of the row above it; p(ind)% follows P(i) but is
        // p(ind) against its own mean.
        const bool bPind = r.nType == 1;
        const double fBase = bPind ? fPindMean : fMean;
        t2.Text(0, k, r.pszPercentLabel, 8);
        // A zero base leaves the percent row with its label only, which avoids dividing by zero.
        if (fBase != 0)
            for (int i = 0; i < n; ++i) {
                const double v = bPind ? cyl(i).m_fPind : r.stored(cyl(i)) * r.fScale;
                // A value of 19.8 against a base of 20.0 prints 99.0. Only 6 characters are
                // written, so the format's trailing space is dropped.
                t2.Text(i + 1, k, StrPrintf(" %5.1f ", v / fBase * 100), 6, colors[size_t(i)]);
            }
        ++k;
    }
    {
        // t(gas) is stored in degrees Celsius and averaged as it is.
        auto tgas = [](const CCylinder& c) { return double(c.m_nExhaustTemp); };
        // Deviation type 11 classes t(gas) in degrees Celsius against its plain mean.
        const double fMean = mean(tgas, false);
        t2.Text(0, k, " t(gas) ", 7);
        t2.Text(0, k + 1, " t(gas)%", 8);
        for (int i = 0; i < n; ++i) {
            const double v = tgas(cyl(i));
            const COLORREF cr = DeviationColor(11, fMean, v);
            // Printed as a whole number, straight from the stored field.
            t2.Text(i + 1, k, StrPrintf("  %4d ", cyl(i).m_nExhaustTemp), 7, cr);
            if (fMean != 0)
                t2.Text(i + 1, k + 1, StrPrintf("  %5.1f", v / fMean * 100), 6, cr);
        }
        t2.Average(k, StrPrintf(" %6.1f", fMean), 7);
        k += 2;
    }
    t2.Text(0, k, " VIT  ", 6);
    t2.Text(0, k + 1, " TDC  ", 6);
    // VIT and TDC are written in black, without deviation classes.
    for (int i = 0; i < n; ++i) {
        t2.Text(i + 1, k, StrPrintf("  %6.1f ", cyl(i).m_nVit * 0.1), 8);
        t2.Text(i + 1, k + 1,
                cyl(i).m_nPickups == 0 ? std::string("  NONE  ")
                                       : StrPrintf("  %6.1f ", cyl(i).m_nTdcCorrection * 0.1),
                8);
    }
    // Only VIT gets an average; the TDC row's average cell stays empty.
    t2.Average(k, StrPrintf(" %6.1f", mean([](const CCylinder& c) { return c.m_nVit; }, true)), 7);

    // Table 3: fuel injection.
    struct CFuelRow {
        // One row of table 3; every value is written with 8 characters and every label with 7.
        const char* pszLabel;
        int nType;
        bool bDegrees; // stored in tenths of a degree
        std::function<double(const CCylinder&)> stored;
        const char* pszFormat;
        const char* pszAverage;
    };
    const CFuelRow rows3[] = {
        {" a(pmp) ", 16, true, [](const CCylinder& c) { return c.m_nApmp; }, " %6.1f ", " %6.1f"},
        {" p(opn) ", 17, false, [](const CCylinder& c) { return c.m_nPopn; }, " %6.0f ", " %6.0f"},
        {" a(opn) ", 18, true, [](const CCylinder& c) { return c.m_nAopn; }, " %6.1f ", " %6.1f"},
        {" r(pmp) ", 19, false, [](const CCylinder& c) { return c.m_nRpmp; }, " %6.0f ", " %6.1f"},
        {" p(inj) ", 20, false, [](const CCylinder& c) { return c.m_nPinj; }, " %6.0f ", " %6.0f"},
        {" a(inj) ", 21, true, [](const CCylinder& c) { return c.m_nAinj; }, " %6.1f ", " %6.1f"},
        {" l(inj) ", 22, false, [](const CCylinder& c) { return c.m_nLinj; }, " %6.1f ", " %6.1f"},
    };
    // Seven rows, one per entry of rows3.
    CStateTable t3(dc, nLeft, t2.Rect().bottom + th, nRight, 7 * rh + 1, 7, n, cw, rh);
    k = 0;
    for (const CFuelRow& r : rows3) {
        // l(inj) is kept in tenths of a degree, yet classed in percent of its mean.
        const double fScale = (r.bDegrees || r.nType == 22) ? 0.1 : 1.0;
        // The scaled rows (degree rows and l(inj)) divide their mean by n × 10.
        const double fMean = mean(r.stored, fScale != 1.0);
        t3.Text(0, k, r.pszLabel, 7);
        for (int i = 0; i < n; ++i) {
            const double v = r.stored(cyl(i));
            // As in table 2, degree rows are classed in stored tenths; l(inj) is not a degree row,
            // so it is classed in displayed units.
            const COLORREF cr = r.bDegrees ? DeviationColor(r.nType, fMean * 10, v)
                                           : DeviationColor(r.nType, fMean, v * fScale);
            t3.Text(i + 1, k, StrPrintf(r.pszFormat, v * fScale), 8, cr);
        }
        // Each row has its own average format: r(pmp) values are printed whole, but its average
        // has one decimal.
        t3.Average(k, StrPrintf(r.pszAverage, fMean), 7);
        ++k;
    }

    // Table 4: derived values and hand-entered data, black, without averages.
    struct CPlainRow {
        const char* pszLabel;
        std::function<std::string(const CCylinder&)> text;
    };
    // t1 and t2 are differences of stored angles in tenths, printed in degrees: an ignition angle
    // of 120 and an opening angle of 80 give t1 = 4.0.
    const CPlainRow rows4[] = {
        {"Lambda", [](const CCylinder& c) { return StrPrintf(" %6.2f ", c.Lambda()); }},
        {"  W   ", [](const CCylinder& c) { return StrPrintf(" %6.2f ", c.W()); }},
        {"  t1  ",
         [](const CCylinder& c) { return StrPrintf(" %6.1f ", (c.m_nAign - c.m_nAopn) * 0.1); }},
        {"  t2  ",
         [](const CCylinder& c) { return StrPrintf(" %6.1f ", (c.m_nAopn - c.m_nApmp) * 0.1); }},
        {"Hours ", [](const CCylinder& c) { return StrPrintf(" %6d ", c.m_nRunHours); }},
        {"T(psn)", [](const CCylinder& c) { return StrPrintf(" %6.1f ", c.m_nPistonTemp * 0.1); }},
        {"T(cyl)", [](const CCylinder& c) { return StrPrintf(" %6.1f ", c.m_nCoolantTemp * 0.1); }},
    };
    // Each cell of table 4 gets 8 characters of its row's text, and each label 6.
    CStateTable t4(dc, nLeft, t3.Rect().bottom + th, nRight, 7 * rh + 1, 7, n, cw, rh);
    k = 0;
    for (const CPlainRow& r : rows4) {
        t4.Text(0, k, r.pszLabel, 6);
        for (int i = 0; i < n; ++i)
            t4.Text(i + 1, k, r.text(cyl(i)), 8);
        ++k;
    }
    // Text colour and background mode are put back so later drawing starts from black and opaque.
    dc.SetTextColor(kBlack);
    dc.SetBkMode(EBkMode::Opaque);
}
