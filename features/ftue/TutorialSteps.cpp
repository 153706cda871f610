/*
 * Carries out the single actions and waits a tutorial is built from, reaching screens, race, save
 * and logs through the callbacks in TutorialServices. A step gets its run data and services in
 * Setup, acts in ShowStep, is polled through HasFinished with the frame time, and is cleaned up in
 * Dispose. Steps hand values on through the run's data map: the pit stop wait stores the driver
 * index that the radio, focus and pit lane steps read, so it has to come before them. A callback
 * that is not set is skipped or treated as a failed call.
 */
#include "features/ftue/TutorialSteps.h"

#include <algorithm>
#include <string_view>

namespace pitlune::Tutorials {
namespace {

// Feeds only the label of SetSaveState, so a key without a case here gives an empty name in the
// log and does not affect what is saved.
const char* KeyName(TutorialKey k) {
    switch (k) {
        case TutorialKey::AutomaticPitStopTutorial: return "AutomaticPitStopTutorial";
        case TutorialKey::AutomaticPitStopSecondDriver: return "AutomaticPitStopSecondDriver";
        case TutorialKey::DrsTutorial: return "DrsTutorial";
        case TutorialKey::ObjectivesTutorial: return "ObjectivesTutorial";
    }
    return "";
}

}  // namespace

std::optional<int> RunDriverIndex(const RunData& data) {
    const auto it = data.find(DataKey::DriverIndex);
    if (it == data.end()) return std::nullopt;
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so an index
    // stored as anything but a plain int counts as missing.
    const int* index = std::any_cast<int>(&it->second);
    return index ? std::optional<int>(*index) : std::nullopt;
}

void ShowNadira::ShowStep() {
    // HasFinished reports an end at once while this is false, so it has to be set even when no
    // overlay can be requested.
    m_waiting = true;
    if (m_services->requestNarratorOverlay) m_services->requestNarratorOverlay();
}

// Waits for the overlay within the configured limit: an overlay that never loads would hold
// every tutorial of this trigger until a restart.
bool ShowNadira::HasFinished(float deltaTime) {
    if (!m_waiting) return true;
    m_elapsed += deltaTime;
    if (!m_shown) {
        if (m_services->narratorOverlayLoaded && m_services->narratorOverlayLoaded()) {
            if (m_services->showNarratorDialog) m_services->showNarratorDialog(m_config.m_message);
            m_shown = true;
            // The clock starts again when the dialog appears, so loading time does not eat into
            // the visible time: with 3 s of loading and 4 visible seconds, the dialog closes 4 s
            // after it was shown.
            m_elapsed = 0.0f;
            return false;
        }
        if (m_elapsed >= m_services->overlayLoadLimitSeconds) {
            LogError("Tutorials Overlay is not defined.");
            m_waiting = false;
            // Giving up counts as a normal finish: the tutorial goes on to its next step without
            // the dialog.
            return true;
        }
        return false;
    }
    if (m_config.m_messageVisibleSeconds > 0.0f && m_elapsed >= m_config.m_messageVisibleSeconds) {
        if (m_services->closeNarratorDialog) m_services->closeNarratorDialog();
        m_waiting = false;
        return true;
    }
    // A dialog the player closed shows up here as no longer visible. With no visibility callback
    // the dialog counts as closed, and the step ends at the first check after showing.
    const bool visible = m_services->narratorDialogVisible && m_services->narratorDialogVisible();
    if (!visible) m_waiting = false;
    return !visible;
}

// The values are matched by position, so their order has to follow NarratorShow. The visible
// seconds are left out because the step itself keeps that time.
NarratorShow NarratorFields::Show() const {
    return {m_message, m_shouldDarkenScreen, m_shouldBlockInput, m_displayHighlightDelay, m_anchorMin, m_anchorMax,
            m_anchoredPosition, m_sizeDelta, m_pivot};
}

template <typename Derived>
void OverlayNarratorStepOf<Derived>::ShowStep() {
    m_waiting = true;
    // The services live in a base class that depends on Derived, so plain name lookup would not
    // find them; this-> delays the lookup until instantiation.
    if (this->m_services->requestNarratorOverlay) this->m_services->requestNarratorOverlay();
}

// The overlay's own flag is tested after the time: a dialog whose time ran out is closed by the
// step even when the player's tap came in the same frame.
template <typename Derived>
bool OverlayNarratorStepOf<Derived>::HasFinished(float deltaTime) {
    if (!m_waiting) return true;
    const TutorialServices& services = *this->m_services;
    // Derived has to hold a NarratorFields named m_config; the cast reaches it without a virtual
    // call.
    const NarratorFields& fields = static_cast<const Derived&>(*this).m_config;
    m_elapsed += deltaTime;
    if (!m_shown) {
        if (!(services.narratorOverlayLoaded && services.narratorOverlayLoaded())) {
            // Only the tutorials overlay is waited for. With a limit of 5 s and frames of 2 s, the
            // checks at 2 and 4 s wait on and the one at 6 s gives up.
            if (m_elapsed < services.overlayLoadLimitSeconds) return false;
            this->LogError(Derived::k_notDefined);
            m_waiting = false;
            return true;
        }
        // Loaded does not mean open, so the overlay is requested again if it was closed meanwhile.
        // This happens at most once per step, as the same pass goes on to show the dialog or to
        // give up.
        if (services.isOverlayOpen && !services.isOverlayOpen(OverlayNames::TutorialsOverlay) && services.requestNarratorOverlay)
            services.requestNarratorOverlay();
        // The step's own overlay gets no waiting time: if it is not there once the tutorials
        // overlay is loaded, the step ends in this frame.
        if (!Derived::Loaded(services)) {
            this->LogError(Derived::k_notDefined);
            m_waiting = false;
            return true;
        }
        Derived::Show(services, fields);
        m_shown = true;
        m_elapsed = 0.0f;
        return false;
    }
    // With 0 visible seconds the full-scale step gets here at its next check, since any elapsed
    // time is at least 0, while the focus step skips the timer and waits for the player. With 3 s
    // both close after 3 s.
    if ((Derived::k_alwaysTimed || fields.m_messageVisibleSeconds > 0.0f) && m_elapsed >= fields.m_messageVisibleSeconds) {
        // The player may have closed it in this same frame, so Close is called only on something
        // still visible.
        if (Derived::Visible(services)) Derived::Close(services);
        m_waiting = false;
        return true;
    }
    if (Derived::Visible(services)) return false;
    m_waiting = false;
    return true;
}

// The method bodies are in this source file, so a new step derived from the template needs its own
// line here, or linking fails.
template class OverlayNarratorStepOf<ShowNadiraFullScale>;
template class OverlayNarratorStepOf<ShowFocus>;

namespace {

const char* TutorialCarpartName(int32_t type) {
    constexpr const char* kTutorialCarpartNames[] = {"Gearbox", "Brakes", "Engine", "Suspension", "FrontWing", "RearWing", "Max", "None"};
    // Types 0 to 7 have a name; -1 or 8 give an empty one. The 8 has to grow with the table.
    return type >= 0 && type < 8 ? kTutorialCarpartNames[type] : "";
}

// Logs under the section the step names itself, whereas LogError uses the section of the running
// tutorial.
void TutorialSectionError(const TutorialServices& services, const char* section, const std::string& text) {
    if (services.logError) services.logError(section, text);
}

}  // namespace

// Both calls are tried even if the first fails, and a failure is only logged: the step finishes
// either way, so the tutorial does not hang on a screen that is not there.
void ScrollToCarComponentType::ShowStep() {
    const TutorialServices& services = *m_services;
    if (!(services.bringUpComponentsTab && services.bringUpComponentsTab()))
        TutorialSectionError(services, k_logSection, "Current screen is not a UICardScreen");
    if (!(services.scrollComponentsToCarPart && services.scrollComponentsToCarPart(m_config.m_carpartType)))
        TutorialSectionError(services, k_logSection, "Can't find overlay UICardsScreenComponentsOverlay");
    m_finished = true;
}

std::string ScrollToCarComponentType::TutorialLabel() const {
    return std::string("Scroll to Car Component Type ") + TutorialCarpartName(m_config.m_carpartType);
}

void HighlightDrsRearWingCard::ShowStep() {
    const TutorialServices& services = *m_services;
    // Without the callback the search counts as NoOverlay, so the log still tells why nothing was
    // highlighted.
    const DrsCardSearch found = services.highlightDrsRearWingCard
                                    ? services.highlightDrsRearWingCard(m_config.m_rearWingContentObjectName, m_config.m_targetTag)
                                    : DrsCardSearch::NoOverlay;
    switch (found) {
        case DrsCardSearch::Found: break;
        case DrsCardSearch::NoOverlay: TutorialSectionError(services, k_logSection, "Can't find CardsScreenComponentsOverlay"); break;
        case DrsCardSearch::NoRoot:
            TutorialSectionError(services, k_logSection,
                                 "Root transform '" + m_config.m_rearWingContentObjectName + "' not found in overlay hierarchy.");
            break;
        case DrsCardSearch::NoCard: TutorialSectionError(services, k_logSection, "No valid DRS Rear Wing card found."); break;
        case DrsCardSearch::FoundWithoutTag: TutorialSectionError(services, k_logSection, "Could not find UITag component"); break;
    }
    // Set for any search result, so a card that is not found does not stop the tutorial.
    m_finished = true;
}

void ShowOfferInStore::ShowStep() {
    const TutorialServices& services = *m_services;
    switch (m_config._searchCriteria) {
        case OfferSearchCriteria::None: break;
        case OfferSearchCriteria::DrsComponentInRewards:
            // The test asks whether there is an index, not whether it is nonzero, so offer 0 is
            // shown as well.
            if (const std::optional<int> offer = services.findDrsOfferIndex ? services.findDrsOfferIndex() : std::nullopt) {
                if (services.showOfferInStore) services.showOfferInStore(*offer);
            }
            break;
        // Reached by a number outside the enum, which is logged before the step finishes as usual.
        default: TutorialSectionError(services, k_logSection, "_searchCriteria: Unknown search criteria."); break;
    }
    _finished = true;
}

std::string ShowOfferInStore::TutorialLabel() const {
    // A value without a name falls back to its number, so a criteria value of 7 ends the label
    // with "7".
    const char* name = m_config._searchCriteria == OfferSearchCriteria::None                    ? "None"
                       : m_config._searchCriteria == OfferSearchCriteria::DrsComponentInRewards ? "DrsComponentInRewards"
                                                                                                : nullptr;
    return std::string("Go to store screen and show an offer with search criteria: ") +
           (name != nullptr ? name : std::to_string(static_cast<int32_t>(m_config._searchCriteria)));
}

void WaitConfirmPitStopEvent::ShowStep() {
    if (!m_services->subscribeConfirmPitStop) return;
    // The handler keeps a bare pointer to this step, so Dispose has to end the subscription while
    // the step still exists.
    m_services->subscribeConfirmPitStop([this](int driver, int tyre) { StoreData(driver, tyre); });
    m_subscribed = true;
}

void WaitConfirmPitStopEvent::Dispose() {
    // A tutorial can dispose the same step twice, after it finishes and again before the next one
    // starts; the flag makes the second call do nothing.
    if (m_subscribed && m_services->disposeConfirmPitStop) m_services->disposeConfirmPitStop();
    m_subscribed = false;
}

// Runs from the subscription, not from the frame update; the tutorial notices the result at its
// next HasFinished check. After driver 1 is stored, a later stop by driver 0 is ignored and the
// data keeps 1. The index has to go in as an int, the type RunDriverIndex asks for.
void WaitConfirmPitStopEvent::StoreData(int driverIndex, int tyreType) {
    if (m_finished || !m_data) return;
    (*m_data)[DataKey::DriverIndex] = driverIndex;
    (*m_data)[DataKey::TyreType] = tyreType;
    Log("Data Stored for ConfirmPitStopTyreEventData for " + std::to_string(driverIndex));
    m_finished = true;
}

// Without a stored driver, a race or the car, the step could never finish: the run ends.
bool WaitPlayerDriverPitLane::Setup(const std::string& logSection, RunData& data, const TutorialServices& services) {
    // The base goes first because LogError below needs the log section and services it stores.
    TutorialStep::Setup(logSection, data, services);
    const std::optional<int> driver = RunDriverIndex(data);
    if (!driver) {
        LogError("No DriverIndex stored in this run");
        return false;
    }
    auto car = services.playerCarInPitLane ? services.playerCarInPitLane(*driver) : std::nullopt;
    if (!car) {
        LogError("No race or no player car for driver " + std::to_string(*driver));
        return false;
    }
    // The services hand back a function, not a state; it is kept and asked again at each
    // HasFinished check.
    m_inPitLane = std::move(*car);
    return true;
}

void SetFTUEServerFlag::ShowStep() {
    Log(TutorialLabel());
    // NotStarted, the config's default, is logged but not sent to the server.
    if (m_config._flagState != EFTUEFlagState::NotStarted && m_services->setServerFlag)
        m_services->setServerFlag(m_config._serverFeatureFlagKey, m_config._flagState);
}

std::string SetFTUEServerFlag::TutorialLabel() const {
    return "Set " + std::string(FTUEServerFlagName(m_config._serverFeatureFlagKey).value_or("")) + " to " +
           std::string(FTUEFlagStateName(m_config._flagState).value_or(""));
}

void SetSaveState::ShowStep() {
    Log(TutorialLabel());
    Save* save = m_services->SaveNow();
    if (!save) return;
    // A reference, so the changes below go straight into the save.
    auto& seen = save->m_tutorialsSeen;
    const auto it = std::find(seen.begin(), seen.end(), m_config.m_saveKey);
    // Adding only a missing key keeps it in the list once, so the single erase below is enough to
    // clear it. Adding may invalidate the iterator, but the erase runs only for the opposite
    // state.
    if (m_config.m_state && it == seen.end()) seen.push_back(m_config.m_saveKey);
    if (!m_config.m_state && it != seen.end()) seen.erase(it);
}

std::string SetSaveState::TutorialLabel() const {
    return std::string("Set ") + KeyName(m_config.m_saveKey) + " to " + (m_config.m_state ? "True" : "False");
}

// Copies the index once, before ShowStep; a later change to the run's data does not reach this
// step. Returning false ends the whole run, not just the step.
template <typename Derived>
bool DriverStepOf<Derived>::Setup(const std::string& logSection, RunData& data, const TutorialServices& services) {
    TutorialStep::Setup(logSection, data, services);
    const std::optional<int> driver = RunDriverIndex(data);
    if (!driver) {
        this->LogError("No DriverIndex stored in this run");
        return false;
    }
    m_driverIndex = *driver;
    return true;
}

template class DriverStepOf<ShowTeamRadio>;
template class DriverStepOf<FocusDriver>;

void ShowTeamRadio::ShowStep() {
    if (m_services->teamRadio) m_services->teamRadio(m_driverIndex, m_config.m_message);
    Log("Show Team Radio for Driver " + std::to_string(m_driverIndex));
}

void FocusDriver::ShowStep() {
    // A refused or missing camera call gives only a warning, and the tutorial goes on.
    if (!m_services->focusDriver || !m_services->focusDriver(m_config.m_cameraMode, m_driverIndex)) {
        LogWarning("Tried to focus driver out of RaceScreen");
        return;
    }
    Log("Focused Driver " + std::to_string(m_driverIndex));
}

std::string FocusDriver::TutorialLabel() const {
    return std::string("Focus on Driver in ") + (m_config.m_cameraMode == 1 ? "Cinematic" : "Default") + " Mode";
}

void OpenScreen::ShowStep() {
    Log(TutorialLabel());
    if (m_services->goToScreen) m_services->goToScreen(m_config.m_targetScreen);
}

// ShowStep only asks for the screen; the step lasts until it is reported open, with no time limit
// of its own. The popup and overlay steps work the same way.
bool OpenScreen::HasFinished(float) { return m_services->isScreenOpen && m_services->isScreenOpen(m_config.m_targetScreen); }

std::string OpenScreen::TutorialLabel() const { return "Open " + std::string(UIEnumName(m_config.m_targetScreen)); }

void OpenPopup::ShowStep() {
    Log(TutorialLabel());
    if (m_services->openPopup) m_services->openPopup(m_config.m_targetPopup);
}

bool OpenPopup::HasFinished(float) { return m_services->isPopupOpen && m_services->isPopupOpen(m_config.m_targetPopup); }

std::string OpenPopup::TutorialLabel() const { return "Open " + std::string(UIEnumName(m_config.m_targetPopup)); }

void OpenOverlay::ShowStep() {
    Log(TutorialLabel());
    if (m_services->openOverlay) m_services->openOverlay(m_config.m_targetOverlay);
}

bool OpenOverlay::HasFinished(float) {
    return m_services->isOverlayOpen && m_services->isOverlayOpen(m_config.m_targetOverlay);
}

std::string OpenOverlay::TutorialLabel() const { return "Open " + std::string(UIEnumName(m_config.m_targetOverlay)); }

void DeactivateFtueOverlay::ShowStep() {
    if (m_services->deactivateFtueOverlay) m_services->deactivateFtueOverlay();
}

// The member counts down from the configured time: 0.5 s with frames of 0.2 s leaves 0.3, 0.1 and
// then -0.1, so the third check finishes. A wait of 0 ends at the first check.
bool WaitSeconds::HasFinished(float deltaTime) {
    m_timeElapsed -= deltaTime;
    return m_timeElapsed <= 0.0f;
}

std::string WaitSeconds::TutorialLabel() const {
    std::string seconds = std::to_string(m_config.m_secondsToWait);
    // to_string writes six decimals: 2.5 comes as "2.500000" and is cut to "2.5", while 10 becomes
    // "10." and then loses the point. The point protects the zero in "10", so the zeros have to go
    // first.
    seconds.erase(seconds.find_last_not_of('0') + 1);
    if (!seconds.empty() && seconds.back() == '.') seconds.pop_back();
    return "Wait " + seconds + "s";
}

bool WaitScreenOpened::HasFinished(float) { return m_services->isScreenOpen && m_services->isScreenOpen(m_config._screenName); }

std::string WaitScreenOpened::TutorialLabel() const {
    return "Wait for Screen " + std::string(UIEnumName(m_config._screenName)) + " to be opened";
}

bool WaitPopupOpened::HasFinished(float) { return m_services->isPopupOpen && m_services->isPopupOpen(m_config.m_popupName); }

std::string WaitPopupOpened::TutorialLabel() const {
    return "Waiting for Popup " + std::string(UIEnumName(m_config.m_popupName)) + " to be opened";
}

void SendAnalyticsTutorialStep::ShowStep() {
    // Only the three numbers are sent; the action text serves the label alone.
    if (m_services->tutorialStepAnalytics)
        m_services->tutorialStepAnalytics(m_config.m_tutorialName, m_config.m_tutorialScreen, m_config.m_tutorialAction);
}

void LogMessage::ShowStep() {
    switch (m_config.m_severity) {
        case ShowLogSeverity::Info: return Log(m_config.m_logMessage);
        case ShowLogSeverity::Warning: return LogWarning(m_config.m_logMessage);
        case ShowLogSeverity::Error: return LogError(m_config.m_logMessage);
    }
    // The cases above all return, so only a number outside the enum gets here. Logging an error,
    // here or by configuration, does not end the tutorial.
    LogError("m_severity: severity " + std::to_string(static_cast<int32_t>(m_config.m_severity)) + " is out of range");
}

std::string LogMessage::TutorialLabel() const {
    switch (m_config.m_severity) {
        case ShowLogSeverity::Info: return "Log Info";
        case ShowLogSeverity::Warning: return "Log Warning";
        case ShowLogSeverity::Error: return "Log Error";
    }
    return "Log " + std::to_string(static_cast<int32_t>(m_config.m_severity));
}

}  // namespace pitlune::Tutorials
