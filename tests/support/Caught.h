#pragma once

#include <stdexcept>
#include <string>
#include <typeinfo>

/// The exception that the action throws. Any other outcome escapes and fails the test.
template <class Expected, class Action>
Expected Caught(Action&& action) {
    try {
        action();
    } catch (const Expected& e) {
        return e;
    }
    throw std::logic_error(std::string("nothing thrown, expected ") + typeid(Expected).name());
}
