/*
 * Draws two debug panel sections from services asked afresh on each pass, so neither page keeps
 * the message queue or the flags between passes. The messaging page treats a missing manager as an
 * empty queue, while the flag page turns loosely typed JSON properties into text. The callbacks
 * are optional and tested before use.
 */
#include "debug/meta/DebugEngagement.h"

namespace pitlune {

namespace {

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// A property's value as the flag's list gives it: empty when absent or of another type.
std::string BoolProperty(const nlohmann::json& properties, const char* name) {
    // Only an object is searched by key; anything else takes the end iterator and so counts as
    // absent. A stored false gives "False" while a missing or non-boolean value gives "", so the
    // two can be told apart on the page.
    const auto found = properties.is_object() ? properties.find(name) : properties.end();
    return found != properties.end() && found->is_boolean() ? TrueFalse(found->get<bool>()) : "";
}

std::string TextProperty(const nlohmann::json& properties, const char* name) {
    const auto found = properties.is_object() ? properties.find(name) : properties.end();
    return found != properties.end() && found->is_string() ? found->get<std::string>() : "";
}

}  // namespace

DebugInAppMessaging::DebugInAppMessaging(DebugGui& gui, Services services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "In App Messaging";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::Core);
}

void DebugInAppMessaging::draw() {
    marketing::InAppMessagingManager* manager = m_services.manager ? m_services.manager() : nullptr;
    const bool hasMessage = manager != nullptr && manager->HasInAppMessageToShow();
    m_gui.Label(std::string("Has In App Message To Show: ") + TrueFalse(hasMessage));
    m_gui.SameLine();
    buttonCloseOnPress("(DEV ONLY) Force Show Next", [manager] {
        if (manager != nullptr) manager->ForceShowNextInAppMessage();
    });
    if (hasMessage) {
        m_gui.SameLine();
        // Needs no null test, since hasMessage is true only when the manager exists.
        buttonCloseOnPress("Try Show Next", [manager] { manager->TryShowNextInAppMessage(); });
    }
    if (manager == nullptr) return;
    const std::vector<marketing::InAppMessage> messages = manager->InAppMessagesToShow();
    for (const marketing::InAppMessage& message : messages) {
        const std::string& text = message._message;
        // A 150-byte text is drawn as its first 100 bytes, and one of exactly 100 is drawn whole.
        m_gui.Label(text.size() > k_shownCharacters ? text.substr(0, k_shownCharacters) : text);
        m_gui.SameLine();
        // The whole text, however long the line shown.
        if (m_gui.Button("Copy Message") && m_services.copyToClipboard) m_services.copyToClipboard(text);
    }
}

DebugBraze::DebugBraze(DebugGui& gui, Services services) : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Braze";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::Core);
}

void DebugBraze::draw() {
    if (!m_services.onDevice) m_gui.Label(k_notOnDevice);
    Section("Feature Flags", [this] {
        const std::optional<std::vector<SdkFeatureFlag>> flags = m_services.featureFlags ? m_services.featureFlags() : std::nullopt;
        // No list and an empty list look the same on the page: the section has no entries.
        if (!flags) return;
        for (const SdkFeatureFlag& flag : *flags) {
            Section(flag.id, [&] {
                m_gui.Label(std::string("Enabled: ") + TrueFalse(flag.enabled));
                m_gui.Label("isEnabled: " + BoolProperty(flag.properties, "isEnabled"));
                m_gui.Label("testID: " + TextProperty(flag.properties, "testID"));
            });
        }
    });
}

}  // namespace pitlune
