#pragma once

#include <cmath>
#include <limits>

namespace Corvana::Utilities::Tools {

/// Truncates towards zero like a cast, but is defined for every value that a sensor or a host can
/// produce: what lies beyond the type's range gives its limit, and NaN gives 0.
template <class Integer = int>
Integer SaturatingCast(double value) {
    using Limits = std::numeric_limits<Integer>;
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(Limits::min())) return Limits::min();
    if (value >= static_cast<double>(Limits::max())) return Limits::max();
    return static_cast<Integer>(value);
}

}  // namespace Corvana::Utilities::Tools
