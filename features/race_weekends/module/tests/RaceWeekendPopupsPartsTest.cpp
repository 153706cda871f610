// The race weekend popups' parts on their code-built templates, filled from their data: the join
// popup by the event's state (enter button, its images, the cost lines, the registration-closed
// notice, the texts and the qualifying markers), the join confirmation's camera, redraws and
// celebration particles, the entry-fee popup's race card (title, price, winnings, track, weather,
// crate and trophies, the track's strong stats, the crate's tap), the rules popup's page number
// and race counts, and the scoreboard popup's header picture.

#include "features/race_weekends/module/RaceWeekendJoinPopups.h"
#include "features/race_weekends/module/RaceWeekendPopups.h"
#include "features/race_weekends/module/RaceWeekendScoreboardPopup.h"
#include "features/season/module/SeriesSelectScreen.h"

#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Selectable.h"
#include "features/race_weekends/module/RaceWeekendSharedWidgets.h"
#include "features/race_weekends/module/tests/RaceWeekendWidgetsFixture.h"
#include "features/race_weekends/GrandPrixPalette.h"
#include "foundation/EventRouter.h"
#include "foundation/localisation/LocalisationUtils.h"
#include "race/live/ClientTrackData.h"
#include "sim/race/ServerTrackData.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "wire/core/messages/RaceWeekendMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using rw_widgets_test::At;

// ---- the join popup ----------------------------------------------------------------------------

struct JoinPopupParts : ::testing::Test {
    kiln::testing::TestWorld world;
    // Borrowed from the object tree inside world, so it is valid only as long as that world is.
    // The world is declared first and therefore destroyed last.
    UIGameRaceWeekendJoinPopup* popup = nullptr;
    std::shared_ptr<RaceWeekendData> event;
    // Supplies the texts that must stay the same in each state: the title comes from Division and
    // the cost line from EntryFee.
    RaceWeekendDifficultyTier tier;
    // The event reads this member through the lambda the constructor hands it, so assigning it
    // moves the event to another round without building a new one. The start value, 11:00, lies in
    // the first qualifying round.
    base::DateTime now = At(11, 0);

    JoinPopupParts() {
        kiln::GameObject& root = world.GetEngine().CreateGameObject("RaceWeekendJoinPopup");
        // The build call puts the popup component on the root, so it has to run before
        // GetComponent can find it.
        BuildRaceWeekendJoinPopup(root);
        popup = root.GetComponent<UIGameRaceWeekendJoinPopup>();
        // Five races in the opening round: the most of any round.
        event = rw_widgets_test::Event("E1", [this] { return now; }, 0, 5);
        tier.Division = Division::ExpertI;
        tier.EntryFee = 1500;
        // One frame lets the freshly built template wake before a test draws on it.
        world.RunFrames(1);
    }
};

// The cases share one popup and run in time order, so each draw must also undo the one before. The
// button goes from enabled to disabled at 11:55, has to come back at 14:45, and is off again from
// 14:50:30.
TEST_F(JoinPopupParts, TheEnterButtonItsImagesAndTheCostLinesFollowTheEventsState) {
    struct Case {
        const char* name;
        // The two times in the last qualifying round bracket the cut-off: 14:45 still accepts
        // entries and 14:50:30 does not, although the round itself is the same.
        base::DateTime at;
        JoinPopupEntry entry;
        const char* infoKey;  // none while registration is closed
        // Expected state of the first qualifying round's marker. It is off during that round and
        // on from the pause after it, whatever happens to registration later.
        bool qualifying1Done;
    };
    const std::vector<Case> cases = {
        {"the first qualifying round", At(11, 0), JoinPopupEntry::Open, "RACE_WEEKEND_ENTER_PROMPT", false},
        {"between the first two qualifying rounds", At(11, 55), JoinPopupEntry::BetweenRounds, "GP_EVENTS_BETWEEN_ROUNDS", true},
        {"the last qualifying round, before its closing margin", At(14, 45), JoinPopupEntry::Open, "RACE_WEEKEND_ENTER_PROMPT", true},
        {"the last qualifying round, within its closing margin", At(14, 50, 30), JoinPopupEntry::RegistrationClosed, nullptr, true},
        {"the opening round", At(16, 0), JoinPopupEntry::RegistrationClosed, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be set before the draw: the event takes its time from this member, and the same
        // value is passed on as the time to judge by, so the entry state and the countdown agree
        // on the moment.
        now = c.at;
        popup->DrawShown(RaceWeekendJoinShownFor(*event, tier, now));
        // These two flags are not opposites. Between rounds both are false, which gives the mixed
        // picture of a disabled button with its cost lines still shown and no closed notice.
        const bool open = c.entry == JoinPopupEntry::Open;
        const bool closed = c.entry == JoinPopupEntry::RegistrationClosed;
        EXPECT_EQ(popup->Shown().entry, c.entry);
        EXPECT_EQ(popup->m_enterButton->IsInteractable(), open);
        // The normal image and its shadow are switched as components, while the disabled image is
        // switched as a whole object, hence IsEnabled here and IsActiveSelf below. The two looks
        // must never be on together.
        EXPECT_EQ(popup->m_enterButtonImage->IsEnabled(), open);
        EXPECT_EQ(popup->m_enterButtonImageShadow->IsEnabled(), open);
        EXPECT_EQ(popup->m_enterButtonDisabledImage->IsActiveSelf(), !open);
        EXPECT_EQ(popup->m_costText->IsActiveSelf(), !closed);
        EXPECT_EQ(popup->m_buttonSubText->IsActiveSelf(), !closed);
        EXPECT_EQ(popup->m_registrationClosed->IsActiveSelf(), closed);
        // A closed registration must empty the text rather than leave the prompt of the previous
        // case standing.
        EXPECT_EQ(popup->m_infoText->GetText(), c.infoKey != nullptr ? Game::Localise(c.infoKey) : std::string());
        EXPECT_EQ(popup->m_qualifyingRounds->m_qualifying1Done->IsActiveSelf(), c.qualifying1Done);
        // The texts do not depend on the state.
        EXPECT_EQ(popup->m_title->GetText(), Game::Localise(GrandPrixPalette::GetDifficultyNameFromDivisionKey(Division::ExpertI)));
        // The fee of 1500 reaches the text already grouped by thousands, as "1,500".
        EXPECT_EQ(popup->m_entryFee->GetText(), Game::Localise("SERIES_ENTRY", {"1,500"}));
        EXPECT_EQ(popup->m_subtitle->GetText(), Game::Localise("RACE_WEEKEND_QUALIFY_INFO", {"5", "50"}));
        // The countdown is held as an end time in Unix seconds, not as time left, and follows the
        // event's next timer at the current clock.
        EXPECT_EQ(popup->Shown().countdownEnd, event->GetNextTimerDate().ToUnixTimeSeconds());
    }
}

// ---- the join confirmation ---------------------------------------------------------------------

TEST(JoinConfirmPopupParts, TheCameraIsOnWhileItShowsTheParticlesPlayUntilContinueAndTheEventMovingOnRedraws) {
    kiln::testing::TestWorld world;
    kiln::GameObject& root = world.GetEngine().CreateGameObject("RaceWeekendJoinConfirmPopup");
    BuildRaceWeekendJoinConfirmPopup(root);
    auto* popup = root.GetComponent<UIGameRaceWeekendJoinConfirmPopup>();
    world.RunFrames(1);
    ASSERT_NE(popup->m_joinParticlesRoot, nullptr);
    // Without a burst in the list the two helpers below would check the root alone and the test
    // would prove nothing about the rest.
    ASSERT_FALSE(popup->m_joinParticles.empty());
    // The two helpers are not each other's negation. If only some of the systems were stopped,
    // both would return false, so a partial start or a partial stop is caught.
    const auto allPlaying = [popup] {
        bool playing = popup->m_joinParticlesRoot->IsPlaying();
        for (const kiln::ParticleSystem* particles : popup->m_joinParticles) playing = playing && particles->IsPlaying();
        return playing;
    };
    const auto nonePlaying = [popup] {
        bool any = popup->m_joinParticlesRoot->IsPlaying();
        for (const kiln::ParticleSystem* particles : popup->m_joinParticles) any = any || particles->IsPlaying();
        return !any;
    };
    // The template's popup opens at its first frame, as a popup the screen manager shows does.
    EXPECT_TRUE(popup->m_camera->IsActiveSelf());
    // Opening counts as the first redraw; the later counts build on this 1.
    EXPECT_EQ(popup->Refreshes(), 1);
    EXPECT_TRUE(allPlaying()) << "the root and every burst under it";
    EXPECT_TRUE(popup->ParticlesPlaying());
    // No frame runs between the event and the check, so the popup has to redraw within the routing
    // call itself.
    EventRouter::Global().RouteEvent(QZEventCode::RaceWeekendStateChanged);
    EXPECT_EQ(popup->Refreshes(), 2);
    // The particles must stop within this call, as they are checked before another frame runs. The
    // camera is checked only after the two frames further down.
    popup->Continue();
    EXPECT_TRUE(nonePlaying());
    EXPECT_FALSE(popup->ParticlesPlaying());
    // The same event that raised the count from 1 to 2 is sent again, so an unchanged 2 shows that
    // the popup has stopped reacting, not that the event was different.
    EventRouter::Global().RouteEvent(QZEventCode::RaceWeekendStateChanged);
    EXPECT_EQ(popup->Refreshes(), 2) << "a closing popup no longer redraws";
    world.RunFrames(2);
    EXPECT_FALSE(popup->m_camera->IsActiveSelf()) << "the camera goes with the popup";
}

// ---- the entry-fee popup -----------------------------------------------------------------------

// A round of three races: the first on a known track with a 12.5 to 13.5 degree range, the
// second with an inverted weather range, the third with dry weather.
RaceWeekendRound EntryFeeRound() {
    RaceWeekendRound round;
    round.RoundType = ERaceWeekendRoundType::OpeningRound;
    for (int32_t i = 0; i < 3; ++i) {
        RaceWeekendTrackConfig race;
        race.TrackLayoutGUID = "layout-" + std::to_string(i);
        // Gives 4, 5 and 6 laps, so each race can be told apart by its lap count; the card test
        // expects 4 plus the race index.
        race.LapCount = 4 + i;
        round.Races.push_back(race);
    }
    // Both ends are exact halves, chosen to expose the rounding rule. Rounding halves up would
    // give 13 and 14, while the card is expected to show 12 and 14.
    round.Races[0].MinTemp = 12.5f;
    round.Races[0].MaxTemp = 13.5f;
    round.Races[0].MinWeatherFactor = 0.0f;
    round.Races[0].MaxWeatherFactor = 1.0f;
    round.Races[1].MinWeatherFactor = 0.8f;
    round.Races[1].MaxWeatherFactor = 0.2f;
    // Set by hand next to the list, so it has to be changed together with the loop's count above.
    round.NumberOfRaces = 3;
    return round;
}

// Each case goes through two steps: EntryFeeRaceShownFor works out what to show from the round,
// the tier and the facts, and DrawShown puts it on the widgets. One popup serves all three cases,
// so the track, crate and trophies of the first must be gone in the second.
TEST(EntryFeePopupParts, TheRaceCardShowsTheNextRaceItsTrackWeatherCrateAndTrophies) {
    kiln::testing::TestWorld world;
    kiln::GameObject& root = world.GetEngine().CreateGameObject("RaceWeekendEntryFeePopup");
    BuildRaceWeekendEntryFeePopup(root);
    auto* popup = root.GetComponent<UIGameRaceWeekendEntryFeePopup>();
    world.RunFrames(1);
    RaceWeekendDifficultyTier tier;
    tier.PricePerRace = 2500;
    // The default winnings, used unless the facts carry their own amount: the second case passes
    // 2400 and shows "2,400", the others fall back to "1,200".
    tier.WinningPerRace = 1200;
    auto track = std::make_shared<QZSimulation::TrackDataPalette>();
    // The two names are localisation keys and are compared after translation. The flag and the
    // thumbnail are sprite names and are compared as they stand.
    track->m_nameLocalisationKey = "TRACK_NAME_COPSEHOLLOW";
    track->m_countryNameKey = "COUNTRY_NAME_GB";
    track->m_countryFlag = "Flag_GB";
    track->m_trackPreviewThumbnailSprite = "Thumb_CopseHollow";
    struct Case {
        const char* name;
        int32_t race;
        // Filled by position in the cases: the track, whether the round awards a crate, the
        // crate's icon, the trophies for a win and a loss, the replacing winnings, the crate's id.
        // Reordering the struct's fields would break the rows.
        EntryFeeRaceFacts facts;
        std::string rain;  // the percentage, "??%" for a range the weather system refuses
        std::string winnings;
    };
    const RaceWeekendRound round = EntryFeeRound();
    const std::vector<Case> cases = {
        {"the first race, its crate and an active pass", 0, {track, true, std::string("Crate_Closed_Gold"), std::make_pair(30, 10), std::nullopt, "crate-1"}, "", "1,200"},
        {"an inverted weather range, a crate the crate manager lacks, winnings doubled", 1, {nullptr, true, std::nullopt, std::nullopt, int64_t{2400}, ""}, "??%", "2,400"},
        {"the last race, dry, no crate", 2, {nullptr, false, std::nullopt, std::nullopt, std::nullopt, ""}, "0%", "1,200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popup->DrawShown(EntryFeeRaceShownFor(round, tier, c.race, c.facts));
        // The race index counts from zero and the title from one, so index 0 of three races reads
        // as race 1 of 3.
        EXPECT_EQ(popup->m_title->GetText(), Game::Localise("RACE_WEEKEND_PLAY_RACE", {std::to_string(c.race + 1), "3"}));
        EXPECT_EQ(popup->m_entryFee->GetText(), Game::Localise("SERIES_ENTRY", {"2,500"}));
        EXPECT_EQ(popup->m_winnings->GetText(), c.winnings);
        EXPECT_EQ(popup->m_numberOfLaps->GetText(), std::to_string(4 + c.race));
        // An empty expectation means the range is valid but its exact percentage is not pinned
        // down. The text must then hold a percent sign and must not be the refused form.
        if (!c.rain.empty()) {
            EXPECT_EQ(popup->m_rain->GetText(), c.rain);
        } else {
            EXPECT_NE(popup->m_rain->GetText().find('%'), std::string::npos);
            EXPECT_NE(popup->m_rain->GetText(), "??%");
        }
        EXPECT_EQ(popup->m_trackName->GetText(), c.facts.track != nullptr ? Game::Localise("TRACK_NAME_COPSEHOLLOW") : std::string());
        EXPECT_EQ(popup->m_trackCountryName->GetText(), c.facts.track != nullptr ? Game::Localise("COUNTRY_NAME_GB") : std::string());
        EXPECT_EQ(popup->m_trackFlag->GetText(), c.facts.track != nullptr ? "Flag_GB" : "");
        EXPECT_EQ(popup->m_trackThumbnail->GetText(), c.facts.track != nullptr ? "Thumb_CopseHollow" : "");
        // Awarding a crate and drawing it are separate. In the second case the round awards one,
        // so crateShown is true, but there is no icon and the crate's root stays hidden.
        EXPECT_EQ(popup->Shown().crateShown, c.facts.roundAwardsCrate);
        EXPECT_EQ(popup->m_crateRoot->IsActiveSelf(), c.facts.roundAwardsCrate && c.facts.crateIcon.has_value());
        if (c.facts.crateIcon) {
            EXPECT_EQ(popup->m_crateIcon->GetText(), *c.facts.crateIcon);
        }
        // The three roots switch as one group: without trophy numbers the rewards-after-loss part
        // disappears as well.
        const bool trophies = c.facts.trophies.has_value();
        EXPECT_EQ(popup->m_trophiesForWinRoot->IsActiveSelf(), trophies);
        EXPECT_EQ(popup->m_trophiesForLossRoot->IsActiveSelf(), trophies);
        EXPECT_EQ(popup->m_rewardsAfterLossRoot->IsActiveSelf(), trophies);
        if (trophies) {
            EXPECT_EQ(popup->m_trophiesForWin->GetText(), "30");
            EXPECT_EQ(popup->m_trophiesForLoss->GetText(), "10");
        }
    }
    // Halves to the even neighbour before the unit: 12.5 and 13.5 read as 12 and 14.
    const EntryFeeRaceShown first = EntryFeeRaceShownFor(round, tier, 0, {});
    EXPECT_EQ(first.temperatures, std::to_string(LocalisationUtils::LocaliseTemperature(12)) + " - " +
                                      std::to_string(LocalisationUtils::LocaliseTemperature(14)));
    EXPECT_EQ(popup->m_temperatureSymbol->GetText(), std::string(LocalisationUtils::TemperatureSymbol()));
    // No race left in the round: nothing to show.
    EXPECT_EQ(EntryFeeRaceShownFor(round, tier, 3, {}).raceIndex, -1);
}

// The strong stats show for a track the simulation data knows and hide for one it lacks; the
// crate's picture opens the crate info popup for a known race crate while the round runs (not
// for a round without a known crate, nor between rounds, which is logged).
TEST(EntryFeePopupParts, TheStrongStatsFollowTheTracksDataAndTheCratesTapOpensItsContents) {
    kiln::testing::TestWorld world;
    kiln::GameObject& root = world.GetEngine().CreateGameObject("RaceWeekendEntryFeePopup");
    BuildRaceWeekendEntryFeePopup(root);
    auto* popup = root.GetComponent<UIGameRaceWeekendEntryFeePopup>();
    world.RunFrames(1);
    ASSERT_NE(popup->m_strongStatsDisplay, nullptr);
    ASSERT_NE(popup->m_crateButton, nullptr);
    ASSERT_NE(popup->m_changeLoadoutButton, nullptr);
    EXPECT_FALSE(popup->m_strongStatsDisplay->GetGameObject().IsActiveSelf()) << "hidden until a track's data is found";
    auto server = std::make_shared<ServerTrackData>();
    server->strongStatA = "Cornering";
    server->strongStatB = "Blocking";
    // Only the server part of the track is given; the strong stats are read from there, so the
    // other parts can stay null.
    const QZSimulation::ClientTrackData track("Track", server, nullptr, nullptr, nullptr);
    popup->ShowStrongStats(&track);
    EXPECT_TRUE(popup->m_strongStatsDisplay->GetGameObject().IsActiveSelf());
    EXPECT_EQ(popup->m_strongStatsDisplay->StatA(), "Cornering");
    EXPECT_EQ(popup->m_strongStatsDisplay->StatB(), "Blocking");
    // A null track must hide the display again, not leave the stats of the previous track on view.
    popup->ShowStrongStats(nullptr);
    EXPECT_FALSE(popup->m_strongStatsDisplay->GetGameObject().IsActiveSelf());

    // Captured by reference by both the game's clock and the event's, so one assignment moves the
    // two together.
    base::DateTime now = At(15, 30);  // the opening round
    // The game's setup is shared beyond this test. The old clock is kept and put back at the end,
    // because the replacement refers to a local variable that dies with the test.
    const auto savedUtcNow = Game::Setup().utcNow;
    Game::Setup().utcNow = [&now] { return now; };
    std::vector<std::string> opened;
    const auto savedOpener = RaceWeekendCrateInfo().roundCrate;
    // Records the crate id instead of opening a popup, so a tap can be judged by what it asked
    // for. This hook is shared too and is restored at the end.
    RaceWeekendCrateInfo().roundCrate = [&opened](const std::string& crateId) { opened.push_back(crateId); };
    const std::shared_ptr<RaceWeekendData> event = rw_widgets_test::Event("E1", [&now] { return now; });
    // The popup needs its event before the first tap. DrawShown receives no time, so whether a
    // round is running can reach the tap only through the event or the game's clock.
    popup->RefreshContent(ScreenPayload(std::make_shared<RaceWeekendEntryFeePopupData>(event, nullptr, nullptr, RaceWeekendLimitationType::None)));
    const RaceWeekendRound round = EntryFeeRound();
    RaceWeekendDifficultyTier tier;
    struct Case {
        const char* name;
        EntryFeeRaceFacts facts;
        base::DateTime at;
        std::vector<std::string> opened;
    };
    // The first and last rows carry identical facts and differ only in time, 15:30 against 14:57,
    // so the clock alone decides that the last tap opens nothing.
    const std::vector<Case> cases = {
        {"a known crate in the round", {nullptr, true, std::string("Crate_Closed_Gold"), std::nullopt, std::nullopt, "crate-7"}, At(15, 30), {"crate-7"}},
        {"a crate the crate manager lacks", {nullptr, true, std::nullopt, std::nullopt, std::nullopt, ""}, At(15, 30), {}},
        {"no crate for the stage", {nullptr, false, std::nullopt, std::nullopt, std::nullopt, ""}, At(15, 30), {}},
        {"between rounds", {nullptr, true, std::string("Crate_Closed_Gold"), std::nullopt, std::nullopt, "crate-7"}, At(14, 57), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case compares the complete list, so ids from an earlier tap must not remain.
        opened.clear();
        now = c.at;
        popup->DrawShown(EntryFeeRaceShownFor(round, tier, 0, c.facts));
        popup->OnCrateTapped();  // the crate button's action (the template binds it as the popup wakes)
        EXPECT_EQ(opened, c.opened);
    }
    // Unlike the local list, the popup's own record is not cleared between cases: after four taps
    // it holds one id, from the single tap that was let through.
    EXPECT_EQ(popup->CrateInfoOpened(), (std::vector<std::string>{"crate-7"}));
    RaceWeekendCrateInfo().roundCrate = savedOpener;
    Game::Setup().utcNow = savedUtcNow;
}

// ---- the rules popup ---------------------------------------------------------------------------

TEST(RulesPopupParts, ThePageNumberFollowsThePageAndTheRaceCountsAreTheirTextsParameters) {
    kiln::testing::TestWorld world;
    kiln::GameObject& root = world.GetEngine().CreateGameObject("RaceWeekendRulesPopup");
    BuildRaceWeekendRulesPopup(root);
    auto* popup = root.GetComponent<UIGameRaceWeekendRulesPopup>();
    world.RunFrames(1);
    // The template's last two pages are for events with loadout challenges only; this event has none.
    struct Case {
        int32_t page;
        const char* text;
    };
    // Pages count from zero and the label from one, so page 1 reads "2/3". Values outside the
    // range are held at the nearest end: 7 gives the last page and -1 the first.
    for (const Case& c : std::vector<Case>{{1, "2/3"}, {2, "3/3"}, {7, "3/3"}, {-1, "1/3"}}) {
        SCOPED_TRACE(c.page);
        popup->ShowPage(c.page);
        EXPECT_EQ(popup->m_pageNumber->GetText(), c.text);
    }
    const base::DateTime now = At(11, 0);
    // This event's clock is a fixed copy, as the race counts are read at one moment only. The 4 is
    // the opening round's race count; the other rounds keep the fixture's 3.
    const std::shared_ptr<RaceWeekendData> event = rw_widgets_test::Event("E1", [now] { return now; }, 0, 4);
    popup->ShowRaceCounts(event.get());
    // Reads the first parameter handed to the text instead of the finished sentence, so the check
    // does not depend on wording. A text without parameters gives an empty string, which differs
    // from a count of "0".
    const auto param = [](const QuarnText* text) {
        return text->GetLocalisationParams() && !text->GetLocalisationParams()->empty() ? text->GetLocalisationParams()->front() : "";
    };
    EXPECT_EQ(param(popup->m_qualifyingRaces), "3");
    EXPECT_EQ(param(popup->m_openingRaces), "4");
    EXPECT_EQ(param(popup->m_alloutRaces), "3");
    // A missing event must overwrite the earlier 4 with 0 and not leave the old count in place.
    popup->ShowRaceCounts(nullptr);
    EXPECT_EQ(param(popup->m_openingRaces), "0");
}

// ---- the scoreboard popup ----------------------------------------------------------------------

TEST(ScoreboardPopupParts, TheHeaderShowsTheEntrysNameAndThePlayersOwnPictureOrTheEntrysSocialOne) {
    kiln::testing::TestWorld world;
    kiln::GameObject& root = world.GetEngine().CreateGameObject("RaceWeekendScoreboardPopup");
    BuildRaceWeekendScoreboardPopup(root);
    auto* popup = root.GetComponent<UIGameRaceWeekendScoreboardPopup>();
    world.RunFrames(1);
    ASSERT_NE(popup->m_playerImage, nullptr);
    ASSERT_NE(popup->m_uiParent, nullptr);
    struct Case {
        const char* name;
        bool isPlayer;
        std::string socialId;
        std::string picture;
    };
    // The player's own entry has a social id as well, which shows that being the player takes
    // precedence over it. The last row follows a rival with a picture, so that picture must be
    // cleared when the next entry has none.
    const std::vector<Case> cases = {
        {"the player's own entry", true, "fb-own", "player"},
        {"a rival with a social picture", false, "fb-rival", "fb-rival"},
        {"a rival without one", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaceWeekendLeaderboardEntry entry;
        entry.DisplayName = std::string("Driver ") + c.name;
        entry.IsPlayer = c.isPlayer;
        entry.SocialID = c.socialId;
        entry.FrameID = "frame-1";
        entry.RaceScores = {10, 20};
        popup->RefreshContent(ScreenPayload(std::make_shared<RaceWeekendScoreboardPopupData>(entry, ERaceWeekendRoundType::QualifyingRound1)));
        EXPECT_EQ(popup->m_playerName->GetText(), entry.DisplayName);
        EXPECT_EQ(popup->PictureShown(), c.picture);
        EXPECT_EQ(popup->m_playerFlags->GetText(), "") << "the flags text is not this popup's to fill";
    }
}

// While an entry's past stage is awaited the spinner stands in for the scores, and the total
// goes with them (it would read the empty grid's 0); the entry's own stage shows both again.
TEST(ScoreboardPopupParts, TheTotalHidesWithTheScoresWhileAPastStageIsAwaited) {
    kiln::testing::TestWorld world;
    kiln::GameObject& root = world.GetEngine().CreateGameObject("RaceWeekendScoreboardPopup");
    BuildRaceWeekendScoreboardPopup(root);
    auto* popup = root.GetComponent<UIGameRaceWeekendScoreboardPopup>();
    world.RunFrames(1);
    ASSERT_NE(popup->m_scoreLabel, nullptr);
    RaceWeekendLeaderboardEntry entry;
    entry.DisplayName = "Rival";
    entry.RaceScores = {10, 20};
    // The stage passed here is the one the entry's two scores belong to, so they can be shown at
    // once without asking for anything.
    popup->RefreshContent(ScreenPayload(std::make_shared<RaceWeekendScoreboardPopupData>(entry, ERaceWeekendRoundType::AllOutRound)));
    // The model's state is asserted before the widgets are looked at, here and after the switch
    // below, so a failure tells a wrong state from a wrong drawing of it.
    ASSERT_TRUE(popup->Model().ScoresShown());
    EXPECT_TRUE(popup->m_scoreLabel->GetGameObject().IsActiveSelf());
    // Moves to an earlier stage whose scores the entry does not carry. No reply arrives in this
    // test, so the popup stays in its waiting state.
    popup->ShowQualifying();
    ASSERT_TRUE(popup->Model().SpinnerShown()) << "the qualifying scores are the server's to send";
    ASSERT_NE(popup->m_requestSpinner, nullptr);
    EXPECT_TRUE(popup->m_requestSpinner->IsActiveSelf());
    EXPECT_FALSE(popup->m_scoreLabel->GetGameObject().IsActiveSelf());
    // Returning needs no reply either: the entry's own scores are still held, so the scores and
    // the total must come back within this call.
    popup->ShowAllOut();
    EXPECT_TRUE(popup->Model().ScoresShown());
    EXPECT_TRUE(popup->m_scoreLabel->GetGameObject().IsActiveSelf());
}

}  // namespace
}  // namespace pitlune
