/*
 * Keeps the client's view of race weekends: the current event, completed and scheduled ones,
 * player records, bucket leaderboards and cached results. Sync intake fills the events first and
 * the player records second, because records are filed by comparing their id with the current
 * event's. A timed update then promotes advertised events, announces state changes and refreshes
 * expired player records one at a time. Replies feed back into the same maps, and results worth
 * showing go to the save, from where the results flow reads them. Callbacks test a weak reference
 * to m_alive before they touch the manager.
 */
#include "features/race_weekends/RaceWeekendManager.h"

#include "backend/request/RequestHandlerOrGlobal.h"
#include "base/WireTextOr.h"

#include "app/QZEventCode.h"
#include "backend/persistence/Save.h"
#include "backend/request/EndPoints.h"
#include "base/Exceptions.h"
#include "foundation/EventRouter.h"
#include "wire/core/messages/ChangeContext.h"

#include <algorithm>
#include <cmath>

namespace pitlune {

namespace {

constexpr int32_t Code(QZEventCode code) { return static_cast<int32_t>(code); }

// With exceptions switched off, malformed text gives nlohmann's discarded value instead of a
// parse_error. That matters because the callers catch base::Exception, which would not catch
// nlohmann's own type.
nlohmann::ordered_json ParseJson(const base::JsonText& text) {
    return nlohmann::ordered_json::parse(text.Text(), nullptr, false);
}

}  // namespace

const std::vector<std::string>& RaceWeekendManager::k_raceWeekendOfferTriggers() {
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid.
    static const std::vector<std::string> triggers{
        "gp_qualifying_success_0", "gp_qualifying_success_1", "gp_qualifying_success_2", "gp_qualifying_success_3",
        "gp_qualifying_failed_0",  "gp_qualifying_failed_1",  "gp_qualifying_failed_2",  "gp_qualifying_failed_3",
        "gp_opening_success_0",    "gp_opening_success_1",    "gp_opening_success_2",    "gp_opening_success_3",
    };
    return triggers;
}

// The handlers capture this, so the manager must stay at one address while its subscriptions live,
// and the destructor has to cancel them.
RaceWeekendManager::RaceWeekendManager(Services services) : m_services(std::move(services)) {
    m_subscriptions.emplace_back(EventRouter::Global(), EventRouter::Handler0([this] { OnLoadoutChanged(); }),
                                 std::vector<EventValue>{QZEventCode::LoadoutChanged});
    m_subscriptions.emplace_back(EventRouter::Global(), EventRouter::Handler0([this] { OnSavedLoadoutsLoaded(); }),
                                 std::vector<EventValue>{QZEventCode::SavedLoadoutsLoaded});
}

RaceWeekendManager::~RaceWeekendManager() {
    // A router dispatch under way skips the handlers of a manager being deleted.
    for (RouterSubscription& subscription : m_subscriptions) subscription.Cancel();
}

// ---- helpers ----

base::DateTime RaceWeekendManager::Now() const {
    // Without a server clock hook the device's UTC clock decides, so the round and expiry checks
    // still work.
    return m_services.serverTime ? m_services.serverTime() : base::DateTime::UtcNow();
}

Save* RaceWeekendManager::CurrentSave() const { return m_services.currentSave ? m_services.currentSave() : nullptr; }

// Empty when there is no save. Leaderboard rows are matched against this id, both when they are
// parsed and when the player's row is looked up.
std::string RaceWeekendManager::PlayerId() const {
    const Save* save = CurrentSave();
    return save ? save->m_quarnId : std::string();
}

// Hooks in m_services may be unset, so they are tested before the call; without a log hook the
// message is dropped.
void RaceWeekendManager::Log(const std::string& message) const {
    if (m_services.log) m_services.log(LogKind::Log, kLogSection, message);
}

// withSection false passes an empty section name, and the message itself is unchanged.
void RaceWeekendManager::LogError(const std::string& message, bool withSection) const {
    if (m_services.log) m_services.log(LogKind::Error, withSection ? kLogSection : "", message);
}

void RaceWeekendManager::Route(int32_t code) const {
    if (m_services.routeEvent) m_services.routeEvent(code);
}

void RaceWeekendManager::TriggerRaceWeekendChanged() {
    Log("<color=#00ff66>[RaceWeekendManager]</color> TriggerLeaderboardChanged");
    Route(Code(QZEventCode::RaceWeekendStateChanged));
}

template <class T>
bool RaceWeekendManager::Send(const std::shared_ptr<Request<T>>& request) {
    // A false result means the handler did not take the request. Callers that hold a flag or owe
    // an answer must then release it themselves, as RefreshRaceWeekendPlayerData and
    // RegisterForEvent do.
    IRequestHandler* handler = RequestHandlerOrGlobal(m_services.requestHandler);
    if (request->Execute(handler)) return true;
    Log("request dropped: " + request->Url);
    return false;
}

// ---- configuration and lifecycle ----

void RaceWeekendManager::SetConfigValues(const nlohmann::ordered_json& remoteConfig) {
    // Both values return to their defaults before anything is read, so a key that has vanished
    // from the configuration does not leave the previous value in force.
    m_maxRecommendedFeePercentage = k_maxRecommendedGPEntryFeePercentageDefaultValue;
    m_themeOverridesData = RaceWeekendThemeOverridesData::Empty();
    if (!remoteConfig.is_object()) return;
    const auto fee = remoteConfig.find(k_maxRecommendedGPEntryFeePercentageRemoteConfigKey);
    if (fee != remoteConfig.end() && fee->is_number()) {
        const double value = fee->get<double>();
        // Infinite, NaN and oversized numbers keep the default: 2e6 is refused, 12.5 is taken. The
        // bound works on the absolute value, so negative numbers down to -1e6 pass.
        if (std::isfinite(value) && std::fabs(value) <= 1e6) m_maxRecommendedFeePercentage = static_cast<float>(value);
    }
    const auto overrides = remoteConfig.find(k_gpThemeOverridesRemoteConfigKey);
    if (overrides == remoteConfig.end()) return;
    if (overrides->is_object()) {
        m_themeOverridesData = RaceWeekendThemeOverridesData::FromJson(*overrides);
    } else if (overrides->is_string()) {
        // The remote configuration may carry the object as its JSON text.
        m_themeOverridesData =
            RaceWeekendThemeOverridesData::FromJson(nlohmann::ordered_json::parse(overrides->get<std::string>(), nullptr, false));
    }
}

// Drops the event, player and leaderboard state. Configuration, analytics hooks, m_cachedState and
// a theme download under way are left as they are.
void RaceWeekendManager::Reset() {
    m_current.reset();
    m_currentPlayerData.reset();
    m_leaderboards.clear();
    m_pastPlayerData.clear();
    m_completed.clear();
    m_scheduled.clear();
    m_challengeCards.clear();
    m_refreshingPlayerData = false;
    m_isPlayerDataExpired = false;
}

// ---- periodic update ----

void RaceWeekendManager::Update(float deltaTime) {
    // The download's time limit is counted before the pass delay below, so it advances on every
    // call and not just on the calls that run a full pass.
    if (m_downloadPending) {
        m_downloadWaited += deltaTime;
        if (m_downloadWaited >= m_services.themeDownloadLimitSeconds) {
            FinishThemeDownload(m_downloadGeneration, "its time limit passed");
        }
    }
    m_updateDelay -= deltaTime;
    if (m_updateDelay > 0.0f) return;
    const bool loaded = m_services.isLoaded && m_services.isLoaded();
    // Adding the interval instead of assigning it keeps the overshoot, so passes do not drift.
    // With an interval of 1 s and a delay of -0.2, the next pass comes after 0.8 s. The check
    // below handles an overshoot longer than a whole interval.
    m_updateDelay += loaded ? k_updateInterval : k_bootUpdateInterval;
    // A long frame (or the first pass) must not leave a debt of passes behind.
    if (m_updateDelay < 0.0f) m_updateDelay = loaded ? k_updateInterval : k_bootUpdateInterval;

    const base::DateTime now = Now();
    // The old flag is kept so that a change in expiry can be announced even when the event's state
    // stays the same.
    const bool wasExpired = m_isPlayerDataExpired;
    m_isPlayerDataExpired = m_currentPlayerData && m_currentPlayerData->IsExpired(now);
    const ERaceWeekendState state = m_current ? m_current->GetState(now) : ERaceWeekendState::NoneRunning;
    if (m_current && state != m_cachedState) {
        // The cached state is written before the announcement, so each state is announced once and
        // a listener that looks at the manager finds it up to date.
        m_cachedState = state;
        CheckIfSchedulingRaceWeekendsHaveBecomeActive();
        TriggerRaceWeekendChanged();
    } else {
        // Reached with an unchanged state or with no current event. Whether there was one must be
        // noted first, because the next call may fill m_current.
        const bool hadCurrent = m_current != nullptr;
        CheckIfSchedulingRaceWeekendsHaveBecomeActive();
        if (!hadCurrent && m_current) {
            // An advertised event became current: announce it and its state now, not a pass later.
            m_cachedState = m_current->GetState(now);
            TriggerRaceWeekendChanged();
        } else if (m_isPlayerDataExpired != wasExpired) {
            // Expiry of the player's record can change what HasPlayerFailedPreviousRounds answers,
            // so listeners are told although the event state has not moved.
            TriggerRaceWeekendChanged();
        }
    }
    // One refresh at a time: while a request is out, no second one starts and completion is not
    // signalled.
    if (m_refreshingPlayerData) return;
    // Each pass takes one expired record. With three expired records, completion below waits until
    // none of them asks for a refresh any longer.
    if (GetFirstExpiredPlayerData()) {
        RefreshRaceWeekendPlayerData();
        return;
    }
    // Nothing is left to refresh. The signal repeats on every such pass until syncIsReady answers
    // true, and an unset hook counts as not ready, so listeners must tolerate repeated calls.
    if (!(m_services.syncIsReady && m_services.syncIsReady())) m_onRefreshCompleted.Invoke();
}

// The current event's record goes before past ones, so the running event is refreshed first.
// IsExpiredAndNeedsRefresh is asked here, not IsExpired, because a record whose refresh was just
// attempted must not be picked again at once.
std::shared_ptr<RaceWeekendPlayerData> RaceWeekendManager::GetFirstExpiredPlayerData() const {
    const base::DateTime now = Now();
    if (m_currentPlayerData && m_currentPlayerData->IsExpiredAndNeedsRefresh(now)) return m_currentPlayerData;
    for (const auto& [id, data] : m_pastPlayerData) {
        if (data && data->IsExpiredAndNeedsRefresh(now)) return data;
    }
    return nullptr;
}

void RaceWeekendManager::CheckIfSchedulingRaceWeekendsHaveBecomeActive() {
    // A current event is never displaced here; promotion waits until the slot is empty.
    if (m_current) return;
    const base::DateTime now = Now();
    // Among the events whose advertising has begun, the earliest wins. At 13:00, with
    // AdvertiseFrom at 10:00, 12:00 and 15:00, the 10:00 event is taken and the 12:00 one stays
    // scheduled. On a tie the first one met is kept.
    auto best = m_scheduled.end();
    for (auto it = m_scheduled.begin(); it != m_scheduled.end(); ++it) {
        if (it->second->AdvertiseFrom <= now && (best == m_scheduled.end() || it->second->AdvertiseFrom < best->second->AdvertiseFrom)) {
            best = it;
        }
    }
    if (best == m_scheduled.end()) return;
    // The pointer is copied out before the erase, which invalidates the iterator.
    m_current = best->second;
    m_scheduled.erase(best);
}

// ---- sync intake ----

void RaceWeekendManager::SetRaceWeekendDataFromServer(const SyncRecords<RaceWeekendDTO>& gpEvents) {
    // Keyed by address, so events that share a theme ask for each asset once.
    std::map<std::string, GPAssetType> addresses;
    // Completed and scheduled events are rebuilt from every sync, even when the record set is
    // null. m_current is not cleared: it stays until an event found running replaces it.
    m_completed.clear();
    m_scheduled.clear();
    const base::DateTime now = Now();
    auto clock = m_services.serverTime;
    if (gpEvents) {
        for (const auto& dto : *gpEvents) {
            if (!dto) continue;
            std::shared_ptr<RaceWeekendData> data;
            try {
                data = std::make_shared<RaceWeekendData>(*dto, clock);
            } catch (const base::Exception& e) {
                // One malformed event must not stop the others or the theme download.
                LogError("Refusing race weekend '" + base::TextOrEmpty(dto->id) + "': " + e.what());
                continue;
            }
            if (m_services.palette) {
                // Addresses are collected before the event is sorted by date, so the bundles of an
                // event that is then not kept are requested as well.
                for (const auto& [address, type] : m_services.palette->GetAddressesToLoadRequiredBundlesForTheme(data->ThemeName)) {
                    addresses[address] = type;
                }
            }
            // An event strictly inside its start and end dates becomes current at once, replacing
            // an event that had been promoted because of its advertising.
            if (data->StartDate < now && data->EndDate > now) {
                m_current = data;
            } else if (data->StartDate > now) {
                // A future event is kept when its advertising starts in less than 48 hours: 47
                // hours ahead is scheduled, exactly 48 is left out until a later sync brings it
                // nearer.
                if (data->AdvertiseFrom < now + base::TimeSpan::FromHours(48)) m_scheduled[data->RaceWeekendID] = data;
            } else {
                m_completed[data->RaceWeekendID] = data;
            }
        }
    }
    // Promotion comes before the theme overrides, because these apply to m_current. In the other
    // order an event promoted here would go without its banner and panel sprites.
    CheckIfSchedulingRaceWeekendsHaveBecomeActive();
    if (TryApplyRaceWeekendThemeOverrides()) {
        if (!m_activeThemeOverride.BannerSpriteAddress.empty()) addresses[m_activeThemeOverride.BannerSpriteAddress] = GPAssetType::Sprite;
        if (!m_activeThemeOverride.PanelSpriteAddress.empty()) addresses[m_activeThemeOverride.PanelSpriteAddress] = GPAssetType::Sprite;
    }
    // Called with an empty map too, since finishing a download is what sets m_bundlesReady.
    StartThemeDownload(std::move(addresses));
}

bool RaceWeekendManager::TryApplyRaceWeekendThemeOverrides() {
    // Gives false when there is no current event, no override data or no matching theme.
    // m_activeThemeOverride then keeps its earlier value, so check the result before reading it.
    if (!m_current || !m_themeOverridesData) return false;
    for (const RaceWeekendThemeOverrides& entry : m_themeOverridesData->ThemeOverrides) {
        // The first matching entry wins. An entry without a theme name is passed over, so it
        // cannot match an event whose theme name is empty too.
        if (!entry.ThemeName.empty() && entry.ThemeName == m_current->ThemeName) {
            RaceWeekendData::Builder(m_current).WithThemeOverrides(entry);
            m_activeThemeOverride = entry;
            return true;
        }
    }
    return false;
}

void RaceWeekendManager::StartThemeDownload(std::map<std::string, GPAssetType> addresses) {
    // Each start takes a new number that its callback carries. If a second sync starts download 2
    // while download 1 is running, the late answer of 1 no longer matches and is dropped.
    const uint64_t generation = ++m_downloadGeneration;
    // Addresses, pending flag and waiting time must be in place before the hook runs, because the
    // hook may answer from inside the call and FinishThemeDownload reads them.
    m_downloadAddresses = std::move(addresses);
    m_downloadPending = true;
    m_downloadWaited = 0.0f;
    if (!m_services.downloadThemeBundles) {
        FinishThemeDownload(generation, "there is nothing to download with");
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    m_services.downloadThemeBundles(m_downloadAddresses, [this, alive, generation](bool ok) {
        // Tested before this is used, since the download can outlast the manager.
        if (alive.expired()) return;
        FinishThemeDownload(generation, ok ? nullptr : "the download failed");
    });
}

void RaceWeekendManager::FinishThemeDownload(uint64_t generation, const char* why) {
    // The hook's answer, the time limit and the missing hook all end here, and the first to arrive
    // wins. After a timeout the real answer still has the right generation, but the download is no
    // longer pending, so assets are not preloaded twice.
    if (generation != m_downloadGeneration || !m_downloadPending) return;
    m_downloadPending = false;
    // A null reason means success. With a reason the step is just logged: preloading is still
    // attempted and the bundles still count as ready, so a failed download does not hold the game
    // up.
    if (why != nullptr) Log(std::string("Race weekend theme bundles: going on without them, ") + why);
    for (const auto& [address, type] : m_downloadAddresses) {
        if (type == GPAssetType::Sprite || type == GPAssetType::SceneObject) {
            if (m_services.preloadAsset) m_services.preloadAsset(address, type);
        } else {
            Log("Unable to preload asset required by race weekend - Unsupported type: " + std::to_string(static_cast<int32_t>(type)));
        }
    }
    m_bundlesReady = true;
}

void RaceWeekendManager::SetRaceWeekendPlayerDataFromServer(const SyncRecords<RaceWeekendPlayerDataDTO>& playerData) {
    // No player data in the sync leaves the stored records untouched.
    if (!playerData) return;
    const base::DateTime now = Now();
    for (const auto& dto : *playerData) {
        if (!dto) continue;
        auto data = std::make_shared<RaceWeekendPlayerData>(*dto, false, now);
        // Filing depends on m_current, so SetRaceWeekendDataFromServer must have run first.
        // Otherwise the running event's record lands among the past ones and no challenge cards
        // are built.
        if (m_current && data->RaceWeekendID == m_current->RaceWeekendID) {
            m_currentPlayerData = data;
            // Done after the record is stored, because the cards are looked up through the
            // player's tier in it.
            SetPlayerLoadoutChallengeCards();
        } else {
            m_pastPlayerData[data->RaceWeekendID] = data;
        }
    }
}

void RaceWeekendManager::UpdateRaceWeekendPlayerDataFromServer(const std::shared_ptr<RaceWeekendPlayerDataDTO>& dto,
                                                               bool wasFromRefresh) {
    // Unlike the sync intake, a reply may replace a record that is already known or belong to the
    // current event, but it cannot add an unknown past event. Such a record is logged and dropped.
    if (!dto) {
        LogError("Got a race weekend reply without player data.");
        return;
    }
    auto data = std::make_shared<RaceWeekendPlayerData>(*dto, wasFromRefresh, Now());
    if (m_current && data->RaceWeekendID == m_current->RaceWeekendID) {
        m_currentPlayerData = data;
        SetPlayerLoadoutChallengeCards();
    } else if (m_pastPlayerData.count(data->RaceWeekendID) != 0) {
        // The map gets a new object. Code still holding the old pointer keeps seeing the old
        // values, which is why a refresh compares against its own snapshot.
        m_pastPlayerData[data->RaceWeekendID] = data;
    } else if (!m_current) {
        LogError("Got new raceweekend player data (" + data->RaceWeekendID +
                 "), didn't recognise it, no current race weekendID. WHAT HAPPENED?");
    } else {
        LogError("Got new raceweekend player data (" + data->RaceWeekendID +
                 "), didn't recognise it, wasn't matching current race weekend id (" + m_current->RaceWeekendID +
                 ") or any historic player data. WHAT HAPPENED?");
    }
}

void RaceWeekendManager::SetPlayerLoadoutChallengeCards() {
    // Cleared first, so each early return below leaves an empty set rather than the cards of an
    // earlier round or tier.
    m_challengeCards.clear();
    if (!m_current || !m_currentPlayerData) return;
    const RaceWeekendRound* round = m_current->GetCurrentRound(Now());
    if (round == nullptr) return;
    const auto tier = GetCurrentPlayerDifficultyTier(*m_current);
    if (!tier) return;
    const auto challenge = tier->TryGetLoadoutChallengeForRound(round->RoundType);
    if (!challenge) return;
    // The first reward stands for the bonus on every card; a challenge without rewards passes a
    // null bonus.
    const std::shared_ptr<RewardData> bonus = challenge->Rewards.empty() ? nullptr : challenge->Rewards.front();
    const int32_t index = static_cast<int32_t>(m_currentPlayerData->DifficultyTierIndex);
    for (const LoadoutChallengeRequirement& r : challenge->Requirements) {
        // A card named twice keeps its first requirement.
        const bool added =
            m_challengeCards.emplace(r.CardId, LoadoutChallengeCardInfo(r, bonus, index, challenge->StatsBonusReward)).second;
        if (!added) LogError("Loadout challenge of race weekend " + m_current->RaceWeekendID + " names card " + r.CardId + " twice.");
    }
}

// ---- queries ----

bool RaceWeekendManager::IsRaceWeekendActive() const {
    // The window includes the start and excludes the end. An event that is current merely because
    // it is being advertised gives false.
    if (!m_current) return false;
    const base::DateTime now = Now();
    return m_current->StartDate <= now && now < m_current->EndDate;
}

std::vector<std::string> RaceWeekendManager::BuffedCardsGuids() const {
    return m_current ? m_current->BuffedCardsGuids : std::vector<std::string>{};
}

// The tier comes from the player's own record for that event, current or past. Without a record
// there is no tier, and callers must handle null.
std::shared_ptr<RaceWeekendDifficultyTier> RaceWeekendManager::GetCurrentPlayerDifficultyTier(const RaceWeekendData& data) const {
    const auto player = GetPlayerDataFromRaceWeekendID(data.RaceWeekendID);
    if (!player) return nullptr;
    return data.GetTierAt(static_cast<int32_t>(player->DifficultyTierIndex), [this](const std::string& m) { LogError(m); });
}

std::shared_ptr<RaceWeekendLoadoutChallenge> RaceWeekendManager::TryGetPlayerLoadoutChallenge() const {
    // Worked out anew on each call, because the round follows the clock. Null when any link is
    // absent: record, event, round, tier or a challenge for that round type.
    if (!m_currentPlayerData || !m_current) return nullptr;
    const RaceWeekendRound* round = m_current->GetCurrentRound(Now());
    if (round == nullptr) return nullptr;
    const auto tier = GetCurrentPlayerDifficultyTier(*m_current);
    return tier ? tier->TryGetLoadoutChallengeForRound(round->RoundType) : nullptr;
}

bool RaceWeekendManager::IsCurrentPlayerDataExpired() const {
    // Asks the clock directly, while m_isPlayerDataExpired is as old as the last update pass.
    return m_currentPlayerData && m_currentPlayerData->IsExpired(Now());
}

std::shared_ptr<RaceWeekendData> RaceWeekendManager::GetRaceWeekendDataByID(const std::string& id) const {
    // Searches the current and completed events but not the scheduled ones, so a merely scheduled
    // event gives null here.
    if (m_current && m_current->RaceWeekendID == id) return m_current;
    const auto it = m_completed.find(id);
    return it != m_completed.end() ? it->second : nullptr;
}

std::shared_ptr<RaceWeekendPlayerData> RaceWeekendManager::GetPlayerDataFromRaceWeekendID(const std::string& id) const {
    // An empty id is refused before the lookups, so it cannot match a record whose own id is
    // empty.
    if (id.empty()) return nullptr;
    if (m_currentPlayerData && m_currentPlayerData->RaceWeekendID == id) return m_currentPlayerData;
    const auto it = m_pastPlayerData.find(id);
    return it != m_pastPlayerData.end() ? it->second : nullptr;
}

bool RaceWeekendManager::HasPlayerFailedPreviousRounds() const {
    if (!m_current) return false;
    const base::DateTime now = Now();
    const bool registered = m_currentPlayerData && m_currentPlayerData->IsRegistered();
    const int32_t s = static_cast<int32_t>(m_current->GetState(now));
    // Unregistered or Finished counts as failed. A player at or below the bound counts as failed
    // only while the record is fresh: an expired one may still be replaced by a promotion. At
    // state 10 a fresh record in InOpening gives true, the same record once expired gives false.
    auto failedBelow = [&](PlayerDataState bound) {
        if (!registered) return true;
        const PlayerDataState p = m_currentPlayerData->PlayerState;
        return p == PlayerDataState::Finished ||
               (static_cast<int32_t>(p) <= static_cast<int32_t>(bound) && !m_currentPlayerData->IsExpired(now));
    };
    // State 7 lies after the round with index 2 and before the one with index 3, as the timers in
    // GetGameModePanelData show. Here just the missing registration counts; lower states give
    // false.
    if (s == 7) return !registered;
    if (s == 8 || s == 9) return failedBelow(PlayerDataState::InQualifying);
    if (s >= 10) return failedBelow(PlayerDataState::InOpening);
    return false;
}

bool RaceWeekendManager::HasCompletedAllRaces() const {
    if (!m_currentPlayerData || !m_current) return false;
    const RaceWeekendRound* round = m_current->GetCurrentRound(Now());
    // Compares with the round running now, so the answer can turn false again when the next round
    // starts.
    return round && static_cast<int32_t>(m_currentPlayerData->RaceProgress.size()) >= round->NumberOfRaces;
}

RaceWeekendManager::GameModePanelData RaceWeekendManager::GetGameModePanelData() const {
    GameModePanelData out;
    if (!m_current) return out;
    const base::DateTime now = Now();
    const ERaceWeekendState state = m_current->GetState(now);
    const int32_t s = static_cast<int32_t>(state);
    // A missing record is treated as InQualifying, the state in which none of the numeric tests
    // below holds.
    const int32_t p = static_cast<int32_t>(m_currentPlayerData ? m_currentPlayerData->PlayerState : PlayerDataState::InQualifying);
    const bool registered = m_currentPlayerData && m_currentPlayerData->IsRegistered();
    // Scores replace the enter button once the player is out, or is further on than the round
    // being run: past state value 0 during event states 2 to 7, past 1 during 8 and 9.
    if (HasPlayerFailedPreviousRounds() || (s >= 2 && s <= 7 && p > 0) || ((s == 8 || s == 9) && p > 1)) {
        out.ButtonText = RaceWeekendLocKey::RACE_WEEKEND_VIEW_SCORES;
    } else {
        out.ButtonText = registered ? RaceWeekendLocKey::RACE_WEEKEND_ENTER : RaceWeekendLocKey::RACE_WEEKEND_PREVIEW_EVENT;
    }
    if (s == 1) {
        out.TimerText = RaceWeekendLocKey::RACE_WEEKEND_START_NOTICE;
        out.TimerDate = m_current->GetRound(ERaceWeekendRoundType::QualifyingRound1)->StartDate;
    } else if (s >= 2 && s <= 10 && s % 2 == 0) {
        // Even states are running rounds, counted from 2. State 8 gives (8 - 2) / 2 = 3, so the
        // timer shows the client end date of round 3.
        out.TimerText = RaceWeekendLocKey::RACE_WEEKEND_END_COUNTDOWN;
        const RaceWeekendRound* r = m_current->GetRound(static_cast<ERaceWeekendRoundType>((s - 2) / 2));
        out.TimerDate = r ? r->ClientEndDate : base::DateTime::MinValue;
    } else if (s >= 3 && s <= 9) {
        // Even numbers were taken by the branch above, so these are the odd gaps between rounds.
        // State 5 gives (5 - 3) / 2 + 1 = 2, and the timer counts to the start of round 2.
        out.TimerText = RaceWeekendLocKey::GP_NEXT_ROUND_IN;
        const RaceWeekendRound* r = m_current->GetRound(static_cast<ERaceWeekendRoundType>((s - 3) / 2 + 1));
        out.TimerDate = r ? r->StartDate : base::DateTime::MinValue;
    } else if (s == 11 || s == 12) {
        out.TimerText = RaceWeekendLocKey::RACE_WEEKEND_COMPLETED;
        // Overrides the choice made above: once the event is over even an unregistered player gets
        // the scores button.
        out.ButtonText = RaceWeekendLocKey::RACE_WEEKEND_VIEW_SCORES;
    } else {
        out.ButtonText = RaceWeekendLocKey::None;
    }
    out.State = state;
    return out;
}

std::string RaceWeekendManager::GetRaceWeekendEventTypeAnalyticsString(const RaceWeekendData* data) const {
    // The result is also the prefix of currency reasons. Without a palette "GP" becomes
    // "GPRegistrationFee" or "GPResults", so a change here changes those reasons too.
    if (data == nullptr) return "None";
    return m_services.palette ? m_services.palette->GetEventTypeAnalyticsString(data->ThemeName) : std::string("GP");
}

std::string RaceWeekendManager::GetTeamEventForRaceWeekend(const RaceWeekendData* data) const {
    if (data == nullptr || !m_services.palette) return std::string();
    return m_services.palette->GetTeamEventForTheme(data->ThemeName);
}

std::string RaceWeekendManager::GetRaceWeekendPreviousRoundAnalyticsString(const RaceWeekendPlayerData& playerData,
                                                                           PlayerDataState state) {
    switch (state) {
        case PlayerDataState::InOpening: {
            ERaceWeekendRoundType round;
            // More than one qualifying round can lead to the opening round, so the record has to
            // tell which was entered last. round is read only when the call succeeds.
            return playerData.TryGetLastEnteredQualifyingRound(round) ? RoundTypeName(round) : "";
        }
        case PlayerDataState::InAllOut: return "OpeningRound";
        case PlayerDataState::Finished: return "AllOutRound";
        default: return "";
    }
}

std::string RaceWeekendManager::GetRaceWeekendEndStateAnalyticsString(ERaceWeekendRoundType lastEnteredRound, PlayerDataState state) {
    switch (state) {
        case PlayerDataState::InOpening:
        case PlayerDataState::InAllOut: return "Promoted";
        // Finished alone does not tell how far the player came: with the all-out round entered
        // last it is a finish, with an earlier round an elimination.
        case PlayerDataState::Finished: return lastEnteredRound == ERaceWeekendRoundType::AllOutRound ? "Finished" : "Eliminated";
        case PlayerDataState::InQualifying: return "DidNotQualify";
        default: return "Invalid";
    }
}

void RaceWeekendManager::RaceWeekendRaceCompleted(bool wonRace) {
    if (m_analytics.finishedRaceWeekendRace) {
        // Missing scores and a missing tier count as 0, so the race is still reported.
        const int32_t points = m_services.playerTeamRaceScore ? m_services.playerTeamRaceScore().value_or(0) : 0;
        const auto tier = m_current ? GetCurrentPlayerDifficultyTier(*m_current) : nullptr;
        const int32_t fee = tier ? tier->PricePerRace : 0;
        // Kept for FireRaceWeekendRaceCompletedLoadoutChallengeAnalytics, which must run after
        // this method and uses the payload once.
        m_lastFinishedRacePayload = m_analytics.finishedRaceWeekendRace(points, fee, wonRace);
    }
    Save* save = CurrentSave();
    if (!m_current || save == nullptr) return;
    // The count belongs to one event. After three races in event A, the first race in event B
    // resets it to 0 and then stores 1 together with B's id.
    if (m_current->RaceWeekendID != save->m_lastRaceWeekendId) save->m_raceWeekendRaceCount = 0;
    save->m_raceWeekendRaceCount += 1;
    save->m_lastRaceWeekendId = m_current->RaceWeekendID;
    if (m_services.writeSave) m_services.writeSave();
}

void RaceWeekendManager::OnLoadoutChanged() {
    const auto challenge = TryGetPlayerLoadoutChallenge();
    // Without a challenge the changes counted so far mean nothing, so the count goes too and
    // cannot leak into the next round's report.
    if (!challenge) {
        m_isPassingLoadoutChallenge = false;
        m_loadoutChallengeAnalytics.ClearLoadoutChangeCount();
        return;
    }
    const std::optional<TeamLoadoutData> loadout = m_services.activeTeamLoadout ? m_services.activeTeamLoadout() : std::nullopt;
    std::vector<LoadoutCard> cards;
    if (loadout) {
        for (const CardIdentifier& card : loadout->ToCardIdentifierArray()) {
            // A card without a Guid is left out, so the challenge is judged on the filled slots.
            // With no active loadout at all it is judged on an empty list.
            if (!card.Guid.empty()) cards.push_back({card.Guid, card.Level});
        }
    }
    std::vector<std::string> met;
    // The check also fills met with the conditions that hold, so their number is known even when
    // the challenge as a whole is not passed.
    m_isPassingLoadoutChallenge = challenge->IsLoadoutValidForChallenge(cards, met);
    if (loadout) m_loadoutChallengeAnalytics.UpdateLoadoutChangeCount(*loadout);
    m_loadoutChallengeAnalytics.NumberOfLoadoutChallengeConditionsMetForRace = static_cast<int32_t>(met.size());
}

void RaceWeekendManager::FireRaceWeekendRaceCompletedLoadoutChallengeAnalytics(
    const std::vector<std::shared_ptr<RewardData>>& loadoutChallengeRewards, bool playerEarnedLoadoutChallengeBonus) {
    const std::optional<std::pair<int32_t, int32_t>> scores =
        m_services.playerAndRivalRaceScore ? m_services.playerAndRivalRaceScore() : std::nullopt;
    // This return and the next one leave m_lastFinishedRacePayload as it is; it is cleared at the
    // end of the method.
    if (!scores) {
        LogError("Can't send RaceWeekendRaceCompletedLoadoutChallengeAnalytics analytics because Game.Race is null!");
        return;
    }
    if (!m_lastFinishedRacePayload.has_value()) {
        LogError("Can't send RaceWeekendRaceCompletedLoadoutChallengeAnalytics analytics because cached race analytics is null!");
        return;
    }
    int32_t challengePoints = 0;
    if (playerEarnedLoadoutChallengeBonus) {
        for (const std::shared_ptr<RewardData>& reward : loadoutChallengeRewards) {
            // The amount is assigned and not added up, so with several race point rewards the last
            // one counts. Null rewards are skipped.
            if (reward != nullptr && reward->RewardType == RewardData::Type::RacePoints) challengePoints = static_cast<int32_t>(reward->Amount);
        }
    }
    if (m_analytics.finishedRaceWeekendRaceWithLoadoutChallenge) {
        // The race score goes out both with and without the bonus: a score of 120 and a bonus of
        // 10 give 130, 10 and 120, followed by the rival's score.
        m_analytics.finishedRaceWeekendRaceWithLoadoutChallenge(m_loadoutChallengeAnalytics.NumberOfLoadoutChallengeConditionsMetForRace,
                                                                playerEarnedLoadoutChallengeBonus, challengePoints + scores->first,
                                                                challengePoints, scores->first, scores->second, m_lastFinishedRacePayload);
    }
    // Cleared even without a hook, so one finished race cannot be reported twice.
    m_lastFinishedRacePayload.reset();
}

void RaceWeekendManager::OnSavedLoadoutsLoaded() {
    const std::optional<TeamLoadoutData> loadout = m_services.activeTeamLoadout ? m_services.activeTeamLoadout() : std::nullopt;
    // Gives the change counter the loaded loadout as its starting point.
    if (loadout) m_loadoutChallengeAnalytics.SetLastPlayerLoadout(*loadout);
}

void RaceWeekendManager::FirePreRaceLoadoutEditedAnalytics() {
    // Reported before the count is cleared; the next race then counts from zero.
    if (m_analytics.preRaceLoadoutEdited) m_analytics.preRaceLoadoutEdited(m_loadoutChallengeAnalytics.NumberOfLoadoutChangesForRace());
    m_loadoutChallengeAnalytics.ClearLoadoutChangeCount();
}

void RaceWeekendManager::FirePreRaceScreenClickAnalytics() {
    if (m_analytics.preRaceScreenOpened) m_analytics.preRaceScreenOpened();
}

// ---- requests ----

void RaceWeekendManager::RegisterForEvent(int32_t difficultyTierIndex, std::function<void(bool registered)> successCallback) {
    // The callback sits behind a shared pointer, so the copies of answer held by the success path,
    // the failure path and the unsent path all refer to one function object.
    auto done = std::make_shared<std::function<void(bool)>>(std::move(successCallback));
    auto answer = [done](bool registered) {
        if (*done) (*done)(registered);
    };
    if (!m_current) {
        LogError("RegisterForEvent without a current race weekend.");
        answer(false);
        return;
    }
    Payload payload = Payload::object();
    payload["eventId"] = m_current->RaceWeekendID;
    payload["tier"] = difficultyTierIndex;
    const std::string reason = GetRaceWeekendEventTypeAnalyticsString(m_current.get()) + "RegistrationFee";
    auto context = ChangeContext::Builder().WithCurrencyIncreaseReason(reason).WithCurrencyDecreaseReason(reason).Build();
    std::weak_ptr<bool> alive = m_alive;
    auto request = Request<RaceWeekendResponse>::Builder(EndPoints::k_grandPrixRegister)
                       .WithPayload(std::move(payload))
                       .WithChangeContext(context)
                       .WithSuccessCallback([this, alive, answer, difficultyTierIndex](const std::shared_ptr<RaceWeekendResponse>& reply) {
                           if (alive.expired()) return;
                           if (reply) {
                               // The player record goes in before the board, because
                               // ParseLeaderboardData copies the player's scores only into a
                               // current record with the same bucket.
                               UpdateRaceWeekendPlayerDataFromServer(reply->gpEventPlayerData, false);
                               ParseLeaderboardData(reply->gpLeaderboardEntries);
                           }
                           // Judged by the stored record and not by the arrival of a reply: a
                           // reply whose record was refused leaves the answer false.
                           const bool registered = m_currentPlayerData && m_currentPlayerData->IsRegistered();
                           if (registered) ReportEntered(difficultyTierIndex);
                           answer(registered);
                       })
                       .WithFailureCallback([this, alive, answer](int32_t status, const std::string& message) {
                           if (alive.expired()) return;
                           // The join popup waits on this answer whatever the status.
                           LogError("RegisterForEvent Error " + std::to_string(status) + ": " + message);
                           answer(false);
                       })
                       .Build();
    // A request that was not taken must be answered here, or the join popup would keep waiting.
    if (!Send(request)) answer(false);
}

void RaceWeekendManager::SetAnalyticsHooks(AnalyticsHooks hooks) {
    // Copied out before the hooks are moved away. An empty hook leaves the one already in
    // m_services in place.
    if (hooks.completedRaceWeekendEvent) m_services.completedRaceWeekendEvent = hooks.completedRaceWeekendEvent;
    m_analytics = std::move(hooks);
}

// The entry report of an accepted registration; nothing without the player's tier.
void RaceWeekendManager::ReportEntered(int32_t difficultyTierIndex) const {
    if (!m_analytics.enteredRaceWeekend || !m_current) return;
    const auto tier = GetCurrentPlayerDifficultyTier(*m_current);
    if (!tier) return;
    const int32_t best = m_analytics.bestPossibleLoadoutPower ? m_analytics.bestPossibleLoadoutPower() : 0;
    // Without its hook each figure is 0. The last argument says whether the best loadout falls
    // short: 90 against a recommended 100 gives true, 0 against 0 gives false.
    const int32_t recommended = m_analytics.recommendedTeamScore ? m_analytics.recommendedTeamScore(difficultyTierIndex) : 0;
    m_analytics.enteredRaceWeekend(tier->EntryFee, best, best < recommended);
}

void RaceWeekendManager::RefreshRaceWeekendPlayerData() {
    if (m_refreshingPlayerData) return;
    // From here on every way out has to clear this flag, in the callbacks as well, because Update
    // starts no refresh while it is set.
    m_refreshingPlayerData = true;
    const std::shared_ptr<RaceWeekendPlayerData> expired = GetFirstExpiredPlayerData();
    if (!expired) {
        m_refreshingPlayerData = false;
        return;
    }
    const base::DateTime now = Now();
    // The attempt is stamped: whatever its answer, this record is not asked for again within
    // 30 s, so boot passes after one round trip per record and a failing server is not polled.
    expired->LastRefreshed = now;
    const std::string id = expired->RaceWeekendID;
    const std::shared_ptr<RaceWeekendData> event = GetRaceWeekendDataByID(id);
    // The event supplies the analytics reason and is stored with the results, so nothing is sent
    // without it. The record was stamped above, so it does not block other expired records on the
    // next pass.
    if (!event) {
        m_refreshingPlayerData = false;
        LogError("Expected to refresh race weekend player data, but did not receive data for the raceweekend with ID: " + id);
        return;
    }
    Payload payload = Payload::object();
    payload["eventId"] = id;
    const std::string reason = GetRaceWeekendEventTypeAnalyticsString(event.get()) + "Results";
    std::weak_ptr<bool> alive = m_alive;
    // Copied by value: the reply replaces the stored record, and OnResultsRefreshReply needs the
    // old state and bucket to see what changed.
    const RaceWeekendPlayerData snapshot = *expired;
    auto fail = [this, alive, id](int32_t status, const std::string& message) {
        if (alive.expired()) return;
        OnRefreshFailed(id, status, message);
    };
    bool sent = false;
    // A player who is already Finished has no round result to come, so this request just updates
    // the record. The other branch asks the same endpoint for results, with rewards, medal and
    // leaderboard.
    if (expired->PlayerState == PlayerDataState::Finished) {
        auto context = ChangeContext::Builder().WithCurrencyIncreaseReason(reason).WithCurrencyDecreaseReason(reason).Build();
        sent = Send(Request<RaceWeekendResponse>::Builder(EndPoints::k_RefreshPlayerEndpoint)
                        .WithPayload(std::move(payload))
                        .WithMaxRetries(1)
                        .WithChangeContext(context)
                        .WithSuccessCallback([this, alive](const std::shared_ptr<RaceWeekendResponse>& reply) {
                            if (alive.expired()) return;
                            // The true marks the record as coming from a refresh; registration
                            // passes false.
                            if (reply) UpdateRaceWeekendPlayerDataFromServer(reply->gpEventPlayerData, true);
                            m_refreshingPlayerData = false;
                        })
                        .WithFailureCallback(fail)
                        .Build());
    } else {
        auto context = ChangeContext::Builder()
                           .WithCurrencyIncreaseReason(reason)
                           .WithCurrencyDecreaseReason(reason)
                           .WithRewardSource("GPResults")
                           .Build();
        sent = Send(Request<RaceWeekendResultsResponse>::Builder(EndPoints::k_RefreshPlayerEndpoint)
                        .WithPayload(std::move(payload))
                        .WithMaxRetries(1)
                        .WithQuietRequest(false)
                        .WithChangeContext(context)
                        .WithSuccessCallback([this, alive, snapshot, event](const std::shared_ptr<RaceWeekendResultsResponse>& reply) {
                            if (alive.expired()) return;
                            if (reply) OnResultsRefreshReply(snapshot, event, *reply);
                            m_refreshingPlayerData = false;
                        })
                        .WithFailureCallback(fail)
                        .Build());
    }
    // Neither callback can be relied on for a request that was not taken, so the flag is released
    // here and later passes can go on.
    if (!sent) m_refreshingPlayerData = false;
}

void RaceWeekendManager::OnResultsRefreshReply(const RaceWeekendPlayerData& expired, const std::shared_ptr<RaceWeekendData>& event,
                                               const RaceWeekendResultsResponse& reply) {
    UpdateRaceWeekendPlayerDataFromServer(reply.gpEventPlayerData, true);
    // Read back from the store, so it is null when the update refused the record. Leaderboard and
    // medal are handled before that is checked and are kept either way.
    const std::shared_ptr<RaceWeekendPlayerData> fresh = GetPlayerDataFromRaceWeekendID(expired.RaceWeekendID);
    ParseLeaderboardData(reply.gpLeaderboardEntries);
    if (reply.medal && m_services.addPlayerMedal) m_services.addPlayerMedal(*reply.medal);
    if (!fresh) return;
    const bool stateChanged = expired.PlayerState != fresh->PlayerState;
    const int32_t lastEntered = expired.GetLastEnteredRound();
    // A player who stays in qualifying but moves to another bucket has finished a round too. This
    // counts after rounds 0 and 1: last entered round 0 with bucket A turning into B gives a
    // result, last entered round 2 does not.
    const bool movedQualifying = fresh->PlayerState == PlayerDataState::InQualifying &&
                                 expired.GetCurrentBucketID() != fresh->GetCurrentBucketID() &&
                                 (lastEntered == 0 || lastEntered == 1);
    const bool rewards = reply.rewards && !reply.rewards->empty();
    // A refresh that changed nothing worth showing ends here, so no empty results screen is
    // queued.
    if (!(stateChanged || movedQualifying || rewards)) return;
    RaceWeekendResultsData::Reporting reporting;
    reporting.logError = [this](const std::string& m) { LogError(m); };
    reporting.cardName = m_services.cardName;
    const RaceWeekendResultsData results(*fresh, reply, reporting);
    // The event is stored beside its results, because a later sync may no longer contain it and
    // the results screen needs it. LoadCachedRaceweekendRewards reads it back.
    if (Save* save = CurrentSave()) {
        save->AddNewRaceWeekendResultsToCache(base::JsonText::FromTrustedText(event->ToJson().dump()),
                                              base::JsonText::FromTrustedText(results.ToJson().dump()));
    } else {
        LogError("Race weekend results for " + expired.RaceWeekendID + " arrived without a save; they cannot be kept.");
    }
    Route(Code(QZEventCode::RaceWeekendRewardWaiting));
}

void RaceWeekendManager::OnRefreshFailed(const std::string& raceWeekendID, int32_t status, const std::string& message) {
    if (status == 400) {
        // The server refuses this record only: the others (the running event's above all) stay.
        if (m_currentPlayerData && m_currentPlayerData->RaceWeekendID == raceWeekendID) {
            m_currentPlayerData.reset();
            // The challenge cards were built from the record just dropped, so they go with it.
            m_challengeCards.clear();
        } else {
            m_pastPlayerData.erase(raceWeekendID);
        }
    }
    // For statuses other than 400 the record stays, and a later pass can try it again once its
    // stamp is old enough.
    m_refreshingPlayerData = false;
    LogError("CheckUnclaimedRewards Error " + std::to_string(status) + ": " + message);
}

void RaceWeekendManager::RequestLeaderboardByBucket(const std::string& raceweekendID, const std::string& bucketID,
                                                    bool shouldTriggerDataChanged, std::function<void(bool)> successAction) {
    auto answer = [successAction](bool ok) {
        if (successAction) successAction(ok);
    };
    // Flags the results in the save as lacking a board. Used for a bucket that cannot be requested
    // and for a failed reply, not for a request that was never taken.
    auto failing = [this, raceweekendID] {
        if (Save* save = CurrentSave()) save->MarkRaceWeekendResultsAsFailingLeaderboard(raceweekendID);
    };
    if (bucketID.empty() || IsEmptyBucket(bucketID)) {
        LogError("Unable to request leaderboard for RaceWeekendID: " + raceweekendID + ", bucketID: " + bucketID);
        failing();
        answer(false);
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    const bool sent =
        Send(Request<RaceWeekendResponse>::Builder(FormatPath(EndPoints::k_RefreshLeaderboardEndpoint, raceweekendID, bucketID))
                 .WithSuccessCallback([this, alive, shouldTriggerDataChanged, answer](const std::shared_ptr<RaceWeekendResponse>& reply) {
                     if (alive.expired()) return;
                     if (reply) ParseLeaderboardData(reply->gpLeaderboardEntries);
                     if (shouldTriggerDataChanged) TriggerRaceWeekendChanged();
                     // True means that the request succeeded, not that a board is stored: an empty
                     // reply changes nothing. Callers that need the board must look it up.
                     answer(true);
                 })
                 .WithFailureCallback([this, alive, raceweekendID, bucketID, failing, answer](int32_t, const std::string&) {
                     if (alive.expired()) return;
                     LogError("Failed to request leaderboard for RaceWeekendID: " + raceweekendID + ", bucketID: " + bucketID);
                     failing();
                     answer(false);
                 })
                 .Build());
    if (!sent) answer(false);
}

void RaceWeekendManager::RequestPrizeDefinitions(const std::string& raceweekendID,
                                                 const std::shared_ptr<RaceWeekendDifficultyTier>& tier) {
    if (!tier) return;
    std::weak_ptr<bool> alive = m_alive;
    Send(Request<RaceWeekendPrizeDefinitionsResponse>::Builder(
             FormatPath(EndPoints::k_RequestPrizeDefinitions, raceweekendID, tier->DifficultyIndex))
             .WithSuccessCallback([this, alive, raceweekendID, tier](const std::shared_ptr<RaceWeekendPrizeDefinitionsResponse>& reply) {
                 if (alive.expired() || !reply) return;
                 // The prizes go into the tier object the caller passed, which the callback keeps
                 // alive until the reply comes.
                 ParsePrizeTierResponse(raceweekendID, tier, reply->prizeTiers);
             })
             .Build());
}

void RaceWeekendManager::RequestPastScoresForUser(
    const std::string& raceWeekendID, const RaceWeekendLeaderboardEntry* user,
    std::function<void(std::map<ERaceWeekendRoundType, RaceWeekendHistoricalScoreData>)> callback) {
    if (user == nullptr) {
        // Answered at once with an empty map, before this method returns.
        if (callback) callback({});
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    Send(Request<RaceWeekendPastScoresResponse>::Builder(
             FormatPath(EndPoints::k_RequestPastScoresEndpoint, raceWeekendID, user->Region, user->QuarnID))
             .WithSuccessCallback([alive, callback](const std::shared_ptr<RaceWeekendPastScoresResponse>& reply) {
                 if (alive.expired()) return;
                 std::map<ERaceWeekendRoundType, RaceWeekendHistoricalScoreData> scores;
                 if (reply && reply->scoreHistory) {
                     // The place in the history is the round's number, limited to 0 to 4. Null
                     // places are skipped without shifting the rest: a score, a null and a score
                     // give rounds 0 and 2.
                     for (size_t k = 0; k < reply->scoreHistory->size() && k <= 4; ++k) {
                         if ((*reply->scoreHistory)[k]) {
                             scores[static_cast<ERaceWeekendRoundType>(k)] = RaceWeekendHistoricalScoreData(*(*reply->scoreHistory)[k]);
                         }
                     }
                 }
                 if (callback) callback(std::move(scores));
             })
             .Build());
}

// ---- leaderboards ----

void RaceWeekendManager::ParseLeaderboardData(const base::WireRecordArray<RaceWeekendLeaderboardEntryDTO>& dtos) {
    // An empty reply, or one with nothing but null rows, leaves the stored board as it was.
    if (!dtos || dtos->empty()) return;
    const std::string playerId = PlayerId();
    std::vector<RaceWeekendLeaderboardEntry> entries;
    entries.reserve(dtos->size());
    for (const auto& dto : *dtos) {
        if (dto) entries.emplace_back(*dto, playerId);
    }
    if (entries.empty()) return;
    // The reply is taken to be one bucket, named by its first row. Read before sorting, while that
    // row is still in front.
    const std::string bucket = entries.front().BucketId;
    m_leaderboards.erase(bucket);
    SortLeaderboard(entries);
    std::optional<std::vector<int64_t>> playerScores;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].IsPlayer) continue;
        playerScores = entries[i].RaceScores;
        // i counts from 0 in the sorted board, so the tenth row still arms the prompt and the
        // eleventh does not.
        if (i <= 9 && m_services.armRatingPrompt) m_services.armRatingPrompt();
    }
    m_leaderboards[bucket] = std::move(entries);
    // The scores were copied above because the rows have been moved into the map. Just the board
    // of the player's current bucket updates the record; boards of past rounds leave it alone.
    if (playerScores && m_currentPlayerData && m_currentPlayerData->GetCurrentBucketID() == bucket) {
        m_currentPlayerData->SetRaceScores(*playerScores);
        // Has to follow the storing of the board, which it looks up again.
        TryFireGpCompleted();
    }
}

std::vector<RaceWeekendLeaderboardEntry>& RaceWeekendManager::SortLeaderboard(std::vector<RaceWeekendLeaderboardEntry>& entries) const {
    // Stable, so rows with the same server position keep the order in which they arrived.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return RaceWeekendLeaderboardEntryComparer::Compare(a, b) < 0;
    });
    // Equal positions share a rank and the next rank follows without a gap: positions 1, 1, 2, 5
    // become ranks 1, 1, 2, 3.
    int32_t rank = 1;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) {
            const int32_t order = RaceWeekendLeaderboardEntryComparer::Compare(entries[i - 1], entries[i]);
            if (order < 0) {
                ++rank;
            } else if (order > 0) {
                LogError("Leaderboard sorting is incorrect, next player in leaderboard should be above this entry");
            }
        }
        entries[i].Rank = rank;
    }
    return entries;
}

const std::vector<RaceWeekendLeaderboardEntry>* RaceWeekendManager::GetLeaderboard(const std::string& bucketID) const {
    // The pointer leads into the stored map. It must not be kept across a new reply for the same
    // bucket or a Reset, since both destroy the rows.
    const auto it = m_leaderboards.find(bucketID);
    return it != m_leaderboards.end() ? &it->second : nullptr;
}

int32_t RaceWeekendManager::GetPlayerPositionInLeaderboard(const std::string& bucketID) const {
    const auto* board = GetLeaderboard(bucketID);
    if (board == nullptr) return -1;
    const std::string playerId = PlayerId();
    for (size_t i = 0; i < board->size(); ++i) {
        // This is the row's index from 0, not its Rank: with ranks 1, 1, 2 the third row gives 2.
        if ((*board)[i].QuarnID == playerId) return static_cast<int32_t>(i);
    }
    return -1;
}

bool RaceWeekendManager::TryGetPlayerLeaderboardDetails(const std::string& bucketID, RaceWeekendLeaderboardEntry& entry) const {
    const int32_t position = GetPlayerPositionInLeaderboard(bucketID);
    if (position < 0) {
        // entry is filled in both cases. The false result is what tells the caller that the row is
        // made up.
        entry = RaceWeekendLeaderboardEntry::MakePlaceholder(m_services.random);
        return false;
    }
    // A position of 0 or more proves that the board exists, so the lookup needs no null check.
    entry = (*GetLeaderboard(bucketID))[static_cast<size_t>(position)];
    return true;
}

int32_t RaceWeekendManager::CalculatePromotionThreshold(const std::vector<RaceWeekendLeaderboardEntry>& scores) {
    if (scores.empty()) return 0;
    // Five rows give (5 + 1) / 2 = 3. As ties share a rank, more rows than the line can count:
    // ranks 1, 2, 3, 3, 4 give 4 if all have raced. Rows without a race are left out.
    const int32_t line = static_cast<int32_t>((scores.size() + 1) / 2);  // ceiling of n * 0.5
    return static_cast<int32_t>(std::count_if(scores.begin(), scores.end(), [line](const RaceWeekendLeaderboardEntry& e) {
        return e.Rank <= line && e.NumRoundRacesPlayed() > 0;
    }));
}

void RaceWeekendManager::TryFireGpCompleted() {
    Save* save = CurrentSave();
    if (!m_current || !m_currentPlayerData || save == nullptr) return;
    // The id in the save makes this fire once per event, also after a restart, although each new
    // leaderboard calls it.
    if (save->m_lastRaceWeekendCompletedId == m_current->RaceWeekendID) return;
    const RaceWeekendRound* round = m_current->TryGetRoundToDisplay();
    if (round == nullptr || round->RoundType != ERaceWeekendRoundType::AllOutRound) return;
    const auto* board = GetLeaderboard(m_currentPlayerData->GetBucketID(ERaceWeekendRoundType::AllOutRound));
    if (board == nullptr) return;
    const std::string playerId = PlayerId();
    const auto it = std::find_if(board->begin(), board->end(), [&playerId](const auto& e) { return e.QuarnID == playerId; });
    // Completion is read from the player's row on the board: with 10 races in the round, 9 scores
    // are not enough.
    if (it == board->end() || it->NumRoundRacesPlayed() < round->NumberOfRaces) return;
    if (m_services.completedRaceWeekendEvent) m_services.completedRaceWeekendEvent(*m_current, *m_currentPlayerData);
    save->m_lastRaceWeekendCompletedId = m_current->RaceWeekendID;
    if (m_services.writeSave) m_services.writeSave();
}

void RaceWeekendManager::ParsePrizeTierResponse(const std::string& raceWeekendID, const std::shared_ptr<RaceWeekendDifficultyTier>& tier,
                                                const base::WireRecordArray<RaceWeekendPrizeDefDTO>& prizeTiers) {
    // The event's name goes into each prize. The lookup covers current and completed events, so
    // the reply for another event is logged and ignored.
    const auto event = GetRaceWeekendDataByID(raceWeekendID);
    if (!event) {
        LogError("Parsing prize data for a race weekend that doesn't exist");
        return;
    }
    // An empty reply keeps the prizes the tier already has and raises no event.
    if (!tier || !prizeTiers || prizeTiers->empty()) return;
    std::vector<std::shared_ptr<RaceWeekendPrizeDef>> prizes;
    for (const auto& dto : *prizeTiers) {
        if (!dto) continue;
        prizes.push_back(std::make_shared<RaceWeekendPrizeDef>(event->Name, tier->DifficultyIndex, tier->CardPrizeSeries, *dto,
                                                               [this](const std::string& m) { LogError(m); }));
    }
    tier->SetPrizes(std::move(prizes));
    Route(Code(QZEventCode::RaceWeekendPrizeListReceived));
}

// ---- cached results ----

void RaceWeekendManager::LoadCachedRaceweekendRewards() {
    Save* save = CurrentSave();
    // The stored events are needed just to show pending results, so without results nothing is
    // read.
    if (save == nullptr || save->m_raceWeekendRewards.empty()) return;
    for (const base::JsonText& text : save->m_raceWeekendData) {
        if (text.IsNull()) continue;
        try {
            auto data = RaceWeekendData::FromJson(ParseJson(text), m_services.serverTime);
            // Data from the sync wins over the cached copy. Run this after
            // SetRaceWeekendDataFromServer, which clears m_completed and would throw the restored
            // events away.
            if (m_completed.count(data->RaceWeekendID) == 0 && !(m_current && m_current->RaceWeekendID == data->RaceWeekendID)) {
                m_completed[data->RaceWeekendID] = data;
            }
        } catch (const base::Exception& e) {
            LogError(std::string("A cached race weekend could not be read: ") + e.what());
        }
    }
}

std::vector<std::shared_ptr<RaceWeekendResultsData>> RaceWeekendManager::CachedResults() const {
    std::vector<std::shared_ptr<RaceWeekendResultsData>> out;
    const Save* save = CurrentSave();
    if (save == nullptr) return out;
    for (const base::JsonText& text : save->m_raceWeekendRewards) {
        // Null and unreadable texts are skipped without a log, so the list can be shorter than the
        // one in the save.
        if (text.IsNull()) continue;
        try {
            out.push_back(RaceWeekendResultsData::FromJson(ParseJson(text)));
        } catch (const base::Exception&) {
        }
    }
    return out;
}

std::shared_ptr<const RaceWeekendResultsToShow> RaceWeekendManager::GetFirstResultsToShow() const {
    Save* save = CurrentSave();
    if (save == nullptr) return nullptr;
    // The number of tries is fixed at the start. Each refused result should leave the list, and
    // this bound ends the loop even if a clearing call leaves it in place.
    const size_t attempts = save->m_raceWeekendRewards.size();
    for (size_t i = 0; i < attempts && !save->m_raceWeekendRewards.empty(); ++i) {
        // Copied, because the clearing calls below change the list it comes from.
        const base::JsonText first = save->m_raceWeekendRewards.front();
        if (first.IsNull()) {
            LogError("Reward for GP Event was null");
            ClearNullRewards();
            continue;
        }
        std::shared_ptr<RaceWeekendResultsData> result;
        try {
            result = RaceWeekendResultsData::FromJson(ParseJson(first));
        } catch (const base::Exception& e) {
            // An entry that does not read cannot be shown; it goes so the ones behind it can be.
            LogError(std::string("Unable to show reward for GP Event : ") + e.what());
            save->m_raceWeekendRewards.erase(save->m_raceWeekendRewards.begin());
            // Here the first stored event is treated as the partner of the first result, so both
            // are dropped together before saving.
            if (!save->m_raceWeekendData.empty()) save->m_raceWeekendData.erase(save->m_raceWeekendData.begin());
            if (m_services.writeSave) m_services.writeSave();
            continue;
        }
        if (CanShowResultScreen(result.get())) return result;
        LogError("Unable to show reward for GP Event : " + result->RaceWeekendID);
        // The refused result is cleared, so the next try sees the one behind it.
        ClearCachedReward(result->RaceWeekendID);
    }
    return nullptr;
}

bool RaceWeekendManager::CanShowResultScreen(const RaceWeekendResultsData* result) const {
    if (result == nullptr) {
        LogError("Unable to show a null GP Event reward.");
        return false;
    }
    // For an event that has left the sync this depends on LoadCachedRaceweekendRewards having run,
    // because that is what puts it back among the completed ones.
    if (!GetRaceWeekendDataByID(result->RaceWeekendID)) {
        LogError("Unable to show reward for GP Event '" + result->RaceWeekendID + "' because raceweekend data does not exist.");
        return false;
    }
    if (GetLeaderboard(result->BucketID) != nullptr) return true;
    // A board whose fetch failed (flagged in the save) is fetched again when the results show: a
    // passing network fault must not lose the player's results. Only a bucket there is no board
    // of cannot be shown.
    if (!result->BucketID.empty() && !IsEmptyBucket(result->BucketID)) return true;
    LogError("Unable to show reward for GP Event '" + result->RaceWeekendID + "' because its bucket ID is null.");
    return false;
}

void RaceWeekendManager::ClearCachedReward(const std::string& raceweekendID) const {
    if (Save* save = CurrentSave()) save->HasSeenRaceWeekendResults(raceweekendID);
}

void RaceWeekendManager::ClearNullRewards() const {
    if (Save* save = CurrentSave()) save->ClearNullRaceWeekendRewards();
}

void RaceWeekendManager::ShowRaceWeekendResults(std::shared_ptr<const RaceWeekendResultsToShow> shown) {
    auto home = [this] {
        if (m_services.showHomeScreen) m_services.showHomeScreen();
    };
    if (!shown) {
        LogError("Should not be calling ShowRaceWeekendResults on a null RaceWeekendResults");
        home();
        return;
    }
    // The full record is the cached one of that event (the oldest first).
    std::shared_ptr<const RaceWeekendResultsData> results;
    for (const auto& cached : CachedResults()) {
        if (cached->RaceWeekendID == shown->RaceWeekendID) {
            results = cached;
            break;
        }
    }
    if (!results) {
        LogError("Should not be calling ShowRaceWeekendResults on a null RaceWeekendResults");
        home();
        return;
    }
    Log("Showing results for GP: " + results->RaceWeekendID + ", Round: " + RoundTypeName(results->ResultsRound) +
        ", Bucket: " + results->BucketID + ", Success: " + (results->Success ? "True" : "False"));
    // The lambda holds the results by shared pointer, so they live until the leaderboard reply
    // arrives.
    auto toResults = [this, results] {
        if (m_services.showRoundResultsScreen) m_services.showRoundResultsScreen(results);
    };
    if (GetLeaderboard(results->BucketID) == nullptr) {
        if (!results->BucketID.empty() && !IsEmptyBucket(results->BucketID)) {
            // Opened before the request, since an unsent request answers from inside the call and
            // the popup would otherwise open after its own closing.
            if (m_services.openLoadingPopup) m_services.openLoadingPopup();
            RequestLeaderboardByBucket(results->RaceWeekendID, results->BucketID, false, [this, toResults](bool) {
                if (m_services.closeLoadingPopup) m_services.closeLoadingPopup();
                // The results are shown whether or not the fetch succeeded, so a failed board does
                // not keep the player from them.
                toResults();
            });
        } else {
            LogError("Should not be calling ShowRaceWeekendResults on a RaceWeekendResults without a bucket");
            home();
        }
        return;
    }
    // When the results screen is already showing, the player goes home instead of having the same
    // screen opened again.
    if (m_services.isRoundResultsScreenCurrent && m_services.isRoundResultsScreenCurrent()) {
        home();
    } else {
        toResults();
    }
}

}  // namespace pitlune
