// The profile popup's player blocks and statistics list, a club member's profile opened from the
// clubs screen's member rows, and the social-network account settings popup's linking, in the
// booted program on the virtual clock against the fixture backend.

#include "app/QZEventCode.h"
#include "boot/HeadlessClientScene.h"
#include "boot/TapPaths.h"
#include "app/game/Game.h"
#include "app/game/GameSetup.h"
#include "app/game/ProfilePictureCache.h"
#include "features/home/module/AccountSettingsPopup.h"
#include "apps/pitlune-client/ClientRun.h"
#include "features/home/module/HomePopups.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/RichLabelInk.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/rest/QuarnSocial.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Png.h"
#include "engine/ui/Selectable.h"
#include "features/clubs/module/ClubUiRow.h"
#include "features/clubs/ui/ClubsScreen.h"
#include "features/home/widgets/ProfileWidgets.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureClubRest.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace pitlune::client {
namespace {

// One boot of the program on the fixture with its data in a fresh folder; `play` runs at the
// first screen on the virtual clock.
void ProfileCompositionBoot(testing::FixtureBackend& fixture, const std::string& name,
                            const std::function<void(kiln::HeadlessHost&)>& play, std::ostringstream& out) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-profile-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options;
    options.client.dataFolder = (data / "client").string();
    options.client.textsFolder = DefaultTextsFolder();
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        play(host);
        return ClientPlay{};
    };
    std::ostringstream err;
    RunComposedClient(options.client, parties, out, err);
    out << err.str();
    std::filesystem::remove_all(data);
}

boot_rig::FramesRun ProfileCompositionRunUntil(kiln::HeadlessHost& host, const std::function<bool()>& done) {
    return boot_rig::RunUntil(host, done, {.gameSeconds = 20.0});
}

template <typename T>
T* ProfileCompositionOpen(PopupNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr || !screens->IsPopupOpen(name)) return nullptr;
    auto* popup = dynamic_cast<T*>(screens->GetPopup(name));
    return popup != nullptr && popup->IsOpen() ? popup : nullptr;
}

testing::ScriptedReply ProfileCompositionStats(int32_t racesCompleted) {
    nlohmann::ordered_json stats{{"racesCompleted", racesCompleted}, {"racesWon", 1}, {"collectedSoftCurrency", 1500},
                                 {"flags", {{"highestFlags", 40}, {"currentFlags", 12}}}};
    testing::ScriptedReply reply;
    reply.body = nlohmann::ordered_json{{"stats", stats}}.dump();
    return reply;
}

// The shown rows of the statistics list: label and value of each active row, top to bottom.
std::vector<std::pair<std::string, std::string>> ProfileCompositionRows(const UIPlayerProfilePopup& popup) {
    std::vector<std::pair<std::string, std::string>> rows;
    if (popup.m_statsList == nullptr) return rows;
    for (QZScrollRectItem* item : popup.m_statsList->Items()) {
        auto* row = dynamic_cast<UIPlayerProfileStatScrollItem*>(item);
        if (row == nullptr || !row->GetGameObject().IsActiveSelf()) continue;
        rows.emplace_back(row->m_nameLabel->GetText(), row->m_valueLabel->GetText());
    }
    return rows;
}

// The captured pixel at (x, y), fractions of the screen from the bottom left, is `colour`.
bool ProfileCompositionCapturedIs(const kiln::CaptureImage& image, float x, float y, kiln::Color colour) {
    const kiln::Color32 at = image.At(static_cast<int>(x * static_cast<float>(image.width)),
                                      static_cast<int>((1.0f - y) * static_cast<float>(image.height)));
    const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    return std::abs(at.r - channel(colour.r)) <= 2 && std::abs(at.g - channel(colour.g)) <= 2 && std::abs(at.b - channel(colour.b)) <= 2;
}

kiln::Color ProfileCompositionColour(const clubs_ui::BadgeColor& c) { return kiln::Color{c.r, c.g, c.b, c.a}; }

// The own profile shows the player block (name, no club) and follows the player's new name;
// another player's profile shows the statistics as twelve scroll items filled from the
// fixture's reply, the club's name and the badge drawn from the game's palette, and asks the
// game's picture cache for the picture; a member of the own club shows the club member's block
// with the member's role.
TEST(ProfileCompositionTest, TheProfilePopupShowsThePlayersBlockTheClubBadgeAndTheStatisticsAsScrollItems) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.Script("api/game/stats", ProfileCompositionStats(1234));
    std::ostringstream out;
    bool reached = false;
    ProfileCompositionBoot(fixture, "popup", [&](kiln::HeadlessHost& host) {
        reached = true;
        QuarnScreenManager::OpenPopup(PopupNames::PlayerProfilePopup,
                                      std::make_shared<UIPlayerProfilePopupData>(0, std::vector<PlayerProfileData>{OwnPlayerProfileData()},
                                                                                 PlayerProfilePopupState::PlayersProfile));
        UIPlayerProfilePopup* profile = nullptr;
        ASSERT_TRUE(ProfileCompositionRunUntil(host, [&] { return (profile = ProfileCompositionOpen<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup)) != nullptr; }));
        host.RunFrames(2, 30.0);
        ASSERT_NE(profile->m_playerInfo, nullptr);
        EXPECT_TRUE(profile->m_playerInfo->GetGameObject().IsActiveSelf());
        EXPECT_FALSE(profile->m_clubMemberInfo->GetGameObject().IsActiveSelf());
        EXPECT_EQ(profile->m_playerInfo->m_playerNameWidget->m_nameText->GetText(), Game::PlayerProfile()->UserName());
        EXPECT_FALSE(profile->m_playerInfo->m_clubBlock->IsActiveSelf()) << "the player is in no club";
        // The picture: no social id, so the default image with the frame, through the picture widget.
        EXPECT_EQ(profile->m_playerInfo->m_profilePicture->ProfileType(), PlayerProfileType::ScoreEntry);
        EXPECT_TRUE(ProfileCompositionRows(*profile).empty()) << "the fixture's player id is no GUID: no statistics asked";
        // A new name of the player (as a reply carrying the user profile brings it) reaches the
        // open own profile with the profile's change.
        Game::PlayerProfile()->SetUserName("Renamed Racer");
        EventRouter::Global().RouteEvent(QZEventCode::ProfileDataChanged);
        host.RunFrames(2, 30.0);
        ASSERT_NE(profile->Behaviour()->SelectedProfile(), nullptr);
        EXPECT_EQ(profile->Behaviour()->SelectedProfile()->m_displayName, "Renamed Racer");
        EXPECT_EQ(profile->m_playerInfo->m_playerNameWidget->m_nameText->GetText(), "Renamed Racer");
        QuarnScreenManager::ClosePopup(PopupNames::PlayerProfilePopup);
        ASSERT_TRUE(ProfileCompositionRunUntil(host, [] { return ProfileCompositionOpen<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup) == nullptr; }));

        // Another player in a club: the club's name and its badge in the palette's colours.
        const clubs_ui::ClubBadgePalette* palette = GameClubBadgePalette();
        ASSERT_NE(palette, nullptr) << "the program reads the club badge palette";
        PlayerProfileData other;
        other.m_quarnId = base::Guid::Parse("1c7e8d2f-3a4b-4c5d-9e0f-1a2b3c4d5e6f");
        other.m_displayName = "Club Racer";
        other.m_socialId = "social-club-racer";
        other.m_region = "eu";
        const QZ::Clubs::QZClubBadge badge(1, 2, 0, 1, 1);
        other.m_clubData = PlayerProfileData::ClubData{"The Pit Crew", QZClubRole::Captain, ClubMemberOnlineStateObject::Unknown, badge};
        QuarnScreenManager::OpenPopup(PopupNames::PlayerProfilePopup,
                                      std::make_shared<UIPlayerProfilePopupData>(0, std::vector<PlayerProfileData>{other},
                                                                                 PlayerProfilePopupState::OtherProfile));
        ASSERT_TRUE(ProfileCompositionRunUntil(host, [&] { return (profile = ProfileCompositionOpen<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup)) != nullptr; }));
        ASSERT_TRUE(ProfileCompositionRunUntil(host, [&] { return profile->Behaviour()->PlayerStats() != nullptr; })) << out.str();
        host.RunFrames(2, 30.0);
        // The twelve rows spawned as scroll items, each filled from the reply with its label.
        ASSERT_EQ(profile->m_statsList->Items().size(), 12u);
        const auto rows = ProfileCompositionRows(*profile);
        ASSERT_EQ(rows.size(), 12u);
        EXPECT_EQ(rows[0].second, "<sprite=0> 1.5K");
        EXPECT_EQ(rows[1].second, "1,234");
        // The coins row draws the coin icon, then "1.5K": five marks, the first a filled square,
        // where the tag printed as letters makes more than ten.
        const auto* coinsRow = dynamic_cast<UIPlayerProfileStatScrollItem*>(profile->m_statsList->Items().front());
        ASSERT_NE(coinsRow, nullptr);
        host.RunFrames(2, 30.0);
        const rendered::RichLabelInk coinsInk = rendered::ReadRichLabelInk(host, *coinsRow->m_valueLabel);
        EXPECT_EQ(coinsInk.characters, 5);
        EXPECT_TRUE(coinsInk.FirstIsSquare()) << coinsInk.firstWidth << "x" << coinsInk.firstHeight << " filled " << coinsInk.firstFill;
        for (const auto& [name, value] : rows) EXPECT_FALSE(name.empty()) << value;
        const PlayerInfoWidget& info = *profile->m_playerInfo;
        EXPECT_EQ(info.m_playerNameWidget->m_nameText->GetText(), "Club Racer");
        EXPECT_TRUE(info.m_clubBlock->IsActiveSelf());
        EXPECT_EQ(info.m_clubName->GetText(), "The Pit Crew");
        const clubs_ui::ClubBadgePalette::BadgeDisplayData look = palette->GetDisplayData(badge);
        EXPECT_EQ(info.m_clubBadge->m_background->GetColor(), ProfileCompositionColour(look.BackgroundColor));
        EXPECT_EQ(info.m_clubBadge->m_backgroundOutline->GetColor(), ProfileCompositionColour(look.OutlineColor));
        EXPECT_EQ(info.m_clubBadge->m_foregroundFront->GetColor(), ProfileCompositionColour(look.ForegroundColor));
        // The picture asked of the game's picture cache, which has no social network here: the
        // widget's continuation shows the default image.
        EXPECT_FALSE(Game::Instance()->ProfilePictures()->IsFetching("social-club-racer"));
        QuarnScreenManager::ClosePopup(PopupNames::PlayerProfilePopup);
        ASSERT_TRUE(ProfileCompositionRunUntil(host, [] { return ProfileCompositionOpen<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup) == nullptr; }));

        // A member of the own club (no region: no statistics asked): the club member's block with
        // the captain's tag alone.
        other.m_region.clear();
        QuarnScreenManager::OpenPopup(PopupNames::PlayerProfilePopup,
                                      std::make_shared<UIPlayerProfilePopupData>(0, std::vector<PlayerProfileData>{other},
                                                                                 PlayerProfilePopupState::PlayersClubMembers));
        ASSERT_TRUE(ProfileCompositionRunUntil(host, [&] { return (profile = ProfileCompositionOpen<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup)) != nullptr; }));
        host.RunFrames(2, 30.0);
        const ClubMemberInfoWidget& member = *profile->m_clubMemberInfo;
        EXPECT_TRUE(member.GetGameObject().IsActiveSelf());
        EXPECT_FALSE(profile->m_playerInfo->GetGameObject().IsActiveSelf());
        EXPECT_EQ(member.m_playerNameWidget->m_nameText->GetText(), "Club Racer");
        EXPECT_TRUE(member.m_roleWidget->m_captainTag->IsActiveSelf());
        EXPECT_FALSE(member.m_roleWidget->m_memberTag->IsActiveSelf());
        EXPECT_FALSE(member.m_roleWidget->m_presidentTag->IsActiveSelf());
    }, out);
    EXPECT_TRUE(reached) << out.str();
    EXPECT_EQ(fixture.RequestsTo("api/game/stats").size(), 1u);
    EXPECT_NE(out.str().find("No Facebook profile picture found"), std::string::npos) << "the picture's answer reached the widget";
}

// A social sign-in whose token answers for another account.
class ProfileCompositionSocialNetwork final : public QuarnSocial::ISocialProvider {
public:
    explicit ProfileCompositionSocialNetwork(std::string token) : m_token(std::move(token)) {}
    QuarnSocial::ESocialProvider Provider() const override { return QuarnSocial::ESocialProvider::k_eFacebook; }
    bool IsLoggedIn() const override { return m_signedIn; }
    void LogIn(bool, Completion done) override {
        ++logIns;
        m_signedIn = true;
        done(true);
    }
    void LogOut() override { m_signedIn = false; }
    std::optional<std::string> AccessToken() const override { return m_signedIn ? std::optional<std::string>(m_token) : std::nullopt; }
    std::optional<std::string> SocialId() const override { return std::string("social-id-profile"); }
    int logIns = 0;

private:
    std::string m_token;
    bool m_signedIn = false;
};

// The account settings popup, reached from home by the settings' account entry: its links open the designers' settings; its connect button starts
// the linking flow on the fixture's association route; the social sign-in belongs to another
// account, so the social-login popup opens in its conflict state. Cancelling keeps the device's
// account; the other account's token is in no output line. The deletion popup's data-deletion
// form is the deployment's setting.
TEST(ProfileCompositionTest, TheAccountSettingsPopupLinksTheSocialNetworkAndAConflictAsksBeforeTakingOver) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::string otherToken = fixture.AccessTokenOf("player-9");
    testing::ScriptedReply associate;
    associate.body = nlohmann::json{{"accessToken", otherToken}, {"nextSessionNonce", testing::FixtureBackend::MakeNonce()}}.dump();
    fixture.Script("api/game/associate", associate);
    const std::string socialToken = "social-token-of-player-nine";
    auto network = std::make_shared<ProfileCompositionSocialNetwork>(socialToken);
    std::ostringstream out;
    bool reached = false;
    std::string playerBefore, playerAfter, captureError;
    std::optional<kiln::CaptureImage> captured;
    ProfileCompositionBoot(fixture, "account", [&](kiln::HeadlessHost& host) {
        reached = true;
        playerBefore = SaveManager::Current()->m_quarnId;
        QuarnSocial::SocialFacade::Get().AddProvider(network);
        // From home by taps: the settings, then their account settings entry.
        const auto tap = [&](const std::string& name) {
            std::string path;
            ASSERT_TRUE(ProfileCompositionRunUntil(host, [&] {
                for (const std::string& control : tappaths::TappableControls(host.GetEngine(), *Game::ScreenManager()))
                    if (control.size() > name.size() && control.compare(control.size() - name.size() - 1, std::string::npos, "/" + name) == 0) path = control;
                return !path.empty();
            })) << name << " (" << tappaths::OpenNow(*Game::ScreenManager()).Line() << ")";
            ASSERT_EQ(tappaths::TapPath(host, *Game::ScreenManager(), path, 30.0), "") << path;
        };
        tap("SettingsButton");
        tap("AccountSettingsButton");
        UIFacebookAccountSettingsPopup* settings = nullptr;
        ASSERT_TRUE(ProfileCompositionRunUntil(host, [&] {
            return (settings = ProfileCompositionOpen<UIFacebookAccountSettingsPopup>(PopupNames::FacebookAccountSettingsPopup)) != nullptr;
        }));
        host.RunFrames(1, 30.0);
        EXPECT_FALSE(settings->Linked());
        EXPECT_EQ(settings->m_connectLabel->GetText(), "Sign in with Facebook");
        // Captured as a PNG and read back: the backdrop and the connect button where the template puts them.
        const std::filesystem::path file = std::filesystem::temp_directory_path() / ("pitlune-account-settings-" + std::to_string(::getpid()) + ".png");
        std::string error;
        if (kiln::WritePng(host.Capture(), file.string(), &error)) captured = kiln::ReadPng(file.string(), &error);
        std::filesystem::remove(file);
        captureError = error;
        EXPECT_TRUE(settings->m_connectButton->IsInteractable());

        // The page and privacy links open the designers' settings in the browser.
        kiln::Application& application = host.GetEngine().GetApplication();
        const std::size_t opened = application.GetOpenedUrls().size();
        settings->m_pageButton->onClick.Invoke();
        settings->m_privacyButton->onClick.Invoke();
        const GameLinks& links = Game::Setup().designers.links;
        ASSERT_EQ(application.GetOpenedUrls().size(), opened + 2);
        EXPECT_EQ(application.GetOpenedUrls()[opened], links.facebookURL);
        EXPECT_EQ(application.GetOpenedUrls()[opened + 1], links.privacyPolicyURL);
        EXPECT_FALSE(links.facebookURL.empty());

        settings->m_connectButton->onClick.Invoke();
        UISocialLoginPopup* conflict = nullptr;
        ASSERT_TRUE(ProfileCompositionRunUntil(host, [&] {
            return (conflict = ProfileCompositionOpen<UISocialLoginPopup>(PopupNames::SocialLoginPopup)) != nullptr;
        })) << out.str();
        ASSERT_NE(conflict->Behaviour(), nullptr);
        EXPECT_EQ(conflict->Behaviour()->CurrentState(), SocialLoginPopupData::ELoginState::Conflict);
        EXPECT_EQ(network->logIns, 1);
        EXPECT_EQ(fixture.RequestsTo("api/game/associate").size(), 1u);

        // Cancel: the device keeps its account and the settings still show it unlinked.
        conflict->m_cancelButton->onClick.Invoke();
        ASSERT_TRUE(ProfileCompositionRunUntil(host, [] { return ProfileCompositionOpen<UISocialLoginPopup>(PopupNames::SocialLoginPopup) == nullptr; }));
        host.RunFrames(2, 30.0);
        playerAfter = SaveManager::Current()->m_quarnId;
        EXPECT_FALSE(settings->Linked());

        // The account deletion popup's data-deletion form: the deployment's setting.
        QuarnScreenManager::OpenPopup(PopupNames::AccountDeletionPopup);
        UIAccountDeletionPopup* deletion = nullptr;
        ASSERT_TRUE(ProfileCompositionRunUntil(host, [&] {
            return (deletion = ProfileCompositionOpen<UIAccountDeletionPopup>(PopupNames::AccountDeletionPopup)) != nullptr;
        }));
        deletion->m_dataDeletionButton->onClick.Invoke();
        ASSERT_FALSE(application.GetOpenedUrls().empty());
        EXPECT_EQ(application.GetOpenedUrls().back(), "https://pitlune.example/privacy/delete-my-data");
    }, out);
    ASSERT_TRUE(reached) << out.str();
    EXPECT_EQ(playerAfter, playerBefore);
    ASSERT_TRUE(captured) << captureError;
    EXPECT_TRUE(ProfileCompositionCapturedIs(*captured, 0.07f, 0.5f, AccountSettingsPopupColours::Backdrop)) << "the backdrop";
    EXPECT_TRUE(ProfileCompositionCapturedIs(*captured, 0.23f, 0.57f, AccountSettingsPopupColours::Button)) << "the connect button";
    EXPECT_EQ(out.str().find(otherToken), std::string::npos);
    EXPECT_EQ(out.str().find(socialToken), std::string::npos);
}

// The fixture's player ids are no GUIDs, so the game's club manager knows the player by the
// empty id: the player's captain (or other role's) record goes into his club under it.
void ProfileCompositionMakeCaptain(const testing::FixtureClubRest::Club& club, int role = 2) {
    testing::FixtureClubRest::Latest()->AddMember(club.clubId, {base::Guid().ToString(), "Me", role, 0, false});
}

// The fixture's heavy player, his club's captain here, opens the clubs screen of his club, which
// holds a rookie too. A tap on the rookie's row of the members tab opens the player profile popup over
// the club's members as the list sorts them, at the rookie, in the own club's state: the club
// member block shows the rookie with the club's name, the role buttons follow the captain's
// rights over a member, a role change routed by the club manager redraws the rookie's tag and
// buttons, and stepping on wraps to the first member.
TEST(ProfileCompositionTest, AMemberRowOfTheClubsScreenOpensThatMembersProfile) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::optional<testing::FixtureClubRest::Club> sample = testing::FixtureClubRest::SampleClub();
    ASSERT_TRUE(sample.has_value());
    const std::string rookieId = "5a1d3c9e-7b2f-4e8a-9c0d-2f4b6a8c0e1d";
    testing::FixtureClubRest::Latest()->AddMember(sample->clubId, {rookieId, "Rookie", 0, 0, false});
    ProfileCompositionMakeCaptain(*sample);
    std::ostringstream out;
    bool reached = false;
    std::vector<std::string> listed;
    ProfileCompositionBoot(fixture, "members", [&](kiln::HeadlessHost& host) {
        reached = true;
        OpenClubsScreen();
        UIGameClubScreen* club = nullptr;
        ASSERT_TRUE(ProfileCompositionRunUntil(host, [&] {
            club = dynamic_cast<UIGameClubScreen*>(Game::ScreenManager()->CurrentScreen());
            if (club == nullptr || club->Screen() == nullptr) return false;
            if (club->OpenOverlayName() != clubs_ui::names::ClubScreenMemberOverlay) {
                if (!club->OpenOverlayName().empty()) club->Screen()->SwitchTab(static_cast<int32_t>(clubs_ui::ClubsScreen::Tab::Members));
                return false;
            }
            return club->Members() != nullptr && club->Members()->Rows() != nullptr && club->Members()->SortedClubMembers().size() >= 4 &&
                   club->Members()->Rows()->Shown() >= 4;
        })) << "the members tab lists the club's members";
        const auto& sorted = club->Members()->SortedClubMembers();
        for (const auto& member : sorted) listed.push_back(member->DisplayName.value_or(""));
        // The club manager holds the player as the club's captain.
        const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
        ASSERT_NE(clubs, nullptr);
        ASSERT_NE(clubs->UserClubMemberData(), nullptr);
        ASSERT_EQ(clubs->UserClubMemberData()->ClubRole(), QZClubRole::Captain);

        // The rookie's row (the last, by name among equal points).
        ASSERT_EQ(listed.back(), "Rookie");
        const std::size_t rookie = listed.size() - 1;
        kiln::Button* row = club->Members()->Rows()->RowButton(rookie);
        ASSERT_NE(row, nullptr);
        row->onClick.Invoke();
        UIPlayerProfilePopup* profile = nullptr;
        ASSERT_TRUE(ProfileCompositionRunUntil(host, [&] {
            return (profile = ProfileCompositionOpen<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup)) != nullptr;
        })) << "the row opens the profile popup";
        host.RunFrames(2, 30.0);
        const PlayerProfilePopup& behaviour = *profile->Behaviour();
        const PlayerProfileData* shown = behaviour.SelectedProfile();
        ASSERT_NE(shown, nullptr) << "the popup took the rows' payload";
        EXPECT_EQ(behaviour.SelectedIndex(), static_cast<int32_t>(rookie));
        EXPECT_EQ(shown->m_displayName, "Rookie");
        EXPECT_EQ(shown->m_quarnId, base::Guid::Parse(rookieId));
        ASSERT_TRUE(shown->m_clubData.has_value());
        EXPECT_EQ(shown->m_clubData->m_clubName, club->Screen()->HeaderView().clubName);
        // The own club's state: the club member block, not the player block; stepping shown.
        EXPECT_TRUE(behaviour.CurrentView().clubMemberInfo);
        EXPECT_FALSE(behaviour.CurrentView().playerInfo);
        EXPECT_TRUE(behaviour.CurrentView().previousNext);
        EXPECT_TRUE(profile->m_clubMemberInfo->GetGameObject().IsActiveSelf());
        EXPECT_EQ(profile->m_clubMemberInfo->m_playerNameWidget->m_nameText->GetText(), "Rookie");
        EXPECT_TRUE(profile->m_clubMemberInfo->m_roleWidget->m_memberTag->IsActiveSelf());
        // A captain over a member: the buttons of the captain's rights, drawn.
        const ProfileRoleButtons overMember = OwnClubMemberButtons(QZClubRole::Captain, QZClubRole::Member);
        ASSERT_TRUE(overMember.kick && overMember.isAdmin) << "a captain may kick a member";
        EXPECT_TRUE(behaviour.CurrentView().isAdmin);
        EXPECT_EQ(profile->m_kickButton->GetGameObject().IsActiveSelf(), overMember.kick);
        EXPECT_EQ(profile->m_promoteButton->GetGameObject().IsActiveSelf(), overMember.promote);
        EXPECT_FALSE(profile->m_demoteButton->GetGameObject().IsActiveSelf()) << "a member cannot be demoted";
        EXPECT_FALSE(profile->m_inviteButton->GetGameObject().IsActiveSelf());

        // The club manager reports the rookie's promotion: the popup follows it.
        auto promoted = std::make_shared<QZClubMemberModel>(*sorted.at(rookie));
        promoted->Role = static_cast<int32_t>(QZClubRole::ViceCaptain);
        EventRouter::Global().RouteEvent(ClubEventCode::Club_MemberRoleChanged, EventParameter(QZ::Clubs::QZClubManager::MemberPtr(promoted)));
        host.RunFrames(2, 30.0);
        ASSERT_NE(behaviour.SelectedProfile(), nullptr);
        ASSERT_TRUE(behaviour.SelectedProfile()->m_clubData.has_value());
        EXPECT_EQ(behaviour.SelectedProfile()->m_clubData->m_role, QZClubRole::ViceCaptain);
        EXPECT_TRUE(profile->m_clubMemberInfo->m_roleWidget->m_viceCaptainTag->IsActiveSelf());
        EXPECT_FALSE(profile->m_clubMemberInfo->m_roleWidget->m_memberTag->IsActiveSelf());
        const ProfileRoleButtons overVice = OwnClubMemberButtons(QZClubRole::Captain, QZClubRole::ViceCaptain);
        EXPECT_EQ(profile->m_demoteButton->GetGameObject().IsActiveSelf(), overVice.demote);

        // Next from the last member wraps to the first.
        profile->m_nextButton->onClick.Invoke();
        host.RunFrames(2, 30.0);
        EXPECT_EQ(behaviour.SelectedIndex(), 0);
        EXPECT_EQ(profile->m_clubMemberInfo->m_playerNameWidget->m_nameText->GetText(), listed.at(0));
        QuarnScreenManager::ClosePopup(PopupNames::PlayerProfilePopup);
        ASSERT_TRUE(ProfileCompositionRunUntil(host, [] { return ProfileCompositionOpen<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup) == nullptr; }));
    }, out);
    ASSERT_TRUE(reached) << out.str();
    EXPECT_EQ(listed, (std::vector<std::string>{"Me", "Owner", "Player", "Rookie"})) << "the fixture's club members, sorted";
}

// The player, his club's captain, invites another player from that player's profile: the
// invite goes to the fixture's club route with the player's id, the loading popup closes and
// the answer's notice opens: "Invite sent", then for a full club "Club full".
TEST(ProfileCompositionTest, AnInvitationFromAnotherPlayersProfileEndsInTheAnswersNotice) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::optional<testing::FixtureClubRest::Club> sample = testing::FixtureClubRest::SampleClub();
    ASSERT_TRUE(sample.has_value());
    ProfileCompositionMakeCaptain(*sample);
    const std::string inviteeId = "7e2b4d6f-8a1c-4e3b-9d5f-0a2c4e6b8d1f";
    std::ostringstream out;
    bool reached = false;
    std::vector<std::string> titles;
    ProfileCompositionBoot(fixture, "invite", [&](kiln::HeadlessHost& host) {
        reached = true;
        // The clubs screen asks for the club's members, the player's own among them.
        OpenClubsScreen();
        const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
        ASSERT_TRUE(ProfileCompositionRunUntil(host, [&] {
            return clubs != nullptr && clubs->IsUserInClub() && clubs->UserClubMemberData() != nullptr;
        })) << "the club manager holds the player's own membership";
        // No region: no statistics are asked, so no loading popup of theirs.
        PlayerProfileData invitee(base::Guid::Parse(inviteeId), "Invitee", "", "", "", "");
        QuarnScreenManager::OpenPopup(PopupNames::PlayerProfilePopup,
                                      std::make_shared<UIPlayerProfilePopupData>(0, std::vector<PlayerProfileData>{invitee},
                                                                                 PlayerProfilePopupState::OtherProfile));
        UIPlayerProfilePopup* profile = nullptr;
        ASSERT_TRUE(ProfileCompositionRunUntil(host, [&] {
            return (profile = ProfileCompositionOpen<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup)) != nullptr;
        }));
        host.RunFrames(2, 30.0);
        ASSERT_TRUE(profile->m_inviteButton->GetGameObject().IsActiveSelf()) << "a captain may invite";
        // The notices' titles, as the yes/no popup is asked to open with them.
        RouterSubscription notices(EventRouter::Global(), EventRouter::Handler2([&titles](EventValue, const EventParameter& payload) {
                                       const auto* opened = std::any_cast<EventParameterArray>(&payload);
                                       if (opened == nullptr || opened->size() < 2) return;
                                       const auto* name = std::any_cast<PopupNames>(&(*opened)[0]);
                                       if (name == nullptr || *name != PopupNames::YesNoPopup) return;
                                       if (const auto data = PayloadRecord<QuarnPopupData>((*opened)[1])) titles.push_back(data->m_title);
                                   }),
                                   std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
        for (const int status : {0, 1}) {
            testing::ScriptedReply answer;
            answer.body = nlohmann::json{{"clubInviteStatus", status}, {"nextSessionNonce", testing::FixtureBackend::MakeNonce()}}.dump();
            fixture.ScriptTimes("api/game/clubs/invite", 1, answer);
            profile->m_inviteButton->onClick.Invoke();
            ASSERT_TRUE(ProfileCompositionRunUntil(host, [] { return Game::ScreenManager()->IsPopupOpen(PopupNames::YesNoPopup); }))
                << "the answer's notice, status " << status;
            // The loading popup closes with the answer (its close may end a frame or two after the
            // notice opens).
            EXPECT_TRUE(ProfileCompositionRunUntil(host, [] { return !Game::ScreenManager()->IsPopupOpen(PopupNames::LoadingPopup); }))
                << status;
            QuarnScreenManager::ClosePopup(PopupNames::YesNoPopup);
            ASSERT_TRUE(ProfileCompositionRunUntil(host, [] { return !Game::ScreenManager()->IsPopupOpen(PopupNames::YesNoPopup); }));
        }
    }, out);
    ASSERT_TRUE(reached) << out.str();
    EXPECT_EQ(titles, (std::vector<std::string>{"Invite sent", "Club full"})) << out.str();
    const auto invites = fixture.RequestsTo("api/game/clubs/invite");
    ASSERT_EQ(invites.size(), 2u);
    EXPECT_NE(invites[0].body.find(inviteeId), std::string::npos) << invites[0].body;
}

// The rookie's role on the fixture's club store (-1 once he is gone).
int ProfileCompositionFixtureRole(const std::string& clubId, const std::string& memberId) {
    const auto club = testing::FixtureClubRest::Latest()->ClubById(clubId);
    if (!club) return -1;
    for (const auto& member : club->members) {
        if (member.quarnId == memberId) return member.role;
    }
    return -1;
}

// Opens the player profile popup over the player's club's members as the member rows open them,
// at the member `memberId`, once the club manager holds that member; none when it does not.
UIPlayerProfilePopup* ProfileCompositionOpenClubMember(kiln::HeadlessHost& host, const std::string& memberId) {
    OpenClubsScreen();
    const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
    const bool held = static_cast<bool>(ProfileCompositionRunUntil(host, [&] {
        return clubs != nullptr && clubs->IsUserInClub() && clubs->UserClubMemberData() != nullptr &&
               clubs->UserClub()->ClubMembers().contains(base::Guid::Parse(memberId));
    }));
    if (!held) return nullptr;
    std::vector<QZ::Clubs::QZClubManager::MemberPtr> members;
    for (const auto& [id, member] : clubs->UserClub()->ClubMembers()) members.push_back(member);
    const QZClubModel& club = *clubs->UserClub()->Club;
    std::vector<PlayerProfileData> profiles;
    int32_t at = -1;
    for (const auto& member : QZ::Clubs::QZClubManager::GetSortedMembersArray(members)) {
        if (member->QuarnId == base::Guid::Parse(memberId)) at = static_cast<int32_t>(profiles.size());
        profiles.emplace_back(*member, club.ClubBadge, club.Name.value_or(""));
    }
    if (at < 0) return nullptr;
    QuarnScreenManager::OpenPopup(PopupNames::PlayerProfilePopup,
                                  std::make_shared<UIPlayerProfilePopupData>(at, profiles, PlayerProfilePopupState::PlayersClubMembers));
    UIPlayerProfilePopup* profile = nullptr;
    if (!ProfileCompositionRunUntil(host, [&] {
            return (profile = ProfileCompositionOpen<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup)) != nullptr;
        })) {
        return nullptr;
    }
    return profile;
}

// The player, his club's captain on the fixture too, opens the profile of a rookie of his club
// from the club's members. Promote opens the promotion's confirmation naming the rookie over the
// rookie's and the player's blocks; confirming promotes him on the fixture, and the popup follows
// the club manager's role change (the vice captain's tag, the demote button). Demote opens its
// confirmation, which a cancel closes with no request. Kick's confirmation removes the rookie on
// the fixture and closes the profile popup with it.
TEST(ProfileCompositionTest, TheRoleButtonsOpenTheirConfirmationsAndConfirmingChangesTheMemberOnTheServer) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::optional<testing::FixtureClubRest::Club> sample = testing::FixtureClubRest::SampleClub();
    ASSERT_TRUE(sample.has_value());
    const std::string rookieId = "5a1d3c9e-7b2f-4e8a-9c0d-2f4b6a8c0e1d";
    testing::FixtureClubRest::Latest()->AddMember(sample->clubId, {rookieId, "Rookie", 0, 0, false});
    ProfileCompositionMakeCaptain(*sample);
    // The fixture's first player, the one the program signs in as, is the club's captain on the
    // fixture as well: the fixture checks the rights of the id it knows.
    testing::FixtureClubRest::Latest()->AddMember(sample->clubId, {"player-1", "Player", 2, 0, false});
    std::ostringstream out;
    bool reached = false;
    std::vector<std::string> promoteRequests;
    ProfileCompositionBoot(fixture, "roles", [&](kiln::HeadlessHost& host) {
        reached = true;
        UIPlayerProfilePopup* profile = ProfileCompositionOpenClubMember(host, rookieId);
        ASSERT_NE(profile, nullptr) << "the club manager holds the club's members";
        const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
        ASSERT_EQ(clubs->UserClubMemberData()->ClubRole(), QZClubRole::Captain);
        host.RunFrames(2, 30.0);
        ASSERT_TRUE(profile->m_promoteButton->GetGameObject().IsActiveSelf()) << "a captain may promote a member";
        ASSERT_FALSE(profile->m_demoteButton->GetGameObject().IsActiveSelf());

        // Promote: the confirmation names the rookie, shows him and the player.
        profile->m_promoteButton->onClick.Invoke();
        UIClubChangeMemberRolePopup* confirm = nullptr;
        ASSERT_TRUE(ProfileCompositionRunUntil(host, [&] {
            return (confirm = ProfileCompositionOpen<UIClubChangeMemberRolePopup>(PopupNames::ClubPopup_PromoteMember)) != nullptr;
        })) << "promote opens the promotion's confirmation";
        host.RunFrames(2, 30.0);
        ASSERT_NE(confirm->Behaviour(), nullptr);
        EXPECT_EQ(confirm->Behaviour()->ConfirmationMessage(), (clubs_ui::LocText{"PROMOTE_VICECAPTAIN", {"Rookie"}}));
        EXPECT_EQ(confirm->m_confirmationMessage->GetText(), Game::Localise(std::string_view("PROMOTE_VICECAPTAIN"), {"Rookie"}));
        EXPECT_EQ(confirm->m_memberBeingChangedInfoWidget->m_playerNameWidget->m_nameText->GetText(), "Rookie");
        EXPECT_EQ(confirm->m_memberMakingChangesInfoWidget->m_playerNameWidget->m_nameText->GetText(), "Me");
        EXPECT_TRUE(confirm->m_memberMakingChangesInfoWidget->m_roleWidget->m_captainTag->IsActiveSelf());
        confirm->m_confirmButton->onClick.Invoke();
        ASSERT_TRUE(ProfileCompositionRunUntil(host, [&] {
            const PlayerProfileData* shown = profile->Behaviour()->SelectedProfile();
            return ProfileCompositionFixtureRole(sample->clubId, rookieId) == 1 && shown != nullptr && shown->m_clubData &&
                   shown->m_clubData->m_role == QZClubRole::ViceCaptain;
        })) << "the rookie is vice captain on the fixture and in the popup";
        host.RunFrames(2, 30.0);
        EXPECT_FALSE(Game::ScreenManager()->IsPopupOpen(PopupNames::ClubPopup_PromoteMember)) << "the confirmation closed itself";
        EXPECT_TRUE(ProfileCompositionOpen<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup) != nullptr);
        EXPECT_EQ(profile->Behaviour()->SelectedProfile()->m_displayName, "Rookie");
        EXPECT_TRUE(profile->m_clubMemberInfo->m_roleWidget->m_viceCaptainTag->IsActiveSelf());
        EXPECT_TRUE(profile->m_demoteButton->GetGameObject().IsActiveSelf()) << "a captain may demote a vice captain";
        for (const auto& request : fixture.RequestsTo("api/game/clubs/promotemember")) promoteRequests.push_back(request.body);

        // Demote: its confirmation; cancelled, nothing is sent.
        profile->m_demoteButton->onClick.Invoke();
        ASSERT_TRUE(ProfileCompositionRunUntil(host, [&] {
            return (confirm = ProfileCompositionOpen<UIClubChangeMemberRolePopup>(PopupNames::ClubPopup_DemoteMember)) != nullptr;
        })) << "demote opens the demotion's confirmation";
        host.RunFrames(2, 30.0);
        EXPECT_EQ(confirm->Behaviour()->ConfirmationMessage().key, "DEMOTE_MEMBER");
        confirm->m_cancelButton->onClick.Invoke();
        ASSERT_TRUE(ProfileCompositionRunUntil(host, [] { return !Game::ScreenManager()->IsPopupOpen(PopupNames::ClubPopup_DemoteMember); }));
        host.RunFrames(4, 30.0);
        EXPECT_TRUE(fixture.RequestsTo("api/game/clubs/demotemember").empty());
        EXPECT_EQ(ProfileCompositionFixtureRole(sample->clubId, rookieId), 1);

        // Kick: confirmed, the rookie leaves the fixture's club and the profile popup closes.
        profile->m_kickButton->onClick.Invoke();
        ASSERT_TRUE(ProfileCompositionRunUntil(host, [&] {
            return (confirm = ProfileCompositionOpen<UIClubChangeMemberRolePopup>(PopupNames::ClubPopup_KickMember)) != nullptr;
        })) << "kick opens the kick's confirmation";
        host.RunFrames(2, 30.0);
        EXPECT_EQ(confirm->Behaviour()->ConfirmationMessage(), (clubs_ui::LocText{"KICK_MESSAGE", {"Rookie"}}));
        confirm->m_confirmButton->onClick.Invoke();
        ASSERT_TRUE(ProfileCompositionRunUntil(host, [&] {
            return ProfileCompositionFixtureRole(sample->clubId, rookieId) == -1 &&
                   !Game::ScreenManager()->IsPopupOpen(PopupNames::ClubPopup_KickMember) &&
                   !Game::ScreenManager()->IsPopupOpen(PopupNames::PlayerProfilePopup);
        })) << "the kick removes the rookie and closes both popups";
    }, out);
    ASSERT_TRUE(reached) << out.str();
    ASSERT_EQ(promoteRequests.size(), 1u);
    EXPECT_NE(promoteRequests[0].find(rookieId), std::string::npos) << promoteRequests[0];
}

// The club's president promotes a captain: the promote button opens the new president's
// confirmation (its own template under ClubPopup_NewPresident) naming the captain over both
// members' blocks; confirming hands the presidency over on the fixture.
TEST(ProfileCompositionTest, PromotingACaptainOpensTheNewPresidentsConfirmationAndHandsThePresidencyOver) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::optional<testing::FixtureClubRest::Club> sample = testing::FixtureClubRest::SampleClub();
    ASSERT_TRUE(sample.has_value());
    const std::string captainId = "3c5e7a9b-1d2f-4a6c-8e0b-4d6f8a0c2e4b";
    testing::FixtureClubRest::Latest()->AddMember(sample->clubId, {captainId, "Deputy", 2, 0, false});
    ProfileCompositionMakeCaptain(*sample, 3);
    testing::FixtureClubRest::Latest()->AddMember(sample->clubId, {"player-1", "Player", 3, 0, false});
    std::ostringstream out;
    bool reached = false, confirmed = false;
    std::string message, changed, changing;
    ProfileCompositionBoot(fixture, "president", [&](kiln::HeadlessHost& host) {
        reached = true;
        UIPlayerProfilePopup* profile = ProfileCompositionOpenClubMember(host, captainId);
        ASSERT_NE(profile, nullptr) << "the club manager holds the club's members";
        host.RunFrames(2, 30.0);
        ASSERT_TRUE(profile->m_promoteButton->GetGameObject().IsActiveSelf()) << "a president may promote a captain";
        profile->m_promoteButton->onClick.Invoke();
        UIClubChangeMemberRolePopup* confirm = nullptr;
        ASSERT_TRUE(ProfileCompositionRunUntil(host, [&] {
            return (confirm = ProfileCompositionOpen<UIClubChangeMemberRolePopup>(PopupNames::ClubPopup_NewPresident)) != nullptr;
        })) << "promote opens the new president's confirmation";
        host.RunFrames(2, 30.0);
        ASSERT_NE(confirm->Behaviour(), nullptr);
        message = confirm->Behaviour()->ConfirmationMessage().key;
        changed = confirm->m_memberBeingChangedInfoWidget->m_playerNameWidget->m_nameText->GetText();
        changing = confirm->m_memberMakingChangesInfoWidget->m_playerNameWidget->m_nameText->GetText();
        confirm->m_confirmButton->onClick.Invoke();
        confirmed = static_cast<bool>(ProfileCompositionRunUntil(host, [&] {
            return ProfileCompositionFixtureRole(sample->clubId, captainId) == 3 &&
                   !Game::ScreenManager()->IsPopupOpen(PopupNames::ClubPopup_NewPresident);
        }));
    }, out);
    ASSERT_TRUE(reached) << out.str();
    EXPECT_EQ(message, "NEW_PRESIDENT_BODY");
    EXPECT_EQ(changed, "Deputy");
    EXPECT_EQ(changing, "Me");
    EXPECT_TRUE(confirmed) << "the captain is the club's president on the fixture and the confirmation closed";
    const auto promotions = fixture.RequestsTo("api/game/clubs/promotemember");
    ASSERT_EQ(promotions.size(), 1u);
    EXPECT_NE(promotions[0].body.find(captainId), std::string::npos) << promotions[0].body;
}

}  // namespace
}  // namespace pitlune::client
