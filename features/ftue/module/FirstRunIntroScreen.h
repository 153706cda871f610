#pragma once
// The program's template of the first run's intro screen (FTUEIntroScreenFacebook): the terms'
// line, the accept button that records the terms in the save and starts the first run, the
// two skip buttons the screen hides on its way in, and the guide's call: the phone rings
// ("Phone_Call_Loop" on the ambient channel) until the player taps "HeadsetButton", which plays the
// guide's intro and raises the intro's next event (FTUENext) once. The screen's game services (the save and its
// write) are filled here too, and so is the social sign-in offer (FTUELoginWithFacebook) the
// accepted terms open beside the screen, with its services.
//
//     UseFirstRunIntroScreen();   // once, before the game runs

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Selectable.h"

namespace pitlune {

// On the screen's root: binds the accept button of the screen made from the template to that
// screen's AcceptTerms, and the headset button to the intro helper's PickupHeadset.
class FirstRunIntroButtons final : public kiln::Component {
public:
    kiln::Ref<kiln::Button> m_accept;
    kiln::Ref<kiln::Button> m_headset;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
};

// On the sign-in offer's root: binds its social network and Apple buttons to that overlay, and
// closes the overlay once the intro screen it came with is no longer the current screen.
class FirstRunSignInButtons final : public kiln::Component {
public:
    kiln::Ref<kiln::Button> m_facebook;
    kiln::Ref<kiln::Button> m_facebookOnly;
    kiln::Ref<kiln::Button> m_apple;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void Update() override;
};

void UseFirstRunIntroScreen();

}  // namespace pitlune
