#pragma once
// "Marketing": the screenshot tools' shortcuts, the debug text in player names, the player's and
// rival's names on the client, and a custom crate (any appearance, chosen drivers and parts,
// random reputation, coins and cash) opened in the open-crate popup with no server call.
// A selection index past a list that became shorter is held to its last card; an empty list
// draws its card button disabled.

#include "backend/sync/UserData.h"
#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "features/collection/cards/CardManager.h"
#include "features/crates/UIOpenCratePopup.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

struct DebugMarketingServices {
    std::function<CardManager*()> cards;
    std::function<int32_t()> userSeason;
    // The player's and the rival's profiles, whose names the fields edit; none without a profile.
    std::function<UserData*()> playerProfile;
    std::function<UserData*()> rivalProfile;
    std::function<void(const UIOpenCratePopup::Data&)> openCratePopup;
    // A whole number in [low, high); a seeded generator when empty.
    std::function<int32_t(int32_t low, int32_t high)> randomRange;
};

class DebugMarketing : public DebugSectionBehaviour {
public:
    DebugMarketing(DebugGui& gui, DebugMarketingServices services);

    // Whether player names leave out their debug text (no name display reads it yet).
    static inline bool DisableDebugText = false;

    const std::map<std::string, std::shared_ptr<RewardData>>& CustomCrateRewards() const { return m_customCrateRewards; }
    int32_t CrateTypeValue() const { return m_crateType; }

protected:
    void draw() override;

private:
    void DrawNames();
    void DrawCrateRow();
    void DrawDriverRow(const std::vector<std::shared_ptr<DriverCard>>& drivers);
    void DrawComponentRow(const std::vector<std::shared_ptr<ComponentCard>>& components);
    void AddCard(const Card& card, RewardData::Type type);
    void AddRandom(RewardData::Type type, int32_t high);
    void OpenCrate();

    DebugMarketingServices m_services;
    std::map<std::string, std::shared_ptr<RewardData>> m_customCrateRewards;
    std::vector<std::string> m_insertionOrder;  // the popup shows the rewards in the order added
    int32_t m_crateType = static_cast<int32_t>(CrateType::FTUE);
    int32_t m_driverIndex = 0;
    int32_t m_componentIndex = 0;
    CarComponentType m_componentType = CarComponentType::GEARBOX;
};

}  // namespace pitlune
