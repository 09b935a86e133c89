#pragma once

#include "DeviceDriver/Generic/Configuration/Properties.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

using Generic::Configuration::Properties;
using Generic::Configuration::Property;

/// The device conditions. Lengths are float millimetres, x across a chart row and y along the
/// chart; everything else is an integer.
enum ConditionId : unsigned short {
    CHART_TYPE = 24000,  ///< a ChartTypeCode
    CHART_SIZE_X = 24001,
    NUMBER_OF_ROWS = 24003,
    NUMBER_OF_COLUMS = 24004,
    PATCH_SIZE_X = 24009,
    PATCH_SIZE_Y = 24010,
    LARGE_BAR_SIZE_X = 24026,      ///< length of the start bar
    LARGE_BAR_SIZE_Y = 24027,      ///< thickness of the start bar
    DIST_TO_LARGE_BAR = 24028,     ///< from the paper's edge to the start bar
    DIST_TO_BARCODE_LINE = 24029,  ///< from the start bar to the barcode's scan line
    PHYSICAL_FILTER = 24030,       ///< 1 with a UV LED, 2 without
    SERIAL_NUMBER = 24031,
    WHITE_TILE_ID = 24032,
    CALIBRATION_DATE = 24033,
    MAX_CHART_SIZE_X = 24034,
    MARKER_DISTANCE = 24040,       ///< from a row's start mark to its end mark
    DIST_TO_FIRST_FIELD = 24041,   ///< from the start mark to the first patch
    DIST_TO_FIRST_LINE_Y = 24042,  ///< from the start bar to the first row
    FORM_OF_MARKS = 24043,         ///< a StartUndEndmarkenForm
    PATCH_SEARCH_MODE = 24044,     ///< a MrkSearchMode
    LOGGING_LEVEL = 24050,
    ENDLESS_MEASUREMENT = 24051,
    ILLUMINATION_MODE = 24060,  ///< 1: the host reads the UV rows
    MEASUREMENT_FLOW = 24061,   ///< 1: a UV pass follows each row pair
    E2E_GRAYBAR_INTERVAL = 25000,
    E2E_GRAYBAR_TO_CHARTLINE = 25001,
    E2E_NUMBER_OF_GRAYBARS = 25002,
};

/// The values of CHART_TYPE. Chem_* are chemistry control strips.
enum ChartTypeCode : int {
    Nativ = 0,  ///< "Native": the standard chart, with start bar and position marks
    Chem_Paper_FujiFA3 = 10,
    Chem_Paper_KodakRA4 = 11,
    Chem_Paper_Mitsubishi = 12,
    Chem_Film_FujiCN16 = 20,
    Chem_Film_KodakC41B = 21,
    Chem_Film_KodakC41New9Inch = 22,
    Chem_Film_KodakC41New = 23,
    Chem_Film_KodakC41Old = 24,
    Chem_Film_MitsubishiNCS = 28,
    Barcode_Workflow = 40,   ///< a standard chart with a barcode
    Barcode_Chartinfo = 41,  ///< the same, and the barcode carries the layout
    EdgeToEdgeScan = 50,
};

/// How the centroid of a position mark is found.
enum class MrkSearchMode : int { kInvertedValues = 1, kHoughSpace = 2 };

/// "Form of the start and end marks".
enum class StartUndEndmarkenForm : int { kRhombus = 1, kRectangle = 2 };

/// The value of an integer condition; stored integers are 32 bits wide.
inline int IntCondition(const Properties* conditions, ConditionId id) {
    return static_cast<int>(conditions->GetProperty(id).AsLong());
}

inline float FloatCondition(const Properties* conditions, ConditionId id) {
    return conditions->GetProperty(id).AsFloat();
}

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
