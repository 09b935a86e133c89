/*
 * Reads and replaces the current vector of a list, after checking that the position lies inside
 * the list.
 */
#include "DeviceDriver/Generic/Calculation/BasicData.h"

#include "DeviceDriver/Generic/Utilities/DeviceDriverException.h"

namespace Corvana::DeviceDriver::Generic::Calculation {

void BasicData::ThrowIfDataNotValid() const try {
    if (!IsDataValid()) throw Utilities::DataException("Data not valid", VELA_HERE);
}
VELA_CATCH_CHAIN

void BasicData::SetSize(unsigned long n) try {
    // Added vectors are empty. The position is reset because a shorter list could end before it;
    // with n = 0 no position is valid.
    data.resize(n);
    ResetIndex();
}
VELA_CATCH_CHAIN

const std::vector<float>& BasicData::LoadData() const try {
    ThrowIfDataNotValid();
    return data[index];
}
VELA_CATCH_CHAIN

void BasicData::StoreData(const std::vector<float>& values) try {
    ThrowIfDataNotValid();
    data[index] = values;
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::Generic::Calculation
