#pragma once

#include "RecordingDC.h"
#include "ReportSettings.h"
#include "ReportSetup.h"
#include "SyntheticEngine.h"
#include "VavDoc.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

// The printable rectangle of an A4 page at 600 dots per inch.
inline constexpr CRect kA4At600{0, 0, 4800, 6600};
// 2026-12-12 10:30:00 UTC, the time the test reports are made.
inline constexpr int64_t kReportTime = 1797071400;

// A measured engine with its default report set up, dates in UTC.
inline void MakeReportDoc(CVavDoc& doc, int nCylinders, int nStrokes, bool bFuel) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    FillSyntheticEngine(doc, nCylinders, nStrokes, bFuel);
    int nPages = 0;
    SetDefaultPages(doc.m_ReportSetup, nPages, nCylinders, bFuel);
    doc.m_nReportOptions = nPages;
}

// The texts drawn in the report's face at the given height, in order.
inline std::vector<std::string> TextsInFont(const CRecordingDC& dc, int nHeight) {
    std::vector<std::string> out;
    for (const auto& op : dc.OpsOf(CRecordingDC::EOp::Text))
        if (op.font.nHeight == nHeight && op.font.strFace == "Times New Roman")
            out.push_back(op.strText);
    return out;
}
