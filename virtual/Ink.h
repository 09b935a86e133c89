#pragma once

#include <array>

namespace Virtual {

constexpr int kBands = 36;

/// Values at 380, 390 ... 730 nm; between two bands a spectrum runs straight.
using Spectrum = std::array<float, kBands>;

constexpr double WavelengthNm(int band) {
    return 380.0 + 10.0 * band;
}

/// What a printed surface does to light.
///
/// Any spectra read true, with one exception. An instrument with `UvLed::kReflected` is blinded by
/// its own LED below 420 nm, so there a UV spectrum is true only if the reflectance runs straight
/// from 380 to 430 nm and the fluorescence is a brightener's. All the inks made below are such.
struct Ink {
    Spectrum reflectance{};
    /// What the UV LED's light adds to the reflectance.
    Spectrum fluorescence{};

    /// The truth of a UV measurement: reflectance plus fluorescence.
    Spectrum UnderUv() const;
    /// The reflectance as the line sensor sees it: the mean from 500 to 620 nm.
    float Lightness() const;

    bool operator==(const Ink&) const = default;
};

Ink Gray(float reflectance);
/// Reflects 0.86.
Ink PaperWhite();
/// Reflects 0.04.
Ink Black();

/// Cyan, magenta and yellow, each from 0 to 1, on `PaperWhite`.
Ink ProcessInk(float cyan, float magenta, float yellow);

/// `ink` with an optical brightener that adds `peak` (0.3 at most) in the blue.
Ink Brightened(Ink ink, float peak);

}  // namespace Virtual
