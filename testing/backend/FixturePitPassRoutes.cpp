/*
 * Serves pit passes from two separate sources. RegisterPitPassRoutes keeps a PassState per player
 * in a shared map and answers sync, claim, skip, bank, purchase and finish requests from it;
 * round-ups and objective trophies reach the same map through callbacks. The world functions keep
 * no pass object: they lay the worldPitPass members of FixtureGame over the sample sync each time
 * one is needed. A world request therefore records its change in those members, and
 * WorldPitPassSync makes it visible in later syncs, round-ups and answers. Both sides store claims
 * as bit masks, one per milestone.
 */
#include "testing/backend/FixturePitPassRoutes.h"

#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureStore.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::testing {
namespace {

constexpr int kSoftCurrency = 0, kHardCurrency = 1, kBoost = 2, kDriver = 3, kCarPart = 4, kCrate = 6, kLivery = 16;
// These are bits of a mask, not just codes: a milestone with 1 has its free track claimed, with 2
// its premium track, and with 3 both.
constexpr int kFreeClaim = 1, kPremiumClaim = 2;
// The trophies power-up as a reward (reward types 17 to 21 are the power-ups in their order), an
// hour of it; and the world's first livery (the content's "livery-1").
constexpr int kTrophiesPowerUpReward = 18;
constexpr int64_t kWorldPowerUpSeconds = 3600;
constexpr const char* kWorldPitPassLivery = "livery-1";
// The coins each free track of the full pass pays (FixtureBackend::FillWorldPitPass).
constexpr int64_t kWorldFullFreeCoins = 100;

FixtureGame::Reply PitPassRoutesRefused(int status, const std::string& message) {
    return {status, nlohmann::ordered_json{{"message", message}}.dump()};
}

// Formats Unix seconds as UTC, so 0 gives "1970-01-01T00:00:00Z" whatever the machine's time zone.
std::string Iso(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

struct Reward {
    int type = 0;
    std::string item;
    int64_t amount = 0;
    nlohmann::ordered_json Json() const {
        nlohmann::ordered_json r = {{"itemGUID", nullptr}, {"type", type}, {"amount", amount}, {"displayIcon", nullptr}};
        // The key is created as null first and filled in afterwards, so it keeps the first place
        // in the object with or without an item.
        if (!item.empty()) r["itemGUID"] = item;
        return r;
    }
};

struct FixtureMilestone {
    // The trophies of this step alone, counted from the milestone before it; Required sums them
    // up.
    int32_t points = 0;
    std::vector<Reward> free, premium;
    bool featured = false;
};

const std::vector<FixtureMilestone>& Milestones() {
    // The position in this list is the level that requests name. The running totals are 10, 20, 40
    // and 70 trophies. PassState sizes its claims from this list, so a milestone added here gets
    // its claim slot as well.
    static const std::vector<FixtureMilestone> milestones = {
        {10, {{kSoftCurrency, "", 100}}, {{kHardCurrency, "", 10}}},
        {10, {{kCrate, kFixturePitPassCrate, 2}}, {{kSoftCurrency, "", 500}}},
        {20, {{kSoftCurrency, "", 50}, {kDriver, kFixturePitPassDriver, 1}}, {{kLivery, kFixturePitPassLivery, 1}}},
        {30, {{kSoftCurrency, "", 300}}, {{kHardCurrency, "", 20}}, true},
    };
    return milestones;
}

// The trophies needed to reach a level counted from 0: level 2 needs 10 + 10 + 20 = 40. The level
// must lie inside the milestone list, since the index is not checked here; the callers test it
// first.
int32_t Required(int32_t level) {
    int32_t total = 0;
    for (int32_t i = 0; i <= level; ++i) total += Milestones()[static_cast<size_t>(i)].points;
    return total;
}

struct PassState {
    // Both are in Unix seconds, while `bankClaimedAt` below is in milliseconds.
    int64_t start = 0, end = 0;
    int32_t points = kFixturePitPassStartTrophies;
    bool premium = false;
    // One mask of claim bits per milestone, in the order of Milestones().
    std::vector<int32_t> claimed = std::vector<int32_t>(Milestones().size(), 0);
    int32_t bank = kFixturePitPassStartBank;
    std::optional<int64_t> bankClaimedAt;
    std::map<std::string, int64_t> cardCopies;  // card id -> copies held, once the pass granted some
    int32_t heldFrom = -1;  // the first milestone held until the calendar's day 2; -1: none

    // A new pass for the player at `now`: a day old, 29 days to go; the milestones before the
    // first held one claimed on the free track.
    void Open(int64_t now, int32_t firstHeld) {
        start = now - 24 * 3600;
        end = now + 29 * 24 * 3600;
        heldFrom = firstHeld;
        // With a first held milestone of 2, levels 0 and 1 start with their free track claimed.
        // With -1 the loop does not run and nothing is claimed.
        for (int32_t i = 0; i < firstHeld && i < static_cast<int32_t>(claimed.size()); ++i) claimed[static_cast<size_t>(i)] = kFreeClaim;
    }

    nlohmann::ordered_json PlayerData(const std::string& quarnId) const {
        // The bank's trophy count is its bucks times 5, the same rate Event() reports as
        // "bonusBankTrophiesPerBuck". The two have to be changed together.
        return {{"quarnId", quarnId}, {"passId", kFixturePitPassId}, {"currentPoints", points}, {"isPro", premium},
                {"prizeLevelsClaimed", claimed}, {"prizeLevelsUnlockedSeries", nlohmann::ordered_json::array()},
                {"bonusBankHardCurrencyAmount", bank}, {"bonusBankTrophiesCount", bank * 5},
                {"bonusBankClaimedAt", bankClaimedAt ? nlohmann::ordered_json(*bankClaimedAt) : nlohmann::ordered_json()}};
    }
    nlohmann::ordered_json Event() const {
        nlohmann::ordered_json milestones = nlohmann::ordered_json::array();
        for (const FixtureMilestone& m : Milestones()) {
            nlohmann::ordered_json free = nlohmann::ordered_json::array(), premiumRewards = nlohmann::ordered_json::array();
            for (const Reward& r : m.free) free.push_back(r.Json());
            for (const Reward& r : m.premium) premiumRewards.push_back(r.Json());
            // The array's size is read before the new element goes in, so it is the index of the
            // milestone being written. With `heldFrom` 2 the four milestones get the day indexes
            // 0, 0, 2 and 2.
            milestones.push_back({{"basicRewards", free}, {"premiumRewards", premiumRewards}, {"points", m.points},
                                  {"featured", m.featured},
                                  {"calendarDayIndex", heldFrom >= 0 && static_cast<int32_t>(milestones.size()) >= heldFrom ? 2 : 0}});
        }
        return {{"version", 1}, {"id", kFixturePitPassId}, {"index", 1}, {"milestones", milestones},
                {"startDate", Iso(start)}, {"endDate", Iso(end)}, {"theme", "fixture"},
                {"iapCode", kFixturePitPassProduct}, {"debugCalendarDaySpanInMinutes", nullptr},
                {"trophiesWinReward", kFixturePitPassRaceWinTrophies}, {"trophiesLossReward", kFixturePitPassRaceLossTrophies}, {"trophiesBestLapReward", 2},
                {"clubReputationPercentageIncrease", 0.0}, {"bonusBankMaxBucks", 50}, {"bonusBankTrophiesPerBuck", 5},
                {"skipMilestoneBucksCostPerTrophy", kFixturePitPassBucksPerTrophy},
                {"trophiesWinSecondHighestSeriesReward", nullptr}, {"activationGiftMaxClaims", 0}};
    }
};

// Callers choose the fallback so that a missing field fails their next check, for example -1 for a
// level or a price.
int64_t IntOf(const nlohmann::json& body, const char* key, int64_t otherwise) {
    return body.is_object() && body.contains(key) && body[key].is_number_integer() ? body[key].get<int64_t>() : otherwise;
}

std::string TextOf(const nlohmann::json& body, const char* key) {
    return body.is_object() && body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
}

// A balance that is missing or not an integer counts as 0 and is replaced by a proper number.
void Credit(nlohmann::ordered_json& user, const char* key, int64_t amount) {
    const int64_t held = user.contains(key) && user[key].is_number_integer() ? user[key].get<int64_t>() : 0;
    user[key] = held + amount;
}

}  // namespace

void FixtureGame::RegisterPitPassRoutes() {
    // The round-up callback, the trophy callback and the route handler each hold a share of this
    // map, so they see the same passes and keep them alive after registration.
    auto passes = std::make_shared<std::map<std::string, PassState>>();
    // A round-up that reports a race adds its trophies to the player's pass; every round-up
    // carries the pass as the pit pass sync does.
    roundupPitPass = [this, passes](Player& player, std::optional<bool> reportedWon) {
        // A clock set on the game replaces the system time, which lets power-ups and calendar days
        // be run at chosen moments.
        const int64_t now = clock ? clock()
                                  : std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count();
        auto [at, made] = passes->try_emplace(player.quarnId);
        PassState& pass = at->second;
        // A pass opens at whichever comes first, a round-up, a sync or a route. `pitPassHeldFrom`
        // is read at that moment, so changing it later does not affect a pass that is open.
        if (made) pass.Open(now, pitPassHeldFrom);
        // This tests whether a race was reported, not whether it was won. A reported loss adds the
        // loss trophies, and no report leaves the points alone.
        if (reportedWon) {
            int32_t trophies = *reportedWon ? kFixturePitPassRaceWinTrophies : kFixturePitPassRaceLossTrophies;
            // A running trophies power-up doubles the race's trophies, as the game server does.
            const auto powerUp = player.powerUps.find(kTrophiesPowerUp);
            // The stored value is the second at which the power-up ends. One that ends exactly now
            // no longer doubles.
            if (powerUp != player.powerUps.end() && powerUp->second > now) trophies *= 2;
            pass.points += trophies;
        }
        nlohmann::ordered_json record = {{"pitPassEvent", pass.Event()}, {"pitPassPlayerData", pass.PlayerData(player.quarnId)}};
        return nlohmann::ordered_json{{"pitPasses", nlohmann::ordered_json::array({record})}};
    };
    // An objective's trophies go to the player's pass as a race's do.
    awardPitPassTrophies = [this, passes](Player& player, int64_t trophies) {
        // The result is dropped; the call serves to create the pass if it is missing, and without
        // a race it adds no trophies. The at() below relies on it.
        roundupPitPass(player, std::nullopt);  // the pass, made at the first ask
        PassState& pass = passes->at(player.quarnId);
        pass.points += static_cast<int32_t>(trophies);
        return pass.PlayerData(player.quarnId);
    };
    // The section is text placed into the sync, so "null" stands for a player not met yet or for a
    // pass kept out of the sync.
    syncSections["pitPass"] = [this](const std::string& quarnId) -> std::string {
        const auto player = players.find(quarnId);
        if (!pitPassInSync || player == players.end()) return "null";
        return roundupPitPass(player->second, std::nullopt).dump();
    };
    routes.push_back([this, passes](const std::string& method, const std::string& path, const std::string& bearer,
                                    const nlohmann::json& body, const nlohmann::json& claims) -> std::optional<Reply> {
        const bool sync = method == "GET" && path == "api/user/pitpass/sync";
        const bool claim = path == "api/game/pitpass/claimprize", skip = path == "api/game/pitpass/skip";
        const bool bank = path == "api/user/pitpass/bonusbank/claim", redeem = path == "api/game/pitpass/redeempurchase";
        const bool finish = path == "api/game/pitpass/finish";
        // The sync needs GET and the other paths need POST. Anything else is left alone before the
        // player is looked up or a pass is opened.
        if (!sync && (method != "POST" || (!claim && !skip && !bank && !redeem && !finish))) return std::nullopt;
        Player& player = PlayerOf(bearer, claims);
        const int64_t now = clock ? clock()
                                  : std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count();
        auto [at, made] = passes->try_emplace(player.quarnId);
        PassState& pass = at->second;
        if (made) pass.Open(now, pitPassHeldFrom);
        // The data is built when this is called, not here, so replies made after a change carry
        // the new state.
        const auto data = [&] { return pass.PlayerData(player.quarnId); };
        if (sync) {
            nlohmann::ordered_json record = {{"pitPassEvent", pass.Event()}, {"pitPassPlayerData", data()}};
            return Reply{200, nlohmann::ordered_json{{"pitPasses", nlohmann::ordered_json::array({record})}}.dump()};
        }
        // A purchase is identified by its product and not by a pass id, so it has to be handled
        // before the pass id check below.
        if (redeem) {
            if (TextOf(body, "productId") != kFixturePitPassProduct) return PitPassRoutesRefused(400, "Not the pit pass's product.");
            if (pass.premium) return PitPassRoutesRefused(400, "The premium pass is held already.");
            pass.premium = true;
            return WithUser(player, {{"pitPassPlayerData", data()}});
        }
        if (TextOf(body, "passId") != kFixturePitPassId) return PitPassRoutesRefused(404, "No pit pass " + TextOf(body, "passId") + ".");
        // The player's one pass runs on: the finish is acknowledged and nothing is dropped.
        if (finish) return WithUser(player, nlohmann::ordered_json::object());
        const int32_t count = static_cast<int32_t>(Milestones().size());
        if (bank) {
            if (pass.bank <= 0) return PitPassRoutesRefused(400, "The bonus bank is empty.");
            Credit(player.user, "hardCurrency", pass.bank);
            pass.bank = 0;
            // The clock counts seconds and the reply field carries milliseconds.
            pass.bankClaimedAt = now * 1000;
            return WithUser(player, {{"pitPassPlayerData", data()}});
        }
        if (skip) {
            const int64_t level = IntOf(body, "levelToSkip", -1);
            if (level < 0 || level >= count) return PitPassRoutesRefused(400, "No milestone " + std::to_string(level) + ".");
            // Only the missing trophies are sold: with 15 points and level 2, which needs 40, the
            // skip covers 25.
            const int32_t trophies = Required(static_cast<int32_t>(level)) - pass.points;
            if (trophies <= 0) return PitPassRoutesRefused(400, "The milestone is reached already.");
            const int64_t price = int64_t{trophies} * kFixturePitPassBucksPerTrophy;
            // The client has to name the exact price, so an estimate made before the points
            // changed is refused. A missing estimate reads as -1.
            if (IntOf(body, "estimatedHardCurrencyCost", -1) != price)
                return PitPassRoutesRefused(400, "The skip costs " + std::to_string(price) + " bucks.");
            const int64_t held = player.user.value("hardCurrency", int64_t{0});
            if (held < price) return PitPassRoutesRefused(400, "The skip costs " + std::to_string(price) + " bucks; the player has " +
                                                      std::to_string(held) + ".");
            player.user["hardCurrency"] = held - price;
            // The points land exactly on the level's total. The skip does not claim the milestone,
            // which takes a request of its own.
            pass.points += trophies;
            return WithUser(player, {{"pitPassPlayerData", data()}});
        }
        const int64_t level = IntOf(body, "levelToClaim", -1);
        const int64_t type = IntOf(body, "claimType", 0);
        if (level < 0 || level >= count) return PitPassRoutesRefused(400, "No milestone " + std::to_string(level) + ".");
        if (type != kFreeClaim && type != kPremiumClaim) return PitPassRoutesRefused(400, "Unknown claim type.");
        if (type == kPremiumClaim && !pass.premium) return PitPassRoutesRefused(400, "The premium track is locked.");
        if (pass.points < Required(static_cast<int32_t>(level))) return PitPassRoutesRefused(400, "The milestone is not reached.");
        // The pass is dated a day back when it opens, so two days after `start` is 24 hours after
        // the player's first contact. Until then the held milestones are refused even with enough
        // points.
        if (pass.heldFrom >= 0 && level >= pass.heldFrom && now < pass.start + 2 * 24 * 3600)
            return PitPassRoutesRefused(400, "The milestone opens on the calendar's day 2.");
        int32_t& bits = pass.claimed[static_cast<size_t>(level)];
        // With the free track claimed the mask is 1: a premium claim finds 1 & 2 = 0 and makes it
        // 3, while another free claim finds 1 & 1 and is refused.
        if (bits & type) return PitPassRoutesRefused(400, "The milestone's track is claimed already.");
        bits |= static_cast<int32_t>(type);
        const FixtureMilestone& milestone = Milestones()[static_cast<size_t>(level)];
        nlohmann::ordered_json rewards = nlohmann::ordered_json::array(), crates = nlohmann::ordered_json::array();
        nlohmann::ordered_json cards = nlohmann::ordered_json::array(), liveries = nlohmann::ordered_json::array();
        for (const Reward& r : type == kPremiumClaim ? milestone.premium : milestone.free) {
            rewards.push_back(r.Json());
            if (r.type == kDriver || r.type == kCarPart || r.type == kBoost) {
                // The first grant of a card starts from the copies the player is taken to hold
                // already, and later grants go on from the stored count. The reply carries this
                // new total, not the number just added.
                const auto copies = pass.cardCopies.try_emplace(r.item, kFixturePitPassCardCopiesHeld).first;
                copies->second += r.amount;
                cards.push_back({{"level", 0}, {"amount", copies->second}, {"cardId", r.item}});
            }
            // The unlocked livery is reported to the client but not stored in the pass.
            if (r.type == kLivery) liveries.push_back({{"quarnId", player.quarnId}, {"id", r.item}});
            if (r.type == kSoftCurrency) Credit(player.user, "softCurrency", r.amount);
            if (r.type == kHardCurrency) Credit(player.user, "hardCurrency", r.amount);
            if (r.type != kCrate) continue;
            // Each crate is opened on its own, with 100 coins inside. A reward of 2 crates gives
            // two records and credits 200 coins, while the rewards list above names the crate
            // reward once.
            for (int64_t i = 0; i < r.amount; ++i) {
                crates.push_back({{"crateId", r.item},
                                  {"rewards", nlohmann::ordered_json::array({Reward{kSoftCurrency, "", 100}.Json()})},
                                  {"rareCardCount", 0}, {"epicCardCount", 0}});
                Credit(player.user, "softCurrency", 100);
            }
        }
        return WithUser(player, {{"pitPassPlayerData", data()}, {"rewards", rewards}, {"crateRewards", crates},
                                 {"cardRecords", cards}, {"unlockedLiveries", liveries}});
    });
}

namespace {

// The world sync's pit pass section as the world's player holds it now: the bank emptied at
// `claimedAt` when it was claimed, the premium bought and the tracks claimed since the world's
// moment; null when the sync holds no pass.
nlohmann::ordered_json WorldPitPassSection(const std::string& sync, const std::optional<int64_t>& claimedAt, bool premium,
                                           const std::map<int32_t, int32_t>& claimed) {
    // A missing section is parsed as "null", and malformed text gives a discarded value instead of
    // an exception. Both fail the shape test that follows.
    nlohmann::ordered_json section =
        nlohmann::ordered_json::parse(FixtureBackend::TopLevelText(sync, "pitPass").value_or("null"), nullptr, false);
    // A result that is not null is thereby known to have a first pass with player data in object
    // form, and the callers index into it without testing again.
    if (!section.is_object() || !section.contains("pitPasses") || !section["pitPasses"].is_array() || section["pitPasses"].empty() ||
        !section["pitPasses"].front().is_object() || !section["pitPasses"].front().contains("pitPassPlayerData") ||
        !section["pitPasses"].front()["pitPassPlayerData"].is_object())
        return nlohmann::ordered_json();
    nlohmann::ordered_json& data = section["pitPasses"].front()["pitPassPlayerData"];
    if (claimedAt) {
        data["bonusBankHardCurrencyAmount"] = 0;
        data["bonusBankClaimedAt"] = *claimedAt;
    }
    if (premium) data["isPro"] = true;
    if (!claimed.empty()) {
        nlohmann::ordered_json levels = data.value("prizeLevelsClaimed", nlohmann::ordered_json::array());
        if (!levels.is_array()) levels = nlohmann::ordered_json::array();
        // Levels the sample does not list are filled up with 0 first, so a claim on level 3 over
        // [1] gives [1, 0, 0, bits].
        for (const auto& [level, bits] : claimed) {
            while (static_cast<int32_t>(levels.size()) <= level) levels.push_back(0);
            const int32_t held = levels[static_cast<size_t>(level)].is_number_integer() ? levels[static_cast<size_t>(level)].get<int32_t>() : 0;
            // The claims are added to what the sample already marks: 1 from the sample and 2
            // claimed since make 3.
            levels[static_cast<size_t>(level)] = held | bits;
        }
        data["prizeLevelsClaimed"] = levels;
    }
    return section;
}

}  // namespace

std::string FixtureGame::WorldPitPassContent(std::string content) const {
    if (!worldPitPassOpen) return content;
    // The platform store's product of the pass's premium, listed with the content's other
    // products; and real-money purchasing on, so the premium can be bought.
    nlohmann::ordered_json iaps =
        nlohmann::ordered_json::parse(FixtureBackend::TopLevelText(content, "iaps").value_or("null"), nullptr, false);
    // Content without a usable product list gets a new one that holds just the pass's product.
    if (!iaps.is_array()) iaps = nlohmann::ordered_json::array();
    bool listed = false;
    // Looking for the product first keeps it from being listed twice when the content already
    // names it.
    for (const auto& iap : iaps) listed = listed || (iap.is_object() && iap.value("id", std::string()) == kFixturePitPassProduct);
    if (!listed) {
        iaps.push_back({{"id", kFixturePitPassProduct}, {"rewardType", nullptr}, {"reward", 1}, {"referencePrice", kFixturePitPassReferencePrice},
                        {"restorable", false}});
    }
    content = FixtureBackend::WithTopLevelValue(content, "iaps", iaps.dump());
    nlohmann::ordered_json flags =
        nlohmann::ordered_json::parse(FixtureBackend::TopLevelText(content, "featureFlagsDatabase").value_or("null"), nullptr, false);
    // Without a flag list the content goes back with the product added and no flag changed.
    if (!flags.is_array()) return content;
    for (auto& flag : flags)
        if (flag.is_object() && flag.value("analyticsName", std::string()) == "RealMoneyPurchasingEnabled") flag["defaultValue"] = true;
    return FixtureBackend::WithTopLevelValue(content, "featureFlagsDatabase", flags.dump());
}

// Changes no state: the result depends on the sync passed in and the world members, so it can be
// worked out again for every reply. The steps build on each other, from the configuration and the
// rewards to the claims, the points and the end date.
std::string FixtureGame::WorldPitPassSync(std::string sync) const {
    if (!worldPitPassOpen) return sync;
    nlohmann::ordered_json config = nlohmann::ordered_json::parse(FixtureBackend::TopLevelText(sync, "configVars").value_or("{}"), nullptr, false);
    // A sync without "configVars" gets a new object, while one whose value is something else goes
    // back unchanged.
    if (!config.is_object()) return sync;
    config["PitPassMaintenance"] = false;
    sync = FixtureBackend::WithTopLevelValue(sync, "configVars", config.dump());
    // The pass's first three milestones pay a trophies power-up (the first two) and a livery on
    // the premium track (locked for the world player until he buys the premium), so their cells
    // show the info buttons of those rewards; the first, reached already, is his to claim once he
    // holds the premium, and its award shows the claimed reward.
    nlohmann::ordered_json pass = nlohmann::ordered_json::parse(FixtureBackend::TopLevelText(sync, "pitPass").value_or("null"), nullptr, false);
    if (pass.is_object() && pass.contains("pitPasses") && pass["pitPasses"].is_array() && !pass["pitPasses"].empty()) {
        nlohmann::ordered_json& event = pass["pitPasses"][0]["pitPassEvent"];
        // The three indexes below need three milestones. A shorter pass keeps the rewards it came
        // with.
        if (event.is_object() && event.contains("milestones") && event["milestones"].is_array() && event["milestones"].size() >= 3) {
            event["milestones"][0]["premiumRewards"] = nlohmann::ordered_json::array({Reward{kTrophiesPowerUpReward, "", kWorldPowerUpSeconds}.Json()});
            event["milestones"][1]["premiumRewards"] = nlohmann::ordered_json::array({Reward{kTrophiesPowerUpReward, "", kWorldPowerUpSeconds}.Json()});
            event["milestones"][2]["premiumRewards"] = nlohmann::ordered_json::array({Reward{kLivery, std::string(kWorldPitPassLivery), 1}.Json()});
            // The rewards have to be written back into the text here, because WorldPitPassSection
            // parses the section from it again. Otherwise they would be lost when the sync is put
            // together at the end.
            sync = FixtureBackend::WithTopLevelValue(sync, "pitPass", pass.dump());
        }
    }
    nlohmann::ordered_json section = WorldPitPassSection(sync, worldPitPassBankClaimedAt, worldPitPassPremium, worldPitPassClaimed);
    // Without a usable pass there is nothing to lay the world's state over, but the change to
    // "configVars" is kept.
    if (section.is_null()) return sync;
    nlohmann::ordered_json& held = section["pitPasses"].front()["pitPassPlayerData"];
    // The pass sold by the product the world's store lists (FixtureBackend::OpenWorldPitPass).
    nlohmann::ordered_json& event = section["pitPasses"].front()["pitPassEvent"];
    // A product code that the pass already carries as text is left in place.
    if (event.is_object() && !event.value("iapCode", nlohmann::ordered_json()).is_string()) event["iapCode"] = kFixturePitPassProduct;
    int64_t points = held.value("currentPoints", int64_t{0});
    if (worldPitPassFull && event.is_object() && event.contains("milestones") && event["milestones"].is_array()) {
        // Every milestone reached (their trophies summed) and the bank at its most; each free
        // track pays coins, so its cell is the player's to claim.
        int64_t total = 0;
        for (auto& milestone : event["milestones"]) {
            if (!milestone.is_object()) continue;
            total += milestone.value("points", int64_t{0});
            milestone["basicRewards"] = nlohmann::ordered_json::array({Reward{kSoftCurrency, "", kWorldFullFreeCoins}.Json()});
        }
        // Milestones of 10, 10 and 20 trophies sum to 40. A sample with more points than that
        // keeps them, so the full pass does not lower the count.
        points = std::max(points, total);
        held["bonusBankHardCurrencyAmount"] = event.value("bonusBankMaxBucks", int64_t{0});
        held["bonusBankTrophiesCount"] = event.value("bonusBankMaxBucks", int64_t{0}) * event.value("bonusBankTrophiesPerBuck", int64_t{0});
    }
    // Race trophies go on top after the full pass has been worked out, so they count even when
    // every milestone is reached: 40 points and 6 from races show as 46.
    held["currentPoints"] = points + worldPitPassRaceTrophies;
    if (worldPitPassEndsAt && event.is_object()) event["endDate"] = Iso(*worldPitPassEndsAt);
    // Finished by the player: the pass is listed without his part of it.
    if (worldPitPassFinished) section["pitPasses"].front()["pitPassPlayerData"] = nullptr;
    return FixtureBackend::WithTopLevelValue(sync, "pitPass", section.dump());
}

// Adds a reported race's trophies to the world's total first and builds the section afterwards, so
// the round-up that reports the race already shows them. With the world pass closed, the body and
// the total stay as they are.
void FixtureGame::WorldPitPassRoundup(nlohmann::ordered_json& body, Player& player, std::optional<bool> reportedWon) {
    if (!worldPitPassOpen) return;
    if (reportedWon) {
        int32_t trophies = *reportedWon ? kFixturePitPassRaceWinTrophies : kFixturePitPassRaceLossTrophies;
        const int64_t now = clock ? clock()
                                  : std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count();
        const auto powerUp = player.powerUps.find(kTrophiesPowerUp);
        if (powerUp != player.powerUps.end() && powerUp->second > now) trophies *= 2;
        // The total is kept in the game and added to the sample's points for each section, so the
        // sample itself stays unchanged.
        worldPitPassRaceTrophies += trophies;
    }
    const nlohmann::ordered_json pass =
        nlohmann::ordered_json::parse(FixtureBackend::TopLevelText(WorldPitPassSync(FixtureBackend::SampleReply(syncSample)), "pitPass")
                                          .value_or("null"),
                                      nullptr, false);
    // When no pass can be read, whatever the body holds under "pitPass" is left alone.
    if (pass.is_object()) body["pitPass"] = pass;
}

std::optional<FixtureGame::Reply> FixtureGame::WorldPitPassAnswer(const std::string& method, const std::string& path,
                                                                  const nlohmann::json& body) {
    const bool bank = path == "api/user/pitpass/bonusbank/claim", redeem = path == "api/game/pitpass/redeempurchase";
    const bool claim = path == "api/game/pitpass/claimprize", finish = path == "api/game/pitpass/finish";
    const bool passSync = method == "GET" && path == "api/user/pitpass/sync";
    // With the world pass closed nothing is answered here. The skip path is not among those
    // handled, so it gives nullopt as well.
    if (!worldPitPassOpen || (!passSync && (method != "POST" || (!bank && !redeem && !claim && !finish)))) return std::nullopt;
    // The pass as the world's player holds it now (his syncs' section).
    const std::string sync = WorldPitPassSync(FixtureBackend::SampleReply(syncSample));
    // The pit pass's own sync answers with the world sync's section, not the pit pass routes' pass.
    if (passSync) return Reply{200, FixtureBackend::TopLevelText(sync, "pitPass").value_or("{\"pitPasses\":[]}")};
    // The sync already carries the claims, the premium and the bank, so nothing more is laid over
    // it. After a finish its player data is null, which makes this section null: further requests
    // get the 404, while the pass sync above still lists the event.
    nlohmann::ordered_json section = WorldPitPassSection(sync, std::nullopt, false, {});
    if (section.is_null()) return PitPassRoutesRefused(404, "No pit pass is running.");
    nlohmann::ordered_json& data = section["pitPasses"].front()["pitPassPlayerData"];
    const nlohmann::ordered_json& event = section["pitPasses"].front()["pitPassEvent"];
    // A purchase names a product instead of a pass id and is checked further down.
    if (!redeem && TextOf(body, "passId") != data.value("passId", std::string()))
        return PitPassRoutesRefused(404, "No pit pass " + TextOf(body, "passId") + ".");
    // The player held by `worldCrates` comes first, as he carries the balance from earlier claims.
    // Without it the balance is read from the sample each time, and what is credited below appears
    // in that reply only.
    nlohmann::ordered_json user = worldCrates ? worldCrates->user
                                              : nlohmann::ordered_json::parse(FixtureBackend::TopLevelText(sync, "user").value_or("{}"), nullptr, false);
    if (!user.is_object()) return PitPassRoutesRefused(500, "The world has no player.");
    if (finish) {
        // The player leaves the ended pass: his syncs list it without his part from then on.
        worldPitPassFinished = true;
        return Reply{200, nlohmann::ordered_json{{"user", user}}.dump()};
    }
    if (redeem) {
        // The premium bought on the platform store: its receipt, signed by the fixture store's
        // key, is of the pass's product.
        const std::string productId = TextOf(body, "productId"), receipt = TextOf(body, "receipt");
        if (productId != event.value("iapCode", std::string())) return PitPassRoutesRefused(400, "Not the pit pass's product.");
        if (receipt.empty() || !VerifyFixtureReceipt(receipt, TextOf(body, "signature")))
            return PitPassRoutesRefused(400, "The receipt's signature is not valid.");
        // The receipt's content is read after its signature has been verified. It must name the
        // same product as the request, so a valid receipt for another product is refused.
        const nlohmann::json parsed = nlohmann::json::parse(receipt, nullptr, false);
        if (!parsed.is_object() || TextOf(parsed, "productId") != productId) return PitPassRoutesRefused(400, "The receipt is not of this purchase.");
        if (worldPitPassPremium) return PitPassRoutesRefused(400, "The premium pass is held already.");
        worldPitPassPremium = true;
        // `data` was built before the purchase, so the reply's copy is changed by hand; later
        // syncs take the premium from the member set above.
        data["isPro"] = true;
        return Reply{200, nlohmann::ordered_json{{"user", user}, {"pitPassPlayerData", data}}.dump()};
    }
    if (claim) {
        const int64_t level = IntOf(body, "levelToClaim", -1);
        const int64_t type = IntOf(body, "claimType", 0);
        const nlohmann::ordered_json milestones = event.value("milestones", nlohmann::ordered_json::array());
        if (!milestones.is_array() || level < 0 || level >= static_cast<int64_t>(milestones.size()) || !milestones[level].is_object())
            return PitPassRoutesRefused(400, "No milestone " + std::to_string(level) + ".");
        if (type != kFreeClaim && type != kPremiumClaim) return PitPassRoutesRefused(400, "Unknown claim type.");
        // The section says premium either because the sample does or because it was bought since,
        // and both open the track.
        if (type == kPremiumClaim && !data.value("isPro", false)) return PitPassRoutesRefused(400, "The premium track is locked.");
        const nlohmann::ordered_json& milestone = milestones[level];
        if (data.value("currentPoints", int64_t{0}) < milestone.value("points", int64_t{0}))
            return PitPassRoutesRefused(400, "The milestone is not reached.");
        const nlohmann::ordered_json levels = data.value("prizeLevelsClaimed", nlohmann::ordered_json::array());
        // A level beyond the end of the list has not been claimed and counts as 0.
        const int64_t held = levels.is_array() && level < static_cast<int64_t>(levels.size()) && levels[level].is_number_integer()
                                 ? levels[level].get<int64_t>()
                                 : 0;
        if (held & type) return PitPassRoutesRefused(400, "The milestone's track is claimed already.");
        // The rewards come from the section as it is served, so the player is paid what the
        // milestone's cell shows, including rewards laid over the sample.
        const nlohmann::ordered_json rewards = milestone.value(type == kPremiumClaim ? "premiumRewards" : "basicRewards", nlohmann::ordered_json::array());
        // The currencies are paid into the player's balance; the other rewards are named in the
        // reply as the world's pass gives them.
        for (const auto& reward : rewards.is_array() ? rewards : nlohmann::ordered_json::array()) {
            if (!reward.is_object()) continue;
            const int64_t rewardType = reward.value("type", int64_t{-1}), amount = reward.value("amount", int64_t{0});
            // These two types change the balance; a power-up or a livery is passed on in the
            // reply's rewards alone.
            if (rewardType == kSoftCurrency) user["softCurrency"] = user.value("softCurrency", int64_t{0}) + amount;
            if (rewardType == kHardCurrency) user["hardCurrency"] = user.value("hardCurrency", int64_t{0}) + amount;
        }
        if (worldCrates) worldCrates->user = user;
        // A level without an entry starts at 0, and the two tracks of one level gather in the same
        // mask.
        worldPitPassClaimed[static_cast<int32_t>(level)] |= static_cast<int32_t>(type);
        // The section is built again after the claim is recorded, so the reply shows the new bit
        // just as the next sync will.
        const nlohmann::ordered_json now = WorldPitPassSection(WorldPitPassSync(FixtureBackend::SampleReply(syncSample)), std::nullopt, false, {});
        return Reply{200, nlohmann::ordered_json{{"user", user}, {"pitPassPlayerData", now["pitPasses"].front()["pitPassPlayerData"]},
                                                 {"rewards", rewards}, {"crateRewards", nlohmann::ordered_json::array()},
                                                 {"cardRecords", nlohmann::ordered_json::array()},
                                                 {"unlockedLiveries", nlohmann::ordered_json::array()}}.dump()};
    }
    // The other paths have returned by now, so what remains is the bonus bank's claim.
    const int64_t amount = data.value("bonusBankHardCurrencyAmount", int64_t{0});
    // The recorded claim time refuses a second claim by itself, whatever amount the section shows.
    if (worldPitPassBankClaimedAt || amount <= 0) return PitPassRoutesRefused(400, "The bonus bank is empty.");
    user["hardCurrency"] = user.value("hardCurrency", int64_t{0}) + amount;
    if (worldCrates) worldCrates->user = user;
    const int64_t now = clock ? clock()
                              : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    worldPitPassBankClaimedAt = now * 1000;
    data["bonusBankHardCurrencyAmount"] = 0;
    // The reply repeats the stored time, so it agrees with the one later syncs report.
    data["bonusBankClaimedAt"] = *worldPitPassBankClaimedAt;
    return Reply{200, nlohmann::ordered_json{{"user", user}, {"pitPassPlayerData", data}}.dump()};
}

}  // namespace pitlune::testing
