/*
 * Turns measure conditions into one weight per grid point and axis. The constructor runs its steps
 * in a fixed order, since each later one reads members that earlier ones set: the grid is checked,
 * observer and illuminant are brought to 1 nm, the scale factor is found, and the scaled products
 * are gathered at the nodes of the measurement step. Nodes outside the measured grid are then
 * folded onto its end points, and the sums give the white point.
 */
#include "CMetry/Internals/Weightfactors.h"

#include <algorithm>
#include <numeric>

#include "CMetry/Internals/CMetryFilter.h"
#include "CMetry/Internals/VectorHelpers.h"

namespace Corvana::CMetry::Internals {
namespace {

// The range of the calculation.
constexpr int kFirstNm = 360;
// Both ends count, so a table at 1 nm has 421 values for a span of 420.
constexpr int kLastNm = 780;
constexpr int kSpanNm = kLastNm - kFirstNm;

constexpr int kMinGridPoints = 4;
// Counts steps of the calculation range, not of the measurement: the widest step that passes is
// 420 / 5 = 84 nm.
constexpr int kMinIntervals = 5;

constexpr float kWhiteY = 100.0f;
// The photometric constant 683 lm/W, which scales emission in place of a white of 100.
constexpr float kLumensPerMilliwatt = 0.683f;

/// One row for each node of a run of nodes, one column for each nanometre of an interval.
using Coefficients = std::vector<std::vector<float>>;

/// The Lagrange polynomials of the nodes 0, step, 2 step and so on, from `start` on.
Coefficients GetLagrangeCoeff(int nodes, int step, int start) {
    Coefficients rows(nodes);
    for (int node = 0; node < nodes; ++node) {
        // With three nodes, step 10 and x = 5 the rows get 75 / 200 = 0.375, -75 / -100 = 0.75 and
        // -25 / 200 = -0.125. For each x the coefficients add up to 1, so a constant spectrum
        // stays constant.
        for (int x = start; x < start + step; ++x) {
            int numerator = 1;
            int denominator = 1;
            for (int other = 0; other < nodes; ++other) {
                if (other == node) continue;
                // The products stay exact in int: four nodes at a step of 84 give at most 6 * 84 *
                // 84 * 84 = 3556224.
                numerator *= x - other * step;
                denominator *= (node - other) * step;
            }
            rows[node].push_back(static_cast<float>(numerator) / static_cast<float>(denominator));
        }
    }
    return rows;
}

// Start 0 covers the interval between the first two of the three nodes, start `step` the one
// between the last two.
Coefficients GetLagrange2Coeff(int step, int start) {
    return GetLagrangeCoeff(3, step, start);
}

Coefficients GetLagrange3Coeff(int step, int start) {
    return GetLagrangeCoeff(4, step, start);
}

/// Ties the range at 1 nm to nodes a step apart: quadratic in the first and the last interval,
/// cubic in between.
class Interpolation {
public:
    // The step must divide 420, because the number of intervals drops a fraction and the last node
    // has to fall on 780 nm.
    explicit Interpolation(int stepNm)
        : m_step(stepNm),
          m_intervals(kSpanNm / stepNm),
          m_first(GetLagrange2Coeff(stepNm, 0)),
          m_inner(GetLagrange3Coeff(stepNm, stepNm)),
          m_last(GetLagrange2Coeff(stepNm, stepNm)) {}

    /// From values at the nodes to values at 1 nm.
    std::vector<float> Refine(const std::vector<float>& nodes) const {
        std::vector<float> fine;
        // Each interval leaves out its right end, which the next one starts with. At a step of 5,
        // 84 intervals give 420 values, and the last node is appended as the 421st.
        for (int interval = 0; interval < m_intervals; ++interval) {
            for (int i = 0; i < m_step; ++i) {
                float sum = 0.0f;
                int node = FirstNode(interval);
                for (const std::vector<float>& row : Rows(interval)) {
                    sum = std::fma(row[i], nodes[node++], sum);
                }
                fine.push_back(sum);
            }
        }
        fine.push_back(nodes.back());
        return fine;
    }

    /// The transpose of `Refine`: from weights at 1 nm to weights at the nodes.
    std::vector<float> Gather(const std::vector<float>& fine) const {
        // The nodes start at 0 because neighbouring intervals add to the same ones. Apart from
        // rounding, the product of the gathered weights with node values equals that of the fine
        // weights with the refined values.
        std::vector<float> nodes(m_intervals + 1);
        for (int interval = 0; interval < m_intervals; ++interval) {
            int node = FirstNode(interval);
            for (const std::vector<float>& row : Rows(interval)) {
                nodes[node++] += DotProduct(row.data(), &fine[interval * m_step], m_step);
            }
        }
        // The weight at 780 nm belongs to no interval and goes whole to the last node, as `Refine`
        // takes that value unchanged.
        nodes.back() += fine.back();
        return nodes;
    }

private:
    // An inner interval starts one node to its left; interval 0 has none there. With 42 intervals
    // the last one, 41, uses nodes 40, 41 and 42.
    static int FirstNode(int interval) { return std::max(interval - 1, 0); }

    const Coefficients& Rows(int interval) const {
        if (interval == 0) return m_first;
        return interval == m_intervals - 1 ? m_last : m_inner;
    }

    int m_step;
    int m_intervals;
    Coefficients m_first;
    Coefficients m_inner;
    Coefficients m_last;
};

/// A 1 nm table over the range, 0 where it has no value.
std::vector<float> AdjustObserverVector(const StandardFilter& table) {
    std::vector<float> values;
    for (int nm = kFirstNm; nm <= kLastNm; ++nm) {
        // `At` does not check its range, so the wavelength is tested first.
        const bool tabulated = nm >= table.GetMinWaveLength() && nm <= table.GetMaxWaveLength();
        values.push_back(tabulated ? table.At(nm) : 0.0f);
    }
    return values;
}

/// A table over the range at its own step, its end values repeated where it has none.
std::vector<float> AdjustIlluminationVector(const StandardFilter& table) {
    std::vector<float> values;
    // A table from 380 to 730 nm in steps of 10 gives its first value also to 360 and 370 nm, and
    // its last also to 740 up to 780 nm.
    for (int nm = kFirstNm; nm <= kLastNm; nm += table.GetStep()) {
        values.push_back(
            table.At(std::clamp<int>(nm, table.GetMinWaveLength(), table.GetMaxWaveLength())));
    }
    return values;
}

void Require(bool holds, const char* complaint) {
    if (!holds) throw CMetryException(std::string("Measure conditions: ") + complaint, VELA_HERE);
}

}  // namespace

Weightfactors::Weightfactors(const QZMeasureConditions& conditions)
    : Weightfactors(conditions, SpectralGrid::Of(conditions)) {}

Weightfactors::Weightfactors(const QZMeasureConditions& conditions, const SpectralGrid& grid) try {
    SetInstrumentData(conditions, grid);
    SetObserver(conditions.GetObserver());
    // For emission `m_illumination` stays empty, so later steps must test `m_emission` before they
    // read it.
    if (!m_emission) InterpolateIllumination(conditions);
    SetKFactor();
    CalculateWeightfactors();
    SetFilterSums();
}
VELA_CATCH_CHAIN

void Weightfactors::SetInstrumentData(const QZMeasureConditions& conditions,
                                      const SpectralGrid& grid) try {
    m_grid = grid;
    m_emission = conditions.GetIllumination().GetType() == QZIlluminationTYPE::Emission;

    // Must come before `StepNm`, which divides by the count less one.
    Require(grid.count >= kMinGridPoints, "Too few measure data");
    Require(grid.lastNm > grid.firstNm && grid.lastNm > kFirstNm && grid.firstNm < kLastNm,
            "Check bandwidth of measure data");
    const int step = grid.StepNm();
    // The test for 0 comes first, as the remainder would otherwise divide by 0.
    Require(step != 0 && kSpanNm % step == 0,
            "measure data bandwith conflicts Step size is not a integer.");
    // Both ends must be nodes counted from 360 nm. At a step of 10, 380 passes; 385 leaves a
    // remainder of -5 and is refused.
    Require((kFirstNm - grid.firstNm) % step == 0 && (kFirstNm - grid.lastNm) % step == 0,
            "measure data bandwith conflicts with internal calculation bandwith.");
    Require(kSpanNm / step >= kMinIntervals, "Too few measure data");
}
VELA_CATCH_CHAIN

void Weightfactors::SetObserver(QZObserverTYPE observer) try {
    for (unsigned short axis = 0; axis < kAxisCount; ++axis) {
        m_observer[axis] = AdjustObserverVector(CMetryFilter::GetObserverFilter(observer, axis));
    }
}
VELA_CATCH_CHAIN

void Weightfactors::InterpolateIllumination(const QZMeasureConditions& conditions) try {
    StandardFilter table;
    switch (conditions.GetIllumination().GetType()) {
        case QZIlluminationTYPE::Userdefined:
            table.SetUserIllumination(conditions);
            break;
        case QZIlluminationTYPE::Dxx:
            table.SetDxxIllumination(conditions);
            break;
        default:
            table = CMetryFilter::GetIlluFilter(conditions.GetIllumination());
    }
    // Refined from the table's own step, so illuminant and measurement need not share one.
    m_illumination = Interpolation(table.GetStep()).Refine(AdjustIlluminationVector(table));
}
VELA_CATCH_CHAIN

void Weightfactors::SetKFactor() {
    // The sum takes one value for each 1 nm interval, and so ends at 779 nm.
    m_kFactor = m_emission ? kLumensPerMilliwatt
                           : kWhiteY / DotProduct(m_illumination.data(), m_observer[kAxisY].data(),
                                                  kSpanNm);
}

void Weightfactors::CalculateWeightfactors() try {
    const Interpolation interpolation(m_grid.StepNm());
    // A grid from 380 nm at a step of 10 starts at node 2; one from 340 nm gives -2.
    const int firstGridNode = (m_grid.firstNm - kFirstNm) / m_grid.StepNm();
    for (unsigned short axis = 0; axis < kAxisCount; ++axis) {
        std::vector<float> products = m_observer[axis];
        for (std::size_t i = 0; i < products.size(); ++i) {
            if (!m_emission) products[i] *= m_illumination[i];
            products[i] *= m_kFactor;
        }
        const std::vector<float> nodes = interpolation.Gather(products);
        m_weights[axis].assign(m_grid.count, 0.0f);
        for (int node = 0; node < std::ssize(nodes); ++node) {
            // With 36 points from 380 nm, nodes 0 to 2 add to point 0 and nodes 37 to 42 to point
            // 35. A grid from 340 nm keeps weight 0 at its first two points.
            m_weights[axis][std::clamp(node - firstGridNode, 0, m_grid.count - 1)] += nodes[node];
        }
    }
}
VELA_CATCH_CHAIN

void Weightfactors::SetFilterSums() {
    const auto sum = [this](Axis axis) {
        return std::accumulate(m_weights[axis].begin(), m_weights[axis].end(), 0.0f);
    };
    // Y takes the nominal white, since its sum can differ through rounding and the 780 nm value
    // that the scale factor leaves out.
    m_filterSums = {sum(kAxisX), kWhiteY, sum(kAxisZ)};
}

}  // namespace Corvana::CMetry::Internals
