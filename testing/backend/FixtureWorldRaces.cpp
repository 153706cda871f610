// The coherent world's races on the fixture backend: the world player's one profile in the race
// side's replies, the entry fee taken when the race host starts the match, its result paid when
// the host ends it (coins, trophies, a race crate), and the crate records in the round-up.
// The sync serves the same profile and records (FixtureWorldCrates.cpp), so a client that boots
// again after a race reads its outcome back.

#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureCrates.h"
#include "testing/backend/FixtureGame.h"

#include <algorithm>
#include <set>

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

}  // namespace

bool FixtureGame::WorldRaces() const { return !enabled && worldCrates.has_value() && crates != nullptr; }

const nlohmann::ordered_json& FixtureGame::WorldProfile(const Player& player) const {
    return WorldRaces() ? worldCrates->user : player.user;
}

void FixtureGame::WorldRaceMatched(HostedMatch& match, const nlohmann::json& body) {
    match.seriesIndex = static_cast<int32_t>(BodyNumber(body, "seriesIndex", 0));
}

void FixtureGame::WorldRaceReported(const std::string& matchId, HostedMatch& match, const std::string& endpoint) {
    if (!WorldRaces()) return;
    nlohmann::ordered_json& user = worldCrates->user;
    if (endpoint == "service/api/game/startmatch") {
        // The series is the one the backend matched the player in (its search's), whatever
        // the host's report says of it.
        if (match.wagerTaken || match.featureRace) return;
        const int64_t fee = match.raceWeekend ? WorldRaceWeekendFee(syncSample).value_or(0)
                                              : WorldNumber(WorldSeries(contentSample, match.seriesIndex), "entryFee");
        user["softCurrency"] = WorldNumber(user, "softCurrency") - fee;
        match.wagerTaken = fee;
        return;
    }
    const bool ends = endpoint.rfind("service/api/game/endmatch", 0) == 0 || endpoint == "service/api/game/forfeitmatch";
    if (!ends || match.paid || !match.reported) return;
    match.paid = true;
    // A feature race's rewards are its claim's, a race weekend race's the event's.
    if (match.featureRace || match.raceWeekend) return;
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
}

}  // namespace pitlune::testing
