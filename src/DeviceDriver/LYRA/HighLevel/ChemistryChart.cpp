/*
 * Supplies what surrounds the matching of a chemistry control strip. A table gives the positions
 * and nominal tones of the known strip types; ChemistryChartDescription copies one entry into
 * field definitions, and SetAllFields hands them to a ControlStripMatcher. MeasureValues takes the
 * spectra and their spacing from the scanner's forward pass, and PutDataToResultBuffer turns a
 * list of spectra into result rows. Field order matters, because the matcher returns its spectra
 * in the order in which the fields were added.
 */
#include "DeviceDriver/LYRA/HighLevel/ChemistryChart.h"

#include <algorithm>
#include <array>

#include "DeviceDriver/LYRA/HighLevel/ChartConditions.h"
#include "DeviceDriver/LYRA/HighLevel/ChartHelper.h"
#include "Utilities/Exceptions/LYRAException.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

/// Nominal values at 620, 540 and 450 nm, in percent.
struct Tone {
    double value620;
    double value540;
    double value450;
};

constexpr Tone Gray(double percent) {
    return {percent, percent, percent};
}

constexpr Tone kYellow{100, 100, 0};
constexpr Tone kDullYellow{80, 80, 1};
// Its 450 nm value lies outside the matcher's gray tolerance, so SplitGrayAndYellow lists this
// tone among the yellow fields.
constexpr Tone kBluish{20, 20, 50};

// positionsMm[k] and tones[k] describe the same field, so the two arrays must be reordered
// together.
struct StripLayout {
    ChartTypeCode type;
    double fieldSizeMm;
    std::array<double, 5> positionsMm;
    std::array<Tone, 5> tones;
};

// clang-format off
constexpr StripLayout kLayouts[] = {
    {Chem_Paper_FujiFA3, 17.5, {228, 200, 172, 144, 116},
     {Gray(100), Gray(50), Gray(10), Gray(1), kYellow}},
    {Chem_Paper_KodakRA4, 12.5, {191.7, 110.5, 151, 70, 49.5},
     {Gray(100), Gray(10), Gray(50), Gray(1), kDullYellow}},
    {Chem_Film_FujiCN16, 10, {30, 45, 58, 73, 87},
     {kYellow, Gray(0), kBluish, Gray(50), Gray(100)}},
    {Chem_Film_KodakC41B, 36, {208.5, 169.5, 130.5, 91.5, 52.5},
     {Gray(100), Gray(80), Gray(50), Gray(0), kYellow}},
    {Chem_Film_KodakC41New9Inch, 10, {70, 85, 100, 115, 125},
     {kYellow, Gray(0), kBluish, Gray(50), Gray(100)}},
    {Chem_Film_KodakC41New, 10, {44, 56, 67, 78, 89},
     {Gray(100), Gray(50), kBluish, Gray(0), kYellow}},
    {Chem_Film_KodakC41Old, 10.2, {40, 50.2, 60.4, 80.7, 141.8},
     {kYellow, Gray(100), Gray(0), Gray(16.67), Gray(66.66)}},
};
// clang-format on

}  // namespace

ChemistryChartDescription::ChemistryChartDescription(long type) try : chartType(type) {
    const auto* layout = std::find_if(std::begin(kLayouts), std::end(kLayouts),
                                      [&](const StripLayout& known) { return known.type == type; });
    if (layout == std::end(kLayouts)) {
        throw LYRAException(kBadChartType, "unexpected ChemistryChart Type", VELA_HERE);
    }
    for (std::size_t k = 0; k < layout->tones.size(); ++k) {
        const Tone& tone = layout->tones[k];
        fields.push_back({layout->positionsMm[k], layout->fieldSizeMm, tone.value620, tone.value540,
                          tone.value450});
    }
}
VELA_CATCH_CHAIN

void MeasureValues::SetDataOfChemistryChartScan(CScanner* scanner) try {
    samplingDistance = ParametersOfPass(*scanner, SCAN_FWD).samplingDistance;
    // Clearing first lets a second scan replace the spectra instead of adding to them.
    spectra.clear();
    for (const TNormalizedScanPoint& point : PointsOfPass(*scanner, SCAN_FWD)) {
        spectra.emplace_back(point.spectrum.begin(), point.spectrum.end());
    }
}
VELA_CATCH_CHAIN

void SetOneField(ControlStripMatcher& matcher, const FieldDefinition& field) try {
    matcher.AddField(field.position, field.value620, field.value540, field.value450);
    // The matcher keeps one size for the whole strip, so each call overwrites the last; this works
    // because a layout has a single fieldSizeMm.
    matcher.SetFieldSize(field.size);
}
VELA_CATCH_CHAIN

void SetAllFields(ControlStripMatcher& matcher, const std::vector<FieldDefinition>& fields) {
    for (const FieldDefinition& field : fields) {
        SetOneField(matcher, field);
    }
}

// Neither `rows` nor `count` is reset, so the count equals the number of rows only if the two
// start out in step.
void PutDataToResultBuffer(const std::vector<std::vector<double>>& spectra,
                           std::vector<std::vector<Generic::Calculation::SpectrumData>>& rows,
                           unsigned short& count) try {
    for (const auto& spectrum : spectra) {
        Generic::Calculation::SpectrumData data;
        data.SetSize(1);
        data.StoreData(std::vector<float>(spectrum.begin(), spectrum.end()));
        rows.push_back({data});
        ++count;
    }
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
