/*
 * Stands in for the Linux kernel below libusb: umockdev shows the port as a USB device, and the
 * ioctls on its node arrive at OnIoctl. Handle passes each to a method that changes the port's
 * claim and driver state or runs a transfer. Submit carries a transfer out at once and queues its
 * URB, and Reap hands the queued URBs back in order. The errno that these methods return becomes
 * the result of the caller's ioctl.
 */
#include "MockKernel.h"

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#include <iomanip>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace {

constexpr char kNode[] = "/dev/bus/usb/001/002";
constexpr std::size_t kSetupBytes = 8;
// The time-out is libusb's business; the port only asks that there is one.
constexpr std::chrono::seconds kAnyTimeout{1};

/// A copy of the caller's memory that goes back to it when the ioctl completes.
template <typename T>
class Borrowed {
public:
    // Follows the pointer found at pointerOffset within the parent and maps size bytes from there.
    // A buffer whose length is known only at run time needs the size given, since sizeof(T) covers
    // one element.
    Borrowed(UMockdevIoctlData* parent, std::size_t pointerOffset, std::size_t size = sizeof(T))
        : m_data(umockdev_ioctl_data_resolve(parent, pointerOffset, size, nullptr),
                 &umockdev_ioctl_data_unref) {}

    T* operator->() const { return reinterpret_cast<T*>(m_data->data); }
    UMockdevIoctlData* Data() const { return m_data.get(); }

private:
    std::unique_ptr<UMockdevIoctlData, decltype(&umockdev_ioctl_data_unref)> m_data;
};

std::string Description(const Virtual::UsbPort& port) {
    std::ostringstream descriptors;
    descriptors << std::hex << std::uppercase << std::setfill('0');
    for (const auto& part : {port.DeviceDescriptor(), port.ConfigurationDescriptor()}) {
        // Widening to int makes the stream print a number and not a character.
        for (const int byte : part) {
            // The width lasts for one output only, so it is set for each byte; with the zero fill,
            // 9 becomes 09.
            descriptors << std::setw(2) << byte;
        }
    }
    return "P: /devices/usb1/1-1\n"
           "N: bus/usb/001/002\n"
           "E: DEVNAME=/dev/bus/usb/001/002\n"
           "E: DEVTYPE=usb_device\n"
           "E: SUBSYSTEM=usb\n"
           "A: busnum=1\\n\n"
           "A: devnum=2\\n\n"
           "A: speed=12\\n\n"
           "A: bConfigurationValue=1\\n\n"
           "H: descriptors=" +
           descriptors.str() + "\n";
}

}  // namespace

MockKernel::MockKernel(Virtual::UsbPort& port) : m_port(port) {
    // The handler is connected before the node is attached, so no ioctl can come in unanswered.
    g_signal_connect(m_handler, "handle-ioctl", G_CALLBACK(OnIoctl), this);
    if (!umockdev_testbed_add_from_string(m_testbed, Description(port).c_str(), nullptr) ||
        !umockdev_testbed_attach_ioctl(m_testbed, kNode, m_handler, nullptr)) {
        throw std::runtime_error("umockdev refuses the device");
    }
}

MockKernel::~MockKernel() {
    umockdev_testbed_detach_ioctl(m_testbed, kNode, nullptr);
    g_object_unref(m_handler);
    g_object_unref(m_testbed);
}

gboolean MockKernel::OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, MockKernel* self) {
    const int error = self->Handle(umockdev_ioctl_client_get_request(client),
                                   umockdev_ioctl_client_get_arg(client));
    // A failed ioctl returns -1 and leaves the reason in errno, as a system call does.
    umockdev_ioctl_client_complete(client, error ? -1 : 0, error);
    // True tells umockdev that the request is dealt with, including those that failed.
    return true;
}

int MockKernel::Handle(unsigned long request, UMockdevIoctlData* argument) {
    switch (request) {
        case USBDEVFS_GETDRIVER:
            return TellDriver(argument);
        case USBDEVFS_IOCTL:
            return SwitchDriver(argument);
        case USBDEVFS_DISCONNECT_CLAIM:
            // The driver goes first, as Claim refuses while it is bound. It stays off even if
            // another claimant then makes Claim fail.
            m_port.host.kernelDriver = false;
            return Claim();
        case USBDEVFS_CLAIMINTERFACE:
            return Claim();
        case USBDEVFS_RELEASEINTERFACE:
            m_port.host.claimant = nullptr;
            return 0;
        case USBDEVFS_SUBMITURB:
            return Submit(argument);
        case USBDEVFS_REAPURBNDELAY:
            return Reap(argument);
        default:
            // The usual errno for an ioctl that a device does not know.
            return ENOTTY;
    }
}

int MockKernel::TellDriver(UMockdevIoctlData* argument) const {
    // ENODATA is how usbfs says that no driver is bound.
    if (!m_port.host.kernelDriver) return ENODATA;
    std::strcpy(Borrowed<usbdevfs_getdriver>(argument, 0)->driver, "serial");
    return 0;
}

int MockKernel::SwitchDriver(UMockdevIoctlData* argument) {
    if (m_port.host.claimant) return EBUSY;
    // The request wraps a second code: USBDEVFS_CONNECT gives the interface back to the kernel's
    // driver, and any other code takes it away.
    m_port.host.kernelDriver =
        Borrowed<usbdevfs_ioctl>(argument, 0)->ioctl_code == USBDEVFS_CONNECT;
    return 0;
}

int MockKernel::Claim() {
    if (m_port.host.kernelDriver || m_port.host.claimant) return EBUSY;
    // The address of this object serves as the mark of ownership.
    m_port.host.claimant = this;
    return 0;
}

int MockKernel::Submit(UMockdevIoctlData* argument) {
    const Borrowed<usbdevfs_urb> urb(argument, 0);
    const auto size = static_cast<std::size_t>(urb->buffer_length);
    // The URB holds a pointer into the caller's memory, which needs a mapping of its own. Data
    // read from the port is written straight through it.
    const Borrowed<std::uint8_t> buffer(urb.Data(), offsetof(usbdevfs_urb, buffer), size);
    const std::span bytes(buffer.Data()->data, size);

    Virtual::UsbPort::Result result;
    if (urb->type == USBDEVFS_URB_TYPE_CONTROL) {
        // A control buffer starts with the 8-byte setup packet: type, request, then value and
        // index with the low byte first. The bytes 08 10 make the value 0x1008. The payload
        // follows after the setup packet.
        const Virtual::ControlRequest request{bytes[0], bytes[1], bytes[2] | bytes[3] << 8,
                                              bytes[4] | bytes[5] << 8};
        result = m_port.Control(request, bytes.subspan(kSetupBytes), kAnyTimeout);
    } else {
        result = m_port.Bulk(urb->endpoint, bytes, kAnyTimeout);
    }
    // The outcome goes into the URB as a negative errno, while the ioctl itself succeeds. Every
    // status but kDone looks like a stalled endpoint to libusb.
    urb->status = result.status == Virtual::UsbPort::Status::kDone ? 0 : -EPIPE;
    urb->actual_length = static_cast<int>(result.length);
    // The extra reference keeps the URB alive after urb lets go of its own at the end of this
    // method; Reap drops it.
    m_completed.push_back(umockdev_ioctl_data_ref(urb.Data()));
    return 0;
}

int MockKernel::Reap(UMockdevIoctlData* argument) {
    // This tells libusb that nothing more has completed, which ends its round of reaping.
    if (m_completed.empty()) return EAGAIN;
    // The caller gets back the address of the URB that it submitted, by which libusb finds the
    // transfer. The reference may be dropped only after this.
    umockdev_ioctl_data_set_ptr(Borrowed<void*>(argument, 0).Data(), 0, m_completed.front());
    umockdev_ioctl_data_unref(m_completed.front());
    m_completed.pop_front();
    return 0;
}
