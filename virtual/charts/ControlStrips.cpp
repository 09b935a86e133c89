/*
 * Prints control strips from a table that gives each type five fields by position and tone.
 * `ControlStrip` looks up the type, lays ground from one field's centre to the next, and then
 * prints the fields over it, recording each as a patch. Running the strip in from the other end
 * only mirrors the positions. `ForeignStrip` takes no more than the field length from the table
 * and prints a gray wedge under the same description.
 */
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "virtual/charts/Charts.h"
#include "virtual/charts/Options.h"

namespace Virtual {
namespace {

using namespace Options;

constexpr double kStripWidthMm = 50;
constexpr double kFieldWidthMm = 24;
// A narrower line of ground shows under the aperture as a level stretch that passes for field.
constexpr double kMinGapMm = 1.5;

/// The three values are percent of the way from black to paper white.
struct Field {
    // The middle of the field, measured along the strip from the end that goes in first when the
    // direction is forward.
    double positionMm;
    float red, green, blue;
};

struct StripLayout {
    int type;
    double fieldLengthMm;
    /// By ascending position, the order in which they are delivered.
    std::array<Field, 5> fields;
};

constexpr Field GrayAt(double positionMm, float percent) {
    return {positionMm, percent, percent, percent};
}

constexpr Field YellowAt(double positionMm) {
    return {positionMm, 100, 100, 0};
}

constexpr Field BlueAt(double positionMm) {
    return {positionMm, 20, 20, 50};
}

// `ControlStrip` takes the first and last entries for the outermost fields, so every row has to
// stay sorted by position.
constexpr StripLayout kLayouts[] = {
    {10, 17.5, {YellowAt(116), GrayAt(144, 1), GrayAt(172, 10), GrayAt(200, 50), GrayAt(228, 100)}},
    {11,
     12.5,
     {Field{49.5, 80, 80, 1}, GrayAt(70, 1), GrayAt(110.5, 10), GrayAt(151, 50),
      GrayAt(191.7, 100)}},
    {20, 10, {YellowAt(30), GrayAt(45, 0), BlueAt(58), GrayAt(73, 50), GrayAt(87, 100)}},
    {21,
     36,
     {YellowAt(52.5), GrayAt(91.5, 0), GrayAt(130.5, 50), GrayAt(169.5, 80), GrayAt(208.5, 100)}},
    {22, 10, {YellowAt(70), GrayAt(85, 0), BlueAt(100), GrayAt(115, 50), GrayAt(125, 100)}},
    {23, 10, {GrayAt(44, 100), GrayAt(56, 50), BlueAt(67), GrayAt(78, 0), YellowAt(89)}},
    {24,
     10.2,
     {YellowAt(40), GrayAt(50.2, 100), GrayAt(60.4, 0), GrayAt(80.7, 16.67f),
      GrayAt(141.8, 66.66f)}},
};

const StripLayout& LayoutOf(int type) {
    const auto* layout = std::ranges::find(kLayouts, type, &StripLayout::type);
    if (layout == std::end(kLayouts)) throw std::invalid_argument("no such control strip");
    return *layout;
}

/// 0 up to `fromNm`, 1 from `toNm` on, and a smooth flank between them.
float Rise(int band, double fromNm, double toNm) {
    // Outside the flank the clamp holds t at 0 or 1; halfway along it, t = 0.5 gives 0.25 * 2 =
    // 0.5.
    const double t = std::clamp((WavelengthNm(band) - fromNm) / (toNm - fromNm), 0.0, 1.0);
    return static_cast<float>(t * t * (3 - 2 * t));
}

Ink Dye(const Field& field) {
    const Ink black = Black();
    const Ink white = PaperWhite();
    Ink ink;
    for (int band = 0; band < kBands; ++band) {
        // The differences add up in turn: blue alone up to 450 nm, green at 540 nm, red from 620
        // nm on. Yellow (100, 100, 0) thus climbs from 0 to 100 between 450 and 540 nm and stays
        // there.
        const float percent = field.blue + (field.green - field.blue) * Rise(band, 450, 540) +
                              (field.red - field.green) * Rise(band, 540, 620);
        ink.reflectance[band] =
            std::lerp(black.reflectance[band], white.reflectance[band], percent / 100);
    }
    return ink;
}

/// A field is known by the change of brightness at its edges, so the ground between two fields
/// gets the tone that is farthest from both.
Ink Ground(const Field& one, const Field& other) {
    const auto contrast = [&](float percent) {
        const auto to = [&](const Field& field) {
            return std::abs((field.red + field.green + field.blue) / 3 - percent);
        };
        return std::min(to(one), to(other));
    };
    // Between grays of 50 and 100 the tones score 50, 15 and 0, so black wins. Between black and
    // white, 0 and 100 both score 0 and only 35 stands out from either field.
    constexpr std::array kTonesPercent{0.0f, 35.0f, 100.0f};
    return Dye(GrayAt(0, std::ranges::max(kTonesPercent, {}, contrast)));
}

Chart NewStrip(int type, double lengthMm) {
    return {.sheet = Sheet({kStripWidthMm, lengthMm}),
            .description = {kChartType(type), kChartSizeX(kStripWidthMm), kNumberOfRows(5),
                            kNumberOfColumns(1)}};
}

// A reversed strip passes its ends in descending order, hence the absolute length.
Patch PrintAcross(Chart& strip, double fromMm, double toMm, const Ink& ink) {
    const Patch patch{
        {kStripWidthMm / 2, (fromMm + toMm) / 2}, {kFieldWidthMm, std::abs(toMm - fromMm)}, ink};
    strip.sheet.PrintRectangle(patch.centre, patch.size, ink);
    return patch;
}

}  // namespace

Chart ControlStrip(int type, Direction direction) {
    const StripLayout& layout = LayoutOf(type);
    const auto& fields = layout.fields;
    // Makes the ground after the last field as long as that before the first. Type 20 is 30 + 87 =
    // 117 mm long; reversed, its last field lies at 117 - 87 = 30 mm.
    const double length = fields.front().positionMm + fields.back().positionMm;
    const auto y = [&](double positionMm) {
        return direction == Direction::kForward ? positionMm : length - positionMm;
    };

    Chart strip = NewStrip(type, length);
    const auto printGround = [&](double fromMm, double toMm, const Ink& ink) {
        PrintAcross(strip, y(fromMm), y(toMm), ink);
    };
    printGround(0, fields.front().positionMm, Ground(fields.front(), fields.front()));
    printGround(fields.back().positionMm, length, Ground(fields.back(), fields.back()));
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const Field& before = fields[i - 1];
        // In type 23 the fields at 56 and 67 mm leave a gap of 1 mm, which takes the tone of the
        // earlier one. Those at 44 and 56 mm leave 2 mm, enough for a ground of its own.
        const double gap = fields[i].positionMm - before.positionMm - layout.fieldLengthMm;
        printGround(before.positionMm, fields[i].positionMm,
                    gap < kMinGapMm ? Dye(before) : Ground(before, fields[i]));
    }

    const double half = layout.fieldLengthMm / 2;
    for (const Field& field : fields) {
        const double middle = y(field.positionMm);
        // Patches are recorded in the order of the table for both directions; only their centres
        // are mirrored.
        strip.patches.push_back({PrintAcross(strip, middle - half, middle + half, Dye(field))});
    }
    return strip;
}

// Leaves `patches` empty, as no fields of the described type are there to be found. An unknown
// type throws in `LayoutOf`.
Chart ForeignStrip(int type) {
    constexpr int kSteps = 6;
    constexpr double kLeaderMm = 40;
    const double step = LayoutOf(type).fieldLengthMm;

    Chart strip = NewStrip(type, 2 * kLeaderMm + kSteps * step);
    // The tones are 0, 16.7 and so on up to 83.3 percent, so the last step still differs from the
    // bare paper of the leader.
    for (int i = 0; i < kSteps; ++i) {
        const double from = kLeaderMm + i * step;
        PrintAcross(strip, from, from + step,
                    Dye(GrayAt(0, 100.0f * static_cast<float>(i) / kSteps)));
    }
    return strip;
}

}  // namespace Virtual
