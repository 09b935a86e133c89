/*
 * Stores the forward pass of a scan as one of two lines and finds the start bar on it by its
 * width. Init has to come first, and SetDataOfOneLine has to fill a line before SearchStartbalken
 * sets its levels and looks for the bar. FindBarOfWidth then tries pairs of edges, each supplied
 * by SucheKanteStartbalken as a coarse hit refined to a fraction of a sample. Levels, edges and
 * width stay in the line.
 */
#include "DeviceDriver/LYRA/HighLevel/PreScan.h"

#include "DeviceDriver/LYRA/HighLevel/ChartLogger.h"
#include "DeviceDriver/LYRA/HighLevel/FeinSuche.h"
#include "DeviceDriver/LYRA/HighLevel/SchnellSuche.h"
#include "DeviceDriver/LYRA/HighLevel/SearchLevels.h"
#include "DeviceDriver/LYRA/HighLevel/SearchSupport.h"
#include "DeviceDriver/LYRA/LowLevel/Scanner.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

// Midway between the two pixels on which the edges are refined: a centre pixel of 64 would give
// 64.5.
constexpr float kSensorMiddlePixel = CENTER_PIXEL + 0.5f;
// The start bar may be this many times wider or narrower than the host says.
constexpr float kWidthTolerance = 1.2f;

}  // namespace

void PreScan::Init(Properties* conditions, SchnellSuche* quickSearch) {
    configuration = conditions;
    schnellSuche = quickSearch;
    for (PrescanZeile& line : prescanZeilen) {
        line.Init();
    }
}

void PreScan::Reset() {
    for (PrescanZeile& line : prescanZeilen) {
        line.Reset();
    }
}

PrescanZeile* PreScan::GetPrescanZeile(int step) try {
    if (step != 0 && step != 1) {
        throw LYRAException(kUnexpectedStep,
                            Concat("unexpected value of prescan step (", step, ")!\n"), VELA_HERE);
    }
    return &prescanZeilen[step];
}
VELA_CATCH_CHAIN

PrescanZeile& PreScan::LineOf(int step) {
    if (step != 0 && step != 1) {
        throw LYRAException(kUnexpectedStep, Concat("unexpected value of step (", step, ")\n"),
                            VELA_HERE);
    }
    return prescanZeilen[step];
}

void PreScan::SetDataOfOneLine(int step, CScanner* scanner, bool skipCheck) try {
    PrescanZeile& line = LineOf(step);
    RequireScanner(scanner);
    line.parameters = ParametersOfPass(*scanner, SCAN_FWD);
    if (!skipCheck) line.parameters.CheckValues();

    const auto points = PointsOfPass(*scanner, SCAN_FWD);
    line.messwerte.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        TakeLineValues(points[i], line.messwerte[i], line.histogram);
    }
    ChartLogger::Instance()->LogHistogram("PrSc", line.histogram);
}
VELA_CATCH_CHAIN

void PreScan::SucheKanteStartbalken(int edge, int step, int& startSample, float& sample,
                                    float& pixel, bool& found) try {
    const PrescanZeile& line = LineOf(step);
    found = false;
    pixel = 0;
    sample = 0;

    int darkSamples[2] = {};
    schnellSuche->SucheKantenStartbalken(edge, &line, startSample, darkSamples, found);
    if (!found) return;

    // The walk starts on a dark sample and leaves the bar, towards lower samples at the leading
    // edge and higher ones at the trailing edge.
    const auto outwards = edge == SchnellSuche::kLeadingEdge ? kSampleNegative : kSamplePositive;
    float crossings[2] = {};
    bool crossed[2] = {};
    for (int k : {0, 1}) {
        FeinSuche().SucheUebergang(line.messwerte.data(), line.parameters.nSamples, darkSamples[k],
                                   CENTER_PIXEL + k, outwards, line.current.midLevel, crossings[k],
                                   crossed[k]);
    }
    // Both pixels must show the crossing, and their mean is the edge: 120.2 and 120.6 give 120.4.
    found = crossed[0] && crossed[1];
    sample = (crossings[0] + crossings[1]) * 0.5f;
    pixel = kSensorMiddlePixel;
}
VELA_CATCH_CHAIN

// One pass over the line at its current levels. An edge that cannot be refined is met again by
// the next try, so the tries are counted.
bool PreScan::FindBarOfWidth(int step, float minWidth, float maxWidth, float& width) {
    PrescanZeile& line = LineOf(step);
    const int nSamples = line.parameters.nSamples;
    for (int tries = 0, next = 0; next < nSamples && tries < nSamples; ++tries) {
        // Works on a copy, so that the line's positions change only when a pair is accepted.
        auto edges = line.pos;
        const auto findEdge = [&](int edge) {
            bool found = false;
            SucheKanteStartbalken(edge, step, next, edges[edge].sample, edges[edge].pixel, found);
            return found;
        };
        // The trailing edge is sought from where the leading one left `next`. If either fails, the
        // next try begins with a leading edge again, from the sample reached.
        if (!findEdge(SchnellSuche::kLeadingEdge) || !findEdge(SchnellSuche::kTrailingEdge))
            continue;

        // Edges at samples 100 and 120 with 0.5 mm per sample make a bar 10 mm wide. For a nominal
        // 10 mm, widths from 8.33 to 12 mm are accepted.
        width = (edges[1].sample - edges[0].sample) * line.parameters.samplingDistance;
        if (width >= minWidth && width <= maxWidth) {
            line.pos = edges;
            line.balkenbreite = width;
            return true;
        }
    }
    return false;
}

void PreScan::SearchStartbalken(int step, CScanner* scanner, float& x, float& y, float& width,
                                float nominalWidth) try {
    RequireScanner(scanner);
    PrescanZeile& line = LineOf(step);
    CalcLevels& levels = *CalcLevels::Instance();
    ChartLogger& log = *ChartLogger::Instance();

    const float minWidth = nominalWidth / kWidthTolerance;
    const float maxWidth = nominalWidth * kWidthTolerance;
    line.SetSearchLevels(
        levels.AnalyzeVerticalScan(&line, minWidth / line.parameters.samplingDistance));
    log.LogSearchLevels(LOG_TRACE, line.current, "nach AnalyzeVerticalScan");

    x = y = width = 0;
    // The first pass runs at the levels just analysed, and only the retries change them, each time
    // starting from the base levels.
    for (int retry = 1; !FindBarOfWidth(step, minWidth, maxWidth, width); ++retry) {
        if (retry > kLevelRetries) {
            throw LYRAException(kStartBarNotFound, "prescan step 1: bar not found", VELA_HERE);
        }
        line.current = levels.GetRetryLevels(line.base, retry, true);
        log.Log(LOG_TRACE, "\nPreScan::SearchStartbalken: neuer Versuch mit neuem Level (",
                line.current.midLevel, ")");
    }

    auto& [leading, trailing] = line.pos;
    const float middleSample = (leading.sample + trailing.sample) * 0.5f;
    // Replaces the levels that led to the bar by levels taken from the bar's own area, so the line
    // does not keep those of a retry.
    line.current = levels.AnalyzeVerticalScannedBarArea(&line, kSensorMiddlePixel, middleSample);
    log.LogSearchLevels(LOG_TRACE, line.current, "nach SearchStartbalken");

    scanner->GetInterpolatedPosition(middleSample, kSensorMiddlePixel, SCAN_FWD, false, &x, &y);
    // The leading entry now holds the chart position of the bar's middle, while its sample and
    // pixel still describe the edge.
    leading.x = x;
    leading.y = y;
    log.Log(LOG_TRACE, "\nPrSc 0\t---\t---\t---\t---\t", leading.sample, "\t", leading.pixel, "\t",
            trailing.sample, "\t", trailing.pixel, "\t", x, "\t", y,
            "\t---\t---\t\tBalkenbreite=\t", line.balkenbreite);
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
