// The home screens' player widgets in the booted program against the fixture backend: a name
// widget showing the player finds the live game's profile, draws the name the fixture's sync
// gave it and follows the profile's later changes; the rival's widget finds the rival.

#include "app/compose/BootSetup.h"
#include "platform/social/Facades.h"
#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "engine/ui/Canvas.h"
#include "features/home/widgets/PlayerWidgets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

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
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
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

// The home screen's popups for the player's own account, composed in the booted program on the
// fixture: the settings and profile popups reached by taps on the home screen, the options
// written to the live save, the account deletion against the fixture's deleteuser, and the
// social-login popup as the account linker opens it.

#include "app/QZEventCode.h"
#include "boot/HeadlessClientScene.h"
#include "features/home/module/HomePopups.h"
#include "features/home/widgets/ProfileWidgets.h"
#include "features/home/module/HomeShowroom.h"
#include "features/home/showroom/ShowroomScene.h"
#include "features/store/module/StorePurchasesOfGame.h"
#include "features/store/creator/DevadCreatorCodes.h"
#include "features/store/webstore/WebStoreManager.h"
#include "features/platform_services/module/WatchToEarnScreens.h"
#include "testing/backend/FixtureAccountRoutes.h"
#include "testing/backend/FixtureBackend.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Png.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "features/ftue/Tutorials.h"
#include "features/home/IHomeServices.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "features/home/screen/HomeScreenTemplate.h"
#include "ui/widgets/QuarnToggle.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/store/spin/SpinnerState.h"
#include "race/live/matchmaking/MatchMakingManager.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace pitlune::client {
namespace {

// One boot of the program on `fixture` with its data in `data`; `play` runs at the first screen.
// The game runs on the virtual clock, so the popups' timers count frames; a boot frame with a
// transfer in flight lasts at least its real share, which gives the fixture's full sync as much
// real time as the boot's limits count.
ClientOutcome HomePopupsBootAt(const std::string& baseUrl, const std::string& caFile, const std::filesystem::path& data,
                               const std::function<void(kiln::HeadlessHost&)>& play, std::ostringstream& out) {
    ProgramOptions options;
    options.client.dataFolder = data.string();
    options.client.textsFolder = DefaultTextsFolder();
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(baseUrl, options);
    ClientParties parties = platform.Parties(baseUrl, caFile);
    parties.clock = kiln::ClockMode::Virtual;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        play(host);
        return ClientPlay{};
    };
    std::ostringstream err;
    ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    out << err.str();
    return outcome;
}

ClientOutcome HomePopupsBoot(EmbeddedBackend& fixture, const std::filesystem::path& data, const std::function<void(kiln::HeadlessHost&)>& play,
                             std::ostringstream& out) {
    return HomePopupsBootAt(fixture.BaseUrl(), fixture.CaFile(), data, play, out);
}

// Runs frames until `done` holds, for at most `seconds` of game time; false when it never did.
// Game time stands while a reply of the fixture is on its way, so a reply the fixture sends in
// real time arrives within the same game time on a loaded machine.
boot_rig::FramesRun HomePopupsRunUntil(kiln::HeadlessHost& host, const std::function<bool()>& done, double seconds = 10.0) {
    return boot_rig::RunUntil(host, done, {.gameSeconds = seconds});
}

template <typename T>
T* HomeOpenPopupOf(PopupNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr || !screens->IsPopupOpen(name)) return nullptr;
    auto* popup = dynamic_cast<T*>(screens->GetPopup(name));
    return popup != nullptr && popup->IsOpen() ? popup : nullptr;
}

bool HomeControlShown(const kiln::Button* button) { return button != nullptr && button->GetGameObject().IsActiveInHierarchy(); }

std::string HomePopupsTap(kiln::HeadlessHost& host, const std::string& button, std::ostringstream& taps) {
    QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
    std::string error;
    const auto script = HeadlessClientScene::ParseTaps("HomeScreen HomeScreen/" + button, error);
    return script ? HeadlessClientScene::PlayTaps(host, *script, 30.0, 10.0, taps) : error;
}

TEST(HomeCompositionTest, TheHomeButtonsOpenTheSettingsOnTheLiveSaveAndTheOwnProfile) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-settings-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out, taps;
    bool reached = false;
    HomePopupsBoot(*fixture, data, [&](kiln::HeadlessHost& host) {
        reached = true;
        ASSERT_EQ(HomePopupsTap(host, "SettingsButton", taps), "") << taps.str();
        UISettingsPopup* settings = nullptr;
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return (settings = HomeOpenPopupOf<UISettingsPopup>(PopupNames::SettingsPopup)) != nullptr; }));
        Save* save = SaveManager::Current();
        ASSERT_NE(save, nullptr);

        // The panel follows the account-deletion flag; the game tab is the one shown.
        const IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
        const bool threeTabs = flags != nullptr && flags->IsFeatureEnabled(FeatureFlagKey::AccountDeletionEnabled);
        EXPECT_EQ(settings->m_threeTabsPanel->IsActiveSelf(), threeTabs);
        EXPECT_EQ(settings->m_twoTabsPanel->IsActiveSelf(), !threeTabs);
        EXPECT_TRUE(settings->m_gameTab->IsActiveSelf());
        EXPECT_FALSE(settings->m_communityTab->IsActiveSelf());

        // The toggles show the save; a popup opened several times answers one change once.
        EXPECT_EQ(settings->m_speedometerToggle->GetIsOn(), save->m_useSpeedometerMph);
        EXPECT_EQ(settings->m_temperatureToggle->GetIsOn(), !save->m_useCelcius);
        for (int again = 0; again < 3; ++again) {
            QuarnScreenManager::ClosePopup(PopupNames::SettingsPopup);
            ASSERT_TRUE(HomePopupsRunUntil(host, [] { return HomeOpenPopupOf<UISettingsPopup>(PopupNames::SettingsPopup) == nullptr; }));
            QuarnScreenManager::OpenPopup(PopupNames::SettingsPopup);
            ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return (settings = HomeOpenPopupOf<UISettingsPopup>(PopupNames::SettingsPopup)) != nullptr; }));
        }
        int unitEvents = 0;
        RouterSubscription units(EventRouter::Global(), EventRouter::Handler0([&] { ++unitEvents; }),
                                 std::vector<EventValue>{QZEventCode::SpeedometerUnitsChanged});
        const bool mph = !save->m_useSpeedometerMph;
        settings->m_speedometerToggle->SetIsOn(mph);
        EXPECT_EQ(unitEvents, 1);
        EXPECT_EQ(save->m_useSpeedometerMph, mph);
        EXPECT_TRUE(save->m_userSetSpeedometerUnits);

        // Speakers by the slider's level, at the edge of the lowest level.
        const std::pair<float, SpeakerLevel> levels[] = {
            {0.0f, SpeakerLevel::Muted}, {0.25f, SpeakerLevel::Level0}, {0.2501f, SpeakerLevel::Level1}, {1.0f, SpeakerLevel::Level3}};
        for (const auto& [value, shown] : levels) {
            settings->m_musicSlider->SetNormalizedValue(value);
            EXPECT_EQ(settings->MusicSpeakerLevel(), shown) << value;
        }
        // The speaker's tap mutes a sounding slider and gives a muted one full volume.
        settings->m_musicSpeakerButton->onClick.Invoke();
        EXPECT_EQ(settings->m_musicSlider->GetNormalizedValue(), 0.0f);
        settings->m_musicSpeakerButton->onClick.Invoke();
        EXPECT_EQ(settings->m_musicSlider->GetNormalizedValue(), 1.0f);

        // The identifiers line names the saved player, no social user and no app-services project.
        const std::string line = settings->m_debugInfoText->GetText();
        EXPECT_NE(line.find("\n" + save->m_quarnId + " - N/A - "), std::string::npos) << line;
        EXPECT_EQ(line.substr(line.size() - 5), " - NA") << line;

        settings->m_accountDeletionButton->onClick.Invoke();
        EXPECT_TRUE(HomePopupsRunUntil(host, [] { return HomeOpenPopupOf<UIAccountDeletionPopup>(PopupNames::AccountDeletionPopup) != nullptr; }));
        Game::ScreenManager()->CloseAllPopups();
        ASSERT_TRUE(HomePopupsRunUntil(host, [] { return !Game::ScreenManager()->IsAnyPopupOpen(); }));

        // The player button: the own profile with its name and the name change, no club actions.
        ASSERT_EQ(HomePopupsTap(host, "PlayerProfileButton", taps), "") << taps.str();
        UIPlayerProfilePopup* profile = nullptr;
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return (profile = HomeOpenPopupOf<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup)) != nullptr; }))
            << taps.str();
        ASSERT_NE(Game::PlayerProfile(), nullptr);
        EXPECT_EQ(profile->m_playerName->GetText(), Game::PlayerProfile()->UserName());
        EXPECT_EQ(profile->m_title->GetText(), "Profile") << "the title's key read in the player's language";
        EXPECT_TRUE(HomeControlShown(profile->m_editNameButton));
        EXPECT_FALSE(HomeControlShown(profile->m_kickButton));
        EXPECT_FALSE(HomeControlShown(profile->m_inviteButton));
        EXPECT_FALSE(HomeControlShown(profile->m_nextButton));
    }, out);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    EXPECT_TRUE(reached) << out.str();
}

// The deletion against the fixture's game side: the server deletes the account and names it, the
// popup copies that id, and the local account is wiped as soon as the server confirms, so a run
// that ends before Restart is tapped starts the next one as a new player, not on the deleted one.
TEST(HomeCompositionTest, AConfirmedDeletionStartsTheNextRunAsANewPlayerWithoutRestart) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-deletion-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    std::string deletedId, nextId, savedIdAfterConfirmation;
    std::size_t padsForWrongCode = 0, padsForRightCode = 0;
    bool verified = false, confirmableAfterWrong = true, confirmableAfterRight = false;
    HomePlatformCalls::Get().clipboard.clear();
    HomePopupsBootAt(fixture.BaseUrl(), fixture.CaFile(), data, [&](kiln::HeadlessHost& host) {
        deletedId = SaveManager::Current() != nullptr ? SaveManager::Current()->m_quarnId : std::string();
        QuarnScreenManager::OpenPopup(PopupNames::AccountDeletionPopup);
        UIAccountDeletionPopup* popup = nullptr;
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return (popup = HomeOpenPopupOf<UIAccountDeletionPopup>(PopupNames::AccountDeletionPopup)) != nullptr; }));
        const std::size_t padsBefore = HomePlatformCalls::Get().numberPads.Opened();
        popup->m_warningYesButton->onClick.Invoke();
        std::string code;
        for (QuarnText* digit : popup->m_codeDigits) code += digit->GetText();
        ASSERT_EQ(code.size(), 4u);
        ASSERT_EQ(code, popup->Behaviour()->VerificationString());
        HeadlessNumberPad* pad = HomePlatformCalls::Get().numberPads.Last();
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->CharacterLimit(), 4);
        // A wrong code (letters dropped) reopens the pad and leaves the delete button off.
        std::string wrong = code;
        wrong[0] = wrong[0] == '9' ? '0' : static_cast<char>(wrong[0] + 1);
        pad->SetText("x" + wrong);
        host.RunFrames(1, 30.0);
        EXPECT_EQ(pad->Text(), wrong);
        pad->SetStatus(IOnScreenKeyboard::Status::Done);
        host.RunFrames(2, 30.0);
        padsForWrongCode = HomePlatformCalls::Get().numberPads.Opened() - padsBefore;
        confirmableAfterWrong = popup->m_confirmButton->IsInteractable();
        // The code is typed, seen on a frame while the pad shows, then confirmed.
        pad = HomePlatformCalls::Get().numberPads.Last();
        pad->SetText(code);
        host.RunFrames(1, 30.0);
        pad->SetStatus(IOnScreenKeyboard::Status::Done);
        host.RunFrames(2, 30.0);
        padsForRightCode = HomePlatformCalls::Get().numberPads.Opened() - padsBefore;
        confirmableAfterRight = popup->m_confirmButton->IsInteractable();
        popup->m_confirmButton->onClick.Invoke();
        verified = HomePopupsRunUntil(host, [&] { return popup->Behaviour()->SuccessfullyDeletedAccount(); });
        // Wiped at the confirmation: the save no longer holds the deleted player.
        savedIdAfterConfirmation = SaveManager::Current() != nullptr ? SaveManager::Current()->m_quarnId : std::string();
        // The run ends here, before Restart.
    }, out);
    const std::vector<std::string> copied = HomePlatformCalls::Get().clipboard;
    std::ostringstream nextRun;
    HomePopupsBootAt(fixture.BaseUrl(), fixture.CaFile(), data, [&](kiln::HeadlessHost&) {
        nextId = SaveManager::Current() != nullptr ? SaveManager::Current()->m_quarnId : std::string();
    }, nextRun);
    out << nextRun.str();
    std::filesystem::remove_all(data);
    ASSERT_FALSE(deletedId.empty()) << out.str();
    EXPECT_EQ(padsForWrongCode, 2u);
    EXPECT_FALSE(confirmableAfterWrong);
    EXPECT_EQ(padsForRightCode, 2u);
    EXPECT_TRUE(confirmableAfterRight);
    EXPECT_TRUE(verified) << out.str();
    EXPECT_EQ(copied, std::vector<std::string>{deletedId});
    EXPECT_EQ(fixture.AccountDeletions().deleted, std::set<std::string>{deletedId});
    EXPECT_FALSE(Game::AccountDeletionInProgress);
    EXPECT_FALSE(nextId.empty()) << out.str();
    EXPECT_NE(nextId, deletedId) << out.str();
    EXPECT_NE(savedIdAfterConfirmation, deletedId);
    // The next run never offered the deleted player's tokens (the server would refuse them).
    EXPECT_EQ(nextRun.str().find(": status 410"), std::string::npos) << nextRun.str();
}

TEST(HomeCompositionTest, TheSocialLoginPopupShowsEachStateAndHoldsTheSuccessUntilTheCrateIsTaken) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-social-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    bool reached = false;
    HomePopupsBoot(*fixture, data, [&](kiln::HeadlessHost& host) {
        reached = true;
        const auto open = [&](const SocialLoginPopupData& payload) {
            EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup,
                                             EventParameter(EventParameterArray{EventParameter(PopupNames::SocialLoginPopup), EventParameter(payload)}));
            UISocialLoginPopup* popup = nullptr;
            EXPECT_TRUE(HomePopupsRunUntil(host, [&] { return (popup = HomeOpenPopupOf<UISocialLoginPopup>(PopupNames::SocialLoginPopup)) != nullptr; }));
            return popup;
        };
        struct Case {
            SocialLoginPopupData::ELoginState state;
            bool connect, collect, recover;
            bool backCloses;
        };
        const Case cases[] = {{SocialLoginPopupData::ELoginState::Idle, true, false, false, true},
                              {SocialLoginPopupData::ELoginState::Success, false, true, false, false},
                              {SocialLoginPopupData::ELoginState::Conflict, false, false, true, true}};
        for (const Case& c : cases) {
            SocialLoginPopupData payload;
            payload.State = c.state;
            payload.Info = {"Other Racer", 12345, 67, 1200};
            payload.ConflictAccessToken = "conflict-token";
            UISocialLoginPopup* popup = open(payload);
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(HomeControlShown(popup->m_connectButton), c.connect) << static_cast<int>(c.state);
            EXPECT_EQ(HomeControlShown(popup->m_collectButton), c.collect) << static_cast<int>(c.state);
            EXPECT_EQ(HomeControlShown(popup->m_recoverButton), c.recover) << static_cast<int>(c.state);
            if (c.state == SocialLoginPopupData::ELoginState::Success) {
                EXPECT_EQ(popup->m_userName->GetText(), Game::PlayerProfile()->UserName());
            }
            if (c.state == SocialLoginPopupData::ELoginState::Conflict) {
                EXPECT_EQ(popup->m_userName->GetText(), "Other Racer");
                EXPECT_EQ(popup->m_softCurrency->GetText(), "12,345");
                EXPECT_EQ(popup->m_flags->GetText(), "1,200");
            }
            popup->OnBackButton();
            host.RunFrames(15, 30.0);
            EXPECT_EQ(HomeOpenPopupOf<UISocialLoginPopup>(PopupNames::SocialLoginPopup) == nullptr, c.backCloses) << static_cast<int>(c.state);
            if (!c.backCloses) {
                popup->m_collectButton->onClick.Invoke();
                EXPECT_TRUE(HomePopupsRunUntil(host, [] { return HomeOpenPopupOf<UISocialLoginPopup>(PopupNames::SocialLoginPopup) == nullptr; }));
            }
            Game::ScreenManager()->CloseAllPopups();
            ASSERT_TRUE(HomePopupsRunUntil(host, [] { return !Game::ScreenManager()->IsAnyPopupOpen(); }));
        }
    }, out);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    EXPECT_TRUE(reached) << out.str();
    // The conflict's token never reaches the program's output.
    EXPECT_EQ(out.str().find("conflict-token"), std::string::npos);
}

// Each of the account popups drawn over the home screen, captured through the headless host as
// a PNG file and read back: the popup's backdrop in the middle, its close or first control
// where the template puts it, the home screen's top bar still above the backdrop.
TEST(HomeCompositionTest, EachAccountPopupIsCapturedAsAPngOverTheHomeScreen) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-pngs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    struct Shot {
        PopupNames popup;
        kiln::Color backdrop;
        float controlX, controlY;  // a control's centre, fractions of the screen from the bottom left
        kiln::Color control;
        std::string file, error;
        std::optional<kiln::CaptureImage> image;
    };
    std::vector<Shot> shots = {
        {PopupNames::SettingsPopup, HomePopupColours::Settings, 0.86f, 0.905f, HomePopupColours::Danger, "", "", std::nullopt},
        {PopupNames::PlayerProfilePopup, HomePopupColours::Profile, 0.86f, 0.905f, HomePopupColours::Danger, "", "", std::nullopt},
        {PopupNames::SocialLoginPopup, HomePopupColours::SocialLogin, 0.5f, 0.335f, HomePopupColours::Button, "", "", std::nullopt},
        {PopupNames::AccountDeletionPopup, HomePopupColours::AccountDeletion, 0.5f, 0.735f, HomePopupColours::Danger, "", "", std::nullopt},
    };
    HomePopupsBoot(*fixture, data / "client", [&](kiln::HeadlessHost& host) {
        std::filesystem::create_directories(data);
        for (Shot& shot : shots) {
            if (shot.popup == PopupNames::PlayerProfilePopup) {
                QuarnScreenManager::OpenPopup(shot.popup, std::make_shared<UIPlayerProfilePopupData>(
                                                              0, std::vector<PlayerProfileData>{OwnPlayerProfileData()},
                                                              PlayerProfilePopupState::PlayersProfile));
            } else if (shot.popup == PopupNames::SocialLoginPopup) {
                EventRouter::Global().RouteEvent(
                    QuarnUIEventCode::OpenPopup,
                    EventParameter(EventParameterArray{EventParameter(shot.popup), EventParameter(SocialLoginPopupData{})}));
            } else {
                QuarnScreenManager::OpenPopup(shot.popup);
            }
            const QuarnScreenManager* screens = Game::ScreenManager();
            const bool open = HomePopupsRunUntil(host, [&] {
                const QuarnScreenBase* popup = screens->GetPopup(shot.popup);
                return screens->IsPopupOpen(shot.popup) && popup != nullptr && popup->IsOpen();
            });
            host.RunFrames(2, 30.0);
            shot.file = (data / (std::string(UIEnumName(shot.popup)) + ".png")).string();
            if (!open) {
                shot.error = "not opened";
            } else if (kiln::WritePng(host.Capture(), shot.file, &shot.error)) {
                shot.image = kiln::ReadPng(shot.file, &shot.error);
            }
            Game::ScreenManager()->CloseAllPopups();
            HomePopupsRunUntil(host, [] { return !Game::ScreenManager()->IsAnyPopupOpen(); });
        }
    }, out);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    for (const Shot& shot : shots) {
        const std::string name(UIEnumName(shot.popup));
        ASSERT_TRUE(shot.image) << name << ": " << shot.error << "\n" << out.str();
        const kiln::CaptureImage& image = *shot.image;
        const auto is = [&](float x, float y, kiln::Color colour) {
            const kiln::Color32 at = image.At(static_cast<int>(x * static_cast<float>(image.width)),
                                              static_cast<int>((1.0f - y) * static_cast<float>(image.height)));
            const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
            return std::abs(at.r - channel(colour.r)) <= 2 && std::abs(at.g - channel(colour.g)) <= 2 &&
                   std::abs(at.b - channel(colour.b)) <= 2;
        };
        EXPECT_TRUE(is(0.06f, 0.5f, shot.backdrop)) << name << ": the backdrop across the middle";
        const kiln::Color32 seen = image.At(static_cast<int>(shot.controlX * static_cast<float>(image.width)),
                                            static_cast<int>((1.0f - shot.controlY) * static_cast<float>(image.height)));
        EXPECT_TRUE(is(shot.controlX, shot.controlY, shot.control))
            << name << ": its control, seen " << int(seen.r) << "," << int(seen.g) << "," << int(seen.b);
        EXPECT_TRUE(is(0.98f, 0.99f, HomeScreenColours::TopBar)) << name << ": the home screen's top bar above it";
    }
}

// The showroom follows the booted game's screens: the home stage while the home screen is in,
// another screen's entrance leaves it, the return brings it back with the home objects.
TEST(HomeCompositionTest, TheShowroomFollowsTheBootedGamesScreens) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-showroom-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out, taps;
    struct Seen {
        bool made = false;
        ShowroomState state = ShowroomState::Other;
        bool homeObjects = false;
    };
    Seen atHome, inStore, backHome;
    HomePopupsBoot(*fixture, data, [&](kiln::HeadlessHost& host) {
        const auto see = [] {
            Seen seen;
            GameShowroom* showroom = GameShowroomOfGame();
            seen.made = showroom != nullptr && showroom->Get() != nullptr && Showroom::Instance() == showroom->Get();
            if (!seen.made) return seen;
            seen.state = showroom->Get()->State();
            seen.homeObjects = showroom->Scene()->IsShown(ShowroomObject::HomeBackground) &&
                               showroom->Scene()->IsShown(ShowroomObject::HomeCameras);
            return seen;
        };
        const auto current = [] {
            const QuarnScreenBase* screen = Game::ScreenManager() != nullptr ? Game::ScreenManager()->CurrentScreen() : nullptr;
            return screen != nullptr && screen->IsOpen() ? std::optional<ScreenNames>(screen->ScreenName()) : std::nullopt;
        };
        host.RunFrames(5, 30.0);
        atHome = see();
        ASSERT_EQ(HomePopupsTap(host, "StoreTab", taps), "") << taps.str();
        HomePopupsRunUntil(host, [&] { return current() == ScreenNames::StoreScreen; });
        host.RunFrames(5, 30.0);
        inStore = see();
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        HomePopupsRunUntil(host, [&] { return current() == ScreenNames::HomeScreen; });
        host.RunFrames(5, 30.0);
        backHome = see();
    }, out);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(atHome.made) << out.str();
    EXPECT_EQ(atHome.state, ShowroomState::Home);
    EXPECT_TRUE(atHome.homeObjects);
    EXPECT_TRUE(inStore.made);
    EXPECT_NE(inStore.state, ShowroomState::Home);
    EXPECT_FALSE(inStore.homeObjects);
    EXPECT_EQ(backHome.state, ShowroomState::Home);
    EXPECT_TRUE(backHome.homeObjects);
}

// Switching personalised ads off in a popup opened several times asks once; the refusal turns
// the toggle off without a second question, stores NotGiven and gives the toggle back after half
// a second.
TEST(HomeCompositionTest, SwitchingPersonalisedAdsOffAsksOnceAndStoresTheAnswer) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-ads-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    bool reached = false;
    HomePopupsBoot(*fixture, data, [&](kiln::HeadlessHost& host) {
        reached = true;
        Save* save = SaveManager::Current();
        ASSERT_NE(save, nullptr);
        save->m_personalisedAdsOption = 3;  // Given
        UISettingsPopup* settings = nullptr;
        for (int opening = 0; opening < 3; ++opening) {
            Game::ScreenManager()->CloseAllPopups();
            ASSERT_TRUE(HomePopupsRunUntil(host, [] { return !Game::ScreenManager()->IsAnyPopupOpen(); }));
            QuarnScreenManager::OpenPopup(PopupNames::SettingsPopup);
            ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return (settings = HomeOpenPopupOf<UISettingsPopup>(PopupNames::SettingsPopup)) != nullptr; }));
        }
        ASSERT_TRUE(settings->m_personalisedAdsBlock->IsActiveSelf()) << "no consent platform on this machine";
        EXPECT_TRUE(settings->m_personalisedAdsToggle->GetIsOn());
        settings->m_personalisedAdsToggle->SetIsOn(false);
        host.RunFrames(10, 30.0);
        auto* question = HomeOpenPopupOf<rows::UIRewardedAdsSettingsPopup>(PopupNames::RewardedAdsSettingsPopup);
        auto* optOut = HomeOpenPopupOf<rows::UICcpaRewardedAdsOptInPopup>(PopupNames::CCPARewardedAdsPopup);
        ASSERT_TRUE((question != nullptr) != (optOut != nullptr)) << "one question, not two";
        if (question != nullptr) {
            question->OnDisagree();
        } else {
            optOut->OptOut();
        }
        host.RunFrames(3, 30.0);
        EXPECT_FALSE(settings->m_personalisedAdsToggle->GetIsOn());
        EXPECT_EQ(save->m_personalisedAdsOption, 4);  // NotGiven
        EXPECT_FALSE(settings->m_personalisedAdsToggle->IsInteractable());
        EXPECT_FALSE(Game::ScreenManager()->IsPopupOpen(PopupNames::RewardedAdsSettingsPopup));
        EXPECT_FALSE(Game::ScreenManager()->IsPopupOpen(PopupNames::CCPARewardedAdsPopup));
        EXPECT_TRUE(HomePopupsRunUntil(host, [&] { return settings->m_personalisedAdsToggle->IsInteractable(); }, 2.0));
        // The handler is back: switching on stores Given without a question.
        settings->m_personalisedAdsToggle->SetIsOn(true);
        host.RunFrames(5, 30.0);
        EXPECT_EQ(save->m_personalisedAdsOption, 3);
        EXPECT_FALSE(Game::ScreenManager()->IsPopupOpen(PopupNames::RewardedAdsSettingsPopup));
    }, out);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    EXPECT_TRUE(reached) << out.str();
}

// Whether the captured pixel at (x, y), fractions of the screen from the bottom left, has the
// colour within 2 of 255 on each channel.
bool HomeCapturedIs(const kiln::CaptureImage& image, float x, float y, kiln::Color colour) {
    const kiln::Color32 at = image.At(static_cast<int>(x * static_cast<float>(image.width)),
                                      static_cast<int>((1.0f - y) * static_cast<float>(image.height)));
    const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    return std::abs(at.r - channel(colour.r)) <= 2 && std::abs(at.g - channel(colour.g)) <= 2 &&
           std::abs(at.b - channel(colour.b)) <= 2;
}

// The rate-the-game and new-content popups over the home screen: each captured as a PNG and read
// back (backdrop, its button, the home top bar above), its labels filled, and its button doing
// its job: rating closes the popup, the new-content button runs the payload's restart once and
// the popup's labels show the payload's texts.
TEST(HomeCompositionTest, TheRateAndNewContentPopupsAreCapturedAndTheirButtonsAct) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-notices-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    struct Shot {
        PopupNames popup;
        kiln::Color backdrop;
        float buttonX, buttonY;
        std::string error;
        std::optional<kiln::CaptureImage> image;
    };
    std::vector<Shot> shots = {
        {PopupNames::RateTheGamePopup, HomePopupColours::RateTheGame, 0.5f, 0.34f, "", std::nullopt},
        {PopupNames::NewContentPopup, HomePopupColours::NewContent, 0.5f, 0.29f, "", std::nullopt},
    };
    std::string rewardShown, rewardExpected, titleShown, headerShown, textShown, buttonShown;
    bool rateClosed = false;
    int restarts = 0;
    HomePopupsBoot(*fixture, data / "client", [&](kiln::HeadlessHost& host) {
        std::filesystem::create_directories(data);
        QuarnScreenManager* screens = Game::ScreenManager();
        for (Shot& shot : shots) {
            if (shot.popup == PopupNames::NewContentPopup) {
                UINewContentPopup::NewContentConfig config;
                config.Title = "New cars";
                config.Text = "Restart to get them";
                config.RestartButton = UINewContentPopup::ButtonConfig("Restart", [&restarts] { ++restarts; });
                UINewContentPopup::Show(std::move(config));
            } else {
                QuarnScreenManager::OpenPopup(shot.popup);
            }
            const bool open = HomePopupsRunUntil(host, [&] {
                const QuarnScreenBase* popup = screens->GetPopup(shot.popup);
                return screens->IsPopupOpen(shot.popup) && popup != nullptr && popup->IsOpen();
            });
            host.RunFrames(2, 30.0);
            const std::string file = (data / (std::string(UIEnumName(shot.popup)) + ".png")).string();
            if (!open) {
                shot.error = "not opened";
            } else if (kiln::WritePng(host.Capture(), file, &shot.error)) {
                shot.image = kiln::ReadPng(file, &shot.error);
            }
            if (!open) continue;
            if (auto* rate = HomeOpenPopupOf<UIHomeRateTheGamePopup>(PopupNames::RateTheGamePopup)) {
                rewardShown = rate->m_rewardText->GetText();
                titleShown = rate->m_title->GetText();
                rewardExpected = UIRateTheGamePopup::RewardText();
                rate->m_rateButton->onClick.Invoke();
                rateClosed = HomePopupsRunUntil(host, [&] { return !screens->IsPopupOpen(PopupNames::RateTheGamePopup); });
            }
            if (auto* notice = HomeOpenPopupOf<UIHomeNewContentPopup>(PopupNames::NewContentPopup)) {
                headerShown = notice->m_headerLabel->GetText();
                textShown = notice->m_textLabel->GetText();
                buttonShown = notice->m_restartButtonLabel->GetText();
                notice->m_restartButton->onClick.Invoke();
            }
            screens->CloseAllPopups();
            HomePopupsRunUntil(host, [&] { return !screens->IsAnyPopupOpen(); });
        }
    }, out);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    for (const Shot& shot : shots) {
        const std::string name(UIEnumName(shot.popup));
        ASSERT_TRUE(shot.image) << name << ": " << shot.error << "\n" << out.str();
        EXPECT_TRUE(HomeCapturedIs(*shot.image, 0.06f, 0.5f, shot.backdrop)) << name << ": the backdrop across the middle";
        EXPECT_TRUE(HomeCapturedIs(*shot.image, shot.buttonX, shot.buttonY, HomePopupColours::Accept)) << name << ": its button";
        EXPECT_TRUE(HomeCapturedIs(*shot.image, 0.98f, 0.99f, HomeScreenColours::TopBar)) << name << ": the home top bar above it";
    }
    EXPECT_EQ(rewardShown, rewardExpected);
    // The English table holds both texts: the amount with its separator, no key shown.
    EXPECT_NE(rewardShown.find("2,500"), std::string::npos) << rewardShown;
    EXPECT_EQ(rewardShown.find("RATE_POPUP"), std::string::npos) << rewardShown;
    EXPECT_FALSE(titleShown.empty());
    EXPECT_EQ(titleShown.find("RATE_POPUP"), std::string::npos) << titleShown;
    EXPECT_TRUE(rateClosed);
    EXPECT_EQ(headerShown, "New cars");
    EXPECT_EQ(textShown, "Restart to get them");
    EXPECT_EQ(buttonShown, "Restart");
    EXPECT_EQ(restarts, 1);
}

// The name popup opened from the own profile's name button against the fixture's game side: the
// lengths come from the remote configuration, refused characters and an over-long text are cut
// while typing, the unchanged name cannot be sent, a refused name shows the profanity text and
// goes back to the input, an accepted one is confirmed for free, the server renames the player,
// the save records the free change; the popup is captured in its confirmation as a PNG.
TEST(HomeCompositionTest, TheNamePopupRenamesThePlayerOnTheServerAndIsCaptured) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-name-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    std::string player, error;
    std::optional<kiln::CaptureImage> image;
    bool reached = false;
    HomePopupsBootAt(fixture.BaseUrl(), fixture.CaFile(), data / "client", [&](kiln::HeadlessHost& host) {
        reached = true;
        player = SaveManager::Current()->m_quarnId;
        QuarnScreenManager::OpenPopup(PopupNames::PlayerProfilePopup,
                                      std::make_shared<UIPlayerProfilePopupData>(0, std::vector<PlayerProfileData>{OwnPlayerProfileData()},
                                                                                 PlayerProfilePopupState::PlayersProfile));
        UIPlayerProfilePopup* profile = nullptr;
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return (profile = HomeOpenPopupOf<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup)) != nullptr; }));
        const std::string current = profile->m_playerName->GetText();
        // The own profile's sign-in block: the Facebook-only group (no Apple sign-in here), the
        // button free to press with its free crate while the account is not linked.
        EXPECT_TRUE(profile->m_signInBlock->IsActiveSelf());
        EXPECT_TRUE(profile->m_facebookOnlyGroup->IsActiveSelf());
        EXPECT_FALSE(profile->m_allMethodsGroup->IsActiveSelf());
        EXPECT_TRUE(profile->m_facebookButtons[0]->IsInteractable());
        EXPECT_EQ(profile->m_facebookLabels[0]->GetText(), "Sign in with Facebook");
        EXPECT_TRUE(profile->m_freeCrateMarkers[0]->IsActiveSelf());
        profile->m_editNameButton->onClick.Invoke();
        UIEditPlayerNamePopup* popup = nullptr;
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return (popup = HomeOpenPopupOf<UIEditPlayerNamePopup>(PopupNames::EditPlayerNamePopup)) != nullptr; }));
        ASSERT_NE(popup->Behaviour(), nullptr);
        using State = EditPlayerNameFlow::State;
        EXPECT_EQ(popup->Behaviour()->CurrentState(), State::EnterNewName);
        EXPECT_EQ(popup->m_inputText->GetText(), current);
        EXPECT_FALSE(popup->m_enterNameButton->IsInteractable()) << "the unchanged name";
        ASSERT_GE(popup->MinChars(), 1);
        ASSERT_GE(popup->MaxChars(), popup->MinChars());

        // Typing: refused characters insert nothing, the text stops at the maximum.
        popup->Behaviour()->SetInput("");
        popup->TypeText(u"A*?\u0007B");
        EXPECT_EQ(popup->m_inputText->GetText(), "AB");
        popup->TypeText(std::u16string(static_cast<std::size_t>(popup->MaxChars()) + 3, u'x'));
        EXPECT_EQ(static_cast<int32_t>(popup->Behaviour()->Input().size()), popup->MaxChars());
        EXPECT_TRUE(popup->m_enterNameButton->IsInteractable()) << "a name of the maximum length";

        // A refused word: the profanity description, then back to the input with the name kept.
        popup->Behaviour()->SetInput("rude one");
        popup->m_enterNameButton->onClick.Invoke();
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return popup->Behaviour()->CurrentState() == State::TryAgain; })) << out.str();
        host.RunFrames(1, 30.0);  // the popup draws the answer on its next frame
        EXPECT_EQ(popup->Behaviour()->TryAgainDescription(), EditPlayerNameFlow::k_profanityDescription);
        EXPECT_TRUE(popup->m_tryAgainButton->GetGameObject().IsActiveSelf());
        popup->m_tryAgainButton->onClick.Invoke();
        EXPECT_EQ(popup->Behaviour()->CurrentState(), State::EnterNewName);
        EXPECT_EQ(popup->m_inputText->GetText(), "rude one");

        // An accepted name: the free confirmation (the first change), captured, then confirmed.
        popup->Behaviour()->SetInput("Newname");
        popup->m_enterNameButton->onClick.Invoke();
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return popup->Behaviour()->CurrentState() == State::Confirmation; })) << out.str();
        host.RunFrames(2, 30.0);
        EXPECT_TRUE(popup->m_confirmNameButtonFree->GetGameObject().IsActiveSelf());
        EXPECT_FALSE(popup->m_confirmNameButtonPaid->GetGameObject().IsActiveSelf());
        EXPECT_TRUE(popup->m_freeChangeConfirmationMessage->IsActiveSelf());
        EXPECT_EQ(popup->m_nameToConfirm->GetText(), "Newname");
        std::filesystem::create_directories(data);
        const std::string file = (data / "EditPlayerNamePopup.png").string();
        if (kiln::WritePng(host.Capture(), file, &error)) image = kiln::ReadPng(file, &error);
        popup->m_confirmNameButtonFree->onClick.Invoke();
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return popup->Behaviour()->CurrentState() == State::Finished; })) << out.str();
        host.RunFrames(1, 30.0);  // the popup draws the answer on its next frame
        EXPECT_TRUE(popup->m_continueButton->GetGameObject().IsActiveSelf());
        EXPECT_TRUE(SaveManager::Current()->m_hasUsedFreeNameChange);
        popup->m_continueButton->onClick.Invoke();
        EXPECT_TRUE(HomePopupsRunUntil(host, [] { return HomeOpenPopupOf<UIEditPlayerNamePopup>(PopupNames::EditPlayerNamePopup) == nullptr; }));
    }, out);
    EXPECT_TRUE(reached) << out.str();
    EXPECT_EQ(fixture.Profile(player).value("socialName", std::string()), "Newname");
    EXPECT_EQ(fixture.RequestsTo("api/game/changename").size(), 1u);
    std::filesystem::remove_all(data);
    ASSERT_TRUE(image) << error;
    EXPECT_TRUE(HomeCapturedIs(*image, 0.06f, 0.5f, HomePopupColours::NameChange)) << "the backdrop across the middle";
    EXPECT_TRUE(HomeCapturedIs(*image, 0.5f, 0.34f, HomePopupColours::Accept)) << "the confirm button";
    EXPECT_TRUE(HomeCapturedIs(*image, 0.98f, 0.99f, HomeScreenColours::TopBar)) << "the home top bar above it";
}

// The what's-new narrator over the home screen and the game-mode screen, each captured as a PNG
// and read back. The narrator's close runs the what's-new step it was given once, after the
// popup has gone; the game-mode screen shows exactly the panels the game's state decides (a
// hidden panel shows the screen's background) and its back button returns home.
TEST(HomeCompositionTest, TheWhatsNewNarratorAndTheGameModeScreenAreCaptured) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-modes-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    std::string error;
    std::optional<kiln::CaptureImage> narratorImage, modesImage;
    int nextSteps = 0, nextStepsWhileOpen = -1;
    bool narratorClosed = false, backHome = false;
    GameModePanels shown;
    GameModePanels decided;
    std::optional<bool> panelAfterChange;
    HomePopupsBoot(*fixture, data / "client", [&](kiln::HeadlessHost& host) {
        std::filesystem::create_directories(data);
        QuarnScreenManager* screens = Game::ScreenManager();
        WhatsNewNadiraPopupData narrator;
        narrator.TextLocKey = "GENERAL_BUTTON_OK";
        narrator.OnTransitionOut = [&nextSteps] { ++nextSteps; };
        EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup,
                                         EventParameter(EventParameterArray{EventParameter(PopupNames::WhatsNewUpdatePopup), EventParameter(narrator)}));
        UIHomeWhatsNewNarratorPopup* popup = nullptr;
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] {
            return (popup = HomeOpenPopupOf<UIHomeWhatsNewNarratorPopup>(PopupNames::WhatsNewUpdatePopup)) != nullptr && popup->IsOpen();
        }));
        host.RunFrames(2, 30.0);
        const std::string narratorFile = (data / "WhatsNewUpdatePopup.png").string();
        if (kiln::WritePng(host.Capture(), narratorFile, &error)) narratorImage = kiln::ReadPng(narratorFile, &error);
        nextStepsWhileOpen = nextSteps;
        popup->m_closeButton->onClick.Invoke();
        narratorClosed = HomePopupsRunUntil(host, [&] { return !screens->IsPopupOpen(PopupNames::WhatsNewUpdatePopup); });
        host.RunFrames(2, 30.0);

        QuarnScreenManager::GoToScreen(ScreenNames::GameModeScreen);
        UIHomeGameModeScreen* modes = nullptr;
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] {
            modes = dynamic_cast<UIHomeGameModeScreen*>(screens->CurrentScreen());
            return modes != nullptr && modes->IsOpen();
        })) << out.str();
        host.RunFrames(2, 30.0);
        shown = modes->Shown();
        decided = DecideGameModePanels(UIHomeGameModeScreen::CurrentInputs());
        // A race weekend change while it shows decides the race weekend panel again (here the
        // panel is first put the wrong way, as a stale decision would leave it).
        modes->m_raceWeekendPanel->SetActive(!decided.IsGPActive);
        EventRouter::Global().RouteEvent(QZEventCode::RaceWeekendStateChanged);
        host.RunFrames(1, 30.0);
        panelAfterChange = modes->m_raceWeekendPanel->IsActiveSelf();
        const std::string modesFile = (data / "GameModeScreen.png").string();
        if (kiln::WritePng(host.Capture(), modesFile, &error)) modesImage = kiln::ReadPng(modesFile, &error);
        modes->m_backButton->onClick.Invoke();
        backHome = HomePopupsRunUntil(host, [&] {
            const QuarnScreenBase* current = screens->CurrentScreen();
            return current != nullptr && current->ScreenName() == ScreenNames::HomeScreen && current->IsOpen();
        });
    }, out);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);

    ASSERT_TRUE(narratorImage) << error << "\n" << out.str();
    EXPECT_TRUE(HomeCapturedIs(*narratorImage, 0.06f, 0.5f, HomePopupColours::WhatsNew)) << "the narrator's backdrop";
    EXPECT_TRUE(HomeCapturedIs(*narratorImage, 0.5f, 0.34f, HomePopupColours::Accept)) << "the narrator's close button";
    EXPECT_TRUE(HomeCapturedIs(*narratorImage, 0.98f, 0.99f, HomeScreenColours::TopBar)) << "the home top bar above it";
    EXPECT_EQ(nextStepsWhileOpen, 0) << "the what's-new step waits for the close";
    EXPECT_TRUE(narratorClosed);
    EXPECT_EQ(nextSteps, 1);

    ASSERT_TRUE(modesImage) << error << "\n" << out.str();
    EXPECT_EQ(shown.IsGPActive, decided.IsGPActive);
    EXPECT_EQ(panelAfterChange, std::optional<bool>(decided.IsGPActive)) << "a race weekend change decides the panel again";
    EXPECT_EQ(shown.FeatureRacesPanel, decided.FeatureRacesPanel);
    EXPECT_EQ(shown.SpinnersPanel, decided.SpinnersPanel);
    struct PanelSeen {
        const char* name;
        bool shown;
        float y;
        kiln::Color colour;
    };
    for (const PanelSeen& panel : {PanelSeen{"race weekend", shown.IsGPActive, 0.72f, HomePopupColours::RaceWeekendPanel},
                                   PanelSeen{"feature races", shown.FeatureRacesPanel, 0.48f, HomePopupColours::FeatureRacesPanel},
                                   PanelSeen{"spinners", shown.SpinnersPanel, 0.24f, HomePopupColours::SpinnersPanel}}) {
        EXPECT_TRUE(HomeCapturedIs(*modesImage, 0.5f, panel.y, panel.shown ? panel.colour : HomePopupColours::GameModeBackground))
            << panel.name << (panel.shown ? " panel shown" : " panel hidden");
    }
    EXPECT_TRUE(HomeCapturedIs(*modesImage, 0.5f, 0.05f, HomePopupColours::GameModeBackground)) << "the screen's background";
    EXPECT_TRUE(backHome);
}

// Each way to race on the game-mode screen, pressed on the booted game: the easy match and the
// duel set the matchmaking mode (local, remote), clear the easy race's start mark, leave towards
// the series screen with "Series" on, and coming back from there plays the entrance with it on;
// the spinners without a spin say so and with a ticket open the spinner screen; the feature races
// do nothing with their flag off; the race weekend tile turns the mode remote and, with no race
// weekend running, enters nothing. Back home, the entrance routes the tutorials' home trigger.
TEST(HomeCompositionTest, TheGameModeChoicesSetTheMatchmakingModeAndLeadOn) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-choices-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    struct Seen {
        std::string screen;
        bool localMatch = false;
        bool series = false;
    };
    Seen easy, easyAgain, duel, spinnersWithout, spinnersWithTicket, featureOff, raceWeekend;
    bool noMoreSpins = false, easyMarkCleared = false, seriesAtReturn = false, raceWeekendStarts = false;
    bool raceWeekendEnabled = true, raceWeekendEvent = false;
    int homeShows = 0;
    int duelsSelected = 0;
    std::string homeAgain;
    HomePopupsBoot(*fixture, data / "client", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        const auto current = [screens] {
            const QuarnScreenBase* screen = screens->CurrentScreen();
            return screen != nullptr ? std::string(UIEnumName(screen->ScreenName())) : std::string();
        };
        const auto localMatch = [] {
            const auto* manager = dynamic_cast<const QZSimulation::MatchMakingManager*>(Game::MatchMaking());
            return manager != nullptr && manager->IsLocalMatch;
        };
        UIHomeGameModeScreen* modes = nullptr;
        const auto toModes = [&] {
            screens->CloseAllPopups();
            QuarnScreenManager::GoToScreen(ScreenNames::GameModeScreen);
            return static_cast<bool>(HomePopupsRunUntil(host, [&] {
                modes = dynamic_cast<UIHomeGameModeScreen*>(screens->CurrentScreen());
                return modes != nullptr && modes->IsOpen();
            }));
        };
        const auto press = [&](kiln::Button* button, Seen& seen) {
            button->onClick.Invoke();
            seen.series = modes->m_animator->GetBool("Series");
            host.RunFrames(20, 30.0);
            seen.screen = current();
            seen.localMatch = localMatch();
        };
        Save* save = SaveManager::Current();
        ASSERT_NE(save, nullptr);
        save->m_hasStartedFirstEasyRace = true;

        ASSERT_TRUE(toModes()) << out.str();
        press(modes->m_easyMatchButton, easy);
        easyMarkCleared = !save->m_hasStartedFirstEasyRace;
        ASSERT_TRUE(toModes());
        seriesAtReturn = modes->m_animator->GetBool("Series");
        {
            RouterSubscription duels(EventRouter::Global(), EventRouter::Handler0([&duelsSelected] { ++duelsSelected; }),
                                     std::vector<EventValue>{MultiplayerEventCode::DuelsGameModeSelected});
            press(modes->m_duelButton, duel);
        }

        auto* spinner = dynamic_cast<store::SpinnerState*>(Game::SpinnerState());
        ASSERT_NE(spinner, nullptr);
        spinner->DebugSetNextFreeSpinUseFromResponse(Game::ServerTime().AddDays(1));
        spinner->DebugSetNextGoldSpinUseFromResponse(Game::ServerTime().AddDays(1));
        spinner->NumFreeSpinTickets = spinner->NumGoldSpinTickets = 0;
        ASSERT_TRUE(toModes());
        press(modes->m_spinnersButton, spinnersWithout);
        noMoreSpins = screens->IsPopupOpen(PopupNames::NoMoreSpinsPopup);
        spinner->NumFreeSpinTickets = 1;
        ASSERT_TRUE(toModes());
        press(modes->m_spinnersButton, spinnersWithTicket);

        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        ASSERT_NE(flags, nullptr);
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::FeatureRacesEnabled, false);
        ASSERT_TRUE(toModes());
        press(modes->m_featureRacesButton, featureOff);

        // The race weekend from a local mode: no results are waiting on a new player.
        ASSERT_TRUE(toModes());
        press(modes->m_easyMatchButton, easyAgain);
        ASSERT_TRUE(toModes());
        raceWeekendEnabled = modes->m_raceWeekendTile->IsButtonEnabled();
        const auto* weekends = dynamic_cast<const RaceWeekendManager*>(Game::RaceWeekendManager());
        raceWeekendEvent = weekends != nullptr && weekends->CurrentRaceWeekend() != nullptr;
        press(modes->m_raceWeekendButton, raceWeekend);
        raceWeekendStarts = screens->IsPopupOpen(PopupNames::RaceWeekendRulesPopup) ||
                            raceWeekend.screen == "RaceWeekendScreen" || raceWeekend.screen == "RaceWeekendDifficultyScreen";

        // Back home: its entrance tells the tutorials it shows.
        RouterSubscription shows(EventRouter::Global(), EventRouter::Handler0([&homeShows] { ++homeShows; }),
                                 std::vector<EventValue>{Tutorials::TutorialTrigger::OnHomeScreenShow});
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        HomePopupsRunUntil(host, [&] { return current() == "HomeScreen" && screens->CurrentScreen()->IsOpen(); });
        homeAgain = current();
    }, out);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);

    EXPECT_EQ(easy.screen, "SeriesScreen");
    EXPECT_TRUE(easy.localMatch);
    EXPECT_TRUE(easy.series);
    EXPECT_TRUE(easyMarkCleared);
    EXPECT_TRUE(easyAgain.localMatch);
    EXPECT_TRUE(seriesAtReturn) << "back from the series screen";
    EXPECT_EQ(duel.screen, "SeriesScreen");
    EXPECT_FALSE(duel.localMatch);
    EXPECT_TRUE(duel.series);
    EXPECT_EQ(duelsSelected, 1) << "the duel's choice is routed once";
    EXPECT_EQ(spinnersWithout.screen, "GameModeScreen");
    EXPECT_TRUE(noMoreSpins);
    EXPECT_EQ(spinnersWithTicket.screen, "SpinnerScreen");
    EXPECT_EQ(featureOff.screen, "GameModeScreen");
    EXPECT_FALSE(featureOff.series);
    EXPECT_FALSE(raceWeekend.localMatch);
    // The fixture runs no race weekend: the tile's button may not enter, and nothing happens.
    EXPECT_FALSE(raceWeekendEvent);
    EXPECT_FALSE(raceWeekendEnabled);
    EXPECT_EQ(raceWeekend.screen, "GameModeScreen");
    EXPECT_FALSE(raceWeekendStarts);
    EXPECT_EQ(homeAgain, "HomeScreen");
    EXPECT_EQ(homeShows, 1);
}

// The settings popup's consent blocks and badges, and its creator-code, season-replay, what's-new
// and web-store buttons: each shown
// as the game's flags, the creator-code model, the what's-new configuration and the web store's
// settings say, and each doing its job: the creator code opens its popup with the saved creator's
// code, the replay closes the settings and shows the season results as a replay.
TEST(HomeCompositionTest, TheSettingsExtraButtonsFollowTheGameAndAct) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-extras-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    bool reached = false;
    HomePopupsBoot(*fixture, data, [&](kiln::HeadlessHost& host) {
        reached = true;
        QuarnScreenManager* screens = Game::ScreenManager();
        QuarnScreenManager::OpenPopup(PopupNames::SettingsPopup);
        UISettingsPopup* settings = nullptr;
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return (settings = HomeOpenPopupOf<UISettingsPopup>(PopupNames::SettingsPopup)) != nullptr; }));
        const IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
        const auto on = [flags](FeatureFlagKey key) { return flags != nullptr && flags->IsFeatureEnabled(key); };
        const bool replay = on(FeatureFlagKey::ReplaySeasonChangeAnimButtonEnabled);
        EXPECT_EQ(settings->m_creatorCodeButton->GetGameObject().IsActiveSelf(), on(FeatureFlagKey::DevadCreatorRegistrationEnabled));
        EXPECT_EQ(settings->m_seasonReplayButton->GetGameObject().IsActiveSelf(), replay);
        // No what's-new configuration is authored for the program: the button stays hidden.
        EXPECT_FALSE(settings->m_whatsNewButton->GetGameObject().IsActiveSelf());
        EXPECT_EQ(settings->m_replayAndWhatsNewParent->IsActiveSelf(), replay);
        const auto* webStore = dynamic_cast<store::WebStoreManager*>(Game::WebStoreManager());
        EXPECT_EQ(settings->m_webStoreBlock->IsActiveSelf(), webStore != nullptr && webStore->UISettings().SettingsUIVisible);

        // The consent blocks follow the consent platform's age group; both badges show none, also
        // after a recount and after the return from the background (which asks for the recount).
        settings->SwitchToTab(SettingsTab::Management);
        const ConsentBlocks blocks = UISettingsPopup::CurrentConsentBlocks();
        const bool wanted[] = {blocks.zeroToTwelve, blocks.thirteenToFifteen, blocks.sixteenToSeventeen,
                               blocks.sixteenToSeventeenTracking, blocks.eighteenPlus};
        for (std::size_t i = 0; i < settings->m_consentBlocks.size(); ++i) {
            EXPECT_EQ(settings->m_consentBlocks[i]->IsActiveSelf(), wanted[i]) << settings->m_consentBlocks[i]->GetName();
        }
        int recounts = 0;
        RouterSubscription counts(EventRouter::Global(), EventRouter::Handler0([&recounts] { ++recounts; }),
                                  std::vector<EventValue>{QZEventCode::SupportCampaignCountChanged});
        for (QuarnText* badge : {settings->m_supportBadge, settings->m_accountDeletionBadge}) badge->GetGameObject().SetActive(true);
        EventRouter::Global().RouteEvent(QZEventCode::SupportCampaignCountChanged);
        settings->OnApplicationPause(true);
        EXPECT_EQ(recounts, 1) << "pausing asks for nothing";
        settings->OnApplicationPause(false);
        EXPECT_EQ(recounts, 2);
        for (QuarnText* badge : {settings->m_supportBadge, settings->m_accountDeletionBadge}) {
            EXPECT_FALSE(badge->GetGameObject().IsActiveSelf());
            EXPECT_EQ(badge->GetText(), "0");
        }

        // The creator code's state and popup follow the saved creator.
        auto* creatorCodes = dynamic_cast<store::DevadCreatorCodeManagerWrapper*>(Game::DevadCreatorCodeManager());
        ASSERT_NE(creatorCodes, nullptr);
        const std::shared_ptr<store::DevadModel> model = creatorCodes->GetDevadModel();
        const bool hasCode = model != nullptr && model->HasCreatorCode();
        EXPECT_EQ(settings->m_creatorCodeState->GetText(), hasCode ? (model->CurrentCreatorValid ? "ValidCode" : "InvalidCode") : "NoCode");
        settings->m_creatorCodeButton->onClick.Invoke();
        UIHomeCreatorCodePopup* creator = nullptr;
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return (creator = HomeOpenPopupOf<UIHomeCreatorCodePopup>(PopupNames::DevadPopup)) != nullptr; }));
        ASSERT_TRUE(creator->HasData());
        EXPECT_EQ(creator->Data()->code, hasCode ? model->CurrentCreator->Code() : std::string());
        EXPECT_EQ(creator->Data()->valid, hasCode && model->CurrentCreatorValid);
        EXPECT_EQ(creator->m_codeText->GetText(), creator->Data()->code);
        creator->m_closeButton->onClick.Invoke();
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return !screens->IsPopupOpen(PopupNames::DevadPopup); }));

        // The replay: the settings close and the season results show, opened as a replay.
        settings->m_seasonReplayButton->onClick.Invoke();
        EXPECT_TRUE(HomePopupsRunUntil(host, [&] {
            const QuarnScreenBase* current = screens->CurrentScreen();
            return !screens->IsPopupOpen(PopupNames::SettingsPopup) && current != nullptr &&
                   current->ScreenName() == ScreenNames::SeasonRefreshCompleteScreen && current->IsOpen();
        })) << out.str();
    }, out);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    EXPECT_TRUE(reached) << out.str();
}

}  // namespace
}  // namespace pitlune::client

// The creator-code popup from the settings against the fixture's creator codes: what the player
// types is filtered on the keyboard (blanks and an emoji vanish, case kept, at most 32), a blank
// code sends nothing, a code the server refuses shows the invalid-code block with the code kept
// (captured as a PNG), OK returns to the entry, the valid code is sent as typed and closes the
// popup and the loading popup; switching the creator codes off closes an open popup.

#include "platform/data/FeatureFlagsManager.h"
#include "testing/backend/FixtureSpinCreator.h"

#include <chrono>
#include <thread>

namespace pitlune::client {
namespace {

TEST(HomeCompositionTest, TheCreatorCodePopupAppliesATypedCodeOnTheServerAndClosesWhenSwitchedOff) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-creator-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    std::string error;
    std::optional<kiln::CaptureImage> image;
    bool reached = false, closedBySwitch = false;
    std::size_t requestsAfterBlank = 99;
    using State = store::UIDevadCreatorCodePopup::State;
    const auto devadRequests = [&fixture] { return fixture.RequestsTo("api/user/devad"); };
    HomePopupsBootAt(fixture.BaseUrl(), fixture.CaFile(), data / "client", [&](kiln::HeadlessHost& host) {
        reached = true;
        QuarnScreenManager* screens = Game::ScreenManager();
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        ASSERT_NE(flags, nullptr);
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::DevadCreatorRegistrationEnabled, true);
        QuarnScreenManager::OpenPopup(PopupNames::SettingsPopup);
        UISettingsPopup* settings = nullptr;
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return (settings = HomeOpenPopupOf<UISettingsPopup>(PopupNames::SettingsPopup)) != nullptr; }));
        ASSERT_TRUE(settings->m_creatorCodeButton->GetGameObject().IsActiveSelf()) << "the creator codes are on";
        settings->m_creatorCodeButton->onClick.Invoke();
        UIHomeCreatorCodePopup* popup = nullptr;
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return (popup = HomeOpenPopupOf<UIHomeCreatorCodePopup>(PopupNames::DevadPopup)) != nullptr; }));
        host.RunFrames(1, 30.0);
        ASSERT_NE(popup->Behaviour(), nullptr);
        EXPECT_EQ(popup->Behaviour()->CurrentState(), State::Entry);
        EXPECT_EQ(popup->m_placeholder->IsActiveSelf(), popup->Data()->code.empty());

        const auto typeOnKeyboard = [&](const std::string& typed) -> HeadlessTextKeyboard* {
            const std::size_t before = HomePlatformCalls::Get().textKeyboards.size();
            popup->m_inputButton->onClick.Invoke();
            if (HomePlatformCalls::Get().textKeyboards.size() != before + 1) return nullptr;
            HeadlessTextKeyboard* keyboard = HomePlatformCalls::Get().textKeyboards.back().get();
            keyboard->SetText(typed);
            host.RunFrames(1, 30.0);
            return keyboard;
        };

        // Blanks only: nothing is entered, confirming sends nothing and stays in the entry.
        HeadlessTextKeyboard* keyboard = typeOnKeyboard(" \t\n");
        ASSERT_NE(keyboard, nullptr);
        EXPECT_EQ(keyboard->CharacterLimit(), 32);
        EXPECT_EQ(popup->Behaviour()->EnteredCode(), "");
        EXPECT_TRUE(popup->m_placeholder->IsActiveSelf());
        popup->m_confirmButton->onClick.Invoke();
        EXPECT_FALSE(keyboard->Active()) << "confirming closes the keyboard";
        host.RunFrames(5, 30.0);
        requestsAfterBlank = devadRequests().size();
        EXPECT_EQ(popup->Behaviour()->CurrentState(), State::Entry);

        // A refused code: typed with a blank and an emoji, both filtered away as typed.
        keyboard = typeOnKeyboard("Wr ong\xF0\x9F\x9A\x97");
        ASSERT_NE(keyboard, nullptr);
        EXPECT_EQ(keyboard->Text(), "Wrong");
        EXPECT_EQ(popup->m_codeText->GetText(), "Wrong");
        EXPECT_FALSE(popup->m_placeholder->IsActiveSelf());
        popup->m_confirmButton->onClick.Invoke();
        EXPECT_TRUE(screens->IsPopupOpen(PopupNames::LoadingPopup)) << "the loading popup while the code is checked";
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] {
            return popup->Behaviour()->CurrentState() == State::InvalidCode;
        })) << out.str();
        host.RunFrames(2, 30.0);
        EXPECT_FALSE(screens->IsPopupOpen(PopupNames::LoadingPopup));
        EXPECT_TRUE(popup->m_invalidCodeBlock->IsActiveSelf());
        EXPECT_EQ(popup->m_codeText->GetText(), "Wrong") << "the code stays for correcting";
        std::filesystem::create_directories(data);
        const std::string file = (data / "DevadPopup.png").string();
        if (kiln::WritePng(host.Capture(), file, &error)) image = kiln::ReadPng(file, &error);
        popup->m_invalidCodeOkButton->onClick.Invoke();
        EXPECT_EQ(popup->Behaviour()->CurrentState(), State::Entry);
        EXPECT_FALSE(popup->m_invalidCodeBlock->IsActiveSelf());

        // The valid code, finished on the keyboard: sent as typed, the popup closes.
        keyboard = typeOnKeyboard(std::string(testing::kFixtureValidCreatorCode));
        ASSERT_NE(keyboard, nullptr);
        keyboard->SetStatus(store::ITouchScreenKeyboard::Status::Done);
        host.RunFrames(1, 30.0);
        popup->m_confirmButton->onClick.Invoke();
        EXPECT_TRUE(HomePopupsRunUntil(host, [&] {
            return !screens->IsPopupOpen(PopupNames::DevadPopup) && !screens->IsPopupOpen(PopupNames::LoadingPopup);
        })) << out.str();

        // Switched off while open: the popup closes by itself.
        settings->m_creatorCodeButton->onClick.Invoke();
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return HomeOpenPopupOf<UIHomeCreatorCodePopup>(PopupNames::DevadPopup) != nullptr; }));
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::DevadCreatorRegistrationEnabled, false);
        closedBySwitch = HomePopupsRunUntil(host, [&] { return !screens->IsPopupOpen(PopupNames::DevadPopup); });
        EXPECT_FALSE(settings->m_creatorCodeButton->GetGameObject().IsActiveSelf()) << "the open settings follow the switch";
    }, out);
    std::filesystem::remove_all(data);
    EXPECT_TRUE(reached) << out.str();
    EXPECT_EQ(requestsAfterBlank, 0u) << "a blank code is never sent";
    const std::vector<testing::RecordedRequest> sent = devadRequests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0].body.find("\"Wrong\""), std::string::npos) << sent[0].body;
    EXPECT_NE(sent[1].body.find("\"" + std::string(testing::kFixtureValidCreatorCode) + "\""), std::string::npos) << sent[1].body;
    EXPECT_TRUE(closedBySwitch);
    ASSERT_TRUE(image) << error;
    EXPECT_TRUE(HomeCapturedIs(*image, 0.06f, 0.5f, HomePopupColours::CreatorCode)) << "the backdrop across the middle";
    EXPECT_TRUE(HomeCapturedIs(*image, 0.15f, 0.5f, HomePopupColours::Danger)) << "the invalid-code block";
    EXPECT_TRUE(HomeCapturedIs(*image, 0.98f, 0.99f, HomeScreenColours::TopBar)) << "the home top bar above it";
}

}  // namespace
}  // namespace pitlune::client

// The what's-new flows in the booted program: the shipped flows read without refusals and their
// narrator lines are in the English table; the remote configuration's settings, given to the
// game's remote-config applier, choose a flow, and the settings popup's what's-new button follows
// them (shown only with ShowInSettingsMenu); its tap closes the settings and opens the chosen
// flow's info pages as opened from the settings, all of them with the close button, which stores
// nothing.

#include "app/game/GameRemoteConfigApplier.h"
#include "features/home/module/HomeWiring.h"
#include "features/home/popups/WhatsNewPopups.h"
#include "features/home/module/HomeRowTypes.h"

#include <fstream>

namespace pitlune::client {
namespace {

TEST(HomeCompositionTest, RemoteSettingsChooseAShippedWhatsNewFlowAndTheSettingsReopenItsPages) {
    std::string flowsText, flowsError;
    {
        std::ifstream file(DefaultWhatsNewFlowsFile());
        std::ostringstream text;
        text << file.rdbuf();
        flowsText = text.str();
    }
    const std::vector<WhatsNewPopupConfig> shipped = ReadWhatsNewFlows(flowsText, &flowsError);
    EXPECT_EQ(flowsError, "");
    ASSERT_FALSE(shipped.empty());
    for (const WhatsNewPopupConfig& flow : shipped) {
        EXPECT_EQ(static_cast<bool>(flow.InitialNadiraTextAnalyticsCallback), !flow.InitialNadiraTextLocKey.empty()) << flow.Id;
    }
    // A flow with an unknown popup or report name or without an id is refused by name; the others stay.
    std::string refusedError;
    const std::vector<WhatsNewPopupConfig> mixed = ReadWhatsNewFlows(
        R"({"m_configs":[{"Id":"Good","InfoPagesPopup":"SponsorTasksWhatsNewPopup","InitialNadiraTextAnalyticsCallback":"WhatsNewFlowStartedAnalytic",)"
        R"("FinalNadiraTextAnalyticsCallback":"WhatsNewFlowFinishedAnalytic"},{"Id":"Bad","InfoPagesPopup":"NoSuchPopup"},)"
        R"({"Id":"BadReport","InfoPagesPopup":"None","FinalNadiraTextAnalyticsCallback":"NoSuchReport"},)"
        R"({"InfoPagesPopup":"None"},{"Id":"NoPages","InitialNadiraTextLocKey":"None","InfoPagesPopup":"None","AnalyticsType":2}]})",
        &refusedError);
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_TRUE(mixed[0].InitialNadiraTextAnalyticsCallback && mixed[0].FinalNadiraTextAnalyticsCallback);
    EXPECT_EQ(mixed[1].InfoPagesPopup, PopupNames::None);
    EXPECT_EQ(mixed[1].InitialNadiraTextLocKey, "");
    EXPECT_FALSE(mixed[1].InitialNadiraTextAnalyticsCallback);
    EXPECT_EQ(mixed[1].AnalyticsType, FTUEAnalyticsType::CollectionMilestonesFTUE);
    EXPECT_EQ(refusedError, "flows left out: Bad, BadReport, (no id)");

    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-whatsnew-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    bool reached = false;
    std::vector<std::string> missingTexts;
    struct Case {
        const char* settings;
        bool buttonShown;
    };
    const Case cases[] = {
        {R"({"WhatsNewPopupSettings":{"ConfigId":"SponsorTasks","ShowInSettingsMenu":false}})", false},
        {R"({"WhatsNewPopupSettings":{"ConfigId":"SponsorTasks","ShowInSettingsMenu":true,)"
         R"("ReplacementFinalNadiraText":"WHATS_NEW_COLLECTION_MILESTONES_INTRO"}})", true},
    };
    std::vector<bool> shownByCase;
    std::string chosenId, finalLine;
    std::optional<WhatsNewPagesPopupData> opened;
    PopupNames openedName = PopupNames::None;
    bool settingsClosed = false, hiddenBeforeSettings = false;
    size_t reopenedPages = 0;
    bool pagesClosed = false, storedAfterReopening = true;
    std::optional<kiln::CaptureImage> pagesImage;
    std::string pagesError;
    HomePopupsBoot(*fixture, data, [&](kiln::HeadlessHost& host) {
        reached = true;
        for (const WhatsNewPopupConfig& flow : shipped) {
            for (const std::string& key : {flow.InitialNadiraTextLocKey, flow.FinalNadiraTextLocKey}) {
                if (!key.empty() && !Game::LocaliseKeyExists(key)) missingTexts.push_back(key);
            }
        }
        QuarnScreenManager* screens = Game::ScreenManager();
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        ASSERT_NE(flags, nullptr);
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::WhatsNewFlowEnabled, true);
        const auto openSettings = [&]() -> UISettingsPopup* {
            QuarnScreenManager::OpenPopup(PopupNames::SettingsPopup);
            UISettingsPopup* settings = nullptr;
            HomePopupsRunUntil(host, [&] { return (settings = HomeOpenPopupOf<UISettingsPopup>(PopupNames::SettingsPopup)) != nullptr; });
            return settings;
        };
        const auto closeSettings = [&] {
            screens->CloseAllPopups();
            HomePopupsRunUntil(host, [&] { return !screens->IsAnyPopupOpen(); });
        };
        UISettingsPopup* settings = openSettings();
        ASSERT_NE(settings, nullptr);
        hiddenBeforeSettings = !settings->m_whatsNewButton->GetGameObject().IsActiveSelf();
        closeSettings();
        GameRemoteConfigApplier* applier = Game::Instance()->RemoteConfigApplier();
        ASSERT_NE(applier, nullptr);
        for (const Case& c : cases) {
            applier->OnRemoteConfigReady(RemoteConfigData::Parse(c.settings));
            settings = openSettings();
            ASSERT_NE(settings, nullptr);
            shownByCase.push_back(settings->m_whatsNewButton->GetGameObject().IsActiveSelf());
            if (!c.buttonShown) closeSettings();
        }
        auto* row = dynamic_cast<WhatsNewRow*>(Game::WhatsNewPopupManager());
        ASSERT_NE(row, nullptr);
        if (row->Get().Config()) {
            chosenId = row->Get().Config()->Id;
            finalLine = row->Get().Config()->FinalNadiraTextLocKey;
        }
        RouterSubscription opens(EventRouter::Global(), EventRouter::Handler2([&](EventValue, const EventParameter& parameter) {
            const auto* array = std::any_cast<EventParameterArray>(&parameter);
            if (array == nullptr || array->size() < 2) return;
            const auto* name = std::any_cast<PopupNames>(&(*array)[0]);
            const auto* payload = std::any_cast<WhatsNewPagesPopupData>(&(*array)[1]);
            if (name == nullptr || payload == nullptr) return;
            openedName = *name;
            opened = *payload;
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
        settings->m_whatsNewButton->onClick.Invoke();
        settingsClosed = HomePopupsRunUntil(host, [&] { return !screens->IsPopupOpen(PopupNames::SettingsPopup); });

        // The reopened pages: all three, the close button offered, captured; closing them stores nothing.
        UIWhatsNewPagesPopup* pages = nullptr;
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] {
            return (pages = HomeOpenPopupOf<UIWhatsNewPagesPopup>(PopupNames::SponsorTasksWhatsNewPopup)) != nullptr;
        }));
        host.RunFrames(2, 30.0);
        reopenedPages = pages->ShownPages().size();
        std::filesystem::create_directories(data);
        const std::string file = (data / "SponsorTasksWhatsNewPopup.png").string();
        if (kiln::WritePng(host.Capture(), file, &pagesError)) pagesImage = kiln::ReadPng(file, &pagesError);
        pages->m_closePopupButton->onClick.Invoke();
        pagesClosed = HomePopupsRunUntil(host, [&] { return !screens->IsPopupOpen(PopupNames::SponsorTasksWhatsNewPopup); });
        storedAfterReopening = SaveManager::Current() != nullptr && SaveManager::Current()->HasSeenWhatsNewPopup("SponsorTasks");
    }, out);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reached) << out.str();
    EXPECT_TRUE(missingTexts.empty()) << missingTexts.front();
    EXPECT_TRUE(hiddenBeforeSettings) << "no flow chosen yet";
    ASSERT_EQ(shownByCase.size(), std::size(cases));
    for (std::size_t i = 0; i < shownByCase.size(); ++i) EXPECT_EQ(shownByCase[i], cases[i].buttonShown) << cases[i].settings;
    EXPECT_EQ(chosenId, "SponsorTasks");
    EXPECT_EQ(finalLine, "WHATS_NEW_COLLECTION_MILESTONES_INTRO") << "the remote replacement of the closing line";
    EXPECT_TRUE(settingsClosed);
    EXPECT_EQ(openedName, PopupNames::SponsorTasksWhatsNewPopup);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->OpenedFromSettingsWhatsNewButton);
    EXPECT_EQ(opened->AnalyticsType, FTUEAnalyticsType::None);
    EXPECT_EQ(reopenedPages, 3u);
    EXPECT_TRUE(pagesClosed);
    EXPECT_FALSE(storedAfterReopening) << "a reopening from the settings is not the flow";
    ASSERT_TRUE(pagesImage) << pagesError;
    EXPECT_TRUE(HomeCapturedIs(*pagesImage, 0.06f, 0.5f, HomePopupColours::WhatsNewPages)) << "the pages' backdrop";
    EXPECT_TRUE(HomeCapturedIs(*pagesImage, 0.5f, 0.32f, HomePopupColours::WhatsNewPage)) << "the first page";
    EXPECT_TRUE(HomeCapturedIs(*pagesImage, 0.86f, 0.905f, HomePopupColours::Danger)) << "the close button of a reopening";
}

}  // namespace
}  // namespace pitlune::client

// A paid name change in the booted program against the fixture's name rules: after the free
// change the server quotes its fee; a player short of it in hard currency gets the game's mini
// store for bucks, the popup stays in its confirmation and nothing is sent; with the fee held the
// same button renames the player on the server, which takes the fee.

#include "backend/sync/SessionState.h"
#include "testing/backend/FixtureNameChangeRoutes.h"

namespace pitlune::client {
namespace {

TEST(HomeCompositionTest, APaidNameChangeShortOfTheFeeOpensTheBucksMiniStoreAndSendsNothing) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-paidname-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    std::string player;
    bool reached = false, stayedInConfirmation = false, paidShown = false, finished = false;
    int miniStoresWhenShort = 0, miniStoresWhenHeld = 0;
    std::vector<store::UIMiniStorePopupBaseData> miniStoreOpenings;
    std::size_t changesWhenShort = 0;
    using State = EditPlayerNameFlow::State;
    HomePopupsBootAt(fixture.BaseUrl(), fixture.CaFile(), data / "client", [&](kiln::HeadlessHost& host) {
        reached = true;
        player = SaveManager::Current()->m_quarnId;
        int miniStores = 0;
        RouterSubscription opens(EventRouter::Global(), EventRouter::Handler2([&](EventValue, const EventParameter& parameter) {
            const PopupNames* name = std::any_cast<PopupNames>(&parameter);
            const auto* array = std::any_cast<EventParameterArray>(&parameter);
            if (array != nullptr && !array->empty()) name = std::any_cast<PopupNames>(&array->front());
            if (name == nullptr || *name != PopupNames::MiniStorePopupBucks) return;
            ++miniStores;
            // The payload: the fee short by what the player lacks, in cash.
            const auto record = array != nullptr && array->size() > 1 ? PayloadRecord<QuarnScreenData>((*array)[1]) : nullptr;
            const auto* opening = dynamic_cast<const rows::MiniStoreOpening*>(record.get());
            if (opening != nullptr) miniStoreOpenings.push_back(opening->Data);
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
        // Opens the popup, sends `name` and waits for the confirmation.
        const auto confirmationOf = [&](const std::string& name) -> UIEditPlayerNamePopup* {
            QuarnScreenManager::OpenPopup(PopupNames::EditPlayerNamePopup, std::make_shared<UIEditPlayerNamePopupData>("Racer"));
            UIEditPlayerNamePopup* popup = nullptr;
            if (!HomePopupsRunUntil(host, [&] { return (popup = HomeOpenPopupOf<UIEditPlayerNamePopup>(PopupNames::EditPlayerNamePopup)) != nullptr; })) return nullptr;
            popup->Behaviour()->SetInput(name);
            popup->m_enterNameButton->onClick.Invoke();
            const bool confirming = HomePopupsRunUntil(host, [&] {
                return popup->Behaviour()->CurrentState() == State::Confirmation;
            });
            host.RunFrames(1, 30.0);
            return confirming ? popup : nullptr;
        };
        const auto waitFinished = [&](UIEditPlayerNamePopup* popup) {
            return HomePopupsRunUntil(host, [&] {
                return popup->Behaviour()->CurrentState() == State::Finished;
            });
        };

        // The first change is free.
        UIEditPlayerNamePopup* popup = confirmationOf("Firstname");
        ASSERT_NE(popup, nullptr) << out.str();
        popup->m_confirmNameButtonFree->onClick.Invoke();
        ASSERT_TRUE(waitFinished(popup)) << out.str();
        popup->m_continueButton->onClick.Invoke();
        ASSERT_TRUE(HomePopupsRunUntil(host, [] { return HomeOpenPopupOf<UIEditPlayerNamePopup>(PopupNames::EditPlayerNamePopup) == nullptr; }));

        // The next one costs the fee (paid changes need game-currency purchasing on): one buck short of it.
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        ASSERT_NE(flags, nullptr);
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::InGameCurrencyPurchasingEnabled, true);
        SessionState* session = Game::BackendSessionState();
        ASSERT_NE(session, nullptr);
        session->PremiumCurrency = testing::FixtureNameChanges::kFee - 1;
        popup = confirmationOf("Secondname");
        ASSERT_NE(popup, nullptr) << out.str();
        paidShown = popup->m_confirmNameButtonPaid->GetGameObject().IsActiveSelf() && popup->Behaviour()->Fee() == testing::FixtureNameChanges::kFee;
        popup->m_confirmNameButtonPaid->onClick.Invoke();
        host.RunFrames(10, 30.0);
        miniStoresWhenShort = miniStores;
        stayedInConfirmation = popup->Behaviour()->CurrentState() == State::Confirmation;
        changesWhenShort = fixture.RequestsTo("api/game/changename").size();

        // With the fee held on both sides the same button renames the player.
        fixture.SetProfileValue(player, "hardCurrency", 100);
        session->PremiumCurrency = 100;
        popup->m_confirmNameButtonPaid->onClick.Invoke();
        finished = waitFinished(popup);
        miniStoresWhenHeld = miniStores - miniStoresWhenShort;
    }, out);
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reached) << out.str();
    EXPECT_TRUE(paidShown) << "the paid button with the server's fee";
    EXPECT_EQ(miniStoresWhenShort, 1);
    ASSERT_EQ(miniStoreOpenings.size(), 1u);
    EXPECT_EQ(miniStoreOpenings[0].missingAmount, 1) << "one short of the fee";
    EXPECT_EQ(miniStoreOpenings[0].triggerInfo.itemType, "NameChange");
    EXPECT_EQ(miniStoreOpenings[0].triggerInfo.currencyAmount, testing::FixtureNameChanges::kFee);
    EXPECT_TRUE(stayedInConfirmation);
    EXPECT_EQ(changesWhenShort, 1u) << "only the free change was sent";
    EXPECT_TRUE(finished) << out.str();
    EXPECT_EQ(miniStoresWhenHeld, 0);
    EXPECT_EQ(fixture.Profile(player).value("socialName", std::string()), "Secondname");
    EXPECT_EQ(fixture.Profile(player).value("hardCurrency", int64_t{0}), 100 - testing::FixtureNameChanges::kFee);
}

// The profile popup's statistics area in the booted program: another player's statistics come
// from the fixture's api/game/stats (scripted with medals and flags), the medal list makes its
// widgets as needed and keeps them for a player with fewer, the two tabs switch the blocks, the
// list is put back at its top one frame after the first statistics of the opening, and the next
// opening fetches again.
TEST(HomeCompositionTest, TheProfileStatisticsShowMedalsAndFlagsFromTheServerAndSnapOnceToTheTop) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const auto statsReply = [](int medals, int flags) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (int i = 0; i < medals; ++i) {
            list.push_back({{"grandPrixId", "gp-" + std::to_string(i)}, {"season", 40 + i}, {"difficulty", 1}, {"tier", i},
                            {"icon", "FLAG" + std::to_string(i)}, {"dateAwarded", "2026-05-01T10:00:00+00:00"}});
        }
        nlohmann::ordered_json stats{{"racesCompleted", 8}, {"racesWon", 1}, {"medals", list},
                                     {"flags", {{"highestFlags", flags * 2}, {"currentFlags", flags}}}};
        testing::ScriptedReply reply;
        reply.body = nlohmann::ordered_json{{"stats", stats}}.dump();
        return reply;
    };
    fixture.Script("api/game/stats", statsReply(3, 1250));
    fixture.Script("api/game/stats", statsReply(1, 7));
    fixture.Script("api/game/stats", statsReply(2, 9));
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-profile-stats-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    bool reached = false;
    const auto runUntil = [](kiln::HeadlessHost& host, const std::function<bool()>& done) { return HomePopupsRunUntil(host, done, 20.0); };
    HomePopupsBootAt(fixture.BaseUrl(), fixture.CaFile(), data / "client", [&](kiln::HeadlessHost& host) {
        reached = true;
        std::vector<PlayerProfileData> players(2);
        const char* ids[] = {"0b6d7c1e-2f3a-4b5c-8d9e-0f1a2b3c4d5e", "1c7e8d2f-3a4b-4c5d-9e0f-1a2b3c4d5e6f"};
        for (std::size_t i = 0; i < players.size(); ++i) {
            players[i].m_quarnId = base::Guid::Parse(ids[i]);
            players[i].m_displayName = "Rival " + std::to_string(i);
            players[i].m_region = "eu";
        }
        const auto open = [&] {
            QuarnScreenManager::OpenPopup(PopupNames::PlayerProfilePopup,
                                          std::make_shared<UIPlayerProfilePopupData>(0, players, PlayerProfilePopupState::OtherProfile));
        };
        open();
        UIPlayerProfilePopup* profile = nullptr;
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return (profile = HomeOpenPopupOf<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup)) != nullptr; }));
        ASSERT_TRUE(runUntil(host, [&] { return profile->Behaviour()->PlayerStats() != nullptr; })) << out.str();
        EXPECT_EQ(profile->StatsListSnaps(), 0) << "the snap waits a frame";
        host.RunFrames(2, 30.0);
        EXPECT_EQ(profile->StatsListSnaps(), 1);

        // No scores (no current race weekend): two tabs, the statistics block; the flags as integers.
        EXPECT_FALSE(HomeControlShown(profile->m_tabButtons[0]));
        EXPECT_TRUE(profile->m_statsBlock->IsActiveSelf());
        EXPECT_FALSE(profile->m_medalsBlock->IsActiveSelf());
        EXPECT_FALSE(profile->m_clubLogBlock->IsActiveSelf());
        EXPECT_FALSE(HomeControlShown(profile->m_clubLogButton)) << "not a member of the own club";
        EXPECT_EQ(profile->m_currentFlags->GetText(), "1250");
        EXPECT_EQ(profile->m_highestFlags->GetText(), "2500");
        ASSERT_EQ(profile->m_medalWidgets.size(), 3u);
        EXPECT_EQ(profile->m_medalWidgets[2]->FlagSprite(), "FLAG2") << "the third medal's flag";
        ASSERT_NE(profile->m_medalWidgets[2]->m_medalFlagImage.Get(), nullptr);
        EXPECT_TRUE(profile->m_medalWidgets[2]->m_medalFlagImage->GetGameObject().IsActiveSelf());

        // The medals tab, kept for the next player; one medal shows one of the three widgets.
        profile->m_tabButtons[2]->onClick.Invoke();
        EXPECT_TRUE(profile->m_medalsBlock->IsActiveSelf());
        EXPECT_FALSE(profile->m_statsBlock->IsActiveSelf());
        profile->m_nextButton->onClick.Invoke();
        ASSERT_TRUE(runUntil(host, [&] { return profile->m_currentFlags->GetText() == "7"; })) << out.str();
        host.RunFrames(2, 30.0);
        EXPECT_TRUE(profile->m_medalsBlock->IsActiveSelf());
        ASSERT_EQ(profile->m_medalWidgets.size(), 3u);
        EXPECT_TRUE(profile->m_medalWidgets[0]->GetGameObject().IsActiveSelf());
        EXPECT_FALSE(profile->m_medalWidgets[1]->GetGameObject().IsActiveSelf());
        EXPECT_EQ(profile->StatsListSnaps(), 1) << "only the opening's first statistics";
        profile->m_tabButtons[1]->onClick.Invoke();
        EXPECT_TRUE(profile->m_statsBlock->IsActiveSelf());

        // Closed and opened again: fetched again (the cache went with the close) and snapped again.
        QuarnScreenManager::ClosePopup(PopupNames::PlayerProfilePopup);
        ASSERT_TRUE(HomePopupsRunUntil(host, [] { return HomeOpenPopupOf<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup) == nullptr; }));
        open();
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return (profile = HomeOpenPopupOf<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup)) != nullptr; }));
        ASSERT_TRUE(runUntil(host, [&] { return profile->m_currentFlags->GetText() == "9"; })) << out.str();
        host.RunFrames(2, 30.0);
        EXPECT_GE(profile->StatsListSnaps(), 1);
    }, out);
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reached) << out.str();
    EXPECT_EQ(fixture.RequestsTo("api/game/stats").size(), 3u);
}

// The settings' consent, tracking and support buttons in the booted program: the tracking button
// asks the consent manager for the tracking dialog (answered by the program's scripted answer),
// each consent block's button runs the consent platform's dialog with the back button allowed and,
// with nothing changed on this machine, no restart prompt; the support button opens the FAQ once.
TEST(HomeCompositionTest, TheSettingsConsentTrackingAndSupportButtonsReachTheirDialogs) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-consent-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    bool reached = false;
    bool promptAfterConsent = true;
    int32_t faqs = -1;
    std::optional<DesktopSupportSdk::Shown> faqShown;
    HomePopupsBoot(*fixture, data, [&](kiln::HeadlessHost& host) {
        reached = true;
        QuarnScreenManager::OpenPopup(PopupNames::SettingsPopup);
        UISettingsPopup* settings = nullptr;
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return (settings = HomeOpenPopupOf<UISettingsPopup>(PopupNames::SettingsPopup)) != nullptr; }));
        settings->SwitchToTab(SettingsTab::Management);
        ASSERT_NE(settings->m_consentButtons[3], nullptr);
        EXPECT_EQ(settings->m_consentButtons[3]->GetGameObject().GetParent(), settings->m_consentBlocks[3]);
        settings->m_consentButtons[3]->onClick.Invoke();
        host.RunFrames(10, 30.0);
        for (std::size_t block : {0u, 4u}) settings->m_consentButtons[block]->onClick.Invoke();
        host.RunFrames(30, 30.0);
        promptAfterConsent = Game::ScreenManager()->IsPopupOpen(PopupNames::YesNoPopup);
        const int32_t before = HomePlatformCalls::Get().supportFaqs;
        settings->SwitchToTab(SettingsTab::Community);
        settings->m_supportButton->onClick.Invoke();
        faqs = HomePlatformCalls::Get().supportFaqs - before;
        IPlatformSocialServices* social = BootSetup::Get().services.social;
        const auto* desk = social != nullptr ? dynamic_cast<const SupportDesk*>(social->Support()) : nullptr;
        const DesktopSupportSdk* sdk = desk != nullptr ? desk->StandIn() : nullptr;
        if (sdk != nullptr && !sdk->ShownScreens().empty()) faqShown = sdk->ShownScreens().back();
    }, out);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reached) << out.str();
    const auto count = [](const std::string& log, const std::string& line) {
        std::size_t n = 0;
        for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
        return n;
    };
    // The game's log reaches the output with the run's end.
    EXPECT_EQ(count(out.str(), "Display ATT dialog has been requested from settings."), 1u);
    EXPECT_EQ(count(out.str(), "Display CMP dialog has been requested from settings."), 2u);
    EXPECT_FALSE(promptAfterConsent) << "nothing changed: no restart prompt";
    EXPECT_EQ(faqs, 1);
    // The desk's FAQ asked the game for fresh metadata: the player's support properties, read
    // from the booted game (his id and coins as the fixture's sync gave them).
    ASSERT_TRUE(faqShown.has_value()) << "the support desk showed no screen";
    EXPECT_EQ(faqShown->screen, "FAQs");
    ASSERT_TRUE(faqShown->config.contains("customMetadata")) << faqShown->config.dump();
    const auto& metadata = faqShown->config["customMetadata"];
    for (const char* key : {"ABGroup", "Bucks", "Coins", "Division", "QuarnID", "Version", "TotalSessionCount", "DaysSinceInstall"})
        EXPECT_TRUE(metadata.contains(key)) << key << " in " << metadata.dump();
    EXPECT_NE(metadata.value("QuarnID", std::string()), "") << metadata.dump();
}

}  // namespace
}  // namespace pitlune::client

// A what's-new flow started by the home screen's own chain in the booted program: with the flag
// on and the remote settings choosing the collection milestones flow (its closing line given by
// the remote settings) and a dynamic popup, the next arrival at home opens the narrator; its tap
// opens the flow's info pages, whose last page stores the flow as seen and brings the closing
// line; after it the dynamic popup's pages show and its close stores its id. Each pages popup is
// captured as a PNG with its page shown.

#include "features/ftue/Tutorials.h"
#include "features/home/module/HomeChainsRow.h"
#include "platform/data/FeatureFlagsManager.h"

namespace pitlune::client {
namespace {

TEST(HomeCompositionTest, TheHomeChainRunsAWhatsNewFlowToItsDynamicPopupAndThePagesAreCaptured) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-whatsnewflow-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    std::string error;
    std::vector<std::string> steps;  // what the test saw, in order
    std::optional<kiln::CaptureImage> pagesImage, dynamicImage;
    std::string firstNumber, lastNumber, dynamicNumber, dynamicButton, closingLine;
    bool seenAfterPages = false, seenBeforePages = true, dynamicSeen = false, inProgressAtEnd = true;
    int closedTriggers = 0;
    HomePopupsBoot(*fixture, data / "client", [&](kiln::HeadlessHost& host) {
        std::filesystem::create_directories(data);
        QuarnScreenManager* screens = Game::ScreenManager();
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        ASSERT_NE(flags, nullptr);
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::WhatsNewFlowEnabled, true);
        GameRemoteConfigApplier* applier = Game::Instance()->RemoteConfigApplier();
        ASSERT_NE(applier, nullptr);
        applier->OnRemoteConfigReady(RemoteConfigData::Parse(
            R"({"WhatsNewPopupSettings":{"ConfigId":"CollectionMilestones","ReplacementFinalNadiraText":"WHATS_NEW_SPONSOR_TASKS_OUTRO"},)"
            R"("WhatsNewDynamicPopupSettings":{"ConfigId":"SpringNews","PopupTitle":"WHATS_NEW_SPONSOR_TASKS_PAGE_1_TITLE",)"
            R"("TextsToDisplay":["WHATS_NEW_SPONSOR_TASKS_PAGE_1_TEXT","WHATS_NEW_SPONSOR_TASKS_PAGE_2_TEXT"]}})"));
        RouterSubscription triggers(EventRouter::Global(), EventRouter::Handler0([&closedTriggers] { ++closedTriggers; }),
                                    std::vector<EventValue>{Tutorials::TutorialTrigger::OnWhatsNewPopupClosed});
        const Save* save = SaveManager::Current();
        ASSERT_NE(save, nullptr);
        seenBeforePages = save->HasSeenWhatsNewPopup("CollectionMilestones");

        // Away and back: home's entrance runs the arrival chain, which finds the flow.
        QuarnScreenManager::GoToScreen(ScreenNames::GameModeScreen);
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] {
            const QuarnScreenBase* current = screens->CurrentScreen();
            return current != nullptr && current->ScreenName() == ScreenNames::GameModeScreen && current->IsOpen();
        }));
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        UIHomeWhatsNewNarratorPopup* narrator = nullptr;
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] {
            return (narrator = HomeOpenPopupOf<UIHomeWhatsNewNarratorPopup>(PopupNames::WhatsNewUpdatePopup)) != nullptr;
        })) << out.str();
        const auto* chains = Game::Instance()->GetGameObject().GetComponent<HomeScreenChains>();
        if (chains != nullptr && !chains->Log().empty()) steps.push_back(chains->Log().back());
        steps.push_back("narrator " + narrator->m_text->GetText());
        narrator->m_closeButton->onClick.Invoke();

        UIWhatsNewPagesPopup* pages = nullptr;
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] {
            return (pages = HomeOpenPopupOf<UIWhatsNewPagesPopup>(PopupNames::CollectionMilestonesWhatsNewPopup)) != nullptr &&
                   !screens->IsPopupOpen(PopupNames::WhatsNewUpdatePopup);
        }));
        steps.push_back("pages " + std::to_string(pages->ShownPages().size()));
        host.RunFrames(2, 30.0);
        firstNumber = pages->ShownPages().front().PageNumberLabel->GetText();
        const std::string pagesFile = (data / "CollectionMilestonesWhatsNewPopup.png").string();
        if (kiln::WritePng(host.Capture(), pagesFile, &error)) pagesImage = kiln::ReadPng(pagesFile, &error);
        pages->m_continueButton->onClick.Invoke();
        host.RunFrames(6, 30.0);
        lastNumber = pages->ShownPages().back().PageNumberLabel->GetText();
        pages->m_continueButton->onClick.Invoke();

        ASSERT_TRUE(HomePopupsRunUntil(host, [&] {
            return (narrator = HomeOpenPopupOf<UIHomeWhatsNewNarratorPopup>(PopupNames::WhatsNewUpdatePopup)) != nullptr;
        }));
        seenAfterPages = save->HasSeenWhatsNewPopup("CollectionMilestones");
        closingLine = narrator->m_text->GetText();
        steps.push_back("closing line");
        narrator->m_closeButton->onClick.Invoke();

        UIWhatsNewPagesDynamicPopup* dynamic = nullptr;
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] {
            return (dynamic = HomeOpenPopupOf<UIWhatsNewPagesDynamicPopup>(PopupNames::DynamicWhatsNewPopup)) != nullptr;
        })) << out.str();
        steps.push_back("dynamic " + std::to_string(dynamic->NumPages()));
        host.RunFrames(2, 30.0);
        dynamicNumber = dynamic->m_pageNumberLabel->GetText();
        dynamicButton = dynamic->m_continueButtonText->GetText();
        const std::string dynamicFile = (data / "DynamicWhatsNewPopup.png").string();
        if (kiln::WritePng(host.Capture(), dynamicFile, &error)) dynamicImage = kiln::ReadPng(dynamicFile, &error);
        dynamic->m_continueButton->onClick.Invoke();
        host.RunFrames(6, 30.0);
        dynamic->m_continueButton->onClick.Invoke();
        EXPECT_TRUE(HomePopupsRunUntil(host, [&] { return !screens->IsPopupOpen(PopupNames::DynamicWhatsNewPopup); }));
        host.RunFrames(2, 30.0);
        dynamicSeen = save->HasSeenWhatsNewPopup("SpringNews");
        auto* row = dynamic_cast<WhatsNewRow*>(Game::WhatsNewPopupManager());
        inProgressAtEnd = row == nullptr || row->Get().IsWhatsNewFlowInProgress();
    }, out);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);

    EXPECT_EQ(steps, (std::vector<std::string>{"arrival", "narrator Your collection now earns milestone rewards as it grows.", "pages 2",
                                               "closing line", "dynamic 2"}))
        << out.str();
    EXPECT_FALSE(seenBeforePages);
    EXPECT_EQ(firstNumber, "1/2");
    EXPECT_EQ(lastNumber, "2/2");
    EXPECT_TRUE(seenAfterPages) << "stored when the pages closed, before the closing line";
    EXPECT_EQ(closingLine, "Finish your sponsor tasks to earn extra rewards.");
    EXPECT_EQ(dynamicNumber, "1/2");
    EXPECT_EQ(dynamicButton, "Next");
    EXPECT_TRUE(dynamicSeen);
    EXPECT_FALSE(inProgressAtEnd);
    EXPECT_EQ(closedTriggers, 2) << "the info pages and the dynamic popup";

    ASSERT_TRUE(pagesImage) << error;
    EXPECT_TRUE(HomeCapturedIs(*pagesImage, 0.06f, 0.5f, HomePopupColours::WhatsNewPages)) << "the pages' backdrop";
    EXPECT_TRUE(HomeCapturedIs(*pagesImage, 0.5f, 0.32f, HomePopupColours::WhatsNewPage)) << "the shown page";
    EXPECT_TRUE(HomeCapturedIs(*pagesImage, 0.5f, 0.19f, HomePopupColours::Accept)) << "the continue button";
    EXPECT_TRUE(HomeCapturedIs(*pagesImage, 0.86f, 0.89f, HomePopupColours::WhatsNewPages)) << "no close button in a flow";
    EXPECT_TRUE(HomeCapturedIs(*pagesImage, 0.98f, 0.99f, HomeScreenColours::TopBar)) << "the home top bar above it";
    ASSERT_TRUE(dynamicImage) << error;
    EXPECT_TRUE(HomeCapturedIs(*dynamicImage, 0.06f, 0.5f, HomePopupColours::DynamicWhatsNew)) << "the dynamic popup's backdrop";
    EXPECT_TRUE(HomeCapturedIs(*dynamicImage, 0.5f, 0.32f, HomePopupColours::DynamicWhatsNewPage)) << "its page";
    EXPECT_TRUE(HomeCapturedIs(*dynamicImage, 0.5f, 0.19f, HomePopupColours::Accept)) << "its continue button";
}

}  // namespace
}  // namespace pitlune::client

// The closed-popup chain in the booted program hears a what's-new narrator's and the settings'
// close, and asks the game's club manager whether the player is in a club: the fixture's heavy
// player, in a club past the clubs' league requirement and with the clubs on, gets no
// clubs-unlock animation.

#include "features/clubs/IClubServices.h"

namespace pitlune::client {
namespace {

TEST(HomeCompositionTest, AClubMemberClosingAPopupGetsNoClubsUnlockAnimation) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-clubunlock-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    bool inClub = false, requirement = false, closed = false;
    std::vector<std::string> afterClose;
    std::string chainLines;
    bool settingsHeard = false;
    HomePopupsBoot(*fixture, data, [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        ASSERT_NE(flags, nullptr);
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::ClubsEnabled, true);
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] {
            const auto* clubs = dynamic_cast<const IClubStateProvider*>(Game::QZClubManager());
            return clubs != nullptr && clubs->IsUserInClub();
        })) << "the heavy player's club";
        inClub = true;
        const SessionState* session = Game::BackendSessionState();
        requirement = session != nullptr && session->HasReachedClubsLeagueRequirement();
        if (Save* save = SaveManager::Current()) save->m_hasOpenedClubsFirstTime = false;
        const auto* chains = Game::Instance()->GetGameObject().GetComponent<HomeScreenChains>();
        ASSERT_NE(chains, nullptr);
        WhatsNewNadiraPopupData line;
        line.TextLocKey = "GENERAL_BUTTON_OK";
        EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup,
                                         EventParameter(EventParameterArray{EventParameter(PopupNames::WhatsNewUpdatePopup), EventParameter(line)}));
        UIHomeWhatsNewNarratorPopup* narrator = nullptr;
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] {
            return (narrator = HomeOpenPopupOf<UIHomeWhatsNewNarratorPopup>(PopupNames::WhatsNewUpdatePopup)) != nullptr;
        }));
        narrator->m_closeButton->onClick.Invoke();
        closed = HomePopupsRunUntil(host, [&] { return !screens->IsAnyPopupOpen(); });
        host.RunFrames(2, 30.0);
        // The log keeps its last lines only: what follows the narrator's close.
        const std::vector<std::string>& log = chains->Log();
        const auto last = std::find(log.rbegin(), log.rend(), "closed WhatsNewUpdatePopup");
        if (last != log.rend()) afterClose.assign(last.base() - 1, log.end());
        // The settings popup's close is heard too.
        QuarnScreenManager::OpenPopup(PopupNames::SettingsPopup);
        UISettingsPopup* settings = nullptr;
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return (settings = HomeOpenPopupOf<UISettingsPopup>(PopupNames::SettingsPopup)) != nullptr; }));
        settings->Close();
        HomePopupsRunUntil(host, [&] { return !screens->IsAnyPopupOpen(); });
        settingsHeard = !log.empty() && log.back() == "closed SettingsPopup";
        for (const std::string& line : log) chainLines += line + "; ";
    }, out);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(inClub) << out.str();
    EXPECT_TRUE(requirement) << "the heavy player is past the clubs' league requirement";
    EXPECT_TRUE(closed);
    ASSERT_FALSE(afterClose.empty()) << "the chain hears the narrator's close: " << chainLines;
    EXPECT_TRUE(std::find(afterClose.begin(), afterClose.end(), "clubs unlock animation") == afterClose.end()) << chainLines;
    EXPECT_TRUE(settingsHeard) << chainLines;
}

}  // namespace
}  // namespace pitlune::client

// The home chains' neighbours in the booted program, for the heavy player at home: a popup
// closing while the legendary drivers' unlock is ready (and a driver of the season is legendary)
// shows the first-run overlay's blocker and,
// 3 s later, takes the player to the cards screen without it, whose drivers tab shows the
// legendary section and plays its unlock once, opening the unlock's onboarding popup; an arrival
// with an ended power-up
// opens the power-ups' expired popup with that power-up.

#include "features/collection/cards/CardManager.h"
#include "boot/TapPaths.h"
#include "features/collection/module/CardsScreenTabs.h"
#include "features/collection/powerups/PowerUpsManager.h"
#include "features/ftue/FTUEUI.h"
#include "features/ftue/module/FirstRunRow.h"
#include "wire/core/messages/LiveryRecords.h"

namespace pitlune::client {
namespace {

TEST(HomeCompositionTest, TheHomeChainsReachTheLegendaryDriversUnlockAndThePowerUpsExpiredPopup) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-neighbours-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    bool reached = false, legendaryDrivers = false, blockerShown = false, blockerCleared = false, seen = false;
    std::string screenAfterUnlock, chainLines, screenUnderOnboarding;
    bool unlockedOnboarding = false, legendarySection = false, onboardingAgain = true;
    std::string tabTaps = "not tapped";
    bool flagged = false, expiredOpened = false;
    std::vector<PowerUpType> expiredTypes;
    HomePopupsBoot(*fixture, data, [&](kiln::HeadlessHost& host) {
        reached = true;
        QuarnScreenManager* screens = Game::ScreenManager();
        SessionState* session = Game::BackendSessionState();
        auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
        ASSERT_NE(session, nullptr);
        ASSERT_NE(cards, nullptr);
        const auto* chains = Game::Instance()->GetGameObject().GetComponent<HomeScreenChains>();
        ASSERT_NE(chains, nullptr);
        const auto logText = [chains] {
            std::string text;
            for (const std::string& line : chains->Log()) text += line + "; ";
            return text;
        };

        // The legendary drivers' unlock on a popup's close. The fixture's content has no driver of
        // the player's season: its first driver becomes a legendary one of that season.
        for (const auto& driver : cards->Drivers()) {
            if (driver->Level != 1) continue;
            driver->Season = session->UserSeason;
            driver->CardRarity = Rarity::Legendary;
            break;
        }
        cards->OnSeasonChanged();
        legendaryDrivers = cards->LegendaryDriversExistForCurrentSeason();
        session->ReadyToShowLDUnlockFlow = true;
        QuarnScreenManager::OpenPopup(PopupNames::SettingsPopup);
        UISettingsPopup* settings = nullptr;
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return (settings = HomeOpenPopupOf<UISettingsPopup>(PopupNames::SettingsPopup)) != nullptr; }));
        settings->Close();
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return !screens->IsAnyPopupOpen(); }));
        host.RunFrames(2, 30.0);
        const FirstRunRow* firstRun = ComposedFirstRun();
        const FTUEUI* overlay = firstRun != nullptr ? firstRun->Overlay() : nullptr;
        blockerShown = overlay != nullptr && overlay->IsShowingInputBlockerOutsideFTUE;
        host.RunFrames(static_cast<int>(3.2 * 30.0), 30.0);
        overlay = firstRun != nullptr ? firstRun->Overlay() : nullptr;
        blockerCleared = overlay == nullptr || !overlay->IsShowingInputBlockerOutsideFTUE;
        seen = !session->ReadyToShowLDUnlockFlow;
        if (const QuarnScreenBase* current = screens->CurrentScreen()) screenAfterUnlock = UIEnumName(current->ScreenName());
        // The cards screen opened for the unlock: its drivers tab's legendary section, whose
        // unlock plays after its wait and opens the unlock's onboarding popup over the screen.
        unlockedOnboarding = HomePopupsRunUntil(host, [&] { return screens->IsPopupOpen(PopupNames::LegendaryDriversUnlockedOnboardingPopup); });
        if (const auto* drivers = dynamic_cast<const UICardsScreenListOverlay*>(screens->GetOverlay(OverlayNames::CardsScreenDriversOverlay)))
            legendarySection = drivers->LegendarySection();
        if (const QuarnScreenBase* current = screens->CurrentScreen()) screenUnderOnboarding = UIEnumName(current->ScreenName());
        screens->CloseAllPopups();
        HomePopupsRunUntil(host, [&] { return !screens->IsAnyPopupOpen(); });
        // The boosts tab, then the drivers tab again (the same screen's data): no second unlock.
        tabTaps = tappaths::TapPath(host, *screens, "CardsScreen/BoostsTabButton", 30.0) + tappaths::TapPath(host, *screens, "CardsScreen/DriversTabButton", 30.0);
        host.RunFrames(static_cast<int>(1.5 * 30.0), 30.0);
        onboardingAgain = screens->IsPopupOpen(PopupNames::LegendaryDriversUnlockedOnboardingPopup);

        // An ended power-up, answered by the next arrival.
        auto* powerUps = dynamic_cast<PowerUpsManager*>(Game::PowerUpsManager());
        ASSERT_NE(powerUps, nullptr);
        const RouterSubscription opens(EventRouter::Global(), EventRouter::Handler2([&](EventValue, const EventParameter& payload) {
            const auto* array = std::any_cast<EventParameterArray>(&payload);
            if (array == nullptr || array->size() < 2) return;
            const auto* name = std::any_cast<PopupNames>(&array->front());
            const auto* types = std::any_cast<std::vector<PowerUpType>>(&(*array)[1]);
            if (name != nullptr && *name == PopupNames::PowerUpExpiredPopUp && types != nullptr) expiredTypes = *types;
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
        const std::vector<std::shared_ptr<PowerUpEffectDTO>> effects{
            std::make_shared<PowerUpEffectDTO>(static_cast<int32_t>(PowerUpType::PowerUpCoins), Game::ServerTime().AddHours(1))};
        powerUps->ParsePowerUpEffects(effects, nullptr);
        powerUps->ExpireEffect(PowerUpType::PowerUpCoins);
        flagged = HomePopupsRunUntil(host, [&] { return powerUps->ShouldShowPopup(); });
        QuarnScreenManager::GoToScreen(ScreenNames::SpinnerScreen);
        host.RunFrames(5, 30.0);
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        expiredOpened = HomePopupsRunUntil(host, [&] { return screens->IsPopupOpen(PopupNames::PowerUpExpiredPopUp); });
        chainLines = logText();
    }, out);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reached) << out.str();
    ASSERT_TRUE(legendaryDrivers);
    EXPECT_TRUE(blockerShown) << chainLines;
    EXPECT_TRUE(blockerCleared);
    EXPECT_TRUE(seen);
    EXPECT_EQ(screenAfterUnlock, "CardsScreen") << chainLines;
    EXPECT_NE(chainLines.find("closed SettingsPopup; legendary drivers blocker; went to CardsScreen"), std::string::npos) << chainLines;
    EXPECT_TRUE(unlockedOnboarding) << "the unlock's onboarding popup opens over the cards screen";
    EXPECT_EQ(screenUnderOnboarding, "CardsScreen");
    EXPECT_TRUE(legendarySection) << "the drivers tab shows its legendary section for the unlock";
    EXPECT_EQ(tabTaps, "");
    EXPECT_FALSE(onboardingAgain) << "the unlock plays once for the screen's opening";
    EXPECT_TRUE(flagged);
    EXPECT_TRUE(expiredOpened) << chainLines;
    EXPECT_EQ(expiredTypes, std::vector<PowerUpType>{PowerUpType::PowerUpCoins});
    EXPECT_NE(chainLines.find("power-ups expired"), std::string::npos) << chainLines;
}

}  // namespace
}  // namespace pitlune::client

// The own profile's sign-in block while the popup is open, in the booted program on the fixture:
// the social sign-in links the account through the account linker and the fixture's association
// (its tokens then name the network, so the account reads as linked and the block drops its free
// crate); a later sign-in of the linked network closes the loading popup of that sign-in, one of
// a network not linked does not, and once the popup has closed no sign-in closes it.

#include "backend/rest/LoginManager.h"
#include "backend/rest/QuarnBackend.h"
#include "backend/rest/QuarnSocial.h"
#include "backend/rest/testing/ScriptedSocialProvider.h"
#include "features/platform_services/module/PlatformRowTypes.h"

namespace pitlune::client {
namespace {

TEST(HomeCompositionTest, TheOwnProfilesSignInBlockFollowsTheLinkAndALinkedSignInEndsItsLoading) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-signin-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    bool reached = false, linkedBefore = true, linkedAfter = false, crateBefore = false, crateAfter = true;
    bool loadingAfterOtherNetwork = false, loadingAfterLinkedSignIn = true, loadingAfterClose = false;
    HomePopupsBootAt(fixture.BaseUrl(), fixture.CaFile(), data / "client", [&](kiln::HeadlessHost& host) {
        reached = true;
        using Provider = QuarnSocial::ESocialProvider;
        auto network = std::make_shared<testing::ScriptedSocialProvider>(Provider::k_eFacebook, "social-token-home-signin", "social-id-home");
        network->Script(testing::ScriptedSignIn::Outcome::Success);
        QuarnSocial::SocialFacade& social = QuarnSocial::SocialFacade::Get();
        social.AddProvider(network);
        const QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
        ASSERT_NE(backend, nullptr);
        const auto loadingOpen = [] {
            const QuarnScreenManager* screens = Game::ScreenManager();
            return screens != nullptr && screens->IsPopupOpen(PopupNames::LoadingPopup);
        };

        QuarnScreenManager::OpenPopup(PopupNames::PlayerProfilePopup,
                                      std::make_shared<UIPlayerProfilePopupData>(0, std::vector<PlayerProfileData>{OwnPlayerProfileData()},
                                                                                 PlayerProfilePopupState::PlayersProfile));
        UIPlayerProfilePopup* profile = nullptr;
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return (profile = HomeOpenPopupOf<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup)) != nullptr; }));
        linkedBefore = backend->CheckAssociation(Provider::k_eFacebook);
        crateBefore = profile->m_freeCrateMarkers[0]->IsActiveSelf();

        // The sign-in the linker starts (as the settings' account popup does): the boot's
        // games-services sign-in was refused on this device, which ended the linker's boot-time
        // listening, so a bare sign-in would link nothing. The linker associates the account on
        // the fixture.
        auto* linker = dynamic_cast<AccountLinkerRow*>(Game::AccountLinker());
        ASSERT_NE(linker, nullptr);
        linker->Get().StartAssociateWithUI(Provider::k_eFacebook);
        linkedAfter = static_cast<bool>(HomePopupsRunUntil(host, [&] { return backend->CheckAssociation(Provider::k_eFacebook); }));
        // The link's success popup, when the linker claims the link's reward, is closed here.
        if (HomePopupsRunUntil(host, [&] { return HomeOpenPopupOf<UISocialLoginPopup>(PopupNames::SocialLoginPopup) != nullptr; }, 5.0)) {
            QuarnScreenManager::ClosePopup(PopupNames::SocialLoginPopup);
        }
        ASSERT_TRUE(HomePopupsRunUntil(host, [] { return HomeOpenPopupOf<UISocialLoginPopup>(PopupNames::SocialLoginPopup) == nullptr; }));
        ASSERT_TRUE(HomeOpenPopupOf<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup) != nullptr);
        host.RunFrames(1, 30.0);
        crateAfter = profile->m_freeCrateMarkers[0]->IsActiveSelf();

        // Signing in again while a loading popup waits: a network not linked leaves it, the
        // linked one ends it.
        QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
        ASSERT_TRUE(HomePopupsRunUntil(host, loadingOpen));
        social.NetworkLogInSuccess.Invoke(Provider::k_eApple);
        host.RunFrames(3, 30.0);
        loadingAfterOtherNetwork = loadingOpen();
        social.NetworkLogInSuccess.Invoke(Provider::k_eFacebook);
        loadingAfterLinkedSignIn = !static_cast<bool>(HomePopupsRunUntil(host, [&] { return !loadingOpen(); }, 2.0));

        // The popup closed: its sign-in subscriptions went with it.
        QuarnScreenManager::ClosePopup(PopupNames::PlayerProfilePopup);
        ASSERT_TRUE(HomePopupsRunUntil(host, [] { return HomeOpenPopupOf<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup) == nullptr; }));
        QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
        ASSERT_TRUE(HomePopupsRunUntil(host, loadingOpen));
        social.NetworkLogInSuccess.Invoke(Provider::k_eFacebook);
        host.RunFrames(3, 30.0);
        loadingAfterClose = loadingOpen();
        QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
        host.RunFrames(2, 30.0);
    }, out);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reached) << out.str();
    EXPECT_FALSE(linkedBefore);
    EXPECT_TRUE(crateBefore) << "the block offers its free crate while not linked";
    EXPECT_TRUE(linkedAfter) << "the fixture's token after the association names the network";
    EXPECT_FALSE(crateAfter) << "the block follows the link";
    EXPECT_TRUE(loadingAfterOtherNetwork) << "a sign-in of a network not linked leaves the loading popup";
    EXPECT_FALSE(loadingAfterLinkedSignIn) << "the linked network's sign-in ends the loading popup";
    EXPECT_TRUE(loadingAfterClose) << "no sign-in subscription outlives the popup";
    EXPECT_EQ(out.str().find("social-token-home-signin"), std::string::npos) << "the social token is in no output line";
}

}  // namespace
}  // namespace pitlune::client

// An invitation from another player's profile on the fixture, by the status of the server's
// answer: each refusal shows its own notice (the statuses without one the generic failure), the
// loading popup closing with it; an answer that never comes ends after the limit of 35 s in the
// generic failure notice, not before.

#include "features/clubs/module/ClubUiRow.h"
#include "features/clubs/core/ClubReplies.h"
#include "features/clubs/game/QZClubManager.h"
#include "testing/backend/FixtureClubRest.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"

namespace pitlune::client {
namespace {

TEST(HomeCompositionTest, AnInvitationsRefusalsShowTheirNoticesAndALostAnswerEndsAtTheLimit) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::optional<testing::FixtureClubRest::Club> sample = testing::FixtureClubRest::SampleClub();
    ASSERT_TRUE(sample.has_value());
    // The fixture's player ids are no GUIDs: the game's club manager knows the player by the
    // empty id, here the club's captain.
    testing::FixtureClubRest::Latest()->AddMember(sample->clubId, {base::Guid().ToString(), "Me", 2, 0, false});
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-home-invite-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    struct Case {
        Quarn::Clubs::ClubInviteStatus status;
        const char* title;  // the notice's
    };
    using Status = Quarn::Clubs::ClubInviteStatus;
    const Case cases[] = {
        {Status::InsufficientRights, "Not allowed"},
        {Status::CandidateIsAlreadyInDifferentClub, "Invite failed"},
        {Status::MessageAlreadyExists, "Already sent"},
        {Status::IneligibleToJoin, "Not eligible"},
        {Status::ClosedClub, "Invite failed"},
    };
    std::ostringstream out;
    bool reached = false, loadingDuringWait = false, noticeBeforeLimit = true, noticeAfterLimit = false, loadingAfterLimit = true;
    double limitSeconds = 0.0;
    std::vector<std::string> titles, lostTitles;
    std::vector<bool> loadingClosed;
    HomePopupsBootAt(fixture.BaseUrl(), fixture.CaFile(), data / "client", [&](kiln::HeadlessHost& host) {
        OpenClubsScreen();
        const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return clubs != nullptr && clubs->IsUserInClub() && clubs->UserClubMemberData() != nullptr; },
                                       20.0));
        PlayerProfileData invitee(base::Guid::Parse("3c1e5a7b-9d2f-4b6a-8c0e-1f3a5b7c9d2e"), "Invitee", "", "", "", "");
        QuarnScreenManager::OpenPopup(PopupNames::PlayerProfilePopup,
                                      std::make_shared<UIPlayerProfilePopupData>(0, std::vector<PlayerProfileData>{invitee},
                                                                                 PlayerProfilePopupState::OtherProfile));
        UIPlayerProfilePopup* profile = nullptr;
        ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return (profile = HomeOpenPopupOf<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup)) != nullptr; }));
        host.RunFrames(2, 30.0);
        ASSERT_TRUE(profile->m_inviteButton->GetGameObject().IsActiveSelf()) << "a captain may invite";
        reached = true;
        std::vector<std::string>* heard = &titles;
        RouterSubscription notices(EventRouter::Global(), EventRouter::Handler2([&heard](EventValue, const EventParameter& payload) {
                                       const auto* opened = std::any_cast<EventParameterArray>(&payload);
                                       if (opened == nullptr || opened->size() < 2) return;
                                       const auto* name = std::any_cast<PopupNames>(&(*opened)[0]);
                                       if (name == nullptr || *name != PopupNames::YesNoPopup) return;
                                       if (const auto notice = PayloadRecord<QuarnPopupData>((*opened)[1])) heard->push_back(notice->m_title);
                                   }),
                                   std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
        const auto popupOpen = [](PopupNames name) { return Game::ScreenManager()->IsPopupOpen(name); };
        for (const Case& c : cases) {
            testing::ScriptedReply answer;
            answer.body = nlohmann::json{{"clubInviteStatus", static_cast<int32_t>(c.status)},
                                         {"nextSessionNonce", testing::FixtureBackend::MakeNonce()}}
                              .dump();
            fixture.ScriptTimes("api/game/clubs/invite", 1, answer);
            profile->m_inviteButton->onClick.Invoke();
            ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return popupOpen(PopupNames::YesNoPopup); })) << c.title;
            loadingClosed.push_back(static_cast<bool>(HomePopupsRunUntil(host, [&] { return !popupOpen(PopupNames::LoadingPopup); })));
            QuarnScreenManager::ClosePopup(PopupNames::YesNoPopup);
            ASSERT_TRUE(HomePopupsRunUntil(host, [&] { return !popupOpen(PopupNames::YesNoPopup); }));
        }

        // The answer never comes (held at the fixture, the REST client's retries after its time-out
        // too): game time runs on past a short real wait.
        testing::ScriptedReply lost;
        lost.hold = true;
        fixture.ScriptTimes("api/game/clubs/invite", 4, lost);
        heard = &lostTitles;
        const double start = host.GetEngine().GetTime().GetTimeAsDouble();
        profile->m_inviteButton->onClick.Invoke();
        boot_rig::FrameBudget waiting;
        waiting.gameSeconds = 34.0;
        waiting.holdSeconds = 0.5;
        boot_rig::RunUntil(host, [&] { return popupOpen(PopupNames::YesNoPopup); }, waiting);
        noticeBeforeLimit = popupOpen(PopupNames::YesNoPopup);
        loadingDuringWait = popupOpen(PopupNames::LoadingPopup);
        boot_rig::FrameBudget past = waiting;
        past.gameSeconds = 5.0;
        noticeAfterLimit = static_cast<bool>(boot_rig::RunUntil(host, [&] { return popupOpen(PopupNames::YesNoPopup); }, past));
        limitSeconds = host.GetEngine().GetTime().GetTimeAsDouble() - start;
        loadingAfterLimit = !static_cast<bool>(HomePopupsRunUntil(host, [&] { return !popupOpen(PopupNames::LoadingPopup); }));
        fixture.ReleaseHeld();
        QuarnScreenManager::ClosePopup(PopupNames::YesNoPopup);
        host.RunFrames(2, 30.0);
    }, out);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reached) << out.str();
    std::vector<std::string> expected;
    for (const Case& c : cases) expected.push_back(c.title);
    EXPECT_EQ(titles, expected) << out.str();
    EXPECT_EQ(loadingClosed, std::vector<bool>(std::size(cases), true)) << "each notice replaces the loading popup";
    EXPECT_FALSE(noticeBeforeLimit) << "no notice within 34 s";
    EXPECT_TRUE(loadingDuringWait) << "the loading popup waits";
    EXPECT_TRUE(noticeAfterLimit) << "the limit ends the wait";
    EXPECT_GE(limitSeconds, 34.9);
    EXPECT_LE(limitSeconds, 36.0);
    EXPECT_EQ(lostTitles, std::vector<std::string>{"Invite failed"});
    EXPECT_FALSE(loadingAfterLimit) << "and closes the loading popup";
}

}  // namespace
}  // namespace pitlune::client
