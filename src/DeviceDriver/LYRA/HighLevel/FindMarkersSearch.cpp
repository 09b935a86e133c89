/*
 * Finds the two position marks of a chart row in its samples and turns them into positions on the
 * chart. SearchPositionMarks drives the work: it repeats TryToSelectMarks, with other search
 * levels after each failure, until both marks have a selected candidate. An attempt collects the
 * candidates of mark 0 before those of mark 1, because a second mark without a prediction is
 * sought relative to the first, and then picks by vertical distance from the prediction. The steps
 * pass their results on through the row's ChartZeile, which holds the levels, the candidates and
 * the selection.
 */
#include "DeviceDriver/LYRA/HighLevel/FindMarkers.h"

#include <cmath>

#include "DeviceDriver/LYRA/HighLevel/ChartLogger.h"
#include "DeviceDriver/LYRA/HighLevel/SchnellSuche.h"
#include "DeviceDriver/LYRA/HighLevel/Schwerpunkt.h"
#include "DeviceDriver/LYRA/HighLevel/SearchLevels.h"
#include "DeviceDriver/LYRA/HighLevel/SearchSupport.h"
#include "DeviceDriver/LYRA/LowLevel/Scanner.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

// Doubles as the start sample that LastSampleBefore falls back on when no sample reaches the
// wanted position.
constexpr int kWindowMarginSamples = 30;
constexpr float kNoDeviationYetMm = 999.9f;

/// The samples of a row in which a mark is looked for.
struct Window {
    int first;
    // May equal the row's sample count, which is one more than its highest index.
    int last;
};

TScanMode DirectionOf(const ChartZeile& line) {
    return line.zeile % 2 == 0 ? SCAN_FWD : SCAN_REV;
}

// The low side reaches half a template further than the high side, and both are clamped to the
// row. Sample 500 with a template 40 wide gives 500 - 20 - 30 = 450 up to 530.
Window WindowAround(float x, const CScanner& scanner, const ChartZeile& line, int templateWidth) {
    int sample = scanner.GetXSample(x, DirectionOf(line), false);
    // The samples of the forward pass are taken off so that the window counts from the start of
    // the reverse row: 2500 with 2000 forward samples becomes 500.
    if (DirectionOf(line) == SCAN_REV) sample -= scanner.timeStamps.samplesFwd;
    return {std::max(sample - templateWidth / 2 - kWindowMarginSamples, 0),
            std::min(sample + kWindowMarginSamples, line.parameters.nSamples)};
}

int LastSampleBefore(float x, const CScanner& scanner, const ChartZeile& line) {
    // Stops at the first sample that has reached x, so the result is -1 when sample 0 is already
    // there.
    for (int i = 0; i < line.parameters.nSamples; ++i) {
        if (scanner.GetPosition(line.sampleOffset + i, DirectionOf(line), false) >= x) return i - 1;
    }
    return kWindowMarginSamples;
}

// Without a prediction the first mark may lie anywhere up to nearly the chart's width, but
// short of the second mark.
Window WindowOfFirstMark(const CScanner& scanner, const ChartZeile& line, float markerDistance,
                         float chartWidth) {
    constexpr float kPaperEdgeMm = 9.0f;
    const int start = LastSampleBefore(kPaperEdgeMm - scanner.spm.calib.spmOffsetX, scanner, line);
    // Marks 200 mm apart on a chart 220 mm wide give 420 * 0.46 = 193.2 mm, just short of the
    // second mark. At 0.5 mm per sample that is 386.4, rounded to 386 samples.
    const float reachMm = (markerDistance + chartWidth) * 0.46f;
    return {start - 10, start + Truncate(reachMm / line.parameters.samplingDistance + 0.5f)};
}

Window WindowOfSecondMark(const ChartZeile& line, float markerDistance) {
    // The candidate of mark 0 that starts earliest sets the window, as it is not yet decided which
    // one is the mark. TryToSelectMarks gets here only when there is at least one.
    int firstMark = line.parameters.nSamples;
    for (int k = 0; k < line.marks[0].count; ++k) {
        firstMark = std::min(firstMark, line.marks[0].area[k].startSample);
    }
    // The 8 % taken off the nominal distance and the margin below leave room for a mark that comes
    // early. With 200 mm, 0.5 mm per sample and a first mark at 120, the window starts at 120 +
    // 368 - 30 = 458.
    const int leastDistance = Truncate(markerDistance * 0.92f / line.parameters.samplingDistance);
    return {firstMark + leastDistance - kWindowMarginSamples, line.parameters.nSamples};
}

StartUndEndmarkenForm FormOfMarks(const Properties* conditions) {
    return static_cast<StartUndEndmarkenForm>(IntCondition(conditions, FORM_OF_MARKS));
}

void FindCentroid(ChartZeile& line, AreaOfInterest& area, MrkSearchMode mode,
                  const Properties* conditions) {
    if (mode == MrkSearchMode::kInvertedValues) {
        Schwerpunkt().ErmittleSchwerpunkt(&line, &area, area.centroidSample, area.centroidPixel);
    } else if (mode == MrkSearchMode::kHoughSpace) {
        Schwerpunkt().ErmittleImHoughRaum(&line, &area, FormOfMarks(conditions),
                                          area.centroidSample, area.centroidPixel);
    } else {
        throw LYRAException(kBadSearchMode,
                            Concat("unexpected searching mode (", static_cast<int>(mode), ")!\n"),
                            VELA_HERE);
    }
}

// Taken as a position, a missing centroid would put the mark millimetres from where it is.
void DropCandidatesWithoutCentroid(MarkenKandidaten& candidates) {
    const auto lacksCentroid = [](const AreaOfInterest& area) {
        // isnormal rejects zero as well as NaN and infinity, so a centroid of exactly 0 counts as
        // missing.
        return !std::isnormal(area.centroidSample) || !std::isnormal(area.centroidPixel);
    };
    const auto begin = candidates.area.begin();
    // The remaining candidates keep their order, on which WaehleMarkenObersteZeile relies when it
    // takes the last one. Entries from the new count on are leftovers and must not be read.
    const auto end = std::remove_if(begin, begin + candidates.count, lacksCentroid);
    candidates.count = static_cast<int>(end - begin);
}

MarkenPos PositionOf(const AreaOfInterest& area, const CScanner& scanner, const ChartZeile& line) {
    MarkenPos pos;
    // Centroids count from 1 within their area: a start sample of 100 and a centroid of 5.5 give
    // 104.5. The result is relative to the row; sampleOffset is added only for the scanner's
    // lookup.
    pos.sample = (area.startSample - 1) + area.centroidSample;
    pos.pixel = (area.startPixel - 1) + area.centroidPixel;
    scanner.GetInterpolatedPosition(line.sampleOffset + pos.sample, pos.pixel, line.scanMode, false,
                                    &pos.x, &pos.y);
    return pos;
}

}  // namespace

// `predicted` must point to two entries, one for each mark. The marker's line for the row's
// direction is cleared first and filled only on success, so a failed search leaves it initialised.
void FindMarkers::SearchPositionMarks(int row, MrkSearchMode mode, CScanner* scanner,
                                      Marker& marker, const MarkenPos* predicted) try {
    if (mode == MrkSearchMode{}) {
        throw LYRAException(kBadSearchMode, "unexpected value of searching mode (0)\n", VELA_HERE);
    }
    if (row < 0 || row >= std::ssize(chartZeilen)) {
        throw LYRAException(kUnexpectedChartLine, Concat("unexpected ChartZeile (", row, ")\n"),
                            VELA_HERE);
    }
    ChartZeile& line = chartZeilen[row];
    const bool forward = line.scanMode == SCAN_FWD;
    MarkerLine& result = forward ? marker.fwd : marker.rev;
    result.Init();

    // Has to precede the first attempt, because the windows around predicted marks are sized by
    // the template's width.
    schnellSuche->InitSchabloneFuerMarkensuche(FormOfMarks(configuration),
                                               line.parameters.samplingDistance);
    // Attempt 0 uses the levels the row came with, and each of the kLevelRetries further attempts
    // uses new ones: a limit of 3 would mean four attempts before the throw.
    for (int attempt = 0; !TryToSelectMarks(row, mode, scanner, predicted, attempt); ++attempt) {
        if (attempt == kLevelRetries) {
            throw LYRAException(kMarksNotFound,
                                Concat("chart line ", line.zeile, ": marks not found !\n"),
                                VELA_HERE);
        }
        for (MarkenKandidaten& candidates : line.marks) {
            candidates.ResetAreas();
        }
        // Derived from the base levels and not from the current ones, so the retries do not build
        // on each other.
        line.current = CalcLevels::Instance()->GetRetryLevels(line.base, attempt + 1, false);
    }

    for (int mark : {0, 1}) {
        const MarkenKandidaten& candidates = line.marks[mark];
        line.pos[mark] = PositionOf(candidates.area[candidates.selected], *scanner, line);
    }
    const auto& [first, second] = line.pos;
    // A reverse row meets the marks in the opposite order. Swapping them gives both directions the
    // same order of ends.
    result = forward ? MarkerLine(first.x, second.x, first.y, second.y)
                     : MarkerLine(second.x, first.x, second.y, first.y);

    ChartLogger& log = *ChartLogger::Instance();
    for (LogFile file : {LOG_TRACE, LOG_POSITIONS, LOG_POS_PIXELS}) {
        log.WritePositionValues(file, &line, first.x, first.y, second.x, second.y, 0);
    }
    log.LogSearchLevels(LOG_TRACE, line.current, "nach SearchPositionMarks");
}
VELA_CATCH_CHAIN

bool FindMarkers::TryToSelectMarks(int row, MrkSearchMode mode, CScanner* scanner,
                                   const MarkenPos* predicted, int attempt) {
    const ChartZeile& line = StoredRow(row);
    ChartLogger::Instance()->Log(LOG_ACTUAL_PROBLEM, "\n", line.zeile, "\t", attempt);

    bool found = false;
    for (int mark : {0, 1}) {
        SearchNextPositionMark(row, mode, scanner, mark, predicted[mark].x, found);
        // Without candidates for mark 0 the window of mark 1 may have nothing to start from, and
        // one missing mark fails the attempt anyway.
        if (!found) return false;
    }
    if (line.zeile == 0 || line.zusatzZeile) {
        WaehleMarkenObersteZeile(scanner, row, predicted, found);
    } else {
        WaehleMarken(scanner, row, predicted, attempt, found);
    }
    return found;
}

void FindMarkers::SearchNextPositionMark(int row, MrkSearchMode mode, CScanner* scanner, int mark,
                                         float predictedX, bool& found) try {
    found = false;
    ChartZeile& line = StoredRow(row);
    MarkenKandidaten& candidates = line.marks.at(mark);
    ChartLogger& log = *ChartLogger::Instance();

    const float markerDistance = FloatCondition(configuration, MARKER_DISTANCE);
    Window window{};
    // A predicted x of zero or less means that there is no prediction.
    if (predictedX > 0) {
        window = WindowAround(predictedX, *scanner, line, schnellSuche->schablone.width);
    } else if (mark == 0) {
        window = WindowOfFirstMark(*scanner, line, markerDistance,
                                   FloatCondition(configuration, CHART_SIZE_X));
    } else {
        window = WindowOfSecondMark(line, markerDistance);
    }
    log.Log(LOG_TRACE, "\nFindMarkers::SearchNextPositionMark( zeile ", line.zeile, ", marke ",
            mark, " ) -> Suchbereich = ", window.first, "..", window.last);

    schnellSuche->QuickSearchForPositionMark(&line, mark, window.first, window.last,
                                             candidates.count);
    for (int k = 0; k < candidates.count; ++k) {
        log.Log(LOG_AREA_OF_INT, "\n========\t========\t========\nZeile ", line.zeile, "\tMarke ",
                mark, "\tBereich ", k);
        FindCentroid(line, candidates.area[k], mode, configuration);
    }
    // Must come before the count is tested: if no area has a usable centroid, the mark counts as
    // not found and the caller retries with other levels.
    DropCandidatesWithoutCentroid(candidates);
    found = candidates.count > 0;
}
VELA_CATCH_CHAIN

float FindMarkers::GetVertPosSchwerpunkt(CScanner* scanner, int row, int mark, int candidate) try {
    const ChartZeile& line = StoredRow(row);
    return PositionOf(line.marks.at(mark).area.at(candidate), *scanner, line).y;
}
VELA_CATCH_CHAIN

// No mark lies before the top row, so its own is the candidate nearest to the start bar: the last.
void FindMarkers::WaehleMarkenObersteZeile(CScanner* scanner, int row, const MarkenPos* predicted,
                                           bool& found) try {
    found = true;
    ChartZeile& line = StoredRow(row);
    const float rowHeight = FloatCondition(configuration, PATCH_SIZE_Y);
    for (int mark : {0, 1}) {
        // At least 0, since TryToSelectMarks selects only after both marks have yielded a
        // candidate.
        const int last = line.marks[mark].count - 1;
        const float y = GetVertPosSchwerpunkt(scanner, row, mark, last);
        // The tolerance is a whole row height here, against half of one in WaehleMarken. With rows
        // of 8 mm a mark 7 mm off passes here but not there.
        if (std::abs(y - predicted[mark].y) > rowHeight) {
            ChartLogger::Instance()->Log(LOG_TRACE, "Schwerpunkt( ", y, " ) - Sollposition( ",
                                         predicted[mark].y, " ) > PatchHeight( ", rowHeight,
                                         " ) !");
            found = false;
        }
        // Set even when the candidate was refused; the caller then sees `found` false and does not
        // use the selection.
        line.marks[mark].selected = last;
    }
}
VELA_CATCH_CHAIN

void FindMarkers::WaehleMarken(CScanner* scanner, int row, const MarkenPos* predicted, int attempt,
                               bool& found) try {
    ChartZeile& line = StoredRow(row);
    ChartLogger& log = *ChartLogger::Instance();
    found = true;

    struct {
        int candidate = -1;
        float deviation = kNoDeviationYetMm;
    } nearest[2];
    for (int mark : {0, 1}) {
        log.Log(LOG_ACTUAL_PROBLEM, mark > 0 ? "\n\t\t" : "\t", mark, "\t", predicted[mark].y);
        for (int k = 0; k < line.marks[mark].count; ++k) {
            const float y = GetVertPosSchwerpunkt(scanner, row, mark, k);
            const float deviation = std::abs(y - predicted[mark].y);
            // The strict comparison gives a tie to the earlier candidate. A NaN deviation never
            // wins, so the index can stay -1 even with candidates present.
            if (deviation < nearest[mark].deviation) nearest[mark] = {k, deviation};
            log.Log(LOG_ACTUAL_PROBLEM, k > 0 ? "\n\t\t\t\t" : "\t", k, "\t", y, "\t", deviation);
        }
    }

    // Keeps the mark of a neighbouring row from being taken: with rows of 8 mm the limit is 4 mm,
    // while the neighbour's mark is about 8 mm away. A deviation of exactly 4 is refused.
    const float halfRow = FloatCondition(configuration, PATCH_SIZE_Y) * 0.5f;
    for (int mark : {0, 1}) {
        const auto [candidate, deviation] = nearest[mark];
        if (candidate >= 0 && deviation < halfRow) {
            line.marks[mark].selected = candidate;
            log.Log(LOG_ACTUAL_PROBLEM, "\t", candidate);
        } else {
            // Capitals in the log stand for the last attempt, after which the search gives up.
            log.Log(LOG_ACTUAL_PROBLEM, attempt < kLevelRetries ? "\tnot ok" : "\tNOT OK!");
            log.Log(LOG_TRACE, "\nAbstand der Marke ", mark, " von Sollposition ist zu gross (",
                    deviation, ")!");
            // The loop goes on, so that the log shows the outcome for both marks.
            found = false;
        }
    }
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
