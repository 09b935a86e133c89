#pragma once

#include <vector>

#include "DeviceDriver/LYRA/HighLevel/ChartConditions.h"
#include "DeviceDriver/LYRA/HighLevel/ChartHelper.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

/// "Centroid": where the dark mark lies inside a candidate area.
///
/// Centroids count from 1 within the area; both are 0 when nothing in it is dark enough. A matrix
/// of `values` holds the area sample by sample. An area that leaves its line throws 20002 or 20003.
class Schwerpunkt {
public:
    /// Darkness against the area's brightest value, which goes to `maxValue`. Flags the area's
    /// pixels for the log pictures.
    void InvertAreaOfInterest(ChartZeile* zeile, const AreaOfInterest* area,
                              std::vector<float>& values, float& maxValue);

    /// "Compute the centroid" of the values above `threshold`, after clearing the first and the
    /// last sample of `values`.
    void BerechneSchwerpunkt(const AreaOfInterest* area, std::vector<float>& values,
                             float threshold, float& centroidSample, float& centroidPixel);

    /// "Determine the centroid" of the pixels darker than the line's middle level.
    void ErmittleSchwerpunkt(ChartZeile* zeile, AreaOfInterest* area, float& centroidSample,
                             float& centroidPixel);

    /// "Determine it in the Hough space": each dark pixel counts once for every place in the area
    /// from which a mark would cover it.
    void ErmittleImHoughRaum(ChartZeile* zeile, AreaOfInterest* area, StartUndEndmarkenForm form,
                             float& centroidSample, float& centroidPixel);
};

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
