#pragma once
// "Crates" sets the crate time reduction and the free-crate count on the server, adds any crate
// definition to the player's slots, forces the filled slots open and plays the open-crate popup
// on made-up rewards; "Crate Slots" shows the record of each of the four slots. Crate
// definitions are grouped by display name at the first drawing and kept.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "features/crates/CrateManager.h"
#include "features/crates/UIOpenCratePopup.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

struct DebugCratesServices {
    std::function<CrateManager*()> crates;
    // The crate time reduction in percent with the player's power-ups applied.
    std::function<int32_t()> buffedCrateTimeReduction;
    // The crate manager's forced opening of every filled slot (may stay empty).
    std::function<void()> forceOpenCrates;
    // Opens the open-crate popup with these data.
    std::function<void(const UIOpenCratePopup::Data&)> openCratePopup;
};

class DebugCrates : public DebugSectionBehaviour {
public:
    static constexpr int32_t kMaxCratesPerLine = 6;
    static constexpr int32_t kStandardHorizontalSpacing = 8;
    using CratePtr = std::shared_ptr<Crate>;

    DebugCrates(DebugGui& gui, DebugCratesServices services);

    void GenerateSortedAvailableCratesCache();
    // The group's crates that pass the search, into the filtered cache; false when none.
    bool RefreshFilteredCrates(const std::vector<CratePtr>& group);
    void GenerateFakeCrate(const Crate& crate);
    void GenerateFakeRepCrate();
    void GenerateAllFakeCrates();

    const std::map<std::string, std::vector<CratePtr>>& SortedAvailableCrates() const { return m_sortedAvailableCrates; }
    std::string m_crateSearchString;

protected:
    void draw() override;

private:
    void DrawSupplyCrates();
    void DrawFreeCrates();
    void DrawSupplyGroup(const std::string& name);

    DebugCratesServices m_services;
    std::map<std::string, std::vector<CratePtr>> m_sortedAvailableCrates;
    std::vector<CratePtr> m_filteredCratesCache;
};

class DebugCrateSlots : public DebugSectionBehaviour {
public:
    DebugCrateSlots(DebugGui& gui, std::function<CrateManager*()> crates);

protected:
    void draw() override;

private:
    std::function<CrateManager*()> m_crates;
};

}  // namespace pitlune
