/*
 * Reduces each spectrum to three bands and their mean, then looks for runs of samples whose mean
 * hardly changes. Match takes the middle of each run of fitting length as a possible field, lays
 * the strip's layout over it in both directions, scores the resulting candidates and averages the
 * spectra of the best one. The samples in `spectra`, `points` and `categories` share one index,
 * and a candidate's entries follow the order of `fields`. Apart from `categories`, the working
 * lists are appended to without being cleared, which is why a matcher serves one strip.
 */
#include "DeviceDriver/LYRA/HighLevel/ControlStripMatcher.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>

#include "DeviceDriver/LYRA/HighLevel/ChartLogger.h"
#include "Utilities/Tools/ClassicText.h"
#include "Utilities/Tools/Numeric.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

using Corvana::Utilities::Tools::FormatGeneral;
using Corvana::Utilities::Tools::SaturatingCast;

// The indices fit steps of 10 nm: 9 steps from 450 to 540 and 8 from 540 to 620, which puts index
// 0 at 380 nm.
constexpr int kBand450 = 7;
constexpr int kBand540 = 16;
constexpr int kBand620 = 24;

// The largest step of the mean reflectance between two samples of one field.
constexpr double kStableStep = 0.02;
// Up to this much of a field's length is lost to its two blurred edges.
constexpr double kBlurredEdgesMm = 5.0;
// Measured from the darkest sample of the scan: with a minimum of 0.04, a mean below 0.14 counts
// as black.
constexpr double kNearlyDarkest = 0.1;
constexpr double kGrayTolerancePercent = 2.0;
// A yellow field reflects at least this much more red than blue.
constexpr double kYellowContrast = 0.15;
// Lifts a candidate above the limit in SelectBestMatch, which is the number of fields; a change
// here must be weighed against that limit.
constexpr int kYellowBonus = 2;
// Applied to each end of a run in turn, not to the run as a whole.
constexpr double kTrimmedShare = 0.1;

// The first sample of a strip is compared with the last sample of the strip before it.
double previousMean = 0.0;

/// One text of the matcher's log, written at the end of the expression that builds it.
class LogText {
public:
    // The gate is asked here because it may throw, which a destructor must not.
    LogText()
        : wanted(ChartLogger::Instance()->LogLevelPasstUndFileIstOffen(LOG_CONTROL_STRIP_MATCHER)) {
    }
    // A copy would write the same text a second time when it is destroyed.
    LogText(const LogText&) = delete;
    LogText& operator=(const LogText&) = delete;
    ~LogText() {
        if (wanted) ChartLogger::Instance()->WriteLogFile(LOG_CONTROL_STRIP_MATCHER, text, false);
    }

    template <class Piece>
    LogText& operator<<(const Piece& piece) {
        // With the log off, no piece is formatted, so long lists cost next to nothing.
        if (wanted) Append(piece);
        return *this;
    }

private:
    void Append(std::string_view piece) { text += piece; }
    void Append(double number) { text += FormatGeneral(number, 16); }

    // Calls itself for nested lists: numbers are joined by commas, inner lists are put on lines of
    // their own.
    template <class Item>
    void Append(const std::vector<Item>& list) {
        const char* separator = "";
        for (const Item& item : list) {
            text += separator;
            Append(item);
            separator = std::is_arithmetic_v<Item> ? ", " : "\n";
        }
    }

    bool wanted;
    std::string text;
};

// 14 samples give 1.9, cut to 1; 16 give 2.1, cut to 2. Below 5 samples nothing is trimmed.
int TrimOf(int samples) {
    // A count is never negative, so adding a half rounds it to the nearest whole.
    return static_cast<int>(samples * kTrimmedShare + 0.5);  // NOLINT(bugprone-incorrect-roundings)
}

}  // namespace

// StripField inherits this mean, so for nominal fields it is in percent, while for samples it has
// the scale of the measured spectra.
ControlStripMatcher::StripPoint::StripPoint(double at620, double at540, double at450)
    : value620(at620), value540(at540), value450(at450), mean((at450 + (at620 + at540)) / 3) {}

ControlStripMatcher::ControlStripMatcher() {
    LogText() << std::string(94, '*') << "\n";
}

void ControlStripMatcher::AddField(double position, double value620, double value540,
                                   double value450) {
    LogText() << "Field added: " << position << "; " << value620 << ", " << value540 << ", "
              << value450 << "\n";
    fields.push_back({{value620, value540, value450}, position});
}

void ControlStripMatcher::SetFieldSize(double size) {
    LogText() << "Field size: " << size << "\n";
    fieldSize = size;
}

void ControlStripMatcher::SetMeasureValues(const Spectra& scan) {
    spectra = scan;
    for (const auto& spectrum : spectra) {
        AddPoint(spectrum);
    }
    FindMinMax();
    LogText() << "Minimal L value: " << minMean << "\n";
    LogText() << "Maximal L value: " << maxMean << "\n";
}

// Needs the field size, so SetFieldSize must have run before. A field of 10 mm sampled every 1 mm
// may cover 5 to 10 samples, as up to 5 mm go to its edges.
void ControlStripMatcher::SetMeasureDistance(double distance) {
    sampleDistance = distance;
    maxPointsPerField = SaturatingCast<short>(fieldSize / distance);
    minPointsPerField = SaturatingCast<short>((fieldSize - kBlurredEdgesMm) / distance);
    LogText() << "Maximal measure points per field: " << maxPointsPerField << "\n";
    LogText() << "Minimal measure points per field: " << minPointsPerField << "\n";
}

ControlStripMatcher::Spectra ControlStripMatcher::Match() {
    categories.clear();
    for (const StripPoint& point : points) {
        Categorise(point);
    }
    FindProbablePositions();
    std::string symbols;
    for (Category category : categories) {
        // The enumerator's value picks the character: '.' for changing, '=' for stable, '?' for a
        // stable run that is too long.
        symbols += ".=?"[category];
    }
    LogText() << "Measure value categories:\n" << symbols << "\n";
    LogText() << "Probable field positions: " << probablePositions << "\n";

    FindPossibleMatches(false);
    FindPossibleMatches(true);
    RemoveNearDuplicates();
    LogText() << "Possible matches (" << possibleMatches.size() << "):\n"
              << possibleMatches << "\n";

    // Score reads the yellow list, so the split has to come before SelectBestMatch.
    SplitGrayAndYellow();
    LogText() << "Gray fields, from highest to lowest: " << grayFields << "\n";
    LogText() << "Yellow fields: " << yellowFields << "\n";
    return SelectBestMatch();
}

// The checked access throws std::out_of_range for a spectrum too short to hold the 620 nm band.
void ControlStripMatcher::AddPoint(const std::vector<double>& spectrum) {
    points.emplace_back(spectrum.at(kBand620), spectrum.at(kBand540), spectrum.at(kBand450));
}

void ControlStripMatcher::FindMinMax() {
    if (points.empty()) return;
    minMean = maxMean = points.front().mean;
    for (const StripPoint& point : points) {
        minMean = std::min(minMean, point.mean);
        maxMean = std::max(maxMean, point.mean);
    }
}

void ControlStripMatcher::Categorise(const StripPoint& point) {
    const bool stable = std::abs(point.mean - previousMean) <= kStableStep;
    // A small step means that both of its samples lie in the same field, so the earlier one is
    // marked too. Means of 0.50, 0.80, 0.81, 0.82, 0.40 after a distant value become ".===.".
    if (stable && !categories.empty()) categories.back() = kStable;
    categories.push_back(stable ? kStable : kChanging);
    previousMean = point.mean;
}

// Changing samples at the very start of the scan count as part of the first stable run.
void ControlStripMatcher::FindProbablePositions() {
    const auto begin = categories.begin();
    const auto end = categories.end();
    auto runStart = begin;
    for (auto stable = std::find(begin, end, kStable); stable != end; runStart = stable) {
        const auto runEnd = std::find(stable, end, kChanging);
        // With limits of 5 and 10, a run of 4 is erased, runs of 5 to 10 give a position, and a
        // run of 12 is marked too long.
        if (runEnd - runStart < minPointsPerField) {
            std::fill(runStart, runEnd, kChanging);
        } else if (runEnd - runStart > maxPointsPerField) {
            // A field may still be predicted on such a run, but it earns no point there and cannot
            // count as the black one.
            std::fill(runStart, runEnd, kStableTooLong);
        } else {
            AddProbablePosition(static_cast<int>(runStart - begin),
                                static_cast<int>(runEnd - begin));
        }
        stable = std::find(runEnd, end, kStable);
    }
}

// The end is exclusive: [10, 15) gives sample 12, its centre, and [10, 16) gives 13, the first
// sample of the later half.
void ControlStripMatcher::AddProbablePosition(int runStart, int runEnd) {
    // A position is a whole sample: the middle of an even run is its earlier half's last sample.
    const int middle = runStart + (runEnd - runStart) / 2;
    probablePositions.push_back(middle * sampleDistance);
}

// Any probable position may be any field; the strip's layout then says where the others lie.
void ControlStripMatcher::FindPossibleMatches(bool reversed) {
    for (double position : probablePositions) {
        for (const StripField& anchor : fields) {
            Candidate match;
            for (const StripField& field : fields) {
                const double offset = field.position - anchor.position;
                // With the anchor at 44 mm in the layout and found at 60 mm, the field at 56 mm is
                // expected at 72 mm, or at 48 mm if the strip is reversed.
                const double predicted = reversed ? position - offset : position + offset;
                // Indices beyond either end of the scan may arise here; IsPlausible rejects them.
                match.push_back(SaturatingCast<short>(predicted / sampleDistance));
            }
            if (IsPlausible(match)) possibleMatches.push_back(std::move(match));
        }
    }
}

// Every strip has a black field.
bool ControlStripMatcher::IsPlausible(const Candidate& match) const {
    const auto isSteady = [&](short i) {
        return i >= 0 && i < std::ssize(categories) && categories[i] != kChanging;
    };
    // Indexes without a range check, so it may run only after isSteady has accepted the whole
    // candidate.
    const auto isBlackField = [&](short i) {
        return categories[i] == kStable && points[i].mean < minMean + kNearlyDarkest;
    };
    return std::all_of(match.begin(), match.end(), isSteady) &&
           std::any_of(match.begin(), match.end(), isBlackField);
}

void ControlStripMatcher::RemoveNearDuplicates() {
    // Anchors in the same strip give nearly the same candidate several times, shifted by the blur
    // of the edges. With limits of 5 and 10 samples, first fields up to 2 samples apart count as
    // one, and the earliest candidate stays.
    const int reach = (maxPointsPerField - minPointsPerField) / 2;
    std::vector<Candidate> kept;
    for (const Candidate& match : possibleMatches) {
        const auto startsNearby = [&](const Candidate& other) {
            return std::abs(other.front() - match.front()) <= reach;
        };
        if (std::none_of(kept.begin(), kept.end(), startsNearby)) kept.push_back(match);
    }
    possibleMatches = std::move(kept);
}

void ControlStripMatcher::SplitGrayAndYellow() {
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const auto isLikeRed = [red = fields[k].value620](double value) {
            return value > red - kGrayTolerancePercent && value < red + kGrayTolerancePercent;
        };
        const bool gray = isLikeRed(fields[k].value540) && isLikeRed(fields[k].value450);
        (gray ? grayFields : yellowFields).push_back(static_cast<unsigned short>(k));
    }
    // The gray order serves the log; the scoring uses the yellow list alone.
    std::stable_sort(grayFields.begin(), grayFields.end(),
                     [&](int a, int b) { return fields[a].mean > fields[b].mean; });
}

unsigned short ControlStripMatcher::Score(const Candidate& match) const {
    const auto isStable = [&](short i) { return categories[i] == kStable; };
    auto score = static_cast<unsigned short>(std::count_if(match.begin(), match.end(), isStable));
    for (unsigned short field : yellowFields) {
        const StripPoint& point = points[match[field]];
        if (point.value620 - point.value450 > kYellowContrast) score += kYellowBonus;
        // A yellow field outside a stable run cancels the points gathered so far, including its
        // own bonus.
        if (!isStable(match[field])) score = 0;
    }
    LogText() << "Matching points for " << match << ": " << score << "\n";
    return score;
}

// Stable fields alone are not enough: only a yellow one shows which way round the strip lies.
ControlStripMatcher::Spectra ControlStripMatcher::SelectBestMatch() const {
    const Candidate* best = nullptr;
    // With five fields, five stable ones alone score 5 and fail, while four stable ones with a
    // yellow bonus reach 6 and pass. On a tie the earlier candidate stays.
    std::size_t bestScore = fields.size();
    for (const Candidate& match : possibleMatches) {
        const std::size_t score = Score(match);
        if (score <= bestScore) continue;
        bestScore = score;
        best = &match;
    }
    if (!best) {
        LogText() << "!!!!!!!!!! NO GOOD MATCH !!!!!!!!!!\n";
        return {};
    }
    LogText() << "Best match: " << *best << "\n";
    return AverageMatch(*best);
}

ControlStripMatcher::Spectra ControlStripMatcher::AverageMatch(const Candidate& match) const {
    Spectra means;
    for (short sample : match) {
        means.push_back(AverageRunAround(sample));
    }
    LogText() << "Resulting spectras:\n" << means << "\n";
    return means;
}

// Widens from the sample to both sides while the category stays the same. The sample must be a
// valid index, which IsPlausible has ensured for candidates.
std::vector<double> ControlStripMatcher::AverageRunAround(int sample) const {
    const auto isInRun = [&](int i) {
        return i >= 0 && i < std::ssize(categories) && categories[i] == categories[sample];
    };
    int start = sample;
    int end = sample;
    while (isInRun(start - 1))
        --start;
    while (isInRun(end))
        ++end;
    start += TrimOf(end - start);
    // Uses the length already shortened at the start: a run of 16 loses 2 samples there, then 1 of
    // the remaining 14 here, leaving 13.
    end -= TrimOf(end - start);
    LogText() << "Averaging spectras: [" << start << ", " << end << "[\n";

    std::vector<double> mean(kSpmBandCount);
    for (int band = 0; band < kSpmBandCount; ++band) {
        for (int i = start; i < end; ++i) {
            mean[band] += spectra.at(i).at(band);
        }
        // The run holds at least the sample itself and trimming never empties it, so the divisor
        // is not zero.
        mean[band] /= end - start;
    }
    return mean;
}

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
