#pragma once
// Feature races the designers and testers author as files (data/client/feature_race_setups.json)
// rather than receive from the server: a track, a one-driver flag, an optional rival loadout and
// the tiers with their race challenges, rewards, titles, narrative dialogs, themes and, per tier,
// a test loadout for the player. The race debug tools and the local race host play them as debug
// races ("Debug Feature Race {n}"); the designers' export turns one set-up into the server's
// feature race record so it can be uploaded as a real event.
//
// The set-up file, as ReadFeatureRaceSetups reads it (keys are the member names below, any
// letter case; enumerations are their numbers; a null entry in "Races" is skipped but keeps its
// place in the numbering):
//
//     {"Races": [{"Track": "<track data id>", "IsOneDriverRace": false, "RivalLoadout": null,
//                 "DificultyTiersSetup": [{"DifficultyType": 0, "RaceTitle": "...", ...}]}]}

#include "base/DateTime.h"
#include "features/race_events/feature_races/FeatureRace.h"
#include "sim/race/RaceChallengeSetup.h"
#include "sim/race/TeamLoadoutData.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

// A reward as the designers give it; type as RewardData's (-1 none, 0 coins, 1 gems, ...).
struct ClientFeatureRaceRewardSetup {
    int32_t RewardType = -1;
    std::string ItemGuid;
    int64_t Amount = 0;

    std::shared_ptr<RewardDataDTO> GetReward() const;
    BASE_RECORD(ClientFeatureRaceRewardSetup, RewardType, ItemGuid, Amount)
};

// One race challenge of a tier: its goal (the simulation's set-up record; its Index is the
// challenge's position in the tier and is set from that position, whatever the file says) and
// its reward.
struct ClientRaceChallengeSetup {
    std::string RequiredDriverName;  // a note for the designers only
    QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeSetup RaceChallengeSetup;
    ClientFeatureRaceRewardSetup RewardSetup;
    BASE_RECORD(ClientRaceChallengeSetup, RequiredDriverName, RaceChallengeSetup, RewardSetup)
};

struct FeatureRaceNarrativeDialog {
    std::string Text;
    std::string CharacterName;
    int32_t CharacterType = 0;
    BASE_RECORD(FeatureRaceNarrativeDialog, Text, CharacterName, CharacterType)
};

struct ClientFeatureRaceSetup {
    struct Difficulty {
        FeatureRaceDifficultyType DifficultyType = FeatureRaceDifficultyType::Junior;
        std::string RaceTitle;  // shown as it stands, not a text key
        FeatureRaceNarrativeDialog NarrativeDialog;
        int32_t SuggestedTeamScore = 0;
        std::vector<ClientRaceChallengeSetup> ClientRaceChallengeSetups;
        ClientFeatureRaceRewardSetup CompletionBonusSettings;
        std::string ThemeName;
        // The player's loadout in the debug race when its custom loadouts are on.
        std::optional<TeamLoadoutData> DebugTeamLoadout;

        // The tier as a race keeps it: each challenge with its position as its index.
        std::shared_ptr<FeatureRaceDifficulty> GetDifficulty() const;
        BASE_RECORD(Difficulty, DifficultyType, RaceTitle, NarrativeDialog, SuggestedTeamScore, ClientRaceChallengeSetups,
                    CompletionBonusSettings, ThemeName, DebugTeamLoadout)
    };

    std::string Track;  // the track data id
    bool IsOneDriverRace = false;
    std::optional<TeamLoadoutData> RivalLoadout;
    std::vector<Difficulty> DificultyTiersSetup;

    BASE_RECORD(ClientFeatureRaceSetup, Track, IsOneDriverRace, RivalLoadout, DificultyTiersSetup)
};

struct FeatureRaceSetupFile {
    std::vector<std::optional<ClientFeatureRaceSetup>> Races;
    BASE_RECORD(FeatureRaceSetupFile, Races)
};

// Reads a set-up file's text. Malformed JSON, a value of the wrong kind, an enumeration value
// outside its list, a set-up without a track or without tiers, or a tier without challenges
// fails with a base::FormatException naming the document and the field ("Races[2].Track").
FeatureRaceSetupFile ReadFeatureRaceSetups(std::string_view text, std::string_view documentName);

// A feature race built from a set-up for the race debug tools and track tests: always
// available, and its player loadout can be swapped for a tier's test loadout.
class FeatureRaceDebug final : public FeatureRace {
public:
    FeatureRaceDebug(std::string id, const ClientFeatureRaceSetup& setup,
                     const std::function<void(const std::string&)>& logError = {});

    bool IsDebug() const override { return true; }
    bool HasRival() const { return RivalTeamLoadout.has_value(); }
    std::optional<TeamLoadoutData> RivalTeamLoadout;

    // Switched by the feature race details panel; off at creation.
    bool UseCustomPlayerLoadout = false;
    // Track testing: overrides every other loadout.
    std::optional<TeamLoadoutData> TrackTestingPlayerLoadout;

    bool HasCustomPlayerLoadout(FeatureRaceDifficultyType type) const;
    // The track-testing loadout when set; else the tier's test loadout when custom loadouts are
    // on and the tier has one; else the player's active loadout.
    TeamLoadoutData GetPlayerLoadout(FeatureRaceDifficultyType type, const TeamLoadoutData& activeLoadout) const;

private:
    std::vector<std::pair<FeatureRaceDifficultyType, TeamLoadoutData>> m_debugLoadouts;
};

// One debug race per set-up entry, named "Debug Feature Race {n}" with n its position in the
// file (a skipped entry leaves a gap in the numbering).
std::vector<std::shared_ptr<FeatureRaceDebug>> GetFeatureRaceEntries(const FeatureRaceSetupFile& file,
                                                                      const std::function<void(const std::string&)>& logError = {});

// The set-up as the server's feature race record (the JSON the sync's "featureRaces" entries
// have): version 1, the given id, the track, the one-driver flag, `localNow` as the start and two
// calendar months later as the end (local date-times with their offset); per tier, in set-up
// order, its title, narrative, minimum series (the open tier as -1, which is how the client
// reads an open tier back), no entry fee and no rewards; per challenge its goal, its position as
// its index (the client reads a challenge's place in the tier and in the race messages from it),
// "multipleRaces" false and its one reward.
nlohmann::ordered_json SerialiseFeatureRaceSetup(const ClientFeatureRaceSetup& setup, const std::string& id,
                                                 base::DateTime localNow);
// Reading a server record back into a set-up is not supported: always fails with a
// base::NotImplementedException that says so.
ClientFeatureRaceSetup DeserialiseFeatureRaceSetup(const nlohmann::ordered_json& record);

}  // namespace pitlune
