#pragma once
// The race weekend's screens as the program shows them, over the game's race weekend manager
// (row 12): the difficulty screen (the tier it recommends for the player's coins and division,
// the join button that opens the join popup for it) and the race weekend screen (its
// exits to the game-mode screen; the race button, which opens the entry-fee popup, after the
// crate-slots-full notice when the round's crate would find no slot; the waiting round results;
// and the bucket board with the pass-line row before the all-out round, asked of the server at
// most once per 10 s of server time).
//
//     UseRaceWeekendScreens();   // once, before the game's scene is built (the race weekend's
//                                // popups and results screen with them)

#include "features/race_weekends/ui/RaceWeekendBoardRows.h"
#include "features/race_weekends/ui/RaceWeekendScreenRules.h"
#include "ui/core/QuarnScreenBase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
class Button;
}

namespace pitlune {

// "RaceWeekendDifficultyScreen": shows the recommended tier on its first showing, and the tier
// shown before on later ones while the event still has it; the join button opens the join popup
// for the shown tier.
class UIGameRaceWeekendDifficultyScreen : public QuarnScreenBase {
public:
    UIGameRaceWeekendDifficultyScreen() = default;
    UIGameRaceWeekendDifficultyScreen(const UIGameRaceWeekendDifficultyScreen& other)
        : QuarnScreenBase(other), m_joinButton(other.m_joinButton) {}

    kiln::Button* m_joinButton = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
    void ClickJoin();

    int32_t SelectedTier() const { return m_selected; }
    int32_t TabLayout() const { return m_tabLayout; }

private:
    int32_t m_selected = -1;  // none chosen yet
    int32_t m_tabLayout = 0;
};

// One row of the race weekend board as it shows.
struct RaceWeekendBoardRowShown {
    bool passLine = false;
    int32_t entryIndex = -1;
    BoardRowTexts texts;
    bool isPlayer = false;
};

// "RaceWeekendScreen": leaves for the game-mode screen when there is nothing to show (no event,
// no entry, out of the event); otherwise the race button and the board of the player's bucket.
class UIGameRaceWeekendScreen : public QuarnScreenBase {
public:
    UIGameRaceWeekendScreen() = default;
    UIGameRaceWeekendScreen(const UIGameRaceWeekendScreen& other)
        : QuarnScreenBase(other), m_raceButton(other.m_raceButton), m_trackListButton(other.m_trackListButton) {}

    kiln::Button* m_raceButton = nullptr;
    // The race info's control: the event's track list screen.
    kiln::Button* m_trackListButton = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
    void Update() override;
    // The race button: the entry-fee popup for the next race of the round, when there is one
    // (after the crate-slots-full notice when the round's crate would find no slot).
    void ClickRace();
    void ShowEntryFeePopup();
    // A round result waiting in the save: every popup closes and its results screen opens.
    void RewardWaiting();
    // A board row's control: the scoreboard popup of that row's entry, for the current round's
    // type (else the player's last entered round's). The pass line has no entry (logged).
    void OpenScoreboardPopup(size_t row);

    // Why the screen left on its last showing (none: it stayed).
    const std::optional<std::string>& ExitReason() const { return m_exitReason; }
    const RaceButtonState& RaceButton() const { return m_button; }
    const std::vector<RaceWeekendBoardRowShown>& BoardRows() const { return m_rows; }
    int32_t BoardRequests() const { return m_boardRequests; }
    // The race the last race-button tap offered (none: every race of the round is played).
    const std::optional<int32_t>& OfferedRace() const { return m_offeredRace; }
    // Race-button taps that met full crate slots first.
    int32_t CrateSlotsFullNotices() const { return m_crateSlotsFullNotices; }

private:
    void Refresh();
    void MakeRows();

    std::optional<std::string> m_exitReason;
    RaceButtonState m_button;
    std::vector<RaceWeekendBoardRowShown> m_rows;
    BoardRefreshGate m_gate;
    int32_t m_boardRequests = 0;
    std::optional<int32_t> m_offeredRace;
    int32_t m_crateSlotsFullNotices = 0;
};

// Installs the two screens' templates in the program's scene.
void UseRaceWeekendScreens();

}  // namespace pitlune
