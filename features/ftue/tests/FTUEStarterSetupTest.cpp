// The starter setup around the first crate: default cards added once and equipped, the wait
// for the saved loadouts, missing card ids.

#include "features/ftue/FTUEStarterSetup.h"

#include <gtest/gtest.h>

#include <set>

namespace pitlune::test {
namespace {

// Runs the starter setup against fake services that log its calls in order, for a player who holds
// only the engine card. While no loadout is active the setup waits on a callback, which the rig
// stores and a test fires by hand. When the pass runs, it adds the missing cards, equips what it
// can, announces the change, sets the defaults and ends the subscription.
struct FTUEStarterSetupRig {
    std::set<std::string> held{"engine"};
    bool loadout = false;
    std::vector<std::string> calls, errors, warnings;
    std::function<void()> loaded;
    FTUEStarterSetup setup{Services()};

    FTUEStarterServices Services() {
        FTUEStarterServices s;
        s.userSeason = [] { return 2; };
        // The empty id at index 1 is the missing card, which is logged and skipped while brakes
        // after it is still handled.
        s.defaultComponentGuids = [](int) { return std::vector<std::string>{"engine", "", "brakes"}; };
        // Adding a card does not change held, so a second pass would log a second "add brakes 1".
        s.holdsCard = [this](const std::string& g) { return held.count(g) != 0; };
        s.addCardsToRecord = [this](const std::string& g, int n) { calls.push_back("add " + g + " " + std::to_string(n)); };
        s.hasActiveTeamLoadout = [this] { return loadout; };
        s.equipAndSave = [this](const std::string& g) { calls.push_back("equip " + g); };
        s.setDefaultLoadouts = [this] { calls.push_back("defaults"); };
        s.routeCardsChanged = [this] { calls.push_back("changed"); };
        s.onSavedLoadoutsLoaded = [this](std::function<void()> f) {
            loaded = std::move(f);
            // The returned function ends the subscription, and it is logged so that a test can see
            // when that happens.
            return std::function<void()>([this] { calls.push_back("dispose"); });
        };
        s.addFtueCrate = [this] { calls.push_back("crate"); };
        s.logError = [this](const std::string& e) { errors.push_back(e); };
        s.logWarning = [this](const std::string& w) { warnings.push_back(w); };
        return s;
    }
};

TEST(FTUEStarterSetup, EquipsOnceTheLoadoutsHaveLoaded) {
    FTUEStarterSetupRig rig;
    rig.setup.VerifyPlayerProfileBeforeOpeningCrate();
    EXPECT_EQ(rig.calls, std::vector<std::string>{"crate"});
    EXPECT_TRUE(rig.setup.IsWaitingForLoadouts());
    rig.loadout = true;
    rig.loaded();
    // The engine card is held, so it is only equipped, while brakes is added before it is
    // equipped. The change and the defaults come once, after all cards.
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"crate", "equip engine", "add brakes 1", "equip brakes", "changed",
                                                   "defaults", "dispose"}));
    EXPECT_EQ(rig.errors, std::vector<std::string>{"Local content is missing card at index 1 for the players season: 2"});
    EXPECT_FALSE(rig.setup.IsWaitingForLoadouts());
}

TEST(FTUEStarterSetup, ASecondCallWhileWaitingEquipsAtOnce) {
    FTUEStarterSetupRig rig;
    rig.setup.TryEquipDefaultLoadout();
    // The first call only starts the wait. This one runs the pass and disposes of the
    // subscription, although the loaded callback never fired.
    rig.setup.TryEquipDefaultLoadout();
    EXPECT_EQ(rig.warnings.size(), 2u);  // no loadout yet: cards added, equipping left to the loadouts
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"add brakes 1", "changed", "defaults", "dispose"}));
}

}  // namespace
}  // namespace pitlune::test
