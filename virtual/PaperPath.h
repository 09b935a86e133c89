#pragma once

#include <optional>

#include "virtual/Sheet.h"

namespace Virtual {

/// The sheet between the rollers. Points off the sheet are the instrument's: x from the middle of
/// the white tile, y as the paper fed since the insertion.
class PaperPath {
public:
    explicit PaperPath(double leftEdgeMm) : m_leftEdgeMm(leftEdgeMm) {}

    void Insert(Sheet sheet, const Placement& placement);
    void Remove() { m_sheet.reset(); }
    /// A sheet that is fed back too far drops out.
    void Feed(double mm);

    double FedMm() const { return m_fedMm; }
    /// Null without one.
    const Sheet* GetSheet() const { return m_sheet ? &*m_sheet : nullptr; }

    Point ToSheet(Point point) const;
    Point FromSheet(Point onSheet) const;

private:
    /// Turns about the middle of the leading edge.
    Point Turn(Point point, double slope) const;

    double m_leftEdgeMm;
    double m_fedMm = 0;
    double m_halfWidthMm = 0;
    std::optional<Sheet> m_sheet;
    Placement m_placement;
};

}  // namespace Virtual
