/*
 * Performs the start-up work once: it fills the registry of condition values and component names,
 * and makes the density corrections neutral. Constructing a GlobalStringInitialisator triggers it,
 * as does any earlier call of Instance.
 */
#include "CMetry/Internals/Initialisator.h"

#include "CMetry/Internals/DensityCalculator.h"

namespace Corvana::CMetry {
namespace {

/// In the order of `ColorSpaceTypeValues`.
constexpr const std::string_view* kComponentLists[] = {
    CIELabComponents,     CIELChComponents,     CIELuvComponents, CIELChuvComponents,
    CIEuvY1960Components, CIEuvY1976Components, CIEXYZComponents, CIExyYComponents,
    HunterLabComponents,  RxRyRzComponents,     LABzvComponents,  LCHzvComponents,
    RGBComponents,        CMYKComponents};

}  // namespace

GlobalStringInitialisator::GlobalStringInitialisator() {
    QZMeasureConditions::Initialisator::Instance();
}

const QZMeasureConditions::Initialisator& QZMeasureConditions::Initialisator::Instance() {
    // A local static is built on the first call, and the language guarantees a single construction
    // even when threads arrive together.
    static const Initialisator instance;
    return instance;
}

QZMeasureConditions::Initialisator::Initialisator() {
    AddType(IlluminationKey, IlluminationValues);
    AddType(ObserverKey, ObserverValues);
    AddType(WhiteBaseKey, WhiteBaseValues);
    AddType(DensityStandardKey, DensityStandardValues);
    AddType(DensityFilterModeKey, DensityFilterModeValues);
    AddType(ColorSpaceTypeKey, ColorSpaceTypeValues);
    AddType(DeltaEFormulaKey, DeltaEFormulaValues);
    AddType(PhysicalFilterKey, PhysicalFilterValues);
    AddType(SpectrumTypeKey, SpectrumTypeValues);
    AddType(NumberOfDataPointsSpectrumKey, NumberOfDataPointsSpectrumValues);
    AddType(WavelengthSpectrumMaxKey, WavelengthSpectrumMaxValues);
    AddType(WavelengthSpectrumMinKey, WavelengthSpectrumMinValues);
    AddType(AbsoluteOrDeltaVectorKey, AbsoluteOrDeltaVectorValues);

    const std::string prefix = std::string(ColorSpaceDescriptionCategory) + '.';
    // The index pairs two lists, so a new colour space needs its component list at the same
    // position in kComponentLists.
    for (std::size_t space = 0; space < std::size(kComponentLists); ++space) {
        AddType(prefix + std::string(ColorSpaceTypeValues[space]), kComponentLists[space]);
    }

    Internals::DensityCalculator::InitSlopeOffsetTables();
}

void QZMeasureConditions::Initialisator::AddType(std::string_view key,
                                                 const std::string_view* values) {
    const std::string_view* end = values;
    // The length is found by the closing entry alone; a list without it would be read past its
    // end.
    while (*end != UndefinedValue) {
        ++end;
    }
    // A key that is already present keeps its first values.
    m_registry.try_emplace(std::string(key), values, end);
}

}  // namespace Corvana::CMetry
