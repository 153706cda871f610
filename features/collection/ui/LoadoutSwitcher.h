#pragma once
// The loadout slot switcher: one button per slot, the active one selected; a tap on a locked
// slot plays its locked message at most once in 3 s of real time; when slots lock again (the
// player fell to a lower division) the active slot becomes slot 0 and the first slot locked
// again plays its locking animation; a newly unlocked slot plays its unlocking one.

#include "ui/widgets/ViewAnimator.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace pitlune {

class UILoadoutButton {
public:
    ViewAnimator m_animator;  // "SetSelected", "SetUnlocking", "SetUnlocked", "SetLocked", "SetLocking", "SetSelectedLocked"
    void Refresh(bool isUnlocked, int32_t activeSlot, int32_t slotNumber);
    void PlaySelectedLockedAnim() { Fire("SetSelectedLocked"); }
    void ShowUnlockedAnimation() { Fire("SetUnlocking"); }
    void ShowRelockedAnimation() { Fire("SetLocking"); }

private:
    void Fire(const char* trigger);
};

struct LoadoutSwitcherServices {
    std::function<int32_t()> slotsUnlocked;  // SessionState.LoadoutSlotsUnlocked
    // The save's shown count and active index, and its write.
    int32_t* numLoadoutSlotsUnlocked = nullptr;
    int32_t* activeIndex = nullptr;
    std::function<void()> writeSave;
    std::function<void(int32_t slot)> switchLoadout;  // saves and routes LoadoutChanged
    std::function<double()> realTime;
};

class UITeamLoadoutSwitcher {
public:
    static constexpr double k_lockedMessageCooldown = 3.0;
    explicit UITeamLoadoutSwitcher(LoadoutSwitcherServices services) : m_services(std::move(services)) {}
    // The save's members move with the game (a restart makes new rows): a screen gives the
    // switcher the running game's before each refresh.
    void SetServices(LoadoutSwitcherServices services) { m_services = std::move(services); }
    std::array<UILoadoutButton, 5> m_loadoutButtons;

    void Refresh();
    // True when the tap played a locked slot's message.
    bool OnClick(int32_t slot);

private:
    int32_t Unlocked() const { return m_services.slotsUnlocked ? m_services.slotsUnlocked() : 1; }
    LoadoutSwitcherServices m_services;
    double m_lastLockedMessageDisplayTime = -1e300;
};

// The division whose reach unlocks a slot (0-based): slots 1 to 4 open at divisions 1, 4, 7 and
// 10; any other slot names division 0.
const char* LoadoutSlotDivisionKey(int32_t slot);
// A slot button's tooltips as the player reads them, the slot numbered from 1: locked
// (LOADOUT_LOCKED_TOOLTIP with the division's name and the number) and unlocked
// (LOADOUT_UNLOCKED_TOOLTIP with the number).
std::string LoadoutLockedText(int32_t slot);
std::string LoadoutUnlockedText(int32_t slot);

}  // namespace pitlune
