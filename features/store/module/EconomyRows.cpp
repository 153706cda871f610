// The store, offers, creator-code and power-up rows, over the neighbours `Game` and the earlier
// rows give them.

#include "features/store/module/StoreModule.h"

#include "analytics/GameAnalyticsCollector.h"
#include "app/QZEventCode.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "backend/request/EndPoints.h"
#include "backend/request/Request.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/powerups/PowerUpsManager.h"
#include "features/crates/CrateManager.h"
#include "features/collection/module/PowerUpsCacheText.h"
#include "features/season/module/PreSeasonConfirmRow.h"
#include "features/store/module/StorePurchasesOfGame.h"
#include "features/store/module/PlatformStoreRow.h"
#include "app/compose/RowSupport.h"
#include "app/compose/RowsFrame.h"
#include "features/store/creator/DevadCreatorCodes.h"
#include "features/store/offers/OffersManager.h"
#include "features/store/offers/OffersNetworkManager.h"
#include "features/store/platform/QuarnStore.h"
#include "features/store/store/StoreManager.h"
#include "foundation/EventRouter.h"
#include "ui/core/UIEnums.h"
#include "wire/core/messages/CatalogueReplies.h"

#include <memory>
#include <optional>

namespace pitlune::rows {
namespace {

using store::DevadCreatorCodeManagerWrapper;
using store::OffersManager;
using store::OffersNetworkManager;
using store::StoreManager;


// These look the row up on every call and give null while it is missing or of another type.
// Callbacks made before a row exists can therefore use them later, as long as they check for null.
CardManager* Cards() { return dynamic_cast<CardManager*>(Game::CardManager()); }
CrateManager* Crates() { return dynamic_cast<CrateManager*>(Game::CrateManager()); }
StoreManager* Store() { return dynamic_cast<StoreManager*>(Game::StoreManager()); }

// The platform store's product texts; none while the program has no platform store or the
// product has no such text.
std::optional<std::string> ProductText(const std::string& productId, std::string store::Product::*member) {
    store::QuarnStore* platform = store::QuarnStore::Get();
    std::shared_ptr<store::Product> product = platform != nullptr ? platform->GetProduct(productId) : nullptr;
    // An empty text counts as no text, so callers have one case to test and never show a blank
    // price.
    if (!product || ((*product).*member).empty()) return std::nullopt;
    return (*product).*member;
}
std::optional<std::string> ReferencePrice(const std::string& id) { return ProductText(id, &store::Product::m_sReferencePrice); }
std::optional<std::string> DisplayPrice(const std::string& id) { return ProductText(id, &store::Product::m_sFormattedPrice); }

// Gathers the questions an offer asks about the rest of the game. The functions capture nothing
// and look at the game when called, so the context can be made before the rows it asks.
store::OfferContext OfferContextOfGame() {
    store::OfferContext context;
    context.serverTime = ServerTime;
    context.localise = [](const std::string& key) -> std::optional<std::string> {
        // An unknown key gives no value, so the reader can tell a missing text from a translated
        // one.
        if (!Game::LocaliseKeyExists(key)) return std::nullopt;
        return Game::Localise(key);
    };
    // The card and crate rows come after the offers; they are asked when an offer is read.
    context.boostExists = [](const std::string& id) { return Cards() != nullptr && Cards()->DoesBoostExist(id); };
    // While the card row is missing the answer is false, the same as for an unknown id.
    context.driverExists = [](const std::string& id) { return Cards() != nullptr && Cards()->IsDriver(id); };
    context.carPartExists = [](const std::string& id) { return Cards() != nullptr && Cards()->IsComponent(id); };
    context.crateExists = [](const std::string& id) { return Crates() != nullptr && Crates()->DoesCrateExist(id); };
    context.crateHasVisuals = [](const std::string& id) {
        std::shared_ptr<Crate> crate = Crates() != nullptr ? Crates()->GetCrate(id) : nullptr;
        // Existing is not enough: a known crate with neither predefined nor custom visuals gives
        // false here, though crateExists gives true.
        return crate && (crate->VisualInformation().HasPredefinedVisuals() || crate->VisualInformation().HasCustomVisuals());
    };
    return context;
}

// Passed on when a sync has no such list, so the offers manager gets an empty list and has no
// absent case to handle.
const std::vector<std::shared_ptr<OfferReceiptDTO>> kNoReceipts;
const std::vector<std::shared_ptr<OfferDTO>> kNoOffers;

// Adapts the sync's interface to the offers manager. It keeps a plain reference, so the manager
// must outlive it.
class OffersSyncReceiver final : public ISyncOffers {
public:
    explicit OffersSyncReceiver(OffersManager& manager) : m_manager(manager) {}
    void ReplaceOffersFromServer(const SyncRecords<OfferReceiptDTO>& receipts, const SyncRecords<OfferDTO>& offers) override {
        // The manager cannot tell an absent list from an empty one: both arrive with no entries.
        m_manager.ReplaceOffersFromServer(receipts ? *receipts : kNoReceipts, offers ? *offers : kNoOffers);
        // Every full sync hands the offers over: the purchase journal goes again after it (its
        // offers may route a purchase that nothing sold before).
        if (PlatformStore* platform = PlatformStore::Installed()) platform->FullSyncApplied();
    }
    std::vector<std::string> GetCurrentOfferIds(SyncOfferFilter filter) const override {
        std::vector<std::string> ids;
        // Driver unlock offers are the one filter answered here; a different filter gives an empty
        // list.
        if (filter != SyncOfferFilter::DriverUnlockOffers) return ids;
        for (const auto& receipt : m_manager.GetCurrentOffers(OffersManager::OfferFilter::DriverUnlockOffers)) {
            if (receipt) ids.push_back(receipt->OfferId());
        }
        return ids;
    }
    void MarkOfferSeen(const std::string& offerId) override {
        // Goes through all receipts without stopping at the first match, so several receipts for
        // one offer are all marked. An unknown id changes nothing.
        for (const auto& receipt : m_manager.AllReceipts()) {
            if (receipt && receipt->OfferId() == offerId) receipt->SetSeen();
        }
    }

private:
    OffersManager& m_manager;
};

class PowerUpsSyncReceiver final : public ISyncPowerUps {
public:
    explicit PowerUpsSyncReceiver(PowerUpsManager& manager) : m_manager(manager) {}
    void HandleSyncResponse(const SyncRecords<PowerUpEffectDTO>& effects) override {
        // Here an absent list stays distinct from an empty one: the manager gets a null pointer
        // for the first and a pointer to no entries for the second.
        m_manager.HandleSyncResponse(effects ? &*effects : nullptr);
    }

private:
    PowerUpsManager& m_manager;
};

// The power-ups row: the manager and the cache it works on, loaded from the save when the row
// is made and written back with the save on each change.
struct PowerUpsRow {
    // Declared before the manager so that it is destroyed after it: the manager works on this
    // cache until its own end.
    PowerUpsInfoCache cache;
    std::unique_ptr<PowerUpsManager> manager;
};

// The power-ups' expiry sleeps on the frame's real clock.
class RealClockTimer final : public IRealtimeTimer {
public:
    explicit RealClockTimer(std::shared_ptr<FrameWakeups> clock) : m_clock(std::move(clock)) {}
    // The returned handle is the clock's own, so it can go straight back to Cancel.
    uint64_t After(double seconds, std::function<void()> wake) override { return m_clock->After(seconds, std::move(wake)); }
    void Cancel(uint64_t handle) override { m_clock->Cancel(handle); }

private:
    std::shared_ptr<FrameWakeups> m_clock;
};

// Cache and manager sit in one heap row that never moves, so the pointer writeSave keeps to the
// cache stays good for the row's life.
std::shared_ptr<IPowerUpsManager> MakePowerUps(GameBuildContext& context) {
    auto row = std::make_shared<PowerUpsRow>();
    // Without a save the reader gets a null pointer in place of a stored text.
    row->cache = ReadPowerUpsCache(CurrentSave() != nullptr ? &CurrentSave()->m_powerUpsInfoCache : nullptr);
    PowerUpsServices services;
    services.timer = std::make_shared<RealClockTimer>(FeatureRowsFrame::On(context.GameObject()).RealClock());
    // The game owns its time provider for as long as it holds the row.
    services.serverTime = std::shared_ptr<const ICurrentTimeProvider>(std::shared_ptr<void>(), &context.TimeProvider());
    services.deviceUtcNow = [] { return base::DateTime::UtcNow(); };
    // Captures a pointer to the cache, not the shared row. The row owns the manager, which owns
    // these services, so a shared capture would make the row keep itself alive for ever.
    services.writeSave = [cache = &row->cache] {
        // Without a save nothing is written, and the change stays in the cache. Otherwise the
        // whole cache is turned into text and put in the save before the save itself is written.
        if (Save* save = CurrentSave()) {
            save->m_powerUpsInfoCache = base::JsonText::FromTrustedText(WritePowerUpsCache(*cache));
            WriteSave();
        }
    };
    // "Client.PowerUp.Get" for each effect a reply applies, "Client.PowerUp.Expire" for each
    // recorded effect the expiry check ends.
    services.logPowerUpGet = [](PowerUpType type, double added, bool extend, double total, double previous, const std::string& source,
                                const std::optional<std::string>& sourceInfo) {
        // The collector is looked up for each event, so one that appears later is still used;
        // without one the event is dropped.
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector())
            collector->LogPowerUpGet(PowerUpExtensions::Name(type), added, extend, total, previous, source, sourceInfo);
    };
    services.logPowerUpExpire = [](PowerUpType type, double minutes) {
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector())
            collector->LogPowerUpExpire(PowerUpExtensions::Name(type), minutes);
    };
    // The expired popup hears the ended power-ups' types as its payload.
    services.openExpiredPopup = [](const std::vector<PowerUpType>& types) {
        // The order in the array matters: the popup's name comes first, then the list of types as
        // its payload.
        EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup,
                                         EventParameter(EventParameterArray{EventParameter(PopupNames::PowerUpExpiredPopUp), EventParameter(types)}));
    };
    // The services are moved in here, so they must all be set above this line.
    row->manager = std::make_unique<PowerUpsManager>(std::move(services), row->cache);
    // Callers see only the interface, but the row goes with it because the cache has to live as
    // long as the manager.
    return RowOf<IPowerUpsManager>(row, row->manager.get());
}

std::shared_ptr<IOffersNetworkManager> MakeOffersNetwork(GameBuildContext& context) {
    // Row 15 is where RegisterEconomyRows puts the offers manager, so the two numbers must change
    // together. With no offers manager there, this row is null too.
    auto* offers = dynamic_cast<OffersManager*>(context.Row<15>());
    if (offers == nullptr) return nullptr;
    store::OffersNetworkServices services;
    services.requestTrigger = [](const std::string& eventId,
                                 std::function<void(const std::shared_ptr<TriggerOfferResponse>&)> onReply,
                                 std::function<void(int32_t, const std::string&)> onFailure) {
        // Execute's result is returned, so the caller learns whether the request was sent. One
        // that was refused runs neither callback.
        return Request<TriggerOfferResponse>::Builder(EndPoints::k_triggerSystemicOfferEndPoint)
            .WithPayload(Payload{{"event", eventId}})
            .WithSuccessCallback(std::move(onReply))
            .WithFailureCallback(std::move(onFailure))
            .Build()
            ->Execute();
    };
    // The offers row lives as long as this one: both are the game's until it goes.
    return std::make_shared<OffersNetworkManager>(*offers, std::move(services));
}

std::shared_ptr<IStoreManager> MakeStore() {
    store::StoreManagerServices services;
    services.requestContent = store::RequestStoreContent;
    services.serverTime = ServerTime;
    services.deltaTime = [] {
        Game* game = Game::Instance();
        // Without a game no time passes, so the store's countdowns stand still.
        return game != nullptr ? static_cast<double>(game->GetEngine().GetTime().GetDeltaTime()) : 0.0;
    };
    // No platform store at all reads as not set up.
    services.platformStoreSetup = [] { return store::QuarnStore::Get() != nullptr && store::QuarnStore::Get()->IsStoreSetup(); };
    services.referencePrice = ReferencePrice;
    services.displayPrice = DisplayPrice;
    services.purchases = StorePurchasesOfGame();
    services.readyWithinSeconds = StoreReadyWithinOfBoot;
    services.viewedStoreCards = []() -> std::vector<std::string>* {
        Save* save = CurrentSave();
        // Points into the save itself, so what the store changes in the list is already in place
        // when writeSave runs. It is null without a save, and the store must allow for that.
        return save != nullptr ? &save->m_lastViewedStoreCards : nullptr;
    };
    services.writeSave = [] { SaveManager::Save(); };
    services.cardsNotificationsChange = [] { EventRouter::Global().RouteEvent(QZEventCode::CardsNotificationsChange); };
    // A catalogue or a bought entry's record: an open store page shows the new counts and prices.
    services.storeItemsChanged = [] { EventRouter::Global().RouteEvent(QZEventCode::StoreItemsChanged); };
    return std::make_shared<StoreManager>(std::move(services));
}

}  // namespace

// Only registers how rows are made: the factories run later, each with the build context it is
// given. The number is the row's place in the game and must match any Row lookup, such as
// MakeOffersNetwork's for 15.
void RegisterEconomyRows(GameRowFactories& factories) {
    factories.Register<15>([](GameBuildContext& context) {
        store::OffersManagerServices services;
        services.offers = OfferContextOfGame();
        services.referencePrice = ReferencePrice;
        services.displayPrice = DisplayPrice;
        // The store is looked up when the packs are wanted, not when the offers row is made,
        // because its row may not exist yet or at all. Until then the list is empty.
        services.softCurrencyPacks = [] { return Store() != nullptr ? Store()->SoftCurrency() : std::vector<std::shared_ptr<store::StoreItem>>{}; };
        services.hardCurrencyPacks = [] { return Store() != nullptr ? Store()->PremiumCurrency() : std::vector<std::shared_ptr<store::StoreItem>>{}; };
        // The refresh after a claim cooldown waits on the game clock of this game's frame.
        services.schedule = [clock = FeatureRowsFrame::On(context.GameObject()).GameClock()](double seconds, std::function<void()> action) {
            // Gives the caller a function that cancels this wait. It holds the clock weakly, so
            // calling it after the clock is gone does nothing, and keeping it does not keep the
            // clock alive.
            const uint64_t handle = clock->After(seconds, std::move(action));
            return std::function<void()>([weak = std::weak_ptr<FrameWakeups>(clock), handle] {
                if (auto live = weak.lock()) live->Cancel(handle);
            });
        };
        return std::make_shared<OffersManager>(std::move(services));
    });
    factories.Register<16>(MakeOffersNetwork);
    // With the setting off no store is registered here, and Store() users take their null path.
    // The condition covers this one statement: the confirmation popup below is set up either way.
    if (Settings().platformStore) factories.Register<20>([](GameBuildContext&) { return MakeStore(); });
    UsePreSeasonConfirmPopup();
    factories.Register<38>([](GameBuildContext&) {
        // "CreatorSupport.CodeEntered" when an apply-code reply returns, "CreatorSupport.CodeExpired"
        // when the manager clears an expired code from the save.
        store::DevadServices services;
        // Called for a valid or an invalid verdict only; a disabled programme or a failed request
        // is not counted.
        services.codeEntered = [](const std::string& code, bool valid) {
            if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->CreatorSupportCodeEntered(code, valid);
        };
        // The name arrives empty, because the manager reports an expired code with its code alone.
        services.codeExpired = [](const std::string& code, const std::string& name) {
            if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->CreatorSupportCodeExpired(code, name);
        };
        // Save, save writing and routing are left empty, so the manager uses the game's own for
        // those.
        return std::make_shared<DevadCreatorCodeManagerWrapper>(std::move(services));
    });
}

// Makes the factory above, which is private to this unit, reachable from outside.
std::shared_ptr<IPowerUpsManager> MakePowerUpsRow(GameBuildContext& context) { return MakePowerUps(context); }

// Has to run after the rows are made, since it looks them up once. A receiver whose row is missing
// or of another type is left as it was.
void ConnectEconomySync(SyncReceivers& receivers) {
    if (auto* offers = dynamic_cast<OffersManager*>(Game::OffersManager())) {
        receivers.offers = std::make_shared<OffersSyncReceiver>(*offers);
    }
    if (auto* creatorCodes = dynamic_cast<DevadCreatorCodeManagerWrapper*>(Game::DevadCreatorCodeManager())) {
        // The wrapper takes the sync itself, so it needs no adapter like those of the offers and
        // the power-ups.
        receivers.devad = Borrowed<ISyncDevad>(creatorCodes);
    }
    if (auto* powerUps = dynamic_cast<PowerUpsManager*>(Game::PowerUpsManager())) {
        receivers.powerUps = std::make_shared<PowerUpsSyncReceiver>(*powerUps);
    }
}

// Reads the live rows and ignores its argument. A missing row gives no line, so the result has
// from zero to four.
std::vector<std::string> DescribeEconomyRows(const SyncReceivers&) {
    std::vector<std::string> lines;
    if (auto* offers = dynamic_cast<OffersManager*>(Game::OffersManager())) {
        // The active count covers the AllNormal filter only, so it need not add up with the
        // receipts counted before it.
        lines.push_back("offers: " + std::to_string(offers->AllReceipts().size()) + " receipts and " +
                        std::to_string(offers->Offers().size()) + " offers held, " +
                        std::to_string(offers->GetCurrentOffers(OffersManager::OfferFilter::AllNormal).size()) + " active");
    }
    if (StoreManager* store = Store()) {
        lines.push_back(std::string("store: ") + (store->IsReady() ? "ready" : "not ready") + ", " +
                        std::to_string(store->AllItemsCount()) + " items");
    }
    if (auto* creatorCodes = dynamic_cast<DevadCreatorCodeManagerWrapper*>(Game::DevadCreatorCodeManager())) {
        // The model question goes to the selected manager. While the feature is off that is the
        // dummy, so the line reads "off, no code model" even if the real manager still holds one.
        lines.push_back(std::string("creator codes: ") + (creatorCodes->IsFeatureActive() ? "on" : "off") + ", " +
                        (creatorCodes->HasDevadModel() ? "a code model held" : "no code model"));
    }
    if (auto* powerUps = dynamic_cast<PowerUpsManager*>(Game::PowerUpsManager())) {
        lines.push_back("power-ups: " + std::to_string(powerUps->GetEffects().size()) + " running");
    }
    return lines;
}

}  // namespace pitlune::rows
