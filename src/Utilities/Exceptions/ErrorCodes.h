#pragma once

// The internal error codes. Hosts read them as "LastErrorCode", so the numbers never change.

/// A failure that has no code of its own; the operation that wraps it usually gives it one.
constexpr int kNoCode = 0;
constexpr int kNoError = 55;
constexpr int kUnexpectedException = 100;
constexpr int kDivisionByZero = 11000;
/// Also stands for every runtime failure that has no code of its own.
constexpr int kInvalidArgument = 12000;

// The instrument.
constexpr int kOpenFailed = 14000;
constexpr int kIdentificationFailed = 14001;
constexpr int kScanFailed = 14009;
constexpr int kCommandFailed = 14027;
constexpr int kCalibrationFailed = 14028;
constexpr int kLineSensorFailed = 14029;
constexpr int kWrongSequence = 16000;
constexpr int kImplausibleSpectrum = 17000;
constexpr int kWhiteTileDirty = 18000;

// Internal checks of the chart processing.
constexpr int kUnexpectedStep = 20000;
constexpr int kUnexpectedChartLine = 20001;
constexpr int kUnexpectedSample = 20002;
constexpr int kUnexpectedPixel = 20003;
constexpr int kUnexpectedMarkCount = 20004;
constexpr int kConditionNotFound = 20005;
constexpr int kBadSamplingDistance = 20100;
constexpr int kBadScanMode = 20101;
constexpr int kBadSearchDirection = 20102;
constexpr int kBadLineCount = 20103;
constexpr int kBadTolerance = 20104;
constexpr int kBadLogFile = 20105;
constexpr int kBadNominalWidth = 20106;
constexpr int kNullScanner = 20200;
constexpr int kNullSamples = 20201;
constexpr int kNullPrescanLine = 20202;
constexpr int kNullChartLine = 20203;
constexpr int kNullAreaOfInterest = 20204;

// The host's description of the chart.
constexpr int kBadGraybarCount = 20300;
constexpr int kBadGraybarInterval = 20301;
constexpr int kBadGraybarDistance = 20302;
constexpr int kBadChartSize = 21000;
constexpr int kBadRowCount = 21001;
constexpr int kBadPatchWidth = 21003;
constexpr int kBadPatchHeight = 21004;
constexpr int kBadMarkerDistance = 21005;
constexpr int kBadFirstFieldDistance = 21006;
constexpr int kBadFirstLineDistance = 21007;
constexpr int kBadStartBarDistance = 21008;
constexpr int kBadStartBarLength = 21009;
constexpr int kBadStartBarThickness = 21010;
constexpr int kBadSearchMode = 21011;
constexpr int kBadMarkForm = 21012;
constexpr int kBadChartType = 21013;
constexpr int kFlowNotSupported = 21200;
constexpr int kIlluminationNotSupported = 21201;

// Results.
constexpr int kNoBarcodeSamples = 22000;
constexpr int kRowNotMeasured = 22001;
constexpr int kBinaryDataNotFound = 22003;
constexpr int kCannotOpenFile = 22004;
constexpr int kIndexOutOfRange = 30000;
constexpr int kNoSubstrate = 32000;

// Recognising the chart.
constexpr int kStartBarNotFound = 24000;
constexpr int kStartBarEndsNotFound = 24001;
constexpr int kBarcodeNotRead = 25000;
constexpr int kMarksNotFound = 26000;
constexpr int kStripNotMatched = 27000;
constexpr int kPrescanOutOfLimit = 28000;
constexpr int kRowOutOfLimit = 28001;

// Diagnostics.
constexpr int kLedNotWorking = 40000;
constexpr int kUvLedNotWorking = 40001;
constexpr int kTargetDistanceWrong = 40002;
