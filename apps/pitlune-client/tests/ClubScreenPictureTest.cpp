// The clubs screen's picture as the engine renders it in the booted program, read back from a
// PNG file: the heavy player taps the clubs tab at home, and the screen shows the header band in
// his club badge's background colour with the club's name on it, the four tab buttons with their
// captions from the localisation, the chosen tab lit, and the chat badge when messages are
// unseen; a tap on another tab lights that one.

#include "app/game/Game.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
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

// A part of the screen as the picture has it: its rectangle in pixels (rows from the top), the
// text it shows and that text's colour.
struct ClubPicturePart {
    bool shown = false;
    int left = 0, top = 0, right = 0, bottom = 0;
    std::string text;
    kiln::Color textColour;
};

struct ClubPicture {
    std::optional<kiln::CaptureImage> image;
    std::string error;
    std::map<std::string, ClubPicturePart> parts;  // by path under the screen's canvas
    std::array<bool, 4> tabOn{};
    bool chatBadgeShown = false;
};

UIGameClubScreen* ShownClubScreen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr ? dynamic_cast<UIGameClubScreen*>(screens->CurrentScreen()) : nullptr;
}

const QuarnText* ClubPictureText(const kiln::GameObject& object) {
    if (const auto* text = object.GetComponent<QuarnText>(); text != nullptr && !text->GetText().empty()) return text;
    for (const kiln::GameObject* child : object.GetChildren()) {
        if (const QuarnText* found = ClubPictureText(*child)) return found;
    }
    return nullptr;
}

ClubPicture TakeClubPicture(kiln::HeadlessHost& host, const std::filesystem::path& file, const std::vector<std::string>& paths) {
    ClubPicture picture;
    UIGameClubScreen* screen = ShownClubScreen();
    if (screen == nullptr || screen->Screen() == nullptr) {
        picture.error = "the clubs screen is not shown";
        return picture;
    }
    const int height = host.GetEngine().GetScreen().GetHeight();
    for (const std::string& path : paths) {
        const kiln::GameObject* object = screen->GetGameObject().FindChild("Canvas/" + path);
        ClubPicturePart part;
        const auto* rect = object != nullptr ? object->GetComponent<kiln::RectTransform>() : nullptr;
        if (rect != nullptr && object->IsActiveInHierarchy()) {
            const auto corners = rect->GetWorldCorners();
            part.shown = true;
            part.left = static_cast<int>(std::lround(std::min(corners[0].x, corners[2].x)));
            part.right = static_cast<int>(std::lround(std::max(corners[0].x, corners[2].x)));
            part.top = height - static_cast<int>(std::lround(std::max(corners[0].y, corners[2].y)));
            part.bottom = height - static_cast<int>(std::lround(std::min(corners[0].y, corners[2].y)));
            if (const QuarnText* text = ClubPictureText(*object)) {
                part.text = text->GetText();
                part.textColour = text->GetColor();
            }
        }
        picture.parts[path] = part;
    }
    picture.tabOn = screen->Screen()->TabOn();
    picture.chatBadgeShown = screen->Screen()->ChatBadgeShown();
    if (kiln::WritePng(host.Capture(), file.string(), &picture.error)) picture.image = kiln::ReadPng(file.string(), &picture.error);
    return picture;
}

bool ClubPictureNear(kiln::Color32 at, kiln::Color colour) {
    const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    return std::abs(at.r - channel(colour.r)) <= 8 && std::abs(at.g - channel(colour.g)) <= 8 && std::abs(at.b - channel(colour.b)) <= 8;
}

// The pixels of the part's rectangle in `colour`, and the rectangle's area.
std::pair<int, int> ClubPictureInColour(const kiln::CaptureImage& image, const ClubPicturePart& part, kiln::Color colour) {
    int count = 0, area = 0;
    for (int y = std::max(part.top, 0); y < std::min(part.bottom, image.height); ++y) {
        for (int x = std::max(part.left, 0); x < std::min(part.right, image.width); ++x) {
            ++area;
            if (ClubPictureNear(image.At(x, y), colour)) ++count;
        }
    }
    return {count, area};
}

// The part's text is drawn in it: some of its pixels, not most, are in the text's colour.
void ExpectClubTextDrawn(const kiln::CaptureImage& image, const ClubPicturePart& part, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(part.shown);
    ASSERT_FALSE(part.text.empty()) << "no text";
    const auto [inText, area] = ClubPictureInColour(image, part, part.textColour);
    EXPECT_GE(inText, 12) << "'" << part.text << "' is not drawn";
    EXPECT_LT(inText, area / 2) << "'" << part.text << "' cannot be read over its part";
}

// The part shows `colour` over most of it (a label on it takes the rest).
void ExpectClubPartMostly(const kiln::CaptureImage& image, const ClubPicturePart& part, kiln::Color colour, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(part.shown);
    const auto [count, area] = ClubPictureInColour(image, part, colour);
    EXPECT_GT(count, area / 2);
}

std::string ClubTabPath(std::size_t tab) { return std::string("Tabs/") + ClubScreenLook::k_tabNames[tab]; }

TEST(ClubScreenPictureTest, TheClubsScreenShowsTheClubsHeaderAndItsTabsCaptionsAndATappedTabLights) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    std::vector<std::string> paths{"Header", "Header/ClubName", ClubTabPath(0) + "/ChatBadge"};
    for (std::size_t tab = 0; tab < 4; ++tab) paths.push_back(ClubTabPath(tab));
    const std::filesystem::path shots = boot_rig::FreshDataFolder("pitlune-client-club-picture-shots-");
    std::filesystem::create_directories(shots);
    std::string tapped, clubsTab, membersTapped;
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
        for (const std::string& path : tappaths::TappableControls(host.GetEngine(), *screens)) {
            if (path.size() >= 9 && path.compare(path.size() - 9, 9, "/ClubsTab") == 0) clubsTab = path;
        }
        ASSERT_FALSE(clubsTab.empty()) << "the home's clubs tab is tappable";
        tapped = tappaths::TapPath(host, *screens, clubsTab, 30.0);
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
    ASSERT_EQ(tapped, "") << clubsTab;
    ASSERT_TRUE(first.image) << first.error;
    ASSERT_TRUE(second.image) << second.error;
    ASSERT_TRUE(badgeBackground) << "the program loads the club badge palette";

    const kiln::CaptureImage& image = *first.image;
    // The header band in the badge's background, the club's name drawn on it.
    ExpectClubPartMostly(image, first.parts["Header"], *badgeBackground, "the header band");
    EXPECT_EQ(first.parts["Header/ClubName"].text, "Apex Collective");
    ExpectClubTextDrawn(image, first.parts["Header/ClubName"], "the club's name");
    // Each tab's caption from the localisation, drawn on the tab; the tab the screen chose is lit.
    const std::array<const char*, 4> captions{"Chat", "Members", "League", "Search"};
    int lit = 0;
    for (std::size_t tab = 0; tab < 4; ++tab) {
        const ClubPicturePart& part = first.parts[ClubTabPath(tab)];
        EXPECT_EQ(part.text, captions[tab]);
        ExpectClubTextDrawn(image, part, captions[tab]);
        ExpectClubPartMostly(image, part, first.tabOn[tab] ? ClubScreenLook::TabOn : ClubScreenLook::TabOff, std::string(captions[tab]) + " tab's colour");
        lit += first.tabOn[tab] ? 1 : 0;
    }
    EXPECT_EQ(lit, 1);
    // The chat badge shows the unseen messages' count where the template puts it, or nothing.
    const ClubPicturePart& badge = first.parts[ClubTabPath(0) + "/ChatBadge"];
    EXPECT_EQ(badge.shown, first.chatBadgeShown);
    if (badge.shown) {
        ExpectClubPartMostly(image, badge, ClubScreenLook::ChatBadge, "the chat badge");
        ExpectClubTextDrawn(image, badge, "the chat badge's count");
    }

    // The tapped tab is lit in the next picture, the one lit before no longer.
    ASSERT_EQ(membersTapped, "");
    const std::size_t other = first.tabOn[1] ? 0 : 1;
    for (std::size_t tab = 0; tab < 4; ++tab) {
        ExpectClubPartMostly(*second.image, second.parts[ClubTabPath(tab)], tab == other ? ClubScreenLook::TabOn : ClubScreenLook::TabOff,
                     std::string(captions[tab]) + " tab after the tap");
    }
}

}  // namespace
}  // namespace pitlune::client
