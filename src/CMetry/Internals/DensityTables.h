#pragma once

#include <array>

#include "CMetry/QZSpectrum.h"

namespace Corvana::CMetry::Internals {

/// The values of `QZDensFilterTYPE`, as indexes.
enum DensityChannel { kVisualChannel, kCyanChannel, kMagentaChannel, kYellowChannel };
inline constexpr unsigned short kChannelCount = 4;

/// A channel's weight for each spectral value. A colour row sums to 1, the visual row to 100.
using DensityRow = std::array<float, QZSpectrum::kSize>;
using DensityTable = std::array<DensityRow, kChannelCount>;

/// The standard "User". There is no way to supply its weights, so it yields no density.
inline constexpr DensityTable UserDensityTable{};

void ClearDensityTable(DensityTable& table);
/// The row that all standards share.
void FillVisualRow(DensityTable& table);

void FillTableDIN(DensityTable& table);
void FillTableDINNB(DensityTable& table);
void FillTableANSIA(DensityTable& table);
void FillTableANSIE(DensityTable& table);
void FillTableANSII(DensityTable& table);
void FillTableANSIT(DensityTable& table);
void FillTableSPI(DensityTable& table);

}  // namespace Corvana::CMetry::Internals
