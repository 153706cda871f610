/*
 * Turns presses in the chat's message menu, its popups and the loadout picker into requests
 * through injected hooks. A menu request opens the loading popup first, and its success or failure
 * callback closes it before the other popups are touched. The callbacks capture the menu, so it
 * has to outlive a running request.
 */
#include "features/club_chat/chat/ChatMessageMenu.h"

#include "features/club_chat/chat/ClubChatDispatchers.h"

namespace Quarn::Clubs::Chat {

bool QZButtonLongPressListener::Update(float deltaTime, bool interactable) {
    // After firing, the latch blocks further frames until OnPointerUp clears it.
    if (!m_isPointerDown || m_isLongPress) return false;
    m_elapsedTime += deltaTime;
    // With a 0.5 s hold and frames of 0.2 s the sums are 0.2, 0.4 and 0.6, so the third frame
    // fires.
    if (m_elapsedTime < m_holdDuration) return false;
    m_isLongPress = true;
    m_elapsedTime = 0.0f;
    return interactable;
}

void ChatMessageMenu::OnMuteButtonClicked(const MessageViewModel& model) {
    Call(m_screens.openLoading);
    // Copied before the request starts, because the callbacks may run after the model reference
    // has ended; the log then still names the action that was chosen.
    const bool unmute = model.IsMuted;
    const base::Guid player = model.QuarnId;
    auto done = [this] {
        Call(m_screens.closeLoading);
        Call(m_screens.closeMenu);
    };
    auto failed = [this, unmute, player](int32_t status, const std::string& description) {
        m_logger->LogError(std::string(unmute ? "Failed to unmute" : "Failed to mute") + " player with id " +
                           player.ToString() + ". Error " + std::to_string(status) + ". Description: " + description);
        Call(m_screens.closeLoading);
        Call(m_screens.closeMenu);
    };
    const auto& request = unmute ? m_requests.unmute : m_requests.mute;
    if (request) request(player, done, failed);
}

void ChatMessageMenu::OnReportButtonClicked(const MessageViewModel& model, ClubChatReportType type,
                                            const std::optional<PlayerClub>& club) {
    // Checked before the loading popup opens, since without a request no callback would close it.
    if (!club || !m_requests.report) return;
    Call(m_screens.openLoading);
    const base::Guid message = model.MessageId;
    m_requests.report(
        club->clubId, club->region, model.MessageTime, message, type,
        [this] {
            Call(m_screens.closeLoading);
            Call(m_screens.closeReportPopup);
            Call(m_screens.closeMenu);
        },
        [this, message](int32_t status, const std::string& text) {
            m_logger->LogError("Failed to report message with id " + message.ToString() + ". Status code " +
                               std::to_string(status) + ". Error message: " + text);
            Call(m_screens.closeLoading);
            Call(m_screens.closeReportPopup);
        });
}

void ChatMessageMenu::OnReadGuidelinesClicked() {
    if (!m_requests.rulesText) return;
    Call(m_screens.openLoading);
    m_requests.rulesText(
        [this](const std::string& text) {
            Call(m_screens.closeLoading);
            if (m_screens.openRules) m_screens.openRules(text, true);
        },
        [this](int32_t status, const std::string& text) {
            Call(m_screens.closeLoading);
            m_logger->LogError("Failed to get club chat rules. Error " + std::to_string(status) + ". Error Message: " + text);
        });
}

void ChatMessageMenu::OnAcceptRules() {
    if (!m_requests.acceptRules) return;
    Call(m_screens.openLoading);
    m_requests.acceptRules(
        [this] {
            Call(m_screens.closeLoading);
            Call(m_screens.rulesAccepted);
            Call(m_screens.closeRulesPopup);
        },
        [this](int32_t, const std::string& description) {
            Call(m_screens.closeLoading);
            m_logger->LogError(description);
        });
}

void ShareLoadoutPicker::ShareLoadout(int32_t slotIndex) {
    const int32_t unlocked = m_services.unlockedSlots ? m_services.unlockedSlots() : 0;
    // Slots count from zero: with 3 unlocked, 0 to 2 pass and 3 is locked. A missing hook counts
    // as none unlocked.
    if (slotIndex >= unlocked) {
        const double now = m_services.realTime ? m_services.realTime() : 0.0;
        // Ignored presses do not restart the wait: after a play at 10.0, presses at 12.0 and 13.0
        // do nothing and one at 13.1 plays.
        if (m_lockedPlayedAt && now - *m_lockedPlayedAt <= k_lockedMessageCooldown) return;
        if (m_services.playLockedAnimation) m_services.playLockedAnimation(slotIndex);
        m_lockedPlayedAt = now;
        return;
    }
    const auto loadout = m_services.loadoutAt ? m_services.loadoutAt(slotIndex) : std::nullopt;
    if (!loadout) {
        m_logger->LogError("Can't send the loadout with index " + std::to_string(slotIndex) + " - there is no such loadout.");
        return;
    }
    // A null model means the loadout could not be shared, so nothing is routed.
    if (auto model = MakeSharedLoadout(*loadout, *m_logger); model && m_services.share) m_services.share(std::move(model));
}

}  // namespace Quarn::Clubs::Chat
