#pragma once

namespace Virtual {

/// Millimetres: x runs along a chart's rows, y along the paper feed.
struct Point {
    double x = 0;
    double y = 0;
};

/// Millimetres.
struct Size {
    double x = 0;
    double y = 0;
};

}  // namespace Virtual
