#pragma once
// A feature race as the client keeps it: one track, a limited window, up to five tiers each
// with its race challenges and the player's progress on them. Built from the server's sync and
// race round-up records; the challenge records are shared with the in-race controller, which
// writes a finished race's progress into them before the server's next answer.

#include "base/DateTime.h"
#include "features/race_events/feature_races/FeatureRaceTiers.h"
#include "sim/race/CarStats.h"
#include "sim/race/RaceChallengeSetup.h"
#include "sim/race/TeamLoadoutData.h"
#include "wire/core/messages/FeatureRaceMessages.h"
#include "wire/core/messages/RewardData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
class Sprite;
}

namespace QZSimulation {
class ClientRaceTeamsData;
}

namespace pitlune {

// One race challenge of a tier and the player's progress on it.
class ClientRaceChallenge {
public:
    RaceChallengeType Type = RaceChallengeType::None;
    int32_t Amount = 0;
    int32_t Progress = 0;
    bool IsServerCompleted = false;
    bool IsRewardClaimed = false;
    std::shared_ptr<RewardDataDTO> Reward;  // the first of the challenge's rewards, or none
    // The rest of the challenge's goal, as the in-race controller builds its simulation copy
    // from it: the index the server gave, the place or lap time, the driver to beat and the
    // driver cards that may complete it (none: any).
    int32_t Index = 0;
    int32_t Target = 0;
    Team TargetTeam = Team::Player;
    int32_t TargetDriverIndex = 0;
    std::vector<std::string> RequiredDrivers;
    // The challenge belongs to a race the player drives one car in: one that only his second
    // driver may complete cannot be completed there.
    bool IsPartOfSingleDriverRace = false;

    // Stored clamped to 0..Amount.
    void SetProgress(int32_t progress);
    QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeSetup SimSetup() const;
    // Whether the loadout's drivers can complete it: any of them, or the one it requires (the
    // second only in a two-driver race).
    bool IsAvailableWithLoadout(const TeamLoadoutData& loadout) const;
    bool IsCompleted() const { return IsServerCompleted || Progress >= Amount; }
    bool HasToClaimReward() const { return IsCompleted() && !IsRewardClaimed; }
};

// A tier's race challenges as a list the screens and the in-race panel narrow and order: it
// holds the tier's own challenge records (not copies), so progress written to them shows
// through it. The filters and sorts keep the records and return the collection, so they chain:
//     ClientRaceChallengeCollection(tier.RaceChallenges, tier.Type).FilterCompletedObjectives();
class ClientRaceChallengeCollection {
public:
    static constexpr const char* k_logSectionName = "ClientRaceChallengeCollection";

    // None logs "Tried to create a ClientRaceChallengeCollection with a null challenges list!"
    // and holds nothing.
    ClientRaceChallengeCollection(std::shared_ptr<std::vector<ClientRaceChallenge>> challenges, FeatureRaceDifficultyType difficultyType);

    ClientRaceChallenge& operator[](size_t index) const { return *_challenges[index]; }
    size_t Count() const { return _challenges.size(); }
    FeatureRaceDifficultyType DifficultyType() const { return _difficultyType; }

    // Keeps the challenges not completed.
    ClientRaceChallengeCollection& FilterCompletedObjectives();
    // Not completed first, each part in its order.
    ClientRaceChallengeCollection& SortCompletedLast();
    // Those with a reward to claim (completed, not claimed) first, each part in its order.
    ClientRaceChallengeCollection& SortUnclaimedFirst();
    // Keeps the challenges whose reward is not claimed.
    ClientRaceChallengeCollection& FilterAlreadyClaimed();

    // The held challenges in order, as values (the lists the screens draw).
    std::vector<ClientRaceChallenge> Values() const;

    class Iterator {
    public:
        explicit Iterator(std::vector<ClientRaceChallenge*>::const_iterator at) : m_at(at) {}
        ClientRaceChallenge& operator*() const { return **m_at; }
        Iterator& operator++() {
            ++m_at;
            return *this;
        }
        bool operator==(const Iterator& other) const = default;

    private:
        std::vector<ClientRaceChallenge*>::const_iterator m_at;
    };
    Iterator begin() const { return Iterator(_challenges.begin()); }
    Iterator end() const { return Iterator(_challenges.end()); }

private:
    std::shared_ptr<std::vector<ClientRaceChallenge>> _list;  // keeps the records alive
    std::vector<ClientRaceChallenge*> _challenges;
    FeatureRaceDifficultyType _difficultyType;
};

struct FeatureRaceThemeEntry;

class FeatureRaceDifficulty {
public:
    FeatureRaceDifficultyType Type = FeatureRaceDifficultyType::Junior;
    // The designers' suggested team score (set-up files only; 0 for the server's tiers).
    int32_t SuggestedTeamScore = 0;
    std::shared_ptr<RewardDataDTO> CompletionBonus;
    // The same list object is handed to the in-race controller.
    std::shared_ptr<std::vector<ClientRaceChallenge>> RaceChallenges = std::make_shared<std::vector<ClientRaceChallenge>>();
    int32_t CompletedRaceChallenges = 0;
    std::string RaceTitleKey;
    std::optional<std::string> SecondDriverId;
    // The character's line shown with the tier: the text's key, the speaker's name as the server
    // or the designers gave it and the speaker's kind (0 a driver, 1 the narrator, 2 a team
    // principal); the name of the tier's colour theme.
    std::string NarrativeTextKey;
    std::string CharacterName;
    int32_t CharacterType = 0;
    std::string ThemeName;
    // The theme itself: the palette's theme of that name, looked up when the tier is made (the
    // palette's default theme for a name it does not know).
    std::shared_ptr<const FeatureRaceThemeEntry> Theme;
    // The speaker's small icon from the palette: the narrator's, a driver's or a team principal's
    // image by the speaker's kind and name (the palette's fallback icon when none is found).
    std::shared_ptr<kiln::Sprite> GetCharacterIcon() const;

    int32_t MinSeries() const { return FeatureRaceDifficultyRules::GetMinSeriesFromDifficultyType(Type); }
    float NormalisedProgress() const;
    bool HasUnclaimedRewards() const;
    // Newer server progress, and the server's completed and claimed flags (local progress
    // that is ahead is kept: the in-race controller wrote it at the finish).
    void UpdateProgress(const FeatureRaceDifficultyProgressDTO& progress,
                        const std::function<void(const std::string&)>& logWarning = {});
    void UpdateTotalProgress();
};

// What a race's teams are made of, as the game's neighbours answer it (the local race host
// builds a feature race's field from them).
struct FeatureRaceTeamsServices {
    // The track's AI statistics for a tier: the duels table for the open tier, the race-weekend
    // table at the tier's value for the others.
    std::function<std::vector<CarStats>(FeatureRaceDifficultyType)> trackAiStats;
    // An AI statistics table of the simulation data by name; none when it has no such table.
    std::function<std::optional<std::vector<CarStats>>(const std::string& name)> namedAiStats;
    // The loadout manager's feature race loadout, and the active loadout of the player's season.
    std::function<TeamLoadoutData()> featureRaceLoadout;
    std::function<TeamLoadoutData()> activeLoadout;
    // The AI loadouts of the current series.
    std::function<std::vector<TeamLoadoutData>()> seriesAiLoadouts;
};

class FeatureRace {
public:
    static constexpr const char* k_logSectionName = "FeatureRace";

    struct BuildServices {
        // Whether the simulation data knows the track.
        std::function<bool(const std::string& trackId)> trackExists;
        std::function<void(const std::string&)> logError;
        std::function<void(const std::string&)> logWarning;
    };

    virtual ~FeatureRace() = default;

    // Null when the record cannot make a valid race (unknown track, no tiers, a tier without
    // challenges); each reason logged.
    static std::shared_ptr<FeatureRace> TryCreateFromDto(const FeatureRaceDTO& dto, const FeatureRaceUserProgressDTO* progress,
                                                         const BuildServices& services);

    std::string Id;
    std::string InternalName;
    std::string TrackId;
    bool IsSingleDriverRace = false;
    std::shared_ptr<IAvailabilityWindow> AvailabilityWindow = std::make_shared<UnboundedAvailabilityWindow>();

    // A rival team races only in set-up races that name its loadout; never in the server's.
    std::optional<TeamLoadoutData> RivalTeamLoadout;
    bool HasRival() const { return RivalTeamLoadout.has_value(); }

    virtual bool IsDebug() const { return false; }
    // The AI field's car statistics at a tier: the track's (see FeatureRaceTeamsServices).
    virtual std::vector<CarStats> GetAiStats(FeatureRaceDifficultyType type, const FeatureRaceTeamsServices& services) const;
    // The race's teams at a tier: the player's team from the feature race loadout, the rival's
    // from its loadout when the race has one, the current series' AI loadouts with GetAiStats.
    virtual std::shared_ptr<QZSimulation::ClientRaceTeamsData> GetTeamsData(FeatureRaceDifficultyType type,
                                                                            const FeatureRaceTeamsServices& services) const;
    bool IsAvailable(base::DateTime serverNow) const { return AvailabilityWindow->IsAvailable(serverNow); }
    bool HasUnclaimedRewards() const;
    // Entry n goes to the n-th tier in the order the server listed them.
    void UpdateRaceChallengeProgress(const base::WireRecordArray<FeatureRaceDifficultyProgressDTO>& difficulties,
                                     const std::function<void(const std::string&)>& logWarning = {});
    const std::vector<FeatureRaceDifficultyType>& DifficultyTiers() const { return m_order.DifficultyTiers(); }
    int32_t IndexOfDifficulty(FeatureRaceDifficultyType type) const { return m_order.IndexOfDifficulty(type); }
    std::shared_ptr<FeatureRaceDifficulty> TryGetDifficulty(FeatureRaceDifficultyType type) const;
    // Tiers in the order the source listed them (repeated types dropped).
    const std::vector<std::shared_ptr<FeatureRaceDifficulty>>& TiersInAddedOrder() const { return m_tiers; }

    // Indexes the tiers by type (a repeated type is logged and dropped) and orders them.
    void SetupDifficultyTiers(std::vector<std::shared_ptr<FeatureRaceDifficulty>> tiers,
                              const std::function<void(const std::string&)>& logError = {});

private:
    std::vector<std::shared_ptr<FeatureRaceDifficulty>> m_tiers;
    // The tiers' types in the server's order, repeats kept: the server's progress entry i is
    // that of its tier i.
    std::vector<FeatureRaceDifficultyType> m_serverTypes;
    FeatureRaceTierOrder m_order;
};

}  // namespace pitlune
