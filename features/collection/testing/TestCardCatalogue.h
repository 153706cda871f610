#pragma once
// The economy screens' tests give a real card manager a small catalogue: components, drivers and
// boosts with as many levels as a test needs, added by a call each and installed at once.

#include "features/collection/cards/CardManager.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pitlune::testing {

struct TestCardCatalogue {
    base::WireRecordArray<CarComponentDTO> components;
    base::WireRecordArray<DriverDTO> drivers;
    base::WireRecordArray<BoostCardDTO> boosts;

    TestCardCatalogue() {
        components.emplace();
        drivers.emplace();
        boosts.emplace();
    }
    // Every season's (season -1), with empty stats at each level.
    CarComponentDTO& Component(const std::string& id, const std::string& name, Rarity rarity, int32_t carPartType, int levels) {
        auto part = std::make_shared<CarComponentDTO>();
        part->id = id;
        part->name = name;
        part->rarity = static_cast<int32_t>(rarity);
        part->season = -1;
        part->carPartType = carPartType;
        part->carPartStatsPerLevel.emplace();
        for (int i = 0; i < levels; ++i) part->carPartStatsPerLevel->push_back(std::make_shared<CarComponentStatsDTO>());
        components->push_back(part);
        return *part;
    }
    DriverDTO& Driver(const std::string& id, const std::string& name, Rarity rarity, int levels) {
        auto driver = std::make_shared<DriverDTO>();
        driver->id = id;
        driver->name = name;
        driver->cardType = 1;
        driver->rarity = static_cast<int32_t>(rarity);
        driver->season = -1;
        driver->driverStatsPerLevel.emplace();
        for (int i = 0; i < levels; ++i) driver->driverStatsPerLevel->push_back(std::make_shared<DriverStatsDTO>());
        drivers->push_back(driver);
        return *driver;
    }
    BoostCardDTO& Boost(const std::string& id, const std::string& name) {
        auto boost = std::make_shared<BoostCardDTO>();
        boost->id = id;
        boost->name = name;
        boosts->push_back(boost);
        return *boost;
    }
    void InstallIn(CardManager& cards) const { cards.SetCardDefinitions(components, drivers, boosts); }
};

}  // namespace pitlune::testing
