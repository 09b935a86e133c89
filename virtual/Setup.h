#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "virtual/Geometry.h"

namespace Virtual {

/// The carriage travels 248.75, 148 or 351.5 mm.
enum class Model { kStandard, kNarrow, kWide };

/// The UV LED, by the way in which its power is measured on the white tile.
enum class UvLed {
    kNone,
    kTileGlow,   ///< It makes the tile glow in the far red (option bit 0).
    kReflected,  ///< The head sees its reflection at 385 nm (option bits 0 and 4).
};

enum class FirmwareVersion {
    kCurrent,      ///< "v02.10"
    kNoStatusLed,  ///< "v00.03": no status LED and no sync words
    kNoSyncWords,  ///< "v00.06"
    kHomeOffset,   ///< "v03.01": the home switch lies 25 steps beside the white tile
};

/// How an instrument leaves the factory.
struct Setup {
    Model model = Model::kStandard;
    UvLed uvLed = UvLed::kNone;
    FirmwareVersion firmware = FirmwareVersion::kCurrent;
    /// From the line sensor to the spectral head.
    Point headOffset{11.84, 0};

    std::uint32_t seed = 1;
    /// Scales the noise of both sensors; 0 turns it off.
    double noise = 1;
    /// The LEDs' output swings by this share, once in five minutes.
    double ledDrift = 0.03;

    std::uint32_t serialNumber = 104711;
    std::uint32_t whiteTileId = 20815;
    /// Year and month, four characters.
    std::string calibrationDate = "2406";

    /// A serial driver of the kernel holds the bridge until it is detached.
    bool kernelDriver = true;
    std::uint8_t endpointIn = 0x81;
    std::uint8_t endpointOut = 0x02;
};

/// What is wrong with an instrument. Every field may be changed at any time.
struct Defects {
    /// The LEDs' output against a sound one's: 0 is a dead LED, 4 a glaring one.
    double ledOutput = 1;
    double uvLedOutput = 1;
    /// A dead sensor reports its dark level whatever the light.
    bool deadLineSensor = false;
    bool deadSpectralSensor = false;
    /// A smudge on one half of the white tile.
    bool dirtyTile = false;

    /// The home search ends in an error reply.
    bool brokenHomeSwitch = false;
    /// The home search ends this far from the white tile.
    double homeErrorMm = 0;
    /// The x motor steps, but the carriage stays.
    bool jammedCarriage = false;

    /// The last packet of the next so many moving scans has a wrong sync word.
    int wrongHeadSyncs = 0;
    int wrongTailSyncs = 0;
    /// If not 0, replies are split: a read brings at most so many of their bytes. Blocks of binary
    /// data are left whole, or they could not arrive in time.
    std::size_t splitRepliesAfter = 0;
    /// These libusb calls fail, for example "libusb_claim_interface".
    std::set<std::string> failingCalls{};
};

/// What can go wrong between host and instrument.
enum class BusFault {
    kUnplug,          ///< Until lifted. Handles that were open stay dead, as on a real bus.
    kFailedTransfer,  ///< One transfer fails; what a read would have brought is lost.
    kLostRead,        ///< The next read that has data succeeds without it.
    kSilence,         ///< Until lifted, the instrument obeys but nothing it says arrives.
    kHang,            ///< Until lifted, every transfer runs into its time-out.
};

}  // namespace Virtual
