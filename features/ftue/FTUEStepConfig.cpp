/*
 * Decides when a first-run step may show and carries out its showing and hiding, reaching the game
 * through the callbacks in FTUEStepWorld. IsReadyToShow checks the delay and the screen conditions
 * first, then a test chosen by the local flag. Show runs its actions in a fixed order and counts
 * the stages for the failure text. The overtake test is the one part that remembers anything
 * between calls, which is why IsReadyToShow is not const.
 */
#include "features/ftue/FTUEStepConfig.h"

#include <stdexcept>

namespace pitlune {
namespace {

// An unfilled service yields the fallback, whose type is also the result type. The fallback comes
// before the service's own arguments: Ask(w.isOverlayOpen, false, overlay) is false without the
// service.
template <typename F, typename... A>
auto Ask(const F& f, auto fallback, A&&... args) -> decltype(fallback) {
    return f ? f(std::forward<A>(args)...) : fallback;
}

}  // namespace

bool FTUEStepConfig::BaseReady(const FTUEStepWorld& w, float timer) const {
    // The bound is inclusive: with a delay of 2, a timer of exactly 2 passes.
    if (timer < m_delay) return false;
    const bool waiting = Ask(w.waitingForScreens, false);
    // Conditions left at None are skipped and the others must hold together. Waiting for screens
    // blocks the step only when at least one condition is set.
    if (m_shownOnScreen != ScreenNames::None) {
        if (Ask(w.currentScreen, ScreenNames::None) != m_shownOnScreen || waiting) return false;
    }
    if (m_shownOnOverlay != OverlayNames::None) {
        if (!Ask(w.isOverlayOpen, false, m_shownOnOverlay) || waiting) return false;
    }
    if (m_shownOnPopup != PopupNames::None) return Ask(w.isPopupOpen, false, m_shownOnPopup) && !waiting;
    return true;
}

bool FTUEStepConfig::IsReadyToShow(const FTUEStepWorld& w, float timer) {
    if (!BaseReady(w, timer)) return false;
    switch (m_localFTUEFlag) {
        case EFTUELocalFlag::WaitForTyreWear: return IsTyreWornOut(w);
        case EFTUELocalFlag::Matchmaking: return Ask(w.foundMatch, false);
        case EFTUELocalFlag::WorldMapAnimationComplete: return Ask(w.trackLoadingAnimationDone, false);
        case EFTUELocalFlag::WaitForOvertake: return HasPlayerOvertakeHappened(w);
        // The steps that move the practice race wait for the race: shown before it exists, their
        // action would be skipped and the race would never leave its grid.
        case EFTUELocalFlag::RaceSetup:
        case EFTUELocalFlag::RaceStarted: return Ask(w.hasClientRace, false);
        default: return true;
    }
}

// A tyre-wear step pauses on the wear test alone; its delay and m_pauseRace are not consulted.
bool FTUEStepConfig::ShouldPauseRace(const FTUEStepWorld& w, float timer) const {
    if (m_localFTUEFlag == EFTUELocalFlag::WaitForTyreWear) return IsTyreWornOut(w);
    return m_pauseRace && timer >= m_delay;
}

bool FTUEStepConfig::IsTyreWornOut(const FTUEStepWorld& w) const {
    // No race counts as worn out, so a step waiting for wear is not held back without one. A race
    // without a reading for car 1 counts as not worn.
    if (!Ask(w.hasClientRace, false)) return true;
    const std::optional<float> tyre = Ask(w.playerTyreCondition, std::optional<float>{}, 1);
    if (!tyre) return false;
    return *tyre <= Ask(w.tyreConditionPitStopTrigger, 0.0f);
}

bool FTUEStepConfig::HasPlayerOvertakeHappened(const FTUEStepWorld& w) {
    if (!Ask(w.hasClientRace, false)) return false;
    const float d0 = Ask(w.playerTrackDistance, std::optional<float>{}, 0).value_or(0.0f);
    const float d1 = Ask(w.playerTrackDistance, std::optional<float>{}, 1).value_or(0.0f);
    const float gap = d0 - d1;
    // The product is negative only when the gap changed sign: a stored 5 and a new -2 give -10, an
    // overtake. The initial 0 gives 0, so the first sample is only recorded.
    const bool swapped = m_playerCarDistanceDelta * gap < 0.0f;
    m_playerCarDistanceDelta = gap;
    return swapped;
}

void FTUEStepConfig::Show(const FTUEStepWorld& w) {
    // Advanced before each action, so the catch block can name the one that threw.
    int stage = 1;
    try {
        if (m_openScreen != ScreenNames::None && Ask(w.currentScreenSource, ScreenNames::None) != m_openScreen &&
            w.goToScreen)
            w.goToScreen(m_openScreen);
        stage = 2;
        if (m_openOverlay != OverlayNames::None && !Ask(w.isOverlayOpen, false, m_openOverlay) && w.openOverlay)
            w.openOverlay(m_openOverlay);
        stage = 3;
        if (m_openPopup != PopupNames::None && !Ask(w.isPopupOpen, false, m_openPopup) && w.openPopup)
            w.openPopup(m_openPopup);
        stage = 4;
        if (Ask(w.hasClientRace, false) && w.raceAction) w.raceAction(m_localFTUEFlag);
        stage = 5;
        if (m_setServerFlag && w.setServerFlag) w.setServerFlag(m_serverFlag, m_serverFlagState);
        stage = 6;
        if (!m_analyticsEvent.empty() && w.analyticsStep) w.analyticsStep(m_analyticsIndex, m_analyticsEvent);
    } catch (const std::exception& e) {
        const bool noFake = Ask(w.inProcessRaceMissing, true);
        // The original exception stays nested inside the new one, so a handler can still unwrap
        // it.
        std::throw_with_nested(std::runtime_error(std::string(e.what()) + " - FTUE step " + m_id +
                                                  " - killed at step " + std::to_string(stage) +
                                                  " - fake server race is null? " + (noFake ? "True" : "False") +
                                                  Ask(w.raceObjectsMissingText, std::string())));
    }
}

void FTUEStepConfig::ShowHUDWidget(const FTUEStepWorld& w) const {
    if (m_hudWidgetToShow != 0 && w.toggleHudWidget) w.toggleHudWidget(m_hudWidgetToShow, true);
}

void FTUEStepConfig::Hide(const FTUEStepWorld& w) const {
    ShowHUDWidget(w);
    // The close request does not depend on whether Show opened the overlay or found it already
    // open; the same goes for the popup.
    if (m_openOverlay != OverlayNames::None && w.closeOverlay) w.closeOverlay(m_openOverlay);
    if (m_openPopup != PopupNames::None && w.closePopup) w.closePopup(m_openPopup);
}

}  // namespace pitlune
