#pragma once
// The long press that opens a clubmate's message menu and what the menu, the report review
// popup and the rules popup do with the chat manager, apart from drawing: every request shows
// the loading popup until it ends; a failed mute, report or rules request is logged; a failed
// report closes the report popup but leaves the menu open; a failed acceptance leaves the rules
// popup open. The screens fill the popup hooks.

#include "app/core/QZLogger.h"
#include "base/DateTime.h"
#include "base/Guid.h"
#include "features/club_chat/chat/ChatRecords.h"
#include "features/club_chat/chat/ClubChatListModel.h"
#include "features/club_chat/chat/ClubChatNetworkHandler.h"
#include "features/club_chat/chat/ShareLoadoutMessageModel.h"
#include "sim/race/TeamLoadoutData.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Quarn::Clubs::Chat {

// Fires once per press, when the pointer has been held for the hold duration; a press on a
// button that is not interactable is used up without effect.
class QZButtonLongPressListener {
public:
    explicit QZButtonLongPressListener(float holdDuration = 0.5f) : m_holdDuration(holdDuration) {}
    void OnPointerDown() { m_isPointerDown = true; }
    void OnPointerUp() {
        m_isPointerDown = false;
        m_isLongPress = false;
        m_elapsedTime = 0.0f;
    }
    // One frame; true when the long-press action runs.
    bool Update(float deltaTime, bool interactable);

private:
    float m_holdDuration;
    bool m_isPointerDown = false;
    bool m_isLongPress = false;
    float m_elapsedTime = 0.0f;
};

// What the menu and popups ask of the chat manager (ClubChatManager fills them).
struct ChatMenuRequests {
    std::function<void(const base::Guid&, std::function<void()>, FailureCallback)> mute;
    std::function<void(const base::Guid&, std::function<void()>, FailureCallback)> unmute;
    std::function<void(const base::Guid& club, const std::string& region, base::DateTime, const base::Guid& message,
                       ClubChatReportType, std::function<void()>, FailureCallback)>
        report;
    std::function<void(std::function<void(const std::string&)>, FailureCallback)> rulesText;
    std::function<void(std::function<void()>, FailureCallback)> acceptRules;
};

// The popups and events the menu reaches.
struct ChatMenuScreens {
    std::function<void()> openLoading;
    std::function<void()> closeLoading;
    std::function<void()> closeMenu;          // routes HideClubChatMessageControlMenu
    std::function<void()> closeReportPopup;
    std::function<void()> closeRulesPopup;
    std::function<void(const std::string& rulesText, bool isReviewMode)> openRules;
    std::function<void()> rulesAccepted;     // the analytics event "ChatRules.Accept"
};

struct PlayerClub {
    base::Guid clubId;
    std::string region;
};

class ChatMessageMenu {
public:
    ChatMessageMenu(ChatMenuRequests requests, ChatMenuScreens screens, std::shared_ptr<pitlune::ILogger> logger)
        : m_requests(std::move(requests)), m_screens(std::move(screens)), m_logger(std::move(logger)) {}

    void OnMuteButtonClicked(const MessageViewModel& model);
    // The report popup's report button: nothing when the player is in no club.
    void OnReportButtonClicked(const MessageViewModel& model, ClubChatReportType type, const std::optional<PlayerClub>& club);
    void OnReadGuidelinesClicked();
    void OnAcceptRules();

private:
    void Call(const std::function<void()>& hook) const {
        if (hook) hook();
    }

    ChatMenuRequests m_requests;
    ChatMenuScreens m_screens;
    std::shared_ptr<pitlune::ILogger> m_logger;
};

// The loadout picker: a locked slot plays its locked animation at most every 3 s of real time;
// an unlocked slot with a loadout is shared as the SendLoadoutMessage event (a loadout with an
// empty slot is not shared, logged); a slot without a loadout is logged.
class ShareLoadoutPicker {
public:
    static constexpr double k_lockedMessageCooldown = 3.0;
    struct Services {
        std::function<int32_t()> unlockedSlots;
        std::function<std::optional<pitlune::TeamLoadoutData>(int32_t slot)> loadoutAt;
        std::function<double()> realTime;
        std::function<void(int32_t slot)> playLockedAnimation;
        std::function<void(std::shared_ptr<ShareLoadoutMessageModel>)> share;  // routes SendLoadoutMessage
    };
    ShareLoadoutPicker(Services services, std::shared_ptr<pitlune::ILogger> logger)
        : m_services(std::move(services)), m_logger(std::move(logger)) {}
    void ShareLoadout(int32_t slotIndex);

private:
    Services m_services;
    std::shared_ptr<pitlune::ILogger> m_logger;
    std::optional<double> m_lockedPlayedAt;
};

}  // namespace Quarn::Clubs::Chat
