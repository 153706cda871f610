// A local duel raced on the collection's numbers: the sample content's cards, all held, give the
// held-cards loadout (as the program's local race row picks it without a loadout manager), the
// card manager's GetCarStats of that loadout is what the local race host puts on the player's
// cars, and the race plays to its finish on them.

#include "base/JsonWireReader.h"
#include "features/collection/cards/CardManager.h"
#include "features/race/module/MatchMakingRow.h"
#include "race/live/SimDataManager.h"
#include "race/live/local/FakeServer.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "race/live/scene/ClientTrack.h"
#include "race/live/testing/DesignContent.h"
#include "sim/race/JsonDataProvider.h"
#include "wire/core/messages/ContentMessages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace QZSimulation {
namespace {

// Gives every sample card to a CardManager, picks a loadout from it and races a local duel in
// which the FakeServer asks that same manager for car stats. The frame lambda drives both sides in
// step: matchmaking manager and client race first, then one fixed step of the server. Errors
// logged by the host and by the matchmaking manager gather in one vector, which must still be
// empty after the match ends. The parts are wired by pointer and reference, so the cards, sim
// data, server and router are declared before the manager that uses them.
const std::string k_design = std::string(PITLUNE_SOURCE_DIR) + "/data/design/";
const std::string k_trackList = std::string(PITLUNE_SOURCE_DIR) + "/data/client/FullTrackList.json";
const std::string k_track = "9904b912-613f-4009-8d19-a506d02c8594";

// Every card of the sample content, each held once at its first level.
void HoldTheSampleContent(pitlune::CardManager& cards) {
    std::ifstream file(std::string(PITLUNE_SOURCE_DIR) + "/testing/data/backend/content_latest.json");
    std::stringstream text;
    text << file.rdbuf();
    const auto content = base::ReadWire<pitlune::ContentLatestResponse>(text.str(), "ContentLatestResponse");
    // A failed ASSERT_TRUE returns from this helper only. The calling test goes on with a manager
    // that has no cards set, and its own asserts on the loadout come next.
    ASSERT_TRUE(content && content->carparts && content->drivers);
    cards.SetCardDefinitions(content->carparts, content->drivers, content->boosts);
    auto deck = std::make_shared<pitlune::CardDeckDTO>();
    // Generic, so that parts and drivers share one path. The list is dereferenced without a check
    // because the assert above covers both. Null records and those without an id are skipped,
    // since the deck entry is made from the id.
    auto held = [](const auto& records) {
        std::vector<std::shared_ptr<pitlune::CardRecordDTO>> list;
        for (const auto& dto : *records) {
            if (!dto || !dto->id) continue;
            auto record = std::make_shared<pitlune::CardRecordDTO>();
            record->cardId = *dto->id;
            record->level = 0;
            record->amount = 1;
            list.push_back(record);
        }
        return list;
    };
    deck->carparts = held(content->carparts);
    deck->drivers = held(content->drivers);
    cards.SetDeckFromServer(deck);
}

TEST(CollectionLocalRaceTest, ALocalDuelRacesTheHeldLoadoutsCarStatsToTheFinish) {
    pitlune::CardManagerServices services;
    services.userSeason = [] { return 1; };
    pitlune::CardManager cards(services);
    HoldTheSampleContent(cards);
    const pitlune::TeamLoadoutData loadout = pitlune::rows::HeldCardsLoadout(cards);
    ASSERT_FALSE(loadout.m_driver1Component.Guid.empty());
    ASSERT_FALSE(loadout.m_engineComponent.Guid.empty());
    // Taken before the race from the same loadout and manager that loadoutStats uses later, so a
    // difference on the cars can only arise on the way through the host.
    const pitlune::CarStats expected = cards.GetCarStats(loadout);
    // Keeps the later comparison meaningful: if the expected stats were all zero, cars that never
    // received any numbers could match them too.
    ASSERT_GT(expected.GetCarSpeedLevel(), 0);

    SimDataManager sim(FullTrackList::Load(k_trackList), LocalSimData::LoadFromDesign(k_design),
                       std::make_shared<pitlune::GameRules>(), [](ClientRaceLogLevel, std::string_view, std::string_view) {});
    testing::LoadDesignContent(sim, *sim.GetLocalSimData());
    std::vector<std::string> errors;
    FakeServer::Services host;
    host.layoutFor = [](const std::string& guid) { return pitlune::JsonDataProvider(k_design).GetTrack(guid); };
    host.seriesTracks = [] { return std::vector<std::string>{k_track}; };
    host.activeLoadout = [loadout] { return loadout; };
    host.seriesAiLoadouts = [loadout] { return std::vector<pitlune::TeamLoadoutData>(5, loadout); };
    int statsAsked = 0;
    // The counter shows that the host really went through this callback; equal stats on the cars
    // alone would not prove it.
    host.loadoutStats = [&cards, &statsAsked](const pitlune::TeamLoadoutData& asked) {
        ++statsAsked;
        return cards.GetCarStats(asked);
    };
    host.log = [&errors](ClientRaceLogLevel level, std::string_view text) {
        if (level == ClientRaceLogLevel::Error) errors.emplace_back(text);
    };
    host.raceServices.log = [](ClientRaceLogLevel, std::string_view) {};
    host.raceServices.save = std::make_shared<ClientRaceSaveFields>();
    FakeServer server(host);

    pitlune::EventRouter router;
    std::shared_ptr<ClientRace> gameRace;
    MatchMakingServices mm;
    mm.router = &router;
    mm.setGameRace = [&gameRace](std::shared_ptr<ClientRace> race) { gameRace = std::move(race); };
    mm.log = [&errors](ClientRaceLogLevel level, std::string_view text) {
        if (level == ClientRaceLogLevel::Error) errors.emplace_back(text);
    };
    MatchMakingManager manager(mm);
    manager.SetFakeServer(&server);
    manager.SetSimData(&sim);

    bool trackLoaded = false;
    auto frame = [&] {
        manager.UpdateMatchmaking();
        if (ClientRace* race = manager.Race().get()) {
            // The track is handed over once, on the first frame that has a race, and its layout
            // comes from the current match request. Only then is the player reported ready for
            // qualifying.
            if (!trackLoaded) {
                trackLoaded = true;
                race->OnTrackLoaded(std::make_shared<ClientTrack>(
                    pitlune::JsonDataProvider(k_design).GetTrack(manager.CurrentMatchRequest()->TrackData->TrackLayoutGuid())));
                race->CmdPlayerReadyForQualifying();
            }
            // No animation plays in the test, so its end is reported in every frame spent in
            // qualifying.
            if (race->GetRaceMode() == pitlune::RaceMode::Qualifying) race->CmdFinishedQualifyingAnim();
            race->FixedUpdate(0.033f);
        }
        server.FixedStep();
    };
    manager.SwitchMode(MatchMakingManager::Mode::Local);
    std::optional<bool> found;
    manager.FindMatch(MatchmakeType::Duel, [&found](bool ok) { found = ok; });
    // The optional stays empty until the callback answers, which tells "no answer yet" from a
    // refusal. A search still unanswered after 100 frames fails at the next assert.
    for (int i = 0; i < 100 && !found; ++i) frame();
    ASSERT_TRUE(found.value_or(false)) << (errors.empty() ? std::string() : errors.back());
    ASSERT_TRUE(server.Race());
    EXPECT_GE(statsAsked, 1);

    // The player's cars carry the collection's numbers as GetCarStats gave them.
    const auto& carsOnTrack = server.Race()->Cars;
    int players = 0;
    for (int32_t i = 0; i < carsOnTrack->NumCars(); ++i) {
        if (carsOnTrack->GetCar(i)->Type() != pitlune::ECarType::Player) continue;
        ++players;
        EXPECT_TRUE(carsOnTrack->GetCar(i)->CarStats() == expected) << "car " << i;
    }
    // Without this count the loop above would also pass when no car is of the player type.
    EXPECT_EQ(players, 2);

    ASSERT_TRUE(gameRace);
    // At 0.033 a step, 200000 frames are about 6600 seconds of race time, so a race that gets
    // stuck fails the test and does not hang it.
    for (int i = 0; i < 200000 && gameRace->GetRaceMode() != pitlune::RaceMode::Finished; ++i) frame();
    EXPECT_EQ(gameRace->GetRaceMode(), pitlune::RaceMode::Finished) << pitlune::ToString(gameRace->GetRaceMode());
    EXPECT_TRUE(gameRace->RaceFinished);
    // The match ends before the errors are checked, so what ending it logs counts as well. The
    // streamed front() is evaluated only on failure, when the vector has an element.
    manager.EndMatch({});
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace QZSimulation
