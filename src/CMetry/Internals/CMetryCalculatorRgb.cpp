#include <algorithm>
#include <array>
#include <cmath>

#include "CMetry/Internals/CMetryCalculator.h"
#include "CMetry/Internals/VectorHelpers.h"

namespace Corvana::CMetry::Internals {
namespace {

constexpr float kXYZToLinearRgb[] = {
    0.03065f,  -0.01394f, -0.00476f,  // R
    -0.00969f, 0.01876f,  0.00042f,   // G
    0.00068f,  -0.00229f, 0.0107f,    // B
};

constexpr double kGamma = 1.0 / 0.45f;
constexpr int kEntriesPerCode = 2;
constexpr int kTableSize = 256 * kEntriesPerCode;

/// The linear value of every half step of the 8-bit scale; the same for all three channels.
using GammaTable = std::array<float, kTableSize>;

GammaTable BuildGammaTables() {
    GammaTable table{};
    for (int i = 1; i < kTableSize; ++i) {
        const double code = static_cast<double>(i) / kEntriesPerCode;
        table[i] = static_cast<float>(std::pow(code / 255.0, kGamma));
    }
    return table;
}

/// The last entry that does not exceed the value, the table's very last aside; -1 for none.
int FindTableIndex(const float* table, int size, float value) {
    const float* above =
        std::partition_point(table, table + size - 1, [&](float entry) { return entry <= value; });
    return static_cast<int>(above - table) - 1;
}

void ApplyGamma(float codes[3], const float linear[3]) {
    static const GammaTable table = BuildGammaTables();
    for (int channel = 0; channel < 3; ++channel) {
        const int code =
            FindTableIndex(table.data(), kTableSize, linear[channel]) / kEntriesPerCode;
        codes[channel] = static_cast<float>(code);
    }
}

}  // namespace

bool CMetryCalculator::GetVector_CIELab_RGB(const QZColorVector& lab, QZColorVector& rgb) try {
    QZXYZVector xyz;
    GetVector_CIEXYZ(lab, xyz);
    float linear[3];
    MultiplyMatrixVector(linear, kXYZToLinearRgb, &xyz[0], 3, 3, 3);
    float codes[3];
    ApplyGamma(codes, linear);
    return DeliverAs(QZColorSpaceTYPE::RGB, rgb, codes[0], codes[1], codes[2],
                     lab.GetMeasureConditions());
}
VELA_CATCH_CHAIN

}  // namespace Corvana::CMetry::Internals
