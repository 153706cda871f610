/*
 * Holds the shared simulation data for tests and drives the screens for device identity and local
 * notifications. The data lives in one static state: a path leads to a provider, and the provider
 * to a race factory, each built on first use and kept until replaced. The factory depends on the
 * provider, so it is always dropped first. The notification screen copies its inputs into strings,
 * sends those through the platform's notification facade and refreshes its list after each action.
 */
#include "debug/race/platform_test_app/HarnessScreens.h"

#include "debug/meta/panel/DebugPanel.h"
#include "debug/race/platform_test_app/TestPlatform.h"

#include "app/core/QuarnCore.h"
#include "base/DateTime.h"
#include "base/Exceptions.h"
#include "engine/Engine.h"
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>

namespace QuarnPlatform::Testing {

// ---- KilnTestEnv ----------------------------------------------------------------------------

namespace {
// Members are destroyed in reverse order, so the factory must stay declared after the provider it
// reads.
struct TestEnvState {
    std::filesystem::path dataPath;
    std::shared_ptr<pitlune::JsonDataProvider> provider;
    std::unique_ptr<QZSimulation::RaceFactory> factory;
};
TestEnvState& EnvState() {
    // Built on the first call, so it is ready even for code that runs during static
    // initialization.
    static TestEnvState state;
    return state;
}
}  // namespace

void KilnTestEnv::SetDataPath(std::filesystem::path path) { EnvState().dataPath = std::move(path); }

std::string KilnTestEnv::DataFolder() {
    const std::filesystem::path& path = EnvState().dataPath;
    if (path.empty()) throw base::InvalidOperationException("KilnTestEnv has no data path.");
    // The last part of the path is replaced: /app/Assets gives /app/JSON/. The slash at the end is
    // part of the result.
    return (path.parent_path() / "JSON").string() + "/";
}

pitlune::JsonDataProvider& KilnTestEnv::Data() {
    TestEnvState& state = EnvState();
    // Built once from the folder, so a later SetDataPath has no effect on a provider that already
    // exists. ForceReloadData is the way to read the new folder.
    if (!state.provider) state.provider = std::make_shared<pitlune::JsonDataProvider>(DataFolder());
    return *state.provider;
}

void KilnTestEnv::SetData(std::shared_ptr<pitlune::JsonDataProvider> provider) {
    TestEnvState& state = EnvState();
    // The factory reads the provider it was made on: a new provider needs a new factory.
    state.factory.reset();
    // A null provider is accepted and means a fresh start: the next Data call builds one from the
    // data folder.
    state.provider = std::move(provider);
}

QZSimulation::RaceFactory& KilnTestEnv::RaceFactory() {
    TestEnvState& state = EnvState();
    // Made on whatever provider Data returns at that moment. The returned reference is good only
    // until SetData, ForceReloadData or Reset drops the factory.
    if (!state.factory) state.factory = std::make_unique<QZSimulation::RaceFactory>(Data());
    return *state.factory;
}

void KilnTestEnv::ForceReloadData() {
    // The new provider is built before anything is dropped. If there is no data path or loading
    // throws, the old provider and factory stay in use.
    auto provider = std::make_shared<pitlune::JsonDataProvider>(DataFolder());
    TestEnvState& state = EnvState();
    state.factory.reset();
    state.provider = std::move(provider);
    state.factory = std::make_unique<QZSimulation::RaceFactory>(*state.provider);
}

void KilnTestEnv::Reset() {
    TestEnvState& state = EnvState();
    state.factory.reset();
    state.provider.reset();
    // With the path gone as well, Data throws until SetDataPath or SetData is called again.
    state.dataPath.clear();
}

// ---- UtilitiesTest --------------------------------------------------------------------------

std::vector<std::pair<std::string, std::string>> IdentityEntries(const std::string& gameVersion, int64_t nowUnixMs,
                                                                 const std::string& trackingStatus) {
    char osVersion[32];
    // %g writes at most six significant digits and no trailing zeros, so 14 gives "14" and 4.4
    // gives "4.4", without the extra digits a float picks up as a double.
    std::snprintf(osVersion, sizeof osVersion, "%g", static_cast<double>(pitlune::QuarnCore::g_fOSVersion));
    std::vector<std::pair<std::string, std::string>> entries{
        {"Game Version", gameVersion},
        {"Event Ts", std::to_string(nowUnixMs)},
        {"Advertising Id", pitlune::QuarnCore::AdvertisingIdentifierWithFallback()},
        {"IDFA", ""},  // an iOS identifier: none on Android
        {"IDFV", pitlune::QuarnCore::VendorIdentifier()},
        {"ATT Indication", trackingStatus},
        {"Device Description", pitlune::QuarnCore::g_sModel},
        {"Device Id", pitlune::QuarnCore::DeviceIdentifier().value_or("")},
        {"OS Version", osVersion},
    };
    // The rows come out in title order, not in the order written above. The stable sort keeps
    // titles that compare equal in their written order.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return pitlune::DebugTitleLess(a.first, b.first); });
    return entries;
}

void UtilitiesTest::OnEnable() {
    // The core must exist before IdentityEntries reads the device values from it.
    if (pitlune::QuarnCore::Get() == nullptr) pitlune::QuarnCore::Create();
    TestPlatform& platform = TestPlatform::Current();
    // Only iOS has a tracking prompt, so its status comes from the test script there and is a
    // fixed text elsewhere.
    const std::string tracking = platform.IsIOS() ? platform.Script().trackingStatus : std::string("NotRequired");
    std::string text;
    for (const auto& [caption, value] : IdentityEntries(GetEngine().GetApplication().GetVersion(),
                                                        base::DateTime::UtcNow().ToUnixTimeMilliseconds(), tracking)) {
        text += caption + ": " + value + "\n";
    }
    kiln::Debug::Log(text);
    if (kiln::Text* label = m_utilsText.Get()) label->SetText(text);
}

// ---- NotificationTestManager ----------------------------------------------------------------

namespace {
std::string TextOf(const kiln::Ref<kiln::InputField>& field) { return field ? field->GetText() : std::string(); }
}  // namespace

void NotificationTestManager::Awake() {
    auto& notifications = TestPlatform::Current().Notifications();
    // The list is refreshed right after the request, without waiting for the answer.
    notifications.RequestAuthorization([](bool) {});  // the answer is not needed here
    UpdateNotificationList();
}

void NotificationTestManager::UpdateNotificationList() {
    // The list is emptied and not refilled: the facade gives no list to show.
    kiln::GameObject* content = m_listContent.Get();
    if (content == nullptr) return;
    for (std::size_t i = 0; i < content->GetChildCount(); ++i) GetEngine().Destroy(&content->GetChild(i));
}

void NotificationTestManager::CreateDefaultNotification() {
    const pitlune::notifications::NotificationData data{{"key1", "value1"}, {"key2", "value2"}};
    TestPlatform::Current().Notifications().AddLocalNotification("Default Notification", "Default Notification",
                                                                 "This is a Default Notification", 5.0, "default", data);
    pitlune::QuarnCore::Log("Creating a Default Notification");
    UpdateNotificationList();
}

void NotificationTestManager::CreateCustomNotification() {
    // The stored strings are sent, not the current input texts, so an edit counts only after
    // UpdateNotificationStrings has copied it.
    TestPlatform::Current().Notifications().AddLocalNotification(notificationName, notificationTitle, notificationDescription, 5.0,
                                                                 notificationChannelId, std::nullopt, 1);
    UpdateNotificationList();
}

void NotificationTestManager::RemoveNotifications(int index) {
    auto& notifications = TestPlatform::Current().Notifications();
    // Cases 0 and 1 remove the one notification named in their own input; 2 to 4 ignore the inputs
    // and clear whole groups. Another index removes nothing, but the list is still refreshed.
    switch (index) {
        case 0: notifications.RemoveLocalScheduledNotification(TextOf(m_removeScheduledInput)); break;
        case 1: notifications.RemoveLocalDeliveredNotification(TextOf(m_removeDeliveredInput)); break;
        case 2: notifications.RemoveAllLocalScheduledNotifications(); break;
        case 3: notifications.RemoveAllLocalDeliveredNotifications(); break;
        case 4: notifications.RemoveAllLocalNotifications(); break;
        default: break;
    }
    UpdateNotificationList();
}

void NotificationTestManager::UpdateNotificationStrings(int index) {
    // The index says which input changed, and only that text is copied. The button is checked
    // again whatever the index, since any edit can complete or break the set.
    switch (index) {
        case 0: notificationName = TextOf(m_nameInput); break;
        case 1: notificationTitle = TextOf(m_titleInput); break;
        case 2: notificationDescription = TextOf(m_descriptionInput); break;
        case 3: notificationChannelId = TextOf(m_channelIdInput); break;
        default: break;
    }
    EnableCustomButton();
}

// The button takes a custom notification only while name, title and description all hold
// text, and becomes usable again as soon as they do.
void NotificationTestManager::EnableCustomButton() {
    kiln::Button* button = m_customButton.Get();
    if (button == nullptr) return;
    // The test reads the inputs themselves. The channel id is left out, so a custom notification
    // can be created with that field empty.
    const bool complete = !TextOf(m_nameInput).empty() && !TextOf(m_titleInput).empty() && !TextOf(m_descriptionInput).empty();
    button->SetInteractable(complete);
}

void NotificationTestManager::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_listContent);
    remap(m_nameInput);
    remap(m_titleInput);
    remap(m_descriptionInput);
    remap(m_channelIdInput);
    remap(m_removeScheduledInput);
    remap(m_removeDeliveredInput);
    remap(m_customButton);
}

}  // namespace QuarnPlatform::Testing
