/*
 * Shows the chat service's state and sends test messages through the same dispatchers the chat
 * uses. Everything the section needs comes through DebugChatsServices, which ChatServicesOf fills
 * from a chat manager. Text, emote and loadout messages each have a dispatcher, and all of them
 * end in sendSocketMessage. The sending buttons are drawn only while the socket reports a
 * connection.
 */
#include "debug/race/progression/DebugChats.h"

#include "app/core/QZLogger.h"
#include "base/Format.h"
#include "engine/Log.h"

namespace pitlune {

using namespace Quarn::Clubs::Chat;

// Each function holds a reference to the manager, which must therefore outlive the returned
// services and any section that keeps them. firstLoadout stays empty until the caller sets it, and
// the loadout button does nothing without it.
DebugChatsServices ChatServicesOf(ClubChatManager& manager) {
    DebugChatsServices s;
    s.serviceAvailable = [&manager] { return manager.ChatServiceAvailable(); };
    s.rulesAccepted = [&manager] { return manager.AreRulesAccepted(); };
    s.socketConnected = [&manager] { return manager.IsSocketConnectionEstablished(); };
    s.refreshServiceAvailability = [&manager] { manager.RefreshServiceAvailabilityStatus(); };
    s.getTermsLocKey = [&manager](std::function<void(const std::string&)> ok, DebugChatsServices::Failure fail) {
        manager.GetTermsAndConditionsLocKey(std::move(ok), std::move(fail));
    };
    s.acceptTerms = [&manager](std::function<void()> ok, DebugChatsServices::Failure fail) {
        manager.AcceptTermAndConditions(std::move(ok), std::move(fail));
    };
    s.sendSocketMessage = [&manager](int32_t type, const nlohmann::ordered_json& payload) {
        return manager.SendSocketMessage(type, payload);
    };
    s.maxMessageLength = [&manager] { return manager.MaxMessageLength(); };
    return s;
}

// The three dispatchers share one socket dispatcher that hands every message to the chat
// manager's socket; an over-long loadout text is logged under this section and sent anyway.
DebugChats::DebugChats(DebugGui& gui, DebugChatsServices services)
    : DebugSectionBehaviour(gui),
      m_services(std::move(services)),
      m_socket([this](int32_t type, const nlohmann::ordered_json& payload) {
          // Reads m_services when a message is sent, and reports false if there is no send
          // function. The header declares m_services, m_socket and the dispatchers in that order,
          // so each exists before the next one uses it and is destroyed after it.
          return m_services.sendSocketMessage && m_services.sendSocketMessage(type, payload);
      }),
      m_text(MakeTextDispatcher(m_socket)),
      m_emote(MakeEmoteDispatcher(m_socket)),
      m_loadout(MakeLoadoutDispatcher(
          m_socket, [this] { return m_services.maxMessageLength ? m_services.maxMessageLength() : 0; },
          std::make_shared<QZLogger>(k_logSection))) {
    m_sectionTitle = "Chats";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SubFeatures);
}

void DebugChats::draw() {
    // Flag reads a missing service as false, so an unset function shows as Unavailable, False or
    // Not connected.
    m_gui.Label(std::string("Chat service availability: ") + (Flag(m_services.serviceAvailable) ? "Available" : "Unavailable"));
    m_gui.Label(std::string("Chats T&C are accepted: ") + (Flag(m_services.rulesAccepted) ? "True" : "False"));
    button("Request Service Availability", [this] {
        if (m_services.refreshServiceAvailability) m_services.refreshServiceAvailability();
    });
    button("Get T&C LocKey", [this] {
        if (!m_services.getTermsLocKey) return;
        // Neither callback captures the section, so a reply may arrive after the section is gone.
        m_services.getTermsLocKey([](const std::string& key) { kiln::Debug::Log("Chat rules text: " + key); },
                                  [](int32_t code, const std::string& description) {
                                      kiln::Debug::LogError(base::Format(
                                          "Failed to get chats rules text. Error: {0}, Description: {1}", code, description));
                                  });
    });
    button("Accept T&C", [this] {
        if (!m_services.acceptTerms) return;
        m_services.acceptTerms([] { kiln::Debug::Log("Accepted T&C"); },
                               [](int32_t code, const std::string& description) {
                                   kiln::Debug::LogError(base::Format(
                                       "Failed to accept chats T&C. Error: {0}, Description: {1}", code, description));
                               });
    });
    // Kept in a local so the status label and the sending buttons rest on the same reading.
    const bool connected = Flag(m_services.socketConnected);
    m_gui.Label(std::string("Socket connection status: ") + (connected ? "Connected" : "Not connected"));
    if (connected) DrawSending();
}

void DebugChats::DrawSending() {
    button("Send sample text message", [this] { m_text->SendMessage(k_sampleText); });
    button("Send Emote Happy", [this] { m_emote->SendMessage(EmoteCode::EmojiSmiley); });
    button("Send Emote Poop", [this] { m_emote->SendMessage(EmoteCode::EmojiPoop); });
    button("Send loadout 1", [this] {
        // A missing service and an absent first slot both give nullopt, and nothing is sent or
        // logged.
        const auto loadout = m_services.firstLoadout ? m_services.firstLoadout() : std::nullopt;
        if (!loadout) return;
        // The normal path: the loadout dispatcher gets the model, and the return keeps the
        // hand-built message below from being sent as well.
        if (const auto model = ShareLoadoutMessageModel::MakeModel(*loadout)) {
            m_loadout->SendMessage(*model);
            return;
        }
        // A loadout with an empty slot has no shared form: its text is absent, which is logged
        // as the loadout dispatcher logs it and sent all the same (the server answers it).
        const int32_t limit = m_services.maxMessageLength ? m_services.maxMessageLength() : 0;
        // The limit only fills in the log text here; it does not hold the message back.
        QZLogUtil::LogError(k_logSection, base::Format("Failed to compress loadout model in {0} symbols. Compressed "
                                                       "serialised model: {1}", limit, std::string()));
        // Built by hand because the loadout dispatcher needs a model and there is none. The
        // ordered JSON keeps insertion order, so Content is written before MessageType.
        nlohmann::ordered_json payload = nlohmann::ordered_json::object();
        payload["Content"] = std::string();
        payload["MessageType"] = static_cast<int32_t>(QZChatMessageType::Loadout);
        // Goes straight to the shared socket dispatcher with the client chat type, the one
        // constant needed from the dispatcher template.
        m_socket.SendSocketMessage(ClubChatClientMessageDispatcher<std::string>::kClientChat, payload);
    });
}

}  // namespace pitlune
