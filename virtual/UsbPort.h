#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "virtual/Clock.h"
#include "virtual/Instrument.h"

namespace Virtual {

class Bridge;

/// An instrument as the bus sees it: descriptors, transfers, and the faults that befall them.
class UsbPort {
public:
    enum class Status { kDone, kNoDevice, kFailed, kTimedOut, kStalled };

    struct Result {
        Status status = Status::kDone;
        std::size_t length = 0;
    };

    /// What the host's operating system keeps about the device.
    struct HostState {
        int openHandles = 0;
        /// The handle that has claimed the interface.
        const void* claimant = nullptr;
        bool kernelDriver = false;
    };

    UsbPort(const Setup& setup, const Defects& defects, Bridge& bridge);

    /// As they go over the wire.
    std::vector<std::uint8_t> DeviceDescriptor() const;
    /// With its one interface and the two endpoints, in before out.
    std::vector<std::uint8_t> ConfigurationDescriptor() const;

    Result Control(const ControlRequest& request, std::span<std::uint8_t> data, Time timeout);
    Result Bulk(std::uint8_t endpoint, std::span<std::uint8_t> data, Time timeout);

    void Arm(BusFault fault, std::uint64_t afterTransfers);
    void LiftFaults();

    bool IsPluggedIn() const { return m_pluggedIn; }
    /// Changes when the device is unplugged: it comes back as another.
    int Connection() const { return m_connection; }
    bool Fails(const std::string& call) const { return m_defects.failingCalls.contains(call); }
    bool IsKnownToKernel() const { return m_setup.kernelDriver; }
    std::uint64_t Transfers() const { return m_transfers; }

    HostState host;
    std::vector<ControlRequest> controlRequests;

private:
    struct ArmedFault {
        BusFault fault;
        std::uint64_t transfer;
    };

    /// Counts a transfer and tells whether it gets through.
    Status BeginTransfer(Time timeout);
    void StrikeDueFaults();
    void Strike(BusFault fault);
    Result Read(std::span<std::uint8_t> buffer);
    std::vector<std::uint8_t> Descriptor(int type, int index) const;

    const Setup& m_setup;
    const Defects& m_defects;
    Bridge& m_bridge;

    std::uint64_t m_transfers = 0;
    std::vector<ArmedFault> m_armed;
    int m_connection = 0;
    bool m_pluggedIn = true;
    bool m_failNext = false;
    bool m_loseNext = false;
    bool m_silent = false;
    bool m_hanging = false;
};

}  // namespace Virtual
