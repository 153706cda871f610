/*
 * Builds feature races from server records and keeps their tiers, challenges and progress up to
 * date. TryCreateFromDto checks the record, makes each tier together with its user progress, and
 * passes the tiers to SetupDifficultyTiers, which drops repeated types but remembers the server's
 * order. UpdateRaceChallengeProgress relies on that remembered order to send later progress
 * entries to the right tier. Each tier caches how many challenges are complete, so code that
 * changes challenge progress has to call UpdateTotalProgress afterwards. The collection class
 * gives filtered and sorted views of a tier's challenges without changing the tier's list.
 */
#include "features/race_events/feature_races/FeatureRace.h"

#include "base/WireTextOr.h"

#include "features/race_events/feature_races/FeatureRacePalette.h"
#include "base/TimeSpan.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/ClientRaceTeamsData.h"

#include <algorithm>

namespace pitlune {

namespace {

void Call(const std::function<void(const std::string&)>& log, const std::string& line) {
    if (log) log(line);
}

// Lets callers loop over an absent array as if it were empty. The result is a reference, either
// into the record or to a static empty list, so the record must outlive its use. Entries inside a
// present array can still be null and need their own check.
template <class T>
const std::vector<std::shared_ptr<T>>& Entries(const base::WireRecordArray<T>& array) {
    static const std::vector<std::shared_ptr<T>> none;
    return array ? *array : none;
}

// A server tier: null when it has no challenges.
std::shared_ptr<FeatureRaceDifficulty> MakeTier(const std::string& raceId, const FeatureRaceDifficultyTierDTO& dto,
                                                const FeatureRaceDifficultyProgressDTO* progress, bool isSingleDriverRace,
                                                const FeatureRace::BuildServices& services) {
    auto tier = std::make_shared<FeatureRaceDifficulty>();
    tier->Type = FeatureRaceDifficultyRules::GetDifficultyTypeFromMinSeries(dto.minSeries);
    const auto& rewards = Entries(dto.rewards);
    // Only the first reward becomes the completion bonus; further entries are not used.
    if (!rewards.empty()) tier->CompletionBonus = rewards.front();
    const auto& challenges = Entries(dto.raceChallenges);
    // Returning null here makes TryCreateFromDto give up the whole race, not just this tier.
    if (challenges.empty()) {
        Call(services.logError, "Can't create FeatureRace [" + raceId + "] - Difficulty Tier [" +
                                    std::to_string(static_cast<int32_t>(tier->Type)) + "] (min series " +
                                    std::to_string(dto.minSeries) + ") must have at least one race challenge.");
        return nullptr;
    }
    for (size_t i = 0; i < challenges.size(); ++i) {
        // Progress is looked up by position in the list, not by the Index field of the challenge
        // record.
        const int32_t index = static_cast<int32_t>(i);
        ClientRaceChallenge challenge;
        challenge.IsPartOfSingleDriverRace = isSingleDriverRace;
        // A null record still adds a challenge with default values. Skipping it would shift the
        // later challenges to the wrong progress entries.
        if (challenges[i]) {
            challenge.Type = challenges[i]->type;
            challenge.Amount = challenges[i]->amount;
            challenge.Index = challenges[i]->index;
            challenge.Target = challenges[i]->target;
            challenge.TargetTeam = challenges[i]->targetTeam;
            challenge.TargetDriverIndex = challenges[i]->targetDriverIndex;
            for (const auto& driver : challenges[i]->requiredDrivers.value_or(std::vector<base::WireText>{})) {
                if (driver) challenge.RequiredDrivers.push_back(*driver);
            }
            const auto& challengeRewards = Entries(challenges[i]->rewards);
            if (!challengeRewards.empty()) challenge.Reward = challengeRewards.front();
        }
        if (progress != nullptr) {
            // The lookup's result is not checked, so the value starts at 0 for a challenge without
            // recorded progress.
            int32_t value = 0;
            progress->TryGetChallengeProgress(index, value);
            // Has to come after Amount is filled in, because SetProgress clamps to it: with Amount
            // 5, a recorded 7 is stored as 5.
            challenge.SetProgress(value);
            challenge.IsServerCompleted = progress->IsChallengeComplete(index);
            challenge.IsRewardClaimed = progress->IsChallengeRewardClaimed(index);
        }
        tier->RaceChallenges->push_back(std::move(challenge));
    }
    tier->RaceTitleKey = base::TextOrEmpty(dto.title);
    tier->NarrativeTextKey = base::TextOrEmpty(dto.description);
    tier->CharacterName = base::TextOrEmpty(dto.characterName);
    tier->CharacterType = dto.characterType;
    tier->ThemeName = base::TextOrEmpty(dto.theme);
    FeatureRacePalette::Current()->TryGetTheme(tier->ThemeName, tier->Theme);
    if (dto.secondDriverId && !dto.secondDriverId->empty()) tier->SecondDriverId = *dto.secondDriverId;
    tier->UpdateTotalProgress();
    return tier;
}

}  // namespace

// The view holds raw pointers into the shared vector. Keeping the shared_ptr in _list keeps the
// vector alive, but adding or removing challenges in it would invalidate the pointers, so its size
// must not change while a view is in use. A null list is logged and leaves the view empty, and the
// other methods then work on nothing.
ClientRaceChallengeCollection::ClientRaceChallengeCollection(std::shared_ptr<std::vector<ClientRaceChallenge>> challenges,
                                                             FeatureRaceDifficultyType difficultyType)
    : _list(std::move(challenges)), _difficultyType(difficultyType) {
    if (_list == nullptr) {
        QZLogUtil::LogError(k_logSectionName, "Tried to create a ClientRaceChallengeCollection with a null challenges list!");
        return;
    }
    for (ClientRaceChallenge& challenge : *_list) _challenges.push_back(&challenge);
}

// Removes pointers from this view only; the tier's challenges stay where they are. Returns itself
// so that calls can be chained.
ClientRaceChallengeCollection& ClientRaceChallengeCollection::FilterCompletedObjectives() {
    std::erase_if(_challenges, [](const ClientRaceChallenge* c) { return c->IsCompleted(); });
    return *this;
}

ClientRaceChallengeCollection& ClientRaceChallengeCollection::SortCompletedLast() {
    // The partition is stable, so each group keeps its order: completed A, open B, completed C,
    // open D becomes B, D, A, C.
    std::stable_partition(_challenges.begin(), _challenges.end(), [](const ClientRaceChallenge* c) { return !c->IsCompleted(); });
    return *this;
}

// In a chain the last sort decides the top level. Called after SortCompletedLast, it moves
// challenges with a reward to claim to the front, and the rest keep open before completed.
ClientRaceChallengeCollection& ClientRaceChallengeCollection::SortUnclaimedFirst() {
    std::stable_partition(_challenges.begin(), _challenges.end(), [](const ClientRaceChallenge* c) { return c->HasToClaimReward(); });
    return *this;
}

ClientRaceChallengeCollection& ClientRaceChallengeCollection::FilterAlreadyClaimed() {
    std::erase_if(_challenges, [](const ClientRaceChallenge* c) { return c->IsRewardClaimed; });
    return *this;
}

// Returns copies, so later changes to the tier's challenges do not show in the result, nor do
// edits to the result reach the tier.
std::vector<ClientRaceChallenge> ClientRaceChallengeCollection::Values() const {
    std::vector<ClientRaceChallenge> values;
    values.reserve(_challenges.size());
    for (const ClientRaceChallenge* challenge : _challenges) values.push_back(*challenge);
    return values;
}

// Keeps progress within 0 and Amount: with Amount 3, 5 becomes 3 and -1 becomes 0. A negative
// Amount counts as 0, since std::clamp requires an upper bound that is not below the lower one.
void ClientRaceChallenge::SetProgress(int32_t progress) { Progress = std::clamp(progress, 0, std::max(Amount, 0)); }

QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeSetup ClientRaceChallenge::SimSetup() const {
    QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeSetup setup;
    setup.Index = Index;
    setup.Type = Type;
    setup.Amount = Amount;
    setup.Progress = Progress;
    setup.Target = Target;
    setup.TargetTeam = TargetTeam;
    setup.TargetDriverIndex = TargetDriverIndex;
    // Creates the list even when no driver is required, so the setup carries an empty list rather
    // than an absent one.
    setup.RequiredDrivers.emplace();
    for (const std::string& driver : RequiredDrivers) setup.RequiredDrivers->push_back(driver);
    return setup;
}

bool ClientRaceChallenge::IsAvailableWithLoadout(const TeamLoadoutData& loadout) const {
    return !SimSetup().IsChallengeBlocked(loadout, IsPartOfSingleDriverRace);
}

// Counts whole challenges only: 2 completed out of 4 gives 0.5, however far the other two have
// come. It reads the cached count, so it is only as fresh as the last UpdateTotalProgress. The
// empty check avoids dividing zero by zero.
float FeatureRaceDifficulty::NormalisedProgress() const {
    if (RaceChallenges->empty()) return 0.0f;
    return static_cast<float>(CompletedRaceChallenges) / static_cast<float>(RaceChallenges->size());
}

bool FeatureRaceDifficulty::HasUnclaimedRewards() const {
    return std::any_of(RaceChallenges->begin(), RaceChallenges->end(),
                       [](const ClientRaceChallenge& c) { return c.IsCompleted() && !c.IsRewardClaimed; });
}

// Merges a server record into the tier without ever lowering progress. OnRaceFinished writes
// completed challenges into the tier locally, so a server record can be behind: with local
// progress 3 and a server value of 2, the 3 stays.
void FeatureRaceDifficulty::UpdateProgress(const FeatureRaceDifficultyProgressDTO& progress,
                                           const std::function<void(const std::string&)>& logWarning) {
    for (size_t i = 0; i < RaceChallenges->size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        ClientRaceChallenge& challenge = (*RaceChallenges)[i];
        int32_t value = 0;
        if (progress.TryGetChallengeProgress(index, value)) {
            if (challenge.Progress < value) {
                challenge.SetProgress(value);
            } else {
                Call(logWarning, "Ignoring progress from server as that is probably older then what Client has.");
            }
        }
        // The completed and claimed flags follow the server even when its progress value was
        // ignored above.
        challenge.IsServerCompleted = progress.IsChallengeComplete(index);
        challenge.IsRewardClaimed = progress.IsChallengeRewardClaimed(index);
    }
    UpdateTotalProgress();
}

std::shared_ptr<kiln::Sprite> FeatureRaceDifficulty::GetCharacterIcon() const {
    return FeatureRacePalette::Current()->GetCharacterIconSmall(CharacterName, static_cast<FeatureRaceCharacterType>(CharacterType));
}

void FeatureRaceDifficulty::UpdateTotalProgress() {
    CompletedRaceChallenges = static_cast<int32_t>(
        std::count_if(RaceChallenges->begin(), RaceChallenges->end(), [](const ClientRaceChallenge& c) { return c.IsCompleted(); }));
}

// Returns null if the track is unknown, there are no tiers, a tier record is null or a tier has no
// challenges. A race is therefore either complete or not created at all.
std::shared_ptr<FeatureRace> FeatureRace::TryCreateFromDto(const FeatureRaceDTO& dto, const FeatureRaceUserProgressDTO* progress,
                                                           const BuildServices& services) {
    auto race = std::make_shared<FeatureRace>();
    race->Id = base::TextOrEmpty(dto.id);
    race->InternalName = dto.internalName && !dto.internalName->empty() ? *dto.internalName : race->Id;
    race->TrackId = base::TextOrEmpty(dto.trackId);
    // The track failure is only noted at first, so that a record with neither a known track nor
    // any tiers gets both errors logged.
    bool valid = true;
    // Without a trackExists callback every track counts as unknown and no race can be built.
    if (!services.trackExists || !services.trackExists(race->TrackId)) {
        Call(services.logError,
             "Can't create FeatureRace [" + race->Id + "] - can't find TrackData with id: " + race->TrackId);
        valid = false;
    }
    const auto& tierRecords = Entries(dto.difficulties);
    if (tierRecords.empty()) {
        Call(services.logError,
             "Can't create FeatureRace [" + race->Id + "] - Feature Races must have at least one difficulty tier.");
        return nullptr;
    }
    if (!valid) return nullptr;
    race->IsSingleDriverRace = dto.isSingleDriver;
    const auto* progressEntries = progress != nullptr && progress->difficulties ? &*progress->difficulties : nullptr;
    std::vector<std::shared_ptr<FeatureRaceDifficulty>> tiers;
    for (size_t i = 0; i < tierRecords.size(); ++i) {
        const FeatureRaceDifficultyProgressDTO* tierProgress = nullptr;
        // No progress record at all is accepted silently, and the tiers are built without
        // progress. A record that is too short is logged for each uncovered tier: with three tiers
        // and two entries, index 2 is reported and built without progress.
        if (progress != nullptr) {
            if (progressEntries != nullptr && i < progressEntries->size()) {
                tierProgress = (*progressEntries)[i].get();
            } else {
                Call(services.logError, "Can't find user progress for difficulty at index " + std::to_string(i) +
                                            " for feature race with id: [" + race->Id + "]");
            }
        }
        auto tier = tierRecords[i] ? MakeTier(race->Id, *tierRecords[i], tierProgress, race->IsSingleDriverRace, services) : nullptr;
        if (!tier) return nullptr;
        tiers.push_back(std::move(tier));
    }
    race->SetupDifficultyTiers(std::move(tiers), services.logError);
    race->AvailabilityWindow = std::make_shared<BoundedAvailabilityWindow>(
        dto.startDate, dto.endDate, base::TimeSpan::FromMinutes(-FeatureRaceTierOrder::FeatureRaceMinutesOffset));
    return race;
}

std::vector<CarStats> FeatureRace::GetAiStats(FeatureRaceDifficultyType type, const FeatureRaceTeamsServices& services) const {
    return services.trackAiStats ? services.trackAiStats(type) : std::vector<CarStats>{};
}

std::shared_ptr<QZSimulation::ClientRaceTeamsData> FeatureRace::GetTeamsData(FeatureRaceDifficultyType type,
                                                                           const FeatureRaceTeamsServices& services) const {
    auto player = std::make_shared<QZSimulation::ClientRaceTeamEntry>(
        Team::Player, services.featureRaceLoadout ? services.featureRaceLoadout() : TeamLoadoutData{});
    // The rival entry stays null without a rival, and RivalTeamLoadout is dereferenced only behind
    // the HasRival check.
    auto rival = HasRival() ? std::make_shared<QZSimulation::ClientRaceTeamEntry>(Team::Rival, *RivalTeamLoadout) : nullptr;
    return std::make_shared<QZSimulation::ClientRaceTeamsData>(
        std::move(player), std::move(rival), services.seriesAiLoadouts ? services.seriesAiLoadouts() : std::vector<TeamLoadoutData>{},
        GetAiStats(type, services));
}

// The first tier of a type wins and later ones are dropped, while m_serverTypes records every
// type, repeats included. For types A, B, A the race keeps two tiers but remembers three types, so
// position 2 of a later progress list can still be recognised as the repeat. The entries of tiers
// must not be null.
void FeatureRace::SetupDifficultyTiers(std::vector<std::shared_ptr<FeatureRaceDifficulty>> tiers,
                                       const std::function<void(const std::string&)>& logError) {
    m_tiers.clear();
    std::vector<FeatureRaceDifficultyType> types;
    for (auto& tier : tiers) {
        // The type is read before the move below, after which tier no longer points to anything.
        types.push_back(tier->Type);
        const bool repeated = std::any_of(m_tiers.begin(), m_tiers.end(), [&](const auto& t) { return t->Type == tier->Type; });
        if (!repeated) m_tiers.push_back(std::move(tier));
    }
    m_serverTypes = types;
    m_order = FeatureRaceTierOrder(types, logError);
}

bool FeatureRace::HasUnclaimedRewards() const {
    return std::any_of(m_tiers.begin(), m_tiers.end(), [](const auto& tier) { return tier->HasUnclaimedRewards(); });
}

void FeatureRace::UpdateRaceChallengeProgress(const base::WireRecordArray<FeatureRaceDifficultyProgressDTO>& difficulties,
                                              const std::function<void(const std::string&)>& logWarning) {
    // Entry i is the server's tier i: it goes to the tier of that type, and the entry of a
    // repeated tier (dropped when the race was built) goes nowhere.
    const auto& entries = Entries(difficulties);
    for (size_t i = 0; i < entries.size() && i < m_serverTypes.size(); ++i) {
        const FeatureRaceDifficultyType type = m_serverTypes[i];
        // Looks for the type among the earlier positions only. For A, B, A, position 2 finds A at
        // position 0 and is skipped; otherwise its entry would overwrite the flags that entry 0
        // has just set on the kept tier.
        const bool repeat = std::find(m_serverTypes.begin(), m_serverTypes.begin() + static_cast<std::ptrdiff_t>(i), type) !=
                            m_serverTypes.begin() + static_cast<std::ptrdiff_t>(i);
        if (!entries[i] || repeat) continue;
        if (const auto tier = TryGetDifficulty(type)) tier->UpdateProgress(*entries[i], logWarning);
    }
}

// Types are unique in m_tiers after SetupDifficultyTiers, so the first match is the only one. A
// type the race does not have gives null, which callers must check.
std::shared_ptr<FeatureRaceDifficulty> FeatureRace::TryGetDifficulty(FeatureRaceDifficultyType type) const {
    const auto it = std::find_if(m_tiers.begin(), m_tiers.end(), [type](const auto& tier) { return tier->Type == type; });
    return it == m_tiers.end() ? nullptr : *it;
}

}  // namespace pitlune
