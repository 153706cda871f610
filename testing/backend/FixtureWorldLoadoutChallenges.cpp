// The coherent world whose race weekend's tiers each carry three loadout challenges, one per stage
// (qualifying, opening, all-out), on the fixture backend. Each asks for the world player's first
// driver card at its first level, so the player meets it with the loadout he holds, and pays
// coins; the all-out one also raises the drivers' stats. The sync's event carries them in every
// tier, as the race weekend's own data does.
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureGame.h"

#include <string>

namespace pitlune::testing {

namespace {

// The world player's first driver card (the world's deck holds him at his first level).
constexpr const char* kWorldChallengeDriver = "7e73e2bd-4706-51b1-8e30-6330be86bbf1";
constexpr int64_t kDriverCardType = 1;  // the wire's card type of a driver
constexpr int64_t kSoftCurrencyReward = 0;  // the wire's reward type of coins

nlohmann::ordered_json WorldChallenge(const std::string& name, int64_t coins) {
    nlohmann::ordered_json challenge;
    challenge["name"] = name;
    challenge["description"] = name + ": race with your first driver in your loadout.";
    challenge["theme"] = "Volt";
    challenge["winnerOnly"] = false;
    challenge["requiresAll"] = false;
    challenge["requirements"] = nlohmann::ordered_json::array(
        {{{"cardId", kWorldChallengeDriver}, {"minLevel", 0}, {"rarity", 0}, {"cardType", kDriverCardType}}});
    challenge["driverStatsBonus"] = nullptr;
    challenge["carPartStatsBonus"] = nullptr;
    challenge["rewards"] = nlohmann::ordered_json::array(
        {{{"itemGUID", nullptr}, {"type", kSoftCurrencyReward}, {"amount", coins}, {"displayIcon", nullptr}}});
    challenge["pitPassTrophies"] = nullptr;
    return challenge;
}

}  // namespace

std::string FixtureGame::WorldLoadoutChallengesSync(std::string sync) const {
    if (!worldLoadoutChallenges) return sync;
    nlohmann::ordered_json events = nlohmann::ordered_json::parse(FixtureBackend::TopLevelText(sync, "gpEvents").value_or("null"), nullptr, false);
    if (!events.is_array()) return sync;
    for (nlohmann::ordered_json& event : events) {
        if (!event.is_object() || !event.contains("difficultyTiers") || !event["difficultyTiers"].is_array()) continue;
        for (nlohmann::ordered_json& tier : event["difficultyTiers"]) {
            if (!tier.is_object()) continue;
            const int64_t coins = 1000 * (tier.value("index", int64_t{0}) + 1);
            tier["loadoutChallenges"] = nlohmann::ordered_json::array(
                {WorldChallenge("Qualifying Dash", coins), WorldChallenge("Volt Sprint", coins), WorldChallenge("Final Push", 2 * coins)});
        }
    }
    return FixtureBackend::WithTopLevelValue(sync, "gpEvents", events.dump());
}

}  // namespace pitlune::testing
