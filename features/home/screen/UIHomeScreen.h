#pragma once
// The home screen: the navigation shell the player returns to between races. It shows the
// crate area (four slots, the race-crate bar, the free-crate and watch-to-earn buttons), the
// offers carousel, the race (game-mode) button and the entries; the top, player and bottom bars
// are the main screens' overlays (features/home/bars/MainScreenBars.h), which this screen lists.
// Its decisions live in `HomeScreenModel`; this component wires them to the screen's life: the
// entrance's refreshes and subscriptions, the per-second task and the delayed actions on the
// screen's own runner (all ended when the exit starts), the crate bar's fill once per frame, and
// the back button, which quits the application.
//
// Each arrival is one of three: the race weekend crate's return, the race weekend results' flow,
// or the popup chain, which this screen announces (`ArrivalChainStarts`) and the program's
// chains row (features/home/module) runs.

#include "base/Event.h"
#include "engine/Math.h"
#include "engine/Task.h"
#include "features/home/screen/HomePitPassButton.h"
#include "features/home/screen/HomePopupButtons.h"
#include "features/home/screen/HomeScreenModel.h"
#include "ui/core/QuarnScreenBase.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kiln {
class Button;
class GameObject;
class Slider;
}  // namespace kiln

namespace pitlune {

class QuarnAnimatedUI;
class QuarnText;

// The home screen's payload: the race-result screens pass the crate a race weekend race awarded.
class UIHomeScreenData : public QuarnScreenData {
public:
    static constexpr int32_t k_noCrate = -1;  // CrateType.None
    int32_t AwardedRaceWeekendCrateType = k_noCrate;
    bool HasRaceWeekendCrate() const { return AwardedRaceWeekendCrateType != k_noCrate; }
};

// What the screen reads beyond the model's services: the entrance's neighbours.
struct HomeScreenShellServices {
    HomeScreenServices model;
    // Race weekend results to show (no cached season rewards, no popup open), and their flow:
    // home closes with its bars and the race weekend manager shows them.
    std::function<bool()> raceWeekendResultsWaiting;
    std::function<void()> doRaceWeekendFlow;
    // Game.OpenedHomeScreen.
    std::function<void()> markOpened;
    // The tutorials' trigger of the home screen's showing, routed at the end of each entrance's
    // start (a tutorial waiting for it starts then).
    std::function<void()> routeHomeScreenShow;
    // The crate slots' refresh and entrance (prepare when true, play when false), a slot's tap,
    // the words its view shows for its state ("Open", "Locked", ...; empty for an empty slot)
    // and the slot's colour for it (empty: the template's).
    std::function<void(bool onWillTransition)> transitionInCrates;
    std::function<void(int32_t slot)> clickCrateSlot;
    std::function<std::string(int32_t slot)> crateSlotLook;
    std::function<kiln::Color(int32_t slot)> crateSlotColour;
    // The pit pass button's driver over its widgets; the screen calls it on its life. Empty:
    // the tap opens the milestone screen.
    std::function<std::unique_ptr<HomePitPassButton>(const HomePitPassButtonWidgets&)> makePitPassButton;
};

class UIHomeScreen : public QuarnScreenBase {
public:
    static constexpr float k_delaySeconds = 1.0f;  // m_delaySeconds: back to the race weekend screen

    UIHomeScreen() = default;
    UIHomeScreen(const UIHomeScreen& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void OnBackButton() override;
    void RefreshContent(const EventParameter& payload) override;
    void OnWillTransitionIn() override;
    void OnHasTransitionedIn() override;
    void OnWillTransitionOut() override;

    // Bound to the buttons.
    void ClickRaceButton() { Model().ClickRaceButton(); }
    void OpenFreeCrate() { Model().OpenFreeCrate(); }
    void OpenRaceCrate() { Model().OpenRaceCrate(); }
    void OpenWTEPopup();
    void SelectGameMode_Spinners() { Model().SelectGameModeSpinners(); }
    void RefreshOfferDisplay() { Model().RefreshOfferDisplay(); }

    // Raised at an arrival that runs the popup chain (not at a race weekend crate's return nor
    // when race weekend results take the arrival).
    base::Event<> ArrivalChainStarts;
    // A crate slot has played its entrance (a designed slot's animation event).
    void OnCrateSlotTransitionedIn();

    // A delayed action of the shown screen; dropped when the exit starts first.
    void RunAfter(double seconds, std::function<void()> action);

    // The watch-to-earn ads left on the button (at the entrance and on each AdvertStateChanged).
    void UpdateAdsCount();

    HomeScreenModel& Model();
    int64_t Ticks() const { return m_ticks; }
    bool IsShown() const { return m_shown; }
    HomePitPassButton* PitPassButton() const { return m_pitPassDriver.get(); }

    // Designer data (set by the template builder).
    std::function<HomeScreenShellServices()> m_makeServices;
    kiln::Slider* m_raceCrateProgress = nullptr;
    QuarnText* m_raceCrateProgressLabel = nullptr;
    kiln::GameObject* m_offerPanel = nullptr;
    QuarnText* m_offerTitle = nullptr;
    kiln::GameObject* m_specialCrateButtonsParent = nullptr;
    kiln::GameObject* m_wtePopupButton = nullptr;
    // On the watch-to-earn button: the number of its ads left, its holder shown only while one is.
    kiln::GameObject* m_countRoot = nullptr;
    QuarnText* m_adLeftCount = nullptr;
    kiln::GameObject* m_crateFtueTag = nullptr;
    QuarnText* m_versionText = nullptr;
    QuarnAnimatedUI* m_offerPanelAnimator = nullptr;
    QuarnAnimatedUI* m_raceCrateAnimator = nullptr;
    QuarnAnimatedUI* m_freeCrateAnimator = nullptr;
    QuarnAnimatedUI* m_wteButtonAnimator = nullptr;
    kiln::GameObject* m_spinnersPanel = nullptr;
    kiln::GameObject* m_pitPassButtonRoot = nullptr;
    kiln::GameObject* m_sprintRacesButtonRoot = nullptr;
    kiln::GameObject* m_clubTournamentButtonRoot = nullptr;
    kiln::GameObject* m_ccStoreButtonRoot = nullptr;
    std::array<QuarnText*, 4> m_crateSlotLabels{};
    // The buttons' taps (bound when the screen wakes).
    kiln::Button* m_raceButton = nullptr;
    kiln::Button* m_freeCrateButton = nullptr;
    kiln::Button* m_raceCrateButton = nullptr;
    kiln::Button* m_wteButton = nullptr;
    kiln::Button* m_spinnersButton = nullptr;
    kiln::Button* m_pitPassButton = nullptr;
    kiln::Button* m_sprintRacesButton = nullptr;
    kiln::Button* m_clubTournamentButton = nullptr;
    kiln::Button* m_ccStoreButton = nullptr;
    std::array<kiln::Button*, 4> m_crateSlotButtons{};

private:
    void Animate(const HomeAnimatorWrite& write);
    void BindButtons();
    bool TakeRaceWeekendArrival();
    void PushLooks();
    void RefreshCrateSlotLooks();
    void TryTransitionInCrates(bool onWillTransition);
    void StopTasks();
    static kiln::Task EverySecond(UIHomeScreen& self);
    static kiln::Task Delayed(UIHomeScreen& self, double seconds, std::function<void()> action);

    HomeScreenShellServices m_services;
    std::unique_ptr<HomeScreenModel> m_model;
    std::unique_ptr<HomePitPassButton> m_pitPassDriver;
    std::shared_ptr<UIHomeScreenData> m_data;
    std::vector<kiln::Coroutine> m_tasks;
    uint64_t m_shownVersion = ~uint64_t{0};
    int64_t m_ticks = 0;
    bool m_shown = false;
    bool m_awaitingRaceWeekendReturn = false;
};

// The game's race button is a designed button with the designers' press sound (the default
// one when it has none): a tap on it is heard through the audio manager. The screen's own
// handler stays on its click list.
void GiveRaceButtonItsClickSound(UIHomeScreen& screen);

}  // namespace pitlune
