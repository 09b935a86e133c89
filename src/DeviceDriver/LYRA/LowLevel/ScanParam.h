#pragma once

#include <cstddef>
#include <cstdint>

/// Measurement LEDs by number. The instrument has four further channels, 3 to 6.
constexpr int kNoLed = 0;
constexpr int kIlluminationLed = 1;
constexpr int kUvLed = 2;

/// Everything that decides how the instrument samples. The switches are on when not 0.
struct TScanParam {
    float samplePeriod = 0;   ///< In ms; computed by CProtocol::SetScanParameter.
    float sampleRate = 0;     ///< Samples per second; computed likewise.
    int spmIntegTime = 0;     ///< Integration setting of the spectral head, 0.192 ms each.
    int nbrUnusedSpectr = 0;  ///< Dummy samples that precede every scan.
    int rawSpectrum = 0;      ///< Leave spectra relative to the tile, UV spectra as bare emission.
    int keepLedOn = 0;        ///< Leave the measurement LED on after a calibration.
    int ledSelection = kNoLed;
    std::uint8_t led1Value = 0;  ///< Drive value of the illumination LED.
    std::uint8_t led2Value = 0;  ///< Drive value of the UV LED.
    int lineSensorGain = 0;      ///< 0 to 31.
    int lineSensorOffset = 0;    ///< -127 to 127.
    int lineSensorIntegTime = 0;
    int rgbMode = 0;
    int rgbScanVariant = 0;  ///< Selects one of the two scan commands of the RGB mode.
    int strayLightCorr = 0;  ///< Stray light is subtracted when this is exactly 1.
    int rgbDelayRed = 0;
    int rgbDelayGreen = 0;
    int rgbDelayBlue = 0;

    /// The drive value kept for an LED; 0 for the channels that have none.
    std::uint8_t LedValue(int led) const {
        if (led == kIlluminationLed) return led1Value;
        return led == kUvLed ? led2Value : 0;
    }
};

// The two switches of the spectral evaluation are known by their places in the record.
static_assert(offsetof(TScanParam, rawSpectrum) == 16);
static_assert(offsetof(TScanParam, strayLightCorr) == 52);
