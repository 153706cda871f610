/*
 * Places a first-run overlay beside an authored object and drives the intro screen's ringing phone
 * through events on the global router. The spawner works in two phases: Awake builds and
 * configures the overlay and keeps a reference to it, and Start uses that reference to swap in a
 * custom tap-to-skip action. On the intro screen, the animator state finds the helper on the
 * animator's own object. State exit and OnDisable both consult the helper's ringing flag, so
 * whichever comes first stops the loop and the other does nothing.
 */
#include "features/ftue/FTUEScreenHelpers.h"

#include "app/QZEventCode.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "features/ftue/FTUEInputBlocker.h"
#include "features/ftue/FTUEOverlayTemplate.h"
#include "foundation/EventRouter.h"
#include "ui/widgets/QuarnAudioEventCode.h"
#include "ui/widgets/QuarnButton.h"

#include <any>

namespace pitlune {

void FTUESpawner::Awake() {
    FTUEUI& overlay = MakeFTUEOverlayBeside(GetGameObject());
    m_instance = &overlay;
    if (FTUEOverlayDialog* dialog = overlay.FTUEDialog()) {
        dialog->SetPages(m_texts);
        dialog->SetUserHasActionToPerform(m_userHasActionToPerform);
    }
    if (FTUEInputBlocker* blocker = overlay.InputBlocker()) {
        // The tag goes in before SetActive runs, so the blocker already holds it when its object
        // is switched on.
        if (m_showInputBlocker) blocker->SetCustomTag(m_inputBlockerTag);
        blocker->GetGameObject().SetActive(m_showInputBlocker);
    }
    if (kiln::GameObject* skip = overlay.TapToSkip()) skip->SetActive(!m_disableTapToSkip);
}

void FTUESpawner::Start() {
    FTUEUI* overlay = m_instance.Get();
    kiln::GameObject* skip = overlay != nullptr ? overlay->TapToSkip() : nullptr;
    QuarnButton* button = skip != nullptr ? skip->GetComponent<QuarnButton>() : nullptr;
    if (button == nullptr || !m_tapToSkipCustomAction) return;
    kiln::UIEvent<> action;
    action.AddListener(m_tapToSkipCustomAction);
    button->SetCustomAction(action);
}

void FTUEIntroScreenHelper::PickupHeadset() {
    if (m_pressedHeadset) return;
    // Set before the event is routed, so a second press, even one made from inside a listener,
    // sends nothing more.
    m_pressedHeadset = true;
    if (QuarnAnimatedUI* animator = m_animatedUi.Get()) animator->SetTrigger("NadiraIntro");
    EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUENext);
}

void FTUEIntroScreenHelper::StartRingingSFXLoop() {
    m_ringing = true;
    EventRouter::Global().RouteEvent(QuarnAudioEventCode::PlayAmbient,
                                     std::vector<std::any>{std::string(k_ringingClip), 1.0f, 1.0f, false, false});
}

void FTUEIntroScreenHelper::StopRingingSFXLoop() {
    m_ringing = false;
    EventRouter::Global().RouteEvent(QuarnAudioEventCode::StopAmbient);
}

void FTUEIntroScreenHelper::OnDisable() {
    if (m_ringing) StopRingingSFXLoop();
}

void FTUEIntroRingingBehaviour::OnStateEnter(kiln::Animator& animator, const kiln::AnimatorStateInfo&, int) {
    if (auto* helper = animator.GetGameObject().GetComponent<FTUEIntroScreenHelper>()) helper->StartRingingSFXLoop();
}

void FTUEIntroRingingBehaviour::OnStateExit(kiln::Animator& animator, const kiln::AnimatorStateInfo&, int) {
    auto* helper = animator.GetGameObject().GetComponent<FTUEIntroScreenHelper>();
    if (helper != nullptr && helper->IsRinging()) helper->StopRingingSFXLoop();
}

}  // namespace pitlune
