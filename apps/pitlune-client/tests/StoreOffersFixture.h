#pragma once
// The store's offers and packs as the program tests serve them from the fixture backend: a cash
// pack of the store, an offer (a bonus offer of a pack, or a store offer without one) open for a
// day, its rewards, and the sync's receipts with the claim's definitions; and the content with the
// pit pass on sale.

#include "testing/backend/FixtureBackend.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace pitlune::client {
inline namespace store_offers_fixture {

inline std::string SocIso(std::time_t at) {
    char text[32];
    std::tm utc{};
    gmtime_r(&at, &utc);
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// A cash pack of the store, sold for cash; a bonus offer of it names it as its store.
inline nlohmann::ordered_json SocPack(const std::string& id) {
    return {{"id", id}, {"type", 2}, {"softCurrencyPrice", 0}, {"hardCurrencyPrice", 5}, {"amount", 100},
            {"itemId", id}, {"maxAmount", 5}};
}

// A bonus offer of the pack `storeId`, open for a day, claimed once, for `coins`.
inline nlohmann::json SocBonusOffer(const std::string& id, const std::string& storeId, int64_t coins, nlohmann::json rewards,
                             std::time_t now) {
    return {{"id", id}, {"version", 1}, {"name", "Bonus " + id}, {"description", nullptr}, {"type", 3},
            {"analyticsCategory", "store"}, {"maxClaims", 1}, {"softCurrency1Cost", coins}, {"hardCurrency1Cost", 0},
            {"duration", 1440}, {"startDate", SocIso(now - 3600)}, {"expiryDate", SocIso(now + 86400)}, {"priority", 10},
            {"isKilled", false}, {"iap", nullptr}, {"cooldown", 0}, {"claimCooldown", 0}, {"triggerEvent", "store_event"},
            {"storeId", storeId}, {"rewards", std::move(rewards)}, {"primaryRewardIndex", 0}, {"badgeText", nullptr},
            {"nonDiscountedCost", 0}, {"buttonText", nullptr}, {"buttonIcon", nullptr}, {"buttonBackground", nullptr},
            {"groupId", nullptr}, {"offerDetails", nullptr}};
}

inline nlohmann::json SocReward(int type, const std::string& item, int64_t amount) {
    return {{"itemGUID", item}, {"type", type}, {"amount", amount}, {"displayIcon", nullptr}};
}

// The fixture sells `packs` and holds `offers` (the sync's receipts, new to the player, and the
// claim's definitions).
inline void SocServe(testing::FixtureBackend& fixture, const std::vector<std::string>& packs, const nlohmann::json& offers, std::time_t now) {
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const std::string& pack : packs) entries.push_back(SocPack(pack));
    fixture.SetStoreEntries(std::move(entries));
    nlohmann::json receipts = nlohmann::json::array();
    for (const auto& offer : offers) {
        receipts.push_back({{"offerId", offer["id"]}, {"triggeredDate", SocIso(now - 20)}, {"numTimesClaimed", 0}, {"offer", offer},
                            {"lastClaimDate", nullptr}});
    }
    fixture.SetSyncSection("offerReceipts", receipts.dump());
    fixture.SetOffers(nlohmann::ordered_json::parse(offers.dump()));
}

// The fixture's sample content with the pit pass feature switched on (the sample leaves it off),
// so that the store sells the premium pass; empty when the sample has no such flag.
inline std::string SocContentWithThePitPassOn() {
    std::string content = testing::FixtureBackend::SampleReply("content_latest.json");
    const std::size_t name = content.find(R"("analyticsName":"PitPassEnabled")");
    const std::string off = R"("defaultValue":false)";
    const std::size_t flag = name == std::string::npos ? std::string::npos : content.rfind(off, name);
    if (flag == std::string::npos) return {};
    content.replace(flag, off.size(), R"("defaultValue":true)");
    return content;
}

}  // namespace store_offers_fixture
}  // namespace pitlune::client
