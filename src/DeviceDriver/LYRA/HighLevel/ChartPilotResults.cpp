/*
 * Turns the samples of a scanned pair of lines into rows of spectra and hands them out one by one.
 * Patch rows are cut out between the marks in m_currentMarker, which must therefore belong to the
 * pair just scanned; gray bars keep a spectrum for each sample. The measured and delivered
 * counters connect both sides: storing raises the first, QueryCurrentRow the second, and the rows
 * between them are waiting. Spectra of patches pass a plausibility check before they are stored.
 */
#include <algorithm>
#include <cmath>

#include "DeviceDriver/LYRA/HighLevel/ChartPilotCommon.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

namespace {

using Row = HighLevelInterface::Row;

constexpr float kMinSpectralValue = -1.0f;
constexpr float kMaxSpectralValue = 2.0f;
constexpr float kSpectrumAttribute = 0.01f;

// The samples of a gray bar during which the carriage is not at full speed.
constexpr int kSamplesDroppedAtTile = 7;
constexpr int kSamplesDroppedAtFarEnd = 20;

SpectrumData Entry(const std::vector<float>& values) {
    SpectrumData entry;
    entry.SetSize(1);
    entry.StoreData(values);
    return entry;
}

SpectrumData SpectrumEntry(const std::vector<float>& spectrum) {
    SpectrumData entry = Entry(spectrum);
    entry.SetUnsignedAttribute(0);
    entry.SetFloatAttribute(kSpectrumAttribute);
    return entry;
}

/// The mean of one of the points' arrays over a window that is not empty.
template <class Values>
std::vector<float> Mean(const CScanner& scanner, SampleRange window,
                        Values TNormalizedScanPoint::*field) {
    Values sum{};
    for (int sample = window.begin; sample < window.end; ++sample) {
        const Values& values = scanner.points[sample].*field;
        for (std::size_t i = 0; i < sum.size(); ++i) {
            sum[i] += values[i];
        }
    }
    for (float& value : sum) {
        value /= static_cast<float>(window.end - window.begin);
    }
    return {sum.begin(), sum.end()};
}

// The UV and gray bar lists may be shorter than the list of results, so a missing row comes back
// empty instead of raising an error.
Row RowOrEmpty(const std::vector<Row>& rows, std::size_t index) {
    return index < rows.size() ? rows[index] : Row();
}

}  // namespace

/// Where the patches of a pair were read.
struct ChartPilot::PatchLog {
    // Averaged patches add their first and last sample, others the single sample used. Both lines
    // of a pair are appended to the same log.
    std::vector<float> samples;
    std::vector<float> positions;
};

// The lists share one delivery index, so they and both counters have to be reset together.
void ChartPilot::ClearRows() {
    m_results.clear();
    m_uvResults.clear();
    m_graybarResults.clear();
    m_rowsMeasured = 0;
    m_rowsDelivered = 0;
}

bool ChartPilot::isMoreDataAvailable() try {
    // With four rows measured and four delivered nothing is waiting. A count above the declared
    // number of rows also gives false.
    return m_rowsMeasured <= Int(NUMBER_OF_ROWS) && m_rowsMeasured > m_rowsDelivered;
}
VELA_CATCH_CHAIN

void ChartPilot::QueryCurrentRow(Row& row, Row& uvRow, Row& graybarRow) try {
    if (m_rowsMeasured <= m_rowsDelivered) {
        throw LYRAException(kRowNotMeasured, "Row not yet measured", VELA_HERE);
    }
    const std::size_t index = m_rowsDelivered++;
    row = m_results.at(index);
    // Outside their own flow, uvRow and graybarRow keep what the caller passed in.
    if (IsUvFlow()) uvRow = RowOrEmpty(m_uvResults, index);
    if (IsEdgeToEdge()) graybarRow = RowOrEmpty(m_graybarResults, index);
}
VELA_CATCH_CHAIN

void ChartPilot::SindSpektrenPlausibel(const std::vector<float>& spectrum) try {
    for (const float value : spectrum) {
        // NaN needs its own test, because comparisons with it are false and it would slip through
        // the range check below.
        if (std::isnan(value)) {
            throw LYRAException(kImplausibleSpectrum, "spectrum data fwd: NOT A NUMBER", VELA_HERE);
        }
        if (value < kMinSpectralValue || value > kMaxSpectralValue) {
            throw LYRAException(kImplausibleSpectrum, "spectral value out of tolerance", VELA_HERE);
        }
    }
}
VELA_CATCH_CHAIN

void ChartPilot::PutDataToResultBuffer(int row, Rows& buffer, bool averaged, bool uv) try {
    PatchLog log;
    const auto append = [&](TScanMode mode) {
        buffer.push_back(PatchRow(mode, averaged, uv, log));
        // A UV pass adds spectra to rows that are already counted, so it must not raise the
        // counter again.
        if (!uv) ++m_rowsMeasured;
    };
    append(SCAN_FWD);
    // The last pair of a chart with an odd number of rows has no reverse line: with five rows, row
    // 4 stands alone.
    if (HasRow(row + 1)) append(SCAN_REV);

    m_logger->AddLabData(LOG_LAB_SAMPLE, static_cast<int>(log.samples.size()), log.samples.data(),
                         row, uv);
    m_logger->LogActualFieldPos(LOG_LAB_POSITIONS, row, log.positions, uv);
}
VELA_CATCH_CHAIN

/// The patches of one line of the last pair, from the start mark on.
Row ChartPilot::PatchRow(TScanMode mode, bool averaged, bool uv, PatchLog& log) {
    const MarkerLine& marks = mode == SCAN_FWD ? m_currentMarker.fwd : m_currentMarker.rev;
    const float stretch = (marks.x2 - marks.x1) / Float(MARKER_DISTANCE);
    const float firstPatch = Float(DIST_TO_FIRST_FIELD);
    const float width = Float(PATCH_SIZE_X);
    const int columns = Int(NUMBER_OF_COLUMS);
    // The host can change the layout after the prescan has checked it.
    if (columns > m_scanner.timeStamps.samplesFwd) {
        throw LYRAException(kInvalidArgument, "more patches than samples in a row", VELA_HERE);
    }

    // Zero or fewer columns give an empty row. The lower bound of zero keeps a negative count from
    // becoming a huge unsigned size.
    Row patches;
    patches.reserve(std::max(columns, 0));
    for (int column = 0; column < columns; ++column) {
        // Nominal distances count from the start mark and are stretched by the measured mark
        // spacing. Marks 204 mm apart instead of 200 give 1.02, so with a first patch at 10 mm and
        // a width of 6 mm, column 3 lies 1.02 * 28 = 28.56 mm from the mark.
        const float x = marks.x1 + stretch * (firstPatch + static_cast<float>(column) * width);
        const SampleRange window = averaged ? PatchWindow(x, mode, width) : NearestSample(x, mode);
        log.positions.push_back(x);
        log.samples.push_back(static_cast<float>(window.begin));
        // The end of a window is exclusive, so the last sample read is one before it.
        if (averaged) log.samples.push_back(static_cast<float>(window.end - 1));

        std::vector<float> spectrum =
            Mean(m_scanner, window,
                 uv ? &TNormalizedScanPoint::uvSpectrum : &TNormalizedScanPoint::spectrum);
        // This has to precede the plausibility check: a first UV value of -1.5 becomes 0 and
        // passes, while the other values are judged as they are.
        if (averaged && uv && spectrum.front() < 0) spectrum.front() = 0;
        SindSpektrenPlausibel(spectrum);
        patches.push_back(SpectrumEntry(spectrum));
        if (averaged && !uv) LogPixelMeans(window);
    }
    return patches;
}

// GetXSampleRange reports the last sample inclusively, hence the added one. Samples 120 to 124
// become the window 120 to 125 with five samples, whereas 121 to 120 is empty and falls back to
// the nearest sample. Mean would otherwise divide by zero.
SampleRange ChartPilot::PatchWindow(float x, TScanMode mode, float width) const {
    int first = 0;
    int last = 0;
    m_scanner.GetXSampleRange(x, mode, true, width, first, last);
    // The margins of a very narrow patch overlap and leave nothing between them.
    return first <= last ? SampleRange{first, last + 1} : NearestSample(x, mode);
}

SampleRange ChartPilot::NearestSample(float x, TScanMode mode) const {
    const int sample = m_scanner.GetXSample(x, mode, true);
    return {sample, sample + 1};
}

void ChartPilot::LogPixelMeans(SampleRange window) {
    // Asked first, so the three means are not computed when nobody records them.
    if (!m_logger->LogLevelPasstUndFileIstOffen(LOG_NRM_PIX_DATA)) return;
    for (const auto field :
         {&TNormalizedScanPoint::pixWhiteFactor, &TNormalizedScanPoint::pixLinear,
          &TNormalizedScanPoint::pixCorrected}) {
        m_logger->AddNrmPixData(LOG_NRM_PIX_DATA, Mean(m_scanner, window, field));
    }
}

void ChartPilot::PutDataToEdgeToEdgeScanResultBuffer(int row, Rows& results, Rows& positions) try {
    // The forward line starts at the tile and the reverse line ends there, so the two cuts change
    // ends with the direction. A forward range of 0 to 1000 keeps samples 7 to 979.
    const SampleRange fwd = SamplesOf(SCAN_FWD, m_scanner.timeStamps);
    AppendGraybar({fwd.begin + kSamplesDroppedAtTile, fwd.end - kSamplesDroppedAtFarEnd}, SCAN_FWD,
                  results, positions);
    if (!IsGraybar(row + 1)) return;
    const SampleRange rev = SamplesOf(SCAN_REV, m_scanner.timeStamps);
    AppendGraybar({rev.begin + kSamplesDroppedAtFarEnd, rev.end - kSamplesDroppedAtTile}, SCAN_REV,
                  results, positions);
}
VELA_CATCH_CHAIN

void ChartPilot::AppendGraybar(SampleRange samples, TScanMode mode, Rows& results,
                               Rows& positions) {
    // Both lists grow in step, so a spectrum and its place share the same index. The place is the
    // x of the sample, followed by its y with the calibrated offset added.
    Row spectra;
    Row places;
    for (int sample = samples.begin; sample < samples.end; ++sample) {
        const TNormalizedScanPoint& point = m_scanner.points[sample];
        spectra.push_back(SpectrumEntry({point.spectrum.begin(), point.spectrum.end()}));
        places.push_back(Entry({m_scanner.GetPosition(sample, mode, true),
                                point.posY + m_scanner.spm.calib.spmOffsetY}));
    }
    results.push_back(std::move(spectra));
    positions.push_back(std::move(places));
    ++m_rowsMeasured;
}

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
