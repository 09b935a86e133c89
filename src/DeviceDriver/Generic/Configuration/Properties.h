#pragma once

#include <list>
#include <string>
#include <utility>

#include "DeviceDriver/Generic/Configuration/Property.h"

namespace Corvana::DeviceDriver::Generic::Configuration {

/// Configuration values by id, in the order in which the ids were first set.
class Properties {
public:
    Properties() = default;
    explicit Properties(std::string storeName) : name(std::move(storeName)) {}

    void SetProperty(unsigned short id, const Property& value);
    /// The reference lives as long as the store and shows later values of the id.
    /// ResourceException if the id was never set.
    const Property& GetProperty(unsigned short id) const;
    bool HasProperty(unsigned short id) const;

    /// Writes each entry's id (2 bytes) and elements (4 each) into a buffer that the caller has
    /// sized, and leaves the position behind the last byte.
    void Serialize(byte*& position, bool omitIds, bool bigEndian) const;

private:
    using EntryList = std::list<std::pair<unsigned short, Property>>;

    EntryList& Entries() { return entries; }
    const EntryList& Entries() const { return entries; }

    EntryList entries;
    std::string name;
};

}  // namespace Corvana::DeviceDriver::Generic::Configuration
