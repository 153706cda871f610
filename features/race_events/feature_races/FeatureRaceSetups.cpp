/*
 * Turns the designers' set-up file into feature races that run without the server, and writes
 * set-ups out as server-style JSON records. ReadFeatureRaceLocalCollection parses and checks the
 * text, then GetFeatureRaceEntries builds a FeatureRaceDebug from each asset that has data, with
 * GetDifficulty making its tiers. Such a race answers for its loadout and AI statistics from its
 * debug settings first and falls back on the ordinary sources. Export goes one way only: Serialise
 * produces the record, and Deserialise refuses to read one back.
 */
#include "features/race_events/feature_races/FeatureRaceSetups.h"

#include "features/race_events/feature_races/FeatureRacePalette.h"
#include "base/DurableFile.h"
#include "base/Exceptions.h"
#include "base/JsonReader.h"
#include "base/JsonWire.h"
#include "foundation/logging/QZLogUtil.h"

#include <algorithm>

namespace pitlune {

namespace {

using QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeType;

[[noreturn]] void Refuse(std::string_view documentName, const std::string& path, const std::string& problem) {
    throw base::FormatException(std::string(documentName) + ": " + path + ": " + problem);
}

// Both ends are included. Comparing as int64_t lets one template serve enums with different
// underlying types.
template <class E>
bool InRange(E value, E first, E last) {
    const auto v = static_cast<int64_t>(value);
    return v >= static_cast<int64_t>(first) && v <= static_cast<int64_t>(last);
}

nlohmann::ordered_json RewardJson(const ClientFeatureRaceRewardSetup& reward) {
    nlohmann::ordered_json j;
    j["type"] = reward.RewardType;
    j["amount"] = reward.Amount;
    j["displayIcon"] = nullptr;
    // A default-constructed JSON value is null, so a reward without an item still writes the key,
    // as null.
    j["itemGUID"] = reward.ItemGuid.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(reward.ItemGuid);
    return j;
}

// The local wall-clock form the designers' export writes dates in: local time with its offset.
base::DateTime AsLocal(base::DateTime value) {
    switch (value.Kind()) {
        case base::DateTimeKind::Local: return value;
        case base::DateTimeKind::Utc: return value.ToLocalTime();
        case base::DateTimeKind::Unspecified: break;
    }
    // A value of unspecified kind is only relabelled: 14:00 stays 14:00 local. A UTC value is
    // converted, so its clock reading may change.
    return base::DateTime::SpecifyKind(value, base::DateTimeKind::Local);
}

}  // namespace

// Never returns null, and each call makes a new record. An empty ItemGuid leaves itemGUID unset
// rather than storing an empty string.
std::shared_ptr<RewardDataDTO> ClientFeatureRaceRewardSetup::GetReward() const {
    auto reward = std::make_shared<RewardDataDTO>();
    reward->type = RewardType;
    if (!ItemGuid.empty()) reward->itemGUID = ItemGuid;
    reward->amount = Amount;
    return reward;
}

// Builds a fresh tier on each call, so progress written to its challenges never reaches the
// set-up.
std::shared_ptr<FeatureRaceDifficulty> ClientFeatureRaceSetup::Difficulty::GetDifficulty(bool isSingleDriverRace) const {
    auto tier = std::make_shared<FeatureRaceDifficulty>();
    tier->Type = DifficultyType;
    tier->SuggestedTeamScore = SuggestedTeamScore;
    tier->CompletionBonus = CompletionBonusSettings.GetReward();
    for (size_t i = 0; i < ClientRaceChallengeSetups.size(); ++i) {
        const auto& goal = ClientRaceChallengeSetups[i].RaceChallengeSetup;
        ClientRaceChallenge challenge;
        challenge.IsPartOfSingleDriverRace = isSingleDriverRace;
        // The position in the list is the index, the same number SerialiseFeatureRaceSetup writes,
        // so reordering the set-up's challenges renumbers them.
        challenge.Index = static_cast<int32_t>(i);
        challenge.Type = goal.Type;
        challenge.Amount = goal.Amount;
        // Amount must be set first, because SetProgress clamps to 0..Amount. With Amount 3 a
        // progress of 5 is stored as 3; while Amount was still 0 it would be stored as 0.
        challenge.SetProgress(goal.Progress);
        challenge.Target = goal.Target;
        challenge.TargetTeam = goal.TargetTeam;
        challenge.TargetDriverIndex = goal.TargetDriverIndex;
        // Null entries are dropped. A missing list, or one of nulls only, leaves RequiredDrivers
        // empty, which means any driver may complete the challenge.
        for (const auto& driver : goal.RequiredDrivers.value_or(std::vector<std::optional<std::string>>{})) {
            if (driver) challenge.RequiredDrivers.push_back(*driver);
        }
        const ClientRaceChallengeSetup& setup = ClientRaceChallengeSetups[i];
        challenge.Reward = setup.RewardSetup.GetReward();
        tier->RaceChallenges->push_back(std::move(challenge));
    }
    tier->RaceTitleKey = RaceTitle;
    tier->NarrativeTextKey = NarrativeDialog.Text;
    tier->CharacterName = NarrativeDialog.CharacterName;
    tier->CharacterType = NarrativeDialog.CharacterType;
    tier->ThemeName = ThemeName;
    // The result can be ignored, since an unknown name still fills Theme with the default. The
    // theme is taken from the palette current at this moment; installing another later does not
    // change the tier.
    FeatureRacePalette::Current()->TryGetTheme(tier->ThemeName, tier->Theme);
    tier->UpdateTotalProgress();
    return tier;
}

// Returns the whole collection or throws base::FormatException. Null races and assets without data
// pass and keep their places, because GetFeatureRaceEntries numbers races by position.
FeatureRaceLocalCollection ReadFeatureRaceLocalCollection(std::string_view text, std::string_view documentName) {
    FeatureRaceLocalCollection file = base::ReadJson<FeatureRaceLocalCollection>(text, documentName);
    for (size_t r = 0; r < file.Races.size(); ++r) {
        if (!file.Races[r]) continue;
        const ClientFeatureRaceSetupAsset& asset = *file.Races[r];
        const std::string assetPath = "Races[" + std::to_string(r) + "]";
        const std::string& name = asset.Name;
        // Export uses the name as a file name inside its folder, so it must be a single path
        // component. This is checked before Data, so even an asset without a set-up needs a proper
        // name.
        if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\:") != std::string::npos) {
            Refuse(documentName, assetPath + ".Name", "a set-up asset needs a plain name: its export's file name");
        }
        if (!asset.Data) continue;
        const ClientFeatureRaceSetup& race = *asset.Data;
        const std::string racePath = assetPath + ".Data";
        if (race.Track.empty()) Refuse(documentName, racePath + ".Track", "a feature race needs its track data id");
        if (race.DificultyTiersSetup.empty()) {
            Refuse(documentName, racePath + ".DificultyTiersSetup", "a feature race needs at least one difficulty tier");
        }
        for (size_t t = 0; t < race.DificultyTiersSetup.size(); ++t) {
            const auto& tier = race.DificultyTiersSetup[t];
            const std::string tierPath = racePath + ".DificultyTiersSetup[" + std::to_string(t) + "]";
            // An enum read from a number can hold a value no enumerator has, so the range is
            // checked here, before later code picks a tier by it: 4 passes and 5 is refused.
            if (!InRange(tier.DifficultyType, FeatureRaceDifficultyType::Junior, FeatureRaceDifficultyType::Open)) {
                Refuse(documentName, tierPath + ".DifficultyType",
                       std::to_string(static_cast<int32_t>(tier.DifficultyType)) + " is no difficulty tier (0 to 4)");
            }
            if (tier.ClientRaceChallengeSetups.empty()) {
                Refuse(documentName, tierPath + ".ClientRaceChallengeSetups", "a tier needs at least one race challenge");
            }
            for (size_t c = 0; c < tier.ClientRaceChallengeSetups.size(); ++c) {
                const auto& goal = tier.ClientRaceChallengeSetups[c].RaceChallengeSetup;
                const std::string goalPath = tierPath + ".ClientRaceChallengeSetups[" + std::to_string(c) + "].RaceChallengeSetup";
                // None is inside the accepted range, so a challenge of type 0 is not refused.
                if (!InRange(goal.Type, RaceChallengeType::None, RaceChallengeType::AchieveLapTime)) {
                    Refuse(documentName, goalPath + ".Type",
                           std::to_string(static_cast<int32_t>(goal.Type)) + " is no race challenge type (0 to 9)");
                }
                if (!InRange(goal.TargetTeam, Team::Player, Team::AITeam10)) {
                    Refuse(documentName, goalPath + ".TargetTeam",
                           std::to_string(static_cast<int32_t>(goal.TargetTeam)) + " is no team (0 to 11)");
                }
            }
        }
    }
    return file;
}

// Copies what it needs from the setup, which need not outlive the race. The error hook is kept as
// well, because GetAiStats may log long after construction.
FeatureRaceDebug::FeatureRaceDebug(std::string id, const ClientFeatureRaceSetup& setup,
                                   const std::function<void(const std::string&)>& logError)
    : m_logError(logError) {
    Id = std::move(id);
    TrackId = setup.Track;
    IsSingleDriverRace = setup.IsOneDriverRace;
    RivalTeamLoadout = setup.RivalLoadout;
    std::vector<std::shared_ptr<FeatureRaceDifficulty>> tiers;
    for (const auto& tier : setup.DificultyTiersSetup) {
        tiers.push_back(tier.GetDifficulty(setup.IsOneDriverRace));
        // The first tier of a type supplies the debug settings, in step with SetupDifficultyTiers
        // dropping repeated types. Junior, Open, Junior gives three tiers to hand over but two
        // debug entries.
        if (FindSetup(tier.DifficultyType) == nullptr)
            m_debugDifficultySetup.emplace_back(tier.DifficultyType, DebugDifficultySetup{tier.DebugTeamLoadout, tier.DebugAiStats});
    }
    SetupDifficultyTiers(std::move(tiers), logError);
}

// The pointer refers into m_debugDifficultySetup and is null for a type the set-up does not have,
// so callers must check it.
const FeatureRaceDebug::DebugDifficultySetup* FeatureRaceDebug::FindSetup(FeatureRaceDifficultyType type) const {
    for (const auto& [tierType, setup] : m_debugDifficultySetup) {
        if (tierType == type) return &setup;
    }
    return nullptr;
}

bool FeatureRaceDebug::HasCustomPlayerLoadout(FeatureRaceDifficultyType type) const {
    const DebugDifficultySetup* setup = FindSetup(type);
    return setup != nullptr && setup->PlayerLoadout.has_value();
}

// The track-testing loadout wins for every tier, whatever the custom switch says. Next comes the
// tier's own loadout, only with UseCustomPlayerLoadout on, and last the active one.
TeamLoadoutData FeatureRaceDebug::GetPlayerLoadout(FeatureRaceDifficultyType type, const TeamLoadoutData& activeLoadout) const {
    if (TrackTestingPlayerLoadout) return *TrackTestingPlayerLoadout;
    // HasCustomPlayerLoadout has to be asked first: it rules out both the null set-up and the
    // empty optional dereferenced here.
    if (UseCustomPlayerLoadout && HasCustomPlayerLoadout(type)) return *FindSetup(type)->PlayerLoadout;
    return activeLoadout;
}

// Tries the track-testing table, then the tier's own, then the base class's choice. If the first
// name is unknown and the second is found, one error is logged and the second table is returned.
std::vector<CarStats> FeatureRaceDebug::GetAiStats(FeatureRaceDifficultyType type, const FeatureRaceTeamsServices& services) const {
    const DebugDifficultySetup* setup = FindSetup(type);
    for (const std::optional<std::string>* name : {&TrackTestingAiStats, setup != nullptr ? &setup->AiStats : nullptr}) {
        // A name that was never set is passed over silently; only a name that finds no table is
        // logged.
        if (name == nullptr || !name->has_value()) continue;
        // A missing hook counts as a table not found, so it is logged and the search goes on.
        std::optional<std::vector<CarStats>> stats = services.namedAiStats ? services.namedAiStats(**name) : std::nullopt;
        if (stats) return std::move(*stats);
        const std::string error = "Debug feature race [" + Id + "]: no AI stats table named [" + **name + "], using the next in line";
        if (m_logError) {
            m_logError(error);
        } else {
            QZLogUtil::LogError(k_logSectionName, error);
        }
    }
    return FeatureRace::GetAiStats(type, services);
}

// Reuses the base class's team building and swaps only where the player's loadout comes from. The
// change is made on a copy, so the caller's services stay as they were.
std::shared_ptr<QZSimulation::ClientRaceTeamsData> FeatureRaceDebug::GetTeamsData(FeatureRaceDifficultyType type,
                                                                                const FeatureRaceTeamsServices& services) const {
    FeatureRaceTeamsServices player = services;
    const TeamLoadoutData active = services.activeLoadout ? services.activeLoadout() : TeamLoadoutData{};
    // The lambda holds this race's pointer, so it must not be kept beyond the race's life. The
    // active loadout is captured by value, having been read once above.
    player.featureRaceLoadout = [this, type, active] { return GetPlayerLoadout(type, active); };
    return FeatureRace::GetTeamsData(type, player);
}

std::vector<std::shared_ptr<FeatureRaceDebug>> FeatureRaceLocalCollection::GetFeatureRaceEntries(
    const std::function<void(const std::string&)>& logError) const {
    std::vector<std::shared_ptr<FeatureRaceDebug>> races;
    for (size_t i = 0; i < Races.size(); ++i) {
        if (!Races[i] || !Races[i]->Data) continue;
        // The number is the position in Races, gaps included: with an empty second entry, the
        // first and third become "Debug Feature Race 0" and "Debug Feature Race 2".
        races.push_back(std::make_shared<FeatureRaceDebug>("Debug Feature Race " + std::to_string(i), *Races[i]->Data, logError));
    }
    return races;
}

// Uses the same test as GetFeatureRaceEntries, so the count equals the number of races that
// returns. Change the two together.
size_t FeatureRaceLocalCollection::SetupCount() const {
    return static_cast<size_t>(std::count_if(Races.begin(), Races.end(), [](const auto& asset) { return asset && asset->Data; }));
}

// Describes the race as offered, not a player's state: the challenges' Progress is left out, as
// are the suggested score, the theme name and the rival and debug loadouts.
nlohmann::ordered_json SerialiseFeatureRaceSetup(const ClientFeatureRaceSetup& setup, const std::string& id,
                                                 base::DateTime localNow) {
    using Json = nlohmann::ordered_json;
    Json difficulties = Json::array();
    for (const auto& tier : setup.DificultyTiersSetup) {
        Json challenges = Json::array();
        for (size_t i = 0; i < tier.ClientRaceChallengeSetups.size(); ++i) {
            const auto& goal = tier.ClientRaceChallengeSetups[i].RaceChallengeSetup;
            Json c;
            c["type"] = std::string(base::WireEnumName(goal.Type));
            c["amount"] = goal.Amount;
            c["target"] = goal.Target;
            c["index"] = static_cast<int32_t>(i);
            c["multipleRaces"] = false;
            // Made an array explicitly, because a default JSON value is null: a challenge without
            // required drivers must write [] and not null.
            Json drivers = Json::array();
            if (goal.RequiredDrivers) {
                // Null entries are written as null here, keeping the list's length, whereas
                // GetDifficulty drops them.
                for (const auto& driver : *goal.RequiredDrivers) drivers.push_back(driver ? Json(*driver) : Json());
            }
            c["requiredDrivers"] = std::move(drivers);
            c["targetTeam"] = std::string(base::WireEnumName(goal.TargetTeam));
            c["targetDriverIndex"] = goal.TargetDriverIndex;
            c["rewards"] = Json::array({RewardJson(tier.ClientRaceChallengeSetups[i].RewardSetup)});
            challenges.push_back(std::move(c));
        }
        Json t;
        t["title"] = tier.RaceTitle;
        t["description"] = tier.NarrativeDialog.Text;
        t["characterName"] = tier.NarrativeDialog.CharacterName;
        t["characterType"] = tier.NarrativeDialog.CharacterType;
        t["raceChallenges"] = std::move(challenges);
        // The open tier does not go through the rules: it is written as -1, and the other tiers
        // take their minimum series from their type.
        t["minSeries"] = tier.DifficultyType == FeatureRaceDifficultyType::Open
                             ? -1
                             : FeatureRaceDifficultyRules::GetMinSeriesFromDifficultyType(tier.DifficultyType);
        t["entryFee"] = 0;
        t["rewards"] = Json::array();
        difficulties.push_back(std::move(t));
    }
    // Both ends of the window derive from this one value, so the race opens at the export time and
    // closes two calendar months later.
    const base::DateTime start = AsLocal(localNow);
    Json record;
    record["version"] = 1;
    record["id"] = id;
    record["difficulties"] = std::move(difficulties);
    record["startDate"] = start.ToIsoString();
    record["endDate"] = start.AddMonths(2).ToIsoString();
    record["trackId"] = setup.Track;
    record["isSingleDriver"] = setup.IsOneDriverRace;
    return record;
}

// Data must be present. The reader accepts an asset without it, so the exception is what a caller
// sees for such an asset.
nlohmann::ordered_json ClientFeatureRaceSetupAsset::Serialise(const std::string& id, base::DateTime localNow) const {
    if (!Data) throw base::InvalidOperationException("The feature race set-up asset [" + Name + "] holds no set-up to export.");
    return SerialiseFeatureRaceSetup(*Data, id, localNow);
}

// Throws whatever it is given; the record lacks set-up values such as the debug loadouts, so it
// could not restore a full set-up.
ClientFeatureRaceSetupAsset ClientFeatureRaceSetupAsset::Deserialise(const nlohmann::ordered_json&) {
    throw base::NotImplementedException(
        "A feature race set-up cannot be read back from the server's feature race record: edit the set-up file instead.");
}

std::filesystem::path ClientFeatureRaceSetupAsset::Export(const std::filesystem::path& root, const std::string& id,
                                                          base::DateTime localNow) const {
    // Serialising comes first, so an asset without a set-up throws before any folder or file is
    // made.
    const nlohmann::ordered_json record = Serialise(id, localNow);
    const std::filesystem::path folder = root / "JSON" / k_exportFolder;
    // Makes the missing parent folders too, does nothing when they exist, and throws when it
    // fails.
    std::filesystem::create_directories(folder);
    // The file is named after the asset, not the id: exporting one asset under two ids gives the
    // same path, as do two assets sharing a name.
    const std::filesystem::path path = folder / (Name + ".json");
    base::WriteFileDurably(path, record.dump(2) + "\n");
    return path;
}

}  // namespace pitlune
