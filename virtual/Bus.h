#pragma once

#include <memory>
#include <vector>

#include "virtual/UsbPort.h"

/// The process's virtual USB bus.
namespace Virtual::Bus {

void Attach(std::shared_ptr<UsbPort> port);
void Detach(const UsbPort& port);

/// Oldest first, unplugged ones included.
const std::vector<std::shared_ptr<UsbPort>>& Ports();

}  // namespace Virtual::Bus
