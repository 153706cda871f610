// The booted program hands each sync's configuration block to the game's configuration: the
// stored values, the region sunset and the game server's flag source all follow the fixture's sync.

#include "features/platform_services/module/PlatformSyncReceivers.h"

#include "apps/pitlune-client/ClientRun.h"

#include "app/game/Game.h"
#include "app/game/QZRemoteConfig.h"
#include "platform/data/FeatureFlagsManager.h"
#include "testing/backend/FixtureBackend.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace pitlune::client {
namespace {

// Boots the whole client once per case against an embedded fixture backend, and reads the
// configuration from inside the running program through the first-screen callback. The expected
// numbers come from the sample reply itself, so they follow the fixture if it is edited. The
// callback only records into a local struct; the checks run after the boot has returned, when its
// exit code and log are available too.
TEST(RemoteConfigSyncWiringTest, TheSyncsConfigurationReachesTheGameAndItsServerFlagSource) {
    // The sample sync's own values, each unlike the game's default, so a sync that never reaches
    // the configuration fails every row.
    const nlohmann::json sample = nlohmann::json::parse(testing::FixtureBackend::SampleReply("sync_heavy_player.json"));
    // The at() calls throw when a key is absent, so a key dropped from the sample fails the test
    // here, before any boot.
    const nlohmann::json& vars = sample.at("configVars");
    const int32_t fee = vars.at("ChangeNameFee").get<int32_t>();
    const int32_t wins = vars.at("WinsRequiredToUnlockLegendaryDrivers").get<int32_t>();
    const int32_t claim = vars.at("ClubTournamentRewardManualClaimDuration").get<int32_t>();
    ASSERT_NE(fee, QZRemoteConfig::k_nameChangeFeeDefaultValue);
    ASSERT_NE(wins, QZRemoteConfig::k_winsRequiredToUnlockLegendaryDriversDefaultValue);
    ASSERT_NE(claim, QZRemoteConfig::k_clubTournamentRewardManualClaimDurationDefault);
    ASSERT_TRUE(vars.at("PitPassEnabled").get<bool>());
    ASSERT_TRUE(vars.at("RegionWillSunsetAt").is_null()) << "the sample's region does not sunset, so every boot gets past it";

    struct Case {
        const char* name;
        std::optional<std::string> sunsetAt;  // none: the sample as it stands
        bool sunset;
        // Compared only when sunset is true; the 0 in the first case is a filler.
        int32_t sunsetYear;
    };
    const std::vector<Case> cases = {
        {"the sample sync: no sunset", std::nullopt, false, 0},
        // Beyond the warning days the notice stays away and the boot goes on to its first screen.
        {"a sunset years away", "2099-01-01T00:00:00Z", true, 2099},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The process id keeps concurrent runs apart and the suffix keeps the two cases apart,
        // since both name files in the shared temp directory.
        const std::string tag = std::to_string(::getpid()) + (c.sunsetAt ? "-sunset" : "-sample");
        const std::filesystem::path syncBody = std::filesystem::temp_directory_path() / ("pitlune-config-sync-" + tag + ".json");
        std::vector<std::pair<std::string, std::string>> scripts;
        if (c.sunsetAt) {
            // A copy with one key replaced: every other value stays the sample's, so the same fee,
            // wins and claim are expected in both cases.
            nlohmann::json sync = sample;
            sync["configVars"]["RegionWillSunsetAt"] = *c.sunsetAt;
            // The stream closes at the end of this block, which flushes the body to disk before
            // the fixture is started with its path.
            std::ofstream file(syncBody, std::ios::binary);
            file << sync.dump();
            scripts.emplace_back("api/game/sync_v2", "200:" + syncBody.string());
        }
        std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture(scripts);
        const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-config-boot-" + tag);
        // Process ids get reused, so a folder left by an interrupted run could otherwise feed its
        // stored state into this boot.
        std::filesystem::remove_all(data);
        ProgramOptions options;
        options.client.dataFolder = data.string();
        options.client.textsFolder = DefaultTextsFolder();
        // The boot's frames on the virtual clock; one with an exchange in flight lasts its real share.
        options.client.virtualTransferPacing = 1.0;
        ClientPlatform platform(fixture->BaseUrl(), options);
        ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
        parties.clock = kiln::ClockMode::Virtual;
        // Everything starts false, so a boot that never gets to the callback cannot pass the
        // checks below.
        struct Seen {
            bool reached = false;
            QZRemoteConfig::GameRemoteConfigSave config;
            bool pitPassSetByAProvider = false;
            bool pitPassEnabled = false;
        } seen;
        parties.playAtFirstScreen = [&](kiln::HeadlessHost&) {
            seen.reached = true;
            seen.config = Game::RemoteConfig().Current();
            const IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
            // With no manager both flags stay false, and the expectations at the end report it
            // instead of the callback crashing.
            if (flags != nullptr) {
                seen.pitPassSetByAProvider = flags->HasFeatureFlagKeyBeenSetByAProvider(FeatureFlagKey::PitPassEnabled);
                seen.pitPassEnabled = flags->IsFeatureEnabled(FeatureFlagKey::PitPassEnabled);
            }
            return ClientPlay{};
        };
        std::ostringstream out, err;
        const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
        // Cleanup comes before the checks because a failing ASSERT returns from the test at once.
        // In the sample case no body was written, and removing a missing path is not an error.
        std::filesystem::remove_all(data);
        std::filesystem::remove(syncBody);
        const std::string log = out.str() + err.str();

        EXPECT_EQ(boot.exitCode, 0) << log;
        // Fatal, because the recorded values mean nothing if the callback never ran; the exit code
        // is checked first so that it is still reported.
        ASSERT_TRUE(seen.reached) << "the first screen, past the sunset step\n" << log;
        EXPECT_EQ(log.find("the step \"remote config\" failed"), std::string::npos) << log;
        EXPECT_EQ(seen.config.NameChangeFee, fee);
        EXPECT_EQ(seen.config.WinsRequiredToUnlockLegendaryDrivers, wins);
        EXPECT_EQ(seen.config.ClubTournamentRewardManualClaimDuration, claim);
        EXPECT_EQ(seen.config.IsRegionSunset, c.sunset);
        if (c.sunset) {
            EXPECT_EQ(seen.config.RegionSunsetDate.Year(), c.sunsetYear);
        }
        // Checked apart from the value, since an enabled flag alone would not show that a provider
        // had set it.
        EXPECT_TRUE(seen.pitPassSetByAProvider) << "the game server's flag source heard the sync's record";
        EXPECT_TRUE(seen.pitPassEnabled);
    }
}

}  // namespace
}  // namespace pitlune::client
