#pragma once

#include <algorithm>
#include <string>

#include "DeviceDriver/LYRA/HighLevel/ChartHelper.h"
#include "Utilities/Exceptions/LYRAException.h"
#include "Utilities/Tools/ClassicText.h"
#include "Utilities/Tools/Numeric.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

using Corvana::Utilities::Tools::Concat;

/// A number of samples or pixels, truncated towards zero. It stops far beyond any line but well
/// short of the limits of int, so that sums and small multiples of it cannot overflow.
inline int Truncate(float value) {
    constexpr int kFarAway = 1 << 24;
    return std::clamp(Corvana::Utilities::Tools::SaturatingCast(value), -kFarAway, kFarAway);
}

inline void RequireChartLine(const ChartZeile* line) {
    if (!line) throw LYRAException(kNullChartLine, "pChartZeile* == NULL !", VELA_HERE);
}

/// Gathers what is wrong with a search's arguments into one message, with the last check's code.
class FailedChecks {
public:
    enum Report { kAll, kFirstOnly };

    explicit FailedChecks(Report what = kAll) : report(what) {}

    template <class... Pieces>
    void Require(bool holds, int errorCode, const Pieces&... text) {
        if (holds || (report == kFirstOnly && Any())) return;
        code = errorCode;
        message += Concat(text...);
    }

    bool Any() const { return !message.empty(); }
    LYRAException ToException(const std::string& location) const {
        return {code, message, location};
    }

private:
    Report report;
    int code = 0;
    std::string message;
};

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
