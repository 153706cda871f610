#pragma once
// Feature races the designers and testers author as files rather than receive from the server:
// a track, a one-driver flag, an optional rival loadout and the tiers with their race
// challenges, rewards, titles, narrative dialogs, themes and, per tier, a test loadout for the
// player and a test AI statistics table. The collection file (data/client/feature_race_setups.json)
// holds the set-up assets; the race debug tools play each as a debug race ("Debug Feature Race
// {n}"); an asset's export turns its set-up into the server's feature race record so it can be
// uploaded as a real event (apps/design-export).
//
// The collection file, as ReadFeatureRaceLocalCollection reads it (keys are the member names
// below, any letter case; enumerations are their numbers; a null entry in "Races", or an asset
// whose "Data" is null, gives no race but keeps its place in the numbering):
//
//     {"Races": [{"Name": "CopseHollowSprint", "exportToSpreadsheet": false,
//                 "Data": {"Track": "<track data id>", "IsOneDriverRace": false, "RivalLoadout": null,
//                          "DificultyTiersSetup": [{"DifficultyType": 0, "RaceTitle": "...", ...}]}}]}

#include "base/DateTime.h"
#include "features/race_events/feature_races/FeatureRace.h"
#include "sim/race/RaceChallengeSetup.h"
#include "sim/race/TeamLoadoutData.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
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
        // The AI field's statistics in the debug race: the name of an AI statistics table of the
        // simulation data (none: the track's own for the tier).
        std::optional<std::string> DebugAiStats;

        // The tier as a race keeps it: each challenge with its position as its index, marked as
        // part of a one-driver race when the race is one.
        std::shared_ptr<FeatureRaceDifficulty> GetDifficulty(bool isSingleDriverRace) const;
        BASE_RECORD(Difficulty, DifficultyType, RaceTitle, NarrativeDialog, SuggestedTeamScore, ClientRaceChallengeSetups,
                    CompletionBonusSettings, ThemeName, DebugTeamLoadout, DebugAiStats)
    };

    std::string Track;  // the track data id
    bool IsOneDriverRace = false;
    std::optional<TeamLoadoutData> RivalLoadout;
    std::vector<Difficulty> DificultyTiersSetup;

    BASE_RECORD(ClientFeatureRaceSetup, Track, IsOneDriverRace, RivalLoadout, DificultyTiersSetup)
};

// The set-up as the server's feature race record (the JSON the sync's "featureRaces" entries
// have): version 1, the given id, the track, the one-driver flag, `localNow` as the start and two
// calendar months later as the end (local date-times with their offset); per tier, in set-up
// order, its title, narrative, minimum series (the open tier as -1, which is how the client
// reads an open tier back), no entry fee and no rewards; per challenge its goal, its position as
// its index (the client reads a challenge's place in the tier and in the race messages from it),
// "multipleRaces" false and its one reward.
nlohmann::ordered_json SerialiseFeatureRaceSetup(const ClientFeatureRaceSetup& setup, const std::string& id,
                                                 base::DateTime localNow);

// One set-up as the designers keep it in the collection: its name (its export's file name),
// whether the designers' spreadsheet lists it, and the set-up (none: not filled in yet).
struct ClientFeatureRaceSetupAsset {
    static constexpr const char* k_exportFolder = "ClientFeatureRaceSetupAsset";

    std::string Name;
    bool exportToSpreadsheet = false;
    std::optional<ClientFeatureRaceSetup> Data;

    // The asset's JSON form: its set-up as the server's record (SerialiseFeatureRaceSetup).
    // Without a set-up it fails with a base::InvalidOperationException naming the asset.
    nlohmann::ordered_json Serialise(const std::string& id, base::DateTime localNow) const;
    // Reading a server record back into an asset is not supported: always fails with a
    // base::NotImplementedException that says so.
    static ClientFeatureRaceSetupAsset Deserialise(const nlohmann::ordered_json& record);
    // Writes Serialise's JSON, indented, to root/JSON/ClientFeatureRaceSetupAsset/<Name>.json
    // (making the folders) and returns that path.
    std::filesystem::path Export(const std::filesystem::path& root, const std::string& id, base::DateTime localNow) const;

    BASE_RECORD(ClientFeatureRaceSetupAsset, Name, exportToSpreadsheet, Data)
};

class FeatureRaceDebug;

struct FeatureRaceLocalCollection {
    std::vector<std::optional<ClientFeatureRaceSetupAsset>> Races;

    // One debug race per entry that is set and holds a set-up, named "Debug Feature Race {n}"
    // with n its position in Races (a skipped entry leaves a gap in the numbering).
    std::vector<std::shared_ptr<FeatureRaceDebug>> GetFeatureRaceEntries(
        const std::function<void(const std::string&)>& logError = {}) const;
    // The entries that hold a set-up.
    size_t SetupCount() const;

    BASE_RECORD(FeatureRaceLocalCollection, Races)
};

// Reads a collection file's text. Malformed JSON, a value of the wrong kind, an enumeration value
// outside its list, an asset without a name (or one that is no plain file name), a set-up without
// a track or without tiers, or a tier without challenges fails with a base::FormatException naming
// the document and the field ("Races[2].Data.Track").
FeatureRaceLocalCollection ReadFeatureRaceLocalCollection(std::string_view text, std::string_view documentName);

// A feature race built from a set-up for the race debug tools and track tests: always
// available, and its player loadout and AI statistics can be swapped for a tier's test ones.
class FeatureRaceDebug final : public FeatureRace {
public:
    // A tier's test loadout and AI statistics table, from its set-up.
    struct DebugDifficultySetup {
        std::optional<TeamLoadoutData> PlayerLoadout;
        std::optional<std::string> AiStats;
    };

    FeatureRaceDebug(std::string id, const ClientFeatureRaceSetup& setup,
                     const std::function<void(const std::string&)>& logError = {});

    bool IsDebug() const override { return true; }

    // Switched by the feature race debug tools; off at creation, and switched off again when the
    // race is started from the feature race card screen (the player picked its cards there).
    bool UseCustomPlayerLoadout = false;
    // Track testing: override every other loadout and AI statistics (the table's name).
    std::optional<TeamLoadoutData> TrackTestingPlayerLoadout;
    std::optional<std::string> TrackTestingAiStats;

    bool HasCustomPlayerLoadout(FeatureRaceDifficultyType type) const;
    // The track-testing loadout when set; else the tier's test loadout when custom loadouts are
    // on and the tier has one; else the player's active loadout.
    TeamLoadoutData GetPlayerLoadout(FeatureRaceDifficultyType type, const TeamLoadoutData& activeLoadout) const;
    // The track-testing table when set and known; else the tier's test table when set and known;
    // else the track's. A table the simulation data does not know is logged and passed over.
    std::vector<CarStats> GetAiStats(FeatureRaceDifficultyType type, const FeatureRaceTeamsServices& services) const override;
    // As a feature race's, with the player's team from GetPlayerLoadout (over the active loadout).
    std::shared_ptr<QZSimulation::ClientRaceTeamsData> GetTeamsData(FeatureRaceDifficultyType type,
                                                                    const FeatureRaceTeamsServices& services) const override;

private:
    const DebugDifficultySetup* FindSetup(FeatureRaceDifficultyType type) const;
    // The first set-up of each tier type, in set-up order.
    std::vector<std::pair<FeatureRaceDifficultyType, DebugDifficultySetup>> m_debugDifficultySetup;
    std::function<void(const std::string&)> m_logError;
};

}  // namespace pitlune
