#pragma once

#include "virtual/Clock.h"
#include "virtual/PaperPath.h"
#include "virtual/Setup.h"

namespace Virtual {

/// Motor steps.
struct Steps {
    int x = 0;
    int y = 0;
};

/// What one motor is told to do.
struct Run {
    int steps = 0;
    Time perStep{1};

    int StepsAfter(Time elapsed) const;
};

/// The two stepper motors: x moves the carriage, y feeds the paper. They know nothing of
/// coordinates, and step on when the carriage stands at an end stop.
class Mechanics {
public:
    /// A little off the nominal 37/480 and 13/480 mm, so that the calibration matters.
    static constexpr Size kStepMm{0.0773, 0.02715};

    Mechanics(Model model, const Defects& defects, PaperPath& paper);

    void Start(Time now, Run x, Run y);
    /// Ends the runs where they have got to, and returns the steps they made.
    Steps Stop(Time now);

    /// Of the current runs.
    Steps StepsMade(Time time) const;
    /// Steps from the middle of the white tile.
    int Carriage(Time time) const;
    /// Where the middle of the line sensor is, in the paper path's terms.
    Point Position(Time time) const;

private:
    const Defects& m_defects;
    PaperPath& m_paper;
    int m_endStop;
    int m_carriage = 0;
    Time m_start{};
    Run m_x;
    Run m_y;
};

}  // namespace Virtual
