/*
 * Prints overlapping, touching, blurred and slanted shapes on one sheet and checks the reflectance
 * that a round spot sees at chosen points. Each case is asked twice, through InkAt and through
 * CoverRow, so that the two ways of sampling must agree.
 */
#include "virtual/Sheet.h"

#include <gtest/gtest.h>

namespace Virtual {
namespace {

TEST(VirtualSheet, MixesWhatLiesUnderTheSpot) {
    Sheet sheet({100, Sheet::kEndless}, Gray(1));
    // Shapes are placed by their centre: this one spans x = 15 to 25 and the next 25 to 35, so a
    // spot at 25 sees (0.2 + 0.4) / 2 = 0.3.
    sheet.PrintRectangle({20, 20}, {10, 10}, Gray(0.2f));
    sheet.PrintRectangle({30, 20}, {10, 10}, Gray(0.4f));
    sheet.PrintRectangle({20, 60}, {20, 20}, Gray(0.5f));
    sheet.PrintRectangle({20, 60}, {6, 6}, Gray(0.1f));
    // The blur of 8 mm acts like a spot of that size. At x = 72, 2 mm outside the edge at 70, half
    // the radius of 4 mm gives the same 19.55 %.
    sheet.PrintRectangle({60, 20}, {20, 20}, Gray(0), 8);
    // The half diagonals are 20 and 10 mm. The point (50, 2005) gives 10/20 + 5/10 = 1 and lies on
    // the side; (72, 2006) gives 1.2 and lies outside.
    sheet.PrintRhombus({60, 2000}, {40, 20}, Gray(0));

    const struct {
        const char* what;
        Point point;
        double spotMm;
        float expected;
    } cases[] = {
        {"inside a patch", {23, 23}, 4, 0.2f},
        {"a seam shows no paper", {25, 20}, 4, 0.3f},
        {"an edge at half the radius cuts off 19.55 %", {14, 20}, 4, 1 - 0.1955f * 0.8f},
        {"the later shape covers", {20, 60}, 4, 0.1f},
        {"and shares its edge with the earlier one", {23, 60}, 4, 0.3f},
        {"a blurred edge", {72, 20}, 0.01, 1 - 0.1955f},
        {"a rhombus near its tip", {78, 2000}, 0.2, 0},
        {"on its side", {50, 2005}, 4, 0.5f},
        {"beside it", {72, 2006}, 0.2, 1},
        {"half off the sheet", {100, 50}, 4, 0.5f},
    };
    for (const auto& [what, point, spotMm, expected] : cases) {
        const Size spot{spotMm, spotMm};
        EXPECT_NEAR(sheet.InkAt(point, spot).reflectance[20], expected, 1e-4) << what;

        float row[2] = {};
        sheet.CoverRow(point, {point.x, point.y + 16}, spot, row);
        EXPECT_NEAR(row[0], expected, 1e-4) << what;
    }
}

}  // namespace
}  // namespace Virtual
