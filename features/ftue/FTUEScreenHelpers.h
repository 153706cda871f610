#pragma once
// Two first-run pieces that authored screens carry: the spawner, which places a first-run style
// overlay (the guide's dialog, the blocker, tap-to-skip) inside an ordinary screen, and the intro
// screen's animation events (the ringing phone, picking up the headset).

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Animator.h"
#include "features/ftue/FTUEUI.h"
#include "ui/core/QuarnAnimatedUI.h"

#include <functional>
#include <string>
#include <vector>

namespace pitlune {

class FTUESpawner : public kiln::Component {
public:
    FTUESpawner() = default;
    FTUESpawner(const FTUESpawner& other)
        : kiln::Component(other), m_texts(other.m_texts), m_userHasActionToPerform(other.m_userHasActionToPerform),
          m_disableTapToSkip(other.m_disableTapToSkip), m_showInputBlocker(other.m_showInputBlocker),
          m_inputBlockerTag(other.m_inputBlockerTag), m_tapToSkipCustomAction(other.m_tapToSkipCustomAction),
          m_onFinished(other.m_onFinished) {}

    // Makes the overlay beside this object, over its parent: the dialog (when the overlay has
    // one) takes this object's rectangle, the texts and the player-action flag; the blocker is
    // on, searching the tag, exactly when asked for; tap-to-skip is on unless switched off.
    void Awake() override;
    // A custom tap-to-skip action replaces the area's own, when its object has a button.
    void Start() override;

    FTUEUI* Instance() const { return m_instance.Get(); }
    FTUEOverlayDialog* FTUEDialog() const { return m_instance ? m_instance.Get()->FTUEDialog() : nullptr; }

    // Designer fields: up to four text keys (empty ones are dropped when the dialog shows).
    std::vector<std::string> m_texts;
    bool m_userHasActionToPerform = false;
    bool m_disableTapToSkip = false;
    bool m_showInputBlocker = false;
    std::string m_inputBlockerTag;
    std::function<void()> m_tapToSkipCustomAction;
    // Told when the dialog has shown its last text (the dialog view raises it).
    std::function<void()> m_onFinished;

private:
    kiln::Ref<FTUEUI> m_instance;
};

class FTUEIntroScreenHelper : public kiln::Component {
public:
    static constexpr const char* k_ringingClip = "Phone_Call_Loop";

    FTUEIntroScreenHelper() = default;
    FTUEIntroScreenHelper(const FTUEIntroScreenHelper& other)
        : kiln::Component(other), m_animatedUi(other.m_animatedUi), m_pressedHeadset(other.m_pressedHeadset) {}

    // The first press only: the guide's intro trigger, then the intro step's unblock event.
    void PickupHeadset();
    void StartRingingSFXLoop();
    void StopRingingSFXLoop();
    void RemapReferences(const kiln::ReferenceRemap& remap) override { remap(m_animatedUi); }
    // A screen put away while the phone rings stops the loop (its animator leaves no state then).
    void OnDisable() override;
    bool IsRinging() const { return m_ringing; }

    kiln::Ref<QuarnAnimatedUI> m_animatedUi;
    bool m_pressedHeadset = false;

private:
    bool m_ringing = false;
};

// The intro screen's ringing state: entering it starts the phone's ringing loop, leaving it (the
// guide's intro trigger) stops it, through the intro helper on the animator's object.
class FTUEIntroRingingBehaviour final : public kiln::StateMachineBehaviour {
public:
    void OnStateEnter(kiln::Animator& animator, const kiln::AnimatorStateInfo& state, int layer) override;
    void OnStateExit(kiln::Animator& animator, const kiln::AnimatorStateInfo& state, int layer) override;
};

}  // namespace pitlune
