#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "virtual/Sheet.h"

namespace Virtual {

/// One line of the description that a host gives of a chart.
struct Option {
    /// As for `VELA_SetOption`; the id in decimal where the condition has no name.
    std::string name;
    unsigned short id = 0;
    bool isInteger = false;
    double value = 0;

    /// The value as for `VELA_SetOption`, whatever the locale.
    std::string Text() const;
};

/// An evenly printed area. A measurement should give `ink.reflectance`, or `ink.UnderUv()`.
struct Patch {
    Point centre{};
    Size size{};
    Ink ink{};
};

enum class MarkForm { kRhombus = 1, kRectangle = 2 };

/// The middles of the start bar's two ends, or the centres of a row's two marks.
struct Ends {
    Point left{};
    Point right{};
};

/// A printed sheet with its truth. Positions are the sheet's: `Instrument::PositionOf` converts.
struct Chart {
    Sheet sheet;
    /// What the host sets before it measures, in this order.
    std::vector<Option> description{};
    /// What the prescan works out for itself from a barcode of type 41.
    std::vector<Option> derived{};

    /// By row and column, as a measurement delivers them.
    std::vector<std::vector<Patch>> patches{};
    /// Of an edge-to-edge chart, which delivers bar k as row k + 2.
    std::vector<Patch> grayBars{};

    Ends startBar{};
    double startBarThicknessMm = 0;
    /// By printed row; an edge-to-edge chart has its first and its last line.
    std::vector<Ends> marks{};
    MarkForm markForm = MarkForm::kRhombus;

    /// What `VELA_GetBarcodeText` should give.
    std::string barcodeText{};
    /// All that is printed: chart information, text, '*' and checksum.
    std::string barcodeSymbols{};
    /// The middle of the barcode's first group of characters.
    Point barcodeStart{};

    /// The value of a described or derived option; throws `std::out_of_range` if there is none.
    double Value(std::string_view name) const;
};

}  // namespace Virtual
