#pragma once
// Around the first crate the player must own and have equipped the season's default component
// cards; the loadout may still be loading, in which case equipping waits for it once.

#include "features/ftue/FTUEConfiguration.h"

#include <functional>
#include <string>
#include <vector>

namespace pitlune {

struct FTUEStarterServices {
    std::function<int()> userSeason;
    std::function<std::vector<std::string>(int season)> defaultComponentGuids;  // one per part type
    std::function<bool(const std::string& guid)> holdsCard;
    std::function<void(const std::string& guid, int count)> addCardsToRecord;
    std::function<bool()> hasActiveTeamLoadout;                 // the season's active loadout is loaded
    std::function<void(const std::string& guid)> equipAndSave;  // equip at level 1, save on its slot
    std::function<void()> setDefaultLoadouts;                   // LoadoutManager.SetDefaultLoadouts
    std::function<void()> routeCardsChanged;
    // Subscribes the callback to "saved loadouts loaded"; the returned function disposes it.
    std::function<std::function<void()>(std::function<void()>)> onSavedLoadoutsLoaded;
    std::function<void()> addFtueCrate;
    FTUELog logError;
    FTUELog logWarning;
};

class FTUEStarterSetup {
public:
    explicit FTUEStarterSetup(FTUEStarterServices services) : m_services(std::move(services)) {}
    void VerifyPlayerProfileBeforeOpeningCrate();
    void TryEquipDefaultLoadout();
    void EquipDefaultLoadout();
    void EquipDefaultCards();
    bool IsWaitingForLoadouts() const { return static_cast<bool>(m_disposeWait); }

private:
    FTUEStarterServices m_services;
    std::function<void()> m_disposeWait;
};

}  // namespace pitlune
