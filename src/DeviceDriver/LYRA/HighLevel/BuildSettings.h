#pragma once

namespace Corvana::DeviceDriver::LYRA::HighLevel {

// The CMake options of the same names, as 0 or 1. They are defined in one source file, so that
// every branch is always compiled and a variant differs in that file alone.

/// No instrument start-up; the instrument counts as connected and a chart as inserted.
extern const int OFFLINE_BUILD;
/// As OFFLINE_BUILD, and prescan and row pairs are replayed from the scan records of a chart log.
extern const int SIMULATION_BUILD;
/// The prescan reads the first chart line in reverse only, not forward first.
extern const int FIRST_LINE_REVERSE_ONLY;
/// The barcode is read on the way back from the start bar's far end.
extern const int BARCODE_SCAN_REVERSE;

inline bool RunsWithoutInstrument() {
    return OFFLINE_BUILD || SIMULATION_BUILD;
}

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
