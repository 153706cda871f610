/*
 * Sorts the passes of a server response into current, previous and future, and moves the player
 * from one to the next as they end and start. A response goes through
 * ProcessPitPassServerResponse, SetPitPasses and HandleSync; player data for a single pass goes
 * through UpdatePitPassPlayerData, which reports newly reached milestones. m_infoCache names the
 * pass the player is on, so GetActivePitPass can still give an ended pass while its successor is
 * already current. Update repeats the time checks from the frame loop, and the remembered pass ids
 * keep those checks from sending the same request again.
 */
#include "features/progression/pit_pass/PitPassManager.h"

#include "foundation/logging/QZLogUtil.h"

namespace QZ::PitPass {

PitPassManager::PitPassManager(PitPassManagerServices services) : m_services(std::move(services)) {
    if (m_services.loadInfoCacheText) m_infoCache = PitPassInfoCache::FromJson(m_services.loadInfoCacheText());
    m_env = std::make_shared<PitPassEnvironment>();
    m_env->serverTime = m_services.serverTime;
    m_env->trophiesPowerUpActive = m_services.trophiesPowerUpActive;
    // These callbacks hold this, and m_env is shared with the PitPass objects built from a
    // response, so they must not be called once the manager is gone.
    m_env->infoCache = [this] { return InfoCache(); };
    m_env->saveInfoCache = [this] { SaveCurrentInfoCache(); };
}

base::DateTime PitPassManager::Now() const { return m_env->Now(); }

void PitPassManager::Raise(PitPassEventCodes code, int32_t payload) const {
    if (m_services.raise) m_services.raise(code, payload);
}

bool PitPassManager::IsFeatureEnabledAndUnlocked() const {
    return m_services.featureEnabled && m_services.featureEnabled() && m_services.featureUnlocked &&
           m_services.featureUnlocked();
}

// The cached id decides, not the dates. With the cache on pass A and a sync that brings A as ended
// and B as running, m_current is B, the ids differ and m_previous, here A, is returned, so A stays
// the active pass until its finish drops the cache. The result is null without a valid cache or
// when there is no previous pass to fall back on.
std::shared_ptr<PitPass> PitPassManager::GetActivePitPass() const {
    if (!m_infoCache || !m_infoCache->IsValid()) return nullptr;
    if (m_current && m_current->PlayerData() && m_current->PlayerData()->PassId == m_infoCache->m_currentPitPassEventId) {
        return m_current;
    }
    return m_previous;
}

bool PitPassManager::HasCurrentPitPass(const std::string& pitPassId) const {
    return !pitPassId.empty() && m_current && m_current->PlayerData() && m_current->PlayerData()->PassId == pitPassId;
}

bool PitPassManager::IsPitPassProductId(const std::string& productId) const {
    return m_current && m_current->Event()->IAPCode == productId;
}

bool PitPassManager::TryGetActivePitPassTrophiesForWinning(int64_t& trophies) const {
    const auto active = GetActivePitPass();
    if (active && active->Event()->IsActive()) {
        trophies = active->Event()->TrophiesWinReward();
        return true;
    }
    trophies = 0;
    return false;
}

void PitPassManager::SavePitPassInfoCache(const std::optional<PitPassInfoCache>& cache) {
    // SaveCurrentInfoCache passes m_infoCache itself, which needs storing but no assignment.
    if (&cache != &m_infoCache) m_infoCache = cache;
    if (m_services.storeInfoCacheText) m_services.storeInfoCacheText(m_infoCache ? m_infoCache->ToJson() : std::string());
}

// ---- syncs ----

void PitPassManager::ProcessPitPassServerResponse(const PitPassSyncResponse* response) {
    // A missing pass list is handled like an empty one: SetPitPasses then clears all three passes.
    // PitPassSync therefore checks for the list before it calls this.
    if (!response) return;
    std::vector<std::pair<std::shared_ptr<PitPass>, std::shared_ptr<PitPassDTO>>> passes;
    if (response->pitPasses) {
        for (const auto& record : *response->pitPasses) {
            if (!record || !record->pitPassEvent) {
                pitlune::QZLogUtil::LogError(k_logSectionName, "Skipping a pit pass record without its event.");
                continue;
            }
            auto pass = std::make_shared<PitPass>(*record, m_env);
            // A track without milestones has nothing to show or claim: never offered.
            if (!pass->HasMilestones()) {
                pitlune::QZLogUtil::LogError(k_logSectionName,
                                             "Skipping pit pass " + pass->Event()->PassId() + ": it has no milestones.");
                continue;
            }
            passes.emplace_back(std::move(pass), record);
        }
    }
    SetPitPasses(std::move(passes));
    HandleSync();
}

void PitPassManager::ProcessPitPassRaceRoundupResponse(const PitPassSyncResponse* response,
                                                       const std::optional<std::string>& raceWeekendSource,
                                                       int32_t loadoutChallengeBonusTrophies) {
    if (!response) return;
    const auto before = GetActivePitPass();
    const int32_t pointsBefore = before && before->PlayerData() ? before->PlayerData()->CurrentPoints : 0;
    if (before && response->pitPasses && !response->pitPasses->empty()) {
        const std::string id = before->Event()->PassId();
        bool found = false;
        for (const auto& record : *response->pitPasses) {
            if (!record || !record->pitPassEvent || record->pitPassEvent->id.ToString() != id) continue;
            found = true;
            // The sync further down builds new PitPass objects without reporting bank deposits or
            // reached milestones, so those reports depend on this call.
            if (record->pitPassPlayerData) UpdatePitPassPlayerData(*before, *record->pitPassPlayerData, false);
            break;
        }
        if (!found) {
            pitlune::QZLogUtil::LogError(k_logSectionName, "Could not find a pit pass in pitPasses array matching our active pit pass");
        }
    }
    ProcessPitPassServerResponse(response);
    const auto active = GetActivePitPass();
    if (!active || !active->PlayerData() || !m_analytics.trophiesGained) return;
    // The first operand is widened so that the subtraction runs in 64 bits. With 1200 points
    // before, 1300 after and a loadout bonus of 30, gained is 70.
    const int64_t gained = int64_t{active->PlayerData()->CurrentPoints} - loadoutChallengeBonusTrophies - pointsBefore;
    int32_t powerUp = 0;
    if (!raceWeekendSource && m_services.deBuffTrophies) {
        if (const auto unbuffed = m_services.deBuffTrophies(gained)) powerUp = static_cast<int32_t>(*unbuffed);
    }
    const auto next = active->GetMilestoneProgress(false);
    m_analytics.trophiesGained(gained, raceWeekendSource.value_or("Duel"), next.NextMilestoneIndex, next.NextMilestonePointsRequired,
                               active->Event()->Index, powerUp);
}

void PitPassManager::SetPitPasses(std::vector<std::pair<std::shared_ptr<PitPass>, std::shared_ptr<PitPassDTO>>> passes) {
    const base::DateTime now = Now();
    m_current = m_previous = m_future = nullptr;
    m_currentRecord = nullptr;
    for (const auto& [pass, record] : passes) {
        // The future pass is the first listed one that has no player data and has not started. A
        // pass with player data can become current even before its start date.
        if (!pass->PlayerData() && pass->Event()->StartDate > now) {
            m_future = pass;
            break;
        }
    }
    for (const auto& [pass, record] : passes) {
        if (pass->Event()->EndDate > now && pass->PlayerData() && pass != m_future) {
            m_current = pass;
            m_currentRecord = record;
            break;
        }
    }
    for (const auto& [pass, record] : passes) {
        if (pass == m_current || pass == m_future) continue;
        // Of the passes left over, the one with the latest end date wins: with ends on day 10 and
        // day 20, the second is kept. On equal dates the first listed stays.
        if (!m_previous || pass->Event()->EndDate > m_previous->Event()->EndDate) m_previous = pass;
    }
}

void PitPassManager::HandleSync() {
    UpdatePremiumFlag();
    // The player is put on the current pass when there is no valid cache, as after a finish
    // dropped it, or when the cache leads to no pass at all. The new cache is saved before
    // PitPass_NewEventStarted is raised, so a listener already finds the new pass id in it.
    if (!m_infoCache || !m_infoCache->IsValid() || (m_current && !GetActivePitPass())) {
        m_infoCache = PitPassInfoCache();
        SaveCurrentInfoCache();
        if (m_current) {
            CacheNewPitPass(*m_current);
            Raise(PitPassEventCodes::PitPass_NewEventStarted);
        }
    }
    Raise(PitPassEventCodes::Network_ReceivedPitPassEventData);
    Raise(PitPassEventCodes::Network_ReceivedPitPassPlayerData);
    CheckActivePassEnded();
    CheckFuturePassStarted();
    CheckMilestoneCalendarUnlock();
}

void PitPassManager::CacheNewPitPass(const PitPass& pass) {
    m_infoCache = PitPassInfoCache::ForNewPass(pass.PlayerData()->PassId, pass.PlayerData()->CurrentPoints);
    SaveCurrentInfoCache();
}

void PitPassManager::UpdatePitPassPlayerData(PitPass& pass, const PitPassPlayerDataDTO& dto, bool milestoneSkipped) {
    auto data = std::make_shared<PitPassPlayerData>(dto);
    if (data->PassId != pass.Event()->PassId()) {
        pitlune::QZLogUtil::LogError(k_logSectionName, "The supplied player data does not belong to the supplied pit pass");
        return;
    }
    // Read before the new data replaces it, as only a growing bank counts as a deposit. The amount
    // reported is the new total, not the difference: going from 50 to 80 reports 80.
    const int32_t oldBank = pass.PlayerData() ? pass.PlayerData()->BonusBankHardCurrencyAmount : 0;
    if (data->BonusBankHardCurrencyAmount > oldBank && m_analytics.bucksDeposited) {
        m_analytics.bucksDeposited(data->BonusBankHardCurrencyAmount, data->CurrentPoints, pass.Event()->Index);
    }
    pass.SetPitPassPlayerData(std::move(data));
    // The record handed out for the current pass carries the player data the claims, skips and
    // round-ups bring, not the sync's: a new record, as the sync's may be held elsewhere.
    if (&pass == m_current.get() && m_currentRecord) {
        auto record = std::make_shared<PitPassDTO>(*m_currentRecord);
        record->pitPassPlayerData = std::make_shared<PitPassPlayerDataDTO>(dto);
        m_currentRecord = std::move(record);
    }
    Raise(PitPassEventCodes::Network_ReceivedPitPassPlayerData);
    const int32_t reached = pass.GetLastUnlockedMilestoneIndex();
    if (m_infoCache && reached > m_infoCache->m_lastRecordedMilestoneIndexReached) {
        // One update can pass several milestones: with 2 recorded and 5 reached, milestones 3, 4
        // and 5 are reported in turn, but PitPass_NewMilestoneCompleted is raised once, with 5.
        // Recording the reached index afterwards keeps them from being reported again.
        for (int32_t i = m_infoCache->m_lastRecordedMilestoneIndexReached + 1; i <= reached; ++i) {
            if (milestoneSkipped) m_infoCache->RecordMilestoneSkipped(i);
            ReportMilestoneReached(pass, i, milestoneSkipped);
        }
        m_infoCache->m_lastRecordedMilestoneIndexReached = reached;
        if (reached >= 1) {
            m_infoCache->m_newMilestoneCompleted = true;
            Raise(PitPassEventCodes::PitPass_NewMilestoneCompleted, reached);
        }
        SaveCurrentInfoCache();
    }
    const auto active = GetActivePitPass();
    if (m_infoCache && active && !m_infoCache->m_hasSeenBonusBankUnlock && active->HasUnlockedBonusBank(false)) {
        BonusBankUnlockTriggered = true;
    }
    // The new data may show the last reward of an ended pass as claimed, which lets the finish go
    // out at once.
    CheckActivePassEnded();
}

void PitPassManager::ReportMilestoneReached(const PitPass& pass, int32_t milestoneIndex, bool milestoneSkipped) const {
    if (!m_analytics.milestoneReached || !pass.PlayerData()) return;
    const auto& milestones = pass.Event()->Milestones;
    if (milestoneIndex < 0 || static_cast<size_t>(milestoneIndex) >= milestones.size()) return;
    if (!pass.CanAffordMilestone(milestoneIndex, false)) return;
    const Milestone& milestone = milestones[static_cast<size_t>(milestoneIndex)];
    const bool premium = pass.PlayerData()->IsPremiumUnlocked;
    // A track with no rewards, or with a null first one, is reported with the dummy reward, as the
    // hook takes a reference.
    const auto first = [](const std::vector<std::shared_ptr<pitlune::RewardData>>& rewards) -> const pitlune::RewardData& {
        return !rewards.empty() && rewards.front() ? *rewards.front() : *pitlune::RewardData::kDummyRewardData();
    };
    const int32_t index = pass.Event()->Index;
    m_analytics.milestoneReached(milestoneIndex, "Free", index, premium, milestone.Points, first(milestone.BasicRewards), milestoneSkipped);
    if (premium) {
        m_analytics.milestoneReached(milestoneIndex, "Premium", index, premium, milestone.Points, first(milestone.PremiumRewards),
                                     milestoneSkipped);
    }
}

void PitPassManager::OnActivePitPassFinished() {
    // Without the cache GetActivePitPass returns null, so the end check rests until the next sync,
    // where HandleSync puts the player on the current pass.
    DropPitPassCache();
    m_endSyncAskedFor.clear();
}

// ---- routines ----

void PitPassManager::Update() {
    if (m_syncRetryAt && Now() > *m_syncRetryAt) PitPassSync();
    if (m_finishRetryAt && Now() > *m_finishRetryAt) {
        m_finishRetryAt.reset();
        m_finishSentFor.clear();  // the check below sends it again
    }
    if (m_routineSyncPending) RoutineSync();
    CheckActivePassEnded();
    CheckFuturePassStarted();
    CheckMilestoneCalendarUnlock();
}

int32_t PitPassManager::FirstCalendarRestrictedMilestone() const {
    const PitPassEvent* event = m_current ? m_current->Event().get() : nullptr;
    if (event == nullptr) return -1;
    for (int32_t i = 0; i < static_cast<int32_t>(event->Milestones.size()); ++i)
        if (event->IsMilestoneCalendarRestricted(i)) return i;
    return -1;
}

void PitPassManager::CheckMilestoneCalendarUnlock() {
    const PitPassEvent* event = m_current ? m_current->Event().get() : nullptr;
    if (event == nullptr) {
        m_calendarPassId.reset();
        m_calendarMilestone = -1;
        return;
    }
    // A sync makes a new event object, so the id is compared and not the pointer: the watched
    // milestone survives the sync, and an unlock due around that time is still raised. An empty
    // m_calendarPassId differs from any id, so the first pass is taken up too.
    if (m_calendarPassId != event->PitPassId) {
        m_calendarPassId = event->PitPassId;
        m_calendarMilestone = FirstCalendarRestrictedMilestone();
    }
    if (m_calendarMilestone < 0 || !(event->GetMilestoneUnlockTimestamp(m_calendarMilestone) < Now())) return;
    const int32_t unlocked = m_calendarMilestone;
    m_calendarMilestone = FirstCalendarRestrictedMilestone();
    Raise(PitPassEventCodes::PitPass_MilestoneCalendarUnlocked, unlocked);
}

bool PitPassManager::RoutineSync() {
    const base::DateTime now = Now();
    // After a sync at 0 s, a request at 12 s is only noted and returns false; the first frame at
    // 30 s or later sends it. Several requests noted meanwhile merge into one.
    if (m_lastRoutineSync && (now - *m_lastRoutineSync).TotalSeconds() < k_defaultPitPassRequestDelay) {
        m_routineSyncPending = true;  // asked again too soon: goes out once the delay has passed
        return false;
    }
    m_routineSyncPending = false;
    m_lastRoutineSync = now;
    ++m_routineSyncRequests;
    PitPassSync();
    return true;
}

bool PitPassManager::PitPassSync() {
    if (m_services.requestPitPassSync) return m_services.requestPitPassSync();
    // Cleared before sending, or Update would ask again on the following frames while the reply is
    // awaited.
    m_syncRetryAt.reset();
    return Network().TryRequestPitPassSync(
        [this](const std::shared_ptr<PitPassSyncResponse>& reply) {
            if (reply && reply->pitPasses) {
                ProcessPitPassServerResponse(reply.get());
                return;
            }
            // A reply without its pass list is asked for again a while later.
            m_syncRetryAt = Now().AddSeconds(k_defaultPitPassRequestDelay);
        },
        // A failed sync too: the player is not left on an ended pass until the next start.
        [this](int32_t, const std::string&) { m_syncRetryAt = Now().AddSeconds(k_defaultPitPassRequestDelay); });
}

void PitPassManager::CheckActivePassEnded() {
    const auto active = GetActivePitPass();
    if (!active || !active->PlayerData()) return;
    // An end at 12:00:00 is acted on from 12:00:01. This check runs from the frame loop, after a
    // sync and after new player data, so the ids noted below have to stop repeats.
    if (Now() < active->Event()->EndDate.AddSeconds(1)) return;
    const std::string id = active->PlayerData()->PassId;
    const bool rewardsLeft = active->IsAnyMilestoneReadyToClaim(false) ||
                             (active->CanClaimBonusBankDeposit() && active->PlayerData()->BonusBankHardCurrencyAmount != 0);
    if (rewardsLeft) {
        // One sync per ended pass lets the player claim what is left; later player data is
        // checked again here, without asking for more syncs.
        if (m_endSyncAskedFor != id) {
            m_endSyncAskedFor = id;
            RoutineSync();
        }
        return;
    }
    if (m_finishSentFor != id) {
        // Noted before the call, so a check that runs again during the finish does not send a
        // second one.
        m_finishSentFor = id;
        if (m_services.finishPitPass) {
            m_services.finishPitPass(id);
        } else {
            FinishActivePitPass();
        }
        if (m_services.milestoneScreenShown && m_services.milestoneScreenShown() && m_services.goToHomeScreen) {
            m_services.goToHomeScreen();
        }
    }
}

void PitPassManager::CheckFuturePassStarted() {
    if (!m_future) return;
    const std::string id = m_future->Event()->PassId();
    if (m_futureSyncAskedFor == id) return;
    // A start at 09:00:00 counts from 09:00:01. The pass cannot become current here, since
    // SetPitPasses wants player data for that; a sync has to bring it.
    if (m_future->Event()->StartDate > Now().AddSeconds(-1)) return;
    m_futureSyncAskedFor = id;
    // If an ended pass asked for its sync in the same frame, this one falls within the delay and
    // stays pending. The id can be noted all the same, as the pending flag carries the request.
    RoutineSync();
}

}  // namespace QZ::PitPass
