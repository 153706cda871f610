#pragma once
// The chat tab's loadout picker: one button per loadout slot over the chat's message buttons.
// The chat tab shows it from its loadout button (refreshing the slots each time) and hides it
// with its other overlays. A tap on an unlocked slot shares that slot's loadout in the chat (the
// SendLoadoutMessage event the chat tab's controller sends as a loadout message); a tap on a
// locked slot plays the slot's locked animation, at most once in 3 s of real time, and names
// (at every tap) the division that opens the slot, as the cards screen's loadout panel does.
// Main thread only.

#include "app/core/QZLogger.h"
#include "engine/Component.h"
#include "features/club_chat/chat/ChatMessageMenu.h"
#include "features/collection/ui/LoadoutSwitcher.h"
#include "sim/race/TeamLoadoutData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace pitlune {
class QuarnText;
}  // namespace pitlune

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace Quarn::Clubs::Chat {

struct ShareLoadoutOverlayServices {
    std::function<int32_t()> unlockedSlots;  // the session's unlocked loadout slots
    std::function<int32_t()> activeSlot;     // the save's active loadout slot
    std::function<std::optional<pitlune::TeamLoadoutData>(int32_t slot)> loadoutAt;
    std::function<double()> realTime;
};

class UIQZClubChatShareLoadoutOverlay : public kiln::Component {
public:
    static constexpr std::size_t k_slotCount = 5;
    static constexpr const char* k_logSectionName = "UIQZClubChatShareLoadoutOverlay";

    void Init(ShareLoadoutOverlayServices services, std::shared_ptr<pitlune::ILogger> logger);
    // Each slot button as unlocked or locked, the active slot selected.
    void Refresh();
    void ShareLoadout(int32_t slotIndex);

    std::array<pitlune::UILoadoutButton, k_slotCount> m_loadoutButtons;
    std::array<kiln::Button*, k_slotCount> m_slotButtons{};
    std::array<kiln::GameObject*, k_slotCount> m_lockMarks{};  // shown on a locked slot
    pitlune::QuarnText* m_lockedMessage = nullptr;  // a locked slot's division, above the slots

private:
    int32_t Unlocked() const { return m_services.unlockedSlots ? m_services.unlockedSlots() : 1; }

    ShareLoadoutOverlayServices m_services;
    std::unique_ptr<ShareLoadoutPicker> m_picker;
};

// Builds the picker, hidden, on the chat tab's canvas.
UIQZClubChatShareLoadoutOverlay& BuildShareLoadoutOverlay(kiln::GameObject& canvas);

}  // namespace Quarn::Clubs::Chat
