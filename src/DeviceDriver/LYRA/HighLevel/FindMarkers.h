#pragma once

#include <vector>

#include "DeviceDriver/LYRA/HighLevel/ChartConditions.h"
#include "DeviceDriver/LYRA/HighLevel/ChartHelper.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

class SchnellSuche;

/// The prescan stores the first chart line here, so even a chart of one row has this row.
inline constexpr int kPrescanChartRow = 1;

/// Throws 20001 unless the row lies below NUMBER_OF_ROWS. Without conditions, none does.
void RequireDeclaredRow(const Properties* conditions, int row, const char* noun = "lines");

/// Holds the scanned rows of a chart and finds their position marks.
class FindMarkers {
public:
    /// Keeps both pointers; the rows stay as they are.
    void Init(Properties* conditions, SchnellSuche* quickSearch);
    /// Drops all rows.
    void Reset();
    /// "Resize number of chart lines": to at least two. Rows that remain keep their content.
    void ResizeAnzahlChartZeilen(int rows);
    /// Throws 20001 for a row that is not declared or not stored. The pointer is valid until the
    /// store is resized or reset.
    ChartZeile* GetChartZeile(int row);
    /// Fills the row from one pass of the scanner's last scan. An extra row need not be below
    /// NUMBER_OF_ROWS; skipCheck leaves out Parameters::CheckValues.
    void SetDataOfOneChartLine(int row, CScanner* scanner, TScanMode mode, bool extraRow,
                               bool skipCheck);

    /// Finds the row's marks near the two predicted positions (in scan order; an x of 0 or below
    /// predicts nothing) and writes the marker's line of the row's direction. Throws 26000 if
    /// seven attempts fail.
    void SearchPositionMarks(int row, MrkSearchMode mode, CScanner* scanner, Marker& marker,
                             const MarkenPos* predicted);
    /// The candidates of one mark, with their centroids.
    void SearchNextPositionMark(int row, MrkSearchMode mode, CScanner* scanner, int mark,
                                float predictedX, bool& found);
    /// "Vertical position of the centroid": the y of a candidate in millimetres.
    float GetVertPosSchwerpunkt(CScanner* scanner, int row, int mark, int candidate);
    /// "Choose marks, top row": the last candidate of each mark.
    void WaehleMarkenObersteZeile(CScanner* scanner, int row, const MarkenPos* predicted,
                                  bool& found);
    /// "Choose marks": the candidates nearest to the predicted y.
    void WaehleMarken(CScanner* scanner, int row, const MarkenPos* predicted, int attempt,
                      bool& found);

private:
    /// Throws 20001 for a row that the store does not hold.
    ChartZeile& StoredRow(int row);
    /// One attempt at the row's current levels.
    bool TryToSelectMarks(int row, MrkSearchMode mode, CScanner* scanner,
                          const MarkenPos* predicted, int attempt);

    Properties* configuration = nullptr;
    SchnellSuche* schnellSuche = nullptr;
    std::vector<ChartZeile> chartZeilen;
};

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
