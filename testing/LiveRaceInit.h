#pragma once
// The initialisation object of a live race on the sample design data's road circuit, as the
// race server's host would receive it from matchmaking: the players' and rivals' cars, a few
// AI teams, one owned boost per human team, display data, the players' session secrets and
// the race's logger. The rules and the track data are the race's own copies, so a test may
// shorten the race (laps, time warp) without touching the shared design data.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "sim/race/QZServerRaceInitializationObject.h"
#include "sim/race/PlayerMatchmakingData.h"
#include "sim/race/TeamLoadoutData.h"

#include <optional>

namespace pitlune::testing {

struct LiveRaceOptions {
    // One or two phones; with one, the rival is a bot.
    int32_t players = 1;
    int32_t aiTeams = 2;
    // The AI field the AI teams come from (data/design's "AiStatsConfig"): the series fields
    // hold five teams, the race weekends' "GP ..." fields ten.
    std::string aiField = "Series 1";
    int32_t laps = 1;
    // Above 0: replaces the rules' time warp (race seconds per real second).
    float timeWarp = 0.0f;
    // Not empty: a feature race (no rival) with this payload of race challenges, as the
    // matchmaker hands the race server its "extraPayload".
    std::string featureRacePayload;
    // By player id; the race proves each player's packets with its secret.
    std::vector<std::string> secrets = {"0f8fad5b-d9cb-469f-a165-70867728950e", "7c9e6679-7425-40de-944b-e07fc1f90ae7"};
    // The first player's loadout at the race server's card levels (the phone's level less one):
    // its cars race that loadout's card stats, and the race-ready message carries it. A slot
    // left empty races the bot's stats of that slot. None: the first player races the bot's car.
    std::optional<TeamLoadoutData> playerLoadout;
    // The first player's flags and best flags as the matchmaker hands them over: a bot rival's
    // flags are drawn around the best.
    int32_t playerFlags = 0;
    int32_t playerHighestFlags = 0;
    // The second team's recent medals (by the sync's medal events in order); none: no medals.
    std::optional<PlayerMedalData> rivalMedals;
};

class LiveRaceInit {
public:
    // The boost each team owns (three uses): the design data's all-round boost, so a phone whose
    // content carries the design boosts knows it, the bot rival's (which the bot equips) too.
    // The race carries it without modifiers.
    static constexpr const char* k_ownedBoostGuid = "14390ccc-9c46-5117-90ec-87130fc5ffb6";
    static constexpr const char* k_matchId = "5a0e8a5e-1b7e-4c8b-9d1e-2f3a4b5c6d7e";

    // `designFolder` is the design data root (ending in '/'); it is read once per folder.
    // The medals the coherent world's rivals show: one in the first and the third of the
    // world's medal events, none in the second.
    static PlayerMedalData WorldRivalMedals();

    static QZSimulation::QZServerRaceInitializationObject Build(
        const std::string& designFolder, const LiveRaceOptions& options,
        std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger);
};

}  // namespace pitlune::testing
