// The instrument's side of the wire under the host's start-up and scans: the input chooses the
// model, damages the calibration image that the firmware serves, and then edits the bytes of the
// replies as they arrive, one bulk read after another.

#include <cstdint>
#include <vector>

#include "DeviceDriver/LYRA/LowLevel/Scanner.h"
#include "Input.h"
#include "Utilities/Exceptions/TraceableException.h"
#include "virtual/Instrument.h"

namespace {

using Corvana::Utilities::Exceptions::TraceableException;

// Inclusive bound: the count is taken modulo one more than this, so an input asks for 0 to 16
// patches.
constexpr int kMaxImagePatches = 16;

/// Edits one read's payload, or leaves it alone for as many reads as the input says first.
class ReplyEditor {
public:
    // The input is held by reference, so a copy of the editor goes on drawing from the same bytes,
    // and the input has to outlive every read that the editor serves.
    explicit ReplyEditor(Input& input) : m_input(input) {}

    // The skip count starts at 0, so the first read is edited at once, and the count drawn with an
    // edit sets how many later reads pass untouched. If the number drawn is 1027, 1027 % 1024
    // leaves 3: the next three reads go through as they are and the one after them is edited.
    void operator()(std::vector<std::uint8_t>& bytes) {
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        // Once the input is used up, the remaining replies arrive unchanged and the run goes on
        // with them.
        if (m_input.Empty()) return;
        m_skip = m_input.Number<std::uint16_t>() % 1024;
        const std::uint8_t kind = m_input.Byte();
        const std::size_t at = m_input.Number<std::uint16_t>();
        const std::uint8_t value = m_input.Byte();
        switch (kind % 6) {
            case 0:
                // The check for an empty payload keeps the modulo from dividing by zero.
                if (!bytes.empty()) bytes[at % bytes.size()] ^= value;
                break;
            case 1:
                if (!bytes.empty()) bytes[at % bytes.size()] = value;
                break;
            case 2:
                // This can only shorten the payload or keep its length. With 10 bytes and a
                // position of 25, 25 % 11 keeps the first 3.
                bytes.resize(at % (bytes.size() + 1));
                break;
            case 3:
                // Inserts 1 to 32 bytes. The position is worked out anew as the payload grows, so
                // the bytes need not end up together: with 4 bytes and a position of 7, they go in
                // at 7 % 5 = 2, then 7 % 6 = 1, then 7 % 7 = 0.
                for (int n = value % 32 + 1; n > 0; --n) {
                    bytes.insert(bytes.begin() + at % (bytes.size() + 1), m_input.Byte());
                }
                break;
            case 4:
                bytes.clear();
                break;
            default:
                bytes.insert(bytes.end(), bytes.begin(), bytes.end());
                break;
        }
    }

private:
    Input& m_input;
    int m_skip = 0;
};

// Reads the byte as mixed-radix digits, so the 36 combinations repeat every 36 values. A choice of
// 200 gives model 2, LED 66 % 3 = 0 and firmware 22 % 4 = 2.
Virtual::Setup SetupOf(std::uint8_t choice) {
    Virtual::Setup setup;
    setup.model = static_cast<Virtual::Model>(choice % 3);
    setup.uvLed = static_cast<Virtual::UvLed>(choice / 3 % 3);
    setup.firmware = static_cast<Virtual::FirmwareVersion>(choice / 9 % 4);
    return setup;
}

// Where the calibration image keeps its fields; damage is most telling there.
constexpr std::size_t kFields[] = {Virtual::CalibrationImage::kChipId,
                                   Virtual::CalibrationImage::kSerialNumber,
                                   Virtual::CalibrationImage::kDate,
                                   Virtual::CalibrationImage::kInfo,
                                   Virtual::CalibrationImage::kWhiteTileId,
                                   Virtual::CalibrationImage::kOptionCode,
                                   Virtual::CalibrationImage::kMaxUsefulCounts,
                                   Virtual::CalibrationImage::kLinearity,
                                   Virtual::CalibrationImage::kStepSizes,
                                   Virtual::CalibrationImage::kStepOffsets,
                                   Virtual::CalibrationImage::kPaperLevels,
                                   Virtual::CalibrationImage::kPaperPixels,
                                   Virtual::CalibrationImage::kHeadOffset,
                                   Virtual::CalibrationImage::kWhiteTile,
                                   Virtual::CalibrationImage::kRowLength,
                                   Virtual::CalibrationImage::kFirstPixels,
                                   Virtual::CalibrationImage::kMatrix,
                                   Virtual::CalibrationImage::kEmissionFirstPixels,
                                   Virtual::CalibrationImage::kUvLedPower,
                                   Virtual::CalibrationImage::kUvLedReferencePower,
                                   Virtual::CalibrationImage::kUvLedWavelength,
                                   Virtual::CalibrationImage::kEmissionMatrix,
                                   Virtual::CalibrationImage::kSensitivity,
                                   Virtual::CalibrationImage::kUvCorrection};

/// Values that a float field should never be taken at, as their bits.
constexpr std::uint32_t kBadFloats[] = {0x7fc00000, 0x7f800000, 0xff800000, 0x7149f2ca,
                                        0xf149f2ca, 0x00000000, 0xbf800000, 0x00000001};

/// Each patch is a word at a field or anywhere, or a single byte anywhere.
void DamageCalibration(Input& input, Virtual::CalibrationImage& image) {
    const int patches = input.Byte() % (kMaxImagePatches + 1);
    for (int i = 0; i < patches; ++i) {
        // All four values are drawn before the kind is looked at, so each patch takes the same
        // draws from the input whichever kind it is.
        const std::uint8_t kind = input.Byte();
        const std::uint8_t field = input.Byte();
        const std::uint8_t element = input.Byte();
        std::uint32_t value = input.Number<std::uint32_t>();
        // The element counts in words of four bytes and may reach 1020 bytes past the start of the
        // field, and so into whatever follows it.
        std::size_t address = kFields[field % std::size(kFields)] + 4 * std::size_t{element};
        switch (kind % 4) {
            case 0:
                break;
            case 1:
                value = kBadFloats[value % std::size(kBadFloats)];
                break;
            case 2:
                // The whole value picks the address before the shift leaves its upper half as the
                // data. From 0x12345678 the bytes written are 00 00 12 34.
                address = value % image.bytes.size();
                value >>= 16;
                break;
            default:
                image.bytes[value % image.bytes.size()] = field;
                continue;
        }
        // Writes the word with its high byte first. The bound cuts off a word that straddles the
        // end of the image and drops one that starts beyond it.
        for (std::size_t b = 0; b < 4 && address + b < image.bytes.size(); ++b) {
            image.bytes[address + b] = static_cast<std::uint8_t>(value >> (24 - 8 * b));
        }
    }
    // Most damage is only worth reading past the checksum.
    if (input.Byte() % 4 != 0) image.RenewChecksum();
}

/// A pair of lines over the sheet, between calibrations of the selected LED.
template <class Calibrate>
void ScanPair(CScanner& scanner, Calibrate calibrate) {
    // The forward line ends at x = 60, where the reverse line begins. Normalizing waits until both
    // directions have been scanned and calibrated.
    scanner.MoveAbsXy(0, 20);
    calibrate(SCAN_FWD);
    scanner.ScanToXyPos(60, 20, SCAN_FWD);
    scanner.ScanToXyPos(0, 20, SCAN_REV);
    scanner.MoveAbsXy(0, 20);
    calibrate(SCAN_REV);
    scanner.NormalizeLineSensorData(SCAN_FWD);
    scanner.NormalizeLineSensorData(SCAN_REV);
}

void StartAndScan(CScanner& scanner, Virtual::Instrument& device, bool shortStart) {
    scanner.Initialize();
    // The short start comes on top of the full one and does not replace it.
    if (shortStart) scanner.InitializeShort();
    scanner.MoveAbsXy(40, 0);
    // Paper detection runs before the sheet is inserted below.
    scanner.DetectPaper();
    device.Insert(Virtual::Sheet({130, 60}));
    scanner.DarkCalibration();
    ScanPair(scanner, [&](TScanMode mode) { scanner.WhiteCalibration(mode, false); });
    scanner.NormalizeOneScanLine(SCAN_FWD_REV);
    if (scanner.spm.calib.optionCode & kOptionUvLed) {
        scanner.SelectLed(kUvLed);
        ScanPair(scanner, [&](TScanMode mode) { scanner.UvLedPowerCalibration(mode); });
        scanner.NormalizeOneScanLine(SCAN_FWD_REV_UV);
        // Undoes the LED selection, so that parking happens with the illumination LED selected
        // again.
        scanner.SelectLed(kIlluminationLed);
    }
    scanner.Park();
}

}  // namespace

// The input is consumed in a fixed order: one byte for the setup, then the calibration damage,
// then the reply edits during the scans. The image is damaged before the scanner starts up. Only
// TraceableException counts as a refusal; any other exception leaves the function and is reported
// by the fuzzer as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const std::uint8_t choice = input.Byte();
    Virtual::Instrument device(SetupOf(choice));
    DamageCalibration(input, device.GetCalibration());
    device.OnReply(ReplyEditor(input));

    CScanner scanner;
    try {
        // The byte that chose the setup also selects the short start from 128 up; both halves of
        // its range cover all 36 setups.
        StartAndScan(scanner, device, choice >= 128);
    } catch (const TraceableException&) {
        // Refused, as bad input must be.
    }
    return 0;
}
