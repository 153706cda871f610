/*
 * Keeps the helper found on the animator's object for later entries and looks again only while the
 * reference is empty; leaving a state without a helper does nothing.
 */
#include "ui/core/LiveryButtonAnimBehaviour.h"

#include "engine/GameObject.h"

namespace pitlune {

void LiveryButtonAnimBehaviour::OnStateEnter(kiln::Animator& animator, const kiln::AnimatorStateInfo&, int) {
    if (m_ftueLiveryColourAnimHelper.Get() == nullptr) {
        m_ftueLiveryColourAnimHelper = animator.GetGameObject().GetComponent<FTUELiveryColourAnimHelper>();
    }
}

void LiveryButtonAnimBehaviour::OnStateExit(kiln::Animator&, const kiln::AnimatorStateInfo&, int) {
    if (FTUELiveryColourAnimHelper* helper = m_ftueLiveryColourAnimHelper.Get()) helper->FireAnimationCompleteEvent();
}

}  // namespace pitlune
