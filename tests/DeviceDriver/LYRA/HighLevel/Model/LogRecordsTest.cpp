/*
 * Compares the text that the log writes to its files with literal expectations, down to tabs,
 * blanks and line breaks. The tests pass small handmade records to the fixture's `log` and read
 * the named file back through `Written` or `Record`. Neighbouring inputs mostly carry different
 * numbers, so a swapped column or a mixed-up scan direction changes the text. A change of format
 * in the log therefore needs the same change in the literals here.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "Fixtures.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

using LogRecordsTest = LogTest;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

// Recursion ends only at zero, so `times` must not be negative. The depth equals `times`, at most
// 142 in these tests.
std::string Repeated(const std::string& text, int times) {
    return times == 0 ? "" : text + Repeated(text, times - 1);
}

TEST_F(LogRecordsTest, PositionsReadTheSameInBothScanDirections) {
    ChartZeile row;
    row.zeile = 3;
    const std::string text = Record(LOG_POSITIONS, "Positions.txt", [&] {
        // Without a row the line is headed "Bar" and shows the passed width, 5.2, where a row
        // shows its length. The last number is the slope: (21 - 20) / (110 - 10) = 0.01.
        log->WritePositionValues(LOG_POSITIONS, nullptr, 10, 20, 110, 21, 5.2f);
        // A second factor of 0 is left out of the text, as the first expected line ends after
        // 1.04.
        log->AddFaktorToPositionValues(LOG_POSITIONS, 1.04f, 0);
        log->WritePositionValues(LOG_POSITIONS, &row, 12.5f, 40, 262.5f, 41, 0);
        // In the reverse direction the ends arrive swapped. The record must swap them back, so
        // that this line equals the forward one: length 262.5 - 12.5 = 250 and slope 1 / 250 =
        // 0.004.
        row.scanMode = SCAN_REV;
        log->WritePositionValues(LOG_POSITIONS, &row, 262.5f, 41, 12.5f, 40, 0);
        log->AddFaktorToPositionValues(LOG_POSITIONS, 1.04f, 0.98f);
    });
    EXPECT_EQ(text,
              "\nBar\t\t10\t20\t110\t21\t\t5.2\t\t0.01\t\t1.04"
              "\n3\t\t12.5\t40\t262.5\t41\t\t250\t\t0.004"
              "\n3\t\t12.5\t40\t262.5\t41\t\t250\t\t0.004\t\t1.04\t\t0.98");
}

TEST_F(LogRecordsTest, TraceAndPixelRecordsShowTheSelectedCandidates) {
    ChartZeile row;
    row.zeile = 5;
    row.scanMode = SCAN_REV;
    // Only the candidate that `selected` points to is printed: index 1 of the first mark gives 11
    // and 12, index 0 of the second gives 21 and 22.
    row.marks[0].area[1].Init(11, 12, 1, 1);
    row.marks[0].selected = 1;
    row.marks[1].area[0].Init(21, 22, 1, 1);
    row.marks[1].selected = 0;
    // The trace regroups these pairs as 1.5, 3.5, 2.5, 4.5, the first values of both before the
    // second ones. The pixel log further down keeps them in pair order.
    row.pos = {{{1.5f, 2.5f}, {3.5f, 4.5f}}};
    log->WritePositionValues(LOG_TRACE, &row, 262.5f, 41, 12.5f, 40, 0);
    log->LogSearchLevels(LOG_TRACE, {}, "nach SearchPositionMarks");
    EXPECT_EQ(Written("Trace.txt"),
              "\t11\t12\t21\t22\t1.5\t3.5\t2.5\t4.5\t\t12.5\t40\t262.5\t41"
              "\nSearchLevels\tnach SearchPositionMarks\t0.3\t0.5\t0.75");

    // This log takes its numbers from the row alone; the zeros passed as coordinates do not
    // appear.
    EXPECT_EQ(Record(LOG_POS_PIXELS, "PosPixels.txt",
                     [&] { log->WritePositionValues(LOG_POS_PIXELS, &row, 0, 0, 0, 0, 0); }),
              "\n5\t\t1.5\t2.5\t3.5\t4.5");
}

TEST_F(LogRecordsTest, AnAreaIsAMatrixWithOneLineForEachSample) {
    // The flat list is read sample by sample: with two pixels to a sample, value 3 is sample 1,
    // pixel 0. Both headings count from 0 within the area.
    const AreaOfInterest area{.nSamples = 3, .nPixels = 2};
    log->WriteValuesOfAreaOfInterest(LOG_AREA_OF_INT, &area, {1, 2, 3, 4, 5, 6},
                                     "SucheSchwerpunkt");
    EXPECT_EQ(Written("AreaOfInt.txt"),
              "\n\nSucheSchwerpunkt\niSmpl\t--> Pxl\nv\t0\t1\n0\t1\t2\n1\t3\t4\n2\t5\t6");
}

TEST_F(LogRecordsTest, TheConfigurationDumpListsTheWholeLayout) {
    // Just these two values are changed; the other lines show what the fixture's conditions hold
    // already. Whole numbers are printed without decimals, 6.25 with them.
    Apply(conditions, {{NUMBER_OF_ROWS, 4}, {PATCH_SIZE_X, 6.25f}});
    log->LogConfigurationData(LOG_TRACE, false, false);
    EXPECT_EQ(Written("Trace.txt"),
              "\nConfigurationData:"
              "\n[VELA_]CHART_TYPE\tNativ\t0"
              "\n[VELA_]CHART_SIZE_X\tBreite der Chart\t163"
              "\n[VELA_]NUMBER_OF_ROWS\tAnzahl Chartzeilen\t4"
              "\n[VELA_]NUMBER_OF_COLUMS\tAnzahl Felder pro Chartzeile\t2"
              "\n[VELA_]LARGE_BAR_SIZE_X\tBreite des Startbalkens (horizontal)\t20"
              "\n[VELA_]LARGE_BAR_SIZE_Y\tDicke des Startbalkens (vertikal)\t6"
              "\n[VELA_]DIST_TO_LARGE_BAR\tAbstand vom Papierrand zum Startbalken\t50"
              "\n[VELA_]DIST_TO_FIRST_LINE_Y\tVert. Abstand Startbalken - 1. Chartzeile\t15"
              "\n[VELA_]MARKER_DISTANCE\tAbstand Start- <-> Endmarken\t153"
              "\n[VELA_]PATCH_SIZE_X\tBreite der Chartfelder\t6.25"
              "\n[VELA_]PATCH_SIZE_Y\tHoehe der Chartfelder\t10"
              "\n[VELA_]DIST_TO_FIRST_FIELD\tAbstand Startmarke <-> erstes Feld\t7"
              "\n[VELA_]PATCH_SEARCH_MODE\tSuchmodus Markensuche\tSchwerPkt-Suche der inv. Messw."
              "\n[VELA_]FORM_OF_MARKS\tMarkenform\tRechteck 5.0 mm x 2.5 mm (neu)"
              "\n[VELA_]LOGGING_LEVEL\tLogging Level\t17"
              "\n---\tWorkingDirectory\t" +
                  directory.Path() + "/Log_\t---\tBarcodefwd\n");
}

TEST_F(LogRecordsTest, TheConfigurationDumpDependsOnTheChartType) {
    const auto dump = [&](const Settings& changes) {
        Apply(conditions, changes);
        // The log is reset after the conditions change and before each dump, so a dump does not
        // build on the state of the one before.
        log->Reset();
        log->LogConfigurationData(LOG_TRACE, true, true);
        return Written("Trace.txt");
    };
    // Chart type 20 writes nothing at all, not even an empty file. This has to be checked first,
    // because the later dumps create Trace.txt in the same directory.
    dump({{CHART_TYPE, 20}});
    EXPECT_TRUE(directory.Files().empty());

    EXPECT_THAT(
        dump({{CHART_TYPE, 40}, {PATCH_SEARCH_MODE, 2}, {FORM_OF_MARKS, 1}}),
        AllOf(HasSubstr("\tBarcode_Workflow\t40\n"), HasSubstr("\tSchwerPkt-Suche im Houghraum\n"),
              HasSubstr("\tRhombus 5.0 mm x 2.5 mm (neu)\n")));
    // Search mode 0 and mark form 3 have no name of their own and must still give a readable line.
    EXPECT_THAT(
        dump({{CHART_TYPE, 41}, {PATCH_SEARCH_MODE, 0}, {FORM_OF_MARKS, 3}}),
        AllOf(HasSubstr("\tBarcode_Chartinfo\t41\n"), HasSubstr("Markensuche\tUNDEFINIERT !\n"),
              HasSubstr("Markenform\tUNDEFINIERT !\n")));
    // Type 50 adds the three grey bar values after the working directory line, so they must be the
    // very end of the text. With both flags true that line reads "Sim-Mode" and "Barcoderev"
    // instead of "---" and "Barcodefwd".
    EXPECT_THAT(
        dump({{CHART_TYPE, 50}}),
        AllOf(HasSubstr("\tEdgeToEdgeScan\t50\n"),
              EndsWith("\tSim-Mode\tBarcoderev\n"
                       "\n[VELA_]E2E_GRAYBAR_INTERVAL\tAbstand zwischen Graubalken\t12.5"
                       "\n[VELA_]E2E_GRAYBAR_TO_CHARTLINE\tAbstand Chartzeile <-> Graubalken\t9"
                       "\n[VELA_]E2E_NUMBER_OF_GRAYBARS\tAnzahl Graubalken\t3\n")));
}

TEST_F(LogRecordsTest, AScanRecordHoldsBothPasses) {
    const TTimeStamps scan{.fwdPosX1 = 11,
                           .fwdPosY1 = 12,
                           .fwdPosX2 = 13,
                           .fwdPosY2 = 14,
                           .revPosX1 = 15,
                           .revPosY1 = 16,
                           .revPosX2 = 17,
                           .revPosY2 = 18,
                           .calibTime1 = 0.25f,
                           .calibTime2 = 3,
                           .samplesFwd = 2,
                           .samplesRev = 1,
                           .fwdSamplingDist = 21,
                           .revSamplingDist = 22,
                           .fwdRampUpDnDist = 23,
                           .revRampUpDnDist = 24};
    // Two forward samples and one reverse sample share one array, forward first, so index 2 is the
    // only point of the reverse scan.
    std::vector<TNormalizedScanPoint> points(3);
    points[2] = {
        .posX = 120.5f, .posY = -7, .lineValues = {0.75f}, .spectrum = {0.5f}, .Lab = {50, 1, -2}};

    std::string expected =
        "\ncalibTime1 \t0.25\t\tChartLines 4 + 5 \ncalibTime2 \t3\n"
        "samplesFwd \t2\nfwdPosX1 \t11\nfwdPosX2 \t13\nfwdPosY1 \t12\nfwdPosY2 \t14\n"
        "fwdRampUpDnDist \t23\nfwdSamplingDist \t21\n"
        "samplesRev \t1\nrevPosX1 \t15\nrevPosX2 \t17\nrevPosY1 \t16\nrevPosY2 \t18\n"
        "revRampUpDnDist \t24\nrevSamplingDist \t22\n";
    // From 380 to 730 in steps of 10 makes 36 bands, which the value rows below must match.
    for (int nm = 380; nm <= 730; nm += 10) {
        expected += std::to_string(nm) + " nm\t";
    }
    expected += "L \t  a \t  b \t";
    for (int pixel = 0; pixel <= 101; ++pixel) {
        expected += "BW-Pix" + std::to_string(pixel) + "\t";
    }
    // A row has 36 bands, 3 Lab values, 102 pixels and 2 coordinates, 143 columns in all: 142
    // zeros with a tab and one with the line break.
    expected += "posX \t  posY \t\n" + Repeated(Repeated("0\t", 142) + "0\n", 2);
    expected +=
        "0.5\t" + Repeated("0\t", 35) + "50\t1\t-2\t0.75\t" + Repeated("0\t", 101) + "120.5\t-7\n";

    // The remark ends in an extra NUL character, which must not reach the file.
    log->LogScanData(LOG_SW_INTERFACE_LOG, scan, points.data(),
                     std::string("ChartLines 4 + 5") + '\0');
    EXPECT_EQ(Written("SwInterfaceLog.txt"), expected);
    // In this log the remark does not follow the first calibration time.
    log->LogScanData(LOG_MEASURE_VALUES, scan, points.data(), "ChemistryChart");
    EXPECT_THAT(Written("MeasureValues.txt"), StartsWith("\ncalibTime1 \t0.25\ncalibTime2"));
}

TEST_F(LogRecordsTest, ResultLinesNameTheirPassAndRow) {
    const float ranges[] = {14, 17};
    // A count of 0 goes with a null pointer, and the line then ends without values. The flag picks
    // the name at the start: false gives "UVcut", true gives "noFilter".
    log->AddLabData(LOG_LAB_SAMPLE, 0, nullptr, 7, false);
    log->AddLabData(LOG_LAB_SAMPLE, 2, ranges, 8, true);
    EXPECT_THAT(Written("L a b sample.txt"), EndsWith("\nUVcut\t7\t\t\nnoFilter\t8\t\t14\t17\t\n"));

    log->LogActualFieldPos(LOG_LAB_POSITIONS, 2, {20.5f, 26.5f}, true);
    EXPECT_THAT(Written("L a b positions.txt"), EndsWith("Positions\nnoFilter\t2\t\t20.5\t26.5"));

    // Of the 135 values 134 are written, matching a heading that ends at 133; the last one is
    // dropped.
    log->AddNrmPixData(LOG_NRM_PIX_DATA, std::vector(135, 0.5f));
    EXPECT_THAT(Written("NrmPixData.txt"), EndsWith("133 \n" + Repeated("0.5\t", 134) + "\n"));
}

TEST_F(LogRecordsTest, TheDensityIgnoresBandsBelow420NmAndEndsAtThree) {
    std::vector<TNormalizedScanPoint> points(4);
    // These four bands, 380 to 410 nm, must not count. With them the mean would be 6.8 / 36 and
    // the density about 0.72 instead of 1.
    std::fill_n(points[0].spectrum.begin(), 4, 0.9f);
    // Indices 4 and 35 are the first and last band that count, 420 and 730 nm. Their sum of 3.2
    // over 32 bands is a mean of 0.1, hence density -log10(0.1) = 1.
    points[0].spectrum[4] = points[0].spectrum[35] = 1.6f;
    points[0].Lab = {37.5f, 1, -2};
    points[1].spectrum[10] = 32 * 0.002f;
    // A mean of 0.0009 would give about 3.05 and is cut to 3; the 0.002 above stays below the
    // limit at 2.69897.
    points[2].spectrum[10] = 32 * 0.0009f;
    // A value that is no number also ends up as 3, not as "nan" in the file.
    points[3].spectrum[10] = NAN;
    log->LogDensityAndLab(LOG_DENS_AND_LAB_VALS, {.samplesFwd = 3, .samplesRev = 1}, points.data());
    EXPECT_EQ(Written("DensAndLabVals.txt"),
              "1 \t37.5 \t1 \t-2 \t\n2.69897 \t0 \t0 \t0 \t\n" + Repeated("3 \t0 \t0 \t0 \t\n", 2));
}

}  // namespace
}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
