#pragma once
// The timed power-ups the server grants: the running effects with their server-time expiry, the
// save's record of granted minutes per run (for analytics and the expired popup), one expiry
// task that sleeps in real time until the earliest expiry, and the buff queries of the features
// that show or report rewards. Main thread only.

#include "app/game/ICurrentTimeProvider.h"
#include "base/DateTime.h"
#include "features/collection/ICollectionServices.h"
#include "foundation/RouterSubscription.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

namespace PowerUpExtensions {
bool IsValid(PowerUpType type);
// Store item types 10..14 (double coins, trophies, flags, reputation, crate time reduction).
bool IsPowerUpStoreItem(int32_t storeItemType);
PowerUpType FromStoreItem(int32_t storeItemType);
// Reward types 17..21, in the same order.
bool IsPowerUpReward(int32_t rewardType);
PowerUpType FromReward(int32_t rewardType);
// The type's enumeration name ("PowerUpCoins"), as logs and analytics write it.
std::string Name(PowerUpType type);
}  // namespace PowerUpExtensions

struct PowerUpEffect {
    PowerUpType Type = PowerUpType::None;
    base::DateTime ExpiresAt;
};

// Kept in the player's save.
struct PowerUpsInfoCache {
    std::map<PowerUpType, double> m_powerUpTypeForDurationDictionary;  // minutes granted to the current run
    base::DateTime m_expiredPopupHiddenUntil = base::DateTime::MinValue;  // UTC

    void SetDurationPowerUp(PowerUpType type, double minutes) { m_powerUpTypeForDurationDictionary[type] = minutes; }
    double GetDurationPowerUp(PowerUpType type) const;
};

// Wakes a callback after a number of real-time seconds (unaffected by the game's time scale).
class IRealtimeTimer {
public:
    virtual ~IRealtimeTimer() = default;
    virtual uint64_t After(double seconds, std::function<void()> wake) = 0;
    virtual void Cancel(uint64_t handle) = 0;
};

struct PowerUpsServices {
    std::shared_ptr<IRealtimeTimer> timer;
    std::shared_ptr<const ICurrentTimeProvider> serverTime;
    // The device clock in UTC; the expired popup's hide-until time is compared with it.
    std::function<base::DateTime()> deviceUtcNow;
    std::function<void()> writeSave;
    // Analytics: a grant (type, added minutes, extend, total, previous, source, source info) and an expiry.
    std::function<void(PowerUpType, double, bool, double, double, const std::string&, const std::optional<std::string>&)>
        logPowerUpGet;
    std::function<void(PowerUpType, double)> logPowerUpExpire;
    // Opens the expired popup with the types to show.
    std::function<void(const std::vector<PowerUpType>&)> openExpiredPopup;
};

class PowerUpsManager : public IPowerUpsManager {
public:
    static constexpr std::string_view k_logSectionName = "PowerUpsManager";
    static constexpr int64_t k_defaultBuffFactor = 2;
    static constexpr float k_minCrateTimeReduction = 0.0f;
    static constexpr float k_maxCrateTimeReduction = 50.0f;

    PowerUpsManager(PowerUpsServices services, PowerUpsInfoCache& cache);
    ~PowerUpsManager() override;
    PowerUpsManager(const PowerUpsManager&) = delete;
    PowerUpsManager& operator=(const PowerUpsManager&) = delete;

    void HandleSyncResponse(const std::vector<std::shared_ptr<PowerUpEffectDTO>>* effects);
    void ParsePowerUpEffects(const std::vector<std::shared_ptr<PowerUpEffectDTO>>& effects,
                             const std::shared_ptr<const ChangeContext>& changeContext) override;
    void ParsePowerUpEffects(const std::vector<std::shared_ptr<PowerUpEffectDTO>>* effects,
                             const std::shared_ptr<const ChangeContext>& changeContext);

    std::optional<PowerUpEffect> GetEffect(PowerUpType type) const;
    bool HasEffect(PowerUpType type) const override;
    std::vector<PowerUpEffect> GetEffects() const { return m_powerUpEffects; }
    bool ShouldShowPopup() const;
    bool IsFlaggedForExpiredPopup(PowerUpType type) const;

    bool TryBuff(PowerUpType type, int64_t value, int64_t& buffedValue) const;
    bool TryDeBuff(PowerUpType type, int64_t buffedValue, int64_t& deBuffedValue) const;
    bool TryBuff(PowerUpType type, float value, float& buffedValue) const;
    bool TryDeBuff(PowerUpType type, float buffedValue, float& deBuffedValue) const;

    void ShowExpiredPopup();
    // The expired popup's "not today": no expired popup until that time (UTC), written to the save.
    void HideExpiredPopupUntil(base::DateTime until);
    base::DateTime ExpiredPopupHiddenUntil() const { return m_cache->m_expiredPopupHiddenUntil; }
    void ExpireEffect(PowerUpType type);
    void RemoveAllEffects();
    // On every race start: drops ended effects that are not waiting for the expired popup.
    void RemoveExpiredEffects();
    void Dispose() override;

    bool ExpiryTaskRunning() const { return m_checkExpiredPowerUpRoutine.has_value(); }

private:
    PowerUpEffect* Find(PowerUpType type);
    base::DateTime Now() const;
    void RestartExpiryTask();
    void CheckExpiredStep();
    void RouteChanged();

    PowerUpsServices m_services;
    PowerUpsInfoCache* m_cache;
    std::vector<PowerUpEffect> m_powerUpEffects;
    std::map<PowerUpType, bool> m_shouldShowExpiredPopupPerPowerUpType;
    std::vector<RouterSubscription> m_subscriptions;
    std::optional<uint64_t> m_checkExpiredPowerUpRoutine;
};

}  // namespace pitlune
