/*
 * Builds the 8192-byte memory image from a `Setup`. The constructor blanks the image, has the
 * helpers write their groups of values at the header's addresses, and computes the checksum last,
 * because it covers what they wrote. Multi-byte numbers pass through `Put`, which sets their byte
 * order. The setters change one value and renew the checksum, so an edited image stays consistent.
 */
#include "virtual/CalibrationImage.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <span>
#include <string_view>

#include "virtual/Mechanics.h"
#include "virtual/Optics.h"

namespace Virtual {
namespace {

using Image = CalibrationImage;

constexpr std::size_t kChecksumRange = 0;
constexpr std::size_t kChecksum = 8;
constexpr std::size_t kFirstSummed = 16;
constexpr int kWeightsPerRow = 12;

using MatrixRow = std::array<float, kWeightsPerRow>;

// Writes the low `width` bytes of `value`, highest first: 0x0102 in width 2 becomes 01 02. The
// width must not exceed 4, or the shift reaches 32 bits, which is undefined; an address outside
// the image throws.
void Put(Image& image, std::size_t address, std::size_t width, std::uint32_t value) {
    for (std::size_t i = 0; i < width; ++i) {
        image.bytes.at(address + i) = static_cast<std::uint8_t>(value >> 8 * (width - 1 - i));
    }
}

void PutFloats(Image& image, std::size_t address, std::span<const float> values) {
    for (const float value : values) {
        Put(image, address, 4, std::bit_cast<std::uint32_t>(value));
        address += 4;
    }
}

void PutPair(Image& image, std::size_t address, double first, double second) {
    PutFloats(image, address, std::array{static_cast<float>(first), static_cast<float>(second)});
}

// No terminator or padding is written, so the text must fit its field: the eight characters at
// `kInfo` end right before `kWhiteTileId`.
void PutText(Image& image, std::size_t address, std::string_view text) {
    std::ranges::copy(text, image.bytes.begin() + address);
}

// A wide model with a reflected UV LED gives 1 + 2 + 16 = 19.
std::uint32_t OptionCode(const Setup& setup) {
    return (setup.uvLed != UvLed::kNone ? 1 : 0) | (setup.model == Model::kWide ? 2 : 0) |
           (setup.model == Model::kNarrow ? 4 : 0) | (setup.uvLed == UvLed::kReflected ? 16 : 0);
}

/// A spectrum runs straight on either side of a band. So the weights fit a line through the pixels
/// of each side and take the mean of the two lines at the band, which is true for any spectrum.
MatrixRow Weights(int band, int firstPixel) {
    MatrixRow weights{};
    for (const double side : {-10.0, 10.0}) {
        const auto distance = [&](int k) {
            return (SpectralHead::PixelNm(firstPixel + k) - WavelengthNm(band)) / side;
        };
        // A pixel exactly at the band and those 10 nm or more away keep weight 0. Each side needs
        // at least two pixels, or the division below is by zero.
        const auto isOnSide = [&](int k) { return distance(k) > 0 && distance(k) < 1; };
        double count = 0, sum = 0, squares = 0;
        for (int k = 0; k < kWeightsPerRow; ++k) {
            if (!isOnSide(k)) continue;
            count += 1;
            sum += distance(k);
            squares += distance(k) * distance(k);
        }
        for (int k = 0; k < kWeightsPerRow; ++k) {
            if (!isOnSide(k)) continue;
            // Pixel k's share in the least-squares line's value at distance 0. Pixels at 0.25 and
            // 0.75 give count 2, sum 1 and squares 0.625, hence shares of 0.375 / 0.25 = 1.5 and
            // -0.125 / 0.25 = -0.5. A side's shares add up to 1; halving them averages the two
            // sides.
            const double weight = (squares - sum * distance(k)) / (count * squares - sum * sum);
            weights[k] = static_cast<float>(weight / 2);
        }
    }
    return weights;
}

/// Each row starts `lead` pixels before its band.
void PutMatrix(Image& image, std::size_t firstPixels, std::size_t matrix, int lead) {
    for (int band = 0; band < kBands; ++band) {
        // Rounded down to a whole pixel. The weights must be computed for this same stored pixel,
        // or they would apply to the wrong ones.
        const int firstPixel = static_cast<int>(SpectralHead::PixelAt(WavelengthNm(band))) - lead;
        Put(image, firstPixels + band, 1, firstPixel);
        PutFloats(image, matrix + band * sizeof(MatrixRow), Weights(band, firstPixel));
    }
}

void PutIdentity(Image& image, const Setup& setup) {
    const ChipId chipId = MakeChipId(setup.serialNumber);
    std::copy_n(chipId.begin() + 1, 6, image.bytes.begin() + Image::kChipId);
    Put(image, Image::kSerialNumber, 4, setup.serialNumber);
    PutText(image, Image::kDate, setup.calibrationDate.substr(0, 4));
    PutText(image, Image::kInfo, "15 BENCH");
    Put(image, Image::kWhiteTileId, 4, setup.whiteTileId);
    Put(image, Image::kOptionCode, 2, OptionCode(setup));
}

void PutGeometry(Image& image, const Setup& setup) {
    PutPair(image, Image::kStepSizes, Mechanics::kStepMm.x, Mechanics::kStepMm.y);
    PutPair(image, Image::kStepOffsets, 0, 0);
    PutPair(image, Image::kHeadOffset, setup.headOffset.x, setup.headOffset.y);

    constexpr int kMargin = 5;
    // Three stripes as pairs of bounds, each drawn in by the margin to keep clear of the edges.
    // The braces reject a bound that doesn't fit a byte at compile time.
    constexpr std::array<std::uint8_t, 6> kBackingStripes{kMargin,
                                                          Optics::kBrightBackingFrom - kMargin,
                                                          Optics::kBrightBackingFrom + kMargin,
                                                          Optics::kBrightBackingTo - kMargin,
                                                          Optics::kBrightBackingTo + kMargin,
                                                          LineSensor::kPixels - kMargin};
    std::ranges::copy(kBackingStripes, image.bytes.begin() + Image::kPaperPixels);
    PutFloats(image, Image::kPaperLevels, std::array{0.25f, 0.3f, 0.6f, 0.62f, 0.3f, 0.25f});
}

void PutSpectralHead(Image& image) {
    Put(image, Image::kMaxUsefulCounts, 2, SpectralHead::kMaxUsefulCounts);
    PutPair(image, Image::kLinearity, SpectralHead::kQuadratic, SpectralHead::kCubic);
    PutFloats(image, Image::kWhiteTile, SpectralHead::WhiteTile().reflectance);
    Put(image, Image::kRowLength, 1, kWeightsPerRow);
    PutMatrix(image, Image::kFirstPixels, Image::kMatrix, 7);
}

void PutUv(Image& image, UvLed uvLed) {
    PutMatrix(image, Image::kEmissionFirstPixels, Image::kEmissionMatrix, 3);
    PutPair(image, Image::kUvLedPower, SpectralHead::kUvLedPower,
            SpectralHead::UvReferencePower(uvLed));
    // Otherwise the field keeps its 0xFF bytes, which are not a number when read as a float.
    if (uvLed == UvLed::kReflected) {
        PutFloats(image, Image::kUvLedWavelength, std::array{SpectralHead::kUvLedNm});
    }
    for (int band = 0; band < kBands; ++band) {
        const std::size_t offset = band * sizeof(float);
        PutFloats(image, Image::kSensitivity + offset, std::array{SpectralHead::Sensitivity(band)});
        PutFloats(image, Image::kUvCorrection + offset, std::array{SpectralHead::kUvCorrection});
    }
}

}  // namespace

CalibrationImage::CalibrationImage(const Setup& setup) {
    bytes.fill(0xFF);
    PutIdentity(*this, setup);
    PutGeometry(*this, setup);
    PutSpectralHead(*this);
    if (setup.uvLed != UvLed::kNone) PutUv(*this, setup.uvLed);
    RenewChecksum();
}

void CalibrationImage::SetInteger(std::size_t address, std::size_t width, std::uint32_t value) {
    Put(*this, address, width, value);
    RenewChecksum();
}

void CalibrationImage::SetFloat(std::size_t address, float value) {
    SetInteger(address, 4, std::bit_cast<std::uint32_t>(value));
}

// The stored range names the first and last summed address, 16 and 8191. Summing starts behind the
// checksum, so storing it doesn't alter the sum.
void CalibrationImage::RenewChecksum() {
    Put(*this, kChecksumRange, 4, kFirstSummed);
    Put(*this, kChecksumRange + 4, 4, static_cast<std::uint32_t>(bytes.size() - 1));
    Put(*this, kChecksum, 4, std::accumulate(bytes.begin() + kFirstSummed, bytes.end(), 0u));
}

ChipId MakeChipId(std::uint32_t serialNumber) {
    ChipId id{0x01, 0, 0, 0, 0, 0xC4, 0x0B, 0};
    for (int i = 0; i < 4; ++i) {
        // Low byte first, unlike the image: 0x01020304 becomes 04 03 02 01.
        id[1 + i] = static_cast<std::uint8_t>(serialNumber >> 8 * i);
    }
    // The 1-Wire CRC.
    unsigned crc = 0;
    // Bits enter lowest first, so the register shifts right. With the result appended, the same
    // calculation over all eight bytes gives 0.
    for (const std::uint8_t byte : std::span(id).first(7)) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = crc >> 1 ^ (crc & 1 ? 0x8C : 0);
        }
    }
    id[7] = static_cast<std::uint8_t>(crc);
    return id;
}

}  // namespace Virtual
