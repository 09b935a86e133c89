#pragma once

#include "virtual/Clock.h"
#include "virtual/LineSensor.h"
#include "virtual/PaperPath.h"
#include "virtual/Setup.h"
#include "virtual/SpectralHead.h"

namespace Virtual {

/// The measurement LED that is switched on, by its letter in the LED command.
struct Led {
    char channel = '0';
    int drive = 0;
};

/// One sample period, during which the line sensor's middle travels from `from` to `to`.
struct Shot {
    Time start;
    Time period;
    Point from;
    Point to;
    Led led;
};

/// What the LEDs shine on and the two sensors see: white tile, housing, backing or paper.
class Optics {
public:
    /// Pixels of the line sensor; without paper it sees dark, bright, dark.
    static constexpr int kBrightBackingFrom = 34;
    static constexpr int kBrightBackingTo = 68;

    Optics(const Setup& setup, const Defects& defects, const PaperPath& paper);

    /// The line is exposed at the start of the shot.
    LineSensor::Counts ReadLine(const Shot& shot, const LineSensor::Settings& settings);
    /// The spectrum is exposed at its end.
    SpectralHead::Counts ReadSpectrum(const Shot& shot);

private:
    double WhiteLight(const Shot& shot) const;
    double UvLight(const Shot& shot) const;
    double Output(const Shot& shot, double drift) const;
    LineSensor::Image LineImage(const Shot& shot) const;
    Ink InkUnderHead(Point position) const;

    const Setup& m_setup;
    const Defects& m_defects;
    const PaperPath& m_paper;
    Time m_switchedOn = Clock::Now();
    Ink m_tile = SpectralHead::WhiteTile();
    LineSensor m_lineSensor;
    SpectralHead m_spectralHead;
    Noise m_noise;
};

}  // namespace Virtual
