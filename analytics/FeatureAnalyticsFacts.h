#pragma once
// What the feature events read of the features below analytics (league, cards, race
// weekends, clubs, progression, crates, the race's cars), as plain facts the callers or the
// composition root gather from Game's rows. Analytics never includes a feature's manager:
// the facts say what an event reports and nothing more. Every reader may stay empty; an empty
// reader gives what a missing manager gives (no keys, "None", 0).

#include "analytics/AnalyticsPayload.h"

#include "base/DateTime.h"
#include "base/Guid.h"
#include "wire/core/messages/RewardData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Quarn::Analytics {

// The weekly league as the leaderboard manager holds it.
struct LeagueFacts {
    bool divisionReady = false;
    bool registered = false;
    std::optional<base::DateTime> start;  // when a weekly league is known
    int32_t division = 0;
    int32_t rank = 0;
    int64_t points = 0;
    int32_t racesThisLeague = 0;
    int32_t bucketPlayers = 0;
    std::string bucketId;
    std::string leagueId;
};

// A claimed weekly-league prize.
struct LeaguePrizeFacts {
    int32_t divisionChange = 0;  // positive for a promotion
    int32_t position = 0;        // zero-based
    int64_t score = 0;
    int32_t entries = 0;
    std::string crateId;
};

enum class AnalyticsCardType : int32_t { CarPart, Driver, Boost, Other };

// A card of the catalogue at level 1.
struct CardFacts {
    AnalyticsCardType type = AnalyticsCardType::Other;
    std::string name;
    std::string rarity;   // the rarity's member name
    std::string tagName;  // drivers: the tag name
};

// The player's record of a card.
struct CardRecordFacts {
    int32_t level = 0;
    int64_t amount = 0;
};

// The race weekend and the player's data for it; an event is given none when either is missing.
struct RaceWeekendLeaderboardFacts {
    int32_t entries = 0;
    int32_t playerIndex = -1;  // -1: the player is not on it
    int64_t playerPoints = -1;
};

struct RaceWeekendFacts {
    base::DateTime start;
    std::string name;
    std::string id;
    std::optional<std::string> round;  // the current round's type name; none: finished
    std::string difficulty;            // the player's tier's member name
    std::string bucketId;
    int32_t racesThisEvent = 0;
    std::optional<RaceWeekendLeaderboardFacts> leaderboard;  // the bucket's, when held
    std::string eventType;                                   // the event type's analytics text
};

struct LoadoutRequirementFacts {
    std::string cardId;
    std::string rarity;
    std::string cardName;  // empty for an unknown card
    int32_t minimumLevel = 0;
    bool met = false;  // the active loadout holds it at or above the level
};

// The current round's loadout challenge, given only while the player has an active loadout.
struct LoadoutChallengeFacts {
    std::vector<LoadoutRequirementFacts> requirements;
    bool winnerOnly = false;
    // The stat bonus: the stat's number (the race's car stat) and its percentage.
    std::vector<std::pair<int32_t, float>> statBonus;
    std::vector<std::pair<std::string, int64_t>> rewards;  // reward type name, amount
};

// The states of the player in a race weekend, as the stage event reads them.
enum class RaceWeekendStage : int32_t { Other, InQualifying, InOpening, InAllOut, Finished };

struct TieBreakFacts {
    int64_t allRoundsScore = 0;
    int32_t currentRoundRaces = 0;
    int32_t allRoundsRaces = 0;
    std::vector<int32_t> bestLapTimesMs;          // the current round's
    std::vector<int32_t> previousBestLapTimesMs;  // the previous rounds'
};

struct MedalFacts {
    std::string raceWeekendId;
    int32_t difficulty = 0;
    int32_t tier = 0;
    std::string theme;
    int32_t season = 0;
};

// The in-race tutorials' analytics values, as the tutorial steps and the live race raise them.
enum class TutorialName : int32_t { AutoPitStop = 0, Drs = 1 };
enum class TutorialScreen : int32_t { PitNowButton = 0, Pitting = 1, DrsSeriesUnlocked = 2, DrsComponentUnlocked = 3 };
enum class TutorialAction : int32_t {
    TutorialStartAnalytics = 1,
    PitStopButtonClickedAnalytics = 2,
    PitStopPopupClickedAnalytics = 3,
    PitStopNoClickedAnalytics = 4,
    AutoPitting = 5,
    TutorialPopupSeen = 6,
    TutorialEnded = 7,
    TutorialPopupClicked = 8,
};

// A card trade's offered option.
struct TradeOptionFacts {
    std::string name;
};

// A club as a search or an invitation shows it.
struct ClubSummaryFacts {
    base::Guid id;
    std::string name;
    int32_t members = 0;
    std::string division;  // the division's member name
};

struct ClubInviteFacts {
    std::string messageId;
    std::string inviterUserId;
    std::string inviterRank;  // the sender's role name
    std::string clubId;
    std::string clubName;
};

// A crate definition.
struct CrateFacts {
    std::string analyticsType;  // the crate type's analytics name
    std::string typeName;       // the crate type's member name
    std::string id;
    int32_t series = 0;
    int32_t minSeries = 0;
    bool assetPack = false;
};

// One crate slot's record.
struct CrateSlotFacts {
    std::string crateTypeName;
    int32_t series = 0;
    std::string unlockState;  // UnlockNotStarted, IsUnlocking, Unlocked
};

// A crate record being opened.
struct CrateRecordFacts {
    int32_t slotIndex = 0;
    bool inUnlockQueue = false;
    base::DateTime expiry;
    std::optional<base::DateTime> queuedStart;  // the queueing cache's start
    double unlockDurationSeconds = 0.0;
    int32_t timeOpeningFull = 0;
    int32_t savedOpenTime = 0;
    bool raceWeekendCrate = false;
    std::optional<std::string> raceWeekendDivision;  // stored for a race-weekend crate
};

enum class CrateReportKind : int32_t { Free, Race };

// A sprint event's participant and the player's pending prize.
struct SprintParticipantFacts {
    std::string playerId;
    int64_t points = 0;
};

struct SprintPrizeFacts {
    std::string playerId;
    int64_t finalScore = 0;
    int32_t position = 0;
};

// The club tournament's figures.
struct ClubTournamentFacts {
    std::string name;
    base::DateTime start;
    std::string bucketId;
    int32_t bucketSize = 0;
    int64_t clubReputation = 0;
    int64_t playerReputation = 0;
    int32_t clubRanking = 0;
    int32_t playerRanking = 0;
    int32_t top100ClubRank = 0;
    int32_t minClubReputation = 0;
    int32_t minPlayerReputation = 0;
};

struct ObjectiveFacts {
    std::string id;
    std::string refreshType;  // Daily, Weekly, Special
    std::string title;
    std::string description;
    int64_t points = 0;
    int64_t trophies = 0;
    int64_t target = 0;
    int64_t progress = 0;
};

// A car of the race for the debrief lists.
struct DebriefCarFacts {
    std::string teamInitials;
    std::string driverTag;
    float bestLapTime = 0.0f;
    float bestPitTime = 0.0f;
};

struct FeatureAnalyticsServices {
    // The leaderboard manager's weekly league; none without the manager.
    std::function<std::optional<LeagueFacts>()> league;
    // The card manager.
    std::function<std::optional<CardFacts>(const std::string& guid)> card;
    std::function<std::optional<std::string>(const std::string& guid)> boostCardName;
    std::function<std::optional<CardRecordFacts>(const std::string& guid)> cardRecord;
    std::function<std::optional<std::string>(const std::string& guid)> boostLocKey;
    // The race-weekend manager's challenge of the current round.
    std::function<std::optional<LoadoutChallengeFacts>()> loadoutChallenge;
    // The easy races' stored configuration (or the default) made active.
    std::function<void()> activateEasyRaces;
    // The save's player id, chat counters and seen club invitations (true: newly added).
    std::function<std::string()> savePlayerId;
    std::function<int32_t()> chatMessagesSent;
    std::function<void()> countChatMessage;
    std::function<bool(const std::string& messageId)> markClubInviteSeen;
    // The user's club id (the empty GUID outside a club).
    std::function<base::Guid()> userClubId;
    // Look-ups of the rewards' items.
    std::function<std::optional<CrateFacts>(const std::string& crateId)> crate;
    std::function<std::optional<std::string>(const std::string& liveryId)> liveryName;
    // The objectives manager's campaign payload; nothing without an active campaign.
    std::function<void(AnalyticsPayload&)> addObjectivesPayload;
    // The save's "already reported" crate flags and the crate of the player's series.
    std::function<bool(CrateReportKind)> crateReported;
    std::function<void(CrateReportKind, bool)> setCrateReported;  // and saves
    std::function<std::optional<CrateFacts>(CrateReportKind)> currentSeriesCrate;
    std::function<std::array<std::optional<CrateSlotFacts>, 4>()> crateSlots;
    std::function<std::optional<CrateRecordFacts>(const std::string& recordId)> crateRecord;
    std::function<void(const std::string& recordId)> removeRaceWeekendCrateMark;
    // Runs a call later on the game clock (the process-wide task runner); now when empty.
    std::function<void(float seconds, std::function<void()> call)> runLater;
    // The current race's cars without the safety car; none without a race.
    std::function<std::optional<std::vector<DebriefCarFacts>>()> raceCars;
};

}  // namespace Quarn::Analytics
