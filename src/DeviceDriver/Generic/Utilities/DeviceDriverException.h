/*
 * Derives the driver's data and calculation errors from one base, so that a handler for
 * `DeviceDriverException` or `RuntimeException` catches both.
 */
#pragma once

#include "Utilities/Exceptions/Exceptions.h"

namespace Corvana::DeviceDriver::Generic::Utilities {

struct DeviceDriverException : Corvana::Utilities::Exceptions::RuntimeException {
    using RuntimeException::RuntimeException;
};

struct DataException : DeviceDriverException {
    using DeviceDriverException::DeviceDriverException;
};

struct CalculationException : DeviceDriverException {
    using DeviceDriverException::DeviceDriverException;
};

}  // namespace Corvana::DeviceDriver::Generic::Utilities
