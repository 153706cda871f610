/*
 * Keeps the list of feature races, fed by server records and by directly added entries, and
 * matches user progress to them by race id. A sync only adds races, while a race roundup also
 * refreshes progress and drops races it does not list. Most changes to the list do nothing while
 * the feature flag is off. When the game has booted, the flag's state is reported to Braze and
 * unclaimed rewards are requested; a small cache stored as JSON text keeps reports from being
 * repeated.
 */
#include "features/race_events/feature_races/FeatureRacesDataManager.h"

#include "app/game/GameEventCodes.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pitlune {

QZMomentsInfoCache QZMomentsInfoCache::FromText(const std::string& text) {
    QZMomentsInfoCache cache;
    // With exceptions turned off, malformed or empty text parses to a discarded value, which is
    // not an object, so it gives an empty cache instead of throwing. A field of the wrong kind is
    // likewise passed over and keeps its default.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return cache;
    if (auto it = json.find("QZMomentsEnabledBrazeValue"); it != json.end() && it->is_boolean()) {
        cache.QZMomentsEnabledBrazeValue = it->get<bool>();
    }
    if (auto it = json.find("QZMomentsLoggedToBraze"); it != json.end() && it->is_array()) {
        for (const auto& name : *it) {
            if (name.is_string()) cache.QZMomentsLoggedToBraze.insert(name.get<std::string>());
        }
    }
    return cache;
}

std::string QZMomentsInfoCache::ToText() const {
    nlohmann::json json = nlohmann::json::object();
    // An unset value is written as null, which FromText does not accept as a boolean, so it reads
    // back as unset rather than as false.
    json["QZMomentsEnabledBrazeValue"] =
        QZMomentsEnabledBrazeValue ? nlohmann::json(*QZMomentsEnabledBrazeValue) : nlohmann::json(nullptr);
    json["QZMomentsLoggedToBraze"] = nlohmann::json(std::vector<std::string>(QZMomentsLoggedToBraze.begin(), QZMomentsLoggedToBraze.end()));
    return json.dump();
}

namespace {
QZMomentsInfoCache LoadCache(const FeatureRacesServices& services) {
    return QZMomentsInfoCache::FromText(services.loadInfoCacheText ? services.loadInfoCacheText() : std::string());
}
void StoreCache(const FeatureRacesServices& services, const QZMomentsInfoCache& cache) {
    if (services.storeInfoCacheText) services.storeInfoCacheText(cache.ToText());
}
}  // namespace

void QZMomentsBrazeManager::SetQZMomentsFeatureEnabled(bool isEnabled) {
    QZMomentsInfoCache cache = LoadCache(m_services);
    // The attribute is sent only when no value is cached or the cached one differs, so repeated
    // boots with the same flag send it once. The cache must be compared before it is overwritten
    // below.
    if (!cache.QZMomentsEnabledBrazeValue || *cache.QZMomentsEnabledBrazeValue != isEnabled) {
        if (m_services.setUserAttribute) m_services.setUserAttribute(FeatureEnabled, isEnabled ? "True" : "False");
    }
    cache.QZMomentsEnabledBrazeValue = isEnabled;
    StoreCache(m_services, cache);
}

void QZMomentsBrazeManager::SetQZMomentsRaceStarted(const std::string& raceName) {
    QZMomentsInfoCache cache = LoadCache(m_services);
    if (!cache.ShouldLogRaceStarted(raceName)) return;
    if (m_services.logCustomEvent) m_services.logCustomEvent(StartedRace, {{"event_name", raceName}});
    // The name is recorded and stored even when no event logger is supplied. The cache is loaded
    // afresh on each call, so without the store the mark would be lost.
    cache.SetFeatureRaceStarted(raceName);
    StoreCache(m_services, cache);
}

// m_braze is built from the member m_services, not from the parameter, which has been moved from
// by then. Members are initialised in declaration order, so m_services has to be declared before
// m_braze.
FeatureRacesDataManager::FeatureRacesDataManager(CreationKey key, FeatureRacesServices services)
    : EventSubscriberDisposable(key), m_services(std::move(services)), m_braze(m_services) {
    FeatureRacesRewardsManager::Services rewards = m_services.rewards;
    // A flag check supplied by the caller is kept, but updateProgress is replaced in every case so
    // that progress from the rewards manager reaches this list. Both lambdas capture this, so they
    // must not be called after the manager is gone.
    if (!rewards.featureRacesEnabled) rewards.featureRacesEnabled = [this] { return IsFeatureFlagEnabled(); };
    rewards.updateProgress = [this](const base::WireRecordArray<FeatureRaceUserProgressDTO>& progress) {
        UpdateFeatureRaceProgressFromServer(progress);
    };
    m_rewards = std::make_unique<FeatureRacesRewardsManager>(std::move(rewards));
}

void FeatureRacesDataManager::Subscribe() {
    SubscribeTo(BootCodes::BOOT_GameStarted, EventRouter::Handler0(this, &FeatureRacesDataManager::OnGameBootFinished));
}

void FeatureRacesDataManager::Log(const std::string& line) const {
    if (m_services.log) m_services.log(line);
}

void FeatureRacesDataManager::LogError(const std::string& line) const {
    if (m_services.logError) m_services.logError(line);
}

// A missing flag service counts as off.
bool FeatureRacesDataManager::IsFeatureFlagEnabled() const {
    return m_services.featureFlagEnabled && m_services.featureFlagEnabled();
}

std::vector<std::shared_ptr<FeatureRace>> FeatureRacesDataManager::ActiveFeatureRaces() const {
    // The time is read once so that all races are judged at the same moment; the device's UTC
    // clock stands in when no server time is supplied.
    const base::DateTime now = m_services.serverTime ? m_services.serverTime() : base::DateTime::UtcNow();
    std::vector<std::shared_ptr<FeatureRace>> active;
    for (const auto& race : m_allFeatureRaces) {
        if (race->IsAvailable(now)) active.push_back(race);
    }
    return active;
}

QZMomentsInfoCache FeatureRacesDataManager::SaveDataCache() const { return LoadCache(m_services); }

void FeatureRacesDataManager::StoreSaveDataCache(const QZMomentsInfoCache& cache) const { StoreCache(m_services, cache); }

// Debug races are left out, so they alone never trigger a claim at boot.
bool FeatureRacesDataManager::HasUnclaimedRewards() const {
    return std::any_of(m_allFeatureRaces.begin(), m_allFeatureRaces.end(),
                       [](const auto& race) { return !race->IsDebug() && race->HasUnclaimedRewards(); });
}

std::map<std::string, std::shared_ptr<FeatureRaceUserProgressDTO>> FeatureRacesDataManager::GetAllProgressDictionary(
    const base::WireRecordArray<FeatureRaceUserProgressDTO>& progress) const {
    std::map<std::string, std::shared_ptr<FeatureRaceUserProgressDTO>> byId;
    if (!progress) {
        Log("No user progress received as part of FeatureRacesDTOs");
        return byId;
    }
    for (const auto& entry : *progress) {
        if (!entry) continue;
        // An entry without an id is filed under the empty string, the same key the callers use for
        // a race record without one. For a repeated id the first entry wins.
        const std::string id = entry->featureRaceId.value_or(std::string());
        if (!byId.emplace(id, entry).second) LogError("Duplicate feature race progress found: " + id + ", ignoring it...");
    }
    return byId;
}

void FeatureRacesDataManager::SetContentFromServerSync(const std::shared_ptr<FeatureRacesDTO>& dto) {
    if (!IsFeatureFlagEnabled() || !dto) return;
    const auto progress = GetAllProgressDictionary(dto->featureRaceUserProgress);
    if (!dto->featureRaces) {
        Log("FeatureRacesDTO feature races data is null, skipping feature races creation");
        return;
    }
    // Records for races already in the list are not merged: AddRaceEntry logs the repeated id and
    // keeps the existing race.
    for (const auto& race : *dto->featureRaces) {
        if (!race) continue;
        const auto it = progress.find(race->id.value_or(std::string()));
        TryAddFeatureRace(*race, it == progress.end() ? nullptr : it->second.get());
    }
}

void FeatureRacesDataManager::UpdateContentFromRaceRoundup(const std::shared_ptr<FeatureRacesDTO>& dto) {
    if (!IsFeatureFlagEnabled() || !dto) return;
    const auto progress = GetAllProgressDictionary(dto->featureRaceUserProgress);
    // Progress goes to the existing races first; races added below receive theirs on creation.
    // Missing progress gives an empty map, not a null pointer, so it changes nothing here.
    UpdateFeatureRaceProgressFromServer(&progress);
    std::set<std::string> unlisted;
    // Starts with every id held before the update, and each listed record strikes its own out.
    // What remains at the end is removed: holding A and B and receiving B and C leaves B and C.
    for (const auto& race : m_allFeatureRaces) unlisted.insert(race->Id);
    // A missing race list removes nothing, whereas an empty one removes every race held.
    if (!dto->featureRaces) return;
    for (const auto& record : *dto->featureRaces) {
        if (!record) continue;
        const std::string id = record->id.value_or(std::string());
        // A race already held keeps its object, so its record's other fields are not read again.
        if (!TryGetFeatureRace(id)) {
            const auto it = progress.find(id);
            TryAddFeatureRace(*record, it == progress.end() ? nullptr : it->second.get());
        }
        unlisted.erase(id);
    }
    std::erase_if(m_allFeatureRaces, [&](const auto& race) { return unlisted.contains(race->Id); });
}

void FeatureRacesDataManager::UpdateFeatureRaceProgressFromServer(
    const std::map<std::string, std::shared_ptr<FeatureRaceUserProgressDTO>>* progress) {
    if (!IsFeatureFlagEnabled()) return;
    if (progress == nullptr) {
        LogError("Updated user progress is null!");
        return;
    }
    // Races without an entry in the map keep the progress they have.
    for (const auto& race : m_allFeatureRaces) {
        const auto it = progress->find(race->Id);
        if (it != progress->end() && it->second) race->UpdateRaceChallengeProgress(it->second->difficulties, m_services.log);
    }
}

void FeatureRacesDataManager::UpdateFeatureRaceProgressFromServer(const base::WireRecordArray<FeatureRaceUserProgressDTO>& progress) {
    const auto byId = GetAllProgressDictionary(progress);
    UpdateFeatureRaceProgressFromServer(&byId);
}

void FeatureRacesDataManager::TryAddFeatureRace(const FeatureRaceDTO& dto, const FeatureRaceUserProgressDTO* progress) {
    FeatureRace::BuildServices build;
    build.trackExists = m_services.trackExists;
    build.logError = m_services.logError;
    // Warnings from building a race go to the ordinary log, not the error log.
    build.logWarning = m_services.log;
    auto race = FeatureRace::TryCreateFromDto(dto, progress, build);
    if (!race) {
        LogError("Error trying to create Race Moments race from dto: " + dto.id.value_or(std::string()) + ", skipping race.");
        return;
    }
    AddRaceEntry(std::move(race));
}

// Every addition passes through here, which keeps ids unique in the list; the id lookups return
// the first match and rely on that.
void FeatureRacesDataManager::AddRaceEntry(std::shared_ptr<FeatureRace> race) {
    if (!IsFeatureFlagEnabled() || !race) return;
    if (TryGetFeatureRace(race->Id)) {
        LogError("Error trying to add feature race with id [" + race->Id + "], already added to all Feature Races array");
        return;
    }
    m_allFeatureRaces.push_back(std::move(race));
}

void FeatureRacesDataManager::AddRaceEntries(const std::vector<std::shared_ptr<FeatureRace>>& races) {
    if (!IsFeatureFlagEnabled()) return;
    for (const auto& race : races) AddRaceEntry(race);
}

void FeatureRacesDataManager::RemoveRaceEntry(const std::string& id) {
    if (!IsFeatureFlagEnabled()) return;
    const auto it = std::find_if(m_allFeatureRaces.begin(), m_allFeatureRaces.end(), [&](const auto& r) { return r->Id == id; });
    if (it == m_allFeatureRaces.end()) {
        LogError("Error trying to remove feature race with id [" + id + "], doesn't exist in all Feature Races array");
        return;
    }
    m_allFeatureRaces.erase(it);
}

std::shared_ptr<FeatureRace> FeatureRacesDataManager::TryGetFeatureRace(const std::string& id) const {
    const auto it = std::find_if(m_allFeatureRaces.begin(), m_allFeatureRaces.end(), [&](const auto& r) { return r->Id == id; });
    return it == m_allFeatureRaces.end() ? nullptr : *it;
}

void FeatureRacesDataManager::SetPreviouslyPlayedFeatureRace(std::shared_ptr<FeatureRace> race, FeatureRaceDifficultyType type) {
    // The shared pointer keeps the race alive even after it has been removed from the list.
    m_lastFeatureRace = FeatureRaceRecord{std::move(race), type};
}

bool FeatureRacesDataManager::TryGetPreviouslyPlayedFeatureRace(std::shared_ptr<FeatureRace>& race,
                                                                std::shared_ptr<FeatureRaceDifficulty>& tier) const {
    if (!m_lastFeatureRace || !m_lastFeatureRace->Race) {
        race = nullptr;
        tier = nullptr;
        return false;
    }
    race = m_lastFeatureRace->Race;
    // True vouches only for the race; the tier is whatever the lookup returns, so callers should
    // check it separately.
    tier = race->TryGetDifficulty(m_lastFeatureRace->Difficulty);
    return true;
}

std::shared_ptr<FeatureRace> FeatureRacesDataManager::TryGetRandomFeatureRace() const {
    if (m_allFeatureRaces.empty()) return nullptr;
    const size_t index = m_services.randomIndex ? m_services.randomIndex(m_allFeatureRaces.size()) : 0;
    // The index is capped at the last race, so a service returning 3 for three races gives the one
    // at index 2. Without a service the first race is returned.
    return m_allFeatureRaces[std::min(index, m_allFeatureRaces.size() - 1)];
}

void FeatureRacesDataManager::CheckAndClaimUnclaimedRewards() {
    // The result is ignored because nothing is shown for this claim; the request is skipped when
    // no race has rewards waiting.
    if (HasUnclaimedRewards()) m_rewards->GetAllUnclaimedRewards([](const FeatureRaceRewardsData&) {});
}

void FeatureRacesDataManager::OnGameBootFinished() {
    m_braze.SetQZMomentsFeatureEnabled(IsFeatureFlagEnabled());
    CheckAndClaimUnclaimedRewards();
}

}  // namespace pitlune
