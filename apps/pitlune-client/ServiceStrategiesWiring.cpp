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

#include <cstdlib>
#include <exception>
#include <mutex>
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

// The process's unhandled exceptions (one that ends the process through std::terminate) reach
// the crash reporter of the moment as an exception entry; the process then ends as it would have
// (an abort, whose signal the crash reporter's layer reports with its last lines).
std::mutex g_unhandledLock;
std::weak_ptr<qa::CrashReporterStrategy> g_unhandledReceiver;
std::terminate_handler g_previousTerminate = nullptr;
std::once_flag g_terminateHooked;

[[noreturn]] void OnTerminate() {
    std::shared_ptr<qa::CrashReporterStrategy> reporter;
    {
        // Another thread that terminates at the same moment does not wait for this one.
        std::unique_lock lock(g_unhandledLock, std::try_to_lock);
        if (lock.owns_lock()) reporter = g_unhandledReceiver.lock();
    }
    if (reporter) {
        if (const std::exception_ptr unhandled = std::current_exception()) {
            try {
                std::rethrow_exception(unhandled);
            } catch (const std::exception& e) {
                reporter->OnUnhandledException(e.what());
            } catch (...) {
                reporter->OnUnhandledException("Unknown exception");
            }
        }
    }
    if (g_previousTerminate != nullptr) g_previousTerminate();
    std::abort();
}

void HearUnhandledExceptions(const std::shared_ptr<qa::CrashReporterStrategy>& reporter) {
    std::call_once(g_terminateHooked, [] { g_previousTerminate = std::set_terminate(OnTerminate); });
    const std::lock_guard lock(g_unhandledLock);
    g_unhandledReceiver = reporter;
}

}  // namespace

void ServiceStrategiesWiring::Use(qa::AnalyticsServices& analytics, pitlune::AppServices& suite, const std::filesystem::path& assetFolder,
                                  qa::AdRevenueSource adRevenue) {
    // A native crash from now on prints the crash reporter's last lines.
    m_sdks.crashReporter->CaptureNativeCrashes();
    analytics.SetProviderFactory([sdks = m_sdks, assets = qa::LoadProviderAssets(assetFolder),
                                  adRevenue = std::move(adRevenue)](qa::AnalyticsProviderKind kind) {
        std::shared_ptr<qa::IAnalyticsProvider> made = MakeServiceProvider(sdks, assets, adRevenue, kind);
        // The crash reporter hears the engine's log (its lines, and the unhandled exceptions the
        // frame loop writes there) and the process's unhandled exceptions, from the suite's
        // start-up on.
        if (auto reporter = std::dynamic_pointer_cast<qa::CrashReporterStrategy>(made)) {
            if (kiln::Engine* engine = kiln::Engine::TryCurrent()) reporter->AttachLog(&engine->GetLog());
            HearUnhandledExceptions(reporter);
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
