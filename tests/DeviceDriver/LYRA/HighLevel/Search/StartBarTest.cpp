#include "DeviceDriver/LYRA/HighLevel/PreScan.h"
#include "DeviceDriver/LYRA/HighLevel/SchnellSuche.h"
#include "DeviceDriver/LYRA/HighLevel/Search/Drawing.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

using testing::EndsWith;
using testing::HasSubstr;

/// Lines of 200 samples, 0.5 mm apart.
class StartBar : public SearchTest {
protected:
    StartBar() {
        Apply(conditions, {{LARGE_BAR_SIZE_X, 50.0f}});
        quickSearch.Init(&conditions);
        StartAfresh();
    }

    void StartAfresh() {
        preScan.Init(&conditions, &quickSearch);
        ScanPaper(scanner, 200, 0.5f);
    }

    void Draw(Range samples, Range pixels, float value = kInk) {
        Paint(scanner.points, samples, pixels, value);
    }

    std::string SearchAcross() {
        preScan.SetDataOfOneLine(0, &scanner, false);
        return FailureOf([&] { preScan.SearchStartbalken(0, &scanner, x, y, width, 5); });
    }

    std::string SearchAlong() {
        preScan.SetDataOfOneLine(1, &scanner, false);
        return FailureOf([&] { preScan.DetectSchraegeDesBalkens(1, &scanner, bar, width); });
    }

    CScanner scanner;
    SchnellSuche quickSearch;
    PreScan preScan;
    Marker bar;
    float x = -1;
    float y = -1;
    float width = -1;
};

TEST_F(StartBar, IsTheFirstWholeBarOfTheRightWidth) {
    Draw({0, 9}, kAllPixels);
    Draw({70, 77}, kAllPixels);
    Draw({90, 102}, kAllPixels);
    Draw({120, 131}, kAllPixels);
    Draw({150, 159}, kAllPixels);
    EXPECT_EQ(Trace([&] { EXPECT_EQ(SearchAcross(), ""); }),
              "\nSearchLevels\tnach AnalyzeVerticalScan\t0.1\t0.5\t0.9"
              "\nSearchLevels\tnach SearchStartbalken\t0.3\t0.5\t0.7"
              "\nPrSc 0\t---\t---\t---\t---\t119.5\t50.5\t131.5\t50.5\t62.75\t100"
              "\t---\t---\t\tBalkenbreite=\t6");
    EXPECT_EQ((std::array{x, y, width}), (std::array{62.75f, 100.0f, 6.0f}));
}

TEST_F(StartBar, IsRetriedAtSixOtherLevels) {
    Draw({100, 119}, kAllPixels);
    std::string retries;
    for (const char* level : {"0.57", "0.37", "0.6498", "0.2738", "0.740772", "0.202612"}) {
        retries += "\nPreScan::SearchStartbalken: neuer Versuch mit neuem Level (";
        retries += std::string(level) + ")";
    }
    EXPECT_THAT(Trace([&] { EXPECT_EQ(SearchAcross(), "24000 prescan step 1: bar not found"); }),
                EndsWith("\t0.9" + retries));

    // A smear that the second retry no longer takes for a part of the bar.
    Draw({110, 119}, kAllPixels, 0.45f);
    EXPECT_EQ(SearchAcross(), "");
    EXPECT_NEAR(width, 5, 0.3);
}

TEST_F(StartBar, EdgeMustReachBothCentrePixelsWithinOneSample) {
    for (const int delay : {1, 2}) {
        auto line = PaperLine<PrescanZeile>(200, 0.5f);
        Paint(line.messwerte, {120, 130}, {50, 50}, kInk);
        Paint(line.messwerte, {120 + delay, 130}, {51, 51}, kInk);
        int next = 0;
        int edges[2] = {};
        bool found = false;
        quickSearch.SucheKantenStartbalken(0, &line, next, edges, found);
        EXPECT_EQ(found, delay == 1);
        EXPECT_EQ(next, 120 + delay);
    }
}

TEST_F(StartBar, CornersAreFoundWhereTheirTemplatesAllow) {
    auto line = PaperLine<PrescanZeile>(200, 0.5f);
    Paint(line.messwerte, {50, 174}, {0, 40}, kInk);
    using Origin = std::pair<int, int>;
    const auto find = [&](auto search, int start) {
        Origin origin;
        bool found = false;
        (quickSearch.*search)(&line, start, 0, origin.first, origin.second, found);
        EXPECT_EQ(found, origin != Origin());
        return origin;
    };
    const auto left = [&] { return find(&SchnellSuche::SucheKanteObenLinks, 30); };
    const auto right = [&](int start) { return find(&SchnellSuche::SucheKanteObenRechts, start); };

    Paint(line.messwerte, {51, 60}, {40, 40}, 0.5f);
    EXPECT_EQ(left(), Origin(48, 33));
    Paint(line.messwerte, {61, 61}, {40, 40}, 0.5f);
    EXPECT_EQ(left(), Origin(48, 32));

    // 100 samples further on, give or take 25; anywhere if the barcode is to give the length.
    EXPECT_EQ(right(37), Origin(162, 33));
    EXPECT_EQ(right(87), Origin(162, 33));
    EXPECT_EQ(Trace([&] { EXPECT_EQ(right(88), Origin()); }),
              "\nSchnellSuche::SucheKanteObenLinks: Schablone rastet rechts oben nicht ein "
              "(Weisslevel=0.75, Schwarzlevel=0.3) -> Level anpassen !");
    Apply(conditions, {{CHART_TYPE, 41}});
    EXPECT_EQ(right(0), Origin(162, 33));
    EXPECT_EQ(FailureOf([&] { right(186); }), "20002 unexpected start sample (186)\n");
}

TEST_F(StartBar, EndsLieOnItsCentreLine) {
    // Falling to the right: a step up would offer the left corner's template a corner at the step,
    // since the rows are tried from the top.
    Draw({50, 99}, {40, 70});
    Draw({100, 149}, {30, 60});
    const std::string trace = Trace([&] { EXPECT_EQ(SearchAlong(), ""); });

    // The cross-sections at samples 54 and 144 give a slope of -1/9 pixel per sample, -0.036 on
    // paper, and so a weight of 0.0013. The ends that the walks along pixels 54 and 44 find, 4.5
    // and 5.5 samples beyond them, are projected onto the line through their centres.
    EXPECT_THAT(trace,
                HasSubstr("\nPrSc 1\t---\t---\t---\t---\t49.5058\t55.4994\t149.493\t44.3897\t"));
    EXPECT_NEAR(bar.fwd.x1, 49.5058 * 0.5, 1e-3);
    EXPECT_NEAR(bar.fwd.x2, 149.493 * 0.5, 1e-3);
    EXPECT_NEAR(bar.fwd.y1, YOfPixel(55.4994f), 1e-3);
    EXPECT_NEAR(bar.fwd.y2, YOfPixel(44.3897f), 1e-3);
    EXPECT_FLOAT_EQ(width, 31 * PIXEL_PITCH);
}

TEST_F(StartBar, EachFailureAlongItHasItsOwnText) {
    struct Case {
        Range samples, pixels;
        float value;
        const char* failure;
    };
    const Case cases[] = {
        {{50, 149}, {30, 60}, 0.4f, "24001 top left edge of bar not found"},
        {{50, 70}, {0, 60}, kInk, "24001 vertical search: left side of bar not found"},
        {{0, 50}, {44, 44}, kInk, "24001 horizontal search: left edge of bar not found"},
        {{150, 199}, {30, 60}, kInk, "24001 top right edge of bar not found"},
        {{130, 149}, {0, 60}, kInk, "24001 vertical search: right side of bar not found"},
        {{150, 199}, {44, 44}, kInk, "24001 horizontal search: right edge of of bar not found"},
        {{100, 149}, {17, 60}, kInk, "24001 prescan step 2: bar not found"},
        {{100, 149}, {18, 60}, kInk, ""},
    };
    for (const Case& c : cases) {
        StartAfresh();
        Draw({50, 149}, {30, 60});
        Draw(c.samples, c.pixels, c.value);
        EXPECT_EQ(SearchAlong(), c.failure);
        EXPECT_EQ(bar.fwd.x2 == 0 && width == 0, *c.failure != '\0');
    }
}

TEST_F(StartBar, BothEndsShareSixRetries) {
    // The left end needs the black level of the third retry, 0.324, and the right end the white
    // level of the second, 0.721, or a lower one: the fourth and sixth.
    Draw({50, 149}, {30, 60}, 0.32f);
    Draw({100, 199}, kAllPixels, 0.73f);
    Draw({100, 149}, {30, 60});
    const std::string trace = Trace([&] { EXPECT_EQ(SearchAlong(), ""); });
    // The right end is first tried at the levels that found the left one, and found at the next;
    // the black levels of the two ends then differ too much to be averaged.
    EXPECT_THAT(trace,
                HasSubstr("(Weisslevel=0.721154, Schwarzlevel=0.288462) -> Level anpassen "
                          "!\nSchnellSuche::SucheKanteObenLinks: Schablone rastet rechts oben "
                          "nicht ein (Weisslevel=0.8112, Schwarzlevel=0.32448) -> Level "
                          "anpassen !\nDifference between detected black level"));
    // The ends are where the middle levels of the third and fourth retry, 0.5408 and 0.4623, are
    // crossed.
    EXPECT_THAT(trace, HasSubstr("\nPrSc 1\t---\t---\t---\t---\t49.6193\t45\t149.575\t45\t"));
}

TEST_F(StartBar, RefusesABadStepOrScanner) {
    EXPECT_EQ(FailureOf([&] { preScan.GetPrescanZeile(-1); }),
              "20000 unexpected value of prescan step (-1)!\n");
    EXPECT_EQ(FailureOf([&] { preScan.SearchStartbalken(2, nullptr, x, y, width, 5); }),
              "20200 CScanner* == NULL !");
    EXPECT_EQ(FailureOf([&] { preScan.DetectSchraegeDesBalkens(2, nullptr, bar, width); }),
              "20000 unexpected value of step (2)\n");
    scanner.timeStamps.samplesFwd = 0;
    EXPECT_EQ(FailureOf([&] { preScan.SetDataOfOneLine(0, &scanner, false); }),
              "20002 unexpected number of samples (0)\n");
}

}  // namespace
}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
