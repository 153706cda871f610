// The statistics, boost table, feature race and web store rows, over the neighbours `Game`
// and the earlier rows give them.

#include "features/compose/RowGroups.h"

#include "app/game/GameNoticePopups.h"
#include "app/game/IGamePopups.h"
#include "features/collection/cards/Card.h"
#include "app/compose/RowSupport.h"
#include "app/compose/RowsFrame.h"
#include "features/progression/stats/PlayerStatsManager.h"
#include "features/race_events/feature_races/FeatureRacesDataManager.h"
#include "features/store/webstore/WebStoreManager.h"
#include "foundation/EventRouter.h"
#include "foundation/QZStaticCoroutine.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/SimDataManager.h"

#include <memory>
#include <random>

namespace pitlune::rows {

namespace {

constexpr std::string_view kStatsRowsSection = "FeatureRows";

void Log(const std::string& line) { QZLogUtil::Log(kStatsRowsSection, line); }
void LogError(const std::string& line) { QZLogUtil::LogError(kStatsRowsSection, line); }

bool FlagOn(FeatureFlagKey key) {
    IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
    return flags != nullptr && flags->IsFeatureEnabled(key);
}

// The process-wide boost effect tables, as the row holds them; the latest content fills them.
class BoostStatsCacheRow final : public IBoostEffects {
public:
    void Take(const std::shared_ptr<BoostStatsDTO>& stats) {
        if (!stats) return;
        m_effects.GetBoostStatsFromServer(stats);
        m_loaded = true;
    }
    bool Loaded() const { return m_loaded; }

private:
    BoostEffects m_effects;
    bool m_loaded = false;
};

BoostStatsCacheRow* BoostStats() { return dynamic_cast<BoostStatsCacheRow*>(Game::BoostStatsCache()); }
FeatureRacesDataManager* FeatureRaces() { return dynamic_cast<FeatureRacesDataManager*>(Game::FeatureRacesDataManager()); }
store::WebStoreManager* WebStore() { return dynamic_cast<store::WebStoreManager*>(Game::WebStoreManager()); }

std::shared_ptr<IFeatureRacesDataManager> MakeFeatureRaces(GameBuildContext& context) {
    FeatureRacesServices services;
    services.featureFlagEnabled = [] { return FlagOn(FeatureFlagKey::FeatureRacesEnabled); };
    services.serverTime = ServerTime;
    services.trackExists = [](const std::string& trackId) {
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        std::shared_ptr<QZSimulation::ClientTrackData> track;
        return simData != nullptr && simData->TryGetTrackData(trackId, track) && track != nullptr;
    };
    services.loadInfoCacheText = [] {
        Save* save = CurrentSave();
        return save != nullptr && !save->m_qzMomentsInfoCache.IsNull() ? save->m_qzMomentsInfoCache.Text() : std::string();
    };
    services.storeInfoCacheText = [](const std::string& text) {
        if (Save* save = CurrentSave()) {
            save->m_qzMomentsInfoCache = text.empty() ? base::JsonText() : base::JsonText::FromTrustedText(text);
            WriteSave();
        }
    };
    // No marketing service is composed yet: setUserAttribute and logCustomEvent stay empty.
    services.randomIndex = [](size_t count) {
        static std::mt19937 random{std::random_device{}()};
        return std::uniform_int_distribution<size_t>(0, count - 1)(random);
    };
    std::shared_ptr<FrameWakeups> realClock = FeatureRowsFrame::On(context.GameObject()).RealClock();
    services.rewards.runAfter = [realClock](double seconds, std::function<void()> run) { realClock->After(seconds, std::move(run)); };
    services.rewards.log = Log;
    services.rewards.logError = LogError;
    services.log = Log;
    services.logError = LogError;
    return EventSubscriberDisposable::Create<FeatureRacesDataManager>(std::move(services));
}

store::WebStoreServices WebStoreProviderServices(GameBuildContext& context) {
    store::WebStoreServices p;
    kiln::Engine* engine = &context.GameObject().GetEngine();
    p.realtimeNow = [engine] { return engine->GetTime().GetRealtimeSinceStartupAsDouble(); };
    p.utcNow = [] { return base::DateTime::UtcNow(); };
    p.localMidnightAsUtc = [] {
        const base::DateTime local = base::DateTime::Now().Date();
        return base::DateTime(local.Ticks(), base::DateTimeKind::Utc);
    };
    p.lastFreeGiftTime = [] {
        Save* save = CurrentSave();
        return save != nullptr ? save->m_webStoreLastFreeGiftClaimTime : base::DateTime::UnixEpoch;
    };
    p.storeLastFreeGiftTime = [](base::DateTime at) {
        if (Save* save = CurrentSave()) {
            save->m_webStoreLastFreeGiftClaimTime = at;
            SaveManager::Save();
        }
    };
    p.routeHasUnclaimedPurchasesChanged = [] {
        EventRouter::Global().RouteEvent(store::WebStoreEventCode::HasUnclaimedPurchasesChanged);
    };
    auto notices = [] {
        Game* game = Game::Instance();
        return game != nullptr ? game->Notices() : nullptr;
    };
    p.showLinkingInProgress = [notices] { if (auto* n = notices()) n->ShowWebstoreLinkingInProgressPopup(); };
    p.hideLinkingInProgress = [notices] { if (auto* n = notices()) n->HideWebstoreLinkingInProgressPopup(); };
    p.showLinkingSucceeded = [notices] { if (auto* n = notices()) n->ShowWebstoreLinkingSucceededPopup(); };
    p.showLinkingFailed = [notices] { if (auto* n = notices()) n->ShowWebstoreLinkingFailedPopup(); };
    p.showClaimFailed = [notices](WebStoreClaimPurchaseError e) { if (auto* n = notices()) n->ShowWebstoreClaimPrizeFailedPopup(e); };
    p.openUrl = [engine](const std::string& url) { engine->GetApplication().OpenURL(url); };
    // The player confirms an account link from a deep link; closing the popup answers no.
    p.confirmAccountLink = [](std::function<void(bool)> answer) {
        Game* game = Game::Instance();
        IGamePopups* popups = game != nullptr ? game->Popups() : nullptr;
        if (popups == nullptr) return answer(false);
        UIPopupSettings settings;
        settings.Content = LocalisedString(std::string("Link your web store account to this game?"));
        settings.ShowNoButton = true;
        popups->ShowYesNo(settings, [answer] { answer(true); }, [answer] { answer(false); }, [answer] { answer(false); });
    };
    p.log = [](const std::string& line) { QZLogUtil::Log(store::WebStoreManager::k_logSectionName, line); };
    p.logError = [](const std::string& line) { QZLogUtil::LogError(store::WebStoreManager::k_logSectionName, line); };
    return p;
}

std::shared_ptr<IWebStoreManager> MakeWebStore(GameBuildContext& context) {
    store::WebStoreManagerServices services;
    services.isWebStoreEnabled = [] { return FlagOn(FeatureFlagKey::WebStoreEnabled); };
    services.onWebStoreEnabledChanged = [](std::function<void(bool)> changed) {
        if (IFeatureFlagsManager* flags = Game::FeatureFlagsManager()) {
            flags->AddOnFeatureFlagChangedCallback(FeatureFlagKey::WebStoreEnabled, std::move(changed));
        }
    };
    // The platform core gives no launch link, link notice or attribution id yet: launchUrl,
    // onDeepLinkActivated and appsFlyerId stay empty.
    services.startRoutine = [](kiln::Task routine) { QZStaticCoroutine::Start(std::move(routine)); };
    services.provider = WebStoreProviderServices(context);
    return std::make_shared<store::WebStoreManager>(std::move(services));
}

}  // namespace

void RegisterStatsRows(GameRowFactories& factories) {
    factories.Register<21>([](GameBuildContext&) {
        return std::make_shared<PlayerStatsManager>(std::make_shared<PlayerStatsNetworkHandler>(nullptr, [](const std::string& line) {
            QZLogUtil::LogError(PlayerStatsNetworkHandler::k_logSectionName, line);
        }));
    });
    factories.Register<42>([](GameBuildContext&) { return std::make_shared<BoostStatsCacheRow>(); });
    factories.Register<47>(MakeFeatureRaces);
    factories.Register<52>(MakeWebStore);
}

void ConnectStatsSync(SyncReceivers& receivers) {
    if (FeatureRacesDataManager* featureRaces = FeatureRaces()) {
        receivers.featureRaces = Borrowed<ISyncFeatureRaces>(featureRaces);
    }
}

void TakeBoostStats(const std::shared_ptr<BoostStatsDTO>& stats) {
    if (BoostStatsCacheRow* row = BoostStats()) row->Take(stats);
}

std::vector<std::string> DescribeStatsRows(const SyncReceivers& receivers) {
    std::vector<std::string> lines;
    if (auto* stats = dynamic_cast<PlayerStatsManager*>(Game::PlayerStatsManager())) {
        lines.push_back("player stats: " + (stats->CachedSkillPoints() ? std::to_string(*stats->CachedSkillPoints()) + " skill points"
                                                                       : std::string("none fetched")));
    }
    if (BoostStatsCacheRow* boosts = BoostStats()) {
        lines.push_back(std::string("boost stats: ") + (boosts->Loaded() ? "from the content" : "none yet"));
    }
    if (FeatureRacesDataManager* races = FeatureRaces()) {
        lines.push_back(std::string("feature races: ") + (races->IsFeatureFlagEnabled() ? "on" : "off") + ", " +
                        std::to_string(races->RaceSetupCount()) + " known, " + std::to_string(races->ActiveRaceSetupCount()) +
                        " active, sync receiver " + (receivers.featureRaces ? "connected" : "none"));
    }
    if (store::WebStoreManager* webStore = WebStore()) {
        lines.push_back(std::string("web store: ") + webStore->ActiveImplDebugName() + ", " +
                        (webStore->HasUnclaimedPurchases() ? "purchases waiting" : "no purchases waiting") + ", " +
                        std::to_string(webStore->GetUnclaimedPurchases().size()) + " unclaimed fetched");
    }
    return lines;
}

}  // namespace pitlune::rows
