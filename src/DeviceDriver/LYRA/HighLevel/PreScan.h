#pragma once

#include <array>

#include "DeviceDriver/LYRA/HighLevel/ChartConditions.h"
#include "DeviceDriver/LYRA/HighLevel/ChartHelper.h"

class CScanner;

namespace Corvana::DeviceDriver::LYRA::HighLevel {

class SchnellSuche;

/// Finds the start bar on two lines: step 0 runs across the bar, step 1 along it.
/// Any other step throws 20000, a null scanner 20200.
class PreScan {
public:
    PreScan() = default;
    PreScan(const PreScan&) = delete;
    PreScan& operator=(const PreScan&) = delete;

    /// Keeps both pointers and clears what was found on the lines.
    void Init(Properties* conditions, SchnellSuche* quickSearch);
    /// Drops the lines' samples.
    void Reset();

    PrescanZeile* GetPrescanZeile(int step);

    /// Takes the forward pass of the scanner's last scan into a line.
    void SetDataOfOneLine(int step, CScanner* scanner, bool skipCheck);

    /// "Search an edge of the start bar": the next leading (0) or trailing (1) edge of a dark bar
    /// under the two centre pixels, as a fractional sample. Advances `startSample`.
    void SucheKanteStartbalken(int edge, int step, int& startSample, float& sample, float& pixel,
                               bool& found);

    /// "Search the start bar": centre and width in mm of the first bar within a factor of 1.2 of
    /// `nominalWidth`. Throws 24000 when there is none.
    void SearchStartbalken(int step, CScanner* scanner, float& x, float& y, float& width,
                           float nominalWidth);

    /// "Detect the bar's skew": the middles of its two ends go into the marker's forward line, in
    /// mm like the thickness. Throws 24001 when the bar is not found.
    void DetectSchraegeDesBalkens(int step, CScanner* scanner, Marker& marker, float& thickness);

private:
    PrescanZeile& LineOf(int step);
    bool FindBarOfWidth(int step, float minWidth, float maxWidth, float& width);

    Properties* configuration = nullptr;
    SchnellSuche* schnellSuche = nullptr;
    std::array<PrescanZeile, 2> prescanZeilen;
};

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
