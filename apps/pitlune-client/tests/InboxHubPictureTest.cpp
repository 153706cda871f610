// The inbox hub's picture as the engine renders it in the booted program, read back from a PNG
// file: the club server holds two club-wide messages for the heavy player, who taps the top
// bar's inbox button at home; the hub syncs the clubs inbox and shows its three tabs with their
// captions from the localisation, the campaigns tab lit with its panel, and the clubs tab's
// badge with the two unseen messages; a tap on the clubs tab lights it, shows the two messages'
// rows by their senders and clears the clubs badge (the messages are seen); its refresh shows
// but takes no tap within 30 s of the hub's sync (it would send nothing); a tap on the web store tab shows the purchases' panel once its lists came;
// the close button closes the hub, and the next opening shows the tab it showed last.

#include "app/game/Game.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "features/clubs/module/InboxHubPopup.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureClubLeague.h"
#include "wire/clubs/ClubInboxRecords.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

using rendered::ExpectMostly;
using rendered::ExpectTextDrawn;
using Region = rendered::Region;

constexpr std::size_t kCampaigns = 0, kClubs = 1, kWebStore = 2;

UIGameInboxHub* OpenHub() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr || !screens->IsPopupOpen(PopupNames::InboxHub)) return nullptr;
    return dynamic_cast<UIGameInboxHub*>(screens->GetPopup(PopupNames::InboxHub));
}

std::string TabPath(std::size_t tab) { return std::string("Tabs/") + InboxHubLook::k_tabNames[tab]; }
std::string PanelPath(std::size_t tab) { return std::string("Panels/") + InboxHubLook::k_panelNames[tab]; }

// One picture of the hub: its regions by path under the popup's canvas, what the hub's logic
// showed, and the rows each panel was given.
struct HubPicture {
    std::optional<kiln::CaptureImage> image;
    std::string error;
    std::map<std::string, Region> regions;
    clubs_ui::CombinedInboxPopup::View view;
    std::array<std::vector<std::string>, 3> rows;
};

HubPicture TakeHubPicture(kiln::HeadlessHost& host, const std::filesystem::path& file) {
    HubPicture picture;
    UIGameInboxHub* hub = OpenHub();
    if (hub == nullptr || hub->Hub() == nullptr) {
        picture.error = "the inbox hub is not open";
        return picture;
    }
    std::vector<std::string> paths{"CloseButton"};
    for (std::size_t tab = 0; tab < 3; ++tab) {
        paths.push_back(TabPath(tab));
        paths.push_back(TabPath(tab) + "/Badge");
        paths.push_back(PanelPath(tab));
        paths.push_back(PanelPath(tab) + "/Empty");
        for (std::size_t row = 0; row < InboxHubLook::k_rowsShown; ++row) paths.push_back(PanelPath(tab) + "/Rows/Shown/Row" + std::to_string(row));
        picture.rows[tab] = hub->RowTexts(tab);
    }
    for (const std::string& path : paths) picture.regions[path] = rendered::RegionOf(host, hub->GetGameObject().FindChild("Canvas/" + path));
    picture.view = hub->Hub()->ViewState();
    picture.image = rendered::Picture(host, file, picture.error);
    return picture;
}

// The picture shows the hub on `chosen`: each shown tab with its caption in its colour, the
// chosen one lit; the chosen panel alone, with its rows drawn or its empty state; the close button.
void ExpectHubOn(const HubPicture& picture, std::size_t chosen, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(picture.image) << picture.error;
    const kiln::CaptureImage& image = *picture.image;
    const std::array<const char*, 3> captions{"News", "Club", "Web store"};
    const std::array<const char*, 3> empty{"No news right now", "No club messages", "No purchases to claim"};
    for (std::size_t tab = 0; tab < 3; ++tab) {
        const Region& button = picture.regions.at(TabPath(tab));
        if (!button.shown) continue;
        EXPECT_EQ(button.text, captions[tab]);
        ExpectTextDrawn(image, button, captions[tab]);
        ExpectMostly(image, button, tab == chosen ? InboxHubLook::TabOn : InboxHubLook::TabOff, std::string(captions[tab]) + " tab's colour");
        EXPECT_EQ(picture.regions.at(PanelPath(tab)).shown, tab == chosen) << captions[tab] << " panel";
    }
    EXPECT_TRUE(picture.regions.at(TabPath(chosen)).shown);
    const Region& panel = picture.regions.at(PanelPath(chosen));
    ASSERT_TRUE(panel.shown);
    const std::vector<std::string>& rows = picture.rows[chosen];
    const Region& emptyState = picture.regions.at(PanelPath(chosen) + "/Empty");
    EXPECT_EQ(emptyState.shown, rows.empty());
    if (rows.empty()) {
        EXPECT_EQ(emptyState.text, empty[chosen]);
        ExpectTextDrawn(image, emptyState, "the empty state");
    }
    for (std::size_t row = 0; row < InboxHubLook::k_rowsShown; ++row) {
        const Region& shown = picture.regions.at(PanelPath(chosen) + "/Rows/Shown/Row" + std::to_string(row));
        EXPECT_EQ(shown.shown, row < rows.size()) << "row " << row;
        if (shown.shown && !shown.text.empty()) ExpectTextDrawn(image, shown, "row " + std::to_string(row));
    }
    ExpectTextDrawn(image, picture.regions.at("CloseButton"), "the close button");
}

TEST(InboxHubPictureTest, TheInboxButtonOpensTheHubWhoseTabsShowTheirPanelsAndBadgesAndItReopensOnTheLastTab) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::filesystem::path shots = boot_rig::FreshDataFolder("pitlune-client-inbox-picture-shots-");
    std::filesystem::create_directories(shots);
    std::string inboxTapped, clubsTapped, webStoreTapped, closeTapped, reopenTapped;
    std::string refreshAtOnce = "not looked at";
    bool refreshShown = false;
    bool closed = false;
    HubPicture first, clubs, webStore, reopened;
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-inbox-picture-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        // The home's popups close by themselves; then the top bar's inbox button, as the player taps it.
        std::string inbox;
        const Save* save = SaveManager::Current();
        ASSERT_NE(save, nullptr);
        const std::shared_ptr<testing::FixtureClubLeague> league = testing::FixtureClubLeague::Current();
        ASSERT_NE(league, nullptr);
        {
            std::lock_guard lock(league->mutex);
            for (int64_t ago : {120, 60}) league->AddMessage(save->m_quarnId, static_cast<int>(QuarnClubsInbox::MessageType::ClubWideMessage), ago, 3600);
        }
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] {
            if (screens->IsAnyPopupOpen()) return false;
            inbox = rendered::TappablePathTo(host, *screens, "InboxButton");
            return !inbox.empty();
        }, {.gameSeconds = 60.0})) << tappaths::OpenNow(*screens).Line();
        inboxTapped = tappaths::TapPath(host, *screens, inbox, 30.0);
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return OpenHub() != nullptr; }, {.gameSeconds = 10.0})) << tappaths::OpenNow(*screens).Line();
        // The hub's sync brings the messages.
        boot_rig::RunUntil(host, [] { return OpenHub()->Hub()->ViewState().clubsBadge; }, {.gameSeconds = 10.0});
        boot_rig::RunFor(host, 0.5);
        first = TakeHubPicture(host, shots / "first.png");
        clubsTapped = tappaths::TapPath(host, *screens, std::string("InboxHub/") + InboxHubLook::k_tabNames[kClubs], 30.0);
        boot_rig::RunFor(host, 0.5);
        clubs = TakeHubPicture(host, shots / "clubs.png");
        // The hub synced as it opened: its refresh takes no tap within 30 s of server time (the
        // tap would send nothing).
        refreshAtOnce = rendered::TappablePathTo(host, *screens, "RefreshButton");
        refreshShown = clubs.regions.count(PanelPath(kClubs)) > 0 && OpenHub()->GetGameObject().FindChild("Canvas/" + PanelPath(kClubs) + "/RefreshButton") != nullptr &&
                       OpenHub()->GetGameObject().FindChild("Canvas/" + PanelPath(kClubs) + "/RefreshButton")->IsActiveInHierarchy();
        webStoreTapped = tappaths::TapPath(host, *screens, std::string("InboxHub/") + InboxHubLook::k_tabNames[kWebStore], 30.0);
        boot_rig::RunFor(host, 5.0);
        webStore = TakeHubPicture(host, shots / "webstore.png");
        closeTapped = tappaths::TapPath(host, *screens, "InboxHub/CloseButton", 30.0);
        closed = static_cast<bool>(boot_rig::RunUntil(host, [] { return OpenHub() == nullptr; }, {.gameSeconds = 10.0}));
        reopenTapped = tappaths::TapPath(host, *screens, inbox, 30.0);
        boot_rig::RunUntil(host, [] { return OpenHub() != nullptr; }, {.gameSeconds = 10.0});
        boot_rig::RunFor(host, 0.5);
        reopened = TakeHubPicture(host, shots / "reopened.png");
    }, text, [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    std::filesystem::remove_all(shots);
    ASSERT_EQ(code, 0) << text;
    EXPECT_EQ(inboxTapped, "");

    // The first opening is on the campaigns; the heavy player's clubs are on, so their tab shows
    // with the two unseen messages on its badge.
    ExpectHubOn(first, kCampaigns, "the first opening");
    EXPECT_TRUE(first.regions.at(TabPath(kClubs)).shown);
    EXPECT_TRUE(first.view.clubsBadge);
    EXPECT_EQ(first.regions.at(TabPath(kClubs) + "/Badge").text, "2");
    // Each badge where the template puts it, with its count, exactly when there are unseen items.
    const std::array<bool, 3> badged{first.view.campaignsBadge, first.view.clubsBadge, first.view.webStoreBadge};
    const std::array<std::string, 3> counts{first.view.campaignsCount, first.view.clubsCount, ""};
    for (std::size_t tab = 0; tab < 3; ++tab) {
        const Region& badge = first.regions.at(TabPath(tab) + "/Badge");
        EXPECT_EQ(badge.shown, badged[tab] && first.regions.at(TabPath(tab)).shown) << "badge " << tab;
        if (!badge.shown) continue;
        ExpectMostly(*first.image, badge, InboxHubLook::Badge, "badge " + std::to_string(tab));
        if (tab == kWebStore) continue;
        EXPECT_EQ(badge.text, counts[tab]);
        ExpectTextDrawn(*first.image, badge, "badge " + std::to_string(tab) + "'s count");
    }

    // The clubs tab: lit with its panel, and its messages seen, so its badge is gone.
    EXPECT_EQ(clubsTapped, "");
    ExpectHubOn(clubs, kClubs, "the clubs tab");
    EXPECT_EQ(clubs.rows[kClubs], (std::vector<std::string>{"Fixture Player", "Fixture Player"}));
    EXPECT_EQ(clubs.regions.at(PanelPath(kClubs) + "/Rows/Shown/Row1").text, "Fixture Player");
    EXPECT_FALSE(clubs.regions.at(TabPath(kClubs) + "/Badge").shown);
    EXPECT_EQ(clubs.view.clubsCount, "0");

    // The refresh shows on the clubs panel but takes no tap within 30 s of the hub's sync.
    EXPECT_TRUE(refreshShown);
    EXPECT_EQ(refreshAtOnce, "") << "the refresh is tappable within 30 s of the hub's sync";

    // The web store tab, when the web store's inbox is on: its purchases once fetched.
    if (first.regions.at(TabPath(kWebStore)).shown) {
        EXPECT_EQ(webStoreTapped, "");
        ExpectHubOn(webStore, kWebStore, "the web store tab");
    }

    // Closed by its button; the next opening is on the tab shown last.
    EXPECT_EQ(closeTapped, "");
    EXPECT_TRUE(closed) << "the close button closes the hub";
    EXPECT_EQ(reopenTapped, "");
    ExpectHubOn(reopened, first.regions.at(TabPath(kWebStore)).shown ? kWebStore : kClubs, "the next opening");
}

}  // namespace
}  // namespace pitlune::client
