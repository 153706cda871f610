// The race-side sections of debug/race and the card and crate cheats of debug/race/collection.

#include "debug/composition/DebugComposition.h"
#include "debug/composition/GameNeighbours.h"
#include "debug/composition/RaceNeighbours.h"
#include "app/game/GameSetup.h"
#include "backend/rest/QuarnBackend.h"
#include "debug/race/DebugCrashSections.h"
#include "debug/race/DebugFeatureRaces.h"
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
#include "features/race_events/feature_races/FeatureRaceSetups.h"
#include "features/race_events/feature_races/FeatureRacesDataManager.h"
#include "features/race_events/module/FeatureRaceDetailsPanel.h"
#include "features/race_events/module/FeatureRaceInRace.h"
#include "debug/race/FeatureRaceDebugCommands.h"
#include "features/season/ISeasonServices.h"
#include "features/season/SeriesList.h"
#include "race/live/SimDataManager.h"
#include "base/DurableFile.h"
#include "debug/race/FeatureRacesTester.h"
#include "platform/data/ClientFolders.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <cmath>

namespace pitlune {

using namespace debug_neighbours;

namespace {

// The manager is looked up at each call and not kept, so a section's callback works on the manager
// the game has at that moment. The result can be null, and the lambdas below test for it before
// use.
CardManager* Cards() { return As<CardManager>(Game::CardManager()); }
CrateManager* Crates() { return As<CrateManager>(Game::CrateManager()); }

// The debug commands over the current feature race's challenge controller, made once per race
// (they keep which challenges the tester overrides); none outside feature races.
struct FeatureRaceCommandsOfRace {
    const QZSimulation::ClientRace* race = nullptr;
    // Current() leaves this as it is when it drops the commands; the null test on commands is then
    // enough to force a rebuild.
    const IClientFeatureRaceController* controllerOfRace = nullptr;
    std::unique_ptr<FeatureRaceDebugCommands> commands;

    // Returns a borrowed pointer: the holder owns the commands, and a later call may replace or
    // drop them, so ask again for each use instead of keeping the result. A call in the same race
    // with the same controller gives the same object, which is how state set through it lasts
    // between calls.
    FeatureRaceDebugCommands* Current() {
        auto* client = As<QZSimulation::ClientRace>(Game::Race());
        const auto* inRace = client != nullptr ? dynamic_cast<const rows::FeatureRaceInRace*>(client->FeatureRace()) : nullptr;
        // Leaving the feature race, or its controller going inactive, destroys the commands with
        // what they remember; they were built on that race and must not be used past it.
        if (inRace == nullptr || !inRace->Controller().IsActive()) {
            race = nullptr;
            commands.reset();
            return nullptr;
        }
        const IClientFeatureRaceController& controller = inRace->Controller();
        // Either address changing means that the commands belong to something else. Both are
        // compared, so a new controller inside the same race object also leads to a rebuild.
        if (client != race || &controller != controllerOfRace || commands == nullptr) {
            // The list is a snapshot: the claimed flag, the amount and the text with its progress
            // are taken as they stand now. Later progress comes from the callback passed below,
            // which asks the controller by index.
            std::vector<DebugRaceChallenge> challenges;
            for (const ClientRaceChallenge& challenge : controller.RaceChallenges()) {
                challenges.push_back({challenge.IsRewardClaimed, challenge.Index, challenge.Amount,
                                      FeatureRaceChallengeText(challenge, challenge.Progress)});
            }
            // The controller lives as long as the race that holds it; the commands go with the race.
            commands = std::make_unique<FeatureRaceDebugCommands>(
                *client, std::move(challenges),
                [&controller](int32_t index) { return controller.GetRaceChallengeProgressDuringRace(index); });
            // Recorded after the commands are made, so if building them throws, the next call sees
            // a mismatch or no commands and tries again.
            race = client;
            controllerOfRace = &controller;
        }
        return commands.get();
    }
};


}  // namespace

// Fills the struct with callbacks that look the game up when they are called, so building it needs
// no race in progress. Each call makes its own feature race command holder: copies of one returned
// struct share it, while two calls give two holders with separate state.
DebugRaceServices debug_neighbours::GameRaceServices() {
    DebugRaceServices race;
    race.race = [] { return As<QZSimulation::ClientRace>(Game::Race()); };
    race.raceMode = [] { return Game::RaceMode(); };
    // The shared pointer is needed because std::function must be copyable and the holder owns a
    // unique_ptr. It also keeps the holder alive as long as the last copy of this callback.
    race.featureRace = [ofRace = std::make_shared<FeatureRaceCommandsOfRace>()] { return ofRace->Current(); };
    // The game's local race host's race: set while a local duel or easy race runs on it.
    race.localRace = []() -> QZSimulation::AbstractRace* {
        // Two things can be absent, the host and the race on it, and both come out as null. The
        // raw pointer does not keep the race alive, so it is for use at once.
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
    race.toggleFootageCaptureMode = ToggleFootageCaptureMode;
    // The race screen's own driver switch: the first-run flow decides whether it may.
    race.focusOnPlayerDriver = [](int32_t driverIndex) {
        if (auto* client = As<QZSimulation::ClientRace>(Game::Race())) client->FocusOnPlayerDriver(driverIndex);
    };
    race.commentary = [] { return As<QZSimulation::Commentary>(Game::Commentary()); };
    return race;
}

namespace {

template <class Section>
void AddRaceSection(DebugComposition& composition) {
    composition.Add<Section>({}, GameRaceServices());
}

void ComposeCollection(DebugComposition& composition) {
    DebugCardsServices cards;
    cards.cards = Cards;
    cards.highestSupportedSeason = [] {
        const ISeasonScoreCalculator* calculator = Game::SeasonScoreCalculator();
        return calculator != nullptr ? calculator->HighestSupportedSeason() : 0;
    };
    // These titles serve the composition's own listing, while DebugCards registers the pages
    // itself, so the two have to agree. The drivers page comes first, then one per supported type:
    // three types give four titles.
    std::vector<std::string> titles = {DebugCards::DriversSectionTitle};
    for (const auto type : DebugCards::s_supportedCarpartTypes) titles.emplace_back(DebugCards::SectionTitle(type));
    cards.loadouts = Loadouts;
    composition.AddPages<DebugCards>(titles, {}, cards);

    DebugCratesServices crates;
    crates.crates = Crates;
    crates.buffedCrateTimeReduction = [] {
        const CrateManager* manager = Crates();
        // Rounded to the nearest whole percent, halves away from zero: 12.4 gives 12 and 12.5
        // gives 13. A plain cast would cut 12.9 to 12.
        return manager != nullptr ? static_cast<int32_t>(std::lround(manager->CrateTimeReductionPercent())) : 0;
    };
    crates.openCratePopup = OpenCratePopup;
    crates.forceOpenCrates = [] {
        if (CrateManager* manager = Crates()) manager->ForceOpenCrates();
    };
    composition.Add<DebugCrates>({}, crates);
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

FeatureRacesDataManager* FeatureRaces() { return As<FeatureRacesDataManager>(Game::FeatureRacesDataManager()); }

// The designers' collection of set-ups, read once: its debug races are built again at each addition.
struct FeatureRaceSetupSource {
    std::string path = clientfolders::InSource("/data/client/feature_race_setups.json");
    bool read = false;
    std::string error;
    FeatureRaceLocalCollection file;

    const FeatureRaceLocalCollection* File() {
        if (!read) {
            // Set before the attempt, so a failed read is remembered too: later calls return null
            // with the same error and do not touch the disk again. A changed file is picked up
            // once the sections are composed anew, since that makes a new source.
            read = true;
            try {
                const auto text = base::ReadWholeFile(path);
                if (!text) throw std::runtime_error("cannot read " + path);
                file = ReadFeatureRaceLocalCollection(*text, "feature_race_setups.json");
            } catch (const std::exception& failure) {
                error = failure.what();
            }
        }
        // An empty error is the mark of success. The pointer is into this object and holds only as
        // long as it does.
        return error.empty() ? &file : nullptr;
    }
};

void ComposeFeatureRaces(DebugComposition& composition) {
    auto source = std::make_shared<FeatureRaceSetupSource>();
    DebugFeatureRacesServices races;
    races.setupFile = [source] { return std::filesystem::path(source->path).filename().string(); };
    races.setupRaceCount = [source](std::string& error) -> size_t {
        // File() has to run before the error is copied, because the first call is what sets it.
        // After a good read the caller's string is overwritten with an empty one.
        const FeatureRaceLocalCollection* file = source->File();
        error = source->error;
        return file != nullptr ? file->SetupCount() : 0;
    };
    races.addSetupRaces = [source] {
        const FeatureRaceLocalCollection* file = source->File();
        FeatureRacesDataManager* manager = FeatureRaces();
        if (file == nullptr || manager == nullptr) return;
        const auto debug = file->GetFeatureRaceEntries();
        manager->AddRaceEntries(std::vector<std::shared_ptr<FeatureRace>>(debug.begin(), debug.end()));
    };
    races.debugRaces = [] {
        std::vector<DebugFeatureRace> listed;
        const FeatureRacesDataManager* manager = FeatureRaces();
        if (manager == nullptr) return listed;
        for (const auto& race : manager->AllFeatureRaces()) {
            // The cast doubles as the filter: the loadout switch is read from the debug type, and
            // feature races of another type are left out of the list.
            const auto* debug = dynamic_cast<const FeatureRaceDebug*>(race.get());
            if (debug == nullptr) continue;
            DebugFeatureRace entry{debug->Id, {}, debug->UseCustomPlayerLoadout, {}};
            for (const FeatureRaceDifficultyType type : debug->DifficultyTiers()) {
                // The tier is kept as a plain number, the form in which play() takes it. Its name
                // comes from the simulation's enum of the same name, reached by a cast, so the two
                // enums must keep the same numbering.
                entry.tiers.push_back({static_cast<int32_t>(type),
                                       std::string(DifficultyName(static_cast<QZSimulation::FeatureRaceDifficultyType>(type))),
                                       debug->HasCustomPlayerLoadout(type)});
            }
            listed.push_back(std::move(entry));
        }
        return listed;
    };
    races.setUseCustomPlayerLoadout = [](const std::string& id, bool on) {
        const FeatureRacesDataManager* manager = FeatureRaces();
        const auto race = manager != nullptr ? manager->TryGetFeatureRace(id) : nullptr;
        // A dynamic_cast of null is null, so a missing manager, a lookup without a result and a
        // race of another type all end here without a change.
        if (auto* debug = dynamic_cast<FeatureRaceDebug*>(race.get())) debug->UseCustomPlayerLoadout = on;
    };
    // As the details panel's race button, without the card screen: the race keeps the loadout
    // the switch chose.
    races.play = [](const std::string& id, int32_t tierType) {
        const FeatureRacesDataManager* manager = FeatureRaces();
        const auto race = manager != nullptr ? manager->TryGetFeatureRace(id) : nullptr;
        if (race != nullptr) StartFeatureRaceMatch(race, static_cast<FeatureRaceDifficultyType>(tierType));
    };
    races.racingDrivers = [] {
        std::vector<std::string> drivers;
        const auto* race = As<QZSimulation::ClientRace>(Game::Race());
        const auto player = race != nullptr && race->TeamsData() ? race->TeamsData()->TryGetTeam(Team::Player) : nullptr;
        if (player == nullptr) return drivers;
        CardManager* cards = Cards();
        for (const CardIdentifier* driver : {&player->LoadoutData.m_driver1Component, &player->LoadoutData.m_driver2Component}) {
            // An empty slot adds nothing, so a name's place in the list is not its slot: with the
            // first driver empty and the second set, the second is entry 0.
            if (driver->Guid.empty()) continue;
            std::shared_ptr<Card> card;
            // A throwing lookup counts as a card not found. The driver is then listed by GUID, as
            // also happens with no card manager or a card without a name.
            try {
                card = cards != nullptr ? cards->GetCard(driver->Guid, driver->Level) : nullptr;
            } catch (const std::exception&) {
            }
            drivers.push_back(card != nullptr && !card->Name.empty() ? card->Name : driver->Guid);
        }
        return drivers;
    };
    composition.Add<DebugFeatureRaces>({}, races);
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
    multiplayer.sessionInfo = []() -> Quarn::Core::UDP::SessionInfo* {
        IMatchMakingManager* matchmaking = Game::MatchMaking();
        return matchmaking != nullptr ? matchmaking->GetSessionInfo() : nullptr;
    };
    multiplayer.writeLogs = [] {
        if (QZSimulation::MatchMakingManager* matchmaking = MatchMaking()) matchmaking->WriteLogs();
    };
    multiplayer.trackData = CurrentTrackData;
    multiplayer.raceSeed = CurrentRaceSeed;
    // "Disconnect" runs matchmaking's own handling of a lost connection; the opponent choice is
    // matchmaking's, kept for the process.
    multiplayer.handleDisconnection = [] {
        if (QZSimulation::MatchMakingManager* matchmaking = MatchMaking()) matchmaking->HandleDisconnection();
    };
    multiplayer.debugOpponentType = [] {
        const QZSimulation::MatchMakingManager* matchmaking = MatchMaking();
        // The getter here and the setter below join two enums by casts, so their numbers must
        // match for a choice to read back unchanged. Without a manager the answer is Anyone.
        return matchmaking != nullptr ? static_cast<MatchmakingOpponentType>(matchmaking->DebugOpponentType())
                                      : MatchmakingOpponentType::Anyone;
    };
    multiplayer.debugSetOpponentType = [](int32_t type) {
        if (QZSimulation::MatchMakingManager* matchmaking = MatchMaking())
            matchmaking->DebugSetOpponentType(static_cast<QZSimulation::MatchMakingManager::MatchmakingOpponentType>(type));
    };
    composition.Add<DebugMultiplayer>({}, multiplayer);
    composition.Add<DebugMatchLog>({}, std::function<std::vector<std::string>()>([] {
        const QZSimulation::MatchMakingManager* matchmaking = MatchMaking();
        return matchmaking != nullptr ? matchmaking->GetSessionLogs() : std::vector<std::string>{};
    }));

    // The game's series list, each series with the track data of its content's tracks (a track
    // the race data does not know is left out).
    DebugTrackSelectionServices tracks;
    tracks.fakeServer = rows::GameFakeServer;
    tracks.localise = debug_neighbours::Localise;
    tracks.seriesList = [] {
        std::vector<DebugSeries> list;
        const auto* series = dynamic_cast<const SeriesList*>(Game::SeriesList());
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        // No series list gives an empty result, but missing race data does not: the series are
        // then still listed, each with no tracks.
        if (series == nullptr) return list;
        for (const Series& entry : series->AllSeries()) {
            DebugSeries shown{entry.m_seriesTitleKey, entry.m_showInList, {}};
            // value_or turns a series without track data into an empty loop. Its temporary vector
            // is the loop's range itself, so it lives until the loop ends.
            for (const Series::Track& track : entry.m_trackDatas.value_or(std::vector<Series::Track>{})) {
                std::shared_ptr<QZSimulation::ClientTrackData> data;
                // All three tests must hold, as the lookup's answer and the pointer it fills are
                // checked separately. A series with three tracks of which one is unknown is shown
                // with two.
                if (simData != nullptr && simData->TryGetTrackData(track.Id, data) && data) shown.m_trackDatas.push_back(std::move(data));
            }
            list.push_back(std::move(shown));
        }
        return list;
    };
    composition.Add<DebugTrackSelection>({}, tracks);
    composition.Add<DebugCrashlytics>({});
    composition.Add<DebugLeaderboard>({});
    composition.Add<DebugTutorials>({});
    // The codes reach the game's error handling through the process-wide router.
    DebugHttpErrorServices http;
    http.forceRefreshLoginToken = [] {
        const auto& backend = Game::Setup().backend;
        // Two levels can be empty: the function that gives the backend, and the backend it
        // returns. The function is therefore tested before it is called.
        if (QuarnBackend* facade = backend ? backend() : nullptr) facade->ForceRefreshLoginToken();
    };
    composition.Add<DebugHTTPErrorCodes>({}, http);
    ComposeCollection(composition);
    ComposeFeatureRaces(composition);
}

}  // namespace pitlune
