#pragma once
// The one owner of the client's feature races for a session: built from the first sync,
// updated (progress, races added and dropped) by each race round-up, asked by the screens
// which races are active and whether rewards wait. At the end of boot it tells the marketing
// service whether the feature is on (only when the value changed) and claims, in the
// background, the rewards left from past races. With the feature flag off it builds, adds,
// updates and removes nothing.

#include "backend/sync/SyncReceivers.h"
#include "features/race_events/IRaceEventServices.h"
#include "features/race_events/feature_races/FeatureRace.h"
#include "features/race_events/feature_races/FeatureRacesRewardsManager.h"
#include "foundation/EventSubscriberDisposable.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pitlune {

// The save's record of what the marketing service was told: the feature-enabled value last
// sent and the races whose start was logged (each once per save).
struct QZMomentsInfoCache {
    std::optional<bool> QZMomentsEnabledBrazeValue;
    std::set<std::string> QZMomentsLoggedToBraze;

    bool ShouldLogRaceStarted(const std::string& raceName) const { return !QZMomentsLoggedToBraze.contains(raceName); }
    void SetFeatureRaceStarted(const std::string& raceName) { QZMomentsLoggedToBraze.insert(raceName); }
    // Unreadable text gives an empty cache.
    static QZMomentsInfoCache FromText(const std::string& text);
    std::string ToText() const;
};

struct FeatureRacesServices {
    std::function<bool()> featureFlagEnabled;  // FeatureRacesEnabled; off without one
    std::function<base::DateTime()> serverTime;
    std::function<bool(const std::string& trackId)> trackExists;
    // The save's cache as JSON text (empty: none yet) and its write.
    std::function<std::string()> loadInfoCacheText;
    std::function<void(const std::string&)> storeInfoCacheText;
    // The marketing service: a custom user attribute and a custom event with its properties.
    std::function<void(const std::string& name, const std::string& value)> setUserAttribute;
    std::function<void(const std::string& name, const std::map<std::string, std::string>& properties)> logCustomEvent;
    // A uniformly random index below the count.
    std::function<size_t(size_t count)> randomIndex;
    // The rewards claims; their progress update is this manager's.
    FeatureRacesRewardsManager::Services rewards;
    std::function<void(const std::string&)> log;
    std::function<void(const std::string&)> logError;
};

// The marketing events of feature races, recorded in the save's cache.
class QZMomentsBrazeManager {
public:
    static constexpr const char* StartedRace = "QZMoments_RaceStart";
    static constexpr const char* FeatureEnabled = "QZMoments_FeatureEnabled";

    explicit QZMomentsBrazeManager(const FeatureRacesServices& services) : m_services(services) {}
    void SetQZMomentsFeatureEnabled(bool isEnabled);
    // Matchmaking calls it with the race's internal name when a live feature race is ready.
    void SetQZMomentsRaceStarted(const std::string& raceName);

private:
    const FeatureRacesServices& m_services;
};

class FeatureRacesDataManager : public EventSubscriberDisposable, public IFeatureRacesDataManager, public ISyncFeatureRaces {
public:
    static constexpr const char* k_logSectionName = "FeatureRacesDataManager";

    FeatureRacesDataManager(CreationKey key, FeatureRacesServices services);

    bool IsFeatureFlagEnabled() const;
    bool IsFeatureEnabled() const { return IsFeatureFlagEnabled() && !m_allFeatureRaces.empty(); }
    const std::vector<std::shared_ptr<FeatureRace>>& AllFeatureRaces() const { return m_allFeatureRaces; }
    // Evaluated against the server time at each call.
    std::vector<std::shared_ptr<FeatureRace>> ActiveFeatureRaces() const;
    size_t RaceSetupCount() const { return m_allFeatureRaces.size(); }
    size_t ActiveRaceSetupCount() const { return ActiveFeatureRaces().size(); }
    QZMomentsInfoCache SaveDataCache() const;
    void StoreSaveDataCache(const QZMomentsInfoCache& cache) const;
    bool HasUnclaimedRewards() const;

    void SetContentFromServerSync(const std::shared_ptr<FeatureRacesDTO>& dto) override;
    void UpdateContentFromRaceRoundup(const std::shared_ptr<FeatureRacesDTO>& dto) override;
    void UpdateFeatureRaceProgressFromServer(const std::map<std::string, std::shared_ptr<FeatureRaceUserProgressDTO>>* progress);
    void UpdateFeatureRaceProgressFromServer(const base::WireRecordArray<FeatureRaceUserProgressDTO>& progress);
    std::map<std::string, std::shared_ptr<FeatureRaceUserProgressDTO>> GetAllProgressDictionary(
        const base::WireRecordArray<FeatureRaceUserProgressDTO>& progress) const;

    void TryAddFeatureRace(const FeatureRaceDTO& dto, const FeatureRaceUserProgressDTO* progress);
    void AddRaceEntry(std::shared_ptr<FeatureRace> race);
    void AddRaceEntries(const std::vector<std::shared_ptr<FeatureRace>>& races);
    void RemoveRaceEntry(const std::string& id);
    std::shared_ptr<FeatureRace> TryGetFeatureRace(const std::string& id) const;
    void SetPreviouslyPlayedFeatureRace(std::shared_ptr<FeatureRace> race, FeatureRaceDifficultyType type);
    bool TryGetPreviouslyPlayedFeatureRace(std::shared_ptr<FeatureRace>& race, std::shared_ptr<FeatureRaceDifficulty>& tier) const;
    std::shared_ptr<FeatureRace> TryGetRandomFeatureRace() const;
    void CheckAndClaimUnclaimedRewards();
    void OnGameBootFinished();

    FeatureRacesRewardsManager& RewardsManager() { return *m_rewards; }
    QZMomentsBrazeManager& BrazeManager() { return m_braze; }

protected:
    void Subscribe() override;

private:
    struct FeatureRaceRecord {
        std::shared_ptr<FeatureRace> Race;
        FeatureRaceDifficultyType Difficulty = FeatureRaceDifficultyType::Junior;
    };
    void Log(const std::string& line) const;
    void LogError(const std::string& line) const;

    FeatureRacesServices m_services;
    std::vector<std::shared_ptr<FeatureRace>> m_allFeatureRaces;
    std::optional<FeatureRaceRecord> m_lastFeatureRace;
    std::unique_ptr<FeatureRacesRewardsManager> m_rewards;
    QZMomentsBrazeManager m_braze;
};

}  // namespace pitlune
