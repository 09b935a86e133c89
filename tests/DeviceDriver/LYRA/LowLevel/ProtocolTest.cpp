/*
 * Runs the protocol layer against a simulated instrument and compares command lines, control
 * requests, decoded packets, waiting times and failure texts with exact expectations. The fixture
 * connects and sets scan parameters first; a test then lets the simulated firmware answer or puts
 * a canned reply in its place. Log and replies live in the shared device, so the log is cleared
 * just before the action of interest. Waiting times are read from a virtual clock.
 */
#include "DeviceDriver/LYRA/LowLevel/Protocol.h"

#include <gmock/gmock.h>

#include "Failure.h"
#include "virtual/Instrument.h"

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using Commands = std::vector<std::string>;

const std::string kTimeout = "Timeout during read from device";

struct ProtocolTest : testing::Test {
    ProtocolTest() {
        protocol.Connect();
        protocol.SetScanParameter(defaults);
    }

    Commands Sent(const std::function<void()>& action) {
        device.ClearLogs();
        action();
        return device.Commands();
    }

    /// Answers the commands that begin so, in place of the firmware.
    void Reply(const std::string& start, const std::string& bytes) {
        // Captured by value, since the handler outlives both parameters. Commands without the
        // prefix yield nullopt and are left to the firmware; an empty prefix matches every
        // command.
        device.OnCommand([=](const std::string& command) {
            return command.starts_with(start) ? std::optional(bytes) : std::nullopt;
        });
    }

    const TScanParam defaults{.spmIntegTime = 16,
                              .nbrUnusedSpectr = 5,
                              .ledSelection = 1,
                              .led1Value = 120,
                              .lineSensorIntegTime = 6};
    // Declared ahead of the protocol, so it is still there when the protocol is destroyed.
    Virtual::Instrument device;
    CProtocol protocol;
};

/// A scan's reply with five dummies; packet `bad` has wrong sync words at the byte offset given.
std::string ScanReply(int n, int bad = -1, int offset = 0) {
    std::string packets;
    for (int k = 0; k < n; ++k) {
        std::string packet(388, 0);
        // The head sync counts the packets down to 1 and the tail sync at byte 384 is its
        // complement: n = 3, k = 0 gives 0x0003 and 0xfffc, low byte first. The high bytes are
        // fixed, so n must stay below 256.
        packet[0] = static_cast<char>(n - k);
        packet.replace(4, 2, "\x12\x34");
        packet.replace(272, 4, "\x01\x02\x03\x84");
        packet[282] = 7;
        packet[383] = 9;
        packet[384] = static_cast<char>(~(n - k));
        packet[385] = '\xff';
        // Flips a bit in the high byte, which turns head sync 0x0002 into 0x0102. The default of
        // -1 matches no packet.
        if (k == bad) packet[offset + 1] ^= 1;
        packets += packet;
    }
    return "AS\r\n\x1bLYRA-SCAN\r\n" + std::string(5 * 388, 'd') + packets + "\x1bLYRA-END\r\n";
}

TEST_F(ProtocolTest, ConnectingSetsUpTheBridgeAndRestartsTheFirmware) {
    EXPECT_THAT(Sent([&] { protocol.Connect(); }), ElementsAre("I"));
    const std::vector<Virtual::ControlRequest> expected{
        {0x40, 0, 0, 0},      {0x40, 3, 2, 1},      {0x40, 4, 0x1008, 0}, {0x40, 2, 0, 0x0100},
        {0x40, 1, 0x0100, 0}, {0x40, 1, 0x0101, 0}, {0x40, 1, 0x0100, 0}, {0x40, 1, 0x0202, 0}};
    EXPECT_EQ(device.ControlRequests(), expected);
    // The fixture had connected before, so one handle means that reconnecting gave up the first.
    EXPECT_EQ(device.OpenHandles(), 1);

    EXPECT_THAT(Sent([&] { protocol.SetScanParameter(defaults); }),
                ElementsAre("S t 0006", "T I 0000", "T S 0000", "T l 0000", "T m 0000", "T r 0000",
                            "S d 0005", "L 0 00", "L 1 78"));
}

TEST_F(ProtocolTest, ConnectingFailsWithItsStepOrProbesForAFreeDevice) {
    // The fixture's connection would be joined. Plugged in again, the instrument is another
    // device, and one that the system refuses to open.
    device.Arm(Virtual::BusFault::kUnplug);
    device.LiftFaults();
    device.GetDefects().failingCalls = {"libusb_open"};
    CProtocol second;
    const Failure taken(14000, "Cannot open usb device index 0\r\nopen device error");
    EXPECT_EQ(FailureOf([&] { second.Connect(); }), taken);
    second.multiDeviceSearch = 1;
    EXPECT_EQ(FailureOf([&] { second.Connect(); }), taken);

    // This adds index 1. The search passes the device that cannot be opened and stops at this one,
    // which opens but does not answer.
    Virtual::Instrument silent;
    silent.Arm(Virtual::BusFault::kSilence);
    EXPECT_EQ(FailureOf([&] { second.Connect(); }),
              Failure(14000, "Faild to init microprocessor, usb device index 1\r\n" + kTimeout));
}

TEST_F(ProtocolTest, EachOperationSendsItsLinesAndNamesItselfInAFailure) {
    struct Case {
        std::function<void()> action;
        Commands lines;
        std::string text;
        int code = 14027;
    };
    int x = 0;
    int y = 0;
    unsigned char bytes[128];
    CProtocol& p = protocol;
    // Order matters, because the protocol remembers the selected LED: LED 2 at 10 first sends L 0
    // 00, the same LED at 200 just its value. Negative steps go out as two's complement, -2 as
    // fffe, but a line sensor offset as sign bit and magnitude: gain 5 with offset -3 gives 8305.
    const Case cases[]{
        {[&] { p.GetId(); }, {"I"}, "GetId", 14001},
        {[&] { p.GetChipId(bytes); }, {"I C"}, "GetChipId"},
        {[&] { p.GetXyPosSteps(x, y); }, {"I M"}, "GetXYPos"},
        {[&] { p.SetMotorPwr(true); }, {"m T 00ff 00b2"}, "SetMotPwr"},
        {[&] { p.SearchHome(); }, {"m H 0000 0000"}, "SearchHome"},
        {[&] { p.SetYPosSteps(-2); }, {"m Y 0000 fffe"}, "SetYPos"},
        {[&] { p.MoveAbsXySteps(-1, 300); },
         {"I M", "M A ffff 012c"},
         "MoveAbsXy failed \r\n\r\nGetXYPos"},
        {[&] { p.SetMotorPwr(false); }, {"m T 0000 0000", "m F 0000 0000"}, "SetMotPwr"},
        {[&] { p.SetStatusLed(LED_OFF); }, {"L K 00"}, "SetStatusLed"},
        {[&] { p.SetLedParam(2, 10); }, {"L 0 00", "L 2 0a"}, "SetLedOn"},
        {[&] { p.SetLedParam(2, 200); }, {"L 2 c8"}, "SetLedOn"},
        {[&] { p.SetLedParam(6, 0); }, {"L 0 00", "L B 00"}, "SetLedOn"},
        {[&] { p.InitCmosLine(); }, {"T I 0000"}, "Init CmosLineSensor"},
        {[&] { p.SetCmosLineGainAndOffs(5, -3); },
         {"T S 0000", "T l 8305", "T m 8305", "T r 8305"},
         "SetCmosLineGainAndOffs"},
        {[&] { p.SetLineSensorIntegTime(6); }, {"S t 0006"}, "SetLine Sensor IntegTime"},
        {[&] { p.SetNbrDummySamples(8); }, {"S d 0008"}, "SetNbrDummySamples"},
        {[&] { p.SetScanDelayForRgb(10, 20, 30); },
         {"S K 0000", "S R 000a", "S G 0014", "S B 001e"},
         "SetScanDelayForRgb"},
        {[&] { p.ReadBlockBinary(2, 128, 128, bytes); }, {"b 2 0080 0080"}, "ReadBlockBinary"}};

    for (const Case& c : cases) {
        EXPECT_EQ(Sent(c.action), c.lines);
    }
    p.GetXyPosSteps(x, y);
    EXPECT_EQ(std::pair(x, y), std::pair(-1, 300));

    // Now every command is refused, so an operation of several lines fails at its first. That is
    // why the move's text carries the position query's name inside its own.
    Reply("", "E1\r\n");
    for (const Case& c : cases) {
        EXPECT_EQ(FailureOf(c.action), Failure(c.code, c.text + " failed \r\nExx error: E1\n"));
    }
}

TEST_F(ProtocolTest, RefusesBadArgumentsWithoutSendingThem) {
    const Failure lineSensor(0, "gain or offs for CMOS line sensor out of range");
    const std::pair<std::function<void()>, Failure> cases[]{
        {[&] { protocol.SetLedParam(7, 0); },
         {14027, "SetLedOn failed \r\nwrong LED selection \r\n"}},
        {[&] { protocol.SetStatusLed(TStatusLed{4}); },
         {14027, "SetStatusLed failed \r\nwrong LED selection \r\n"}},
        {[&] { protocol.SetCmosLineGainAndOffs(32, 0); }, lineSensor},
        {[&] { protocol.SetCmosLineGainAndOffs(-1, 0); }, lineSensor},
        {[&] { protocol.SetCmosLineGainAndOffs(0, -128); }, lineSensor},
        {[&] { protocol.MoveAbsXySteps(65536, 0); },
         {14027, "MoveAbsXy failed \r\n\r\nint16 overflow"}},
        {[&] { protocol.Scan(10001, 0, 0, nullptr); },
         {0, "too much sampling points in measure cmd"}},
        {[&] { protocol.Scan(-1, 0, 0, nullptr); },
         {0, "negative number of sampling points in measure cmd"}}};
    device.ClearLogs();
    for (const auto& [action, failure] : cases) {
        EXPECT_EQ(FailureOf(action), failure);
    }
    // The move reads the position before it finds that 65536 does not fit 16 bits. The other cases
    // are refused before a line goes out.
    EXPECT_THAT(device.Commands(), ElementsAre("I M"));
}

TEST_F(ProtocolTest, TheFirmwareVersionSelectsStatusLedHomeSearchAndSyncCheck) {
    // Against v00.03, v00.06 adds the status LED line, and both v03 entries check the sync words.
    // Without a minor number, v03. still homes with 0000 where v03.07 sends 0019.
    const std::tuple<std::string, Commands, bool> cases[]{
        {"v00.03", {"m H 0000 0000"}, false},
        {"v00.06", {"L g 00", "m H 0000 0000"}, false},
        {"v03.07", {"L g 00", "m H 0019 0000"}, true},
        {"v03.", {"L g 00", "m H 0000 0000"}, true}};
    protocol.SetMotorPwr(true);
    for (const auto& [version, lines, checksSync] : cases) {
        Reply("I", "LYRA 56789012 " + version + "\r\n");
        EXPECT_EQ(protocol.GetId(), "LYRA 56789012 " + version);
        const Commands sent = Sent([&] {
            protocol.SetStatusLed(LED_GREEN);
            protocol.SearchHome();
        });
        EXPECT_EQ(sent, lines) << version;

        TPacket packets[3];
        // Packet 1 has a wrong head sync, so the scan fails exactly when the version checks it.
        Reply("S g", ScanReply(3, 1));
        EXPECT_EQ(FailureOf([&] { protocol.Scan(3, 0, 0, packets); }) != kSucceeds, checksSync);
    }
    Reply("I", "LYRA short\r\n");
    EXPECT_EQ(FailureOf([&] { protocol.GetId(); }).first, 14001);
}

TEST_F(ProtocolTest, WaitsAsLongAsTheMoveOrScanMayTake) {
    // The canned reply ends after the acknowledgement or start mark, so the action runs into its
    // timeout and the clock difference is the time it was allowed. Checking the text makes sure it
    // ended for that reason.
    const auto duration = [](const std::function<void()>& action) {
        const auto start = Virtual::Clock::Now();
        EXPECT_THAT(FailureOf(action).second, testing::EndsWith(kTimeout));
        return std::chrono::duration<double, std::milli>(Virtual::Clock::Now() - start).count();
    };
    const double slackMs = 50;  // For the reads that do bring something.
    Reply("M A", "AM\r\n");
    // The firmware does not see these moves, so the three distances count from the same place.
    // Beyond the fixed 200 ms the limits come to 4, 1.5 and 8 ms per step of the longer axis:
    // short moves get more time per step.
    EXPECT_NEAR(duration([&] { protocol.MoveAbsXySteps(1000, 500); }), 200 + 4000, slackMs);
    EXPECT_NEAR(duration([&] { protocol.MoveAbsXySteps(100, -3000); }), 200 + 4500, slackMs);
    EXPECT_NEAR(duration([&] { protocol.MoveAbsXySteps(400, 400); }), 200 + 3200, slackMs);
    Reply("m H", "AMH\r\n");
    EXPECT_NEAR(duration([&] { protocol.SearchHome(); }), 10000, slackMs);
    Reply("S g", "AS\r\n\x1bLYRA-SCAN\r\n");
    // 100 samples at the default period of 9.952 ms make 995 ms, on top of 2000 ms. No packet
    // arrives, so the null destination is not written.
    EXPECT_NEAR(duration([&] { protocol.Scan(100, 0, 0, nullptr); }), 2995, slackMs);
}

TEST_F(ProtocolTest, ComputesTheSamplePeriod) {
    const std::pair<TScanParam, float> cases[]{
        {defaults, 9.95199966f},
        {{.spmIntegTime = 16}, 9.92f},
        {{.spmIntegTime = 16, .lineSensorIntegTime = 1}, 9.888f},
        {{.spmIntegTime = 16, .lineSensorIntegTime = 12}, 10.048f},
        {{}, 6.848f},
        {{.rgbMode = 1, .rgbDelayRed = 10, .rgbDelayGreen = 20, .rgbDelayBlue = 30}, 10.688f}};
    for (const auto& [param, periodMs] : cases) {
        TScanParam stored;
        protocol.SetScanParameter(param);
        protocol.GetScanParameter(stored);
        EXPECT_FLOAT_EQ(stored.samplePeriod, periodMs);
        EXPECT_FLOAT_EQ(stored.sampleRate, 1000 / periodMs);
    }
}

TEST_F(ProtocolTest, AScanDecodesItsPacketsAndWritesNoOthers) {
    std::vector<TPacket> packets(5);
    // The prefix covers S g, S T and S D, so one reply serves the three scans below.
    Reply("S ", ScanReply(1));
    EXPECT_THAT(Sent([&] { protocol.Scan(1, -23, 300, packets.data()); }),
                ElementsAre("S g 0001 0010 ffe9 012c"));
    // Pixels arrive high byte first, step counters low byte first; 0x8403 has its top bit set and
    // must not turn negative.
    EXPECT_EQ(packets[0].spectralPixels[0], 0x1234);
    EXPECT_EQ(packets[0].stepCounterX, 0x0201);
    EXPECT_EQ(packets[0].stepCounterY, 0x8403);
    EXPECT_EQ(packets[0].lineSensorData.front(), 7);
    EXPECT_EQ(packets[0].lineSensorData.back(), 9);
    // The vector starts out zeroed, so another value here would mean a write past the one packet
    // asked for.
    EXPECT_EQ(packets[1].headSync, 0);

    protocol.scanParam.rgbMode = 1;
    EXPECT_EQ(Sent([&] { protocol.Scan(1, 0, 0, packets.data()); })[0], "S T 0001 0010 0000 0000");
    protocol.scanParam.rgbScanVariant = 1;
    EXPECT_EQ(Sent([&] { protocol.Scan(1, 0, 0, packets.data()); })[0], "S D 0001 0010 0000 0000");
}

TEST_F(ProtocolTest, AFailedScanTellsHowFarItGot) {
    const std::string good = ScanReply(3);
    // The cuts follow the reply's layout: 4 bytes of acknowledgement, 12 of start mark, 5 x 388 =
    // 1940 of dummies up to 1956, 3 x 388 = 1164 of packets up to 3120, then the end mark. So 500
    // lies in the dummies and 2500 in the second packet.
    const std::tuple<std::string, char, std::string> cases[]{
        {"", '0', kTimeout},
        {good.substr(0, 4), '1', kTimeout},
        {good.substr(0, 500), '2', kTimeout},
        {good.substr(0, 2500), '3', kTimeout},
        {good.substr(0, good.size() - 1), '4', kTimeout},
        {ScanReply(3, 1, 0), '5', "wrong head sync \r\n"},
        {ScanReply(3, 2, 384), '5', "wrong tail sync \r\n"}};
    TPacket packets[3];
    const auto scan = [&] { protocol.Scan(3, 0, 0, packets); };
    for (const auto& [reply, step, reason] : cases) {
        Reply("S g", reply);
        EXPECT_EQ(FailureOf(scan), Failure(14009, std::string("Scan failed \r\ntp: ") + step +
                                                      " unused: 5 used: 3 \r\n" + reason));
    }
    // A wrong head sync in the first packet does not fail the scan.
    Reply("S g", ScanReply(3, 0));
    EXPECT_EQ(FailureOf(scan), kSucceeds);
}

}  // namespace
