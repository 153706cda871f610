// The home screens' player widgets in the booted program against the fixture backend: a name
// widget showing the player finds the live game's profile, draws the name the fixture's sync
// gave it and follows the profile's later changes; the rival's widget finds the rival.

#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "engine/ui/Canvas.h"
#include "features/home/widgets/PlayerWidgets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

namespace pitlune::client {
namespace {

TEST(HomeCompositionTest, PlayerWidgetsShowTheLiveGamesProfilesAndFollowTheirChanges) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pitlune-client-home-widgets-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options;
    options.client.dataFolder = data.string();
    options.client.textsFolder = DefaultTextsFolder();
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    bool reached = false;
    std::string nameAtBoot, profileNameAtBoot, nameAfterChange;
    bool playerFound = false, rivalFound = false;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        reached = true;
        const auto player = Game::PlayerProfile();
        playerFound = player != nullptr && PlayerWidgetProfiles::Hooks().profile &&
                      PlayerWidgetProfiles::Hooks().profile(PlayerProfileType::Player) == player;
        rivalFound = Game::RivalProfile() != nullptr &&
                     PlayerWidgetProfiles::Hooks().profile(PlayerProfileType::Rival) == Game::RivalProfile();
        if (!player) return ClientPlay{};
        kiln::GameObject& canvas = host.GetEngine().CreateGameObject("HomeWidgetsCanvas");
        canvas.AddComponent<kiln::Canvas>();
        kiln::GameObject& holder = host.GetEngine().CreateGameObject("PlayerName", &canvas);
        holder.SetActive(false);
        auto& widget = holder.AddComponent<UIShowPlayerNameSimple>();
        widget.m_playerName.label = &host.GetEngine().CreateGameObject("PlayerNameLabel", &canvas).AddComponent<QuarnText>();
        holder.SetActive(true);
        nameAtBoot = widget.m_playerName.label->GetText();
        profileNameAtBoot = player->UserName();
        player->SetUser("Home Widget Racer", player->FlagCount, player->HighestFlagCount, player->FrameID,
                        player->HasCurrentPremiumPitPass);
        nameAfterChange = widget.m_playerName.label->GetText();
        host.GetEngine().DestroyImmediate(&canvas);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    EXPECT_EQ(boot.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(reached) << out.str();
    EXPECT_TRUE(playerFound);
    EXPECT_TRUE(rivalFound);
    EXPECT_EQ(nameAtBoot, profileNameAtBoot);
    EXPECT_EQ(nameAfterChange, "Home Widget Racer");
}

}  // namespace
}  // namespace pitlune::client
