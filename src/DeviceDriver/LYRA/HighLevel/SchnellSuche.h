#pragma once

#include "DeviceDriver/LYRA/HighLevel/ChartConditions.h"
#include "DeviceDriver/LYRA/HighLevel/ChartHelper.h"
#include "DeviceDriver/LYRA/HighLevel/Schablone.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

/// "Quick search": finds position marks and the start bar to a whole sample and pixel, by laying
/// templates over a line's sensor picture. Finding nothing is no error.
class SchnellSuche {
public:
    /// The two edges of the start bar on the line across it.
    enum Edge : int { kLeadingEdge = 0, kTrailingEdge = 1 };

    /// Keeps the store. The mark template survives from chart to chart.
    void Init(Properties* conditions);

    /// "Prepare the template for the mark search."
    void InitSchabloneFuerMarkensuche(StartUndEndmarkenForm form, float samplingDistance);

    /// "Template fits the area" whose first cell is given. It fits nowhere beyond the line.
    bool SchablonePasstZumBereich(const ChartZeile* line, int startSample, int startPixel);

    /// Writes up to three candidate areas of mark 0 or 1 into the line, lowest pixels first.
    void QuickSearchForPositionMark(ChartZeile* line, int mark, int firstSample, int lastSample,
                                    int& count);

    /// "Search the start bar's edges" on the two centre pixels, from `startSample` on, which is
    /// left where the search stopped. `edges` receives the first or last dark sample of each.
    void SucheKantenStartbalken(int edge, const PrescanZeile* line, int& startSample, int* edges,
                                bool& found);

    /// "Search the top left corner" of the start bar; the top is towards the higher pixels. The
    /// result is the template's origin: 2 samples before the bar, 7 pixels or more inside it.
    void SucheKanteObenLinks(const PrescanZeile* line, int startSample, int startPixel, int& sample,
                             int& pixel, bool& found);

    /// "Search the top right corner" of a bar that begins at `startSample`. The template's origin
    /// lies 12 samples before the bar's end.
    void SucheKanteObenRechts(const PrescanZeile* line, int startSample, int startPixel,
                              int& sample, int& pixel, bool& found);

    Properties* configuration = nullptr;
    SchabloneFuerQuickSearch schablone;

    // For the log: the "best" place of the last search that no cell vetoed, and its "number of
    // black and of white pixels".
    int besteSample = -1;
    int bestePixel = -1;
    int anzSchwarzePixel = 0;
    int anzWeissePixel = 0;

private:
    void SetBestPosition(int sample, int pixel, int blackHits, int whiteHits);
    bool Fits(const ChartZeile& line, int startSample, int startPixel);
};

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
