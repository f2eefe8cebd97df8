// Drawing the results through the QPainter device context. Goals: the 23 bar plots of a
// 20-cylinder document with a reference, each into 400 x 300, together within 5 ms; the table
// of results of 20 cylinders within 3 ms.
#include "BarParameters.h"
#include "QtDrawContext.h"
#include "ResultsTable.h"
#include "SyntheticEngine.h"
#include "VavDoc.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// 20 cylinders with pressure and fuel traces, and the same engine as its reference.
void FillDocument(CVavDoc& doc) {
    FillSyntheticEngine(doc, 20, 2, true);
    for (int i = 0; i < 20; ++i) {
        CCylinder* r = doc.AddRefCylinder();
        *r = *doc.GetCylinder(i);
        r->m_nPmax = int16_t(r->m_nPmax - 30 + 3 * i);
    }
    doc.m_bReference = 1;
}

// Arg 0: absolute, 1: percent with limit zones (the angles stay absolute).
void DrawAllBarplots(benchmark::State& state) {
    const bool bRelative = state.range(0) != 0;
    CVavDoc doc;
    FillDocument(doc);
    const CResultsSettings settings;
    QImage img(400, 300, QImage::Format_RGB32);
    for (auto _ : state) {
        for (int k = 0; k < kBarParameters; ++k) {
            CBar bar;
            if (!FillWindowBar(bar, doc, k, settings, {0, 0, 400, 300}))
                continue;
            bool bAuto = true;
            if (bRelative && MakeWindowRelative(bar, k)) {
                ScaleWindowRelative(bar);
                bAuto = false;
            } else {
                bar.m_bHasData = bar.ComputeScale();
            }
            QPainter p(&img);
            CQtDrawContext dc(p, false);
            bar.Draw(dc, bAuto);
        }
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(DrawAllBarplots)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Arg: visible columns, 10 as the window scrolls them, 20 as vavtool lists them.
void PaintTable(benchmark::State& state) {
    const int nColumns = int(state.range(0));
    CVavDoc doc;
    FillDocument(doc);
    CTablePaint paint;
    paint.kind = ETableKind::Relative;
    paint.nFontHeight = 15;
    paint.strTitle = TableTitle(doc, 0);
    CTableMetrics m;
    {
        QImage probe(1, 1, QImage::Format_RGB32);
        QPainter p(&probe);
        CQtDrawContext dc(p, false);
        m = MeasureTable(dc, paint.nFontHeight);
    }
    paint.columns = nColumns == 20 ? CTableColumns::All(20) : CTableColumns(20);
    const CSize size = TableExtent(m, nColumns);
    QImage img(size.cx, size.cy, QImage::Format_RGB32);
    CResultsTable table;
    for (auto _ : state) {
        // As the window: the values are filled again at every paint.
        table.Fill(doc, true);
        QPainter p(&img);
        CQtDrawContext dc(p, false);
        benchmark::DoNotOptimize(PaintResultsTable(dc, {0, 0, size.cx, size.cy}, table, paint));
    }
}
BENCHMARK(PaintTable)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace
