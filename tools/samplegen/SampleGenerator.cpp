#include "SampleGenerator.h"

#include "VavDoc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kCycle = 3600; // samples per working cycle; sample 3600 repeats sample 0

// Small deterministic generator (SplitMix64): the same seed must give the same file on every
// machine, which the standard distributions do not promise.
class CRandom {
public:
    explicit CRandom(uint64_t seed) : m_state(seed) {}
    uint64_t Next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    int Pick(int n) { return int(Next() % uint64_t(n)); }
    // Standard normal (Box-Muller).
    double Normal() {
        double u1 = Uniform();
        double u2 = Uniform();
        if (u1 < 1e-300)
            u1 = 1e-300;
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2);
    }

private:
    uint64_t m_state;
};

uint64_t MixSeed(uint64_t seed, uint64_t salt) {
    CRandom r(seed ^ (salt * 0xD1B54A32D192ED03ull));
    return r.Next();
}

double DegreesPerSample(int nStrokes) {
    return nStrokes / 2.0 * 0.1;
}

double AngleDeg(int i, int nStrokes) {
    return (i * nStrokes / 2.0 - 1800.0) * 0.1;
}

// Nearest sample index of an angle in degrees, kept inside the trace.
int IndexOfDeg(double deg, int nStrokes) {
    int i = int(std::lround((deg * 10.0 + 1800.0) * 2.0 / nStrokes));
    return std::clamp(i, 0, kCycle);
}

// 0 at t <= 0, 1 at t >= 1, a half cosine between: a rise without a kink.
double Rise(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return 0.5 - 0.5 * std::cos(kPi * t);
}

// Wiebe burnt fraction (99.9 % at the end of the duration).
double Burnt(double deg, const CCycleConditions& c) {
    if (c.bMotored || deg <= c.dCombustionStart || c.dCombustionDuration <= 0)
        return 0.0;
    double t = (deg - c.dCombustionStart) / c.dCombustionDuration;
    return 1.0 - std::exp(-6.908 * std::pow(t, c.dWiebeShape + 1.0));
}

int16_t Clamp16(double v) {
    return int16_t(std::clamp<long>(std::lround(v), -32768, 32767));
}

uint16_t ClampSample(double v) {
    return uint16_t(std::clamp<long>(std::lround(v), 0, 65535));
}

// Moves every feature of a 3601-sample trace nOffset samples later, treating the cycle as
// periodic; sample 3600 again repeats sample 0.
void RotateLater(std::vector<uint16_t>& s, int nOffset) {
    int n = ((nOffset % kCycle) + kCycle) % kCycle;
    if (n == 0)
        return;
    std::vector<uint16_t> old(s);
    for (int j = 0; j < kCycle; ++j)
        s[size_t(j)] = old[size_t((j - n + kCycle) % kCycle)];
    s[kCycle] = s[0];
}

int Wrap(int i) {
    return ((i % kCycle) + kCycle) % kCycle;
}

} // namespace

CCycleConditions CSampleGenerator::TypicalCycle(int nStrokes) {
    CCycleConditions c;
    c.nStrokes = nStrokes;
    if (nStrokes == 4) {
        c.dBore = 320;
        c.dStroke = 420;
        c.dRodLength = 920;
        c.dScavPressure = 3.8;
        c.dCompressionPressure = 140;
        c.dMaxPressure = 185;
        c.dCompressionStart = -150; // inlet valve closes 30 degrees after BDC
        c.dExhaustOpen = 130;
        c.dBlowDownWidth = 18;
        c.dCombustionStart = -3.0;
        c.dCombustionDuration = 50;
        c.dWiebeShape = 1.0;
        c.dPumpRise = -16;
        c.dNozzleOpening = -12;
        c.dInjectionDuration = 22;
        c.dResidualPressure = 15;
        c.dOpeningPressure = 420;
        c.dInjectionPressure = 1250;
    }
    return c;
}

double CSampleGenerator::PistonTravel(double dAngleDeg, const CCycleConditions& c) {
    const double r = c.dStroke * 0.5;
    const double l = c.dRodLength;
    if (r <= 0)
        return 0.0;
    const double th = dAngleDeg * kPi / 180.0;
    const double s = std::sin(th);
    // A rod not longer than the crank cannot turn it; the root is kept real regardless.
    const double root = std::sqrt(std::max(0.0, l * l - r * r * s * s));
    return (r * (1.0 - std::cos(th)) + l - root) / (2.0 * r);
}

namespace {

// Crank angle (degrees) and piston travel (fraction of the stroke) at every sample index:
// they depend on the geometry only, so searches over the combustion compute them once.
struct CKinematics {
    std::vector<double> angle, travel;
    explicit CKinematics(const CCycleConditions& c) : angle(kCycle + 1), travel(kCycle + 1) {
        const int strokes = c.nStrokes == 4 ? 4 : 2;
        for (int i = 0; i <= kCycle; ++i) {
            angle[size_t(i)] = AngleDeg(i, strokes);
            travel[size_t(i)] = CSampleGenerator::PistonTravel(angle[size_t(i)], c);
        }
    }
};

double CyclePind(const std::vector<double>& p, const CKinematics& kin) {
    double work = 0;
    for (size_t i = 1; i < p.size() && i <= size_t(kCycle); ++i)
        work += 0.5 * (p[i] + p[i - 1]) * (kin.travel[i] - kin.travel[i - 1]);
    return work;
}

std::vector<double> CurveForDuration(const CCycleConditions& c, const CKinematics& kin) {
    const int strokes = c.nStrokes == 4 ? 4 : 2;
    const double pScav = std::max(0.1, c.dScavPressure);
    const double pComp = std::max(c.dCompressionPressure, pScav * 1.5);
    const double nc = c.dPolyCompression;
    const double ne = c.dPolyExpansion;

    // Clearance volume from the compression pressure reached without combustion:
    // pComp = pScav * ((vc + xs) / vc)^nc.
    const double xs = CSampleGenerator::PistonTravel(c.dCompressionStart, c);
    const double ratio = std::pow(pComp / pScav, 1.0 / nc);
    const double vc = xs / (ratio - 1.0);

    const int iStart = IndexOfDeg(c.dCompressionStart, strokes);
    const int iOpen = std::max(iStart + 1, IndexOfDeg(c.dExhaustOpen, strokes));

    // From the closing of the ports on the pressure obeys
    // p[i+1] = p[i] * (v[i]/v[i+1])^n + Q * (n - 1) * dx / v, which is linear in the heat Q:
    // keep the motored part and the response to Q = 1 apart and pick Q for the peak.
    std::vector<double> motored(kCycle + 1, pScav), response(kCycle + 1, 0.0);
    motored[size_t(iStart)] = pScav * std::pow((vc + xs) / (vc + kin.travel[size_t(iStart)]), nc);
    double burntPrev = Burnt(kin.angle[size_t(iStart)], c);
    for (int i = iStart; i < kCycle; ++i) {
        const size_t k = size_t(i);
        const double burnt = Burnt(kin.angle[k + 1], c);
        const double v0 = vc + kin.travel[k], v1 = vc + kin.travel[k + 1];
        const double n = nc + (ne - nc) * 0.5 * (burntPrev + burnt);
        const double step = std::pow(v0 / v1, n);
        const double heat = (n - 1.0) * (burnt - burntPrev) / (0.5 * (v0 + v1));
        motored[k + 1] = motored[k] * step;
        response[k + 1] = response[k] * step + heat;
        burntPrev = burnt;
    }
    // The peak max(motored + Q * response) before the exhaust opens reaches the target for
    // the smallest Q at which one sample touches it.
    double q = 0;
    if (!c.bMotored) {
        double best = -1;
        for (int i = iStart; i < iOpen; ++i) {
            const size_t k = size_t(i);
            if (response[k] > 1e-12) {
                const double qi = (c.dMaxPressure - motored[k]) / response[k];
                if (best < 0 || qi < best)
                    best = qi;
            }
        }
        q = std::max(0.0, best);
    }

    std::vector<double> p(kCycle + 1, pScav);
    for (int i = iStart; i <= kCycle; ++i) {
        const size_t k = size_t(i);
        double v = motored[k] + q * response[k];
        if (i >= iOpen) {
            // Blow-down: the gas escapes through the exhaust towards the pressure behind it.
            double back = pScav;
            if (strokes == 4)
                back = pScav + 0.3 * (1.0 - Rise((kin.angle[k] - 345.0) / 30.0));
            const double t =
                (kin.angle[k] - kin.angle[size_t(iOpen)]) / std::max(1.0, c.dBlowDownWidth);
            v = back + (v - back) * std::exp(-t * t);
        }
        p[k] = v;
    }
    p[kCycle] = p[0];
    return p;
}

} // namespace

std::vector<double> CSampleGenerator::PressureCurve(const CCycleConditions& c) {
    const CKinematics kin(c);
    if (c.dTargetPind <= 0 || c.bMotored)
        return CurveForDuration(c, kin);
    // For a given peak a longer combustion releases more heat after it and does more work:
    // search the duration that gives the mean indicated pressure asked for.
    CCycleConditions k = c;
    double lo = 10, hi = 150;
    for (int it = 0; it < 22; ++it) {
        k.dCombustionDuration = 0.5 * (lo + hi);
        (CyclePind(CurveForDuration(k, kin), kin) < c.dTargetPind ? lo : hi) =
            k.dCombustionDuration;
    }
    k.dCombustionDuration = 0.5 * (lo + hi);
    return CurveForDuration(k, kin);
}

std::vector<double> CSampleGenerator::FuelCurve(const CCycleConditions& c) {
    const int strokes = c.nStrokes == 4 ? 4 : 2;
    const double res = c.dResidualPressure;
    const double opn = c.dOpeningPressure;
    const double peak = c.dInjectionPressure;
    const double tPump = c.dPumpRise;
    const double tOpen = std::max(c.dNozzleOpening, tPump + 0.5);
    const double dipLen = 0.8; // the needle lifts and the line pressure sags briefly
    const double riseLen = 5.0;
    const double tEnd = tOpen + std::max(c.dInjectionDuration, dipLen + riseLen);
    const double plateauEnd = peak * 0.97;
    // The closing flank is kept within about 100 bar per sample so the file's one-byte
    // differences carry it exactly.
    const double fallLen =
        std::max(3.0, kPi / 2.0 * (plateauEnd - res) * DegreesPerSample(strokes) / 100.0);
    const double tFall = tEnd + fallLen;

    std::vector<double> f(kCycle + 1, res);
    for (int i = 0; i <= kCycle; ++i) {
        const double a = AngleDeg(i, strokes);
        double v = res;
        if (a < tPump) {
            v = res;
        } else if (a < tOpen) {
            v = res + (opn - res) * Rise((a - tPump) / (tOpen - tPump));
        } else if (a < tOpen + dipLen) {
            v = opn * (1.0 - 0.08 * std::sin(kPi * (a - tOpen) / dipLen));
        } else if (a < tOpen + dipLen + riseLen) {
            v = opn + (peak - opn) * Rise((a - tOpen - dipLen) / riseLen);
        } else if (a < tEnd) {
            const double t = (a - tOpen - dipLen - riseLen) / (tEnd - tOpen - dipLen - riseLen);
            v = peak + (plateauEnd - peak) * t;
        } else if (a < tFall) {
            v = plateauEnd + (res - plateauEnd) * Rise((a - tEnd) / fallLen);
        } else {
            // Pressure waves in the line after the needle closes.
            const double t = a - tFall;
            v = res + 0.05 * peak * std::exp(-t / 3.0) * std::sin(2.0 * kPi * t / 2.0);
        }
        f[size_t(i)] = std::max(0.0, v);
    }
    f[kCycle] = f[0];
    return f;
}

double CSampleGenerator::IndicatedPressure(const std::vector<double>& p,
                                           const CCycleConditions& c) {
    return CyclePind(p, CKinematics(c));
}

double CSampleGenerator::IndicatedPressure(const CCylinder& cyl, const CCycleConditions& c) {
    std::vector<double> p(kCycle + 1);
    for (int i = 0; i <= kCycle; ++i)
        p[size_t(i)] = int16_t(cyl.GetPressure(i)) * 0.1;
    return IndicatedPressure(p, c);
}

CCycleFigures CSampleGenerator::GenerateCylinder(CCylinder& cyl, const CCycleConditions& c,
                                                 uint64_t nNoiseSeed, double dRpm) {
    const int strokes = c.nStrokes == 4 ? 4 : 2;
    CRandom rnd(nNoiseSeed);
    CCycleFigures fig;

    // Cylinder pressure in 0.1 bar.
    const std::vector<double> p = PressureCurve(c);
    std::vector<uint16_t> ps(kCycle + 1);
    for (int i = 0; i < kCycle; ++i)
        ps[size_t(i)] = ClampSample(p[size_t(i)] * 10.0 + c.dNoise * 10.0 * rnd.Normal());
    ps[kCycle] = ps[0];
    RotateLater(ps, c.nTdcOffset);
    // The trace's lowest sample is the scavenge pressure, as after the viewer re-references it.
    const int scav = int(std::lround(c.dScavPressure * 10.0));
    const int lowest = *std::min_element(ps.begin(), ps.end());
    const int shift = scav - lowest;
    for (int i = 0; i <= kCycle; ++i)
        cyl.SetPressure(i, std::max(0, ps[size_t(i)] + shift));
    cyl.m_bHasPressure = 1;

    // Fuel pressure in bar.
    cyl.ClearFuelTrace();
    cyl.m_bHasFuel = 0;
    if (c.bFuel) {
        const std::vector<double> f = FuelCurve(c);
        std::vector<uint16_t> fs(kCycle + 1);
        for (int i = 0; i < kCycle; ++i)
            fs[size_t(i)] = ClampSample(f[size_t(i)] + 0.6 * rnd.Normal());
        fs[kCycle] = fs[0];
        RotateLater(fs, c.nTdcOffset);
        for (int i = 0; i <= kCycle; ++i)
            cyl.SetFuel(i, fs[size_t(i)]);
        cyl.m_bHasFuel = 1;
    }

    // Stored parameters, estimated the simple way from the traces just made.
    auto at = [&](double deg) { return Wrap(IndexOfDeg(deg, strokes) + c.nTdcOffset); };
    fig.fPind = float(IndicatedPressure(cyl, c));
    int iMax = 0;
    for (int i = 1; i < kCycle; ++i)
        if (cyl.GetPressure(i) > cyl.GetPressure(iMax))
            iMax = i;
    fig.nPmax = cyl.GetPressure(iMax);
    fig.nAmax = AngleOfIndex(iMax, strokes);
    fig.nPexp = cyl.GetPressure(TdcIndex(strokes) + 360 * 2 / strokes);
    CCycleConditions motored = c;
    motored.bMotored = true;
    fig.nPcmp = int(std::lround(PressureCurve(motored)[size_t(TdcIndex(strokes))] * 10.0)) + shift;
    if (!c.bMotored) {
        const int iIgn = at(c.dCombustionStart);
        fig.nPign = cyl.GetPressure(iIgn);
        fig.nAign = AngleOfIndex(iIgn, strokes);
    }
    if (c.bFuel) {
        const int iPump = at(c.dPumpRise);
        const int iOpen = at(std::max(c.dNozzleOpening, c.dPumpRise + 0.5));
        fig.nPpmp = cyl.GetFuel(iPump);
        fig.nApmp = AngleOfIndex(iPump, strokes);
        fig.nPopn = cyl.GetFuel(iOpen);
        fig.nAopn = AngleOfIndex(iOpen, strokes);
        if (fig.nApmp != fig.nAopn)
            fig.nRpmp = (fig.nPpmp - fig.nPopn) * 10 / (fig.nApmp - fig.nAopn);
        // Peak within the injection, then the end where the closing flank passes 2/3 of it.
        int iInj = iOpen;
        const int span =
            int(std::lround((c.dInjectionDuration + 10.0) / DegreesPerSample(strokes)));
        for (int k = 0; k < span; ++k)
            if (cyl.GetFuel(Wrap(iOpen + k)) > cyl.GetFuel(iInj))
                iInj = Wrap(iOpen + k);
        fig.nPinj = cyl.GetFuel(iInj);
        fig.nAinj = AngleOfIndex(iInj, strokes);
        int iEnd = iInj;
        for (int k = 0; k < span && cyl.GetFuel(iEnd) * 3 >= fig.nPinj * 2; ++k)
            iEnd = Wrap(iEnd + 1);
        fig.nLinj = AngleOfIndex(iEnd, strokes) - fig.nAopn;
    }

    cyl.m_nRpm = uint16_t(std::clamp<long>(std::lround(dRpm * 10.0), 0, 65535));
    cyl.m_fPind = fig.fPind;
    // Indicated power as the viewer computes it from p(ind) and the speed.
    cyl.m_fPi = float(c.dBore * c.dBore * 3.141593 * 0.25 * cyl.m_fPind * cyl.m_nRpm * c.dStroke /
                      (strokes * 0.5 * 6000000000.0));
    cyl.m_nPign = Clamp16(fig.nPign);
    cyl.m_nAign = Clamp16(fig.nAign);
    cyl.m_nPcmp = Clamp16(fig.nPcmp);
    cyl.m_nPmax = Clamp16(fig.nPmax);
    cyl.m_nAmax = Clamp16(fig.nAmax);
    cyl.m_nPexp = Clamp16(fig.nPexp);
    cyl.m_nPpmp = Clamp16(fig.nPpmp);
    cyl.m_nApmp = Clamp16(fig.nApmp);
    cyl.m_nPopn = Clamp16(fig.nPopn);
    cyl.m_nAopn = Clamp16(fig.nAopn);
    cyl.m_nRpmp = Clamp16(fig.nRpmp);
    cyl.m_nPinj = Clamp16(fig.nPinj);
    cyl.m_nAinj = Clamp16(fig.nAinj);
    cyl.m_nLinj = Clamp16(fig.nLinj);
    return fig;
}

namespace {

// Odd cylinders ascending, then even ones descending, numbered from nFirst: a firing order
// that spreads neighbouring cylinders apart.
void FillFiringOrder(std::array<uint8_t, 20>& order, size_t at, int nFirst, int nCount) {
    for (int k = 1; k <= nCount; k += 2)
        order[at++] = uint8_t(nFirst + k - 1);
    for (int k = (nCount % 2 == 0) ? nCount : nCount - 1; k >= 2; k -= 2)
        order[at++] = uint8_t(nFirst + k - 1);
}

const char* const kShips[] = {"ms Nordic Harvest", "mt Baltic Trader", "ms Coral Bay",
                              "mv Stella Maris",   "ms Polar Wind",    "mt Cape Meridian"};
const char* const kPlants[] = {"Harbour Power Stn", "Island Grid Plant", "Mill Power House"};

} // namespace

void CSampleGenerator::GenerateDocument(CVavDoc& doc, const CEngineOptions& o) {
    if (o.nCylinders < 1 || o.nCylinders > CVavDoc::kMaxCylinders)
        throw std::invalid_argument("the number of cylinders must be 1 to 20");
    if (o.nStrokes != 2 && o.nStrokes != 4)
        throw std::invalid_argument("strokes must be 2 or 4");
    if (o.bVEngine && (o.nCylinders < 2 || o.nCylinders % 2 != 0))
        throw std::invalid_argument("a V engine needs an even number of cylinders");

    CRandom rnd(MixSeed(o.nSeed, 1));
    const bool two = o.nStrokes == 2;
    CCycleConditions base = TypicalCycle(o.nStrokes);
    base.bFuel = o.bFuel;

    // Engine size and its speed at maximum continuous rating.
    static const double kBores2[] = {400, 500, 600}, kRpm2[] = {127, 105, 92};
    static const double kBores4[] = {250, 320, 400}, kRpm4[] = {1000, 750, 600};
    const int size = rnd.Pick(3);
    base.dBore = two ? kBores2[size] : kBores4[size];
    base.dStroke = std::round(base.dBore * (two ? 4.0 : 1.3));
    base.dRodLength = std::round(base.dStroke * (two ? 1.2 : 2.2));
    const double mcrRpm = two ? kRpm2[size] : kRpm4[size];

    // Load decides speed and pressures (propeller law for the speed).
    const double load = rnd.Uniform(0.80, 1.0);
    const double u = (load - 0.80) / 0.20;
    const double rpm = mcrRpm * std::cbrt(load);
    base.dScavPressure = std::round((1.0 + (two ? 2.4 : 2.8) * load) * 10.0) / 10.0;
    base.dCompressionPressure = two ? 108 + 26 * u : 130 + 30 * u;
    const double peak = two ? 134 + 28 * u + 4 * rnd.Uniform() : 170 + 25 * u + 5 * rnd.Uniform();
    const double pind = two ? 15.8 + 5 * u : 19 + 6 * u;
    base.dInjectionPressure *= 0.9 + 0.1 * load;

    doc.FillNewDefaults();
    doc.RemoveAllCylinders();
    doc.m_nCylinders = uint16_t(o.nCylinders);
    doc.m_strShipName =
        two ? kShips[rnd.Pick(int(std::size(kShips)))] : kPlants[rnd.Pick(int(std::size(kPlants)))];
    doc.m_strEngineType = std::to_string(o.nCylinders) + (o.bVEngine ? "V" : "L") +
                          std::to_string(int(base.dBore / 10)) + (two ? "-2S" : "-4S");
    doc.m_nStrokes = uint16_t(o.nStrokes);
    doc.m_nBore = uint16_t(base.dBore);
    doc.m_nStroke = uint16_t(base.dStroke);
    doc.m_nRodLength = uint16_t(base.dRodLength);
    doc.m_nScavPressure = int16_t(std::lround(base.dScavPressure * 10.0));
    doc.m_nTeeth = 360;
    doc.m_bVEngine = o.bVEngine ? 1 : 0;
    doc.m_nVAngle = int16_t(o.bVEngine ? (two ? 600 : 450) : 0);
    if (two) {
        doc.m_nAirIntakeStart = 1400;
        doc.m_nAirIntakeEnd = -1400;
        doc.m_nExhaustStart = int16_t(std::lround(base.dExhaustOpen * 10));
        doc.m_nExhaustEnd = int16_t(std::lround(base.dCompressionStart * 10));
    } else {
        // The inlet opens and the exhaust closes around the gas-exchange TDC; the diagrams
        // count those two angles from that TDC, the other two from the firing TDC.
        doc.m_nAirIntakeStart = -200;
        doc.m_nAirIntakeEnd = int16_t(std::lround(base.dCompressionStart * 10));
        doc.m_nExhaustStart = int16_t(std::lround(base.dExhaustOpen * 10));
        doc.m_nExhaustEnd = 200;
    }
    doc.m_byFiringOrder.fill(0);
    if (o.bVEngine) {
        FillFiringOrder(doc.m_byFiringOrder, 0, 1, o.nCylinders / 2);
        FillFiringOrder(doc.m_byFiringOrder, size_t(o.nCylinders / 2), o.nCylinders / 2 + 1,
                        o.nCylinders / 2);
    } else {
        FillFiringOrder(doc.m_byFiringOrder, 0, 1, o.nCylinders);
    }
    // 2024-03-14 08:00 UTC plus a seed-dependent day and minute: fixed, so files repeat.
    doc.m_tMeasured =
        1710403200u + uint32_t(o.nSeed % 365) * 86400u + uint32_t(rnd.Pick(600)) * 60u;
    const double refPind = two ? 20.0 : 24.0;
    doc.m_fMcrPower =
        float(std::round(o.nCylinders * base.dBore * base.dBore * 3.141593 * 0.25 * refPind *
                         mcrRpm * 10.0 * base.dStroke / (o.nStrokes * 0.5 * 6000000000.0)));
    doc.m_fMcrRpm = float(mcrRpm);
    doc.m_strOperator = "Chief Engineer";
    doc.m_strNote = "Generated sample measurement, seed " + std::to_string(o.nSeed) + ".";
    doc.m_aUserVarValue[24] = float(1000 + rnd.Pick(9000));
    doc.m_DeviceInfo.SetU16(CDeviceInfo::kSoftwareVersion, 0x0312);
    doc.m_DeviceInfo.SetU32(CDeviceInfo::kDriverVersion, 0x00020C00);
    doc.m_DeviceInfo.SetText(CDeviceInfo::kSerialNumber, 10,
                             "VQ-" + std::to_string(4000 + rnd.Pick(999)));
    doc.m_DeviceInfo.SetU16(CDeviceInfo::kHardwareVersion, 3);
    doc.m_DeviceInfo.SetU32(CDeviceInfo::kCounter, uint32_t(200 + rnd.Pick(3000)));

    const int runHours = 8000 + rnd.Pick(20000);
    for (int i = 0; i < o.nCylinders; ++i) {
        CCylinder& cyl = *doc.AddCylinder();
        CRandom cr(MixSeed(o.nSeed, 100 + uint64_t(i)));
        // Per-cylinder scatter: no two cylinders of a real engine burn alike.
        CCycleConditions c = base;
        // Kept inside the ranges typical of the engine kind.
        c.dCompressionPressure = std::clamp(c.dCompressionPressure * (1.0 + 0.015 * cr.Normal()),
                                            two ? 101.0 : 122.0, two ? 139.0 : 168.0);
        c.dMaxPressure =
            std::clamp(peak * (1.0 + 0.02 * cr.Normal()), two ? 131.0 : 160.0, two ? 169.0 : 210.0);
        c.dTargetPind =
            std::clamp(pind * (1.0 + 0.03 * cr.Normal()), two ? 15.2 : 17.0, two ? 21.8 : 27.0);
        c.dCombustionStart += 0.3 * cr.Normal();
        const double inj = 0.3 * cr.Normal();
        c.dPumpRise += inj;
        c.dNozzleOpening += inj + 0.15 * cr.Normal();
        c.dInjectionPressure *= 1.0 + 0.02 * cr.Normal();
        c.dOpeningPressure *= 1.0 + 0.01 * cr.Normal();
        c.dInjectionDuration *= 1.0 + 0.03 * cr.Normal();
        GenerateCylinder(cyl, c, cr.Next(), rpm + 0.3 * cr.Normal());

        cyl.m_nTdcCorrection = uint16_t(cr.Pick(5));
        cyl.m_tCylMeasured = doc.m_tMeasured + uint32_t(i) * 75u + uint32_t(cr.Pick(30));
        cyl.m_nPumpIndex = int16_t(std::lround((40.0 + 45.0 * load) * 10.0 + 8.0 * cr.Normal()));
        cyl.m_nExhaustTemp = int16_t(std::lround((two ? 300 : 360) + 80 * load + 8 * cr.Normal()));
        cyl.m_nVit = int16_t(two ? std::lround(15 + 5 * cr.Normal()) : 0);
        cyl.m_nPistonTemp = int16_t(std::lround(two ? 520 + 15 * cr.Normal() : 0));
        cyl.m_nCoolantTemp = int16_t(std::lround(805 + 12 * cr.Normal()));
        cyl.m_nRunHours = runHours + cr.Pick(400);
        cyl.m_Calibration.SetText(CCalibration::kCylSerial, 20,
                                  "CP" + std::to_string(610000 + cr.Pick(9999)));
        if (o.bFuel)
            cyl.m_Calibration.SetText(CCalibration::kFuelSerial, 20,
                                      "FP" + std::to_string(720000 + cr.Pick(9999)));
        cyl.m_Calibration.SetF32(CCalibration::kCylSensitivity, float(9.5 + cr.Pick(20) * 0.05));
        cyl.m_Calibration.SetF32(CCalibration::kFuelSensitivity, float(2.0 + cr.Pick(10) * 0.02));
        cyl.m_Calibration.SetU32(CCalibration::kCylCalDate,
                                 doc.m_tMeasured - uint32_t(30 + cr.Pick(300)) * 86400u);
        if (o.bFuel)
            cyl.m_Calibration.SetU32(CCalibration::kFuelCalDate,
                                     doc.m_tMeasured - uint32_t(30 + cr.Pick(300)) * 86400u);
    }
    doc.SetModifiedFlag(false);
}
