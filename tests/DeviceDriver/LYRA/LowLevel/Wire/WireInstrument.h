#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

/// An instrument behind libusb's calls, written from its wire formats alone and sharing nothing
/// with the virtual instrument: a driver and a simulator by the same hands may misread a format in
/// the same way, and then agree with each other. It records every transfer byte for byte and
/// answers each command with bytes built here.
namespace Wire {

/// The SETUP packet of a control transfer, as the host sent it.
struct Setup {
    int type = 0;
    int request = 0;
    int value = 0;
    int index = 0;
    int length = 0;

    bool operator==(const Setup&) const = default;
};

struct Instrument {
    /// Not the bridge's usual ones: the host must take them from the interface, in its order.
    static constexpr std::uint8_t kEndpointIn = 0x83;
    static constexpr std::uint8_t kEndpointOut = 0x04;
    static constexpr int kInterface = 0;

    /// The next command that begins so gets these pieces in place of its usual reply. Each piece
    /// arrives in a bulk read of its own; an empty one is a read that brings nothing.
    void Script(std::string commandStart, std::vector<std::string> pieces);
    /// The frames sent since the last call.
    std::vector<std::string> TakeFrames() { return std::exchange(frames, {}); }

    // What the host did.
    std::vector<Setup> controls;
    std::vector<std::string> frames;  ///< One for each bulk OUT transfer.
    std::vector<int> readCapacities;  ///< One for each bulk IN transfer.
    int claimedInterface = -1;
    int wrongEndpoints = 0;

    // What the instrument holds.
    std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(8192, 0xFF);  ///< Space 2.
    std::string id = "LYRA sn 10471 v02.10";
    std::string serialNumber = "W0815";  ///< In its string descriptor, number 3.
    int dummies = 0;                     ///< As the last "S d" set it.
    /// Dummies and samples of the next scan, byte for byte; when empty, sound packets are made.
    std::string scanData;

    // In transit.
    std::vector<std::pair<std::string, std::vector<std::string>>> scripts;
    std::deque<std::string> pieces;
    bool dtr = false;
};

/// Forgets everything, as a new instrument on an empty bus.
Instrument& Reset();

/// "\x1B" + command + "\r\n".
std::string Frame(const std::string& command);

/// Four lower-case hex digits of the low 16 bits.
std::string Hex4(int value);

/// Sample k of n as the instrument sends it, with sound sync words and the values of the layout
/// that WireFormatTest checks.
std::string SamplePacket(int n, int k);

/// A dummy sample: nothing of use, and bytes that look like line ends, error replies and markers.
std::string DummyPacket();

constexpr int kPacketBytes = 388;

}  // namespace Wire
