#pragma once

#include <array>
#include <cstddef>

// The weights of the mean indicated pressure sum, w(θ) = sin θ + sin 2θ / (2 sqrt(λ² − sin²θ))
// at the 3600 sample angles of a cycle. They depend only on the rod length, the stroke and the
// stroke count, yet cost three transcendental calls per sample: a document's cylinders, and a
// fleet's files of one engine, share one table instead of recomputing it for every trace.
class CIndicatedWeights {
public:
    static constexpr int kCount = 3600;

    // The table of a geometry (stroke count 2 or 4, rod longer than the crank radius),
    // computed on first use. Each thread keeps the geometries it used last (a fleet's engines,
    // up to kKept), so parallel analyses never wait for each other; the reference stays valid
    // until the same thread asks for more than kKept other geometries. A table is 28 KB and is
    // only made when a geometry is met.
    static const CIndicatedWeights& For(int nRodLength, int nStroke, int nStrokes);
    static constexpr int kKept = 32;

    double operator[](int k) const { return m_w[std::size_t(k)]; }
    const double* Data() const { return m_w.data(); }

private:
    void Compute(int nRodLength, int nStroke, int nStrokes);

    std::array<double, kCount> m_w{};
};
