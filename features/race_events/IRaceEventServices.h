#pragma once
// Interface header: what the composition root calls of sprint races, feature races and the grand slam.
// The race events feature (features/race_events) implements these (and may widen them), taking the wire records
// as the server sent them; until it is built the rows that hold them stay empty.

#include "app/game/IGameRow.h"
#include "wire/core/messages/FeatureRaceMessages.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace pitlune {

class IFeatureRacesDataManager {
public:
    virtual ~IFeatureRacesDataManager() = default;
    // Updates feature races and progress from a race round-up when feature races are enabled.
    virtual void UpdateContentFromRaceRoundup(const std::shared_ptr<FeatureRacesDTO>& featureRaces) = 0;
};

class IChampionsGrandSlamManager {
public:
    virtual ~IChampionsGrandSlamManager() = default;
    // Reads the grand slam keys of the remote configuration.
    virtual void SetRemoteConfigValues(const nlohmann::ordered_json& remoteConfig) = 0;
};

class ISprintRacesManager {
public:
    virtual ~ISprintRacesManager() = default;
    virtual bool CanParticipate() const = 0;
};

// Switches between the real and the dummy sprint races manager.
class ISprintRacesManagerWrapper : public ISprintRacesManager, public IGameRow {
public:
    virtual void RefreshImplementation(bool enabled) = 0;
    void SwitchImplementation(bool enabled) override { RefreshImplementation(enabled); }
};

}  // namespace pitlune
