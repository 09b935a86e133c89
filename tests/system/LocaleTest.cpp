#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <map>
#include <sstream>

#include "system/SystemTest.h"

namespace {

namespace fs = std::filesystem;

/// Writes all that a host can learn of a few charts, one of them bad, into a directory.
void RecordInto(const fs::path& directory) {
    Virtual::Instrument device({.uvLed = Virtual::UvLed::kTileGlow});
    const Host::ScopedReset reset;
    VELA_SetOption("LoggingLevel", "17");
    VELA_SetOption("MeasurementFlow", "1");
    VELA_SetOption("Colorimetric.Illumination", "Dxx, Temperature:5500");

    const Virtual::Layout layout{.rows = 2, .columns = 10, .patch = {7.25, 8.5}};
    const std::pair<Virtual::Chart, Virtual::Placement> runs[] = {
        {Virtual::SelfDescribingChart(layout), {}},
        {Virtual::ControlStrip(10), {}},
        {Virtual::StandardChart(), {.skew = 0.06}},
    };
    int number = 0;
    for (const auto& [chart, placement] : runs) {
        const fs::path logs = directory / std::to_string(++number);
        fs::create_directories(logs);
        VELA_SetWorkingDirectory(logs.c_str());

        std::ofstream answers(logs / "answers", std::ios::binary);
        answers << std::to_string(Host::Measure(device, chart, placement)) << '\n';
        for (const char* name : {"ExtendedErrorInformation", "PatchSizeX", "SerialNumber",
                                 "Colorimetric.Illumination"}) {
            answers << Host::Option(name) << '\n';
        }
        float color[3];
        VELA_GetTriStimulus(color, 1, 0);
        answers.write(reinterpret_cast<const char*>(color), sizeof color);
    }
}

[[noreturn]] void RecordAsGermanHost(const fs::path& directory) {
    setenv("LOCPATH", VELA_TEST_LOCALES, 1);
    std::locale::global(std::locale("de_DE"));
    const bool german = *std::localeconv()->decimal_point == ',';
    RecordInto(directory);
    std::_Exit(german ? EXIT_SUCCESS : EXIT_FAILURE);
}

/// Reads the files, by name, and removes the directory.
std::map<std::string, std::string> TakeFiles(const fs::path& directory) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        if (!entry.is_regular_file()) continue;
        std::ostringstream bytes;
        bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        files[entry.path().lexically_relative(directory)] = bytes.str();
    }
    fs::remove_all(directory);
    return files;
}

TEST(Locale, AGermanHostGetsTheSameResultsAndLogFiles) {
    // The trace names its directory, so both hosts use the same one.
    std::string directory = testing::TempDir() + "vela-XXXXXX";
    ASSERT_NE(mkdtemp(directory.data()), nullptr);

    // In a child, so that both hosts start from the same clock and process-wide state.
    EXPECT_EXIT(RecordAsGermanHost(directory), testing::ExitedWithCode(EXIT_SUCCESS), "");
    auto german = TakeFiles(directory);
    RecordInto(directory);
    const auto classic = TakeFiles(directory);

    EXPECT_THAT(german["1/answers"], testing::HasSubstr("ErrorCode = 55\n7.25\n104711\n"));
    EXPECT_THAT(german["2/answers"], testing::HasSubstr("ErrorCode = 55\n"));
    EXPECT_THAT(german["3/Log_Exceptions.txt"], testing::HasSubstr("hiLimit: 0.05"));
    EXPECT_EQ(german.size(), classic.size());
    for (const auto& [name, bytes] : classic) {
        EXPECT_TRUE(german[name] == bytes) << name << " differs";
    }
}

}  // namespace
