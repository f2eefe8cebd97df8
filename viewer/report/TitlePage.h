#pragma once

#include "DrawContext.h"

#include <cstdint>
#include <string>
#include <vector>

class CVavDoc;

// Page A of the report: the title box, the file and engine lines (and the reference's), the
// user variables with the notes box, and the date and operator line.
class CTitlePage {
public:
    static constexpr const char* kTitle = "Tarnwell Report";

    // tNow is the date the report is made, written on its last line.
    CTitlePage(const CVavDoc& doc, bool bMarine, int64_t tNow);

    void DrawTitlePage(CDrawContext& dc, const CRect& rc) const;
    void DrawNotesBlock(CDrawContext& dc, const CRect& rc) const;

    // " = %8.2f" without trailing zeros after the point, and without the point when nothing
    // follows it: 12.50 gives " =    12.5", 3.00 gives " =     3".
    static std::string UserVarValueText(float fValue);
    // The text broken into lines no wider than nWidth in the selected font, at blanks where
    // possible; line breaks in the text are kept.
    static std::vector<std::string> WrapText(CDrawContext& dc, const std::string& strText,
                                             int nWidth);

private:
    const CVavDoc& m_doc;
    bool m_bMarine;
    int64_t m_tNow;
};
