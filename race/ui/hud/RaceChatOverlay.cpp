/*
 * Drives the chat panel from three sources: the player's switch, the race's lock-out callbacks and
 * routed events. The open, close and emote buttons only route events, and OnRouterEvent turns
 * those into OnPanelShown and OnPanelHidden, so the panel follows such an event whoever sends it.
 * Lock state and switch state meet in ChatSetting, which decides whether chat is active.
 * TransitionIn connects everything and replays a lock already running; TransitionOut drops the
 * switch's listener but leaves the router subscriptions in place.
 */
#include "race/ui/hud/RaceChatOverlay.h"

#include "app/QZEventCode.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "race/live/ClientRace.h"
#include "race/ui/hud/HudFrame.h"
#include "ui/core/UIEnums.h"

namespace pitlune::hud {

using QZSimulation::ClientRace;

UIRaceChatOverlay::UIRaceChatOverlay(Services services) : m_services(std::move(services)) {}

UIRaceChatOverlay::~UIRaceChatOverlay() = default;

void UIRaceChatOverlay::TransitionIn() {
    m_ftue = m_services.inPracticeRace && m_services.inPracticeRace();
    // The listener is off while the saved value is loaded, and is attached again afterwards. As
    // the silent setter runs no listener, ChatSetting is called by hand below; it also writes the
    // value back to the save on each opening.
    m_chatToggle.SetListener({});
    m_chatToggle.SetIsOnWithoutNotify(m_services.chatEnabled ? m_services.chatEnabled() : true);
    m_chatToggle.SetListener([this](bool on) { ChatSetting(on); });
    ChatSetting(m_chatToggle.IsOn());
    ClientRace* race = Race();
    if (race) {
        // A fresh token: callbacks left from an earlier opening stop reaching the overlay.
        m_lockToken = std::make_shared<UIRaceChatOverlay*>(this);
        // The callbacks capture a weak pointer, since a shared one would keep the token alive
        // inside the race and they would go on reaching a destroyed overlay.
        std::weak_ptr<UIRaceChatOverlay*> token = m_lockToken;
        race->LockOutController().RegisterLockAction([token](float seconds) {
            if (auto overlay = token.lock()) (*overlay)->OnLock(seconds);
        });
        race->LockOutController().RegisterUnlockAction([token] {
            if (auto overlay = token.lock()) (*overlay)->OnUnlock();
        });
    }
    // Opened during a lock (the overlay made again, or closed through the lock's end): the lock
    // shows with what is left of it, as it would have from its callback.
    if (race && race->EmoteLockOutLeft() > 0.0f) {
        OnLock(race->EmoteLockOutLeft());
    } else if (m_chatLocked) {
        // A lock remembered from before, with no time left on the current race or no race at all,
        // is ended here as its callback would have done.
        OnUnlock();
    }
    if (race) {
        m_countdown = race->OnRaceCountDown.Subscribe([this](int32_t) {
            Trigger("RaceStarted");
            m_countdown = {};  // the first number only
        });
        m_safetyCar = race->OnSafetyCarChanged.Subscribe([this](bool isOut) { m_safetyCarOut = isOut; });
    }
    // Made on the first opening only. A second set would handle each event twice, so one open
    // event would fire "Show" twice and count 22 emote animations instead of 11.
    if (m_subscriptions.empty()) {
        const pitlune::EventRouter::Handler2 handler(this, &UIRaceChatOverlay::OnRouterEvent);
        m_subscriptions.emplace_back(Router(), handler,
                                     std::vector<pitlune::EventValue>{pitlune::QuarnUIEventCode::OnWillTransitionIn,
                                                                      pitlune::QZEventCode::RaceChatOverlayShown,
                                                                      pitlune::QZEventCode::RaceChatOverlayHidden,
                                                                      pitlune::MultiplayerEventCode::DisconnectedFromMatch,
                                                                      pitlune::QZEventCode::DebugToggleRaceTopHud,
                                                                      pitlune::MultiplayerEventCode::ShowCommentary,
                                                                      pitlune::MultiplayerEventCode::HideCommentary});
    }
}

// The lock token stays, so a lock that starts or ends while the overlay is closed is still
// recorded in m_chatLocked.
void UIRaceChatOverlay::TransitionOut() {
    if (Race()) {
        m_countdown = {};
        m_safetyCar = {};
    }
    m_chatToggle.SetListener({});
    Trigger("TransitionOut");
}

pitlune::EventRouter& UIRaceChatOverlay::Router() const {
    if (m_services.router) return *m_services.router;
    if (ClientRace* race = Race()) return RaceRouter(*race);
    return pitlune::EventRouter::Global();
}

void UIRaceChatOverlay::PressedOpenChatOverlay() { Router().RouteEvent(pitlune::QZEventCode::RaceChatOverlayShown); }

void UIRaceChatOverlay::PressedCloseChatOverlay() { Router().RouteEvent(pitlune::QZEventCode::RaceChatOverlayHidden); }

void UIRaceChatOverlay::PressEmote(QZClient::Emotes::EmoteCode code) {
    // The emote goes out as a single byte. With no race nothing is sent, but the panel still
    // closes.
    if (ClientRace* race = Race()) race->CmdSendEmote(static_cast<uint8_t>(code));
    Router().RouteEvent(pitlune::QZEventCode::RaceChatOverlayHidden);
}

void UIRaceChatOverlay::OnPanelShown() {
    if (ClientRace* race = Race()) race->GetEmoteManager().EmoteUIActive = true;
    Trigger("Show");
    // A running total over all openings: 11 after the first, 22 after the second.
    m_emotePlayAnims += static_cast<int32_t>(k_emoteButtons);
    if (m_services.panelShown) m_services.panelShown(true);
}

void UIRaceChatOverlay::OnPanelHidden() {
    if (ClientRace* race = Race()) race->GetEmoteManager().EmoteUIActive = false;
    Trigger("Hide");
    m_emoteExitAnim = true;
    if (m_services.panelShown) m_services.panelShown(false);
}

// Reached from the opening, the player's tap and the end of a lock, and each of these stores and
// saves the switch. Switching on during a lock brings the notice back, with the text OnLock made,
// and leaves chat inactive until OnUnlock comes.
void UIRaceChatOverlay::ChatSetting(bool enabled) {
    if (m_services.setChatEnabled) m_services.setChatEnabled(enabled);
    if (m_services.writeSave) m_services.writeSave();
    if (!enabled) {
        m_chatActive = false;
        m_disabledTextShown = false;
        m_disabledHeaderShown = false;
    } else if (m_chatLocked) {
        m_disabledTextShown = true;
        m_disabledHeaderShown = true;
    } else {
        // The notice is left as it is: only a lock shows it and only the switch hides it.
        m_chatActive = true;
    }
}

void UIRaceChatOverlay::OnLock(float seconds) {
    m_chatLocked = true;
    m_disabledTextShown = true;
    m_disabledHeaderShown = true;
    const std::string format = m_services.localise ? m_services.localise("CHAT_DISABLED_SECONDS")
                                                   : std::string("CHAT_DISABLED_SECONDS {0}");
    // The seconds are put into the text once, when the lock is reported; nothing here counts them
    // down. The format comes from localised text, so a bad one must not throw out of the race's
    // callback.
    try {
        m_disabledText = base::Format(format, seconds);
    } catch (const base::FormatException&) {
        m_disabledText = format;  // a text that does not take the seconds shows as it is
    }
    m_chatActive = false;
}

void UIRaceChatOverlay::OnUnlock() {
    // Cleared before ChatSetting, which reads it: otherwise an enabled switch would take the
    // locked branch and chat would stay inactive.
    m_chatLocked = false;
    ChatSetting(m_chatToggle.IsOn());
}

void UIRaceChatOverlay::OnRouterEvent(pitlune::EventValue event, const pitlune::EventParameter& payload) {
    // The event's enum type is tested before its value is read, as the handler receives codes from
    // three different enums.
    if (event.Is<pitlune::QuarnUIEventCode>()) {
        if (event.As<pitlune::QuarnUIEventCode>() == pitlune::QuarnUIEventCode::OnWillTransitionIn &&
            m_services.raceFinishedScreenCurrent && m_services.raceFinishedScreenCurrent() && m_services.close)
            m_services.close();
    } else if (event.Is<pitlune::MultiplayerEventCode>()) {
        switch (event.As<pitlune::MultiplayerEventCode>()) {
            case pitlune::MultiplayerEventCode::DisconnectedFromMatch:
                if (m_services.close) m_services.close();
                break;
            case pitlune::MultiplayerEventCode::ShowCommentary: m_commentaryOn = true; break;
            case pitlune::MultiplayerEventCode::HideCommentary: m_commentaryOn = false; break;
            default: break;
        }
    } else if (event.Is<pitlune::QZEventCode>()) {
        switch (event.As<pitlune::QZEventCode>()) {
            case pitlune::QZEventCode::RaceChatOverlayShown: OnPanelShown(); break;
            case pitlune::QZEventCode::RaceChatOverlayHidden: OnPanelHidden(); break;
            case pitlune::QZEventCode::DebugToggleRaceTopHud:
                // The pointer form of any_cast gives null for a payload that holds no bool, so
                // such an event changes nothing instead of throwing.
                if (const bool* on = std::any_cast<bool>(&payload)) {
                    m_buttonsAlpha = *on ? 1.0f : 0.0f;
                    m_buttonsInteractable = *on;
                }
                break;
            default: break;
        }
    }
}

}  // namespace pitlune::hud
