/*
 * Holds the home screen's state and rules: the offer carousel, the free and race crates with their
 * progress bar, the WTE button, the club inbox sync and the entry buttons. Input comes through
 * service functions that may be empty, in which case a fallback applies or the action is left out.
 * EverySecond drives the polling and the offer countdown, while UpdateCrateBar moves the bar by
 * frame time between polls. Results go out as member values, with m_version rising so that a view
 * can notice changes, and as animator writes through the animate callback.
 */
#include "features/home/screen/HomeScreenModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace pitlune {

namespace {

// An empty query answers with the fallback, cast to T so that a plain literal serves. The fallback
// is an ordinary argument, so it is worked out even when the query exists.
template <typename T, typename Fallback>
T Ask(const std::function<T()>& query, Fallback fallback) {
    return query ? query() : static_cast<T>(fallback);
}

void Call(const std::function<void()>& action) {
    if (action) action();
}

}  // namespace

HomeScreenModel::HomeScreenModel(HomeScreenServices services) : m_services(std::move(services)) {
    m_barLabel = FormatBarLabel(0.0f);
}

// The tolerance is relative, about 0.0001 at a value of 100, with a tiny floor. Two zeros have a
// scale of 0, and without the floor the strict comparison would call them different.
bool HomeScreenModel::Approximately(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8.0f);
}

// The casts drop the fraction, so a bar at 42.9 reads 42 and the label does not run ahead of the
// bar.
std::string HomeScreenModel::FormatBarLabel(float shown) {
    return std::to_string(static_cast<int32_t>(shown)) + " / " + std::to_string(static_cast<int32_t>(k_barMaximum)) +
           "Pts";
}

void HomeScreenModel::Write(HomeAnimatorWrite::Target target, HomeAnimatorWrite::Kind kind, std::string_view name,
                            int32_t value) const {
    if (animate) animate(HomeAnimatorWrite{target, kind, name, value});
}

base::DateTime HomeScreenModel::Now() const { return Ask(m_services.serverTime, base::DateTime::UtcNow()); }

bool HomeScreenModel::BlockerShown() const { return Ask(m_services.inputBlockerOutsideFtue, false); }

bool HomeScreenModel::RefreshOffersPanelVisibility() const { return Ask(m_services.showOffersButton, false); }

const std::vector<HomeOffer>& HomeScreenModel::Offers(bool logMissing) const {
    // A static list, so the returned reference stays valid when there is no offer list to refer
    // to.
    static const std::vector<HomeOffer> none;
    const std::vector<HomeOffer>* offers = m_services.offers ? m_services.offers() : nullptr;
    if (offers == nullptr) {
        if (logMissing && m_services.logError) m_services.logError("RefreshOfferDisplay, OffersManager was null");
        return none;
    }
    return *offers;
}

void HomeScreenModel::SwitchPanel(bool on) {
    using K = HomeAnimatorWrite::Kind;
    constexpr auto panel = HomeAnimatorWrite::Target::OfferPanel;
    Write(panel, K::ResetTrigger, "StartRefresh");
    // Clears the opposite trigger first, so a switch still pending the other way does not compete
    // with this one.
    Write(panel, K::ResetTrigger, on ? "SwitchOff" : "SwitchOn");
    Write(panel, K::SetTrigger, on ? "SwitchOn" : "SwitchOff");
    m_isOfferShowing = on;
    ++m_version;
}

void HomeScreenModel::DisplayOffer(const HomeOffer& offer) {
    m_offerTimerTarget = offer.OfferEnd;
    m_offerTitle = offer.ButtonTextLocalised.empty() ? offer.DisplayName : offer.ButtonTextLocalised;
    // m_currentOffer is the carousel's position and can move on; m_currentOfferIndex keeps the
    // position of the offer now displayed.
    m_currentOfferIndex = m_currentOffer;
    // The icon: a crate offer shows its closed crate, any other the palette's default icon.
    if (offer.HasCrateReward) Write(HomeAnimatorWrite::Target::OfferIcon, HomeAnimatorWrite::Kind::SetInt, "IconId", 2);
    Write(HomeAnimatorWrite::Target::OfferIcon, HomeAnimatorWrite::Kind::SetTrigger, "UpdateIcon");
    ++m_version;
}

void HomeScreenModel::RefreshOfferDisplay() {
    if (BlockerShown() || !RefreshOffersPanelVisibility()) return;
    const std::vector<HomeOffer>& offers = Offers(true);
    Write(HomeAnimatorWrite::Target::OfferPanel, HomeAnimatorWrite::Kind::ResetTrigger, "StartRefresh");
    if (offers.empty()) {
        if (m_isOfferShowing) SwitchPanel(false);
        return;
    }
    // The list may have shrunk since the last call: at position 3 with 2 offers left, 3 > 1 starts
    // again from 0.
    if (m_currentOffer > static_cast<int32_t>(offers.size()) - 1) m_currentOffer = 0;
    DisplayOffer(offers[static_cast<std::size_t>(m_currentOffer)]);
    // Comes after DisplayOffer, so the panel switches on with the current offer already in place.
    if (!m_isOfferShowing) SwitchPanel(true);
}

void HomeScreenModel::SwapToNextOffer() {
    if (BlockerShown() || !RefreshOffersPanelVisibility()) return;
    const std::vector<HomeOffer>& offers = Offers(false);
    if (offers.empty()) return;
    // A hidden panel is only switched on here; the position and the countdown stay as they are.
    if (!m_isOfferShowing) {
        SwitchPanel(true);
        return;
    }
    const auto count = static_cast<int32_t>(offers.size());
    if (count <= m_currentOffer + 1 && m_currentOffer <= 0) return;  // a single offer stays
    Write(HomeAnimatorWrite::Target::OfferPanel, HomeAnimatorWrite::Kind::SetTrigger, "StartRefresh");
    m_secondsUntilRefreshOffer = k_secondsPerOffer;
    // Wraps at the end: with 3 offers the position runs 0, 1, 2 and back to 0.
    m_currentOffer = m_currentOffer + 1 >= count ? 0 : m_currentOffer + 1;
    // The code-built panel swaps its content at the trigger itself (a designed animation calls
    // back where its "StartRefresh" clip hides the content).
    RefreshOfferDisplay();
}

void HomeScreenModel::StartCarousel() {
    RefreshOfferDisplay();
    // Gives the offer on show a full interval, whatever the countdown held before.
    m_secondsUntilRefreshOffer = k_secondsPerOffer;
}

void HomeScreenModel::RefreshSpecialCrates() {
    using K = HomeAnimatorWrite::Kind;
    using T = HomeAnimatorWrite::Target;
    if (!Ask(m_services.showSpecialCrates, false)) return;
    // Kept for the comparison at the end, so a poll that finds nothing new does not raise the
    // version.
    const auto before = std::tuple(m_freeCrateTimerTarget, m_freeCrateTimerRuns, m_freeCrateOn, m_secondFreeCrate,
                                   m_raceCrateOn, m_barState);
    m_freeCrateTimerTarget = Ask(m_services.nextFreeCrateDate, base::DateTime::MinValue);
    m_freeCrateTimerRuns = Ask(m_services.showFreeCrateTimer, false);
    const int32_t free = Ask(m_services.freeCratesAvailable, 0);
    m_freeCrateOn = free >= 1;
    m_secondFreeCrate = free >= 2;
    Write(T::FreeCrate, K::SetBool, "On", m_freeCrateOn ? 1 : 0);
    Write(T::FreeCrate, K::SetBool, "SecondCrate", m_secondFreeCrate ? 1 : 0);

    const int32_t progress = Ask(m_services.raceCrateProgress, 0);
    m_targetBarValue = static_cast<float>(progress);
    // The first poll animates even when the target equals the starting value, so the bar and its
    // label are set at least once.
    if (!Approximately(m_targetBarValue, m_currentBarValue) || !m_raceCrateInitialised) {
        m_barState = CrateBarState::Animating;
        m_raceCrateInitialised = true;
    }
    // OpenRaceCrate tests the same threshold, and the two must agree: 99 leaves the crate off, 100
    // turns it on.
    m_raceCrateOn = progress > 99;
    Write(T::RaceCrate, K::SetBool, "On", m_raceCrateOn ? 1 : 0);
    if (before != std::tuple(m_freeCrateTimerTarget, m_freeCrateTimerRuns, m_freeCrateOn, m_secondFreeCrate, m_raceCrateOn,
                             m_barState)) {
        ++m_version;
    }
}

void HomeScreenModel::SetBar(float shown) {
    m_currentBarValue = shown;
    m_barLabel = FormatBarLabel(shown);
    ++m_version;
}

void HomeScreenModel::UpdateCrateBar(float frameSeconds) {
    if (m_barState != CrateBarState::Animating) return;
    // The target is the upper bound, so a large frame cannot overshoot it. It also makes the bar
    // drop at once: from 100 with a target of 0 the clamp gives 0 in a single frame. The target
    // must not be negative, as std::clamp needs its bounds in order.
    float shown = std::clamp(m_currentBarValue + m_barIncrementRate * frameSeconds, 0.0f, m_targetBarValue);
    if (Approximately(shown, m_targetBarValue)) {
        shown = m_targetBarValue;
        m_barState = CrateBarState::Idle;
    }
    SetBar(shown);
}

void HomeScreenModel::RefreshWTEPromotion() {
    using K = HomeAnimatorWrite::Kind;
    const bool wasShown = m_wteShown;
    m_wteShown = Ask(m_services.showWteButton, false);
    if (m_wteShown) {
        const int32_t remaining = Ask(m_services.wteAdsRemaining, 0);
        const int32_t index = Ask(m_services.wteAdIndex, 0);
        // The button hides only when both are 0. With 0 remaining and an index of 2 it stays
        // visible but off, and the countdown target is set.
        m_wteShown = remaining != 0 || index != 0;
        if (m_wteShown) {
            Write(HomeAnimatorWrite::Target::WteButton, K::SetBool, "On", remaining > 0 ? 1 : 0);
            if (remaining <= 0) m_wteCountdownTarget = Now().AddSeconds(Ask(m_services.wteSecondsUntilMore, 0.0));
        }
    }
    if (wasShown != m_wteShown) ++m_version;
}

// Time is counted in calls, so the offer interval holds only when this runs once a second.
void HomeScreenModel::EverySecond() {
    RefreshSpecialCrates();
    RefreshWTEPromotion();
    // Runs before the carousel step, which fetches the offers anew and so sees the list as this
    // check leaves it.
    Call(m_services.checkExpiredOffers);
    Call(m_services.checkFreeCrates);
    --m_secondsUntilRefreshOffer;
    // A single offer returns from the swap without restarting the countdown, which then stays
    // below 1; when a second offer arrives, the next call moves to it.
    if (m_secondsUntilRefreshOffer < 1 || !m_isOfferShowing) SwapToNextOffer();
    const bool reduction = Ask(m_services.hasActiveCrateTimeReduction, false);
    // The slots are updated on a change only, both when a reduction starts and when it ends.
    if (reduction != m_hadCrateTimeReductionLastSecond) {
        Call(m_services.updateCrateSlots);
        m_hadCrateTimeReductionLastSecond = reduction;
    }
}

void HomeScreenModel::TrySyncInbox() {
    if (!Ask(m_services.clubsEnabled, false)) return;
    const base::DateTime now = Now();
    // The lockout is checked against the last request sent; exactly at its end a new one may go
    // out.
    if (now < m_lastSyncDateTime.AddMinutes(k_syncLockoutDelayMinutes)) return;
    if (Ask(m_services.clubInboxRequestActive, false)) return;
    Call(m_services.syncClubInbox);
    // Stamped when the request is sent, not when it is answered. A try that returned earlier
    // leaves the stamp alone, so it does not lengthen the wait.
    m_lastSyncDateTime = now;
}

void HomeScreenModel::OpenFreeCrate() {
    if (!Ask(m_services.canOpenFreeCrate, false)) return;
    if (Ask(m_services.freeCratesAvailable, 0) > 0) {
        Call(m_services.openFreeCrate);
    } else if (m_services.showNoFreeCratePopup) {
        // The popup takes whole hours and the cast drops the rest: 5400 seconds would give 1.
        m_services.showNoFreeCratePopup(static_cast<int32_t>(k_noFreeCrateSeconds / 3600.0));
    }
}

void HomeScreenModel::OpenRaceCrate() {
    if (Ask(m_services.raceCrateProgress, 0) > 99) {
        Call(m_services.openRaceCrate);
    } else if (m_services.showNoRaceCratePopup) {
        // The popup gets an action instead of the rates, so they are requested only if that action
        // is run.
        m_services.showNoRaceCratePopup(DropRatesAction());
    }
}

// The popup's action may come after this screen is gone: it, the request and its answers hold
// copies of the services, never the model.
std::function<void()> HomeScreenModel::DropRatesAction() const {
    return [request = m_services.requestRaceCrateDropRates, open = m_services.openPopupWith, logError = m_services.logError] {
        if (!request) return;
        request(
            [open](std::any data) {
                if (open) open(PopupNames::CrateDropRatePopup, std::move(data));
            },
            [logError](int32_t code, const std::string& description) {
                if (logError) logError("Failed to open race crate: " + std::to_string(code) + " " + description);
            });
    };
}

void HomeScreenModel::ClickRaceButton() {
    if (m_services.goToScreen) m_services.goToScreen(ScreenNames::GameModeScreen);
}

void HomeScreenModel::SelectGameModeSpinners() {
    const std::optional<HomeSpinState> spins = m_services.spinState ? m_services.spinState() : std::nullopt;
    // A missing spinner state counts as having no spin, so it leads to the popup as well.
    if (!spins || !HasAnySpin(*spins, Now())) {
        if (m_services.openPopup) m_services.openPopup(PopupNames::NoMoreSpinsPopup);
    } else if (m_services.goToScreen) {
        m_services.goToScreen(ScreenNames::SpinnerScreen);
    }
}

void HomeScreenModel::OpenEntry(ScreenNames screen) {
    if (m_services.goToScreen) m_services.goToScreen(screen);
}

void HomeScreenModel::RefreshEntries() {
    m_spinnersShown = Ask(m_services.spinnersEnabled, false);
    m_pitPassShown = Ask(m_services.pitPassUnlocked, false);
    RefreshCCStoreButton();
    RefreshLeftSide();
    // Raised on every call, because the spinner and pit pass flags above are not compared with
    // their old values.
    ++m_version;
}

void HomeScreenModel::RefreshCCStoreButton() {
    // With neither query set, the fallbacks stand for a running season and no points, which hides
    // the button.
    const bool shown = ShowCCStoreButton(Ask(m_services.seasonInProgress, true), Ask(m_services.championshipPoints, 0));
    if (shown != m_ccStoreShown) ++m_version;
    m_ccStoreShown = shown;
}

void HomeScreenModel::RefreshLeftSide() {
    const auto state = [](const std::function<std::optional<HomeEventButtonState>()>& query) {
        // Both a missing query and a query without an answer end as no state, which
        // PickLeftSideButton treats as Disabled.
        return query ? query() : std::nullopt;
    };
    const HomeEventButton pick = PickLeftSideButton(state(m_services.sprintRacesState), state(m_services.clubTournamentState));
    if (pick != m_leftSide) ++m_version;
    m_leftSide = pick;
}

}  // namespace pitlune
