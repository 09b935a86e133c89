/*
 * Checks the spectrum container and the chain of conversion steps that works on it. SpectrumData
 * gives and takes values only while its size is not zero. Each SpectrumConverter changes the data
 * in DoConvert and Convert then goes on to the next step, so the tests let every step append a
 * number and read the order from the result.
 */
#include <gmock/gmock.h>

#include "DeviceDriver/Generic/Calculation/SpectrumConverter.h"
#include "DeviceDriver/Generic/Utilities/DeviceDriverException.h"
#include "support/Caught.h"

using namespace Corvana::DeviceDriver::Generic::Calculation;
using Corvana::DeviceDriver::Generic::Utilities::DataException;
using Corvana::Utilities::Exceptions::RuntimeException;
using testing::ElementsAre;

namespace {

TEST(SpectrumData, HoldsValuesOnlyWhileItHasASize) {
    SpectrumData data;
    EXPECT_STREQ(Caught<DataException>([&] { data.LoadData(); }).what(), "Data not valid");

    data.SetSize(1);
    // The size does not limit the number of values: three are stored under size 1 and outlive the
    // change to size 3.
    data.StoreData({1, 2, 3});
    data.SetSize(3);
    // The copy has its own size and values, so setting the original to 0 does not touch it.
    const SpectrumData copy = data;
    data.SetSize(0);
    EXPECT_THROW(data.StoreData({4}), DataException);
    EXPECT_THAT(copy.LoadData(), ElementsAre(1, 2, 3));
}

/// Leaves its number on the data, so that the data tells which steps ran.
class Stamp : public SpectrumConverter {
public:
    Stamp(const std::string& stepName, float stamp) : SpectrumConverter(stepName), number(stamp) {}

private:
    void DoConvert(SpectrumData& data) override {
        // Loading throws on data without a size, so whoever starts the chain has to set one first.
        std::vector<float> values = data.LoadData();
        values.push_back(number);
        data.StoreData(values);
    }
    float number;
};

std::vector<float> StepsRun(SpectrumConverter& head) {
    SpectrumData data;
    // Any size but zero makes the empty data valid for the first step to load.
    data.SetSize(1);
    head.Convert(data);
    return data.LoadData();
}

TEST(SpectrumConverter, RunsInOrderAndRemovesTheFirstMatchBehindTheHead) {
    Stamp head("twin", 0);
    head.AppendConverter(SpectrumConverter::Pointer(new Stamp("other", 1)));
    // An empty pointer is ignored and does not cut the chain.
    head.AppendConverter(SpectrumConverter::Pointer());
    head.AppendConverter(SpectrumConverter::Pointer(new Stamp("twin", 2)));
    head.AppendConverter(SpectrumConverter::Pointer(new Stamp("twin", 3)));
    EXPECT_THAT(StepsRun(head), ElementsAre(0, 1, 2, 3));

    // The head bears the same name but is passed over, so 2 goes and the later twin 3 stays. An
    // absent name changes nothing.
    head.RemoveConverter("twin");
    head.RemoveConverter("absent");
    EXPECT_THAT(StepsRun(head), ElementsAre(0, 1, 3));
}

TEST(SpectrumConverter, RefusesToBecomeARing) {
    const SpectrumConverter::Pointer head(new Stamp("head", 0));
    const SpectrumConverter::Pointer removed(new Stamp("removed", 1));
    const SpectrumConverter::Pointer tail(new Stamp("tail", 2));
    head->AppendConverter(removed);
    head->AppendConverter(tail);
    head->RemoveConverter("removed");

    // The removed step still leads to the tail.
    for (const auto& step : {head, tail, removed}) {
        // Appending the removed step would lead from the tail through it back to the tail.
        EXPECT_THROW(head->AppendConverter(step), RuntimeException);
    }
    EXPECT_THAT(StepsRun(*head), ElementsAre(0, 2));
}

}  // namespace
