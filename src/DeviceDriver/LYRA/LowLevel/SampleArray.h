#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

#include "DeviceDriver/LYRA/LowLevel/Packet.h"

/// One record for each sample that a scan can have, all bytes zero at first.
///
/// A chart line fills a tenth of it. Zeros from calloc, unlike those that a constructor writes,
/// cost neither time nor memory until they are used.
template <typename Record>
class SampleArray {
    static_assert(std::is_aggregate_v<Record> && std::is_trivially_copyable_v<Record>);

public:
    SampleArray() : records(static_cast<Record*>(std::calloc(size(), sizeof(Record)))) {
        if (!records) throw std::bad_alloc();
    }

    static constexpr std::size_t size() { return kMaxScanSamples; }

    Record* data() { return records.get(); }
    const Record* data() const { return records.get(); }
    Record& operator[](std::size_t index) { return records[index]; }
    const Record& operator[](std::size_t index) const { return records[index]; }

private:
    struct Free {
        void operator()(Record* memory) const { std::free(memory); }
    };

    std::unique_ptr<Record[], Free> records;
};
