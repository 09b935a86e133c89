#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include "virtual/Geometry.h"
#include "virtual/Ink.h"

namespace Virtual {

/// A piece of paper and what is printed on it. x counts from its left edge and y from its leading
/// edge. Inks are opaque: a later shape covers an earlier one, and shapes that abut leave no seam.
class Sheet {
public:
    /// The length of a roll.
    static constexpr double kEndless = std::numeric_limits<double>::infinity();

    explicit Sheet(Size size, const Ink& paper = PaperWhite());

    /// `blurMm` is the width over which each edge fades, half of it inside the shape.
    void PrintRectangle(Point centre, Size size, const Ink& ink, double blurMm = 0);
    /// `size` gives the two diagonals.
    void PrintRhombus(Point centre, Size size, const Ink& ink, double blurMm = 0);

    Size GetSize() const { return m_size; }

    /// The mixture under an elliptic `spot`, with `backing` wherever the spot misses the sheet.
    Ink InkAt(Point centre, Size spot, const Ink& backing = {}) const;

    /// Lays the sheet over a row of spots from `first` to `last`, at most 17 mm apart.
    /// `lightness` comes in as the backing's.
    void CoverRow(Point first, Point last, Size spot, std::span<float> lightness) const;

private:
    /// The space between two parallel edges.
    struct Band {
        Point normal;
        double from;
        double to;
    };

    /// Rectangle and rhombus alike are where two bands cross.
    struct Shape {
        Band bands[2];
        double blurMm;
        Ink ink;
        float lightness;
    };

    class Coverage;

    void Print(Point centre, Size size, const Shape& shape);
    const std::vector<std::size_t>& ShapesNear(Point point) const;

    Size m_size;
    Shape m_paper;
    std::vector<Shape> m_shapes;
    /// A grid over the sheet; each cell lists the shapes that a sensor centred in it can see.
    std::vector<std::vector<std::size_t>> m_cells;
    std::size_t m_columns;
};

/// How a sheet lies in the instrument. By default its left edge is at x = 9 mm + the spectral
/// head's x offset, and its leading edge under the middle of the line sensor.
struct Placement {
    /// The slope dy/dx of the rows: the sheet is turned about the middle of its leading edge.
    double skew = 0;
    /// Positive values move the print to larger x and y.
    Point shift{};
    /// 1.01 makes the sheet 1 % wider or longer, from its left and its leading edge.
    double stretchX = 1;
    double stretchY = 1;
};

}  // namespace Virtual
