#pragma once
// The first run's own screens around the practice race: the intro screen where the player
// accepts the terms, the notifications-permission overlay, the start-of-race overlay and the
// switch-drivers hint. Their buttons are wired in the templates to the public operations; the
// first-run flow waits for the events they route (FTUEStart, FTUEStartRace, FTUENext).
//
// The game's services they use (the save, the backend's sign-in association, the notifications
// facade, the reminders) come through FTUEIntroServices, which the composition root fills; an
// empty member is a missing service and is skipped.
//
// Main thread only.

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "ui/core/QuarnScreenBase.h"

#include <functional>

namespace pitlune {

class Save;

struct FTUEIntroServices {
    std::function<Save*()> save;
    std::function<void()> writeSave;
    // The backend's access token is associated with the Apple sign-in.
    std::function<bool()> associatedWithApple;
    // The notifications facade's permission request; the callback gets the player's answer.
    std::function<void(std::function<void(bool allowed)>)> requestNotificationPermission;
    std::function<void()> scheduleFreeCrateNotification;

    static void Set(FTUEIntroServices services);
    static const FTUEIntroServices& Get();
};

// The intro screen: both skip buttons hidden on the way in; accepting the terms records them in
// the save, starts the first run and, unless the player is signed in with Apple, opens the
// social sign-in overlay beside the screen.
class UIFTUEIntroScreen : public QuarnScreenBase {
public:
    kiln::Ref<kiln::GameObject> m_skipButton;
    kiln::Ref<kiln::GameObject> m_skipRaceButton;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
    void AcceptTerms();
    void SkipFirstRace() {}
    void SkipFTUE() {}
};

// The notifications overlay: "notify" asks the permission and, allowed, switches the save's
// local notifications on and schedules the free-crate reminder; "no" switches them off. Either
// way the first run moves on (FTUENext) once the answer is known.
class UIFTUENotificationsOverlay : public QuarnScreenBase {
public:
    void ClickNotify();
    void ClickNo();
    bool DidAllowNotifications() const { return m_didAllowNotifications; }

private:
    void Finish();
    bool m_didAllowNotifications = false;
};

// The start-of-race overlay: its start button appears one second after the overlay has come in
// and starts the practice race (FTUEStartRace).
class UIFTUEStartOfRaceOverlay : public QuarnScreenBase {
public:
    static constexpr float k_buttonDelaySeconds = 1.0f;
    kiln::Ref<kiln::GameObject> m_button;

    UIFTUEStartOfRaceOverlay() = default;
    // A copy keeps the button; its wait starts fresh.
    UIFTUEStartOfRaceOverlay(const UIFTUEStartOfRaceOverlay& other) : QuarnScreenBase(other), m_button(other.m_button) {}

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnHasTransitionedIn() override;
    void StartRace();

private:
    static kiln::Task ShowButtonLater(UIFTUEStartOfRaceOverlay& self);
    kiln::Coroutine m_showButton;
    bool m_buttonPending = false;
};

// The switch-drivers hint: its speech bubble shows while the overlay is open until the player
// switches drivers.
class UIFTUESwitchDriversOverlay : public QuarnScreenBase {
public:
    kiln::Ref<kiln::GameObject> m_speechBubble;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
};

}  // namespace pitlune
