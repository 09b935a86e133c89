/*
 * Tests the search for the two position marks of a chart row, from the choice of the sample window
 * to the coordinates stored in the marker. The fixture paints marks into the raw scanner points,
 * which hold a forward pass followed by a reverse pass, and Search hands one row's data, levels
 * and predicted positions to the finder. Even rows use the forward pass and odd rows the reverse
 * one. Marker, finder and scanner live through a whole test, so later searches see the marks and
 * results of earlier ones.
 */
#include "DeviceDriver/LYRA/HighLevel/FindMarkers.h"
#include "DeviceDriver/LYRA/HighLevel/SchnellSuche.h"
#include "DeviceDriver/LYRA/HighLevel/Search/Drawing.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

constexpr int kSamples = 400;
constexpr float kNoPrediction = -99.9f;

/// Rectangular marks around the samples 60 and 320 of the forward pass, 0.7 mm apart.
class Marks : public SearchTest {
protected:
    Marks() {
        Apply(conditions, {{NUMBER_OF_ROWS, 6}, {MARKER_DISTANCE, 182.0f}, {CHART_SIZE_X, 200.0f}});
        quickSearch.Init(&conditions);
        finder.Init(&conditions, &quickSearch);
        finder.ResizeAnzahlChartZeilen(6);
        ScanPaper(scanner, kSamples, 0.7f);
    }

    void DrawMark(int sample, int pixel, float value = kInk) {
        // The reverse pass runs backwards through the second half of the points, so sample 60
        // comes back at 799 - 60 = 739. Painting both lets the same mark serve even and odd rows.
        for (const int middle : {sample, 2 * kSamples - 1 - sample}) {
            Paint(scanner.points, {middle - 3, middle + 3}, {pixel - 8, pixel + 8}, value);
        }
    }

    void DrawMarks(int pixel, float value = kInk) {
        DrawMark(60, pixel, value);
        DrawMark(320, pixel, value);
    }

    std::string Search(int row, float predictedPixel, bool extraRow = false) {
        const bool forward = row % 2 == 0;
        const float y = YOfPixel(predictedPixel);
        // Predictions follow the direction of travel, so a reverse row expects the mark at endX
        // first.
        const MarkenPos predicted[] = {{.x = forward ? startX : endX, .y = y},
                                       {.x = forward ? endX : startX, .y = y}};
        finder.SetDataOfOneChartLine(row, &scanner, forward ? SCAN_FWD : SCAN_REV, extraRow, false);
        // A search may leave raised levels in the row, so each one starts again from the fixture's
        // levels.
        finder.GetChartZeile(row)->SetSearchLevels(levels);
        return FailureOf(
            [&] { finder.SearchPositionMarks(row, mode, &scanner, marker, predicted); });
    }

    CScanner scanner;
    SchnellSuche quickSearch;
    FindMarkers finder;
    Marker marker;
    SearchLevels levels;
    MrkSearchMode mode = MrkSearchMode::kInvertedValues;
    float startX = 42;
    float endX = 224;
};

auto MarksAt(float leftPixel, float rightPixel) {
    const auto near = [](float mm) { return testing::FloatNear(mm, 1e-3f); };
    return testing::FieldsAre(near(42), near(224), near(YOfPixel(leftPixel)),
                              near(YOfPixel(rightPixel)));
}

std::string Window(int row, int mark, const std::string& samples) {
    return "\nFindMarkers::SearchNextPositionMark( zeile " + std::to_string(row) + ", marke " +
           std::to_string(mark) + " ) -> Suchbereich = " + samples + "\n";
}

TEST_F(Marks, EachPassFillsItsOwnLineWithTheStartMarkFirst) {
    DrawMark(60, 45);
    DrawMark(320, 55);
    // In reverse the mark at sample 320 is met first, at 799 - 320 - 400 = 79. The window reaches
    // from 36 samples before it to 30 after it, just as 24..90 does around sample 60 in the
    // forward row.
    EXPECT_THAT(Trace([&] { EXPECT_EQ(Search(3, 50), ""); }), StartsWith(Window(3, 0, "43..109")));
    EXPECT_THAT(marker.rev, MarksAt(45, 55));
    EXPECT_EQ(marker.fwd.x2, 0);

    EXPECT_THAT(Trace([&] { EXPECT_EQ(Search(2, 50), ""); }), StartsWith(Window(2, 0, "24..90")));
    EXPECT_THAT(marker.fwd, MarksAt(45, 55));
    EXPECT_THAT(marker.rev, MarksAt(45, 55));
}

TEST_F(Marks, WithoutAPredictionTheWindowsComeFromTheLayout) {
    DrawMarks(50);
    startX = endX = kNoPrediction;
    scanner.spm.calib.spmOffsetX = -8;
    const std::string forward = Trace([&] { EXPECT_EQ(Search(0, 50), ""); });
    EXPECT_THAT(forward, HasSubstr(Window(0, 0, "14..275")));
    EXPECT_THAT(forward, HasSubstr(Window(0, 1, "263..400")));
    // The window may begin before the first sample of the pass; the marks are still found.
    EXPECT_THAT(Trace([&] { EXPECT_EQ(Search(1, 50, true), ""); }),
                HasSubstr(Window(1, 0, "-11..250")));
    EXPECT_THAT(marker.rev, MarksAt(50, 50));
}

TEST_F(Marks, TopRowTakesTheLastCandidateAndOtherRowsTheNearest) {
    DrawMarks(30);
    DrawMarks(70);
    // The extra row is treated like row 0: both take the marks at pixel 70, although the
    // prediction lies right on those at pixel 30.
    for (const int row : {0, 1}) {
        EXPECT_EQ(Search(row, 30, row == 1), "");
        EXPECT_THAT(row == 0 ? marker.fwd : marker.rev, MarksAt(70, 70));
    }
    EXPECT_THAT(
        Trace([&] { EXPECT_NE(Search(0, 0.5f), ""); }),
        HasSubstr("Schwerpunkt( 96.8379 ) - Sollposition( 108.108 ) > PatchHeight( 10 ) !"));

    // Deviations in single precision: 101.702644 - 96.837944 leaves 4.8647003.
    EXPECT_EQ(Record(LOG_ACTUAL_PROBLEM, "ActualProblem.txt", [&] { Search(2, 40); }),
              "\n2\t0\t0\t101.703\t0\t103.324\t1.62157\n\t\t\t\t1\t96.8379\t4.8647"
              "\n\t\t1\t101.703\t0\t103.324\t1.62157\n\t\t\t\t1\t96.8379\t4.8647\t0\t0");
    EXPECT_THAT(marker.fwd, MarksAt(30, 30));
    // Pixel 70 is 19 pixels away from the prediction and pixel 30 is 21, so the choice changes
    // sides just past the middle.
    EXPECT_EQ(Search(2, 51), "");
    EXPECT_THAT(marker.fwd, MarksAt(70, 70));
}

TEST_F(Marks, HalfARowAwayTheyAreRefusedSevenTimes) {
    DrawMarks(30);
    // Thirty pixels are about 4.86 mm, just within half the patch height of 10 mm; 31 pixels are
    // about 5.03 mm and too far.
    EXPECT_EQ(Search(4, 60), "");
    const std::string problems = Record(LOG_ACTUAL_PROBLEM, "ActualProblem.txt", [&] {
        EXPECT_EQ(Search(4, 61), "26000 chart line 4: marks not found !\n");
    });
    EXPECT_THAT(problems, HasSubstr("\tnot ok\tnot ok\n4\t6\t"));
    EXPECT_THAT(problems, testing::EndsWith("\tNOT OK!\tNOT OK!"));
    // The successful search before had filled this line, so a failed one must clear it.
    EXPECT_EQ(marker.fwd.x2, 0);
}

TEST_F(Marks, PaleOnesAreFoundAtRaisedLevelsWhichTheRowKeeps) {
    DrawMarks(50, 0.33f);
    EXPECT_EQ(Search(2, 50), "");
    // Ink of 0.33 is not black at 0.3, nor at the raised 0.312 and 0.3245 of retries 1 and 3.
    // Retry 5 multiplies by 1.04 cubed and reaches 0.3375.
    EXPECT_THAT(finder.GetChartZeile(2)->current, LevelsAre(0.337459f, 0.562432f, 0.843648f));
    EXPECT_THAT(marker.fwd, MarksAt(50, 50));
}

TEST_F(Marks, CandidateWithoutACentroidIsNoMark) {
    // The template fits, but no pixel is darker than the middle level.
    levels = {0.3f, 0.15f, 0.75f};
    DrawMarks(70, 0.2f);
    EXPECT_EQ(Search(2, 70), "26000 chart line 2: marks not found !\n");

    // The pale marks at pixel 70 are still there, and row 0 would prefer them as the last
    // candidates. Having no centroid, they are passed over for the dark ones.
    DrawMarks(30);
    EXPECT_EQ(Search(0, 50), "");
    EXPECT_THAT(marker.fwd, MarksAt(30, 30));

    // A single infinite value inside the start mark spoils its centroid, and the pale mark cannot
    // replace it.
    scanner.points[60].lineValues[30] = -std::numeric_limits<float>::infinity();
    EXPECT_EQ(Search(0, 50), "26000 chart line 0: marks not found !\n");
}

TEST_F(Marks, UnknownSearchModeIsRefused) {
    // Good marks are present, so only the mode can be the cause of the failure.
    DrawMarks(50);
    mode = MrkSearchMode{0};
    EXPECT_EQ(Search(0, 50), "21011 unexpected value of searching mode (0)\n");
    mode = MrkSearchMode{3};
    EXPECT_EQ(Search(0, 50), "21011 unexpected searching mode (3)!\n");
}

}  // namespace
}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
