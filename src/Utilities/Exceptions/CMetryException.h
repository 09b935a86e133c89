#pragma once

#include "Utilities/Exceptions/Exceptions.h"

namespace Corvana::CMetry {

/// A failure of a colour or density calculation.
struct CMetryException : Corvana::Utilities::Exceptions::RuntimeException {
    using RuntimeException::RuntimeException;
};

}  // namespace Corvana::CMetry
