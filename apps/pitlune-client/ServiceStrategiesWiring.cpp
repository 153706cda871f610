// The program's service providers and the front's remote configuration over the offline SDKs.

#include "apps/pitlune-client/ServiceStrategiesWiring.h"

#include "analytics/BootAnalyticsLink.h"
#include "analytics/ProviderAssets.h"
#include "app/core/QuarnCore.h"
#include "app/game/Game.h"
#include "analytics/ProviderStrategies.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "platform/data/AppServices.h"

#include <utility>
#include <vector>

namespace pitlune::client {

namespace {

namespace qa = Quarn::Analytics;

// The asset of the kind's descriptor for this program's platform and build, or none.
const qa::ProviderConfigurationAsset* ServiceAssetFor(const std::vector<qa::ProviderConfigurationAsset>& assets,
                                                      qa::AnalyticsProviderKind kind) {
    for (const qa::ProviderDescriptor& descriptor : qa::DescriptorsFor(false)) {
        if (descriptor.kind != kind) continue;
        if (!descriptor.assetClass) return nullptr;  // the support desk has none
        return qa::PickProviderAsset(
            assets, descriptor, qa::RunningAssetPlatform(QuarnCore::IsDeviceEditor(), QuarnCore::IsDeviceIOS(), QuarnCore::IsDeviceAndroid()));
    }
    return nullptr;
}

std::shared_ptr<qa::IAnalyticsProvider> MakeServiceProvider(const OfflineServiceSdkSet& sdks,
                                                            const std::vector<qa::ProviderConfigurationAsset>& assets,
                                                            const qa::AdRevenueSource& adRevenue, qa::AnalyticsProviderKind kind) {
    const qa::ProviderConfigurationAsset* asset = ServiceAssetFor(assets, kind);
    switch (kind) {
        case qa::AnalyticsProviderKind::Amplitude:
            return std::make_shared<qa::ProductAnalyticsStrategy>(sdks.productAnalytics,
                                                                  asset ? qa::ProductAnalyticsSettingsFrom(*asset) : qa::ProductAnalyticsSettings{});
        case qa::AnalyticsProviderKind::Appsflyer:
            return std::make_shared<qa::AttributionAnalyticsStrategy>(sdks.attribution,
                                                                      asset ? qa::AttributionSettingsFrom(*asset) : qa::AttributionAnalyticsSettings{},
                                                                      adRevenue);
        case qa::AnalyticsProviderKind::FirebaseAnalytics:
            return std::make_shared<qa::AppAnalyticsStrategy>(sdks.appAnalytics, asset != nullptr && asset->VerboseLogging);
        case qa::AnalyticsProviderKind::FirebaseCrashlytics:
            return std::make_shared<qa::CrashReporterStrategy>(sdks.crashReporter,
                                                               asset ? qa::CrashReporterSettingsFrom(*asset) : qa::CrashReporterSettings{});
        case qa::AnalyticsProviderKind::QuarnSupport:
            return std::make_shared<qa::SupportBreadcrumbStrategy>([support = sdks.support] { return support.get(); });
        case qa::AnalyticsProviderKind::KelvoraDataPlatform:
            break;  // the data platform's wiring decides
    }
    return nullptr;
}

}  // namespace

void ServiceStrategiesWiring::Use(qa::AnalyticsServices& analytics, pitlune::AppServices& suite, const std::filesystem::path& assetFolder,
                                  qa::AdRevenueSource adRevenue) {
    analytics.SetProviderFactory([sdks = m_sdks, assets = qa::LoadProviderAssets(assetFolder),
                                  adRevenue = std::move(adRevenue)](qa::AnalyticsProviderKind kind) {
        std::shared_ptr<qa::IAnalyticsProvider> made = MakeServiceProvider(sdks, assets, adRevenue, kind);
        // The crash reporter hears the engine's log: its lines, and the unhandled exceptions the
        // frame loop writes there, from the suite's start-up on.
        if (auto* reporter = dynamic_cast<qa::CrashReporterStrategy*>(made.get())) {
            if (kiln::Engine* engine = kiln::Engine::TryCurrent()) reporter->AttachLog(&engine->GetLog());
        }
        return made;
    });
    m_analytics = &analytics;
    m_connectedGame = nullptr;
    analytics.SetFrontSetUp([remote = m_sdks.remoteConfig, suite = &suite, services = &analytics](qa::QuarnAnalytics& front) {
        front.laterFrameEvents = kLaterFrameEvents;
        // The boot's start-up milestones reach this front's providers, and its boot-finished
        // report the collector (held weakly: a later program's front takes them over).
        qa::ConnectBootAnalytics(services->Front(), services->GameCollector());
        front.makeRemoteConfiguration = [remote] {
            // Continued on the platform core's executor of the moment (none: the answers wait for nothing).
            MainThreadExecutor::Poster poster = QuarnCore::Exists() ? QuarnCore::Get()->Executor().GetPoster() : MainThreadExecutor::Poster();
            return std::make_unique<qa::AppServicesRemoteConfiguration>(remote, std::move(poster));
        };
        front.advertisingIdentifier = [] { return QuarnCore::AdvertisingIdentifier(); };
        front.awaitSuiteStart = [suite](std::function<void()> started) {
            suite->Initialize([started = std::move(started)](bool) { started(); });
        };
    });
}

namespace {

// Steps the waiting events of the front of the moment each frame, and hands over all of them
// when the game pauses (the system may end a paused app), quits or ends: none is lost.
class ServiceStrategiesFrame final : public kiln::Component {
public:
    explicit ServiceStrategiesFrame(qa::AnalyticsServices* analytics) : m_analytics(analytics) {}
    void Update() override {
        if (const auto& front = m_analytics->Front()) front->DeliverWaitingEvents();
    }
    void OnApplicationPause(bool paused) override {
        if (paused) DeliverAll();
    }
    void OnApplicationQuit() override { DeliverAll(); }
    void OnDestroy() override { DeliverAll(); }

private:
    void DeliverAll() {
        if (const auto& front = m_analytics->Front()) front->DeliverAllWaitingEvents();
    }
    qa::AnalyticsServices* m_analytics;
};

}  // namespace

void ServiceStrategiesWiring::ConnectToGame() {
    Game* game = Game::Instance();
    if (game == nullptr || m_analytics == nullptr || m_connectedGame == game) return;
    m_connectedGame = game;
    game->GetGameObject().AddComponent<ServiceStrategiesFrame>(m_analytics);
}

}  // namespace pitlune::client
