/*
 * Keeps an ordered list of identifiers and their groups in memory and mirrors it into the save as
 * JSON. Each public operation on the marks calls LoadState first, which does its work once; those
 * that can alter the list then call SaveState, which rewrites the whole collection. Lookups are
 * linear scans, and an identifier appears at most once, so a group's badge count is a plain count
 * of matching pairs.
 */
#include "ui/widgets/UINotificationManager.h"

#include "backend/persistence/SaveManager.h"
#include "base/Exceptions.h"
#include "base/JsonReader.h"
#include "base/JsonWriter.h"
#include "foundation/logging/QZLogUtil.h"

#include <algorithm>

namespace pitlune {

namespace {
constexpr std::string_view k_logSection = "UINotificationManager";
}

// Without a save this returns an empty collection and stores nothing. A null or unreadable member
// falls through to the end, where an empty collection is put into the save object; writing that
// object out is left to SaveState.
UINotificationCollection UINotificationManager::CurrentUINotificationCollection() {
    Save* save = SaveManager::Current();
    if (save == nullptr) return {};
    if (!save->m_uiNotificationCollection.IsNull()) {
        try {
            return base::ReadJson<UINotificationCollection>(save->m_uiNotificationCollection.Text(),
                                                            "Save/m_uiNotificationCollection");
        } catch (const base::FormatException& e) {
            // The marks are only badges: an unreadable list starts empty rather than failing every screen.
            QZLogUtil::LogException(k_logSection, e);
        }
    }
    UINotificationCollection empty;
    SetCurrentUINotificationCollection(empty);
    return empty;
}

void UINotificationManager::SetCurrentUINotificationCollection(const UINotificationCollection& collection) {
    Save* save = SaveManager::Current();
    if (save == nullptr) return;
    save->m_uiNotificationCollection = base::JsonText::FromTrustedText(base::WriteJson(collection));
}

void UINotificationManager::LoadState() {
    if (isInit) return;
    m_notificationLookup.clear();
    // The loop's reference keeps the temporary collection alive until the loop ends. If a stored
    // list repeats an identifier, the later group wins at the earlier position: a/ENGINE,
    // b/BRAKES, a/DRIVERS loads as a/DRIVERS, b/BRAKES.
    for (const UINotificationEntry& entry : CurrentUINotificationCollection().m_uiNotificationList) {
        auto found = Find(entry.Guid);
        if (found != m_notificationLookup.end()) {
            found->second = entry.NotificationGroup;
        } else {
            m_notificationLookup.emplace_back(entry.Guid, entry.NotificationGroup);
        }
    }
    isInit = true;
}

void UINotificationManager::SaveState() {
    UINotificationCollection collection;
    // The entry is filled in its declared order, group before identifier, which is the reverse of
    // the lookup's pair.
    for (const auto& [id, group] : m_notificationLookup) collection.m_uiNotificationList.push_back({group, id});
    if (SaveManager::Current() == nullptr) {
        QZLogUtil::LogWarning(k_logSection, "No save loaded: the new-item marks are kept for this run only.");
        return;
    }
    SetCurrentUINotificationCollection(collection);
    SaveManager::Save();
}

// Returns end() when nothing matches. Adding to or erasing from the vector can invalidate the
// iterator, so callers use it at once.
UINotificationManager::Lookup::iterator UINotificationManager::Find(std::string_view id) {
    return std::find_if(m_notificationLookup.begin(), m_notificationLookup.end(),
                        [&](const auto& pair) { return pair.first == id; });
}

void UINotificationManager::AddNewNotification(UINotificationGroup group, std::string_view id) {
    LoadState();
    auto found = Find(id);
    if (found != m_notificationLookup.end()) {
        // Marking an identifier again moves it to the new group in place, so the old group's count
        // drops by one and the new group's rises by one.
        found->second = group;
    } else {
        m_notificationLookup.emplace_back(std::string(id), group);
    }
    SaveState();
}

int UINotificationManager::GetBadgeCountByGroup(UINotificationGroup group) {
    LoadState();
    return static_cast<int>(std::count_if(m_notificationLookup.begin(), m_notificationLookup.end(),
                                          [&](const auto& pair) { return pair.second == group; }));
}

bool UINotificationManager::GuidHasNotification(std::string_view id) {
    LoadState();
    return Find(id) != m_notificationLookup.end();
}

void UINotificationManager::ClearNotification(std::string_view id) {
    LoadState();
    auto found = Find(id);
    if (found != m_notificationLookup.end()) m_notificationLookup.erase(found);
    // The save is written even when the identifier was not marked.
    SaveState();
}

void UINotificationManager::ClearNotificationsFromGroup(UINotificationGroup group) {
    LoadState();
    // Groups compare by number, so clearing OBJECTIVES also clears what was added as
    // MINIOBJECTIVES, both being 8.
    std::erase_if(m_notificationLookup, [&](const auto& pair) { return pair.second == group; });
    SaveState();
}

// The match is exact, including case: "BRAKES" gives group 1, while "brakes" gives nullopt, which
// GetBadgeCountByGroupName turns into 0.
std::optional<UINotificationGroup> UINotificationManager::GroupFromName(std::string_view groupName) {
    static constexpr std::pair<std::string_view, UINotificationGroup> k_names[] = {
        {"GEARBOX", UINotificationGroup::GEARBOX},       {"BRAKES", UINotificationGroup::BRAKES},
        {"ENGINE", UINotificationGroup::ENGINE},         {"SUSPENSION", UINotificationGroup::SUSPENSION},
        {"FRONTWING", UINotificationGroup::FRONTWING},   {"REARWING", UINotificationGroup::REARWING},
        {"DRIVERS", UINotificationGroup::DRIVERS},       {"BOOSTS", UINotificationGroup::BOOSTS},
        {"OBJECTIVES", UINotificationGroup::OBJECTIVES}, {"MINIOBJECTIVES", UINotificationGroup::MINIOBJECTIVES},
    };
    for (const auto& [name, group] : k_names) {
        if (name == groupName) return group;
    }
    return std::nullopt;
}

int UINotificationManager::GetBadgeCountByGroupName(std::string_view groupName) {
    const auto group = GroupFromName(groupName);
    return group ? GetBadgeCountByGroup(*group) : 0;
}

}  // namespace pitlune
