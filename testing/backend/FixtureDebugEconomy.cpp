/*
 * Answers debug POST requests that hand out crates, change statistics and note unlocked liveries
 * or removed cards. One handler joins the game's route list and returns no value for a request it
 * does not own, so the player is looked up only once the path is known to be its own. Profile
 * changes go straight into the player's user JSON, while crate records and the free crate clock
 * belong to the crate side, which may be absent. An accepted request ends in WithUser; a refused
 * one gets a status and a message.
 */
#include "testing/backend/FixtureDebugEconomy.h"

#include "testing/backend/FixtureCrates.h"
#include "testing/backend/FixtureGame.h"
#include "pitlune_config/DebugTools.h"

#include <algorithm>
#include <string>

// Served only in builds with the debug tools: the shipped client's embedded backend has no debug paths.
#ifdef PITLUNE_DEBUG_TOOLS

namespace pitlune::testing {
namespace {

using Paths = FixtureDebugEconomyPaths;

FixtureGame::Reply DebugEconomyRefused(int status, const std::string& message) {
    return {status, nlohmann::ordered_json{{"message", message}}.dump()};
}

// A missing key and a value that is not a string both give the empty text, and the callers here go
// on with that empty id instead of refusing.
std::string DebugEconomyText(const nlohmann::json& body, const char* key) {
    auto found = body.find(key);
    return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Starts a new list when the key is missing or holds something other than a list. Duplicates are
// kept: unlocking one livery twice leaves two entries.
void Append(nlohmann::ordered_json& user, const char* key, const std::string& value) {
    if (!user.contains(key) || !user[key].is_array()) user[key] = nlohmann::ordered_json::array();
    user[key].push_back(value);
}

// Adds the deltas to the statistics; false (and nothing changed) for a malformed body.
bool UpdateStats(nlohmann::ordered_json& user, const nlohmann::json& body) {
    const auto stats = body.find("stats");
    const auto deltas = body.find("deltas");
    // Names and amounts are paired by position, so unequal lengths would leave an entry without a
    // partner. Two empty lists pass and change nothing.
    if (stats == body.end() || deltas == body.end() || !stats->is_array() || !deltas->is_array() ||
        stats->size() != deltas->size()) {
        return false;
    }
    // All entries are checked before the second loop writes any, so a bad third entry cannot leave
    // the first two applied. A value the player already holds is checked too, because reading a
    // held text as a number would throw.
    for (size_t i = 0; i < stats->size(); ++i) {
        if (!(*stats)[i].is_string() || !(*deltas)[i].is_number_integer()) return false;
        const auto& key = (*stats)[i].get_ref<const std::string&>();
        if (user.contains(key) && !user[key].is_number_integer()) return false;
    }
    for (size_t i = 0; i < stats->size(); ++i) {
        const auto& key = (*stats)[i].get_ref<const std::string&>();
        // A missing statistic counts from 0. The held value is read afresh for each entry, so a
        // name listed twice adds up: 5 with deltas 2 and 3 becomes 7, then 10.
        const int64_t before = user.contains(key) ? user[key].get<int64_t>() : 0;
        user[key] = before + (*deltas)[i].get<int64_t>();
    }
    return true;
}

// "addcrate": a record of that crate in the first free slot of four; none when all are full.
nlohmann::ordered_json AddCrate(FixtureCrates& crates, const std::string& quarnId, const std::string& crateId) {
    const auto records = crates.Records(quarnId);
    for (int slot = 0; slot < 4; ++slot) {
        // Taken slots may have gaps, so each number is looked for among the records: with 0 and 2
        // taken, the new crate goes to 1.
        const bool taken = std::any_of(records.begin(), records.end(), [&](const auto& r) { return r.slot == slot; });
        if (taken) continue;
        FixtureCrates::Record record;
        // Joins the number of records, this one included, with the slot: the first crate of an
        // empty player is debug-crate-1-0, and one put in slot 1 beside two others is
        // debug-crate-3-1.
        record.id = "debug-crate-" + std::to_string(records.size() + 1) + "-" + std::to_string(slot);
        record.crateId = crateId;
        // The type is copied from the content's definition. A crate id the content does not list
        // keeps the record's default type and is still stored.
        for (const auto& definition : crates.Content()) {
            if (definition.id == crateId) record.type = definition.type;
        }
        record.slot = slot;
        crates.PutRecord(quarnId, record);
        return {{"crateRecord",
                 {{"id", record.id}, {"crateId", crateId}, {"slotIndex", slot}, {"type", record.type}, {"expiryDate", nullptr}}}};
    }
    return {{"crateRecord", nullptr}};
}

}  // namespace

void FixtureGame::RegisterDebugEconomyRoutes() {
    // The handler keeps a raw pointer to this game, so it must not be called once the game is
    // gone. The progression handler also matches updatestats and setraceswon.
    routes.push_back([this](const std::string& method, const std::string& path, const std::string& bearer,
                            const nlohmann::json& body, const nlohmann::json& claims) -> std::optional<Reply> {
        if (method != "POST") return std::nullopt;
        // The value look-ups below throw on anything but an object, so another kind of body is
        // replaced by an empty object and gives the defaults.
        const nlohmann::json input = body.is_object() ? body : nlohmann::json::object();
        if (path == Paths::kAddCrate || path == Paths::kCrateTimeReduction || path == Paths::kSetFreeCrates) {
            Player& player = PlayerOf(bearer, claims);
            if (path == Paths::kAddCrate) {
                // Without a crate side there is nowhere to put the record. The free crate path
                // below does not refuse in that case and still notes its count in the profile.
                if (!crates) return DebugEconomyRefused(503, "No crates.");
                return WithUser(player, AddCrate(*crates, player.quarnId, DebugEconomyText(input, "crateId")));
            }
            if (path == Paths::kCrateTimeReduction) {
                player.user["crateTimeReduction"] = input.value("crateTimeReduction", 0);
                return WithUser(player, nlohmann::ordered_json::object());
            }
            // -1 leaves none to claim; n gives n claimable, counted back from now.
            const int count = input.value("crateCount", 0);
            if (crates) {
                // One period in milliseconds is taken off per crate: a count of 3 puts the claim
                // time three periods ago, 0 or less puts it at now. The count is widened first so
                // that the product is worked out in 64 bits.
                const int64_t back = count < 0 ? 0 : static_cast<int64_t>(count) * FixtureCrates::kSecondsPerFreeCrate * 1000;
                crates->SetFreeCrateClaimMs(player.quarnId, crates->NowMs() - back);
            }
            player.user["freeCrates"] = count;
            return WithUser(player, nlohmann::ordered_json::object());
        }
        const bool ours = path == Paths::kUpdateStats || path == Paths::kSetRacesWon ||
                          path == Paths::kTriggerSystemics || path == Paths::kUnlockLivery ||
                          path == Paths::kRemoveCard;
        if (!ours) return std::nullopt;
        Player& player = PlayerOf(bearer, claims);
        const nlohmann::json payload = body.is_object() ? body : nlohmann::json::object();
        if (path == Paths::kUpdateStats) {
            if (!UpdateStats(player.user, payload)) return DebugEconomyRefused(400, "Malformed statistics change.");
        } else if (path == Paths::kSetRacesWon) {
            const auto won = payload.find("racesWon");
            // Sets the total outright where updatestats adds to it, so a missing number is refused
            // and not taken as 0.
            if (won == payload.end() || !won->is_number_integer()) return DebugEconomyRefused(400, "Missing racesWon.");
            player.user["racesWon"] = won->get<int64_t>();
        } else if (path == Paths::kTriggerSystemics) {
            const int64_t before = player.user.value("systemicsTriggered", int64_t{0});
            player.user["systemicsTriggered"] = before + 1;
        } else if (path == Paths::kUnlockLivery) {
            Append(player.user, "unlockedLiveries", DebugEconomyText(payload, "liveryId"));
        } else {
            // Only the id is noted in the profile; no card data is touched here.
            Append(player.user, "removedCards", DebugEconomyText(payload, "cardId"));
        }
        return WithUser(player, nlohmann::ordered_json::object());
    });
}

}  // namespace pitlune::testing

#endif  // PITLUNE_DEBUG_TOOLS
