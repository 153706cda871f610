// Offers and the offers manager on a virtual server clock: receipt windows (5 minutes short of
// the server's end, saturating near the smallest date), validity by reward type, the four
// lists with groups and cash bundles, the refresh after a claim cooldown, expiry, and a
// platform price that can't be read.

#include "features/store/offers/OffersManager.h"
#include "features/store/offers/OffersNetworkManager.h"
#include "wire/core/messages/CatalogueReplies.h"

#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace pitlune::testing {
namespace {

using store::Offer;
using store::OfferReceipt;
using store::OffersManager;
using Filter = OffersManager::OfferFilter;
using Type = RewardData::Type;

// Builds offer and receipt records around this one instant, feeds them to an OffersManager and
// compares the lists it returns. OffersRig supplies the manager's clock, catalogue lookups,
// prices, packs and timer as lambdas over its own members, so a test changes the world by changing
// those members. Time stands still until VirtualClock::Advance moves it and fires the due actions.
// Expiry alone fires nothing: a test advances first and then asks for the check. The last test
// puts OffersNetworkManager on top and calls the stored reply and failure callbacks by hand.
const base::DateTime kT0(2026, 6, 1, 12, 0, 0, base::DateTimeKind::Utc);

std::shared_ptr<RewardDataDTO> Reward(Type type, std::string id = {}, int64_t amount = 1) {
    auto reward = std::make_shared<RewardDataDTO>();
    reward->type = static_cast<int32_t>(type);
    // An empty id leaves itemGUID untouched instead of storing an empty string.
    if (!id.empty()) reward->itemGUID = std::move(id);
    reward->amount = amount;
    return reward;
}

// A record with these defaults is valid at kT0: begun a day ago, expiring in two days, priced at
// 100 and holding one reward. Tests then alter only the field they are about.
std::shared_ptr<OfferDTO> OfferRecord(std::string id, int32_t type = 2, int64_t priority = 0) {
    auto offer = std::make_shared<OfferDTO>();
    offer->id = std::move(id);
    offer->type = type;
    offer->priority = priority;
    // In minutes. A triggered offer (type 2) ends by this, a store offer (type 0) by expiryDate.
    offer->duration = 24 * 60;
    offer->softCurrency1Cost = 100;
    offer->startDate = kT0 - base::TimeSpan::FromDays(1);
    offer->expiryDate = kT0 + base::TimeSpan::FromDays(2);
    offer->rewards = std::vector<std::shared_ptr<RewardDataDTO>>{Reward(Type::SoftCurrency, {}, 500)};
    return offer;
}

std::shared_ptr<OfferReceiptDTO> ReceiptRecord(std::shared_ptr<OfferDTO> offer,
                                               std::optional<base::DateTime> triggered = kT0 - base::TimeSpan::FromHours(1)) {
    auto receipt = std::make_shared<OfferReceiptDTO>();
    // The id has to be read before the next line moves the offer pointer away. The record is
    // shared, not copied, so two receipts may hold the same one.
    receipt->offerId = offer->id;
    receipt->offer = std::move(offer);
    receipt->triggeredDate = triggered;
    return receipt;
}

// The server clock, and the one-shot delayed actions scheduled on it.
struct VirtualClock {
    struct Pending {
        base::DateTime due;
        std::function<void()> action;
        // Shared between the entry and the cancel function returned for it, so cancelling stays
        // harmless after the entry has fired and been erased.
        std::shared_ptr<bool> cancelled;
    };
    base::DateTime now = kT0;
    std::vector<Pending> pending;

    std::function<void()> Schedule(double seconds, std::function<void()> action) {
        auto cancelled = std::make_shared<bool>(false);
        pending.push_back({now.AddSeconds(seconds), std::move(action), cancelled});
        return [cancelled] { *cancelled = true; };
    }
    size_t Live() const {
        // Cancelled entries stay in the list, so pending.size() would count too many.
        return static_cast<size_t>(std::count_if(pending.begin(), pending.end(), [](auto& p) { return !*p.cancelled; }));
    }
    std::optional<base::DateTime> NextDue() const {
        std::optional<base::DateTime> due;
        for (const auto& p : pending)
            if (!*p.cancelled && (!due || p.due < *due)) due = p.due;
        return due;
    }
    void Advance(base::TimeSpan span) {
        // The clock jumps the whole span before anything fires, so an action sees the final time
        // and not its own due time. To watch several steps, a test must advance in several steps.
        now += span;
        for (bool fired = true; fired;) {
            fired = false;
            for (size_t i = 0; i < pending.size(); ++i) {
                // An action due exactly now does run; only a later one is left.
                if (*pending[i].cancelled || pending[i].due > now) continue;
                // The action is moved out and its entry erased before the call. It may schedule a
                // new one, which can reallocate the list, and an entry still in place would fire
                // again.
                auto action = std::move(pending[i].action);
                pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
                action();
                fired = true;
                // The scan starts over after each action, because the list may have changed. An
                // action scheduled by this one and already due is then run as well. Where several
                // are due, the order is that of the list, not of the due times.
                break;
            }
        }
    }
};

struct OffersRig {
    OffersRig() {
        context.serverTime = [this] { return clock.now; };
        context.boostExists = [](const std::string& id) { return id == "boost-nitro"; };
        context.driverExists = [](const std::string& id) { return id == "driver-ada"; };
        context.carPartExists = [](const std::string& id) { return id == "part-wing"; };
        // Both crates exist but only "crate-gold" has visuals, which lets a test tell the two
        // reasons for refusing a crate apart.
        context.crateExists = [](const std::string& id) { return id == "crate-gold" || id == "crate-plain"; };
        context.crateHasVisuals = [](const std::string& id) { return id == "crate-gold"; };
        store::OffersManagerServices services;
        // The context has to be complete by now, since the manager is given it here.
        services.offers = context;
        // Looked up on every call, so a test can change referencePrices between two rebuilds. An
        // id not in the map has no price.
        services.referencePrice = [this](const std::string& id) -> std::optional<std::string> {
            auto it = referencePrices.find(id);
            return it == referencePrices.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        services.displayPrice = [](const std::string& id) -> std::optional<std::string> { return "$" + id; };
        // Called when needed, so the packs may be set after the manager is built, as long as that
        // is before the sync that uses them.
        services.softCurrencyPacks = [this] { return softPacks; };
        services.hardCurrencyPacks = [this] { return hardPacks; };
        services.schedule = [this](double seconds, std::function<void()> action) {
            return clock.Schedule(seconds, std::move(action));
        };
        services.offersChanged = [this] { ++changes; };
        manager = std::make_unique<OffersManager>(services);
    }
    std::vector<std::string> Ids(const OffersManager::ReceiptList& list) const {
        std::vector<std::string> ids;
        for (const auto& receipt : list) ids.push_back(receipt->OfferId());
        return ids;
    }
    std::vector<std::string> Ids(Filter filter) const { return Ids(manager->GetCurrentOffers(filter)); }
    // Searches everything logged since the rig was made. A match shows that the text was logged at
    // some point, not that the latest step did it.
    bool Logged(const std::string& text) const {
        for (const auto& m : world.Messages())
            if (m.message.find(text) != std::string::npos) return true;
        return false;
    }

    kiln::testing::TestWorld world;
    // Declared before the manager, so it is still there when the manager is destroyed.
    VirtualClock clock;
    store::OfferContext context;
    std::map<std::string, std::string> referencePrices;
    std::vector<std::shared_ptr<store::StoreItem>> softPacks, hardPacks;
    std::unique_ptr<OffersManager> manager;
    int changes = 0;
};

TEST(OfferReceipt, WindowsEndFiveMinutesEarlyAndSaturateNearTheSmallestDate) {
    OffersRig rig;
    const base::DateTime trigger = kT0 - base::TimeSpan::FromSeconds(100);
    auto timed = OfferRecord("timed", 2);
    timed->duration = 60;
    OfferReceipt triggered(*ReceiptRecord(timed, trigger), rig.context);
    EXPECT_EQ(triggered.OfferStart, trigger);
    // 60 minutes less the 5 minute margin leaves 55, counted from the trigger and not from the
    // offer's start date.
    EXPECT_EQ(triggered.OfferEnd(), trigger + base::TimeSpan::FromMinutes(55));
    EXPECT_TRUE(triggered.IsNew);  // 100 s old: inside a record's 120 s

    auto store = OfferRecord("store", 0);
    OfferReceipt purchase(*ReceiptRecord(store, kT0 - base::TimeSpan::FromDays(30)), rig.context);
    // The trigger is 30 days old, far past the 24 hour duration, yet the end comes from
    // expiryDate: a store offer's duration plays no part.
    EXPECT_EQ(purchase.OfferEnd(), store->expiryDate - base::TimeSpan::FromMinutes(5));

    // From the definition: 30 s makes a start 100 s ago old.
    auto definition = std::make_shared<Offer>(*store, rig.context);
    // The end is passed before the start. Both are dates, so swapping them would compile without a
    // word.
    OfferReceipt own(definition, kT0 + base::TimeSpan::FromHours(1), trigger, rig.context);
    EXPECT_FALSE(own.IsNew);
    EXPECT_TRUE(own.IsValid(kT0));
    EXPECT_FALSE(own.IsValid(kT0 + base::TimeSpan::FromHours(1)));  // ended at its end

    // No trigger date: started since the beginning of time; a duration shorter than the margin
    // would end before the smallest date, which saturates instead of failing.
    for (int32_t minutes : {0, 3, 60}) {
        auto untimed = OfferRecord("untimed", 2);
        untimed->duration = minutes;
        // The optional lets the receipt be built inside the no-throw check and still be used after
        // it.
        std::optional<OfferReceipt> receipt;
        ASSERT_NO_THROW(receipt.emplace(*ReceiptRecord(untimed, std::nullopt), rig.context)) << minutes;
        EXPECT_TRUE(receipt->HasStarted(kT0));
        // Even 60 minutes counted from the smallest date ended long before kT0, so all three have
        // both started and ended.
        EXPECT_TRUE(receipt->HasEnded(kT0));
        // Durations 0 and 3 would end before the smallest date and stop at 0 ticks; 60 leaves (60
        // - 5) minutes in ticks.
        EXPECT_EQ(receipt->OfferEnd().Ticks(), minutes <= 5 ? 0 : (minutes - 5) * base::TimeSpan::TicksPerMinute);
    }
    // A purchase offer that never expires: the end saturates the other way too.
    EXPECT_EQ(store::AddMinutesSaturating(base::DateTime::MaxValue, 5), base::DateTime::MaxValue);
}

TEST(OfferReceipt, ClaimsAndCooldownDecideWhetherItCanBeBoughtAgain) {
    OffersRig rig;
    auto limited = OfferRecord("limited");
    limited->maxClaims = 3;
    auto record = ReceiptRecord(limited);
    record->numTimesClaimed = 3;
    OfferReceipt spent(*record, rig.context);
    // Amount is what is left to claim: 3 allowed less 3 claimed is 0, and with nothing left the
    // receipt is invalid although its window is open.
    EXPECT_EQ(spent.Offer->Amount, 0);
    EXPECT_FALSE(spent.IsValid(kT0));

    auto unlimited = OfferRecord("unlimited");
    unlimited->claimCooldown = 60;
    auto claimed = ReceiptRecord(unlimited);
    // No maxClaims is set, so four claims use nothing up and only the cooldown holds the offer
    // back.
    claimed->numTimesClaimed = 4;
    claimed->lastClaimDate = kT0 - base::TimeSpan::FromMinutes(10);
    OfferReceipt cooling(*claimed, rig.context);
    // The cooldown is in minutes and runs from the last claim: 10 of the 60 have passed, which
    // leaves 50.
    EXPECT_EQ(cooling.CooldownEndDate(kT0), kT0 + base::TimeSpan::FromMinutes(50));
    EXPECT_FALSE(cooling.IsValid(kT0 + base::TimeSpan::FromMinutes(49)));
    // The end of the cooldown itself counts as free: minute 49 is refused and minute 50 accepted.
    EXPECT_TRUE(cooling.IsValid(kT0 + base::TimeSpan::FromMinutes(50)));
    OfferReceipt never(*ReceiptRecord(unlimited), rig.context);
    EXPECT_EQ(never.CooldownEndDate(kT0), kT0);  // never claimed: no cooldown
    never.SetSeen();
    EXPECT_FALSE(never.IsNew);
}

TEST(Offer, ValidityFollowsEachRewardType) {
    OffersRig rig;
    struct Case {
        Type type;
        const char* id;
        bool valid;
        const char* logged;
    };
    // One unusable reward is enough to refuse the offer. A reward type that has a name is logged
    // by it, and one without by its number, as with 22.
    const Case cases[] = {
        {Type::SoftCurrency, "", true, nullptr},
        {Type::Medal, "", true, nullptr},
        {Type::Livery, "any", true, nullptr},
        {Type::CrateTimeReductionPowerUp, "", true, nullptr},
        {Type::LegacyPoints, "", true, nullptr},
        {Type::Boost, "boost-nitro", true, nullptr},
        {Type::Boost, "", false, "Ignoring offer as Boost reward id is null or empty"},
        {Type::Boost, "boost-none", false, "Ignoring offer as boost \"boost-none\" is not valid"},
        {Type::Driver, "driver-ada", true, nullptr},
        {Type::Driver, "driver-bob", false, "Ignoring offer as Driver reward id is not valid"},
        {Type::CarPart, "", false, "Ignoring offer as Component reward id is null or empty"},
        {Type::CarPart, "part-wing", true, nullptr},
        {Type::Crate, "crate-gold", true, nullptr},
        {Type::Crate, "crate-none", false, "Ignoring offer as crate id [crate-none] did not match know guid"},
        {Type::Crate, "crate-plain", false, "Ignoring offer as crate does not have valid predefined or custom visuals"},
        {Type::PitPassTrophy, "", false, "Offer type not expected, please implement offer for type PitPassTrophy"},
        {static_cast<Type>(22), "", false, "Offer type not expected, please implement offer for type 22"},
    };
    for (const auto& c : cases) {
        auto record = OfferRecord("offer");
        // A valid reward first: the verdict is the second reward's.
        record->rewards->push_back(Reward(c.type, c.id));
        Offer offer(*record, rig.context);
        EXPECT_EQ(offer.IsValid(rig.context), c.valid) << static_cast<int>(c.type) << " " << c.id;
        if (c.logged) {
            // The rig is shared by the whole table and its messages pile up. The check still means
            // something because each refusal in the table has its own text.
            EXPECT_TRUE(rig.Logged(c.logged)) << c.logged;
        }
    }
    auto empty = OfferRecord("empty");
    // An offer without a reward list is refused, not treated as one with nothing to check.
    empty->rewards = std::nullopt;
    EXPECT_FALSE(Offer(*empty, rig.context).IsValid(rig.context));

    // A compensation has no price of any kind; a real-money offer of price 0 is not one.
    auto free = OfferRecord("free");
    free->softCurrency1Cost = 0;
    EXPECT_TRUE(Offer(*free, rig.context).IsPlayerCompensation);
    free->iap = "pack";
    EXPECT_FALSE(Offer(*free, rig.context).IsPlayerCompensation);
}

// The store's coin pack "coins-1" and a sync holding every kind of offer.
struct SyncedOffers : OffersRig {
    // The base constructor has run by now, so the manager exists. The pack must be in softPacks
    // before the sync at the end, as bundles are matched to packs by storeId.
    SyncedOffers() {
        auto pack = std::make_shared<store::StoreItem>("coins-1", "Coins", store::StoreItemType::SoftCurrency, "");
        softPacks = {pack};
        auto grouped = [](const char* id, const char* group, int64_t priority) {
            auto offer = OfferRecord(id, 2, priority);
            offer->groupId = group;
            return offer;
        };
        auto bundleEarly = OfferRecord("bundle-early");
        bundleEarly->storeId = "coins-1";
        // Triggered an hour before kT0 and running 120 minutes less 5, this bundle ends at kT0 +
        // 55 min. "bundle-late" keeps the 24 hours and ends at kT0 + 22 h 55 min, so both are open
        // and compete for one pack.
        bundleEarly->duration = 120;
        auto bundleLate = OfferRecord("bundle-late");
        bundleLate->storeId = "coins-1";
        auto driver = OfferRecord("driver", 2, 1);
        driver->triggerEvent = "DRIVER_UNLOCK_ada";
        auto compensation = OfferRecord("sorry", 2, 9);
        // Without a price this becomes a compensation. Its priority of 9 would put it first among
        // the normal offers if it were not kept out of them.
        compensation->softCurrency1Cost = 0;
        // This offer and the next have priority 99, so either would head the lists if it got
        // through.
        auto killed = OfferRecord("killed", 2, 99);
        killed->isKilled = true;
        auto invalid = OfferRecord("invalid", 2, 99);
        invalid->rewards->push_back(Reward(Type::Boost, "boost-none"));
        // The order here is checked later: the search by reward reports a position among the
        // receipts.
        receipts = {ReceiptRecord(grouped("g1-a", "g1", 5)), ReceiptRecord(grouped("g1-b", "g1", 4)),
                    ReceiptRecord(grouped("g2-a", "g2", 3)),  ReceiptRecord(bundleEarly),
                    ReceiptRecord(bundleLate),                 ReceiptRecord(driver),
                    ReceiptRecord(compensation),               ReceiptRecord(killed),
                    ReceiptRecord(invalid)};
        // A store offer the player has no receipt for, and a triggered definition (no receipt
        // is made for one).
        definitions = {OfferRecord("store-sale", 0, 2), OfferRecord("trigger-only", 2, 50)};
        manager->ReplaceOffersFromServer(receipts, definitions);
    }
    std::vector<std::shared_ptr<OfferReceiptDTO>> receipts;
    std::vector<std::shared_ptr<OfferDTO>> definitions;
};

TEST(OffersManager, ASyncFillsTheFourListsGroupsAndCashBundles) {
    SyncedOffers rig;
    EXPECT_EQ(rig.changes, 1);
    using V = std::vector<std::string>;
    // Sorted by falling priority: 5, 4, 3, 2, 1. Bundles and compensations are left out, as they
    // have lists of their own.
    EXPECT_EQ(rig.Ids(Filter::AllNormal), (V{"g1-a", "g1-b", "g2-a", "store-sale", "driver"}));
    // Two valid offers make g1 a collection, so both leave this list. g2 has a single member and
    // is shown as an ordinary offer.
    EXPECT_EQ(rig.Ids(Filter::StoreOffers), (V{"g2-a", "store-sale", "driver"}));
    EXPECT_EQ(rig.Ids(Filter::BucksOffers), (V{"bundle-early", "bundle-late"}));
    EXPECT_EQ(rig.Ids(Filter::DriverUnlockOffers), (V{"driver"}));  // capitals still count
    EXPECT_TRUE(rig.Ids(static_cast<Filter>(7)).empty());
    EXPECT_TRUE(rig.Logged("GetCurrentOffer called with unknown OfferFilter"));
    EXPECT_TRUE(rig.Logged("Built offer list. Active: 5, In Store: 3 "));

    auto groups = rig.manager->GetOfferReceiptCollections();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(rig.Ids(groups[0].OfferReceipts), (V{"g1-a", "g1-b"}));
    // The flat list puts the single offers first and the members of groups after them, so it is
    // not in priority order overall.
    EXPECT_EQ(rig.Ids(rig.manager->GetStoreOffersFlatReceipts()), (V{"g2-a", "store-sale", "driver", "g1-a", "g1-b"}));
    auto records = rig.manager->GetStoreOffersFlatList();
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[3]->id, "g1-a");

    EXPECT_EQ(rig.Ids(rig.manager->GetAllPlayerCompensations()), (V{"sorry"}));
    EXPECT_EQ(rig.manager->GetValidOfferById("sorry")->OfferId(), "sorry");
    EXPECT_EQ(rig.manager->GetValidOfferById("killed"), nullptr);
    EXPECT_EQ(rig.manager->GetValidOfferById("invalid"), nullptr);  // dropped by the sync
    EXPECT_EQ(rig.manager->AllReceipts().size(), 9u);                // 8 kept and the store offer's own

    // Two bundles on one pack: the later-ending one, logged; it makes the coin discount.
    auto bonus = rig.manager->CheckForBonus(rig.softPacks[0].get());
    ASSERT_TRUE(bonus);
    // The one ending at kT0 + 22 h 55 min wins over the one ending at kT0 + 55 min, although the
    // earlier one came first in the sync.
    EXPECT_EQ(bonus->OfferId(), "bundle-late");
    EXPECT_TRUE(rig.Logged("Multiple bonus offers available for . Using first by default."));
    EXPECT_TRUE(rig.manager->SoftCurrencyDiscountAvailable());
    EXPECT_FALSE(rig.manager->HardCurrencyDiscountAvailable());

    // The tutorials' search by reward: the highest priority among the receipts that carry one.
    store::LocatedOffer found;
    const auto coins = [](const RewardData& r) { return r.RewardType == Type::SoftCurrency; };
    ASSERT_TRUE(store::TryFindOfferWithReward(rig.manager->AllReceipts(), coins, found));
    EXPECT_EQ(found.Receipt->OfferId(), "killed");  // priority 99, and the search asks no validity
    // Counting from 0 in the order of the sync, "killed" is the eighth receipt.
    EXPECT_EQ(found.Index, 7);
    const auto medals = [](const RewardData& r) { return r.RewardType == Type::Medal; };
    EXPECT_FALSE(store::TryFindOfferWithReward(rig.manager->AllReceipts(), medals, found));
    // A search that finds nothing resets the index, which still held 7 from the one before.
    EXPECT_EQ(found.Index, -1);

    EXPECT_EQ(rig.manager->GetOfferIdByIndex(0), "g1-a");
    EXPECT_EQ(rig.manager->GetOfferIdByIndex(-1), "");
    // Five normal offers have indexes 0 to 4, so 5 is the first one past the end. Outside the
    // range the answer is an empty id, not an error.
    EXPECT_EQ(rig.manager->GetOfferIdByIndex(5), "");
    EXPECT_EQ(rig.manager->LastOfferBuildTime(), kT0);
}

TEST(OffersManager, NewestOffersFollowTheTriggersAsked) {
    OffersRig rig;
    auto seen = OfferRecord("old", 2, 5);
    auto fresh = OfferRecord("fresh", 2, 1);
    fresh->triggerEvent = "race_won";
    // "old" was triggered an hour ago, past the 120 seconds a receipt counts as new, while "fresh"
    // is 10 seconds old. That is why "old" is not the newest in spite of its higher priority.
    rig.manager->ReplaceOffersFromServer({ReceiptRecord(seen), ReceiptRecord(fresh, kT0 - base::TimeSpan::FromSeconds(10))}, {});
    const std::vector<std::string> other{"season_end"}, won{"race_won"};
    EXPECT_EQ(rig.manager->GetNewestOfferID(), "fresh");
    EXPECT_EQ(rig.manager->GetNewestOfferID(&won), "fresh");
    // A list of triggers limits the search to offers with one of those events; without a list any
    // new offer will do.
    EXPECT_EQ(rig.manager->GetNewestOfferID(&other), "");
    // "fresh" is at index 1 because "old" has the higher priority. Once seen, it is no longer new,
    // and nothing else is.
    rig.manager->GetCurrentOffers(Filter::AllNormal)[1]->SetSeen();
    EXPECT_EQ(rig.manager->GetNewestOfferID(), "");
}

TEST(OffersManager, LaterSyncsRepliesAndTheClockReplaceAddAndExpire) {
    SyncedOffers rig;
    // No receipts and no definitions: nothing changes, no rebuild.
    rig.manager->ReplaceOffersFromServer({}, {});
    EXPECT_EQ(rig.changes, 1);
    // Receipts only: replaced; the definitions of the first sync stay (the store offer is back).
    rig.manager->ReplaceOffersFromServer({ReceiptRecord(OfferRecord("solo", 2, 1))}, {});
    EXPECT_EQ(rig.Ids(Filter::AllNormal), (std::vector<std::string>{"store-sale", "solo"}));
    ASSERT_EQ(rig.manager->Offers().size(), 2u);

    // A reply adds receipts of ids not held; a held one is left alone; one without offer is skipped.
    auto held = ReceiptRecord(OfferRecord("solo", 2, 70));
    auto bare = std::make_shared<OfferReceiptDTO>();
    bare->offerId = "bare";
    rig.manager->AddNewOffersReceipts({held, ReceiptRecord(OfferRecord("extra", 2, 3)), bare});
    // "solo" is still last with its old priority 1, so the reply's copy was not taken.
    EXPECT_EQ(rig.Ids(Filter::AllNormal), (std::vector<std::string>{"extra", "store-sale", "solo"}));
    // An update replaces the held receipt in place.
    EXPECT_EQ(rig.manager->UpdateOffer(held), "solo");
    // With priority 70 in place "solo" moves to the front. The count below stays at 3, so nothing
    // was added.
    EXPECT_EQ(rig.Ids(Filter::AllNormal), (std::vector<std::string>{"solo", "extra", "store-sale"}));
    EXPECT_EQ(rig.manager->AllReceipts().size(), 3u);

    // "extra" runs a day less 5 minutes from its trigger an hour ago: the expiry check notices.
    const int before = rig.changes;
    rig.manager->CheckForExpiredOffers();
    EXPECT_EQ(rig.changes, before);
    // Exactly to the end: the trigger at kT0 - 1 h plus 24 h less 5 min is kT0 + 22 h 55 min. An
    // offer has ended at its end, so this is enough.
    rig.clock.Advance(base::TimeSpan::FromHours(23) - base::TimeSpan::FromMinutes(5));
    rig.manager->CheckForExpiredOffers();
    EXPECT_EQ(rig.changes, before + 1);
    // "solo" has the same default window and goes together with "extra". The store offer runs by
    // its expiry date, two days on, and stays.
    EXPECT_EQ(rig.Ids(Filter::AllNormal), (std::vector<std::string>{"store-sale"}));
}

TEST(OffersManager, AClaimCooldownSchedulesTheRefreshThatBringsTheOfferBack) {
    OffersRig rig;
    auto unlimited = OfferRecord("daily", 2, 1);
    unlimited->claimCooldown = 60;
    auto claimed = ReceiptRecord(unlimited);
    claimed->numTimesClaimed = 1;
    claimed->lastClaimDate = kT0;
    auto longer = OfferRecord("weekly", 2, 2);
    longer->claimCooldown = 120;
    auto claimedLonger = ReceiptRecord(longer);
    // No claim count is set here; the date of the last claim is enough to start the cooldown.
    claimedLonger->lastClaimDate = kT0;
    rig.manager->ReplaceOffersFromServer({claimed, claimedLonger}, {});
    EXPECT_TRUE(rig.Ids(Filter::AllNormal).empty());
    ASSERT_TRUE(rig.manager->IsRefreshScheduled());
    // Of the two cooldowns, 60 and 120 minutes, the refresh waits for the one that ends first.
    EXPECT_EQ(rig.clock.NextDue(), kT0 + base::TimeSpan::FromMinutes(60));
    EXPECT_TRUE(rig.Logged("Refresh scheduled in 3600 seconds"));

    // A rebuild in between cancels the old schedule: one refresh is ever pending.
    rig.manager->RebuildOfferData();
    EXPECT_EQ(rig.clock.Live(), 1u);

    rig.clock.Advance(base::TimeSpan::FromMinutes(59));
    EXPECT_TRUE(rig.Ids(Filter::AllNormal).empty());
    // The 60th minute is reached exactly, so the scheduled refresh fires inside Advance. The test
    // doesn't call the manager to rebuild; the offer must come back through the timer alone.
    rig.clock.Advance(base::TimeSpan::FromMinutes(1));
    EXPECT_EQ(rig.Ids(Filter::AllNormal), (std::vector<std::string>{"daily"}));
    // The refresh scheduled the next cooldown's end.
    EXPECT_EQ(rig.clock.NextDue(), kT0 + base::TimeSpan::FromMinutes(120));
    rig.clock.Advance(base::TimeSpan::FromMinutes(60));
    EXPECT_EQ(rig.Ids(Filter::AllNormal), (std::vector<std::string>{"weekly", "daily"}));
    // No offer is cooling down any more, so there is nothing to wait for and no timer is left.
    EXPECT_FALSE(rig.manager->IsRefreshScheduled());
}

TEST(OffersManager, AnUnreadablePlatformPriceKeepsItsOldPriceAndTheRebuildFinishes) {
    OffersRig rig;
    auto cash = std::make_shared<store::StoreItem>("cash-1", "Cash", store::StoreItemType::HardCurrency, "cashpack1");
    rig.hardPacks = {cash};
    auto good = OfferRecord("good");
    good->iap = "offer.good";
    auto bad = OfferRecord("bad");
    bad->iap = "offer.bad";
    // Ties the offer with the unreadable price to the cash pack, so the discount checked at the
    // end depends on that very offer.
    bad->storeId = "cash-1";
    auto cooling = OfferRecord("cooling");
    cooling->claimCooldown = 30;
    auto claimed = ReceiptRecord(cooling);
    // This offer is here for its cooldown: scheduling the refresh is one of the steps that must
    // still happen after the price fails.
    claimed->lastClaimDate = kT0;
    // Spaces around a price and a comma between thousands are accepted, so the first sync reads
    // both prices.
    rig.referencePrices = {{"offer.good", " 1,299.50 "}, {"offer.bad", "4.99"}};
    rig.manager->ReplaceOffersFromServer({ReceiptRecord(good), ReceiptRecord(bad), claimed}, {});
    auto badReceipt = rig.manager->GetValidOfferReceiptByIAPId("offer.bad");
    ASSERT_TRUE(badReceipt);
    EXPECT_FLOAT_EQ(badReceipt->Offer->RealMoneyPrice, 4.99f);

    rig.referencePrices = {{"offer.good", "+2.5e1"}, {"offer.bad", "4,99 €"}};
    const int before = rig.changes;
    rig.manager->RebuildOfferData();
    // "+2.5e1" is 2.5 * 10 = 25, so a sign and an exponent are read too, and the good offer gets
    // its new price although the other one fails.
    EXPECT_FLOAT_EQ(rig.manager->GetValidOfferReceiptByIAPId("offer.good")->Offer->RealMoneyPrice, 25.0f);
    EXPECT_FLOAT_EQ(badReceipt->Offer->RealMoneyPrice, 4.99f);
    // The shown price has its own lookup and doesn't depend on the reference price being readable.
    EXPECT_EQ(badReceipt->Offer->FormattedPrice, "$offer.bad");
    EXPECT_TRUE(rig.Logged("Failed to parse price string 4,99 € for offer with IAPId offer.bad"));
    // The steps after the prices still ran.
    EXPECT_EQ(rig.changes, before + 1);
    EXPECT_TRUE(rig.manager->HardCurrencyDiscountAvailable());
    EXPECT_TRUE(rig.manager->IsRefreshScheduled());
}

TEST(OffersManager, ReferencePricesReadAsTheirCultureWritesThem) {
    struct Case {
        const char* text;
        // nullopt means the text is not a price, which keeps it apart from a price of 0.
        std::optional<double> value;
    };
    const Case cases[] = {{"0.99", 0.99}, {"  12 ", 12.0},    {"-3.5", -3.5},  {"1,000.25", 1000.25},
                          {"1e2", 100.0}, {".5", 0.5},        {"", std::nullopt}, {"abc", std::nullopt},
                          {"1.2.3", std::nullopt}, {"1e", std::nullopt}, {"$1", std::nullopt}, {"1e999", std::nullopt}};
    // The whole text has to be a number: "1.2.3" and "1e" fail although they begin like one.
    // "1e999" is too large for a double and is refused, not turned into infinity.
    for (const auto& c : cases) EXPECT_EQ(store::ParseOfferReferencePrice(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace pitlune::testing

namespace pitlune::testing {
namespace {

TEST(OffersNetworkManager, ATriggerReplacesHeldReceiptsAddsNewOnesAndAnnouncesTheIds) {
    OffersRig rig;
    rig.manager->ReplaceOffersFromServer({ReceiptRecord(OfferRecord("held", 2, 1))}, {});
    std::vector<std::pair<int32_t, std::vector<std::string>>> announced;
    std::function<void(const std::shared_ptr<TriggerOfferResponse>&)> reply;
    std::function<void(int32_t, const std::string&)> fail;
    bool accept = true;
    store::OffersNetworkServices services;
    // Keeps both callbacks instead of answering, so the test chooses when the reply or the failure
    // comes. The return value says whether the request was taken at all.
    services.requestTrigger = [&](const std::string& event, auto onReply, auto onFailure) {
        EXPECT_EQ(event, "race_won");
        reply = onReply;
        fail = onFailure;
        return accept;
    };
    services.announce = [&](int32_t code, const std::vector<std::string>* ids) {
        // A failure may be announced without ids, so a null pointer is recorded as an empty list.
        announced.emplace_back(code, ids ? *ids : std::vector<std::string>{});
    };
    store::OffersNetworkManager network(*rig.manager, services);

    ASSERT_TRUE(network.TriggerSystemicOffer("race_won"));
    auto response = std::make_shared<TriggerOfferResponse>();
    response->offerReceipts = std::vector<std::shared_ptr<OfferReceiptDTO>>{
        ReceiptRecord(OfferRecord("new-1", 2, 5)), ReceiptRecord(OfferRecord("held", 2, 9)),
        ReceiptRecord(OfferRecord("new-2", 2, 3))};
    reply(response);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].first, 52);
    // All ids from the reply in the reply's order, including "held", which replaced a receipt and
    // added none.
    EXPECT_EQ(announced[0].second, (std::vector<std::string>{"new-1", "held", "new-2"}));
    // "held" now leads with the reply's priority 9, ahead of 5 and 3. Left at its old priority 1
    // it would be last.
    EXPECT_EQ(rig.Ids(Filter::AllNormal), (std::vector<std::string>{"held", "new-1", "new-2"}));
    EXPECT_EQ(rig.manager->AllReceipts().size(), 3u);

    fail(500, "down");
    EXPECT_TRUE(rig.Logged("Trigger Systemic Offer Error 500: down"));
    accept = false;  // a refused request fails at once instead of waiting for a callback
    EXPECT_FALSE(network.TriggerSystemicOffer("race_won"));
    // One announcement for the reply, with 52, and one for each failure, with 53. The refused
    // request adds its own without any callback having been called.
    ASSERT_EQ(announced.size(), 3u);
    EXPECT_EQ(announced[1].first, 53);
    EXPECT_EQ(announced[2].first, 53);
}

}  // namespace
}  // namespace pitlune::testing
