// The collection milestones in the booted program on the embedded backend's coherent world, by
// taps only. The world's player has 150 collection points: milestone 1 (100 points) waits to be
// claimed. The cards screen's entry button says so (its badge, the next reward) and opens the
// milestones screen: its points bar fills to the live segment, its help button opens the points
// table of the season, and the waiting row's tap claims the milestone, whose coins the world
// pays into his profile. A restarted program (a new data folder) reads the claim back. The debug
// panel's section reads the same manager: its data, the points it adds and the claims it sends.

#include "pitlune_config/DebugTools.h"

#include "app/game/Game.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientCompositionRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "backend/sync/SessionState.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "features/progression/module/CollectionMilestonesScreenWiring.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace pitlune::client {
namespace {

int64_t Coins() { return Game::BackendSessionState() != nullptr ? Game::BackendSessionState()->SoftCurrency : -1; }

// Taps the control whose path is `name` or ends in "/<name>", once there is one.
void Tap(kiln::HeadlessHost& host, const std::string& name) {
    // The bottom bar's tabs lie under home's popups until they close.
    if (name == "CardsTab") {
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return !Game::ScreenManager()->IsAnyPopupOpen(); }, {.gameSeconds = 60.0}))
            << tappaths::OpenNow(*Game::ScreenManager()).Line();
    }
    ASSERT_EQ(boot_rig::TapWhenTappable(host, name, 60.0), "");
}

kiln::GameObject* CurrentScreen(ScreenNames name) {
    QuarnScreenManager* screens = Game::ScreenManager();
    QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr && current->ScreenName() == name ? &current->GetGameObject() : nullptr;
}

std::string TextAt(const kiln::GameObject* root, const std::string& path) {
    const kiln::GameObject* object = root != nullptr ? root->FindChild(path) : nullptr;
    const auto* text = object != nullptr ? object->GetComponent<QuarnText>() : nullptr;
    return text != nullptr ? text->GetText() : std::string();
}

// The entry button as the player sees it: its state, its badge (empty when hidden), its reward.
struct Entry {
    std::string state, badge, reward;
    bool operator==(const Entry&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Entry& e) { return out << e.state << " / " << e.badge << " / " << e.reward; }

Entry EntryOnCards() {
    kiln::GameObject* cards = CurrentScreen(ScreenNames::CardsScreen);
    kiln::GameObject* button = cards != nullptr ? cards->FindChild("Canvas/CollectionMilestonesEntry/CollectionMilestonesButton") : nullptr;
    if (button == nullptr || !button->IsActiveInHierarchy()) return {};
    kiln::GameObject* badge = button->FindChild("Badge");
    return {TextAt(button, "State"), badge != nullptr && badge->IsActiveInHierarchy() ? TextAt(badge, "Count") : "",
            TextAt(button, "NextReward")};
}

// The drawn rows ("Row<index>"), from the top.
std::vector<const kiln::GameObject*> RowObjects() {
    kiln::GameObject* screen = CurrentScreen(ScreenNames::CollectionMilestonesScreen);
    kiln::GameObject* rows = screen != nullptr ? screen->FindChild("Canvas/Rows") : nullptr;
    std::vector<const kiln::GameObject*> out;
    for (std::size_t i = 0; rows != nullptr && i < rows->GetChildCount(); ++i) out.push_back(&rows->GetChild(i));
    return out;
}

// The reward cell of a drawn row ("Row<index>" holds "Milestone<index>").
const kiln::GameObject* CellOf(const kiln::GameObject& row) {
    const std::string& name = row.GetName();
    return name.rfind("Row", 0) == 0 ? row.FindChild("Milestone" + name.substr(3)) : nullptr;
}

// Each drawn row: "number reward points state".
std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (const kiln::GameObject* row : RowObjects()) {
        const kiln::GameObject* cell = CellOf(*row);
        out.push_back(TextAt(row, "NumberLine/Disc/Number") + " " + TextAt(cell, "Reward") + " " + TextAt(cell, "Points") + " " +
                      TextAt(cell, "State"));
    }
    return out;
}

std::vector<std::string> TableRow(int r) {
    QuarnScreenManager* screens = Game::ScreenManager();
    QuarnScreenBase* popup = screens != nullptr ? screens->GetPopup(PopupNames::CollectionMilestonesHelpPopup) : nullptr;
    kiln::GameObject* row = popup != nullptr ? popup->GetGameObject().FindChild("Canvas/Row" + std::to_string(r)) : nullptr;
    std::vector<std::string> out;
    for (const char* column : {"Level", "Common", "Rare", "Epic", "Legendary"}) out.push_back(TextAt(row, column));
    return out;
}

void OpenMilestones(kiln::HeadlessHost& host) {
    Tap(host, "CardsTab");
    ASSERT_TRUE(boot_rig::RunUntil(host, [] { return !EntryOnCards().state.empty(); }, {.gameSeconds = 10.0}))
        << tappaths::OpenNow(*Game::ScreenManager()).Line();
}

TEST(CollectionMilestonesProgramTest, TheCardsScreensEntryOpensTheTrackWhoseClaimTheWorldPaysAndARestartReadsBack) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.EnableRaceSide();
    std::string text;
    int64_t coins = -1;
    const int first = boot_rig::BootOnFixture(fixture, "pitlune-client-collection-milestones-", [&](kiln::HeadlessHost& host) {
        OpenMilestones(host);
        EXPECT_EQ(EntryOnCards(), (Entry{"readyToClaim", "1", "3500 coins"}));

        Tap(host, "CollectionMilestonesButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return Rows().size() == 3; }, {.gameSeconds = 10.0}))
            << tappaths::OpenNow(*Game::ScreenManager()).Line();
        EXPECT_EQ(Rows(), (std::vector<std::string>{"1 1500 coins 100 Claim", "2 3500 coins 300 Locked", "3 4250 coins 600 Locked"}));
        // The bar fills from what he last saw (nothing) through milestone 1 to 50 of milestone 2's 200.
        ASSERT_TRUE(boot_rig::RunUntil(host, [] {
            const UIGameCollectionMilestonesScreen* screen = UIGameCollectionMilestonesScreen::Shown();
            return screen != nullptr && screen->PointsBarText() == "<sprite=11><b>50</b>/200";
        }, {.gameSeconds = 10.0}));

        Tap(host, "HelpButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return !TableRow(0).front().empty(); }, {.gameSeconds = 5.0}));
        // The season's points: 5 x rarity x level, none for a legendary card at its first level.
        EXPECT_EQ(TableRow(0), (std::vector<std::string>{"1", "5", "10", "15", "-"}));
        EXPECT_EQ(TableRow(1), (std::vector<std::string>{"2", "10", "20", "30", "40"}));
        EXPECT_EQ(TableRow(7), (std::vector<std::string>{"8", "40", "80", "120", "160"}));
        Tap(host, "CollectionMilestonesHelpPopup/CloseButton");

        coins = Coins();
        Tap(host, "Milestone0");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return !Rows().empty() && Rows().front() == "1 1500 coins 100 Claimed"; },
                                       {.gameSeconds = 10.0}))
            << (Rows().empty() ? std::string() : Rows().front());
        // Both of the milestone's rewards, paid into his profile.
        EXPECT_EQ(Coins(), coins + 3000);
        coins = Coins();
        EXPECT_FALSE(Game::ScreenManager()->IsPopupOpen(PopupNames::LoadingPopup));
        const auto claims = fixture.RequestsTo("api/game/collectionmilestones/claimprize");
        ASSERT_EQ(claims.size(), 1u);
        EXPECT_NE(claims.front().body.find("\"index\":0"), std::string::npos) << claims.front().body;
        EXPECT_NE(claims.front().body.find("\"season\":2"), std::string::npos) << claims.front().body;
    }, text);
    ASSERT_EQ(first, 0) << text;

    const int second = boot_rig::BootOnFixture(fixture, "pitlune-client-collection-milestones-again-", [&](kiln::HeadlessHost& host) {
        EXPECT_EQ(Coins(), coins);
        OpenMilestones(host);
        EXPECT_EQ(EntryOnCards(), (Entry{"showProgress", "", "3500 coins"})) << "nothing waits";
        Tap(host, "CollectionMilestonesButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return Rows().size() == 3; }, {.gameSeconds = 10.0}));
        EXPECT_EQ(Rows().front(), "1 1500 coins 100 Claimed");
        // Only a claimable row takes a tap: neither the claimed one nor the locked ones.
        for (const char* row : {"Milestone0", "Milestone1", "Milestone2"})
            EXPECT_TRUE(rendered::TappablePathTo(host, *Game::ScreenManager(), row).empty()) << row;
        EXPECT_EQ(fixture.RequestsTo("api/game/collectionmilestones/claimprize").size(), 1u);
    }, text);
    EXPECT_EQ(second, 0) << text;
}

// The track as the engine renders it, over the world's 150 points (milestones at 100, 300 and
// 600). Down the middle the number line: each milestone's number drawn on its disc, the reached
// one's disc and arm lit; the track under a disc shows the points towards the next milestone,
// filled from the top: a quarter under milestone 0 (50 of milestone 1's 200), none under
// milestone 1 (milestone 2 is 300 away), and the last row has none; milestone 0 alone has the
// track above it, full. The reward cells zig-zag: milestone 0 right, 1 left, 2 right, the other
// side bare, each cell in its state's colour with its reward drawn; the narrator's first tag
// marks milestone 0's cell, the second milestone 1's.
TEST(CollectionMilestonesProgramTest, TheTrackAsRenderedZigZagsItsCellsAlongTheFilledNumberLine) {
    using Colours = CollectionMilestonesScreenColours;
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.EnableRaceSide();
    struct RowSeen {
        rendered::Region row, line, disc, number, arm, track, index0, cell, reward, tag1, tag2;
        const kiln::GameObject* trackFill = nullptr;
    };
    std::vector<RowSeen> rows;
    std::optional<kiln::CaptureImage> image;
    std::string text, error;
    const int exit = boot_rig::BootOnFixture(fixture, "pitlune-client-collection-track-", [&](kiln::HeadlessHost& host) {
        OpenMilestones(host);
        Tap(host, "CollectionMilestonesButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return Rows().size() == 3 && !Game::ScreenManager()->IsAnyPopupOpen(); },
                                       {.gameSeconds = 10.0}))
            << tappaths::OpenNow(*Game::ScreenManager()).Line();
        boot_rig::RunFor(host, 0.2);
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("pitlune-client-collection-track-" + std::to_string(::getpid()) + ".png");
        image = rendered::Picture(host, file, error);
        std::filesystem::remove(file);
        for (const kiln::GameObject* row : RowObjects()) {
            const kiln::GameObject* cell = CellOf(*row);
            const kiln::GameObject* line = row->FindChild("NumberLine");
            const auto find = [](const kiln::GameObject* under, const char* path) { return under != nullptr ? under->FindChild(path) : nullptr; };
            RowSeen seen{rendered::RegionOf(host, row),
                         rendered::RegionOf(host, line),
                         rendered::RegionOf(host, find(line, "Disc")),
                         rendered::RegionOf(host, find(line, "Disc/Number")),
                         rendered::RegionOf(host, row->FindChild("Arm")),
                         rendered::RegionOf(host, find(line, "Track")),
                         rendered::RegionOf(host, find(line, "Index0Track")),
                         rendered::RegionOf(host, cell),
                         rendered::RegionOf(host, find(cell, "Reward")),
                         rendered::RegionOf(host, find(cell, "Tag1/Mark")),
                         rendered::RegionOf(host, find(cell, "Tag2/Mark"))};
            rows.push_back(seen);
        }
    }, text);
    ASSERT_EQ(exit, 0) << text;
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(rows.size(), 3u);

    // The share of the region's pixels in the colour.
    const auto share = [&](const rendered::Region& region, kiln::Color colour) {
        const auto [count, area] = rendered::InColour(*image, region, colour);
        return area > 0 ? static_cast<double>(count) / area : 0.0;
    };
    struct Expected {
        bool right;
        kiln::Color cell, disc, arm;
        std::optional<double> trackFilled;  // none: no track under the disc
        bool index0, tag1, tag2;
    };
    const Expected expected[] = {
        {true, Colours::CellClaimable, Colours::DiscFull, Colours::ArmReached, 0.25, true, true, false},
        {false, Colours::CellLocked, Colours::DiscEmpty, Colours::ArmLocked, 0.0, false, false, true},
        {true, Colours::CellLocked, Colours::DiscEmpty, Colours::ArmLocked, std::nullopt, false, false, false},
    };
    for (size_t p = 0; p < rows.size(); ++p) {
        SCOPED_TRACE("milestone " + std::to_string(p));
        const RowSeen& seen = rows[p];
        const Expected& e = expected[p];
        ASSERT_TRUE(seen.cell.shown && seen.line.shown);
        // The cell on its side of the number line, the arm between them, the other side bare.
        if (e.right) {
            EXPECT_GE(seen.cell.left, seen.line.right);
            EXPECT_GE(seen.arm.left, seen.line.right - 1);
            EXPECT_LE(seen.arm.right, seen.cell.left + 1);
        } else {
            EXPECT_LE(seen.cell.right, seen.line.left);
            EXPECT_GE(seen.arm.left, seen.cell.right - 1);
            EXPECT_LE(seen.arm.right, seen.line.left + 1);
        }
        rendered::Region other = seen.cell;
        other.left = seen.row.left + seen.row.right - seen.cell.right;
        other.right = seen.row.left + seen.row.right - seen.cell.left;
        EXPECT_LT(share(other, e.cell), 0.05) << "the side across the number line is bare";
        rendered::ExpectMostly(*image, seen.cell, e.cell, "the cell's state");
        rendered::ExpectTextDrawn(*image, seen.reward, "the cell's reward");
        rendered::ExpectMostly(*image, seen.disc, e.disc, "the disc");
        rendered::ExpectTextDrawn(*image, seen.number, "the milestone's number");
        EXPECT_EQ(seen.number.text, std::to_string(p + 1));
        rendered::ExpectMostly(*image, seen.arm, e.arm, "the arm");
        // The track below the disc, filled from the top by the points towards the next milestone.
        EXPECT_EQ(seen.track.shown, e.trackFilled.has_value());
        if (e.trackFilled && seen.track.shown) {
            EXPECT_NEAR(share(seen.track, Colours::TrackFill), *e.trackFilled, 0.08);
            EXPECT_NEAR(share(seen.track, Colours::TrackFill) + share(seen.track, Colours::TrackEmpty), 1.0, 0.05);
            // The filled part is the top one: the track's top row is filled, its bottom one empty.
            rendered::Region top = seen.track, bottom = seen.track;
            top.bottom = top.top + 1;
            bottom.top = bottom.bottom - 1;
            EXPECT_EQ(share(top, Colours::TrackFill) > 0.5, *e.trackFilled > 0.0);
            EXPECT_GT(share(bottom, Colours::TrackEmpty), 0.5);
        }
        EXPECT_EQ(seen.index0.shown, e.index0);
        if (e.index0) {
            EXPECT_GT(share(seen.index0, Colours::TrackFill), 0.9) << "milestone 0 is reached";
        }
        EXPECT_EQ(seen.tag1.shown, e.tag1);
        EXPECT_EQ(seen.tag2.shown, e.tag2);
        if (seen.tag1.shown) rendered::ExpectMostly(*image, seen.tag1, Colours::TagMark, "the first tag's mark");
        if (seen.tag2.shown) rendered::ExpectMostly(*image, seen.tag2, Colours::TagMark, "the second tag's mark");
    }
}

#ifdef PITLUNE_DEBUG_TOOLS
TEST(CollectionMilestonesProgramTest, TheDebugSectionShowsTheManagersDataAddsThePointsMissingAndClaimsEveryWaitingMilestone) {
    bool opened = false, added = false, claimed = false, screen = false;
    std::vector<bool> flags;
    const DebugPanelBoot boot = BootWithDebugPanel([&](PanelAtHome& panel) {
        opened = panel.OpenSection("Collection Milestones");
        panel.Frames(2);
        EXPECT_NE(LabelHolding("CurrentPoints: 150"), nullptr) << "the world's points";
        EXPECT_NE(LabelHolding("0. False"), nullptr);
        // 50 of milestone 2's 200: the 150 missing reach it.
        added = panel.Press("Add Points Required for Next Milestone");
        EXPECT_TRUE(panel.FramesUntil([] { return LabelHolding("CurrentPoints: 300") != nullptr; }));
        claimed = panel.Press("Debug Claim all Pending Milestone Rewards");
        EXPECT_TRUE(panel.FramesUntil([] { return LabelHolding("1. True") != nullptr; }));
        panel.Frames(10);
        flags.clear();
        for (const char* label : {"0. True", "1. True", "2. False"}) flags.push_back(LabelHolding(label) != nullptr);
        screen = panel.Press("Open Milestones Screen") &&
                 panel.FramesUntil([] { return CurrentScreen(ScreenNames::CollectionMilestonesScreen) != nullptr; });
    }, false, EmbeddedWorld::Coherent);
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text.substr(boot.text.size() > 4000 ? boot.text.size() - 4000 : 0);
    EXPECT_TRUE(opened && added && claimed && screen);
    EXPECT_EQ(flags, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(CountOf(boot.fixtureRequests, "POST debug/api/cards/collectionmilestones/addpoints"), 1u);
    EXPECT_EQ(CountOf(boot.fixtureRequests, "POST api/game/collectionmilestones/claimprize"), 2u) << "milestones 1 and 2, one after the other";
    const std::string unfilled = WiringLine(boot.text, "debug panel unfilled: ");
    EXPECT_EQ(unfilled.find("Collection Milestones ("), std::string::npos) << unfilled;
}
#endif

}  // namespace
}  // namespace pitlune::client
