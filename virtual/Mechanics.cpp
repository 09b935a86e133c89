/*
 * Works out where carriage and paper are from the time since `Start`, without simulating single
 * steps. `Stop` books the steps made into the carriage position and the paper path. Call it before
 * a new `Start`, which would otherwise drop the steps of the old runs.
 */
#include "virtual/Mechanics.h"

#include <algorithm>
#include <cstdlib>

namespace Virtual {
namespace {

// Between each end of the usable travel and its stop.
constexpr int kOvertravelSteps = 40;

double TravelMm(Model model) {
    if (model == Model::kNarrow) return 148;
    return model == Model::kWide ? 351.5 : 248.75;
}

}  // namespace

int Run::StepsAfter(Time elapsed) const {
    // Counts whole steps only, and none before the start; `perStep` must not be zero.
    const auto made = std::clamp<Time::rep>(elapsed / perStep, 0, std::abs(steps));
    return static_cast<int>(steps < 0 ? -made : made);
}

Mechanics::Mechanics(Model model, const Defects& defects, PaperPath& paper)
    : m_defects(defects),
      m_paper(paper),
      m_endStop(static_cast<int>(TravelMm(model) / kStepMm.x) + kOvertravelSteps) {}

void Mechanics::Start(Time now, Run x, Run y) {
    m_start = now;
    m_x = x;
    m_y = y;
}

Steps Mechanics::Stop(Time now) {
    const Steps made = StepsMade(now);
    // Must come before the runs are cleared, as `Carriage` adds their steps. It halts at an end
    // stop, though `made` does not.
    m_carriage = Carriage(now);
    m_paper.Feed(made.y * kStepMm.y);
    m_x = m_y = {};
    return made;
}

Steps Mechanics::StepsMade(Time time) const {
    return {m_x.StepsAfter(time - m_start), m_y.StepsAfter(time - m_start)};
}

int Mechanics::Carriage(Time time) const {
    if (m_defects.jammedCarriage) return m_carriage;
    return std::clamp(m_carriage + StepsMade(time).x, -kOvertravelSteps, m_endStop);
}

Point Mechanics::Position(Time time) const {
    return {Carriage(time) * kStepMm.x, m_paper.FedMm() + StepsMade(time).y * kStepMm.y};
}

}  // namespace Virtual
