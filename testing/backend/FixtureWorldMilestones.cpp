// The coherent world's collection milestones on the fixture backend, while the game side is off.
// The world's sync switches the feature on (its server configuration's
// CollectionMilestonesEnabled) and the content carries the season's points table: every rarity
// (1 Common to 4 Legendary) at levels 1 to kWorldPointsLevels earns 5 x rarity x level points,
// except a legendary card's first level (none: a legendary driver comes at level 1). The season's
// track is the world's own, its crate rewards paid as coins (the world's milestone claim opens no
// crate). The player starts with the sync's points and claims; a card upgrade earns the table's
// points for the level the card reached, "api/game/collectionmilestones/claimprize" claims a
// reached milestone of the season and credits its coins and cash to his profile (the crate
// side's wallet) and its cards to his deck, and the debug end-point adds points. Every reply and
// sync carries his points and claims as they stand, so a client that boots again reads them back.
#include "pitlune_config/DebugTools.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureGame.h"

#include <string>

namespace pitlune::testing {

namespace {

nlohmann::ordered_json MilestonesJson(const std::string& text) { return nlohmann::ordered_json::parse(text, nullptr, false); }

FixtureGame::Reply MilestoneRefused(int status, const std::string& message) {
    return {status, nlohmann::ordered_json{{"message", message}}.dump()};
}

std::optional<int64_t> MilestoneInteger(const nlohmann::json& body, const char* key) {
    if (!body.is_object() || !body.contains(key) || !body[key].is_number_integer()) return std::nullopt;
    return body[key].get<int64_t>();
}

// A reward as the world pays it: a crate becomes its coins.
nlohmann::ordered_json MilestonePaidReward(nlohmann::ordered_json reward) {
    if (reward.value("type", -1) != 6) return reward;
    return {{"itemGUID", nullptr}, {"type", 0}, {"amount", FixtureGame::kWorldMilestoneCrateCoins}, {"displayIcon", nullptr}};
}

}  // namespace

void FixtureGame::UseWorldMilestones() {
    const nlohmann::ordered_json sync = MilestonesJson(FixtureBackend::SampleReply(syncSample));
    const nlohmann::ordered_json content = MilestonesJson(FixtureBackend::SampleReply(contentSample));
    if (!sync.is_object() || !content.is_object()) return;
    WorldMilestones world;
    const nlohmann::ordered_json season = sync.value("currentSeason", nlohmann::ordered_json());
    world.season = season.is_object() ? season.value("index", 0) : 0;
    world.milestones = nlohmann::ordered_json::array();
    for (const auto& milestone : content.value("collectionMilestones", nlohmann::ordered_json::array())) {
        if (milestone.value("season", -1) != world.season) continue;
        nlohmann::ordered_json paid = milestone;
        paid["rewards"] = nlohmann::ordered_json::array();
        for (const auto& reward : milestone.value("rewards", nlohmann::ordered_json::array())) paid["rewards"].push_back(MilestonePaidReward(reward));
        world.milestones.push_back(std::move(paid));
    }
    const nlohmann::ordered_json player = sync.value("collectionMilestonePlayerData", nlohmann::ordered_json());
    if (player.is_object()) {
        world.quarnId = player.value("quarnId", std::string());
        world.points = player.value("currentPoints", int64_t{0});
        for (const auto& claimed : player.value("prizeLevelsClaimed", nlohmann::ordered_json::array()))
            world.claimed.push_back(claimed.is_boolean() && claimed.get<bool>());
    }
    world.claimed.resize(world.milestones.size(), false);
    worldMilestones = std::move(world);
}

nlohmann::ordered_json FixtureGame::WorldMilestonesPlayerData() const {
    nlohmann::ordered_json claimed = nlohmann::ordered_json::array();
    for (const bool flag : worldMilestones->claimed) claimed.push_back(flag);
    return {{"quarnId", worldMilestones->quarnId}, {"currentPoints", worldMilestones->points}, {"prizeLevelsClaimed", std::move(claimed)}};
}

std::string FixtureGame::WorldMilestonesContent(std::string content) const {
    if (!worldMilestones) return content;
    // The other seasons' milestones stand as the content gives them.
    nlohmann::ordered_json milestones = nlohmann::ordered_json::array();
    for (const auto& milestone : MilestonesJson(FixtureBackend::TopLevelText(content, "collectionMilestones").value_or("[]")))
        if (milestone.value("season", -1) != worldMilestones->season) milestones.push_back(milestone);
    for (const auto& milestone : worldMilestones->milestones) milestones.push_back(milestone);
    content = FixtureBackend::WithTopLevelValue(content, "collectionMilestones", milestones.dump());
    nlohmann::ordered_json points = nlohmann::ordered_json::array();
    for (int32_t rarity = 1; rarity <= 4; ++rarity) {
        for (int32_t level = rarity == 4 ? 2 : 1; level <= kWorldPointsLevels; ++level)
            points.push_back({{"season", worldMilestones->season}, {"assetLevel", level}, {"rarity", rarity}, {"points", 5 * rarity * level}});
    }
    return FixtureBackend::WithTopLevelValue(content, "collectionPoints", points.dump());
}

std::string FixtureGame::WorldMilestonesSync(std::string sync) const {
    if (!worldMilestones) return sync;
    nlohmann::ordered_json config = MilestonesJson(FixtureBackend::TopLevelText(sync, "configVars").value_or("{}"));
    if (config.is_object()) {
        config["CollectionMilestonesEnabled"] = true;
        sync = FixtureBackend::WithTopLevelValue(sync, "configVars", config.dump());
    }
    return FixtureBackend::WithTopLevelValue(sync, "collectionMilestonePlayerData", WorldMilestonesPlayerData().dump());
}

FixtureGame::Reply FixtureGame::WorldMilestonesUpgrade(Reply upgrade) {
    if (!worldMilestones || upgrade.status != 200) return upgrade;
    nlohmann::ordered_json reply = MilestonesJson(upgrade.body);
    if (!reply.is_object() || !reply.contains("card") || !reply["card"].is_object()) return upgrade;
    const std::string id = reply["card"].value("cardId", std::string());
    const int64_t level = reply["card"].value("level", int64_t{0}) + 1;  // the wire counts from 0
    int64_t rarity = 0;
    const nlohmann::ordered_json content = MilestonesJson(FixtureBackend::SampleReply(contentSample));
    for (const char* list : {"drivers", "carparts"})
        for (const auto& card : content.value(list, nlohmann::ordered_json::array()))
            if (card.value("id", std::string()) == id) rarity = card.value("rarity", int64_t{0});
    const bool inTable = rarity >= 1 && rarity <= 4 && level >= (rarity == 4 ? 2 : 1) && level <= kWorldPointsLevels;
    if (inTable) worldMilestones->points += 5 * rarity * level;
    reply["collectionPlayerData"] = WorldMilestonesPlayerData();
    return Reply{200, reply.dump()};
}

std::optional<FixtureGame::Reply> FixtureGame::WorldMilestonesAnswer(const std::string& path, const nlohmann::json& body) {
    if (!worldMilestones) return std::nullopt;
    WorldMilestones& world = *worldMilestones;
    nlohmann::ordered_json user = worldCrates ? worldCrates->user : MilestonesJson(FixtureBackend::TopLevelText(FixtureBackend::SampleReply(syncSample), "user").value_or("{}"));
#ifdef PITLUNE_DEBUG_TOOLS
    if (path == "debug/api/cards/collectionmilestones/addpoints") {
        const auto points = MilestoneInteger(body, "points");
        if (!points || *points < 1 || *points > 1000000) return MilestoneRefused(400, "The points to add must be 1 to 1000000.");
        world.points += *points;
        return Reply{200, nlohmann::ordered_json{{"user", user}, {"collectionPlayerData", WorldMilestonesPlayerData()}}.dump()};
    }
#endif
    if (path != "api/game/collectionmilestones/claimprize") return std::nullopt;
    const auto index = MilestoneInteger(body, "index");
    const auto season = MilestoneInteger(body, "season");
    if (!index || !season) return MilestoneRefused(400, "The claim needs an integer index and season.");
    if (*season != world.season) return MilestoneRefused(400, "No collection milestones in season " + std::to_string(*season) + ".");
    if (*index < 0 || *index >= static_cast<int64_t>(world.milestones.size()))
        return MilestoneRefused(404, "No collection milestone " + std::to_string(*index) + ".");
    int64_t total = 0;
    for (int64_t i = 0; i <= *index; ++i) total += world.milestones[static_cast<std::size_t>(i)].value("pointsToUnlock", int64_t{0});
    if (world.points < total) return MilestoneRefused(400, "The collection milestone " + std::to_string(*index) + " is not reached.");
    if (world.claimed[static_cast<std::size_t>(*index)]) return MilestoneRefused(400, "The collection milestone " + std::to_string(*index) + " is claimed.");
    world.claimed[static_cast<std::size_t>(*index)] = true;
    const nlohmann::ordered_json rewards = world.milestones[static_cast<std::size_t>(*index)].value("rewards", nlohmann::ordered_json::array());
    nlohmann::ordered_json cards = nlohmann::ordered_json::array();
    for (const auto& reward : rewards) {
        const char* balance = reward.value("type", -1) == 0 ? "softCurrency" : reward.value("type", -1) == 1 ? "hardCurrency" : nullptr;
        if (balance != nullptr) user[balance] = user.value(balance, int64_t{0}) + reward.value("amount", int64_t{0});
        // A driver (3) or car part (4) goes into the deck: a new card at its first level with no
        // spare copy, one held gains the copies.
        const int type = reward.value("type", -1);
        if ((type != 3 && type != 4) || !worldCrates || !reward.contains("itemGUID") || !reward["itemGUID"].is_string()) continue;
        const std::string id = reward["itemGUID"].get<std::string>();
        nlohmann::ordered_json& list = worldCrates->deck[type == 3 ? "drivers" : "carparts"];
        if (!list.is_array()) list = nlohmann::ordered_json::array();
        nlohmann::ordered_json* record = nullptr;
        for (nlohmann::ordered_json& held : list)
            if (held.is_object() && held.value("cardId", std::string()) == id) record = &held;
        if (record == nullptr) {
            list.push_back({{"level", 0}, {"amount", 0}, {"cardId", id}});
        } else {
            (*record)["amount"] = record->value("amount", int64_t{0}) + reward.value("amount", int64_t{0});
        }
        cards.push_back(record != nullptr ? *record : list.back());
    }
    if (worldCrates) worldCrates->user = user;
    nlohmann::ordered_json reply = {{"user", user},
                                    {"collectionPlayerData", WorldMilestonesPlayerData()},
                                    {"rewards", rewards},
                                    {"crateRewards", nlohmann::ordered_json::array()},
                                    {"cardRecords", std::move(cards)},
                                    {"unlockedLiveries", nlohmann::ordered_json::array()}};
    return Reply{200, reply.dump()};
}

}  // namespace pitlune::testing
