/*
 * Builds the platform's rows and ties them to the running game, the per-frame step and the sync.
 * RegisterPlatformRows stores factories that make the rows later; AddPlatformRowsFrame then adds
 * the component that steps tutorials, campaigns and sign-in; ConnectPlatformSync hands finished
 * rows to the sync's receivers. The managers reach the game through callbacks that look up the
 * save, the collector and other rows at the moment of the call, so a part that is missing or
 * replaced is met there and not kept as a stale pointer. Registration has to come before the frame
 * is added, because the frame copies the data services pointer that registration leaves in
 * FrameData.
 */
#include "features/platform_services/module/PlatformServicesRows.h"

#include "features/platform_services/module/CampaignsRow.h"
#include "features/platform_services/module/MarketingRow.h"
#include "features/ftue/module/FtueRowTypes.h"
#include "features/platform_services/module/PlatformRowTypes.h"
#include "features/platform_services/module/RewardedAdsRequests.h"
#include "features/platform_services/module/SignInRow.h"
#include "features/race/module/MatchMakingRow.h"
#include "platform/data/ClientFolders.h"

#include "app/game/Game.h"
#include "app/QZEventCode.h"
#include "app/game/GameBuildContext.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "analytics/GameAnalyticsCollector.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/collection/cards/CardManager.h"
#include "features/crates/CrateManager.h"
#include "features/race_weekends/RaceWeekendData.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/race_weekends/RaceWeekendPlayerData.h"
#include "features/season/LeaderboardManager.h"
#include "features/store/store/StoreManager.h"
#include "platform/social/consent/AgeStrategies.h"
#include "platform/social/consent/ConsentManager.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "platform/data/PlatformDataServices.h"
#include "platform/social/PlatformSocialServices.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "ui/core/QuarnScreenManager.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include <fstream>
#include <sstream>

namespace pitlune {
namespace {

constexpr std::string_view kPlatformRowsSection = "PlatformRows";

// Null without a save manager or without a loaded save. The callbacks below ask again at each call
// and test the result, so they can run before a save exists.
Save* CurrentSave() { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; }

// Queued for the save manager's disk thread: a row's change never makes the frame wait.
void WriteSave() {
    if (CurrentSave() != nullptr) SaveManager::SaveLocalAsync(SaveManager::k_saveName);
}

void Log(const std::string& line) { QZLogUtil::Log(kPlatformRowsSection, line); }
void LogError(const std::string& line) { QZLogUtil::LogError(kPlatformRowsSection, line); }

// Local wall-clock seconds counted from 1970-01-01 00:00 local time.
int64_t LocalNow() {
    // std::time counts in UTC. localtime_r is used for the offset it leaves in tm_gmtoff, which is
    // in seconds east of UTC and includes daylight saving at that moment. At UTC+2 a clock of
    // 1,000,000 becomes 1,007,200.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int64_t>(now) + local.tm_gmtoff;
}

// The platform data services the rows' frame steps the campaigns over (RegisterPlatformRows
// sets them for the run).
PlatformDataServices*& FrameData() {
    // Returned by reference so that RegisterPlatformRows can assign through the call. It is null
    // until then, and it does not own the services.
    static PlatformDataServices* data = nullptr;
    return data;
}

// Null when the setup has no collector or one of another class; callers test it and drop the
// report, while their popup or log line still goes ahead.
Quarn::Analytics::GameAnalyticsCollector* AdsCollector() {
    return dynamic_cast<Quarn::Analytics::GameAnalyticsCollector*>(Game::Setup().analyticsCollector.get());
}

// Row 6.
std::shared_ptr<IRewardedAdsManager> MakeRewardedAds(PlatformSocialServices* social) {
    // The callbacks capture nothing from this function apart from the social services and the
    // timers, so what they use is found when they run.
    ads::RewardedAdsManager::Services services;
    services.confirmTrackingConsent = [](std::function<void()> next) {
        // One branch takes over the continuation: the consent row, which receives it by move, or
        // the direct call. Without a consent row the show goes on at once instead of stalling.
        if (IPersonalisedAdsConsentManager* consent = Game::PersonalisedAdsConsentManager()) {
            consent->ConfirmTrackingConsent(std::move(next));
        } else if (next) {
            next();
        }
    };
    services.openLoadingPopup = [] { QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup); };
    services.closeLoadingPopup = [] { QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup); };
    // A failed advert and a missing one open the same popup but are reported to the collector as
    // different events, so the two callbacks must stay apart.
    services.showAdvertErrorPopup = [](int32_t code, const std::string& error) {
        LogError("Rewarded ad failed: " + std::to_string(code) + " " + error);
        if (auto* collector = AdsCollector()) collector->FailedAdRequest(code, error);
        QuarnScreenManager::OpenPopup(PopupNames::RewardedAdsErrorPopup);
    };
    services.showAdvertUnavailablePopup = [](const std::string& placement) {
        Log("No rewarded ad ready for " + placement);
        if (auto* collector = AdsCollector()) collector->NoAdAvailable(placement);
        QuarnScreenManager::OpenPopup(PopupNames::RewardedAdsErrorPopup);
    };
    services.adRevenuePaid = [](const ads::RevenueInfo& revenue) {
        if (auto* collector = AdsCollector()) collector->AdRevenuePaid(revenue.Revenue, revenue.NetworkName, revenue.Placement, revenue.CountryCode);
    };
    services.logError = LogError;
    // A steady clock does not jump when the device's time is changed. Its start is arbitrary and
    // its unit is the clock's own period, so use the difference of two readings, not a single one
    // as a time of day.
    services.localTicks = [] { return static_cast<int64_t>(std::chrono::steady_clock::now().time_since_epoch().count()); };
    services.countAdWatched = [] {
        if (Save* save = CurrentSave()) {
            // The counter changes in memory first and the write is queued after it, so the queued
            // save is asked for with the new count. Without a save the watched advert is not
            // counted.
            ++save->m_adsWatchedCounter;
            WriteSave();
        }
    };
    services.log = Log;
    services.routeAudio = RouteRewardedAdAudio;
    ads::RewardedAdsHandlerServices handlers;
    // Whole seconds from milliseconds, the fraction cut off: 5,999 ms gives 5.
    handlers.serverNow = [] { return Game::ServerTime().ToUnixTimeMilliseconds() / 1000; };
    handlers.advertStateChanged = [] { EventRouter::Global().RouteEvent(QZEventCode::AdvertStateChanged); };
    handlers.log = Log;
    handlers.claimSent = ReportRewardedVideoWatched;
    // The refresh and claim requests over the game's request handler; a failed refresh is
    // retried on the row's frames.
    auto timers = std::make_shared<RewardedAdsTimers>();
    // Completes the handler services, so it has to run before they are passed to the row below.
    // The timers given here are the same object that stepFrame steps; with two separate objects a
    // retry would wait on a timer that no frame advances.
    UseRewardedAdRequests(handlers, timers);
    // The facade is looked up when the row asks, because it may not exist while rows are being
    // built. The social services are held as a plain pointer and must outlive the row; a null one
    // yields no facade.
    auto row = std::make_shared<RewardedAdsRow>([social] { return social != nullptr ? social->AdsFacade() : nullptr; },
                                                std::move(services), handlers);
    // The closure shares ownership of the timers, which keeps them alive as long as the row holds
    // this step.
    row->stepFrame = [timers](double deltaSeconds) { timers->Step(deltaSeconds); };
    return row;
}

int64_t Seconds(base::DateTime moment) { return moment.ToUnixTimeSeconds(); }

// What the reminders read of the game at the moment they are scheduled: the save's switch, the
// crates, the weekly league, the current race weekend with the player's entries, and a maxed card
// to trade with the times it can next be traded.
notifications::ReminderState ReadReminderState() {
    notifications::ReminderState state;
    Save* save = CurrentSave();
    // The two flags are kept apart so that a missing save can be told from a player who switched
    // the reminders off; both leave showLocalNotifications false.
    state.saveLoaded = save != nullptr;
    state.showLocalNotifications = save != nullptr && save->m_showLocalNotifications;
    const base::DateTime serverNow = Game::ServerTime();
    state.serverNow = Seconds(serverNow);
    // This value carries the time-zone offset and serverNow does not, so subtracting one from the
    // other does not give a delay.
    state.localNow = LocalNow();
    if (auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager())) {
        state.numCrates = crates->NumCrates();
        state.freeCrateAvailable = crates->IsFreeCrateAvailable();
        // A negative wait is raised to 0 before the fraction is cut: -3.5 becomes 0 and 90.7
        // becomes 90.
        state.secondsUntilNextFreeCrate = static_cast<int64_t>(std::max(0.0, crates->SecondsUntilNextFreeCrate()));
        // Both the record and its expiry date are needed; a crate without an expiry leaves the
        // state's unlocking crate unset.
        if (const auto unlocking = crates->GetCurrentlyUnlockingCrateRecord(); unlocking && unlocking->ExpiryDate()) {
            state.unlockingCrate = notifications::ReminderState::UnlockingCrate{Seconds(*unlocking->ExpiryDate()), unlocking->LocalisedName()};
        }
    }
    if (auto* leagues = dynamic_cast<LeaderboardManager*>(Game::LeaderboardManager())) {
        if (const auto& league = leagues->GetWeeklyLeague()) {
            state.weeklyLeague = notifications::ReminderState::WeeklyLeague{Seconds(league->EndDate), leagues->IsPlayerRegistered()};
        }
    }
    if (auto* weekends = dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager())) {
        if (const auto& weekend = weekends->CurrentRaceWeekend()) {
            notifications::ReminderState::RaceWeekend read;
            read.name = weekend->Name;
            read.startDate = Seconds(weekend->StartDate);
            // A round the event lacks keeps the zero times, which lie in the past: its reminder
            // is not scheduled.
            for (const RaceWeekendRound& round : weekend->Rounds()) {
                const auto index = static_cast<std::size_t>(round.RoundType);
                // A round type beyond the array is skipped, because writing it would run past the
                // end. If two rounds share a type, the later one in the list overwrites the
                // earlier.
                if (index >= read.roundStart.size()) continue;
                read.roundStart[index] = Seconds(round.StartDate);
                read.roundEnd[index] = Seconds(round.EndDate);
            }
            state.raceWeekend = std::move(read);
            const auto& player = weekends->CurrentRaceWeekendPlayerData();
            // The player's data may belong to another weekend. Its entries are taken over when the
            // ids match; otherwise old entries would count for the current rounds.
            if (player && player->RaceWeekendID == weekend->RaceWeekendID) {
                notifications::ReminderState::PlayerRaceWeekend entries;
                entries.expired = player->IsExpired(serverNow);
                // The loop ends at the shorter of the two lists, and a missing bucket list ends it
                // before the first pass. Rounds without a bucket keep their default. With 2
                // buckets and 3 slots, slots 0 and 1 are set.
                for (std::size_t i = 0; player->AllRoundBuckets && i < player->AllRoundBuckets->size() && i < entries.enteredRound.size(); ++i) {
                    entries.enteredRound[i] = !IsEmptyBucket((*player->AllRoundBuckets)[i]);
                }
                state.playerRaceWeekend = entries;
            }
        }
    }
    if (auto* cards = dynamic_cast<CardManager*>(Game::CardManager())) {
        // Without this flag, a missing card manager would look the same as a player who has no
        // maxed card.
        state.cardManagerExists = true;
        state.hasMaxedCardToTrade = cards->HasMaxedCardToTrade();
    }
    if (SessionState* session = Game::BackendSessionState()) state.nextAssetsTradeTimestamp = Seconds(session->NextAssetsTradeTimestamp);
    if (auto* store = dynamic_cast<store::StoreManager*>(Game::StoreManager())) state.cardsRefreshTime = Seconds(store->CardsRefreshTime());
    return state;
}

// Row 3: a component on its own object below the game, inactive until the boot's end.
std::shared_ptr<INotificationManager> MakeNotifications(GameBuildContext& context, PlatformSocialServices* social) {
    notifications::ReminderDefinitions definitions;
    const std::string path = std::string(clientfolders::DataDir()) + "/local_notifications.json";
    // A file that cannot be opened does not throw here: the stream leaves the text empty, and the
    // parser decides what that means. An exception from the parser is logged and gives up the
    // whole row instead of stopping the game's build.
    try {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        definitions = notifications::ParseReminderDefinitions(text.str());
    } catch (const std::exception& e) {
        LogError("No reminders: " + path + " does not read: " + e.what());
        return nullptr;
    }
    notifications::ReminderServices services;
    // The notifications facade schedules and removes them (on this machine its desktop strategy,
    // which only logs each call); before the boot made it, nothing is scheduled.
    services.addLocalNotification = [](const std::string& name, const std::string& title, const std::string& body,
                                       int64_t delaySeconds, const notifications::NotificationData& parameters, int32_t badge) {
        if (!QuarnNotifications::Exists()) return;
        QuarnNotifications::Get()->Facade().AddLocalNotificationAfterSeconds(
            name, title, body, delaySeconds, notifications::QuarnNotifications::k_defaultNotificationChannelId, parameters, badge);
    };
    services.removeAllLocalNotifications = [] {
        if (QuarnNotifications::Exists()) QuarnNotifications::Get()->Facade().RemoveAllLocalNotifications();
    };
    services.localise = [](const std::string& key) { return Game::Localise(std::string_view(key)); };
    // Three answers: an empty optional when there is no facade to ask, otherwise true or false.
    // The caller can so tell "not known" from "no advert is showing".
    services.isShowingAd = [social]() -> std::optional<bool> {
        ads::QuarnAds* facade = social != nullptr ? social->AdsFacade() : nullptr;
        if (facade == nullptr) return std::nullopt;
        return facade->IsShowingAd();
    };
    services.log = Log;
    // Each rebuild ends by writing the preference store, where a device's notification strategy
    // keeps the ids of the names it scheduled.
    services.savePreferences = [] { kiln::Engine::Current().GetPrefs().Save(); };
    kiln::GameObject& object = kiln::Engine::Current().CreateGameObject("NotificationManager", &context.GameObject());
    // Switched off before the component is added, so the row does not sit on an active object
    // before it has been configured.
    object.SetActive(false);
    auto& row = object.AddComponent<NotificationsRow>();
    // The function itself is handed over, not its result, so the state is read anew whenever
    // reminders are scheduled.
    row.Configure(std::make_unique<notifications::NotificationManager>(std::move(definitions), std::move(services)), ReadReminderState);
    // Scene components live with their objects: the row holds it without owning it.
    return std::shared_ptr<INotificationManager>(std::shared_ptr<void>(), &row);
}

// Row 24. The claim's request and the races-won count are not composed yet (empty).
std::shared_ptr<IAppRating> MakeAppRating() {
    support::AppRating::Services services;
    services.hasOpenedNativeRating = [] {
        Save* save = CurrentSave();
        // Without a save this answers false, as for a player who has not opened the native rating.
        return save != nullptr && save->m_hasOpenedNativeRating;
    };
    services.setHasOpenedNativeRating = [](bool opened) {
        if (Save* save = CurrentSave()) {
            save->m_hasOpenedNativeRating = opened;
            WriteSave();
        }
    };
    services.lastTimeSeenRatingPopup = []() -> std::optional<int64_t> {
        Save* save = CurrentSave();
        // The save marks "not seen yet" with the smallest date. It is turned into an empty
        // optional here, so that it is not taken for a real moment in the distant past.
        if (save == nullptr || save->m_lastTimeSeenRatingPopup == base::DateTime::MinValue) return std::nullopt;
        return save->m_lastTimeSeenRatingPopup.ToUnixTimeMilliseconds() / 1000;
    };
    services.setLastTimeSeenRatingPopup = [](int64_t seconds) {
        if (Save* save = CurrentSave()) {
            save->m_lastTimeSeenRatingPopup = base::DateTime::FromUnixTimeSeconds(seconds);
            WriteSave();
        }
    };
    // Plain Unix seconds, without the offset that LocalNow adds. The popup's last-seen time is
    // read back on the same scale, so the two can be compared.
    services.localNow = [] { return static_cast<int64_t>(std::time(nullptr)); };
    services.userFlags = []() -> uint32_t {
        SessionState* session = Game::BackendSessionState();
        // Without a session the mask is 0, which reads as no flag set.
        return session != nullptr ? static_cast<uint32_t>(session->UserFlagsMask) : 0u;
    };
    services.openRateTheGamePopup = [] { QuarnScreenManager::OpenPopup(PopupNames::RateTheGamePopup); };
    services.log = Log;
    return std::make_shared<AppRatingRow>(std::move(services));
}

// The consent flow's age group for the data platform's session start; none before an age gate
// was answered (the sync then sends "N/A").
class ConsentAgeReceiver final : public ISyncConsent {
public:
    std::optional<std::string> AgeGroupText() const override {
        // The manager is asked for only once it exists; its absence gives the same empty answer as
        // a group not yet chosen.
        if (!ConsentManager::Exists()) return std::nullopt;
        const AgeGroup group = ConsentManager::Get()->SelectedAgeGroup();
        if (group == AgeGroup::None) return std::nullopt;
        return ToAgeGroupUIString(group);
    }
};

// The data platform's session start goes to the game's collector.
class CollectorSyncReceiver final : public ISyncAnalytics {
public:
    // The collector must not be null, because the session start calls through it without a test.
    // ConnectPlatformSync keeps to this by making the receiver after its cast has succeeded.
    explicit CollectorSyncReceiver(std::shared_ptr<Quarn::Analytics::GameAnalyticsCollector> collector)
        : m_collector(std::move(collector)) {}
    void KDPStartSession(const std::string& quarnId, int64_t registrationUnixMilliseconds, bool isNewPlayer,
                         const std::string& ageRange) override {
        m_collector->KDPStartSession(quarnId, registrationUnixMilliseconds, isNewPlayer, ageRange);
    }

private:
    std::shared_ptr<Quarn::Analytics::GameAnalyticsCollector> m_collector;
};

}  // namespace

// Stores the factories and sets up campaigns, marketing and sign-in; rows 3, 6, 10 and 24 are made
// when their factories are called. The factories keep the social services as a plain pointer, so
// these must still exist at that time.
void RegisterPlatformRows(GameRowFactories& f, PlatformRowParties parties) {
    PlatformSocialServices* social = parties.social;
    PlatformDataServices* data = parties.data;
    f.Register<3>([social](GameBuildContext& context) { return MakeNotifications(context, social); });
    f.Register<6>([social](GameBuildContext&) { return MakeRewardedAds(social); });
    f.Register<10>([](GameBuildContext& context) {
        AccountLinker::Services services;
        services.loginManager = context.FindBelowGame<LoginManager>(false);
        // The setup's backend is itself a function and may be empty, and calling an empty one
        // would throw. It is asked at each use, so the linker gets the backend of that moment.
        services.backend = [] { return Game::Setup().backend ? Game::Setup().backend() : nullptr; };
        return std::make_shared<AccountLinkerRow>(std::move(services));
    });
    f.Register<24>([](GameBuildContext&) { return MakeAppRating(); });
    // Before row 32's wiring starts the campaigns at each wake.
    RegisterUserDetailsRow(f);
    ConfigureCampaigns(data);
    RegisterMarketingRow(data);
    RegisterSignInRow(parties.pictures);
    FrameData() = data;
}

void AddPlatformRowsFrame(GameBuildContext& context) {
    auto& frame = context.GameObject().AddComponent<PlatformRowsFrame>();
    // The campaigns get their host before the step is set, so no frame steps them without one.
    SetCampaignsHost(frame);
    // The pointer is copied into the step now. Registering again later changes FrameData but not a
    // frame that was already added.
    frame.step = [data = FrameData()](float deltaTime) {
        // The tutorials row is looked up on every frame and passed over when it is missing;
        // campaigns and sign-in are stepped either way, in this order.
        if (auto* tutorials = dynamic_cast<TutorialsRow*>(Game::TutorialsManager())) tutorials->Update(deltaTime);
        StepCampaigns(data);
        StepSignIn();
    };
}

// Needs the rows to be built already: if row 6 is not there or is of another class, the rewarded
// ads receiver stays as it was.
void ConnectPlatformSync(SyncReceivers& receivers) {
    // The feature managers of these rows report to the game's collector.
    ConnectFeatureAnalytics();
    // The rows live as long as the game; the receivers hold them without owning them.
    if (auto* rewardedAds = dynamic_cast<RewardedAdsRow*>(Game::RewardedAdsManager())) {
        // The same non-owning pointer as for row 3, here to the row's sync side, which its game
        // interface does not offer. The receivers must not be used after the row is gone.
        receivers.rewardedAds = std::shared_ptr<ISyncRewardedAds>(std::shared_ptr<void>(), rewardedAds);
    }
    receivers.consent = std::make_shared<ConsentAgeReceiver>();
    // This cast shares ownership, so the receiver keeps the collector alive. With no collector, or
    // one of another class, the analytics receiver is left untouched.
    if (auto collector = std::dynamic_pointer_cast<Quarn::Analytics::GameAnalyticsCollector>(Game::Setup().analyticsCollector)) {
        receivers.analytics = std::make_shared<CollectorSyncReceiver>(std::move(collector));
    }
}

namespace {
void RegisterPlatformRowsOfModule(GameRowFactories& factories, const compose::ModuleParties& parties) {
    // The parties are filled by position, so a change to the order of PlatformRowParties or of its
    // picture settings has to be followed here.
    RegisterPlatformRows(factories, PlatformRowParties{parties.social, parties.data, {parties.pictureOrigin, parties.pictureCaFile}});
    // The boot's login and sign-ins come before the rows are built.
    ConnectSignInAnalytics();
}
}  // namespace

// Only fills in the hooks; nothing is registered or connected until the module's caller runs them.
compose::FeatureModule PlatformRowsModule() {
    compose::FeatureModule module{"platform rows"};
    module.registerRows = RegisterPlatformRowsOfModule;
    module.connectSync = ConnectPlatformSync;
    module.describe = DescribePlatformRows;
    return module;
}

}  // namespace pitlune
