/*
 * Finds a chart's options by name, described ones before derived ones, and writes their values as
 * text.
 */
#include "virtual/charts/Chart.h"

#include <charconv>
#include <stdexcept>

namespace Virtual {

std::string Option::Text() const {
    char text[32];
    // Through `float`, the shortest text comes out: 0.1 gives "0.1".
    const auto written = std::to_chars(text, text + sizeof text, static_cast<float>(value));
    return {text, written.ptr};
}

double Chart::Value(std::string_view name) const {
    for (const auto* options : {&description, &derived}) {
        for (const Option& option : *options) {
            if (option.name == name) return option.value;
        }
    }
    throw std::out_of_range("the chart has no option " + std::string(name));
}

}  // namespace Virtual
