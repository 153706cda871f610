#pragma once
// The fixture backend's crates, per player: four slots, unlock timers on a clock the test sets,
// the unlock queue (an unlock started while another runs expires behind it), opening with a
// rush that charges the player's cash (refused when short), seeded rewards, the free crate by
// its claim time, the race crate by race points, the first-run claim, the queue's dequeue and
// both drop-rate paths (requests counted). Its content holds a Free, Race, Standard and Gold
// crate per series, an FTUE crate and a crate with featured cards; ContentJson gives it as
// the content's "crates" list.
//
// Served while the game side is on (FixtureGame::RegisterCrateRoutes); a test reaches it
// through FixtureBackend::Crates. Its own lock makes it safe from the test's thread.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::testing {

class FixtureCrates {
public:
    struct Definition {
        std::string id;
        int type = 1;
        int series = 1;
        int64_t durationSeconds = 4 * 3600;
        std::vector<std::string> highlights;
    };
    struct Record {
        std::string id;
        std::string crateId;
        int type = 1;
        std::optional<int64_t> expiryMs;  // none: the unlock has not started
        int slot = 0;
    };
    struct Answer {
        int status = 200;
        nlohmann::ordered_json body;
        std::optional<int64_t> cashAfter;  // the player's new cash when the answer charged it
    };

    static constexpr int64_t kSecondsPerFreeCrate = 14400;

    FixtureCrates();

    // The GUID of crate n of the content (1-based): 00000000-0000-4000-8000-<n, 12 digits>.
    static std::string CrateGuid(int n);
    // The content: for series s = 1..3, crates 4(s-1)+1..4(s-1)+4 are Free, Race, Standard, Gold;
    // crate 99 is FTUE (30 s), crate 98 a Gold crate of series 1 with a highlighted card.
    std::vector<Definition> Content() const;
    nlohmann::ordered_json ContentJson() const;
    // Another content in place of the fixture's own (the coherent world's crates).
    void SetContent(std::vector<Definition> content);

    // The clock every route reads, in milliseconds since the Unix epoch.
    void SetNowMs(int64_t nowMs);
    int64_t NowMs() const;
    static std::string IsoText(int64_t ms);

    // One player's state.
    void PutRecord(const std::string& quarnId, Record record);
    std::vector<Record> Records(const std::string& quarnId) const;
    void SetFreeCrateClaimMs(const std::string& quarnId, int64_t claimMs);
    void SetRacePoints(const std::string& quarnId, int points);
    int RacePoints(const std::string& quarnId) const;
    int Charges(const std::string& quarnId) const;
    void SetRewardSeed(uint32_t seed);

    int SingleDropRateRequests() const;
    int BulkDropRateRequests() const;

    // The answer of a crate path, none for every other path. `cash` is the player's cash now.
    std::optional<Answer> Handle(const std::string& path, const nlohmann::json& body, const std::string& quarnId,
                                 int64_t cash);

private:
    struct PlayerCrates {
        std::vector<Record> records;
        std::optional<int64_t> freeClaimMs;
        int racePoints = 0;
        int charges = 0;
        int nextRecord = 1;
        uint32_t rng = 0;
    };
    const Definition* Find(const std::string& crateId) const;
    nlohmann::ordered_json RecordJson(const Record& record) const;
    nlohmann::ordered_json SlotsJson(const PlayerCrates& player) const;
    nlohmann::ordered_json Rewards(PlayerCrates& player);
    nlohmann::ordered_json OpenReply(PlayerCrates& player);
    int64_t RushCost(const PlayerCrates& player, const Record& record) const;
    PlayerCrates& Player(const std::string& quarnId);

    mutable std::mutex m_mutex;
    std::vector<Definition> m_content;
    std::map<std::string, PlayerCrates> m_players;
    int64_t m_nowMs = 0;
    uint32_t m_seed = 7;
    int m_singleDropRates = 0;
    int m_bulkDropRates = 0;
};

}  // namespace pitlune::testing
