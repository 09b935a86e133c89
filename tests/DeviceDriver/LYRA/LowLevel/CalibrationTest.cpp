/*
 * Loads calibration data from a virtual instrument through the real protocol and loader, and
 * checks what is parsed and what is refused. A test changes the image inside the device, either
 * through LoadWith or by writing its bytes, then loads it and compares the code and message of the
 * failure with the expected ones. The protocol has to be connected and handed to the loader before
 * the first load, which the fixture's constructor does.
 */
#include <gmock/gmock.h>

#include <bit>
#include <cmath>

#include "DeviceDriver/LYRA/LowLevel/Protocol.h"
#include "DeviceDriver/LYRA/LowLevel/SwDnLd.h"
#include "Failure.h"
#include "virtual/Instrument.h"

namespace {

struct Edit {
    Edit(std::size_t at, std::size_t bytes, std::uint32_t bits)
        : address(at), width(bytes), value(bits) {}
    // Stores the bit pattern of the float as a four-byte integer, so both kinds of edit take the
    // same path into the image.
    Edit(std::size_t at, float number) : Edit(at, 4, std::bit_cast<std::uint32_t>(number)) {}

    std::size_t address;
    std::size_t width;
    std::uint32_t value;
};

struct CalibrationTest : testing::Test {
    CalibrationTest() {
        protocol.Connect();
        loader.protocol = &protocol;
    }

    Failure Load() {
        return FailureOf([&] { loader.LoadCalDataFromUp(calib); });
    }

    Failure LoadWith(const std::vector<Edit>& edits) {
        // Assigns into the device's own image, as the member is a reference, and so undoes the
        // edits of earlier calls. Edits go through SetInteger and still load, whereas a bare
        // change of a byte is refused for its checksum.
        image = Virtual::CalibrationImage(setup);
        for (const Edit& edit : edits) {
            image.SetInteger(edit.address, edit.width, edit.value);
        }
        return Load();
    }

    static Failure Refused(const std::string& reason) {
        return {14028, "load calib data from uP failed \r\n" + reason};
    }

    // Declared before the device, which is constructed from it; the reference to the image in turn
    // needs the device to exist.
    const Virtual::Setup setup{.uvLed = Virtual::UvLed::kReflected, .headOffset = {12.5, -1.25}};
    Virtual::Instrument device{setup};
    Virtual::CalibrationImage& image = device.GetCalibration();
    CProtocol protocol;
    CSwDnLd loader;
    TSpmCalib calib;
};

TEST_F(CalibrationTest, ReadsTheImageInBlocksAndParsesIt) {
    // Clears the log so that only the commands of the load are counted: 64 blocks of 0x80 bytes
    // make 8192, and the last one starts at 63 * 128 = 0x1f80.
    device.ClearLogs();
    ASSERT_EQ(LoadWith({{22, 4, 0x81020304}, {30, 4, 0x61626364}, {280, 0.5f}, {284, -0.125f}}),
              kSucceeds);
    ASSERT_EQ(device.Commands().size(), 64u);
    EXPECT_EQ(device.Commands().back(), "b 2 1f80 0080");

    EXPECT_EQ(calib.serialNumber, 0x81020304u);
    EXPECT_EQ(calib.whiteTileId, setup.whiteTileId);
    EXPECT_EQ(std::string(calib.calibrationDate.data(), 4), setup.calibrationDate);
    // The value 0x61626364 reads back as "abcd", so integers are stored with the high byte first.
    EXPECT_EQ(std::string(calib.calibrationInfo.data(), 4), "abcd");
    EXPECT_EQ(calib.optionCode, 0x11u);
    EXPECT_EQ(calib.microstepOffsetX, 0.5f);
    EXPECT_EQ(calib.microstepOffsetY, -0.125f);
    EXPECT_EQ(calib.spmOffsetX, 12.5f);
    EXPECT_EQ(calib.spmOffsetY, -1.25f);
    EXPECT_EQ(calib.uvLedWavelength, 385.0f);
}

TEST_F(CalibrationTest, LeavesOutWhatTheImageDoesNotHold) {
    // A word of all ones at the X offset counts as absent. Both offsets then fall back to 11.84
    // and 0, even though the image still holds -1.25 for Y.
    ASSERT_EQ(LoadWith({{320, 4, 0xFFFFFFFF}, {42, 2, 0x01}}), kSucceeds);
    EXPECT_EQ(calib.spmOffsetX, 11.84f);
    EXPECT_EQ(calib.spmOffsetY, 0);
    EXPECT_EQ(calib.uvLedWavelength, 0);

    // The option code decides which values are judged: the same zero at 5888 passes with 0x10 and
    // is refused with 0x08.
    ASSERT_EQ(LoadWith({{42, 2, 0x10}, {5888, 0.0f}}), kSucceeds);
    EXPECT_EQ(calib.uvLedPwr + calib.uvLedRefPwr + calib.uvLedWavelength + calib.uvCorrection[9],
              0);
    EXPECT_EQ(LoadWith({{42, 2, 0x08}, {5888, 0.0f}}),
              Refused("calib data out of limit: \r\n spectral sensitivity"));
}

TEST_F(CalibrationTest, ChecksHeaderAndChecksum) {
    const auto loadWithHeader = [&](std::uint32_t first, std::uint32_t last, std::uint32_t sum) {
        const std::uint32_t words[]{first, last, sum};
        for (int i = 0; i < 12; ++i) {
            // Spreads the three words over the first 12 bytes, high byte first: byte 0 is shifted
            // by 24, byte 3 by 0, and byte 4 begins the next word. Writing the bytes directly
            // leaves the checksum exactly as given.
            image.bytes[i] = static_cast<std::uint8_t>(words[i / 4] >> (24 - 8 * (i % 4)));
        }
        return Load();
    };
    image.bytes[2000] ^= 1;
    EXPECT_EQ(Load(), Refused("calib data checksum error"));
    image.bytes[2000] ^= 1;

    // The range 8192 to 0x7FFF lies behind the image and holds 32768 - 8192 = 24576 bytes that
    // read as 0xFF, so the expected sum is a plain sum of bytes. One address further, a range from
    // 16 to 16 and a header of all ones are refused before any checksum matters.
    EXPECT_EQ(loadWithHeader(8192, 0x7FFF, 24576 * 0xFF), kSucceeds);
    EXPECT_EQ(loadWithHeader(16, 0x8000, 0), Refused("invalid calib data"));
    EXPECT_EQ(loadWithHeader(16, 16, 0), Refused("invalid calib data"));
    EXPECT_EQ(loadWithHeader(~0u, ~0u, ~0u), Refused("invalid calib data"));
}

TEST_F(CalibrationTest, RefusesEveryValueBeyondItsLimits) {
    ASSERT_EQ(Load(), kSucceeds);
    // Needs the load above, which fills in the number of coefficients. The first pixel plus that
    // number may reach 133 but not pass it.
    const std::uint32_t lastFirstPixel = 133 - calib.nbr10nmCalCoeff;
    const std::string limit = "calib data out of limit: \r\n ";
    // Each edit is loaded alone on a fresh image, so no refusal can hide another. NaN is among
    // them because a comparison with it is false, and a test for too small or too large would let
    // it through.
    const std::pair<std::vector<Edit>, std::string> cases[]{
        {{{42, 2, 0xFFFF}}, "undefined option code \r\n "},
        {{{256, 2, 10000}}, limit + "maxUsefulADCvalue"},
        {{{258, -3.1e-6f}, {258, NAN}}, limit + "linCorrQ"},
        {{{262, 3.1e-11f}}, limit + "linCorrC"},
        {{{272, 0.065f}, {272, 0.095f}, {272, NAN}, {280, -0.9f}},
         "calib data microstep X out of limit \r\n"},
        {{{276, 0.02f}, {276, 0.04f}, {284, 0.2f}}, "calib data microstep Y out of limit \r\n"},
        {{{320, 9.0f}, {320, 16.0f}}, "SPM offset X out of limit \r\n"},
        {{{324, -3.0f}, {324, 3.0f}}, "SPM offset Y out of limit \r\n"},
        {{{288, 0.03f}, {308, 3.0f}}, "calib data paperDet. level out of limit \r\n"},
        {{{312, 1, 0xFF}, {317, 1, 102}}, "calib data paperDet. refpixel out of limit \r\n"},
        {{{896, 1, 9}, {896, 1, 17}, {896, 1, 255}}, limit + "nbr10nmCalCoeff"},
        {{{935, 1, 5}, {900, 1, lastFirstPixel + 1}}, limit + "firstPix[ix]"},
        {{{1024, 0.9f}, {1024, -0.9f}, {1024, NAN}}, limit + "checksum 10nm calMat"},
        {{{384, 0.29f}, {524, 1.002f}, {384, NAN}}, limit + "whiteRef"},
        {{{6172, 3.0f}, {5888, -1.0f}}, limit + "UV correction"},
        {{{3364, 1000.0f}, {3364, 100000.0f}}, "UV-LED pwr out of limit \r\n"},
        {{{3368, 10000.0f}, {3368, 700000.0f}}, "UV-LED ref pwr out of limit \r\n"},
        {{{5888, 1000.0f}, {6028, 20000.0f}}, limit + "spectral sensitivity"},
        {{{3363, 1, 5}}, "first pix for emission calib data out of limit: \r\n"},
        {{{3584, 0.9f}}, "Emission calib data out of limit: \r\n checksum 10nm calMat"}};
    for (const auto& [edits, reason] : cases) {
        for (const Edit& edit : edits) {
            EXPECT_EQ(LoadWith({edit}), Refused(reason)) << "at " << edit.address;
        }
    }
    // Values right at the limits pass, all in one image: 10001 where 10000 failed, 101 where 102
    // failed, and 6 where 5 failed.
    EXPECT_EQ(LoadWith({{256, 2, 10001},
                        {317, 1, 101},
                        {384, 0.3f},
                        {388, 1.001f},
                        {900, 1, lastFirstPixel},
                        {935, 1, 6}}),
              kSucceeds);
}

}  // namespace
