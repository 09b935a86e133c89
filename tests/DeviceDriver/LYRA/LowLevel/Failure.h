/*
 * Turns the outcome of a call into a code and message that tests can compare; exceptions of other
 * types pass through.
 */
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "Utilities/Exceptions/LYRAException.h"

/// Code and message of a LYRAException.
using Failure = std::pair<int, std::string>;

inline const Failure kSucceeds{-1, "nothing thrown"};

inline Failure FailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const LYRAException& e) {
        return {e.code, e.what()};
    }
    return kSucceeds;
}
