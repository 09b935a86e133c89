/*
 * Keeps the sheet's placement and converts points between instrument and sheet. `FromSheet`
 * stretches, turns and shifts; `ToSheet` undoes these in reverse order, and both go on using the
 * last placement after the sheet is gone.
 */
#include "virtual/PaperPath.h"

#include <cmath>
#include <utility>

namespace Virtual {

void PaperPath::Insert(Sheet sheet, const Placement& placement) {
    // Read before the sheet is moved from; `Turn` pivots here.
    m_halfWidthMm = sheet.GetSize().x * placement.stretchX / 2;
    m_sheet = std::move(sheet);
    m_placement = placement;
    m_fedMm = 0;
}

void PaperPath::Feed(double mm) {
    constexpr double kRollersMm = -20;
    m_fedMm += mm;
    if (m_fedMm < kRollersMm) Remove();
}

Point PaperPath::ToSheet(Point point) const {
    const Point fromCorner{point.x - m_leftEdgeMm - m_placement.shift.x,
                           point.y - m_placement.shift.y};
    const Point straight = Turn(fromCorner, -m_placement.skew);
    // Neither stretch may be zero.
    return {straight.x / m_placement.stretchX, straight.y / m_placement.stretchY};
}

Point PaperPath::FromSheet(Point onSheet) const {
    const Point stretched{onSheet.x * m_placement.stretchX, onSheet.y * m_placement.stretchY};
    const Point turned = Turn(stretched, m_placement.skew);
    return {turned.x + m_leftEdgeMm + m_placement.shift.x, turned.y + m_placement.shift.y};
}

Point PaperPath::Turn(Point point, double slope) const {
    // `slope` is a tangent: at 0.01, a point 100 mm right of the middle moves 1 mm in y, and the
    // negated slope turns it back.
    const double cosine = 1 / std::sqrt(1 + slope * slope);
    const double x = point.x - m_halfWidthMm;
    return {m_halfWidthMm + (x - slope * point.y) * cosine, (point.y + slope * x) * cosine};
}

}  // namespace Virtual
