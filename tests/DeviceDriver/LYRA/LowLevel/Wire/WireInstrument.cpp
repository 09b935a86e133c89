// libusb's calls, on one hand-built instrument. Linked into the test program, they take the place
// of libusb's own.

#include "WireInstrument.h"

#include <libusb.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

using namespace std::string_literals;

// libusb.h leaves these types incomplete, so they can be defined here with only what the calls
// below need.
struct libusb_context {};
struct libusb_device {
    std::uint16_t vendorId;
};
struct libusb_device_handle {};

namespace Wire {
namespace {

// With two status bytes at its head, a full packet carries 62 bytes of reply.
constexpr int kUsbPacketBytes = 64;
constexpr std::array<std::uint8_t, 2> kStatus{0x01, 0x60};  // Modem and line status.

// The one state behind all the calls. It is assigned to but never moved, so a reference from Reset
// stays valid and sees the later state.
Instrument instrument;

// A device of another maker comes first, so that the host has to match.
libusb_device foreignDevice{static_cast<std::uint16_t>(VELA_USB_VENDOR_ID + 1)};
libusb_device ourDevice{VELA_USB_VENDOR_ID};
libusb_device_handle handle;

}  // namespace

/// A configuration descriptor with its one interface, which lists IN before OUT.
struct Configuration {
    // Must stay the first member, because the host hands back only its address when it frees the
    // record.
    libusb_config_descriptor configuration;
    libusb_interface onlyInterface;
    libusb_interface_descriptor setting;
    std::array<libusb_endpoint_descriptor, 2> endpoints;
};

namespace {

std::string Lines(std::initializer_list<std::string_view> lines) {
    std::string bytes;
    for (const std::string_view line : lines) {
        bytes.append(line).append("\r\n");
    }
    return bytes;
}

// Throws when no hex digit stands at the position, so a malformed command fails loudly. In "S d
// 0003", four digits at 4 give 3.
int HexField(const std::string& command, std::size_t at, std::size_t digits) {
    return std::stoi(command.substr(at, digits), nullptr, 16);
}

std::string ScanData(int n) {
    // Prepared data serves one scan: the exchange empties it, and the scan after that makes
    // packets again. Neither n nor the dummy count applies to it.
    if (!instrument.scanData.empty()) return std::exchange(instrument.scanData, {});
    std::string data;
    // Dummies precede the samples and are not part of n. Two dummies and n = 3 make 5 packets,
    // 1940 bytes.
    for (int i = 0; i < instrument.dummies; ++i) {
        data += DummyPacket();
    }
    for (int k = 0; k < n; ++k) {
        data += SamplePacket(n, k);
    }
    return data;
}

/// The replies of a sound instrument, one piece for each thing it does.
std::vector<std::string> Answer(const std::string& command) {
    // Scripts are tried in the order they were added and used up once, so two with the same start
    // answer two successive commands. The pieces are moved out before the erase, which ends the
    // script's life.
    for (auto script = instrument.scripts.begin(); script != instrument.scripts.end(); ++script) {
        if (command.starts_with(script->first)) {
            auto pieces = std::move(script->second);
            instrument.scripts.erase(script);
            return pieces;
        }
    }
    const auto is = [&](std::string_view start) { return command.starts_with(start); };
    // Compared whole, since as a prefix "I" would also catch "I C" and "I M".
    if (command == "I") return {Lines({instrument.id})};
    if (command == "I C") return {Lines({"LYRA Chip id 28a23c00000f01b3"})};
    if (command == "I M") return {Lines({"LYRA at position 0000, y=0000"})};
    if (is("m T ")) return {Lines({"ZMT"})};
    if (is("m F ")) return {Lines({"ZMF"})};
    // Two pieces reach the host in two reads, the acknowledgement before the completion. "T "
    // below puts both lines in one piece instead.
    if (is("m H ")) return {Lines({"AMH"}), Lines({"ZMH"})};
    if (is("m Y ")) return {Lines({"ZMY"})};
    if (is("M A ")) return {Lines({"AM"}), Lines({"ZM"})};
    // Must come before the plain "T " case, which would match too. The reply repeats the command's
    // letter: "T I " gives ATI and ZTI.
    if (is("T I ") || is("T S ")) {
        return {Lines({std::string("AT") + command[2], std::string("ZT") + command[2]})};
    }
    if (is("T ")) return {Lines({"AT", "ZT"})};
    // Does not return: the count is stored for later scans, and the general "S " case below
    // answers ZSd.
    if (is("S d ")) instrument.dummies = HexField(command, 4, 4);
    // These three must be tested before the general "S ", or they would get a bare ZS line and no
    // data. The field at 4 is the number of samples, so "S g 0002" sends two.
    if (is("S g ") || is("S T ") || is("S D ")) {
        // In one stream, so that lines and packets share reads.
        return {Lines({"AS", "\x1BLYRA-SCAN"}) + ScanData(HexField(command, 4, 4)) +
                Lines({"\x1BLYRA-END"})};
    }
    if (is("S ")) return {Lines({std::string("ZS") + command[2]})};
    if (is("L ")) return {Lines({"ZL"})};
    // The start address is at 4 and the byte count at 9, both four hex digits. The range must lie
    // within memory, which holds 8192 bytes by default. The raw bytes have no line end of their
    // own, so "Zb" follows the last one directly.
    if (is("b 2 ")) {
        const auto from = instrument.memory.begin() + HexField(command, 4, 4);
        return {"Ab\r\n" + std::string(from, from + HexField(command, 9, 4)) + "Zb\r\n"};
    }
    return {Lines({"E1"})};
}

/// A standard request's descriptor as it goes over the wire; empty for any other request.
std::string Descriptor(const Setup& setup) {
    constexpr int kGetDescriptor = 6;
    // 0x80 is a standard request to the device that reads from it.
    if (setup.type != 0x80 || setup.request != kGetDescriptor) return {};
    const auto low = [](int word) { return static_cast<char>(word & 0xFF); };
    const auto high = [](int word) { return static_cast<char>(word >> 8); };
    // The high byte is the descriptor's type and the low byte its index: 0x0100 is the device,
    // 0x0300 the list of string languages and 0x0303 string 3.
    switch (setup.value) {
        case 0x0100:
            // Words go low byte first. The values must agree with those of
            // libusb_get_device_descriptor below; the 3 near the end points to the serial number's
            // string.
            return {18,
                    1,
                    0x00,
                    0x02,
                    0,
                    0,
                    0,
                    8,
                    low(VELA_USB_VENDOR_ID),
                    high(VELA_USB_VENDOR_ID),
                    low(VELA_USB_PRODUCT_ID),
                    high(VELA_USB_PRODUCT_ID),
                    0x00,
                    0x04,
                    0,
                    0,
                    3,
                    1};
        case 0x0300:
            return {4, 3, 0x09, 0x04};
        case 0x0303: {
            // The first byte counts the whole descriptor, 12 for the five letters of "W0815". As
            // it is one byte, a serial number can have at most 126 letters.
            std::string descriptor{static_cast<char>(2 + 2 * instrument.serialNumber.size()), 3};
            for (const char letter : instrument.serialNumber) {
                // Strings travel as UTF-16, low byte first, so a zero after each letter is right
                // for ASCII only.
                descriptor += {letter, 0};
            }
            return descriptor;
        }
    }
    return {};
}

int Control(const Setup& setup, unsigned char* data) {
    // Recorded before anything is decided, so that refused requests show up too.
    instrument.controls.push_back(setup);
    if (setup.type & LIBUSB_ENDPOINT_IN) {
        const std::string descriptor = Descriptor(setup);
        // The host may ask for less than there is: with a length of 8 it gets the first 8 of the
        // device descriptor's 18 bytes.
        const std::size_t length = std::min<std::size_t>(descriptor.size(), setup.length);
        if (setup.type == 0x80 && descriptor.empty()) return LIBUSB_ERROR_PIPE;
        std::copy_n(descriptor.begin(), length, data);
        // Any other IN request reports its full length and leaves the buffer as the caller had it.
        return setup.type == 0x80 ? static_cast<int>(length) : setup.length;
    }
    constexpr int kModemControl = 1;
    constexpr int kDtrChanges = 0x0100;
    // The high byte says which lines the request changes and bit 0 gives the new level: 0x0101
    // sets DTR, 0x0100 clears it, and 0x0200 leaves it alone.
    if (setup.type == 0x40 && setup.request == kModemControl && (setup.value & kDtrChanges)) {
        // Only a change from set to clear brings the boot line. DTR starts clear, so clearing it
        // first brings nothing.
        const bool dtr = setup.value & 1;
        // The microprocessor runs again once its reset line is released.
        if (instrument.dtr && !dtr) instrument.pieces.push_back(Lines({"LYRA boot 1.0"}));
        instrument.dtr = dtr;
    }
    return setup.length;
}

void Write(const unsigned char* data, int length) {
    const std::string frame(data, data + length);
    instrument.frames.push_back(frame);
    // Such a frame is recorded but gets no reply. The size is tested first because front() needs a
    // byte and the substr below takes three off.
    if (frame.size() < 3 || frame.front() != '\x1B' || !frame.ends_with("\r\n")) return;
    // Replies queue behind whatever the host has not read yet. A frame with nothing between escape
    // and line end is an empty command and gets E1.
    for (std::string& piece : Answer(frame.substr(1, frame.size() - 3))) {
        instrument.pieces.push_back(std::move(piece));
    }
}

/// Status bytes at the start of every 64-byte packet; a quiet line brings them alone.
int Read(unsigned char* data, int capacity) {
    instrument.readCapacities.push_back(capacity);
    std::string piece;
    // At most one piece goes into a read, even with room for the next, so the pieces decide where
    // reads end.
    if (!instrument.pieces.empty()) {
        piece = std::move(instrument.pieces.front());
        instrument.pieces.pop_front();
    }
    int length = 0;
    std::size_t taken = 0;
    // The body runs at least once, so an empty queue or piece still yields the two status bytes.
    // The buffer must hold at least 64 bytes, as the first packet is not measured against the
    // capacity.
    do {
        std::copy(kStatus.begin(), kStatus.end(), data + length);
        length += kStatus.size();
        const std::size_t payload =
            std::min(piece.size() - taken, std::size_t{kUsbPacketBytes - kStatus.size()});
        std::copy_n(piece.begin() + static_cast<std::ptrdiff_t>(taken), payload, data + length);
        length += static_cast<int>(payload);
        taken += payload;
    } while (taken < piece.size() && capacity - length >= kUsbPacketBytes);
    // The rest returns to the front, ahead of later pieces, so the stream keeps its order.
    if (taken < piece.size()) instrument.pieces.push_front(piece.substr(taken));
    return length;
}

}  // namespace

void Instrument::Script(std::string commandStart, std::vector<std::string> replies) {
    scripts.emplace_back(std::move(commandStart), std::move(replies));
}

Instrument& Reset() {
    // Unread pieces, unused scripts and all records go with the old state.
    instrument = Instrument();
    return instrument;
}

std::string Frame(const std::string& command) {
    return "\x1B" + command + "\r\n";
}

std::string Hex4(int value) {
    char digits[5];
    // The mask keeps negative and large values to four digits, which with the terminator fill the
    // buffer: -1 gives "ffff".
    std::snprintf(digits, sizeof digits, "%04x", value & 0xFFFF);
    return digits;
}

std::string SamplePacket(int n, int k) {
    // Bytes that no field below covers, such as 2 and 3, keep the dummy's misleading text.
    std::string packet = DummyPacket();
    const auto put = [&](std::size_t at, int value, bool highFirst) {
        packet[at + (highFirst ? 0 : 1)] = static_cast<char>(value >> 8 & 0xFF);
        packet[at + (highFirst ? 1 : 0)] = static_cast<char>(value & 0xFF);
    };
    // Counts down to 1 at the last sample, and the word at 384 is its complement. For n = 3 and k
    // = 0 they are 3 and 0xFFFC.
    put(0, n - k, false);
    for (int pixel = 0; pixel < 134; ++pixel) {
        // High byte first, unlike the other words. Pixel 0 of sample 0 is 0x0A0D, so even sound
        // data holds the bytes of line ends.
        put(4 + 2 * pixel, (pixel * 0x0123 + k * 0x0011 + 0x0A0D) & 0xFFFF, true);
    }
    put(272, (0x7F00 + 9 * k) & 0xFFFF, false);
    // Wraps to 0 at k = 16.
    put(274, (0xFFF0 + k) & 0xFFFF, false);
    for (int pixel = 0; pixel < 102; ++pixel) {
        packet[282 + pixel] = static_cast<char>((pixel * 5 + k) & 0xFF);
    }
    put(384, 0xFFFF - (n - k), false);
    return packet;
}

std::string DummyPacket() {
    // The s suffix keeps the closing zero byte, at which a plain literal would end.
    const std::string pattern = "\x1BLYRA-END\r\nE1\r\nZb\r\n\0"s;
    std::string packet;
    while (packet.size() < kPacketBytes) {
        packet += pattern;
    }
    // The pattern has 20 bytes, so 20 copies make 400 and the last is cut off after 8.
    return packet.substr(0, kPacketBytes);
}

}  // namespace Wire

using Wire::instrument;

int libusb_init(libusb_context** context) {
    static libusb_context only;
    if (context) *context = &only;
    return LIBUSB_SUCCESS;
}

void libusb_exit(libusb_context*) {}

ssize_t libusb_get_device_list(libusb_context*, libusb_device*** list) {
    *list = new libusb_device* [3] { &Wire::foreignDevice, &Wire::ourDevice, nullptr };
    // The closing null is not counted.
    return 2;
}

void libusb_free_device_list(libusb_device** list, int) {
    delete[] list;
}

int libusb_get_device_descriptor(libusb_device* device, libusb_device_descriptor* descriptor) {
    *descriptor = {};
    descriptor->bLength = LIBUSB_DT_DEVICE_SIZE;
    descriptor->bDescriptorType = LIBUSB_DT_DEVICE;
    descriptor->bcdUSB = 0x0200;
    descriptor->bMaxPacketSize0 = 8;
    descriptor->idVendor = device->vendorId;
    // Both devices report the same product, so only the vendor tells them apart.
    descriptor->idProduct = VELA_USB_PRODUCT_ID;
    descriptor->bcdDevice = 0x0400;
    descriptor->iSerialNumber = 3;
    descriptor->bNumConfigurations = 1;
    return LIBUSB_SUCCESS;
}

int libusb_open(libusb_device* device, libusb_device_handle** opened) {
    // A host that picks the first device without matching fails here.
    if (device != &Wire::ourDevice) return LIBUSB_ERROR_ACCESS;
    *opened = &Wire::handle;
    return LIBUSB_SUCCESS;
}

void libusb_close(libusb_device_handle*) {}

int libusb_get_active_config_descriptor(libusb_device*, libusb_config_descriptor** result) {
    // The pointers set below lead into this same record, so it must not be copied, and one delete
    // frees it all.
    auto* made = new Wire::Configuration{};
    for (libusb_endpoint_descriptor& endpoint : made->endpoints) {
        endpoint.bLength = LIBUSB_DT_ENDPOINT_SIZE;
        endpoint.bDescriptorType = LIBUSB_DT_ENDPOINT;
        endpoint.bmAttributes = LIBUSB_TRANSFER_TYPE_BULK;
        endpoint.wMaxPacketSize = 64;
    }
    made->endpoints[0].bEndpointAddress = Wire::Instrument::kEndpointIn;
    made->endpoints[1].bEndpointAddress = Wire::Instrument::kEndpointOut;

    libusb_interface_descriptor& setting = made->setting;
    setting.bLength = LIBUSB_DT_INTERFACE_SIZE;
    setting.bDescriptorType = LIBUSB_DT_INTERFACE;
    setting.bInterfaceNumber = Wire::Instrument::kInterface;
    setting.bNumEndpoints = 2;
    setting.bInterfaceClass = LIBUSB_CLASS_VENDOR_SPEC;
    setting.endpoint = made->endpoints.data();
    made->onlyInterface.altsetting = &setting;
    made->onlyInterface.num_altsetting = 1;

    libusb_config_descriptor& configuration = made->configuration;
    configuration.bLength = LIBUSB_DT_CONFIG_SIZE;
    configuration.bDescriptorType = LIBUSB_DT_CONFIG;
    configuration.bNumInterfaces = 1;
    configuration.bConfigurationValue = 1;
    configuration.interface = &made->onlyInterface;
    *result = &made->configuration;
    return LIBUSB_SUCCESS;
}

void libusb_free_config_descriptor(libusb_config_descriptor* configuration) {
    // The record's first member, so the two share their address.
    delete reinterpret_cast<Wire::Configuration*>(configuration);
}

int libusb_set_auto_detach_kernel_driver(libusb_device_handle*, int) {
    return LIBUSB_SUCCESS;
}

int libusb_claim_interface(libusb_device_handle*, int interface) {
    instrument.claimedInterface = interface;
    return LIBUSB_SUCCESS;
}

int libusb_release_interface(libusb_device_handle*, int) {
    // -1 means that no interface is claimed.
    instrument.claimedInterface = -1;
    return LIBUSB_SUCCESS;
}

int libusb_clear_halt(libusb_device_handle*, unsigned char) {
    return LIBUSB_SUCCESS;
}

int libusb_control_transfer(libusb_device_handle*, std::uint8_t type, std::uint8_t request,
                            std::uint16_t value, std::uint16_t index, unsigned char* data,
                            std::uint16_t length, unsigned) {
    return Wire::Control({type, request, value, index, length}, data);
}

int libusb_bulk_transfer(libusb_device_handle*, unsigned char endpoint, unsigned char* data,
                         int length, int* transferred, unsigned) {
    if (endpoint == Wire::Instrument::kEndpointOut) {
        Wire::Write(data, length);
        *transferred = length;
    } else if (endpoint == Wire::Instrument::kEndpointIn) {
        *transferred = Wire::Read(data, length);
    } else {
        // Counted, so that a test can notice a wrong address even if the host swallows the error.
        ++instrument.wrongEndpoints;
        return LIBUSB_ERROR_PIPE;
    }
    return LIBUSB_SUCCESS;
}
