#pragma once
// Pieces that serve test scenes and automated tests: KilnTestEnv (one shared race-data
// provider over the design tables and one race factory on it), the "Utilities" screen (the
// device and analytics identity values) and the "Notifications" screen (local notifications
// scheduled and removed through the notifications facade).

#include "race/factory/RaceFactory.h"
#include "sim/race/JsonDataProvider.h"

#include "engine/Component.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace QuarnPlatform::Testing {

class KilnTestEnv {
public:
    // The data path whose parent holds "JSON/" (the test host points it at the design data).
    static void SetDataPath(std::filesystem::path path);
    static std::string DataFolder();
    // Made on first use over the data folder; a failed read leaves none and fails the call.
    static pitlune::JsonDataProvider& Data();
    static void SetData(std::shared_ptr<pitlune::JsonDataProvider> provider);
    // Made on first use from Data().
    static QZSimulation::RaceFactory& RaceFactory();
    // A new provider over the data folder and a new factory on it, replacing both.
    static void ForceReloadData();
    // Forgets both and the data path (tests).
    static void Reset();
};

// The nine identity values, each (caption, value), in caption order.
std::vector<std::pair<std::string, std::string>> IdentityEntries(const std::string& gameVersion, int64_t nowUnixMs,
                                                                 const std::string& trackingStatus);

class UtilitiesTest final : public kiln::Component {
public:
    kiln::Ref<kiln::Text> m_utilsText;
    void OnEnable() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override { remap(m_utilsText); }
};

class NotificationTestManager final : public kiln::Component {
public:
    kiln::Ref<kiln::GameObject> m_listContent;
    kiln::Ref<kiln::InputField> m_nameInput, m_titleInput, m_descriptionInput, m_channelIdInput, m_removeScheduledInput,
        m_removeDeliveredInput;
    kiln::Ref<kiln::Button> m_customButton;
    std::string notificationName, notificationTitle, notificationDescription, notificationChannelId;

    void Awake() override;
    void CreateDefaultNotification();
    void CreateCustomNotification();
    void RemoveNotifications(int index);
    void UpdateNotificationStrings(int index);
    void EnableCustomButton();
    void UpdateNotificationList();
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
};

}  // namespace QuarnPlatform::Testing
