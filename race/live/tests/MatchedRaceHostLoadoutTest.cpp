// The race server's host races the loadout the matchmaking payload names, at the player's card
// levels (the phone's level less one on the server), and falls back to the bot's car only for
// a payload it cannot race. The cars' DRS strength tells which car the host raced.

#include <gtest/gtest.h>

#include "sim/race/JsonDataProvider.h"
#include "testing/LiveRaceInit.h"
#include "testing/LiveServerRace.h"
#include "testing/MatchedRaceHost.h"
#include "net/realtime/codec/testing/RecordingLogger.h"

#include <nlohmann/json.hpp>

namespace {

const std::string k_design = std::string(PITLUNE_SOURCE_DIR) + "/data/design/";

// The payload's loadout member as the phone writes it: slot name to GUID.
nlohmann::json PayloadOf(const pitlune::TeamLoadoutData& loadout) {
    return {{"seriesIndex", 0},
            {"loadout",
             {{"FrontWing", loadout.m_frontWingComponent.Guid}, {"RearWing", loadout.m_rearWingComponent.Guid},
              {"Suspension", loadout.m_suspensionComponent.Guid}, {"Brakes", loadout.m_brakesComponent.Guid},
              {"Engine", loadout.m_engineComponent.Guid}, {"Gearbox", loadout.m_gearboxComponent.Guid},
              {"Driver1", loadout.m_driver1Component.Guid}, {"Driver2", loadout.m_driver2Component.Guid}}}};
}

struct HostCase {
    const char* name;
    nlohmann::json payload;
    int32_t phoneLevelOffset;  // the phone's level of each card: the design loadout's plus this
    bool racesLoadout;
};

TEST(MatchedRaceHostLoadoutTest, ThePlayersCarRacesThePayloadsLoadoutAtThePhonesLevelsLessOne) {
    const pitlune::JsonDataProvider design(k_design);
    const pitlune::TeamLoadoutData contender = design.GetTestLoadout("Contender");
    nlohmann::json unknown = PayloadOf(contender);
    unknown["loadout"]["RearWing"] = "00000000-0000-4000-8000-000000000001";
    const HostCase cases[] = {
        {"the loadout at the phone's levels", PayloadOf(contender), 1, true},
        {"levels past the cards' last", PayloadOf(contender), 40, false},
        {"a card the design data lacks", unknown, 1, false},
        {"no loadout", nlohmann::json{{"seriesIndex", 0}}, 1, false},
    };

    // The reference: the same race built straight on the server-level loadout, and on the bot's car.
    auto referenceDrs = [&](std::optional<pitlune::TeamLoadoutData> loadout) {
        pitlune::testing::LiveRaceOptions options;
        options.playerLoadout = std::move(loadout);
        auto clock = std::make_shared<pitlune::testing::SteppedSessionClock>();
        pitlune::testing::LiveServerRace race(
            pitlune::testing::LiveRaceInit::Build(k_design, options, std::make_shared<pitlune::testing::RecordingLogger>()), 1,
            clock);
        return race.Car(0, 0).DrsScale();
    };
    const float loadoutDrs = referenceDrs(contender);
    const float botDrs = referenceDrs(std::nullopt);
    ASSERT_GT(loadoutDrs, 0.0f);
    ASSERT_NE(loadoutDrs, botDrs) << "the bot's car would hide a host that ignores the loadout";

    for (const HostCase& c : cases) {
        SCOPED_TRACE(c.name);
        pitlune::testing::MatchedRaceHostSettings settings;
        settings.designFolder = k_design;
        settings.clock = std::make_shared<pitlune::testing::SteppedSessionClock>();
        settings.cardLevel = [&](const std::string& quarnId, const std::string& guid) {
            EXPECT_EQ(quarnId, "player-1");
            for (const auto& card : contender.ToCardIdentifierArray())
                if (card.Guid == guid) return card.Level + c.phoneLevelOffset;
            return 1;
        };
        pitlune::testing::MatchedRaceHost host(settings);
        ASSERT_TRUE(host.Allocate("player-1", "api/game/matchmake", c.payload).has_value());
        const auto& car = host.Race(0).Car(0, 0);
        EXPECT_EQ(car.DrsScale(), c.racesLoadout ? loadoutDrs : botDrs);
        // Only a payload naming a loadout it cannot race is reported.
        const bool named = c.payload.contains("loadout");
        EXPECT_EQ(host.Log()->Count(pitlune::testing::RecordingLogger::Level::Error, "The player's loadout cannot race") > 0, named && !c.racesLoadout);
    }
}

}  // namespace
