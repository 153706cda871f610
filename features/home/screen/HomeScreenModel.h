#pragma once
// The home screen's decisions, apart from its widgets so that the screen, its tests and its
// benchmark share them: the offers carousel, the race-crate bar's fill, the special crates'
// looks, the watch-to-earn button, the per-second task's body and the clubs inbox sync lockout.
// The screen (`UIHomeScreen`) pushes what the model shows into its widgets and runs the model's
// per-second body and delayed actions on its own runner.

#include "base/DateTime.h"
#include "features/home/screen/HomeEntries.h"
#include "ui/core/UIEnums.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

// One offer of the carousel as the offers manager gives it (filter AllNormal).
struct HomeOffer {
    std::string ButtonTextLocalised;
    std::string DisplayName;
    base::DateTime OfferEnd;         // the receipt's end of the offer
    std::string BackgroundImage;     // empty: the palette's default look
    bool HasCrateReward = false;     // any reward of type Crate
};

// What the home screen reads of its neighbours and asks of them. An empty member answers "no",
// "none" or does nothing, so a build without a feature shows the screen without it.
struct HomeScreenServices {
    // The offers of the AllNormal filter, held by the neighbour until the next call (so a tick
    // copies nothing); none when there is no offers manager.
    std::function<const std::vector<HomeOffer>*()> offers;
    std::function<void()> checkExpiredOffers;
    // The first-run flow's permissions (hidden without a first-run manager).
    std::function<bool()> showOffersButton;
    std::function<bool()> showSpecialCrates;
    std::function<bool()> showFreeCrateTimer;
    std::function<bool()> showWteButton;
    std::function<bool()> canOpenFreeCrate;
    std::function<bool()> inputBlockerOutsideFtue;
    // Crates: the race points towards the race crate (0..100), free crates ready (0, 1 or 2).
    std::function<int32_t()> raceCrateProgress;
    std::function<int32_t()> freeCratesAvailable;
    std::function<base::DateTime()> nextFreeCrateDate;
    std::function<bool()> hasActiveCrateTimeReduction;
    // The crate manager's free-crate check (it routes the change).
    std::function<void()> checkFreeCrates;
    std::function<void()> updateCrateSlots;
    std::function<void()> openFreeCrate;
    std::function<void()> openRaceCrate;
    // The yes/no popups when no crate can be opened yet: the free crate's text takes the hours
    // of the free-crate wait; the race crate's popup offers the crate's drop rates (its action).
    std::function<void(int32_t hours)> showNoFreeCratePopup;
    std::function<void(std::function<void()> showDropRates)> showNoRaceCratePopup;
    // The drop rates of the race crate of the highest series reached: the drop-rates popup's
    // data, or the failure's code and description.
    std::function<void(std::function<void(std::any popupData)>, std::function<void(int32_t, const std::string&)>)>
        requestRaceCrateDropRates;
    // Watch-to-earn ads: remaining, the current ad index, seconds until more.
    std::function<int32_t()> wteAdsRemaining;
    std::function<int32_t()> wteAdIndex;
    std::function<double()> wteSecondsUntilMore;
    // The entries to other features: the spinners panel (flags SpinnersEnabled and
    // FeatureRacesEnabled), the spinner state (none without one), the pit pass (enabled and
    // unlocked), the season (in progress) and the championship points for the CC store button,
    // the event buttons' states (none while their feature is off).
    std::function<bool()> spinnersEnabled;
    std::function<std::optional<HomeSpinState>()> spinState;
    std::function<bool()> pitPassUnlocked;
    std::function<bool()> seasonInProgress;
    std::function<int64_t()> championshipPoints;
    std::function<std::optional<HomeEventButtonState>()> sprintRacesState;
    std::function<std::optional<HomeEventButtonState>()> clubTournamentState;
    // Clubs inbox.
    std::function<bool()> clubsEnabled;
    std::function<bool()> clubInboxRequestActive;  // active or queued at the backend
    std::function<void()> syncClubInbox;
    std::function<base::DateTime()> serverTime;
    // The screen manager's routes and the log (section "UIHomeScreen").
    std::function<void(ScreenNames)> goToScreen;
    std::function<void(PopupNames)> openPopup;
    std::function<void(PopupNames, std::any payload)> openPopupWith;
    std::function<void(std::string_view)> logError;
};

// An animator write of the model: a trigger set or reset, a bool or an int.
struct HomeAnimatorWrite {
    enum class Target { OfferPanel, RaceCrate, FreeCrate, WteButton, OfferIcon };
    enum class Kind { SetTrigger, ResetTrigger, SetBool, SetInt };
    Target target;
    Kind kind;
    std::string_view name;
    int32_t value = 0;
};

class HomeScreenModel {
public:
    enum class CrateBarState : int32_t { Idle = 0, Animating = 1 };

    static constexpr std::string_view k_logSectionName = "UIHomeScreen";
    static constexpr int32_t k_syncLockoutDelayMinutes = 5;
    static constexpr int32_t k_secondsPerOffer = 10;
    static constexpr float k_barMaximum = 100.0f;
    static constexpr double k_noFreeCrateSeconds = 14400.0;

    explicit HomeScreenModel(HomeScreenServices services);

    // Animator writes go here (none when empty).
    std::function<void(const HomeAnimatorWrite&)> animate;

    // The carousel.
    bool RefreshOffersPanelVisibility() const;
    void RefreshOfferDisplay();
    void SwapToNextOffer();
    // Starts the carousel at an arrival: shows the current offer, ten seconds to the first move.
    void StartCarousel();

    // Crates.
    void RefreshSpecialCrates();
    // Once per frame: fills the bar towards its target while animating.
    void UpdateCrateBar(float frameSeconds);

    void RefreshWTEPromotion();

    // The per-second task's body (it runs at once at the start of the task).
    void EverySecond();

    // The clubs inbox sync at each entrance, at most once every five minutes.
    void TrySyncInbox();

    // The entries: the spinners panel, the pit pass, the CC store button and the left-side
    // container at each entrance; the CC store button again on each currency change.
    void RefreshEntries();
    void RefreshCCStoreButton();
    void RefreshLeftSide();

    // Buttons.
    void OpenFreeCrate();
    void OpenRaceCrate();
    void ClickRaceButton();
    void SelectGameModeSpinners();
    // The event buttons and the pit pass and CC store entries open their features' screens.
    void OpenEntry(ScreenNames screen);

    // What the widgets show.
    int32_t CurrentOffer() const { return m_currentOffer; }
    int32_t CurrentOfferIndex() const { return m_currentOfferIndex; }
    bool IsOfferShowing() const { return m_isOfferShowing; }
    int32_t SecondsUntilRefreshOffer() const { return m_secondsUntilRefreshOffer; }
    const std::string& OfferTitle() const { return m_offerTitle; }
    base::DateTime OfferTimerTarget() const { return m_offerTimerTarget; }
    float CurrentBarValue() const { return m_currentBarValue; }
    float TargetBarValue() const { return m_targetBarValue; }
    CrateBarState BarState() const { return m_barState; }
    const std::string& BarLabel() const { return m_barLabel; }
    bool RaceCrateOn() const { return m_raceCrateOn; }
    bool FreeCrateOn() const { return m_freeCrateOn; }
    bool SecondFreeCrate() const { return m_secondFreeCrate; }
    base::DateTime FreeCrateTimerTarget() const { return m_freeCrateTimerTarget; }
    bool FreeCrateTimerRuns() const { return m_freeCrateTimerRuns; }
    bool WteButtonShown() const { return m_wteShown; }
    base::DateTime WteCountdownTarget() const { return m_wteCountdownTarget; }
    base::DateTime LastSyncDateTime() const { return m_lastSyncDateTime; }
    bool SpinnersShown() const { return m_spinnersShown; }
    bool PitPassShown() const { return m_pitPassShown; }
    bool CCStoreShown() const { return m_ccStoreShown; }
    HomeEventButton LeftSideButton() const { return m_leftSide; }
    // Moves on with every change the widgets must take.
    uint64_t Version() const { return m_version; }

    // The bar label's text for a shown value ("{0} / {1}Pts").
    static std::string FormatBarLabel(float shown);
    // Approximate equality with a relative tolerance of 1e-6 and a floor of eight times the
    // smallest positive float.
    static bool Approximately(float a, float b);

private:
    void Write(HomeAnimatorWrite::Target target, HomeAnimatorWrite::Kind kind, std::string_view name,
               int32_t value = 0) const;
    void SwitchPanel(bool on);
    void DisplayOffer(const HomeOffer& offer);
    bool BlockerShown() const;
    const std::vector<HomeOffer>& Offers(bool logMissing) const;
    void SetBar(float shown);
    std::function<void()> DropRatesAction() const;
    base::DateTime Now() const;

    HomeScreenServices m_services;
    int32_t m_currentOffer = 0;
    int32_t m_currentOfferIndex = 0;
    bool m_isOfferShowing = false;
    int32_t m_secondsUntilRefreshOffer = 0;
    std::string m_offerTitle;
    base::DateTime m_offerTimerTarget = base::DateTime::MinValue;
    bool m_raceCrateInitialised = false;
    bool m_hadCrateTimeReductionLastSecond = false;
    float m_currentBarValue = 0.0f;
    float m_targetBarValue = 0.0f;
    float m_barIncrementRate = 15.0f;
    CrateBarState m_barState = CrateBarState::Idle;
    std::string m_barLabel;
    bool m_raceCrateOn = false;
    bool m_freeCrateOn = false;
    bool m_secondFreeCrate = false;
    base::DateTime m_freeCrateTimerTarget = base::DateTime::MinValue;
    bool m_freeCrateTimerRuns = false;
    bool m_wteShown = false;
    base::DateTime m_wteCountdownTarget = base::DateTime::MinValue;
    base::DateTime m_lastSyncDateTime = base::DateTime::MinValue;
    bool m_spinnersShown = false;
    bool m_pitPassShown = false;
    bool m_ccStoreShown = false;
    HomeEventButton m_leftSide = HomeEventButton::None;
    uint64_t m_version = 0;
};

}  // namespace pitlune
