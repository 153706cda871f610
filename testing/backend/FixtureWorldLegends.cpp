// The coherent world with its legendary drivers open on the fixture backend: no wins are still
// needed to unlock them, the world player lacks the season's last legendary driver, whom the
// season's first collection milestone awards ahead of its other rewards, and holds the one before
// him at level 2 with more copies than level 3 takes. A legendary driver's upgrade costs legacy
// points (150 for each level from the first, more than the player holds), both in the content the
// client reads and in the world's upgrade route. The store's special offers open with the missing
// driver for premium currency (so the offers' popup opens over home). The milestone's claim puts
// the driver in the deck (FixtureWorldMilestones.cpp), which the sync serves as it stands, so a
// client that boots again reads him back.
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureGame.h"

#include <string>
#include <vector>

namespace pitlune::testing {

namespace {

nlohmann::ordered_json LegendsJson(const std::string& text) { return nlohmann::ordered_json::parse(text, nullptr, false); }

constexpr int64_t kLegendaryRarity = 4;
constexpr int64_t kDriverReward = 3;  // the wire's reward type of a driver card

}  // namespace

void FixtureGame::UseWorldLegends(int64_t winsToUnlock) {
    if (!worldCrates || !worldMilestones) return;
    const nlohmann::ordered_json content = LegendsJson(FixtureBackend::SampleReply(contentSample));
    if (!content.is_object() || !content.contains("drivers") || !content["drivers"].is_array()) return;
    // The season's legendary drivers in the content's order.
    std::vector<std::string> legendary;
    for (const nlohmann::ordered_json& driver : content["drivers"]) {
        if (driver.value("season", int64_t{-1}) == worldMilestones->season && driver.value("rarity", int64_t{0}) == kLegendaryRarity)
            legendary.push_back(driver.value("id", std::string()));
    }
    if (legendary.size() < 2) return;
    WorldLegends legends;
    legends.missingDriver = legendary.back();
    legends.winsToUnlock = winsToUnlock;
    legends.upgradableDriver = legendary[legendary.size() - 2];
    // The deck: the last one gone, the one before him at level 2 (the wire counts from 0) with
    // four copies, more than level 3 takes.
    nlohmann::ordered_json& deck = worldCrates->deck;
    if (!deck.contains("drivers") || !deck["drivers"].is_array()) deck["drivers"] = nlohmann::ordered_json::array();
    nlohmann::ordered_json kept = nlohmann::ordered_json::array();
    bool upgradableHeld = false;
    for (nlohmann::ordered_json& record : deck["drivers"]) {
        const std::string id = record.is_object() ? record.value("cardId", std::string()) : std::string();
        if (id == legends.missingDriver) continue;
        if (id == legends.upgradableDriver) {
            record["level"] = 1;
            record["amount"] = 4;
            upgradableHeld = true;
        }
        kept.push_back(std::move(record));
    }
    if (!upgradableHeld) kept.push_back({{"level", 1}, {"amount", 4}, {"cardId", legends.upgradableDriver}});
    deck["drivers"] = std::move(kept);
    // The season's first milestone awards the missing driver first (the claim's award names its
    // first reward).
    if (!worldMilestones->milestones.empty()) {
        nlohmann::ordered_json& first = worldMilestones->milestones[0];
        nlohmann::ordered_json rewards = nlohmann::ordered_json::array();
        rewards.push_back({{"itemGUID", legends.missingDriver}, {"type", kDriverReward}, {"amount", 1}, {"displayIcon", nullptr}});
        for (const nlohmann::ordered_json& reward : first.value("rewards", nlohmann::ordered_json::array())) rewards.push_back(reward);
        first["rewards"] = std::move(rewards);
    }
    worldLegends = std::move(legends);
}

std::string FixtureGame::WorldLegendsContent(std::string content) const {
    if (!worldLegends) return content;
    nlohmann::ordered_json drivers = LegendsJson(FixtureBackend::TopLevelText(content, "drivers").value_or("[]"));
    if (!drivers.is_array()) return content;
    // Each level of a legendary driver that has an upgrade costs its legacy points.
    for (nlohmann::ordered_json& driver : drivers) {
        if (!driver.is_object() || driver.value("rarity", int64_t{0}) != kLegendaryRarity) continue;
        if (!driver.contains("driverStatsPerLevel") || !driver["driverStatsPerLevel"].is_array()) continue;
        int64_t index = 0;
        for (nlohmann::ordered_json& level : driver["driverStatsPerLevel"]) {
            if (level.is_object() && level.value("cardsToUpgrade", int64_t{0}) > 0) level["legacyPointsToUpgrade"] = worldLegends->legacyPointsPerLevel * index;
            ++index;
        }
    }
    return FixtureBackend::WithTopLevelValue(content, "drivers", drivers.dump());
}

std::string FixtureGame::WorldLegendsSync(std::string sync) const {
    if (!worldLegends) return sync;
    // The store's special offer: the missing driver for premium currency, running around the
    // world's moment (the acquisition popup's store button goes to it).
    nlohmann::ordered_json offers = LegendsJson(FixtureBackend::TopLevelText(sync, "offers").value_or("[]"));
    if (!offers.is_array()) offers = nlohmann::ordered_json::array();
    nlohmann::ordered_json offer = offers.empty() ? nlohmann::ordered_json::object() : offers[0];
    offer["id"] = "offer-legend";
    offer["name"] = "Legendary Driver";
    offer["description"] = "A legendary driver for your team.";
    offer["maxClaims"] = 1;
    offer["softCurrency1Cost"] = 0;
    offer["hardCurrency1Cost"] = 900;
    offer["nonDiscountedCost"] = 1200;
    offer["startDate"] = "2026-06-14T12:00:00Z";
    offer["expiryDate"] = "2026-06-21T12:00:00Z";
    offer["duration"] = 604800;
    offer["priority"] = 0;
    offer["rewards"] = nlohmann::ordered_json::array({{{"itemGUID", worldLegends->missingDriver}, {"type", kDriverReward}, {"amount", 1}, {"displayIcon", nullptr}}});
    offer["internalName"] = "Legendary offer";
    offers.insert(offers.begin(), offer);
    sync = FixtureBackend::WithTopLevelValue(sync, "offers", offers.dump());
    return FixtureBackend::WithTopLevelValue(sync, "winsRemainingToUnlockLegendaryDrivers", std::to_string(worldLegends->winsToUnlock));
}

void FixtureGame::WorldLegendsRoundup(nlohmann::ordered_json& body, std::optional<bool> reportedWon) {
    if (!worldLegends) return;
    if (reportedWon && (*reportedWon || worldLegends->everyRaceCounts) && worldLegends->winsToUnlock > 0) --worldLegends->winsToUnlock;
    body["winsRemainingToUnlockLegendaryDrivers"] = worldLegends->winsToUnlock;
}

}  // namespace pitlune::testing
