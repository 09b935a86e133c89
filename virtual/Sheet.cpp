/*
 * Works out what a sensor sees of a printed sheet by measuring how much of its spot falls on each
 * nearby shape. Printing turns a rectangle or rhombus into two crossing bands, stores it in print
 * order and enters its index in a coarse grid. The readers look up one grid cell, walk its shapes
 * from the last printed to the first and let `Coverage` give the shares. The sheet itself is such
 * a shape too, so the backing shows past its edges by the same arithmetic.
 */
#include "virtual/Sheet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Virtual {
namespace {

constexpr double kCellMm = 6;
// Half the line sensor and its spot.
constexpr double kSensorReachMm = 9.5;

double Dot(Point a, Point b) {
    return a.x * b.x + a.y * b.y;
}

/// The share of a unit disc that lies behind an edge at `distance` from its centre.
double DiscShare(double distance) {
    // These two returns keep asin and sqrt within their domain and also take the infinite distance
    // to the far edge of an endless sheet.
    if (distance <= -1) return 0;
    if (distance >= 1) return 1;
    // The distance is signed: 0 halves the disc, and 0.5 gives 0.5 + (0.524 + 0.433) / pi = 0.80.
    const double segment = std::asin(distance) + distance * std::sqrt(1 - distance * distance);
    return 0.5 + segment / std::numbers::pi;
}

std::size_t Cell(double mm) {
    return static_cast<std::size_t>(std::max(mm, 0.0) / kCellMm);
}

void Add(Ink& mixture, const Ink& ink, double share) {
    for (int band = 0; band < kBands; ++band) {
        mixture.reflectance[band] += static_cast<float>(share) * ink.reflectance[band];
        mixture.fluorescence[band] += static_cast<float>(share) * ink.fluorescence[band];
    }
}

}  // namespace

/// How much of a spot one shape covers, as the spot travels from `first` to `last`.
class Sheet::Coverage {
public:
    Coverage(const Shape& shape, Point first, Point last, Size spot)
        : m_crossings{Cross(shape.bands[0], shape.blurMm, first, last, spot),
                      Cross(shape.bands[1], shape.blurMm, first, last, spot)} {}

    bool IsEmpty() const { return m_crossings[0].Misses() || m_crossings[1].Misses(); }

    /// `way` runs from 0 to 1.
    double At(double way) const {
        // The product holds where at most one band has an edge in the spot; over a corner it is an
        // approximation.
        const double share = m_crossings[0].At(way);
        return share > 0 ? share * m_crossings[1].At(way) : 0;
    }

private:
    /// A band's edges as seen from the first spot, and the spot's travel, in spot radii.
    struct Crossing {
        double from;
        double to;
        double travel;

        bool Misses() const {
            // The spot's centre runs between 0 and `travel`, which may be negative, and the spot
            // reaches one radius further on both sides.
            return from >= std::max(travel, 0.0) + 1 || to <= std::min(travel, 0.0) - 1;
        }
        double At(double way) const {
            return DiscShare(to - way * travel) - DiscShare(from - way * travel);
        }
    };

    static Crossing Cross(const Band& band, double blurMm, Point first, Point last, Size spot) {
        const Point across{band.normal.x * spot.x, band.normal.y * spot.y};
        // `spot` holds diameters, so half the length of `across` is the spot's radius along the
        // normal; blur widens it as the root of the summed squares. A round 3.5 mm spot without
        // blur gives 2 / 3.5, which puts an edge 1.75 mm away at distance 1.
        const double perMm = 2 / std::sqrt(Dot(across, across) + blurMm * blurMm);
        const double start = Dot(band.normal, first);
        return {(band.from - start) * perMm, (band.to - start) * perMm,
                (Dot(band.normal, last) - start) * perMm};
    }

    Crossing m_crossings[2];
};

// The width must be finite because it fixes the number of columns; the length may be `kEndless`. A
// 50 mm sheet gets Cell(59.5) + 1 = 10 columns.
Sheet::Sheet(Size size, const Ink& paper)
    : m_size(size),
      m_paper{{{{1, 0}, 0, size.x}, {{0, 1}, 0, size.y}}, 0, paper, paper.Lightness()},
      m_columns(Cell(size.x + kSensorReachMm) + 1) {}

void Sheet::PrintRectangle(Point centre, Size size, const Ink& ink, double blurMm) {
    const Band columns{{1, 0}, centre.x - size.x / 2, centre.x + size.x / 2};
    const Band rows{{0, 1}, centre.y - size.y / 2, centre.y + size.y / 2};
    Print(centre, size, {{columns, rows}, blurMm, ink, ink.Lightness()});
}

void Sheet::PrintRhombus(Point centre, Size size, const Ink& ink, double blurMm) {
    const double twoSides = std::hypot(size.x, size.y);
    // Area over side length is the distance between opposite sides. Diagonals of 5 and 2.5 mm give
    // 12.5 / 5.59 / 2 = 1.12 mm from the centre to a side.
    const double halfWidth = size.x * size.y / twoSides / 2;
    const auto band = [&](double sign) {
        const Point normal{size.y / twoSides, sign * size.x / twoSides};
        return Band{normal, Dot(normal, centre) - halfWidth, Dot(normal, centre) + halfWidth};
    };
    Print(centre, size, {{band(1), band(-1)}, blurMm, ink, ink.Lightness()});
}

void Sheet::Print(Point centre, Size size, const Shape& shape) {
    const double margin = shape.blurMm + kSensorReachMm;
    const Size reach{size.x / 2 + margin, size.y / 2 + margin};
    const std::size_t lastRow = Cell(centre.y + reach.y);
    const std::size_t lastColumn = std::min(Cell(centre.x + reach.x), m_columns - 1);
    // Cells are stored row by row with a fixed number of columns, so adding rows at the end leaves
    // earlier entries in place.
    m_cells.resize(std::max(m_cells.size(), (lastRow + 1) * m_columns));
    for (std::size_t row = Cell(centre.y - reach.y); row <= lastRow; ++row) {
        for (std::size_t column = Cell(centre.x - reach.x); column <= lastColumn; ++column) {
            // This is the index that `push_back` below gives the shape. Indices therefore rise
            // within a cell, which lets the readers walk from the top shape down.
            m_cells[row * m_columns + column].push_back(m_shapes.size());
        }
    }
    m_shapes.push_back(shape);
}

const std::vector<std::size_t>& Sheet::ShapesNear(Point point) const {
    static const std::vector<std::size_t> kNone;
    // A point before or left of the sheet uses the first row or column, one to the right the last
    // column. Rows past the grid have no shapes.
    const std::size_t cell = Cell(point.y) * m_columns + std::min(Cell(point.x), m_columns - 1);
    return cell < m_cells.size() ? m_cells[cell] : kNone;
}

// Both sensors go through the shapes from the top down, and each takes its share of what is still
// bare. Blending from the bottom up would let the paper shine through where two patches meet.

Ink Sheet::InkAt(Point centre, Size spot, const Ink& backing) const {
    Ink mixture;
    double bare = Coverage(m_paper, centre, centre, spot).At(0);
    Add(mixture, backing, 1 - bare);
    const auto& near = ShapesNear(centre);
    for (auto index = near.rbegin(); index != near.rend() && bare > 0; ++index) {
        const Shape& shape = m_shapes[*index];
        // A spot halfway across two abutting patches gives 0.5 to the upper one and min(0.5, 0.5)
        // to the lower, so the paper gets nothing. The minimum keeps `bare` from falling below 0.
        const double share = std::min(Coverage(shape, centre, centre, spot).At(0), bare);
        if (share > 0) Add(mixture, shape.ink, share);
        bare -= share;
    }
    Add(mixture, m_paper.ink, bare);
    return mixture;
}

void Sheet::CoverRow(Point first, Point last, Size spot, std::span<float> lightness) const {
    // Needs at least two spots, as a single one would divide by zero.
    const double step = 1 / (static_cast<double>(lightness.size()) - 1);
    const Coverage paper(m_paper, first, last, spot);
    std::vector<double> bare(lightness.size());
    for (std::size_t i = 0; i < bare.size(); ++i) {
        bare[i] = paper.At(static_cast<double>(i) * step);
        lightness[i] += static_cast<float>(bare[i]) * (m_paper.lightness - lightness[i]);
    }

    // The cell under the middle of the row serves all its spots, since a shape is entered in cells
    // up to 9.5 mm beyond its edges.
    const auto& near = ShapesNear({(first.x + last.x) / 2, (first.y + last.y) / 2});
    for (auto index = near.rbegin(); index != near.rend(); ++index) {
        const Shape& shape = m_shapes[*index];
        const Coverage coverage(shape, first, last, spot);
        if (coverage.IsEmpty()) continue;
        for (std::size_t i = 0; i < bare.size(); ++i) {
            const double share = std::min(coverage.At(static_cast<double>(i) * step), bare[i]);
            // The paper already fills the whole bare share, so a shape replaces paper: with paper
            // at 0.9 and a shape at 0.1, a share of 0.5 takes 0.9 to 0.5.
            lightness[i] += static_cast<float>(share) * (shape.lightness - m_paper.lightness);
            bare[i] -= share;
        }
    }
}

}  // namespace Virtual
