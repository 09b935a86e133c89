#pragma once

namespace Corvana::DeviceDriver::LYRA::HighLevel {

/// What the measurement controller publishes about the open chart, for the mark search and the
/// log pictures. One instance for the process.
class LyraConditions {
public:
    static LyraConditions* Instance();
    static void ReleaseInstance();

    LyraConditions(const LyraConditions&) = delete;
    LyraConditions& operator=(const LyraConditions&) = delete;

    void Reset();

    int prescanActive = 0;
    float yOffset = 0;  ///< of the spectral head from the line sensor, mm; 0 without a chart

private:
    LyraConditions() = default;

    static LyraConditions* instance;
};

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
