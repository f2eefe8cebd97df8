#pragma once

#include "DiagramAxes.h"
#include "DiagramSettings.h"
#include "DrawContext.h"
#include "PrintedPage.h"

#include <optional>
#include <vector>

class CCylinder;
class CVavDoc;

// The P-V scale held in the document: pressures in bar, volumes in percent of the stroke.
struct CPVScale {
    int pMax = 170;
    int pMin = 0;
    int nVs = 0;
    int nVe = 100;
    static CPVScale Of(const CVavDoc& doc);
    void StoreTo(CVavDoc& doc) const;
    friend bool operator==(const CPVScale&, const CPVScale&) = default;
};

// The pressure-volume diagram: each selected cylinder's pressure over the swept volume of its
// cylinder, linear or with both axes logarithmic. Logical x is the volume in thousandths of a
// percent (linear) or ln(volume in percent + 8) times 1000 (logarithmic); y is as in the P-A
// diagram (tenths of a bar below the top, or the logarithm of the pressure times 1000).
class CPVDiagram {
public:
    static constexpr double kLogK = 1000;
    // The volume is computed with this value of pi; BDC therefore lies at 99999, not 100000.
    static constexpr double kPi = 3.141593;

    CPVDiagram(const CVavDoc& doc, const CDiagramSettings& settings);

    const CPVScale& Scale() const { return m_scale; }
    bool ReferenceShown() const;
    bool Logarithmic() const { return m_settings.nDrawDpDf == 2; }

    // Fraction of the stroke swept at sample i (0 at TDC, 1 at BDC) from the rod length L and
    // the stroke S in millimetres; nothing when the geometry gives no volume (L or S zero, or a
    // crank longer than the rod).
    static std::optional<double> VolumeFraction(int i, int nStrokes, int nRodLength, int nStroke);
    // Logical x of a fraction: trunc(u * 100000), or in the logarithmic diagram
    // trunc(ln(100 u + 8) * 1000).
    static int LinearX(double u);
    static int LogX(double u);
    // Logical y of a sample in the logarithmic diagram.
    static int LogY(int nPMax, int s);

    CLogicalMapping LinearMapping(const CRect& rc) const;
    // The logarithmic volume axis is linear in ln(v + 8). Ve lies on the right edge and Vs at
    // the fraction ln 8 / ln 108 of the width, where 0 % lies in the full-range picture; for
    // 0...100 % the window is thus origin 0, extent trunc(ln 108 * 1000). Curves and volume
    // marks both use this mapping.
    CLogicalMapping LogMapping(const CRect& rc) const;

    // The volume marks for a rectangle (empty when Ve <= Vs).
    std::vector<CAxisTick> VolumeTicks(const CRect& rc, bool bLog) const;
    // Pressure axis of the P-V row, then the volume axis, in device units.
    void DrawAxes(CDrawContext& dc, const CRect& rc, bool bLog) const;
    void DrawLinearCurves(CDrawContext& dc, const CRect& rc) const;
    void DrawLogCurves(CDrawContext& dc, const CRect& rc) const;
    // Background, axes and the curves of the drawing mode.
    void DrawScreen(CDrawContext& dc, const CRect& rcClient) const;
    // The printed page: header, framed diagram with its axes, parameter table, linear curves.
    void DrawPrintedPage(CDrawContext& dc, const CRect& rcPage, const CPageReference& ref) const;

private:
    // The volume fractions of samples 0...3599 of this engine; empty when there is no
    // geometry, cut short where the stroke is zero.
    std::vector<std::optional<double>> Volumes() const;
    bool InWindow(double u, int s) const;
    // The selected cylinders' curves and their references' pixels over the volumes given.
    void DrawCurves(CDrawContext& dc, const std::vector<std::optional<double>>& vol,
                    bool bLog) const;

    const CVavDoc& m_doc;
    const CDiagramSettings& m_settings;
    CPVScale m_scale;
};
