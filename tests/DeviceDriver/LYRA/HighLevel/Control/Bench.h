#pragma once

#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "Charts.h"
#include "support/Caught.h"
#include "virtual/Instrument.h"

using namespace HighLevel;

constexpr float kTolerance = 0.003f;

// The y of a gray-bar sample against where the spectral head truly was. On a sound sheet skewed by
// 0.02 the positions come within 0.041 mm of it, and within 0.001 mm without skew: what is left
// lies in x, and the slope turns it into y.
constexpr double kGraybarYTolerance = 0.05;

using Row = HighLevelInterface::Row;
using Rows = std::vector<Row>;

template <class Action>
int CodeOf(const Action& action) {
    return Caught<LYRAException>(action).code;
}

inline testing::Matcher<const std::vector<float>&> Reads(const Virtual::Spectrum& printed) {
    return testing::Pointwise(testing::FloatNear(kTolerance), printed);
}

inline bool IsLineScan(const std::string& command) {
    return command.starts_with("S g") && !command.ends_with("0000 0000");
}

/// A device object on a virtual instrument, and the host and operator who work with it.
struct Bench {
    explicit Bench(const Virtual::Setup& setup = {})
        : device(setup), pilot(nullptr, 0), headOffset(setup.headOffset) {}

    template <class Value>
    void Set(unsigned short id, Value value) {
        pilot.SetCondition(id, Property(value));
    }

    void Load(const Virtual::Chart& chart, const Virtual::Placement& placement = {}) {
        Describe(pilot, chart);
        pilot.IsChartInserted();
        device.Insert(chart.sheet, placement);
        EXPECT_TRUE(pilot.IsChartInserted());
        rows = uvRows = positions = {};
    }

    void Prescan(const Virtual::Chart& chart, const Virtual::Placement& placement = {}) {
        Load(chart, placement);
        pilot.TriggerPreScan();
        device.ClearLogs();
    }

    void Measure(bool allRows = true) {
        pilot.TriggerMeasurement(allRows);
        while (pilot.isMoreDataAvailable()) {
            pilot.QueryCurrentRow(rows.emplace_back(), uvRows.emplace_back(),
                                  positions.emplace_back());
        }
    }

    /// Spoils a sync word in these line scans, counted from 1 from now on.
    void SpoilScans(std::set<int> numbers) {
        spoiledScans = std::move(numbers);
        brokenOffScans.clear();
        Watch();
    }

    /// A transfer fails while these line scans are under way, counted as SpoilScans does.
    void BreakOffScans(std::set<int> numbers) {
        brokenOffScans = std::move(numbers);
        spoiledScans.clear();
        Watch();
    }

    /// Where the line sensor truly ran in each line scan, and where the instrument counted it.
    struct Path {
        Virtual::Point countedStart;
        Virtual::Point trueStart;
        Virtual::Point trueEnd;
    };

    void Watch() {
        scansSeen = 0;
        device.OnCommand([this](const std::string& command) {
            // A scan has ended when the host sends its next command.
            if (std::exchange(scanning, false)) paths.back().trueEnd = device.TruePosition();
            if (!IsLineScan(command)) return std::optional<std::string>{};
            paths.push_back({device.CountedPosition(), device.TruePosition(), {}});
            scanning = true;
            ++scansSeen;
            if (spoiledScans.contains(scansSeen)) device.GetDefects().wrongTailSyncs = 1;
            if (brokenOffScans.contains(scansSeen)) {
                device.Arm(Virtual::BusFault::kFailedTransfer, 20);
            }
            return std::optional<std::string>{};
        });
    }

    long LineScans() const { return std::ranges::count_if(device.Commands(), IsLineScan); }

    void ExpectPatches(const Virtual::Chart& chart, bool uv = false) const {
        const Rows& delivered = uv ? uvRows : rows;
        ASSERT_EQ(delivered.size(), chart.patches.size() + chart.grayBars.size());
        for (std::size_t row = 0; row < chart.patches.size(); ++row) {
            ASSERT_EQ(delivered[row].size(), chart.patches[row].size()) << "row " << row;
            for (std::size_t column = 0; column < delivered[row].size(); ++column) {
                const Virtual::Ink& ink = chart.patches[row][column].ink;
                ASSERT_THAT(delivered[row][column].LoadData(),
                            Reads(uv ? ink.UnderUv() : ink.reflectance))
                    << "row " << row << ", column " << column << (uv ? ", UV" : "");
            }
        }
    }

    /// The samples that lie well on the paper read as their bar does, and are reported where it is.
    /// Every sample is also reported where the head truly took it, in the coordinates in which the
    /// bench located the bars.
    void ExpectGraybars(const Virtual::Chart& chart, bool withPositions = true) const {
        for (std::size_t bar = 0; bar < chart.grayBars.size(); ++bar) {
            const Virtual::Patch& printed = chart.grayBars[bar];
            const Row& spectra = rows.at(bar + 2);
            const Row& places = positions.at(bar + 2);
            ASSERT_EQ(spectra.size(), places.size());
            EXPECT_EQ(places.front().LoadData()[0] < places.back().LoadData()[0], bar % 2 == 0);

            const auto [left, right] = barLines.at(bar);
            int onPaper = 0;
            for (std::size_t i = 0; i < spectra.size(); ++i) {
                const float x = places[i].LoadData().at(0);
                if (x < left.x + 3 || x > right.x - 3) continue;
                ++onPaper;
                ASSERT_THAT(spectra[i].LoadData(), Reads(printed.ink.reflectance))
                    << "bar " << bar << " at x " << x;
                if (!withPositions) continue;
                ASSERT_NEAR(places[i].LoadData().at(1),
                            std::lerp(left.y, right.y, (x - left.x) / (right.x - left.x)), 0.5);
            }
            EXPECT_GT(onPaper * 0.7, printed.size.x - 10) << "bar " << bar;
            if (withPositions) ExpectTrueYs(places, bar);
        }
    }

    /// The bar's last scan is the one delivered. Its y, as the instrument counted, lay on the bar.
    void ExpectTrueYs(const Row& places, std::size_t bar) const {
        const auto [left, right] = barLines.at(bar);
        const Path* path = nullptr;
        for (const Path& scan : paths) {
            const double x = scan.countedStart.x + headOffset.x;
            const double y = std::lerp(left.y, right.y, (x - left.x) / (right.x - left.x));
            if (std::abs(scan.countedStart.y + headOffset.y - y) < 4) path = &scan;
        }
        ASSERT_NE(path, nullptr) << "bar " << bar;
        const Virtual::Point start{path->trueStart.x + frame.x, path->trueStart.y + frame.y};
        const Virtual::Point end{path->trueEnd.x + frame.x, path->trueEnd.y + frame.y};
        for (const Row::value_type& place : places) {
            const std::vector<float> reported = place.LoadData();
            const double sensorX = reported.at(0) - headOffset.x;
            const double y = std::lerp(start.y, end.y, (sensorX - start.x) / (end.x - start.x));
            ASSERT_NEAR(reported.at(1), y + headOffset.y, kGraybarYTolerance)
                << "bar " << bar << " at x " << reported.at(0);
        }
    }

    /// Notes where the bars lie, while the sheet is still in the instrument.
    void LocateGraybars(const Virtual::Chart& chart) {
        const Virtual::Point counted = device.CountedPosition();
        const Virtual::Point truth = device.TruePosition();
        frame = {counted.x - truth.x, counted.y - truth.y};
        paths.clear();
        Watch();
        barLines.clear();
        for (const Virtual::Patch& bar : chart.grayBars) {
            barLines.push_back({device.PositionOf({bar.centre.x - bar.size.x / 2, bar.centre.y}),
                                device.PositionOf({bar.centre.x + bar.size.x / 2, bar.centre.y})});
        }
    }

    void ExpectParked() {
        EXPECT_FALSE(device.MotorsOn());
        EXPECT_EQ(device.MeasurementLed(), '0');
        EXPECT_NEAR(device.TruePosition().x, 0, 0.1);
        EXPECT_EQ(LyraConditions::Instance()->prescanActive, 0);
    }

    /// The sheet is out, and nothing more can be measured of it.
    void ExpectChartEnded() {
        ExpectParked();
        EXPECT_FALSE(device.HasSheet());
        EXPECT_EQ(CodeOf([&] { pilot.TriggerMeasurement(true); }), kWrongSequence);
    }

    bool TurnedRed() const { return std::ranges::count(device.Commands(), "L r 00") > 0; }

    Virtual::Instrument device;
    ChartPilot pilot;
    Rows rows;
    Rows uvRows;
    Rows positions;
    std::vector<Virtual::Ends> barLines;
    Virtual::Point headOffset;
    /// Counted less true position when the bars were located.
    Virtual::Point frame;
    std::vector<Path> paths;
    std::set<int> spoiledScans;
    std::set<int> brokenOffScans;
    int scansSeen = 0;
    bool scanning = false;
};

/// A temporary directory that takes a bench's chart log.
struct LogDirectory {
    LogDirectory(Bench& bench, int level) {
        path = std::filesystem::temp_directory_path() / "vela-control-XXXXXX";
        EXPECT_NE(mkdtemp(path.data()), nullptr);
        bench.pilot.SetWorkingDirectory(path.c_str());
        bench.Set(LOGGING_LEVEL, level);
    }
    ~LogDirectory() { std::filesystem::remove_all(path); }

    std::string Read(const std::string& name) const {
        std::ifstream file(path + "/Log_" + name);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    int Count(const std::string& name, const std::string& piece) const {
        const std::string text = Read(name);
        int count = 0;
        for (auto at = text.find(piece); at != text.npos; at = text.find(piece, at + 1)) {
            ++count;
        }
        return count;
    }

    std::string path;
};

/// Names a test after its row of the table.
inline const auto kByName = [](const auto& test) { return test.param.name; };
