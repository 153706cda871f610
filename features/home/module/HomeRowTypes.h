#pragma once
// The home feature's rows' own classes: each puts a manager of the feature behind the
// composition root's row interface. Made by HomeRows.cpp; the describer, the bars and the home
// chains read them.

#include "app/game/GameRows.h"
#include "features/home/IHomeServices.h"
#include "features/home/navigation/MainScreensStateManager.h"
#include "features/home/whatsnew/WhatsNewPopupManager.h"
#include "ui/widgets/UINotificationManager.h"

#include <string_view>
#include <utility>

namespace pitlune {

// Rows whose manager needs nothing of the frame or the sync: the interface over the manager.
template <class Interface, class Manager>
class ManagerRow final : public Interface {
public:
    template <class... Args>
    explicit ManagerRow(Args&&... args) : m_manager(std::forward<Args>(args)...) {}
    Manager& Get() { return m_manager; }

private:
    Manager m_manager;
};

using MainScreensRow = ManagerRow<IMainScreensStateManager, MainScreensStateManager>;
using WhatsNewRow = ManagerRow<IWhatsNewPopupManager, WhatsNewPopupManager>;
// Row 19: the badge store; it also answers the save's new-cards count by group name.
class UINotificationsRow final : public IUINotificationManager {
public:
    UINotificationManager& Get() { return m_manager; }
    int32_t BadgeCountByGroupName(std::string_view groupName) override { return m_manager.GetBadgeCountByGroupName(groupName); }

private:
    UINotificationManager m_manager;
};

}  // namespace pitlune
