#pragma once

#include <vector>

namespace Corvana::DeviceDriver::Generic::Configuration {

using byte = unsigned char;

/// Write the four bytes of a 32-bit value, or the two of an unsigned short.
void WriteBytes(unsigned long value, byte* destination, bool bigEndian);
void WriteBytes(long value, byte* destination, bool bigEndian);
void WriteBytes(float value, byte* destination, bool bigEndian);
void WriteBytes(unsigned short value, byte* destination, bool bigEndian);

/// One configuration value: a 32-bit integer, a float or a list of floats.
class Property {
public:
    enum Type : int { kUndefined = -1, kInteger, kIntegerList, kFloat, kFloatList };

    Property() = default;
    explicit Property(int value) : integers{value}, type(kInteger) {}
    /// Keeps the low 32 bits.
    explicit Property(long value) : Property(static_cast<int>(value)) {}
    explicit Property(float value) : floats{value}, type(kFloat) {}
    explicit Property(const std::vector<float>& values) : floats(values), type(kFloatList) {}

    int GetType() const { return type; }

    /// The first element of that kind; RuntimeException if there is none. Nothing is converted.
    float AsFloat() const;
    long AsLong() const;

    const std::vector<float>& AsFloatVector() const { return floats; }
    const std::vector<long>& AsLongVector() const { return integers; }

    /// Four bytes for each element and nothing else; RuntimeException for an undefined value.
    std::vector<byte> AsByteVector(bool bigEndian) const;

private:
    std::vector<float> floats;
    std::vector<long> integers;
    Type type = kUndefined;
};

}  // namespace Corvana::DeviceDriver::Generic::Configuration
