/*
 * Checks the store of numbered configuration values and the single Property it holds. A Properties
 * object keeps its entries in the order in which their ids were first set and writes them out as
 * bytes, with or without ids and in either byte order. A Property holds an integer or floats and
 * refuses to be read as something else.
 */
#include <gmock/gmock.h>

#include "DeviceDriver/Generic/Configuration/Properties.h"
#include "Utilities/Exceptions/Exceptions.h"
#include "support/Caught.h"

using namespace Corvana::DeviceDriver::Generic::Configuration;
using namespace Corvana::Utilities::Exceptions;
using testing::ElementsAre;

namespace {

// Serialize moves the position forward as it writes, which marks the end of the result. Entries
// must fit in 64 bytes: 2 for an id and 4 for each element.
std::vector<byte> Serialized(const Properties& store, bool omitIds, bool bigEndian) {
    byte buffer[64];
    byte* position = buffer;
    store.Serialize(position, omitIds, bigEndian);
    return {buffer, position};
}

TEST(Properties, ReplacesInPlaceAndSerializesInTheOrderFirstSet) {
    Properties store("test");
    store.SetProperty(24000, Property(2.5F));
    const Property& held = store.GetProperty(24000);
    store.SetProperty(5, Property(1.0F));
    store.SetProperty(24000, Property(300));

    // The reference taken before the replacement now shows the new integer, so an entry keeps its
    // place in memory when its value changes.
    EXPECT_EQ(held.GetType(), 0);
    EXPECT_EQ(held.AsLong(), 300);
    // 24000 is 0x5DC0 and 300 is 0x012C. Id 5 comes second although it is smaller, because it was
    // set later.
    EXPECT_THAT(Serialized(store, false, true),
                ElementsAre(0x5D, 0xC0, 0, 0, 0x01, 0x2C, 0, 5, 0x3F, 0x80, 0, 0));
    EXPECT_THAT(Serialized(store, false, false),
                ElementsAre(0xC0, 0x5D, 0x2C, 0x01, 0, 0, 5, 0, 0, 0, 0x80, 0x3F));
    EXPECT_THAT(Serialized(store, true, true), ElementsAre(0, 0, 0x01, 0x2C, 0x3F, 0x80, 0, 0));
}

TEST(Properties, MissingIdIsNamed) {
    const Properties store;
    EXPECT_FALSE(store.HasProperty(65535));
    EXPECT_STREQ(Caught<ResourceException>([&] { store.GetProperty(65535); }).what(),
                 "id 65535 doesn't exist");
}

TEST(Property, BytesAreFourForEachElement) {
    // A long takes four bytes here even on platforms where the type itself has eight.
    EXPECT_THAT(Property(-1L).AsByteVector(true), ElementsAre(0xFF, 0xFF, 0xFF, 0xFF));
    EXPECT_THAT(Property(std::vector{1.0F, -2.5F}).AsByteVector(true),
                ElementsAre(0x3F, 0x80, 0, 0, 0xC0, 0x20, 0, 0));
    EXPECT_TRUE(Property(std::vector<float>{}).AsByteVector(true).empty());
}

TEST(Property, RefusesAnElementItDoesNotHold) {
    // Lambdas without captures convert to plain function pointers, so they fit in one array. An
    // empty list of floats can be turned into bytes, but it has no first element to read.
    void (*const misuses[])() = {
        [] { Property(1.0F).AsLong(); },
        [] { Property(1).AsFloat(); },
        [] { Property(std::vector<float>{}).AsFloat(); },
        [] { Property().AsByteVector(true); },
    };
    for (const auto misuse : misuses) {
        EXPECT_STREQ(Caught<RuntimeException>(misuse).what(), "Invalid configuration data type.");
    }
}

}  // namespace
