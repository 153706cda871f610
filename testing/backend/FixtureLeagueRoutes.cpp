/*
 * Plays a fake weekly league for tests: a bucket of bots plus one player whose finishing place the
 * setup fixes in advance. The game's routes and sync sections call into FixtureLeague, which
 * derives the league's phase from the time passed in, so nothing runs in the background. A player
 * is entered on first contact, may register until the league ends, and can claim prizes once the
 * award delay has passed. The mutex guards the setup, the per-player states and the claim log; the
 * private helpers expect the caller to hold it. Helpers in the anonymous namespace build the JSON,
 * so polls, sync and claims agree.
 */
#include "testing/backend/FixtureLeagueRoutes.h"

#include "testing/backend/FixtureBackend.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iterator>
#include <memory>

namespace pitlune::testing {
namespace {

// Reward types as they appear in the JSON; the claim reads them back to decide what to change on
// the user.
constexpr int kSoftCurrency = 0, kCrate = 6, kDivisionChange = 9;
// League states: running until the end, awarding from the end through the award delay, scheduling
// for the next league shown after that.
constexpr int kScheduling = 0, kRunning = 1, kAwarding = 2;
// Seconds in a day, 64-bit so that sums with timestamps stay 64-bit.
constexpr int64_t kDay = 24 * 3600;
constexpr const char* kLeaguePrefix = "api/game/league/weeklyleague/";

using Json = nlohmann::ordered_json;

// Messages may carry text from the request, so the body is built as JSON, whose dump escapes
// quotes in it.
FixtureGame::Reply LeagueRoutesRefused(int status, const std::string& message) { return {status, Json{{"message", message}}.dump()}; }

// Formats Unix seconds as UTC, so 0 gives 1970-01-01T00:00:00Z whatever the machine's time zone.
// gmtime_r fills a local struct rather than the shared one gmtime returns.
std::string Iso(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Gives an empty string for a body that is no object, a missing key or a value that is not a
// string, so callers can compare the result without further checks. The contains test must come
// first: [] on a const json may not be used with an absent key.
std::string TextOf(const nlohmann::json& body, const char* key) {
    return body.is_object() && body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
}

// A missing or non-integer value counts as 0, which lets the claim add to a balance the profile
// does not hold yet.
int64_t Balance(const Json& user, const char* key) {
    return user.contains(key) && user[key].is_number_integer() ? user[key].get<int64_t>() : 0;
}

// Divisions are numbered from 0, so the highest is kFixtureLeagueDivisions - 1 and has nowhere to
// promote to; likewise division 0 has no relegation.
int32_t PromotionSlots(int32_t division) { return division < kFixtureLeagueDivisions - 1 ? kFixtureLeagueZoneSlots : 0; }
int32_t RelegationSlots(int32_t division) { return division > 0 ? kFixtureLeagueZoneSlots : 0; }

// A null item becomes JSON null in itemGUID; the pointer is tested because a json string cannot be
// built from a null pointer.
Json Reward(int type, const char* item, int64_t amount) {
    return Json{{"itemGUID", item == nullptr ? Json() : Json(item)}, {"type", type}, {"amount", amount}, {"displayIcon", nullptr}};
}

// The two thresholds are numbers of slots, from the same functions DivisionChange uses, so the
// advertised zones match the rewards paid.
Json PrizeDefinition(int32_t division) {
    Json tiers = Json::array();
    for (const FixtureLeagueTier& tier : kFixtureLeaguePrizeTiers) {
        Json prizes = Json::array();
        if (tier.crate) prizes.push_back(Reward(kCrate, kFixtureLeagueCrateId, 1));
        prizes.push_back(Reward(kSoftCurrency, nullptr, tier.coins));
        tiers.push_back(Json{{"width", tier.width}, {"prizes", prizes}});
    }
    return Json{{"index", division},
                {"name", "Division " + std::to_string(division)},
                {"promotionThreshold", PromotionSlots(division)},
                {"demotionThreshold", RelegationSlots(division)},
                {"dataVersion", 4},
                {"prizeTiers", tiers},
                {"firstPlaceCrate", nullptr},
                {"secondPlaceCrate", nullptr},
                {"thirdPlaceCrate", nullptr},
                {"rewardBracketCrate", nullptr},
                {"rewardBracketSize", nullptr}};
}

// The content's form of a division: the prize definition's fields merged after two of its own. The
// multiplier grows by 2.5 per division, so division 4 has 110.0.
Json DivisionRecord(int32_t division) {
    Json record = Json{{"version", 1}, {"bonusCardMultiplier", 100.0 + 2.5 * division}};
    // Kept in a named variable because items() only refers to the object, which must live through
    // the loop.
    const Json prizes = PrizeDefinition(division);
    for (const auto& [key, value] : prizes.items()) record[key] = value;
    return record;
}

// The tier that holds the place (1-based); the last one past the tiers.
const FixtureLeagueTier& TierOf(int32_t place) {
    // Last place covered so far. With widths 1 and 2, end becomes 1 and then 3, so place 3 falls
    // in the second tier.
    int32_t end = 0;
    for (const FixtureLeagueTier& tier : kFixtureLeaguePrizeTiers) {
        end += tier.width;
        if (place <= end) return tier;
    }
    return kFixtureLeaguePrizeTiers[std::size(kFixtureLeaguePrizeTiers) - 1];
}

// Returns the step in division for a 1-based place. With 20 racers and 5 slots in each zone,
// places 1 to 5 give 1, places 16 to 20 give -1 and the rest 0. Promotion is tested first and wins
// if a small bucket makes the zones overlap.
int32_t DivisionChange(int32_t place, int32_t division, int32_t bucketSize) {
    if (place <= PromotionSlots(division)) return 1;
    if (place > bucketSize - RelegationSlots(division)) return -1;
    return 0;
}

Json PrizeRewards(int32_t place, int32_t division, int32_t bucketSize) {
    const FixtureLeagueTier& tier = TierOf(place);
    Json rewards = Json::array();
    rewards.push_back(Reward(kSoftCurrency, nullptr, tier.coins));
    if (tier.crate) rewards.push_back(Reward(kCrate, kFixtureLeagueCrateId, 1));
    const int32_t change = DivisionChange(place, division, bucketSize);
    // A stay in the division adds no entry; the claim then keeps its default change of 0.
    if (change != 0) rewards.push_back(Reward(kDivisionChange, nullptr, change));
    return rewards;
}

// The player's score for a place among bots scoring 950, 900, ... 50.
int64_t PlayerScore(int32_t place) { return 975 - 50 * int64_t{place - 1}; }

// Start and end are Unix seconds. The record carries a single prize definition, that of the given
// division.
Json LeagueRecord(const char* id, int64_t start, int64_t end, int state, int32_t bucketSize, int32_t division) {
    return Json{{"version", 1},          {"id", id},
                {"startDate", Iso(start)}, {"endDate", Iso(end)},
                {"name", "Fixture league"}, {"description", ""},
                {"eventType", 0},          {"state", state},
                {"bucketSize", bucketSize}, {"prizeDefinitions", Json::array({PrizeDefinition(division)})}};
}

Json PlayerRecord(const FixtureGame::Player& player, const char* league, const char* bucket, int64_t entered) {
    return Json{{"quarnId", player.quarnId}, {"eventId", league},         {"eventVersion", 1},
                {"entryDateTime", Iso(entered)}, {"region", "GB"},        {"socialId", nullptr},
                {"displayName", "Fixture racer"}, {"bucketId", bucket}};
}

}  // namespace

// Dropping the player states forgets registrations and claimed prizes, so the next Enter writes
// the new setup's division to each player. The log in m_claims is kept.
void FixtureLeague::SetUp(Setup setup) {
    std::lock_guard lock(m_mutex);
    m_setup = setup;
    m_players.clear();
}

bool FixtureLeague::IsSetUp() const {
    std::lock_guard lock(m_mutex);
    return m_setup.has_value();
}

// Returns a copy taken under the lock, with entries in the order the claims succeeded.
std::vector<std::string> FixtureLeague::Claims() const {
    std::lock_guard lock(m_mutex);
    return m_claims;
}

// Needs m_mutex held and a setup present. The divisions are written only when the state is first
// made; writing them on later calls would undo the change a claim applied.
FixtureLeague::PlayerLeague& FixtureLeague::Enter(FixtureGame::Player& player) {
    auto [at, made] = m_players.try_emplace(player.quarnId);
    if (made) {
        player.user["currentDivision"] = m_setup->division;
        player.user["highestDivision"] = m_setup->division;
    }
    return at->second;
}

// Lists the bots in falling score order and the player last, whatever the place; the score alone
// expresses it. For place 3 the player has 875, between bot 02 with 900 and bot 03 with 850.
Json FixtureLeague::Board(const FixtureGame::Player& player, int32_t place) const {
    Json entries = Json::array();
    // The player takes one of the bucket's seats.
    const int32_t bots = m_setup->bucketSize - 1;
    for (int32_t i = 0; i < bots; ++i) {
        // Pads to two digits: i = 8 gives 09 and i = 9 gives 10.
        const std::string n = (i < 9 ? "0" : "") + std::to_string(i + 1);
        entries.push_back(Json{{"quarnId", "league-bot-" + n}, {"socialId", nullptr}, {"socialName", "Bot " + n},
                               {"region", "GB"},  {"eventScore", 950 - 50 * i}, {"flags", 0}, {"profileFrame", nullptr},
                               {"clubProperties", nullptr}, {"pitPassProId", nullptr}});
    }
    entries.push_back(Json{{"quarnId", player.quarnId}, {"socialId", nullptr}, {"socialName", "Fixture racer"},
                           {"region", "GB"}, {"eventScore", PlayerScore(place)}, {"flags", 0}, {"profileFrame", nullptr},
                           {"clubProperties", nullptr}, {"pitPassProId", nullptr}});
    return entries;
}

// Works out the prizes afresh on each call from the time, the registration and the claimed list,
// and stores nothing. The poll, the sync section and the claim share it, so they offer the same
// prizes at a given moment. Needs m_mutex held.
Json FixtureLeague::PendingPrizes(const FixtureGame::Player& player, const PlayerLeague& state, int64_t now) const {
    Json prizes = Json::array();
    // The earlier league's prize waits for this moment too.
    if (now < m_setup->end + m_setup->awardDelaySeconds) return prizes;
    const auto add = [&](const char* league, const char* bucket, int32_t place) {
        // A claimed league is left out, which is what makes a second claim fail.
        if (std::find(state.claimed.begin(), state.claimed.end(), league) != state.claimed.end()) return;
        prizes.push_back(Json{{"userId", player.quarnId}, {"bucketId", bucket}, {"eventId", league},
                              {"finalScore", PlayerScore(place)}, {"leaderboardPosition", place},
                              {"numEntrants", m_setup->bucketSize},
                              {"prizes", PrizeRewards(place, m_setup->division, m_setup->bucketSize)}});
    };
    if (state.registered) add(kFixtureLeagueId, kFixtureLeagueBucketId, m_setup->playerPlace);
    // The earlier league needs no registration; the setup's flag alone counts as having taken
    // part.
    if (m_setup->earlierLeague) add(kFixtureLeagueEarlierId, kFixtureLeagueEarlierBucketId, kFixtureLeagueEarlierPlace);
    return prizes;
}

// Decides by method and path alone, without the setup. rfind with position 0 matches only at the
// start of the path, and the prefix covers both the current league and the leaderboards.
bool FixtureLeague::Serves(const std::string& method, const std::string& path) {
    if (method == "GET") return path.rfind(kLeaguePrefix, 0) == 0 || path == "api/game/league/pendingprizes";
    return method == "POST" && (path == "api/game/league/register" || path == "api/game/claimeventprize");
}

void FixtureLeague::EnterPlayer(FixtureGame::Player& player) {
    std::lock_guard lock(m_mutex);
    if (m_setup) Enter(player);
}

// Nothing is returned without a setup, which leaves the content request to other routes.
std::optional<std::string> FixtureLeague::Content(const std::string& sample) const {
    std::lock_guard lock(m_mutex);
    if (!m_setup) return std::nullopt;
    Json divisions = Json::array();
    for (int32_t i = 0; i < kFixtureLeagueDivisions; ++i) divisions.push_back(DivisionRecord(i));
    return FixtureBackend::WithTopLevelValue(sample, "divisions", divisions.dump());
}

// Returns JSON text for one sync section, or the text null for an unknown key or without a setup.
std::string FixtureLeague::SyncSection(FixtureGame::Player& player, const std::string& key, int64_t now) {
    std::lock_guard lock(m_mutex);
    if (!m_setup) return "null";
    PlayerLeague& state = Enter(player);
    const Setup& s = *m_setup;
    // Same boundary as in PendingPrizes, so the next league appears at the second the prizes do.
    // With an end of 1000 and a delay of 60, the league is awarding from 1000 to 1059 and replaced
    // from 1060.
    const bool awarded = now >= s.end + s.awardDelaySeconds;
    const bool currentOpen = state.registered && !awarded;
    if (key == "weeklyEvent") {
        // The next league starts a day after this one ends and runs seven days.
        return (awarded ? LeagueRecord(kFixtureLeagueNextId, s.end + kDay, s.end + 8 * kDay, kScheduling, s.bucketSize, s.division)
                        : LeagueRecord(kFixtureLeagueId, s.start, s.end, now < s.end ? kRunning : kAwarding, s.bucketSize, s.division))
            .dump();
    }
    if (key == "weeklyEventPlayerData") {
        // Without an open entry this section is an empty object, whereas the route for the current
        // league answers null.
        return currentOpen ? PlayerRecord(player, kFixtureLeagueId, kFixtureLeagueBucketId, s.start).dump() : Json::object().dump();
    }
    if (key == "allEventPlayerData") {
        // Every league the player holds an entry of whose prize was not claimed.
        Json all = Json::array();
        const auto unclaimed = [&](const char* league) {
            return std::find(state.claimed.begin(), state.claimed.end(), league) == state.claimed.end();
        };
        if (state.registered && unclaimed(kFixtureLeagueId)) all.push_back(PlayerRecord(player, kFixtureLeagueId, kFixtureLeagueBucketId, s.start));
        if (s.earlierLeague && unclaimed(kFixtureLeagueEarlierId)) {
            // Dated a week before the current league's start.
            all.push_back(PlayerRecord(player, kFixtureLeagueEarlierId, kFixtureLeagueEarlierBucketId, s.start - 7 * kDay));
        }
        return all.dump();
    }
    if (key == "pendingEventPrizes") return PendingPrizes(player, state, now).dump();
    return "null";
}

// Returns nothing for a request that is not the league's or when no setup exists, so the caller
// can go on. The lock is held until return, so withUser runs under it. Refusals and leaderboards
// are sent without withUser; the other replies pass through it.
std::optional<FixtureGame::Reply> FixtureLeague::Answer(FixtureGame::Player& player, const std::string& method,
                                                        const std::string& path, const nlohmann::json& body, int64_t now,
                                                        const std::function<FixtureGame::Reply(nlohmann::ordered_json)>& withUser) {
    if (!Serves(method, path)) return std::nullopt;
    const bool current = path == "api/game/league/weeklyleague/current";
    // The current league's path shares the prefix and must be excluded, or it would be taken for a
    // bucket.
    const bool board = !current && path.rfind(kLeaguePrefix, 0) == 0;
    const bool pending = path == "api/game/league/pendingprizes";
    const bool registration = path == "api/game/league/register";
    std::lock_guard lock(m_mutex);
    if (!m_setup) return std::nullopt;
    const Setup& s = *m_setup;
    PlayerLeague& state = Enter(player);
    const bool awarded = now >= s.end + s.awardDelaySeconds;
    if (current) {
        if (awarded) {
            return withUser(Json{{"qzEvent", LeagueRecord(kFixtureLeagueNextId, s.end + kDay, s.end + 8 * kDay, kScheduling,
                                                          s.bucketSize, s.division)},
                                 {"playerData", nullptr}});
        }
        return withUser(Json{{"qzEvent", LeagueRecord(kFixtureLeagueId, s.start, s.end, now < s.end ? kRunning : kAwarding,
                                                      s.bucketSize, s.division)},
                             {"playerData", state.registered ? PlayerRecord(player, kFixtureLeagueId, kFixtureLeagueBucketId, s.start)
                                                             : Json()}});
    }
    if (board) {
        // What follows the prefix is the league id, a slash and the bucket id, compared as one
        // string.
        const std::string rest = path.substr(std::char_traits<char>::length(kLeaguePrefix));
        if (rest == std::string(kFixtureLeagueId) + "/" + kFixtureLeagueBucketId) {
            return FixtureGame::Reply{200, Json{{"leaderboardEntries", Board(player, s.playerPlace)}}.dump()};
        }
        if (s.earlierLeague && rest == std::string(kFixtureLeagueEarlierId) + "/" + kFixtureLeagueEarlierBucketId) {
            return FixtureGame::Reply{200, Json{{"leaderboardEntries", Board(player, kFixtureLeagueEarlierPlace)}}.dump()};
        }
        return LeagueRoutesRefused(404, "No league bucket " + rest + ".");
    }
    if (pending) return withUser(Json{{"prizes", PendingPrizes(player, state, now)}});
    if (registration) {
        if (TextOf(body, "eventId") != kFixtureLeagueId) return LeagueRoutesRefused(404, "No league " + TextOf(body, "eventId") + ".");
        // Registration closes at the end itself, not after the award delay.
        if (now >= s.end) return LeagueRoutesRefused(400, "The league has ended.");
        // Registering again just sets the flag once more and gets the same answer.
        state.registered = true;
        return withUser(Json{{"leaderboardEntries", Board(player, s.playerPlace)},
                             {"playerData", PlayerRecord(player, kFixtureLeagueId, kFixtureLeagueBucketId, s.start)}});
    }
    // The claim: only a prize the poll would give now.
    const std::string league = TextOf(body, "eventId"), bucket = TextOf(body, "bucketId");
    // Rebuilding the list applies the award time, the registration and the earlier claims in one
    // go. Being a local copy, it also keeps found valid after the league is marked as claimed
    // below.
    const Json prizes = PendingPrizes(player, state, now);
    const auto found = std::find_if(prizes.begin(), prizes.end(), [&](const Json& p) {
        return p["eventId"].get<std::string>() == league && p["bucketId"].get<std::string>() == bucket;
    });
    if (found == prizes.end()) return LeagueRoutesRefused(404, "No pending prize of league " + league + " in bucket " + bucket + ".");
    const int32_t place = (*found)["leaderboardPosition"].get<int32_t>();
    Json crates = Json::array();
    // Stays 0 when the prize holds no division reward.
    int32_t change = 0;
    for (const Json& reward : (*found)["prizes"]) {
        const int type = reward["type"].get<int>();
        if (type == kSoftCurrency) player.user["softCurrency"] = Balance(player.user, "softCurrency") + reward["amount"].get<int64_t>();
        if (type == kDivisionChange) change = reward["amount"].get<int32_t>();
        if (type != kCrate) continue;
        // A crate is opened at once: its contents go into the reply and its coins straight to the
        // balance. A tier with 100 coins and a crate holding 50 thus raises softCurrency by 150.
        crates.push_back(Json{{"crateId", kFixtureLeagueCrateId},
                              {"rewards", Json::array({Reward(kSoftCurrency, nullptr, kFixtureLeagueCrateCoins)})},
                              {"rareCardCount", 0},
                              {"epicCardCount", 0}});
        player.user["softCurrency"] = Balance(player.user, "softCurrency") + kFixtureLeagueCrateCoins;
    }
    const int64_t division = Balance(player.user, "currentDivision") + change;
    player.user["currentDivision"] = division;
    // The highest division follows a promotion but does not drop on a relegation.
    player.user["highestDivision"] = std::max(Balance(player.user, "highestDivision"), division);
    // From here on PendingPrizes leaves this league out for the player.
    state.claimed.push_back(league);
    m_claims.push_back(player.quarnId + " " + league);
    return withUser(Json{{"prizeDefinition", PrizeDefinition(s.division)},
                         {"rewards", (*found)["prizes"]},
                         {"crateRewards", crates},
                         {"leaderboardEntries", Board(player, place)}});
}

// The lambdas stored here capture this, so the game object must stay at its address while they can
// be called.
void FixtureGame::RegisterLeagueRoutes() {
    league = std::make_shared<FixtureLeague>();
    // The clock is looked up on each call, so one set after registration still takes effect;
    // without one, system time in seconds is used.
    const auto now = [this] {
        return clock ? clock()
                     : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    for (const char* key : {"weeklyEvent", "weeklyEventPlayerData", "allEventPlayerData", "pendingEventPrizes"}) {
        // The key is copied into a string the lambda owns. A player not yet known gets null and is
        // not created here.
        syncSections[key] = [this, key = std::string(key), now](const std::string& quarnId) {
            auto player = players.find(quarnId);
            return player == players.end() ? std::string("null") : league->SyncSection(player->second, key, now());
        };
    }
    // Before every other route (some answer the sync themselves): the sync writes the profile
    // first, and the player's league division must be in it.
    routes.insert(routes.begin(), [this](const std::string& method, const std::string& path, const std::string& bearer,
                                         const nlohmann::json&, const nlohmann::json& claims) -> std::optional<Reply> {
        // Enters the player but never answers, so the routes that follow still handle the sync.
        if (method == "GET" && path == "api/game/sync_v2" && league->IsSetUp()) league->EnterPlayer(PlayerOf(bearer, claims));
        return std::nullopt;
    });
    routes.push_back([this, now](const std::string& method, const std::string& path, const std::string& bearer,
                                 const nlohmann::json& body, const nlohmann::json& claims) -> std::optional<Reply> {
        if (method == "GET" && path == "api/content/latest_v2") {
            std::optional<std::string> content = league->Content(FixtureBackend::SampleReply("content_latest.json"));
            if (!content) return std::nullopt;
            // Applied after the divisions are in place; dump turns the hash into the JSON text the
            // function takes.
            if (contentHash) *content = FixtureBackend::WithTopLevelValue(*content, "globalhash", nlohmann::json(*contentHash).dump());
            return Reply{200, *content};
        }
        if (!FixtureLeague::Serves(method, path)) return std::nullopt;
        Player& player = PlayerOf(bearer, claims);
        // The callback holds player by reference, which suffices because Answer calls it before
        // returning.
        return league->Answer(player, method, path, body, now(),
                              [this, &player](nlohmann::ordered_json reply) { return WithUser(player, std::move(reply)); });
    });
}

}  // namespace pitlune::testing
