/*
 * Pays players for watched adverts and keeps count of them by player, feature and time period,
 * then exposes this through the fixture game's routes and its sync reply. A claim goes from the
 * route to Claim, which rolls the count into the current period, tests it against the cap, credits
 * the player's user JSON in place and returns the new progress. Crate timer claims take one more
 * step in the route, because the crate records live in another object. Counts, ladder, configs and
 * the optional clock override share m_mutex: Rolled and ProgressLocked expect the caller to hold
 * it, and the methods the routes call take it themselves.
 */
#include "testing/backend/FixtureRewardedAds.h"

#include "testing/backend/FixtureCrates.h"
#include "testing/backend/FixtureGame.h"

#include <algorithm>
#include <chrono>

namespace pitlune::testing {
namespace {

// This array, kClaimPaths and kReplyKeys share one index, the numeric value of Feature. The route
// loop casts 0 to 2 to that type, so reordering one array or the enumerators alone would pair a
// path with another feature's counts.
constexpr const char* kProgressPaths[] = {"api/user/adprogress_v2", "api/user/adprogressboost_v2",
                                          "api/user/adprogresscratetimereduction_v2"};
constexpr const char* kClaimPaths[] = {"api/game/claimad_v2", "api/game/claimfreeboostad_v2",
                                       "api/game/claimcratetimereductionad_v2"};
constexpr const char* kReplyKeys[] = {"adRewardWTE", "adRewardBoost", "adRewardCrateTimeReduction"};
// Stage reward types (distinct names: the class's feature enumerators are in scope in its members).
constexpr int kStageCoins = 0, kStageCash = 1, kStageBoost = 2, kStageCrate = 6;

nlohmann::ordered_json RewardedAdsRefused(const std::string& message) { return {{"message", message}}; }

// A stage without an item keeps "itemGUID" as null rather than an empty string, so the coin stage
// of 500 carries null and the boost stage carries its id.
nlohmann::ordered_json StageJson(const FixtureRewardedAds::Stage& stage) {
    nlohmann::ordered_json r = {{"itemGUID", nullptr}, {"type", stage.type}, {"amount", stage.amount}, {"displayIcon", ""}};
    if (!stage.itemId.empty()) r["itemGUID"] = stage.itemId;
    return r;
}

// Adds to a balance in the user JSON. A missing or non-integer value counts as 0 and is
// overwritten, so crediting 500 to a user without the key leaves 500.
void Credit(nlohmann::ordered_json& user, const char* key, int64_t amount) {
    const int64_t held = user.contains(key) && user[key].is_number_integer() ? user[key].get<int64_t>() : 0;
    user[key] = held + amount;
}

}  // namespace

FixtureRewardedAds::FixtureRewardedAds() {
    m_ladder = {{kStageCoins, "", 500}, {kStageCash, "", 20}, {kStageBoost, kBoostId, 2}, {kStageCrate, FixtureCrates::CrateGuid(3), 1}};
    // The cap comes from the ladder's size, 4 here, so the ladder has to be filled first.
    // SetLadder does not touch this cap; a ladder of another length needs SetConfig as well if all
    // its stages are to be reachable.
    m_configs[kWatchToEarn] = {static_cast<int32_t>(m_ladder.size()), 86400};
    m_configs[kBoost] = {3, 86400};
    m_configs[kCrateTimer] = {5, 86400};
}

void FixtureRewardedAds::Enable(bool on) {
    std::lock_guard lock(m_mutex);
    m_enabled = on;
}

bool FixtureRewardedAds::Enabled() const {
    std::lock_guard lock(m_mutex);
    return m_enabled;
}

void FixtureRewardedAds::SetLadder(std::vector<Stage> ladder) {
    std::lock_guard lock(m_mutex);
    m_ladder = std::move(ladder);
}

std::vector<FixtureRewardedAds::Stage> FixtureRewardedAds::Ladder() const {
    std::lock_guard lock(m_mutex);
    return m_ladder;
}

void FixtureRewardedAds::SetConfig(Feature feature, Config config) {
    std::lock_guard lock(m_mutex);
    m_configs[feature] = config;
}

void FixtureRewardedAds::SetNowSeconds(std::optional<int64_t> now) {
    std::lock_guard lock(m_mutex);
    m_now = now;
}

// A time set through SetNowSeconds wins over the game's clock; after it is set to nullopt the
// passed time applies again.
int64_t FixtureRewardedAds::Now(int64_t gameClock) const {
    std::lock_guard lock(m_mutex);
    return m_now.value_or(gameClock);
}

// Reads the stored count without rolling the period, so after a period ends it still gives the old
// number until a progress, sync or claim call rolls it. An unknown player gives 0 and is not
// created.
int32_t FixtureRewardedAds::Watched(const std::string& quarnId, Feature feature) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_players.find(quarnId);
    return found == m_players.end() ? 0 : found->second.features[feature].watched;
}

// Unlike the watched count, this total is not reset when a period changes.
int32_t FixtureRewardedAds::Claims(const std::string& quarnId, Feature feature) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_players.find(quarnId);
    return found == m_players.end() ? 0 : found->second.features[feature].claims;
}

int32_t FixtureRewardedAds::BoostsGranted(const std::string& quarnId) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_players.find(quarnId);
    return found == m_players.end() ? 0 : found->second.boosts;
}

bool FixtureRewardedAds::RatingRewardClaimed(const std::string& quarnId) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_players.find(quarnId);
    return found != m_players.end() && found->second.ratingClaimed;
}

// The feature's state in the current period: a new period starts the count over.
FixtureRewardedAds::FeatureState& FixtureRewardedAds::Rolled(const std::string& quarnId, Feature feature, int64_t now) {
    // Creates the player on first use, so asking for progress is enough to add an entry.
    FeatureState& state = m_players[quarnId].features[feature];
    const int32_t length = m_configs[feature].capPeriod;
    // Periods are counted from the Unix epoch, not from the first advert. With a length of 86400,
    // second 172799 is in period 1 and 172800 in period 2, so the count restarts at midnight UTC.
    // A length of 0 or less keeps everything in period 0, and the count then runs on without a
    // restart.
    const int64_t period = length > 0 ? now / length : 0;
    if (period != state.period) {
        state.period = period;
        state.watched = 0;
    }
    return state;
}

// Needs m_mutex held. Although it reports progress, it can also change state, since Rolled resets
// a count from an earlier period.
nlohmann::ordered_json FixtureRewardedAds::ProgressLocked(const std::string& quarnId, Feature feature, int64_t now) {
    const FeatureState& state = Rolled(quarnId, feature, now);
    nlohmann::ordered_json stages = nlohmann::ordered_json::array();
    // The other two features send an empty stage array, as the ladder belongs to watch-to-earn.
    if (feature == kWatchToEarn)
        for (const Stage& stage : m_ladder) stages.push_back(StageJson(stage));
    const Config& config = m_configs[feature];
    return {{"adRewardProgress", {{"numAdsWatched", state.watched}}},
            {"adRewardConfig",
             {{"cooldown", 0}, {"capPeriod", config.capPeriod}, {"cap", config.cap}, {"midnightReset", true},
              {"gameConfig", {{"stageRewards", stages}, {"crateTimeReduction", feature == kCrateTimer ? kCrateTimeReduction : 0}}}}}};
}

nlohmann::ordered_json FixtureRewardedAds::Progress(const std::string& quarnId, Feature feature, int64_t now) {
    std::lock_guard lock(m_mutex);
    return ProgressLocked(quarnId, feature, now);
}

nlohmann::ordered_json FixtureRewardedAds::SyncSection(const std::string& quarnId, int64_t now) {
    std::lock_guard lock(m_mutex);
    nlohmann::ordered_json section = nlohmann::ordered_json::object();
    for (Feature f : {kWatchToEarn, kBoost, kCrateTimer}) section[kReplyKeys[f]] = ProgressLocked(quarnId, f, now);
    return section;
}

FixtureRewardedAds::Answer FixtureRewardedAds::Claim(const std::string& quarnId, Feature feature, const nlohmann::json&,
                                                     int64_t now, nlohmann::ordered_json& user) {
    std::lock_guard lock(m_mutex);
    // The reference stays usable below because the player now exists, so later m_players lookups
    // insert nothing.
    FeatureState& state = Rolled(quarnId, feature, now);
    // Both refusals return before anything is credited or counted, so a refused claim leaves the
    // user and the totals as they were.
    if (state.watched >= m_configs[feature].cap) return {400, RewardedAdsRefused("No adverts left in this period.")};
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    if (feature == kWatchToEarn) {
        // Reached when the cap exceeds the ladder: with a cap of 4 and two stages, the third claim
        // has watched at 2, passes the cap test and is refused here.
        if (static_cast<size_t>(state.watched) >= m_ladder.size()) return {400, RewardedAdsRefused("The ladder has no such stage.")};
        // The count before this advert is the stage's index. With the default ladder a player at 2
        // gets the third stage, two boosts, and moves to 3.
        const Stage stage = m_ladder[static_cast<size_t>(state.watched)];
        body["reward"] = StageJson(stage);
        if (stage.type == kStageCoins) Credit(user, "softCurrency", stage.amount);
        if (stage.type == kStageCash) Credit(user, "hardCurrency", stage.amount);
        if (stage.type == kStageBoost) m_players[quarnId].boosts += static_cast<int32_t>(stage.amount);
        // The crate is opened at once: the reply names the crate as the reward and lists its coins
        // apart, and those coins go straight to the balance. No crate record is made.
        if (stage.type == kStageCrate) {
            body["crateRewards"] = nlohmann::ordered_json::array({{{"itemGUID", nullptr}, {"type", kStageCoins}, {"amount", kCrateCoins}, {"displayIcon", ""}}});
            Credit(user, "softCurrency", kCrateCoins);
        }
    } else if (feature == kBoost) {
        body["reward"] = StageJson({kStageBoost, kBoostId, 1});
        m_players[quarnId].boosts += 1;
    }
    ++state.watched;
    ++state.claims;
    // Built after the increments so that the reply already includes this advert. The same time is
    // passed again, so the period cannot roll between the two steps.
    body[kReplyKeys[feature]] = ProgressLocked(quarnId, feature, now);
    return {200, std::move(body)};
}

// Pays once per player, whatever the period; a second claim gets 400 and no coins.
FixtureRewardedAds::Answer FixtureRewardedAds::ClaimRatingReward(const std::string& quarnId, nlohmann::ordered_json& user) {
    std::lock_guard lock(m_mutex);
    PlayerAds& player = m_players[quarnId];
    if (player.ratingClaimed) return {400, RewardedAdsRefused("The rating reward was claimed already.")};
    player.ratingClaimed = true;
    Credit(user, "softCurrency", kRatingRewardCoins);
    const uint32_t flags = user.contains("flags") && user["flags"].is_number_integer() ? user["flags"].get<uint32_t>() : 0u;
    // The bit is OR-ed in so that the user's other flags survive.
    user["flags"] = flags | kRatingRewardFlag;
    return {200, nlohmann::ordered_json::object()};
}

void FixtureGame::RegisterRewardedAdRoutes() {
    rewardedAds = std::make_shared<FixtureRewardedAds>();
    // Evaluated on each request, so a clock changed during a test takes effect at once. Without a
    // game clock the system time in seconds is used.
    const auto now = [this] {
        const int64_t game = clock ? clock()
                                   : std::chrono::duration_cast<std::chrono::seconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count();
        return rewardedAds->Now(game);
    };
    syncSections["rewardedAd"] = [this, now](const std::string& quarnId) -> std::string {
        return rewardedAds->Enabled() ? rewardedAds->SyncSection(quarnId, now()).dump() : std::string("null");
    };
    routes.push_back([this, now](const std::string& method, const std::string& path, const std::string& bearer,
                                 const nlohmann::json& body, const nlohmann::json& claims) -> std::optional<Reply> {
        // While disabled, requests fall through as unhandled instead of being answered with an
        // error.
        if (!rewardedAds->Enabled()) return std::nullopt;
        if (method == "POST" && path == "api/game/claimratingreward") {
            Player& player = PlayerOf(bearer, claims);
            FixtureRewardedAds::Answer answer = rewardedAds->ClaimRatingReward(player.quarnId, player.user);
            if (answer.status != 200) return Reply{answer.status, answer.body.dump()};
            return WithUser(player, std::move(answer.body));
        }
        for (int f = 0; f < 3; ++f) {
            const auto feature = static_cast<FixtureRewardedAds::Feature>(f);
            if (method == "GET" && path == kProgressPaths[f]) {
                Player& player = PlayerOf(bearer, claims);
                nlohmann::ordered_json reply = {{kReplyKeys[f], rewardedAds->Progress(player.quarnId, feature, now())}};
                return Reply{200, reply.dump()};
            }
            if (method != "POST" || path != kClaimPaths[f]) continue;
            Player& player = PlayerOf(bearer, claims);
            // The crate timer's record must be the player's, before anything is counted.
            std::optional<FixtureCrates::Record> record;
            if (feature == FixtureRewardedAds::kCrateTimer) {
                const std::string id = body.is_object() && body.contains("crateRecordId") && body["crateRecordId"].is_string()
                                           ? body["crateRecordId"].get<std::string>()
                                           : std::string();
                // The record is copied out, so changes to it need PutRecord to take effect. If ids
                // repeat, the last match is used.
                for (const auto& r : crates->Records(player.quarnId))
                    if (r.id == id) record = r;
                if (!record) return Reply{404, RewardedAdsRefused("No crate record " + id + ".").dump()};
            }
            FixtureRewardedAds::Answer answer = rewardedAds->Claim(player.quarnId, feature, body, now(), player.user);
            if (answer.status != 200) return Reply{answer.status, answer.body.dump()};
            if (record) {
                // Expiry is in milliseconds and the reduction in seconds; a reduction of 60 would
                // take off 60000. The product is computed in 64 bits. A record without an expiry
                // stays without one, though the advert still counts, and the new expiry may lie in
                // the past.
                if (record->expiryMs) record->expiryMs = *record->expiryMs - int64_t{FixtureRewardedAds::kCrateTimeReduction} * 1000;
                crates->PutRecord(player.quarnId, *record);
                nlohmann::ordered_json list = nlohmann::ordered_json::array();
                // The records are read again after PutRecord, so the list in the reply shows the
                // shortened expiry.
                for (const auto& r : crates->Records(player.quarnId)) {
                    list.push_back({{"id", r.id}, {"crateId", r.crateId}, {"type", r.type},
                                    {"expiryDate", r.expiryMs ? nlohmann::ordered_json(FixtureCrates::IsoText(*r.expiryMs))
                                                              : nlohmann::ordered_json(nullptr)},
                                    {"slotIndex", r.slot}, {"timeReductionApplied", 0}});
                }
                answer.body["crates"] = std::move(list);
            }
            return WithUser(player, std::move(answer.body));
        }
        return std::nullopt;
    });
}

}  // namespace pitlune::testing
