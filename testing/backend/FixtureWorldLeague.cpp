// The coherent world's weekly leagues on the fixture backend, while the game side is off. Beside
// the running league the world's sync names, the player raced last week's league, in the division
// below his (he was promoted at its end), and finished second of its bucket. At the sync that
// league is still being awarded: his entry of it is in "allEventPlayerData" and no prize is
// pending. The award reaches him with his client's first pending-prize poll
// ("api/game/league/pendingprizes", which the leaderboard screen makes), and from then on every
// poll and sync carries the prize until "api/game/claimeventprize" claims it: its coins and the
// opened crate's coins are credited to his profile, and the reply carries the division's prize
// definition, the rewards with the promotion, the opened crate and the final board (the world's
// rivals of his current bucket, with last week's scores). Once claimed, neither the entry nor
// the prize comes back.
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureGame.h"

#include <string>

namespace pitlune::testing {

namespace {

nlohmann::ordered_json Parsed(const std::string& text) { return nlohmann::ordered_json::parse(text, nullptr, false); }

constexpr int kRewardCoins = 0, kRewardCrate = 6, kRewardDivisionChange = 9;
constexpr int32_t kWorldLeaguePlace = 2;
constexpr int64_t kWorldLeagueCoins = 1500;
constexpr int64_t kWorldLeagueCrateCoins = 400;
constexpr const char* kWorldLeagueEntered = "2026-06-05T09:30:00Z";

nlohmann::ordered_json Reward(int type, const nlohmann::ordered_json& item, int64_t amount) {
    return {{"itemGUID", item}, {"type", type}, {"amount", amount}, {"displayIcon", nullptr}};
}

}  // namespace

void FixtureGame::UseWorldLeague() {
    const nlohmann::ordered_json sync = Parsed(FixtureBackend::SampleReply(syncSample));
    const nlohmann::ordered_json content = Parsed(FixtureBackend::SampleReply(contentSample));
    if (!sync.is_object() || !content.is_object() || !sync.contains("weeklyEventPlayerData")) return;
    const nlohmann::ordered_json& entry = sync["weeklyEventPlayerData"];
    const nlohmann::ordered_json user = sync.value("user", nlohmann::ordered_json::object());
    const int32_t division = user.value("currentDivision", 0);
    if (!entry.is_object() || division < 1) return;
    // The division last week's league was played in, as the content defines it.
    nlohmann::ordered_json played;
    for (const auto& record : content.value("divisions", nlohmann::ordered_json::array()))
        if (record.value("index", -1) == division - 1) played = record;
    if (!played.is_object()) return;

    WorldLeague world;
    world.quarnId = user.value("quarnId", std::string());
    world.entry = entry;
    world.entry["eventId"] = kWorldLeagueEarlierId;
    world.entry["bucketId"] = kWorldLeagueEarlierBucketId;
    world.entry["entryDateTime"] = kWorldLeagueEntered;
    world.prizeDefinition = played;
    world.prizeDefinition.erase("version");
    world.prizeDefinition.erase("bonusCardMultiplier");
    const nlohmann::ordered_json crate = played.value("secondPlaceCrate", nlohmann::ordered_json());
    world.crateId = crate.is_string() ? crate.get<std::string>() : std::string();

    // The final board: the rivals of his current bucket, with last week's scores.
    const std::string current = entry.value("eventId", std::string()), bucket = entry.value("bucketId", std::string());
    const std::string folder = syncSample.substr(0, syncSample.rfind('/'));
    const nlohmann::ordered_json board =
        Parsed(FixtureBackend::SampleReply(folder + "/replies/api/game/league/weeklyleague/" + current + "/" + bucket + ".json"));
    nlohmann::ordered_json rivals = nlohmann::ordered_json::array();
    nlohmann::ordered_json self;
    for (const auto& row : board.value("leaderboardEntries", nlohmann::ordered_json::array())) {
        if (row.value("quarnId", std::string()) == world.quarnId) {
            self = row;
        } else {
            rivals.push_back(row);
        }
    }
    if (!self.is_object() || rivals.empty()) return;
    int64_t score = 5200;
    for (std::size_t i = 0; i < rivals.size(); ++i) {
        if (static_cast<int32_t>(i) + 1 == kWorldLeaguePlace) {
            self["eventScore"] = score;
            world.finalScore = score;
            world.finalBoard.push_back(self);
            score -= 230;
        }
        nlohmann::ordered_json row = rivals[i];
        row["eventScore"] = score;
        world.finalBoard.push_back(std::move(row));
        score -= 230;
    }

    world.rewards = nlohmann::ordered_json::array();
    world.rewards.push_back(Reward(kRewardCoins, nullptr, kWorldLeagueCoins));
    if (!world.crateId.empty()) world.rewards.push_back(Reward(kRewardCrate, world.crateId, 1));
    world.rewards.push_back(Reward(kRewardDivisionChange, nullptr, 1));
    worldLeague = std::move(world);
}

nlohmann::ordered_json FixtureGame::WorldLeaguePrize() const {
    const WorldLeague& world = *worldLeague;
    return {{"userId", world.quarnId},
            {"bucketId", kWorldLeagueEarlierBucketId},
            {"eventId", kWorldLeagueEarlierId},
            {"finalScore", world.finalScore},
            {"leaderboardPosition", kWorldLeaguePlace},
            {"numEntrants", static_cast<int32_t>(world.finalBoard.size())},
            {"prizes", world.rewards}};
}

std::optional<FixtureGame::Reply> FixtureGame::WorldLeagueAnswer(const std::string& method, const std::string& path,
                                                                const nlohmann::json& body) {
    if (!worldLeague) return std::nullopt;
    WorldLeague& world = *worldLeague;
    const auto withProfile = [this](nlohmann::ordered_json reply) {
        if (worldCrates) reply["user"] = worldCrates->user;
        return Reply{200, reply.dump()};
    };
    if (method == "GET" && path == "api/game/league/pendingprizes") {
        if (!world.claimed) world.awarded = true;
        nlohmann::ordered_json prizes = nlohmann::ordered_json::array();
        if (world.awarded && !world.claimed) prizes.push_back(WorldLeaguePrize());
        return withProfile({{"prizes", std::move(prizes)}});
    }
    if (method != "POST" || path != "api/game/claimeventprize") return std::nullopt;
    const auto text = [&body](const char* key) {
        return body.is_object() && body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
    };
    if (text("eventId") != kWorldLeagueEarlierId || text("bucketId") != kWorldLeagueEarlierBucketId) return std::nullopt;
    if (!world.awarded || world.claimed) {
        return Reply{404, nlohmann::ordered_json{{"message", "No pending prize of league " + text("eventId") + "."}}.dump()};
    }
    world.claimed = true;
    nlohmann::ordered_json crates = nlohmann::ordered_json::array();
    int64_t coins = kWorldLeagueCoins;
    if (!world.crateId.empty()) {
        crates.push_back({{"crateId", world.crateId},
                          {"rewards", nlohmann::ordered_json::array({Reward(kRewardCoins, nullptr, kWorldLeagueCrateCoins)})},
                          {"rareCardCount", 0},
                          {"epicCardCount", 0}});
        coins += kWorldLeagueCrateCoins;
    }
    if (worldCrates) worldCrates->user["softCurrency"] = worldCrates->user.value("softCurrency", int64_t{0}) + coins;
    return withProfile({{"prizeDefinition", world.prizeDefinition},
                        {"rewards", world.rewards},
                        {"crateRewards", std::move(crates)},
                        {"leaderboardEntries", world.finalBoard}});
}

std::string FixtureGame::WorldLeagueSync(std::string sync) const {
    if (!worldLeague) return sync;
    const WorldLeague& world = *worldLeague;
    const nlohmann::ordered_json sample = Parsed(FixtureBackend::SampleReply(syncSample));
    nlohmann::ordered_json entries = sample.value("allEventPlayerData", nlohmann::ordered_json::array());
    nlohmann::ordered_json prizes = nlohmann::ordered_json::array();
    if (!world.claimed) entries.push_back(world.entry);
    if (world.awarded && !world.claimed) prizes.push_back(WorldLeaguePrize());
    sync = FixtureBackend::WithTopLevelValue(sync, "allEventPlayerData", entries.dump());
    return FixtureBackend::WithTopLevelValue(sync, "pendingEventPrizes", prizes.dump());
}

}  // namespace pitlune::testing
