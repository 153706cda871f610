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

namespace pitlune {

class CountdownTimer;
class GPFeaturedAssetsBanner;
class UIRaceWeekendHeaderGenerator;

class UIGameRaceWeekendGameModePanel : public kiln::Component {
public:
    UIGameRaceWeekendGameModePanel() = default;
    UIGameRaceWeekendGameModePanel(const UIGameRaceWeekendGameModePanel& other)
        : kiln::Component(other),
          m_headerGenerator(other.m_headerGenerator),
          m_timerParent(other.m_timerParent),
          m_timer(other.m_timer),
          m_featuredAssetsBanner(other.m_featuredAssetsBanner) {}

    // Optional: the current event's themed header.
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
    // The tile is hidden while the first run is in progress.
    bool Hidden() const { return m_hidden; }
    const GameModePanelFlags& Flags() const { return m_flags; }
    ERaceWeekendState State() const { return m_state; }
    // The button's and the countdown's keys, and the countdown's date.
    const std::string& ButtonText() const { return m_buttonText; }
    const std::string& TimerText() const { return m_timerText; }
    base::DateTime TimerDate() const { return m_timerDate; }
    int32_t Refreshes() const { return m_refreshes; }

private:
    RouterSubscription m_subscription;
    GameModePanelFlags m_flags;
    ERaceWeekendState m_state = ERaceWeekendState::NoneRunning;
    bool m_hidden = false;
    std::string m_buttonText, m_timerText;
    base::DateTime m_timerDate = base::DateTime::MinValue;
    int32_t m_refreshes = 0;
};

// The player picked the race weekend tile: a waiting round result first; else, with the tile's
// button enabled, the race weekend screen (registered), the difficulty screen (the rules seen)
// or the rules popup; with it disabled and an event not finished, the no-entry notice.
RaceWeekendChoice SelectRaceWeekendMode(const UIGameRaceWeekendGameModePanel& panel);

}  // namespace pitlune
