#include <algorithm>

#include "DeviceDriver/LYRA/HighLevel/PreScan.h"
#include "DeviceDriver/LYRA/HighLevel/SchnellSuche.h"
#include "DeviceDriver/LYRA/HighLevel/Search/Drawing.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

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

    /// Paints the bar with its centre line at `centreAt(sample)` and edges blurred over two
    /// pixels: a pixel's value moves away from the middle level 0.5 by 0.4 for each pixel it lies
    /// from the nearer edge, so a walk that interpolates between two neighbours crosses the middle
    /// level right at the edge.
    template <class CentreAt>
    void DrawBar(Range samples, float thicknessMm, CentreAt centreAt) {
        const float half = thicknessMm / PIXEL_PITCH / 2;
        for (int i = samples.first; i <= samples.last; ++i) {
            const float centre = centreAt(i);
            for (int pixel = 0; pixel < kLinePixels; ++pixel) {
                const float beyond = std::max(pixel - (centre + half), centre - half - pixel);
                scanner.points[i].lineValues[pixel] =
                    std::clamp(0.5f + 0.4f * beyond, kInk, kPaper);
            }
        }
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

TEST_F(StartBar, SkewedEndsMoveTowardsTheirCrossSections) {
    // Rising by 0.02 pixel per sample, 31 pixels thick. The corner templates place the
    // cross-sections on samples 54 and 154, where the centre line lies on pixels 45 and 47; their
    // centres are referred to samples 55.5 and 155.5, so m = 2 / 100 and k = 0.0004 / 1.0004. The
    // walk along pixel 44 meets the left end at 49.5, 6 samples outside its reference; on the rows
    // around pixel 46 the right end reaches half a sample further than on the template's, to 160,
    // 4.5 samples outside.
    DrawBar({50, 159}, 31 * PIXEL_PITCH, [](int sample) { return 45 + 0.02f * (sample - 54); });
    Draw({160, 160}, {40, 52}, 0.5f);
    const std::string trace = Trace([&] { EXPECT_EQ(SearchAlong(), ""); });

    const double m = 0.02;
    const double k = 0.0004 / 1.0004;
    const double dL = 6 * k;
    const double dR = 4.5 * k;
    EXPECT_NEAR(dR, 0.0018, 1e-5);
    const auto& [left, right] = preScan.GetPrescanZeile(1)->pos;
    EXPECT_NEAR(left.sample, 49.5 + dL, 1e-5);
    EXPECT_NEAR(left.pixel, 45 - m * dL, 1e-5);
    EXPECT_NEAR(right.sample, 160 - dR, 2e-5);
    EXPECT_NEAR(right.pixel, 47 + m * dR, 1e-5);
    EXPECT_NEAR(bar.fwd.x1, (49.5 + dL) * 0.5, 1e-5);
    EXPECT_NEAR(bar.fwd.y1, YOfPixel(45 - m * dL), 1e-4);
    EXPECT_NEAR(bar.fwd.x2, (160 - dR) * 0.5, 1e-5);
    EXPECT_NEAR(bar.fwd.y2, YOfPixel(47 + m * dR), 1e-4);
    EXPECT_NEAR(width, 31 * PIXEL_PITCH, 1e-5);
    EXPECT_THAT(trace, HasSubstr("\nPrSc 1\t---\t---\t---\t---\t49.5024\t45\t159.998\t47\t24.7512"
                                 "\t100.892\t79.9991\t100.568\t\tBalkenbreite=\t5.02686"));
}

TEST_F(StartBar, UnskewedEndsStayWhereTheWalksFoundThem) {
    // Both cross-sections centred on pixel 45: m = 0 and k = 0. The ends' thicknesses may differ
    // by 2.01 mm.
    struct Case {
        float rightMm;
        const char* failure;
    };
    for (const Case c : {Case{7.0f, ""}, Case{7.1f, "24001 prescan step 2: bar not found"}}) {
        SCOPED_TRACE(c.rightMm);
        StartAfresh();
        DrawBar({50, 99}, 5.0f, [](int) { return 45.0f; });
        DrawBar({100, 149}, c.rightMm, [](int) { return 45.0f; });
        const std::string trace = Trace([&] { EXPECT_EQ(SearchAlong(), c.failure); });

        // Written before the thicknesses are compared.
        const auto& [left, right] = preScan.GetPrescanZeile(1)->pos;
        EXPECT_NEAR(left.sample, 49.5, 1e-5);
        EXPECT_NEAR(left.pixel, 45, 1e-5);
        EXPECT_NEAR(right.sample, 149.5, 1e-5);
        EXPECT_NEAR(right.pixel, 45, 1e-5);
        EXPECT_NEAR(right.x, 74.75, 1e-5);
        if (*c.failure == '\0') {
            EXPECT_NEAR(width, 6.0, 1e-5);
            EXPECT_THAT(trace, HasSubstr("\nPrSc 1\t---\t---\t---\t---\t49.5\t45\t149.5\t45\t24.75"
                                         "\t100.892\t74.75\t100.892\t\tBalkenbreite=\t6"));
        } else {
            EXPECT_EQ(width, 0);
            EXPECT_EQ(bar.fwd.x2, 0);
            EXPECT_THAT(trace, Not(HasSubstr("PrSc 1")));
        }
    }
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

TEST_F(StartBar, RightEndHasOnlyTheRetriesThatTheLeftLeft) {
    // The right end's ink, 0.31, and paper, 0.8, are black and white only at the levels of the
    // first retry, 0.312 and 0.78. A left end on white paper is found at once, and the right one
    // at the first retry. On paper of 0.74 the left end needs the white level of the second retry,
    // 0.721, and is found at the third attempt; the right end is then tried at the levels of
    // retries 2 to 6 only.
    struct Case {
        float leftPaper;
        const char* failure;
        int leftMisses;
        int rightMisses;
    };
    for (const Case c :
         {Case{kPaper, "", 0, 1}, Case{0.74f, "24001 top right edge of bar not found", 2, 5}}) {
        SCOPED_TRACE(c.leftPaper);
        StartAfresh();
        Draw({0, 99}, kAllPixels, c.leftPaper);
        Draw({50, 99}, {30, 60});
        Draw({100, 199}, kAllPixels, 0.8f);
        Draw({100, 149}, {30, 60}, 0.31f);
        const std::string trace = Trace([&] { EXPECT_EQ(SearchAlong(), c.failure); });
        const auto count = [&](const std::string& text) {
            int n = 0;
            for (auto at = trace.find(text); at != std::string::npos;
                 at = trace.find(text, at + 1)) {
                ++n;
            }
            return n;
        };
        EXPECT_EQ(count("rastet links oben nicht ein"), c.leftMisses);
        EXPECT_EQ(count("rastet rechts oben nicht ein"), c.rightMisses);
    }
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
