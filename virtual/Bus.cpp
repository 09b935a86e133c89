#include "virtual/Bus.h"

#include <utility>

namespace Virtual::Bus {
namespace {

// Never destroyed: a host's static objects may still close their devices as the process ends.
std::vector<std::shared_ptr<UsbPort>>& Attached() {
    static auto& ports = *new std::vector<std::shared_ptr<UsbPort>>;
    return ports;
}

}  // namespace

void Attach(std::shared_ptr<UsbPort> port) {
    Attached().push_back(std::move(port));
}

void Detach(const UsbPort& port) {
    std::erase_if(Attached(), [&](const auto& attached) { return attached.get() == &port; });
}

const std::vector<std::shared_ptr<UsbPort>>& Ports() {
    return Attached();
}

}  // namespace Virtual::Bus
