// The in-race popups: the forfeit stakes, toggles set from the save without writing it back,
// and the rankings popup's refresh rate and kept tab.

#include <gtest/gtest.h>

#include "race/live/testing/LocalClientRace.h"
#include "race/ui/RacePopups.h"

#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {
namespace {

// One ForfeitFacts is changed step by step, so each expectation depends on the fields set or
// cleared before it.
TEST(RacePopupsTest, ForfeitStakesFollowTheSeriesOrTheRaceWeekend) {
    ForfeitFacts facts;
    facts.passActive = true;
    facts.series = ForfeitFacts::Series{-15, 250, 3};
    // The facts name series 3 and the player has reached 2, so the series is still ahead and its
    // trophies are at stake. With 4 reached it lies behind, and the pass alone no longer earns
    // them.
    facts.highestSeriesReached = 2;
    auto stakes = ComputeForfeitStakes(facts);
    EXPECT_EQ(stakes.flagsLost, -15);
    EXPECT_EQ(stakes.coins, 250);
    EXPECT_TRUE(stakes.trophies);
    facts.highestSeriesReached = 4;
    EXPECT_FALSE(ComputeForfeitStakes(facts).trophies);
    // The series must be cleared for the race weekend to be judged by itself. Its coins then come
    // from pricePerRace, and no flags are at risk.
    facts.series.reset();
    facts.raceWeekend = true;
    facts.pricePerRace = 400;
    stakes = ComputeForfeitStakes(facts);
    EXPECT_EQ(stakes.flagsLost, 0);
    EXPECT_EQ(stakes.coins, 400);
    // An empty price means a cost of 0, not an error. With the weekend switched off as well,
    // nothing is left to charge for.
    facts.pricePerRace.reset();
    EXPECT_EQ(ComputeForfeitStakes(facts).coins, 0);
    facts.raceWeekend = false;
    EXPECT_EQ(ComputeForfeitStakes(facts).coins, 0);
}

// What the forfeit popup shows for the stakes it is opened with: the amounts as "N0" writes them
// (the flags as the flags lost), the description for the race and the stakes, and the lines shown.
TEST(RacePopupsTest, TheForfeitPopupShowsTheStakesOfTheSeriesOrTheRaceWeekend) {
    using Series = ForfeitFacts::Series;
    struct Case {
        const char* what;
        ForfeitFacts facts;
        RaceType type;
        const char* flags;
        const char* coins;
        std::string_view description;
        bool lines;
    };
    auto facts = [](bool pass, std::optional<Series> series, int32_t highest, bool weekend, std::optional<int64_t> price) {
        ForfeitFacts f;
        f.passActive = pass;
        f.series = series;
        f.highestSeriesReached = highest;
        f.raceWeekend = weekend;
        f.pricePerRace = price;
        return f;
    };
    // The weekend row has reached no series yet shows trophies, so there the pass alone decides.
    // The feature race meets the conditions for the trophy text, but its race type takes
    // precedence. The 800 is ignored because no weekend is on. INT32_MIN has no positive
    // counterpart in 32 bits, so the amount must be widened before its sign is turned.
    const Case cases[] = {
        {"a series' loss reads as the flags lost", facts(false, Series{-25, 500, 3}, 5, false, {}), RaceType::Regular, "25",
         "500", "POPUP_FORFEIT_TEXT", true},
        {"the next series with a pit pass: trophies", facts(true, Series{-25, 500, 3}, 2, false, {}), RaceType::Regular, "25",
         "500", "POPUP_FORFEIT_TROPHY_TEXT", true},
        {"the next series without a pit pass", facts(false, Series{-25, 500, 3}, 2, false, {}), RaceType::Regular, "25", "500",
         "POPUP_FORFEIT_TEXT", true},
        {"amounts are grouped by thousands", facts(false, Series{-1200, 1234567, 9}, 2, false, {}), RaceType::Regular,
         "1,200", "1,234,567", "POPUP_FORFEIT_TEXT", true},
        {"no loss shows 0", facts(false, Series{0, 0, 1}, 4, false, {}), RaceType::Regular, "0", "0", "POPUP_FORFEIT_TEXT",
         true},
        {"the smallest loss still reads as its opposite", facts(false, Series{INT32_MIN, 1, 1}, 4, false, {}),
         RaceType::Regular, "2,147,483,648", "1", "POPUP_FORFEIT_TEXT", true},
        {"a race weekend: its price, trophies with a pit pass", facts(true, {}, 0, true, 1500), RaceType::Regular, "0",
         "1,500", "POPUP_FORFEIT_TROPHY_TEXT", true},
        {"a race weekend without a tier costs nothing", facts(false, {}, 0, true, {}), RaceType::Regular, "0", "0",
         "POPUP_FORFEIT_TEXT", true},
        {"neither a series nor a race weekend", facts(true, {}, 0, false, 800), RaceType::Regular, "0", "0",
         "POPUP_FORFEIT_TEXT", true},
        {"a feature race hides both lines", facts(true, Series{-25, 500, 3}, 2, false, {}), RaceType::FeatureRace, "25", "500",
         "POPUP_FORFEIT_TEXT_MOMENTS", false},
    };
    RaceFlowServices flow;
    UIRaceForfeitPopup::Services services;
    // The prefix shows that the description went through the localiser and is not the bare key.
    services.localise = [](std::string_view key) { return "text of " + std::string(key); };
    // One popup serves all the cases, so each TransitionIn must replace everything the previous
    // one showed.
    UIRaceForfeitPopup popup(flow, services);
    for (const Case& c : cases) {
        popup.TransitionIn(c.facts, c.type);
        EXPECT_EQ(popup.LosesFlags(), c.flags) << c.what;
        EXPECT_EQ(popup.LosesCoins(), c.coins) << c.what;
        EXPECT_EQ(popup.DescriptionKey(), c.description) << c.what;
        EXPECT_EQ(popup.Description(), "text of " + std::string(c.description)) << c.what;
        EXPECT_EQ(popup.FlagsLineShown(), c.lines) << c.what;
        EXPECT_EQ(popup.CoinsLineShown(), c.lines) << c.what;
        // These two depend on the weekend flag alone and exclude each other. The row with neither
        // a series nor a weekend still shows the lost flags, and a feature race leaves this state
        // as it is while hiding the lines.
        EXPECT_EQ(popup.LostFlagsShown(), !c.facts.raceWeekend) << c.what;
        EXPECT_EQ(popup.RaceWeekendPointsShown(), c.facts.raceWeekend) << c.what;
    }
}

TEST(RacePopupsTest, ForfeitingEndsTheRaceThenTellsTheAnalyticsClosesThePopupAndOpensTheResultsAfterTheMusic) {
    QZSimulation::testing::LocalClientRace stand;
    // All the callbacks append to this one list, so a single comparison checks both what was
    // called and in which order.
    std::vector<std::string> calls;
    RaceFlowServices flow;
    flow.race = [&] { return stand.Race.get(); };
    flow.closePopup = [&](PopupNames popup) { calls.push_back("close " + std::to_string(static_cast<int>(popup))); };
    flow.goToScreen = [&](ScreenNames screen) {
        EXPECT_EQ(screen, ScreenNames::RaceFinishedTransitionScreen);
        calls.emplace_back("results");
    };
    UIRaceForfeitPopup::Services services;
    services.analyticsRaceForfeited = [&](std::string_view reason) {
        // The order can be checked only from inside the callback: once ForfeitRace has returned,
        // the flag would be set whichever came first.
        EXPECT_TRUE(stand.Race->DidPlayerForfeit) << "the race forfeits first";
        calls.push_back(std::string(reason));
    };
    services.stopAmbient = [&] { calls.emplace_back("stop ambient"); };
    services.playMusic = [&](std::string_view clip) { calls.push_back("music " + std::string(clip)); };
    UIRaceForfeitPopup popup(flow, services);
    popup.ForfeitRace();
    // The first entry is the reason given to the analytics. Popup 17 is the one OpenForfeit opens
    // in the settings test below. No step is taken, so the whole sequence must finish within the
    // call.
    EXPECT_EQ(calls, (std::vector<std::string>{"manualForfeit", "close 17", "stop ambient", "music Race_Ended", "results"}));
    EXPECT_EQ(stand.Race->GetRaceMode(), RaceMode::Finished);
    EXPECT_EQ(stand.Networking->SentOfType<QZSimulation::Messages::ForfeitRace>().size(), 1u) << "the race server is told";
}

TEST(RacePopupsTest, OpeningTheSettingsSetsTheTogglesWithoutWritingTheSaveAndTapsWriteAtOnce) {
    InRaceSettingsSave save;
    // The temperature toggle is the inverse of this field: Celsius off means the toggle is on. The
    // other three toggles take their values directly.
    save.m_useCelcius = false;
    save.m_useSpeedometerMph = true;
    save.m_enableHapticFeedback = false;
    save.m_use60FPS = true;
    int writes = 0;
    UIInRaceSettingsPopup popup(save, [&] { ++writes; });
    popup.TransitionIn();
    // Opening must fill the toggles without running their handlers. Otherwise showing the popup
    // would already write the save.
    EXPECT_EQ(writes, 0) << "toggles set from the save fire no handler";
    EXPECT_TRUE(popup.m_temperature.IsOn());
    EXPECT_TRUE(popup.m_speedometerUnits.IsOn());
    EXPECT_FALSE(popup.m_haptic.IsOn());
    EXPECT_TRUE(popup.m_targetFPS.IsOn());
    popup.m_speedometerUnits.SetIsOn(false);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(save.m_useSpeedometerMph);
    // Besides the unit itself, the save records that the user chose it. The tap sets both and
    // writes once.
    EXPECT_TRUE(save.m_userSetSpeedometerUnits);
    popup.TransitionOut();
    // The toggle still changes while the popup is closed, but nothing is listening. The reopening
    // below fills the toggles again, also without a write.
    popup.m_haptic.SetIsOn(true);
    EXPECT_EQ(writes, 1) << "no handler once closed";
    popup.TransitionIn();
    EXPECT_EQ(writes, 1);
}

TEST(RacePopupsTest, TheSettingsTogglesRouteTheirChangesAndTheSpeakersFollowTheirSliders) {
    InRaceSettingsSave save;
    int writes = 0;
    std::vector<QZEventCode> routed;
    std::vector<std::string> audio;
    UIInRaceSettingsPopup::Services services;
    services.route = [&](QZEventCode code) { routed.push_back(code); };
    // The speakers take their first state from these volumes: 0.3 lies between a quarter and a
    // half, and 0 is muted. The setters must not be called in the process, or opening the popup
    // would send the volumes back.
    services.musicVolume = [] { return 0.3f; };
    services.sfxVolume = [] { return 0.0f; };
    services.setMusicVolume = [&](float v) { audio.push_back("music " + std::to_string(v)); };
    services.setSfxVolume = [&](float v) { audio.push_back("sfx " + std::to_string(v)); };
    services.closePopup = [&](PopupNames p) { audio.push_back("close " + std::to_string(static_cast<int>(p))); };
    services.openPopup = [&](PopupNames p) { audio.push_back("open " + std::to_string(static_cast<int>(p))); };
    UIInRaceSettingsPopup popup(save, [&] { ++writes; }, services);
    popup.TransitionIn();
    EXPECT_TRUE(audio.empty()) << "the sliders set from the audio manager route nothing";
    EXPECT_TRUE(popup.MusicSpeaker().IsSpeakerLevel1);
    EXPECT_TRUE(popup.SfxSpeaker().IsMuted);

    popup.m_temperature.SetIsOn(true);
    popup.m_speedometerUnits.SetIsOn(true);
    popup.m_haptic.SetIsOn(false);
    popup.m_targetFPS.SetIsOn(true);
    EXPECT_EQ(writes, 4);
    EXPECT_EQ(routed, (std::vector<QZEventCode>{QZEventCode::TemperatureUnitsChanged, QZEventCode::SpeedometerUnitsChanged,
                                                QZEventCode::TargetFPSChanged}))
        << "haptics route nothing";

    // Each slider value lights one speaker state; the bound of a quarter belongs to it.
    struct Case {
        float value;
        SpeakerAnimator speaker;
    };
    // The upper bound belongs to the lower state: 0 is muted, then come the ranges up to 0.25, up
    // to 0.5, up to 0.75, and everything above. So 0.75 and 0.76 light different states. Comparing
    // the whole struct also proves that exactly one flag is set.
    const Case cases[] = {
        {0.0f, {true, false, false, false, false}},   {0.1f, {false, true, false, false, false}},
        {0.25f, {false, true, false, false, false}},  {0.5f, {false, false, true, false, false}},
        {0.75f, {false, false, false, true, false}},  {0.76f, {false, false, false, false, true}},
        {1.0f, {false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        popup.m_musicSlider.SetValue(c.value);
        EXPECT_EQ(popup.MusicSpeaker(), c.speaker) << c.value;
    }
    // The speaker: at 0.3 it mutes, tapped again it restores full volume; each routes the volume.
    popup.m_musicSlider.SetValue(0.3f);
    // Drops whatever the slider moves above recorded, so that the list compared below holds the
    // speaker taps alone.
    audio.clear();
    popup.OnMusicSpeakerClicked();
    EXPECT_EQ(popup.m_musicSlider.NormalizedValue(), 0.0f);
    EXPECT_TRUE(popup.MusicSpeaker().IsMuted);
    // The second tap goes to 1 and not back to 0.3, so the volume before muting is not remembered.
    // The effects slider started at 0, which is why its first tap below already restores full
    // volume.
    popup.OnMusicSpeakerClicked();
    EXPECT_EQ(popup.m_musicSlider.NormalizedValue(), 1.0f);
    popup.OnSfxSpeakerClicked();
    EXPECT_EQ(audio, (std::vector<std::string>{"music 0.000000", "music 1.000000", "sfx 1.000000"}));
    audio.clear();
    popup.OpenForfeit();
    // The settings popup closes before the forfeit popup opens, so the two are not open together.
    EXPECT_EQ(audio, (std::vector<std::string>{"close 27", "open 17"}));
}

TEST(RacePopupsTest, RankingsRefreshTwiceASecondAndKeepTheChosenTab) {
    UIRankingsPopup popup;
    popup.TransitionIn(false);
    // 16 updates of 0.125 s make 2 s, and a refresh falls on every fourth. 0.125 is exact in
    // binary, so the sum does not drift past a boundary.
    for (int i = 0; i < 16; ++i) popup.Update(0.125f);
    EXPECT_EQ(popup.Refreshes(), 4) << "two seconds: four refreshes";
    popup.ShowTeams();
    popup.TransitionIn(false);
    EXPECT_EQ(popup.ChosenTab(), UIRankingsPopup::Tab::Teams) << "later showings keep the tab";
    // The argument decides about the tab: true returns to the drivers, false keeps the last
    // choice.
    popup.TransitionIn(true);
    EXPECT_FALSE(popup.TeamsTabShown());
    EXPECT_EQ(popup.ChosenTab(), UIRankingsPopup::Tab::Drivers);
}

// The teams tab over a local race: a row per team, row i showing the team at position i, and the
// rows following the race's team ranking at the refresh while the tab shows.
TEST(RacePopupsTest, TheRankingsTeamsTabShowsTheRacesTeamsAtTheirPositions) {
    QZSimulation::testing::LocalClientRace stand;
    auto& race = *stand.Race;
    // Ranks every car: the player's last (first) when `playerAhead` is false (true).
    auto rankPlayer = [&](bool playerAhead) {
        // The formula relies on the player's two cars having driver indexes 0 and 1. With 20 cars,
        // the player ahead takes ranks 1 and 2 and the others start at 3; behind, the player takes
        // 19 and 20 and the others 1 to 18. The safety car is skipped so that it uses up no rank.
        const int32_t cars = race.Cars.NumCarsExceptSafety();
        int32_t next = playerAhead ? 3 : 1;
        for (const auto& car : race.Cars) {
            if (car->IsSafetyCar()) continue;
            if (car->IsLocalPlayer()) car->SetRaceRank(playerAhead ? car->DriverIndex() + 1 : cars - 1 + car->DriverIndex());
            else car->SetRaceRank(next++);
        }
        // Team ranks are derived from the car ranks, so without this call the popup would go on
        // reading the old order.
        race.Cars.UpdateTeamRankings();
    };
    rankPlayer(false);
    hud::UILiveRankingItem::Services rows;
    rows.race = [&] { return stand.Race.get(); };
    TeamScrollerServices looks;
    looks.playerRaceName = [] { return std::string("Ace#1"); };
    UIRankingsPopup popup(rows, hud::HudPalette(), looks);
    popup.TransitionIn(false);
    const int32_t teams = race.Cars.NumTeams();
    // With a single team the front and back rows would be the same, and the checks on both ends
    // would contradict each other.
    ASSERT_GT(teams, 1);
    ASSERT_EQ(popup.TeamRows(), teams);
    for (int32_t i = 0; i < teams; ++i) {
        const UITeamScrollerItem& row = popup.TeamItems()[static_cast<std::size_t>(i)];
        EXPECT_EQ(row.RankText(), std::to_string(i + 1));
        // Ranks count from 0 in GetTeamAtRank but from 1 in the row's text. The highlight marks
        // the player's team, wherever it stands.
        EXPECT_EQ(row.PlayerHighlighted(), race.Cars.GetTeamAtRank(i)->Index() == race.PlayerTeamIndex());
    }
    EXPECT_TRUE(popup.TeamItems().back().PlayerHighlighted());
    // The player's row shows the name from the scroller services.
    EXPECT_EQ(popup.TeamItems().back().NameText(), "Ace#1");

    // The drivers tab shows: the team rows wait.
    rankPlayer(true);
    // A full refresh interval passes, so the refresh is due, yet the hidden team rows must keep
    // the old order.
    popup.Update(0.5f);
    EXPECT_FALSE(popup.TeamItems().front().PlayerHighlighted());
    // The teams tab: refreshed as it is chosen, and at each refresh after.
    popup.ShowTeams();
    // No Update runs between ShowTeams and this check, so choosing the tab has to refresh the rows
    // itself.
    EXPECT_TRUE(popup.TeamItems().front().PlayerHighlighted());
    rankPlayer(false);
    // The first quarter second is too short for a refresh and the rows stay stale. The second
    // brings the sum to 0.5 s, and the player's row moves from the front to the back.
    popup.Update(0.25f);
    EXPECT_TRUE(popup.TeamItems().front().PlayerHighlighted()) << "not between refreshes";
    popup.Update(0.25f);
    EXPECT_FALSE(popup.TeamItems().front().PlayerHighlighted());
    EXPECT_TRUE(popup.TeamItems().back().PlayerHighlighted());
}

}  // namespace
}  // namespace pitlune
