#include "features/race_events/feature_races/FeatureRaceSetups.h"

#include "features/race_events/feature_races/FeatureRacePalette.h"
#include "base/Exceptions.h"
#include "base/JsonReader.h"
#include "base/JsonWire.h"

#include <algorithm>

namespace pitlune {

namespace {

using QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeType;

[[noreturn]] void Refuse(std::string_view documentName, const std::string& path, const std::string& problem) {
    throw base::FormatException(std::string(documentName) + ": " + path + ": " + problem);
}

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
    return base::DateTime::SpecifyKind(value, base::DateTimeKind::Local);
}

}  // namespace

std::shared_ptr<RewardDataDTO> ClientFeatureRaceRewardSetup::GetReward() const {
    auto reward = std::make_shared<RewardDataDTO>();
    reward->type = RewardType;
    if (!ItemGuid.empty()) reward->itemGUID = ItemGuid;
    reward->amount = Amount;
    return reward;
}

std::shared_ptr<FeatureRaceDifficulty> ClientFeatureRaceSetup::Difficulty::GetDifficulty() const {
    auto tier = std::make_shared<FeatureRaceDifficulty>();
    tier->Type = DifficultyType;
    tier->CompletionBonus = CompletionBonusSettings.GetReward();
    for (size_t i = 0; i < ClientRaceChallengeSetups.size(); ++i) {
        const auto& goal = ClientRaceChallengeSetups[i].RaceChallengeSetup;
        ClientRaceChallenge challenge;
        challenge.Index = static_cast<int32_t>(i);
        challenge.Type = goal.Type;
        challenge.Amount = goal.Amount;
        challenge.SetProgress(goal.Progress);
        challenge.Target = goal.Target;
        challenge.TargetTeam = goal.TargetTeam;
        challenge.TargetDriverIndex = goal.TargetDriverIndex;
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
    FeatureRacePalette::Current()->TryGetTheme(tier->ThemeName, tier->Theme);
    tier->UpdateTotalProgress();
    return tier;
}

FeatureRaceSetupFile ReadFeatureRaceSetups(std::string_view text, std::string_view documentName) {
    FeatureRaceSetupFile file = base::ReadJson<FeatureRaceSetupFile>(text, documentName);
    for (size_t r = 0; r < file.Races.size(); ++r) {
        if (!file.Races[r]) continue;
        const ClientFeatureRaceSetup& race = *file.Races[r];
        const std::string racePath = "Races[" + std::to_string(r) + "]";
        if (race.Track.empty()) Refuse(documentName, racePath + ".Track", "a feature race needs its track data id");
        if (race.DificultyTiersSetup.empty()) {
            Refuse(documentName, racePath + ".DificultyTiersSetup", "a feature race needs at least one difficulty tier");
        }
        for (size_t t = 0; t < race.DificultyTiersSetup.size(); ++t) {
            const auto& tier = race.DificultyTiersSetup[t];
            const std::string tierPath = racePath + ".DificultyTiersSetup[" + std::to_string(t) + "]";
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

FeatureRaceDebug::FeatureRaceDebug(std::string id, const ClientFeatureRaceSetup& setup,
                                   const std::function<void(const std::string&)>& logError) {
    Id = std::move(id);
    TrackId = setup.Track;
    IsSingleDriverRace = setup.IsOneDriverRace;
    RivalTeamLoadout = setup.RivalLoadout;
    std::vector<std::shared_ptr<FeatureRaceDifficulty>> tiers;
    for (const auto& tier : setup.DificultyTiersSetup) {
        tiers.push_back(tier.GetDifficulty());
        const bool known = std::any_of(m_debugLoadouts.begin(), m_debugLoadouts.end(),
                                       [&](const auto& entry) { return entry.first == tier.DifficultyType; });
        if (tier.DebugTeamLoadout && !known) m_debugLoadouts.emplace_back(tier.DifficultyType, *tier.DebugTeamLoadout);
    }
    SetupDifficultyTiers(std::move(tiers), logError);
}

bool FeatureRaceDebug::HasCustomPlayerLoadout(FeatureRaceDifficultyType type) const {
    return std::any_of(m_debugLoadouts.begin(), m_debugLoadouts.end(), [type](const auto& entry) { return entry.first == type; });
}

TeamLoadoutData FeatureRaceDebug::GetPlayerLoadout(FeatureRaceDifficultyType type, const TeamLoadoutData& activeLoadout) const {
    if (TrackTestingPlayerLoadout) return *TrackTestingPlayerLoadout;
    if (UseCustomPlayerLoadout) {
        for (const auto& [tierType, loadout] : m_debugLoadouts) {
            if (tierType == type) return loadout;
        }
    }
    return activeLoadout;
}

std::vector<std::shared_ptr<FeatureRaceDebug>> GetFeatureRaceEntries(const FeatureRaceSetupFile& file,
                                                                      const std::function<void(const std::string&)>& logError) {
    std::vector<std::shared_ptr<FeatureRaceDebug>> races;
    for (size_t i = 0; i < file.Races.size(); ++i) {
        if (!file.Races[i]) continue;
        races.push_back(std::make_shared<FeatureRaceDebug>("Debug Feature Race " + std::to_string(i), *file.Races[i], logError));
    }
    return races;
}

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
            Json drivers = Json::array();
            if (goal.RequiredDrivers) {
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
        t["minSeries"] = tier.DifficultyType == FeatureRaceDifficultyType::Open
                             ? -1
                             : FeatureRaceDifficultyRules::GetMinSeriesFromDifficultyType(tier.DifficultyType);
        t["entryFee"] = 0;
        t["rewards"] = Json::array();
        difficulties.push_back(std::move(t));
    }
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

ClientFeatureRaceSetup DeserialiseFeatureRaceSetup(const nlohmann::ordered_json&) {
    throw base::NotImplementedException(
        "A feature race set-up cannot be read back from the server's feature race record: edit the set-up file instead.");
}

}  // namespace pitlune
