#pragma once
// The end of the livery colour animation, told to the first-run tutorial: an animator state
// behaviour on the livery button's animation finds the tutorial's helper on the animator's
// object as the state is entered, and fires it as the state is left.

#include "base/Event.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Animator.h"

namespace pitlune {

// The first-run tutorial's side: while set to fire, the end of the animation is told to its
// listener (the car customisation screen); otherwise it does nothing.
class FTUELiveryColourAnimHelper : public kiln::Component {
public:
    FTUELiveryColourAnimHelper() = default;
    FTUELiveryColourAnimHelper(const FTUELiveryColourAnimHelper& other) : kiln::Component(other), m_setToFire(other.m_setToFire) {}

    void SetToFire(bool fire) { m_setToFire = fire; }
    bool IsSetToFire() const { return m_setToFire; }
    void FireAnimationCompleteEvent() {
        if (m_setToFire) AnimationComplete.Invoke();
    }

    base::Event<> AnimationComplete;

private:
    bool m_setToFire = false;
};

class LiveryButtonAnimBehaviour final : public kiln::StateMachineBehaviour {
public:
    void OnStateEnter(kiln::Animator& animator, const kiln::AnimatorStateInfo& state, int layer) override;
    void OnStateExit(kiln::Animator& animator, const kiln::AnimatorStateInfo& state, int layer) override;

    FTUELiveryColourAnimHelper* Helper() const { return m_ftueLiveryColourAnimHelper.Get(); }

private:
    kiln::Ref<FTUELiveryColourAnimHelper> m_ftueLiveryColourAnimHelper;  // found on first use
};

}  // namespace pitlune
