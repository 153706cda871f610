// The program's flag sources over the shipped provider database and the platform's flag manager.

#include "apps/pitlune-client/FlagSourcesWiring.h"

#include "apps/pitlune-client/ClientRun.h"

#include "app/QZEventCode.h"
#include "foundation/EventRouter.h"
#include "base/JsonWire.h"
#include "platform/data/PlatformDataServices.h"
#include "wire/core/messages/RemoteConfigDTO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace pitlune::client {
namespace {

// The shipped data/client beside the texts.
std::filesystem::path ClientDataFolder() { return std::filesystem::path(DefaultTextsFolder()).parent_path(); }

TEST(FlagSourcesWiringTest, TheShippedDatabaseGivesThreeSourcesAndTheServersRecordReachesTheManager) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("pitlune-flag-sources-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        PlatformDataSettings given;
        given.featureFlagsCacheFile = folder / "feature_flags_cache";
        PlatformDataServices data(WithShippedFlagsDatabase(ClientDataFolder(), given));
        data.Flags()->isGameLoaded = [] { return false; };
        // Every shipped flag is there before the content brings the server's list.
        EXPECT_EQ(data.Flags()->GetAllFeatureFlagKeys().size(), base::kWireEnumMembers<FeatureFlagKey>.size());
        EXPECT_EQ(data.Flags()->GetFeatureFlagAnalyticsName(FeatureFlagKey::ClubsEnabled), "ClubsEnabled");
        FlagSourcesWiring wiring;
        wiring.Use(data);
        std::vector<std::string> types;
        for (const auto& source : wiring.Sources()) types.push_back(source->TypeName());
        EXPECT_EQ(types, (std::vector<std::string>{"BrazeFeatureFlagsProvider", "RemoteConfigFeatureFlagsProvider", "QZServerFeatureFlagsProvider"}));

        // The sync's record waits for the content, then sets the shipped flag (no list: the shipped ones stay).
        auto record = std::make_shared<RemoteConfigDTO>();
        record->ClubsEnabled = "true";
        EventRouter::Global().RouteEvent(EventValue(QZEventCode::RemoteConfigChanged), EventParameter(record));
        EXPECT_FALSE(data.Flags()->IsFeatureEnabled(FeatureFlagKey::ClubsEnabled));
        data.Flags()->SetDatabaseFromContentLatest(nullptr);
        EXPECT_TRUE(data.Flags()->IsFeatureEnabled(FeatureFlagKey::ClubsEnabled)) << "the sync's record reaches the flag manager";

        // Unreadable assets: the settings as given, so the manager has no provider list and no sources.
        PlatformDataServices unreadable(WithShippedFlagsDatabase(folder / "missing", given));
        EXPECT_TRUE(unreadable.Flags()->GetAllFeatureFlagKeys().empty());
        FlagSourcesWiring unread;
        unread.Use(unreadable);
        EXPECT_TRUE(unread.Sources().empty());
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace pitlune::client
