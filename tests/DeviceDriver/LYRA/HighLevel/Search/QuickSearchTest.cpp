/*
 * Tests the template that recognises a position mark and the quick search that slides it over a
 * scanned line. A template consists of cells that must be black, cells that must be white and
 * cells that do not matter, and it is built for one mark form and sampling distance. The fixture
 * paints marks on blank paper and reads back the first pixel of each candidate area, which is the
 * template's origin there. Several tests also check the trace or error text, because it tells
 * which place or argument was judged.
 */
#include "DeviceDriver/LYRA/HighLevel/LyraConditions.h"
#include "DeviceDriver/LYRA/HighLevel/SchnellSuche.h"
#include "DeviceDriver/LYRA/HighLevel/Search/Drawing.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Form = StartUndEndmarkenForm;

std::array<int, 4> Figures(const SchabloneFuerQuickSearch& built) {
    return {built.width, built.height, built.nBlack, built.nWhite};
}

TEST(MarkTemplate, RhombusExcludesItsEdges) {
    Rhombus rhombus;
    // The half diagonals are 2 and 1, so (1, 0.5) lies exactly on an edge: 1/2 + 0.5/1 = 1. The
    // point (1.9, 0) gives 0.95 and is inside.
    rhombus.Init(0, 0, 4, 2);
    for (const float x : {-1.0f, 1.0f}) {
        EXPECT_TRUE(rhombus.IstInnen(1.9f * x, 0));
        EXPECT_FALSE(rhombus.IstInnen(x, 0.5f));
        EXPECT_FALSE(rhombus.IstInnen(x, -0.5f));
    }
}

TEST(MarkTemplate, IsRebuiltForAnotherFormOrSamplingDistance) {
    SchabloneFuerQuickSearch built;
    built.Init(Form::kRhombus, 0.1f);
    EXPECT_THAT(Figures(built), ElementsAre(72, 21, 193, 882));
    // A change of 0.004 mm keeps the existing template, while 0.006 mm further down rebuilds it
    // with fewer columns. The distance is compared with the one the template was built for.
    built.Init(Form::kRhombus, 0.104f);
    EXPECT_EQ(built.width, 72);

    built.Init(Form::kRectangle, 0.1f);
    EXPECT_THAT(Figures(built), ElementsAre(55, 23, 833, 225));
    built.Init(Form::kRhombus, 0.1f);
    EXPECT_EQ(built.width, 72);
    built.Init(Form::kRhombus, 0.106f);
    EXPECT_EQ(built.width, 68);

    EXPECT_EQ(FailureOf([&] { built.Init(Form{3}, 0.1f); }), "21012 unexpected type of mark (3)\n");
    EXPECT_EQ(FailureOf([&] { built.Init(Form::kRhombus, 0); }),
              "20100 unexpected sampling distance (0)\n");
}

/// The rectangle's template at 0.5 mm: 15 x 23 cells around a black core of 9 x 17.
class QuickSearch : public SearchTest {
protected:
    QuickSearch() {
        line.zeile = 0;
        search.Init(&conditions);
        search.InitSchabloneFuerMarkensuche(Form::kRectangle, 0.5f);
    }
    // The conditions instance outlives a test, so the prescan flag and offset set in one would
    // otherwise carry over to the next.
    ~QuickSearch() override { LyraConditions::ReleaseInstance(); }

    /// A mark that the template fits at this origin and nowhere before it.
    void DrawMark(int sample, int pixel) {
        // This is 10 samples by 18 pixels, one more each way than the black core, which starts
        // three cells inside the template.
        Paint(line.messwerte, {sample + 3, sample + 12}, {pixel + 3, pixel + 20}, kInk);
    }

    /// The first pixel of each candidate.
    std::vector<int> Search(int first = -10, int last = 500) {
        MarkenKandidaten& found = line.marks[1];
        // The default range reaches beyond both ends of the line and is cut to it.
        search.QuickSearchForPositionMark(&line, 1, first, last, found.count);
        std::vector<int> pixels;
        for (int k = 0; k < found.count; ++k) {
            pixels.push_back(found.area[k].startPixel);
        }
        return pixels;
    }

    ChartZeile line = PaperLine<ChartZeile>(100, 0.5f);
    SchnellSuche search;
};

TEST_F(QuickSearch, FitNeedsFourFifthsOfEachKindAndNoVeto) {
    struct Case {
        Range samples, pixels;
        float value;
        bool fits;
    };
    // 122 of the 153 black cells and 84 of the 105 white ones must be clear.
    const Case cases[] = {
        {{43, 45}, {33, 42}, 0.5f, true},    {{43, 44}, {33, 48}, 0.5f, false},
        {{40, 40}, {30, 50}, 0.5f, true},    {{40, 40}, {30, 51}, 0.5f, false},
        {{51, 51}, {49, 49}, kPaper, false}, {{54, 54}, {52, 52}, kInk, false},
        {{41, 42}, {31, 50}, kInk, true},    {{52, 52}, {31, 50}, kPaper, true},
    };
    // Grey only costs cells: 3 x 10 leaves 123 black ones and fits, 2 x 16 leaves 121 and does
    // not. A single cell of the opposite colour is a veto, even in a corner. The last two cases
    // touch only cells between core and border, which do not count.
    for (const Case& c : cases) {
        Paint(line.messwerte, {0, 99}, kAllPixels, kPaper);
        DrawMark(40, 30);
        Paint(line.messwerte, c.samples, c.pixels, c.value);
        EXPECT_EQ(search.SchablonePasstZumBereich(&line, 40, 30), c.fits) << &c - cases;
    }
    // A template that would run off the line does not fit, rather than reading past its end.
    EXPECT_FALSE(search.SchablonePasstZumBereich(&line, 99, 101));
}

TEST_F(QuickSearch, TakesTheThreeLowestOfFourMarks) {
    Apply(conditions, {{PATCH_SIZE_Y, 24.0f}});
    // The higher the pixel, the earlier the sample, so the result shows that candidates are
    // gathered by pixel and not by sample. The mark at pixel 75 is dropped although it comes first
    // along the line.
    for (const int pixel : {0, 25, 50, 75}) {
        DrawMark(60 - pixel / 5, pixel);
    }
    EXPECT_EQ(Trace([&] { EXPECT_THAT(Search(), ElementsAre(0, 25, 50)); }),
              "\n0\t60\t0\t105\t153\n0\t55\t25\t105\t153\n0\t50\t50\t105\t153");
}

TEST_F(QuickSearch, BandFollowsTheSpectralHeadOnceThePrescanIsOver) {
    Apply(conditions, {{PATCH_SIZE_Y, 6.0f}});
    struct Case {
        int prescanActive;
        float yOffset;
        Range origins;
    };
    // The offset has no effect during the prescan. Afterwards 1 mm, about six pixels, moves the
    // band of 33 origins down by 6 or up by 5 pixels.
    for (const Case& c : {Case{1, 1.0f, {23, 55}}, {0, 1.0f, {17, 49}}, {0, -1.0f, {28, 60}}}) {
        LyraConditions::Instance()->prescanActive = c.prescanActive;
        LyraConditions::Instance()->yOffset = c.yOffset;
        const auto searchMarkAt = [&](int pixel) {
            Paint(line.messwerte, {0, 99}, kAllPixels, kPaper);
            DrawMark(40, pixel);
            return Search();
        };
        // The mark is one pixel higher than the core, so it also fits one pixel further on.
        EXPECT_THAT(searchMarkAt(c.origins.first - 2), IsEmpty());
        EXPECT_THAT(searchMarkAt(c.origins.first - 1), ElementsAre(c.origins.first));
        EXPECT_THAT(searchMarkAt(c.origins.last), ElementsAre(c.origins.last));
        EXPECT_THAT(searchMarkAt(c.origins.last + 1), IsEmpty());
    }
}

TEST_F(QuickSearch, TellsTheBestPlaceWhenNothingFits) {
    DrawMark(40, 30);
    EXPECT_THAT(Search(40, 56), ElementsAre(30));
    // The template covers the samples 40 to 54, yet a range that ends at 55 is too short for it.
    EXPECT_THAT(Search(40, 55), IsEmpty());

    // Grey takes the template's first column, 23 white cells, and the 3 white cells of its second
    // (the first and the last two rows) out of the 105.
    Paint(line.messwerte, {0, 41}, kAllPixels, 0.5f);
    // 79 white cells are fewer than the 84 needed, so nothing fits although all 153 black cells
    // do.
    EXPECT_EQ(Trace([&] { Search(); }),
              "\nSchnellSuche::QuickSearchForPositionMark( Zeile 0, Marke 1 ): beste Position "
              "Sample 40, Pixel 30 => AnzSchwarzePixel 153, AnzWeissePixel 79\n");
}

TEST_F(QuickSearch, NamesEverythingThatIsWrongWithTheCall) {
    Apply(conditions, {{NUMBER_OF_ROWS, 1}});
    line.zeile = 1;
    // A row number equal to the number of rows is still accepted; the next one is not.
    EXPECT_EQ(FailureOf([&] { Search(); }), "");
    line.zeile = 2;
    Apply(conditions, {{FORM_OF_MARKS, 3}});
    // The first sample is cut from 500 to 99 before it is compared with the last. All three
    // complaints are gathered into one message instead of stopping at the first.
    EXPECT_EQ(FailureOf([&] { Search(500, 50); }),
              "20002 unexpected number of chart line (2)!\nunexpected type of mark (3)!"
              "unexpected samples (FirstSample=99, LastSample=50)\n");
}

}  // namespace
}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
