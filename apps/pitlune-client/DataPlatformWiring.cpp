// The data-platform provider of the program's analytics front and its per-frame update.

#include "apps/pitlune-client/DataPlatformWiring.h"

#include "app/game/Game.h"
#include "engine/Engine.h"
#include "features/game_rows/RowsFrame.h"
#include "foundation/logging/QZLogUtil.h"
#include "platform/http/HttpTransport.h"

#include <cstdlib>
#include <exception>

namespace pitlune::client {

namespace {
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}
}  // namespace

DataPlatformSetting DataPlatformSettingFromEnvironment() {
    return {Environment("PITLUNE_DATA_PLATFORM_ENDPOINT"), Environment("PITLUNE_DATA_PLATFORM_TOKEN"),
            Environment("PITLUNE_DATA_PLATFORM_CA_FILE")};
}

void DataPlatformWiring::Use(Quarn::Analytics::AnalyticsServices& analytics, DataPlatformSetting setting) {
    if (setting.endpoint.empty()) return;
    analytics.SetProviderFactory(
        [this, setting = std::move(setting)](Quarn::Analytics::AnalyticsProviderKind kind) -> std::shared_ptr<Quarn::Analytics::IAnalyticsProvider> {
            if (kind != Quarn::Analytics::AnalyticsProviderKind::KelvoraDataPlatform) return nullptr;
            auto transport = std::make_shared<platform::HttpTransport>(platform::HttpTransportSettings{setting.caFile});
            // The retries count on the engine's real time (virtual in the tests).
            auto clock = [] {
                kiln::Engine* engine = kiln::Engine::TryCurrent();
                return engine != nullptr ? engine->GetTime().GetRealtimeSinceStartupAsDouble() : 0.0;
            };
            auto strategy = std::make_shared<Quarn::Analytics::KelvoraDataPlatformStrategy>(std::move(transport), clock);
            Quarn::Analytics::KelvoraDataPlatformConfiguration configuration;
            configuration.ProdEndpoint = setting.endpoint;
            configuration.ProdAuthToken = setting.token;
            try {
                strategy->Initialize(configuration);
            } catch (const std::exception& e) {
                // A malformed endpoint: the front keeps the recording provider of the kind.
                QZLogUtil::LogError("DataPlatform", std::string("the data platform's endpoint is refused: ") + e.what());
                return nullptr;
            }
            m_strategy = strategy;
            m_connectedGame = nullptr;
            return strategy;
        });
}

void DataPlatformWiring::ConnectToGame() {
    Game* game = Game::Instance();
    if (game == nullptr || m_strategy.expired() || m_connectedGame == game) return;
    m_connectedGame = game;
    rows::FeatureRowsFrame::On(game->GetGameObject()).AddPerFrame([weak = m_strategy] {
        if (const auto strategy = weak.lock()) strategy->Update();
    });
}

}  // namespace pitlune::client
