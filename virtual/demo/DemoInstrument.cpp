#include "virtual/Instrument.h"
#include "virtual/charts/Charts.h"

namespace {

/// Preloaded, this gives any host an instrument and an operator who feeds it the demo chart, a
/// little askew.
struct Demo {
    Demo() { instrument.InsertWhenAsked(Virtual::DemoChart().sheet, {.skew = 0.005}); }
    Virtual::Instrument instrument;
} demo;

}  // namespace
