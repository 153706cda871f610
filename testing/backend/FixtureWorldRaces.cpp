// The coherent world's races on the fixture backend: the world player's one profile in the race
// side's replies, the entry fee taken when the race host starts the match, its result paid when
// the host ends it (coins, trophies, a race crate), and the crate records in the round-up.
// The sync serves the same profile and records (FixtureWorldCrates.cpp), so a client that boots
// again after a race reads its outcome back.

#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureCrates.h"
#include "testing/backend/FixtureGame.h"
#include "testing/backend/FixtureRaceWeekends.h"

#include <algorithm>
#include <set>
#include <vector>

namespace pitlune::testing {
namespace {

constexpr int kCrateSlots = 4;
// The content's crate type a won race gives (the client's CrateType::Race).
constexpr int32_t kRaceCrateType = 5;

int64_t WorldNumber(const nlohmann::ordered_json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_number_integer() ? object[key].get<int64_t>() : 0;
}

int64_t BodyNumber(const nlohmann::json& body, const char* key, int64_t otherwise) {
    return body.is_object() && body.contains(key) && body[key].is_number_integer() ? body[key].get<int64_t>() : otherwise;
}

// A member's text or flag, or the fallback when it is missing or of another kind (the heavy
// world's samples hold odd values anywhere).
std::string TextOf(const nlohmann::ordered_json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_string() ? object[key].get<std::string>() : std::string();
}

bool FlagOf(const nlohmann::ordered_json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_boolean() && object[key].get<bool>();
}

// The world content's series of that index (its fee and trophies), or an empty object.
nlohmann::ordered_json WorldSeries(const std::string& contentSample, int32_t index) {
    const auto text = FixtureBackend::TopLevelText(FixtureBackend::SampleReply(contentSample), "series");
    const nlohmann::ordered_json series = nlohmann::ordered_json::parse(text.value_or("[]"), nullptr, false);
    if (series.is_array()) {
        for (const auto& entry : series)
            if (WorldNumber(entry, "index") == index) return entry;
    }
    return nlohmann::ordered_json::object();
}

// The race fee of the world player's race weekend tier: the tier his player data for a listed
// event names; none when he holds no entry.
std::optional<int64_t> WorldRaceWeekendFee(const std::string& syncSample) {
    const std::string& sync = FixtureBackend::SampleReply(syncSample);
    const nlohmann::json events = nlohmann::json::parse(FixtureBackend::TopLevelText(sync, "gpEvents").value_or("[]"), nullptr, false);
    const nlohmann::json entries =
        nlohmann::json::parse(FixtureBackend::TopLevelText(sync, "gpEventPlayerDataArray").value_or("[]"), nullptr, false);
    if (!events.is_array() || !entries.is_array()) return std::nullopt;
    for (const auto& entry : entries) {
        if (!entry.is_object()) continue;
        const std::string eventId = entry.value("eventId", std::string());
        const int64_t tier = BodyNumber(entry, "difficultyTier", -1);
        for (const auto& event : events) {
            if (!event.is_object() || event.value("id", std::string()) != eventId || !event.contains("difficultyTiers")) continue;
            for (const auto& definition : event["difficultyTiers"])
                if (BodyNumber(definition, "index", -2) == tier) return BodyNumber(definition, "raceEntryFee", 0);
        }
    }
    return std::nullopt;
}

// The sync's feature races section ("featureRaces": the races and the player's progress).
nlohmann::ordered_json FeatureRacesSection(const std::string& syncSample) {
    const auto text = FixtureBackend::TopLevelText(FixtureBackend::SampleReply(syncSample), "featureRaces");
    nlohmann::ordered_json section = nlohmann::ordered_json::parse(text.value_or("{}"), nullptr, false);
    return section.is_object() ? section : nlohmann::ordered_json::object();
}

// The race of that id the sync lists, or null.
nlohmann::ordered_json FeatureRaceDefinition(const std::string& syncSample, const std::string& id) {
    const nlohmann::ordered_json section = FeatureRacesSection(syncSample);
    if (section.contains("featureRaces") && section["featureRaces"].is_array()) {
        for (const auto& race : section["featureRaces"])
            if (TextOf(race, "id") == id) return race;
    }
    return nullptr;
}

// A tier's rank in the phone's order: the open tier (a negative minimum series) first, then
// Junior (0), Challenger (3), Contender (6) and Champion (9 and more).
int TierRank(const nlohmann::ordered_json& tier) {
    const int64_t minSeries = BodyNumber(tier, "minSeries", 0);
    if (minSeries < 0) return 0;
    return 1 + static_cast<int>(std::min<int64_t>(minSeries, 9) / 3);
}

// The places of a race's tiers (in its "difficulties") in the phone's order; a second tier of a
// rank is left out, as the phone leaves it out.
std::vector<std::size_t> TierOrder(const nlohmann::ordered_json& race) {
    std::vector<std::size_t> order;
    if (!race.is_object() || !race.contains("difficulties") || !race["difficulties"].is_array()) return order;
    const auto& tiers = race["difficulties"];
    std::set<int> ranks;
    for (std::size_t i = 0; i < tiers.size(); ++i)
        if (ranks.insert(TierRank(tiers[i])).second) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return TierRank(tiers[a]) < TierRank(tiers[b]); });
    return order;
}

// The challenges of a tier, or an empty array.
const nlohmann::ordered_json& TierChallenges(const nlohmann::ordered_json& tier) {
    static const nlohmann::ordered_json none = nlohmann::ordered_json::array();
    return tier.is_object() && tier.contains("raceChallenges") && tier["raceChallenges"].is_array() ? tier["raceChallenges"] : none;
}

// The player's progress record of a race's tier (its place in "difficulties"), made when missing:
// one progress, completion and claim entry per challenge.
nlohmann::ordered_json& TierProgress(nlohmann::ordered_json& progress, const std::string& quarnId, const std::string& raceId,
                                     std::size_t tier, std::size_t challenges) {
    if (!progress.is_array()) progress = nlohmann::ordered_json::array();
    nlohmann::ordered_json* entry = nullptr;
    for (auto& candidate : progress)
        if (TextOf(candidate, "featureRaceId") == raceId) entry = &candidate;
    if (entry == nullptr) {
        progress.push_back({{"quarnId", quarnId}, {"featureRaceId", raceId}, {"difficulties", nlohmann::ordered_json::array()}});
        entry = &progress.back();
    }
    nlohmann::ordered_json& tiers = (*entry)["difficulties"];
    if (!tiers.is_array()) tiers = nlohmann::ordered_json::array();
    while (tiers.size() <= tier) tiers.push_back(nlohmann::ordered_json::object());
    nlohmann::ordered_json& record = tiers[tier];
    if (!record.is_object()) record = nlohmann::ordered_json::object();
    if (!record.contains("completed")) record["completed"] = false;
    if (!record.contains("claimed")) record["claimed"] = false;
    for (const char* list : {"progress", "completedChallenges", "claimedRewards"}) {
        if (!record.contains(list) || !record[list].is_array()) record[list] = nlohmann::ordered_json::array();
        while (record[list].size() < challenges) {
            if (std::string(list) == "progress") {
                record[list].push_back({{"type", 0}, {"progress", 0}});
            } else {
                record[list].push_back({{"type", 0}, {"status", nullptr}});
            }
        }
    }
    return record;
}

bool HasStatus(const nlohmann::ordered_json& entry) {
    return entry.is_object() && entry.contains("status") && entry["status"].is_string() && !entry["status"].get<std::string>().empty();
}

void Credit(nlohmann::ordered_json& user, const nlohmann::ordered_json& rewards, nlohmann::ordered_json& paid) {
    if (!rewards.is_array()) return;
    for (const auto& reward : rewards) {
        const int64_t type = BodyNumber(reward, "type", -1);
        const int64_t amount = BodyNumber(reward, "amount", 0);
        if (type == 0) user["softCurrency"] = WorldNumber(user, "softCurrency") + amount;
        if (type == 1) user["hardCurrency"] = WorldNumber(user, "hardCurrency") + amount;
        paid.push_back(reward);
    }
}

// The world's card limits on a listed race weekend (FixtureRaceWeekends::WithWorldTierLimits).
template <class Json>
Json WithTierLimits(Json listed) {
    if (!listed.is_object() || !listed.contains("difficultyTiers") || !listed["difficultyTiers"].is_array()) return listed;
    for (auto& tier : listed["difficultyTiers"]) {
        if (!tier.is_object() || !tier.contains("index") || !tier["index"].is_number_integer()) continue;
        tier["maxSeries"] = tier["index"].template get<int64_t>() < 2 ? 4 : 7;
    }
    return listed;
}

}  // namespace

bool FixtureGame::WorldRaces() const { return !enabled && worldCrates.has_value() && crates != nullptr; }

const nlohmann::ordered_json& FixtureGame::WorldProfile(const Player& player) const {
    return WorldRaces() ? worldCrates->user : player.user;
}

void FixtureGame::WorldRaceMatched(HostedMatch& match, const nlohmann::json& body) {
    match.seriesIndex = static_cast<int32_t>(BodyNumber(body, "seriesIndex", 0));
}

nlohmann::ordered_json& FixtureGame::WorldFeatureRaceProgress() const {
    if (!m_worldFeatureRaceProgress) {
        const nlohmann::ordered_json section = FeatureRacesSection(syncSample);
        m_worldFeatureRaceProgress = section.contains("featureRaceUserProgress") && section["featureRaceUserProgress"].is_array()
                                         ? section["featureRaceUserProgress"]
                                         : nlohmann::ordered_json::array();
    }
    return *m_worldFeatureRaceProgress;
}

std::optional<nlohmann::ordered_json> FixtureGame::FeatureRaceHandOff(const nlohmann::json& body, int32_t& tier) const {
    tier = -1;
    const std::string id = body.is_object() && body.contains("featureRaceId") && body["featureRaceId"].is_string()
                               ? body["featureRaceId"].get<std::string>()
                               : std::string();
    const nlohmann::ordered_json race = FeatureRaceDefinition(syncSample, id);
    const std::vector<std::size_t> order = TierOrder(race);
    const int64_t index = BodyNumber(body, "difficultyIndex", -1);
    if (index < 0 || index >= static_cast<int64_t>(order.size())) return std::nullopt;
    const std::size_t place = order[static_cast<std::size_t>(index)];
    const nlohmann::ordered_json& definition = race["difficulties"][place];
    const nlohmann::ordered_json& challenges = TierChallenges(definition);
    // The player's progress in each challenge: the world's as it stands, else the sample's.
    nlohmann::ordered_json progress = WorldFeatureRaceProgress();
    const std::string quarnId = WorldRaces() ? worldCrates->quarnId : std::string();
    const nlohmann::ordered_json& record = TierProgress(progress, quarnId, id, place, challenges.size());
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < challenges.size(); ++i) values.push_back(BodyNumber(record["progress"][i], "progress", 0));
    tier = static_cast<int32_t>(place);
    return nlohmann::ordered_json{{"isSingleDriver", FlagOf(race, "isSingleDriver")},
                                  {"secondDriverId", definition.contains("secondDriverId") ? definition["secondDriverId"] : nullptr},
                                  {"raceChallenges", challenges},
                                  {"progress", std::move(values)}};
}

std::optional<FixtureGame::Reply> FixtureGame::WorldFeatureRaceAnswer(const std::string& path, const nlohmann::json& body) {
    const bool claimAll = path == "api/game/featureraces/claimallpendingrewards";
    if (!WorldRaces() || (!claimAll && path != "api/game/featureraces/claimrewards")) return std::nullopt;
    const nlohmann::ordered_json section = FeatureRacesSection(syncSample);
    if (!section.contains("featureRaces") || !section["featureRaces"].is_array()) return std::nullopt;
    std::string raceId;
    std::optional<std::size_t> place;
    if (!claimAll) {
        raceId = body.is_object() && body.contains("featureRaceId") && body["featureRaceId"].is_string()
                     ? body["featureRaceId"].get<std::string>()
                     : std::string();
        const std::vector<std::size_t> order = TierOrder(FeatureRaceDefinition(syncSample, raceId));
        const int64_t index = BodyNumber(body, "difficultyIndex", -1);
        if (index < 0 || index >= static_cast<int64_t>(order.size())) {
            return Reply{400, nlohmann::ordered_json{{"message", "No such feature race tier."}}.dump()};
        }
        place = order[static_cast<std::size_t>(index)];
    }
    nlohmann::ordered_json& user = worldCrates->user;
    nlohmann::ordered_json& progress = WorldFeatureRaceProgress();
    nlohmann::ordered_json paid = nlohmann::ordered_json::array();
    nlohmann::ordered_json updated = nlohmann::ordered_json::array();
    for (const auto& race : section["featureRaces"]) {
        const std::string id = TextOf(race, "id");
        if (!claimAll && id != raceId) continue;
        const auto& tiers = race["difficulties"];
        for (std::size_t t = 0; tiers.is_array() && t < tiers.size(); ++t) {
            if (place && *place != t) continue;
            const nlohmann::ordered_json& challenges = TierChallenges(tiers[t]);
            nlohmann::ordered_json& record = TierProgress(progress, worldCrates->quarnId, id, t, challenges.size());
            bool all = !challenges.empty();
            for (std::size_t i = 0; i < challenges.size(); ++i) {
                if (!HasStatus(record["completedChallenges"][i])) {
                    all = false;
                    continue;
                }
                if (HasStatus(record["claimedRewards"][i])) continue;
                record["claimedRewards"][i]["status"] = "Claimed";
                Credit(user, challenges[i].contains("rewards") ? challenges[i]["rewards"] : nlohmann::ordered_json(), paid);
            }
            if (all && !FlagOf(record, "claimed")) {
                record["completed"] = true;
                record["claimed"] = true;
                Credit(user, tiers[t].contains("rewards") ? tiers[t]["rewards"] : nlohmann::ordered_json(), paid);
            }
        }
        for (const auto& entry : progress)
            if (TextOf(entry, "featureRaceId") == id) updated.push_back(entry);
    }
    nlohmann::ordered_json reply{{"rewards", std::move(paid)},
                                 {"crateRewards", nlohmann::ordered_json::array()},
                                 {"cardRecords", nlohmann::ordered_json::array()}};
    if (!claimAll) reply["updatedProgressEntries"] = std::move(updated);
    reply["user"] = user;
    return Reply{200, reply.dump()};
}

std::string FixtureGame::WorldFeatureRaceSync(std::string sync) const {
    if (!WorldRaces()) return sync;
    // The race weekends with the world's card limits, as the race weekend paths run them.
    nlohmann::ordered_json events = nlohmann::ordered_json::parse(FixtureBackend::TopLevelText(sync, "gpEvents").value_or("null"), nullptr, false);
    if (events.is_array()) {
        for (auto& event : events) event = WithTierLimits(std::move(event));
        sync = FixtureBackend::WithTopLevelValue(sync, "gpEvents", events.dump());
    }
    nlohmann::ordered_json section = FeatureRacesSection(syncSample);
    if (!section.contains("featureRaces")) return sync;
    section["featureRaceUserProgress"] = WorldFeatureRaceProgress();
    return FixtureBackend::WithTopLevelValue(sync, "featureRaces", section.dump());
}

void FixtureGame::WorldRaceReported(const std::string& matchId, HostedMatch& match, const std::string& endpoint,
                                    const nlohmann::json& body) {
    if (!WorldRaces()) return;
    nlohmann::ordered_json& user = worldCrates->user;
    if (endpoint == "service/api/game/startmatch") {
        // The series is the one the backend matched the player in (its search's), whatever
        // the host's report says of it; a feature race's entry is its tier's.
        if (match.wagerTaken) return;
        int64_t fee = 0;
        if (match.featureRace) {
            const nlohmann::ordered_json race = FeatureRaceDefinition(syncSample, match.featureRaceId);
            if (match.featureRaceTier >= 0 && race.is_object() && race["difficulties"].is_array() &&
                static_cast<std::size_t>(match.featureRaceTier) < race["difficulties"].size())
                fee = WorldNumber(race["difficulties"][static_cast<std::size_t>(match.featureRaceTier)], "entryFee");
        } else {
            // A race weekend race: the tier the player entered on the race weekend paths, else the
            // one his sync's player data names.
            std::optional<int64_t> entered = match.raceWeekend && raceWeekendRaceFee ? raceWeekendRaceFee(match.quarnId) : std::nullopt;
            fee = match.raceWeekend ? entered.value_or(WorldRaceWeekendFee(syncSample).value_or(0))
                                    : WorldNumber(WorldSeries(contentSample, match.seriesIndex), "entryFee");
        }
        user["softCurrency"] = WorldNumber(user, "softCurrency") - fee;
        match.wagerTaken = fee;
        return;
    }
    const bool ends = endpoint.rfind("service/api/game/endmatch", 0) == 0 || endpoint == "service/api/game/forfeitmatch";
    if (!ends || match.paid || !match.reported) return;
    match.paid = true;
    // A feature race's end records its challenges' progress (its claim pays them); a race
    // weekend race's rewards are the event's.
    if (match.featureRace) {
        const nlohmann::ordered_json race = FeatureRaceDefinition(syncSample, match.featureRaceId);
        if (match.featureRaceTier < 0 || !race.is_object() || !body.is_object() || !body.contains("raceChallengeProgress") ||
            !body["raceChallengeProgress"].is_array())
            return;
        const nlohmann::ordered_json& challenges = TierChallenges(race["difficulties"][static_cast<std::size_t>(match.featureRaceTier)]);
        nlohmann::ordered_json& record = TierProgress(WorldFeatureRaceProgress(), worldCrates->quarnId, match.featureRaceId,
                                                      static_cast<std::size_t>(match.featureRaceTier), challenges.size());
        for (const auto& report : body["raceChallengeProgress"]) {
            const int64_t index = BodyNumber(report, "index", -1);
            if (index < 0 || index >= static_cast<int64_t>(challenges.size())) continue;
            const auto i = static_cast<std::size_t>(index);
            const int64_t amount = BodyNumber(challenges[i], "amount", 0);
            const int64_t reached = std::min(std::max(BodyNumber(record["progress"][i], "progress", 0), BodyNumber(report, "progress", 0)), amount);
            record["progress"][i]["progress"] = reached;
            if (reached >= amount && amount > 0) record["completedChallenges"][i]["status"] = "Completed";
        }
        return;
    }
    if (match.raceWeekend) return;
    // Trophies are counted per series ("seriesFlags"; the profile's "flags" are its user flags).
    const nlohmann::ordered_json series = WorldSeries(contentSample, match.seriesIndex);
    const auto index = static_cast<std::size_t>(std::max(match.seriesIndex, 0));
    if (!user.contains("seriesFlags") || !user["seriesFlags"].is_array()) user["seriesFlags"] = nlohmann::ordered_json::array();
    nlohmann::ordered_json& trophies = user["seriesFlags"];
    while (trophies.size() <= index) trophies.push_back(0);
    const int64_t before = trophies[index].is_number_integer() ? trophies[index].get<int64_t>() : 0;
    if (match.playerWon) {
        // The pot: both players' stakes (a match that never started staked nothing).
        user["softCurrency"] = WorldNumber(user, "softCurrency") + 2 * match.wagerTaken.value_or(0);
        const int64_t most = WorldNumber(series, "maxFlags");
        const int64_t won = before + WorldNumber(series, "winFlags");
        trophies[index] = most > 0 ? std::min(won, most) : won;
    } else {
        trophies[index] = std::max<int64_t>(before - WorldNumber(series, "lossFlags"), 0);
    }
    int64_t total = 0;
    for (const auto& count : trophies) total += count.is_number_integer() ? count.get<int64_t>() : 0;
    user["bestEverFlags"] = std::max(WorldNumber(user, "bestEverFlags"), total);
    if (!match.playerWon) return;
    // A won race's crate: the content's race crate, in the first free slot.
    std::set<int> held;
    for (const FixtureCrates::Record& record : crates->Records(worldCrates->quarnId)) held.insert(record.slot);
    int slot = 0;
    while (held.count(slot) != 0) ++slot;
    const auto definitions = crates->Content();
    const auto raceCrate = std::find_if(definitions.begin(), definitions.end(),
                                        [](const FixtureCrates::Definition& definition) { return definition.type == kRaceCrateType; });
    if (slot >= kCrateSlots || raceCrate == definitions.end()) return;
    FixtureCrates::Record record;
    record.id = "race-crate-" + matchId;
    record.crateId = raceCrate->id;
    record.type = raceCrate->type;
    record.slot = slot;
    crates->PutRecord(worldCrates->quarnId, std::move(record));
    // The profile's own count and lists of the crates held.
    nlohmann::ordered_json ids = nlohmann::ordered_json::array(), recordIds = nlohmann::ordered_json::array();
    for (const FixtureCrates::Record& kept : crates->Records(worldCrates->quarnId)) {
        ids.push_back(kept.crateId);
        recordIds.push_back(kept.id);
    }
    user["crateCount"] = ids.size();
    user["crateIDs"] = std::move(ids);
    user["crateRecordIDs"] = std::move(recordIds);
}

void FixtureGame::WorldRoundup(nlohmann::ordered_json& body) const {
    if (!WorldRaces()) return;
    body["crates"] = CrateRecordsJson(worldCrates->quarnId);
    // The running weekly league's board of the player's bucket, as its board route answers it
    // (the race's score is not added to it).
    const nlohmann::json sync = nlohmann::json::parse(FixtureBackend::SampleReply(syncSample), nullptr, false);
    const nlohmann::json entry = sync.is_object() ? sync.value("weeklyEventPlayerData", nlohmann::json()) : nlohmann::json();
    if (!entry.is_object()) return;
    const std::string folder = syncSample.substr(0, syncSample.rfind('/'));
    const nlohmann::ordered_json board = nlohmann::ordered_json::parse(
        FixtureBackend::SampleReply(folder + "/replies/api/game/league/weeklyleague/" + entry.value("eventId", std::string()) + "/" +
                                    entry.value("bucketId", std::string()) + ".json"),
        nullptr, false);
    if (board.is_object() && board.contains("leaderboardEntries")) body["leaderboardEntries"] = board["leaderboardEntries"];
}

nlohmann::json FixtureRaceWeekends::WithWorldTierLimits(nlohmann::json listed) { return WithTierLimits(std::move(listed)); }

}  // namespace pitlune::testing
