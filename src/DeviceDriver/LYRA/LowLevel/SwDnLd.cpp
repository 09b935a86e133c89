/*
 * Fetches the calibration image block by block, verifies its checksum, and parses it at fixed
 * offsets into a TSpmCalib. LoadCalDataFromUp runs the steps in the order they depend on: the
 * record is reset, the image is read and summed, then converted, and only the finished record is
 * range-checked. All steps share the image buffer, and a failed check ends the load with an
 * exception. The option code in the image decides which UV fields are read and which checks apply.
 */
#include "DeviceDriver/LYRA/LowLevel/SwDnLd.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <span>

#include "DeviceDriver/LYRA/LowLevel/Protocol.h"
#include "Utilities/Exceptions/LYRAException.h"

namespace {

constexpr int kMemorySpace = 2;
constexpr int kStartAddress = 0;
// Exclusive, so a load takes 64 blocks of 128 bytes.
constexpr int kEndAddress = 8192;
constexpr int kBlockBytes = 128;
// The checksum may reach beyond what is read, into memory that counts as erased.
constexpr std::uint32_t kImageBytes = 32768;
constexpr std::uint8_t kErasedByte = 0xFF;

constexpr int kMinCalCoeffs = 10;
constexpr int kFirstUsablePixel = 6;

/// Reads big-endian values one after the other, from an offset of the image on.
class Cursor {
public:
    // Holds a bare pointer without a length: the image must outlive the cursor, and the caller
    // must keep its reads inside it.
    Cursor(const std::vector<std::uint8_t>& image, std::size_t offset) : next(&image[offset]) {}

    template <typename Stored>
    Stored Take() {
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < sizeof(Stored); ++i) {
            // The bytes 0x01 0x02 give 258. The 32-bit accumulator limits Stored to four bytes.
            bits = bits << 8 | *next++;
        }
        if constexpr (std::is_same_v<Stored, float>) {
            return std::bit_cast<float>(bits);
        } else {
            // Narrowing to the stored type restores the sign: 0xFF taken as std::int8_t is -1.
            return static_cast<Stored>(bits);
        }
    }

    // Stored sets the width in the image, while the range sets how many values are read. The two
    // types may differ, as when bytes fill a range of wider integers.
    template <typename Stored, typename Range>
    void Fill(Range&& values) {
        for (auto& value : values) {
            // Signed bytes of the image are meant to widen with their sign.
            value = Take<Stored>();  // NOLINT(bugprone-signed-char-misuse)
        }
    }

private:
    const std::uint8_t* next;
};

void Require(bool good, const char* text) {
    if (!good) throw LYRAException(kNoCode, text, VELA_HERE);
}

// Every limit is tested in this form, which a NaN fails.
bool Between(float value, float low, float high) {
    return value > low && value < high;
}

template <typename Range, typename Predicate>
void RequireAll(const Range& values, Predicate good, const char* text) {
    Require(std::all_of(values.begin(), values.end(), good), text);
}

void CheckMechanics(const TSpmCalib& calib) {
    constexpr char kStepX[] = "calib data microstep X out of limit \r\n";
    constexpr char kStepY[] = "calib data microstep Y out of limit \r\n";
    Require(Between(calib.microstepX, 0.065f, 0.095f), kStepX);
    Require(Between(calib.spmOffsetX, 9.0f, 16.0f), "SPM offset X out of limit \r\n");
    Require(Between(calib.spmOffsetY, -3.0f, 3.0f), "SPM offset Y out of limit \r\n");
    Require(Between(calib.microstepY, 0.02f, 0.04f), kStepY);
    // A NaN fails this form as well, since its absolute value is not below any limit.
    Require(std::abs(calib.microstepOffsetX) < 0.9f, kStepX);
    Require(std::abs(calib.microstepOffsetY) < 0.2f, kStepY);
}

void CheckPaperDetection(const TSpmCalib& calib) {
    for (std::size_t i = 0; i < calib.paperDetLevel.size(); ++i) {
        // An erased byte was read as -1 and is rejected below.
        const int pixel = calib.paperDetRefPixel[i];
        Require(Between(calib.paperDetLevel[i], 0.03f, 3.0f),
                "calib data paperDet. level out of limit \r\n");
        Require(pixel >= 0 && pixel < kLineSensorPixelCount,
                "calib data paperDet. refpixel out of limit \r\n");
    }
}

// Rows lie packed with n weights each, so with n = 12 row 2 starts at weight 24. The caller must
// have checked n first, or the sums could run past the matrix.
void CheckMatrix(const CalFirstPixels& firstPixels, const CalMatrix& matrix, int n,
                 const char* pixelText, const char* sumText) {
    RequireAll(
        firstPixels,
        [n](int first) { return first >= kFirstUsablePixel && first + n < kSpmPixelCount; },
        pixelText);
    for (int row = 0; row < kSpmBandCount; ++row) {
        const float* weights = &matrix[row * n];
        // Weights that sum to about 1 let a flat signal pass through with its level unchanged.
        Require(Between(std::accumulate(weights, weights + n, 0.0f), 0.998f, 1.003f), sumText);
    }
}

// The sensitivity only has to be non-negative here; CheckEmissionData, which also runs whenever
// the UV LED option is set, narrows it to between 1000 and 20000.
void CheckUvLed(const TSpmCalib& calib) {
    for (int i = 0; i < kSpmBandCount; ++i) {
        Require(calib.uvCorrection[i] < 3.0f && calib.spectralSensitivity[i] >= 0.0f,
                "calib data out of limit: \r\n UV correction");
    }
    Require(Between(calib.uvLedPwr, 1000.0f, 100000.0f), "UV-LED pwr out of limit \r\n");
    Require(Between(calib.uvLedRefPwr, 10000.0f, 700000.0f), "UV-LED ref pwr out of limit \r\n");
}

// CSpm::ConvertEmission divides by the sensitivity, so the lower limit also keeps zero out.
void CheckEmissionData(const TSpmCalib& calib) {
    RequireAll(
        calib.spectralSensitivity, [](float value) { return Between(value, 1000.0f, 20000.0f); },
        "calib data out of limit: \r\n spectral sensitivity");
    CheckMatrix(calib.firstPixEmission, calib.calMatEmission, calib.nbr10nmCalCoeff,
                "first pix for emission calib data out of limit: \r\n",
                "Emission calib data out of limit: \r\n checksum 10nm calMat");
}

}  // namespace

CSwDnLd::CSwDnLd() : image(kImageBytes) {}

void CSwDnLd::LoadCalDataFromUp(TSpmCalib& calib) try {
    InitCalibData(calib);
    ReadCalibImage();
    ConvertCalibData(calib);
    RangeCheckCalibValues(calib);
}
LYRA_WRAP(kCalibrationFailed, "load calib data from uP failed \r\n")

void CSwDnLd::InitCalibData(TSpmCalib& calib) {
    // Clears what an earlier load left, so fields that ConvertCalibData skips for want of an
    // option keep their defaults.
    calib = TSpmCalib();
    calib.spmOffsetX = kDefaultSpmOffsetXMm;
    calib.calibrationDate.fill(' ');
    calib.calibrationInfo.fill(' ');
}

void CSwDnLd::ReadCalibImage() {
    // Refilled on each load, so that the part beyond kEndAddress has a known value in the
    // checksum.
    std::fill(image.begin(), image.end(), kErasedByte);
    for (int address = kStartAddress; address < kEndAddress; address += kBlockBytes) {
        // The address also serves as the offset in the image, which holds because reading starts
        // at 0.
        protocol->ReadBlockBinary(kMemorySpace, address, kBlockBytes, &image[address]);
    }
    CheckCheckSumForCalibData();
}

// The image opens with three 32-bit words: the first offset summed, the last one, included, and
// the expected sum.
void CSwDnLd::CheckCheckSumForCalibData() const {
    Cursor header(image, 0);
    const auto first = header.Take<std::uint32_t>();
    const auto last = header.Take<std::uint32_t>();
    const auto checksum = header.Take<std::uint32_t>();
    // An erased header has both offsets at 0xFFFFFFFF and fails here. The test must come before
    // the sum, which indexes the image with them.
    Require(first < last && last < kImageBytes, "invalid calib data");
    // The unsigned start value makes the sum wrap at 32 bits. If last is 8447, the 256 bytes
    // beyond those read add 255 each, 65280 in all.
    Require(std::accumulate(&image[first], &image[last] + 1, std::uint32_t{0}) == checksum,
            "calib data checksum error");
}

void CSwDnLd::ConvertCalibData(TSpmCalib& calib) const {
    // Each call starts a new cursor, so fields can be read in any order; only the weight count
    // must precede the matrices.
    const auto at = [this](std::size_t offset) { return Cursor(image, offset); };

    at(16).Fill<std::uint8_t>(calib.chipId);
    calib.serialNumber = at(22).Take<std::uint32_t>();
    at(26).Fill<char>(calib.calibrationDate);
    at(30).Fill<char>(calib.calibrationInfo);
    calib.whiteTileId = at(38).Take<std::uint32_t>();
    calib.optionCode = at(42).Take<std::uint16_t>();

    calib.maxUsefulADCvalue = at(256).Take<std::uint16_t>();
    calib.linCorrQ = at(258).Take<float>();
    calib.linCorrC = at(262).Take<float>();
    calib.microstepX = at(272).Take<float>();
    calib.microstepY = at(276).Take<float>();
    calib.microstepOffsetX = at(280).Take<float>();
    calib.microstepOffsetY = at(284).Take<float>();
    at(288).Fill<float>(calib.paperDetLevel);
    at(312).Fill<std::int8_t>(calib.paperDetRefPixel);
    // Tested as an integer because these bits form a NaN as a float, which equals nothing. The
    // first word decides for both offsets.
    const bool hasSpmOffset = at(320).Take<std::uint32_t>() != 0xFFFFFFFF;
    calib.spmOffsetX = hasSpmOffset ? at(320).Take<float>() : kDefaultSpmOffsetXMm;
    calib.spmOffsetY = hasSpmOffset ? at(324).Take<float>() : 0.0f;
    at(384).Fill<float>(calib.whiteRef);

    calib.nbr10nmCalCoeff = at(896).Take<std::uint8_t>();
    // The count is not yet checked, so it is capped here to keep Fill inside the arrays. The
    // record keeps the original, which RangeCheckCalibValues rejects if it is too large.
    const int weights = kSpmBandCount * std::min(calib.nbr10nmCalCoeff, kMaxCalCoeffs);
    at(900).Fill<std::uint8_t>(calib.firstPix);
    at(1024).Fill<float>(std::span(calib.calMat).first(weights));
    at(3328).Fill<std::uint8_t>(calib.firstPixEmission);
    at(3584).Fill<float>(std::span(calib.calMatEmission).first(weights));
    at(5888).Fill<float>(calib.spectralSensitivity);

    if ((calib.optionCode & kOptionUvLed) == 0) return;
    calib.uvLedPwr = at(3364).Take<float>();
    calib.uvLedRefPwr = at(3368).Take<float>();
    at(6032).Fill<float>(calib.uvCorrection);
    if (calib.optionCode & kOptionUvWavelength) calib.uvLedWavelength = at(3372).Take<float>();
}

void CSwDnLd::RangeCheckCalibValues(const TSpmCalib& calib) {
    // Erased memory would otherwise pass for a head with every option.
    Require(calib.optionCode != 0xFFFF, "undefined option code \r\n ");
    Require(calib.maxUsefulADCvalue > 10000 && calib.maxUsefulADCvalue <= 0xFFFF,
            "calib data out of limit: \r\n maxUsefulADCvalue");
    Require(std::abs(calib.linCorrQ) < 3e-6, "calib data out of limit: \r\n linCorrQ");
    Require(std::abs(calib.linCorrC) < 3e-11, "calib data out of limit: \r\n linCorrC");
    CheckMechanics(calib);
    CheckPaperDetection(calib);

    const int n = calib.nbr10nmCalCoeff;
    // Must precede CheckMatrix, which uses n as its row length.
    Require(n >= kMinCalCoeffs && n <= kMaxCalCoeffs,
            "calib data out of limit: \r\n nbr10nmCalCoeff");
    CheckMatrix(calib.firstPix, calib.calMat, n, "calib data out of limit: \r\n firstPix[ix]",
                "calib data out of limit: \r\n checksum 10nm calMat");
    RequireAll(
        calib.whiteRef, [](float value) { return value >= 0.3f && value <= 1.001f; },
        "calib data out of limit: \r\n whiteRef");

    if (calib.optionCode & kOptionUvLed) CheckUvLed(calib);
    // The UV LED needs the emission data too: CSpm::CalcUVSpectr uses its matrix and
    // sensitivities.
    if (calib.optionCode & (kOptionUvLed | kOptionEmissionData)) CheckEmissionData(calib);
}
