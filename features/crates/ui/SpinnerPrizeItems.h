#pragma once
// The spin game's smaller pieces: the twelve prize tiles on the wheel's ring (UISpinnerPrizeItem),
// the entry panel elsewhere in the game with its free-spin countdown and ticket badge
// (UISpinnerGameModePanel), and the counter animation hook (SpinnerCounterEvent). Boosts, crates
// and power-ups are looked up through the reward display's catalogue. Main thread only.

#include "base/DateTime.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "features/store/spin/SpinnerState.h"
#include "foundation/RouterSubscription.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

class CountdownTimer;
class ILogger;
class QuarnImage;
class QuarnTextPro;

class UISpinnerPrizeItem : public kiln::Component {
public:
    static constexpr std::string_view k_logSectionName = "UISpinnerPrizeItem";

    UISpinnerPrizeItem() = default;
    UISpinnerPrizeItem(const UISpinnerPrizeItem& other) = default;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // Hides the seven icons, then shows the prize's icon and its short text.
    void SetPrize(const store::SpinnerSlotReward& rewardSlot);
    // One line for the debug panel ("2.5K Coins", "Nitro Boost x3", "S4 Gold Crate", ...).
    std::string Debug_GetSpinnerSlotRewardText(const store::SpinnerSlotReward& rewardSlot);

    // Designer data.
    kiln::Ref<QuarnImage> m_crateIcon, m_bucksIcon, m_coinsSmallIcon, m_coinsLargeIcon, m_powerUpIcon, m_boostIcon,
        m_legacyPointsIcon;
    kiln::Ref<QuarnTextPro> m_text;
    std::shared_ptr<ILogger> m_logger;  // null: the tile's section of the game's log

private:
    ILogger& Logger();
};

struct SpinnerGameModePanelServices {
    // SpinnerState: the next timed free spin (DateTime::MaxValue: none), the tickets, and
    // whether the timed free spin is due, all against the server clock.
    std::function<base::DateTime()> nextFreeSpinUse;
    std::function<int32_t()> freeTickets;
    std::function<int32_t()> goldTickets;
    std::function<bool()> timedFreeSpinDue;
};

class UISpinnerGameModePanel : public kiln::Component {
public:
    UISpinnerGameModePanel() = default;
    UISpinnerGameModePanel(const UISpinnerGameModePanel& other);

    // Follows SpinnerUsesChanged from its creation until it is destroyed.
    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // The countdown to the next timed free spin when there is one ahead; the badge counts the
    // tickets and a due timed spin.
    void Refresh();

    // Designer data.
    kiln::Ref<CountdownTimer> m_timer;
    kiln::Ref<kiln::GameObject> m_timerObject, m_spinNotification;
    kiln::Ref<QuarnTextPro> m_spinNotificationCount;
    SpinnerGameModePanelServices m_services;

private:
    std::vector<RouterSubscription> m_subscriptions;
};

// On the counters' animated object: the animation's event refreshes the screen's counters.
class SpinnerCounterEvent : public kiln::Component {
public:
    void ChangeSpinCount() {
        if (m_screen) m_screen();
    }
    // The screen's counter refresh; empty while no screen is set.
    std::function<void()> m_screen;
};

}  // namespace pitlune
