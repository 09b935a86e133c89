#include "DeviceDriver/LYRA/SDK/src/SDKError.h"

#include <sstream>
#include <typeinfo>

namespace Corvana::DeviceDriver::LYRA::SDK {

namespace {

struct CodeRange {
    int first;
    int last;
    VELA_ErrorType type;
};

// The bare numbers are reserved: they have their type, but nothing raises them.
constexpr CodeRange kErrorTypes[] = {
    {kNoError, kNoError, VELA_NoError},
    {kUnexpectedException, kUnexpectedException, VELA_UnexpectedException},
    {10000, 10000, VELA_InternalError},
    {kDivisionByZero, kDivisionByZero, VELA_InvalidMeasurementData},
    {kInvalidArgument, kInvalidArgument, VELA_InvalidParameter},
    {kOpenFailed, kIdentificationFailed, VELA_CommunicationError},
    {kScanFailed, kScanFailed, VELA_CommunicationError},
    {kCommandFailed, kLineSensorFailed, VELA_DeviceError},
    {14100, 14100, VELA_InvalidMeasurementData},
    {kWrongSequence, kWrongSequence, VELA_ChartNotRecognized},
    {kImplausibleSpectrum, kImplausibleSpectrum, VELA_InvalidMeasurementData},
    {kWhiteTileDirty, kWhiteTileDirty, VELA_WhiteTileNotClean},
    {kUnexpectedStep, kConditionNotFound, VELA_InternalError},
    {kBadSamplingDistance, kBadNominalWidth, VELA_InvalidParameter},
    {kNullScanner, kNullAreaOfInterest, VELA_InvalidParameter},
    {kBadGraybarCount, kBadGraybarDistance, VELA_InvalidParameter},
    {kBadChartSize, kBadChartType, VELA_InvalidParameter},
    {kFlowNotSupported, kIlluminationNotSupported, VELA_InvalidParameter},
    {kNoBarcodeSamples, kCannotOpenFile, VELA_NoDataAvailable},
    {22005, 22006, VELA_InvalidMeasurementData},
    {kStartBarNotFound, kStartBarEndsNotFound, VELA_ChartNotRecognized},
    {kBarcodeNotRead, kBarcodeNotRead, VELA_ChartNotRecognized},
    {kMarksNotFound, kMarksNotFound, VELA_ChartNotRecognized},
    {kStripNotMatched, kStripNotMatched, VELA_ChartNotRecognized},
    {kPrescanOutOfLimit, kRowOutOfLimit, VELA_ChartOutOfTolerance},
    {kIndexOutOfRange, kIndexOutOfRange, VELA_NoDataAvailable},
    {kNoSubstrate, kNoSubstrate, VELA_NoSubstrateSet},
};

}  // namespace

SDKError::SDKError() : SDKError(kNoError, "no error", "") {}

SDKError::SDKError(int code, const std::string& message, const std::string& location)
    : RuntimeException(message, location), m_code(code) {}

SDKError::SDKError(int code, const RuntimeException& e)
    : RuntimeException(e), m_code(code), m_typeName(typeid(e).name()) {}

std::string SDKError::GetExtendedInformation() const {
    std::ostringstream text;
    text << what() << '\n' << m_typeName << '\n';
    PrintTrace(text);
    return text.str();
}

VELA_ErrorType ConvertToErrorType(int code) {
    for (const CodeRange& range : kErrorTypes) {
        if (code >= range.first && code <= range.last) return range.type;
    }
    return VELA_UnknownError;
}

}  // namespace Corvana::DeviceDriver::LYRA::SDK
