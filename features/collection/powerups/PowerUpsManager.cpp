/*
 * Keeps at most one entry per power-up type in m_powerUpEffects and follows it from server grant
 * to expired popup. HandleSyncResponse and ParsePowerUpEffects take in server effects, then
 * RestartExpiryTask runs CheckExpiredStep, which reports ended runs and sleeps until the next
 * expiry. Minutes in the save's cache tell whether an end is still unreported: above zero it is,
 * and reporting sets them to zero. Once flagged for the popup, an ended entry stays listed through
 * race starts until ShowExpiredPopup clears the flag.
 */
#include "features/collection/powerups/PowerUpsManager.h"

#include "app/QZEventCode.h"
#include "base/TimeSpan.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace pitlune {

namespace {
constexpr std::string_view kPowerUpsManagerSection = PowerUpsManager::k_logSectionName;

std::string TypeName(PowerUpType type) {
    switch (type) {
        case PowerUpType::None: return "None";
        case PowerUpType::PowerUpCoins: return "PowerUpCoins";
        case PowerUpType::PowerUpTrophies: return "PowerUpTrophies";
        case PowerUpType::PowerUpFlags: return "PowerUpFlags";
        case PowerUpType::PowerUpReputation: return "PowerUpReputation";
        case PowerUpType::PowerUpTimeCrateReduction: return "PowerUpTimeCrateReduction";
    }
    return std::to_string(static_cast<int32_t>(type));
}

bool DoublesRewards(PowerUpType type) {
    return type == PowerUpType::PowerUpCoins || type == PowerUpType::PowerUpTrophies ||
           type == PowerUpType::PowerUpFlags || type == PowerUpType::PowerUpReputation;
}

// The type of a server effect that still runs at `now`; none (an invalid type logged) otherwise.
std::optional<PowerUpType> RunningEffectType(const std::shared_ptr<PowerUpEffectDTO>& dto, base::DateTime now) {
    if (!dto) {
        return std::nullopt;
    }
    const auto type = static_cast<PowerUpType>(dto->type);
    if (!PowerUpExtensions::IsValid(type)) {
        QZLogUtil::LogError(kPowerUpsManagerSection, "Received a power up effect from the server with an invalid Type: " +
                                          std::to_string(dto->type));
        return std::nullopt;
    }
    if (dto->expiresAt < now) {
        return std::nullopt;
    }
    return type;
}
}  // namespace

bool PowerUpExtensions::IsValid(PowerUpType type) {
    const auto value = static_cast<int32_t>(type);
    return value >= 1 && value <= 5;
}

std::string PowerUpExtensions::Name(PowerUpType type) { return TypeName(type); }

bool PowerUpExtensions::IsPowerUpStoreItem(int32_t storeItemType) { return storeItemType >= 10 && storeItemType <= 14; }

// The five store types map onto 1 to 5 by offset: 10 - 9 = 1 and 14 - 9 = 5; an item outside the
// range gives None.
PowerUpType PowerUpExtensions::FromStoreItem(int32_t storeItemType) {
    return IsPowerUpStoreItem(storeItemType) ? static_cast<PowerUpType>(storeItemType - 9) : PowerUpType::None;
}

bool PowerUpExtensions::IsPowerUpReward(int32_t rewardType) { return rewardType >= 17 && rewardType <= 21; }

PowerUpType PowerUpExtensions::FromReward(int32_t rewardType) {
    return IsPowerUpReward(rewardType) ? static_cast<PowerUpType>(rewardType - 16) : PowerUpType::None;
}

// A type without an entry reads as 0.0, the same value CheckExpiredStep stores after reporting a
// run, so that step skips both.
double PowerUpsInfoCache::GetDurationPowerUp(PowerUpType type) const {
    auto it = m_powerUpTypeForDurationDictionary.find(type);
    return it == m_powerUpTypeForDurationDictionary.end() ? 0.0 : it->second;
}

PowerUpsManager::PowerUpsManager(PowerUpsServices services, PowerUpsInfoCache& cache)
    : m_services(std::move(services)), m_cache(&cache) {
    for (int32_t t = 0; t <= 5; ++t) {
        m_shouldShowExpiredPopupPerPowerUpType[static_cast<PowerUpType>(t)] = false;
    }
    m_subscriptions.emplace_back(EventRouter::Global(), EventRouter::Handler0([this] { RemoveExpiredEffects(); }),
                                 std::vector<EventValue>{MultiplayerEventCode::RaceStarted});
}

// A pending wake captures this, so it is cancelled first; left armed, it would call
// CheckExpiredStep on a destroyed manager.
PowerUpsManager::~PowerUpsManager() {
    if (m_checkExpiredPowerUpRoutine && m_services.timer) {
        m_services.timer->Cancel(*m_checkExpiredPowerUpRoutine);
    }
    Dispose();
}

void PowerUpsManager::Dispose() {
    for (auto& subscription : m_subscriptions) {
        subscription.Dispose();
    }
    m_subscriptions.clear();
}

base::DateTime PowerUpsManager::Now() const {
    return m_services.serverTime ? m_services.serverTime->Now() : base::DateTime::UtcNow();
}

// The pointer refers into the vector, so a push_back or erase can invalidate it; callers use it at
// once. New entries are added only after this returned null or for a type it did not find, which
// keeps one entry per type.
PowerUpEffect* PowerUpsManager::Find(PowerUpType type) {
    auto it = std::find_if(m_powerUpEffects.begin(), m_powerUpEffects.end(),
                           [type](const PowerUpEffect& e) { return e.Type == type; });
    return it == m_powerUpEffects.end() ? nullptr : &*it;
}

void PowerUpsManager::RouteChanged() { EventRouter::Global().RouteEvent(QZEventCode::PowerUpEffectsChanged); }

// Unlike ParsePowerUpEffects, this neither records minutes nor logs a grant, and a null list still
// lets the cached runs below be brought back.
void PowerUpsManager::HandleSyncResponse(const std::vector<std::shared_ptr<PowerUpEffectDTO>>* effects) {
    const base::DateTime now = Now();
    if (effects) {
        for (const auto& dto : *effects) {
            const auto running = RunningEffectType(dto, now);
            if (!running) {
                continue;
            }
            const PowerUpType type = *running;
            if (PowerUpEffect* existing = Find(type)) {
                existing->ExpiresAt = dto->expiresAt;
            } else {
                m_powerUpEffects.push_back({type, dto->expiresAt});
            }
        }
    }
    // Runs that ended while the game was closed (or that the server no longer reports) come
    // back as ended, so the expiry task reports them once.
    for (const auto& [type, minutes] : m_cache->m_powerUpTypeForDurationDictionary) {
        if (minutes > 0.0 && Find(type) == nullptr) {
            m_powerUpEffects.push_back({type, now - base::TimeSpan::FromSeconds(minutes)});
        }
    }
    // Runs before the event, so listeners that query the manager find the expired flags already
    // updated.
    RestartExpiryTask();
    RouteChanged();
    QZLogUtil::Log(kPowerUpsManagerSection, "Power Up Effects parsed from server");
}

void PowerUpsManager::ParsePowerUpEffects(const std::vector<std::shared_ptr<PowerUpEffectDTO>>& effects,
                                          const std::shared_ptr<const ChangeContext>& changeContext) {
    ParsePowerUpEffects(&effects, changeContext);
}

// Takes in granted effects one by one: updates or adds the entry, records the run's minutes,
// saves, logs and routes, then rearms the expiry timer once for the whole list. An empty list
// still rearms it.
void PowerUpsManager::ParsePowerUpEffects(const std::vector<std::shared_ptr<PowerUpEffectDTO>>* effects,
                                          const std::shared_ptr<const ChangeContext>& changeContext) {
    if (effects == nullptr) {
        QZLogUtil::LogWarning(kPowerUpsManagerSection, "powerUpEffects is null so nothing was parsed");
        return;
    }
    const base::DateTime now = Now();
    for (const auto& dto : *effects) {
        const auto running = RunningEffectType(dto, now);
        if (!running) {
            continue;
        }
        const PowerUpType type = *running;
        double added = 0.0;
        double previous = 0.0;
        bool extend = false;
        if (PowerUpEffect* existing = Find(type)) {
            // Worked example: a run of 30 minutes ends at 12:30 and the server now says 12:50;
            // added is 20, previous 30, and 50 is stored. A new run seen at 12:00 with expiry
            // 12:30 stores 30. The difference must be taken before ExpiresAt is overwritten, or
            // added would be 0.
            added = (dto->expiresAt - existing->ExpiresAt).TotalMinutes();
            existing->ExpiresAt = dto->expiresAt;
            previous = m_cache->GetDurationPowerUp(type);
            extend = true;
        } else {
            added = (dto->expiresAt - now).TotalMinutes();
            m_powerUpEffects.push_back({type, dto->expiresAt});
        }
        m_cache->SetDurationPowerUp(type, previous + added);
        if (m_services.writeSave) {
            m_services.writeSave();
        }
        if (m_services.logPowerUpGet) {
            std::string source = "N/A";
            std::optional<std::string> sourceInfo;
            if (changeContext) {
                if (changeContext->Source()) {
                    source = *changeContext->Source();
                }
                sourceInfo = changeContext->SourceInfo();
            }
            m_services.logPowerUpGet(type, added, extend, previous + added, previous, source, sourceInfo);
        }
        RouteChanged();
    }
    RestartExpiryTask();
    QZLogUtil::Log(kPowerUpsManagerSection, "Power Up Effects updated");
}

// Returns a copy, and may return a run that has already ended; HasEffect adds the time check.
std::optional<PowerUpEffect> PowerUpsManager::GetEffect(PowerUpType type) const {
    if (!PowerUpExtensions::IsValid(type)) {
        QZLogUtil::LogError(kPowerUpsManagerSection, "Tried to get a power up effect with an invalid Type: " + TypeName(type));
        return std::nullopt;
    }
    for (const auto& effect : m_powerUpEffects) {
        if (effect.Type == type) {
            return effect;
        }
    }
    return std::nullopt;
}

bool PowerUpsManager::HasEffect(PowerUpType type) const {
    const auto effect = GetEffect(type);
    return effect && effect->ExpiresAt > Now();
}

bool PowerUpsManager::IsFlaggedForExpiredPopup(PowerUpType type) const {
    auto it = m_shouldShowExpiredPopupPerPowerUpType.find(type);
    return it != m_shouldShowExpiredPopupPerPowerUpType.end() && it->second;
}

// Needs both a flagged type and a passed hide-until time, because flags set before
// HideExpiredPopupUntil was called are not cleared by it.
bool PowerUpsManager::ShouldShowPopup() const {
    const bool anyFlagged = std::any_of(m_shouldShowExpiredPopupPerPowerUpType.begin(),
                                        m_shouldShowExpiredPopupPerPowerUpType.end(),
                                        [](const auto& entry) { return entry.second; });
    const base::DateTime device = m_services.deviceUtcNow ? m_services.deviceUtcNow() : base::DateTime::UtcNow();
    return anyFlagged && m_cache->m_expiredPopupHiddenUntil < device;
}

// The output is set before any check, so on false the caller still gets the plain value. The crate
// time reduction is refused here even while it runs, with a logged error.
bool PowerUpsManager::TryBuff(PowerUpType type, int64_t value, int64_t& buffedValue) const {
    buffedValue = value;
    if (!HasEffect(type) || type == PowerUpType::None) {
        return false;
    }
    if (!DoublesRewards(type)) {
        QZLogUtil::LogError(kPowerUpsManagerSection, "Unsupported PowerUpType: " + TypeName(type));
        return false;
    }
    // Saturates instead of wrapping near the limits.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max() / k_defaultBuffFactor;
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min() / k_defaultBuffFactor;
    // With a factor of 2 the limits are 4611686018427387903 and -4611686018427387904; a value of
    // 4611686018427387904 would overflow when doubled and gives the int64 maximum instead.
    if (value > kMax) {
        buffedValue = std::numeric_limits<int64_t>::max();
    } else if (value < kMin) {
        buffedValue = std::numeric_limits<int64_t>::min();
    } else {
        buffedValue = value * k_defaultBuffFactor;
    }
    return true;
}

bool PowerUpsManager::TryDeBuff(PowerUpType type, int64_t buffedValue, int64_t& deBuffedValue) const {
    deBuffedValue = buffedValue;
    if (!HasEffect(type) || type == PowerUpType::None) {
        return false;
    }
    if (!DoublesRewards(type)) {
        QZLogUtil::LogError(kPowerUpsManagerSection, "Unsupported PowerUpType: " + TypeName(type));
        return false;
    }
    // Division drops the fraction toward zero: 10 gives 5, 7 gives 3, -7 gives -3. A total
    // saturated by TryBuff does not come back to its start value.
    deBuffedValue = buffedValue / k_defaultBuffFactor;
    return true;
}

bool PowerUpsManager::TryBuff(PowerUpType type, float value, float& buffedValue) const {
    buffedValue = value;
    if (!HasEffect(type) || type == PowerUpType::None) {
        return false;
    }
    if (type != PowerUpType::PowerUpTimeCrateReduction) {
        QZLogUtil::LogError(kPowerUpsManagerSection, "Unsupported PowerUpType: " + TypeName(type));
        return false;
    }
    // The sum is capped at 50: 0 gives 50, 20 gives 50 as well, and -10 gives 40.
    buffedValue = std::min(value + k_maxCrateTimeReduction, k_maxCrateTimeReduction);
    return true;
}

bool PowerUpsManager::TryDeBuff(PowerUpType type, float buffedValue, float& deBuffedValue) const {
    deBuffedValue = buffedValue;
    if (!HasEffect(type) || type == PowerUpType::None) {
        return false;
    }
    if (type != PowerUpType::PowerUpTimeCrateReduction) {
        QZLogUtil::LogError(kPowerUpsManagerSection, "Unsupported PowerUpType: " + TypeName(type));
        return false;
    }
    // Floors at 0: 50 gives 0, and 30 gives 0 rather than -20.
    deBuffedValue = std::max(buffedValue - k_maxCrateTimeReduction, k_minCrateTimeReduction);
    return true;
}

// Cancels the old wake first so that at most one is pending, then checks at once instead of
// waiting, since the list may hold runs that already ended.
void PowerUpsManager::RestartExpiryTask() {
    if (m_checkExpiredPowerUpRoutine && m_services.timer) {
        m_services.timer->Cancel(*m_checkExpiredPowerUpRoutine);
    }
    m_checkExpiredPowerUpRoutine.reset();
    if (!m_powerUpEffects.empty()) {
        CheckExpiredStep();
    }
}

void PowerUpsManager::CheckExpiredStep() {
    m_checkExpiredPowerUpRoutine.reset();
    const base::DateTime now = Now();
    const base::DateTime device = m_services.deviceUtcNow ? m_services.deviceUtcNow() : base::DateTime::UtcNow();
    float wait = std::numeric_limits<float>::infinity();
    for (const auto& effect : m_powerUpEffects) {
        if (effect.ExpiresAt > now) {
            wait = std::min(wait, static_cast<float>((effect.ExpiresAt - now).TotalSeconds()));
            continue;
        }
        const double duration = m_cache->GetDurationPowerUp(effect.Type);
        // Zero means the end was reported before or no minutes were recorded, so an ended entry
        // that stays listed is logged only once.
        if (duration == 0.0) {
            continue;
        }
        if (m_services.logPowerUpExpire) {
            m_services.logPowerUpExpire(effect.Type, duration);
        }
        // Saving the zero keeps HandleSyncResponse from bringing the run back as ended after a
        // restart.
        m_cache->SetDurationPowerUp(effect.Type, 0.0);
        if (m_services.writeSave) {
            m_services.writeSave();
        }
        // Both sides in UTC: the hide-until time is server time plus a day.
        if (m_cache->m_expiredPopupHiddenUntil < device) {
            m_shouldShowExpiredPopupPerPowerUpType[effect.Type] = true;
        }
    }
    if (wait == std::numeric_limits<float>::infinity() || !m_services.timer) {
        return;
    }
    // Set for the earliest expiry only; that wake runs the whole check again and arms the next. A
    // wake that comes early finds the expiry still ahead and sleeps for the rest.
    m_checkExpiredPowerUpRoutine = m_services.timer->After(wait, [this] { CheckExpiredStep(); });
}

void PowerUpsManager::RemoveExpiredEffects() {
    const base::DateTime now = Now();
    // Goes backwards so that erasing an entry does not shift the ones still to visit; the signed
    // index lets an empty list start at -1 and end at once.
    for (auto i = static_cast<std::ptrdiff_t>(m_powerUpEffects.size()) - 1; i >= 0; --i) {
        const auto& effect = m_powerUpEffects[static_cast<std::size_t>(i)];
        // A flagged entry must stay, as ShowExpiredPopup builds its list of types from the
        // entries.
        if (!IsFlaggedForExpiredPopup(effect.Type) && effect.ExpiresAt <= now) {
            m_powerUpEffects.erase(m_powerUpEffects.begin() + i);
        }
    }
    RouteChanged();
}

void PowerUpsManager::ShowExpiredPopup() {
    std::vector<PowerUpType> types;
    for (const auto& effect : m_powerUpEffects) {
        if (m_cache->GetDurationPowerUp(effect.Type) == 0.0) {
            types.push_back(effect.Type);
            // Clearing the flag lets the next race start drop the ended entry; flags go even when
            // no popup callback is set.
            m_shouldShowExpiredPopupPerPowerUpType[effect.Type] = false;
        }
    }
    if (!types.empty() && m_services.openExpiredPopup) {
        m_services.openExpiredPopup(types);
    }
}

// While this time is ahead, CheckExpiredStep still logs ended runs but does not flag them, so the
// next race start drops their entries.
void PowerUpsManager::HideExpiredPopupUntil(base::DateTime until) {
    m_cache->m_expiredPopupHiddenUntil = until;
    if (m_services.writeSave) m_services.writeSave();
}

void PowerUpsManager::ExpireEffect(PowerUpType type) {
    if (PowerUpEffect* effect = Find(type)) {
        // An expiry of now is not later than now, so the restarted check reports the run at once
        // if it has recorded minutes.
        effect->ExpiresAt = Now();
        RestartExpiryTask();
        QZLogUtil::Log(kPowerUpsManagerSection, "Power Up Effect " + TypeName(type) + " set to expired");
    } else {
        QZLogUtil::LogWarning(kPowerUpsManagerSection, "It was not possible to expire " + TypeName(type));
    }
}

void PowerUpsManager::RemoveAllEffects() {
    m_powerUpEffects.clear();
    RestartExpiryTask();
    QZLogUtil::Log(kPowerUpsManagerSection, "Power Up Effects removed from client");
    RouteChanged();
}

}  // namespace pitlune
