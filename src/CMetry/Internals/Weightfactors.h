#pragma once

#include <array>
#include <vector>

#include "CMetry/Internals/SpectralGrid.h"
#include "CMetry/QZMeasureConditions.h"
#include "Utilities/Exceptions/CMetryException.h"

namespace Corvana::CMetry::Internals {

enum Axis { kAxisX, kAxisY, kAxisZ };
inline constexpr unsigned short kAxisCount = 3;

/// Weights that make each tristimulus value a plain sum over a spectrum's values.
///
/// They follow ASTM E2022 without bandpass correction: illuminant times observer is formed at 1 nm
/// from 360 to 780 nm, and shared out among the grid points by the coefficients that would
/// interpolate a spectrum between them. What lies beyond the grid goes to its first and last point.
class Weightfactors {
public:
    /// Throws `CMetryException` for an illuminant, an observer or a grid that is not supported.
    explicit Weightfactors(const QZMeasureConditions& conditions);
    Weightfactors(const QZMeasureConditions& conditions, const SpectralGrid& grid);

    /// One weight for each grid point.
    const float* operator[](unsigned short axis) const try {
        if (axis >= kAxisCount) throw CMetryException("Invalid Axis", VELA_HERE);
        return m_weights[axis].data();
    }
    VELA_CATCH_CHAIN

    /// The white point: the sum of the X weights, 100, the sum of the Z weights; else 0.
    float GetFilterSum(unsigned short axis) const {
        return axis < kAxisCount ? m_filterSums[axis] : 0.0f;
    }

private:
    void SetInstrumentData(const QZMeasureConditions& conditions, const SpectralGrid& grid);
    void SetObserver(QZObserverTYPE observer);
    void InterpolateIllumination(const QZMeasureConditions& conditions);
    void SetKFactor();
    void CalculateWeightfactors();
    void SetFilterSums();

    // Both at 1 nm. An emitting sample has no illumination.
    std::vector<float> m_illumination;
    std::array<std::vector<float>, kAxisCount> m_observer;
    float m_kFactor = 0.0f;
    std::array<std::vector<float>, kAxisCount> m_weights;
    SpectralGrid m_grid;
    std::array<float, kAxisCount> m_filterSums{};
    bool m_emission = false;
};

}  // namespace Corvana::CMetry::Internals
