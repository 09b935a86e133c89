#pragma once

namespace Corvana::DeviceDriver::Generic {

/// How a device object can reach its owner. The listener outlives whoever is given it.
class EventListener {
public:
    virtual ~EventListener() = default;
    virtual void MessageFromDevice(long type, long value) = 0;
};

}  // namespace Corvana::DeviceDriver::Generic
