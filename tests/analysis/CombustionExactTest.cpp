// The combustion routines take shortcuts for speed (shared weight tables, precomputed window
// sums, windows tested side by side). Here they must give the very bits that the formulas give
// when evaluated the plain way, on every kind of trace and geometry.
#include "AnalysisUtil.h"
#include "Cylinder.h"
#include "IndicatedWeights.h"
#include "PackedPoint.h"
#include "SampleGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

int Sig(const CCylinder& c, int i) {
    return int16_t(c.GetPressure(i));
}

// p(ind) as written: weights computed for every sample, summed in sample order.
float PlainPind(const CCylinder& c, int rod, int stroke, int strokes) {
    if (stroke == 0 || 2 * rod <= stroke)
        return 0.0f;
    const double g = (rod / (stroke * 0.5)) * (rod / (stroke * 0.5));
    double sum = 0.0;
    for (int k = 0; k < 3600; ++k) {
        const double theta = (strokes == 4 ? 2 * k - 1800 : k - 1800) * 0.0017453294444444442;
        const double s = std::sin(theta);
        sum += (s + std::sin(2.0 * theta) / (2.0 * std::sqrt(g - s * s))) * c.GetPressure(k);
    }
    return float(strokes == 4 ? 2.0 * sum * 0.00008726649231985054 : sum * 0.00008726649231985054);
}

// The correlation of every window of the ignition test as written: each window summed from
// scratch, stopping after the first below 0.5.
std::vector<double> PlainCorrelations(const CCylinder& c, int strokes) {
    const int s = strokes / 4;
    const int D = 3600 >> s, start = 1650 >> s, end = 1850 >> s;
    std::vector<double> out;
    for (int i = start; i < end; ++i) {
        double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
        for (int j = i; j < i + 40; ++j) {
            const double x = j - double(j) * j / D;
            const double y = Sig(c, j);
            sx += x;
            sy += y;
            sxx += x * x;
            syy += y * y;
            sxy += x * y;
        }
        const double A = syy - sy * sy * 0.025, B = sxx - sx * sx * 0.025;
        out.push_back((A * B <= 0) ? 0.0 : (sxy - sx * sy * 0.025) / std::sqrt(A * B));
        if (out.back() < 0.5)
            break;
    }
    return out;
}

// The ignition point from those correlations, as written.
uint32_t PlainIgnition(const CCylinder& c, int strokes, int r2) {
    const int s = strokes / 4;
    const int T = 1800 >> s, start = 1650 >> s, end = 1850 >> s;
    const double threshold = double(float(r2) * 0.01f);
    const std::vector<double> r = PlainCorrelations(c, strokes);
    int found = T;
    for (size_t w = 0; w < r.size(); ++w)
        if (r[w] > threshold)
            found = start + int(w);
    int index = found + 33;
    if (found == end - 1) {
        index = found;
        for (int k = 0; k < T; ++k)
            if (Sig(c, T + k) - Sig(c, T - k) > 8) {
                index = T + k;
                break;
            }
    }
    return MakePoint(c.GetPressure(index % 3600), (index - T) * (1 << s));
}

// Index of the first sample above all before it (running maximum from 0), or -1.
int PlainFirstMax(const CCylinder& c, int from, int to) {
    int best = 0, at = -1;
    for (int i = from; i < to; ++i)
        if (c.GetPressure(i) > best) {
            best = c.GetPressure(i);
            at = i;
        }
    return at;
}

uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

struct CTrace {
    std::string strName;
    int nStrokes;
    CCylinder cyl;
};

// Realistic cycles with and without combustion, shifted TDC marks, and traces made to hit the
// corners: noise over the whole 16-bit range (negative as signed), flat, compression-shaped up
// to the last window, steps at window edges, a peak at TDC.
std::vector<CTrace> Traces() {
    std::vector<CTrace> out;
    for (int strokes : {2, 4})
        for (int offset : {0, -150, 90, 400})
            for (bool motored : {false, true}) {
                CCycleConditions cond = CSampleGenerator::TypicalCycle(strokes);
                cond.nTdcOffset = offset;
                cond.bMotored = motored;
                CTrace t{"cycle " + std::to_string(strokes) + "/" + std::to_string(offset) +
                             (motored ? " motored" : ""),
                         strokes, CCylinder()};
                CSampleGenerator::GenerateCylinder(t.cyl, cond, uint64_t(offset + 1000), 90);
                out.push_back(std::move(t));
            }
    std::mt19937 rng(17);
    for (int strokes : {2, 4}) {
        CTrace noise{"noise", strokes, CCylinder()};
        for (int i = 0; i < CCylinder::kSamples; ++i)
            noise.cyl.SetPressure(i, int(rng() & 0xFFFF));
        out.push_back(std::move(noise));
        CTrace small{"small noise", strokes, CCylinder()};
        for (int i = 0; i < CCylinder::kSamples; ++i)
            small.cyl.SetPressure(i, 500 + int(rng() % 7));
        out.push_back(std::move(small));
        out.push_back({"zero", strokes, CCylinder()});
        CTrace flat{"flat", strokes, CCylinder()};
        for (int i = 0; i < CCylinder::kSamples; ++i)
            flat.cyl.SetPressure(i, 32767);
        out.push_back(std::move(flat));
        CTrace comp{"compression shape", strokes, CCylinder()};
        const int D = 3600 / (strokes / 2);
        for (int i = 0; i < CCylinder::kSamples; ++i)
            comp.cyl.SetPressure(i, int(i - double(i) * i / D) + (i > D / 2 + 20 ? 40 : 0));
        out.push_back(std::move(comp));
        for (int edge : {1650, 1690, 1697, 1849, 825, 924}) {
            CTrace step{"step at " + std::to_string(edge), strokes, CCylinder()};
            for (int i = 0; i < CCylinder::kSamples; ++i)
                step.cyl.SetPressure(i, i < edge ? 300 + i / 8 : 2000 - i / 4);
            out.push_back(std::move(step));
        }
        CTrace peak{"peak at TDC", strokes, CCylinder()};
        for (int i = 0; i < CCylinder::kSamples; ++i)
            peak.cyl.SetPressure(i, 1500 - std::abs(i - 3600 / strokes));
        out.push_back(std::move(peak));
    }
    return out;
}

struct CGeometry {
    int rod, stroke;
};
constexpr CGeometry kGeometries[] = {{2400, 2000}, {1001, 2000}, {4000, 100}, {260, 320},
                                     {65535, 1},   {50, 99},     {3000, 5998}};

TEST(CombustionExact, MatchesThePlainFormulasBitForBit) {
    const std::vector<CTrace> traces = Traces();
    for (const CTrace& t : traces) {
        SCOPED_TRACE(t.strName + ", " + std::to_string(t.nStrokes) + " strokes");
        for (CGeometry g : kGeometries)
            ASSERT_EQ(Bits(t.cyl.IndicatedPressure(g.rod, g.stroke, t.nStrokes)),
                      Bits(PlainPind(t.cyl, g.rod, g.stroke, t.nStrokes)))
                << g.rod << "/" << g.stroke;
        // The decision hangs on comparisons of r: compare r itself, to the last bit.
        double r[analysis::kIgnitionWindowsMax];
        const int n = analysis::IgnitionCorrelations(t.cyl, t.nStrokes, r);
        const std::vector<double> plain = PlainCorrelations(t.cyl, t.nStrokes);
        ASSERT_EQ(size_t(n), plain.size());
        for (int w = 0; w < n; ++w)
            ASSERT_EQ(std::memcmp(&r[w], &plain[size_t(w)], sizeof(double)), 0)
                << "window " << w << ": " << r[w] << " vs " << plain[size_t(w)];
        for (int r2 : {80, 90, 95, 98, 99})
            ASSERT_EQ(t.cyl.IgnitionPoint(t.nStrokes, r2), PlainIgnition(t.cyl, t.nStrokes, r2))
                << r2;
        for (auto [from, to] :
             {std::pair{100, 3500}, {100, 1750}, {1775, 1876}, {3575, 3601}, {0, 1}, {40, 40}})
            ASSERT_EQ(analysis::FirstMaxIndex(t.cyl.PressureData(), from, to),
                      PlainFirstMax(t.cyl, from, to))
                << from << "..." << to;
    }
}

// The shared weight table holds the very weights the formula gives at each sample angle.
TEST(CombustionExact, WeightTablesHoldTheFormula) {
    for (int strokes : {2, 4})
        for (CGeometry g : kGeometries) {
            const CIndicatedWeights& w = CIndicatedWeights::For(g.rod, g.stroke, strokes);
            const double lambda = g.rod / (g.stroke * 0.5);
            for (int k = 0; k < CIndicatedWeights::kCount; ++k) {
                const double theta =
                    (strokes == 4 ? 2 * k - 1800 : k - 1800) * 0.0017453294444444442;
                const double s = std::sin(theta);
                const double plain =
                    s + std::sin(2.0 * theta) / (2.0 * std::sqrt(lambda * lambda - s * s));
                ASSERT_EQ(std::memcmp(&w.Data()[k], &plain, sizeof(double)), 0)
                    << strokes << " strokes, " << g.rod << "/" << g.stroke << ", sample " << k;
            }
        }
}

// The weight tables are kept per thread and replaced when more geometries are in use than the
// cache holds: neither may change a result.
TEST(CombustionExact, WeightCacheAcrossThreadsAndEvictions) {
    const std::vector<CTrace> traces = Traces();
    auto check = [&](int shift, int* pBad) {
        for (int round = 0; round < 3; ++round)
            for (size_t k = 0; k < std::size(kGeometries); ++k) {
                const CGeometry g = kGeometries[(k + size_t(shift)) % std::size(kGeometries)];
                for (const CTrace& t : traces)
                    if (Bits(t.cyl.IndicatedPressure(g.rod, g.stroke, t.nStrokes)) !=
                        Bits(PlainPind(t.cyl, g.rod, g.stroke, t.nStrokes)))
                        ++*pBad;
            }
    };
    int bad[4] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back(check, i, &bad[i]);
    for (std::thread& th : threads)
        th.join();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bad[i], 0) << "thread " << i;
}

} // namespace
