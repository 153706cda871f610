#pragma once
// The collection milestones' way in and their small popups in the program:
// - the cards screen's entry button ("CollectionMilestonesButton" in "CollectionMilestonesEntry"):
//   shown while the feature's data is there; its state (the animator trigger it fired, "State"),
//   the badge of waiting rewards ("Badge", only while some wait), the next milestone's first
//   reward ("NextReward"); its tap opens the milestones screen;
// - the help popup (CollectionMilestonesHelpPopup): the table of points a card upgrade earns
//   per level and rarity ("Row<r>" with "Level", "Common", "Rare", "Epic", "Legendary"), read
//   from the manager's points tables as it opens, and its "CloseButton";
// - the reward-claimed popup (CollectionMilestoneRewardClaimedPopup): the claimed reward
//   ("Reward") and its "CloseButton".
// Main thread only.

#include "engine/Component.h"
#include "features/progression/collection_milestones/CollectionMilestonesEntryButton.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnPopupBase.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {
class RewardData;
}

namespace pitlune::client {

// A reward as the milestones' rows and the reward popups name it ("1500 coins", "50 bucks", "x1").
std::string RewardAmountText(const RewardData& reward);

class UIGameCollectionMilestonesEntryButton final : public kiln::Component {
public:
    UIGameCollectionMilestonesEntryButton() = default;
    UIGameCollectionMilestonesEntryButton(const UIGameCollectionMilestonesEntryButton& other)
        : kiln::Component(other), m_button(other.m_button) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    const CollectionMilestonesEntryButton* Logic() const { return m_logic.get(); }
    kiln::Button* m_button = nullptr;

private:
    void Show();
    std::unique_ptr<CollectionMilestonesEntryButton> m_logic;
    std::optional<RouterSubscription> m_data, m_gained, m_inView;
};

class UIGameCollectionMilestonesHelpPopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    static constexpr int k_rows = 8;  // levels 1 to 8
    UIGameCollectionMilestonesHelpPopup() = default;
    UIGameCollectionMilestonesHelpPopup(const UIGameCollectionMilestonesHelpPopup& other)
        : QuarnPopupBase(other), m_rows(other.m_rows), m_closeButton(other.m_closeButton) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void OnWillTransitionIn() override;

    std::array<kiln::GameObject*, k_rows> m_rows{};
    kiln::Button* m_closeButton = nullptr;
};

// The entry button on the cards screen and both popups' templates; a second call does nothing.
void UseCollectionMilestonesEntryAndPopups();

}  // namespace pitlune::client
