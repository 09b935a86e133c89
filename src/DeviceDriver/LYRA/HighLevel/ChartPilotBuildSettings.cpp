/*
 * Copies the VELA_ build macros into int constants, which ChartPilot's code then tests as ordinary
 * values at run time.
 */
#include "DeviceDriver/LYRA/HighLevel/BuildSettings.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

const int OFFLINE_BUILD = VELA_OFFLINE_BUILD;
const int SIMULATION_BUILD = VELA_SIMULATION_BUILD;
const int FIRST_LINE_REVERSE_ONLY = VELA_FIRST_LINE_REVERSE_ONLY;
const int BARCODE_SCAN_REVERSE = VELA_BARCODE_SCAN_REVERSE;

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
