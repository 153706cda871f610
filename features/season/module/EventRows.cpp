// The season score and CC store rows, the makers of the sprint race and collection milestone rows
// (their modules register them), and the sync and content parts of these and of the grand slam,
// over the neighbours `Game` and the earlier rows give them.

#include "features/season/module/SeasonModule.h"
#include "features/progression/module/CollectionMilestonesRowAccess.h"
#include "features/season/module/EventRows.h"

#include "analytics/GameAnalyticsCollector.h"
#include "backend/request/EndPoints.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "backend/request/Request.h"
#include "backend/api/BackendAPI.h"
#include "features/collection/cards/CardManager.h"
#include "features/crates/CrateManager.h"
#include "app/compose/RowSupport.h"
#include "app/compose/RowsFrame.h"
#include "features/progression/collection_milestones/CollectionMilestonesManager.h"
#include "features/race_events/grand_slam/ChampionsGrandSlamManager.h"
#include "features/race_events/sprint/SprintRacesManagerWrapper.h"
#include "features/race_events/sprint/SprintRacesNetworkHandler.h"
#include "features/season/SeasonScoreCalculator.h"
#include "features/season/SeasonTransition.h"
#include "features/season/ui/SeasonCCStore.h"
#include "app/QZEventCode.h"
#include "app/game/SeasonRefreshHandler.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"
#include "wire/core/messages/ChangeContext.h"
#include "wire/core/messages/ClaimMessages.h"

#include <memory>
#include <optional>

namespace pitlune::rows {


namespace {

constexpr std::string_view kEventRowsSection = "FeatureRows";

void Log(const std::string& line) { QZLogUtil::Log(kEventRowsSection, line); }
void LogError(const std::string& line) { QZLogUtil::LogError(kEventRowsSection, line); }

// Looks the manager up on each call instead of keeping a pointer, so callbacks stored in the rows
// below reach the one Game holds at that moment. Gives null when there is none or it is another
// implementation; callers have to test for it.
CardManager* Cards() { return dynamic_cast<CardManager*>(Game::CardManager()); }


// The CC store as the row holds it.
class SeasonCCStoreRow final : public ISeasonCCStore, public SeasonCCStore {
public:
    using SeasonCCStore::SeasonCCStore;
};

// The store's purchases log under the store's own section.
constexpr std::string_view kEventRowsCCStoreSection = "SeasonCCStore";

// One set of hooks for the process, created empty on first use. SetCCStoreAnalytics writes it and
// ReportCCStorePurchase reads it at each purchase, so hooks may be set before or after the store
// row is made.
CCStoreAnalyticsHooks& EventRowsCCStoreAnalytics() {
    static CCStoreAnalyticsHooks hooks;
    return hooks;
}

// The enumerator name of a card type, as the analytics name it.
const char* EventRowsCardTypeName(int32_t type) {
    // The number comes from a CCStoreCard and may match no enumerator; such a value falls through
    // the switch to the final "None". Leaving out a default lets compilers warn when a new card
    // type is not handled here.
    switch (static_cast<Card::Type>(type)) {
        case Card::Type::CarPart: return "CarPart";
        case Card::Type::Driver: return "Driver";
        case Card::Type::Boost: return "Boost";
        case Card::Type::None: return "None";
    }
    return "None";
}

// Each hook is tested on its own, because calling an empty std::function throws; either may be set
// without the other. The rarity and type travel as numbers in the CCStoreCard and are turned back
// into names here, so they must stay the enum values that CCStoreCardOf stored.
void ReportCCStorePurchase(const CCStoreCard& card, int32_t cost, int32_t amount) {
    const CCStoreAnalyticsHooks& hooks = EventRowsCCStoreAnalytics();
    if (hooks.purchase)
        hooks.purchase(card.name, RarityName(static_cast<Rarity>(card.rarity)), EventRowsCardTypeName(card.cardType), card.series, cost,
                       amount);
    if (hooks.cardAwarded) hooks.cardAwarded(card.guid, amount, "CC.Store");
}

// Gives the store its whole outside world as functions: popup, ownership, request, analytics and
// log. The store logic itself therefore never touches Game or the screens through this code, and a
// new neighbour is added by filling another service here.
std::shared_ptr<ISeasonCCStore> MakeCCStore() {
    SeasonCCStore::Services services;
    services.loadingPopup = [](bool open) {
        if (open) {
            QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
        } else {
            QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
        }
    };
    // Without a card manager the answer is "not owned".
    services.doesOwnCard = [](const std::string& guid) { return Cards() != nullptr && Cards()->DoesOwnCard(guid); };
    // Sends one purchase and reports its end through one of the two functions. The request
    // callbacks hold copies of both, since they can run after this lambda has returned. onFailure
    // may be empty, but onSuccess has to be set, as it is called without a test.
    services.send = [](const std::string& guid, std::function<void(const CCPurchaseResponse&)> onSuccess,
                       std::function<void(int32_t, const std::string&)> onFailure) {
        const bool queued = Request<CCPurchaseResponse>::Builder(EndPoints::k_ccStorePurchaseEndPoint)
                                .WithPayload(Payload{{"cardId", guid}})
                                .WithSuccessCallback([onSuccess, onFailure](const std::shared_ptr<CCPurchaseResponse>& reply) {
                                    // A reply that succeeded but carries no body is turned into a
                                    // failure, since onSuccess takes a reference and needs an
                                    // object. The code -1 tells this case from the 0 of a purchase
                                    // that was not queued.
                                    if (reply) {
                                        onSuccess(*reply);
                                    } else if (onFailure) {
                                        onFailure(-1, "The CC store's reply is empty.");
                                    }
                                })
                                .WithFailureCallback(onFailure)
                                .Build()
                                ->Execute();
        // A purchase the request layer refused still ends, so the loading popup closes.
        if (!queued && onFailure) onFailure(0, "The CC store purchase was not queued.");
    };
    services.reportPurchase = ReportCCStorePurchase;
    services.log = [](const std::string& line) { QZLogUtil::Log(kEventRowsCCStoreSection, line); };
    services.logError = [](const std::string& line) { QZLogUtil::LogError(kEventRowsCCStoreSection, line); };
    return std::make_shared<SeasonCCStoreRow>(std::move(services));
}

// Adapts the sprint wrapper to the interface the sync calls. It keeps a plain reference and no
// ownership, so the wrapper has to outlive it; if the row is replaced, ConnectEventSync must run
// again.
class SprintRacesSyncReceiver final : public ISyncSprintRaces {
public:
    explicit SprintRacesSyncReceiver(SprintRacesManagerWrapper& manager) : m_manager(manager) {}
    void ParseSync(const std::shared_ptr<SprintRaceInfoDTO>& info, bool unlocked) override { m_manager.ParseSync(info, unlocked); }

private:
    SprintRacesManagerWrapper& m_manager;
};

// Like Cards, a fresh lookup on each call that may give null, for example while the wrapper is
// still being made.
SprintRacesManagerWrapper* Sprint() { return dynamic_cast<SprintRacesManagerWrapper*>(Game::SprintRacesManager()); }

// Builds the working manager, then wraps it. The callbacks are filled in before the wrapper
// exists, so they cannot capture it and ask Sprint() when they run.
std::shared_ptr<ISprintRacesManagerWrapper> MakeSprint(GameBuildContext& context) {
    SprintRacesManagerImpl::Services services;
    services.serverTime = ServerTime;
    services.currentSave = CurrentSave;
    services.writeSave = WriteSave;
    // The screens hear the event model with the model, start and end events.
    services.routeEvent = [](SprintRaceEventCode code) {
        const bool withModel = code == SprintRaceEventCode::ModelChanged || code == SprintRaceEventCode::EventStarted ||
                               code == SprintRaceEventCode::EventEnded;
        // While Game holds no sprint wrapper, even a model event goes out without its payload. A
        // listener on these three codes therefore has to cope with both forms.
        SprintRacesManagerWrapper* sprint = Sprint();
        if (withModel && sprint != nullptr) {
            EventRouter::Global().RouteEvent(code, sprint->EventModel());
        } else {
            EventRouter::Global().RouteEvent(code);
        }
    };
    services.updateCardRecords = [](const SprintRaceClaimPrizeResponse& reply) {
        // Needs both a card manager and records in the reply; a claim that brought no cards
        // changes nothing here.
        if (Cards() != nullptr && reply.cardRecords) Cards()->UpdateCardRecordsFromServerAndTriggerEvents(*reply.cardRecords);
    };
    services.log = Log;
    services.logError = LogError;
    services.sprintEventEnrolled = [] {
        // The collector is fetched for each event, and without one the event simply goes
        // unreported.
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->SprintEventEnrolled();
    };
    services.sprintEventRaceComplete = [](int64_t pointsGained, int32_t position) {
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->SprintEventRaceComplete(pointsGained, position);
    };
    auto working = std::make_shared<SprintRacesManagerImpl>(std::make_shared<SprintRacesNetworkHandler>(), std::move(services));
    // The start and end of an event fall due on the server clock, checked each frame.
    FeatureRowsFrame::On(context.GameObject()).AddPerFrame([] {
        // The per-frame function captures nothing, so it does not keep the wrapper alive, and it
        // does nothing in frames where Game has none.
        if (SprintRacesManagerWrapper* sprint = Sprint()) sprint->Update();
    });
    // The wrapper takes over the working manager together with a function that announces a change
    // of the feature flag, with the new state as the event's payload.
    return std::make_shared<SprintRacesManagerWrapper>(std::move(working), [](bool enabled) {
        EventRouter::Global().RouteEvent(SprintRaceEventCode::FeatureStatusChanged, enabled);
    });
}

// The collection milestones as the row holds them: the working manager while the flag is on;
// while it is off the sync's and the content's parts are dropped, as by a manager that does
// nothing. The content is kept, so a switch on mid-session works on the latest.
class CollectionMilestonesRow final : public ICollectionMilestonesManagerWrapper, public ISyncCollectionMilestones {
public:
    explicit CollectionMilestonesRow(CollectionMilestonesServices services) : m_manager(std::move(services)) {}

    // Only flips the flag. The manager is built once with the row and stays, so switching off and
    // on again loses none of what it already holds.
    void SetImplementation(bool enabled) override { m_enabled = enabled; }
    bool Enabled() const { return m_enabled; }
    // The working manager, none while the flag is off.
    CollectionMilestonesManager* Active() { return m_enabled ? &m_manager : nullptr; }
    // Gives the manager whatever the flag says, unlike Active; use it only where the switched-off
    // feature may still be reached.
    CollectionMilestonesManager& Manager() { return m_manager; }
    int32_t Season() const { return m_season; }

    // Stored even while the flag is off. It has to come before SetPlayerData in a sync, which
    // hands this season on to the manager; otherwise the player's data would be set up under the
    // previous season, or under -1 on the first sync.
    void SetupMilestonesForCurrentSeason(int32_t season) override { m_season = season; }
    // The manager sets the season's track and points tables up before the player's data.
    void SetPlayerData(const std::shared_ptr<CollectionPlayerDataDTO>& playerData) override {
        // Player data that arrives while the flag is off is not kept. After a switch on, the
        // manager has the content but waits for the next sync to get the player's progress. A
        // missing DTO is passed on as a null pointer.
        if (m_enabled) m_manager.OnSync(m_season, playerData.get());
    }
    void SetUpCollectionPointsCacheForSeason(int32_t) override {}
    void SetContent(const base::WireRecordArray<CollectionMilestoneDTO>* milestones,
                    const base::WireRecordArray<AssetCollectionPointsDTO>* points) {
        // Runs whatever the flag says, in contrast to SetPlayerData, and this is what lets a later
        // switch on find the latest content.
        m_manager.SetDataFromContentLatest(milestones, points);
        // Two levels can be missing, the pointer and the array it points to, and the order of the
        // tests matters. The count serves only the line in DescribeEventRows.
        m_contentMilestones = milestones != nullptr && *milestones ? (*milestones)->size() : 0;
    }
    size_t ContentMilestones() const { return m_contentMilestones; }

private:
    CollectionMilestonesManager m_manager;
    bool m_enabled = false;
    // Stands for "no season yet" until the first SetupMilestonesForCurrentSeason.
    int32_t m_season = -1;
    size_t m_contentMilestones = 0;
};

// Null when Game holds no milestones row. The cast targets the row and not the manager inside it,
// so callers can go on to choose between Active and Manager.
CollectionMilestonesRow* Milestones() { return dynamic_cast<CollectionMilestonesRow*>(Game::CollectionMilestonesManager()); }

// The claim's neighbours: the router, the season the schedule names, the card collection, the
// livery database (none composed yet: the unlock is announced unmarked, as the pit pass's are)
// and the crate opening.
void FillCollectionClaimServices(CollectionMilestonesServices& services) {
    // Passes the payload on still wrapped in std::any, so a listener has to expect the any and
    // unpack the type that belongs to the code.
    services.raise = [](CollectionMilestoneEventCodes code, const std::any& payload) { EventRouter::Global().RouteEvent(code, payload); };
    // Read at the time of the call and not captured here, so a claim after a season change sees
    // the new season.
    services.currentSeason = [] { return Game::SeasonSchedule().CurrentSeason; };
    services.updateCardRecords = [](const std::vector<std::shared_ptr<CardRecordDTO>>& records) {
        if (CardManager* cards = Cards()) cards->UpdateCardRecordsFromServerAndTriggerEvents(records);
    };
    services.markLiveryOwned = [](const std::string& liveryId) {
        ILiveryReceiver* liveries = BackendAPI::Services().liveries;
        // With no livery receiver the answer is true, as if the livery had just been marked, which
        // is how the unlock still gets announced. With a receiver, MarkOwned decides.
        return liveries == nullptr || liveries->MarkOwned(liveryId);
    };
    services.newLiveryAvailable = [] { EventRouter::Global().RouteEvent(QZEventCode::NewLiveryAvailable); };
    services.openCrates = [](const std::vector<std::string>& crateIds, const ClaimCollectionMilestonePrizeResponse& reply,
                             const std::shared_ptr<const ChangeContext>& context) {
        auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager());
        // Without a crate manager of this type the crates are not opened, and nothing is logged
        // about it.
        if (crates != nullptr) crates->OpenCrateRewardsFromServerResponse(crateIds, reply.crateRewards, context, std::nullopt, true, nullptr);
    };
}

// Besides the claim services, the manager needs two things from here: a test for legendary
// drivers, and a place in the save for its info cache, which it sees as plain text.
std::shared_ptr<ICollectionMilestonesManagerWrapper> MakeMilestones() {
    CollectionMilestonesServices services;
    services.isLegendaryDriver = [](const std::string& guid) {
        CardManager* cards = Cards();
        // IsDriver comes first, so GetDriverCard is asked only about driver cards. With no card
        // manager, another kind of card or no card returned, the driver is null and the answer
        // false.
        std::shared_ptr<DriverCard> driver = cards != nullptr && cards->IsDriver(guid) ? cards->GetDriverCard(guid, 1) : nullptr;
        return driver != nullptr && driver->CardRarity == Rarity::Legendary;
    };
    services.loadInfoCacheText = [] {
        Save* save = CurrentSave();
        // A null cache in the save and a missing save both read as empty text, so the manager has
        // one case for "nothing stored".
        return save != nullptr && !save->m_collectionMilestonesInfoCache.IsNull() ? save->m_collectionMilestonesInfoCache.Text()
                                                                                 : std::string();
    };
    services.storeInfoCacheText = [](const std::string& text) {
        if (Save* save = CurrentSave()) {
            // The mirror of the load above: empty text is stored as a null JsonText, which reads
            // back as empty text. Change the two together.
            save->m_collectionMilestonesInfoCache = text.empty() ? base::JsonText() : base::JsonText::FromTrustedText(text);
            // Written at once after the change. With no current save the text is dropped and
            // nothing is written.
            WriteSave();
        }
    };
    FillCollectionClaimServices(services);
    return std::make_shared<CollectionMilestonesRow>(std::move(services));
}

// Adapts the grand slam manager to the sync interface, holding a reference and no ownership, so
// the manager has to outlive the receiver.
class GrandSlamSyncReceiver final : public ISyncGrandSlam {
public:
    explicit GrandSlamSyncReceiver(ChampionsGrandSlamManager& manager) : m_manager(manager) {}
    void SetDatesAndQualificationStateFromServer(const std::shared_ptr<RemoteConfigDTO>& configVars,
                                                 const std::shared_ptr<GrandSlamInfoDTO>& info) override {
        // Unwraps the shared pointers, so a part missing from the sync reaches the manager as a
        // null pointer. The pointers come without a share in ownership.
        m_manager.SetDatesAndQualificationStateFromServer(configVars.get(), info.get());
    }

private:
    ChampionsGrandSlamManager& m_manager;
};

// Text for the description lines. A value without an enumerator ends at "unknown"; a new state
// needs its case here or it will read that way.
const char* GrandSlamStateName(ChampionsGrandSlamState state) {
    switch (state) {
        case ChampionsGrandSlamState::ComingSoon: return "coming soon";
        case ChampionsGrandSlamState::Qualifying: return "qualifying";
        case ChampionsGrandSlamState::QualifyingComplete: return "qualifying complete";
        case ChampionsGrandSlamState::Active: return "active";
        case ChampionsGrandSlamState::Completed: return "completed";
    }
    return "unknown";
}

const char* SeasonStageName(SeasonStage stage) {
    switch (stage) {
        case SeasonStage::InProgress: return "in progress";
        case SeasonStage::NextSeasonAnnounced: return "next season announced";
        case SeasonStage::ScoreHubOpen: return "score hub open";
    }
    return "unknown";
}

}  // namespace

// Replaces the whole set: a hook left empty in the argument is switched off, not kept from before.
// It applies from the next purchase on.
void SetCCStoreAnalytics(CCStoreAnalyticsHooks hooks) { EventRowsCCStoreAnalytics() = std::move(hooks); }

// Copies what the store needs, so the purchase does not depend on the Card while the request is
// under way. Rarity and type become plain numbers, which ReportCCStorePurchase casts back.
CCStoreCard CCStoreCardOf(const Card& card) {
    CCStoreCard key;
    key.guid = card.GUID;
    key.name = card.Name;
    key.rarity = static_cast<int32_t>(card.CardRarity);
    key.cardType = static_cast<int32_t>(card.CardType);
    key.series = card.Series;
    key.ccStorePrice = card.CCStorePrice;
    key.ccAmountAfterUnlock = card.CCAmountAfterUnlock;
    return key;
}

// True means the store was asked to buy, not that the card was bought; the outcome arrives later
// through the store's send callbacks. False means only that there was no store.
bool BuyCCStoreCard(const Card& card) {
    // Works as a cross cast: the row derives from both ISeasonCCStore and SeasonCCStore, so the
    // interface pointer leads to the store. A row without that second base would give null here.
    auto* store = dynamic_cast<SeasonCCStore*>(Game::SeasonCCStore());
    if (store == nullptr) {
        LogError("No CC store to buy " + card.GUID + " from");
        return false;
    }
    store->BuyCCStoreItem(CCStoreCardOf(card));
    return true;
}

void RegisterEventRows(GameRowFactories& factories) {
    // Without the designers' season asset the build knows no supported season: the row stays
    // empty rather than stop every player's boot at the season check.
    if (Settings().seasonAsset) {
        // The asset is copied into the factory at registration, so the row is built from the
        // settings as they are now, even if they change before the factory runs.
        factories.Register<22>([asset = *Settings().seasonAsset](GameBuildContext&) {
            RemoteSeasonScoreProgressSource::Services sourceServices;
            sourceServices.serverTime = ServerTime;
            // The progress source speaks in plain numbers; the cast makes them QZEventCode again,
            // so that listeners registered under the enum are addressed.
            sourceServices.routeEvent = [](int32_t code) { EventRouter::Global().RouteEvent(static_cast<QZEventCode>(code)); };
            sourceServices.logError = [](const std::string& section, const std::string& line) { QZLogUtil::LogError(section, line); };
            SeasonScoreCalculator::Services services;
            services.logError = LogError;
            services.router = &EventRouter::Global();
            return std::make_shared<SeasonScoreCalculator>(std::make_shared<RemoteSeasonScoreProgressSource>(std::move(sourceServices)),
                                                           asset, std::move(services));
        });
    }
    // Registered in any case, as the store does not depend on the season asset.
    factories.Register<23>([](GameBuildContext&) { return MakeCCStore(); });
}

std::shared_ptr<ISprintRacesManagerWrapper> MakeSprintRacesRow(GameBuildContext& context) { return MakeSprint(context); }

std::shared_ptr<ICollectionMilestonesManagerWrapper> MakeCollectionMilestonesRow() { return MakeMilestones(); }

// Reads the rows from Game, so it has to run after they are built. A row that is missing or of
// another type leaves its receiver untouched. The receivers refer to the present rows and need
// connecting again when those are replaced.
void ConnectEventSync(SyncReceivers& receivers) {
    if (auto* calculator = dynamic_cast<SeasonScoreCalculator*>(Game::SeasonScoreCalculator())) {
        // The calculator implements the sync interface itself and is handed over directly, while
        // the grand slam and sprint managers need the small adapters above.
        receivers.seasonScoreCalculator = Borrowed<ISyncSeasons>(calculator);
    }
    if (auto* grandSlam = dynamic_cast<ChampionsGrandSlamManager*>(Game::ChampionsGrandSlamManager())) {
        receivers.grandSlam = std::make_shared<GrandSlamSyncReceiver>(*grandSlam);
    }
    if (SprintRacesManagerWrapper* sprint = Sprint()) receivers.sprintRaces = std::make_shared<SprintRacesSyncReceiver>(*sprint);
    // Connected even while the flag is off: the row itself drops what it should not take, so a
    // switch on takes effect without connecting again.
    if (CollectionMilestonesRow* milestones = Milestones()) {
        receivers.collectionMilestones = Borrowed<ISyncCollectionMilestones>(milestones);
    }
}

void TakeSeasonRefreshConfig(const std::shared_ptr<SeasonRefreshConfigDTO>& config) {
    auto* calculator = dynamic_cast<SeasonScoreCalculator*>(Game::SeasonScoreCalculator());
    // A missing configuration leaves the one the calculator already has.
    if (calculator != nullptr && config) calculator->SetConfigFromContentLatest(*config);
}

void TakeCollectionMilestones(const base::WireRecordArray<AssetCollectionPointsDTO>& points,
                              const base::WireRecordArray<CollectionMilestoneDTO>& milestones) {
    // SetContent takes the milestones first and the points second, the reverse of this function's
    // parameters. Both pointers are non-null here, but the arrays behind them may still be absent.
    if (CollectionMilestonesRow* row = Milestones()) row->SetContent(&milestones, &points);
}

// Gives one line for each row that Game holds, so a missing line means a missing row, while a
// feature switched off still gets its line with "off".
std::vector<std::string> DescribeEventRows(const SyncReceivers&) {
    std::vector<std::string> lines;
    if (auto* calculator = dynamic_cast<SeasonScoreCalculator*>(Game::SeasonScoreCalculator())) {
        lines.push_back(std::string("season score: ") + SeasonStageName(calculator->CurrentSeasonStage()) + ", " +
                        std::to_string(calculator->MilestoneDataList().size()) + " milestones, seasons up to " +
                        std::to_string(calculator->HighestSupportedSeason()) + ", announced year " +
                        std::to_string(calculator->HighestAnnouncedSeasonYear()));
    }
    if (auto* grandSlam = dynamic_cast<ChampionsGrandSlamManager*>(Game::ChampionsGrandSlamManager())) {
        const ChampionsGrandSlamQualificationResult qualified = grandSlam->HasQualified;
        lines.push_back(std::string("grand slam: ") + (grandSlam->IsEnabled ? "on" : "off") + ", " +
                        GrandSlamStateName(grandSlam->GetCurrentState()) + ", " +
                        (qualified == ChampionsGrandSlamQualificationResult::Qualified      ? "qualified"
                         : qualified == ChampionsGrandSlamQualificationResult::NotQualified ? "not qualified"
                                                                                             : "qualification not set"));
    }
    if (SprintRacesManagerWrapper* sprint = Sprint()) {
        // A null working manager means the feature is off, so it must be tested before IsUnlocked
        // is asked.
        SprintRacesManagerImpl* active = sprint->Active();
        lines.push_back(std::string("sprint races: ") + (active == nullptr ? "off" : active->IsUnlocked() ? "unlocked" : "locked") +
                        ", " + (sprint->IsParticipating() ? "participating" : "not participating"));
    }
    if (CollectionMilestonesRow* milestones = Milestones()) {
        std::shared_ptr<CollectionMilestonesData> data;
        CollectionMilestonesManager* active = milestones->Active();
        // The tests run left to right: no manager while the flag is off, then the manager's own
        // answer, then the pointer it filled in. With the flag off and 12 milestones in content
        // the line reads "off, 12 in the content" and ends with "0 set up".
        const bool held = active != nullptr && active->TryGetCollectionMilestonesData(data) && data;
        lines.push_back(std::string("collection milestones: ") + (milestones->Enabled() ? "on" : "off") + ", " +
                        std::to_string(milestones->ContentMilestones()) + " in the content, season " +
                        std::to_string(milestones->Season()) + ", " +
                        std::to_string(held ? data->Milestones.size() : 0) + " set up");
    }
    return lines;
}

// For callers that must respect the feature flag: null both when there is no row and when the flag
// is off.
CollectionMilestonesManager* ActiveCollectionMilestonesManager() {
    CollectionMilestonesRow* row = Milestones();
    return row != nullptr ? row->Active() : nullptr;
}

// For callers that need the manager even while the flag is off; null only when there is no row.
CollectionMilestonesManager* CollectionMilestonesManagerOfRow() {
    CollectionMilestonesRow* row = Milestones();
    return row != nullptr ? &row->Manager() : nullptr;
}

}  // namespace pitlune::rows

namespace pitlune {

// Returns a function that starts the change-over and later hands its outcome to the game. The
// request handler is kept as a raw pointer, so it has to outlive the returned function and any
// change-over still running.
std::function<void(SeasonRefreshHandler&)> MakeSeasonChangeOverStarter(std::function<SeasonRefreshHandler*()> currentHandler,
                                                                      IRequestHandler* requestHandler) {
    static constexpr std::string_view k_section = "SeasonTransitionService";
    SeasonChangeOver::Hooks hooks;
    hooks.service.requestHandler = requestHandler;
    hooks.service.logException = [](const std::string& line) { QZLogUtil::LogError(k_section, line); };
    hooks.log = [](const std::string& line) { QZLogUtil::Log(k_section, line); };
    // Held in a shared_ptr so that all copies of the returned std::function work on the same
    // change-over.
    auto changeOver = std::make_shared<SeasonChangeOver>(std::move(hooks));
    // The handler passed in is ignored. The one to use is asked for when the answer arrives, since
    // the game that started the refresh may have been replaced by then and a kept reference would
    // dangle.
    return [changeOver, currentHandler = std::move(currentHandler)](SeasonRefreshHandler&) {
        changeOver->Start(
            [currentHandler](const SeasonChangeOver::Json& progress, const SeasonChangeOver::Json& rewards) {
                // An empty function and a null result are treated alike as "no game". Then the
                // rewards have nowhere to go, so this is logged as an error.
                SeasonRefreshHandler* handler = currentHandler ? currentHandler() : nullptr;
                if (handler == nullptr) {
                    QZLogUtil::LogError(k_section, "The season refresh answered with no game to take it: its rewards are not stored.");
                    return;
                }
                handler->HandleSeasonRefresh(progress, rewards);
            },
            [currentHandler] {
                // Here no game means there is nobody to tell, and the failure passes without a
                // further line.
                if (SeasonRefreshHandler* handler = currentHandler ? currentHandler() : nullptr) handler->HandleSeasonRefreshFailure();
            });
    };
}

}  // namespace pitlune
