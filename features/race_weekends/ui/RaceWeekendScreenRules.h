#pragma once
// The race weekend game-mode tile's and race weekend screen's decisions: the tile's animator
// flags per event state and player stage, when the screen leaves for the game-mode screen, the
// race button and come-back panel, the board's item count with the pass-line row, and the
// board request gate (one request per 10 s of server time).

#include "features/race_weekends/RaceWeekendData.h"
#include "features/race_weekends/RaceWeekendPlayerData.h"

#include <optional>
#include <string>
#include <vector>

namespace pitlune {

// The game-mode tile's animator booleans and visible parts.
struct GameModePanelFlags {
    bool isNoEvent = false, isScheduling = false;
    bool stateQualifying = false, stateOpening = false, stateFinal = false;
    bool isPlayerPassedQualified = false, isPlayerPassedOpening = false, isPlayerOut = false;
    bool buttonEnabled = false;
    std::optional<bool> buttonShown;  // none: the button keeps its visibility
    bool prizesAwarding = false, betterLuckNextTime = false, timerParent = true;
    // The timer text key when the state sets one here ("" keeps the manager's).
    std::string timerText;
};
struct GameModePanelFacts {
    bool hasEvent = false;
    ERaceWeekendState state = ERaceWeekendState::NoneRunning;
    bool hasPlayerData = false;
    PlayerDataState playerState = PlayerDataState::None;
    bool playerDataExpired = false;
    bool failedPreviousRounds = false;
};
GameModePanelFlags ComputeGameModePanel(const GameModePanelFacts& facts);

// Why the race weekend screen leaves for the game-mode screen (the logged message); none to stay.
struct RaceWeekendScreenFacts {
    bool hasEvent = false;
    bool hasPlayerData = false;
    bool registered = false;
    bool failedPreviousRounds = false;
    bool hasTier = false;
};
std::optional<std::string> RaceWeekendScreenExit(const RaceWeekendScreenFacts& facts);

// The race button and come-back panel.
enum class RaceButtonCase : int32_t { QualifiedEarly = 0, Play = 1, CalculatingResults = 2, ComeBackLater = 3 };
// What the come-back panel's countdown counts to: hidden; the opening round's start; the event's
// next timer date; the start of the round after the third qualifying one.
enum class ComeBackTimer : int32_t { Hidden = 0, OpeningRoundStart = 1, NextTimerDate = 2, AfterQualifying3 = 3 };
struct RaceButtonState {
    RaceButtonCase which = RaceButtonCase::ComeBackLater;
    bool buttonShown = true;
    bool interactable = false;
    std::string label;          // the key; "" for an empty label
    int32_t nextRace = 0;       // {0} of RACE_WEEKEND_PLAY_RACE
    int32_t totalRaces = 0;     // {1}
    bool comeBackPanel = true;
    std::string comeBackText;
    ComeBackTimer comeBackTimer = ComeBackTimer::Hidden;
    std::string currentRoundText;
    bool operator==(const RaceButtonState&) const = default;
};
// round: the current round (none between rounds); lastEntered: the player's last entered round index (-1 none).
RaceButtonState UpdateRaceButton(const RaceWeekendRound* round, int32_t lastEntered, PlayerDataState playerState,
                                 int32_t racesPlayed);

// The rounds tab: which round objects show and the colours of the timers.
enum class RoundColour : int32_t { Qualifying = 0, Opening = 1, AllOut = 2 };
struct RoundsTab {
    bool qualifyingObject = false, openingObject = false, allOutObject = false;
    bool nextRoundOpening = false, nextRoundAllOut = false;
    std::optional<bool> nextRoundParent;  // none: left as it was
    RoundColour currentRoundColour = RoundColour::Qualifying;
    std::optional<RoundColour> nextRoundColour;
    bool qualifiedObject = false;
    std::string qualifiedStatus;
};
RoundsTab SetupRoundsTab(ERaceWeekendState state, PlayerDataState playerState);
// The qualified banner: the player passed early and waits for the opening round.
inline bool QualifiedWaiting(PlayerDataState playerState, ERaceWeekendState state) {
    return playerState == PlayerDataState::InOpening && state < ERaceWeekendState::PostQualifying3;
}

// Board rows: the entries plus the pass-line row before the all-out round.
inline int32_t RaceWeekendBoardItems(int32_t entries, ERaceWeekendState state) {
    return state < ERaceWeekendState::AllOut ? entries + 1 : entries;
}

// One board request per 10 s of server time; the first after showing goes at once.
class BoardRefreshGate {
public:
    // The screen starts to show: an unset gate opens at once.
    void OnShow(base::DateTime serverNow);
    // Whether a request may go now; when it may, the next is allowed 10 s later.
    bool TryRequest(base::DateTime serverNow, bool haveEventTableAndPlayer);

private:
    std::optional<base::DateTime> m_next;
};

// The join popup's enter area.
enum class JoinPopupEntry : int32_t { BetweenRounds = 0, Open = 1, RegistrationClosed = 2 };
JoinPopupEntry JoinPopupEntryFor(ERaceWeekendState state, bool registrationOpen);

// The entry-fee popup's race: the next of the round after the races already played (the
// player's RaceProgress); none when every race of the round is played, and the popup then
// returns to the race weekend screen instead of reading past the round's races.
std::optional<int32_t> EntryFeeRaceIndex(const RaceWeekendRound& round, size_t racesPlayed);

// The rules popup's pages: all of them for an event with loadout challenges for the player, else
// those not marked for such events (addressed by position, so the first ones).
int32_t RulesPageCount(const std::vector<bool>& onlyForLoadoutChallengeEvents, bool eventHasLoadoutChallenge);
// "{page + 1}/{pages}".
inline std::string RulesPageText(int32_t page, int32_t pages) { return std::to_string(page + 1) + "/" + std::to_string(pages); }

}  // namespace pitlune
