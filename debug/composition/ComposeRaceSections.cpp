// The race-side sections of debug/race and the card and crate cheats of debug/race/collection.

#include "debug/composition/DebugComposition.h"
#include "debug/composition/GameNeighbours.h"
#include "debug/composition/RaceNeighbours.h"
#include "app/game/GameSetup.h"
#include "backend/rest/QuarnBackend.h"
#include "debug/race/DebugCrashSections.h"
#include "debug/race/DebugHttpErrorCodes.h"
#include "debug/race/DebugMultiplayer.h"
#include "debug/race/DebugRaceControls.h"
#include "debug/race/DebugRaceSections.h"
#include "debug/race/DebugTrackSelection.h"
#include "debug/race/collection/DebugBoosts.h"
#include "debug/race/collection/DebugCardStats.h"
#include "debug/race/collection/DebugCards.h"
#include "debug/race/collection/DebugCrates.h"
#include "features/collection/cards/CardManager.h"
#include "features/crates/CrateManager.h"
#include "features/crates/UIOpenCratePopup.h"
#include "features/race/module/LocalRaceRow.h"
#include "features/season/ISeasonServices.h"

#include <chrono>
#include <cmath>

namespace pitlune {

using namespace debug_neighbours;

namespace {

CardManager* Cards() { return As<CardManager>(Game::CardManager()); }
CrateManager* Crates() { return As<CrateManager>(Game::CrateManager()); }

// The members a race's neighbours would fill that this game has no owner for: the client race
// has no feature race controller nor FocusOnPlayerDriver, the race camera no footage mode.
const std::vector<std::string> kRaceUnfilled = {"featureRace", "toggleFootageCaptureMode", "focusOnPlayerDriver"};


}  // namespace

DebugRaceServices debug_neighbours::GameRaceServices() {
    DebugRaceServices race;
    race.race = [] { return As<QZSimulation::ClientRace>(Game::Race()); };
    race.raceMode = [] { return Game::RaceMode(); };
    // The game's local race host's race: set while a local duel or easy race runs on it.
    race.localRace = []() -> QZSimulation::AbstractRace* {
        QZSimulation::FakeServer* host = rows::GameFakeServer();
        return host != nullptr ? host->Race().get() : nullptr;
    };
    race.route = [](EventValue event, const EventParameter& parameter) { EventRouter::Global().RouteEvent(event, parameter); };
    race.goToScreen = GoToScreen;
    race.openOverlay = [](OverlayNames overlay) { QuarnScreenManager::OpenOverlay(overlay); };
    race.closeOverlay = [](OverlayNames overlay) { QuarnScreenManager::CloseOverlay(overlay); };
    race.isOverlayOpen = [](OverlayNames overlay) {
        const QuarnScreenManager* screens = Game::ScreenManager();
        return screens != nullptr && screens->IsOverlayOpen(overlay);
    };
    race.boostCards = [] {
        std::vector<DebugBoostCard> boosts;
        if (CardManager* cards = Cards()) {
            for (const auto& boost : cards->Boosts()) boosts.push_back({boost->GUID, BoostLocalisedName(*boost)});
        }
        return boosts;
    };
    race.boostName = [](const std::string& guid) {
        CardManager* cards = Cards();
        const auto boost = cards != nullptr ? cards->GetBoostCard(guid) : nullptr;
        return boost != nullptr ? BoostLocalisedName(*boost) : std::string();
    };
    race.focusCar = FocusCar;
    race.commentary = [] { return As<QZSimulation::Commentary>(Game::Commentary()); };
    return race;
}

namespace {

template <class Section>
void AddRaceSection(DebugComposition& composition) {
    composition.Add<Section>(kRaceUnfilled, GameRaceServices());
}

void ComposeCollection(DebugComposition& composition) {
    DebugCardsServices cards;
    cards.cards = Cards;
    cards.highestSupportedSeason = [] {
        const ISeasonScoreCalculator* calculator = Game::SeasonScoreCalculator();
        return calculator != nullptr ? calculator->HighestSupportedSeason() : 0;
    };
    std::vector<std::string> titles = {DebugCards::DriversSectionTitle};
    for (const auto type : DebugCards::s_supportedCarpartTypes) titles.emplace_back(DebugCards::SectionTitle(type));
    cards.loadouts = Loadouts;
    composition.AddPages<DebugCards>(titles, {}, cards);

    DebugCratesServices crates;
    crates.crates = Crates;
    crates.buffedCrateTimeReduction = [] {
        const CrateManager* manager = Crates();
        return manager != nullptr ? static_cast<int32_t>(std::lround(manager->CrateTimeReductionPercent())) : 0;
    };
    crates.openCratePopup = OpenCratePopup;
    // The crate manager has no forced opening of its slots.
    composition.Add<DebugCrates>({"forceOpenCrates"}, crates);
    composition.Add<DebugCrateSlots>({}, std::function<CrateManager*()>(Crates));

    DebugBoostsServices boosts;
    boosts.cards = Cards;
    boosts.localisedName = BoostLocalisedName;
    composition.Add<DebugBoosts>({}, boosts);

    DebugCardStatsServices stats;
    stats.cards = Cards;
    stats.userSeason = UserSeason;
    stats.loadouts = Loadouts;
    stats.openCardStatsPopup = [](std::shared_ptr<CardPopupData> data) { QuarnScreenManager::OpenPopup(PopupNames::CardStatsPopup, std::move(data)); };
    composition.Add<DebugCardStats>({}, stats);
}

}  // namespace

void ComposeRaceSections(DebugComposition& composition) {
    AddRaceSection<DebugRaceControls>(composition);
    AddRaceSection<DebugRaceBoostEffects>(composition);
    AddRaceSection<DebugCommentary>(composition);
    AddRaceSection<DebugFeedback>(composition);
    AddRaceSection<DebugEmotes>(composition);

    DebugMultiplayerServices multiplayer;
    multiplayer.race = GameRaceServices();
    multiplayer.localise = debug_neighbours::Localise;
    multiplayer.utcMilliseconds = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    std::vector<std::string> unfilled = kRaceUnfilled;
    multiplayer.sessionInfo = []() -> Quarn::Core::UDP::SessionInfo* {
        IMatchMakingManager* matchmaking = Game::MatchMaking();
        return matchmaking != nullptr ? matchmaking->GetSessionInfo() : nullptr;
    };
    multiplayer.writeLogs = [] {
        if (QZSimulation::MatchMakingManager* matchmaking = MatchMaking()) matchmaking->WriteLogs();
    };
    multiplayer.trackData = CurrentTrackData;
    multiplayer.raceSeed = CurrentRaceSeed;
    // Matchmaking's disconnection handling is its own (not callable from outside), and it keeps
    // no debug opponent type: the section keeps that for the process.
    for (const char* member : {"handleDisconnection", "debugOpponentType", "debugSetOpponentType"}) unfilled.emplace_back(member);
    composition.Add<DebugMultiplayer>(unfilled, multiplayer);
    composition.Add<DebugMatchLog>({}, std::function<std::vector<std::string>()>([] {
        const QZSimulation::MatchMakingManager* matchmaking = MatchMaking();
        return matchmaking != nullptr ? matchmaking->GetSessionLogs() : std::vector<std::string>{};
    }));

    // The game has no series list: the override has the host's switches and no track list.
    DebugTrackSelectionServices tracks;
    tracks.fakeServer = rows::GameFakeServer;
    tracks.localise = debug_neighbours::Localise;
    composition.Add<DebugTrackSelection>({"seriesList"}, tracks);
    composition.Add<DebugCrashlytics>({});
    composition.Add<DebugLeaderboard>({});
    composition.Add<DebugTutorials>({});
    // The codes reach the game's error handling through the process-wide router.
    DebugHttpErrorServices http;
    http.forceRefreshLoginToken = [] {
        const auto& backend = Game::Setup().backend;
        if (QuarnBackend* facade = backend ? backend() : nullptr) facade->ForceRefreshLoginToken();
    };
    composition.Add<DebugHTTPErrorCodes>({}, http);
    ComposeCollection(composition);
}

}  // namespace pitlune
