#pragma once
// Interface header: what the composition root calls of the first-run flow, tutorials and easy races.
// The first-run feature implements these (and may widen them); until it is built the rows
// that hold them stay empty.

#include "app/game/IDisposable.h"

namespace pitlune {

class IABTestManager;

// Easy races (a scene component found below the game object).
class IEasyRacesManager {
public:
    virtual ~IEasyRacesManager() = default;
};

// The first-run flow (a scene component set by the designers).
class IFTUEManager {
public:
    virtual ~IFTUEManager() = default;
    // Registers its A/B test callback, clears its flags and takes the default configuration.
    virtual void Init(IABTestManager* abTestManager) = 0;
    virtual void MigrateAndResume() = 0;
    virtual bool IsFTUEInPracticeRace() const = 0;
    virtual bool IsFTUEInProgress() const = 0;
    virtual bool IsOnEasyRaceOnboardingSection() const = 0;
    virtual bool CanOpenFreeCrate() const = 0;
    virtual bool IsFtueRunning() const = 0;
    // Clears the saved step and saves.
    virtual void Restart() = 0;
    virtual void Hide() = 0;
    virtual void ForceFinishFTUEDueToSeasonChange() = 0;
    virtual void ForceDestroyImmediateFtueUi() = 0;
    virtual void EquipDefaultCards() = 0;
};

class ITutorialsManager : public IDisposable {};

}  // namespace pitlune
