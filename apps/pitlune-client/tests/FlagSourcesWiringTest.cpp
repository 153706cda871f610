// The program's flag sources over the shipped provider database and the platform's flag manager.

#include "apps/pitlune-client/FlagSourcesWiring.h"

#include "apps/pitlune-client/ClientRun.h"

#include "app/QZEventCode.h"
#include "foundation/EventRouter.h"
#include "platform/data/PlatformDataServices.h"
#include "wire/core/messages/RemoteConfigDTO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace pitlune::client {
namespace {

// The platform's services with one flag the server's record may set.
PlatformDataSettings OneServerFlag(const std::filesystem::path& cacheFile) {
    FeatureFlagInfoDTO clubs;
    clubs.key = static_cast<int32_t>(FeatureFlagKey::ClubsEnabled);
    clubs.providers.emplace();
    auto server = std::make_shared<FeatureFlagsProviderPriorityDTO>();
    server->key = static_cast<int32_t>(FeatureFlagsProviderName::QZServer);
    server->priority = 1;
    clubs.providers->push_back(server);
    PlatformDataSettings settings;
    settings.flagsDatabase = {clubs};
    settings.featureFlagsCacheFile = cacheFile;
    return settings;
}

TEST(FlagSourcesWiringTest, TheShippedDatabaseGivesThreeSourcesAndTheServersRecordReachesTheManager) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("pitlune-flag-sources-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        PlatformDataServices data(OneServerFlag(folder / "feature_flags_cache"));
        data.Flags()->isGameLoaded = [] { return false; };
        data.Flags()->SetDatabaseFromContentLatest(nullptr);
        FlagSourcesWiring wiring;
        // The shipped data/client beside the texts.
        wiring.Use(data, std::filesystem::path(DefaultTextsFolder()).parent_path() / "feature_flag_providers.json");
        std::vector<std::string> types;
        for (const auto& source : wiring.Sources()) types.push_back(source->TypeName());
        EXPECT_EQ(types, (std::vector<std::string>{"BrazeFeatureFlagsProvider", "RemoteConfigFeatureFlagsProvider", "QZServerFeatureFlagsProvider"}));

        auto record = std::make_shared<RemoteConfigDTO>();
        record->ClubsEnabled = "true";
        EventRouter::Global().RouteEvent(EventValue(QZEventCode::RemoteConfigChanged), EventParameter(record));
        EXPECT_TRUE(data.Flags()->IsFeatureEnabled(FeatureFlagKey::ClubsEnabled)) << "the sync's record reaches the flag manager";

        FlagSourcesWiring unread;
        unread.Use(data, folder / "missing.json");
        EXPECT_TRUE(unread.Sources().empty());
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace pitlune::client
