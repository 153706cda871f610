// The coherent world's liveries (FixtureGame::WorldLiveries): the player's owned designs and the
// one on his car as the routes leave them, his bucks charged at the content's price.
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureGame.h"

#include <algorithm>
#include <string>

namespace pitlune::testing {

namespace {

// Parses with exceptions off: malformed text gives a discarded value, so callers must test
// is_object() before reading members.
nlohmann::ordered_json LiveryJson(const std::string& text) { return nlohmann::ordered_json::parse(text, nullptr, false); }

// A body that is no object, a missing key and a value that is not a string all give an empty
// string, so callers cannot tell them from an empty one.
std::string LiveryText(const nlohmann::json& body, const char* key) {
    return body.is_object() && body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
}

constexpr const char* kNoColour = "00000000-0000-0000-0000-000000000000";

}  // namespace

// Fills a local world and moves it in at the end, so a sample that is not a JSON object leaves
// worldLiveries as it was. A second call starts again from the samples and drops purchases and the
// equipped design.
void FixtureGame::UseWorldLiveries() {
    const nlohmann::ordered_json sync = LiveryJson(FixtureBackend::SampleReply(syncSample));
    const nlohmann::ordered_json content = LiveryJson(FixtureBackend::SampleReply(contentSample));
    if (!sync.is_object() || !content.is_object()) return;
    WorldLiveries world;
    if (content.contains("liveries") && content["liveries"].is_array()) {
        for (const auto& listed : content["liveries"])
            if (listed.is_object() && listed.contains("id") && listed["id"].is_string()) world.listed[listed["id"].get<std::string>()] = listed;
    }
    const nlohmann::ordered_json info = sync.value("liveryInfo", nlohmann::ordered_json::object());
    if (info.contains("ownedLiveries") && info["ownedLiveries"].is_array()) {
        // Only the ids are kept; WorldLiverySync builds the full entries from the content's
        // listing.
        for (const auto& owned : info["ownedLiveries"])
            if (owned.is_object() && owned.contains("id") && owned["id"].is_string()) world.owned.push_back(owned["id"].get<std::string>());
    }
    world.current = info.value("currentLivery", nlohmann::ordered_json());
    world.user = sync.value("user", nlohmann::ordered_json::object());
    worldLiveries = std::move(world);
}

// An empty result means the path is not handled here. Each refusal comes before the first change,
// so a refused request leaves wallet, owned list and current livery alone.
std::optional<FixtureGame::Reply> FixtureGame::WorldLiveryAnswer(const std::string& path, const nlohmann::json& body) {
    if (!worldLiveries || (path != "api/game/unlocklivery" && path != "api/game/equiplivery_v2")) return std::nullopt;
    WorldLiveries& world = *worldLiveries;
    // One wallet: the crate side's when the world's crates run.
    nlohmann::ordered_json& user = worldCrates ? worldCrates->user : world.user;
    const auto refused = [](int status, const std::string& message) {
        return Reply{status, nlohmann::ordered_json{{"message", message}}.dump()};
    };
    const std::string id = LiveryText(body, "liveryId");
    const auto listed = world.listed.find(id);
    if (listed == world.listed.end()) return refused(400, "No livery " + id + " is listed.");
    const bool owned = std::find(world.owned.begin(), world.owned.end(), id) != world.owned.end();
    if (path == "api/game/unlocklivery") {
        if (owned) return refused(400, "The livery " + id + " is owned already.");
        // A listing without a cost is free. A price equal to the balance passes: 120 bucks at cost
        // 120 leaves 0.
        const int64_t cost = listed->second.value("cost", int64_t{0});
        const int64_t bucks = user.value("hardCurrency", int64_t{0});
        if (bucks < cost) return refused(400, "Not enough bucks for the livery " + id + ".");
        // user is a reference into the chosen wallet, so the charge stays for later requests.
        user["hardCurrency"] = bucks - cost;
        world.owned.push_back(id);
    } else {
        // A free design is everyone's; any other is worn once bought.
        if (!owned && listed->second.value("purchaseType", 0) != 0) return refused(400, "The livery " + id + " is not owned.");
        // Built afresh so no colour of the previous livery carries over; a colour the request
        // leaves out gets kNoColour.
        nlohmann::ordered_json current = nlohmann::ordered_json::object();
        current["liveryId"] = id;
        for (const char* colour : {"liveryColourId", "liveryColourId2", "liveryColourId3"}) {
            const std::string given = LiveryText(body, colour);
            current[colour] = given.empty() ? std::string(kNoColour) : given;
        }
        world.current = std::move(current);
    }
    return Reply{200, nlohmann::ordered_json{{"user", user}}.dump()};
}

// Replaces liveryInfo whole, with just these two members. The charged balance is not written here.
std::string FixtureGame::WorldLiverySync(std::string sync) const {
    if (!worldLiveries) return sync;
    const WorldLiveries& world = *worldLiveries;
    nlohmann::ordered_json owned = nlohmann::ordered_json::array();
    // An owned id the content does not list is left out of the sync but stays in world.owned.
    for (const std::string& id : world.owned)
        if (auto listed = world.listed.find(id); listed != world.listed.end()) owned.push_back(listed->second);
    const nlohmann::ordered_json info{{"ownedLiveries", owned}, {"currentLivery", world.current}};
    return FixtureBackend::WithTopLevelValue(sync, "liveryInfo", info.dump());
}

}  // namespace pitlune::testing
