/*
 * Leads one chart from its first scan line to its marks by passing checked calls on to the
 * prescan, the barcode and the marker search. What ties the steps together is the running search
 * levels: each search starts from them, and start bar, skew and chart rows feed their own levels
 * back. OpenChart must come first, as it hands the conditions to every part and resets the levels.
 * A chart whose layout is in its barcode is not sized and checked until SetChartInfo.
 */
#include "DeviceDriver/LYRA/HighLevel/ChartAnalyzer.h"

#include "DeviceDriver/LYRA/HighLevel/ChartLogger.h"
#include "DeviceDriver/LYRA/HighLevel/SearchLevels.h"
#include "Utilities/Exceptions/LYRAException.h"
#include "Utilities/Tools/ClassicText.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

using Corvana::Utilities::Tools::Concat;

namespace {

constexpr int kAcrossBar = 0;
constexpr int kAlongBar = 1;

constexpr float kMinBarWidthMm = 4.0f;
constexpr float kMaxBarWidthMm = 10.0f;

// Weights of a line's levels against the running levels, which weigh 1.
constexpr float kSkewLineWeight = 2.0f;
constexpr float kChartRowWeight = 1.0f;

// An edge-to-edge chart starts with a pair of chart lines; another one follows its gray bars.
constexpr int kEdgeToEdgeLeadingRows = 2;
// Five gray bars thus make 5 + 3 = 8 lines for the marker search.
constexpr int kEdgeToEdgeChartLines = kEdgeToEdgeLeadingRows + 1;

bool IsPrescanStep(int step) {
    return step == kAcrossBar || step == kAlongBar;
}

void RequireOnePass(TScanMode mode) {
    if (mode == SCAN_FWD || mode == SCAN_REV) return;
    throw LYRAException(kBadScanMode, Concat("unexpected scan direction (", mode, ")\n"),
                        VELA_HERE);
}

SearchLevels Blend(SearchLevels running, SearchLevels line, float lineWeight) {
    return CalcLevels::Instance()->AverageLevels(running, 1.0f, line, lineWeight);
}

}  // namespace

ChartAnalyzer::ChartAnalyzer() try { CalcLevels::Instance(); }
VELA_CATCH_CHAIN

ChartAnalyzer::~ChartAnalyzer() {
    CalcLevels::ReleaseInstance();
}

void ChartAnalyzer::OpenChart(Properties* conditions) try {
    schnellSuche.Init(conditions);
    preScan.Init(conditions, &schnellSuche);
    findMarkers.Init(conditions, &schnellSuche);
    barCode.Init(conditions);
    configuration = conditions;

    const int type = IntCondition(configuration, CHART_TYPE);
    const bool layoutKnown = type != Barcode_Chartinfo;
    // The check depends on wideDevice, which has to be set by then; OpenChart does not clear it.
    if (layoutKnown) CheckConfigurationData();
    // A caller who wants a simulation has to set this after opening the chart, not before.
    simulation = 0;
    levels.Init();

    int rows = IntCondition(configuration, NUMBER_OF_ROWS);
    if (type == EdgeToEdgeScan) {
        // The caller's own row count has passed the check by now. From here on the store names
        // just the leading pair, while the marker search gets room for the gray bars and the
        // closing line too.
        configuration->SetProperty(NUMBER_OF_ROWS, Property(kEdgeToEdgeLeadingRows));
        rows = IntCondition(configuration, E2E_NUMBER_OF_GRAYBARS) + kEdgeToEdgeChartLines;
    }
    if (layoutKnown) ResizeAnzahlChartZeilen(rows);
}
VELA_CATCH_CHAIN

void ChartAnalyzer::CloseChart() try {
    // The running levels and the conditions stay as they are until the next OpenChart replaces
    // them.
    preScan.Reset();
    findMarkers.Reset();
    barCode.Reset();
}
VELA_CATCH_CHAIN

void ChartAnalyzer::ResizeAnzahlChartZeilen(int rows) try {
    findMarkers.ResizeAnzahlChartZeilen(rows);
}
VELA_CATCH_CHAIN

PrescanZeile* ChartAnalyzer::GetPrescanZeile(int step) try {
    if (!IsPrescanStep(step)) {
        throw LYRAException(kUnexpectedStep, Concat("unexpected value of step (", step, ")\n"),
                            VELA_HERE);
    }
    return preScan.GetPrescanZeile(step);
}
VELA_CATCH_CHAIN

void ChartAnalyzer::SetDataOfOnePrescanLine(int step, CScanner* scanner) try {
    if (!IsPrescanStep(step)) {
        throw LYRAException(kUnexpectedStep,
                            Concat("unexpected value of prescan step (", step, ")!\n"), VELA_HERE);
    }
    RequireScanner(scanner);
    preScan.SetDataOfOneLine(step, scanner, simulation != 0);
}
VELA_CATCH_CHAIN

void ChartAnalyzer::SearchStartbalken(CScanner* scanner, float& x, float& y, float& width,
                                      float nominalWidth) try {
    RequireScanner(scanner);
    // Written as a negation so that NaN is refused too.
    if (!(nominalWidth >= kMinBarWidthMm && nominalWidth <= kMaxBarWidthMm)) {
        throw LYRAException(kBadNominalWidth,
                            Concat("unexpected value of sollbreite (", nominalWidth, ")!\n"),
                            VELA_HERE);
    }
    // Cleared only after the arguments have passed, so a refused call leaves the caller's values
    // alone.
    x = y = width = 0;
    PrescanZeile* line = preScan.GetPrescanZeile(kAcrossBar);
    line->SetSearchLevels(levels);
    preScan.SearchStartbalken(kAcrossBar, scanner, x, y, width, nominalWidth);
    // The first measured levels replace the initial ones outright instead of being blended. If the
    // search throws, the running levels stay unchanged.
    levels = line->GetSearchLevels();
}
VELA_CATCH_CHAIN

void ChartAnalyzer::DetectSchraegeDesBalkens(CScanner* scanner, Marker& marker,
                                             float& thickness) try {
    RequireScanner(scanner);
    marker.Init();
    thickness = 0;
    PrescanZeile* line = preScan.GetPrescanZeile(kAlongBar);
    line->SetSearchLevels(levels);
    preScan.DetectSchraegeDesBalkens(kAlongBar, scanner, marker, thickness);
    // The line along the bar gets two parts of the weight, everything measured before it one.
    levels = Blend(levels, line->GetSearchLevels(), kSkewLineWeight);
}
VELA_CATCH_CHAIN

void ChartAnalyzer::SetDataOfBarCodeScan(CScanner* scanner, TScanMode mode) try {
    RequireScanner(scanner);
    RequireOnePass(mode);
    barCode.SetDataOfBarCodeScan(scanner, mode);
}
VELA_CATCH_CHAIN

std::string ChartAnalyzer::ReadBarCode() try {
    // Each call starts again from the running levels. The level at which the barcode was finally
    // read is not taken over for the rows.
    barCode.SetSearchLevels(levels);
    std::string text = barCode.ReadBarCode();
    ChartLogger::Instance()->Log(LOG_TRACE, "\nBarcode Text = '", text, "'");
    return text;
}
VELA_CATCH_CHAIN

void ChartAnalyzer::SetChartInfo(std::string& barcodeText) try {
    barCode.SetChartInfo(barcodeText);
    // Needs the row count that barCode has just stored. If the check below throws, the text is
    // already eight characters shorter and the conditions stay changed.
    ResizeAnzahlChartZeilen(IntCondition(configuration, NUMBER_OF_ROWS));
    CheckConfigurationData();
}
VELA_CATCH_CHAIN

ChartZeile* ChartAnalyzer::GetChartZeile(int row) try {
    // The prescan's row stands outside the declared ones, so it skips their check.
    if (row != kPrescanChartRow) RequireDeclaredRow(configuration, row);
    return findMarkers.GetChartZeile(row);
}
VELA_CATCH_CHAIN

void ChartAnalyzer::SetDataOfOneChartLine(int row, CScanner* scanner, TScanMode mode,
                                          bool extraRow) try {
    RequireScanner(scanner);
    RequireOnePass(mode);
    findMarkers.SetDataOfOneChartLine(row, scanner, mode, extraRow, simulation != 0);
}
VELA_CATCH_CHAIN

void ChartAnalyzer::SearchPositionMarks(CScanner* scanner, int row, const MarkenPos* nominal,
                                        Marker& marker) try {
    RequireScanner(scanner);
    ChartZeile* line = GetChartZeile(row);
    // Not tested here: CheckConfigurationData admits only two search modes.
    const auto mode = static_cast<MrkSearchMode>(IntCondition(configuration, PATCH_SEARCH_MODE));
    line->SetSearchLevels(levels);
    findMarkers.SearchPositionMarks(row, mode, scanner, marker, nominal);
    // With equal weights, each further row halves the share of all lines before it, so the levels
    // follow gradual changes down the chart. After three rows the earlier levels count for one
    // eighth.
    levels = Blend(levels, line->GetSearchLevels(), kChartRowWeight);
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
