#pragma once
// The loadout panel on the cards screen: the slot switcher (one button per slot, "LoadoutSlot0"
// .. "LoadoutSlot4"; the active slot lit, an unlocked one tappable to make it active, a locked one
// showing which division opens it), the active loadout's values as the labels of
// UIShowLoadoutValue (its drivers and its engine) and its team score. It follows LoadoutChanged
// (a switch, an upgrade, an equip) and refreshes each time the screen shows. The switch goes to
// the loadout manager, which keeps it in the save. A load that left the slots unusable is told
// in the panel's message.
//
// Main thread only.

#include "features/collection/ui/LoadoutSwitcher.h"
#include "features/collection/ui/LoadoutValue.h"
#include "foundation/RouterSubscription.h"

#include "engine/Component.h"
#include "engine/Math.h"

#include <array>
#include <optional>
#include <string>

namespace kiln {
class Button;
}  // namespace kiln

namespace pitlune {

class QuarnText;

// The look the picture tests read back.
struct LoadoutPanelLook {
    static constexpr kiln::Color Selected{0.95f, 0.62f, 0.15f, 1.0f};
    static constexpr kiln::Color Unlocked{0.30f, 0.34f, 0.44f, 1.0f};
    static constexpr kiln::Color Locked{0.14f, 0.14f, 0.18f, 1.0f};
    static constexpr std::size_t k_slots = 5;
};

// One label showing a value of the active loadout, through its formatting key when it has one
// (the text as the key's one parameter).
class UIShowLoadoutValue final : public kiln::Component {
public:
    UIShowLoadoutValue() = default;
    UIShowLoadoutValue(const UIShowLoadoutValue& other)
        : kiln::Component(other), m_loadoutValue(other.m_loadoutValue), m_formattingLoc(other.m_formattingLoc) {}
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Refresh();

    ELoadoutValue m_loadoutValue = ELoadoutValue::Driver1FullName;
    std::string m_formattingLoc;  // empty: none

private:
    std::optional<RouterSubscription> m_subscription;
};

// The switcher and the team score.
class UIGameLoadoutPanel final : public kiln::Component {
public:
    UIGameLoadoutPanel() = default;
    UIGameLoadoutPanel(const UIGameLoadoutPanel& other) : kiln::Component(other) {}
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    // The buttons, the message and the score from the running game's loadouts.
    void Refresh();
    void OnClick(int32_t slot);

    const UITeamLoadoutSwitcher& Switcher() const { return m_switcher; }

private:
    LoadoutSwitcherServices Services();
    void Draw(int32_t unlocked, int32_t active);

    UITeamLoadoutSwitcher m_switcher{LoadoutSwitcherServices{}};
    std::array<kiln::Button*, LoadoutPanelLook::k_slots> m_buttons{};
    QuarnText* m_message = nullptr;
    QuarnText* m_teamScore = nullptr;
    std::optional<RouterSubscription> m_subscription;
};

// The cards screen's decorator that carries the panel.
void UseLoadoutPanel();

}  // namespace pitlune
