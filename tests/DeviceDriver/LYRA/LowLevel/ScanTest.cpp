/*
 * Tests the scanner from start-up to finished spectra on a simulated instrument with a printed
 * sheet. The bench starts the scanner, inserts a row of known inks and then calibrates, scans
 * forward and back, and normalizes, after which the results in the scanner's points are compared
 * with what was printed. Other tests look at the commands a target produces, the recorded time
 * stamps, the limits of targets and sample counts, bus faults and paper detection. Scanner and
 * device keep their state between calls, so the order of steps within a test matters.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "DeviceDriver/LYRA/LowLevel/Scanner.h"
#include "Failure.h"
#include "virtual/Instrument.h"

namespace {

using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;
using Virtual::Brightened;
using Virtual::BusFault;
using Virtual::ProcessInk;

constexpr float kPatchMm = 10;
constexpr double kRowYMm = 20;
constexpr float kSpectrumTolerance = 0.003f;

const Failure kNotInitialized(16000,
                              "wrong operating sequence: scanner not initialized before scan \r\n");

/// A started scanner in front of a row of known patches.
struct Bench {
    explicit Bench(const Virtual::Setup& setup = {}) : device(setup) {
        Virtual::Sheet sheet({130, 60});
        for (std::size_t i = 0; i < inks.size(); ++i) {
            // Patches are as wide as their spacing, so the row is gapless: eight inks cover 10 to
            // 90 mm on the sheet.
            sheet.PrintRectangle(CentreOf(i), {kPatchMm, 20}, inks[i]);
        }
        scanner.Initialize();
        device.Insert(sheet);
    }

    static Virtual::Point CentreOf(std::size_t patch) {
        return {15 + kPatchMm * static_cast<double>(patch), kRowYMm};
    }

    // The two calibrations enclose the pair of lines, one before the forward line and one after
    // the reverse line, so that normalization can interpolate the white between them. The reverse
    // line has to start where the forward one ended, hence no move in between.
    void ScanPair(const std::function<void(TScanMode)>& calibrate, float endX) {
        calibrate(SCAN_FWD);
        scanner.ScanToXyPos(endX, kRowYMm, SCAN_FWD);
        scanner.ScanToXyPos(0, kRowYMm, SCAN_REV);
        scanner.MoveAbsXy(0, kRowYMm);
        calibrate(SCAN_REV);
        scanner.NormalizeLineSensorData(SCAN_FWD);
        scanner.NormalizeLineSensorData(SCAN_REV);
    }

    // The dark calibration comes first because the white calibrations and both lines are evaluated
    // against it. Normalizing comes last, when both whites and both lines are there.
    void Measure(float endX = 140) {
        scanner.MoveAbsXy(0, kRowYMm);
        scanner.DarkCalibration();
        ScanPair([&](TScanMode mode) { scanner.WhiteCalibration(mode, false); }, endX);
        scanner.NormalizeOneScanLine(SCAN_FWD_REV);
    }

    // Has to follow Measure: the UV result is built on the plain spectra already in the points and
    // on the dark and white references taken there.
    void MeasureUv() {
        scanner.SelectLed(kUvLed);
        ScanPair([&](TScanMode mode) { scanner.UvLedPowerCalibration(mode); }, 140);
        scanner.NormalizeOneScanLine(SCAN_FWD_REV_UV);
    }

    SpmBands Mean(std::size_t patch, TScanMode mode, SpmBands TNormalizedScanPoint::*field) const {
        int first = 0;
        int last = 0;
        // The ink's place is known on the sheet, the sample range is asked for in instrument
        // coordinates, so the centre is converted first.
        const auto x = static_cast<float>(device.PositionOf(CentreOf(patch)).x);
        scanner.GetXSampleRange(x, mode, true, kPatchMm, first, last);
        SpmBands mean{};
        for (int i = first; i <= last; ++i) {
            for (int band = 0; band < kSpmBandCount; ++band) {
                // The range includes both ends, hence the + 1. Were it empty, the loop would not
                // run and the mean would stay zero.
                mean[band] +=
                    (scanner.points[i].*field)[band] / static_cast<float>(last - first + 1);
            }
        }
        return mean;
    }

    void ExpectPrintedSpectra(std::size_t patches) const {
        for (std::size_t patch = 0; patch < patches; ++patch) {
            for (const TScanMode mode : {SCAN_FWD, SCAN_REV}) {
                EXPECT_THAT(Mean(patch, mode, &TNormalizedScanPoint::spectrum),
                            Pointwise(FloatNear(kSpectrumTolerance), inks[patch].reflectance))
                    << "patch " << patch << ", mode " << mode;
            }
        }
    }

    const std::vector<Virtual::Ink> inks{Virtual::Black(),
                                         ProcessInk(1, 0, 0),
                                         ProcessInk(0, 1, 0),
                                         ProcessInk(0, 0, 1),
                                         Brightened(Virtual::PaperWhite(), 0.2f),
                                         ProcessInk(1, 1, 0),
                                         Brightened(ProcessInk(0.2f, 0.4f, 0), 0.1f),
                                         Virtual::Gray(0.18f)};
    // Outlives the scanner, which is declared after it and so destroyed first.
    Virtual::Instrument device;
    CScanner scanner;
};

TEST(Scan, BothLinesReturnThePrintedSpectraWithAndWithoutUv) {
    for (const auto uvLed : {Virtual::UvLed::kTileGlow, Virtual::UvLed::kReflected}) {
        Bench bench({.uvLed = uvLed});
        bench.Measure();
        bench.MeasureUv();
        // Checked after the UV pass, which shows that the pass left the plain spectra as they
        // were.
        bench.ExpectPrintedSpectra(bench.inks.size());
        for (std::size_t patch = 0; patch < bench.inks.size(); ++patch) {
            for (const TScanMode mode : {SCAN_FWD, SCAN_REV}) {
                EXPECT_THAT(bench.Mean(patch, mode, &TNormalizedScanPoint::uvSpectrum),
                            Pointwise(FloatNear(kSpectrumTolerance), bench.inks[patch].UnderUv()))
                    << "patch " << patch << ", mode " << mode;
            }
        }
    }
}

TEST(Scan, BothSensorsSeeASquareWhereItIsPrinted) {
    Bench bench({.headOffset = {13.2, 0}});
    CScanner& scanner = bench.scanner;
    Virtual::Sheet sheet({130, 60});
    sheet.PrintRectangle({50.3, kRowYMm + 1.4}, {9, 9}, Virtual::Black(), 1.5);
    bench.device.Insert(sheet);
    // Taken after the insertion, since it is this sheet's place in the instrument that counts.
    const Virtual::Point truth = bench.device.PositionOf({50.3, kRowYMm + 1.4});
    bench.Measure();

    for (const TScanMode mode : {SCAN_FWD, SCAN_REV}) {
        for (const bool spm : {false, true}) {
            int first = 0;
            int last = 0;
            // The 22 mm window is much wider than the 9 mm square, so its first sample lies on
            // bare paper and can serve as the reference for darkness.
            scanner.GetXSampleRange(static_cast<float>(truth.x), mode, spm, 22, first, last);
            // The centre of gravity of everything darker than paper.
            float mass = 0, sample = 0, pixel = 0;
            for (int i = first; i <= last; ++i) {
                const auto darkness = [&](int p) {
                    const auto value = [&](int k) {
                        return spm ? scanner.points[k].spectrum[17]
                                   : scanner.points[k].lineValues[p];
                    };
                    // Whatever reaches 90 % of the paper's value weighs nothing, so noise on bare
                    // paper does not pull the centre. A value at half the paper's weighs 0.4.
                    return std::max(0.0f, 0.9f - value(i) / value(first));
                };
                // The spectral value is the same for each p, so its centre across the pixels falls
                // in the middle of the row. That is why the spectral y is later expected at the
                // scanned row and not at the square's own y.
                for (int p = 0; p < kLineSensorPixelCount; ++p) {
                    mass += darkness(p);
                    sample += darkness(p) * static_cast<float>(i - first);
                    pixel += darkness(p) * static_cast<float>(p);
                }
            }
            float x = 0;
            float y = 0;
            scanner.GetInterpolatedPosition(static_cast<float>(first) + sample / mass, pixel / mass,
                                            mode, spm, &x, &y);
            EXPECT_NEAR(x, truth.x, 0.1) << "mode " << mode << ", spectral " << spm;
            EXPECT_NEAR(y, spm ? kRowYMm : truth.y, 0.1) << "mode " << mode;
        }
    }
}

TEST(Scan, TurnsATargetIntoSampleCountAndStepPeriods) {
    Bench bench;
    CScanner& scanner = bench.scanner;
    // Period in ms and rate per second are set by hand and have to agree, 1000 / 10 = 100; the
    // expected counts and step periods depend on them.
    scanner.scanParam.samplePeriod = 10;
    scanner.scanParam.sampleRate = 100;
    // The longer axis fixes the sample count: 100 mm gives 008f = 143, 10 mm gives 000e = 14. The
    // last two words are step periods, so a slower axis has a larger one and the sign is the
    // direction. For (2, -10) x covers a fifth of y's way and gets 0072 = 114, about five times
    // its full-speed 0017 = 23, while y gets fff8 = -8. A y of 0.02 mm is too small and gets 0.
    const std::pair<TScanPos, const char*> cases[]{
        {{100, 0}, "S g 008f 0010 0017 0000"},  {{0, 15.2f}, "S g 0015 0010 0000 0008"},
        {{0, 0}, "S g 0000 0010 0017 0000"},    {{10, 10}, "S g 000e 0010 0017 0008"},
        {{100, -1}, "S g 008f 0010 0017 fcd8"}, {{100, 0.02f}, "S g 008f 0010 0017 0000"},
        {{2, -10}, "S g 000e 0010 0072 fff8"}};
    for (const auto& [target, command] : cases) {
        // A scan starts where the head stands, so each case first returns to the origin, before
        // the log is cleared.
        scanner.MoveAbsXy(0, 0);
        bench.device.ClearLogs();
        scanner.ScanToXyPos(target.x, target.y, SCAN_FWD);
        EXPECT_THAT(bench.device.Commands(), ElementsAre("L b 00", "I M", command, "I M"));
    }
}

TEST(Scan, RecordsThePairAndBeginsANewOneWithEachForwardLine) {
    Bench bench;
    CScanner& scanner = bench.scanner;
    // A reference, so the checks below see what each later scan writes.
    const TTimeStamps& t = scanner.timeStamps;
    scanner.ScanToXyPos(100, 2, SCAN_FWD);
    scanner.ScanToXyPos(30, 1, SCAN_REV);
    // The positions may miss their targets by about one sample distance, hence the wide tolerance.
    // The reverse line starts at (100, 2), where the forward line ended.
    EXPECT_THAT((std::array{t.fwdPosX1, t.fwdPosY1, t.fwdPosX2, t.fwdPosY2, t.revPosX1, t.revPosY1,
                            t.revPosX2, t.revPosY2}),
                Pointwise(FloatNear(0.7f), {0, 0, 100, 2, 100, 2, 30, 1}));
    EXPECT_NEAR(t.fwdEndTime - t.fwdStartTime, 100 / 69.82, 0.2);
    EXPECT_NEAR(t.revEndTime - t.revStartTime, 70 / 69.82, 0.2);
    // The ramps are the part of the line that its samples do not cover, with 0.45 of a sample
    // distance added to the sampled part. In reverse x falls, so the line's length is start minus
    // end.
    EXPECT_NEAR(t.fwdRampUpDnDist, t.fwdPosX2 - (t.samplesFwd + 0.45) * t.fwdSamplingDist, 1e-3);
    EXPECT_NEAR(t.revRampUpDnDist,
                t.revPosX1 - t.revPosX2 - (t.samplesRev + 0.45) * t.revSamplingDist, 1e-3);

    scanner.ScanToXyPos(40, 1, SCAN_FWD);
    EXPECT_EQ(t.samplesRev, 0);
    EXPECT_EQ(t.revPosX1 + t.revPosY2 + t.revEndTime + t.revSamplingDist, 0);
}

TEST(Scan, FillsThePacketArrayToItsEndAndNoFurther) {
    Bench bench;
    bench.scanner.ScanRawData(9999, 1, 0, 0);
    // 9999 + 1 packets are the most that fit, and their head syncs count down, so the last element
    // holds 1. One more is refused.
    EXPECT_EQ(bench.scanner.packets[9999].headSync, 1);

    const Failure tooMany(0, "too much sampling points in measure cmd");
    EXPECT_EQ(FailureOf([&] { bench.scanner.ScanRawData(9999, 2, 0, 0); }), tooMany);
    // 1500 mm in samples of 0.1 mm.
    bench.scanner.samplingDist = 0.1f;
    EXPECT_EQ(FailureOf([&] { bench.scanner.ScanToXyPos(-1500, 0, SCAN_REV); }), tooMany);
}

TEST(Scan, RoundsTargetsToStepsAndSendsNothingForOneThatIsNotFinite) {
    Bench bench;
    CScanner& scanner = bench.scanner;
    bench.device.ClearLogs();
    for (const float bad : {NAN, INFINITY}) {
        EXPECT_EQ(FailureOf([&] { scanner.MoveAbsXy(1, bad); }).first, 12000);
        EXPECT_EQ(FailureOf([&] { scanner.SetYPos(bad); }).first, 12000);
        // Made finite again, so that the next failure comes from the target; after it the target
        // is good and the distance is bad.
        scanner.samplingDist = 0.7f;
        EXPECT_EQ(FailureOf([&] { scanner.ScanToXyPos(bad, 0, SCAN_FWD); }).first, 12000);
        scanner.samplingDist = bad;
        EXPECT_EQ(FailureOf([&] { scanner.ScanToXyPos(9, 0, SCAN_FWD); }).first, 12000);
    }
    scanner.SelectLed(3);
    scanner.spm.calib.microstepY = 0.03125f;
    scanner.SetYPos(-2.5f * 0.03125f);
    // -2.5 steps become fffd = -3, so halves round away from zero. SelectLed has added no line of
    // its own.
    EXPECT_THAT(bench.device.Commands(), ElementsAre("m Y 0000 fffd"));
}

TEST(Scan, RefusesATargetBeyondTheStepCountersAndSendsNothing) {
    Bench bench;
    CScanner& scanner = bench.scanner;
    // Steps of 1/16 and 1/32 mm put the counters' last step, 32767, at 2047.9375 mm in x and
    // at 1023.96875 mm in y; half a step further rounds to 32768.
    scanner.spm.calib.microstepX = 0.0625f;
    scanner.spm.calib.microstepY = 0.03125f;
    struct Target {
        TScanPos mm;
        std::vector<std::string> commands;  ///< Of MoveAbsXy, then of SetYPos for a y.
        std::string refusal;
    };
    const std::string kBeyond = " mm beyond the reach of the instrument \r\n";
    // 50 mm / 0.0625 = 800 = 0320 and 900 mm / 0.03125 = 28800 = 7080. The range is symmetric:
    // -2048 mm is exactly -32768 steps and refused, though 16 bits could hold it.
    const Target cases[]{
        {{50, 0}, {"I M", "M A 0320 0000"}, ""},
        {{2047.9375f, 0}, {"I M", "M A 7fff 0000"}, ""},
        {{-2047.9375f, 0}, {"I M", "M A 8001 0000"}, ""},
        {{2047.96875f, 0}, {}, "x position 2047.97" + kBeyond},
        {{-2048, 0}, {}, "x position -2048" + kBeyond},
        {{1e30f, 0}, {}, "x position 1e+30" + kBeyond},
        {{0, 900}, {"I M", "M A 0000 7080", "m Y 0000 7080"}, ""},
        {{0, 1023.96875f}, {"I M", "M A 0000 7fff", "m Y 0000 7fff"}, ""},
        {{0, -1023.96875f}, {"I M", "M A 0000 8001", "m Y 0000 8001"}, ""},
        {{0, 1023.984375f}, {}, "y position 1023.98" + kBeyond},
        {{0, -1024}, {}, "y position -1024" + kBeyond},
        {{0, -1e30f}, {}, "y position -1e+30" + kBeyond},
    };
    for (const Target& target : cases) {
        SCOPED_TRACE(testing::Message() << target.mm.x << ", " << target.mm.y);
        const Failure outcome = target.refusal.empty() ? kSucceeds : Failure(12000, target.refusal);
        bench.device.ClearLogs();
        EXPECT_EQ(FailureOf([&] { scanner.MoveAbsXy(target.mm.x, target.mm.y); }), outcome);
        // Cases with y = 0 concern x; SetYPos would accept them and add a line that their list
        // does not have.
        if (target.mm.y != 0) {
            EXPECT_EQ(FailureOf([&] { scanner.SetYPos(target.mm.y); }), outcome);
        }
        EXPECT_EQ(bench.device.Commands(), target.commands);

        // A scan from where the head stands: to the same target a line of no samples.
        EXPECT_EQ(FailureOf([&] { scanner.ScanToXyPos(target.mm.x, target.mm.y, SCAN_FWD); }),
                  outcome);
        // The log has not been cleared since, so an unchanged list means that the refused scan
        // sent nothing. An accepted scan adds its own lines.
        if (!target.refusal.empty()) {
            EXPECT_EQ(bench.device.Commands(), target.commands);
        }
    }
}

TEST(Scan, NeedsAStartUp) {
    EXPECT_EQ(FailureOf([] { CScanner().DetectPaper(); }), kNotInitialized);

    Bench bench;
    bench.scanner.Park();
    bench.device.ClearLogs();
    EXPECT_EQ(FailureOf([&] { bench.scanner.ScanToXyPos(50, 0, SCAN_FWD); }), kNotInitialized);
    // The refusal moves nothing; the one line sent concerns the status LED.
    EXPECT_THAT(bench.device.Commands(), ElementsAre("L r 00"));
}

TEST(Scan, ABusFaultAtAnyTransferEndsInAFailureOrInRightValues) {
    constexpr float kFirstPatchOnlyMm = 34;
    Bench bench;
    // A run without faults gives the number of transfers, so the loop can let the fault strike
    // after 0, 1, 2 and so on up to the last. The short line keeps these many runs small.
    const auto before = bench.device.Transfers();
    bench.Measure(kFirstPatchOnlyMm);
    const auto transfers = bench.device.Transfers() - before;

    for (const BusFault fault :
         {BusFault::kUnplug, BusFault::kFailedTransfer, BusFault::kLostRead, BusFault::kSilence}) {
        for (std::uint64_t sound = 0; sound < transfers; ++sound) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(fault) << " after " << sound);
            const auto start = Virtual::Clock::Now();
            bench.device.Arm(fault, sound);
            // Failing is allowed, and so is getting through; but a run that reports success has to
            // have the right spectrum.
            if (FailureOf([&] { bench.Measure(kFirstPatchOnlyMm); }) == kSucceeds) {
                bench.ExpectPrintedSpectra(1);
            }
            EXPECT_LT(Virtual::Clock::Now() - start, std::chrono::seconds(10));

            bench.device.LiftFaults();
            bench.scanner.InitializeShort();
            // A broken-off run can leave the head at another y than the scanner assumes, so the
            // true y is handed over before the next round.
            bench.scanner.SetYPos(static_cast<float>(bench.device.TruePosition().y));
        }
    }
}

TEST(PaperDetection, FindsPaperWhenItIsThereAndOnlyThen) {
    Bench bench;
    CScanner& scanner = bench.scanner;
    // 30.1 mm is just inside the limit that 29.9 mm misses at the end. White and black paper both
    // have to be found, so brightness alone cannot decide.
    for (const float x : {30.1f, 40.0f, 120.0f}) {
        bench.device.RemoveSheet();
        scanner.MoveAbsXy(x, 0);
        EXPECT_FALSE(scanner.DetectPaper()) << x;
        for (const Virtual::Ink& paper : {Virtual::PaperWhite(), Virtual::Black()}) {
            bench.device.Insert(Virtual::Sheet({200, 100}, paper));
            EXPECT_TRUE(scanner.DetectPaper()) << x;
        }
    }

    bench.device.ClearLogs();
    scanner.DetectPaper();
    // Detection is a single sample at standstill, both step periods being 0. The status LED goes
    // off before it and green after it; the brightness of LED 1 is left open.
    EXPECT_THAT(bench.device.Commands(),
                ElementsAre("I M", "L K 00", "L 0 00", testing::StartsWith("L 1 "),
                            "S g 0001 0010 0000 0000", "L 0 00", "L 0 00", "L g 00"));

    scanner.MoveAbsXy(29.9f, 0);
    EXPECT_EQ(FailureOf([&] { scanner.DetectPaper(); }),
              Failure(12000, "x position out of range for paper detection \r\n"));
    EXPECT_EQ(bench.device.GetStatusLed(), Virtual::StatusLed::kRed);
}

}  // namespace
