/*
 * Turns a document's cylinder records into the results table's stored values, the cell texts, the
 * deviation classes and the painted layout. CResultsTable::Fill must run first. It stores one tab
 * per measurement, and CellText, AverageText and CellClass all derive from those values and from
 * the row averages over the counted cylinders. CTableColumns chooses the visible cylinder columns.
 * PaintResultsTable draws them and returns each value cell's rectangle, which HitTableCell
 * searches for clicks.
 */
#include "ResultsTable.h"

#include "Painter.h"
#include "TextFormat.h"
#include "VavDoc.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kAbsoluteLabels[kTableRows] = {
    "RPM",          "p(ind) [bar]", "P(i) [kW]",    "p(ign) [bar]", "a(ign) [deg]",
    "p(cmp) [bar]", "p(max) [bar]", "a(max) [deg]", "p(exp) [bar]", "Lambda ",
    "W [bar/deg]",  "t(gas) [C]",   "l(pmp)",       "VIT",          "t1 [deg]",
    "t2 [deg]",     "a(pmp) [deg]", "p(opn) [bar]", "a(opn) [deg]", "r(pmp) [bar/deg]",
    "p(inj) [bar]", "a(inj) [deg]", "l(inj) [deg]", "RUN [hours]",  "T(psn) [C]",
    "T(cyl) [C]"};

const char* const kRelativeLabels[kTableRows] = {
    "RPM",        "p(ind) [%]",   "P(i) [%]",   "p(ign) [%]",   "a(ign) [deg]", "p(cmp) [%]",
    "p(max) [%]", "a(max) [deg]", "p(exp) [%]", "Lambda [%]",   "W [%]",        "t(gas) [%]",
    "l(pmp) [%]", "VIT",          "t1 [deg]",   "t2 [deg]",     "a(pmp) [deg]", "p(opn) [%]",
    "a(opn) [%]", "r(pmp) [%]",   "p(inj) [%]", "a(inj) [deg]", "l(inj) [%]",   "RUN [hours]",
    "T(psn) [%]", "T(cyl) [%]"};

constexpr COLORREF kLight = RGB(160, 255, 160);
constexpr COLORREF kDark = RGB(128, 255, 128);
constexpr COLORREF kLabelFrame = RGB(64, 128, 64);
constexpr COLORREF kCellFrame = RGB(128, 128, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

bool ValidTab(int nTab) {
    return nTab >= 0 && nTab < kTableTabs;
}

// Stored values by row; most are the record's integers, floats are kept × 10.
using StoredFn = double (*)(const CCylinder&);
// There is one reader per row. Rows 1, 2, 9, 10, 11, 17, 19, 20 and 23 are multiplied by 10 so
// every row can be shown as stored × 0.1, so p(ind) 12.5 is stored as 125. Rows 14 and 15 are
// differences of two angles.
const StoredFn kStored[kTableRows] = {
    [](const CCylinder& c) -> double { return c.m_nRpm; },
    [](const CCylinder& c) { return double(c.m_fPind) * 10; },
    [](const CCylinder& c) { return double(c.m_fPi) * 10; },
    [](const CCylinder& c) -> double { return c.m_nPign; },
    [](const CCylinder& c) -> double { return c.m_nAign; },
    [](const CCylinder& c) -> double { return c.m_nPcmp; },
    [](const CCylinder& c) -> double { return c.m_nPmax; },
    [](const CCylinder& c) -> double { return c.m_nAmax; },
    [](const CCylinder& c) -> double { return c.m_nPexp; },
    [](const CCylinder& c) { return c.Lambda() * 10; },
    [](const CCylinder& c) { return c.W() * 10; },
    [](const CCylinder& c) { return double(c.m_nExhaustTemp) * 10; },
    [](const CCylinder& c) -> double { return c.m_nPumpIndex; },
    [](const CCylinder& c) -> double { return c.m_nVit; },
    [](const CCylinder& c) -> double { return c.m_nAign - c.m_nAopn; },
    [](const CCylinder& c) -> double { return c.m_nAopn - c.m_nApmp; },
    [](const CCylinder& c) -> double { return c.m_nApmp; },
    [](const CCylinder& c) { return double(c.m_nPopn) * 10; },
    [](const CCylinder& c) -> double { return c.m_nAopn; },
    [](const CCylinder& c) { return double(c.m_nRpmp) * 10; },
    [](const CCylinder& c) { return double(c.m_nPinj) * 10; },
    [](const CCylinder& c) -> double { return c.m_nAinj; },
    [](const CCylinder& c) -> double { return c.m_nLinj; },
    [](const CCylinder& c) { return double(c.m_nRunHours) * 10; },
    [](const CCylinder& c) -> double { return c.m_nPistonTemp; },
    [](const CCylinder& c) -> double { return c.m_nCoolantTemp; },
};

} // namespace

// Out-of-range rows read 0 instead of indexing past kStored, and a reading that is not finite is
// stored as 0.
float TableStoredValue(const CCylinder& c, int nRow) {
    if (nRow < 0 || nRow >= kTableRows)
        return 0;
    const float f = float(kStored[nRow](c));
    return std::isfinite(f) ? f : 0.0f;
}

const char* TableRowLabel(ETableKind kind, int nRow) {
    if (nRow < 0 || nRow >= kTableRows)
        return "";
    return kind == ETableKind::Absolute ? kAbsoluteLabels[nRow] : kRelativeLabels[nRow];
}

int TableRowLimitEntry(int nRow) {
    // Rows 1..25 are the catalogue's parameters; row 0 is the engine speed.
    return nRow <= 0 ? -1 : DeviationEntryOfParameter(nRow);
}

// By kStored's order these rows are a(ign), a(max), VIT, t1, t2, a(pmp), a(opn), a(inj) and RUN;
// CellText prints them absolute in either kind.
bool TableRowStaysAbsolute(int nRow) {
    switch (nRow) {
    case 4:
    case 7:
    case 13:
    case 14:
    case 15:
    case 16:
    case 18:
    case 21:
    case 23:
        return true;
    default:
        return false;
    }
}

int TableRowCursorCommand(int nRow) {
    // "GetPoint" 32950 ... 32955 are p(ign) ... p(exp), 32956 ... 32962 a(pmp) ... l(inj).
    if (nRow >= 3 && nRow <= 8)
        return 32950 + (nRow - 3);
    // Row 18 gives 32956 + 2 = 32958; rows 0-2, 9-15 and 23-25 get 0.
    if (nRow >= 16 && nRow <= 22)
        return 32956 + (nRow - 16);
    return 0;
}

// Resetting the whole object zeroes tab 1 and clears the counted flags, so a refill with fewer
// cylinders or without a reference keeps nothing stale.
void CResultsTable::Fill(const CVavDoc& doc, bool bReferenceShown) {
    *this = CResultsTable{};
    m_nCylinders = std::clamp<int>(doc.m_nCylinders, 0, kTableMaxCylinders);
    m_bReferenceTab = bReferenceShown;
    for (int i = 0; i < m_nCylinders; ++i) {
        const CCylinder* c = doc.GetCylinder(i);
        if (!c)
            continue;
        // Only the document record decides counting, for tab 1 too. A missing reference cylinder
        // therefore adds zeros to tab 1's average when its document cylinder has a trace.
        m_bCounted[size_t(i)] = c->m_bHasPressure || c->m_bHasFuel;
        for (int r = 0; r < kTableRows; ++r)
            m_fValue[0][i][r] = TableStoredValue(*c, r);
        if (const CCylinder* ref = bReferenceShown ? doc.GetRefCylinder(i) : nullptr)
            for (int r = 0; r < kTableRows; ++r)
                m_fValue[1][i][r] = TableStoredValue(*ref, r);
    }
}

float CResultsTable::Value(int nTab, int nCylinder, int nRow) const {
    if (!ValidTab(nTab) || nCylinder < 0 || nCylinder >= kTableMaxCylinders || nRow < 0 ||
        nRow >= kTableRows)
        return 0;
    return m_fValue[nTab][nCylinder][nRow];
}

// Sums every counted cylinder, not only the visible columns. For example, stored 100 and 200 with
// a third cylinder uncounted give 150.
double CResultsTable::Average(int nTab, int nRow) const {
    double sum = 0;
    int n = 0;
    for (int i = 0; i < m_nCylinders; ++i)
        if (m_bCounted[size_t(i)]) {
            sum += Value(nTab, i, nRow);
            ++n;
        }
    return n ? sum / n : 0.0;
}

std::string CResultsTable::CellText(ETableKind kind, int nTab, int nCylinder, int nRow) const {
    const double v = Value(nTab, nCylinder, nRow);
    if (kind == ETableKind::Absolute || TableRowStaysAbsolute(nRow))
        return StrPrintf(nRow == 9 || nRow == 10 ? " %5.2f " : " %5.1f ", v * 0.1);
    // The value and the average are in the same stored units, so the × 10 cancels. For example,
    // 110 against 100 gives +10 and prints "  10.0 ".
    const double f = Average(nTab, nRow);
    if (f == 0)
        return kNoAverageMark;
    const double d = v / f * 100.0 - 100.0;
    // A zero value is shown as 0 without the surrounding blanks.
    if (d == -100.0)
        return StrPrintf("%5.1f", 0.0);
    return StrPrintf(" %5.1f ", d);
}

std::string CResultsTable::AverageText(int nTab, int nRow) const {
    // The average stays absolute in both kinds and has no trailing blank.
    return StrPrintf(" %6.1f", Average(nTab, nRow) * 0.1);
}

EDeviationClass CResultsTable::CellClass(const CDeviationLimits& limits, int nTab, int nCylinder,
                                         int nRow) const {
    const int nEntry = TableRowLimitEntry(nRow);
    if (nEntry < 0)
        return EDeviationClass::kNone;
    // Classify receives the stored value and average, not the shown × 0.1 or percent figures.
    return limits.Classify(nEntry, Value(nTab, nCylinder, nRow), Average(nTab, nRow));
}

// ---------------------------------------------------------------------------------------------

CTableColumns::CTableColumns(int nCylinders)
    : m_nCylinders(std::clamp(nCylinders, 0, kTableMaxCylinders)),
      m_bScroll(m_nCylinders > kTableVisibleColumns),
      m_nEnd(std::min(m_nCylinders, kTableVisibleColumns)) {}

CTableColumns CTableColumns::All(int nCylinders) {
    CTableColumns c(nCylinders);
    c.m_bScroll = false;
    // The end is widened to every cylinder, even past ten, and scrolling is switched off.
    c.m_nEnd = c.m_nCylinders;
    return c;
}

int CTableColumns::ScrollRange() const {
    const int k = m_nCylinders - kTableVisibleColumns;
    // k is positive whenever ScrollMode holds, because that needs more than ten cylinders; 14
    // cylinders give k = 4 and a range of 16.
    return ScrollMode() ? k * k : 0;
}

int CTableColumns::ThumbPos() const {
    return ScrollMode() ? (m_nCylinders - kTableVisibleColumns) * m_nFirst : 0;
}

void CTableColumns::Left() {
    if (ScrollMode() && m_nFirst > 0) {
        --m_nFirst;
        --m_nEnd;
    }
}

void CTableColumns::Right() {
    if (!ScrollMode())
        return;
    // Below the end both bounds slide by one; at the end they are set to the last ten.
    if (m_nEnd < m_nCylinders) {
        ++m_nFirst;
        ++m_nEnd;
    } else {
        m_nFirst = m_nCylinders - kTableVisibleColumns;
        m_nEnd = m_nCylinders;
    }
}

void CTableColumns::ThumbTo(int s) {
    if (!ScrollMode())
        return;
    const int k = m_nCylinders - kTableVisibleColumns;
    // Integer division maps each k-wide band of positions to one first column. With k = 4, s = 10
    // gives first 2, which shows cylinders 3 to 12. Clamping keeps any s inside 0..k.
    m_nFirst = std::clamp(s / k, 0, k);
    m_nEnd = m_nFirst + kTableVisibleColumns;
}

// ---------------------------------------------------------------------------------------------

int TableFontHeight(int nScreenWidth, int nScreenHeight) {
    // Only these exact sizes match, so 1280 × 1024 gets 15.
    if (nScreenWidth == 640 && nScreenHeight == 480)
        return 12;
    if (nScreenWidth == 800 && nScreenHeight == 600)
        return 13;
    if (nScreenWidth == 1024 && nScreenHeight == 768)
        return 14;
    return 15;
}

// Measures the same two strings in the same font as PaintResultsTable, so TableExtent from these
// metrics encloses the painted layout.
CTableMetrics MeasureTable(CDrawContext& dc, int nFontHeight) {
    CPainter painter(dc);
    painter.CreateFont(kTableFontFace, nFontHeight);
    const CRect rcLabel = painter.Measure("ABCDEF0123456789");
    const CRect rcCell = painter.Measure("   99999   ");
    return {rcLabel.Width(), rcLabel.Height(), rcCell.Width()};
}

CSize TableExtent(const CTableMetrics& m, int nColumns) {
    // Width is the label column, c + 3 per column and the average column; height is the title, the
    // header and 26 rows. With w 100, h 15, c 50 and ten columns that gives 688 × 509.
    return {(m.w + 4) + nColumns * (m.c + 3) + (m.c + 4),
            2 * (m.h + 4) + kTableRows * (m.h + 3) + 3};
}

std::string TableTitle(const CVavDoc& doc, int nTab) {
    // The reference tab names the reference measurement its values come from.
    const bool bRef = nTab == 1;
    const std::string& strShip = bRef ? doc.m_RefHeader.m_strShipName : doc.m_strShipName;
    const std::string& strType = bRef ? doc.m_RefHeader.m_strEngineType : doc.m_strEngineType;
    const uint32_t t = bRef ? doc.m_RefHeader.m_tMeasured : doc.m_tMeasured;
    return StrPrintf("%s : [%s] %s", strShip.c_str(), strType.c_str(),
                     FormatLocalTime("%H:%M %b %d, %Y", t).c_str());
}

std::vector<CTableCell> PaintResultsTable(CDrawContext& dc, const CRect& rcArea,
                                          const CResultsTable& table, const CTablePaint& paint) {
    std::vector<CTableCell> cells;
    CPainter painter(dc);
    painter.CreateFont(kTableFontFace, paint.nFontHeight);
    const CRect rcLabel = painter.Measure("ABCDEF0123456789");
    const int w = rcLabel.Width(), h = rcLabel.Height();
    const int c = painter.Measure("   99999   ").Width();

    painter.Cell({rcArea.left, rcArea.top, rcArea.right, rcArea.top + h + 4}, paint.strTitle, kDark,
                 kLabelFrame, kBlack);

    // Cells are stacked with one pixel of overlap, so neighbours share their frame line.
    const int y0 = rcArea.top + h + 5;
    // Each row starts h + 3 below the last while its cells are h + 4 tall, which makes the shared
    // line; row 0 is the header.
    auto rowTop = [&](int k) { return y0 + k * (h + 3); };
    painter.Cell({rcArea.left, y0, rcArea.left + w + 4, y0 + h + 4}, "Cyl. No.", kLight,
                 kLabelFrame, kBlack);
    for (int r = 0; r < kTableRows; ++r)
        painter.Cell({rcArea.left, rowTop(r + 1), rcArea.left + w + 4, rowTop(r + 1) + h + 4},
                     TableRowLabel(paint.kind, r), r % 2 ? kLight : kDark, kLabelFrame, kBlack);

    const CTableColumns& cols = paint.columns;
    // x0 is one pixel inside the label column's right edge, so the first cylinder column shares
    // that frame.
    const int x0 = rcArea.left + w + 3;
    auto colLeft = [&](int j) { return x0 + j * (c + 3); };
    const int nVisible = cols.Visible();
    for (int j = 0; j < nVisible; ++j) {
        const int i = cols.First() + j;
        // Header shades alternate by cylinder index, so a column keeps its shade while scrolling.
        painter.Cell({colLeft(j), y0, colLeft(j) + c + 4, y0 + h + 4},
                     StrPrintf("   %2d   ", i + 1), i % 2 ? kLight : kDark, kLabelFrame, kBlack);
    }
    painter.Cell({colLeft(nVisible), y0, colLeft(nVisible) + c + 4, y0 + h + 4}, " Aver. ", kDark,
                 kLabelFrame, kBlack);

    for (int r = 0; r < kTableRows; ++r) {
        const int top = rowTop(r + 1);
        for (int j = 0; j < nVisible; ++j) {
            const int i = cols.First() + j;
            const CRect rc{colLeft(j), top, colLeft(j) + c + 4, top + h + 4};
            // The fill is limits.ClassColor of the cell's class, called with white; rows without a
            // limit entry give kNone.
            const COLORREF crFill =
                paint.limits.ClassColor(table.CellClass(paint.limits, paint.nTab, i, r), kWhite);
            painter.Cell(rc, table.CellText(paint.kind, paint.nTab, i, r), crFill, kCellFrame,
                         kBlack);
            // Only value cells are recorded, row by row and left to right; labels, headers and
            // averages are not in the list.
            cells.push_back({i, r, rc});
        }
        painter.Cell({colLeft(nVisible), top, colLeft(nVisible) + c + 4, top + h + 4},
                     table.AverageText(paint.nTab, r), kWhite, kCellFrame, kBlack);
    }
    return cells;
}

const CTableCell* HitTableCell(const std::vector<CTableCell>& cells, CPoint pt) {
    // The search runs from the last drawn cell backwards, with the right and bottom edges
    // excluded, so a point on a shared frame line returns the right or lower cell.
    for (auto it = cells.rbegin(); it != cells.rend(); ++it)
        if (pt.x >= it->rc.left && pt.x < it->rc.right && pt.y >= it->rc.top &&
            pt.y < it->rc.bottom)
            return &*it;
    return nullptr;
}
