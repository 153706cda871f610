#pragma once
// The in-race emote panel: its open and close buttons, the eleven emote buttons that send an emote
// to the other player through the client race (each closes the panel), the player's chat switch
// (saved at once), and the lock-out notice while the race's emote lock-out blocks emotes. The
// bubbles that show sent and received emotes are the emote controllers'. What the overlay shows
// is kept as state (animator triggers and bools, texts, active flags) for the captures and tests.

#include "foundation/RouterSubscription.h"
#include "base/Event.h"
#include "race/live/Emotes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QZSimulation {
class ClientRace;
}

namespace pitlune::hud {

// The chat switch: its value, and the listener the overlay attaches while it is open.
class ChatToggle {
public:
    void SetIsOnWithoutNotify(bool on) { m_on = on; }
    // The player's tap: the listener runs when attached and the value changes.
    void SetIsOn(bool on) {
        if (on == m_on) return;
        m_on = on;
        if (m_listener) m_listener(on);
    }
    void SetListener(std::function<void(bool)> listener) { m_listener = std::move(listener); }
    bool HasListener() const { return static_cast<bool>(m_listener); }
    bool IsOn() const { return m_on; }

private:
    bool m_on = false;
    std::function<void(bool)> m_listener;
};

class UIRaceChatOverlay {
public:
    // What the overlay reaches. Empty hooks: chat enabled and not saved, not the first-run
    // practice race, no screen name, nothing closes, keys shown as they are.
    struct Services {
        // `Game.Race` (null between races); the router its subscriptions go through (null: the
        // race's router, else the process-wide one).
        std::function<QZSimulation::ClientRace*()> race;
        pitlune::EventRouter* router = nullptr;
        // The save's in-race chat switch, and the save written at once.
        std::function<bool()> chatEnabled;
        std::function<void(bool)> setChatEnabled;
        std::function<void()> writeSave;
        std::function<bool()> inPracticeRace;
        // Whether the screen manager's current screen is the race-finished screen (asked when any
        // screen will transition in).
        std::function<bool()> raceFinishedScreenCurrent;
        // Closes the overlay through the overlay manager.
        std::function<void()> close;
        // The panel shown (true) or hidden (false), for whoever follows the panel.
        std::function<void(bool)> panelShown;
        std::function<std::string(std::string_view key)> localise;
    };
    static constexpr std::size_t k_emoteButtons = 11;

    explicit UIRaceChatOverlay(Services services);
    ~UIRaceChatOverlay();
    UIRaceChatOverlay(const UIRaceChatOverlay&) = delete;
    UIRaceChatOverlay& operator=(const UIRaceChatOverlay&) = delete;

    // As the overlay opens: the first-run bool, the switch from the save with its listener, the
    // chat setting, the race's lock and unlock callbacks, the race's countdown and safety-car
    // handlers and the router subscriptions (which last until the overlay is destroyed).
    void TransitionIn();
    // As it closes: the race's handlers and the switch's listener dropped, "TransitionOut".
    void TransitionOut();

    // The buttons.
    void PressSmile() { Press(QZClient::Emotes::EmoteCode::EmojiSmiley); }
    void PressLaugh() { Press(QZClient::Emotes::EmoteCode::EmojiLaugh); }
    void PressAngry() { Press(QZClient::Emotes::EmoteCode::EmojiAngry); }
    void PressCry() { Press(QZClient::Emotes::EmoteCode::EmojiCry); }
    void PressPoop() { Press(QZClient::Emotes::EmoteCode::EmojiPoop); }
    void PressGoodLuck() { Press(QZClient::Emotes::EmoteCode::MessageGoodLuck); }
    void PressWellDone() { Press(QZClient::Emotes::EmoteCode::MessageWellDone); }
    void PressThanks() { Press(QZClient::Emotes::EmoteCode::MessageThanks); }
    void PressBadLuck() { Press(QZClient::Emotes::EmoteCode::MessageBadLuck); }
    void PressGreatRace() { Press(QZClient::Emotes::EmoteCode::MessageGreatRace); }
    void PressGoGoGo() { Press(QZClient::Emotes::EmoteCode::MessageGoGoGo); }
    // The open and close buttons route RaceChatOverlayShown and RaceChatOverlayHidden; the panel
    // follows those events on its router.
    void PressedOpenChatOverlay();
    // Any emote button: the emote sent on the current race, then RaceChatOverlayHidden routed.
    void PressEmote(QZClient::Emotes::EmoteCode code);
    void PressedCloseChatOverlay();

    // The panel shown or hidden: the race's emote picker flag, the screen's "Show" or "Hide",
    // the emote buttons' "PlayAnim" or "ExitAnim".
    void OnPanelShown();
    void OnPanelHidden();
    // The race's emote lock-out began (for `seconds`) or ended.
    void OnLock(float seconds);
    void OnUnlock();

    ChatToggle& Toggle() { return m_chatToggle; }
    bool Locked() const { return m_chatLocked; }
    bool ChatActive() const { return m_chatActive; }
    bool DisabledTextShown() const { return m_disabledTextShown; }
    bool DisabledHeaderShown() const { return m_disabledHeaderShown; }
    const std::string& DisabledText() const { return m_disabledText; }
    // The screen animator: its triggers in order, and its bools.
    const std::vector<std::string>& ScreenTriggers() const { return m_screenTriggers; }
    bool FtueBool() const { return m_ftue; }
    bool CommentaryOnBool() const { return m_commentaryOn; }
    bool SafetyCarOutBool() const { return m_safetyCarOut; }
    // The emote buttons' animators: "PlayAnim" triggers fired on each, and "ExitAnim".
    int32_t EmotePlayAnims() const { return m_emotePlayAnims; }
    bool EmoteExitAnim() const { return m_emoteExitAnim; }
    // The buttons' canvas group (the debug switch of the race's top HUD).
    float ButtonsAlpha() const { return m_buttonsAlpha; }
    bool ButtonsInteractable() const { return m_buttonsInteractable; }

private:
    void Press(QZClient::Emotes::EmoteCode code) { PressEmote(code); }
    void ChatSetting(bool enabled);
    void OnRouterEvent(pitlune::EventValue event, const pitlune::EventParameter& payload);
    pitlune::EventRouter& Router() const;
    void Trigger(const char* name) { m_screenTriggers.emplace_back(name); }
    QZSimulation::ClientRace* Race() const { return m_services.race ? m_services.race() : nullptr; }

    Services m_services;
    ChatToggle m_chatToggle;
    bool m_chatLocked = false;
    bool m_chatActive = false;
    bool m_disabledTextShown = false;
    bool m_disabledHeaderShown = false;
    std::string m_disabledText;
    std::vector<std::string> m_screenTriggers;
    bool m_ftue = false;
    bool m_commentaryOn = false;
    bool m_safetyCarOut = false;
    int32_t m_emotePlayAnims = 0;
    bool m_emoteExitAnim = false;
    float m_buttonsAlpha = 1.0f;
    bool m_buttonsInteractable = true;
    // The lock and unlock callbacks stay with the race's lock-out controller for the rest of the
    // race; each holds this token weakly, so they do nothing once the overlay is gone or has
    // registered again (a new token) at a later opening.
    std::shared_ptr<UIRaceChatOverlay*> m_lockToken;
    base::ScopedEventHandle m_countdown;
    base::ScopedEventHandle m_safetyCar;
    std::vector<pitlune::RouterSubscription> m_subscriptions;
};

}  // namespace pitlune::hud
