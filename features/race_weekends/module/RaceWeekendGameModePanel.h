#pragma once
// The race weekend tile of the game-mode selection: whether an event is coming, running or over,
// the phase's countdown, whether the player is in, out or waiting for prizes, and what the
// tile's button leads to. It reads everything from the game's race weekend manager (row 12) and
// redraws on each RaceWeekendStateChanged while its screen shows.
//
// The selection screen calls OnWillTransitionIn and OnWillTransitionOut with its own
// transitions, and SelectRaceWeekendMode when the player picks the tile.

#include "features/home/modes/GameModeRules.h"
#include "features/race_weekends/RaceWeekendData.h"
#include "features/race_weekends/ui/RaceWeekendScreenRules.h"
#include "foundation/RouterSubscription.h"

#include "engine/Component.h"

#include <string>

namespace kiln {
class GameObject;
}

namespace pitlune {

class CountdownTimer;
class GPFeaturedAssetsBanner;
class QuarnAnimatedUI;
class QuarnText;
class UIRaceWeekendHeaderGenerator;
class UIRaceWeekendRaceInfo;
class UIRaceWeekendTitleGenerator;

class UIGameRaceWeekendGameModePanel : public kiln::Component {
public:
    // The tile animator's bools.
    static constexpr const char* k_isPlayerPassedQualifiedBool = "isPlayerPassedQualified";
    static constexpr const char* k_isPlayerPassedOpeningBool = "isPlayerPassedOpening";
    static constexpr const char* k_stateQualifyingBool = "stateQualifying";
    static constexpr const char* k_stateOpeningBool = "stateOpening";
    static constexpr const char* k_stateFinalBool = "stateFinal";
    static constexpr const char* k_isSchedulingBool = "isScheduling";
    static constexpr const char* k_isNoEventBool = "isNoEvent";
    static constexpr const char* k_isPlayerOutBool = "isPlayerOut";

    UIGameRaceWeekendGameModePanel() = default;
    UIGameRaceWeekendGameModePanel(const UIGameRaceWeekendGameModePanel& other)
        : kiln::Component(other),
          m_animator(other.m_animator),
          m_button(other.m_button),
          m_buttonText(other.m_buttonText),
          m_mainGPPanel(other.m_mainGPPanel),
          m_raceweekendInfoPanel(other.m_raceweekendInfoPanel),
          m_betterLuckNextTimeParent(other.m_betterLuckNextTimeParent),
          m_prizesAwardingParent(other.m_prizesAwardingParent),
          m_titleGenerator(other.m_titleGenerator),
          m_headerGenerator(other.m_headerGenerator),
          m_timerParent(other.m_timerParent),
          m_timer(other.m_timer),
          m_featuredAssetsBanner(other.m_featuredAssetsBanner) {}

    // Every reference is optional.
    // The tile's look by the event's phase and the player's stage (the bools above; the player's
    // "isPlayerOut" is written only while an event runs, so it keeps its last value otherwise).
    QuarnAnimatedUI* m_animator = nullptr;
    // The tile's button, hidden for a player who is out, and its label (the button's key).
    kiln::GameObject* m_button = nullptr;
    QuarnText* m_buttonText = nullptr;
    // The whole race weekend content, hidden with the tile during the first run.
    kiln::GameObject* m_mainGPPanel = nullptr;
    // The current event's banner, round and races.
    UIRaceWeekendRaceInfo* m_raceweekendInfoPanel = nullptr;
    // Shown for a player who is out of the event, and while the prizes are being worked out.
    kiln::GameObject* m_betterLuckNextTimeParent = nullptr;
    kiln::GameObject* m_prizesAwardingParent = nullptr;
    // The current event's themed title and header.
    UIRaceWeekendTitleGenerator* m_titleGenerator = nullptr;
    UIRaceWeekendHeaderGenerator* m_headerGenerator = nullptr;
    // Optional: the phase's countdown (its text the timer key with the time left) and its parent,
    // hidden for a player who is out; the countdown shows only while time is left, and its end
    // redraws the tile.
    kiln::GameObject* m_timerParent = nullptr;
    CountdownTimer* m_timer = nullptr;
    // Optional: the event's boosted cards the player owns, each with the event's boost; shown only
    // with at least one.
    GPFeaturedAssetsBanner* m_featuredAssetsBanner = nullptr;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void OnWillTransitionIn();
    void OnWillTransitionOut();
    void OnDestroy() override;
    void Refresh();

    // Whether selecting the tile may enter the event.
    bool IsButtonEnabled() const { return m_flags.buttonEnabled; }
    // The tile hides itself (and its content) while the first run is in progress; afterwards
    // its content shows again but the tile's own visibility is left to its screen.
    bool Hidden() const { return m_hidden; }
    const GameModePanelFlags& Flags() const { return m_flags; }
    ERaceWeekendState State() const { return m_state; }
    // The button's and the countdown's keys, and the countdown's date.
    const std::string& ButtonText() const { return m_buttonKey; }
    const std::string& TimerText() const { return m_timerText; }
    base::DateTime TimerDate() const { return m_timerDate; }
    int32_t Refreshes() const { return m_refreshes; }

private:
    RouterSubscription m_subscription;
    GameModePanelFlags m_flags;
    ERaceWeekendState m_state = ERaceWeekendState::NoneRunning;
    bool m_hidden = false;
    std::string m_buttonKey, m_timerText;
    base::DateTime m_timerDate = base::DateTime::MinValue;
    int32_t m_refreshes = 0;
};

// The tile on a selection screen's panel, with its parts laid out in plain boxes: the content
// (race info, title, countdown, the prizes-awarding and better-luck notices, the button's label,
// the theme's header and the featured-assets banner of the boosted cards),
// the animator with the tile's bools, and the button (`button` when the screen has its own, else
// one made here).
UIGameRaceWeekendGameModePanel& BuildRaceWeekendGameModePanel(kiln::GameObject& panel, kiln::GameObject* button = nullptr);

// The player picked the race weekend tile: a waiting round result first; else, with the tile's
// button enabled, the race weekend screen (registered), the difficulty screen (the rules seen)
// or the rules popup; with it disabled and an event not finished, the no-entry notice.
RaceWeekendChoice SelectRaceWeekendMode(const UIGameRaceWeekendGameModePanel& panel);

}  // namespace pitlune
