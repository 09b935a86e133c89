#pragma once

#include <umockdev.h>

#include <deque>

#include "virtual/UsbPort.h"

/// Shows a virtual instrument to the real libusb as Linux would: as a device in sysfs, whose node
/// answers the ioctls of usbfs.
class MockKernel {
public:
    explicit MockKernel(Virtual::UsbPort& port);
    ~MockKernel();
    MockKernel(const MockKernel&) = delete;
    MockKernel& operator=(const MockKernel&) = delete;

private:
    static gboolean OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, MockKernel* self);

    /// All of these return 0 or an errno.
    int Handle(unsigned long request, UMockdevIoctlData* argument);
    int TellDriver(UMockdevIoctlData* argument) const;
    int SwitchDriver(UMockdevIoctlData* argument);
    int Claim();
    int Submit(UMockdevIoctlData* argument);
    int Reap(UMockdevIoctlData* argument);

    Virtual::UsbPort& m_port;
    UMockdevTestbed* m_testbed = umockdev_testbed_new();
    UMockdevIoctlBase* m_handler = umockdev_ioctl_base_new();
    /// Transfers complete as they are submitted, and wait here to be reaped.
    std::deque<UMockdevIoctlData*> m_completed;
};
