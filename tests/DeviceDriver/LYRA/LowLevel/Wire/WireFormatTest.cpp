/*
 * Pins down the bytes exchanged with the instrument, from USB setup packets up to the decoded
 * calibration record. A simulated wire records control requests and command frames and plays back
 * scripted replies, sample data and a memory image. The WireFormat fixture connects a CProtocol to
 * it and discards the frames of that connection, so a test sees just what its own calls send.
 * CalibrationImage builds a sealed memory image that tests load whole or damage on purpose.
 * Expected values are written out by hand or by formula, independently of the code under test.
 */
#include <gmock/gmock.h>

#include <bit>
#include <cmath>
#include <functional>

#include "DeviceDriver/LYRA/LowLevel/Failure.h"
#include "DeviceDriver/LYRA/LowLevel/Protocol.h"
#include "DeviceDriver/LYRA/LowLevel/SwDnLd.h"
#include "DeviceDriver/LYRA/LowLevel/USB.h"
#include "Utilities/Exceptions/Exceptions.h"
#include "WireInstrument.h"
#include "support/Caught.h"

namespace {

using testing::ElementsAreArray;
using Frames = std::vector<std::string>;

// Wraps each plain command in its frame, an escape character in front and CR LF behind, so the
// tables can list bare commands.
Frames FramesOf(const Frames& commands) {
    Frames frames;
    for (const std::string& command : commands) {
        frames.push_back(Wire::Frame(command));
    }
    return frames;
}

/// The result as text, or the failure's code and message.
std::string Outcome(const std::function<std::string()>& action) {
    std::string result;
    const Failure failure = FailureOf([&] { result = action(); });
    // A failure becomes "code text", which lets one table column hold results and failures alike.
    return failure == kSucceeds ? result : std::to_string(failure.first) + " " + failure.second;
}

TEST(WireUsb, ControlRequestsCarryTheFieldsOfTheirSetupPackets) {
    using Corvana::DeviceDriver::LYRA::LowLevel::Usb;
    using Corvana::Utilities::Exceptions::OSException;
    Wire::Instrument& wire = Wire::Reset();
    const auto usb = Usb::CreateInstance();
    // The bus lists a device of another maker first.
    EXPECT_STREQ(Caught<OSException>([] { Usb::CreateInstance()->Open(1); }).what(),
                 "No device found");
    usb->Open(0);
    EXPECT_EQ(wire.claimedInterface, Wire::Instrument::kInterface);

    char buffer[256] = {};
    usb->DeviceIo(5, 1, 2, 0, buffer, 0);
    // Request, value and index are too wide on purpose: 0x1FF is cut to 0xFF, 0x12345 to 0x2345
    // and 0x10002 to 0x0002. The fourth argument, 1, turns the request type from 0x40 into 0xC0,
    // that is from sending to receiving.
    usb->DeviceIo(0x1FF, 0x12345, 0x10002, 1, buffer, 4);
    // A string descriptor has two bytes in front and two for each character, so "W0815" takes 2 +
    // 5 * 2 = 12 bytes, the length asked for in the last request.
    usb->GetSerialNumber(buffer);
    EXPECT_STREQ(buffer, "W0815");
    // Vendor requests out and in; then the device descriptor, and the serial number's string
    // descriptor, first its length and then all of it.
    const std::vector<Wire::Setup> expected{{0x40, 5, 1, 2, 0},
                                            {0xC0, 0xFF, 0x2345, 0x0002, 4},
                                            {0x80, 6, 0x0100, 0, 18},
                                            {0x80, 6, 0x0303, 0x0409, 2},
                                            {0x80, 6, 0x0303, 0x0409, 12}};
    EXPECT_EQ(wire.controls, expected);
    usb->Close();
    EXPECT_EQ(wire.claimedInterface, -1);
}

// Members are initialized in the order they are declared, so the wire is reset before the protocol
// object is made, and the constructor's body connects when both are ready.
struct WireFormat : testing::Test {
    WireFormat() {
        protocol.Connect();
        protocol.SetScanParameter(defaults);
        // Drops the frames sent by connecting and setting the parameters.
        wire.TakeFrames();
    }

    // Frames recorded before the action are thrown away first, so the result holds what the action
    // sent and nothing older.
    Frames Sent(const std::function<void()>& action) {
        wire.TakeFrames();
        action();
        return wire.TakeFrames();
    }

    Wire::Instrument& wire = Wire::Reset();
    // These values can be recognized in the frames: 6 in "S t 0006", 5 in "S d 0005", 120 in "L 1
    // 78", and 16 as the second field of "S g".
    const TScanParam defaults{.spmIntegTime = 16,
                              .nbrUnusedSpectr = 5,
                              .ledSelection = 1,
                              .led1Value = 120,
                              .lineSensorIntegTime = 6};
    CProtocol protocol;
};

TEST_F(WireFormat, ConnectingSetsUpTheConverterAndRestartsTheMicroprocessor) {
    // The fixture has already connected once, so its records must go before the connection under
    // test.
    wire.controls.clear();
    wire.readCapacities.clear();
    protocol.Connect();

    // Vendor requests to the device, without a data stage: reset the port, baud rate divisor
    // 2 + 3/8, 8 data bits with 2 stop bits, RTS/CTS; then DTR off, on, off, and RTS on.
    const std::vector<Wire::Setup> expected{{0x40, 0, 0, 0, 0},      {0x40, 3, 2, 1, 0},
                                            {0x40, 4, 0x1008, 0, 0}, {0x40, 2, 0, 0x0100, 0},
                                            {0x40, 1, 0x0100, 0, 0}, {0x40, 1, 0x0101, 0, 0},
                                            {0x40, 1, 0x0100, 0, 0}, {0x40, 1, 0x0202, 0, 0}};
    EXPECT_EQ(wire.controls, expected);
    EXPECT_EQ(wire.claimedInterface, Wire::Instrument::kInterface);
    EXPECT_THAT(wire.TakeFrames(), ElementsAreArray({"\x1BI\r\n"}));
    EXPECT_FALSE(wire.readCapacities.empty());
    // Each read asks for the same large capacity, however short the expected answer is.
    EXPECT_THAT(wire.readCapacities, testing::Each(16384));
    EXPECT_EQ(wire.wrongEndpoints, 0);

    // Neither the start line nor the answer to "I" is taken for the reply of the next command.
    wire.id = "LYRA sn 10471 v03.02";
    // The id was changed after connecting, so a leftover answer to the first "I" would show up
    // here as the old id.
    EXPECT_EQ(protocol.GetId(), wire.id);
}

TEST_F(WireFormat, EachCommandIsOneFrameWithFixedWidthLowerCaseHex) {
    int x = 0;
    int y = 0;
    unsigned char bytes[128];
    CProtocol& p = protocol;
    // The rows share one protocol object and run in order, so state carries over. Lamp 1 is
    // selected in the first row, hence "L 1 c8" goes out alone, while changing to lamp 2 sends "L
    // 0 00" first. Negative positions are 16-bit two's complement, -2 giving fffe, and 44000 is
    // sent as abe0. A line sensor offset instead has its sign in the top bit: -3 becomes 83,
    // placed before the gain 05 as 8305.
    const std::pair<std::function<void()>, Frames> cases[]{
        {[&] {
             p.Connect();
             p.SetScanParameter(defaults);
         },
         {"I", "S t 0006", "T I 0000", "T S 0000", "T l 0000", "T m 0000", "T r 0000", "S d 0005",
          "L 0 00", "L 1 78"}},
        {[&] { p.GetId(); }, {"I"}},
        {[&] { p.GetChipId(bytes); }, {"I C"}},
        {[&] { p.GetXyPosSteps(x, y); }, {"I M"}},
        {[&] { p.SetMotorPwr(true); }, {"m T 00ff 00b2"}},
        {[&] { p.SetMotorPwr(false); }, {"m T 0000 0000", "m F 0000 0000"}},
        {[&] { p.SearchHome(); }, {"m H 0000 0000"}},
        {[&] {
             // The home search depends on the firmware version found by the last GetId: with this
             // one the first field is 0x19 = 25 instead of 0.
             wire.id = "LYRA sn 10471 v03.02";
             p.GetId();
             p.SearchHome();
         },
         {"I", "m H 0019 0000"}},
        {[&] { p.SetYPosSteps(-2); }, {"m Y 0000 fffe"}},
        {[&] { p.SetYPosSteps(44000); }, {"m Y 0000 abe0"}},
        {[&] { p.MoveAbsXySteps(-1, 300); }, {"I M", "M A ffff 012c"}},
        {[&] { p.SetStatusLed(LED_RED); }, {"L r 00"}},
        {[&] { p.SetStatusLed(LED_GREEN); }, {"L g 00"}},
        {[&] { p.SetStatusLed(LED_BLUE); }, {"L b 00"}},
        {[&] { p.SetStatusLed(LED_OFF); }, {"L K 00"}},
        {[&] { p.SetLedParam(1, 200); }, {"L 1 c8"}},
        {[&] { p.SetLedParam(2, 10); }, {"L 0 00", "L 2 0a"}},
        {[&] { p.SetLedParam(4, 255); }, {"L 0 00", "L R ff"}},
        {[&] { p.SetLedParam(0, 0); }, {"L 0 00", "L 0 00"}},
        {[&] { p.InitCmosLine(); }, {"T I 0000"}},
        {[&] { p.SetCmosLineGainAndOffs(5, -3); },
         {"T S 0000", "T l 8305", "T m 8305", "T r 8305"}},
        {[&] { p.SetCmosLineGainAndOffs(31, -127); },
         {"T S 0000", "T l ff1f", "T m ff1f", "T r ff1f"}},
        {[&] { p.SetCmosLineGainAndOffs(26, 100); },
         {"T S 0000", "T l 641a", "T m 641a", "T r 641a"}},
        {[&] { p.SetLineSensorIntegTime(12); }, {"S t 000c"}},
        {[&] { p.Scan(0, 0, 0, nullptr); }, {"S g 0000 0010 0000 0000"}},
        {[&] {
             // One sample needs room for one packet; the row above asks for none and passes a null
             // pointer. The X position -23 is sent as ffe9.
             TPacket packet;
             p.Scan(1, -23, 300, &packet);
         },
         {"S g 0001 0010 ffe9 012c"}},
        {[&] { p.SetScanDelayForRgb(10, 20, 300); },
         {"S K 0000", "S R 000a", "S G 0014", "S B 012c"}},
        {[&] { p.ReadBlockBinary(2, 0x1F80, 128, bytes); }, {"b 2 1f80 0080"}},
        {[&] { p.SetNbrDummySamples(8); }, {"S d 0008"}}};

    for (const auto& [action, commands] : cases) {
        // The last command of the row labels a failure.
        EXPECT_EQ(Sent(action), FramesOf(commands)) << commands.back();
    }
}

TEST_F(WireFormat, RepliesAreReadFromPacketsWithoutTheirStatusBytes) {
    int x = 0;
    int y = 0;
    // Both coordinates are signed 16-bit numbers in the reply: 0012 and fffe give "18 -2", and
    // 8000 gives -32768.
    const auto position = [&] {
        protocol.GetXyPosSteps(x, y);
        return std::to_string(x) + " " + std::to_string(y);
    };
    // Prints the eight bytes in decimal, in the order of the reply. Upper and lower case digits
    // are both accepted, so "28" gives 40 and "b3" gives 179.
    const auto chipId = [&] {
        unsigned char id[8];
        protocol.GetChipId(id);
        std::string text;
        for (const unsigned char byte : id) {
            text += std::to_string(byte) + " ";
        }
        return text;
    };
    // Gives calls without a result the text "done", so they fit the table's action type.
    const auto none = [](const std::function<void()>& action) {
        return [action] {
            action();
            return std::string("done");
        };
    };
    // 62 bytes of the line in the first packet of the read, the rest in the second.
    const std::string longId = "LYRA sn 10471 v02.10 " + std::string(49, '-') + " 2006-07-18";
    // A home search is answered by two lines, "AMH" as acknowledgement and "ZMH" when it has
    // finished. They may come in one read or be split anywhere, even with an empty read between.
    // An "E3" after the acknowledgement is the instrument's own error, whereas "ZMH" without "AMH"
    // is an acknowledgement error that quotes two characters of the line.
    const struct {
        std::string command;
        // One element for each read; an empty string is a read that brings no text, and an empty
        // list leaves the command unanswered.
        std::vector<std::string> reads;
        std::function<std::string()> action;
        std::string expected;
    } cases[]{
        {"I", {longId + "\r\n"}, [&] { return protocol.GetId(); }, longId},
        {"I M", {"LYRA at position 00", "12, y=fffe\r\n"}, position, "18 -2"},
        {"I M", {"LYRA at position 00B2, y=8000\r\n"}, position, "178 -32768"},
        {"I C", {"LYRA Chip id 28A23C00000F01b3\r\n"}, chipId, "40 162 60 0 0 15 1 179 "},
        {"m H", {"AMH\r\nZMH\r\n"}, none([&] { protocol.SearchHome(); }), "done"},
        {"m H", {"AMH\r", "", "\nZMH\r\n"}, none([&] { protocol.SearchHome(); }), "done"},
        {"m H",
         {"AMH\r\n", "E3\r\n"},
         none([&] { protocol.SearchHome(); }),
         "14027 SearchHome failed \r\nExx error: E3\n"},
        {"m H",
         {"ZMH\r\n"},
         none([&] { protocol.SearchHome(); }),
         "14027 SearchHome failed \r\nAck error: ZM\n"},
        {"L ",
         {"\r\n"},
         none([&] { protocol.SetStatusLed(LED_GREEN); }),
         "14027 SetStatusLed failed \r\nAck error: \n"},
        {"I",
         {},
         [&] { return protocol.GetId(); },
         "14001 GetId failed \r\nTimeout during read from device"},
    };
    for (const auto& c : cases) {
        wire.Script(c.command, c.reads);
        EXPECT_EQ(Outcome(c.action), c.expected) << c.reads.size() << " reads for " << c.command;
        // A case that fails early may leave pieces unread, and they would be taken for the next
        // case's reply.
        wire.pieces.clear();
    }

    // A quiet line costs 16 ms a read, so an answer has 62 reads to come in.
    wire.Script("I", {});
    wire.readCapacities.clear();
    Outcome([&] { return protocol.GetId(); });
    // 62 reads of 16 ms make 992 ms.
    EXPECT_EQ(wire.readCapacities.size(), 62u);
}

TEST_F(WireFormat, SamplePacketsDecodeByTheirLayout) {
    // More than 255 samples, so that the high bytes of the sync words count.
    constexpr int kSamples = 300;
    std::vector<TPacket> packets(kSamples);
    // 300 samples are sent as 012c. The packets are filled by this same call, and the loop below
    // examines them.
    EXPECT_EQ(Sent([&] { protocol.Scan(kSamples, -23, 0, packets.data()); }),
              FramesOf({"S g 012c 0010 ffe9 0000"}));

    // Between samples 28 and 29 the X counter passes 0x8000: 0x7F00 + 252 is 0x7FFC and 0x7F00 +
    // 261 is 0x8005. A counter treated as signed would go wrong there.
    for (const int k : {0, 1, 28, 29, 150, kSamples - 1}) {
        SCOPED_TRACE(k);
        const TPacket& packet = packets[k];
        // The head sync counts the samples still to come, from 300 down to 1, and the tail sync is
        // its complement: for the first packet 0x012C and 0xFED3.
        EXPECT_EQ(packet.headSync, kSamples - k);
        EXPECT_EQ(packet.tailSync, 0xFFFF - (kSamples - k));
        for (const int pixel : {0, 1, 133}) {
            EXPECT_EQ(packet.spectralPixels[pixel],
                      (pixel * 0x0123 + k * 0x0011 + 0x0A0D) & 0xFFFF);
        }
        EXPECT_EQ(packet.stepCounterX, (0x7F00 + 9 * k) & 0xFFFF);
        // Wraps to 0 at sample 16, so the later samples show that the counter is taken as 16 bits.
        EXPECT_EQ(packet.stepCounterY, (0xFFF0 + k) & 0xFFFF);
        EXPECT_EQ(packet.lineSensorData[0], k & 0xFF);
        EXPECT_EQ(packet.lineSensorData[101], (505 + k) & 0xFF);
    }

    // Sync words with their bytes in the other order.
    const auto swapped = [](int at) {
        // Five dummy packets lead the stream, matching the five unused spectra in the fixture's
        // parameters.
        std::string data;
        for (int i = 0; i < 5; ++i) {
            data += Wire::DummyPacket();
        }
        for (int k = 0; k < kSamples; ++k) {
            std::string packet = Wire::SamplePacket(kSamples, k);
            // For the first packet, 0x012C turns into 0x2C01, which no longer fits the expected
            // count.
            std::swap(packet[at], packet[at + 1]);
            data += packet;
        }
        return data;
    };
    // The head sync sits at byte 0 of a packet and the tail sync at byte 384.
    const std::pair<std::string, std::string> damaged[]{{swapped(0), "wrong head sync \r\n"},
                                                        {swapped(384), "wrong tail sync \r\n"}};
    for (const auto& [data, reason] : damaged) {
        wire.scanData = data;
        // The text reports the packet counts before the reason, so both damaged streams share the
        // same beginning.
        EXPECT_EQ(FailureOf([&] { protocol.Scan(kSamples, 0, 0, packets.data()); }),
                  Failure(14009, "Scan failed \r\ntp: 5 unused: 5 used: 300 \r\n" + reason));
    }
}

/// Every field of a calibration image at its address, big-endian, with values inside its limits.
struct CalibrationImage {
    // Number of weights in each band's row of the two matrices.
    static constexpr int kRow = 13;

    CalibrationImage() {
        Put(16, {0xA2, 0x3C, 0x00, 0x00, 0x0F, 0x01});
        Put(22, 4, 0x0A0B0C0D);
        Text(26, "0612");
        Text(30, "E5\r\nZb\r\n");  // Nothing reads it, so it may hold any bytes.
        Put(38, 4, 0x00C0FFEE);
        // The lowest bit marks a UV LED: 0x0011 has one and 0x0010 does not.
        Put(42, 2, 0x0011);
        Put(256, 2, 60000);
        Floats(258, {1.5e-6f, -2.0e-11f});
        Floats(272, {0.08f, 0.0271f, 0.31f, -0.05f});
        Floats(288, {0.1f, 0.2f, 0.4f, 0.5f, 0.25f, 2.5f});
        Put(312, {3, 40, 41, 60, 61, 98});
        Floats(320, {12.25f, -0.75f});
        Put(896, 1, kRow);
        // The 36 bands have their first pixels and weights in two sets, one for reflection and one
        // for emission. The emission set starts 4 pixels later and has its weights in reverse, so
        // a loader that mixed them up would be noticed.
        for (int band = 0; band < 36; ++band) {
            Floats(384 + 4 * band, {WhiteTile(band)});
            Put(900 + band, 1, FirstPixel(band));
            Put(3328 + band, 1, FirstPixel(band) + 4);
            for (int k = 0; k < kRow; ++k) {
                Floats(1024 + 4 * (band * kRow + k), {Weight(band, k)});
                Floats(3584 + 4 * (band * kRow + k), {Weight(band, kRow - 1 - k)});
            }
            Floats(5888 + 4 * band, {Sensitivity(band)});
            Floats(6032 + 4 * band, {UvCorrection(band)});
        }
        Floats(3364, {5000.0f, 50000.0f, 385.0f});
        // Has to come last, because the checksum covers the fields written above.
        Seal();
    }

    // Runs from 6 to 111. With the emission shift of 4 and 13 weights, the last pixel used is 111
    // + 4 + 12 = 127, still inside a spectrum whose pixels go up to 133.
    static int FirstPixel(int band) { return 6 + 3 * band; }
    static float WhiteTile(int band) { return 0.8f + 0.005f * static_cast<float>(band); }
    static float Sensitivity(int band) { return 1500.0f + 100.0f * static_cast<float>(band); }
    static float UvCorrection(int band) { return 1.0f + 0.01f * static_cast<float>(band); }
    /// A row's weights add up to 1, and differ from row to row and from place to place.
    static float Weight(int band, int k) {
        // k - 6 runs from -6 to 6, so the added terms cancel over a row and leave the sum at 1.
        // The factor band + 1 makes each row differ.
        return 1.0f / kRow + static_cast<float>((k - kRow / 2) * (band + 1)) * 1e-5f;
    }

    // Writes the highest byte first: for width 2 and value 0x0011 the shifts are 8 and 0, which
    // gives 00 and then 11.
    void Put(std::size_t at, std::size_t width, std::uint32_t value) {
        for (std::size_t i = 0; i < width; ++i) {
            bytes[at + i] = static_cast<std::uint8_t>(value >> 8 * (width - 1 - i));
        }
    }
    void Put(std::size_t at, std::initializer_list<std::uint8_t> values) {
        std::copy(values.begin(), values.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    }
    void Floats(std::size_t at, std::initializer_list<float> values) {
        for (const float value : values) {
            // Stores the bit pattern of the float, so the loaded value can be compared exactly,
            // without a tolerance.
            Put(at, 4, std::bit_cast<std::uint32_t>(value));
            at += 4;
        }
    }
    void Text(std::size_t at, const std::string& text) {
        // Copies the characters alone; no terminating zero is written.
        std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    }
    /// Sums from behind the checksum to the end of the address range, which lies past the
    /// memory: whatever is not read counts as erased.
    void Seal() {
        // The header takes bytes 0 to 11: first address, last address and sum, four bytes each.
        // Summing starts at 12, so the sum does not include itself.
        constexpr std::uint32_t kFirst = 12;
        constexpr std::uint32_t kLast = 0x7FFF;
        Put(0, 4, kFirst);
        Put(4, 4, kLast);
        // The range has 32768 addresses and the memory 8192, so 24576 missing bytes count as 0xFF
        // each, which makes 6266880 before the real bytes are added.
        std::uint32_t sum = (kLast + 1 - 8192) * 0xFF;
        for (std::size_t i = kFirst; i < bytes.size(); ++i) {
            sum += bytes[i];
        }
        Put(8, 4, sum);
    }

    // The parentheses matter: braces would make a vector of two elements. Bytes that are not
    // written keep 0xFF, like erased memory.
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(8192, 0xFF);
};

TEST_F(WireFormat, TheCalibrationImageIsReadInBlocksAndEachFieldFromItsAddress) {
    wire.memory = CalibrationImage().bytes;
    CSwDnLd loader;
    loader.protocol = &protocol;
    TSpmCalib calib;
    Frames blocks;
    // 8192 bytes in steps of 128 make 64 requests, from address 0000 to 1f80.
    for (int address = 0; address < 8192; address += 128) {
        blocks.push_back("b 2 " + Wire::Hex4(address) + " 0080");
    }
    // Loads the record and checks the requests in one go; the expectations below look at what this
    // call stored in calib.
    EXPECT_EQ(Sent([&] { loader.LoadCalDataFromUp(calib); }), FramesOf(blocks));

    EXPECT_THAT(calib.chipId, ElementsAreArray({0xA2, 0x3C, 0x00, 0x00, 0x0F, 0x01}));
    EXPECT_EQ(calib.serialNumber, 0x0A0B0C0Du);
    EXPECT_EQ(std::string(calib.calibrationDate.begin(), calib.calibrationDate.end()), "0612");
    EXPECT_EQ(std::string(calib.calibrationInfo.begin(), calib.calibrationInfo.end()),
              "E5\r\nZb\r\n");
    EXPECT_EQ(calib.whiteTileId, 0x00C0FFEEu);
    EXPECT_EQ(calib.optionCode, 0x0011u);
    EXPECT_EQ(calib.maxUsefulADCvalue, 60000);
    EXPECT_EQ(calib.linCorrQ, 1.5e-6f);
    EXPECT_EQ(calib.linCorrC, -2.0e-11f);
    EXPECT_EQ(calib.microstepX, 0.08f);
    EXPECT_EQ(calib.microstepY, 0.0271f);
    EXPECT_EQ(calib.microstepOffsetX, 0.31f);
    EXPECT_EQ(calib.microstepOffsetY, -0.05f);
    EXPECT_THAT(calib.paperDetLevel, ElementsAreArray({0.1f, 0.2f, 0.4f, 0.5f, 0.25f, 2.5f}));
    EXPECT_THAT(calib.paperDetRefPixel, ElementsAreArray({3, 40, 41, 60, 61, 98}));
    EXPECT_EQ(calib.spmOffsetX, 12.25f);
    EXPECT_EQ(calib.spmOffsetY, -0.75f);
    EXPECT_EQ(calib.nbr10nmCalCoeff, CalibrationImage::kRow);
    EXPECT_EQ(calib.uvLedPwr, 5000.0f);
    EXPECT_EQ(calib.uvLedRefPwr, 50000.0f);
    EXPECT_EQ(calib.uvLedWavelength, 385.0f);
    for (int band = 0; band < 36; ++band) {
        SCOPED_TRACE(band);
        EXPECT_EQ(calib.whiteRef[band], CalibrationImage::WhiteTile(band));
        EXPECT_EQ(calib.firstPix[band], CalibrationImage::FirstPixel(band));
        EXPECT_EQ(calib.firstPixEmission[band], CalibrationImage::FirstPixel(band) + 4);
        EXPECT_EQ(calib.spectralSensitivity[band], CalibrationImage::Sensitivity(band));
        EXPECT_EQ(calib.uvCorrection[band], CalibrationImage::UvCorrection(band));
        // The first, a middle and the last weight of each row are enough to reveal a wrong row
        // length or order.
        for (const int k : {0, 7, CalibrationImage::kRow - 1}) {
            const int at = band * CalibrationImage::kRow + k;
            EXPECT_EQ(calib.calMat[at], CalibrationImage::Weight(band, k));
            // The emission weights were stored in reverse, so the index is mirrored.
            EXPECT_EQ(calib.calMatEmission[at],
                      CalibrationImage::Weight(band, CalibrationImage::kRow - 1 - k));
        }
    }
    // The element behind the 36 * 13 = 468 weights in use must be zero. The image holds erased
    // bytes there, which would load as not-a-number.
    EXPECT_EQ(calib.calMat[36 * CalibrationImage::kRow], 0.0f);
}

TEST_F(WireFormat, ACalibrationImageMayLackItsOptionsOrBeDamaged) {
    CalibrationImage plain;
    plain.Put(42, 2, 0x0010);                      // No UV LED, so no UV values.
    plain.Put(320, 4, 0xFFFFFFFF);                 // No head offset stored ...
    plain.Floats(324, {5.0f});                     // ... so this one is not read.
    plain.Floats(5888 + 4 * 35, {std::nanf("")});  // Checked only with a UV LED.
    // The changes above made the sum from the constructor stale, so it is calculated again.
    plain.Seal();

    CalibrationImage negativePixel;
    // The last of the six pixel bytes becomes 0xFF. The image is sealed again, so the checksum
    // fits and the range check is what has to refuse it.
    negativePixel.Put(312 + 5, 1, 0xFF);
    negativePixel.Seal();
    CalibrationImage erased;
    erased.Put(0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    CalibrationImage emptyRange;
    // The last address equals the first, 12, and such a range is refused.
    emptyRange.Put(4, 4, 12);
    CalibrationImage wrongSum;
    // Changed after sealing, so the last byte falls from 0xFF to 0xFE and the stored sum is one
    // too high. This also shows that the sum reaches the final byte of the memory.
    wrongSum.bytes[8191] ^= 1;

    // One record is shared by all loads, so the checks after a load see what that load left in it.
    TSpmCalib calib;
    const auto load = [&](const CalibrationImage& image) {
        wire.memory = image.bytes;
        CSwDnLd loader;
        loader.protocol = &protocol;
        return FailureOf([&] { loader.LoadCalDataFromUp(calib); });
    };
    EXPECT_EQ(load(plain), kSucceeds);
    // With the erased pattern in the X offset, both offsets take their defaults, 11.84 and 0, and
    // the 5.0 stored for Y is ignored.
    EXPECT_EQ(calib.spmOffsetX, 11.84f);
    EXPECT_EQ(calib.spmOffsetY, 0.0f);
    // The image still contains UV values, 5000 for the power among them, but without the option
    // bit they are reported as zero.
    EXPECT_EQ(calib.uvLedPwr, 0.0f);
    EXPECT_EQ(calib.uvLedRefPwr, 0.0f);
    EXPECT_EQ(calib.uvLedWavelength, 0.0f);
    EXPECT_THAT(calib.uvCorrection, testing::Each(0.0f));

    const std::pair<CalibrationImage, std::string> damaged[]{
        {negativePixel, "calib data paperDet. refpixel out of limit \r\n"},
        {erased, "invalid calib data"},
        {emptyRange, "invalid calib data"},
        {wrongSum, "calib data checksum error"}};
    for (const auto& [image, reason] : damaged) {
        EXPECT_EQ(load(image), Failure(14028, "load calib data from uP failed \r\n" + reason));
    }
    // A record that fails its check keeps what was read, the sign of a pixel byte included.
    load(negativePixel);
    // The byte 0xFF is read as signed, hence -1 and not 255.
    EXPECT_EQ(calib.paperDetRefPixel[5], -1);
}

}  // namespace
