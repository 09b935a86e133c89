// This program is not linked with the library, so that dlclose really unloads it.

#include <Nimbo_Vela/Nimbo_Vela.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "virtual/Instrument.h"
#include "virtual/charts/Charts.h"

namespace {

#define LOADED(function) reinterpret_cast<decltype(&function)>(dlsym(library, #function))

/// Leaves results, caches, an error and an open instrument for the unloading to clear away.
void Use(void* library, Virtual::Instrument& device) {
    const auto chart = Virtual::StandardChart({.rows = 2});
    for (const Virtual::Option& option : chart.description) {
        LOADED(VELA_SetOption)(option.name.c_str(), option.Text().c_str());
    }
    LOADED(VELA_IsChartInserted)();
    device.Insert(chart.sheet);
    EXPECT_EQ(LOADED(VELA_TriggerPreScan)(), VELA_NoError);
    EXPECT_EQ(LOADED(VELA_TriggerMeasurement)(true), VELA_NoError);

    float values[4];
    EXPECT_EQ(LOADED(VELA_GetTriStimulus)(values, 1, 1), VELA_NoError);
    EXPECT_EQ(LOADED(VELA_GetDensities)(values, nullptr, 1, 1), VELA_NoError);
    EXPECT_EQ(LOADED(VELA_GetDensity)(values, 2, 0), VELA_NoDataAvailable);
    EXPECT_STRNE(LOADED(VELA_GetOption)("ExtendedErrorInformation"), "");
}

/// Leaves the chart log behind without a device object to close it.
void FailToStart(void* library, Virtual::Instrument& device) {
    device.GetDefects().dirtyTile = true;
    EXPECT_EQ(LOADED(VELA_IsConnected)(), VELA_WhiteTileNotClean);
}

// Under the sanitizers, the leak check at exit also sees any memory that the library left.
TEST(Unloading, LeavesNothingBehind) {
    for (const auto use : {Use, FailToStart}) {
        Virtual::Instrument device;
        void* library = dlopen(VELA_LIBRARY_FILE, RTLD_NOW);
        ASSERT_NE(library, nullptr) << dlerror();
        use(library, device);
        ASSERT_EQ(dlclose(library), 0);
        EXPECT_EQ(dlopen(VELA_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD), nullptr);
        EXPECT_EQ(device.OpenHandles(), 0);
    }
}

}  // namespace
