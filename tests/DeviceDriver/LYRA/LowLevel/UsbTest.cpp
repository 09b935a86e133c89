/*
 * Checks the USB layer against simulated devices: counting, opening, sharing, transferring and
 * closing, with the exact text of each failure. The fixture gives each test a fresh, unopened Usb
 * object and a text buffer. Tests create virtual instruments, which count as plugged in while they
 * exist, and compare what the Usb object reports with what the device saw: its claim, its open
 * handles and its kernel driver. Faults are armed on the device between calls, and time runs on a
 * virtual clock.
 */
#include "DeviceDriver/LYRA/LowLevel/USB.h"

#include <gmock/gmock.h>

#include "Utilities/Exceptions/Exceptions.h"
#include "support/Caught.h"
#include "virtual/Instrument.h"

namespace {

using Corvana::DeviceDriver::LYRA::LowLevel::Usb;
using testing::ElementsAre;

struct UsbTest : testing::Test {
    // The text is copied into a string, so it outlives the caught exception.
    static std::string FailureOf(const std::function<void()>& action) {
        return Caught<Corvana::Utilities::Exceptions::OSException>(action).what();
    }

    // Tries the four kinds of transfer on the fixture's object. The braces evaluate their elements
    // from left to right, so the texts come in the order control request, read, write, serial
    // number.
    void ExpectTransfersToFail(const std::vector<std::string>& texts) {
        unsigned char bytes[64]{};
        long length = sizeof bytes;
        EXPECT_EQ(texts, (std::vector{FailureOf([&] { usb->DeviceIo(0, 0, 0, 0, text, 0); }),
                                      FailureOf([&] { usb->Read(1, bytes, &length); }),
                                      FailureOf([&] { usb->Write(2, bytes, 4); }),
                                      FailureOf([&] { usb->GetSerialNumber(text); })}));
    }

    Corvana::Utilities::Tools::SmartPointer<Usb> usb = Usb::CreateInstance();
    char text[256]{};
};

TEST_F(UsbTest, CountsWithoutOpening) {
    // Starts at a value no count can have, so the 0 below must have been written by the call.
    short count = -1;
    usb->GetNumberOfDevices(count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(FailureOf([&] { usb->Open(128); }), "Unable to find device");

    Virtual::Instrument first;
    Virtual::Instrument second;
    // Neither device can be opened, yet both are counted: counting must not depend on libusb_open.
    first.GetDefects().failingCalls = second.GetDefects().failingCalls = {"libusb_open"};
    usb->GetNumberOfDevices(count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(FailureOf([&] { usb->Open(128); }), "Unable to find device");
}

TEST_F(UsbTest, BorrowsTheChosenDeviceFromTheKernelDriver) {
    Virtual::Instrument first;
    Virtual::Instrument second({.serialNumber = 4242});
    // Valid indices for two devices are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(FailureOf([&] { usb->Open(2); }), "No device found");
    EXPECT_EQ(FailureOf([&] { usb->Open(-1); }), "No device found");

    usb->Open(1);
    // The object is already open, so this second Open leaves the claim with the device chosen
    // first.
    usb->Open(0);
    EXPECT_FALSE(first.IsClaimed());
    EXPECT_TRUE(second.IsClaimed());
    EXPECT_FALSE(second.HasKernelDriver());
    usb->GetSerialNumber(text);
    EXPECT_THAT(text, testing::EndsWith("4242"));

    usb->Close();
    EXPECT_TRUE(second.HasKernelDriver());
    EXPECT_EQ(second.OpenHandles(), 0);
}

TEST_F(UsbTest, OpensOfOneDeviceShareItsClaimAndTheLastCloseGivesItBack) {
    Virtual::Instrument device({.serialNumber = 4242});
    // A second object on the same device joins the open handle instead of claiming the interface
    // again, which is why one handle is counted below.
    const auto joined = Usb::CreateInstance();
    usb->Open(0);
    joined->Open(0);
    EXPECT_EQ(device.OpenHandles(), 1);

    usb->Close();
    EXPECT_TRUE(device.IsClaimed());
    joined->GetSerialNumber(text);
    EXPECT_THAT(text, testing::EndsWith("4242"));

    joined->Close();
    // Closing an object that is already closed does nothing and does not throw.
    joined->Close();
    EXPECT_FALSE(device.IsClaimed());
    EXPECT_TRUE(device.HasKernelDriver());
    EXPECT_EQ(device.OpenHandles(), 0);
}

// Plugged in again, the instrument is another device at the same address.
TEST_F(UsbTest, AHandleWhoseDeviceWentIsNotShared) {
    Virtual::Instrument device;
    usb->Open(0);
    // Unplugging and lifting the fault puts the device back, but the handle in usb still belongs
    // to the one that went away.
    device.Arm(Virtual::BusFault::kUnplug);
    device.LiftFaults();

    const auto later = Usb::CreateInstance();
    later->Open(0);
    // One handle is the stale one, the other was newly opened.
    EXPECT_EQ(device.OpenHandles(), 2);
    later->GetSerialNumber(text);
    // The stale handle cannot give its interface back, so Close reports it. The handle is freed
    // all the same, as the count of 0 at the end shows, and the claim of the later object is
    // untouched.
    EXPECT_EQ(FailureOf([&] { usb->Close(); }), "Unable to close interface");
    EXPECT_TRUE(device.IsClaimed());
    later->Close();
    EXPECT_EQ(device.OpenHandles(), 0);
}

TEST_F(UsbTest, AFailedOpenNamesItsStepAndLeavesNothingBehind) {
    // Pairs each libusb call with the text expected when it fails, in the order from setting up
    // the library to claiming the interface.
    const std::pair<const char*, const char*> cases[]{
        {"libusb_init", "Couldn't create a master IOKit Port"},
        {"libusb_get_device_list", "Can't create a USB Service iterator"},
        {"libusb_open", "Couldn't create a device interface"},
        {"libusb_get_active_config_descriptor", "Unable to get interface iterator"},
        {"libusb_claim_interface", "Unable to open interface"}};
    Virtual::Instrument device;
    for (const auto& [call, message] : cases) {
        device.GetDefects().failingCalls = {call};
        // The same object is used for all rows, so anything left over from one failed Open would
        // disturb the next.
        EXPECT_EQ(FailureOf([&] { usb->Open(0); }), message);
        EXPECT_EQ(device.OpenHandles(), 0) << call;
        EXPECT_TRUE(device.HasKernelDriver()) << call;
        ExpectTransfersToFail(std::vector<std::string>(4, "Device not open"));
    }
}

TEST_F(UsbTest, PipesFollowTheDescriptorAndRequestsAreCutToTheirFields) {
    // The endpoint numbers differ between the directions, so addresses fixed in the code would
    // miss them. Pipe 1 is the input and pipe 2 the output.
    Virtual::Instrument device({.endpointIn = 0x83, .endpointOut = 0x04});
    usb->Open(0);
    unsigned char bytes[128]{};
    long length = sizeof bytes;
    EXPECT_EQ(FailureOf([&] { usb->Read(2, bytes, &length); }), "Device read failed");
    EXPECT_EQ(FailureOf([&] { usb->Abort(3); }), "Device abort failed");
    usb->Abort(1);
    usb->Write(2, bytes, 1);
    usb->Read(1, bytes, &length);
    // Length goes in as the capacity, 128, and comes back as the number of bytes received. With no
    // reply waiting, those are the two status bytes that lead each packet.
    EXPECT_EQ(length, 2);

    // The request keeps 8 bits and value and index keep 16: 0x104 becomes 4, 0x11008 becomes
    // 0x1008 and 0x20000 becomes 0.
    usb->DeviceIo(0x104, 0x11008, 0x20000, 0, text, 0);
    EXPECT_THAT(device.ControlRequests(), ElementsAre(Virtual::ControlRequest{0x40, 4, 0x1008, 0}));
}

TEST_F(UsbTest, TransfersToAHungOrUnpluggedDeviceFailInTime) {
    const std::vector<std::string> texts{"Device IO failed", "Device read failed",
                                         "Device write failed", "Device IO failed"};
    Virtual::Instrument device;
    usb->Open(0);
    device.Arm(Virtual::BusFault::kHang);
    const auto start = Virtual::Clock::Now();
    ExpectTransfersToFail(texts);
    // Four hanging transfers take four seconds together, so each gives up by its own time limit.
    // The clock is virtual, so nobody waits.
    EXPECT_EQ(Virtual::Clock::Now() - start, std::chrono::seconds(4));

    device.Arm(Virtual::BusFault::kUnplug);
    ExpectTransfersToFail(texts);
    EXPECT_EQ(FailureOf([&] { usb->Close(); }), "Unable to close interface");

    device.LiftFaults();
    // Although Close threw, the object counts as closed and can be opened again.
    usb->Open(0);
    EXPECT_TRUE(device.IsClaimed());
}

TEST_F(UsbTest, TheSerialNumberFailsWithAnyOfItsThreeRequests) {
    Virtual::Instrument device;
    usb->Open(0);
    for (int sound = 0; sound < 3; ++sound) {
        // The second argument is the number of transfers that still succeed: with 0, 1 and 2 the
        // failure hits the first, second and third request in turn.
        device.Arm(Virtual::BusFault::kFailedTransfer, sound);
        EXPECT_EQ(FailureOf([&] { usb->GetSerialNumber(text); }), "Device IO failed");
    }
}

}  // namespace
