/*
 * Works out, for one shot, how much light the lit LED gives and what lies before each sensor, and
 * hands both to the sensor models for counts. What a sensor sees follows from the carriage
 * position: tile, then housing, then backing or sheet. Both sensors draw on one `Noise`, so the
 * order of readings affects their values. Defects are looked up at each shot and act at once.
 */
#include "virtual/Optics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Virtual {
namespace {

// Carriage positions up to which the sensors see the tile, and then the housing around it.
constexpr double kTileEndMm = 2.5;
constexpr double kHousingEndMm = 6;

constexpr float kHousing = 0.32f;
constexpr float kDarkBacking = 0.06f;
constexpr float kBrightBacking = 0.8f;
constexpr float kSmudgePasses = 0.95f;

constexpr double kPixelSpotMm = 0.24;
// Drive 105 adds 1.12 to the lowest output of 1, giving 2.12.
constexpr double kOutputPerDriveStep = 1.12 / 105;
constexpr std::chrono::duration<double> kDriftPeriod{300};
// A reflected UV LED is regulated: any change of its output goes straight into the reflectance
// that is measured with it.
constexpr double kRegulatedDriftShare = 0.02;

bool IsOnTile(Point position) {
    // Counts on both sides: the overtravel of 40 steps reaches -3.09 mm, which is housing again.
    return std::abs(position.x) < kTileEndMm;
}

}  // namespace

Optics::Optics(const Setup& setup, const Defects& defects, const PaperPath& paper)
    : m_setup(setup),
      m_defects(defects),
      m_paper(paper),
      m_spectralHead(setup.uvLed),
      m_noise(setup.seed, setup.noise) {}

LineSensor::Counts Optics::ReadLine(const Shot& shot, const LineSensor::Settings& settings) {
    const double light = m_defects.deadLineSensor ? 0 : WhiteLight(shot);
    // Without light the image cannot matter, so the sheet is not sampled; the sensor still reads
    // its dark level.
    const LineSensor::Image image = light > 0 ? LineImage(shot) : LineSensor::Image{};
    return m_lineSensor.Read(image, light, settings, m_noise);
}

SpectralHead::Counts Optics::ReadSpectrum(const Shot& shot) {
    const double seconds =
        m_defects.deadSpectralSensor ? 0 : std::chrono::duration<double>(shot.period).count();
    return m_spectralHead.Read(InkUnderHead(shot.to), IsOnTile(shot.to),
                               {seconds * WhiteLight(shot), seconds * UvLight(shot)}, m_noise);
}

double Optics::WhiteLight(const Shot& shot) const {
    return shot.led.channel == '1' ? m_defects.ledOutput * Output(shot, m_setup.ledDrift) : 0;
}

double Optics::UvLight(const Shot& shot) const {
    if (shot.led.channel != '2' || m_setup.uvLed == UvLed::kNone) return 0;
    const double driftShare = m_setup.uvLed == UvLed::kReflected ? kRegulatedDriftShare : 1;
    return m_defects.uvLedOutput * Output(shot, m_setup.ledDrift * driftShare);
}

double Optics::Output(const Shot& shot, double drift) const {
    // The swing starts from zero at construction; after 75 s the sine is 1, and a drift of 0.03
    // leaves 97 % of the light.
    const double phase = 2 * std::numbers::pi * ((shot.start - m_switchedOn) / kDriftPeriod);
    return (1 + kOutputPerDriveStep * shot.led.drive) * (1 - drift * std::sin(phase));
}

LineSensor::Image Optics::LineImage(const Shot& shot) const {
    const Point centre = shot.from;
    LineSensor::Image image;
    if (centre.x < kHousingEndMm) {
        image.fill(IsOnTile(centre) ? m_tile.Lightness() : kHousing);
        return image;
    }

    image.fill(kDarkBacking);
    std::fill(image.begin() + kBrightBackingFrom, image.begin() + kBrightBackingTo, kBrightBacking);
    if (const Sheet* sheet = m_paper.GetSheet()) {
        // The ends are the centres of the outermost pixels, 101 pitches apart, so 8.19 mm to
        // either side.
        constexpr double kHalfLengthMm = (LineSensor::kPixels - 1) * LineSensor::kPitchMm / 2;
        // The motion smears each pixel's spot.
        const Size spot{std::max(kPixelSpotMm, std::abs(shot.to.x - centre.x)),
                        std::max(kPixelSpotMm, std::abs(shot.to.y - centre.y))};
        sheet->CoverRow(m_paper.ToSheet({centre.x, centre.y + kHalfLengthMm}),
                        m_paper.ToSheet({centre.x, centre.y - kHalfLengthMm}), spot, image);
    }
    return image;
}

Ink Optics::InkUnderHead(Point position) const {
    if (IsOnTile(position)) {
        // A copy, so that the smudge goes away with the defect. Only one half is darker: at +1 mm
        // the tile reflects 5 % less than at -1 mm.
        Ink tile = m_tile;
        if (m_defects.dirtyTile && position.x > 0) {
            for (float& value : tile.reflectance) {
                value *= kSmudgePasses;
            }
        }
        return tile;
    }
    if (position.x < kHousingEndMm) return Gray(kHousing);

    const Sheet* sheet = m_paper.GetSheet();
    if (!sheet) return Gray(kDarkBacking);
    // Only here does the head offset count; the tile and housing tests above go by the carriage
    // position alone.
    const Point head{position.x + m_setup.headOffset.x, position.y + m_setup.headOffset.y};
    constexpr Size kAperture{SpectralHead::kApertureMm, SpectralHead::kApertureMm};
    return sheet->InkAt(m_paper.ToSheet(head), kAperture, Gray(kDarkBacking));
}

}  // namespace Virtual
