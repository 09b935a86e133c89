#pragma once

#include <vector>

#include "DeviceDriver/Generic/Calculation/SpectrumData.h"
#include "DeviceDriver/LYRA/HighLevel/ControlStripMatcher.h"

class CScanner;

namespace Corvana::DeviceDriver::LYRA::HighLevel {

/// One field of a control strip: lengths in mm, nominal values in percent.
struct FieldDefinition {
    double position;
    double size;
    double value620;
    double value540;
    double value450;
};

/// The fields of a type of control strip, not always in the order of their positions.
struct ChemistryChartDescription {
    /// Throws 21013 for a chart type without a layout.
    explicit ChemistryChartDescription(long type);

    long chartType;
    std::vector<FieldDefinition> fields;
};

/// The scan of a control strip.
struct MeasureValues {
    /// Takes the spectra of the forward pass of the scanner's last scan.
    void SetDataOfChemistryChartScan(CScanner* scanner);

    std::vector<std::vector<double>> spectra;
    double samplingDistance = 0.0;
};

void SetOneField(ControlStripMatcher& matcher, const FieldDefinition& field);
void SetAllFields(ControlStripMatcher& matcher, const std::vector<FieldDefinition>& fields);

/// Appends a row of one entry for each spectrum, and counts the rows in `count`.
void PutDataToResultBuffer(const std::vector<std::vector<double>>& spectra,
                           std::vector<std::vector<Generic::Calculation::SpectrumData>>& rows,
                           unsigned short& count);

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
