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

#include "backend/rest/BackendTypes.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/UIPopupSettings.h"

#include <functional>
#include <memory>
#include <string>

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

class UIFTUEIntroOverlay;

// What the sign-in offer reaches of the game: the social facade's logins, the backend's
// association, the account recovery, the loading and yes/no popups and the restart. An empty
// member is a missing service and is skipped.
struct FTUESignInServices {
    using Provider = QuarnSocial::ESocialProvider;
    // Subscribes the overlay's handlers (OnNetworkLogin*, OnAssociate*) to the social facade's
    // login events and the backend's association events; the subscriptions end with the handle.
    std::function<std::shared_ptr<void>(UIFTUEIntroOverlay&)> subscribe;
    std::function<bool()> canUseAppleSignIn;
    std::function<bool(Provider)> isLoggedIn;
    std::function<void(Provider)> logIn;  // not silent-only; the result comes through the events
    std::function<void()> associateWithApple;
    // The account linked to the social login; the callback gets whether one was recovered.
    std::function<void(Provider, std::function<void(bool)>)> recoverAccount;
    // The loading popup over everything (its lowest canvas at sorting 1000), and its close.
    std::function<void()> showLoading;
    std::function<void()> closeLoading;
    std::function<void(const UIPopupSettings&, std::function<void()> onYes)> showYesNoPopup;
    std::function<void(int32_t sorting)> setYesNoPopupSorting;
    // Runs the action on the next frame.
    std::function<void(std::function<void()>)> nextFrame;
    // The conflict's take-over: the save's player id, the login manager's user id, the account
    // linker's social-reward claim cleared and the conflict's token made the backend's token.
    std::function<std::string()> localPlayerId;
    std::function<std::string()> loginUserId;
    std::function<void()> clearShouldClaimSocialReward;
    std::function<void(const std::string& accessToken, Provider)> associateWithToken;
    std::function<void(const std::string& localId, const std::string& recoveredId)> accountRecovered;
    // The local data cleared (no forced restart), and the game restarted.
    std::function<void()> clearData;
    std::function<void()> restart;
    std::function<void(const std::string&)> log;
    std::function<void(const std::string&)> logError;

    static void Set(FTUESignInServices services);
    static const FTUESignInServices& Get();
};

// The social sign-in offer beside the intro screen: the player signs in with the social network
// (or Apple, where it can be used) to recover the account linked to it. A recovered account
// restarts the game; none shows the no-account notice above the overlay; a sign-in that already
// belongs to another player takes that player's account over (the local data cleared, then a
// restart). The conflict's access token goes to the account linker and is never logged. Every
// failed or cancelled sign-in leaves the overlay up with the loading popup closed.
class UIFTUEIntroOverlay : public QuarnScreenBase {
public:
    using Provider = QuarnSocial::ESocialProvider;
    static constexpr int32_t k_yesNoSortingAboveOverlay = 1000;
    static constexpr int32_t k_yesNoSortingDefault = 100;

    UIPopupSettings m_noAccountPopup;
    bool m_debugEditorTestSuccess = false;
    kiln::Ref<kiln::GameObject> m_loginButtonsAllMethods;
    kiln::Ref<kiln::GameObject> m_loginButtonsFBOnly;

    UIFTUEIntroOverlay() = default;
    // A copy keeps the designer data; its subscriptions start with its own transition in.
    UIFTUEIntroOverlay(const UIFTUEIntroOverlay& other)
        : QuarnScreenBase(other),
          m_noAccountPopup(other.m_noAccountPopup),
          m_debugEditorTestSuccess(other.m_debugEditorTestSuccess),
          m_loginButtonsAllMethods(other.m_loginButtonsAllMethods),
          m_loginButtonsFBOnly(other.m_loginButtonsFBOnly) {}

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // Every root canvas renders with the first-run interface camera (a missing one is logged).
    void SetupCanvases() override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;

    void SignInToFacebook() { CheckForExistingAccount(Provider::k_eFacebook); }
    void SignInToApple() { CheckForExistingAccount(Provider::k_eApple); }
    void FakeAppleSuccess() { OnAssociateSuccess(Provider::k_eApple); }

    // The social facade's and the backend's events.
    void OnNetworkLoginSuccess(Provider provider);
    void OnNetworkLoginFail(Provider provider);
    void OnAssociateSuccess(Provider provider);
    void OnAssociateFail(Provider provider, QuarnBackendTypes::AssociationError error);
    void OnAssociateConflict(Provider provider, const std::string& accessToken);

    bool Subscribed() const { return m_subscriptions != nullptr; }

private:
    void CheckForExistingAccount(Provider provider);
    void OnRecoveryResult(bool recovered);
    std::shared_ptr<void> m_subscriptions;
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
