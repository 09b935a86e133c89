#pragma once

#include "Utilities/Tools/SmartPointer.h"

/// The stopwatch that times calibrations and scans.
class LYRATimer {
public:
    /// A new timer of the platform's implementation, not yet started.
    static Corvana::Utilities::Tools::SmartPointer<LYRATimer> Create();

    virtual ~LYRATimer() = default;

    virtual void Start() = 0;
    /// Seconds since the last Start.
    virtual float GetElapsedTime() = 0;
};
