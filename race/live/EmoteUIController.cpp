/*
 * Feeds one side's emotes, the safety car state and the commentary events into one animator. Awake
 * makes the subscriptions and OnDestroy takes them back, using the same race, router and side. An
 * emote's content is applied directly when the bubble is closed, but while one is showing it waits
 * for the animation to call UpdateEmote. m_emoteShowing decides between the two paths.
 */
#include "race/live/EmoteUIController.h"

#include "app/QZEventCode.h"
#include "engine/GameObject.h"
#include "race/live/ClientRace.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnTextPro.h"

namespace QZSimulation {

using QZClient::Emotes::EmoteCode;
using pitlune::MultiplayerEventCode;

// Built on first use, then shared by all instances.
const pitlune::StateWithAnimator& EmoteUIController::CommentaryOn() {
    static const pitlune::StateWithAnimator state(std::string("IsCommentaryOn"));
    return state;
}

const pitlune::StateWithAnimator& EmoteUIController::SafetyCarOut() {
    static const pitlune::StateWithAnimator state(std::string("IsSafetyCarOut"));
    return state;
}

pitlune::EventRouter& EmoteUIController::Router() const {
    return router ? *router : pitlune::EventRouter::Global();
}

void EmoteUIController::Awake() {
    if (race) {
        auto& manager = race->GetEmoteManager();
        auto show = [this](EmoteCode emote) { ShowEmote(emote); };
        auto hide = [this] { HideEmote(); };
        // OnDestroy picks the manager's side from isPlayer again, so the flag must not change
        // while registered. The callbacks capture this component and so must be removed before it
        // goes away.
        m_registration = isPlayer ? manager.RegisterEmoteActionsPlayer(show, hide)
                                  : manager.RegisterEmoteActionsRival(show, hide);
        m_registered = true;
        m_safetyCarHandle = race->OnSafetyCarChanged.Subscribe([this](bool out) {
            if (m_anim) m_anim->SetBool(SafetyCarOut(), out);
        });
    }
    // Kept in a member because OnDestroy hands this same handler back to the router for removal.
    // This subscription is made even without a race.
    m_commentaryHandler = pitlune::EventRouter::Handler1([this](pitlune::EventValue event) { OnCommentary(event); });
    Router().AddHandlerForValues(m_commentaryHandler,
                                 {MultiplayerEventCode::ShowCommentary, MultiplayerEventCode::HideCommentary});
}

void EmoteUIController::OnDestroy() {
    // The emote manager is reached through the race, so the pointer must be null or still refer to
    // a living race at this point.
    if (race) {
        m_safetyCarHandle.Unsubscribe();
        if (m_registered) {
            auto& manager = race->GetEmoteManager();
            if (isPlayer) {
                manager.DeregisterEmoteActionsPlayer(m_registration);
            } else {
                manager.DeregisterEmoteActionsRival(m_registration);
            }
        }
    }
    m_registered = false;
    Router().RemoveHandlerForValues(m_commentaryHandler,
                                    {MultiplayerEventCode::ShowCommentary, MultiplayerEventCode::HideCommentary});
}

void EmoteUIController::OnCommentary(pitlune::EventValue event) {
    if (!m_anim) return;
    // Only the show and hide codes are subscribed, so anything other than show means hide.
    m_anim->SetBool(CommentaryOn(), event.Number() == static_cast<int64_t>(MultiplayerEventCode::ShowCommentary));
}

void EmoteUIController::SetTrigger(const std::string& key) {
    if (m_anim) m_anim->SetTrigger(std::string_view(key));
}

void EmoteUIController::ResetTrigger(const std::string& key) {
    if (m_anim) m_anim->ResetTrigger(std::string_view(key));
}

void EmoteUIController::ShowEmote(EmoteCode emote) {
    // Stored before the branch because UpdateEmote reads it on both paths. If several emotes
    // arrive before the animation makes its call, the latest one is displayed.
    m_currentEmote = emote;
    if (m_emoteShowing) {
        // The animation hides the bubble, calls UpdateEmote and shows the next one.
        ResetTrigger(m_showAnimKey);
        SetTrigger(m_hideAnimKey);
        SetTrigger(m_showNextAnimKey);
        return;
    }
    // The content is set before the show trigger, so the bubble opens with the new emote already
    // in it.
    UpdateEmote();
    m_emoteShowing = true;
    ResetTrigger(m_hideAnimKey);
    ResetTrigger(m_showNextAnimKey);
    SetTrigger(m_showAnimKey);
}

void EmoteUIController::HideEmote() {
    // Makes the next ShowEmote open the bubble afresh instead of asking for a swap.
    m_emoteShowing = false;
    ResetTrigger(m_showAnimKey);
    ResetTrigger(m_showNextAnimKey);
    SetTrigger(m_hideAnimKey);
}

void EmoteUIController::UpdateEmote() {
    // The order must follow the emoji codes, which the index below counts from 1: code 3 gives
    // index 2, m_angry.
    const std::array<kiln::GameObject*, 5> emojis{m_smile, m_laugh, m_angry, m_cry, m_poop};
    if (QZClient::Emotes::IsEmoji(m_currentEmote)) {
        for (kiln::GameObject* emoji : emojis)
            if (emoji) emoji->SetActive(false);
        if (kiln::GameObject* shown = emojis[static_cast<std::size_t>(static_cast<int32_t>(m_currentEmote) - 1)])
            shown->SetActive(true);
        if (m_textEmote) m_textEmote->SetActive(false);
        return;
    }
    const std::string_view key = QZClient::Emotes::MessageKey(m_currentEmote);
    // A code with no message key leaves the bubble's previous content in place.
    if (key.empty()) return;
    for (kiln::GameObject* emoji : emojis)
        if (emoji) emoji->SetActive(false);
    if (m_textEmote) m_textEmote->SetActive(true);
    if (m_textFeild) m_textFeild->SetText(localise ? localise(key) : std::string(key));
}

void EmoteWakeUpHelper::Start() {
    auto* anim = GetGameObject().GetComponent<pitlune::QuarnAnimatedUI>();
    if (!anim) return;
    anim->SetTrigger(k_playAnimTrigger);
    anim->SetKeepAnimatorControllerStateOnDisable(true);
}

}  // namespace QZSimulation
