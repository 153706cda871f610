// The clubs screen's picture as the engine renders it in the booted program, read back from a
// PNG file: the heavy player opens the clubs at home, and the screen shows the header band in
// his club badge's background colour with the club's name on it, the four tab buttons with their
// captions from the localisation, the chosen tab lit, and the chat badge when messages are
// unseen; a tap on another tab lights that one.

#include "app/game/Game.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "boot/TapPaths.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Png.h"
#include "engine/ui/RectTransform.h"
#include "features/clubs/module/ClubUiRow.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

using rendered::ExpectMostly;
using rendered::ExpectTextDrawn;
using ClubPictureRegion = rendered::Region;

struct ClubPicture {
    std::optional<kiln::CaptureImage> image;
    std::string error;
    std::map<std::string, ClubPictureRegion> regions;  // by path under the screen's canvas
    std::array<bool, 4> tabOn{};
    bool chatBadgeShown = false;
};

UIGameClubScreen* ShownClubScreen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr ? dynamic_cast<UIGameClubScreen*>(screens->CurrentScreen()) : nullptr;
}

ClubPicture TakeClubPicture(kiln::HeadlessHost& host, const std::filesystem::path& file, const std::vector<std::string>& paths) {
    ClubPicture picture;
    UIGameClubScreen* screen = ShownClubScreen();
    if (screen == nullptr || screen->Screen() == nullptr) {
        picture.error = "the clubs screen is not shown";
        return picture;
    }
    for (const std::string& path : paths) picture.regions[path] = rendered::RegionOf(host, screen->GetGameObject().FindChild("Canvas/" + path));
    picture.tabOn = screen->Screen()->TabOn();
    picture.chatBadgeShown = screen->Screen()->ChatBadgeShown();
    picture.image = rendered::Picture(host, file, picture.error);
    return picture;
}

std::string ClubTabPath(std::size_t tab) { return std::string("Tabs/") + ClubScreenLook::k_tabNames[tab]; }

TEST(ClubScreenPictureTest, TheClubsScreenShowsTheClubsHeaderAndItsTabsCaptionsAndATappedTabLights) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    std::vector<std::string> paths{"Header", "Header/ClubName", ClubTabPath(0) + "/ChatBadge"};
    for (std::size_t tab = 0; tab < 4; ++tab) paths.push_back(ClubTabPath(tab));
    const std::filesystem::path shots = boot_rig::FreshDataFolder("pitlune-client-club-picture-shots-");
    std::filesystem::create_directories(shots);
    std::string membersTapped;
    std::optional<kiln::Color> badgeBackground;
    ClubPicture first, second;
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-picture-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        // The club arrives with the boot's syncs; the home's popups close by themselves.
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] {
            const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
            return clubs != nullptr && clubs->IsUserInClub() && !screens->IsAnyPopupOpen();
        }, {.gameSeconds = 60.0})) << "the heavy player is in his club at home";
        // The clubs screen by the clubs' entry point: the bottom bar's clubs tab sends every player
        // to join and create while the main screens' row does not know the club state.
        OpenClubsScreen();
        ASSERT_TRUE(boot_rig::RunUntil(host, [] {
            const UIGameClubScreen* club = ShownClubScreen();
            return club != nullptr && club->Screen() != nullptr && !club->Screen()->StartingTabPending() && !club->OpenOverlayName().empty();
        }, {.gameSeconds = 30.0})) << tappaths::OpenNow(*screens).Line();
        boot_rig::RunFor(host, 0.5);
        if (const clubs_ui::ClubBadgePalette* palette = GameClubBadgePalette()) {
            const clubs_ui::BadgeColor c = palette->GetDisplayData(ShownClubScreen()->Screen()->HeaderView().badge).BackgroundColor;
            badgeBackground = kiln::Color{c.r, c.g, c.b, 1.0f};
        }
        first = TakeClubPicture(host, shots / "first.png", paths);
        // The members tab, or the chat's when the members' was the starting one.
        const std::size_t other = first.tabOn[1] ? 0 : 1;
        membersTapped = tappaths::TapPath(host, *screens, "ClubScreen/" + std::string(ClubScreenLook::k_tabNames[other]), 30.0);
        boot_rig::RunFor(host, 0.5);
        second = TakeClubPicture(host, shots / "second.png", paths);
    }, text, [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    std::filesystem::remove_all(shots);
    ASSERT_EQ(code, 0) << text;
    ASSERT_TRUE(first.image) << first.error;
    ASSERT_TRUE(second.image) << second.error;
    ASSERT_TRUE(badgeBackground) << "the program loads the club badge palette";

    const kiln::CaptureImage& image = *first.image;
    // The header band in the badge's background, the club's name drawn on it.
    ExpectMostly(image, first.regions["Header"], *badgeBackground, "the header band");
    EXPECT_EQ(first.regions["Header/ClubName"].text, "Apex Collective");
    ExpectTextDrawn(image, first.regions["Header/ClubName"], "the club's name");
    // Each tab's caption from the localisation, drawn on the tab; the tab the screen chose is lit.
    const std::array<const char*, 4> captions{"Chat", "Members", "League", "Search"};
    int lit = 0;
    for (std::size_t tab = 0; tab < 4; ++tab) {
        const ClubPictureRegion& region = first.regions[ClubTabPath(tab)];
        EXPECT_EQ(region.text, captions[tab]);
        ExpectTextDrawn(image, region, captions[tab]);
        ExpectMostly(image, region, first.tabOn[tab] ? ClubScreenLook::TabOn : ClubScreenLook::TabOff, std::string(captions[tab]) + " tab's colour");
        lit += first.tabOn[tab] ? 1 : 0;
    }
    EXPECT_EQ(lit, 1);
    // The chat badge shows the unseen messages' count where the template puts it, or nothing.
    const ClubPictureRegion& badge = first.regions[ClubTabPath(0) + "/ChatBadge"];
    EXPECT_EQ(badge.shown, first.chatBadgeShown);
    if (badge.shown) {
        ExpectMostly(image, badge, ClubScreenLook::ChatBadge, "the chat badge");
        ExpectTextDrawn(image, badge, "the chat badge's count");
    }

    // The tapped tab is lit in the next picture, the one lit before no longer.
    ASSERT_EQ(membersTapped, "");
    const std::size_t other = first.tabOn[1] ? 0 : 1;
    for (std::size_t tab = 0; tab < 4; ++tab) {
        ExpectMostly(*second.image, second.regions[ClubTabPath(tab)], tab == other ? ClubScreenLook::TabOn : ClubScreenLook::TabOff,
                     std::string(captions[tab]) + " tab after the tap");
    }
}

}  // namespace
}  // namespace pitlune::client
