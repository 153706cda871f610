#pragma once
// The loadout slot switcher: one button per slot, the active one selected; a tap on a locked
// slot plays its locked message at most once in 3 s of real time; when slots lock again (the
// player fell to a lower division) the active slot becomes slot 0 and the first slot locked
// again plays its locking animation; a newly unlocked slot plays its unlocking one.

#include "ui/widgets/ViewAnimator.h"

#include <array>
#include <cstdint>
#include <functional>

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
    std::array<UILoadoutButton, 5> m_loadoutButtons;

    void Refresh();
    void OnClick(int32_t slot);

private:
    int32_t Unlocked() const { return m_services.slotsUnlocked ? m_services.slotsUnlocked() : 1; }
    LoadoutSwitcherServices m_services;
    double m_lastLockedMessageDisplayTime = -1e300;
};

}  // namespace pitlune
