// Drawing the diagrams through the QPainter device context. Goal: the full-range diagram of
// 20 selected cylinders into a 1920 x 1080 image within 8 ms (half a 60 Hz frame), for the
// P-A, the P-V (linear and logarithmic) and the light-spring views.
#include "DiagramRender.h"
#include "SyntheticEngine.h"
#include "VavDoc.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

void DrawFullRange(benchmark::State& state) {
    const int nMode = int(state.range(0));
    CVavDoc doc;
    FillSyntheticEngine(doc, 20, 2, true);
    for (int i = 0; i < 20; ++i)
        doc.GetCylinder(i)->m_bSelected = 1;
    CDiagramSettings settings; // compression curve on, as by default
    QImage img(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&img);
        PaintDiagram(p, doc, settings, EDiagramKind::PA, nMode, img.size());
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(DrawFullRange)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void DrawZoomed(benchmark::State& state) {
    CVavDoc doc;
    FillSyntheticEngine(doc, 20, 2, true);
    for (int i = 0; i < 20; ++i)
        doc.GetCylinder(i)->m_bSelected = 1;
    doc.m_nPaInitialAngle = -40;
    doc.m_nPaFinalAngle = 60;
    doc.m_nPaMaxPressure = 100;
    CDiagramSettings settings;
    QImage img(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&img);
        PaintDiagram(p, doc, settings, EDiagramKind::PA, 0, img.size());
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(DrawZoomed)->Unit(benchmark::kMillisecond);

// Argument: the "Draw DP_DF" value (0 linear, 2 logarithmic).
void DrawPVFullRange(benchmark::State& state) {
    CVavDoc doc;
    FillSyntheticEngine(doc, 20, 2, true);
    for (int i = 0; i < 20; ++i)
        doc.GetCylinder(i)->m_bSelected = 1;
    CDiagramSettings settings;
    settings.nDrawDpDf = int(state.range(0));
    QImage img(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&img);
        PaintDiagram(p, doc, settings, EDiagramKind::PV, 0, img.size());
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(DrawPVFullRange)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// Argument: the stroke count (the four-stroke diagram spans 540 degrees).
void DrawLightSpring(benchmark::State& state) {
    CVavDoc doc;
    FillSyntheticEngine(doc, 20, int(state.range(0)), true);
    doc.m_nAirIntakeStart = 1400;
    doc.m_nAirIntakeEnd = -1400;
    doc.m_nExhaustStart = 1100;
    doc.m_nExhaustEnd = -1100;
    for (int i = 0; i < 20; ++i)
        doc.GetCylinder(i)->m_bSelected = 1;
    CDiagramSettings settings;
    QImage img(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&img);
        PaintDiagram(p, doc, settings, EDiagramKind::LightSpring, 0, img.size());
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(DrawLightSpring)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace
