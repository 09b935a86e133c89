/*
 * Runs the driver's scanner on the real libusb, with MockKernel answering for the virtual
 * instrument. It calibrates on white, scans over one printed patch and compares the measured
 * spectrum with the ink that was printed. The endpoints differ from those BareHost uses, so the
 * driver cannot get by with these fixed.
 */
#include <gmock/gmock.h>

#include "DeviceDriver/LYRA/LowLevel/Scanner.h"
#include "MockKernel.h"
#include "virtual/Instrument.h"

namespace {

using testing::FloatNear;
using testing::Pointwise;

TEST(RealLibUsb, StartsTheInstrumentAndScansAPatch) {
    // The driver sleeps and times its scans on the system's clock here, which the LED knows nothing
    // of: it must not drift.
    Virtual::Instrument instrument({.ledDrift = 0, .endpointIn = 0x83, .endpointOut = 0x04});
    // Must exist before the scanner looks for a device and must outlive it, as closing the scanner
    // still makes ioctls.
    const MockKernel kernel(instrument.Port());
    const Virtual::Ink ink = Virtual::ProcessInk(0.8f, 0.1f, 0.6f);
    constexpr Virtual::Point kPatch{25, 10};
    Virtual::Sheet sheet({100, 100});
    sheet.PrintRectangle(kPatch, {8, 8}, ink);
    // Shifting the sheet back by the patch's own y puts the patch at y = 0, on the line that the
    // scan follows.
    instrument.Insert(sheet, {.shift = {0, -kPatch.y}});

    {
        // The block ends the scanner's life before the last two checks, which ask whether it gave
        // the interface back.
        CScanner scanner;
        scanner.Initialize();
        EXPECT_EQ(instrument.GetStatusLed(), Virtual::StatusLed::kGreen);
        EXPECT_FALSE(instrument.HasKernelDriver());

        scanner.WhiteCalibration(SCAN_FWD, false);
        scanner.ScanToXyPos(60, 0, SCAN_FWD);
        scanner.MoveAbsXy(0, 0);
        scanner.WhiteCalibration(SCAN_REV, false);
        scanner.NormalizeLineSensorData(SCAN_FWD);
        scanner.NormalizeOneScanLine(SCAN_FWD_REV);

        const auto x = static_cast<float>(instrument.PositionOf(kPatch).x);
        // The patch's place on the instrument is turned into the index of the forward sample taken
        // there, and each band must match within 0.003.
        EXPECT_THAT(scanner.points[scanner.GetXSample(x, SCAN_FWD, true)].spectrum,
                    Pointwise(FloatNear(0.003f), ink.reflectance));
    }
    EXPECT_FALSE(instrument.IsClaimed());
    EXPECT_TRUE(instrument.HasKernelDriver());
}

}  // namespace
