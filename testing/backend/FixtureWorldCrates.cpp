// The coherent world's crates on the fixture backend: the world player's crate records kept on
// the crate side (FixtureCrates) with the world content's definitions, his profile, deck and
// crate-timer adverts changed by the crate routes as the backend would, his free-boost adverts
// (each claim grants one of the first boost of his deck, up to the sync's cap), and the sync that
// serves them as they stand.
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureCrates.h"
#include "testing/backend/FixtureGame.h"

#include <cstdio>
#include <ctime>
#include <string_view>

namespace pitlune::testing {

namespace {

// Plays the crate and advert routes against state that outlasts a single call, so a later sync
// shows what earlier claims did. UseWorldCrates must run first: it splits the sample sync into
// crate records, handed to FixtureCrates, and the profile, deck and adverts, kept in worldCrates.
// WorldCrateAnswer changes both sides and then rebuilds the profile's crate lists from the
// records, while WorldSync writes the current state over the sample's top-level values. The league
// and legends code edits the same worldCrates profile and deck, so their changes reach the sync as
// well.
constexpr const char* kWorldCratePaths[] = {"api/game/unlockcrate", "api/game/opencrate", "api/game/claimcratetimereductionad_v2",
                                            "api/game/claimfreeboostad_v2"};

// Seconds of an opening time as the content writes it ("PT3H", "PT1H30M", "P1DT2H", "PT0S").
int64_t DurationSeconds(std::string_view text) {
    // The number collects digits until a letter gives its unit. "PT1H30M" adds 1 * 3600 at H and
    // 30 * 60 at M, 5400 in total; an empty text gives 0.
    int64_t total = 0, number = 0;
    bool inTime = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            number = number * 10 + (c - '0');
            continue;
        }
        switch (c) {
            case 'T': inTime = true; break;
            case 'D': total += number * 86400; break;
            case 'H': total += number * 3600; break;
            // Before the T an M means months, which have no fixed length and add nothing; after
            // it, M means minutes.
            case 'M': total += inTime ? number * 60 : 0; break;
            case 'S': total += number; break;
            default: break;
        }
        // Each letter ends its number, so the next unit starts from zero instead of appending to
        // the old digits.
        number = 0;
    }
    return total;
}

// Milliseconds since the Unix epoch of an ISO text of the samples ("2026-06-15T15:00:00Z",
// with or without milliseconds); none for anything else.
std::optional<int64_t> IsoMs(const nlohmann::ordered_json& value) {
    if (!value.is_string()) return std::nullopt;
    std::tm utc{};
    const std::string text = value.get<std::string>();
    // Matching stops after the seconds, so a trailing "Z" or ".000Z" is not looked at. Fewer than
    // six numbers read means the text is no full date and time.
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &utc.tm_year, &utc.tm_mon, &utc.tm_mday, &utc.tm_hour, &utc.tm_min,
                    &utc.tm_sec) != 6) {
        return std::nullopt;
    }
    // std::tm counts years from 1900 and months from 0, so June 2026 is stored as year 126 and
    // month 5.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    // timegm reads the fields as UTC; mktime would shift the result by the time zone of the
    // machine running the tests.
    return static_cast<int64_t>(timegm(&utc)) * 1000;
}

// With exceptions switched off, malformed text gives a discarded value, which fails the callers'
// is_object() checks.
nlohmann::ordered_json Parsed(const std::string& text) { return nlohmann::ordered_json::parse(text, nullptr, false); }

// The player's crate records as the replies list them.
nlohmann::ordered_json RecordsJson(const FixtureCrates& crates, const std::string& quarnId) {
    // Starting from an explicit array makes a player without crates serialize as [] rather than
    // null.
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    for (const auto& record : crates.Records(quarnId)) {
        // A crate that has no expiry still lists the key, with null as its value.
        records.push_back({{"id", record.id},
                           {"crateId", record.crateId},
                           {"type", record.type},
                           {"expiryDate", record.expiryMs ? nlohmann::ordered_json(FixtureCrates::IsoText(*record.expiryMs)) : nlohmann::ordered_json(nullptr)},
                           {"slotIndex", record.slot},
                           {"timeReductionApplied", 0}});
    }
    return records;
}

// The profile's count and lists of the crates held, as the records stand.
void SyncHeldCrates(const FixtureCrates& crates, FixtureGame::WorldCrates& world) {
    // Both lists are filled in one pass, so the same index in each means the same held crate.
    nlohmann::ordered_json ids = nlohmann::ordered_json::array(), recordIds = nlohmann::ordered_json::array();
    for (const auto& record : crates.Records(world.quarnId)) {
        ids.push_back(record.crateId);
        recordIds.push_back(record.id);
    }
    // The count has to be read before the next line moves the list away.
    world.user["crateCount"] = ids.size();
    world.user["crateIDs"] = std::move(ids);
    world.user["crateRecordIDs"] = std::move(recordIds);
}

}  // namespace

void FixtureGame::UseWorldCrates() {
    const std::string& syncText = FixtureBackend::SampleReply(syncSample);
    const nlohmann::ordered_json sync = Parsed(syncText);
    const nlohmann::ordered_json content = Parsed(FixtureBackend::SampleReply(contentSample));
    // Returning here leaves worldCrates as it was. While it is unset, the crate routes give no
    // answer and the sync passes through unchanged.
    if (!sync.is_object() || !content.is_object() || !crates) return;
    WorldCrates world;
    world.user = sync.value("user", nlohmann::ordered_json::object());
    world.quarnId = world.user.value("quarnId", std::string());
    world.deck = sync.value("deck", nlohmann::ordered_json::object());
    world.rewardedAd = sync.value("rewardedAd", nlohmann::ordered_json::object());
    if (world.rewardedAd.contains("adRewardCrateTimeReduction")) {
        const nlohmann::ordered_json& config = world.rewardedAd["adRewardCrateTimeReduction"]["adRewardConfig"];
        // A cap missing from the config becomes 0, which refuses each timer claim.
        world.adCap = config.value("cap", 0);
        world.adSeconds = config.contains("gameConfig") ? config["gameConfig"].value("crateTimeReduction", int64_t{0}) : 0;
    }
    std::vector<FixtureCrates::Definition> definitions;
    for (const auto& crate : content.value("crates", nlohmann::ordered_json::array())) {
        FixtureCrates::Definition definition;
        definition.id = crate.value("id", std::string());
        definition.type = crate.value("type", 0);
        definition.series = crate.value("series", 0);
        definition.durationSeconds = DurationSeconds(crate.value("openingDurationISO8061", std::string()));
        definitions.push_back(std::move(definition));
    }
    crates->SetContent(std::move(definitions));
    for (const auto& held : sync.value("crates", nlohmann::ordered_json::array())) {
        FixtureCrates::Record record;
        record.id = held.value("id", std::string());
        record.crateId = held.value("crateId", std::string());
        record.type = held.value("type", 0);
        record.slot = held.value("slotIndex", 0);
        // A null or unreadable date leaves the record without an expiry, and the timer advert
        // treats such a crate as not unlocking.
        if (held.contains("expiryDate")) record.expiryMs = IsoMs(held["expiryDate"]);
        crates->PutRecord(world.quarnId, std::move(record));
    }
    if (const auto claimed = sync.contains("freeCrateClaimTime") ? IsoMs(sync["freeCrateClaimTime"]) : std::nullopt) {
        crates->SetFreeCrateClaimMs(world.quarnId, *claimed);
    }
    // Stored last, because the records above are filed under world.quarnId, which the move takes
    // away.
    worldCrates = std::move(world);
}

std::optional<FixtureGame::Reply> FixtureGame::WorldCrateAnswer(const std::string& path, const nlohmann::json& body) {
    // No value means the request is not answered here, which differs from a refusal: that is a
    // Reply with its own status.
    if (!worldCrates || !crates) return std::nullopt;
    bool known = false;
    for (const char* route : kWorldCratePaths) known = known || path == route;
    if (!known) return std::nullopt;
    WorldCrates& world = *worldCrates;
    // The clock counts in seconds while expiries are in milliseconds, hence the factor of 1000
    // below. Without an injected clock the system time is used.
    const int64_t nowSeconds = clock ? clock() : static_cast<int64_t>(std::time(nullptr));
    // Set before the request is handled, so the crate side and the expiry check below work from
    // the same moment.
    crates->SetNowMs(nowSeconds * 1000);
    const auto refused = [](int status, const std::string& message) {
        return Reply{status, nlohmann::ordered_json{{"message", message}}.dump()};
    };
    nlohmann::ordered_json reply;
    if (path == "api/game/claimcratetimereductionad_v2") {
        // A reference into the kept adverts, so raising the count below also changes what the next
        // sync serves.
        nlohmann::ordered_json& progress = world.rewardedAd["adRewardCrateTimeReduction"]["adRewardProgress"];
        const int32_t watched = progress.value("numAdsWatched", 0);
        if (watched >= world.adCap) return refused(400, "No crate timer advert is left today.");
        // A missing or non-text id becomes an empty string instead of raising a type error.
        const std::string id = body.is_object() && body.contains("crateRecordId") && body["crateRecordId"].is_string()
                                   ? body["crateRecordId"].get<std::string>()
                                   : std::string();
        std::optional<FixtureCrates::Record> target;
        for (const auto& record : crates->Records(world.quarnId))
            if (record.id == id) target = record;
        // An expiry equal to the current time already counts as finished. Refusing before the
        // count is raised means a failed claim uses up no advert.
        if (!target || !target->expiryMs || *target->expiryMs <= nowSeconds * 1000) return refused(400, "The crate is not unlocking.");
        // The cut may move the expiry into the past: with 600 seconds left and a cut of 1800, it
        // lands 1200 seconds before now.
        target->expiryMs = *target->expiryMs - world.adSeconds * 1000;
        // The target is a copy, so the shorter time takes effect only once the record is put back.
        crates->PutRecord(world.quarnId, *target);
        progress["numAdsWatched"] = watched + 1;
        // Copied after the count was raised, so the reply shows this claim as used.
        reply["adRewardCrateTimeReduction"] = world.rewardedAd["adRewardCrateTimeReduction"];
    } else if (path == "api/game/claimfreeboostad_v2") {
        nlohmann::ordered_json& boostAd = world.rewardedAd["adRewardBoost"];
        const int32_t cap = boostAd.contains("adRewardConfig") ? boostAd["adRewardConfig"].value("cap", 0) : 0;
        nlohmann::ordered_json& progress = boostAd["adRewardProgress"];
        const int32_t watched = progress.value("numAdsWatched", 0);
        if (watched >= cap) return refused(400, "No free boost advert is left today.");
        // Checked before anything changes, so a player without boosts keeps his remaining claims.
        if (!world.deck.contains("boosts") || !world.deck["boosts"].is_array() || world.deck["boosts"].empty())
            return refused(400, "The player holds no boost to grant more of.");
        nlohmann::ordered_json& boost = world.deck["boosts"][0];
        boost["amount"] = boost.value("amount", 0) + 1;
        progress["numAdsWatched"] = watched + 1;
        reply["adRewardBoost"] = boostAd;
        reply["reward"] = {{"itemGUID", boost.value("cardId", std::string())}, {"type", 2}, {"amount", 1}, {"displayIcon", ""}};
        // The card record carries the new total while the reward carries the amount gained: from 4
        // held, they say 5 and 1.
        reply["cardRecords"] = nlohmann::ordered_json::array({boost});
    } else {
        const int64_t cash = world.user.value("hardCurrency", int64_t{0});
        std::optional<FixtureCrates::Answer> answer = crates->Handle(path, body, world.quarnId, cash);
        if (!answer) return std::nullopt;
        // A refusal from the crate side is passed on before the profile is touched, so no currency
        // changes.
        if (answer->status != 200) return Reply{answer->status, answer->body.dump()};
        reply = std::move(answer->body);
        // Written back only when the crate side reports a new balance; otherwise the profile's
        // amount stands.
        if (answer->cashAfter) world.user["hardCurrency"] = *answer->cashAfter;
        if (path == "api/game/opencrate") {
            // The crate gives its coins and one more of the player's first driver.
            const int64_t coins = 100;
            world.user["softCurrency"] = world.user.value("softCurrency", int64_t{0}) + coins;
            nlohmann::ordered_json rewards = nlohmann::ordered_json::array();
            rewards.push_back({{"itemGUID", nullptr}, {"type", 0}, {"amount", coins}, {"displayIcon", ""}});
            nlohmann::ordered_json cards = nlohmann::ordered_json::array();
            // Without a driver in the deck the crate gives its coins alone, and cardRecords goes
            // out as an empty array.
            if (world.deck.contains("drivers") && world.deck["drivers"].is_array() && !world.deck["drivers"].empty()) {
                nlohmann::ordered_json& driver = world.deck["drivers"][0];
                driver["amount"] = driver.value("amount", 0) + 1;
                rewards.push_back({{"itemGUID", driver.value("cardId", std::string())}, {"type", 3}, {"amount", 1}, {"displayIcon", ""}});
                cards.push_back(driver);
            }
            reply["crateRewards"] = std::move(rewards);
            reply["cardRecords"] = std::move(cards);
        }
    }
    // Must come before the profile is copied into the reply, or the reply's crate count and lists
    // would lag behind the records.
    SyncHeldCrates(*crates, world);
    reply["crates"] = RecordsJson(*crates, world.quarnId);
    reply["user"] = world.user;
    return Reply{200, reply.dump()};
}

std::string FixtureGame::WorldSync(std::string sample) const {
    if (!worldCrates || !crates) return sample;
    const WorldCrates& world = *worldCrates;
    // Each value is replaced whole, so the sample's own crates, user, deck and adverts do not show
    // through.
    sample = FixtureBackend::WithTopLevelValue(sample, "crates", RecordsJson(*crates, world.quarnId).dump());
    sample = FixtureBackend::WithTopLevelValue(sample, "user", world.user.dump());
    sample = FixtureBackend::WithTopLevelValue(sample, "deck", world.deck.dump());
    sample = FixtureBackend::WithTopLevelValue(sample, "rewardedAd", world.rewardedAd.dump());
    return sample;
}

}  // namespace pitlune::testing
