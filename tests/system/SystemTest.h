#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Host.h"

/// What the buffer of a failed result call holds.
constexpr float kNotDelivered = -1000.0f;

/// The smallest chart with a pair of rows.
inline Virtual::Chart SmallChart() {
    return Virtual::StandardChart({.rows = 2});
}

inline testing::AssertionResult DeliversAllOf(const Virtual::Chart& chart,
                                              Host::Light light = Host::Light::kNormal) {
    const Host::Comparison result = Host::Compare(chart, light);
    return testing::AssertionResult(result.AllRight()) << result.Text();
}

/// A host whose error handler takes notes, and an instrument with a UV LED.
class SystemTest : public testing::Test {
protected:
    struct Report {
        std::string function;
        VELA_ErrorType type;
        std::string message;
    };

    SystemTest() {
        reports.clear();
        VELA_RegisterErrorHandler(TakeNote);
    }

    static void TakeNote(const char* function, VELA_ErrorType type, const char* message) {
        reports.push_back({function, type, message});
    }

    static void Set(const char* name, const char* value) {
        EXPECT_EQ(VELA_SetOption(name, value), VELA_NoError) << name << " = " << value;
    }

    /// The last call, and nothing else since the previous check, has failed in this way.
    static void ExpectReported(VELA_ErrorType type, int code, const std::string& message = "") {
        EXPECT_EQ(Host::LastErrorCode(), code) << Host::Option("LastError");
        EXPECT_THAT(Host::Option("LastError"), testing::StartsWith(message));
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].type, type);
        EXPECT_EQ(reports[0].message, Host::Option("LastError"));
        reports.clear();
    }

    static void ExpectFailure(VELA_ErrorType returned, VELA_ErrorType type, int code,
                              const std::string& message = "") {
        EXPECT_EQ(returned, type);
        ExpectReported(type, code, message);
    }

    static void ExpectOptionFails(const char* name, VELA_ErrorType type, int code,
                                  const std::string& message = "") {
        EXPECT_EQ(Host::Option(name), "");
        ExpectReported(type, code, message);
    }

    static inline std::vector<Report> reports;
    Virtual::Instrument device{{.uvLed = Virtual::UvLed::kTileGlow}};
    Host::ScopedReset reset;
};

#define ASSERT_SUCCEEDS(call) ASSERT_EQ(call, VELA_NoError) << Host::Option("LastError")
