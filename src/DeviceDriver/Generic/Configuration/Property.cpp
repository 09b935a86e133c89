/*
 * Gives typed access to a configuration value and turns it into bytes in either byte order. Each
 * `WriteBytes` overload brings its value to an unsigned bit pattern, which `WriteLowBytes` then
 * lays out byte by byte.
 */
#include "DeviceDriver/Generic/Configuration/Property.h"

#include <bit>
#include <cstdint>

#include "Utilities/Exceptions/Exceptions.h"

namespace Corvana::DeviceDriver::Generic::Configuration {

using Corvana::Utilities::Exceptions::RuntimeException;

namespace {

constexpr const char* kInvalidType = "Invalid configuration data type.";
constexpr size_t kElementBytes = 4;

// With a count of 4, 0x01020304 becomes 01 02 03 04 in big-endian order and 04 03 02 01 otherwise.
void WriteLowBytes(unsigned long value, size_t count, byte* destination, bool bigEndian) {
    for (size_t i = 0; i < count; ++i) {
        destination[bigEndian ? count - 1 - i : i] = static_cast<byte>(value >> (8 * i));
    }
}

template <class Element>
std::vector<byte> ToBytes(const std::vector<Element>& elements, bool bigEndian) {
    std::vector<byte> bytes(elements.size() * kElementBytes);
    for (size_t i = 0; i < elements.size(); ++i) {
        // The element type picks the overload, for `long` or for `float`.
        WriteBytes(elements[i], &bytes[i * kElementBytes], bigEndian);
    }
    return bytes;
}

}  // namespace

void WriteBytes(unsigned long value, byte* destination, bool bigEndian) {
    WriteLowBytes(value, kElementBytes, destination, bigEndian);
}

void WriteBytes(long value, byte* destination, bool bigEndian) {
    WriteBytes(static_cast<unsigned long>(value), destination, bigEndian);
}

void WriteBytes(float value, byte* destination, bool bigEndian) {
    // The bit pattern is written, not the converted number: 1.0f goes out as 0x3F800000.
    WriteLowBytes(std::bit_cast<uint32_t>(value), kElementBytes, destination, bigEndian);
}

void WriteBytes(unsigned short value, byte* destination, bool bigEndian) {
    WriteLowBytes(value, 2, destination, bigEndian);
}

float Property::AsFloat() const {
    // The stored elements decide, not the type tag, so a float list gives its first value and an
    // empty one throws.
    if (floats.empty()) throw RuntimeException(kInvalidType, VELA_HERE);
    return floats.front();
}

long Property::AsLong() const {
    if (integers.empty()) throw RuntimeException(kInvalidType, VELA_HERE);
    return integers.front();
}

std::vector<byte> Property::AsByteVector(bool bigEndian) const try {
    // Without this check an undefined value would pass as an empty integer list and give no bytes.
    if (type == kUndefined) throw RuntimeException(kInvalidType, VELA_HERE);
    return type == kFloat || type == kFloatList ? ToBytes(floats, bigEndian)
                                                : ToBytes(integers, bigEndian);
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::Generic::Configuration
