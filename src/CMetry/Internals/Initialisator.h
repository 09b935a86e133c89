#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "CMetry/QZMeasureConditions.h"

namespace Corvana::CMetry {

/// The library's one-time start-up. It keeps the registry of each condition's values and each
/// colour space's component names, which only describes: the translator decides what is accepted.
class QZMeasureConditions::Initialisator {
public:
    using Registry = std::map<std::string, std::vector<std::string>>;

    static const Initialisator& Instance();

    const Registry& GetRegistry() const { return m_registry; }

private:
    Initialisator();

    /// `values` is a list of the vocabulary; its closing "Undefined" is left out.
    void AddType(std::string_view key, const std::string_view* values);

    Registry m_registry;
};

}  // namespace Corvana::CMetry
