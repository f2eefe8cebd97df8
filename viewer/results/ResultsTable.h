#pragma once

#include "DeviationLimits.h"
#include "DrawContext.h"

#include <array>
#include <string>
#include <vector>

class CCylinder;
class CVavDoc;

// The table of results: one column per cylinder, one row per parameter (the catalogue's order
// with the engine speed in row 0) and the row average. The absolute kind shows the values in
// their units; the relative kind shows each as the percentage deviation from its row's
// average, except the angles and counters.
enum class ETableKind { Absolute, Relative };

inline constexpr int kTableRows = 26;
inline constexpr int kTableTabs = 2;
inline constexpr int kTableMaxCylinders = 20;
inline constexpr int kTableVisibleColumns = 10;

// What a relative cell shows when its row's average is 0: the deviation is undefined there
// (typically fuel rows of an engine measured without fuel traces).
inline constexpr const char* kNoAverageMark = "   -   ";

// Row r of a cylinder as the table stores it (shown as value × 0.1); a value that is not a
// finite number is stored as 0.
float TableStoredValue(const CCylinder& cyl, int nRow);
// Row label of a kind ("p(max) [bar]" or "p(max) [%]").
const char* TableRowLabel(ETableKind kind, int nRow);
// Deviation limits entry of a row, -1 for rows that are always white.
int TableRowLimitEntry(int nRow);
// Rows the relative kind still shows as absolute values (angles, VIT, running hours).
bool TableRowStaysAbsolute(int nRow);
// The P-A view's move-cursor command of a row whose point a click on its cell shows (rows
// 3-8 and 16-22), or 0.
int TableRowCursorCommand(int nRow);

// The values of one document and of its reference, with the rules that turn them into cells.
class CResultsTable {
public:
    // Tab 0 from the document's cylinders, tab 1 from the reference's when it is shown. The
    // averages count the cylinders whose document record has a pressure or a fuel trace.
    void Fill(const CVavDoc& doc, bool bReferenceShown);

    int Cylinders() const { return m_nCylinders; }
    bool HasReferenceTab() const { return m_bReferenceTab; }
    float Value(int nTab, int nCylinder, int nRow) const;
    // Mean of the row over the counted cylinders; 0 when none is counted.
    double Average(int nTab, int nRow) const;

    // Texts exactly as drawn, blanks included.
    std::string CellText(ETableKind kind, int nTab, int nCylinder, int nRow) const;
    std::string AverageText(int nTab, int nRow) const;
    // Class of a cell against its row's average; kNone for rows without a limit entry.
    EDeviationClass CellClass(const CDeviationLimits& limits, int nTab, int nCylinder,
                              int nRow) const;

private:
    float m_fValue[kTableTabs][kTableMaxCylinders][kTableRows] = {};
    std::array<bool, kTableMaxCylinders> m_bCounted{};
    int m_nCylinders = 0;
    bool m_bReferenceTab = false;
};

// The visible cylinder columns. A document with more than 10 cylinders scrolls through them
// ten at a time; the scroll bar's range is 0 … (n − 10)² and its thumb sits at (n − 10) ×
// first column.
class CTableColumns {
public:
    explicit CTableColumns(int nCylinders = 0);
    // Every cylinder at once, without scrolling (pictures and listings).
    static CTableColumns All(int nCylinders);

    bool ScrollMode() const { return m_bScroll; }
    int First() const { return m_nFirst; }
    int End() const { return m_nEnd; }
    int Visible() const { return m_nEnd - m_nFirst; }
    int ScrollRange() const;
    int ThumbPos() const;

    // Line or page left and right; right at the end pins the columns to the last ten.
    void Left();
    void Right();
    // Dragging or releasing the thumb at scroll position s.
    void ThumbTo(int s);

private:
    int m_nCylinders;
    bool m_bScroll;
    int m_nFirst = 0;
    int m_nEnd;
};

// Text sizes the table is laid out with: w × h of "ABCDEF0123456789", c of "   99999   ".
struct CTableMetrics {
    int w = 0, h = 0, c = 0;
};
inline constexpr const char* kTableFontFace = "Microsoft Sans Serif";

// Font height by screen size: 12 on 640 × 480, 13 on 800 × 600, 14 on 1024 × 768, else 15.
int TableFontHeight(int nScreenWidth, int nScreenHeight);
CTableMetrics MeasureTable(CDrawContext& dc, int nFontHeight);
// Size of the table area for a number of visible columns.
CSize TableExtent(const CTableMetrics& m, int nColumns);
// "%s : [%s] %s": ship name, engine type and measurement time of the tab's measurement.
std::string TableTitle(const CVavDoc& doc, int nTab);

// Where a value cell was drawn, for clicks.
struct CTableCell {
    int nCylinder;
    int nRow;
    CRect rc;
};

struct CTablePaint {
    ETableKind kind = ETableKind::Absolute;
    int nTab = 0;
    CTableColumns columns;
    std::string strTitle;
    int nFontHeight = 15;
    CDeviationLimits limits;
};

// Paints the title, the label column, the header row and every row of the visible columns
// into rcArea; returns the value cells in the order drawn.
std::vector<CTableCell> PaintResultsTable(CDrawContext& dc, const CRect& rcArea,
                                          const CResultsTable& table, const CTablePaint& paint);
// The value cell under a point (the later of two overlapping frames), or nullptr.
const CTableCell* HitTableCell(const std::vector<CTableCell>& cells, CPoint pt);
