/*
 * Picks a tutorial for a trigger and runs its steps one after another. The manager groups
 * tutorials by trigger and starts the first one whose conditions all hold; its Update then drives
 * the running ones frame by frame. Within a run a step goes through Setup, ShowStep, HasFinished
 * until it is true, and Dispose, and steps share one data map that is emptied at the start.
 * Tutorials and steps keep plain pointers to the manager's services, so the manager has to outlive
 * any run it started.
 */
#include "features/ftue/Tutorials.h"

#include <algorithm>

namespace pitlune::Tutorials {

// Keeps the addresses of data and services, not copies, so both have to outlive the step. An
// override has to call this before it logs or uses a service.
bool TutorialStep::Setup(const std::string& logSection, RunData& data, const TutorialServices& services) {
    m_logSection = logSection;
    m_data = &data;
    m_services = &services;
    return true;
}

void TutorialStep::Log(const std::string& text) const {
    if (m_services && m_services->log) m_services->log(m_logSection, text);
}

void TutorialStep::LogWarning(const std::string& text) const {
    if (m_services && m_services->logWarning) {
        m_services->logWarning(m_logSection, text);
    } else {
        // Without a warning sink the text still appears as a normal log line.
        Log(text);
    }
}

void TutorialStep::LogError(const std::string& text) const {
    if (m_services && m_services->logError) m_services->logError(m_logSection, text);
}

bool FTUEServerFlagState::ShouldShow(const TutorialServices& s) const {
    // With no way to ask, the flag counts as NotStarted, so a condition that wants NotStarted
    // holds.
    const EFTUEFlagState state = s.ftueFlagState ? s.ftueFlagState(_serverFeatureFlagKey) : EFTUEFlagState::NotStarted;
    return state == _flagState;
}

bool SaveState::ShouldShow(const TutorialServices& s) const {
    const Save* save = s.SaveNow();
    // Without a save the condition fails, even when it asks for a key that was not seen.
    if (!save) return false;
    const auto& seen = save->m_tutorialsSeen;
    // Comparing with m_state covers both wishes: true needs the key in the list, false needs it
    // absent.
    return (std::find(seen.begin(), seen.end(), m_saveKey) != seen.end()) == m_state;
}

bool HasReachedSeries::ShouldShow(const TutorialServices& s) const {
    const Save* save = s.SaveNow();
    return save && save->GetCurrentSeries() >= m_targetSeriesIndex;
}

bool CheckDrsComponentInventory::ShouldShow(const TutorialServices& s) const {
    const int32_t season = s.userSeason ? s.userSeason() : 0;
    bool owned = false;
    if (s.ownedComponentCards) {
        // One card has to meet all three demands; a rear wing with 0 DRS does not count, nor does
        // one from another season.
        for (const OwnedComponentCard& card : s.ownedComponentCards())
            owned = owned || (card.season == season && card.rearWing && card.drs > 0.0f);
    }
    return owned == _shouldDrsComponentBeOwned;
}

bool HasOfferInStore::ShouldShow(const TutorialServices& s) const {
    bool found = false;
    switch (_searchCriteria) {
        case OfferSearchCriteria::None: break;
        case OfferSearchCriteria::DrsComponentInRewards: found = s.findDrsOfferIndex && s.findDrsOfferIndex().has_value(); break;
        default:
            if (s.logError) s.logError("HasOfferInStore", "_searchCriteria: Unknown search criteria.");
            break;
    }
    // No criteria, an unknown one or no offer all leave found false, so the condition then holds
    // only if the offer is meant to be absent.
    return found == _shouldHaveThisOfferAvailable;
}

// Forcing skips the conditions altogether. A tutorial without conditions qualifies, and null
// entries are ignored.
bool Tutorial::ShouldShow(const TutorialServices& s) const {
    if (m_forceShow) return true;
    for (const auto& c : m_conditions)
        if (c && !c->ShouldShow(s)) return false;
    return true;
}

void Tutorial::StartTutorial(const TutorialServices& s) {
    m_services = &s;
    m_running = true;
    // Values of an earlier run, such as its driver index, must not satisfy the steps of this one.
    m_data.clear();
    m_index = 0;
    m_count = m_steps.size();
    m_currentStep.reset();
    if (s.log) s.log(LogSectionName(), "Tutorial started");
    // With no step to run, the tutorial starts and finishes within this call.
    if (!BeginStep()) Finish();
}

// Sets up and shows the next non-empty step; false when the run has no step left or a step
// cannot run (then the run ends).
bool Tutorial::BeginStep() {
    for (; m_index < m_count; ++m_index) {
        const auto& configured = m_steps[m_index];
        if (!configured) {
            if (m_services->logError) m_services->logError(LogSectionName(), "Step is null. Skipping it.");
            continue;
        }
        // Update has usually disposed this step already, so a step's Dispose has to bear a second
        // call.
        if (m_currentStep) m_currentStep->Dispose();
        m_currentStep = configured->Fresh();
        // Setup comes before ShowStep because the step has no services or data until then.
        if (!m_currentStep->Setup(LogSectionName(), m_data, *m_services)) {
            if (m_services->logError)
                m_services->logError(LogSectionName(), "The run ends: " + m_currentStep->TutorialLabel() +
                                                           " cannot run without what an earlier step stores.");
            return false;
        }
        m_currentStep->ShowStep();
        return true;
    }
    return false;
}

// Moves on by at most one step per call: the new step is shown now but first asked for its end in
// the next Update, so three instant steps take three updates.
void Tutorial::Update(float deltaTime) {
    if (!m_running || !m_currentStep) return;
    if (!m_currentStep->HasFinished(deltaTime)) return;
    m_currentStep->Dispose();
    if (m_currentStep->m_failed) {
        Finish();
        return;
    }
    // Has to come before BeginStep, which starts at m_index and would otherwise show the same step
    // again.
    ++m_index;
    if (!BeginStep()) Finish();
}

// Shared by runs that used up their steps and runs that stopped early, so the log line is the same
// for both.
void Tutorial::Finish() {
    if (m_services && m_services->log) m_services->log(LogSectionName(), "Tutorial completed");
    m_running = false;
}

void Tutorial::Dispose() {
    m_running = false;
    if (m_currentStep) m_currentStep->Dispose();
}

TutorialsManager::TutorialsManager(std::vector<std::shared_ptr<Tutorial>> available, TutorialServices services,
                                   bool inEditor)
    : m_services(std::move(services)) {
    for (auto& t : available) {
        if (!t || (t->m_editorOnly && !inEditor)) continue;
        // try_emplace leaves an existing list alone and reports whether the trigger is new, so
        // triggers A, B, A are recorded as A, B. Within a list the given order is kept, and it
        // decides which tutorial is tried first.
        auto [it, added] = m_tutorialsPerTrigger.try_emplace(t->m_tutorialTrigger);
        if (added) m_triggers.push_back(t->m_tutorialTrigger);
        it->second.push_back(t);
    }
}

void TutorialsManager::StartAvailableTutorial(TutorialTrigger trigger) {
    const auto it = m_tutorialsPerTrigger.find(trigger);
    if (it == m_tutorialsPerTrigger.end() || trigger == TutorialTrigger::None) return;
    // A running tutorial blocks others of the same trigger; those of other triggers can run beside
    // it.
    for (const auto& t : it->second)
        if (t->IsRunning()) return;
    for (const auto& t : it->second) {
        if (t->ShouldShow(m_services)) {
            t->StartTutorial(m_services);
            return;
        }
    }
}

void TutorialsManager::Update(float deltaTime) {
    for (auto& [trigger, list] : m_tutorialsPerTrigger)
        for (auto& t : list) t->Update(deltaTime);
}

void TutorialsManager::Dispose() {
    m_tutorialsPerTrigger.clear();
    m_triggers.clear();
}

}  // namespace pitlune::Tutorials
