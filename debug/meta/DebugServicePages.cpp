/*
 * Draws debug pages over bundles of injected callbacks. Each constructor stores its bundle and
 * sets the title and priority; draw then reads the current state through the callbacks and runs an
 * action when its button is pressed. The callbacks are tested before use: a missing reader gives a
 * fallback such as False or an empty text, and a missing action leaves its button without effect.
 * The game's state is not cached here, so what a press changes shows once it is read again.
 */
#include "debug/meta/DebugServicePages.h"

#include <fmt/format.h>

namespace pitlune {
namespace {

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

DebugNotifications::DebugNotifications(DebugGui& gui, DebugNotificationsServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Notifications";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SDKs);
    // The row takes the messaging object by reference, so it exists only when the pointer is set;
    // draw tests the row, not the pointer.
    if (m_services.messaging != nullptr)
        m_tokenRow = std::make_unique<DebugPushTokenRow>(*m_services.messaging, m_services.tokenRequest,
                                                         m_services.copyToClipboard, m_services.time);
}

// Clears the flag shared with pending permission callbacks. They hold their own reference to it,
// so they can still read it after the page is gone.
DebugNotifications::~DebugNotifications() { *m_alive = false; }

void DebugNotifications::RequestNativePermission() {
    if (!m_services.requestAuthorization) return;
    // The callback keeps a copy of the shared pointer beside the raw this and looks at the flag
    // before touching the page. An answer that comes after destruction is dropped; otherwise it is
    // written to the game's own switch, whether granted or refused.
    m_services.requestAuthorization([this, alive = m_alive](bool granted) {
        if (*alive) SetLocalNotificationsAllowed(granted);
    });
}

void DebugNotifications::SetLocalNotificationsAllowed(bool allowed) {
    if (m_services.setLocalNotificationsAllowed) m_services.setLocalNotificationsAllowed(allowed);
}

void DebugNotifications::draw() {
    if (m_tokenRow) m_tokenRow->Draw(m_gui);
    m_gui.Label(fmt::format("Quarn OS Version: {0}", m_services.osVersion ? m_services.osVersion() : 0.0f));

    const bool authorized = m_services.isAuthorized && m_services.isAuthorized();
    m_gui.Label(fmt::format("Native Local Notifications Permission: {0}", TrueFalse(authorized)));
    m_gui.SameLine();
    // Enabled only while permission is not held. A missing isAuthorized reads as False and so
    // leaves the button enabled.
    if (m_gui.Button("Request", std::nullopt, 0, !authorized)) RequestNativePermission();

    const bool allowed = m_services.localNotificationsAllowed && m_services.localNotificationsAllowed();
    m_gui.Label(fmt::format("QZ Local Notifications Permission: {0}", TrueFalse(allowed)));
    m_gui.SameLine();
    // Writes the opposite of the value read above in this draw, so the label already drawn still
    // shows the old one.
    if (m_gui.Button("Toggle")) SetLocalNotificationsAllowed(!allowed);

    // Drawn; scheduling a notification for when the game is left is not offered on this page.
    m_gui.Button("Schedule Test Notification On Exit");
    if (m_gui.Button("Clear Card Notifications") && m_services.clearCardNotifications) m_services.clearCardNotifications();
}

DebugQuarnSupport::DebugQuarnSupport(DebugGui& gui, DebugQuarnSupportServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "QuarnSupport";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SDKs);
}

void DebugQuarnSupport::draw() {
    m_gui.Space(0);
    if (m_gui.Button("Open FAQs") && m_services.showFAQ) m_services.showFAQ();
    m_gui.SameLine();
    if (m_gui.Button("Show Conversation") && m_services.showConversation) m_services.showConversation();
    m_gui.SameLine();
    m_gui.Button("Show Inbox");  // drawn; the desk has no inbox screen
    m_gui.SameLine();
    if (m_gui.Button("Show Billing FAQs") && m_services.showFAQSection) m_services.showFAQSection("Billing");
    m_gui.SameLine();
    if (m_gui.Button("Take Screenshot And Share") && m_services.takeScreenshotAndShare)
        m_services.takeScreenshotAndShare(k_screenshotName, "Test");
}

DebugLoadingTips::DebugLoadingTips(DebugGui& gui, DebugLoadingTipsServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Loading Screen Tips";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::Core);
}

void DebugLoadingTips::draw() {
    // The choice of button follows the screen itself, not a flag kept by the page, so leaving the
    // boot screen by some other way is noticed at the next draw.
    if (m_services.isBootScreenShown && m_services.isBootScreenShown()) {
        button("Close Test Screen", [this] {
            if (m_services.goToPreviousScreen) m_services.goToPreviousScreen();
            // The panel closes after the screen change is asked for, and also when that callback
            // is missing.
            DebugPanel::Close();
        });
    } else {
        button("Open Test Screen", [this] {
            if (m_services.openTestScreen) m_services.openTestScreen();
            DebugPanel::Close();
        });
    }
}

DebugRemoteConfig::DebugRemoteConfig(DebugGui& gui, DebugRemoteConfigServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Remote Config";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::Core);
}

void DebugRemoteConfig::draw() {
    m_gui.Label("Firebase project id: " + (m_services.projectId ? m_services.projectId() : std::string()));
    m_gui.Label("Campaigns env: " + (m_services.campaignsBaseUrl ? m_services.campaignsBaseUrl() : std::string()));
    if (m_gui.Button("Refresh KRC Data") && m_services.refreshKilnRemoteConfig) m_services.refreshKilnRemoteConfig();

    Section("Quarn Firebase: Last Received Values", [this] {
        const std::optional<base::DateTime> received = m_services.lastTimeReceived ? m_services.lastTimeReceived() : std::nullopt;
        // When no values have arrived, the label shows the minimum date instead of being left out.
        m_gui.Label("Last Time Received: " + received.value_or(base::DateTime::MinValue).ToString(k_dateFormat));
        const auto values = m_services.lastReceivedValues ? m_services.lastReceivedValues() : nullptr;
        // Null means there is no dictionary; an empty one passes this test and draws no lines. The
        // return leaves only this section's lambda, so the sections below are still drawn.
        if (values == nullptr) {
            m_gui.Label("None received");
            return;
        }
        for (const auto& [key, value] : *values) m_gui.Label("KEY[" + key + "]: VALUE[" + value + "]");
    });

    Section("Google Firebase: Config Info", [this] {
        const std::optional<RemoteConfigFetchInfo> info = m_services.fetchInfo ? m_services.fetchInfo() : std::nullopt;
        if (!info) {
            m_gui.Label("No remote configuration");
            return;
        }
        m_gui.Label("Last Fetch Status: " + info->status);
        // Anything but success stops here, a pending fetch included, because the time is meant to
        // be read only after a success.
        if (!info->succeeded) {
            m_gui.Label("Last Fetch Fail Reason: " + info->failureReason);
            return;
        }
        m_gui.Label("Last Fetch Time: " + info->fetchTime.ToString(k_dateFormat));
        std::string keys;
        // The separator depends on what is already gathered: for the keys "a" and "b" the first
        // pass adds "a" and the second ", b", giving "a, b".
        for (const std::string& key : info->keys) keys += (keys.empty() ? "" : ", ") + key;
        m_gui.Label("Last Keys Fetched: " + keys);
    });

    Section("Remote Config Manager", [this] {
        const bool complete = m_services.isFetchComplete && m_services.isFetchComplete();
        m_gui.Label(fmt::format("Is Fetch Complete: {0}", TrueFalse(complete)));
        m_gui.Label(m_services.fetchedData ? m_services.fetchedData() : std::string("{}"));
    });
}

}  // namespace pitlune
