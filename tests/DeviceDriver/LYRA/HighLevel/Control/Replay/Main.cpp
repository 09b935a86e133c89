// A simulation build of the device object. It replays the chart log in the current directory and
// prints the barcode and the spectra.

#include <iostream>

#include "../Charts.h"

int main() {
    HighLevel::ChartPilot pilot(nullptr, 0);
    Describe(pilot, RecordedChart());
    pilot.SetCondition(HighLevel::LOGGING_LEVEL, HighLevel::Property(11));
    if (!pilot.IsConnected() || !pilot.IsChartInserted()) return 1;
    pilot.TriggerPreScan();
    pilot.TriggerMeasurement(true);

    std::cout.precision(9);
    std::cout << pilot.GetBarcodeText() << '\n';
    HighLevel::ChartPilot::Row row, unused;
    while (pilot.isMoreDataAvailable()) {
        pilot.QueryCurrentRow(row, unused, unused);
        for (const auto& patch : row) {
            for (const float value : patch.LoadData()) {
                std::cout << value << ' ';
            }
        }
    }
}
