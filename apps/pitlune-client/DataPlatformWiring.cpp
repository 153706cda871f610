// The data-platform provider of the program's analytics front and its per-frame update.

#include "apps/pitlune-client/DataPlatformWiring.h"

#include "analytics/ProviderAssets.h"
#include "app/core/QuarnCore.h"
#include "app/game/Game.h"
#include "engine/Engine.h"
#include "app/compose/RowsFrame.h"
#include "foundation/logging/QZLogUtil.h"
#include "platform/http/HttpTransport.h"

#include <cstdlib>
#include <exception>

namespace pitlune::client {

namespace {
// An unset variable becomes an empty string, the same as one set to nothing, because building a
// std::string from null is undefined.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}
}  // namespace

DataPlatformSetting DataPlatformSettingFromEnvironment() {
    // Filled by position, so the order must stay that of DataPlatformSetting's fields.
    return {Environment("PITLUNE_DATA_PLATFORM_ENDPOINT"), Environment("PITLUNE_DATA_PLATFORM_TOKEN"),
            Environment("PITLUNE_DATA_PLATFORM_CA_FILE")};
}

// An empty endpoint returns before anything is touched: a setup made earlier stays in force, and
// without one m_analytics stays null, which turns ConnectToGame and Strategy into no-ops.
void DataPlatformWiring::Use(Quarn::Analytics::AnalyticsServices& analytics, DataPlatformSetting setting) {
    if (setting.endpoint.empty()) return;
    Quarn::Analytics::DataPlatformSetup setup;
    setup.asset.ProdEndpoint = setting.endpoint;
    setup.asset.ProdAuthToken = setting.token;
    setup.caFile = setting.caFile;
    UseSetup(analytics, std::move(setup));
}

void DataPlatformWiring::UseFirstConfigured(Quarn::Analytics::AnalyticsServices& analytics, const DataPlatformSetting& given,
                                            const std::filesystem::path& assetFolder) {
    // Without an endpoint (the shipped default) the program keeps none of the platform's events.
    analytics.SetDataPlatformDropsWithoutEndpoint(true);
    // One source supplies the whole setting; nothing is merged. A given token without an endpoint
    // is passed over, and the environment's three values are used together.
    if (!given.endpoint.empty()) return Use(analytics, given);
    if (DataPlatformSetting fromEnvironment = DataPlatformSettingFromEnvironment(); !fromEnvironment.endpoint.empty())
        return Use(analytics, std::move(fromEnvironment));
    namespace qa = Quarn::Analytics;
    // The folder is read only when neither the given setting nor the environment has an endpoint.
    const auto assets = qa::LoadProviderAssets(assetFolder);
    const qa::ProviderConfigurationAsset* picked = qa::PickProviderAsset(
        assets, qa::DescriptorsFor(false).back(),
        qa::RunningAssetPlatform(QuarnCore::IsDeviceEditor(), QuarnCore::IsDeviceIOS(), QuarnCore::IsDeviceAndroid()));
    if (picked == nullptr) return;
    qa::DataPlatformSetup setup;
    setup.asset = qa::DataPlatformConfigurationFrom(*picked);
    if (setup.asset.ProdEndpoint.empty()) return;
    UseSetup(analytics, std::move(setup));
}

void DataPlatformWiring::UseSetup(Quarn::Analytics::AnalyticsServices& analytics, Quarn::Analytics::DataPlatformSetup setup) {
    // The retries count on the engine's real time (virtual in the tests).
    setup.clockSeconds = [] {
        // Looked up on every call instead of captured, so the clock follows whichever engine is
        // current and reads 0.0 while there is none.
        kiln::Engine* engine = kiln::Engine::TryCurrent();
        return engine != nullptr ? engine->GetTime().GetRealtimeSinceStartupAsDouble() : 0.0;
    };
    analytics.SetDataPlatform(std::move(setup));
    // Only the address is kept, so the analytics object must outlive this wiring's use of it.
    // Clearing m_connectedGame lets the next ConnectToGame add an update for it.
    m_analytics = &analytics;
    m_connectedGame = nullptr;
}

// Asks for the front on each call, so the result follows a front replaced by a restart.
std::shared_ptr<Quarn::Analytics::KelvoraDataPlatformStrategy> DataPlatformWiring::Strategy() const {
    const auto& front = m_analytics != nullptr ? m_analytics->Front() : nullptr;
    return front ? front->DataPlatformProvider() : nullptr;
}

// Can be called repeatedly: before a game exists it does nothing and leaves the connection to a
// later call. m_connectedGame is only compared, never dereferenced.
void DataPlatformWiring::ConnectToGame() {
    Game* game = Game::Instance();
    if (game == nullptr || m_analytics == nullptr || m_connectedGame == game) return;
    m_connectedGame = game;
    // The front of the moment: a restart's boot makes a new one.
    rows::FeatureRowsFrame::On(game->GetGameObject()).AddPerFrame([analytics = m_analytics] {
        // The callback holds the analytics pointer and not `this`, so it needs the analytics
        // object alive for as long as the game runs it. Frames without a front are skipped.
        if (const auto& front = analytics->Front()) front->Update();
    });
}

}  // namespace pitlune::client
