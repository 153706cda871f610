// The race weekend's track list screen, race-lock popup, entry-fee and limitations popups, entry
// popups and scoreboard in the booted program against the fixture backend, on the virtual clock:
// the race weekend screen's track list control opens the event's list (the sections' rounds,
// titles and entries, each race's track, laps, temperatures and chance of rain; kept entries on a
// second showing), a race lock reported by the backend opens its popup whose countdown ends at
// home, the entry-fee popup shows the next race's card and a race of a loadout that breaks its
// tier's series cap opens the limitations popup from it, the rules, join and join confirmation
// popups and the scoreboard's header show their parts, and the results screen shows a round's
// standing.
// Each state is captured as a PNG and read back.

#include "analytics/QuarnAnalytics.h"
#include "app/QZEventCode.h"
#include "boot/HeadlessClientScene.h"
#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/RaceWeekendProgramRig.h"
#include "backend/rest/QuarnBackend.h"
#include "app/game/GameSessionHooks.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Png.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "features/home/showroom/Showroom.h"
#include "features/collection/cards/Card.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/collection/loadouts/TeamLoadout.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/race_weekends/module/RaceWeekendJoinPopups.h"
#include "features/race_weekends/module/RaceWeekendLockPopups.h"
#include "features/race_weekends/module/RaceWeekendPopups.h"
#include "features/race_weekends/module/RaceWeekendScoreboardPopup.h"
#include "features/race_weekends/module/RaceWeekendPlayerRows.h"
#include "features/race_weekends/module/RaceWeekendScreens.h"
#include "features/race_weekends/module/RaceWeekendSharedWidgets.h"
#include "features/race_weekends/module/RaceWeekendTrackListScreen.h"
#include "features/season/module/SeriesSelectScreen.h"
#include "features/race_weekends/GrandPrixPalette.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "foundation/EventRouter.h"
#include "race/live/ClientTrackData.h"
#include "race/live/SimDataManager.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureRaceWeekends.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnumTable.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

// A layout of data/client/FullTrackList.json and its name key.
constexpr const char* kRwpLayout = "dde50d08-0afe-9422-99ee-2e200ecf2191";
constexpr const char* kRwpLayoutName = "TRACK_NAME_COPSEHOLLOW";

std::string RwpCapture(kiln::HeadlessHost& host, const std::string& name, float x, float y, kiln::Color colour) {
    return race_weekend_rig::Capture(host, "pitlune-race-weekend-panels", name, x, y, colour);
}

struct RwpRig : race_weekend_rig::Rig {
    explicit RwpRig(std::string player) : race_weekend_rig::Rig(std::move(player), "pitlune-client-race-weekend-panels") {}
};

// ---- the track list screen ---------------------------------------------------------------------

// The date lines of the screen and its sections, and a race's temperatures and chance of rain.
TEST(RaceWeekendTrackListTexts, DatesTemperaturesAndRainAsTheScreenWritesThem) {
    EXPECT_EQ(TrackListEventDates(base::DateTime(2027, 5, 30), base::DateTime(2027, 6, 2)), "May 30 - June 2");
    EXPECT_EQ(TrackListEventDates(base::DateTime(2027, 6, 3), base::DateTime(2027, 6, 9)), "June 3 - 9");
    EXPECT_EQ(TrackListSectionDates(base::DateTime(2027, 6, 3), base::DateTime(2027, 6, 9)), "6/3/2027 - 6/9/2027");
    struct Case {
        float minTemp, maxTemp;
        std::string shown;
    };
    for (const Case& c : {Case{12.5f, 13.5f, "12°C - 14°C"}, Case{-0.5f, 0.5f, "0°C - 0°C"}, Case{21.4f, 21.6f, "21°C - 22°C"}}) {
        EXPECT_EQ(TrackListTemperatures(c.minTemp, c.maxTemp), c.shown) << c.minTemp << " to " << c.maxTemp;
    }
}

struct RwpEntryShown {
    std::string number, name, country, laps, temperature, rain;
    bool active = false;
};

struct RwpSectionShown {
    std::string title, dates;
    std::vector<RwpEntryShown> entries;
    std::vector<kiln::GameObject*> roots;
};

RwpSectionShown RwpSectionNow(const UIRaceWeekendTrackListSection& section) {
    RwpSectionShown shown;
    shown.title = section.m_sectionTitle != nullptr ? section.m_sectionTitle->GetText() : "";
    shown.dates = section.m_dates != nullptr ? section.m_dates->GetText() : "";
    for (const UIRaceWeekendTrackListEntry& entry : section.m_entries) {
        shown.entries.push_back({entry.m_trackNumber->GetText(), entry.m_trackName->GetText(), entry.m_countryIcon->GetText(),
                                 entry.m_lapCount->GetText(), entry.m_temperature->GetText(), entry.m_chanceOfRain->GetText(),
                                 entry.m_root != nullptr && entry.m_root->IsActiveInHierarchy()});
        shown.roots.push_back(entry.m_root);
    }
    return shown;
}

struct RwpTrackListRun {
    bool entered = false, tapped = false, shown = false;
    std::string eventDate, expectedEventDate, banner;
    RwpSectionShown qualifying, opening, final;
    std::string capture;
    // The second showing, the opening round down to two races.
    bool shownAgain = false;
    RwpSectionShown openingAgain, finalAgain;
    std::string afterBack;
};

RwpTrackListRun PlayTrackList() {
    RwpRig rig("track-list-player");
    rig.EnterOpeningRound();
    RwpTrackListRun run;
    std::string text;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            boot_rig::RunFor(host, 2.0);
            RaceWeekendManager* weekends = race_weekend_rig::Weekends();
            std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
            if (event == nullptr) return;
            // The fixture's races carry no weather: the opening round's get a known track and the
            // cases of the temperatures and the rain.
            auto* opening = const_cast<RaceWeekendRound*>(event->GetRound(ERaceWeekendRoundType::OpeningRound));
            if (opening == nullptr || opening->Races.size() != 3) return;
            opening->Races[0].TrackLayoutGUID = kRwpLayout;
            opening->Races[0].MinTemp = 12.5f;
            opening->Races[0].MaxTemp = 13.5f;
            opening->Races[0].MinWeatherFactor = 40.0f;
            opening->Races[0].MaxWeatherFactor = 60.0f;
            opening->Races[1].MinTemp = 20.0f;
            opening->Races[1].MaxTemp = 25.0f;
            opening->Races[1].MinWeatherFactor = 60.0f;
            opening->Races[1].MaxWeatherFactor = 40.0f;  // inverted
            opening->Races[2].LapCount = 7;
            run.expectedEventDate = TrackListEventDates(event->StartDate, event->EndDate);

            UIGameRaceWeekendScreen* screen = rig.GoToScreen<UIGameRaceWeekendScreen>(host, ScreenNames::RaceWeekendScreen);
            if (screen == nullptr || screen->m_trackListButton == nullptr) return;
            run.entered = true;
            run.tapped = race_weekend_rig::Touch(host, screen->m_trackListButton->GetGameObject());
            boot_rig::RunUntil(host, [] { return race_weekend_rig::ScreenNow() == "RaceWeekendTrackListScreen"; }, boot_rig::FrameBudget{3.0});
            auto* list = dynamic_cast<UIGameRaceWeekendTrackListScreen*>(Game::ScreenManager()->GetScreen(ScreenNames::RaceWeekendTrackListScreen));
            if (list == nullptr || race_weekend_rig::ScreenNow() != "RaceWeekendTrackListScreen") return;
            run.shown = true;
            boot_rig::RunFor(host, 0.3);
            run.eventDate = list->m_eventDate->GetText();
            run.banner = list->m_raceWeekendBannerImage->GetText();
            run.qualifying = RwpSectionNow(list->m_qualifyingSection);
            run.opening = RwpSectionNow(list->m_openingSection);
            run.final = RwpSectionNow(list->m_finalSection);
            run.capture = RwpCapture(host, "track-list", 0.5f, 0.99f, {0.08f, 0.10f, 0.16f, 1.0f});
            // Back, one race fewer in the opening round, and the list again.
            if (list->m_backButton != nullptr) race_weekend_rig::Touch(host, list->m_backButton->GetGameObject());
            boot_rig::RunUntil(host, [] { return race_weekend_rig::ScreenNow() == "RaceWeekendScreen"; }, boot_rig::FrameBudget{3.0});
            run.afterBack = race_weekend_rig::ScreenNow();
            opening->Races.pop_back();
            ShowRaceWeekendTrackListScreen();
            boot_rig::RunUntil(host, [] { return race_weekend_rig::ScreenNow() == "RaceWeekendTrackListScreen"; }, boot_rig::FrameBudget{3.0});
            run.shownAgain = race_weekend_rig::ScreenNow() == "RaceWeekendTrackListScreen";
            boot_rig::RunFor(host, 0.3);
            run.openingAgain = RwpSectionNow(list->m_openingSection);
            run.finalAgain = RwpSectionNow(list->m_finalSection);
        },
        text);
    EXPECT_EQ(exitCode, 0) << text;
    return run;
}

// The program with a player in a race weekend's opening round: the race weekend screen's track
// list control opens the event's track list. Its qualifying section shows the third qualifying
// round (the round on display is no qualifying round), then the opening and all-out rounds, each
// with its title, dates and one entry per race: the number, the track's name key and flag from
// the app's track list (none for a layout it lacks), laps, temperatures rounded half to even and
// the chance of rain ("??%" for an inverted range). Shown again with one race fewer, the opening
// section drops its last entry and keeps the others.
TEST(ProgramRaceWeekendTrackList, TheControlOpensTheRoundsTracksAndASecondShowingKeepsItsEntries) {
    const RwpTrackListRun run = PlayTrackList();
    ASSERT_TRUE(run.entered) << "the race weekend screen stays for a player in the opening round";
    EXPECT_TRUE(run.tapped);
    ASSERT_TRUE(run.shown);
    EXPECT_EQ(run.eventDate, run.expectedEventDate);
    EXPECT_FALSE(run.eventDate.empty());
    EXPECT_EQ(run.banner, "SPRING") << "the active theme stands for the banner";
    EXPECT_EQ(run.qualifying.title, "QUALIFYING ROUND 3");
    EXPECT_EQ(run.opening.title, "OPENING ROUND");
    EXPECT_EQ(run.final.title, "ALL-OUT ROUND");
    EXPECT_NE(run.opening.dates.find(" - "), std::string::npos);
    ASSERT_EQ(run.qualifying.entries.size(), 3u);
    ASSERT_EQ(run.opening.entries.size(), 3u);
    ASSERT_EQ(run.final.entries.size(), 3u);
    const std::vector<RwpEntryShown>& races = run.opening.entries;
    EXPECT_EQ(races[0].number, "1");
    EXPECT_EQ(races[2].number, "3");
    EXPECT_EQ(races[0].name, "Copse Hollow") << "the track's English name, localised from " << kRwpLayoutName;
    EXPECT_EQ(races[0].country, "Flag_HO");
    EXPECT_EQ(races[1].name, "") << "the fixture's own layout is not in the track list";
    EXPECT_EQ(races[0].laps, "5");
    EXPECT_EQ(races[2].laps, "7");
    EXPECT_EQ(races[0].temperature, "12°C - 14°C");
    EXPECT_EQ(races[1].temperature, "20°C - 25°C");
    EXPECT_EQ(races[0].rain, "50%");
    EXPECT_EQ(races[1].rain, "??%");
    EXPECT_EQ(races[2].rain, "0%");
    for (const RwpEntryShown& race : races) EXPECT_TRUE(race.active);
    EXPECT_EQ(run.capture, "");
    EXPECT_EQ(run.afterBack, "RaceWeekendScreen");
    ASSERT_TRUE(run.shownAgain);
    ASSERT_EQ(run.openingAgain.entries.size(), 2u);
    EXPECT_EQ(run.openingAgain.roots[0], run.opening.roots[0]) << "the kept entries are the same objects";
    EXPECT_EQ(run.openingAgain.roots[1], run.opening.roots[1]);
    EXPECT_EQ(run.finalAgain.roots, run.final.roots);
}

// ---- the race-lock popup -----------------------------------------------------------------------

struct RwpLockRun {
    bool opened = false;
    std::string timerText, capture, afterCountdown;
    bool closedAfter = false;
};

RwpLockRun PlayRaceLock() {
    RwpRig rig("race-lock-player");
    RwpLockRun run;
    std::string text;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            boot_rig::RunFor(host, 2.0);
            Game::ScreenManager()->CloseAllPopups();
            QuarnScreenManager::GoToScreen(ScreenNames::GameModeScreen);
            boot_rig::RunFor(host, 0.5);
            // The next sync is refused: races locked on another device for 2 s of server time.
            testing::ScriptedReply locked;
            locked.status = 423;
            locked.body = nlohmann::json{{"conflict", "race"}, {"lockedUntil", Game::ServerTime().AddSeconds(2.0).ToIsoString()}}.dump();
            rig.backend.Script("api/game/sync_v2", locked);
            ISyncManager* sync = Game::SyncManager();
            if (sync == nullptr) return;
            sync->SyncServer();
            boot_rig::RunUntil(host, [] { return race_weekend_rig::Popup<UIGameRaceLockErrorPopup>(PopupNames::RaceLockErrorPopup) != nullptr; },
                               boot_rig::FrameBudget{3.0});
            UIGameRaceLockErrorPopup* popup = race_weekend_rig::Popup<UIGameRaceLockErrorPopup>(PopupNames::RaceLockErrorPopup);
            if (popup == nullptr) return;
            run.opened = true;
            boot_rig::RunFor(host, 0.3);
            if (popup->m_timer != nullptr) run.timerText = popup->m_timer->GetGameObject().GetComponent<QuarnTextPro>()->GetText();
            run.capture = RwpCapture(host, "race-lock", 0.02f, 0.5f, {0.14f, 0.06f, 0.08f, 0.95f});
            // The countdown's end leads home. The server clock is set again from each reply (real
            // time): the frames first hold game time for 3 s of real time, so that the lock has
            // passed on the fixture's clock too, then run on.
            const base::DateTime until = popup->Data()->m_lockedUntil;
            boot_rig::FrameBudget budget{10.0};
            budget.realSeconds = 30.0;
            budget.holdSeconds = 3.0;
            budget.waiting = [until] { return Game::ServerTime() < until.AddSeconds(1.2); };
            boot_rig::RunUntil(host, [] { return race_weekend_rig::ScreenNow() == "HomeScreen"; }, budget);
            run.afterCountdown = race_weekend_rig::ScreenNow();
            run.closedAfter = race_weekend_rig::Popup<UIGameRaceLockErrorPopup>(PopupNames::RaceLockErrorPopup) == nullptr;
        },
        text);
    EXPECT_EQ(exitCode, 0) << text;
    return run;
}

// The program whose sync the backend refuses as locked by a race on another device: the race-lock
// popup opens with its countdown to the lock's end, and at zero the player goes home.
TEST(ProgramRaceLockErrorPopup, TheBackendsLockOpensItsCountdownWhichEndsAtHome) {
    const RwpLockRun run = PlayRaceLock();
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.timerText.empty());
    EXPECT_EQ(run.capture, "");
    EXPECT_EQ(run.afterCountdown, "HomeScreen");
    EXPECT_TRUE(run.closedAfter);
}

// ---- the limitations popup ---------------------------------------------------------------------

struct RwpCardShown {
    std::string name;
    bool restricted = false, allowed = false;
};

struct RwpLimitsAt {
    bool open = false;
    std::vector<RwpCardShown> cards;
    std::string intro, tierText;
    bool tierTextShown = false, editDescription = false, editButton = false, continueButton = false;
};

RwpLimitsAt RwpLimitsNow() {
    RwpLimitsAt at;
    UIGameRaceWeekendLimitationsPopup* popup = race_weekend_rig::Popup<UIGameRaceWeekendLimitationsPopup>(PopupNames::GPLimitationsPopup);
    if (popup == nullptr) return at;
    at.open = true;
    for (const LoadoutCardElement& element : popup->m_loadoutCardElements) {
        at.cards.push_back({element.m_card->GetText(), element.m_restrictedIcon->IsActiveSelf(), element.m_allowedIcon->IsActiveSelf()});
    }
    at.intro = popup->m_restrictionsIntroText->GetText();
    at.tierText = popup->m_difficultyTierRestrictionText->GetText();
    at.tierTextShown = popup->m_difficultyTierRestrictionTextParent->IsActiveSelf();
    at.editDescription = popup->m_editLoadoutDescriptionTextParent->IsActiveSelf();
    at.editButton = popup->m_editLoadoutButton->GetGameObject().IsActiveSelf();
    at.continueButton = popup->m_continueButton->GetGameObject().IsActiveSelf();
    return at;
}

// The entry-fee popup's race card as it showed, and what it should show.
struct RwpRaceCard {
    std::string title, expectedTitle, fee, expectedFee, trackName, countryName, expectedCountryName, flag, thumbnail, laps, temperature, rain;
    bool crateRoot = true;
    // The track's strong stats: shown, and the content's two stats of the track.
    bool strongStats = false;
    std::string strongStatA, strongStatB, expectedStatA, expectedStatB;
    int32_t raceIndex = -1, expectedRaceIndex = -2;
};

struct RwpLimitsRun {
    bool set = false, entryFeeOpened = false, raceTapped = false;
    int32_t loadoutChangesAfterOpening = -1;
    RwpRaceCard card;
    std::string why;
    std::string highDriver, ownDriver;
    int32_t racesStarted = -1, limitationsOpenings = -1;
    RwpLimitsAt opened, afterSwap;
    std::string capture, afterEdit;
    std::vector<UIGameRaceWeekendLimitationsPopup::Action> actions;
    // The entry-fee popup opened again: its change-loadout button's way.
    bool changeLoadoutTapped = false;
    std::string afterChangeLoadout;
    // On the cards screen, with a loadout challenge for the round: the changes counted after a
    // driver swap; the back: the screen it reaches and whether the race button ran again.
    int32_t changesCounted = -1;
    std::string afterBack;
    bool entryFeeAgain = false;
    std::string eventId;
    // The product analytics' pre-race events: the event id of each popup opening, and each
    // loadout report as "<event id>|<changes>".
    std::vector<std::string> preRaceOpenings, loadoutEdits;
};

// A challenge per stage asking for the driver (the round's challenge makes the loadout's changes
// count).
std::vector<std::shared_ptr<RaceWeekendLoadoutChallenge>> RwpDriverChallenges(const DriverCard& driver) {
    std::vector<std::shared_ptr<RaceWeekendLoadoutChallenge>> challenges;
    for (const char* name : {"Qualifying Dash", "Volt Sprint", "Final Push"}) {
        RaceWeekendLoadoutChallengeDTO dto;
        dto.name = name;
        dto.requirements.emplace();
        auto requirement = std::make_shared<LoadoutChallengeRequirementDTO>();
        requirement->cardId = driver.GUID;
        requirement->minLevel = 0;
        requirement->cardType = static_cast<int32_t>(Card::Type::Driver);
        dto.requirements->push_back(requirement);
        challenges.push_back(std::make_shared<RaceWeekendLoadoutChallenge>(dto));
    }
    return challenges;
}

RwpLimitsRun PlayLimitations() {
    // What the program's product-analytics provider is sent.
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    RwpRig rig("limitations-player");
    rig.EnterOpeningRound();
    RwpLimitsRun run;
    std::string text;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            boot_rig::RunFor(host, 2.0);
            RaceWeekendManager* weekends = race_weekend_rig::Weekends();
            auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
            auto* loadouts = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
            TeamLoadout* loadout = loadouts != nullptr ? loadouts->SelectedLoadout() : nullptr;
            std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
            std::shared_ptr<RaceWeekendDifficultyTier> tier = event != nullptr ? weekends->GetCurrentPlayerDifficultyTier(*event) : nullptr;
            if (cards == nullptr || loadout == nullptr || tier == nullptr) {
                run.why = "no cards, loadout or tier";
                return;
            }
            // The tier caps the series at 2; the loadout's first driver is one of series 3.
            // (The fresh player's loadout has no driver yet: both come from the catalogue.)
            std::shared_ptr<DriverCard> own, high;
            for (const std::shared_ptr<DriverCard>& driver : cards->Drivers()) {
                if (driver == nullptr || driver->IsLegendary()) continue;
                if (own == nullptr && driver->Series >= 1 && driver->Series <= 2) own = driver;
                if (high == nullptr && driver->Series >= 3) high = driver;
            }
            if (own == nullptr || high == nullptr || own->Series > 2) {
                run.why = std::string(own == nullptr ? "no driver of series 1 or 2; " : "") + (high == nullptr ? "no driver of series 3; " : "");
                return;
            }
            tier->MaxSeries = 2;
            loadout->SetDriver1(high);
            run.highDriver = high->Name;
            run.ownDriver = own->Name;
            // The opening round's races on a known track with a warm, dry range.
            auto* opening = const_cast<RaceWeekendRound*>(event->GetRound(ERaceWeekendRoundType::OpeningRound));
            if (opening == nullptr) {
                run.why = "no opening round";
                return;
            }
            for (RaceWeekendTrackConfig& race : opening->Races) {
                race.TrackLayoutGUID = kRwpLayout;
                race.TrackDataGUID = kRwpLayout;  // the content's track record of that layout
                race.MinTemp = 18.0f;
                race.MaxTemp = 22.0f;
                race.MinWeatherFactor = 0.0f;
                race.MaxWeatherFactor = 0.1f;
            }
            run.card.expectedFee = Game::Localise("SERIES_ENTRY", {WidgetText::Amount(tier->PricePerRace)});
            run.set = true;
            UIGameRaceWeekendScreen* screen = rig.GoToScreen<UIGameRaceWeekendScreen>(host, ScreenNames::RaceWeekendScreen);
            if (screen == nullptr) return;
            // The screen's showing asks for the weekend's board, whose reply writes the player's
            // race scores: the card is read once it is in (a slow machine answers after 0.3 s).
            boot_rig::RunUntil(host, [] { return boot_rig::BackendIdle(); }, boot_rig::FrameBudget{5.0});
            // Loadout changes counted before the popup: its showing starts the count again.
            weekends->LoadoutChallengeAnalytics().SetNumberOfLoadoutChangesForRace(3);
            screen->ShowEntryFeePopup();
            boot_rig::RunUntil(host, [] { return race_weekend_rig::Popup<UIGameRaceWeekendEntryFeePopup>(PopupNames::RaceWeekendEntryFeePopup) != nullptr; },
                               boot_rig::FrameBudget{2.0});
            auto* entryFee = race_weekend_rig::Popup<UIGameRaceWeekendEntryFeePopup>(PopupNames::RaceWeekendEntryFeePopup);
            if (entryFee == nullptr || entryFee->m_raceButton == nullptr) return;
            run.entryFeeOpened = true;
            run.loadoutChangesAfterOpening = weekends->LoadoutChallengeAnalytics().NumberOfLoadoutChangesForRace();
            boot_rig::RunFor(host, 0.2);
            run.card.title = entryFee->m_title->GetText();
            // The player's data as the popup got it: the race weekend screen's showing refreshed it.
            const std::size_t next = entryFee->Data()->player->RaceProgress.size();
            run.card.expectedTitle = Game::Localise("RACE_WEEKEND_PLAY_RACE", {std::to_string(next + 1), std::to_string(opening->NumberOfRaces)});
            run.card.raceIndex = entryFee->Shown().raceIndex;
            run.card.expectedRaceIndex = static_cast<int32_t>(next);
            run.card.fee = entryFee->m_entryFee->GetText();
            run.card.trackName = entryFee->m_trackName->GetText();
            run.card.countryName = entryFee->m_trackCountryName->GetText();
            run.card.flag = entryFee->m_trackFlag->GetText();
            run.card.thumbnail = entryFee->m_trackThumbnail->GetText();
            run.card.laps = entryFee->m_numberOfLaps->GetText();
            run.card.temperature = entryFee->m_temperature->GetText() + entryFee->m_temperatureSymbol->GetText();
            run.card.rain = entryFee->m_rain->GetText();
            run.card.crateRoot = entryFee->m_crateRoot->IsActiveSelf();
            run.card.strongStats = entryFee->m_strongStatsDisplay->GetGameObject().IsActiveSelf();
            run.card.strongStatA = entryFee->m_strongStatsDisplay->m_strongStatA->GetText();
            run.card.strongStatB = entryFee->m_strongStatsDisplay->m_strongStatB->GetText();
            if (auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager())) {
                const auto& tracks = simData->GetFullTrackList();
                const auto track = tracks != nullptr ? tracks->GetTrackByLayoutGUIDString(kRwpLayout) : nullptr;
                if (track != nullptr) run.card.expectedCountryName = Game::Localise(track->m_countryNameKey);
                std::shared_ptr<QZSimulation::ClientTrackData> data;
                if (simData->TryGetTrackData(kRwpLayout, data) && data != nullptr && data->ServerTrackData != nullptr) {
                    run.card.expectedStatA = data->ServerTrackData->strongStatA;
                    run.card.expectedStatB = data->ServerTrackData->strongStatB;
                }
            }
            run.raceTapped = race_weekend_rig::Touch(host, entryFee->m_raceButton->GetGameObject());
            boot_rig::RunUntil(host, [] { return race_weekend_rig::Popup<UIGameRaceWeekendLimitationsPopup>(PopupNames::GPLimitationsPopup) != nullptr; },
                               boot_rig::FrameBudget{2.0});
            boot_rig::RunFor(host, 0.2);
            run.racesStarted = entryFee->RacesStarted();
            run.limitationsOpenings = entryFee->LimitationsOpenings();
            run.opened = RwpLimitsNow();
            run.capture = RwpCapture(host, "limitations", 0.02f, 0.5f, {0.14f, 0.06f, 0.08f, 0.95f});
            // The player's own driver back: the loadout change redraws the marks.
            loadout->SetDriver1(own);
            EventRouter::Global().RouteEvent(QZEventCode::LoadoutChanged);
            boot_rig::RunFor(host, 0.2);
            run.afterSwap = RwpLimitsNow();
            auto* popup = race_weekend_rig::Popup<UIGameRaceWeekendLimitationsPopup>(PopupNames::GPLimitationsPopup);
            if (popup == nullptr) return;
            race_weekend_rig::Touch(host, popup->m_editLoadoutButton->GetGameObject());
            boot_rig::RunUntil(host, [] { return race_weekend_rig::ScreenNow() == "CardsScreen"; }, boot_rig::FrameBudget{3.0});
            run.afterEdit = race_weekend_rig::ScreenNow();
            run.actions = popup->ActionsSent();
            // Back on the race weekend screen, the entry-fee popup's change-loadout button.
            UIGameRaceWeekendScreen* back = rig.GoToScreen<UIGameRaceWeekendScreen>(host, ScreenNames::RaceWeekendScreen);
            if (back == nullptr) return;
            back->ShowEntryFeePopup();
            boot_rig::RunUntil(host, [] { return race_weekend_rig::Popup<UIGameRaceWeekendEntryFeePopup>(PopupNames::RaceWeekendEntryFeePopup) != nullptr; },
                               boot_rig::FrameBudget{2.0});
            auto* again = race_weekend_rig::Popup<UIGameRaceWeekendEntryFeePopup>(PopupNames::RaceWeekendEntryFeePopup);
            if (again == nullptr || again->m_changeLoadoutButton == nullptr) return;
            boot_rig::RunFor(host, 0.2);
            run.changeLoadoutTapped = race_weekend_rig::Touch(host, again->m_changeLoadoutButton->GetGameObject());
            boot_rig::RunUntil(host, [] { return race_weekend_rig::ScreenNow() == "CardsScreen"; }, boot_rig::FrameBudget{3.0});
            run.afterChangeLoadout = race_weekend_rig::ScreenNow();
            // A driver swapped on the cards screen while the round has a challenge is counted.
            tier->SetLoadoutChallenges(RwpDriverChallenges(*own));
            loadout->SetDriver1(high);
            EventRouter::Global().RouteEvent(QZEventCode::LoadoutChanged);
            boot_rig::RunFor(host, 0.2);
            run.changesCounted = weekends->LoadoutChallengeAnalytics().NumberOfLoadoutChangesForRace();
            run.eventId = event->RaceWeekendID;
            // The screen's back: to the race weekend screen, whose race button runs again.
            Game::ScreenManager()->CloseAllPopups();
            if (QuarnScreenBase* cardsScreen = Game::ScreenManager()->CurrentScreen()) cardsScreen->OnBackButton();
            boot_rig::RunUntil(host, [] { return race_weekend_rig::ScreenNow() == "RaceWeekendScreen"; }, boot_rig::FrameBudget{3.0});
            run.afterBack = race_weekend_rig::ScreenNow();
            run.entryFeeAgain = static_cast<bool>(boot_rig::RunUntil(
                host, [] { return race_weekend_rig::Popup<UIGameRaceWeekendEntryFeePopup>(PopupNames::RaceWeekendEntryFeePopup) != nullptr; },
                boot_rig::FrameBudget{2.0}));
        },
        text);
    EXPECT_EQ(exitCode, 0) << text;
    // The product analytics are read after the boot (they reach the provider later).
    for (const auto& [name, payload] : productAnalytics.Events()) {
        if (name == "WKND.PreRacePopUp") run.preRaceOpenings.push_back(payload.value("RaceWeekendId", std::string()));
        if (name == "WKND.PreRaceLoadoutEdited")
            run.loadoutEdits.push_back(payload.value("RaceWeekendId", std::string()) + "|" + std::to_string(payload.value("LoadoutChanges", -1)));
    }
    return run;
}

// The program with a player in the opening round whose tier caps the series at 2 and whose
// loadout's first driver is one of series 3: the entry-fee popup's race button opens the limitations
// popup instead of a race. It lists the loadout's cards with the driver marked restricted and the
// rest allowed, the tier's restriction text, the edit description and the edit-loadout button
// (no continue). A loadout change while it is open redraws the marks; edit loadout leads to the
// cards screen. The entry-fee popup shows the race's track's strong stats, and its change-loadout
// button leads to the cards screen too.
TEST(ProgramRaceWeekendLimitationsPopup, ALoadoutOverTheTiersCapOpensItFromTheRaceButtonAndRedrawsOnAChange) {
    const RwpLimitsRun run = PlayLimitations();
    ASSERT_TRUE(run.set) << run.why;
    ASSERT_TRUE(run.entryFeeOpened);
    EXPECT_EQ(run.loadoutChangesAfterOpening, 0) << "the entry-fee popup clears the loadout change count";
    // The race card of the next race, before the race button.
    EXPECT_EQ(run.card.raceIndex, run.card.expectedRaceIndex) << "the race after those the player has run";
    EXPECT_EQ(run.card.title, run.card.expectedTitle);
    EXPECT_EQ(run.card.fee, run.card.expectedFee);
    EXPECT_EQ(run.card.trackName, "Copse Hollow") << "the track's English name, localised from " << kRwpLayoutName;
    EXPECT_EQ(run.card.flag, "Flag_HO");
    EXPECT_FALSE(run.card.countryName.empty());
    EXPECT_EQ(run.card.countryName, run.card.expectedCountryName);
    EXPECT_EQ(run.card.thumbnail, "TrackThumb_CopseHollow");
    EXPECT_EQ(run.card.laps, "5");
    EXPECT_EQ(run.card.temperature, "18 - 22°C");
    EXPECT_EQ(run.card.rain, "0%");
    EXPECT_FALSE(run.card.crateRoot) << "the fixture's tiers have no race crates";
    ASSERT_FALSE(run.card.expectedStatA.empty()) << "the content's track record of the layout";
    EXPECT_TRUE(run.card.strongStats);
    EXPECT_EQ(run.card.strongStatA, run.card.expectedStatA);
    EXPECT_EQ(run.card.strongStatB, run.card.expectedStatB);
    EXPECT_TRUE(run.raceTapped);
    EXPECT_EQ(run.racesStarted, 0);
    EXPECT_EQ(run.limitationsOpenings, 1);
    ASSERT_TRUE(run.opened.open);
    ASSERT_EQ(run.opened.cards.size(), 8u);
    EXPECT_EQ(run.opened.cards[0].name, run.highDriver);
    EXPECT_TRUE(run.opened.cards[0].restricted);
    EXPECT_FALSE(run.opened.cards[0].allowed);
    EXPECT_EQ(run.opened.intro, "This tier limits the cards you can race with.");
    EXPECT_TRUE(run.opened.tierTextShown);
    EXPECT_FALSE(run.opened.tierText.empty());
    EXPECT_TRUE(run.opened.editDescription);
    EXPECT_TRUE(run.opened.editButton);
    EXPECT_FALSE(run.opened.continueButton);
    EXPECT_EQ(run.capture, "");
    ASSERT_TRUE(run.afterSwap.open);
    EXPECT_EQ(run.afterSwap.cards[0].name, run.ownDriver);
    EXPECT_FALSE(run.afterSwap.cards[0].restricted);
    EXPECT_TRUE(run.afterSwap.cards[0].allowed);
    EXPECT_EQ(run.afterEdit, "CardsScreen");
    EXPECT_EQ(run.actions, (std::vector<UIGameRaceWeekendLimitationsPopup::Action>{UIGameRaceWeekendLimitationsPopup::Action::EditLoadout}));
    // The entry-fee popup's change-loadout button leads to the cards screen.
    EXPECT_TRUE(run.changeLoadoutTapped);
    EXPECT_EQ(run.afterChangeLoadout, "CardsScreen");
    // Its loadout changes are counted and reported as the cards screen leaves; its back leads to
    // the race weekend screen, whose race button opens the entry-fee popup again.
    EXPECT_GT(run.changesCounted, 0);
    EXPECT_EQ(run.afterBack, "RaceWeekendScreen");
    EXPECT_TRUE(run.entryFeeAgain);
    ASSERT_EQ(run.preRaceOpenings.size(), 3u) << "each opening of the entry-fee popup from the race weekend screen";
    for (const std::string& id : run.preRaceOpenings) EXPECT_EQ(id, run.eventId);
    EXPECT_EQ(run.loadoutEdits, (std::vector<std::string>{run.eventId + "|" + std::to_string(run.changesCounted)}))
        << "one report, from the entry-fee popup's way to the cards screen (the limitations popup's has none)";
}


// ---- the entry popups and the scoreboard ------------------------------------------------------

// What the rules, join, join confirmation and scoreboard popups showed in the program.
struct RwpEntryPopupsRun {
    std::string why;
    // The rules popup.
    bool rulesOpen = false;
    std::string pageNumber, expectedPageNumber;
    std::vector<std::string> raceCounts, expectedRaceCounts;
    // The join popup for the player's tier, with the event in its opening round.
    bool joinOpen = false;
    std::string joinTitle, expectedJoinTitle, joinFee, expectedJoinFee;
    bool enterInteractable = true, enterImage = true, enterShadow = true, disabledImage = false;
    bool costText = true, buttonSubText = true, registrationClosed = false;
    // The join confirmation.
    bool confirmOpen = false, cameraOn = false, particlesPlaying = false, particlesAfterContinue = true;
    bool particlesThemed = false;  // each particle system starts in the theme's gradient
    std::string confirmRoundName, expectedRoundName;
    std::string afterContinue;
    // The scoreboard popup for the player's own entry, then a rival's.
    bool scoreboardOpen = false;
    std::string ownName, ownPicture, rivalPicture;
};

RwpEntryPopupsRun PlayEntryPopups() {
    RwpRig rig("entry-popups-player");
    rig.EnterOpeningRound();
    RwpEntryPopupsRun run;
    std::string text;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            boot_rig::RunFor(host, 2.0);
            RaceWeekendManager* weekends = race_weekend_rig::Weekends();
            std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
            std::shared_ptr<RaceWeekendDifficultyTier> tier = event != nullptr ? weekends->GetCurrentPlayerDifficultyTier(*event) : nullptr;
            if (tier == nullptr) {
                run.why = "no event or tier";
                return;
            }
            if (rig.GoToScreen<UIGameRaceWeekendScreen>(host, ScreenNames::RaceWeekendScreen) == nullptr) {
                run.why = "no race weekend screen";
                return;
            }
            const auto open = [&host](PopupNames name, std::shared_ptr<QuarnPopupData> data) {
                Game::ScreenManager()->CloseAllPopups();
                boot_rig::RunFor(host, 0.2);
                if (data != nullptr) {
                    QuarnScreenManager::OpenPopup(name, std::move(data));
                } else {
                    QuarnScreenManager::OpenPopup(name);
                }
                boot_rig::RunUntil(host, [name] { return Game::ScreenManager()->IsPopupOpen(name); }, boot_rig::FrameBudget{2.0});
                boot_rig::RunFor(host, 0.3);
            };
            open(PopupNames::RaceWeekendRulesPopup, nullptr);
            if (auto* rules = race_weekend_rig::Popup<UIGameRaceWeekendRulesPopup>(PopupNames::RaceWeekendRulesPopup)) {
                run.rulesOpen = true;
                run.pageNumber = rules->m_pageNumber->GetText();
                run.expectedPageNumber = "1/" + std::to_string(rules->NumPages());
                for (const QuarnText* count : {rules->m_qualifyingRaces, rules->m_openingRaces, rules->m_alloutRaces}) {
                    run.raceCounts.push_back(count->GetLocalisationParams() && !count->GetLocalisationParams()->empty()
                                                 ? count->GetLocalisationParams()->front()
                                                 : "");
                }
                for (ERaceWeekendRoundType round :
                     {ERaceWeekendRoundType::QualifyingRound1, ERaceWeekendRoundType::OpeningRound, ERaceWeekendRoundType::AllOutRound}) {
                    run.expectedRaceCounts.push_back(std::to_string(event->GetRound(round)->NumberOfRaces));
                }
            }
            open(PopupNames::RaceWeekendJoinPopup, std::make_shared<RaceWeekendJoinPopupData>(tier));
            if (auto* join = race_weekend_rig::Popup<UIGameRaceWeekendJoinPopup>(PopupNames::RaceWeekendJoinPopup)) {
                run.joinOpen = true;
                run.joinTitle = join->m_title->GetText();
                run.expectedJoinTitle = Game::Localise(GrandPrixPalette::GetDifficultyNameFromDivisionKey(tier->Division));
                run.joinFee = join->m_entryFee->GetText();
                run.expectedJoinFee = Game::Localise("SERIES_ENTRY", {WidgetText::Amount(tier->EntryFee)});
                run.enterInteractable = join->m_enterButton->IsInteractable();
                run.enterImage = join->m_enterButtonImage->IsEnabled();
                run.enterShadow = join->m_enterButtonImageShadow->IsEnabled();
                run.disabledImage = join->m_enterButtonDisabledImage->IsActiveSelf();
                run.costText = join->m_costText->IsActiveSelf();
                run.buttonSubText = join->m_buttonSubText->IsActiveSelf();
                run.registrationClosed = join->m_registrationClosed->IsActiveSelf();
            }
            // A grand prix palette whose themes all fall back to a default with an orange-to-yellow
            // particle gradient: the confirmation's particles start in it.
            GrandPrixSetup themed = GrandPrixSetup::MakeFallbackGrandPrixSetup("Fallback", "p", "b", "t");
            themed.GPGradient = kiln::Gradient({{{1.0f, 0.5f, 0.0f, 1.0f}, 0.0f}, {{1.0f, 1.0f, 0.0f, 1.0f}, 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
            SetRaceWeekendWidgetsPalette(std::make_shared<GrandPrixPalette>(themed, std::vector<GrandPrixSetup>{}));
            open(PopupNames::RaceWeekendJoinConfirmPopup, nullptr);
            if (auto* confirm = race_weekend_rig::Popup<UIGameRaceWeekendJoinConfirmPopup>(PopupNames::RaceWeekendJoinConfirmPopup)) {
                run.confirmOpen = true;
                run.cameraOn = confirm->m_camera->IsActiveSelf();
                run.particlesPlaying = confirm->ParticlesPlaying();
                run.particlesThemed = !confirm->m_joinParticles.empty();
                for (const kiln::ParticleSystem* particles : confirm->m_joinParticles) {
                    const auto& keys = particles->GetStartColor().GetColorKeys();
                    run.particlesThemed = run.particlesThemed && keys.size() == 2 && keys[1].color == kiln::Color{1.0f, 1.0f, 0.0f, 1.0f};
                }
                run.confirmRoundName = confirm->m_raceWeekendInfo->m_currentRoundName->GetText();
                run.expectedRoundName = Game::Localise(LocKeyName(RaceWeekendData::GetRoundNameFromRoundType(ERaceWeekendRoundType::OpeningRound)));
                confirm->Continue();
                run.particlesAfterContinue = confirm->ParticlesPlaying();
                boot_rig::RunUntil(host, [] { return race_weekend_rig::ScreenNow() == "RaceWeekendScreen"; }, boot_rig::FrameBudget{2.0});
                run.afterContinue = race_weekend_rig::ScreenNow();
            }
            SetRaceWeekendWidgetsPalette(nullptr);
            RaceWeekendLeaderboardEntry entry;
            entry.DisplayName = "Me Myself";
            entry.IsPlayer = true;
            entry.RaceScores = {10, 20};
            open(PopupNames::RaceWeekendScoreboardPopup, std::make_shared<RaceWeekendScoreboardPopupData>(entry, ERaceWeekendRoundType::OpeningRound));
            if (auto* board = race_weekend_rig::Popup<UIGameRaceWeekendScoreboardPopup>(PopupNames::RaceWeekendScoreboardPopup)) {
                run.scoreboardOpen = true;
                run.ownName = board->m_playerName->GetText();
                run.ownPicture = board->PictureShown();
            }
            entry.DisplayName = "Rival";
            entry.IsPlayer = false;
            entry.SocialID = "fb-rival";
            open(PopupNames::RaceWeekendScoreboardPopup, std::make_shared<RaceWeekendScoreboardPopupData>(entry, ERaceWeekendRoundType::OpeningRound));
            if (auto* board = race_weekend_rig::Popup<UIGameRaceWeekendScoreboardPopup>(PopupNames::RaceWeekendScoreboardPopup)) {
                run.rivalPicture = board->PictureShown();
            }
        },
        text);
    EXPECT_EQ(exitCode, 0) << text;
    return run;
}

// The program with a player in the opening round: the rules popup's page number and race counts;
// the join popup for the player's tier with registration closed (the enter button, its images and
// the cost lines off, the notice on) and its title and fee; the join confirmation with its camera
// on, the celebration playing and the event's round, which stops at continue on the way to the
// race weekend screen; the scoreboard's header picture, the player's own or the rival's.
TEST(ProgramRaceWeekendEntryPopups, TheirPartsShowTheEventTheTierAndTheEntry) {
    const RwpEntryPopupsRun run = PlayEntryPopups();
    ASSERT_EQ(run.why, "");
    ASSERT_TRUE(run.rulesOpen);
    EXPECT_EQ(run.pageNumber, run.expectedPageNumber);
    EXPECT_EQ(run.raceCounts, run.expectedRaceCounts);
    ASSERT_TRUE(run.joinOpen);
    EXPECT_EQ(run.joinTitle, run.expectedJoinTitle);
    EXPECT_EQ(run.joinFee, run.expectedJoinFee);
    EXPECT_FALSE(run.enterInteractable);
    EXPECT_FALSE(run.enterImage);
    EXPECT_FALSE(run.enterShadow);
    EXPECT_TRUE(run.disabledImage);
    EXPECT_FALSE(run.costText);
    EXPECT_FALSE(run.buttonSubText);
    EXPECT_TRUE(run.registrationClosed);
    ASSERT_TRUE(run.confirmOpen);
    EXPECT_TRUE(run.cameraOn);
    EXPECT_TRUE(run.particlesPlaying);
    EXPECT_TRUE(run.particlesThemed);
    EXPECT_FALSE(run.confirmRoundName.empty());
    EXPECT_EQ(run.confirmRoundName, run.expectedRoundName) << "the event's running round";
    EXPECT_FALSE(run.particlesAfterContinue);
    EXPECT_EQ(run.afterContinue, "RaceWeekendScreen");
    ASSERT_TRUE(run.scoreboardOpen);
    EXPECT_EQ(run.ownName, "Me Myself");
    EXPECT_EQ(run.ownPicture, "player");
    EXPECT_EQ(run.rivalPicture, "fb-rival");
}

// ---- the round results screen ------------------------------------------------------------------

// What the results screen showed for one result: on showing, then after each press of continue.
struct RwpResultsSeen {
    bool shown = false;
    std::string positionText;
    std::string roundName, expectedRoundName;  // the race info's, for the result's own round
    bool qualifyingBool = false, openingBool = false, finalBool = false;
    float blendShown = -1.0f, blendStanding = -1.0f;
    bool panelBeforePress = true;
    // The showroom's state before and after the screen's animation turns its results scene on.
    std::optional<ShowroomState> showroomBefore, showroomOn;
    // After the first press.
    bool parent = false, tryAgain = false, opening = false, allOut = false, failed = false;
    std::string panelKey, panelParams;
    std::optional<base::DateTime> timerTarget;
    // After the second.
    std::string screenAfter;
};

// The program with a player in a race weekend's opening round, then in the stage each case sets:
// a round result on the results screen (no board: the request for it failed) shows the empty
// position, its round's look, and on the first press the next round panel with the round's race
// count and a countdown to its start (the next qualifying round's for a try again: the third, as
// the second is over); a passed round's standing blends to 0.5, a failed one's to 1. The second
// press leaves for the game-mode screen; for a result with a crate it opens the crate and reports
// the claim.
TEST(ProgramRaceWeekendResults, TheStandingShowsTheNextRoundPanelWithItsCountdownAndTheRoundsLook) {
    struct Case {
        const char* name;
        PlayerDataState player;
        ERaceWeekendRoundType round;
        bool success;
        NextRoundPanel panel;
        std::optional<ERaceWeekendRoundType> countdownTo;
    };
    using R = ERaceWeekendRoundType;
    const std::vector<Case> cases = {
        {"qualified for the opening round", PlayerDataState::InOpening, R::QualifyingRound2, true, NextRoundPanel::Opening, R::OpeningRound},
        {"through to the all-out round", PlayerDataState::InAllOut, R::OpeningRound, true, NextRoundPanel::AllOut, R::AllOutRound},
        {"a qualifying round to try again", PlayerDataState::InQualifying, R::QualifyingRound1, false, NextRoundPanel::TryAgain, R::QualifyingRound3},
        {"out of the event", PlayerDataState::Finished, R::QualifyingRound3, false, NextRoundPanel::Failed, std::nullopt},
        {"the all-out round's result", PlayerDataState::InAllOut, R::AllOutRound, false, NextRoundPanel::Hidden, std::nullopt},
    };
    // What the program's product-analytics provider is sent.
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    struct CrateSeen {
        bool showroomOnBefore = false, opened = false;
        std::vector<std::string> claims;
        std::string expectedSource, expectedInfo, screenAfter;
    } crate;
    RwpRig rig("results-screen-player");
    rig.EnterOpeningRound();
    std::vector<RwpResultsSeen> seen;
    std::map<R, base::DateTime> starts;
    std::map<R, int32_t> races;
    std::string why, text;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            boot_rig::RunFor(host, 2.0);
            RaceWeekendManager* weekends = race_weekend_rig::Weekends();
            const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
            const std::shared_ptr<RaceWeekendPlayerData> player = weekends != nullptr ? weekends->CurrentRaceWeekendPlayerData() : nullptr;
            if (event == nullptr || player == nullptr) {
                why = "no event or player data";
                return;
            }
            for (R round : {R::QualifyingRound2, R::QualifyingRound3, R::OpeningRound, R::AllOutRound}) {
                if (const RaceWeekendRound* r = event->GetRound(round)) {
                    starts[round] = r->StartDate;
                    races[round] = r->NumberOfRaces;
                }
            }
            for (const Case& c : cases) {
                RwpResultsSeen look;
                player->PlayerState = c.player;
                auto result = std::make_shared<RaceWeekendResultsData>();
                result->RaceWeekendID = event->RaceWeekendID;
                result->ResultsRound = c.round;
                result->Success = c.success;
                result->LeaderboardRequestFails = true;
                Game::ScreenManager()->CloseAllPopups();
                QuarnScreenManager::GoToScreen(ScreenNames::WeeklyEventRoundResults, std::make_shared<RaceWeekendResultsScreenData>(result));
                boot_rig::RunUntil(host, [] { return race_weekend_rig::ScreenNow() == "WeeklyEventRoundResults"; }, boot_rig::FrameBudget{3.0});
                auto* screen = dynamic_cast<UIGameRaceWeekendResultsScreen*>(Game::ScreenManager()->GetScreen(ScreenNames::WeeklyEventRoundResults));
                look.shown = screen != nullptr && race_weekend_rig::ScreenNow() == "WeeklyEventRoundResults";
                if (!look.shown) {
                    seen.push_back(look);
                    continue;
                }
                boot_rig::RunFor(host, 0.2);
                using S = UIGameRaceWeekendResultsScreen;
                look.positionText = screen->m_positionText->GetText();
                look.roundName = screen->m_raceweekendInfo->m_currentRoundName->GetText();
                look.expectedRoundName = Game::Localise(LocKeyName(RaceWeekendData::GetRoundNameFromRoundType(c.round)));
                look.qualifyingBool = screen->m_resultsStateAnim->GetBool(std::string_view(S::k_qualifyingRoundBool));
                look.openingBool = screen->m_resultsStateAnim->GetBool(std::string_view(S::k_openingRoundBool));
                look.finalBool = screen->m_resultsStateAnim->GetBool(std::string_view(S::k_finalRoundBool));
                const auto blend = [screen] {
                    auto* animator = screen->m_resultsStateAnim->GetComponent<kiln::Animator>();
                    return animator != nullptr ? animator->GetFloat(std::string_view(S::k_blendFloat)) : -1.0f;
                };
                look.blendShown = blend();
                if (Showroom::HasInstance()) {
                    look.showroomBefore = Showroom::Instance()->State();
                    screen->EnableResultsShowroom();
                    look.showroomOn = Showroom::Instance()->State();
                    screen->DisableResultsShowroom();
                }
                look.panelBeforePress = screen->m_nextRoundParent->IsActiveSelf();
                race_weekend_rig::Touch(host, screen->m_continueButton->GetGameObject());
                boot_rig::RunFor(host, 0.2);
                look.parent = screen->m_nextRoundParent->IsActiveSelf();
                look.tryAgain = screen->m_nextRoundQualifyingTryAgain->IsActiveSelf();
                look.opening = screen->m_nextRoundOpening->IsActiveSelf();
                look.allOut = screen->m_nextRoundAllOut->IsActiveSelf();
                look.failed = screen->m_nextRoundFailed->IsActiveSelf();
                const QuarnText* label = c.panel == NextRoundPanel::Opening ? screen->m_nextRoundOpeningText
                                         : c.panel == NextRoundPanel::AllOut ? screen->m_nextRoundAllOutText
                                                                             : nullptr;
                if (label != nullptr) {
                    look.panelKey = label->KeyText();
                    look.panelParams = label->GetLocalisationParams() && !label->GetLocalisationParams()->empty()
                                           ? label->GetLocalisationParams()->front()
                                           : "";
                }
                look.blendStanding = blend();
                if (!screen->Showings().empty()) look.timerTarget = screen->Showings().back().nextRoundTimerTarget;
                race_weekend_rig::Touch(host, screen->m_continueButton->GetGameObject());
                boot_rig::RunUntil(host, [] { return race_weekend_rig::ScreenNow() != "WeeklyEventRoundResults"; }, boot_rig::FrameBudget{3.0});
                look.screenAfter = race_weekend_rig::ScreenNow();
                seen.push_back(look);
            }
            // A result with a crate: the second press opens it, its claim reported under the
            // event's type + "Results" and the event's id.
            player->PlayerState = PlayerDataState::InOpening;
            auto result = std::make_shared<RaceWeekendResultsData>();
            result->RaceWeekendID = event->RaceWeekendID;
            result->ResultsRound = R::QualifyingRound2;
            result->Success = true;
            result->LeaderboardRequestFails = true;
            result->CrateRewards = std::vector<std::shared_ptr<RewardData>>{std::make_shared<RewardData>(RewardData::Type::SoftCurrency, "", 250)};
            crate.expectedSource = weekends->GetRaceWeekendEventTypeAnalyticsString(event.get()) + "Results";
            crate.expectedInfo = event->RaceWeekendID;
            Game::ScreenManager()->CloseAllPopups();
            QuarnScreenManager::GoToScreen(ScreenNames::WeeklyEventRoundResults, std::make_shared<RaceWeekendResultsScreenData>(result));
            boot_rig::RunUntil(host, [] { return race_weekend_rig::ScreenNow() == "WeeklyEventRoundResults"; }, boot_rig::FrameBudget{3.0});
            auto* screen = dynamic_cast<UIGameRaceWeekendResultsScreen*>(Game::ScreenManager()->GetScreen(ScreenNames::WeeklyEventRoundResults));
            if (screen == nullptr || !Showroom::HasInstance()) return;
            boot_rig::RunFor(host, 0.2);
            race_weekend_rig::Touch(host, screen->m_continueButton->GetGameObject());
            boot_rig::RunFor(host, 0.2);
            screen->EnableResultsShowroom();  // the standing animation's event
            crate.showroomOnBefore = Showroom::Instance()->State() == ShowroomState::Results;
            race_weekend_rig::Touch(host, screen->m_continueButton->GetGameObject());
            crate.opened = static_cast<bool>(boot_rig::RunUntil(host, [] { return Game::ScreenManager()->IsPopupOpen(PopupNames::OpenCratePopup); },
                                                                boot_rig::FrameBudget{3.0}));
            QuarnScreenManager::ClosePopup(PopupNames::OpenCratePopup);
            EventRouter::Global().RouteEvent(MultiplayerEventCode::CrateRewardsAnimationFinished);
            boot_rig::RunUntil(host, [] { return race_weekend_rig::ScreenNow() != "WeeklyEventRoundResults"; }, boot_rig::FrameBudget{3.0});
            crate.screenAfter = race_weekend_rig::ScreenNow();
        },
        text);
    ASSERT_EQ(exitCode, 0) << text;
    ASSERT_EQ(why, "");
    for (const auto& [name, payload] : productAnalytics.Events()) {
        if (name == "Crate.Claimed") crate.claims.push_back(payload.value("CrateSource", std::string()) + "|" + payload.value("CrateSourceInfo", std::string()));
    }
    EXPECT_TRUE(crate.showroomOnBefore);
    EXPECT_TRUE(crate.opened);
    EXPECT_EQ(crate.claims, (std::vector<std::string>{crate.expectedSource + "|" + crate.expectedInfo}));
    EXPECT_EQ(crate.screenAfter, "GameModeScreen");
    ASSERT_EQ(seen.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const RwpResultsSeen& look = seen[i];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(look.shown);
        EXPECT_EQ(look.positionText, "<b>1/</b>0");
        EXPECT_EQ(look.roundName, look.expectedRoundName) << "the result's round, not the one running";
        EXPECT_EQ(look.qualifyingBool, c.round <= R::QualifyingRound3);
        EXPECT_EQ(look.openingBool, c.round == R::OpeningRound);
        EXPECT_EQ(look.finalBool, c.round == R::AllOutRound);
        EXPECT_FLOAT_EQ(look.blendShown, 0.0f);
        // The screen itself leaves the showroom as it was; its animation's event shows the results.
        ASSERT_TRUE(look.showroomOn.has_value()) << "the booted game has a showroom";
        EXPECT_NE(*look.showroomBefore, ShowroomState::Results);
        EXPECT_EQ(*look.showroomOn, ShowroomState::Results);
        EXPECT_FALSE(look.panelBeforePress) << "the next round shows with the standing";
        EXPECT_EQ(look.parent, c.panel != NextRoundPanel::Hidden);
        EXPECT_EQ(look.tryAgain, c.panel == NextRoundPanel::TryAgain);
        EXPECT_EQ(look.opening, c.panel == NextRoundPanel::Opening);
        EXPECT_EQ(look.allOut, c.panel == NextRoundPanel::AllOut);
        EXPECT_EQ(look.failed, c.panel == NextRoundPanel::Failed);
        if (c.panel == NextRoundPanel::Opening) {
            EXPECT_EQ(look.panelKey, "GP_RESULTS_OPENING_DESCRIPTION");
            EXPECT_EQ(look.panelParams, std::to_string(races[R::OpeningRound]));
        }
        if (c.panel == NextRoundPanel::AllOut) {
            EXPECT_EQ(look.panelKey, "GP_RESULTS_ALLOUT_DESCRIPTION");
            EXPECT_EQ(look.panelParams, std::to_string(races[R::AllOutRound]));
        }
        ASSERT_EQ(look.timerTarget.has_value(), c.countdownTo.has_value());
        if (c.countdownTo) {
            EXPECT_EQ(*look.timerTarget, starts[*c.countdownTo]);
        }
        EXPECT_FLOAT_EQ(look.blendStanding, c.success ? 0.5f : 1.0f);
        EXPECT_EQ(look.screenAfter, "GameModeScreen");
    }
}

// ---- the board's scroll view ---------------------------------------------------------------------

// Where the player's row of the race weekend screen's board stands in the board's view, in views
// from the view's bottom (0) to its top (1), and the row the board opened on.
struct RwpBoardSnap {
    bool shown = false;
    int32_t rows = 0;
    int32_t snappedRow = -2;
    std::optional<float> playerRowCentre;
    float scrollPosition = -1.0f;
};

// The board of the player's bucket (ten entries and the pass line, six rows to a view) opens on
// the player's row: the top for the leader, the player's row at the view's centre in the middle
// of the board, and the bottom for the last, whose row is then in view.
TEST(ProgramRaceWeekendBoard, TheBoardOpensScrolledToThePlayersRow) {
    struct Case {
        int position;
        int32_t row;            // the player's board row (the pass line sits below the fifth entry)
        float scroll;           // the view's vertical position (1: the board's top)
        float centreFrom, centreTo;  // where the player's row centre stands in the view
    };
    const std::vector<Case> cases = {
        {1, 0, 1.0f, 0.9f, 0.93f},     // the top row of a board at its top: 1 - 0.5 / 6
        {6, 6, 0.3f, 0.48f, 0.52f},    // the view's centre
        {10, 10, 0.0f, 0.07f, 0.1f},   // the bottom row of a board at its bottom: 0.5 / 6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.position));
        RwpRig rig("board-snap-player");
        rig.EnterOpeningRound();
        rig.backend.RaceWeekends().playerPositions[rig.Player()] = c.position;
        RwpBoardSnap seen;
        std::string text;
        const int exitCode = rig.Boot(
            [&](kiln::HeadlessHost& host) {
                boot_rig::RunFor(host, 2.0);
                auto* screen = rig.GoToScreen<UIGameRaceWeekendScreen>(host, ScreenNames::RaceWeekendScreen);
                if (screen == nullptr) return;
                boot_rig::RunUntil(host, [screen] { return !screen->BoardRows().empty(); }, boot_rig::FrameBudget{5.0});
                boot_rig::RunFor(host, 0.3);
                seen.shown = true;
                seen.rows = static_cast<int32_t>(screen->BoardRows().size());
                seen.snappedRow = screen->SnappedBoardRow();
                const kiln::ScrollRect* scroll = screen->m_leaderboardList->GetComponent<kiln::ScrollRect>();
                if (scroll == nullptr) return;
                seen.scrollPosition = scroll->GetVerticalNormalizedPosition();
                const auto view = screen->m_leaderboardList->GetComponent<kiln::RectTransform>()->GetWorldCorners();
                // The row objects stand in the board's row order.
                const std::vector<UIRaceWeekendPlayerScrollerItem*>& items = screen->BoardRowItems();
                for (size_t r = 0; r < screen->BoardRows().size() && r < items.size(); ++r) {
                    if (!screen->BoardRows()[r].isPlayer || !items[r]->GetGameObject().IsActiveSelf()) continue;
                    const auto corners = items[r]->GetGameObject().GetComponent<kiln::RectTransform>()->GetWorldCorners();
                    seen.playerRowCentre = ((corners[0].y + corners[2].y) / 2.0f - view[0].y) / (view[2].y - view[0].y);
                }
            },
            text);
        ASSERT_EQ(exitCode, 0) << text;
        ASSERT_TRUE(seen.shown) << text;
        EXPECT_EQ(seen.rows, 11);
        EXPECT_EQ(seen.snappedRow, c.row);
        EXPECT_NEAR(seen.scrollPosition, c.scroll, 0.01f);
        ASSERT_TRUE(seen.playerRowCentre.has_value()) << "the player's row is on the board";
        EXPECT_GE(*seen.playerRowCentre, c.centreFrom);
        EXPECT_LE(*seen.playerRowCentre, c.centreTo);
    }
}

}  // namespace
}  // namespace pitlune::client
