/*
 * Holds the weights by which each density standard judges a spectrum. Every FillTable function
 * first calls StartTable, which empties the table and writes the common visual row, and then
 * places its cyan, magenta and yellow bands with WriteBand. Grid points that no band covers
 * therefore stay 0. The weights are constants that already carry their scale, so nothing is
 * normalised here, and a changed weight must be balanced within its row to keep the sum.
 */
#include "CMetry/Internals/DensityTables.h"

#include <algorithm>
#include <initializer_list>

namespace Corvana::CMetry::Internals {
namespace {

using Band = std::initializer_list<float>;

/// Writes the weights of consecutive grid points.
void WriteBand(DensityRow& row, int firstNm, Band weights) {
    // The wavelength becomes an index: on a grid from 380 nm in steps of 10 nm, 590 gives 21. It
    // must lie on the grid, as the division drops a remainder, and the band must end within the
    // row, because nothing checks the length. The 34 visual weights from 400 just fit, filling
    // indexes 2 to 35.
    std::ranges::copy(weights,
                      row.begin() + (firstNm - QZSpectrum::kFirstNm) / QZSpectrum::kStepNm);
}

void StartTable(DensityTable& table) {
    // Clearing comes first, since it would wipe the visual row again.
    ClearDensityTable(table);
    FillVisualRow(table);
}

/// ANSI E and ANSI T share their red response.
void WriteWideCyan(DensityTable& table) {
    WriteBand(table[kCyanChannel], 540,
              {0.000001, 0.000004, 0.000027, -0.000419, -0.003728, 0.114921, 0.30713,
               0.272826, 0.173613, 0.080369, 0.031981,  0.015211,  0.004947, 0.001529,
               0.000911, 0.000479, 0.00016,  0.000031,  0.000005,  0.000001});
}

}  // namespace

void ClearDensityTable(DensityTable& table) {
    table = {};
}

void FillVisualRow(DensityTable& table) {
    // A band leaves the points around it untouched, so old values below 400 nm have to go
    // separately.
    table[kVisualChannel] = {};
    WriteBand(table[kVisualChannel], 400,
              {0.0005454, 0.00196655, 0.00778611, 0.02652581, 0.06118588, 0.11655257, 0.2102807,
               0.3616066, 0.62153214, 1.0393795,  1.7921762,  3.079981,   4.771312,   6.322516,
               7.6003876, 8.568938,   9.222837,   9.457845,   9.228659,   8.541516,   7.5473623,
               6.3571815, 5.072025,   3.7051337,  2.562605,   1.6367719,  0.9722966,  0.5302566,
               0.2921934, 0.14588082, 0.07534604, 0.03978899, 0.01949865, 0.01001628});
}

void FillTableDIN(DensityTable& table) {
    StartTable(table);
    // 1.5, 4, 8, 10, 8, 4 and 1.5 parts of 37.
    const Band band = {0.04054054, 0.10810811, 0.21621622, 0.27027026,
                       0.21621622, 0.10810811, 0.04054054};
    // The largest weight is the fourth, so with steps of 10 nm the bands centre on 620, 530 and
    // 430 nm.
    WriteBand(table[kCyanChannel], 590, band);
    WriteBand(table[kMagentaChannel], 500, band);
    WriteBand(table[kYellowChannel], 400, band);
}

void FillTableDINNB(DensityTable& table) {
    StartTable(table);
    // A single weight of 1 makes the density that of one grid point: a reflectance of 0.01 at 620
    // nm gives a cyan density of 2.
    WriteBand(table[kCyanChannel], 620, {1.0});
    WriteBand(table[kMagentaChannel], 530, {1.0});
    WriteBand(table[kYellowChannel], 430, {1.0});
}

void FillTableANSIA(DensityTable& table) {
    StartTable(table);
    // The negative weights belong to the response; without them the row would sum to more than 1.
    WriteBand(table[kCyanChannel], 580,
              {-0.000004, -0.001077, -0.002997, 0.161662, 0.337973, 0.253121, 0.138622, 0.065315,
               0.02723, 0.011853, 0.004975, 0.002006, 0.000813, 0.000314, 0.000119, 0.000075});
    WriteBand(table[kMagentaChannel], 480,
              {-0.000001, -0.00012, -0.002564, 0.02887, 0.191351, 0.314337, 0.258404, 0.141437,
               0.053654, 0.012955, 0.001659, 0.000035, -0.000015, -0.000001});
    WriteBand(table[kYellowChannel], 400,
              {-0.000034, -0.003725, 0.027628, 0.208478, 0.323954, 0.266839, 0.137112, 0.037233,
               0.002752, -0.000217, -0.000019, -0.000001});
}

void FillTableANSIE(DensityTable& table) {
    StartTable(table);
    WriteWideCyan(table);
    WriteBand(
        table[kMagentaChannel], 460,
        {-0.000013, -0.000095, 0.001724, 0.00964, 0.054663, 0.128802, 0.175928, 0.189941, 0.167862,
         0.125972, 0.080105, 0.042078, 0.017152, 0.004815, 0.001252, 0.000163, 0.000009, 0.000001});
    WriteBand(
        table[kYellowChannel], 380,
        {0.000357, 0.005362, 0.024215, 0.05837, 0.111997, 0.157929, 0.187024, 0.174636, 0.143432,
         0.088859, 0.035169, 0.011061, 0.001589, -0.000013, 0.000008, 0.000004, 0.000001});
}

void FillTableANSII(DensityTable& table) {
    StartTable(table);
    // Six symmetric weights put the peak midway between the third and fourth point, at 625 and 535
    // nm on a 10 nm grid. They sum to 2 * (0.515694 - 0.012818 - 0.002876) = 1.
    const Band betweenGridPoints = {-0.002876, -0.012818, 0.515694, 0.515694, -0.012818, -0.002876};
    WriteBand(table[kCyanChannel], 600, betweenGridPoints);
    WriteBand(table[kMagentaChannel], 510, betweenGridPoints);
    WriteBand(table[kYellowChannel], 400,
              {-0.000064, -0.018503, 0.156734, 0.723666, 0.156734, -0.018503, -0.000064});
}

void FillTableANSIT(DensityTable& table) {
    StartTable(table);
    WriteWideCyan(table);
    // Four of these weights differ from the ANSI E row in their last digit, so the row cannot be
    // shared as the cyan one is.
    WriteBand(
        table[kMagentaChannel], 460,
        {-0.000013, -0.000096, 0.001727, 0.00964, 0.054663, 0.128804, 0.175926, 0.189941, 0.167862,
         0.125972, 0.080105, 0.042078, 0.017152, 0.004815, 0.001252, 0.000163, 0.000009, 0.000001});
    WriteBand(table[kYellowChannel], 380,
              {0.000555, 0.0021,   0.008323, 0.024537, 0.055297, 0.085297, 0.114476,
               0.132614, 0.140388, 0.136479, 0.119318, 0.091433, 0.05602,  0.025683,
               0.007408, 0.000055, 0.000001, 0.000013, 0.000003, 0.000001});
}

void FillTableSPI(DensityTable& table) {
    StartTable(table);
    // Two neighbouring weights carry about 0.89 of the cyan response, and likewise of the magenta
    // one, so two grid points largely decide those densities.
    WriteBand(table[kCyanChannel], 590,
              {0.00076974, 0.00378494, 0.05486815, 0.46867895, 0.42483968, 0.04224447, 0.00414065,
               0.00067339});
    WriteBand(table[kMagentaChannel], 500,
              {0.00036493, 0.00292893, 0.03309005, 0.39563477, 0.49147895, 0.06993199, 0.00531376,
               0.00125661});
    WriteBand(table[kYellowChannel], 390,
              {0.0001496, 0.0008944, 0.003028, 0.12305775, 0.48156747, 0.3657375, 0.02073189,
               0.00403653, 0.00079683});
}

}  // namespace Corvana::CMetry::Internals
