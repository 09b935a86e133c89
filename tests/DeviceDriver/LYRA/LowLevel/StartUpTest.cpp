/*
 * Runs the scanner's full and short start-ups against a simulated instrument and checks results,
 * error codes and texts, status LED, head position and the commands sent. Each test creates the
 * virtual device before the scanner starts, and the scanner finds it without being handed a
 * reference. Tests then change the device's defects, chip id or clock and watch how the scanner
 * reacts. The full start has to succeed once before the short one is accepted, because the short
 * one downloads no calibration of its own. Command logs are compared as condensed transcripts.
 */
#include <gmock/gmock.h>

#include "DeviceDriver/LYRA/LowLevel/Scanner.h"
#include "Failure.h"
#include "virtual/Instrument.h"

namespace {

using Virtual::FirmwareVersion;
using Virtual::Instrument;
using Virtual::Model;
using Virtual::StatusLed;
using Virtual::UvLed;

/// The commands so far, with ';' after each; a download is "b;" and a set of parameters "P;".
std::string Transcript(const Instrument& device) {
    // The brightness after "L 1 " is left out because it comes from the adjustment: "L 1 78"
    // becomes "L 1;", while "L 2 00" stays whole. The "T" and "S d " commands vanish, as "P;"
    // already stands for the set they belong to.
    std::string text;
    for (const std::string& command : device.Commands()) {
        // The block at address 0 stands for the whole download. It must be tested before the last
        // branch, which drops whatever else starts with 'b'.
        if (command == "b 2 0000 0080") {
            text += "b;";
        } else if (command.starts_with("S t ")) {
            text += "P;";
        } else if (command.starts_with("L 1 ")) {
            text += "L 1;";
        } else if (command[0] != 'b' && command[0] != 'T' && !command.starts_with("S d ")) {
            text += command + ';';
        }
    }
    return text;
}

TEST(StartUp, PassesOnEveryModelAndFirmware) {
    const Virtual::Setup setups[]{
        {},
        {.uvLed = UvLed::kTileGlow, .firmware = FirmwareVersion::kNoStatusLed},
        {.uvLed = UvLed::kReflected, .firmware = FirmwareVersion::kHomeOffset},
        {.model = Model::kNarrow, .firmware = FirmwareVersion::kNoSyncWords},
        {.model = Model::kNarrow, .uvLed = UvLed::kTileGlow},
        {.model = Model::kNarrow, .uvLed = UvLed::kReflected},
        {.model = Model::kWide, .firmware = FirmwareVersion::kHomeOffset},
        {.model = Model::kWide, .uvLed = UvLed::kTileGlow},
        {.model = Model::kWide, .uvLed = UvLed::kReflected}};
    for (const Virtual::Setup& setup : setups) {
        // The pointer difference is the index of the setup, so a failure tells which row it
        // belongs to.
        SCOPED_TRACE(&setup - setups);
        Instrument device(setup);
        CScanner scanner;
        // The order matters: the short start relies on an earlier full one. Both run on the same
        // scanner, so the second round also proves that Park leaves enough behind for a short
        // start.
        for (const auto start : {&CScanner::Initialize, &CScanner::InitializeShort}) {
            ASSERT_EQ(FailureOf([&] { (scanner.*start)(); }), kSucceeds);
            EXPECT_EQ(scanner.initialized, 1);
            EXPECT_NEAR(device.TruePosition().x, 0, 0.05);
            // Firmware without a status LED must still start successfully; the light then simply
            // stays off.
            EXPECT_EQ(device.GetStatusLed(), setup.firmware == FirmwareVersion::kNoStatusLed
                                                 ? StatusLed::kOff
                                                 : StatusLed::kGreen);
            // A single sample shows whether the lamp was adjusted well: the brightest spectral
            // pixel should lie near the limit that this instrument's own calibration names, not
            // near a fixed number.
            scanner.MeasureRawData(1, scanner.packets.data());
            EXPECT_NEAR(BrightestSpectralPixel(scanner.packets[0]),
                        scanner.spm.calib.maxUsefulADCvalue, 1500);
            EXPECT_NEAR(BrightestLineSensorPixel(scanner.packets[0]), 150, 15);

            // Leaves the home position, so that parking has a way to go back.
            scanner.MoveAbsXy(60, 0);
            scanner.Park();
            EXPECT_EQ(scanner.initialized, 0);
        }
    }
}

TEST(StartUp, BearsRepliesThatArriveInPieces) {
    // A line may come in 22 reads; the longest, the chip id, has 32 bytes.
    for (const std::size_t piece : {2, 3, 5, 8}) {
        SCOPED_TRACE(piece);
        Instrument device;
        // Replies are cut into chunks of this many bytes, so line ends and numbers break at
        // different places. With 3, "AMH\r\n" would come as "AMH" and "\r\n".
        device.GetDefects().splitRepliesAfter = piece;
        CScanner scanner;
        EXPECT_EQ(FailureOf([&] { scanner.Initialize(); }), kSucceeds);
        EXPECT_EQ(FailureOf([&] { scanner.InitializeShort(); }), kSucceeds);
        EXPECT_EQ(device.GetStatusLed(), StatusLed::kGreen);
    }
}

TEST(StartUp, SendsItsCommandsInOrder) {
    // The first field of "S g" is the number of samples in hex, the second the integration time,
    // here 0x10 = 16.
    const std::string one = "S g 0001 0010 0000 0000;";
    const std::string eight = "S g 0008 0010 0000 0000;";
    // Sends the parameters, powers the motors, searches home and sets the Y position. The position
    // is queried with "I M" before the absolute move.
    const std::string home =
        "P;L 0 00;L 1;m T 00ff 00b2;m H 0000 0000;m Y 0000 0000;I M;M A 0000 0000;m Y 0000 0000;I "
        "M;";
    // A change of lamp sends "L 0 00" first. Selecting no lamp therefore gives "L 0 00" twice, and
    // going back to lamp 1 gives "L 0 00;L 1;".
    const std::string dark = "L 0 00;L 0 00;" + eight + "L 0 00;L 1;";
    // Lamp 1 is already on here, so no "L 0 00" comes before it.
    const std::string white = "L 1;" + eight + one;
    // The tile is measured at two places, 6 steps to either side of zero (fffa is -6 in 16 bits).
    // Both are approached from 0x41 = 65 steps, so the head arrives from the same side each time.
    const std::string tile = "I M;M A 0041 0000;I M;M A fffa 0000;" + eight +
                             "I M;M A 0041 0000;I M;M A 0006 0000;" + eight + "I M;M A 0000 0000;";
    const std::string uv = "L 0 00;L 2 00;" + eight + "L 0 00;L 1;";
    std::string adjust = "L 1;";
    // Each of the eleven passes takes one sample and then sends the parameters again with a new
    // lamp value. The lamp stays selected, so "L 0 00" is missing after "P;".
    for (int pass = 0; pass < 5 + 6; ++pass) {
        adjust += one + "P;L 1;";
    }

    Instrument device({.uvLed = UvLed::kTileGlow});
    CScanner scanner;
    scanner.Initialize();
    EXPECT_EQ(Transcript(device),
              "I;I;L b 00;I C;b;" + home + dark + adjust + white + tile + uv + "L g 00;");

    // Without clearing, the next transcript would begin with the commands of the full start.
    device.ClearLogs();
    scanner.Park();
    EXPECT_EQ(Transcript(device),
              "L g 00;m Y 0000 0000;I M;M A 0000 0000;L 0 00;L 0 00;m T 0000 0000;m F 0000 0000;");

    device.ClearLogs();
    scanner.InitializeShort();
    // The short start reads the chip id but downloads nothing, and it leaves out the adjustment,
    // the tile check and the UV step. The dark and white measurements are repeated.
    EXPECT_EQ(Transcript(device), "I;I;I C;L b 00;" + home + dark + white + "L g 00;");
}

TEST(StartUp, FailsWithCodeTextAndStatusLed) {
    const std::string led = "adjust LED current failed \r\n";
    // Each row holds the damage, the expected code and text, and the LED colour left behind. A
    // text runs from the outer step to the cause. Flipping a bit in byte 7 of the chip id breaks
    // its CRC, whereas MakeChipId(7) gives an intact id that belongs to another calibration. Blue
    // is set early in the start-up and some failures leave it standing, others turn it red; the
    // dirty tile is reported with the LED green.
    const std::tuple<std::function<void(Instrument&)>, Failure, StatusLed> cases[]{
        {[](Instrument& d) { d.Arm(Virtual::BusFault::kUnplug); },
         {14000, "Cannot open usb device index 0\r\nopen device error"},
         StatusLed::kOff},
        {[](Instrument& d) { d.GetDefects().brokenHomeSwitch = true; },
         {14027, "SearchHome failed \r\nExx error: E3\n"},
         StatusLed::kBlue},
        {[](Instrument& d) { d.GetChipId()[7] ^= 1; },
         {14028, "chipID: CRC error \r\n"},
         StatusLed::kRed},
        {[](Instrument& d) { d.GetChipId() = Virtual::MakeChipId(7); },
         {14028, "calibration data does not fit to the actual chipID \r\n"},
         StatusLed::kRed},
        {[](Instrument& d) { d.GetCalibration().bytes[400] ^= 1; },
         {14027,
          "could not load calibdata from uP  \r\nload calib data from uP failed \r\n"
          "calib data checksum error"},
         StatusLed::kBlue},
        {[](Instrument& d) { d.GetDefects().ledOutput = 0; },
         {14028, led + "white calib: not enough light \r\n"},
         StatusLed::kRed},
        {[](Instrument& d) { d.GetDefects().ledOutput = 4; },
         {14028, led + "too much light \r\n"},
         StatusLed::kRed},
        {[](Instrument& d) { d.GetDefects().deadLineSensor = true; },
         {14029, "adjust line sensor failed \r\nline sensor error \r\n"},
         StatusLed::kRed},
        {[](Instrument& d) { d.GetDefects().dirtyTile = true; },
         {18000, " clean BCRA white tile "},
         StatusLed::kGreen},
        {[](Instrument& d) { d.GetDefects().uvLedOutput = 0.01; },
         {14028, "UV LED power calibration failed \r\nno UV LED power detected \r\n"},
         StatusLed::kBlue}};
    for (const auto& [damage, failure, statusLed] : cases) {
        Instrument device({.uvLed = UvLed::kTileGlow});
        CScanner scanner;
        // The damage is done before the first contact, so the full start is what has to find it.
        damage(device);
        EXPECT_EQ(FailureOf([&] { scanner.Initialize(); }), failure);
        EXPECT_EQ(device.GetStatusLed(), statusLed) << failure.second;

        // A failed full start does not count as an initialization, so the short one is refused
        // whatever the first failure was.
        EXPECT_EQ(FailureOf([&] { scanner.InitializeShort(); }),
                  Failure(16000,
                          "wrong operating sequence: "
                          "scanner not initialized before shortInit \r\n"));
        // Where the instrument could not be reached, it cannot show the failure either.
        EXPECT_EQ(device.GetStatusLed(),
                  failure.first == 14000 ? StatusLed::kOff : StatusLed::kRed);
    }
}

TEST(StartUp, TheShortOneNoticesWhatHasChangedSince) {
    Instrument device({.noise = 0});
    CScanner scanner;
    const auto restart = [&] { return FailureOf([&] { scanner.InitializeShort(); }); };
    scanner.Initialize();

    // Assigning the whole record also removes the defects set before, so each restart meets just
    // the one named here.
    device.GetDefects() = {.deadLineSensor = true};
    EXPECT_EQ(restart(), Failure(14027, "wrong home position"));
    EXPECT_FALSE(device.MotorsOn());

    device.GetDefects() = {.ledOutput = 0.1};
    EXPECT_EQ(restart(), Failure(14028,
                                 "white calibration failed \r\n"
                                 "SPM white reference spectrum calculation failed \r\n"
                                 "white calib: not enough light \r\n"));
    // Failed short starts do not undo the full one: once the defect is gone, the short start works
    // again without a new Initialize.
    device.GetDefects() = {};
    EXPECT_EQ(restart(), kSucceeds);

    // The calibration kept from the full start no longer matches the id that the short start
    // reads.
    device.GetChipId() = Virtual::MakeChipId(7);
    EXPECT_EQ(restart().second, "calibration data does not fit to the actual chipID \r\n");
}

TEST(StartUp, ShowsTheChipIdAndWhetherItIsIntact) {
    Instrument device;
    CScanner scanner;
    scanner.Connect();
    device.GetChipId() = {0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00, 0xA2};
    // The first and last bytes, 02 and A2, are not shown; the six between them appear as hex
    // digits in their order.
    EXPECT_EQ(scanner.GetChipIdText(), "1CB801000000");
    // Byte 7 stays as it was, so the check no longer fits and the text gets its suffix. The id is
    // read from the device again at each call.
    device.GetChipId()[6] = 0x0F;
    EXPECT_EQ(scanner.GetChipIdText(), "1CB80100000F invalid no.");
}

TEST(StartUp, CalibrationsAreTimedFromItsBeginning) {
    Instrument device;
    CScanner scanner;
    const TTimeStamps& stamps = scanner.timeStamps;
    // Moves the clock to an odd value, so that a stamp counted from the clock's zero would differ
    // from one counted from the start-up.
    Virtual::Clock::Advance(std::chrono::milliseconds(100999));
    const auto start = Virtual::Clock::Now();
    const auto elapsed = [&] {
        return std::chrono::duration<float>(Virtual::Clock::Now() - start).count();
    };
    scanner.Initialize();

    // A reverse calibration sets calibTime2. The forward one below sets calibTime1 and puts
    // calibTime2 back to 0, so the order of the two calls matters.
    scanner.WhiteCalibration(SCAN_REV, false);
    EXPECT_NEAR(stamps.calibTime2, elapsed(), 1e-3);
    scanner.WhiteCalibration(SCAN_FWD, false);
    EXPECT_NEAR(stamps.calibTime1, elapsed(), 1e-3);
    EXPECT_EQ(stamps.calibTime2, 0);
    EXPECT_EQ(FailureOf([&] { scanner.WhiteCalibration(SCAN_FWD_REV, false); }),
              Failure(14028, "white calibration failed \r\nunexpected mode WhiteCalibration"));
}

}  // namespace
