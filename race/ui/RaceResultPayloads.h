#pragma once
// The end-of-race snapshots: the winnings screen's payload, captured once when the results open
// (by the race-finished screen), and the debrief's, captured when the debrief opens; afterwards
// they are only read, so the race may be destroyed while the screens still show it.

#include "race/ui/RaceScreenRules.h"
#include "sim/race/RaceEnums.h"
#include "sim/race/TeamLoadoutData.h"
#include "wire/core/messages/ClubRecords.h"
#include "wire/core/messages/RewardDataDTO.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

// The clubs' badge record, as the payload and the winnings' club widgets hold it.
using QZ::Clubs::QZClubBadge;

struct WinningsCaptureFacts;

struct RaceWinningsScreenPayload {
    struct PlayerClubData {
        std::string Name;
        QZClubBadge ClubBadge;
    };
    struct PlayerData {
        int32_t PowerLevel = 0;
        int32_t RaceScore = 0;
        int32_t FlagsBefore = 0;
        int32_t FlagsDelta = 0;
        int32_t FlagsClubDivisionBonus = 0;
        int64_t GoldDelta = 0;
        int32_t ReputationDelta = 0;
        bool HasClub = false;
        bool HasBestLap = false;
        PlayerClubData Club;
        // The side owns the premium track of the current pit pass.
        bool HasPremiumPitPass = false;
        // FlagsBefore + FlagsDelta + FlagsClubDivisionBonus, summed in 64 bits and held in 32.
        int32_t GetUnclampedTotalFlags() const;
        // That sum, 0 when below 0, `maxValue` when above it.
        int32_t GetClampedTotalFlags(int32_t maxValue) const;
    };
    struct PitPassData {
        std::string Theme;
        float ClubReputationPercentageIncrease = 0.0f;
        int32_t Index = 0;
        bool ShowPurchaseReminder = false;
    };
    struct SeriesData {
        int32_t Index = 0;
        bool IsHighestSeries = false;
        int32_t WinRep = 0;
    };
    bool IsDebug = false;
    bool HasRaceResult = false;
    using MatchType = ::pitlune::LastMatchType;
    ::pitlune::RaceResult RaceResult = ::pitlune::RaceResult::PlayerWon;
    MatchType LastMatchType = MatchType::OnlineDuel;
    bool ShowExtraControls = false;
    bool ShowLocalPlayerForfeited = false;
    bool HasRival = false;
    bool HasSeries = false;
    int64_t Wager = 0;
    PlayerData LocalPlayerData;
    PlayerData RivalPlayerData;
    SeriesData Series;
    bool HasPitPass = false;
    PitPassData PitPass;
    // Club members earn reputation (the clubs feature is on and a club exhibition runs).
    bool IsExhibitionRunning = false;
    // The best-lap trophy label's parameter: the trophies for the best lap, in decimal.
    std::string BestLapLocalisationParams;
    // A debug payload's winnings, made up: handed to the winnings screen `Delay` game seconds
    // after it asks (at once at 0 or below), in place of a round-up.
    struct DebugWinnings {
        float Delay = 0.0f;
        std::vector<std::string> CratePrizes;
        int64_t CurrencyChange = 0;
        std::vector<RewardDataDTO> Rewards;
        bool PlayerEarnedLoadoutChallengeReward = false;
        bool RivalEarnedLoadoutChallengeReward = false;
    };
    std::optional<DebugWinnings> DebugRaceWinnings;

    // The debug panel's race weekend results: a won or lost race weekend race with made-up
    // figures (both sides, a pit pass, 1000 coins and a 500-coin loadout challenge reward after
    // a second), the player's club and power level and the session's flags from the facts (the
    // player's club whatever the clubs feature's flag).
    static RaceWinningsScreenPayload CreateDebugForRaceWeekend(bool playerWon, bool wonBestLap, const WinningsCaptureFacts& facts);
};

// What the capture reads of the game (the composition fills it from the race and the session).
struct WinningsCaptureFacts {
    bool raceExists = false;
    RaceResult localRaceResult = RaceResult::Draw;
    bool didPlayerForfeit = false;
    bool rivalProfileExists = false;
    bool raceHasRival = false;
    RaceResult serverRaceResult = RaceResult::Draw;
    int32_t playerRaceScore = 0;
    int32_t rivalRaceScore = 0;
    // The local race host's race: none, or its kind.
    bool localHostRace = false;
    bool localHostIsFtue = false;
    bool localHostIsEasy = false;
    bool isRaceWeekend = false;
    bool inPracticeRace = false;
    bool finishedEarlyDueToRetiredCars = false;
    int32_t playerPowerLevel = 0;
    int32_t rivalPowerLevel = 0;
    int32_t playerTotalFlags = 0;
    int32_t rivalFlags = 0;
    // The current series (none: no series data).
    struct Series {
        int32_t index = 0;
        bool isHighest = false;
        int32_t winRep = 0;
        int32_t flagsGainedOnWin = 0;
        int32_t flagsLostOnLoss = 0;
        int64_t prize = 0;
    };
    std::optional<Series> series;
    bool flagsPowerUp = false;
    // Race weekends: the player's tier.
    int64_t pricePerRace = 0;
    int64_t winningPerRace = 0;
    // The best laps of the cars except the safety car, in car order, and which are the player's.
    std::vector<float> bestLapTimes;
    std::vector<bool> isLocalPlayerCar;
    // Clubs: the feature's flag, a running exhibition, and each side's club (none: not in one)
    // with its division's bonus flags for a win.
    bool clubsOn = false;
    bool exhibitionRunning = false;
    struct Club {
        std::string name;
        QZClubBadge badge;
        int32_t divisionBonusWinFlags = 0;
    };
    std::optional<Club> playerClub;
    std::optional<Club> rivalClub;
    // The current pit pass (none: no manager, in maintenance, locked, or no pass event).
    struct PitPass {
        std::string theme;
        float clubReputationPercentageIncrease = 0.0f;
        int32_t index = 0;
        // The event has not ended, the premium track is locked and the pass is the active one.
        bool showPurchaseReminder = false;
        bool playerHasPremium = false;
        bool rivalHasPremium = false;
        // The event's trophies for the best lap (with the trophies power-up already applied).
        int32_t trophiesBestLapReward = 0;
        // The pass's club reputation bonus on the series' win reputation.
        int32_t clubReputationBonus = 0;
    };
    std::optional<PitPass> pitPass;
};

// The capture, in its order: the race's presence, the result, the match type (the local host's
// race decides first), the extra controls, the sides, the series and the deltas.
RaceWinningsScreenPayload CaptureWinningsPayload(const WinningsCaptureFacts& facts);

struct DebriefScreenPayload {
    struct CarData {
        std::string DriverName3Letter;
        bool IsLocalPlayer = false;
        bool IsRival = false;
        int32_t Team = 0;
        float BestPitTime = 0.0f;
        float BestLapTime = 0.0f;
    };
    RaceWinningsScreenPayload PreviousScreenPayload;
    // Made from a debug winnings payload (`CreateWithRandomData`).
    bool IsDebug = false;
    // The debrief's tabs show sample data in place of the race's (a debug payload, or no race
    // when the debrief opened).
    bool UseRandomData = false;
    // One entry per car of the race except the safety car, in the race's car order.
    std::vector<CarData> AllCarData;
    // The player's and the rival's team loadouts in the race.
    TeamLoadoutData LocalPlayerLoadout;
    TeamLoadoutData RivalPlayerLoadout;

    // A payload that asks for sample data and captures nothing of the race.
    static DebriefScreenPayload CreateWithRandomData(const RaceWinningsScreenPayload& previous);
    // The race was a race weekend's (the Drivers and Cars tabs then show the loadout
    // challenge's buffed stats where the challenge accepts a side's loadout).
    bool WasGpRace() const { return PreviousScreenPayload.LastMatchType == LastMatchType::RaceWeekend; }
};

}  // namespace pitlune
