#pragma once
// Interface header: what the composition root calls of cards, loadouts, liveries, boosts and power-ups.
// The collection feature implements these (and may widen them), taking the wire records as
// the server sent them; until it is built the rows that hold them stay empty.

#include "app/game/IDisposable.h"
#include "wire/core/messages/CardMessages.h"
#include "wire/core/messages/ChangeContext.h"
#include "wire/core/messages/LiveryRecords.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pitlune {

// The five timed power-ups; the server sends them by these numbers.
enum class PowerUpType : int32_t {
    None = 0,
    PowerUpCoins = 1,
    PowerUpTrophies = 2,
    PowerUpFlags = 3,
    PowerUpReputation = 4,
    PowerUpTimeCrateReduction = 5,
};

class ICardManager {
public:
    virtual ~ICardManager() = default;
    // Apply card records from the server (one card record each) and raise the change events once.
    virtual void UpdateCardRecordsFromServerAndTriggerEvents(const std::vector<std::shared_ptr<CardRecordDTO>>& records) = 0;
    virtual void UpdateCardRecordFromServerAndTriggerEvents(const std::shared_ptr<CardRecordDTO>& record) = 0;
    // Builds the cache of favourite boosts.
    virtual void InitBoostFavouritesCache() = 0;
};

class ICarLivery {
public:
    virtual ~ICarLivery() = default;
    // Forgets the last decal livery.
    virtual void ResetLastDecal() = 0;
};

// The liveries scene singleton, made among the known singletons and destroyed by a restart.
class ILiveriesManager {
public:
    virtual ~ILiveriesManager() = default;
};

class ILoadoutManager {
public:
    virtual ~ILoadoutManager() = default;
    // Creates missing loadout slots from the season default and selects slot 0.
    virtual void SetDefaultLoadouts() = 0;
    // Migrates saved loadouts for the current season and saves when changed.
    virtual void MigrateLoadouts() = 0;
    // Loads the saved loadouts into the five slots, fixes or re-requests invalid ones.
    virtual void LoadAllSavedLoadouts() = 0;
};

class IPowerUpsManager : public IDisposable {
public:
    // Applies the power-up effects of a response.
    virtual void ParsePowerUpEffects(const std::vector<std::shared_ptr<PowerUpEffectDTO>>& effects,
                                     const std::shared_ptr<const ChangeContext>& changeContext) = 0;
    // True while an effect of the type lasts.
    virtual bool HasEffect(PowerUpType type) const = 0;
};

// The boost statistics cache (`BoostEffects`).
class IBoostEffects {
public:
    virtual ~IBoostEffects() = default;
};

}  // namespace pitlune
