#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CMetry/Internals/CieTables.h"

namespace Corvana::CMetry::Internals::Cie {
namespace {

// Debian's colord-data keeps the CIE tables as CGATS text files here.
const std::string kColordData = "/usr/share/colord/";

/// A CGATS file of colord-data: equidistant wavelengths, and each set's values as printed.
struct ColordFile {
    int firstNm = 0;
    int stepNm = 0;
    std::vector<std::vector<std::string>> sets;
};

/// The file's wavelengths and values; none if it cannot be read.
std::optional<ColordFile> ReadColord(const std::string& name) {
    std::ifstream in(kColordData + name);
    if (!in) return std::nullopt;
    double firstNm = 0, lastNm = 0;
    int bands = 0;
    ColordFile file;
    bool inData = false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        words.imbue(std::locale::classic());
        std::string key;
        words >> key;
        if (key == "BEGIN_DATA") {
            inData = true;
        } else if (key == "END_DATA") {
            inData = false;
        } else if (inData && !key.empty()) {
            std::vector<std::string>& set = file.sets.emplace_back(1, key);
            for (std::string value; words >> value;) {
                set.push_back(value);
            }
        } else if (key == "SPECTRAL_START_NM") {
            words >> firstNm;
        } else if (key == "SPECTRAL_END_NM") {
            words >> lastNm;
        } else if (key == "SPECTRAL_BANDS") {
            words >> bands;
        }
    }
    if (bands < 2) return std::nullopt;
    for (const std::vector<std::string>& set : file.sets) {
        if (static_cast<int>(set.size()) != bands) return std::nullopt;
    }
    file.firstNm = static_cast<int>(std::lround(firstNm));
    file.stepNm = static_cast<int>(std::lround((lastNm - firstNm) / (bands - 1)));
    return file;
}

/// The float nearest to the printed decimal times ten to the `exponent`, read without the host's
/// locale, and without a rounding of its own that could hide a changed last digit.
float Scaled(const std::string& printed, int exponent) {
    const std::string text = printed + "e" + std::to_string(exponent);
    float value = NAN;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << printed;
    return value;
}

struct ColordTable {
    std::string file;
    std::string name;
    std::vector<const SpectralTable*> sets;
    // colord-data prints an illuminant's relative power divided by 100.
    int exponent = 0;
    // How far a value may lie from colord-data's: nothing, unless colord-data has it otherwise.
    float tolerance = 0;
};

ColordTable Illuminant(const std::string& name, const SpectralTable& table, float tolerance = 0) {
    std::string file = "illuminant/CIE-";
    file.append(name).append(".sp");
    return {file, name, {&table}, 2, tolerance};
}

std::vector<ColordTable> TablesInColordData() {
    // colord-data's D50 has three decimals on its scale of 1, and is not the published table
    // rounded: it lies up to 0.9 of its last digit away, at 480 and 730 nm.
    constexpr float kD50Tolerance = 0.1f;
    std::vector<ColordTable> tables = {
        {"cmf/CIE1931-2deg-XYZ.cmf",
         "2° observer",
         {&kObserver1931[0], &kObserver1931[1], &kObserver1931[2]}},
        {"cmf/CIE1964-10deg-XYZ.cmf",
         "10° observer",
         {&kObserver1964[0], &kObserver1964[1], &kObserver1964[2]}},
        {"ref/CIE-1986-daylight-SPD.cmf", "S0 S1 S2", {&kS0, &kS1, &kS2}},
        Illuminant("A", kA),
        Illuminant("B", kB),
        Illuminant("C", kC),
        Illuminant("D50", kD50, kD50Tolerance),
        Illuminant("D65", kD65),
    };
    for (int number = 1; number <= kFluorescentCount; ++number) {
        std::string name = "F";
        name += std::to_string(number);
        tables.push_back(Illuminant(name, kFluorescent[number - 1]));
    }
    return tables;
}

/// Where colord-data misprints CIE 15's figures, the tables keep the published ones.
struct Misprint {
    const char* table;
    int nm;
    float published;
    /// What colord-data prints there instead.
    const char* colord;
};
constexpr Misprint kMisprints[] = {
    {"F5", 690, 1.48f, "0.0143"},  {"F6", 625, 8.95f, "0.0896"},  {"F9", 530, 10.78f, "0.1076"},
    {"F10", 385, 0.80f, "0.0063"}, {"F10", 605, 8.31f, "0.0881"}, {"F12", 390, 0.40f, "0.0045"},
};

const Misprint* MisprintAt(const std::string& table, int nm) {
    for (const Misprint& misprint : kMisprints) {
        if (table == misprint.table && nm == misprint.nm) return &misprint;
    }
    return nullptr;
}

// Every value that colord-data holds of a table that we keep, as printed there.
TEST(CieTables, AgreeWithDebiansColordData) {
    if (!ReadColord("illuminant/CIE-A.sp")) {
        GTEST_SKIP() << "Debian's colord-data is not installed, so the CIE tables cannot be "
                        "checked against it; ./dev test installs it";
    }
    std::size_t misprintsMet = 0;
    for (const ColordTable& table : TablesInColordData()) {
        const std::optional<ColordFile> file = ReadColord(table.file);
        ASSERT_TRUE(file.has_value()) << table.file;
        ASSERT_EQ(file->sets.size(), table.sets.size()) << table.file;
        for (std::size_t set = 0; set < table.sets.size(); ++set) {
            const SpectralTable& ours = *table.sets[set];
            const int lastNm = ours.firstNm + (ours.values.size() - 1) * ours.stepNm;
            ASSERT_GE(file->firstNm, ours.firstNm) << table.file;
            ASSERT_EQ(file->stepNm % ours.stepNm, 0) << table.file;
            for (std::size_t i = 0; i < file->sets[set].size(); ++i) {
                const std::string& printed = file->sets[set][i];
                const int nm = file->firstNm + static_cast<int>(i) * file->stepNm;
                const float colord = Scaled(printed, table.exponent);
                const std::string where =
                    table.name + " (set " + std::to_string(set) + ") at " + std::to_string(nm);
                // z̄ ends where it reaches zero.
                if (nm > lastNm) {
                    EXPECT_EQ(colord, 0.0f) << where;
                    continue;
                }
                const float value = ours.values[(nm - ours.firstNm) / ours.stepNm];
                if (const Misprint* misprint = MisprintAt(table.name, nm)) {
                    ++misprintsMet;
                    EXPECT_EQ(printed, misprint->colord) << where;
                    EXPECT_EQ(value, misprint->published) << where;
                } else if (table.tolerance == 0) {
                    EXPECT_EQ(value, colord) << where;
                } else {
                    EXPECT_NEAR(value, colord, table.tolerance) << where;
                }
            }
        }
    }
    EXPECT_EQ(misprintsMet, std::size(kMisprints));
}

}  // namespace
}  // namespace Corvana::CMetry::Internals::Cie
