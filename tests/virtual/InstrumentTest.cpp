/*
 * Checks the virtual instrument from the outside, mostly by sending commands through BareHost and
 * comparing replies, packets and timing with worked-out values. The fixture connects a host before
 * each test, while the last two tests build their own instruments with a chosen seed or without
 * noise. Tests also reach into the instrument to insert sheets, arm bus faults and read positions
 * that no reply reveals.
 */
#include "virtual/Instrument.h"

#include <gmock/gmock.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>

#include "BareHost.h"
#include "virtual/EntryTime.h"

namespace Virtual {
namespace {

using testing::StartsWith;

const std::string kId = "LYRA Firmware v02.10\r\n";

// Reads an unsigned 16-bit value, low byte first, at an offset within one packet. The cast keeps
// bytes above 0x7F from turning negative, and at() throws if the reply is too short.
int Word(const std::string& packets, int packet, int offset) {
    const auto byte = [&](int at) {
        return static_cast<std::uint8_t>(packets.at(packet * BareHost::kPacketBytes + at));
    };
    return byte(offset) | byte(offset + 1) << 8;
}

class VirtualInstrument : public testing::Test {
protected:
    void SetUp() override { host.Connect(); }

    // Declared before the host, so that it is on the bus when the host's constructor lists the
    // devices and is still there when the handle closes.
    Instrument instrument;
    BareHost host;
};

TEST_F(VirtualInstrument, ReadsTakeTheLatencyAndComeInPacketsWithStatusBytes) {
    timeval before, after;
    gettimeofday(&before, nullptr);
    EXPECT_EQ(host.ReadRaw().size(), 2u);
    usleep(30'000'000);
    gettimeofday(&after, nullptr);
    // The second read of the clock is later by 30 s of sleep and 16 ms of read latency, exact to
    // the microsecond. Only simulated time can meet this.
    EXPECT_EQ((after.tv_sec - before.tv_sec) * 1'000'000 + after.tv_usec - before.tv_usec,
              30'016'000);

    host.Send("b 2 0000 0080");
    // The 0x80 = 128 bytes asked for come with 8 more around them. These 136 bytes need three
    // packets of up to 62, each with two status bytes.
    EXPECT_EQ(host.ReadRaw().size(), 4 + 128 + 4 + 3 * 2u);
}

// A benchmark subtracts this time from the host's; an entry point that calls another, as reading a
// string descriptor makes a control transfer, must not count twice.
TEST_F(VirtualInstrument, AccountsTheTimeInsideItsEntryPointsOnce) {
    const std::uint64_t entries = EntryTime::Entries();
    const EntryTime::Clock::duration inside = EntryTime::Inside();
    std::array<unsigned char, 64> text{};
    EXPECT_GT(libusb_get_string_descriptor_ascii(host.handle, 2, text.data(), 64), 0);
    usleep(1000);
    // One entry is the descriptor call, the other the control transfer it makes.
    EXPECT_EQ(EntryTime::Entries(), entries + 2);
    EXPECT_GT(EntryTime::Inside(), inside);
    EXPECT_FALSE(EntryTime::IsInside());
}

TEST_F(VirtualInstrument, RefusesCommandsThatAreNotExactlyRight) {
    // The last command starts at 0x1f81 and asks for 0x80 bytes, which would end at 0x2001, one
    // past 0x2000.
    for (const char* command : {"", "X", "I ", "L 4 00", "L ? 00", "L 1 C8", "L 1 0c8", "M A 0000",
                                "b 1 0000 0080", "b 2 1f81 0080"}) {
        EXPECT_THAT(host.Ask(command), StartsWith("E")) << command;
    }
}

TEST_F(VirtualInstrument, ScanCountersGrowWhicheverWayTheMotorsRun) {
    host.Ask("M A 07d0 03e8", "ZM\r\n");
    // Two dummies now lead each scan, so 100 samples make 102 packets and the first real sample is
    // packet 2.
    host.Ask("S d 0002");
    // 100 samples of 9.92 ms, with a step back every 23 ticks in x and every 200 in y.
    const std::string packets = host.Scan("0064 0010 ffe9 ff38");

    // The counters are 16 bits wide and run on from one scan to the next.
    const auto advance = [](const std::string& to, int toPacket, const std::string& from,
                            int fromPacket, int offset) {
        // The mask makes the difference right across a wrap: from 0xFFF0 to 0x0010 it gives 0x20.
        return (Word(to, toPacket, offset) - Word(from, fromPacket, offset)) & 0xFFFF;
    };
    ASSERT_EQ(packets.size(), 102u * BareHost::kPacketBytes);
    EXPECT_EQ(Word(packets, 2, 0), 100);
    EXPECT_EQ(Word(packets, 101, 384), 0xFFFE);
    // There are 99 intervals of 9920 us between the first and last sample, and a step takes 23
    // ticks of 48 us: 982080 / 1104 gives 889 whole steps. In y it is 102.
    EXPECT_EQ(advance(packets, 101, packets, 2, 272), 99 * 9920 / (23 * 48));
    EXPECT_EQ(advance(packets, 101, packets, 2, 274), 99 * 9920 / (200 * 48));
    // The position has gone back by the steps of the 100 samples: 2000 - 898 = 1102 = 0x044e in x,
    // and 1000 - 103 = 897 = 0x0381 in y.
    EXPECT_EQ(host.Ask("I M"), "LYRA Position x: 044e y: 0381\r\n");

    // The whole of the first scan and the run-up of both: the dummies take 2 x 9.92 ms.
    const std::string next = host.Scan("0064 0010 ffe9 ff38");
    // The two quotients must be rounded down apart: 898 + 17 = 915, while a single division over
    // 102 periods would give 916.
    EXPECT_EQ(advance(next, 2, packets, 2, 272), 100 * 9920 / (23 * 48) + 2 * 9920 / (23 * 48));
    EXPECT_EQ(advance(next, 2, packets, 2, 274), 100 * 9920 / (200 * 48) + 2 * 9920 / (200 * 48));
}

TEST_F(VirtualInstrument, OnlyAMoveFeedsThePaper) {
    instrument.Insert(Sheet({200, 300}));
    host.Ask("M A 03e8 03e8", "ZM\r\n");
    host.Ask("m Y 0000 0064");
    // A y step is 0.02715 mm, so 0x64 = 100 steps count as 2.715 mm. The command only rewrites the
    // count: the paper still stands at the 27.15 mm of the first 1000 steps, as the true position
    // shows after the restart and the homing.
    EXPECT_NEAR(instrument.CountedPosition().y, 2.715, 1e-9);
    host.PulseDtr();
    host.ReadUntil("\r\n");
    host.Ask("m H 0000 0000", "ZMH\r\n");
    EXPECT_EQ(instrument.TruePosition().x, 0);
    EXPECT_NEAR(instrument.TruePosition().y, 27.15, 1e-9);

    EXPECT_TRUE(instrument.HasSheet());
    // 0xf830 is -2000 as a signed word, far enough back for the sheet to leave the instrument.
    host.Ask("M A 0000 f830", "ZM\r\n");
    EXPECT_FALSE(instrument.HasSheet());
}

TEST_F(VirtualInstrument, ARestartEndsAScanWhereItIs) {
    host.Send("S g 0064 0010 0017 0000");
    usleep(500'000);
    host.PulseDtr();
    EXPECT_EQ(host.ReadUntil("\r\n"), "LYRA ready\r\n");
    usleep(1'000'000);
    EXPECT_EQ(host.Read(), "");
    // In 500 ms, at 23 ticks of 48 us a step, the motor makes 452 steps. At about 0.0773 mm each
    // that is 35 mm, and the second of waiting after the restart has added nothing.
    EXPECT_NEAR(instrument.TruePosition().x, 35, 0.1);
}

TEST_F(VirtualInstrument, BusFaultsStrikeAtTheirTransferAndCanBeLifted) {
    const struct {
        BusFault fault;
        std::string struck;
        std::string next;
    } cases[] = {
        {BusFault::kFailedTransfer, "LIBUSB_ERROR_IO", kId},
        {BusFault::kLostRead, "", kId},
        {BusFault::kSilence, "", ""},
        {BusFault::kHang, "LIBUSB_ERROR_TIMEOUT", "LIBUSB_ERROR_TIMEOUT"},
    };
    const auto identify = [&] {
        host.Send("I");
        return host.Read();
    };
    for (const auto& [fault, struck, next] : cases) {
        SCOPED_TRACE(static_cast<int>(fault));
        // Three transfers pass before the fault strikes: the first Send and Read, and the second
        // Send. The second Read is the one that meets it.
        instrument.Arm(fault, 3);
        EXPECT_EQ(identify(), kId);
        EXPECT_EQ(identify(), struck);
        EXPECT_EQ(identify(), next);
        instrument.LiftFaults();
        // Only the end is compared, because text held back during the fault may come ahead of the
        // new reply.
        EXPECT_THAT(identify(), testing::EndsWith(kId));
    }
}

TEST_F(VirtualInstrument, AfterUnpluggingOnlyANewHandleWorks) {
    BareHost rival;
    EXPECT_EQ(libusb_claim_interface(rival.handle, 0), LIBUSB_ERROR_BUSY);

    instrument.Arm(BusFault::kUnplug, 1);
    EXPECT_EQ(host.Send("I"), LIBUSB_SUCCESS);
    EXPECT_EQ(host.Read(), "LIBUSB_ERROR_NO_DEVICE");
    // With the instrument gone from the list, a new host gets no handle.
    EXPECT_EQ(BareHost().handle, nullptr);
    instrument.LiftFaults();
    // Lifting the fault plugs the instrument in again, but a handle opened before the unplugging
    // stays dead.
    EXPECT_EQ(host.Send("I"), LIBUSB_ERROR_NO_DEVICE);

    BareHost fresh;
    fresh.Claim();
    fresh.Send("I");
    EXPECT_EQ(fresh.Read(), "") << "the bridge has forgotten its baud rate";
    // This claims the interface a second time, which libusb allows for the same handle.
    fresh.Connect();
    EXPECT_EQ(fresh.Ask("I"), kId);
}

TEST_F(VirtualInstrument, SplitsRepliesOnRequest) {
    host.Ask("I");
    instrument.GetDefects().splitRepliesAfter = 3;
    host.Send("m T 00ff 00b2");
    EXPECT_EQ(host.Read(), "ZMT");
    EXPECT_EQ(host.Read(), "\r\n");
}

TEST(VirtualNoise, RepeatsWithItsSeed) {
    const auto scan = [](std::uint32_t seed) {
        // A new instrument for each scan starts its noise from the seed again.
        const Instrument instrument({.seed = seed});
        BareHost host;
        host.Connect();
        host.Ask("L 1 40");
        return host.Scan("0008 0010 0000 0000");
    };
    // Comparing inside EXPECT_TRUE keeps a failure from printing the binary packets.
    EXPECT_TRUE(scan(7) == scan(7));
    EXPECT_FALSE(scan(7) == scan(8));
}

TEST(VirtualSensors, SeeAMarkWhereItsPlacementPutsIt) {
    constexpr Point kMark{30, 40};
    // Subtracted from PositionOf, this gives the place of the spectral head over the mark: 51.7 -
    // 12.5 = 39.2 mm and 41.0 + 2 = 43.0 mm, the second move below.
    constexpr Point kHeadOffset{12.5, -2};
    Instrument instrument({.headOffset = kHeadOffset, .noise = 0, .ledDrift = 0});
    Sheet sheet({200, 300});
    sheet.PrintRectangle(kMark, {4, 4}, Black());
    instrument.Insert(sheet, {.skew = 0.02, .shift = {1, 2}, .stretchY = 1.01});
    // Turning about x = 100 takes the mark 0.8 mm to the left and 1.4 mm back.
    EXPECT_NEAR(instrument.PositionOf(kMark).x, 9 + 12.5 + 30 + 1 - 0.8, 0.02);
    EXPECT_NEAR(instrument.PositionOf(kMark).y, 40.4 + 2 - 1.4, 0.02);

    BareHost host;
    host.Connect();
    host.Ask("L 1 78");
    host.Ask("S t 0008");
    // 51.7 and 37.0 mm: the mark lies from 2 to 6 mm ahead, under pixels 14 to 38.
    host.Ask("M A 029d 0553", "ZM\r\n");
    // The line sensor's pixels take one byte each, from offset 282 of the first packet.
    const std::string line = host.Scan("0001 0010 0000 0000").substr(282, 102);
    for (int pixel = 0; pixel < 102; ++pixel) {
        const bool isDark = static_cast<std::uint8_t>(line[pixel]) < 70;
        EXPECT_EQ(isDark, pixel >= 14 && pixel <= 38) << pixel;
    }

    // 39.2 and 43.0 mm put the spectral head over it. Black is a twentieth of paper.
    host.Ask("M A 01fb 0630", "ZM\r\n");
    const std::string packet = host.Scan("0001 0010 0000 0000");
    // Here the high byte comes first, unlike in the counters that Word reads. Leaving out the low
    // byte loses up to 255, which the tolerance of 400 covers.
    const int brightestHighByte = static_cast<std::uint8_t>(packet[4 + 2 * 62]);
    EXPECT_NEAR(brightestHighByte * 256, 1000 + 2300, 400);
}

}  // namespace
}  // namespace Virtual
