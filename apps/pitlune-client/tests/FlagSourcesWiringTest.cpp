// The program's flag sources over the shipped provider database and the platform's flag manager.

#include "apps/pitlune-client/FlagSourcesWiring.h"

#include "apps/pitlune-client/ClientRun.h"

#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "foundation/EventRouter.h"
#include "base/JsonWire.h"
#include "platform/data/PlatformDataServices.h"
#include "testing/backend/FixtureBackend.h"
#include "wire/core/messages/RemoteConfigDTO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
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

// The booted program against the fixture: with the sample content's flag list the flags are the
// server's; a content that carries no list keeps the shipped flags and must still ready the
// manager (before, the program never readied it then, so every provider's delivery waited for
// good).
TEST(FlagSourcesWiringTest, TheBootedProgramsContentReadiesTheFlagsWithOrWithoutAFlagList) {
    struct Case {
        const char* name;
        bool contentHasList;
    };
    for (const Case& c : {Case{"the content's list", true}, Case{"no list: the shipped flags", false}}) {
        SCOPED_TRACE(c.name);
        const std::string tag = std::to_string(::getpid()) + (c.contentHasList ? "-list" : "-none");
        const std::filesystem::path contentBody = std::filesystem::temp_directory_path() / ("pitlune-flag-content-" + tag + ".json");
        std::vector<std::pair<std::string, std::string>> scripts;
        if (!c.contentHasList) {
            std::ofstream file(contentBody, std::ios::binary);
            file << testing::FixtureBackend::WithTopLevelValue(testing::FixtureBackend::SampleReply("content_latest.json"),
                                                              "featureFlagsDatabase", "null");
            scripts.emplace_back("api/content/latest_v2", "200:" + contentBody.string());
        }
        std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture(scripts);
        const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-flag-boot-" + tag);
        std::filesystem::remove_all(data);
        ProgramOptions options;
        options.client.dataFolder = data.string();
        options.client.textsFolder = DefaultTextsFolder();
        // The boot's frames on the virtual clock; one with an exchange in flight lasts its real share.
        options.client.virtualTransferPacing = 1.0;
        ClientPlatform platform(fixture->BaseUrl(), options);
        ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
        parties.clock = kiln::ClockMode::Virtual;
        struct Seen {
            bool reached = false;
            bool ready = false;
            bool clubsDefault = true;
            std::size_t keys = 0;
        } seen;
        parties.playAtFirstScreen = [&](kiln::HeadlessHost&) {
            seen.reached = true;
            const IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
            const FeatureFlagsManager* manager = flags != nullptr ? flags->AsFeatureFlagsManager() : nullptr;
            if (manager == nullptr) return ClientPlay{};
            seen.ready = manager->IsReady();
            seen.clubsDefault = manager->GetFeatureFlagDefaultValue(FeatureFlagKey::ClubsEnabled);
            seen.keys = manager->GetAllFeatureFlagKeys().size();
            return ClientPlay{};
        };
        std::ostringstream out, err;
        const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
        std::filesystem::remove_all(data);
        std::filesystem::remove(contentBody);

        EXPECT_EQ(boot.exitCode, 0) << out.str();
        ASSERT_TRUE(seen.reached) << out.str();
        EXPECT_TRUE(seen.ready) << "the content readies the flag manager";
        if (c.contentHasList) {
            EXPECT_TRUE(seen.clubsDefault) << "the sample content's list turns ClubsEnabled on by default";
        } else {
            EXPECT_EQ(seen.keys, base::kWireEnumMembers<FeatureFlagKey>.size()) << "the shipped flags stay";
            EXPECT_FALSE(seen.clubsDefault) << "the shipped default";
        }
    }
}

}  // namespace
}  // namespace pitlune::client
