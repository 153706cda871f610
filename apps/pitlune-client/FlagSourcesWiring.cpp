// The flag manager's sources in the program over the shipped provider database.

#include "apps/pitlune-client/FlagSourcesWiring.h"

#include "app/QZEventCode.h"
#include "app/core/QZLogger.h"
#include "foundation/EventRouter.h"
#include "platform/data/PlatformDataServices.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <utility>

namespace pitlune::client {

void FlagSourcesWiring::Use(PlatformDataServices& data, const std::filesystem::path& providersFile) {
    QZLogger logger("FeatureFlagsProviders");
    FeatureFlagsProvidersDatabase database;
    try {
        std::ifstream in(providersFile);
        database = ReadProvidersDatabase(nlohmann::json::parse(in));
        database.Validate(logger);
    } catch (const std::exception& e) {
        logger.LogError(std::string("The provider database could not be read, no flag sources: ") + e.what());
        return;
    }
    const std::shared_ptr<FeatureFlagsManager> flags = data.Flags();
    FeatureFlagsSourceParts parts;
    parts.keys = [flags] { return flags->GetAllFeatureFlagKeys(); };
    parts.router = &EventRouter::Global();
    parts.serverRecordChanged = EventValue(QZEventCode::RemoteConfigChanged);
    parts.remoteConfig = data.RemoteConfig().get();
    parts.logError = [](const std::string& line) { QZLogger("FeatureFlagsProviders").LogError(line); };
    m_sources = GetFeatureFlagsProviders(database, parts);
    for (const auto& source : m_sources)
        source->AddOnReceivedFeatureFlagsCallback(
            [flags](const FeatureFlagsData& values, const IFeatureFlagsProvider& provider) { flags->SetFeatureFlags(values, provider); });
}

}  // namespace pitlune::client
