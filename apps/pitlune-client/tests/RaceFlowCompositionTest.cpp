// A series race and a race weekend race played by the booted program from the home screen, by
// taps on the game's own race screens, against the fixture backend's game side and the race server's host: the search, the
// track loading, qualifying, the race with its popups, the results, the debrief and home again,
// with the wager and the round-up in the session.

#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/RaceRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "analytics/QuarnAnalytics.h"
#include "app/game/Game.h"
#include "backend/sync/SessionState.h"
#include "boot/TapPaths.h"
#include "features/race/module/RaceFlowInGame.h"
#include "features/race/module/RaceDriverHud.h"
#include "features/race/module/RaceDriverLabels.h"
#include "features/race/module/RaceFlowOverlays.h"
#include "features/race/module/RacePitCrews.h"
#include "features/race/module/RaceQualifyingParts.h"
#include "features/race/module/TrackLoaderRow.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/race_weekends/module/RaceWeekendPopups.h"
#include "features/season/SeriesList.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureRaceWeekends.h"
#include "race/live/ClientRace.h"
#include "race/live/ClientTrackData.h"
#include "race/live/SimDataManager.h"
#include "race/live/scene/CameraController.h"
#include "race/live/scene/RaceManager.h"
#include "race/live/testing/DesignContent.h"
#include "race/ui/DebriefCarsPanel.h"
#include "race/ui/DebriefDriversPanel.h"
#include "race/ui/RacePopups.h"
#include "race/ui/TrackLoadingGlobe.h"
#include "race/ui/hud/RaceHud.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

constexpr double k_fps = 90.0;

std::string ScreenNow() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr ? std::string(UIEnumName(current->ScreenName())) : std::string("none");
}

// Open now (not only asked for).
bool PopupOpen(PopupNames popup) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr) return false;
    const std::vector<std::string> open = tappaths::OpenNow(*screens).popups;
    return std::find(open.begin(), open.end(), std::string(UIEnumName(popup))) != open.end();
}

struct SeriesRaceRun {
    bool played = false;
    std::string stoppedAt;
    std::vector<std::string> screens;  // each current screen in turn
    std::vector<std::string> tapErrors;
    int64_t coinsBefore = 0, coinsAtRace = 0, coinsAtHome = 0;
    int64_t wager = 0;
    RaceFlowShown flow;
    bool rankingsOpened = false, settingsOpened = false, forfeitFromSettings = false;
    std::string lastMatchId;
    bool raceFinished = false;
    std::size_t roundups = 0, matchmakes = 0;
    std::optional<QZSimulation::MatchmakeType> searchType;
    // The debrief's Drivers and Cars tabs as the taps showed them: the slots showing a driver's
    // card, each side's parts showing a card, and whether the player's power shows on each.
    int32_t debriefDrivers = 0;
    std::array<int32_t, 2> debriefParts{};
    bool driversPowerShown = false, carsPowerShown = false;
    // The race screen's overlays during the race: the weather overlay's weather, the commentary
    // lines and the track loading header's laps.
    std::string weatherShown;
    int32_t commentaryLines = 0;
    std::string headerLaps;
    // The race command's taps on the game's controls: qualifying's tyres, a planned pit stop, an
    // emote sent, the race view's tap and the back button's forfeit popup.
    std::array<ETyreType, 2> askedTyres{ETyreType::None, ETyreType::None};
    std::array<ETyreType, 2> startingTyres{ETyreType::None, ETyreType::None};
    ETyreType plannedPit = ETyreType::None;
    bool emoteSent = false, wholeTrackView = false, forfeitFromBack = false;
    // The track loading step's globe as it closed and its track-info markers (how many, whether
    // the race's scene's showed); qualifying's labels over the player's cars; the race screen's
    // labels (the most shown at once) and driver 0's widget's card picture.
    std::optional<RaceQualifyingParts::GlobeShown> globe;
    std::size_t trackInfos = 0;
    bool raceTrackInfoShown = false;
    bool qualifyingLabels = false;
    int32_t raceLabels = 0;
    std::string driverSprite;
};

// A compound other than the one the car is on.
ETyreType AnotherCompound(const QZSimulation::ClientCar* car) {
    return car != nullptr && car->CurrentTyres == ETyreType::Soft ? ETyreType::Hard : ETyreType::Soft;
}

using Tap = std::function<bool(const std::string&)>;
using Until = std::function<bool(const std::function<bool()>&, int64_t)>;
// How a case's race starts: the taps from the home screen to the search (false: one did not land).
using RaceStart = std::function<bool(const Tap& tap, const Until& until)>;

// The series screen's first series, from home's race button and the duel.
bool StartFromTheSeries(const Tap& tap, const Until& until) {
    if (!tap("HomeScreen/RaceButton") || !until([] { return ScreenNow() == "GameModeScreen"; }, 300)) return false;
    if (!tap("GameModeScreen/DuelButton") || !until([] { return ScreenNow() == "SeriesScreen"; }, 300)) return false;
    until([] { return false; }, 30);
    return tap("SeriesScreen/SeriesItem1/Series/Button");
}

// The race weekend's entry-fee popup of the running round's next race, and its race button.
bool StartFromTheRaceWeekend(const Tap& tap, const Until& until) {
    auto* weekends = dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager());
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    const std::shared_ptr<RaceWeekendPlayerData> player = weekends != nullptr ? weekends->CurrentRaceWeekendPlayerData() : nullptr;
    const std::shared_ptr<RaceWeekendDifficultyTier> tier = event != nullptr ? weekends->GetCurrentPlayerDifficultyTier(*event) : nullptr;
    if (event == nullptr || player == nullptr || tier == nullptr) return false;
    QuarnScreenManager::OpenPopup(PopupNames::RaceWeekendEntryFeePopup,
                                  std::make_shared<RaceWeekendEntryFeePopupData>(event, player, tier, event->GetLimitationType(*tier)));
    if (!until([] { return PopupOpen(PopupNames::RaceWeekendEntryFeePopup); }, 300)) return false;
    return tap("RaceWeekendEntryFeePopup/RaceButton");
}

// The start's taps and the race's taps by control path, the frames run by the race rig (the
// host's clock, the settling of the link) in between.
void PlayRace(boot_rig::MatchedRaceRig& rig, kiln::HeadlessHost& host, const RaceStart& start, const std::string& endScreen,
              SeriesRaceRun& run) {
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    SessionState* session = Game::BackendSessionState();
    run.stoppedAt = "rows";
    if (simData == nullptr || simData->GetLocalSimData() == nullptr || session == nullptr) return;
    QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
    simData->IsTrackAILoadoutsEnabled = true;
    // The track loading screen loads the track through the game's track loader; the game's clock
    // keeps pace with the host's, and the rig alone steps the race.
    rig.trackLoaded = true;
    rig.framesPerSecond = 1000.0 / static_cast<double>(boot_rig::MatchedRaceRig::k_stepMilliseconds);
    Game::SetRaceSteppedByHost(true);
    const auto seen = [&run] {
        const std::string now = ScreenNow();
        if (run.screens.empty() || run.screens.back() != now) run.screens.push_back(now);
    };
    const auto until = [&](const std::function<bool()>& done, int64_t frames) { return rig.FramesUntil(host, done, frames, seen); };
    const auto tap = [&](const std::string& path) {
        const std::string error = tappaths::TapPath(host, *Game::ScreenManager(), path, k_fps);
        if (!error.empty()) run.tapErrors.push_back(path + ": " + error);
        seen();
        return error.empty();
    };
    const auto tapWhen = [&](const std::string& path, const std::function<bool()>& ready, int64_t frames) {
        return until(ready, frames) && tap(path);
    };
    until([] { return ScreenNow() == "HomeScreen"; }, 300);
    run.coinsBefore = session->SoftCurrency;
    run.stoppedAt = "the race's start";
    const SeriesList* list = dynamic_cast<const SeriesList*>(Game::SeriesList());
    if (!start(tap, until)) return;
    const auto* manager = dynamic_cast<const QZSimulation::MatchMakingManager*>(Game::MatchMaking());
    until([&] { return manager != nullptr && manager->CurrentMatchRequest() != nullptr; }, 300);
    if (manager != nullptr && manager->CurrentMatchRequest() != nullptr) run.searchType = manager->CurrentMatchRequest()->Type;
    if (list != nullptr && list->IsRaceWeekend()) {
        auto* weekends = dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager());
        const auto event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
        const auto tier = event != nullptr ? weekends->GetCurrentPlayerDifficultyTier(*event) : nullptr;
        if (tier != nullptr) run.wager = tier->PricePerRace;
    } else if (list != nullptr && list->CurrentSeries(false) != nullptr) {
        run.wager = list->CurrentSeries(false)->Wager;
    }

    run.stoppedAt = "qualifying";
    GameRaceFlow& flow = GameRaceFlow::Get();
    if (!until([&] { return ScreenNow() == "QualifyingScreen" && flow.Qualifying().IsRaceReadyScreenVisible(); }, 40000)) return;
    run.coinsAtRace = session->SoftCurrency;
    run.globe = flow.QualifyingParts().LastGlobe();
    if (const auto* loading = dynamic_cast<const UITrackLoadingScreen*>(flow.Screen(ScreenNames::TrackLoadingScreen)))
        if (const UITrackLoadingTrackInfos* infos = loading->TrackInfos()) {
            run.trackInfos = infos->Count();
            const auto* palette = manager != nullptr && manager->CurrentMatchRequest() && manager->CurrentMatchRequest()->TrackData
                                      ? manager->CurrentMatchRequest()->TrackData->Palette.get()
                                      : nullptr;
            const auto* info = palette != nullptr ? infos->Find(palette->RaceScene()) : nullptr;
            run.raceTrackInfoShown = info != nullptr && info->shown;
        }
    run.qualifyingLabels = until([&] { return flow.Qualifying().Indicator(0).LabelActive() && flow.Qualifying().Indicator(1).LabelActive(); }, 300);
    // The race command's script paths, on the game's controls they name.
    const auto tapScript = [&](const std::string& scriptPath) {
        const std::vector<std::string> paths = GameControlTaps(scriptPath);
        if (paths.empty()) run.tapErrors.push_back(scriptPath + ": no game control");
        for (const std::string& path : paths)
            if (!tap(path)) return false;
        return !paths.empty();
    };
    const auto localCar = [](int32_t driver) -> QZSimulation::ClientCar* {
        auto* race = dynamic_cast<QZSimulation::ClientRace*>(Game::Race());
        return race != nullptr ? race->Cars.GetLocalPlayerCar(driver) : nullptr;
    };
    run.askedTyres = {ETyreType::Medium, AnotherCompound(localCar(1))};
    tapScript("QualifyingScreen/Driver0/Tyre/Medium");
    tapScript(std::string("QualifyingScreen/Driver1/Tyre/") + (run.askedTyres[1] == ETyreType::Soft ? "Soft" : "Hard"));
    until([&] {
        return localCar(0) != nullptr && localCar(1) != nullptr && localCar(0)->CurrentTyres == run.askedTyres[0] &&
               localCar(1)->CurrentTyres == run.askedTyres[1];
    }, 300);
    for (int32_t d = 0; d < 2; ++d) run.startingTyres[static_cast<std::size_t>(d)] = localCar(d) != nullptr ? localCar(d)->CurrentTyres : ETyreType::None;
    tapScript("QualifyingScreen/Ready");

    run.stoppedAt = "race screen";
    if (!until([&] {
            const auto* race = dynamic_cast<QZSimulation::ClientRace*>(Game::Race());
            return ScreenNow() == "RaceScreen" && race != nullptr && race->GetRaceMode() == RaceMode::Race;
        }, 40000))
        return;
    // The race's overlays came in with the race screen and are refreshed by its frames.
    until([&] { return !flow.Overlays().Weather().CurrentWeatherName().empty(); }, 300);
    run.weatherShown = flow.Overlays().IsOpen(OverlayNames::RaceHUDWeatherOverlay) ? flow.Overlays().Weather().CurrentWeatherName() : "";
    run.headerLaps = flow.Overlays().Header().LapCount();
    until([&] { return flow.Labels().Shown() >= 4; }, 300);
    run.driverSprite = flow.DriverWidget(0).DriverSprite();
    tapScript("RaceScreen/Driver0/Style/Attack");
    tapScript("RaceScreen/Driver1/Pit/Soft");
    until([&] { return localCar(1) != nullptr && localCar(1)->NextPitTyres == ETyreType::Soft; }, 300);
    run.plannedPit = localCar(1) != nullptr ? localCar(1)->NextPitTyres : ETyreType::None;
    const auto sentEmotes = [] {
        const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race());
        return race != nullptr && race->Save() != nullptr ? race->Save()->emotesSent : std::vector<int32_t>{};
    };
    until([] {
        const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race());
        return race != nullptr && race->EmoteLockOutLeft() <= 0.0f;
    }, 3000);
    tapScript("RaceScreen/Chat/Emote1");
    until([&] { return !sentEmotes().empty(); }, 300);
    run.emoteSent = sentEmotes() == std::vector<int32_t>{1};
    tapScript("RaceScreen/TrackView");
    until([] { return false; }, 3);
    const QZSimulation::RaceManager* scene = QZSimulation::RaceManager::Instance();
    run.wholeTrackView = scene != nullptr && scene->m_cameraController != nullptr && scene->m_cameraController->IsEntireTrackCameraActive();
    tapScript("RaceScreen/TrackView");
    tapScript("RaceScreen/Forfeit/Open");
    until([] { return PopupOpen(PopupNames::RaceForfeitPopup); }, 30);
    run.forfeitFromBack = PopupOpen(PopupNames::RaceForfeitPopup);
    tap("RaceForfeitPopup/Cancel");
    until([] { return !PopupOpen(PopupNames::RaceForfeitPopup); }, 30);
    tapScript("RaceScreen/Rankings/Open");
    until([] { return PopupOpen(PopupNames::RankingPopup); }, 30);
    run.rankingsOpened = PopupOpen(PopupNames::RankingPopup);
    tapScript("RaceScreen/Rankings/Teams");
    tapScript("RaceScreen/Rankings/Close");
    until([] { return !PopupOpen(PopupNames::RankingPopup); }, 30);
    tap("RaceScreen/SettingsButton");
    until([] { return PopupOpen(PopupNames::InRaceSettingsPopup); }, 30);
    run.settingsOpened = PopupOpen(PopupNames::InRaceSettingsPopup);
    // The settings' way to the forfeit popup, left without forfeiting.
    tap("InRaceSettingsPopup/Forfeit");
    until([] { return PopupOpen(PopupNames::RaceForfeitPopup); }, 30);
    run.forfeitFromSettings = PopupOpen(PopupNames::RaceForfeitPopup) && !PopupOpen(PopupNames::InRaceSettingsPopup);
    tap("RaceForfeitPopup/Cancel");
    until([] { return !PopupOpen(PopupNames::RaceForfeitPopup); }, 30);

    run.stoppedAt = "race finished";
    if (!tapWhen("RaceFinishedScreen/Continue",
                 [&] { return ScreenNow() == "RaceFinishedScreen" && flow.Finished().Continue().ContinueShown(); }, 200000))
        return;
    run.raceFinished = true;
    run.commentaryLines = flow.Overlays().Commentary().LinesShown();
    run.raceLabels = flow.Labels().MostShown();
    run.stoppedAt = "winnings";
    const auto winningsReady = [&] {
        return ScreenNow() == "RaceWinningsScreen" && flow.Winnings().Winnings() && !flow.Winnings().WaitingForTrackUnload();
    };
    if (!tapWhen("RaceWinningsScreen/Debrief", winningsReady, 20000)) return;
    run.stoppedAt = "debrief";
    if (!tapWhen("DebriefScreen/Drivers", [] { return ScreenNow() == "DebriefScreen"; }, 3000)) return;
    until([&] { return flow.Debrief().Shown() == UIDebriefScreen::Panel::Drivers; }, 30);
    if (const DebriefDriversPanel* drivers = flow.Debrief().DriversPanel()) {
        for (int32_t slot = 0; slot < DebriefDriversPanel::k_drivers; ++slot)
            if (drivers->Card(slot).Showing() == DebriefCard::Shows::Driver) ++run.debriefDrivers;
        run.driversPowerShown = drivers->PlayerTeamScore().Shown();
    }
    tap("DebriefScreen/Cars");
    until([&] { return flow.Debrief().Shown() == UIDebriefScreen::Panel::Cars; }, 30);
    if (const DebriefCarsPanel* cars = flow.Debrief().CarsPanel()) {
        for (const bool rival : {false, true})
            for (int32_t i = 0; i < DebriefCarsPanel::k_components; ++i)
                if (cars->Card(rival, i).Showing() == DebriefCard::Shows::Component) ++run.debriefParts[rival ? 1 : 0];
        run.carsPowerShown = cars->PlayerTeamScore().Shown();
    }
    if (!tap("DebriefScreen/Back")) return;
    run.stoppedAt = "winnings again";
    if (!tapWhen("RaceWinningsScreen/Continue", winningsReady, 3000)) return;
    run.stoppedAt = "after the results";
    if (!until([&] { return ScreenNow() == endScreen; }, 3000)) return;
    until([] { return false; }, 30);
    run.coinsAtHome = session->SoftCurrency;
    run.lastMatchId = session->LastMatchId;
    run.flow = flow.Shown();
    run.roundups = rig.fixture.RequestsTo("api/game/raceroundup_v2").size();
    run.matchmakes = rig.fixture.RequestsTo("api/game/matchmake").size() + rig.fixture.RequestsTo("api/game/gpevent/matchmake").size();
    run.stoppedAt.clear();
    run.played = true;
    Game::SetRaceSteppedByHost(false);
}

struct RaceFlowCase {
    const char* name;
    RaceStart start;
    QZSimulation::MatchmakeType searchType;
    // Where the results' Continue goes: home, or the race weekend's screen.
    std::string endScreen;
    // Before the boot: the fixture's state the start needs (a race weekend the player entered).
    std::function<void(testing::FixtureBackend&)> prepare;
};

// The player entered in a race weekend an hour into its first qualifying round.
void EnterARaceWeekend(testing::FixtureBackend& fixture) {
    const std::string racer = "race-flow-weekend-player";
    fixture.SetClaims(nlohmann::json{{"userId", racer}});
    testing::FixtureRaceWeekends& weekends = fixture.RaceWeekends();
    const std::string eventId = weekends.AddEvent(3600);
    testing::FixtureRaceWeekends::Entry entry;
    entry.quarnId = racer;
    entry.buckets.assign(5, testing::FixtureRaceWeekends::kEmptyBucket);
    entry.buckets[0] = eventId + "-bucket-0";
    weekends.entries[eventId][racer] = entry;
}

// The program as it ships. A series tap (home's race button, the duel, the first series' panel)
// or a race weekend race (its entry-fee popup's race button) starts a search the matchmaking
// screen joins (one matchmake, of the tap's kind), the track loads through the track loader,
// qualifying's tyres and ready go to the race, whose rankings, settings and forfeit popups open
// and close from the race screen; the results go through the winnings to the debrief and back,
// and Continue ends on the home screen (the race weekend's screen after its race) with the wager
// taken and the round-up's winnings paid.
TEST(ProgramRaceFlow, ARaceTapPlaysTheRaceOnTheGamesScreensToTheDebriefAndBack) {
    const std::vector<RaceFlowCase> cases = {
        {"series", StartFromTheSeries, QZSimulation::MatchmakeType::Duel, "HomeScreen", {}},
        {"race weekend", StartFromTheRaceWeekend, QZSimulation::MatchmakeType::GP, "RaceWeekendScreen", EnterARaceWeekend},
    };
    for (const RaceFlowCase& flowCase : cases) {
        SCOPED_TRACE(flowCase.name);
        boot_rig::MatchedRaceRig rig(boot_rig::MatchedRaceSettings{});
        if (flowCase.prepare) flowCase.prepare(rig.fixture);
        const boot_rig::ProgramRows programRows;
        const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-race-flow-");
        ProgramOptions options = boot_rig::BootOptions(data);
        options.client.virtualTransferPacing = 1.0;
        ClientPlatform platform(rig.fixture.BaseUrl(), options);
        ClientParties parties = platform.Parties(rig.fixture.BaseUrl(), rig.fixture.CaFile());
        parties.clock = kiln::ClockMode::Virtual;
        SeriesRaceRun run;
        parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) -> ClientPlay {
            PlayRace(rig, host, flowCase.start, flowCase.endScreen, run);
            return {0, ""};
        };
        std::ostringstream out, err;
        const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
        std::filesystem::remove_all(data);
        ASSERT_EQ(outcome.exitCode, 0) << out.str();
        std::string screens;
        for (const std::string& screen : run.screens) screens += screen + " ";
        ASSERT_TRUE(run.played) << "stopped at " << run.stoppedAt << "; screens " << screens;
        EXPECT_TRUE(run.tapErrors.empty()) << run.tapErrors.front();

        // Every screen of the flow, in order, and the case's screen at the end.
        const std::vector<std::string> flowOrder = {"MatchmakingScreen",  "TrackLoadingScreen", "QualifyingScreen",
                                                    "RaceScreen",         "RaceFinishedScreen", "RaceWinningsScreen",
                                                    "DebriefScreen",      "RaceWinningsScreen", flowCase.endScreen};
        std::size_t at = 0;
        for (const std::string& screen : run.screens)
            if (at < flowOrder.size() && screen == flowOrder[at]) ++at;
        EXPECT_EQ(at, flowOrder.size()) << screens;
        EXPECT_EQ(run.searchType, flowCase.searchType);
        EXPECT_EQ(run.flow.searchesJoined, 1);
        EXPECT_EQ(run.flow.searchesStarted, 0) << "the tap's search is the only one";
        EXPECT_EQ(run.matchmakes, 1u);
        EXPECT_EQ(run.flow.tracksLoaded, 1);
        EXPECT_TRUE(run.rankingsOpened);
        // The command's script taps reached the game's controls: each driver's starting tyres,
        // the pit stop planned, the emote sent to the race server, the whole-track view, the
        // back button's forfeit popup.
        EXPECT_EQ(run.startingTyres, run.askedTyres);
        EXPECT_EQ(run.plannedPit, ETyreType::Soft);
        EXPECT_TRUE(run.emoteSent);
        EXPECT_TRUE(run.wholeTrackView);
        EXPECT_TRUE(run.forfeitFromBack);
        EXPECT_TRUE(run.settingsOpened);
        EXPECT_TRUE(run.forfeitFromSettings);
        EXPECT_TRUE(run.raceFinished);

        // The wager went with the search, the round-up's winnings came with the results.
        ASSERT_GT(run.wager, 0);
        EXPECT_EQ(run.coinsAtRace, run.coinsBefore - run.wager);
        EXPECT_GE(run.roundups, 1u);
        EXPECT_FALSE(run.lastMatchId.empty());
        EXPECT_NE(run.coinsAtHome, run.coinsAtRace) << "the round-up changed the balance";

        // The race screen's overlays showed the race's weather and commentary, the header its laps.
        EXPECT_FALSE(run.weatherShown.empty());
        EXPECT_GT(run.commentaryLines, 0);
        EXPECT_FALSE(run.headerLaps.empty());
        // The track loading globe turned to the race's country among the track list's; the race's
        // track-info marker showed; the labels followed the player's cars in qualifying and the
        // player's and the rival's in the race; the driver widget shows the driver's card.
        ASSERT_TRUE(run.globe.has_value()) << "the globe never closed";
        EXPECT_GE(run.globe->markers, 2u);
        EXPECT_FALSE(run.globe->country.empty());
        EXPECT_EQ(run.globe->marker, run.globe->country);
        EXPECT_GE(run.trackInfos, 1u);
        EXPECT_TRUE(run.raceTrackInfoShown);
        EXPECT_TRUE(run.qualifyingLabels);
        EXPECT_GE(run.raceLabels, 4) << "the player's and the rival's cars at the least";
        EXPECT_FALSE(run.driverSprite.empty());

        // The debrief's tabs show the game's cards of both loadouts and the player's power.
        EXPECT_EQ(run.debriefDrivers, DebriefDriversPanel::k_drivers);
        EXPECT_EQ(run.debriefParts, (std::array<int32_t, 2>{DebriefCarsPanel::k_components, DebriefCarsPanel::k_components}));
        EXPECT_TRUE(run.driversPowerShown);
        EXPECT_TRUE(run.carsPowerShown);
    }
}


// A series race on the booted program played by taps to its race screen: the frames run by the
// race rig, each screen noted, the race command's script paths tapped on the game's controls.
struct GameRaceTaps {
    boot_rig::MatchedRaceRig& rig;
    kiln::HeadlessHost& host;
    std::vector<std::string> screens;
    std::vector<std::string> tapErrors;
    std::string stoppedAt;

    void Seen() {
        const std::string now = ScreenNow();
        if (screens.empty() || screens.back() != now) screens.push_back(now);
    }
    bool Until(const std::function<bool()>& done, int64_t frames) { return rig.FramesUntil(host, done, frames, [this] { Seen(); }); }
    bool Tap(const std::string& path) {
        const std::string error = tappaths::TapPath(host, *Game::ScreenManager(), path, k_fps);
        if (!error.empty()) tapErrors.push_back(path + ": " + error);
        Seen();
        return error.empty();
    }
    bool TapScript(const std::string& scriptPath) {
        const std::vector<std::string> paths = GameControlTaps(scriptPath);
        if (paths.empty()) tapErrors.push_back(scriptPath + ": no game control");
        for (const std::string& path : paths)
            if (!Tap(path)) return false;
        return !paths.empty();
    }
    static QZSimulation::ClientRace* Race() { return dynamic_cast<QZSimulation::ClientRace*>(Game::Race()); }
    static QZSimulation::ClientCar* LocalCar(int32_t driver) {
        QZSimulation::ClientRace* race = Race();
        return race != nullptr ? race->Cars.GetLocalPlayerCar(driver) : nullptr;
    }
    bool WinningsReady() const {
        GameRaceFlow& flow = GameRaceFlow::Get();
        return ScreenNow() == "RaceWinningsScreen" && flow.Winnings().Winnings() && !flow.Winnings().WaitingForTrackUnload();
    }
    std::string Screens() const {
        std::string all;
        for (const std::string& screen : screens) all += screen + " ";
        return all;
    }

    // Home, the first series, qualifying's ready, to the race screen with the race running.
    bool ToTheRace() {
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        stoppedAt = "rows";
        if (simData == nullptr || simData->GetLocalSimData() == nullptr) return false;
        QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
        simData->IsTrackAILoadoutsEnabled = true;
        rig.trackLoaded = true;
        rig.framesPerSecond = 1000.0 / static_cast<double>(boot_rig::MatchedRaceRig::k_stepMilliseconds);
        Game::SetRaceSteppedByHost(true);
        Until([] { return ScreenNow() == "HomeScreen"; }, 300);
        stoppedAt = "the race's start";
        const ::pitlune::client::Tap tap = [this](const std::string& path) { return Tap(path); };
        const ::pitlune::client::Until until = [this](const std::function<bool()>& done, int64_t frames) { return Until(done, frames); };
        if (!StartFromTheSeries(tap, until)) return false;
        stoppedAt = "qualifying";
        GameRaceFlow& flow = GameRaceFlow::Get();
        if (!Until([&] { return ScreenNow() == "QualifyingScreen" && flow.Qualifying().IsRaceReadyScreenVisible(); }, 40000)) return false;
        TapScript("QualifyingScreen/Ready");
        stoppedAt = "race screen";
        return Until([] { return ScreenNow() == "RaceScreen" && Race() != nullptr && Race()->GetRaceMode() == RaceMode::Race && LocalCar(0) != nullptr; },
                     40000);
    }
    // From the results' winnings back home.
    bool Home() {
        stoppedAt = "home";
        if (!Until([this] { return WinningsReady(); }, 20000) || !Tap("RaceWinningsScreen/Continue")) return false;
        if (!Until([] { return ScreenNow() == "HomeScreen"; }, 3000)) return false;
        stoppedAt.clear();
        Game::SetRaceSteppedByHost(false);
        return true;
    }
};

// Boots the program on the rig's backend and plays `play` at its first screen.
void PlayOnTheProgram(boot_rig::MatchedRaceRig& rig, const std::string& folder, const std::function<void(GameRaceTaps&)>& play,
                      std::string& report) {
    const boot_rig::ProgramRows programRows;
    const std::filesystem::path data = boot_rig::FreshDataFolder(folder);
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(rig.fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(rig.fixture.BaseUrl(), rig.fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    bool played = false;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) -> ClientPlay {
        GameRaceTaps taps{rig, host, {}, {}, {}};
        play(taps);
        played = true;
        if (!taps.stoppedAt.empty()) report += "stopped at " + taps.stoppedAt + "; screens " + taps.Screens() + "\n";
        for (const std::string& error : taps.tapErrors) report += "tap error: " + error + "\n";
        return {0, ""};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    if (outcome.exitCode != 0) report += "exit " + std::to_string(outcome.exitCode) + "\n" + out.str();
    if (!played) report += "never played\n";
}

// What a pit stop tapped on the race screen showed: the driver's pit panel (its stop text as it
// first showed, the stops it counted), the car's tyres after the stop, the race server's stops
// of each player car, and the debrief's best pit stops.
struct PitStopRun {
    ETyreType asked = ETyreType::None;
    ETyreType tyresBefore = ETyreType::None, tyresAfter = ETyreType::None;
    std::array<std::string, 2> panelText;
    std::array<int32_t, 2> panelStops{};
    std::array<int32_t, 2> serverStops{-1, -1};
    std::string driverName;
    std::vector<DebriefTimeRow> bestPits;
};

void PlayAPitStop(GameRaceTaps& taps, PitStopRun& run) {
    if (!taps.ToTheRace()) return;
    GameRaceFlow& flow = GameRaceFlow::Get();
    run.tyresBefore = GameRaceTaps::LocalCar(0)->CurrentTyres;
    run.driverName = GameRaceTaps::LocalCar(0)->DriverName3Letter();
    run.asked = AnotherCompound(GameRaceTaps::LocalCar(0));
    taps.stoppedAt = "the pit tap";
    if (!taps.TapScript(std::string("RaceScreen/Driver0/Pit/") + (run.asked == ETyreType::Soft ? "Soft" : "Hard"))) return;
    // The car comes in at the end of its first lap and leaves the pit lane on the new tyres.
    taps.stoppedAt = "the pit stop";
    if (!taps.Until([&] {
            const QZSimulation::ClientCar* car = GameRaceTaps::LocalCar(0);
            return car != nullptr && !flow.DriverHud().FirstPitStopText(0).empty() && car->CurrentTyres == run.asked && !car->InPitLane();
        }, 40000))
        return;
    run.tyresAfter = GameRaceTaps::LocalCar(0)->CurrentTyres;
    taps.stoppedAt = "race finished";
    if (!taps.Until([&] { return ScreenNow() == "RaceFinishedScreen" && flow.Finished().Continue().ContinueShown(); }, 200000)) return;
    for (int32_t d = 0; d < 2; ++d) {
        run.panelText[static_cast<std::size_t>(d)] = flow.DriverHud().FirstPitStopText(d);
        run.panelStops[static_cast<std::size_t>(d)] = flow.DriverHud().Pit(d).StopsShown();
        if (taps.rig.host.RaceCount() > 0)
            run.serverStops[static_cast<std::size_t>(d)] = taps.rig.host.Race(taps.rig.host.RaceCount() - 1).Car(0, d).NumPitStops();
    }
    if (!taps.Tap("RaceFinishedScreen/Continue")) return;
    taps.stoppedAt = "winnings";
    if (!taps.Until([&] { return taps.WinningsReady(); }, 20000) || !taps.Tap("RaceWinningsScreen/Debrief")) return;
    taps.stoppedAt = "debrief";
    if (!taps.Until([] { return ScreenNow() == "DebriefScreen"; }, 3000)) return;
    run.bestPits = flow.Debrief().BestPits();
    if (!taps.Tap("DebriefScreen/Back")) return;
    taps.Home();
}

// A two-lap series race on the booted program: the race command's pit tap for driver 0 plans a
// stop on another compound; the car stops once at the end of its first lap, its pit panel shows
// the first stop's text as it comes in, and it leaves on the tapped tyres; the race server's car
// made that one stop and the untapped driver none (nor did its panel show); the debrief's best
// pit stops list the driver.
TEST(ProgramRaceFlow, APitStopTappedOnTheRaceScreenShowsThePitPanelAndTheCarLeavesOnTheTappedTyres) {
    boot_rig::MatchedRaceSettings settings;
    settings.laps = 2;
    boot_rig::MatchedRaceRig rig(settings);
    PitStopRun run;
    std::string report;
    PlayOnTheProgram(rig, "pitlune-client-race-pit-", [&](GameRaceTaps& taps) { PlayAPitStop(taps, run); }, report);
    ASSERT_TRUE(report.empty()) << report;

    EXPECT_NE(run.tyresBefore, run.asked);
    EXPECT_EQ(run.tyresAfter, run.asked);
    EXPECT_EQ(run.panelText[0], "1ST PIT STOP") << "the pit panel showed the first stop";
    EXPECT_EQ(run.panelStops[0], 1);
    EXPECT_TRUE(run.panelText[1].empty()) << run.panelText[1];
    EXPECT_EQ(run.panelStops[1], 0);
    EXPECT_EQ(run.serverStops, (std::array<int32_t, 2>{1, 0}));
    const bool listed = std::any_of(run.bestPits.begin(), run.bestPits.end(), [&](const DebriefTimeRow& row) {
        return row.name == run.driverName && !row.time.empty();
    });
    EXPECT_TRUE(listed) << run.driverName;
}

// The player's garage crew through one pit stop, frame by frame: the states it went through (each
// change once), the car it serviced, the car whose wheels it held, and when it released the car.
struct PitCrewRun {
    bool crews = false, rivalCrewInRivalColours = false;
    int32_t car = -1;
    std::array<int32_t, 2> crewCars{-1, -1};
    std::vector<QZSimulation::AnimationState> states;
    std::optional<int32_t> servicedCar, wheelsHeldOf;
    float released = -1.0f, stopStarted = -1.0f, pitTime = 0.0f;
};

void PlayAPitStopWatchingTheCrew(GameRaceTaps& taps, PitCrewRun& run) {
    if (!taps.ToTheRace()) return;
    const rows::RacePitCrews* crews = rows::GameTrackLoaderRow() ? rows::GameTrackLoaderRow()->PitCrews() : nullptr;
    run.crews = crews != nullptr && crews->Player() != nullptr && crews->Rival() != nullptr;
    if (!run.crews) return;
    run.rivalCrewInRivalColours = crews->Rival()->controller.RivalMaterials && !crews->Player()->controller.RivalMaterials;
    const QZSimulation::PitStopAnimationController& crew = crews->Player()->controller;
    run.car = GameRaceTaps::LocalCar(0)->CarIndex();
    run.crewCars = {crew.Car1(), crew.Car2()};
    const ETyreType asked = AnotherCompound(GameRaceTaps::LocalCar(0));
    taps.stoppedAt = "the pit tap";
    if (!taps.TapScript(std::string("RaceScreen/Driver0/Pit/") + (asked == ETyreType::Soft ? "Soft" : "Hard"))) return;
    taps.stoppedAt = "the crew's stop";
    const bool released = taps.Until([&] {
        if (run.states.empty() || run.states.back() != crew.State()) run.states.push_back(crew.State());
        if (crew.State() == QZSimulation::AnimationState::Intro && run.stopStarted < 0.0f) {
            run.stopStarted = GameRaceTaps::Race()->RaceTime;
            run.pitTime = crew.Timing().m_pitTime;
        }
        if (crew.ActiveCar()) run.servicedCar = crew.ActiveCar();
        if (crew.WheelsHiddenCar) run.wheelsHeldOf = crew.WheelsHiddenCar;
        run.released = crew.TimeReleasedCar1();
        return run.released >= 0.0f && crew.State() == QZSimulation::AnimationState::None;
    }, 40000);
    if (!released) return;
    taps.stoppedAt = "race finished";
    GameRaceFlow& flow = GameRaceFlow::Get();
    if (!taps.Until([&] { return ScreenNow() == "RaceFinishedScreen" && flow.Finished().Continue().ContinueShown(); }, 200000)) return;
    if (!taps.Tap("RaceFinishedScreen/Continue")) return;
    taps.Home();
}

// The same two-lap race with the pit tap for driver 0: the loaded track has the player's and the
// rival's garage crews (the rival's in the rival's colours), each given its team's two cars at
// the start; the car's pit stop drives the player's crew through its intro, the tyre change and
// its outro back to rest on the race's own time, the crew servicing that car and holding its
// wheels meanwhile, and releasing it about the predicted stop after the stop began.
TEST(ProgramRaceFlow, APitStopTappedOnTheRaceScreenDrivesThePlayersGarageCrewThroughItsStates) {
    using QZSimulation::AnimationState;
    boot_rig::MatchedRaceSettings settings;
    settings.laps = 2;
    boot_rig::MatchedRaceRig rig(settings);
    PitCrewRun run;
    std::string report;
    PlayOnTheProgram(rig, "pitlune-client-race-crew-", [&](GameRaceTaps& taps) { PlayAPitStopWatchingTheCrew(taps, run); }, report);
    ASSERT_TRUE(report.empty()) << report;

    ASSERT_TRUE(run.crews) << "the race scene has both garage crews";
    EXPECT_TRUE(run.rivalCrewInRivalColours);
    EXPECT_EQ(run.crewCars[0], run.car);
    EXPECT_NE(run.crewCars[1], -1);
    const std::vector<AnimationState> expected{AnimationState::None, AnimationState::Intro, AnimationState::TyreChange,
                                               AnimationState::TyreChangeOutro, AnimationState::None};
    EXPECT_EQ(run.states, expected);
    EXPECT_EQ(run.servicedCar, std::optional<int32_t>(run.car));
    EXPECT_EQ(run.wheelsHeldOf, std::optional<int32_t>(run.car));
    // Intro, the tyre change at its chosen speed, the step back: released on the race's clock.
    const float stop = QZSimulation::PitStopAnimationController::k_introDuration + run.pitTime +
                       QZSimulation::PitCrewAnimation::k_stepBackDuration;
    EXPECT_NEAR(run.released - run.stopStarted, stop, 0.1f);
}

// The forfeit popup's confirm on the booted program (opened by the race screen's back button, as
// the race command's script taps it): the race ends as the player's loss, the collector reports
// its completion once, as a manual forfeit lost, the ambience stops and the race's end plays,
// and the results go through the winnings home.
TEST(ProgramRaceFlow, AForfeitConfirmedOnTheRaceScreenEndsTheRaceAsALossReportedAsAManualForfeit) {
    boot_rig::MatchedRaceRig rig(boot_rig::MatchedRaceSettings{});
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    bool forfeited = false;
    std::optional<RaceResult> shownResult;
    std::vector<std::string> music;
    int32_t ambienceStops = 0;
    std::string report;
    PlayOnTheProgram(rig, "pitlune-client-race-forfeit-", [&](GameRaceTaps& taps) {
        if (!taps.ToTheRace()) return;
        taps.stoppedAt = "the forfeit popup";
        if (!taps.TapScript("RaceScreen/Forfeit/Open") || !taps.Until([] { return PopupOpen(PopupNames::RaceForfeitPopup); }, 30)) return;
        if (!taps.TapScript("RaceScreen/Forfeit/Confirm")) return;
        forfeited = GameRaceTaps::Race() != nullptr && GameRaceTaps::Race()->DidPlayerForfeit;
        taps.stoppedAt = "winnings";
        if (!taps.Until([&] { return taps.WinningsReady(); }, 20000)) return;
        const auto& payload = GameRaceFlow::Get().Winnings().Payload();
        if (payload) shownResult = payload->RaceResult;
        music = GameRaceFlow::Get().Shown().music;
        ambienceStops = GameRaceFlow::Get().Shown().ambienceStops;
        taps.Home();
    }, report);
    ASSERT_TRUE(report.empty()) << report;

    EXPECT_TRUE(forfeited);
    EXPECT_EQ(shownResult, RaceResult::RivalWon);
    // The confirm stopped the ambience and played the race's end, once each.
    EXPECT_EQ(music, std::vector<std::string>{"Race_Ended"});
    EXPECT_EQ(ambienceStops, 1);
    std::vector<Quarn::Analytics::EventParameters> completes;
    for (const auto& [name, payload] : productAnalytics.Events())
        if (name == "Race.Complete") completes.push_back(payload);
    ASSERT_EQ(completes.size(), 1u);
    EXPECT_EQ(completes[0]["EndState"].get<std::string>(), "manualForfeit");
    EXPECT_EQ(completes[0]["RaceWon"].get<std::string>(), "False");
}

}  // namespace
}  // namespace pitlune::client
