#pragma once
// The fixture backend's race weekend paths on a settable clock: events of five rounds and four
// tiers around "now", registration that takes the tier's fee from the player's balance (open
// until an hour, or a tenth of the round, before the third qualifying round's end), buckets
// of bots with scripted positions, player data that expires at each round's end, refreshes that
// bring the player's stage, rewards, a crate and (after the all-out round) a medal, prize tiers
// and score histories. Faults (400, 500, silence) are the fixture backend's scripts on a path.
//
// Used by FixtureBackend while the game side is on, and directly by the tests of the race
// weekend feature. Not locked: the caller holds the backend's lock.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pitlune::testing {

class FixtureRaceWeekends {
public:
    struct Reply {
        int status = 200;
        std::string body;
    };
    struct Entry {
        std::string quarnId;
        int tier = 0;
        std::vector<std::string> buckets;  // one per round; the all-zero GUID for a round not entered
        int status = 0;                    // 0 qualifying .. 3 finished
        int lastRefreshedRound = -1;       // the last round whose end a refresh has reported
    };

    static constexpr const char* kEmptyBucket = "00000000-0000-0000-0000-000000000000";
    static constexpr int64_t kRoundSeconds = 2 * 3600;

    FixtureRaceWeekends();

    // The clock of every date (Unix seconds); the wall clock unless a test sets it.
    std::function<int64_t()> nowSeconds;
    // One event whose first round started `startedSecondsAgo` before now; its id "gp-<n>".
    std::string AddEvent(int64_t startedSecondsAgo, const std::string& theme = "spring");
    // An event as a sample sync lists it (the coherent world's): the sync lists that record as it
    // stands, and its rounds' dates and its tiers' entry fees rule registration, refreshes and
    // the player data's expiry. False, with nothing added, for a record without an id, five
    // rounds with dates or tiers with fees.
    bool AdoptEvent(const nlohmann::json& listed);
    // The coherent world's card limits on a listed event (FixtureWorldRaces.cpp): the two lowest
    // tiers race cards up to series 4, the two highest up to series 7, so the world's epic
    // cards are held back in the tiers its player can join while his starting loadout races.
    static nlohmann::json WithWorldTierLimits(nlohmann::json listed);
    // The coins of a player the tests gave no balance (the world's player's wallet).
    int64_t startingBalance = 0;
    // The profile whose "softCurrency" a player's registration is paid from (the coherent world's
    // player's, which the race side's replies carry too); none: the balances below.
    std::function<nlohmann::ordered_json*(const std::string& quarnId)> profileOf;
    // The race entry fee of the player's tier in the running event he entered (its "raceEntryFee"),
    // none without such an entry.
    std::optional<int64_t> RaceFee(const std::string& quarnId) const;
    bool HasEvents() const { return !m_events.empty(); }
    // The sync's "gpEvents" and "gpEventPlayerDataArray" for a player.
    nlohmann::ordered_json GpEvents() const;
    nlohmann::ordered_json PlayerDataArray(const std::string& quarnId) const;
    // Whether the player passes each round: the position of the player in each bucket (1 first).
    std::map<std::string, int> playerPositions;  // quarn id -> position in every bucket
    std::map<std::string, int64_t> balances;     // quarn id -> soft currency
    int botsPerBucket = 9;
    // When set, every tier awards a crate of this id for a race of each stage.
    std::string raceCrateId;
    // The tiers' loadout challenges by stage (0 qualifying, 1 opening, 2 all-out), the same for
    // every tier: one challenge object each as the events list them ("winnerOnly", "rewards",
    // "pitPassTrophies", "requirements", ...), null for a stage without one. Empty: the tiers
    // list none.
    std::vector<nlohmann::ordered_json> loadoutChallenges;
    // Whether the player met the running round's challenge in the race a round-up reports
    // (quarn id -> met; a player not named did not meet it).
    std::map<std::string, bool> loadoutChallengeMet;

    // What the round-up of the player's race weekend race adds to its reply: the player's data
    // of his entry in the running event (the latest such entry) as "gpEventPlayerData", the
    // board of his bucket as "gpLeaderboardEntries", and, when his tier has a loadout challenge
    // for the running round, what it pays ("gpLoadoutChallengeRewards": its "winnerOnly",
    // "rewards" and "pitPassTrophies") with "gpLoadoutChallengePlayerCompleted" (from
    // `loadoutChallengeMet`) and "gpLoadoutChallengeRivalCompleted" (false). An empty object
    // when the player has no entry in a running event.
    nlohmann::ordered_json RoundupMembers(const std::string& quarnId) const;

    // The answer of a race weekend path, none for every other path; an object answer carries
    // the clock's time as "serverTime", as the server stamps each reply.
    std::optional<Reply> Answer(const std::string& method, const std::string& path, const std::string& quarnId,
                                const nlohmann::json& body);

    std::map<std::string, std::map<std::string, Entry>> entries;  // event id -> quarn id -> entry

private:
    struct Event {
        std::string id;
        std::string theme;
        int64_t start = 0;               // the first round's start
        std::vector<int64_t> roundEnds;  // each round's end, in order
        std::vector<int64_t> fees;       // each tier's entry fee
        std::optional<nlohmann::ordered_json> listed;  // an adopted event's own record
    };
    const Event* Find(const std::string& id) const;
    nlohmann::ordered_json EventJson(const Event& e) const;
    nlohmann::ordered_json PlayerData(const Event& e, const Entry& entry) const;
    nlohmann::ordered_json Board(const Event& e, const std::string& bucket, const std::string& playerId) const;
    int CurrentRound(const Event& e) const;  // -1 before, 5 after
    // The bucket of the latest round the entry entered (the all-zero GUID before any).
    static std::string CurrentBucket(const Entry& entry);
    std::optional<Reply> Route(const std::string& method, const std::string& path, const std::string& quarnId,
                               const nlohmann::json& body);
    Reply Register(const std::string& quarnId, const nlohmann::json& body);
    Reply Refresh(const std::string& quarnId, const nlohmann::json& body);

    std::vector<Event> m_events;
};

}  // namespace pitlune::testing
