#pragma once

#include <algorithm>
#include <cmath>

#include "CMetry/QZColorVector.h"

namespace Corvana::CMetry::Internals {

/// One fused multiply-add for each element, in index order.
inline float DotProduct(const float* a, const float* b, int count) {
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        sum = std::fma(a[i], b[i], sum);
    }
    return sum;
}

/// The matrix is stored row by row, `stride` values apart.
inline void MultiplyMatrixVector(float* result, const float* matrix, const float* vector, int rows,
                                 int columns, int stride) {
    for (int row = 0; row < rows; ++row) {
        result[row] = DotProduct(matrix + row * stride, vector, columns);
    }
}

inline void CopyVector(float* target, const float* source, int count) {
    std::copy_n(source, count, target);
}

// Intermediate results, named for what they hold.
class QZXYZVector : public QZColorVector {};
class QZLabVector : public QZColorVector {};
class QZLChVector : public QZColorVector {};
class QZLuvVector : public QZColorVector {};

}  // namespace Corvana::CMetry::Internals
