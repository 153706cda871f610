/*
 * Keeps the slot buttons in step with two numbers in the save: the active slot and the unlocked
 * count last shown. Refresh draws every button, then compares the live count with the shown one
 * and animates the difference; storing the new count afterwards makes each change animate once.
 */
#include "features/collection/ui/LoadoutSwitcher.h"

#include "ui/widgets/QuarnText.h"

namespace pitlune {

namespace {
constexpr const char* k_triggers[] = {"SetSelected", "SetUnlocking", "SetUnlocked", "SetLocked", "SetLocking",
                                      "SetSelectedLocked"};
}  // namespace

void UILoadoutButton::Fire(const char* trigger) {
    // Clears triggers still pending, so when Refresh is followed by ShowUnlockedAnimation only the
    // later trigger stays set.
    for (const char* t : k_triggers) m_animator.ResetTrigger(t);
    m_animator.SetTrigger(trigger);
}

void UILoadoutButton::Refresh(bool isUnlocked, int32_t activeSlot, int32_t slotNumber) {
    // The selected slot shows selected even when it is locked.
    Fire(activeSlot == slotNumber ? "SetSelected" : isUnlocked ? "SetUnlocked" : "SetLocked");
}

void UITeamLoadoutSwitcher::Refresh() {
    if (!m_services.numLoadoutSlotsUnlocked || !m_services.activeIndex) return;
    const int32_t unlocked = Unlocked();
    // Both are references into the save, so the assignments below change it directly and writeSave
    // has to come after them.
    int32_t& shown = *m_services.numLoadoutSlotsUnlocked;
    int32_t& active = *m_services.activeIndex;
    const auto count = static_cast<int32_t>(m_loadoutButtons.size());
    for (int32_t i = 0; i < count; ++i) m_loadoutButtons[static_cast<std::size_t>(i)].Refresh(i < unlocked, active, i);
    if (unlocked == shown) return;
    if (unlocked < shown) {
        // Must run before active is reset. The -1 matches no slot, so the old button is drawn
        // unlocked or locked instead of selected. With shown 4, unlocked 2 and active 3, button 3
        // turns locked, button 0 selected, and button 2 plays the locking animation.
        if (active >= 0 && active < count)
            m_loadoutButtons[static_cast<std::size_t>(active)].Refresh(active < unlocked, -1, active);
        active = 0;
        m_loadoutButtons[0].Refresh(true, 0, 0);
        if (m_services.switchLoadout) m_services.switchLoadout(0);
        if (unlocked >= 0 && unlocked < count) m_loadoutButtons[static_cast<std::size_t>(unlocked)].ShowRelockedAnimation();
    } else if (unlocked - 1 >= 0 && unlocked - 1 < count) {
        // Only the highest new slot animates: going from 1 to 3 plays it on slot 2, while slot 1
        // simply shows unlocked.
        m_loadoutButtons[static_cast<std::size_t>(unlocked - 1)].ShowUnlockedAnimation();
    }
    shown = unlocked;
    if (m_services.writeSave) m_services.writeSave();
}

bool UITeamLoadoutSwitcher::OnClick(int32_t slot) {
    if (slot < 0 || slot >= static_cast<int32_t>(m_loadoutButtons.size()) || !m_services.activeIndex) return false;
    if (slot < Unlocked()) {
        const int32_t previous = *m_services.activeIndex;
        *m_services.activeIndex = slot;
        if (m_services.switchLoadout) m_services.switchLoadout(slot);
        // The previous slot may be the tapped one; both calls then draw it selected.
        if (previous >= 0 && previous < static_cast<int32_t>(m_loadoutButtons.size()))
            m_loadoutButtons[static_cast<std::size_t>(previous)].Refresh(true, slot, previous);
        m_loadoutButtons[static_cast<std::size_t>(slot)].Refresh(true, slot, slot);
        return false;
    }
    const double now = m_services.realTime ? m_services.realTime() : 0.0;
    // One cooldown serves all locked slots. After a message at 10.0 s, taps up to and including
    // 13.0 s are refused; the start value of -1e300 lets the first one through.
    if (now - m_lastLockedMessageDisplayTime <= k_lockedMessageCooldown) return false;
    m_loadoutButtons[static_cast<std::size_t>(slot)].PlaySelectedLockedAnim();
    m_lastLockedMessageDisplayTime = now;
    return true;
}

const char* LoadoutSlotDivisionKey(int32_t slot) {
    switch (slot) {
        case 1: return "DIVISION_1_NAME";
        case 2: return "DIVISION_4_NAME";
        case 3: return "DIVISION_7_NAME";
        case 4: return "DIVISION_10_NAME";
        default: return "DIVISION_0_NAME";
    }
}

std::string LoadoutLockedText(int32_t slot) {
    // The division name is localised first and then inserted: slot 2 passes the text of
    // DIVISION_4_NAME and "3".
    return QuarnText::Localise(std::string_view("LOADOUT_LOCKED_TOOLTIP"),
                               QuarnText::Params{QuarnText::Localise(std::string_view(LoadoutSlotDivisionKey(slot))), std::to_string(slot + 1)});
}

std::string LoadoutUnlockedText(int32_t slot) { return QuarnText::Localise(std::string_view("LOADOUT_UNLOCKED_TOOLTIP"), std::to_string(slot + 1)); }

}  // namespace pitlune
