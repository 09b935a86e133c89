/*
 * Checks how the centre of a mark is found in a small area of a line, either directly from the
 * inverted brightness or through a vote in Hough space. Each test puts dark or bright dots on bare
 * paper and compares `sample` and `pixel`, which count from 1 at the start of the area.
 */
#include "DeviceDriver/LYRA/HighLevel/Schwerpunkt.h"
#include "DeviceDriver/LYRA/HighLevel/Search/Drawing.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

using Form = StartUndEndmarkenForm;

class Centroid : public SearchTest {
protected:
    void Dot(int i, int j, float value) { line.messwerte[i].pixel[j] = value; }

    ChartZeile line = PaperLine<ChartZeile>(40, 1.0f);
    AreaOfInterest area{.startSample = 10, .nSamples = 6, .startPixel = 20, .nPixels = 3};
    float sample = -1;
    float pixel = -1;
};

TEST_F(Centroid, IsTheMeanOfTheLinesCentroidsWithoutTheOuterSamples) {
    // Samples 10 and 15 are the first and last of the area and must not count, however dark. The
    // dot at sample 12 is only 0.3 darker than the paper, too faint as well, so the result is 0,
    // 0.
    Dot(10, 21, 0);
    Dot(15, 21, 0);
    Dot(12, 21, 0.6f);
    Schwerpunkt().ErmittleSchwerpunkt(&line, &area, sample, pixel);
    EXPECT_EQ(sample, 0);
    EXPECT_EQ(pixel, 0);

    Dot(11, 20, 0.4f);
    Dot(13, 22, 0.1f);
    Dot(13, 20, 0.4f);
    Schwerpunkt().ErmittleSchwerpunkt(&line, &area, sample, pixel);
    // Pixel 20 has equal dots at samples 11 and 13, centre 3; pixel 22 has only sample 13, centre
    // 4. The other axis works alike: sample 11 gives 1, sample 13 the weighted mean of 1 and 3.
    EXPECT_FLOAT_EQ(sample, (3 + 4) / 2.0f);
    EXPECT_FLOAT_EQ(pixel, (1 + (0.5f + 3 * 0.8f) / 1.3f) / 2);
    // The search marks the pixels it inverted, the outer samples included; pixel 23 is the first
    // one beyond the area.
    EXPECT_EQ(line.messwerte[15].flag[22], kFlagInverted);
    EXPECT_EQ(line.messwerte[15].flag[23], kFlagPlain);
}

TEST_F(Centroid, GlintsDoNotRaiseTheWhite) {
    area.nSamples = 1;
    // White is taken as 1.2, so the paper inverts to 1.2 - 0.9 = 0.3. The glint of 3.0 becomes 0
    // rather than negative.
    Dot(10, 20, 3.0f);
    Dot(10, 21, 1.1995f);
    EXPECT_EQ(Record(LOG_AREA_OF_INT, "AreaOfInt.txt",
                     [&] { Schwerpunkt().ErmittleSchwerpunkt(&line, &area, sample, pixel); }),
              "\n\nSucheSchwerpunkt\niSmpl\t--> Pxl\nv\t0\t1\t2\n0\t0\t0\t0.3");
    EXPECT_EQ(area.maxValue, 1.2f);
}

TEST_F(Centroid, HoughSpaceFavoursTheMiddleOfTheArea) {
    // The kernel is 4 x 17: it covers the middle from 68 places, and the first pixel from 36.
    area.Init(10, 20, 11, 23);
    // Both dots lie at sample 15, the sixth of the area, and at pixels 31 and 20, its twelfth and
    // first. The votes act as weights and pull the result towards the middle.
    Dot(15, 31, kInk);
    Dot(15, 20, kInk);
    Schwerpunkt().ErmittleImHoughRaum(&line, &area, Form::kRectangle, sample, pixel);
    EXPECT_FLOAT_EQ(sample, 6);
    EXPECT_NEAR(pixel, (68 * 12 + 36 * 1) / 104.0, 1e-4);

    // The rhombus has 15 + 2 x 7 cells, and 8 + 2 x 4 of them count at the first pixel.
    Schwerpunkt().ErmittleImHoughRaum(&line, &area, Form::kRhombus, sample, pixel);
    EXPECT_NEAR(pixel, (29 * 12 + 16 * 1) / 45.0, 1e-4);
}

TEST_F(Centroid, RefusesBadArguments) {
    const auto failure = [&](ChartZeile* searched, AreaOfInterest* where, Form form) {
        return FailureOf(
            [&] { Schwerpunkt().ErmittleImHoughRaum(searched, where, form, sample, pixel); });
    };
    // With both pointers null the line is reported, so it is checked first.
    EXPECT_EQ(failure(nullptr, nullptr, Form{}), "20203 pChartZeile* == NULL !");
    EXPECT_EQ(failure(&line, nullptr, Form{}), "20204 pAreaOfInterest* == NULL !");
    EXPECT_EQ(failure(&line, &area, Form{}), "21012 unexpected shape of mark");
    // Six samples from 35 on would reach 40, but the line ends at 39.
    area.startSample = 35;
    EXPECT_EQ(failure(&line, &area, Form::kRhombus), "20002 unexpected start sample (35)\n");
}

}  // namespace
}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
