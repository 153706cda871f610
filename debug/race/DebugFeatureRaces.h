#pragma once
// "Feature Races": the designers' debug feature races (data/client/feature_race_setups.json) in
// the running game. "Add Debug Feature Races" builds a debug race of each set-up ("Debug Feature
// Race {n}", n its place in the file) and hands them to the feature races' data manager, so the
// feature race world lists them too; each debug race the data manager holds then shows its
// custom player loadout switch (the tiers' test loadouts) and a play button per tier, which
// starts the race as the details panel's race button does: on the in-process local race host.
// While a race runs, the section names the player's drivers, so a tester sees which loadout races.

#include "debug/meta/panel/DebugSectionBehaviour.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pitlune {

// A debug race as the section lists it.
struct DebugFeatureRace {
    struct Tier {
        int32_t type = 0;
        std::string name;
        bool hasCustomPlayerLoadout = false;
    };
    std::string id;
    std::string trackName;
    bool useCustomPlayerLoadout = false;
    std::vector<Tier> tiers;
};

struct DebugFeatureRacesServices {
    // The set-up file's name and its debug races (a file that does not read: its error).
    std::function<std::string()> setupFile;
    std::function<size_t(std::string& error)> setupRaceCount;
    // Builds the set-ups' debug races and adds them to the data manager (which keeps the first
    // race of an id, and none while feature races are switched off).
    std::function<void()> addSetupRaces;
    // The data manager's debug races, in its order.
    std::function<std::vector<DebugFeatureRace>()> debugRaces;
    std::function<void(const std::string& id, bool on)> setUseCustomPlayerLoadout;
    std::function<void(const std::string& id, int32_t tierType)> play;
    // The running race's player drivers (names), empty without a race.
    std::function<std::vector<std::string>()> racingDrivers;
};

class DebugFeatureRaces : public DebugSectionBehaviour {
public:
    DebugFeatureRaces(DebugGui& gui, DebugFeatureRacesServices services);

    static std::string PlayCaption(const DebugFeatureRace& race, const DebugFeatureRace::Tier& tier);
    static std::string LoadoutCaption(const DebugFeatureRace& race);

protected:
    void draw() override;

private:
    DebugFeatureRacesServices m_services;
};

}  // namespace pitlune
