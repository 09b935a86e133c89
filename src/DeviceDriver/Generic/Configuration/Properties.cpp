/*
 * Stores configuration values in a list by id and writes them out as one run of bytes. Setting a
 * known id overwrites its value in place, so it keeps its position in the output.
 */
#include "DeviceDriver/Generic/Configuration/Properties.h"

#include <algorithm>

#include "Utilities/Exceptions/Exceptions.h"
#include "Utilities/Tools/LexicalCast.h"

namespace Corvana::DeviceDriver::Generic::Configuration {

using Corvana::Utilities::Exceptions::ResourceException;
using Corvana::Utilities::Tools::lexical_cast;

namespace {

// Returns null for an unknown id. A const list yields a pointer to const, so both kinds of caller
// share this search.
template <class List>
auto* FindValue(List& entries, unsigned short id) {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [id](const auto& entry) { return entry.first == id; });
    return found != entries.end() ? &found->second : nullptr;
}

}  // namespace

void Properties::SetProperty(unsigned short id, const Property& value) try {
    if (Property* stored = FindValue(Entries(), id)) {
        *stored = value;
    } else {
        // A list does not move its entries when it grows, which keeps references from
        // `GetProperty` valid.
        Entries().emplace_back(id, value);
    }
}
VELA_CATCH_CHAIN

const Property& Properties::GetProperty(unsigned short id) const try {
    if (const Property* stored = FindValue(Entries(), id)) return *stored;
    throw ResourceException("id " + lexical_cast<std::string>(id) + " doesn't exist", VELA_HERE);
}
VELA_CATCH_CHAIN

bool Properties::HasProperty(unsigned short id) const {
    return FindValue(Entries(), id) != nullptr;
}

// An entry with three floats takes 2 + 12 = 14 bytes, or 12 without the id. An undefined value
// throws after its id has been written and the position moved.
void Properties::Serialize(byte*& position, bool omitIds, bool bigEndian) const {
    for (const auto& [id, value] : Entries()) {
        if (!omitIds) {
            WriteBytes(id, position, bigEndian);
            position += 2;
        }
        const std::vector<byte> bytes = value.AsByteVector(bigEndian);
        position = std::copy(bytes.begin(), bytes.end(), position);
    }
}

}  // namespace Corvana::DeviceDriver::Generic::Configuration
