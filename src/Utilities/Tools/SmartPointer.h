#pragma once

#include <cstddef>
#include <stdexcept>
#include <utility>

#include "Utilities/Exceptions/Exceptions.h"

namespace Corvana::Utilities::Tools {

/// Shared ownership of one heap object, for one thread at a time. Access through an empty pointer
/// throws NullPointerException.
template <class T>
class SmartPointer {
public:
    SmartPointer() = default;
    explicit SmartPointer(T* adopted)
        : count(adopted != nullptr ? new std::size_t(1) : nullptr), object(adopted) {}
    SmartPointer(const SmartPointer& other) noexcept : count(other.count), object(other.object) {
        if (count != nullptr) ++*count;
    }
    ~SmartPointer() {
        if (count != nullptr && --*count == 0) Destroy();
    }

    /// Shares before it releases, because the source may live inside the object released.
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): copy and swap
    SmartPointer& operator=(const SmartPointer& other) noexcept {
        SmartPointer shared(other);
        std::swap(count, shared.count);
        std::swap(object, shared.object);
        return *this;
    }

    /// Assigning 0 empties the pointer; any other number is refused.
    SmartPointer& operator=(long zero) {
        if (zero != 0) {
            throw std::invalid_argument("SmartPointer<T>& operator =(long) argument was != Zero");
        }
        *this = SmartPointer();
        return *this;
    }

    T* operator->() const try {
        if (object == nullptr) throw Exceptions::NullPointerException(object, VELA_HERE);
        return object;
    }
    VELA_CATCH_CHAIN

    T& operator*() const try {
        if (object == nullptr) throw Exceptions::NullPointerException(object, VELA_HERE);
        return *object;
    }
    VELA_CATCH_CHAIN

    bool IsNull() const noexcept { return object == nullptr; }

    /// Identity: both hold the same object, or both are empty.
    bool operator==(const SmartPointer& other) const noexcept { return object == other.object; }

private:
    // Inlined, g++ 12 takes the second of two owners for a use after free.
    [[gnu::noinline]] void Destroy() noexcept {
        delete object;
        delete count;
    }

    // As wide as an address, so there can never be more owners than it counts.
    std::size_t* count = nullptr;
    T* object = nullptr;
};

}  // namespace Corvana::Utilities::Tools
