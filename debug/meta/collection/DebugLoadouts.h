#pragma once
// "Loadouts": rebuilds the player's active loadout for testing. Custom loadouts take the season's
// cards sorted by power or by one stat and pick from the sorted lists; broken loadouts put an
// unowned card or one of the previous season into a position (for the loadout checks and their
// repair); the slot controls switch the active slot and set the unlocked slot count. The card
// unlocks and max upgrades go through the switched-off card extensions, so only the loadout
// changes. The generators run as tasks; a pick outside its sorted list, or a random draw over no
// candidate, changes nothing and logs a warning that names the button.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "engine/Task.h"
#include "features/collection/loadouts/LoadoutManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

class SessionState;

struct DebugLoadoutsServices {
    std::function<CardManager*()> cards;
    std::function<LoadoutManager*()> loadouts;
    std::function<SessionState*()> session;
    // A uniform draw in [0, n) for n > 0; a seeded generator when empty.
    std::function<int32_t(int32_t n)> randomIndex;
};

class DebugLoadouts : public DebugSectionBehaviour {
public:
    // Negative, zero or positive: the first card sorts before, with or after the second.
    using DriverSort = std::function<int32_t(const DriverCard&, const DriverCard&)>;
    using ComponentSort = std::function<int32_t(const ComponentCard&, const ComponentCard&)>;
    // The index to pick in a sorted list of n cards (may fall outside it).
    using Selection = std::function<int64_t(int64_t n)>;

    DebugLoadouts(DebugGui& gui, DebugLoadoutsServices services);

    kiln::Task AssignLoadout(TeamLoadout newLoadout, bool maxUpgradeDrivers, bool maxUpgradeComponents);
    kiln::Task EnsureCardUnlocked(std::string guid);
    kiln::Task MaxUpgradeCurrentLoadoutDrivers();
    kiln::Task MaxUpgradeCurrentLoadoutComponents();
    void MaxUpgradeCurrentLoadout();
    kiln::Task AssignDriverOnlyStatLoadout(DriverSort sort, bool maxUpgrade, Selection driverOne, Selection driverTwo,
                                           std::string caption);
    kiln::Task AssignComponentOnlyLoadout(ComponentSort sort, bool maxUpgrade, Selection pick, std::string caption);
    void AssignDriverAndComponentLoadoutAsync(DriverSort driverSort, ComponentSort componentSort,
                                              bool maxUpgradeDrivers, bool maxUpgradeComponents, Selection driverOne,
                                              Selection driverTwo, Selection componentPick, std::string caption);
    void FixLoadout();
    void DebugSetNumUnlockedSlots(int32_t numSlots);

    std::string currentSlotIndexText;
    std::string slotCountText;

protected:
    void draw() override;

private:
    struct Custom;
    static const std::vector<Custom>& CustomLoadouts();
    void RunCustom(const Custom& custom);
    void DrawBroken();
    kiln::Task MaxUpgradeCurrentLoadoutBoth();
    void DrawCustomRow(size_t first, size_t count);
    template <typename T>
    std::shared_ptr<T> Draw(const std::vector<std::shared_ptr<T>>& candidates, const std::string& caption);
    int32_t UserSeason() const;

    DebugLoadoutsServices m_services;
};

// The whole text as a 32-bit integer, else 0.
int32_t ParseIntOrZero(const std::string& text);

}  // namespace pitlune
