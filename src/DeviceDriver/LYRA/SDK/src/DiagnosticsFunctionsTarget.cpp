// The two tests on the reference target: a start bar, and two rows of marks at the corners of a
// square.

#include <algorithm>

#include "DeviceDriver/Generic/Utilities/Timing.h"
#include "DeviceDriver/LYRA/HighLevel/ChartAnalyzer.h"
#include "DeviceDriver/LYRA/LowLevel/Scanner.h"
#include "DeviceDriver/LYRA/SDK/src/DiagnosticsFunctions.h"
#include "DeviceDriver/LYRA/SDK/src/LYRA.h"
#include "Utilities/Exceptions/LYRAException.h"
#include "Utilities/Tools/ClassicText.h"

using namespace Corvana::DeviceDriver::LYRA::HighLevel;
using Corvana::DeviceDriver::Generic::Utilities::SleepMilliseconds;
using Corvana::DeviceDriver::LYRA::SDK::LYRAProxy;
using Corvana::DeviceDriver::LYRA::SDK::YesOrNo;
using Corvana::Utilities::Tools::FormatGeneral;

namespace {

constexpr float kStandardCarriageMm = 248.75f;
constexpr float kWideCarriageMm = 351.5f;

constexpr float kBarLengthMm = 138.0f;
constexpr float kBarThicknessMm = 6.0f;
constexpr float kBarSearchEndMm = 70.0f;
constexpr float kBarToFirstRowMm = 12.0f;
constexpr float kSquareSideMm = 153.0f;
/// How far a row's scan reaches beyond each end of the start bar.
constexpr float kRowOverrunMm = 40.0f;
constexpr float kApproachMm = 5.0f;

constexpr float kEjectAfterTestMm = -100.0f;
constexpr float kEjectAfterFailureMm = -300.0f;

constexpr unsigned kLedWarmUpMs = 1000;
constexpr float kMaxScaleRatio = 1.025f;
constexpr int kDistanceDigits = 7;

Properties Describe(std::initializer_list<std::pair<ConditionId, Property>> conditions) {
    Properties description;
    for (const auto& [id, value] : conditions) {
        description.SetProperty(id, value);
    }
    return description;
}

Properties StartBarDescription() {
    return Describe({
        {CHART_TYPE, Property(Nativ)},
        {LARGE_BAR_SIZE_Y, Property(kBarThicknessMm)},
        {LARGE_BAR_SIZE_X, Property(kBarLengthMm)},
    });
}

/// The marks are the target's; the rest only has to pass the layout checks.
Properties MarksDescription() {
    return Describe({
        {CHART_TYPE, Property(Nativ)},
        {MARKER_DISTANCE, Property(kSquareSideMm)},
        {FORM_OF_MARKS, Property(static_cast<int>(StartUndEndmarkenForm::kRhombus))},
        {NUMBER_OF_ROWS, Property(2)},
        {PATCH_SIZE_Y, Property(10.0f)},
        {CHART_SIZE_X, Property(163.0f)},
        {NUMBER_OF_COLUMS, Property(2)},
        {PATCH_SIZE_X, Property(6.0f)},
        {DIST_TO_FIRST_FIELD, Property(7.0f)},
        {DIST_TO_FIRST_LINE_Y, Property(15.0f)},
        {LARGE_BAR_SIZE_X, Property(20.0f)},
        {DIST_TO_LARGE_BAR, Property(50.0f)},
        {LARGE_BAR_SIZE_Y, Property(kBarThicknessMm)},
        {PATCH_SEARCH_MODE, Property(static_cast<int>(MrkSearchMode::kInvertedValues))},
        {MAX_CHART_SIZE_X, Property(247.5f)},
    });
}

CScanner& ScannerOf(LYRAProxy* proxy) {
    return *proxy->GetHighLevelInterface()->GetScanner();
}

void ScanForward(CScanner& scanner, float x, float y) {
    scanner.ScanToXyPos(x, y, SCAN_FWD);
    scanner.NormalizeLineSensorData(SCAN_FWD);
}

void EjectTarget(CScanner& scanner) {
    scanner.SetMotorPwr(true);
    scanner.MoveAbsXy(0, kEjectAfterFailureMm);
    scanner.SetMotorPwr(false);
}

float MeanY(const MarkerLine& line) {
    return (line.y1 + line.y2) * 0.5f;
}

float LengthX(const MarkerLine& line) {
    return line.x2 - line.x1;
}

/// Written so that a ratio that is not a number fails.
void RequireEqualScales(float dx, float dy) {
    if (dx / dy <= kMaxScaleRatio && dy / dx <= kMaxScaleRatio) return;
    throw LYRAException(kTargetDistanceWrong,
                        "Distance X: " + FormatGeneral(dx, kDistanceDigits) +
                            ", distance Y: " + FormatGeneral(dy, kDistanceDigits),
                        VELA_HERE);
}

}  // namespace

float DiagnosticsFunctions::CarriageLimitX() {
    const bool wide = (s_calibration.optionCode & kOptionWideCarriage) != 0;
    return wide ? kWideCarriageMm : kStandardCarriageMm;
}

float DiagnosticsFunctions::RowStartX() {
    return std::max(s_startBar.fwd.x1 - kRowOverrunMm, 0.0f);
}

float DiagnosticsFunctions::RowEndX() {
    return std::min(s_startBar.fwd.x2 + kRowOverrunMm, CarriageLimitX());
}

std::string DiagnosticsFunctions::EvaluatePreScanAnswer(LYRAProxy* proxy) {
    EvaluatePreScan(proxy);
    return YesOrNo(true);
}

void DiagnosticsFunctions::EvaluatePreScan(LYRAProxy* proxy) {
    CScanner& scanner = ScannerOf(proxy);
    try {
        scanner.SwitchLed(true);
        scanner.SetMotorPwr(true);
        SleepMilliseconds(kLedWarmUpMs);
        ScanForward(scanner, scanner.CurrentPosition().x, kBarSearchEndMm);

        PreScan preScan;
        SchnellSuche quickSearch;
        Properties description = StartBarDescription();
        preScan.Init(&description, &quickSearch);
        preScan.SetDataOfOneLine(0, &scanner, false);
        quickSearch.Init(&description);
        TScanPos bar;
        float width = 0;
        preScan.SearchStartbalken(0, &scanner, bar.x, bar.y, width, kBarThicknessMm);

        scanner.MoveAbsXy(0, bar.y);
        scanner.SetYPos(0);
        ScanForward(scanner, CarriageLimitX(), 0);
        preScan.SetDataOfOneLine(0, &scanner, false);
        float thickness = 0;
        preScan.DetectSchraegeDesBalkens(0, &scanner, s_startBar, thickness);
    } catch (...) {
        EjectTarget(scanner);
        throw;
    }
}

void DiagnosticsFunctions::ScanReferenceTarget(bool forward, Marker& result, LYRAProxy* proxy) {
    CScanner& scanner = ScannerOf(proxy);
    const TScanMode mode = forward ? SCAN_FWD : SCAN_REV;
    scanner.NormalizeLineSensorData(mode);

    Properties description = MarksDescription();
    const float y = scanner.CurrentPosition().y;
    const MarkenPos nominal[] = {{.y = y}, {.y = y}};

    ChartAnalyzer analyzer;
    analyzer.OpenChart(&description);
    analyzer.SetDataOfOneChartLine(0, &scanner, mode, false);
    analyzer.SearchPositionMarks(&scanner, 0, nominal, result);
    analyzer.CloseChart();
}

Marker DiagnosticsFunctions::MeasureReferenceX(float y, LYRAProxy* proxy) {
    CScanner& scanner = ScannerOf(proxy);
    Marker marks;
    scanner.ScanToXyPos(RowEndX(), y, SCAN_FWD);
    ScanReferenceTarget(true, marks, proxy);
    scanner.MoveAbsXy(RowEndX(), y);
    scanner.ScanToXyPos(RowStartX(), y, SCAN_REV);
    ScanReferenceTarget(false, marks, proxy);
    return marks;
}

float DiagnosticsFunctions::MeasureReferenceY(float y, LYRAProxy* proxy) {
    CScanner& scanner = ScannerOf(proxy);
    Marker marks;
    scanner.MoveAbsXy(RowStartX(), y);
    scanner.ScanToXyPos(RowEndX(), y, SCAN_FWD);
    ScanReferenceTarget(true, marks, proxy);
    const float rowY = MeanY(marks.fwd);
    scanner.MoveAbsXy(RowStartX(), rowY);
    return rowY;
}

std::string DiagnosticsFunctions::EvaluateXYScale(LYRAProxy* proxy) {
    CScanner& scanner = ScannerOf(proxy);
    try {
        MeasureReferenceY(MeanY(s_startBar.fwd) + kBarToFirstRowMm, proxy);
        scanner.SetYPos(0);
        const Marker first = MeasureReferenceX(0, proxy);
        const float firstLengths = LengthX(first.fwd) + LengthX(first.rev);

        const float secondY = MeasureReferenceY(firstLengths * 0.5f, proxy);
        // The paper had to go back to reach the row: take up the feed's backlash.
        if (secondY < kSquareSideMm) {
            scanner.MoveAbsXy(RowStartX(), secondY - kApproachMm);
            scanner.MoveAbsXy(RowStartX(), secondY);
        }
        const Marker second = MeasureReferenceX(secondY, proxy);

        scanner.MoveAbsXy(0, kEjectAfterTestMm);
        scanner.SetYPos(0);
        scanner.Park();

        const float lengths = firstLengths + LengthX(second.fwd) + LengthX(second.rev);
        const float heights = (second.fwd.y1 - first.fwd.y1) + (second.fwd.y2 - first.fwd.y2) +
                              (second.rev.y1 - first.rev.y1) + (second.rev.y2 - first.rev.y2);
        RequireEqualScales(lengths * 0.25f, heights * 0.25f);
    } catch (...) {
        EjectTarget(scanner);
        throw;
    }
    return YesOrNo(true);
}
