// The store's analytics: the store and offers managers' reports handed to the game's
// collector, with each item described as the collector's store events read it (the game item
// name from the card manager, a running bonus offer from the offers manager, the bonus against
// the store's reference pack); and the platform store's completed sales, which the collector
// counts and writes to the purchase ledger at the product's reference price.
#include "features/platform_services/module/PlatformCollector.h"
#include "base/AsciiCase.h"

#include "app/game/Game.h"
#include "features/store/offers/OffersManager.h"
#include "features/store/platform/QuarnStore.h"
#include "features/store/store/StoreManager.h"

#include <algorithm>
#include <cctype>

namespace pitlune {
namespace {

using namespace Quarn::Analytics;
using store::StoreItemType::CarPart;
using store::StoreItemType::Driver;

// The rows are looked up again on each call, and a manager that is absent or of another type comes
// back from its cast as null. The three are independent, so readers test the one they need.
StoreRows GameStoreRows() {
    return StoreRows{dynamic_cast<const store::StoreManager*>(Game::StoreManager()), dynamic_cast<const store::OffersManager*>(Game::OffersManager()),
                     dynamic_cast<CardManager*>(Game::CardManager())};
}

std::string Upper(std::string text) {
    return base::AsciiUppered(text);
}

// A type outside the six gives "None", which GameItemName then uses as the prefix of the part's
// name.
const char* ComponentTypeName(ComponentCard::CarpartType type) {
    switch (type) {
        case ComponentCard::CarpartType::Gearbox: return "Gearbox";
        case ComponentCard::CarpartType::Brakes: return "Brakes";
        case ComponentCard::CarpartType::Engine: return "Engine";
        case ComponentCard::CarpartType::Suspension: return "Suspension";
        case ComponentCard::CarpartType::FrontWing: return "FrontWing";
        case ComponentCard::CarpartType::RearWing: return "RearWing";
        default: return "None";
    }
}

// The store item types' member names, as the dashboards group purchases; the five power-ups
// are one "PowerUp" kind.
// The store events name the five power-up types as one.
std::string ItemTypeName(int32_t type) { return type >= 10 && type <= 14 ? std::string("PowerUp") : store::StoreItemTypeName(type); }

// The caller must already have checked that the type lies in 10 to 14, because the index is not
// tested here. The table follows the order of the type values: type 12 reads names[2],
// "DoubleFlagsPowerUp".
std::string PowerUpItemName(int32_t type) {
    static const char* const names[] = {"DoubleCoinsPowerUp", "DoubleTrophiesPowerUp", "DoubleFlagsPowerUp",
                                        "DoubleReputationPowerUp", "CrateTimeReductionPowerUp"};
    return names[type - 10];
}

// The sum of the offer's rewards of the currency a pack of `packType` pays.
int64_t OfferPayout(const store::OfferReceipt& receipt, int32_t packType) {
    // Any pack type other than SoftCurrency counts as hard currency, so this expects the type of a
    // currency pack.
    const RewardData::Type currency = packType == store::StoreItemType::SoftCurrency ? RewardData::Type::SoftCurrency : RewardData::Type::HardCurrency;
    int64_t payout = 0;
    if (!receipt.Offer) return payout;
    // Empty reward slots and rewards of other kinds add nothing. For a soft currency pack, soft
    // rewards of 500 and 200 beside a driver give 700.
    for (const auto& reward : receipt.Offer->Rewards)
        if (reward && reward->RewardType == currency) payout += reward->Amount;
    return payout;
}

// Null means there is nothing to compare with. As in OfferPayout, whatever is not soft currency is
// taken as hard, so the item should be a currency pack.
const store::StoreItem* ReferencePack(const store::StoreItem& item, const store::StoreManager* manager) {
    if (manager == nullptr) return nullptr;
    return item.TypeValue() == store::StoreItemType::SoftCurrency ? manager->ReferenceSoftCurrencyPack() : manager->ReferenceHardCurrencyPack();
}

OfferPlacement PlacementOf(const store::OfferPlacementInfo& info) {
    return OfferPlacement{info.source, info.groupSize, info.groupNumber, info.position};
}

// A purchase that carries no trigger is reported with an empty optional rather than with blank
// fields.
std::optional<MiniStoreTrigger> TriggerOf(const store::MiniStorePurchaseTrigger* trigger) {
    if (trigger == nullptr) return std::nullopt;
    return MiniStoreTrigger{trigger->itemType, trigger->itemName, trigger->itemAmount, trigger->itemId, trigger->offerName, trigger->offerType};
}

}  // namespace

// Gives a name only when the offer unlocks a driver and one of its rewards resolves to a driver
// card; the first such reward wins. A tag of "Abc" with a rarity named "Rare" gives
// "OFFER_SUBTITLE_UNLOCK_DRIVER_Abc_RARE": the rarity is upper-cased and the tag keeps its case.
std::optional<std::string> UnlockDriverItemName(const store::Offer& offer, CardManager* cards) {
    if (!offer.IsDriverUnlockOffer() || cards == nullptr) return std::nullopt;
    for (const auto& reward : offer.Rewards) {
        if (!reward || reward->RewardType != RewardData::Type::Driver) continue;
        // A GUID that finds no card, or a card that is not a driver, yields null here and the
        // search moves on to the next reward.
        const auto driver = std::dynamic_pointer_cast<DriverCard>(cards->GetCard(reward->ItemGuid, 1));
        if (driver) return "OFFER_SUBTITLE_UNLOCK_DRIVER_" + driver->TagName + "_" + Upper(RarityName(driver->CardRarity));
    }
    return std::nullopt;
}

// The branches are tried in order and the first that matches decides. A card branch whose lookup
// fails leaves the whole chain and ends at the display name. Without a card manager the card
// branches are passed over, while power-ups and offers still get their names.
std::string GameItemName(const store::StoreItem& item, CardManager* cards) {
    const int32_t type = item.TypeValue();
    // This range is the bounds check PowerUpItemName relies on, and ItemTypeName tests the same
    // one. A new power-up type means changing both ranges and the name table together.
    if (type >= 10 && type <= 14) return PowerUpItemName(type);
    if (item.IsBoost() && cards != nullptr) {
        if (const auto boost = cards->GetBoostCard(item.ItemId)) return "Boost_" + boost->Name;
    } else if (type == Driver && cards != nullptr) {
        if (const auto driver = cards->GetCard(item.ItemId, 1)) return "Driver_" + driver->Name;
    } else if (type == CarPart && cards != nullptr) {
        if (const auto part = std::dynamic_pointer_cast<ComponentCard>(cards->GetCard(item.ItemId, 1)))
            return std::string(ComponentTypeName(part->ComponentType())) + "_" + part->Name;
    } else if (const auto* offer = dynamic_cast<const store::Offer*>(&item)) {
        // An offer that unlocks no driver, or whose driver cannot be resolved, goes by its
        // analytics name.
        return UnlockDriverItemName(*offer, cards).value_or(offer->OfferAnalyticsName());
    }
    // A card the catalogue names but the card manager does not know: the entry's own name.
    return item.DisplayName;
}

// Fills the fields common to all items first, then either the offer's fields or the currency
// bonus, never both.
StoreItemFacts StoreItemFactsOf(const store::StoreItem& item, const StoreRows& rows) {
    StoreItemFacts facts;
    facts.analyticsPriceName = item.AnalyticPriceName();
    facts.price = item.Price();
    facts.itemType = ItemTypeName(item.TypeValue());
    facts.gameItemName = GameItemName(item, rows.cards);
    facts.amount = item.Amount;
    facts.id = item.Id;
    // Left unset for anything that is not a card, so the item id is not mistaken for a card's.
    if (item.IsCard()) facts.cardItemId = item.ItemId;
    facts.isInAppPurchase = item.IsIAP();
    // An offer is itself a store item, so the cast tells the two apart. Returning inside this
    // branch keeps offers out of the bonus lookup below.
    if (const auto* offer = dynamic_cast<const store::Offer*>(&item)) {
        facts.isOffer = true;
        facts.nonDiscountedCost = static_cast<float>(offer->NonDiscountedCost);
        facts.offerNameKey = offer->NameKey;
        facts.offerCategory = offer->OfferAnalyticsCategory;
        return facts;
    }
    // For items that are not currency both pointers stay null, which skips the bonus check and
    // leaves both bonus fields unset.
    const store::StoreItem* reference = item.IsCurrency() ? ReferencePack(item, rows.store) : nullptr;
    const store::OffersManager* offers = item.IsCurrency() ? rows.offers : nullptr;
    if (const auto bonus = offers != nullptr ? offers->CheckForBonus(&item) : nullptr) {
        // With a bonus running, the percentage is worked out from what the offer pays in the
        // pack's own currency, not from the pack's amount.
        const int64_t payout = OfferPayout(*bonus, item.TypeValue());
        facts.bonusOffer = std::make_pair(payout, static_cast<double>(item.GetCustomBonusPercentage(payout, reference)));
    } else if (item.IsCurrency()) {
        // With no bonus offer the pack's own amount is measured against the reference, so a
        // currency pack fills one of the two bonus fields and not the other.
        facts.bonusPercentage = item.GetCustomBonusPercentage(item.Amount, reference);
    }
    return facts;
}

// The hooks keep the two lookups rather than their results, so a collector or manager replaced
// later is picked up at the next event. With no collector at that moment the event is dropped.
store::StoreAnalyticsHooks MakeStoreAnalytics(CollectorLookup collector, std::function<StoreRows()> rows) {
    store::StoreAnalyticsHooks hooks;
    // The lookup is captured by value because the hooks outlive this call.
    const auto facts = [rows](const store::StoreItem& item) { return StoreItemFactsOf(item, rows()); };
    hooks.purchaseStarted = [collector, facts](const store::StoreItem& item, const store::MiniStorePurchaseTrigger* trigger) {
        // The item is described only once a collector is found. The empty second argument is the
        // placement, which a plain item does not have.
        if (GameAnalyticsCollector* target = collector()) target->StorePurchaseStart(facts(item), std::nullopt, TriggerOf(trigger));
    };
    hooks.purchaseCompleted = [collector, facts](const store::StoreItem& item, const store::MiniStorePurchaseTrigger* trigger) {
        if (GameAnalyticsCollector* target = collector()) target->StorePurchaseComplete(facts(item), std::nullopt, TriggerOf(trigger));
    };
    hooks.offerPurchaseStarted = [collector, facts](const store::OfferReceipt& receipt, const store::OfferPlacementInfo& placement,
                                             const store::MiniStorePurchaseTrigger* trigger) {
        GameAnalyticsCollector* target = collector();
        // A receipt without an offer reports nothing; the test must come before the dereference.
        // The offer goes through the same description as a plain item and takes its offer branch.
        if (target != nullptr && receipt.Offer) target->StorePurchaseStart(facts(*receipt.Offer), PlacementOf(placement), TriggerOf(trigger));
    };
    hooks.offerPurchaseCompleted = [collector, facts](const store::OfferReceipt& receipt, const store::OfferPlacementInfo& placement,
                                               const store::MiniStorePurchaseTrigger* trigger) {
        GameAnalyticsCollector* target = collector();
        if (target != nullptr && receipt.Offer)
            target->StorePurchaseComplete(facts(*receipt.Offer), PlacementOf(placement), TriggerOf(trigger));
    };
    hooks.offerShown = [collector, facts](const store::OfferReceipt& receipt, const store::OfferPlacementInfo& placement) {
        GameAnalyticsCollector* target = collector();
        if (target != nullptr && receipt.Offer)
            target->OfferShown(facts(*receipt.Offer), receipt.OfferStart, receipt.OfferEnd(), PlacementOf(placement));
    };
    hooks.offerSeen = [collector, facts](const store::OfferReceipt& receipt, const store::OfferPlacementInfo& placement) {
        GameAnalyticsCollector* target = collector();
        if (target != nullptr && receipt.Offer)
            target->OfferSeen(facts(*receipt.Offer), receipt.OfferStart, receipt.OfferEnd(), PlacementOf(placement));
    };
    hooks.storeViewed = [collector] {
        if (GameAnalyticsCollector* target = collector()) target->ViewStore();
    };
    return hooks;
}

// The result is empty both when there is no platform store and when the store does not know the
// product, so a caller cannot tell these cases apart.
std::string PlatformReferencePrice(const std::string& productId) {
    store::QuarnStore* platform = store::QuarnStore::Get();
    const auto product = platform != nullptr ? platform->GetProduct(productId) : nullptr;
    return product ? product->m_sReferencePrice : std::string();
}

// The two figures come from different stores, and either keeps its default when its store is
// absent.
Quarn::Analytics::StoreSetupFacts PlatformStoreSetup() {
    Quarn::Analytics::StoreSetupFacts facts;
    if (const auto* manager = dynamic_cast<const store::StoreManager*>(Game::StoreManager())) {
        // The manager counts in seconds and the fact is in milliseconds: 1.5 becomes 1500.
        facts.fetchMilliseconds = manager->FetchSeconds() * 1000.0;
    }
    if (store::QuarnStore* platform = store::QuarnStore::Get()) facts.productsFetched = static_cast<int32_t>(platform->GetProductList().size());
    return facts;
}

// Both managers receive the same set of hooks, and one that is absent is passed over. This has to
// run again once the managers are rebuilt, since the hooks are set on the instances found now.
void ConnectStoreAnalytics() {
    const store::StoreAnalyticsHooks hooks = MakeStoreAnalytics(GameCollector, GameStoreRows);
    if (auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager())) manager->SetAnalyticsHooks(hooks);
    if (auto* offers = dynamic_cast<store::OffersManager*>(Game::OffersManager())) offers->SetAnalyticsHooks(hooks);
    // The platform store's sales, from the facade of the moment: one subscription at a time,
    // replaced with each build of the rows, so a restart does not count a sale twice.
    static base::ScopedEventHandle s_purchaseComplete;
    store::QuarnStore* platform = store::QuarnStore::Get();
    if (platform == nullptr) {
        // With no platform store the earlier subscription is let go, instead of staying tied to a
        // facade that is no longer current.
        s_purchaseComplete = base::ScopedEventHandle();
        return;
    }
    // The handler captures nothing and looks the collector up at the time of the sale, so it holds
    // no pointer that a restart could leave stale.
    s_purchaseComplete = platform->PurchaseComplete.Subscribe([](const std::string& productId, bool isActualSale) {
        if (GameAnalyticsCollector* target = GameCollector()) target->OnPurchaseComplete(productId, isActualSale);
    });
}

}  // namespace pitlune
