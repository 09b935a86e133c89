#pragma once

#include "DeviceDriver/LYRA/HighLevel/ChartHelper.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

/// The direction of a walk through a line's sensor picture, and so the axis of its result.
enum SearchDirection : int {
    kSamplePositive = 1,
    kSampleNegative = 2,
    kPixelPositive = 3,
    kPixelNegative = 4,
};

/// "Fine search": where the line-sensor values cross a level, to a fraction of a sample or pixel.
///
/// `tolerance` is that level. Only bad arguments throw; a level that is not crossed gives `found`
/// false and `position` 0.
class FeinSuche {
public:
    /// "Search transition": walks from one element to the first crossing and interpolates it.
    void SucheUebergang(const Messwert* pMessWerte, int nSamples, int startSample, int startPixel,
                        SearchDirection direction, float tolerance, float& position,
                        bool& found) const;

    /// "Search edge": the mean of `nLines` walks whose starts follow each other along the search
    /// axis. Unless `skipSpreadCheck` is set they must agree within about one element.
    void SucheKante(const Messwert* pMessWerte, int nSamples, int startSample, int startPixel,
                    int nLines, SearchDirection direction, float tolerance, bool skipSpreadCheck,
                    float& position, bool& found) const;
};

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
