#pragma once

#include <vector>

namespace Corvana::DeviceDriver::LYRA::HighLevel {

/// Finds the fields of a chemistry control strip in one scan, at any offset and in either
/// direction. Lengths are in mm.
///
/// A matcher serves one strip: the fields and their size first, then SetMeasureValues,
/// SetMeasureDistance and Match, once each.
class ControlStripMatcher {
public:
    using Spectra = std::vector<std::vector<double>>;

    ControlStripMatcher();

    /// The nominal values, in percent, only tell gray fields from yellow ones.
    void AddField(double position, double value620, double value540, double value450);
    void SetFieldSize(double size);
    /// One spectrum of 36 values for each sample.
    void SetMeasureValues(const Spectra& scan);
    void SetMeasureDistance(double distance);

    /// The mean spectrum of each field in the order of AddField, or nothing without a good match.
    Spectra Match();

private:
    struct StripPoint {
        StripPoint(double at620, double at540, double at450);

        double value620;
        double value540;
        double value450;
        double mean;
    };

    struct StripField : StripPoint {
        double position;
    };

    enum Category : int { kChanging = 0, kStable = 1, kStableTooLong = 2 };

    /// The sample on which each field would lie.
    using Candidate = std::vector<short>;

    void AddPoint(const std::vector<double>& spectrum);
    void FindMinMax();
    void Categorise(const StripPoint& point);
    void FindProbablePositions();
    void AddProbablePosition(int runStart, int runEnd);
    void FindPossibleMatches(bool reversed);
    bool IsPlausible(const Candidate& match) const;
    void RemoveNearDuplicates();
    void SplitGrayAndYellow();
    unsigned short Score(const Candidate& match) const;
    Spectra SelectBestMatch() const;
    Spectra AverageMatch(const Candidate& match) const;
    std::vector<double> AverageRunAround(int sample) const;

    std::vector<StripField> fields;
    std::vector<unsigned short> grayFields;
    std::vector<unsigned short> yellowFields;
    Spectra spectra;
    double sampleDistance = 0.0;
    std::vector<StripPoint> points;
    double minMean = 0.0;
    double maxMean = 0.0;
    std::vector<Category> categories;
    std::vector<double> probablePositions;
    std::vector<Candidate> possibleMatches;
    double fieldSize = 0.0;
    short minPointsPerField = 0;
    short maxPointsPerField = 0;
};

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
