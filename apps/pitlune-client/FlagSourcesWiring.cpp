// The flag manager in the program over the shipped flag database and its sources.

#include "apps/pitlune-client/FlagSourcesWiring.h"

#include "app/QZEventCode.h"
#include "app/core/QZLogger.h"
#include "foundation/EventRouter.h"

#include <utility>

namespace pitlune::client {

PlatformDataSettings WithShippedFlagsDatabase(const std::filesystem::path& clientDataFolder, PlatformDataSettings settings) {
    QZLogger logger("FeatureFlagsDatabase");
    try {
        // The assignment happens only after the load has returned, so an exception leaves no
        // partly read database in the settings.
        settings.shippedFlagsDatabase =
            LoadFeatureFlagsDatabase(clientDataFolder / "feature_flag_providers.json", clientDataFolder / "feature_flags.json", logger);
    } catch (const std::exception& e) {
        logger.LogError(std::string("The shipped flag database could not be read: ") + e.what());
    }
    return settings;
}

void FlagSourcesWiring::Use(PlatformDataServices& data) {
    // Sharing ownership keeps the manager available to Sources() after this call.
    m_flags = data.Flags();
    // An empty provider list is only warned about; CreateProviders still runs below.
    if (m_flags->ProvidersDatabase().providerInfos.empty()) {
        QZLogger("FeatureFlagsProviders").LogWarning("The flag manager has no provider list: no flag sources.");
    }
    FeatureFlagsSourceParts parts;
    parts.router = &EventRouter::Global();
    parts.serverRecordChanged = EventValue(QZEventCode::RemoteConfigChanged);
    // Only a raw pointer is passed on, so nothing here keeps the remote configuration alive.
    parts.remoteConfig = data.RemoteConfig().get();
    parts.logError = [](const std::string& line) { QZLogger("FeatureFlagsProviders").LogError(line); };
    m_flags->CreateProviders(parts);
}

const std::vector<std::unique_ptr<FeatureFlagsSource>>& FlagSourcesWiring::Sources() const {
    // The function returns a reference, so before Use it needs a lasting empty list to refer to.
    static const std::vector<std::unique_ptr<FeatureFlagsSource>> none;
    return m_flags ? m_flags->Providers() : none;
}

}  // namespace pitlune::client
