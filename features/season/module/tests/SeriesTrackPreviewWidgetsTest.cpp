// The series panel's track preview widgets: the strong stats display shows each stat that names a
// car stat and keeps the previous one for a text that does not; a country flag shows its country
// and turns its "IsFlagActive" bool with the selection; a track card's "isPreview" bool follows
// the coming-soon mark of the track it is given, written only when it changes, and clearing the
// card turns it off; the preview cycles through its tracks (itself with one, wrapping with more, a
// tapped flag's track next) with a flag per track marking the one coming in; the grand slam board
// lists a row per shown player.

#include "features/season/module/SeriesSelectScreen.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "race/live/ClientTrackData.h"
#include "sim/race/ServerTrackData.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pitlune {
namespace {

QZSimulation::ClientTrackData TrackWithStats(const std::string& a, const std::string& b) {
    auto server = std::make_shared<ServerTrackData>();
    server->strongStatA = a;
    server->strongStatB = b;
    return QZSimulation::ClientTrackData("Track", server, nullptr, nullptr, nullptr);
}

TEST(SeriesTrackPreviewWidgets, StrongStatsShowEachNamedStatAndKeepTheLastForAnUnknownText) {
    kiln::testing::TestWorld world;
    UITrackStrongStatsDisplay& display = BuildTrackStrongStatsDisplay(world.GetEngine().CreateGameObject("Card"), {0.0f, 0.0f, 1.0f, 0.3f});
    world.RunFrames(1);
    ASSERT_NE(display.m_strongStatA, nullptr);
    ASSERT_NE(display.m_strongStatB, nullptr);
    EXPECT_NE(display.m_strongStatIconA, nullptr);
    EXPECT_NE(display.m_strongStatIconB, nullptr);
    struct Step {
        std::string a, b;           // the track's texts
        std::string shownA, shownB;  // what the display shows after it
    };
    // One display set up track after track, as a preview card is.
    const Step steps[] = {
        {"Speed", "Cornering", "Speed", "Cornering"},
        {"Bogus", "Overtaking", "Speed", "Overtaking"},
        {"", "speed", "Speed", "Overtaking"},  // names are matched exactly
        {"TyreUse", "PitStopTime", "TyreUse", "PitStopTime"},
    };
    for (const Step& step : steps) {
        display.SetUp(TrackWithStats(step.a, step.b));
        EXPECT_EQ(display.StatA(), step.shownA) << step.a;
        EXPECT_EQ(display.StatB(), step.shownB) << step.b;
        EXPECT_EQ(display.m_strongStatA->GetText(), step.shownA) << step.a;
        EXPECT_EQ(display.m_strongStatB->GetText(), step.shownB) << step.b;
    }
    // A track without server data changes nothing.
    display.SetUp(QZSimulation::ClientTrackData("Bare", nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(display.m_strongStatA->GetText(), "TyreUse");
}

TEST(SeriesTrackPreviewWidgets, ACountryFlagShowsItsCountryAndFollowsTheSelection) {
    kiln::testing::TestWorld world;
    UITrackCountryFlag& flag = BuildTrackCountryFlag(world.GetEngine().CreateGameObject("Flags"), "Flag0", {0.0f, 0.0f, 0.1f, 0.1f});
    world.RunFrames(1);
    ASSERT_NE(flag.m_animator, nullptr);
    ASSERT_NE(flag.m_countryCode, nullptr);
    flag.SetFlag("Flag_GB", "GB");
    EXPECT_EQ(flag.Flag(), "Flag_GB");
    EXPECT_EQ(flag.m_countryCode->GetText(), "GB");
    for (const bool selected : {true, false, true}) {
        flag.SetSelected(selected);
        EXPECT_EQ(flag.IsSelected(), selected);
        EXPECT_EQ(flag.m_animator->GetAnimator()->GetBool("IsFlagActive"), selected);
    }
}

// The card as the series panel's template lays it out: one card under a preview.
UISeriesItemTrackPreviewElement& PreviewCard(kiln::testing::TestWorld& world) {
    kiln::GameObject& panel = world.GetEngine().CreateGameObject("SeriesItem");
    UISeriesItemTrackPreview& preview = BuildSeriesTrackPreview(panel);
    return *preview.m_trackPreviewElement;
}

TEST(SeriesTrackPreviewWidgets, ACardsPreviewBoolFollowsTheComingSoonMarkAndIsOffOnceCleared) {
    kiln::testing::TestWorld world;
    UISeriesItemTrackPreviewElement& card = PreviewCard(world);
    world.RunFrames(1);
    ASSERT_NE(card.m_animator, nullptr);
    ASSERT_NE(card.m_track, nullptr);
    ASSERT_NE(card.m_countryFlag, nullptr);
    kiln::Animator& animator = *card.m_animator->GetAnimator();
    const auto preview = [&animator] { return animator.GetBool(UISeriesItemTrackPreviewElement::k_previewAnimatorFlagName); };
    EXPECT_FALSE(preview());
    struct Step {
        const char* what;
        bool comingSoon;  // given with the track, as the preview does
        bool clear;       // ClearTrackData in place of a track
        bool isPreview;   // the animator's bool after the step
    };
    const Step steps[] = {
        {"a raced track", false, false, false},
        {"a track announced as coming soon", true, false, true},
        {"the same again", true, false, true},
        {"cleared", false, true, false},
        {"coming soon after the clear", true, false, true},
        {"a raced track after it", false, false, false},
    };
    for (const Step& step : steps) {
        if (step.clear) {
            card.ClearTrackData();
        } else {
            card.SetTrackData("NoSuchTrack", step.comingSoon, step.comingSoon);
            EXPECT_EQ(card.Shown().comingSoon, step.comingSoon) << step.what;
        }
        EXPECT_EQ(card.Shown().isPreview, step.isPreview) << step.what;
        EXPECT_EQ(preview(), step.isPreview) << step.what;
        // A track the game does not know has no flag or map to show.
        EXPECT_EQ(card.Shown().flagSprite, "") << step.what;
        EXPECT_EQ(card.m_countryFlag->GetSprite(), nullptr) << step.what;
    }
}

TEST(SeriesTrackPreviewWidgets, ThePreviewCyclesThroughItsTracksWithAFlagMarkingTheOneComingIn) {
    kiln::testing::TestWorld world;
    UISeriesItemTrackPreview& preview = BuildSeriesTrackPreview(world.GetEngine().CreateGameObject("SeriesItem"));
    world.RunFrames(1);
    ASSERT_EQ(preview.m_countryFlags.size(), 8u);
    using Track = UISeriesItemTrackPreview::PreviewTrack;
    // One step of the designers' clip: the transition's start, then its end.
    enum class Do { Transition, Select };
    struct Step {
        Do what;
        int32_t select;                 // for Select: the flag tapped
        int32_t flag;                   // the flag selected after the step
        std::string shown, incoming;    // the two cards' tracks after it
    };
    struct Case {
        const char* name;
        std::vector<Track> tracks;
        std::string shown, incoming;  // after the set-up
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"one track: both cards show it and it cycles to itself",
         {{"A", false}},
         "A",
         "A",
         {{Do::Transition, 0, 0, "A", "A"}, {Do::Transition, 0, 0, "A", "A"}}},
        {"three tracks: 0, 1, 2, 0",
         {{"A", false}, {"B", true}, {"C", false}},
         "A",
         "B",
         {{Do::Transition, 0, 1, "B", "C"}, {Do::Transition, 0, 2, "C", "A"}, {Do::Transition, 0, 0, "A", "B"}}},
        {"a tapped flag's track comes in next; a flag outside the list changes nothing",
         {{"A", false}, {"B", false}, {"C", false}, {"D", false}},
         "A",
         "B",
         {{Do::Select, 3, 0, "A", "B"},  // the cards refresh only when the transition ends
          {Do::Transition, 0, 3, "D", "A"},
          {Do::Select, 9, 3, "D", "A"},
          {Do::Transition, 0, 0, "A", "B"}}},
    };
    for (const Case& c : cases) {
        preview.ShowTracks(1, c.tracks);
        EXPECT_EQ(preview.TrackCount(), c.tracks.size()) << c.name;
        EXPECT_EQ(preview.CurrentTrackIndex(), 0) << c.name;
        EXPECT_EQ(preview.SelectedFlag(), 0) << c.name;
        EXPECT_EQ(preview.m_trackPreviewElement->Shown().trackId, c.shown) << c.name;
        EXPECT_EQ(preview.m_transitioningTrackPreviewElement->Shown().trackId, c.incoming) << c.name;
        for (size_t f = 0; f < preview.m_countryFlags.size(); ++f) {
            EXPECT_EQ(preview.m_countryFlags[f]->GetGameObject().IsActiveSelf(), f < c.tracks.size()) << c.name << " flag " << f;
            EXPECT_EQ(preview.m_countryFlags[f]->IsSelected(), f == 0) << c.name << " flag " << f;
        }
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            if (step.what == Do::Select) {
                preview.SelectTrack(step.select);
            } else {
                preview.NextTrackTransitionStarted();
                EXPECT_EQ(preview.SelectedFlag(), step.flag) << c.name << " step " << i;
                preview.NextTrackTransitionFinished();
            }
            EXPECT_EQ(preview.SelectedFlag(), step.flag) << c.name << " step " << i;
            for (size_t f = 0; f < c.tracks.size(); ++f) {
                EXPECT_EQ(preview.m_countryFlags[f]->IsSelected(), static_cast<int32_t>(f) == step.flag) << c.name << " step " << i;
            }
            const UISeriesItemTrackPreviewElement& shown = *preview.m_trackPreviewElement;
            EXPECT_EQ(shown.Shown().trackId, step.shown) << c.name << " step " << i;
            EXPECT_EQ(preview.m_transitioningTrackPreviewElement->Shown().trackId, step.incoming) << c.name << " step " << i;
            // A coming-soon track's card is in its preview state.
            const bool comingSoon = step.shown == "B" && c.tracks.size() == 3;
            EXPECT_EQ(shown.Shown().isPreview, comingSoon) << c.name << " step " << i;
        }
    }
    // No tracks: no flag shows and both cards are empty.
    preview.ShowTracks(1, {});
    EXPECT_EQ(preview.SelectedFlag(), -1);
    EXPECT_EQ(preview.m_trackPreviewElement->Shown().trackId, "");
    for (UITrackCountryFlag* flag : preview.m_countryFlags) EXPECT_FALSE(flag->GetGameObject().IsActiveSelf());
    // The focused panel's preview may animate.
    for (const bool canAnimate : {true, false}) {
        preview.SetCanAnimate(canAnimate);
        EXPECT_EQ(preview.m_animator->GetAnimator()->GetBool("CanAnimate"), canAnimate);
    }
}

TEST(SeriesTrackPreviewWidgets, TheGrandSlamBoardSpawnsARowPerShownPlayerAndHidesTheRestOnARedraw) {
    kiln::testing::TestWorld world;
    kiln::Engine& engine = world.GetEngine();
    kiln::GameObject& panelObject = engine.CreateGameObject("Announced");
    UIUpcomingSeriesItem& panel = panelObject.AddComponent<UIUpcomingSeriesItem>();
    // The board as the announced panel's template builds it: a vertical list of row copies.
    kiln::GameObject& board = engine.CreateGameObject("Board", &panelObject);
    kiln::EnsureRectTransform(board).Stretch();
    const TemplateScrollContent content = AddTemplateScrollContent(board, ScrollRectAlignment::Vertical, 2);
    UIChampionsGrandSlamLeaderboardItem& rowTemplate = BuildChampionsGrandSlamLeaderboardItem(board, 0, {0.0f, 0.0f, 1.0f, 0.1f});
    rowTemplate.GetGameObject().SetActive(false);
    panel.m_leaderboardScrollRect = &AddTemplateScroller(board, content.rect, content.layout, rowTemplate.GetGameObject(),
                                                         ScrollRectAlignment::Vertical, "Leaderboard");
    world.RunFrames(1);
    const auto player = [](std::string name, bool banned) {
        CGSTopPlayerData entry;
        entry.QuarnId = name;
        entry.SocialName = std::move(name);
        entry.IsBanned = banned;
        return entry;
    };
    const std::vector<CGSTopPlayerData> five{player("Ada", false), player("Bo", true), player("Cy", false), player("Dee", false),
                                             player("Eve", false)};
    struct Case {
        const char* what;
        std::vector<CGSTopPlayerData> players;
        bool hideBanned;
        std::vector<std::string> names;  // the rows shown, from the top
    };
    const Case cases[] = {
        {"every player", five, false, {"Ada", "Bo", "Cy", "Dee", "Eve"}},
        {"the banned player hidden: one row fewer, no gap in the ranks", five, true, {"Ada", "Cy", "Dee", "Eve"}},
        {"a shorter list later hides the rows left over", {player("Fay", false), player("Gus", false)}, true, {"Fay", "Gus"}},
        {"no players", {}, true, {}},
        {"more again", five, false, {"Ada", "Bo", "Cy", "Dee", "Eve"}},
    };
    for (const Case& c : cases) {
        // The player had scrolled the list down.
        content.rect.SetAnchoredPosition({0.0f, 400.0f});
        panel.ShowTopPlayers(c.players, c.hideBanned);
        EXPECT_EQ(panel.Shown().leaderboard, c.names) << c.what;
        const std::vector<UIChampionsGrandSlamLeaderboardItem*> rows = panel.LeaderboardItems();
        ASSERT_EQ(rows.size(), c.names.size()) << c.what;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i]->m_upcomingSeriesItem, &panel) << c.what;
            EXPECT_EQ(rows[i]->m_rank->GetText(), std::to_string(i + 1)) << c.what;
            EXPECT_EQ(rows[i]->m_playerName->GetText(), c.names[i]) << c.what;
        }
        EXPECT_EQ(panel.m_leaderboardScrollRect->NumItemsInScroller(), static_cast<int>(c.names.size())) << c.what;
        // The list is back at its top after each redraw.
        EXPECT_FLOAT_EQ(content.rect.GetAnchoredPosition().y, 0.0f) << c.what;
        EXPECT_FALSE(rowTemplate.GetGameObject().IsActiveSelf()) << c.what;
    }
}

}  // namespace
}  // namespace pitlune
