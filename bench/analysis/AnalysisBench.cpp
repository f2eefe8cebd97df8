// Analysis speed on generated measurements, next to the time to read the same file.
#include "AtomicFile.h"
#include "SampleGenerator.h"
#include "TdcCorrection.h"
#include "VavDoc.h"

#include <benchmark/benchmark.h>

namespace {

// A 20-cylinder 2-stroke measurement with pressure and fuel traces.
const CVavDoc& Document() {
    static CVavDoc doc;
    static bool bMade = false;
    if (!bMade) {
        CEngineOptions o;
        o.nSeed = 20;
        o.nCylinders = 20;
        CSampleGenerator::GenerateDocument(doc, o);
        bMade = true;
    }
    return doc;
}

void BM_ComputeAllOneCylinder(benchmark::State& state) {
    const CVavDoc& doc = Document();
    CCylinder cyl = *doc.GetCylinder(0);
    for (auto _ : state) {
        cyl.ComputeAll(doc.m_nStrokes, doc.m_nRodLength, doc.m_nStroke, doc.m_nBore,
                       doc.m_nIgnitionR2);
        benchmark::DoNotOptimize(cyl.m_fPind);
    }
}
BENCHMARK(BM_ComputeAllOneCylinder)->Unit(benchmark::kMicrosecond);

// Heavy smoothing: ten passes (the most "MaxNumber" allows by default) with 1-2-3-2-1 weights.
void BM_SmoothHeavy(benchmark::State& state) {
    const CCylinder& src = *Document().GetCylinder(0);
    CCylinder::CFilterSettings s;
    const int w[5] = {1, 2, 3, 2, 1};
    std::copy(w, w + 5, s.anCoefficient);
    s.nHeavy = 10;
    s.nMaxNumber = 100;
    for (auto _ : state) {
        state.PauseTiming();
        CCylinder cyl = src;
        state.ResumeTiming();
        cyl.Smooth(3, s);
        benchmark::DoNotOptimize(cyl.PressureData()[1800]);
    }
}
BENCHMARK(BM_SmoothHeavy)->Unit(benchmark::kMicrosecond);

// The automatic TDC adjustment of all 20 cylinders, recomputing every parameter.
void BM_AutoTdc20Cylinders(benchmark::State& state) {
    const std::vector<uint8_t> bytes = Document().EncodeVav();
    for (auto _ : state) {
        state.PauseTiming();
        CVavDoc doc;
        doc.ReadVav(bytes, VAV_VERSION_3);
        state.ResumeTiming();
        AutoAdjustTdc(doc, false);
        benchmark::DoNotOptimize(doc.GetCylinder(19)->m_nPmax);
    }
}
BENCHMARK(BM_AutoTdc20Cylinders)->Unit(benchmark::kMillisecond);

// For comparison: decoding the same 20-cylinder file from memory.
void BM_ReadVav20Cylinders(benchmark::State& state) {
    const std::vector<uint8_t> bytes = Document().EncodeVav();
    for (auto _ : state) {
        CVavDoc doc;
        doc.ReadVav(bytes, VAV_VERSION_3);
        benchmark::DoNotOptimize(doc.GetCylinder(19)->PressureData()[0]);
    }
}
BENCHMARK(BM_ReadVav20Cylinders)->Unit(benchmark::kMillisecond);

} // namespace
