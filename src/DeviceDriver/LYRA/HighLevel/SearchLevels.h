#pragma once

#include "DeviceDriver/LYRA/HighLevel/ChartHelper.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

/// How often a failed search is repeated with the levels of CalcLevels::GetRetryLevels.
constexpr int kLevelRetries = 6;

/// Derives the search levels from the prescan lines, scales them for retries and averages them.
class CalcLevels {
public:
    static CalcLevels* Instance();
    static void ReleaseInstance();

    /// Levels of the line across the start bar, whose first third must be white paper. Throws
    /// 24000 when the line is dark or holds no dark run of about `minBarSamples`.
    SearchLevels AnalyzeVerticalScan(PrescanZeile* line, float minBarSamples);

    /// Levels of a window that is expected to hold so many white and so many black values. The
    /// line's base levels stand in for a level that is not found.
    SearchLevels CalculateScanLevels(PrescanZeile* line, int startPixel, int startSample,
                                     int nPixels, int nSamples, int whiteCount, int blackCount);

    /// Levels around the start bar's centre on the line across it.
    SearchLevels AnalyzeVerticalScannedBarArea(PrescanZeile* line, float pixelCentre,
                                               float sampleCentre);

    /// Levels at the start bar's two ends on the line along it; the defaults if they disagree.
    SearchLevels AnalyzeHorizontalScannedBarArea(PrescanZeile* line, float leftPixel,
                                                 float leftSample, float rightPixel,
                                                 float rightSample);

    /// The weighted mean of each level. Throws 11000 when the weights add up to about 0.
    SearchLevels AverageLevels(SearchLevels a, float weightA, SearchLevels b, float weightB);

    /// Attempts 1 to 6 raise and lower the levels in turn, each pair further than the last.
    SearchLevels GetRetryLevels(SearchLevels levels, int attempt, bool strong);
};

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
