#pragma once

#include <cstdint>
#include <vector>

namespace Corvana::DeviceDriver::Generic::Calculation {

/// A list of float vectors with a current position. It holds none until it is given a size.
class BasicData {
public:
    bool IsDataValid() const { return index < data.size(); }
    /// DataException "Data not valid".
    void ThrowIfDataNotValid() const;

    /// Keeps the first n vectors and makes the first one current.
    void SetSize(unsigned long n);
    void ResetIndex() { index = 0; }

    /// The current vector.
    const std::vector<float>& LoadData() const;
    void StoreData(const std::vector<float>& values);

protected:
    float floatAttribute = 0;
    uint32_t unsignedAttribute = 0;

private:
    std::vector<std::vector<float>> data;
    uint32_t index = 0;
};

}  // namespace Corvana::DeviceDriver::Generic::Calculation
