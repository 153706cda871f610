/*
 * Answers sprint race, collection milestone and feature race requests through three routes added
 * to the game. Sprint state sits in a SprintBook held by the second route: a player's first use
 * makes an entry with one pending prize, the sync shows it and a claim pays it into the profile.
 * Collection points and claim marks sit in the player's purchased entries instead, where card
 * upgrades add points too. UseCollectionTrack has to be called for the content and sync to carry
 * the milestones, though claims are answered without it. The event's dates are worked out afresh
 * on each request.
 */
#include "testing/backend/FixtureEventRoutes.h"
#include "pitlune_config/DebugTools.h"

#include "testing/backend/FixtureBackend.h"

#include <cctype>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune::testing {
namespace {

// The message may quote text from the request; dumping it through JSON escapes it.
FixtureGame::Reply EventRoutesRefused(int status, const std::string& message) {
    return {status, nlohmann::ordered_json{{"message", message}}.dump()};
}

// A profile without the key, or with a value that is no integer, starts from 0, so a credit to it
// still works.
int64_t Balance(const nlohmann::ordered_json& user, const char* key) {
    return user.contains(key) && user[key].is_number_integer() ? user[key].get<int64_t>() : 0;
}

// A GUID text in its 8-4-4-4-12 form, compared lower-case.
std::optional<std::string> GuidField(const nlohmann::json& body, const char* key) {
    // Static, so the pattern is compiled once and not on each request.
    static const std::regex guid("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}");
    if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return std::nullopt;
    std::string text = body[key].get<std::string>();
    if (!std::regex_match(text, guid)) return std::nullopt;
    // Only the request's side is lowered here, so ids it is compared with have to be written in
    // lower case. The cast keeps a negative char out of tolower, where it would be undefined.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Gives nothing for a missing key, for text such as "2" and for a float such as 2.0, so callers
// can refuse all of them with one test.
std::optional<int64_t> IntField(const nlohmann::json& body, const char* key) {
    if (!body.is_object() || !body.contains(key) || !body[key].is_number_integer()) return std::nullopt;
    return body[key].get<int64_t>();
}

// Writes UTC to the whole second, 20 characters, well within the buffer. gmtime_r fills the local
// tm, so no static buffer is shared between threads.
std::string Iso(std::chrono::system_clock::time_point at) {
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The length test comes first: 32 digits and 4 dashes make 36, with dashes at 8, 13, 18 and 23.
// Digits of either case pass.
bool EventRoutesIsGuidText(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : std::isxdigit(static_cast<unsigned char>(text[i])) == 0) return false;
    }
    return true;
}

// A GUID of the player's id, stable for the fixture's life (the sprint records carry GUIDs). A
// player whose id is GUID text is that GUID, so that the client finds his own row by his id.
std::string PlayerGuid(const std::string& quarnId, const char* tag) {
    // Compares the tag's characters, not its address. Other tags always go through the hash, so a
    // player's bucket never gets the same text as a GUID player id taken over here.
    if (std::string_view(tag) == "user" && EventRoutesIsGuidText(quarnId)) return quarnId;
    // The tag is hashed with the id, so one player's "user" and "bucket" texts differ. std::hash
    // promises equal results only within one run of the program, so these GUIDs must not be stored
    // for another run.
    const std::size_t hash = std::hash<std::string>{}(quarnId + tag);
    char text[40];
    // The low 32 bits fill the first group and 48 bits from bit 16 up fill the last. A hash of
    // 0x1122334455667788 gives 55667788-0000-4000-8000-112233445566. That is 36 characters in the
    // form GuidField accepts, so a client can send it back.
    std::snprintf(text, sizeof text, "%08x-0000-4000-8000-%012llx", static_cast<unsigned>(hash & 0xffffffffu),
                  static_cast<unsigned long long>((hash >> 16) & 0xffffffffffffull));
    return text;
}

// Type 0 is the kind that Credit adds to "softCurrency"; type 6, used for crates below, is left
// alone there.
nlohmann::ordered_json CoinReward(int64_t amount) {
    return {{"itemGUID", nullptr}, {"type", 0}, {"amount", amount}, {"displayIcon", nullptr}};
}

// Sprint state by player id, held for the life of the route. registered concerns the running
// event, while pending holds prizes of a past one, so a prize can be claimed without registering.
struct SprintBook {
    struct Entry {
        bool registered = false;
        std::vector<nlohmann::ordered_json> pending;  // SprintRacePendingPrizeDTO objects
    };
    std::map<std::string, Entry> players;
    // Read when an entry is first made, so it has to be set before the first call of Of; null
    // means a coin prize.
    const FixtureGame* game = nullptr;

    // The prize is fixed on a player's first use: setting sprintPrizeCrateId afterwards does not
    // change a prize already pending. Because only a new entry gets one, a claimed prize does not
    // come back.
    Entry& Of(const std::string& quarnId) {
        auto [at, made] = players.try_emplace(quarnId);
        if (made) {
            const bool crate = game != nullptr && !game->sprintPrizeCrateId.empty();
            const nlohmann::ordered_json prize =
                crate ? nlohmann::ordered_json{{"itemGUID", game->sprintPrizeCrateId}, {"type", 6}, {"amount", 1}, {"displayIcon", nullptr}}
                      : CoinReward(kFixtureSprintPrizeCoins);
            at->second.pending.push_back({{"bucketId", kFixtureSprintPastBucketId},
                                          {"userId", PlayerGuid(quarnId, "user")},
                                          {"eventId", kFixtureSprintPastEventId},
                                          {"finalScore", 420},
                                          {"leaderboardPosition", 2},
                                          {"numEntrants", 4},
                                          {"prizes", nlohmann::ordered_json::array({prize})}});
        }
        return at->second;
    }
};

// The player's series as the profile holds it.
int64_t SprintPlayerSeries(const FixtureGame::Player& player) {
    // A profile without an integer series counts as series 0.
    const auto at = player.user.find("currentSeries");
    return at != player.user.end() && at->is_number_integer() ? at->get<int64_t>() : 0;
}

// The bucket series of a player's entry: the player's own step above the three common ones.
int64_t SprintBucketSeries(const FixtureGame::Player& player) {
    // Uses the same comparison as SprintEvent, so a series above kFixtureSprintBucketSeries leads
    // to the extra step made there and lower ones share the common bucket series.
    const int64_t series = SprintPlayerSeries(player);
    return series > kFixtureSprintBucketSeries ? series : kFixtureSprintBucketSeries;
}

// The running event: prize steps for series 0 to 2, and one more for a player in a higher
// series (the top step's goal and prize), so that any player can be entered.
// A step's rewards: the game's step crates when it has them (first to third place), else coins.
nlohmann::ordered_json SprintStepRewards(const FixtureGame* game, int64_t coins) {
    // With crates set, every step gets the same list, one reward for each crate id, and the coins
    // amount is not used.
    if (game == nullptr || game->sprintStepCrateIds.empty()) return nlohmann::ordered_json::array({CoinReward(coins)});
    nlohmann::ordered_json rewards = nlohmann::ordered_json::array();
    for (const std::string& crate : game->sprintStepCrateIds) {
        rewards.push_back({{"itemGUID", crate}, {"type", 6}, {"amount", 1}, {"displayIcon", nullptr}});
    }
    return rewards;
}

// Steps 0, 1 and 2 ask 100, 250 and 500 points and, without crates, pay 1000, 2000 and 3000 coins.
// The list depends on the player, so two players may see different steps of the same event.
nlohmann::ordered_json SprintEvent(int64_t playerSeries, const FixtureGame* game) {
    const auto now = std::chrono::system_clock::now();
    nlohmann::ordered_json steps = nlohmann::ordered_json::array();
    const int64_t points[] = {100, 250, 500};
    for (int64_t i = 0; i < 3; ++i) {
        steps.push_back({{"index", i},
                         {"dataVersion", 1},
                         {"requiredSprintRacePoints", points[i]},
                         {"sprintRaceRewards", SprintStepRewards(game, 1000 * (i + 1))}});
    }
    // The extra step's index is the player's own series, so indexes can have a gap: a player in
    // series 5, when that is above the bucket series, sees 0, 1, 2 and 5.
    if (playerSeries > kFixtureSprintBucketSeries) {
        steps.push_back({{"index", playerSeries},
                         {"dataVersion", 1},
                         {"requiredSprintRacePoints", points[2]},
                         {"sprintRaceRewards", SprintStepRewards(game, 3000)}});
    }
    // The dates move with the clock, from an hour ago to seven days ahead, so the event is running
    // at every request and never ends. The bucket size of 4 matches Leaderboard's player and three
    // bots; change them together.
    return {{"bucketSize", 4},
            {"prizeDefinitions", std::move(steps)},
            {"id", kFixtureSprintEventId},
            {"version", 1},
            {"startDate", Iso(now - std::chrono::hours(1))},
            {"endDate", Iso(now + std::chrono::hours(24 * 7))},
            {"name", "Fixture Sprint"},
            {"description", "The fixture's running sprint event"},
            {"eventType", 0},
            {"state", 1}};
}

// The bucket id is derived as in Leaderboard, so the entry and its rows name the same bucket
// without storing it.
nlohmann::ordered_json EntryOf(const std::string& quarnId) {
    return {{"quarnId", PlayerGuid(quarnId, "user")},
            {"eventId", kFixtureSprintEventId},
            {"bucketId", PlayerGuid(quarnId, "bucket")},
            {"entryDateTime", Iso(std::chrono::system_clock::now())},
            {"region", "GB"},
            {"socialId", nullptr},
            {"displayName", quarnId}};
}

// The player's bucket: the player first at 0 points, then three bots.
nlohmann::ordered_json Leaderboard(const std::string& quarnId) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    const std::string bucket = PlayerGuid(quarnId, "bucket");
    rows.push_back({{"quarnId", PlayerGuid(quarnId, "user")}, {"bucketId", bucket}, {"eventScore", 0},
                    {"socialName", quarnId}, {"isFake", false}});
    for (int bot = 1; bot <= 3; ++bot) {
        // The suffix keeps a bot's id from being GUID text, since "o" and "t" are no hex digits,
        // so it is hashed even when the player's own id is a GUID. The rows thus keep their ids
        // from one request to the next.
        rows.push_back({{"quarnId", PlayerGuid(quarnId + "-bot" + std::to_string(bot), "user")}, {"bucketId", bucket},
                        {"eventScore", 0}, {"socialName", "Bot " + std::to_string(bot)}, {"isFake", true}});
    }
    return rows;
}

// Shows the event and the pending prizes to any player; registering only fills in the entry,
// bucket series and leaderboard. Until then the entry is null, from a default json value, and the
// lists are empty arrays.
nlohmann::ordered_json SprintInfo(const FixtureGame::Player& player, const SprintBook::Entry& entry, const FixtureGame* game) {
    const std::string& quarnId = player.quarnId;
    nlohmann::ordered_json info;
    info["sprintRace"] = SprintEvent(SprintPlayerSeries(player), game);
    info["sprintRacePlayerData"] = entry.registered ? EntryOf(quarnId) : nlohmann::ordered_json();
    info["sprintRaceBucketSeriesIndex"] = entry.registered ? SprintBucketSeries(player) : 0;
    info["sprintRaceLeaderboardEntries"] = entry.registered ? Leaderboard(quarnId) : nlohmann::ordered_json::array();
    info["sprintRaceAllEventPlayerData"] =
        entry.registered ? nlohmann::ordered_json::array({EntryOf(quarnId)}) : nlohmann::ordered_json::array();
    info["sprintRacePendingEventPrizes"] = entry.pending;
    return info;
}

// Pays types 0 and 1 and passes over the rest, so a crate changes no balance here and the claim
// route credits its coins itself. A reward without a type reads as -1 and pays nothing.
void Credit(FixtureGame::Player& player, const nlohmann::ordered_json& rewards) {
    for (const auto& reward : rewards) {
        const int type = reward.value("type", -1);
        const int64_t amount = reward.value("amount", int64_t{0});
        if (type == 0) player.user["softCurrency"] = Balance(player.user, "softCurrency") + amount;
        if (type == 1) player.user["hardCurrency"] = Balance(player.user, "hardCurrency") + amount;
    }
}

// Shared by the claim and FixtureCollectionPlayerData, so both look at the same entry; milestone 0
// is "collection.claimed.0".
std::string ClaimKey(int64_t index) { return "collection.claimed." + std::to_string(index); }

// The content's "collectionMilestones": the claims' season and the one before it, each
// milestone worth its coins; and "collectionPoints": per season, rarity (1 to 4) and level, the
// rarity times the level (levels 1 to 3 in the claims' season, 1 and 2 before it).
nlohmann::ordered_json CollectionTrackContent() {
    nlohmann::ordered_json milestones = nlohmann::ordered_json::array();
    // Milestone indexes start at 0 again in each season, so only season and index together name
    // one.
    for (int32_t i = 0; i < kFixtureCollectionPreviousSeasonMilestones; ++i) {
        milestones.push_back({{"index", i},
                              {"pointsToUnlock", kFixtureCollectionPreviousSeasonStep},
                              {"rewards", nlohmann::ordered_json::array({CoinReward(kFixtureCollectionPrizeCoins)})},
                              {"season", kFixtureCollectionSeason - 1}});
    }
    for (size_t i = 0; i < std::size(kFixtureCollectionSteps); ++i) {
        milestones.push_back({{"index", i},
                              {"pointsToUnlock", kFixtureCollectionSteps[i]},
                              {"rewards", nlohmann::ordered_json::array({CoinReward(kFixtureCollectionPrizeCoins)})},
                              {"season", kFixtureCollectionSeason}});
    }
    nlohmann::ordered_json points = nlohmann::ordered_json::array();
    for (const int32_t season : {kFixtureCollectionSeason - 1, kFixtureCollectionSeason}) {
        // This gives 8 rows for the earlier season and 12 for the claims' season; rarity 3 at
        // level 2 is worth 6 points.
        const int32_t levels = season == kFixtureCollectionSeason ? 3 : 2;
        for (int32_t rarity = 1; rarity <= 4; ++rarity) {
            for (int32_t level = 1; level <= levels; ++level) {
                points.push_back({{"season", season}, {"assetLevel", level}, {"rarity", rarity}, {"points", rarity * level}});
            }
        }
    }
    return {{"collectionMilestones", std::move(milestones)}, {"collectionPoints", std::move(points)}};
}

}  // namespace

// The position in the claimed list is the milestone's index. The points are a running total that
// claims do not reduce. The player is not const because the entries are read through operator[].
nlohmann::ordered_json FixtureCollectionPlayerData(FixtureGame::Player& player) {
    nlohmann::ordered_json claimed = nlohmann::ordered_json::array();
    for (size_t i = 0; i < std::size(kFixtureCollectionSteps); ++i) claimed.push_back(player.purchased[ClaimKey(i)] > 0);
    return {{"quarnId", player.quarnId},
            {"currentPoints", player.purchased["collection.points"]},
            {"prizeLevelsClaimed", std::move(claimed)}};
}

// Turns on the content route's milestones and adds the sync sections that go with them, so
// content, sync and claims agree on kFixtureCollectionSeason. Each section returns JSON text, not
// a json value.
void FixtureGame::UseCollectionTrack() {
    collectionTrack = true;
    syncSections["currentSeason"] = [](const std::string&) {
        return nlohmann::ordered_json{{"index", kFixtureCollectionSeason}, {"startDate", "2024-06-05T17:14:26Z"}, {"seasonStage", nullptr}}
            .dump();
    };
    // Read on the server's thread under the fixture's lock, as every route is.
    syncSections["collectionMilestonePlayerData"] = [this](const std::string& quarnId) {
        // Looks the player up without making one; a player not known yet gets the JSON text null.
        auto player = players.find(quarnId);
        return player == players.end() ? std::string("null") : FixtureCollectionPlayerData(player->second).dump();
    };
}

void FixtureGame::RegisterEventRoutes() {
    routes.push_back([this](const std::string& method, const std::string& path, const std::string&, const nlohmann::json&,
                            const nlohmann::json&) -> std::optional<Reply> {
        // Without the collection track this route gives no answer, so the request is left to
        // whatever else serves the content.
        if (!collectionTrack || method != "GET" || path != "api/content/latest_v2") return std::nullopt;
        std::string content = FixtureBackend::SampleReply("content_latest.json");
        const nlohmann::ordered_json track = CollectionTrackContent();
        // The keys of track are the names of the top-level content values to set, so a section
        // added in CollectionTrackContent needs no change here.
        for (const auto& [key, value] : track.items()) {
            content = FixtureBackend::WithTopLevelValue(content, key, value.dump());
        }
        // Dumping turns the hash into JSON text, with quotes and escapes if it is a string, as the
        // other values set here already are.
        if (contentHash) content = FixtureBackend::WithTopLevelValue(content, "globalhash", nlohmann::json(*contentHash).dump());
        return Reply{200, content};
    });
    auto sprints = std::make_shared<SprintBook>();
    // Set before any request can reach the book, since making an entry reads the game's crate id.
    sprints->game = this;
    routes.push_back([this, sprints](const std::string& method, const std::string& path, const std::string& bearer,
                                     const nlohmann::json& body, const nlohmann::json& claims) -> std::optional<Reply> {
        const bool sprintPath = path == "api/game/sprintrace/register" || path == "api/game/sprintrace/claimprize" ||
                                (method == "GET" && path == "api/game/sprintrace/player/sync_v2");
#ifdef PITLUNE_DEBUG_TOOLS
        const bool collectionPath = path == "api/game/collectionmilestones/claimprize" ||
                                    path == "debug/api/cards/collectionmilestones/addpoints";
#else
        const bool collectionPath = path == "api/game/collectionmilestones/claimprize";
#endif
        if (!sprintPath && !collectionPath) return std::nullopt;
        // Reached only for this route's own paths, so other requests pass by without a player
        // lookup.
        Player& player = PlayerOf(bearer, claims);
        // The method needs no second look: sprintPath lets this path in for GET only.
        if (path == "api/game/sprintrace/player/sync_v2") {
            return WithUser(player, {{"sprintRaceInfo", SprintInfo(player, sprints->Of(player.quarnId), sprints->game)}});
        }
        if (path == "api/game/sprintrace/register") {
            const auto event = GuidField(body, "eventId");
            if (!event) return EventRoutesRefused(400, "The registration names no eventId GUID.");
            if (*event != kFixtureSprintEventId) return EventRoutesRefused(404, "No running sprint event " + *event + ".");
            SprintBook::Entry& entry = sprints->Of(player.quarnId);
            // One flag is enough because kFixtureSprintEventId is the only event that gets this
            // far. A second registration is refused and leaves the first in place.
            if (entry.registered) return EventRoutesRefused(400, "Already registered for the sprint event " + *event + ".");
            entry.registered = true;
            return WithUser(player, {{"playerData", EntryOf(player.quarnId)},
                                     {"bucketSeries", SprintBucketSeries(player)},
                                     {"leaderboardEntries", Leaderboard(player.quarnId)}});
        }
        if (path == "api/game/sprintrace/claimprize") {
            const auto event = GuidField(body, "eventId");
            const auto bucket = GuidField(body, "bucketId");
            if (!event || !bucket) return EventRoutesRefused(400, "The claim needs an eventId and a bucketId GUID.");
            SprintBook::Entry& entry = sprints->Of(player.quarnId);
            for (auto prize = entry.pending.begin(); prize != entry.pending.end(); ++prize) {
                // Both ids must match, so the right event with another bucket pays nothing and
                // ends in the 404 below.
                if ((*prize)["eventId"] != *event || (*prize)["bucketId"] != *bucket) continue;
                // Moved out before the erase, which destroys the element and makes the loop's
                // iterator invalid; every path from here returns without another step of the loop.
                // As the prize is gone from pending, repeating the claim gives 404 and pays
                // nothing more.
                nlohmann::ordered_json claimed = std::move(*prize);
                entry.pending.erase(prize);
                Credit(player, claimed["prizes"]);
                nlohmann::ordered_json reply;
                reply["prize"] = claimed;
                reply["rewards"] = claimed["prizes"];
                reply["crateRewards"] = nlohmann::ordered_json::array();
                // A crate prize is opened at the server: its record, with the coins inside credited.
                for (const auto& reward : claimed["prizes"]) {
                    // Coin prizes were already paid by Credit and are skipped here, so nothing is
                    // credited twice. For a crate the player receives sprintPrizeCrateCoins, read
                    // at claim time.
                    if (reward.value("type", -1) != 6 || sprintPrizeCrateId.empty()) continue;
                    const nlohmann::ordered_json coins = CoinReward(sprintPrizeCrateCoins);
                    reply["crateRewards"].push_back({{"crateId", reward["itemGUID"]},
                                                     {"rewards", nlohmann::ordered_json::array({coins})},
                                                     {"rareCardCount", 0},
                                                     {"epicCardCount", 0}});
                    player.user["softCurrency"] = Balance(player.user, "softCurrency") + sprintPrizeCrateCoins;
                }
                reply["cardRecords"] = nlohmann::ordered_json::array();
                // Copied after the erase, so the list holds only what is still to be claimed.
                reply["sprintRacePendingEventPrizes"] = entry.pending;
                return WithUser(player, std::move(reply));
            }
            return EventRoutesRefused(404, "No pending sprint prize of event " + *event + " in bucket " + *bucket + ".");
        }
#ifdef PITLUNE_DEBUG_TOOLS
        if (path == "debug/api/cards/collectionmilestones/addpoints") {
            const auto points = IntField(body, "points");
            // The upper bound also keeps the cast to int below from losing digits.
            if (!points || *points < 1 || *points > 1000000) return EventRoutesRefused(400, "The points to add must be 1 to 1000000.");
            player.purchased["collection.points"] += static_cast<int>(*points);
            return WithUser(player, {{"collectionPlayerData", FixtureCollectionPlayerData(player)}});
        }
#endif
        // Only the milestone claim gets here, as every other path let in above has returned.
        const auto index = IntField(body, "index");
        const auto season = IntField(body, "season");
        if (!index || !season) return EventRoutesRefused(400, "The claim needs an integer index and season.");
        // Earlier-season milestones appear in the content but cannot be claimed; only the current
        // season has claim marks.
        if (*season != kFixtureCollectionSeason) {
            return EventRoutesRefused(400, "No collection milestones in season " + std::to_string(*season) + ".");
        }
        // This has to come before the sum, which uses the index to read kFixtureCollectionSteps.
        if (*index < 0 || *index >= static_cast<int64_t>(std::size(kFixtureCollectionSteps))) {
            return EventRoutesRefused(404, "No collection milestone " + std::to_string(*index) + ".");
        }
        // Each step counts from the one before, so a milestone needs the sum up to and including
        // its own. If the steps were 5, 10 and 15, index 2 would need 30 points. Earlier
        // milestones need not be claimed first.
        int64_t total = 0;
        for (int64_t i = 0; i <= *index; ++i) total += kFixtureCollectionSteps[i];
        if (player.purchased["collection.points"] < total) {
            return EventRoutesRefused(400, "The collection milestone " + std::to_string(*index) + " is not reached.");
        }
        // A reference to the stored mark, so setting it to 1 records the claim and the player data
        // built for the reply already shows it. The points stay as they are and still count
        // towards later milestones.
        int& claimedBefore = player.purchased[ClaimKey(*index)];
        if (claimedBefore > 0) return EventRoutesRefused(400, "The collection milestone " + std::to_string(*index) + " is claimed.");
        claimedBefore = 1;
        const nlohmann::ordered_json rewards = nlohmann::ordered_json::array({CoinReward(kFixtureCollectionPrizeCoins)});
        Credit(player, rewards);
        return WithUser(player, {{"collectionPlayerData", FixtureCollectionPlayerData(player)},
                                 {"rewards", rewards},
                                 {"crateRewards", nlohmann::ordered_json::array()},
                                 {"cardRecords", nlohmann::ordered_json::array()},
                                 {"unlockedLiveries", nlohmann::ordered_json::array()}});
    });
    // The feature race claims: the fixture grants no feature race rewards, so each claim is
    // answered at once with empty lists (an answer without "rewards" would have the client
    // claim again every 5 s, six times).
    routes.push_back([this](const std::string&, const std::string& path, const std::string& bearer,
                            const nlohmann::json& body, const nlohmann::json& claims) -> std::optional<Reply> {
        const bool claimAll = path == "api/game/featureraces/claimallpendingrewards";
        if (!claimAll && path != "api/game/featureraces/claimrewards") return std::nullopt;
        nlohmann::ordered_json reply;
        if (!claimAll) {
            // A single claim must name a non-empty race id and a tier of 0 or more. Claiming
            // everything reads no body at all, and only the single claim's reply carries
            // "updatedProgressEntries".
            const auto tier = IntField(body, "difficultyIndex");
            const bool named = body.is_object() && body.contains("featureRaceId") && body["featureRaceId"].is_string() &&
                               !body["featureRaceId"].get<std::string>().empty();
            if (!named || !tier || *tier < 0) {
                return EventRoutesRefused(400, "The claim needs a featureRaceId and a difficultyIndex of 0 or more.");
            }
            reply["updatedProgressEntries"] = nlohmann::ordered_json::array();
        }
        // Made as arrays explicitly, since an unset json value would be sent as null and not as an
        // empty list.
        reply["rewards"] = nlohmann::ordered_json::array();
        reply["crateRewards"] = nlohmann::ordered_json::array();
        reply["cardRecords"] = nlohmann::ordered_json::array();
        // The player is looked up only here, after the checks, so a refused claim never gets that
        // far.
        return WithUser(PlayerOf(bearer, claims), std::move(reply));
    });
}

}  // namespace pitlune::testing
