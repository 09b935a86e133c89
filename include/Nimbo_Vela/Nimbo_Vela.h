/**
 * Nimbo_Vela: the device library of a chart-reading spectrophotometer. Valid C99 and C++.
 *
 * Order of work for one chart:
 *
 *   1. VELA_IsConnected        starts and calibrates the instrument on first use
 *   2. VELA_SetOption          describes the chart
 *   3. VELA_IsChartInserted    repeated until it reports a chart
 *   4. VELA_TriggerPreScan     finds the start bar, the barcode and the first row
 *   5. VELA_TriggerMeasurement once for all rows, or repeatedly for a pair of rows
 *   6. VELA_GetSpectrum and the other result functions, by row and sample
 *
 * Threads: the library takes no lock and starts no thread. A call runs to completion in the
 * caller's thread, and no two calls, of whichever functions, may overlap.
 *
 * Errors: every function but the two Register functions first clears the last error. A failure
 * becomes the last error and is passed to the error handler; read its texts through VELA_GetOption
 * before making any other call. Besides the errors that it lists, a function can fail with
 * VELA_UnexpectedException (out of memory, for example) or VELA_InternalError and, while
 * "LoggingLevel" is above 0, with VELA_NoDataAvailable if a log file cannot be created.
 *
 * Start-up: the first call that needs the instrument opens, homes and calibrates it, which takes
 * some seconds and ejects a sheet that is already inserted. Every call needs it but the two
 * Register functions, the reset ("Reset" set to "All"), and the options that the library answers
 * alone: measure conditions, "Version" and the error texts, an unknown name to set, and the
 * diagnostics other than "24113" and "24114". The "start-up errors" of such a call are
 * VELA_CommunicationError, VELA_DeviceError and VELA_WhiteTileNotClean; after one of them the next
 * call tries again.
 *
 * Results: rows and samples count from 0. A sample is a patch or, on an edge-to-edge chart, one
 * reading of a scan. A result function fills its buffer with -1000.0 first, and that is what the
 * buffer holds after a failure. The "result errors" are VELA_InvalidParameter (a null buffer, an
 * "IlluminationMode" other than 0 or 1), VELA_NoDataAvailable (no such row or sample has been
 * measured since the last prescan) and the start-up errors.
 */
#ifndef NIMBO_VELA_H
#define NIMBO_VELA_H

#ifndef __cplusplus
#include <stdbool.h>
#endif

#if defined(__GNUC__)
#define VELA_API __attribute__((visibility("default")))
#else
#define VELA_API
#endif

#ifdef __cplusplus
namespace VELA_SDK {

/**
 * The one exception that an error handler may throw through the library, itself or as a base
 * class. It leaves the failing function at once; the last error stays readable.
 */
class VELA_API Exception {};

}  // namespace VELA_SDK

extern "C" {
#endif

/** The outcome of a call. The values 1 and 6 are never produced. */
typedef enum VELA_ErrorType {
    VELA_NoError = 0,
    VELA_DeviceNotConnected = 2,      /**< Only from VELA_IsConnected. */
    VELA_NoDataAvailable = 3,         /**< The row or sample has not been measured. */
    VELA_NoSubstrateSet = 4,          /**< A density under the white base "Paper". */
    VELA_WhiteTileNotClean = 5,       /**< The instrument's white tile needs cleaning. */
    VELA_NoChartInserted = 7,         /**< Only from VELA_IsChartInserted. */
    VELA_InternalError = 8,           /**< A check inside the chart processing failed. */
    VELA_UnexpectedException = 9,     /**< The C++ standard library reported a failure. */
    VELA_InvalidParameter = 10,       /**< An argument, an option or the chart description. */
    VELA_CommunicationError = 11,     /**< The instrument cannot be opened or broke off a scan. */
    VELA_ChartNotRecognized = 12,     /**< No bar, barcode, mark or strip; calls out of order. */
    VELA_InvalidMeasurementData = 13, /**< Implausible spectral or colour values. */
    VELA_ChartOutOfTolerance = 14,    /**< The sheet is skewed or differs from its description. */
    VELA_DeviceError = 15,            /**< A command or a calibration of the instrument failed. */
    VELA_UnknownError = 16            /**< Anything else, failed diagnostics included. */
} VELA_ErrorType;

/**
 * Told of every failure, once, before the failing function returns. Both texts are valid only
 * during the call. The handler may call the library, even to reset it; the failing function still
 * returns its own error. Any exception but VELA_SDK::Exception that it throws is ignored; that one
 * leaves the failing function, so a C++ host whose handler throws it catches it around every call.
 */
typedef void (*VELA_ErrorHandler)(const char* function, VELA_ErrorType type, const char* message);

/**
 * Told of messages from the instrument; the present instruments send none. The text is valid only
 * during the call. An exception that the handler throws is ignored.
 */
typedef void (*VELA_DeviceMessageHandler)(long type, const char* text);

/**
 * Sets the error handler, or removes it if null, until the next reset.
 *
 * Returns the previous handler, null at first. Never fails and leaves the last error alone.
 * One calling thread at a time.
 */
VELA_API VELA_ErrorHandler VELA_RegisterErrorHandler(VELA_ErrorHandler handler);

/**
 * Sets the device-message handler, or removes it if null, until the next reset.
 *
 * Returns `handler` itself, not the previous one. Never fails and leaves the last error alone.
 * One calling thread at a time.
 */
VELA_API VELA_DeviceMessageHandler
VELA_RegisterDeviceMessageHandler(VELA_DeviceMessageHandler handler);

/**
 * Sets a measure condition ("Colorimetric.Illumination" to "D50") or a device condition, by name
 * ("NumberOfRows") or by id ("24003"). Names are case-sensitive, and numbers have a decimal point
 * in every locale. Both texts are copied. An unknown name, or a device condition's value that is
 * not a number, is accepted without effect: read an option back to be sure of it.
 *
 * "Reset" with the value "All" closes the instrument and drops options, results and handlers.
 *
 * Errors: VELA_InvalidParameter (a null or empty text, a value that the condition refuses, "Reset"
 * with another value than "All"); VELA_UnexpectedException (an illumination that begins with "D"
 * or "F" but is not read as one, such as "D60" or "F"); for a device condition, the start-up
 * errors.
 * One calling thread at a time.
 */
VELA_API VELA_ErrorType VELA_SetOption(const char* name, const char* value);

/**
 * Reads an option, a fact such as "Version" or "SerialNumber", or the answer of a diagnostic test
 * ("24100" to "24114"). "LastError", "LastErrorCode" and "ExtendedErrorInformation" describe the
 * previous call's failure and leave it in place.
 *
 * Returns a text that the library owns, never null, valid until the next call of this function or
 * until the library is unloaded. It is empty after a failure. A device condition also reads as
 * empty, without a failure, while the instrument does not answer.
 *
 * Errors, through the handler and the last error: VELA_InvalidParameter (a null, empty or unknown
 * name); VELA_InternalError (an id without a value); the start-up errors; whatever a diagnostic
 * test meets, VELA_UnknownError if the instrument fails it.
 * One calling thread at a time.
 */
VELA_API const char* VELA_GetOption(const char* name);

/**
 * Chooses the directory for the log files that the option "LoggingLevel" asks for. The text is
 * copied. Any path that begins with ".", such as "./logs", means the current directory, which is
 * the default. The directory is not checked here: if a log file cannot be created in it, the call
 * that first writes that file fails with VELA_NoDataAvailable.
 *
 * Errors: VELA_InvalidParameter (null or empty); the start-up errors.
 * One calling thread at a time.
 */
VELA_API VELA_ErrorType VELA_SetWorkingDirectory(const char* directory);

/**
 * Asks whether the instrument answers, reconnecting if need be.
 *
 * Returns VELA_NoError or VELA_DeviceNotConnected. The latter also stands for a start-up that
 * failed with VELA_CommunicationError, which is what the error handler is told.
 * Errors: VELA_DeviceError and VELA_WhiteTileNotClean from the start-up.
 * One calling thread at a time.
 */
VELA_API VELA_ErrorType VELA_IsConnected(void);

/**
 * Readies the instrument for the chart that the options describe and looks for paper. Every chart
 * begins with this call. The first one for a chart ejects a sheet that is already inserted, unless
 * "EndlessMeasurement" is set.
 *
 * Returns VELA_NoError or VELA_NoChartInserted; the latter is an answer, not a failure.
 * Errors: the start-up errors, on any call.
 * One calling thread at a time.
 */
VELA_API VELA_ErrorType VELA_IsChartInserted(void);

/**
 * Drops all results, then finds the chart's start bar, barcode and first row of marks. After a
 * failure, begin again with VELA_IsChartInserted.
 *
 * Errors: VELA_InvalidParameter (an impossible chart description); VELA_ChartNotRecognized (also
 * without VELA_IsChartInserted first); VELA_ChartOutOfTolerance; VELA_NoDataAvailable (an empty
 * barcode line); VELA_InvalidMeasurementData; the start-up errors, on any call.
 * One calling thread at a time.
 */
VELA_API VELA_ErrorType VELA_TriggerPreScan(void);

/**
 * Measures all remaining rows or, if `allRows` is false, the next two, and adds them to the
 * results. Control strips, which need no prescan, and edge-to-edge charts are always measured
 * whole. The instrument parks after the last row. A failed call adds no rows and ends the chart.
 *
 * Errors: VELA_ChartNotRecognized (also without a prescan); VELA_ChartOutOfTolerance;
 * VELA_InvalidMeasurementData; VELA_InvalidParameter (an unknown "ChartType"); the start-up
 * errors, on any call.
 * One calling thread at a time.
 */
VELA_API VELA_ErrorType VELA_TriggerMeasurement(bool allRows);

/**
 * Gives the chart up: feeds it back and parks the instrument. The results stay.
 *
 * Errors: only those of a start-up; a move that fails is not reported.
 * One calling thread at a time.
 */
VELA_API VELA_ErrorType VELA_MoveHome(void);

/**
 * Reads the barcode that the last prescan of a chart of type 40 or 41 found; for type 41, without
 * its first eight characters, which describe the chart's layout.
 *
 * Returns a text that the library owns, never null, valid until the next call of this function or
 * until the library is unloaded. It is empty before such a prescan and after a failure.
 *
 * Errors, through the handler and the last error: the start-up errors.
 * One calling thread at a time.
 */
VELA_API const char* VELA_GetBarcodeText(void);

/**
 * Reads a sample's reflectance (1.0 is the perfect white) from 380 to 730 nm in steps of 10 nm.
 * "IlluminationMode" chooses between the normal and the UV measurement, here and for the colour
 * values and densities.
 *
 * Buffer: 36 floats.
 * Errors: the result errors.
 * One calling thread at a time.
 */
VELA_API VELA_ErrorType VELA_GetSpectrum(float* buffer, long row, long sample);

/**
 * Reads a sample's spectrum as -log10 of each reflectance; a reflectance not above 0 gives -1.0.
 *
 * Buffer: 36 floats.
 * Errors: the result errors.
 * One calling thread at a time.
 */
VELA_API VELA_ErrorType VELA_GetSpectralDensity(float* buffer, long row, long sample);

/**
 * Computes a sample's colour in the space "ColorSpaceDescription.Type" under the measure
 * conditions: L*, a*, b* for D65 and the 2 degree observer, unless the host has set others.
 *
 * Buffer: 3 floats.
 * Errors: the result errors; VELA_InvalidMeasurementData (a reflectance outside 0 to 2, a first
 * component outside 0 to 150, or in "RGB" outside 0 to 255); VELA_InvalidParameter (conditions
 * that give no colour, such as the space "CMYK", the white base "Paper", or "Undefined" as the
 * observer, the illumination or the space).
 * One calling thread at a time.
 */
VELA_API VELA_ErrorType VELA_GetTriStimulus(float* buffer, long row, long sample);

/**
 * Computes a sample's density under "Colorimetric.DensityStandard" through the filter of
 * "Colorimetric.DensityFilterMode". In the mode "Auto", the option "LastAutoDensityFilter" then
 * names the filter that was chosen.
 *
 * Buffer: 1 float.
 * Errors: the result errors; VELA_NoSubstrateSet (the white base "Paper"); VELA_InvalidParameter
 * (the white base "Automatic", a spectrum or standard that gives no density).
 * One calling thread at a time.
 */
VELA_API VELA_ErrorType VELA_GetDensity(float* buffer, long row, long sample);

/**
 * Computes a sample's cyan, magenta, yellow and black densities, in this order. Unless it is null,
 * `filterIndex` receives the index of the one that the mode "Auto" chooses; a failure leaves it
 * alone.
 *
 * Buffer: 4 floats.
 * Errors: as VELA_GetDensity.
 * One calling thread at a time.
 */
VELA_API VELA_ErrorType VELA_GetDensities(float* buffer, long* filterIndex, long row, long sample);

/**
 * Reads where a sample of an edge-to-edge chart was taken: x, then y, in millimetres.
 *
 * Buffer: 2 floats.
 * Errors: the result errors; VELA_InvalidParameter ("ChartType" is not 50).
 * One calling thread at a time.
 */
VELA_API VELA_ErrorType VELA_GetPosition(float* buffer, long row, long sample);

/**
 * Counts the samples in a row of an edge-to-edge chart.
 *
 * Returns the count, or 0 after a failure.
 * Errors, through the handler and the last error: VELA_InvalidParameter ("ChartType" is not 50);
 * VELA_NoDataAvailable (no such row); the start-up errors.
 * One calling thread at a time.
 */
VELA_API long VELA_GetNumberOfSamples(long row);

#ifdef __cplusplus
}
#endif

#endif
