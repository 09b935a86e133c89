/*
 * Opens the second device on the USB list and exchanges raw bytes with it. Connect claims the
 * interface and sets up the serial line, Send frames a command, and Read strips the status bytes
 * from what comes back. ReadUntil, Ask and Scan are built on these. Read errors travel as text
 * inside the returned string, so a test compares them like any reply.
 */
#pragma once

#include <gtest/gtest.h>
#include <libusb.h>

#include <string>

/// Talks to the first instrument through libusb alone, with none of the driver's code.
class BareHost {
public:
    static constexpr int kPacketBytes = 388;

    BareHost() {
        libusb_device** devices = nullptr;
        libusb_get_device_list(nullptr, &devices);
        // The list ends in a null pointer, so when only the hub is left this entry is null and the
        // handle stays null.
        if (libusb_device* behindTheHub = devices[1]) libusb_open(behindTheHub, &handle);
        libusb_free_device_list(devices, true);
    }
    ~BareHost() { libusb_close(handle); }
    BareHost(const BareHost&) = delete;
    BareHost& operator=(const BareHost&) = delete;

    void Claim() {
        libusb_set_auto_detach_kernel_driver(handle, true);
        ASSERT_EQ(libusb_claim_interface(handle, 0), LIBUSB_SUCCESS);
    }

    void Connect() {
        Claim();
        Request(3, 2, 1);
        Request(4, 0x1008, 0);
    }

    // The high byte selects DTR and the low byte gives its level: on, then off. Bridge halts the
    // firmware at the first and boots it at the second.
    void PulseDtr() {
        Request(1, 0x0101, 0);
        Request(1, 0x0100, 0);
    }

    int Send(const std::string& command) {
        std::string frame = "\x1B" + command + "\r\n";
        int length = static_cast<int>(frame.size());
        return Transfer(0x02, frame, length);
    }

    /// One bulk read, status bytes and all; the name of the error if it fails.
    std::string ReadRaw() {
        std::string bytes(4096, 0);
        int length = static_cast<int>(bytes.size());
        const int error = Transfer(0x81, bytes, length);
        return error ? libusb_error_name(error) : bytes.substr(0, length);
    }

    std::string Read() {
        const std::string raw = ReadRaw();
        if (raw.starts_with("LIBUSB")) return raw;
        std::string payload;
        // Each 64-byte packet starts with two status bytes. A raw read of 142 bytes yields 62 + 62
        // + 12 = 136 bytes of payload.
        for (std::size_t at = 0; at < raw.size(); at += 64) {
            payload += raw.substr(at + 2, 62);
        }
        return payload;
    }

    // Gives up after 2000 reads and returns what has come so far, so a missing end shows up as a
    // wrong reply and not as an endless loop.
    std::string ReadUntil(const std::string& end) {
        std::string reply;
        for (int reads = 0; reads < 2000 && !reply.ends_with(end); ++reads) {
            reply += Read();
        }
        return reply;
    }

    std::string Ask(const std::string& command, const std::string& end = "\r\n") {
        Send(command);
        return ReadUntil(end);
    }

    /// The packets between the markers.
    std::string Scan(const std::string& fields) {
        const std::string start = "AS\r\n\x1BLYRA-SCAN\r\n";
        const std::string end = "\x1BLYRA-END\r\n";
        const std::string reply = Ask("S g " + fields, end);
        EXPECT_TRUE(reply.starts_with(start) && reply.ends_with(end));
        return reply.substr(start.size(), reply.size() - start.size() - end.size());
    }

    libusb_device_handle* handle = nullptr;

private:
    static constexpr unsigned kTimeoutMs = 1000;

    void Request(std::uint8_t request, std::uint16_t value, std::uint16_t index) {
        libusb_control_transfer(handle, 0x40, request, value, index, nullptr, 0, kTimeoutMs);
    }

    int Transfer(unsigned char endpoint, std::string& bytes, int& length) {
        auto* data = reinterpret_cast<unsigned char*>(bytes.data());
        return libusb_bulk_transfer(handle, endpoint, data, length, &length, kTimeoutMs);
    }
};
