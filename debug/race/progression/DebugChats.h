#pragma once
// "Chats": whether the club chat service is available, whether the player accepted the chat
// rules and whether the chat socket is connected; the rules' requests through the chat manager;
// and, while the socket is connected, a sample text, two emotes and the player's first loadout
// sent as client chat messages (10001) through the chat manager's socket.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "features/club_chat/chat/ClubChatDispatchers.h"
#include "features/club_chat/chat/ClubChatManager.h"
#include "sim/race/TeamLoadoutData.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pitlune {

struct DebugChatsServices {
    using Failure = std::function<void(int32_t code, const std::string& description)>;
    std::function<bool()> serviceAvailable;           // ClubChatManager.ChatServiceAvailable
    std::function<bool()> rulesAccepted;              // AreRulesAccepted
    std::function<bool()> socketConnected;            // IsSocketConnectionEstablished
    std::function<void()> refreshServiceAvailability; // RefreshServiceAvailabilityStatus
    std::function<void(std::function<void(const std::string&)>, Failure)> getTermsLocKey;
    std::function<void(std::function<void()>, Failure)> acceptTerms;
    std::function<bool(int32_t type, const nlohmann::ordered_json& payload)> sendSocketMessage;
    std::function<int32_t()> maxMessageLength;
    // LoadoutManager.TryGetLoadoutAtIndex(0); none when the manager holds no first slot.
    std::function<std::optional<TeamLoadoutData>()> firstLoadout;
};

// The members the chat manager answers (the loadout stays the caller's).
DebugChatsServices ChatServicesOf(Quarn::Clubs::Chat::ClubChatManager& manager);

class DebugChats : public DebugSectionBehaviour {
public:
    static constexpr const char* k_logSection = "DebugChats";
    static constexpr const char* k_sampleText =
        "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore "
        "magna aliqua.";

    DebugChats(DebugGui& gui, DebugChatsServices services);

protected:
    void draw() override;

private:
    void DrawSending();
    bool Flag(const std::function<bool()>& read) const { return read && read(); }

    DebugChatsServices m_services;
    Quarn::Clubs::Chat::QZClubChatSocketMessageDispatcher m_socket;
    std::unique_ptr<Quarn::Clubs::Chat::ClubChatClientMessageDispatcher<std::string>> m_text;
    std::unique_ptr<Quarn::Clubs::Chat::ClubChatClientMessageDispatcher<Quarn::Clubs::Chat::EmoteCode>> m_emote;
    std::unique_ptr<Quarn::Clubs::Chat::ClubChatClientMessageDispatcher<Quarn::Clubs::Chat::ShareLoadoutMessageModel>>
        m_loadout;
};

}  // namespace pitlune
