#pragma once
// The game's new-item marks: item identifiers (card, boost, objective ids), each filed under
// one group. Screens show a group's count on a badge; an item's view asks whether it is
// marked. The marks live in the save object (member m_uiNotificationCollection), so they
// survive a restart; every change writes the save (SaveManager::Save). The save is read once,
// on the first operation; from then on the manager's lookup is the authority.
//
// MINIOBJECTIVES has the number of OBJECTIVES: the two names are one group.

#include "base/Guid.h"
#include "base/Record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pitlune {

enum class UINotificationGroup : int32_t {
    GEARBOX = 0,
    BRAKES = 1,
    ENGINE = 2,
    SUSPENSION = 3,
    FRONTWING = 4,
    REARWING = 5,
    DRIVERS = 6,
    BOOSTS = 7,
    OBJECTIVES = 8,
    MINIOBJECTIVES = 8,
};

struct UINotificationEntry {
    UINotificationGroup NotificationGroup = UINotificationGroup::GEARBOX;
    std::string Guid;
    BASE_RECORD(UINotificationEntry, NotificationGroup, Guid)
};

struct UINotificationCollection {
    std::vector<UINotificationEntry> m_uiNotificationList;
    BASE_RECORD(UINotificationCollection, m_uiNotificationList)
};

class UINotificationManager {
public:
    void AddNewNotification(UINotificationGroup group, std::string_view id);
    void AddNewNotification(UINotificationGroup group, const base::Guid& id) { AddNewNotification(group, id.ToString()); }
    int GetBadgeCountByGroup(UINotificationGroup group);
    bool GuidHasNotification(std::string_view id);
    bool GuidHasNotification(const base::Guid& id) { return GuidHasNotification(id.ToString()); }
    void ClearNotification(std::string_view id);
    void ClearNotification(const base::Guid& id) { ClearNotification(id.ToString()); }
    void ClearNotificationsFromGroup(UINotificationGroup group);
    // The count of a group named by its member name ("GEARBOX" ... "MINIOBJECTIVES"), as the save
    // asks for it (Save::Services::badgeCountByGroup); 0 for a name that is no group.
    int GetBadgeCountByGroupName(std::string_view groupName);
    static std::optional<UINotificationGroup> GroupFromName(std::string_view groupName);

private:
    using Lookup = std::vector<std::pair<std::string, UINotificationGroup>>;

    // The save's collection; an absent (or unreadable) one is replaced by an empty one.
    static UINotificationCollection CurrentUINotificationCollection();
    static void SetCurrentUINotificationCollection(const UINotificationCollection& collection);
    void LoadState();
    void SaveState();
    Lookup::iterator Find(std::string_view id);

    // In the order the identifiers were first marked.
    Lookup m_notificationLookup;
    bool isInit = false;
};

}  // namespace pitlune
