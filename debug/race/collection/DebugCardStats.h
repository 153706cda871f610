#pragma once
// "Card Stats": opens the card stats popup for a sample driver or engine card, the season's
// first or the active loadout's, copied and given a buff percentage typed by the tester, so the
// popup's buffed stats can be checked without touching the card definitions.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/collection/ui/CardPopupData.h"

#include <functional>
#include <memory>
#include <string>

namespace pitlune {

struct DebugCardStatsServices {
    std::function<CardManager*()> cards;
    std::function<LoadoutManager*()> loadouts;
    std::function<int32_t()> userSeason;
    std::function<void(std::shared_ptr<CardPopupData>)> openCardStatsPopup;
};

class DebugCardStats : public DebugSectionBehaviour {
public:
    static constexpr int32_t kMinBuffPercentage = 0;
    static constexpr int32_t kMaxBuffPercentage = 100;

    DebugCardStats(DebugGui& gui, DebugCardStatsServices services);

    bool TryGetDriverCard(std::shared_ptr<DriverCard>& card) const;
    bool TryGetLoadoutDriverCard(std::shared_ptr<DriverCard>& card) const;
    bool TryGetComponentCard(ComponentCard::CarpartType type, std::shared_ptr<ComponentCard>& card) const;
    bool TryGetLoadoutComponentCard(ComponentCard::CarpartType type, std::shared_ptr<ComponentCard>& card) const;
    int32_t BuffPercentage() const { return m_buffPercentage; }

    std::string m_buffPercentageInput = "0";

protected:
    void draw() override;

private:
    void ShowDriver(bool fromLoadout);
    void ShowComponent(bool fromLoadout);

    DebugCardStatsServices m_services;
    int32_t m_buffPercentage = 0;
};

}  // namespace pitlune
