/*
 * Looks up first-run steps by id and local race setups by season. The step lookups go through
 * GetStep and return pointers into m_steps, so changing that list can invalidate them. Race setups
 * come from BySeason, which prefers a logged fallback to returning nothing.
 */
#include "features/ftue/FTUEConfiguration.h"

namespace pitlune {

// A linear search that returns the first match, so a step is reachable by id only if its id is
// unique.
const FTUEStepConfig* FTUEConfiguration::GetStep(const std::string& stepId) const {
    for (const FTUEStepConfig& s : m_steps)
        if (s.m_id == stepId) return &s;
    return nullptr;
}

FTUEStepConfig* FTUEConfiguration::GetStep(const std::string& stepId) {
    // The cast to const selects the other overload; without it this method would call itself
    // without end.
    return const_cast<FTUEStepConfig*>(static_cast<const FTUEConfiguration*>(this)->GetStep(stepId));
}

const FTUEStepConfig* FTUEConfiguration::GetFirstStep() const {
    return m_steps.empty() ? nullptr : GetStep(m_steps.front().m_id);
}

const FTUEStepConfig* FTUEConfiguration::GetLastStep() const {
    return m_steps.empty() ? nullptr : GetStep(m_steps.back().m_id);
}

bool FTUEConfiguration::IsFirstStep(const std::string& stepId) const {
    return !m_steps.empty() && m_steps.front().m_id == stepId;
}

bool FTUEConfiguration::IsLastStep(const std::string& stepId) const {
    return !m_steps.empty() && m_steps.back().m_id == stepId;
}

// Follows a single resume link, not a chain, and returns null only when there are no steps.
const FTUEStepConfig* FTUEConfiguration::GetStepResumePoint(const std::string& stepId) const {
    const FTUEStepConfig* step = GetStep(stepId);
    const FTUEStepConfig* resume = step ? GetStep(step->m_resumeStep.Value) : nullptr;
    return resume ? resume : GetFirstStep();
}

std::vector<std::string> FTUEConfiguration::GetStepIds() const {
    std::vector<std::string> ids;
    ids.reserve(m_steps.size());
    for (const FTUEStepConfig& s : m_steps) ids.push_back(s.m_id);
    return ids;
}

const LocalRaceConfig* FTUEConfiguration::BySeason(const std::vector<LocalRaceConfig>& list, int season,
                                                   const char* what) const {
    // Season 1 is entry 0, unlike the easy-race manager's lists, which are indexed by the season
    // itself. With three entries, season 3 gives entry 2, while seasons 0 and 5 are logged and
    // give entry 0. The signed type lets season 0 become -1 and fail the range check.
    const long index = static_cast<long>(season) - 1;
    if (index >= 0 && index < static_cast<long>(list.size())) return &list[static_cast<size_t>(index)];
    if (logError) logError(std::string("No ") + what + " config found for season " + std::to_string(season));
    if (list.empty()) {
        if (logError) logError(std::string("The ") + what + " list is empty: no local race for season " +
                               std::to_string(season));
        return nullptr;
    }
    return &list.front();
}

const LocalRaceConfig* FTUEConfiguration::GetTrainingRaceConfig(int season) const {
    return BySeason(m_trainingRace, season, "FTUE");
}

const LocalRaceConfig* FTUEConfiguration::GetEasyRaceConfig(int season) const {
    return BySeason(m_easyRaces, season, "easy race");
}

bool FTUEConfiguration::ValidateSetup() const {
    bool ok = true;
    for (const FTUEStepConfig& s : m_steps) {
        // Empty links are allowed. A broken one does not stop the loop, and it shows only in the
        // return value.
        if (!s.m_resumeStep.Value.empty() && !ContainsStep(s.m_resumeStep.Value)) ok = false;
        if (!s.m_nextStep.Value.empty() && !ContainsStep(s.m_nextStep.Value)) ok = false;
    }
    if (ok && log) log(m_name + " passed validation!");
    return ok;
}

}  // namespace pitlune
