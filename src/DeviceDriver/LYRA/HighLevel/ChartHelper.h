#pragma once

#include <array>
#include <span>
#include <vector>

#include "DeviceDriver/LYRA/LowLevel/ScanRecords.h"

class CScanner;

namespace Corvana::DeviceDriver::LYRA::HighLevel {

/// The line sensor lies along y, across the scan direction.
inline constexpr int kLinePixels = kLineSensorPixelCount;
inline constexpr int CENTER_PIXEL = 50;
/// Millimetres between two pixels of the line sensor.
inline constexpr float PIXEL_PITCH = 0.16215687f;

/// The scan parameters of one pass over a line; millimetres and seconds.
struct Parameters {
    int nSamples = 0;
    double calibTime = 0;
    float posX1 = 0;
    float posY1 = 0;
    float posX2 = 0;
    float posY2 = 0;
    float rampUpDnDist = 0;
    float samplingDistance = 0;

    void Init() { *this = {}; }
    void Reset() { Init(); }
    /// Throws 20002 for an impossible number of samples, 20100 for an impossible distance.
    void CheckValues() const;
};

/// The thresholds with which a search compares line-sensor values.
struct SearchLevels {
    float blackLevel = 0.3f;
    float midLevel = 0.5f;  ///< edges are placed where the values cross it
    float whiteLevel = 0.75f;

    void Init() { *this = {}; }
};

/// What the searches and pictures note about a pixel in Messwert::flag.
enum PixelFlag : unsigned char {
    kFlagPlain = 0,
    kFlagInverted = 1,  ///< evaluated by the centroid search
    kFlagRed = 2,
    kFlagGreen = 3,
    kFlagWhite = 5,
};

/// "Measured value": one sample of a line.
struct Messwert {
    SpmBands spectrum{};         ///< chart rows only
    std::array<float, 3> lab{};  ///< chart rows only
    LineSensorPixels pixel{};    ///< about 0 for black, about 1 for white
    float posX = 0;
    float posY = 0;
    std::array<unsigned char, kLinePixels> flag{};

    void Init() { *this = {}; }
};

/// "Mark position": as fractional sample and pixel indexes, and in millimetres.
struct MarkenPos {
    float sample = 0;
    float pixel = 0;
    float x = 0;
    float y = 0;

    void Init() { *this = {}; }
    void Reset() { Init(); }
};

/// The start mark (x1, y1) and end mark (x2, y2) of a row in millimetres, whichever pass found
/// them. Mind the order of the fields.
struct MarkerLine {
    float x1 = 0;
    float x2 = 0;
    float y1 = 0;
    float y2 = 0;

    MarkerLine() = default;
    MarkerLine(float startX, float endX, float startY, float endY)
        : x1(startX), x2(endX), y1(startY), y2(endY) {}

    void Init() { *this = {}; }
};

/// The marks as measured in the forward and in the reverse pass.
struct Marker {
    MarkerLine fwd;
    MarkerLine rev;

    Marker() = default;
    /// The line of one pass, from the points where that pass started and ended.
    Marker(TScanPos start, TScanPos end, bool forward);

    void Init() { *this = {}; }
    float SkewFwd() const { return (fwd.y2 - fwd.y1) / (fwd.x2 - fwd.x1); }
    float SkewRev() const { return (rev.y2 - rev.y1) / (rev.x2 - rev.x1); }
};

/// "Correction factor": the running mean of the rows' scale corrections.
struct KorrFaktor {
    int frozen = 0;  ///< set from a retry on: no further factors are added
    int count = 0;
    float sum = 0;

    /// "Value": the mean. Throws 11000 when no factor has been added.
    float Wert() const;
};

/// A rectangle of a chart line that may hold a mark.
struct AreaOfInterest {
    int startSample = 0;
    int nSamples = 0;
    int startPixel = 0;
    int nPixels = 0;
    float maxValue = 0;        ///< the brightest value inside, at most 1.2
    float centroidSample = 0;  ///< both centroids count from 1 within the area
    float centroidPixel = 0;

    void Init() { *this = {}; }
    void Init(int firstSample, int firstPixel, int samples, int pixels) {
        *this = {firstSample, samples, firstPixel, pixels};
    }
};

/// "Mark candidates": the areas that may hold one mark of a row.
struct MarkenKandidaten {
    std::array<AreaOfInterest, 3> area;
    int count = 0;
    int selected = -1;

    void Init() { *this = {}; }
    /// Clears the areas only; count and selected stay.
    void ResetAreas() { area = {}; }
};

/// How many line-sensor values fell into each band of 0.1.
using Histogram = std::array<int, 20>;

/// "Prescan line": a line across or along the start bar, and what was found on it.
struct PrescanZeile {
    Parameters parameters;
    SearchLevels current;  ///< base, or a scaling of it during retries
    SearchLevels base;
    std::array<MarkenPos, 2> pos;
    float balkenbreite = 0;           ///< "bar width", mm
    std::vector<Messwert> messwerte;  ///< "measured values"
    Histogram histogram{};

    /// Everything but the samples back to its start value.
    void Init();
    /// Drops the scan and its positions; levels, bar width and histogram stay.
    void Reset();
    SearchLevels GetSearchLevels() const { return current; }
    void SetSearchLevels(SearchLevels levels) { base = current = levels; }
};

/// "Chart line": one scanned row, and what was found on it. Index 0 of marks and pos is the mark
/// that the scan met first.
struct ChartZeile {
    Parameters parameters;
    int zeile = -1;        ///< "row"
    int sampleOffset = 0;  ///< index of the first sample among the scanner's points
    int zusatzZeile = 0;   ///< "extra row": its index need not be below NUMBER_OF_ROWS
    TScanMode scanMode = SCAN_FWD;
    SearchLevels base;
    SearchLevels current;  ///< base, or a scaling of it during retries
    std::array<MarkenKandidaten, 2> marks;
    std::array<MarkenPos, 2> pos;
    std::vector<Messwert> messwerte;  ///< "measured values"
    Histogram histogram{};

    /// Everything but scanMode and the samples back to its start value.
    void Init();
    SearchLevels GetSearchLevels() const { return current; }
    void SetSearchLevels(SearchLevels levels) { base = current = levels; }
};

/// Throws 20200 for a null scanner.
void RequireScanner(const CScanner* scanner);

/// The parameters of the last scan's forward pass (SCAN_FWD) or reverse pass (any other mode).
Parameters ParametersOfPass(const CScanner& scanner, TScanMode mode);

/// The points of that pass. Throws 20002 if the scanner cannot hold that many.
std::span<const TNormalizedScanPoint> PointsOfPass(const CScanner& scanner, TScanMode mode);

/// Copies the point's position and line-sensor values, clears the sample's flags and counts the
/// values in the histogram.
void TakeLineValues(const TNormalizedScanPoint& point, Messwert& sample, Histogram& histogram);

/// A line-sensor value as a byte, 0 for black (and NaN) to 255 for white.
inline unsigned char GreyValue(float value) {
    const float grey = 255.0f * value;
    if (grey > 255.0f) return 255;
    return grey > 0.0f ? static_cast<unsigned char>(grey) : 0;
}

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
