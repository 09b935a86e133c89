/*
 * Tests the serial channel over USB against a scripted device that hands out prepared bulk reads
 * and records the writes. Opening the channel obtains the script through the replaced factory at
 * the end, which also leaves a pointer to it for the tests. Arrive queues reads with their status
 * bytes, Line and Data take them out again through the channel, and whatever a call leaves over is
 * seen by the next one. Counting the reads shows how long the channel waits, without a real clock.
 */
#include "DeviceDriver/LYRA/LowLevel/SerialUSB.h"

#include <gtest/gtest.h>

#include <deque>
#include <numeric>

#include "Utilities/Exceptions/CommunicationException.h"
#include "support/Caught.h"

namespace Corvana::DeviceDriver::LYRA::LowLevel {
namespace {

using namespace std::string_literals;
using Corvana::Utilities::Exceptions::OSException;
using Corvana::Utilities::Tools::SmartPointer;

const std::string kStatus = "\x01\x60";
const std::string kTimeout = "Timeout during read from device";

/// Delivers the bulk reads it is given, status bytes and all, and then those of a quiet line.
struct ScriptedUsb : Usb {
    // The length is the room in the buffer on entry and the number of delivered bytes on return.
    // Once the script is used up, each read brings two status bytes and no data, so a waiting call
    // runs into its timeout instead of blocking.
    void Read(short pipe, unsigned char* buffer, long* length) override {
        EXPECT_EQ(pipe, 1);
        EXPECT_EQ(*length, 16384);
        ++readCount;
        const std::string bytes = reads.empty() ? kStatus : reads.front();
        if (!reads.empty()) reads.pop_front();
        *length = std::copy(bytes.begin(), bytes.end(), buffer) - buffer;
    }
    void Write(short pipe, const unsigned char* buffer, long length) override {
        EXPECT_EQ(pipe, 2);
        writes.emplace_back(buffer, buffer + length);
    }
    void Close() override { throw OSException("Unable to close interface", VELA_HERE); }

    void GetNumberOfDevices(short&) override {}
    std::vector<std::string> GetDevicePathNames() override { return {}; }
    void Open(const std::string&) override {}
    void Open(short) override {}
    void DeviceIo(short, unsigned long, unsigned long, char, char*, short) override {}
    void Abort(short) override {}
    void GetSerialNumber(char*) override {}

    std::deque<std::string> reads;
    std::vector<std::string> writes;
    int readCount = 0;
};

// Set by the factory and owned by the smart pointer it returns, so it may be used only while the
// channel of the running test lives.
ScriptedUsb* usb = nullptr;

// Its destruction also shows that a failing close stays inside the channel.
struct SerialUsbTest : testing::Test {
    SerialUsbTest() { channel.OpenDevice(0); }

    /// One read for each piece.
    static void Arrive(const std::vector<std::string>& pieces) {
        for (const std::string& piece : pieces) {
            // Every packet of 64 bytes starts with its own two status bytes, which leaves 62 for
            // data. An empty piece becomes a read with status bytes alone.
            std::string read = kStatus + piece.substr(0, 62);
            for (std::size_t i = 62; i < piece.size(); i += 62) {
                read += kStatus + piece.substr(i, 62);
            }
            usb->reads.push_back(read);
        }
    }

    std::string Line(const std::string& prefix = "", int timeoutMs = 1000) {
        // Starts with old text so that a call which appends, or leaves the string alone, is
        // noticed.
        std::string line = "stale";
        channel.ReadString(line, prefix, timeoutMs);
        return line;
    }

    std::string Data(int n, int timeoutMs = 1000) {
        std::vector<unsigned char> bytes(n);
        channel.ReadData(bytes.data(), n, timeoutMs);
        return {bytes.begin(), bytes.end()};
    }

    template <class Action>
    static std::string FailureOf(Action action) {
        return Caught<CommunicationException>(action).what();
    }

    SerialUsb channel;
};

TEST_F(SerialUsbTest, FramesACommandInOneTransfer) {
    channel.WriteString("I");
    EXPECT_EQ(usb->writes, std::vector{"\x1bI\r\n"s});
}

// In a line the lone CR is dropped and the zero byte becomes the digit 0, giving "Ab0". The block
// runs through all byte values, CR, LF and zero included, and must come out unchanged. A null
// buffer skips its 112 bytes, leaving 500 - 112 = 388. The 510 bytes span nine packets of a single
// read, so the rest has to be kept between calls.
TEST_F(SerialUsbTest, LinesAndBinaryDataShareOneRead) {
    std::string block(500, 0);
    std::iota(block.begin(), block.end(), 0);
    Arrive({"A\rb\0\r\n"s + block + "Zb\r\n"});

    EXPECT_EQ(Line("Ab"), "Ab0");
    channel.ReadData(nullptr, 112, 1000);
    EXPECT_EQ(Data(388), block.substr(112));
    EXPECT_EQ(Line("Zb"), "Zb");
    EXPECT_EQ(usb->readCount, 1);
}

TEST_F(SerialUsbTest, AReadOrPacketShorterThanTheStatusHeaderCarriesNothing) {
    const std::string full(62, 'x');
    // Nothing, half a header, a full packet followed by half a header, one followed by an empty
    // packet, and a last byte: 62 + 62 + 1 = 125.
    usb->reads = {"", "\x01", kStatus + full + "\x01", kStatus + full + kStatus, kStatus + "y"};
    EXPECT_EQ(Data(125), full + full + "y");
}

TEST_F(SerialUsbTest, AGoodReplyMayBeSplitAnywhere) {
    const std::string reply = "\x1bLYRA-END\r\n";
    for (std::size_t cut = 1; cut < reply.size(); ++cut) {
        Arrive({reply.substr(0, cut), "", reply.substr(cut)});
        EXPECT_EQ(Line("\x1bLYRA-END"), "\x1bLYRA-END") << cut;
    }
}

// The error is recognised although its E arrives alone and E is the expected prefix. The message
// holds two characters, the rest of that line is dropped, and the next line stays readable.
TEST_F(SerialUsbTest, AnErrorReplyKeepsWhatFollowsIt) {
    Arrive({"E", "57\r\nZL\r\n"});
    EXPECT_EQ(FailureOf([&] { Line("E"); }), "Exx error: E5\n");
    EXPECT_EQ(Line(), "ZL");
}

// A wrong prefix throws away the cached line as well as the next five reads, so the sixth is the
// first to be seen. Its second, empty line then fails with no characters to report.
TEST_F(SerialUsbTest, AWrongReplyDrainsFiveReads) {
    Arrive({"ZMH\r\ncached\r\n", "1\n", "2\n", "3\n", "4\n", "5\n", "6\n\r\n"});
    EXPECT_EQ(FailureOf([&] { Line("AMH"); }), "Ack error: ZM\n");
    EXPECT_EQ(Line(), "6");
    EXPECT_EQ(FailureOf([&] { Line("AMH"); }), "Ack error: \n");
}

// The attempts are the budget divided by 16, cut towards zero, where a quotient of 0 still buys
// one: 100 / 16 = 6, -15 / 16 = 0 gives one, and -16 / 16 = -1 gives none.
TEST_F(SerialUsbTest, ABudgetBuysOneAttemptForEachSixteenMilliseconds) {
    const std::pair<int, int> cases[]{{-16, 0}, {-15, 1}, {0, 1}, {31, 1}, {100, 6}, {1000, 62}};
    for (const auto& budget : cases) {
        usb->readCount = 0;
        EXPECT_EQ(FailureOf([&] { Line("", budget.first); }), kTimeout);
        EXPECT_EQ(usb->readCount, budget.second) << budget.first << " ms";
    }
}

// The prefix has matched, but the budget ends after three reads, one short of the read with the
// line end.
TEST_F(SerialUsbTest, ALineIsNeverReturnedWithoutItsEnd) {
    Arrive({"LYRA", " 12", "3", "4\r\n"});
    EXPECT_EQ(FailureOf([&] { Line("LYRA", 32); }), kTimeout);
    EXPECT_EQ(usb->readCount, 3);
}

// The first read and 21 more make 22, the last of them bringing the LF. With one more the retry
// limit ends the call, not the time, as the different message shows.
TEST_F(SerialUsbTest, ALineMayBeContinuedTwentyOneTimes) {
    Arrive(std::vector(21, "x"s));
    Arrive({"\n"});
    EXPECT_EQ(Line(), std::string(21, 'x'));

    Arrive(std::vector(22, "x"s));
    Arrive({"\n"});
    EXPECT_EQ(FailureOf([&] { Line(); }), "String was not terminated by CR LF (too many retries)");
}

// The three bytes of the failed read are gone, or the second call would have its two at once. That
// one has a single attempt, which brings only one byte.
TEST_F(SerialUsbTest, BinaryDataThatStopsOrTricklesFails) {
    Arrive({"abc"});
    EXPECT_EQ(FailureOf([&] { Data(4); }), kTimeout);
    Arrive({"a", "b"});
    EXPECT_EQ(FailureOf([&] { Data(2, 15); }), "Unable to get binary data");
}

TEST_F(SerialUsbTest, TheResetLeavesNothingOfItsOwnExchange) {
    Arrive({"started\r\n", "LYRA an", "swer\r\n", "ZL\r\n"});
    channel.ResetUp();
    EXPECT_EQ(usb->writes, std::vector{"\x1bI\r\n"s});
    EXPECT_EQ(Line(), "ZL");

    EXPECT_EQ(FailureOf([&] { channel.ResetUp(); }), kTimeout);
}

// The answer takes 21 reads and one for its line end, the same 22 that a line may take.
TEST_F(SerialUsbTest, TheResetDropsAnAnswerInAsManyReadsAsALineMayTake) {
    Arrive({"started\r\n"});
    Arrive(std::vector(21, "x"s));
    Arrive({"\r\n", "ZL\r\n"});
    channel.ResetUp();
    EXPECT_EQ(Line(), "ZL");
}

TEST(ClosedSerialUsb, RefusesEveryExchange) {
    SerialUsb channel;
    std::string line;
    const std::function<void()> actions[]{
        [&] { channel.InitCom(); }, [&] { channel.ResetUp(); }, [&] { channel.WriteString("I"); },
        [&] { channel.ReadString(line, "", 16); }, [&] { channel.ReadData(nullptr, 1, 16); }};
    for (const auto& action : actions) {
        EXPECT_STREQ(Caught<CommunicationException>(action).what(),
                     "Connection to device not established");
    }
}

}  // namespace

// Takes the place of the platform's factory when this program is linked.
SmartPointer<Usb> Usb::CreateInstance() {
    // The raw pointer is kept for the tests, while ownership goes to the caller.
    usb = new ScriptedUsb;
    return SmartPointer<Usb>(usb);
}

}  // namespace Corvana::DeviceDriver::LYRA::LowLevel
