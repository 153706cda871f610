/*
 * Builds the chat's row of loadout slot buttons and reacts to their taps. A tap sets or clears the
 * locked message and then goes to the ShareLoadoutPicker, which calls back for the locked
 * animation or for the event that sends the loadout. BuildShareLoadoutOverlay makes the widgets
 * but leaves the services to Init, and Refresh brings the slots up to date with the unlocked count
 * and the active slot.
 */
#include "features/club_chat/module/ShareLoadoutOverlay.h"

#include "app/QZEventCode.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Selectable.h"
#include "features/club_chat/chat/ui/ChatViewTemplates.h"
#include "foundation/EventRouter.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/ViewAnimator.h"

#include <string>
#include <utility>

namespace Quarn::Clubs::Chat {

namespace boxes = pitlune::template_boxes;

namespace {

constexpr kiln::Color kPickerColour{0.12f, 0.30f, 0.12f, 1.0f};
constexpr kiln::Color kSlotColour{0.30f, 0.70f, 0.30f, 1.0f};
constexpr kiln::Color kLockColour{0.05f, 0.05f, 0.05f, 0.75f};

}  // namespace

// Until this has run there is no picker, so a tap changes the message but shares nothing, and
// Unlocked falls back to one slot. The services are stored first because the picker's callbacks
// are copied from the stored ones.
void UIQZClubChatShareLoadoutOverlay::Init(ShareLoadoutOverlayServices services, std::shared_ptr<pitlune::ILogger> logger) {
    m_services = std::move(services);
    ShareLoadoutPicker::Services picker;
    picker.unlockedSlots = [this] { return Unlocked(); };
    picker.loadoutAt = m_services.loadoutAt;
    picker.realTime = m_services.realTime;
    picker.playLockedAnimation = [this](int32_t slot) {
        // A slot outside 0 to 4 has no button here and plays nothing.
        if (slot >= 0 && static_cast<std::size_t>(slot) < k_slotCount) m_loadoutButtons[static_cast<std::size_t>(slot)].PlaySelectedLockedAnim();
    };
    // The chat tab hides its overlays and sends the model as a loadout message.
    picker.share = [](std::shared_ptr<ShareLoadoutMessageModel> model) {
        pitlune::EventRouter::Global().RouteEvent(pitlune::QZEventCode::SendLoadoutMessage, pitlune::EventParameter(std::move(model)));
    };
    m_picker = std::make_unique<ShareLoadoutPicker>(std::move(picker), std::move(logger));
}

// With 2 slots unlocked and slot 1 active, slots 0 and 1 refresh as unlocked, each is told that 1
// is the active one, and the lock marks show on slots 2 to 4. A message left from an earlier tap
// is cleared.
void UIQZClubChatShareLoadoutOverlay::Refresh() {
    const int32_t unlocked = Unlocked();
    const int32_t active = m_services.activeSlot ? m_services.activeSlot() : 0;
    for (std::size_t i = 0; i < k_slotCount; ++i) {
        const auto slot = static_cast<int32_t>(i);
        m_loadoutButtons[i].Refresh(slot < unlocked, active, slot);
        if (m_lockMarks[i] != nullptr) m_lockMarks[i]->SetActive(slot >= unlocked);
    }
    if (m_lockedMessage != nullptr) m_lockedMessage->SetText("");
}

void UIQZClubChatShareLoadoutOverlay::ShareLoadout(int32_t slotIndex) {
    // Slots count from 0, so with 3 unlocked the index 3 is the first locked one. Tapping an
    // unlocked slot empties the message. The text is set outside the picker, so the picker's limit
    // on the locked animation does not hold it back.
    if (m_lockedMessage != nullptr) m_lockedMessage->SetText(slotIndex >= Unlocked() ? pitlune::LoadoutLockedText(slotIndex) : std::string());
    if (m_picker) m_picker->ShareLoadout(slotIndex);
}

UIQZClubChatShareLoadoutOverlay& BuildShareLoadoutOverlay(kiln::GameObject& canvas) {
    // Over the message buttons, where the emote picker shows (one of them at a time).
    kiln::GameObject& picker = boxes::Panel(canvas, "ShareLoadoutOverlay", {0.04f, 0.2f, 0.94f, 0.1f}, kPickerColour);
    auto& overlay = picker.AddComponent<UIQZClubChatShareLoadoutOverlay>();
    for (std::size_t i = 0; i < UIQZClubChatShareLoadoutOverlay::k_slotCount; ++i) {
        // Names and captions count from 1: index 0 is "ShareLoadoutSlot1".
        const std::string number = std::to_string(i + 1);
        // The step of 0.196 leaves a gap of 0.016 between buttons 0.18 wide, and the fifth ends at
        // 0.804 + 0.18 = 0.984. More slots would need a smaller step.
        kiln::Button& button = boxes::ButtonPanel(picker, "ShareLoadoutSlot" + number,
                                                  {0.02f + 0.196f * static_cast<float>(i), 0.1f, 0.18f, 0.8f}, kSlotColour);
        pitlune::QuarnText& caption = boxes::LiteralWhiteLabel(button.GetGameObject(), "Caption", {0.05f, 0.1f, 0.9f, 0.8f});
        caption.SetAlignment(kiln::TextAnchor::MiddleCenter);
        caption.SetText(pitlune::QuarnText::Localise(std::string_view("LOADOUT_SLOT"), number));
        auto& animator = button.GetGameObject().AddComponent<kiln::Animator>();
        animator.SetRuntimeAnimatorController(pitlune::BuildViewController(
            "LoadoutSlot", {}, {"SetSelected", "SetUnlocking", "SetUnlocked", "SetLocked", "SetLocking", "SetSelectedLocked"}));
        overlay.m_loadoutButtons[i].m_animator = pitlune::ViewAnimator(&animator);
        overlay.m_slotButtons[i] = &button;
        // A shade over a locked slot; the slot under it still takes the tap.
        overlay.m_lockMarks[i] = &boxes::Panel(button.GetGameObject(), "Lock", {0.0f, 0.0f, 1.0f, 1.0f}, kLockColour);
        overlay.m_lockMarks[i]->GetComponent<pitlune::QuarnImage>()->SetRaycastTarget(false);
        overlay.m_lockMarks[i]->SetActive(false);
        // The index is captured by value, since the loop variable is gone when the tap comes. The
        // overlay sits on the buttons' parent object, which is why a reference to it serves here.
        button.onClick.AddListener([&overlay, i] { overlay.ShareLoadout(static_cast<int32_t>(i)); });
    }
    // Above the slots, over the chat's list.
    pitlune::QuarnText& message = boxes::LiteralWhiteLabel(picker, "LockedMessage", {0.0f, 1.0f, 1.0f, 0.7f});
    message.SetAlignment(kiln::TextAnchor::MiddleCenter);
    overlay.m_lockedMessage = &message;
    picker.SetActive(false);
    return overlay;
}

}  // namespace Quarn::Clubs::Chat
