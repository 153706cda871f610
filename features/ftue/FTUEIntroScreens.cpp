/*
 * Carries the player through the first-run screens and the social sign-in offer. The intro screens
 * turn button taps into save changes and routed events, and the next step follows from the event,
 * which is sent even when no save is available. The sign-in overlay starts a provider login and
 * reacts to its outcome by associating, recovering or reporting the account. Both halves reach the
 * game through a services struct of their own, filled by Set, whose empty members are skipped or
 * read as a negative answer.
 */
#include "features/ftue/FTUEIntroScreens.h"

#include "app/QZEventCode.h"
#include "backend/persistence/Save.h"
#include "engine/ui/Canvas.h"
#include "ui/core/UICameraController.h"
#include "foundation/EventRouter.h"

namespace pitlune {
namespace {

// A local static is built on first use, so Set and Get do not depend on the order in which static
// objects are initialised.
FTUEIntroServices& IntroServicesSlot() {
    static FTUEIntroServices services;
    return services;
}

// Null when the service is not set or has no save to give, so callers test the result before
// changing a field.
Save* IntroSave() {
    const FTUEIntroServices& services = FTUEIntroServices::Get();
    return services.save ? services.save() : nullptr;
}

// Changing a field of the save does not store it; callers set the field first and then call this.
void WriteIntroSave() {
    if (const auto& write = FTUEIntroServices::Get().writeSave) write();
}

void ShowIntroObject(const kiln::Ref<kiln::GameObject>& object, bool visible) {
    if (kiln::GameObject* shown = object.Get()) shown->SetActive(visible);
}

}  // namespace

void FTUEIntroServices::Set(FTUEIntroServices services) { IntroServicesSlot() = std::move(services); }
const FTUEIntroServices& FTUEIntroServices::Get() { return IntroServicesSlot(); }

void UIFTUEIntroScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_skipButton);
    remap(m_skipRaceButton);
}

void UIFTUEIntroScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // Both buttons are hidden on each entry, so code that wants one visible has to show it after
    // this point.
    ShowIntroObject(m_skipButton, false);
    ShowIntroObject(m_skipRaceButton, false);
}

void UIFTUEIntroScreen::AcceptTerms() {
    if (Save* save = IntroSave()) {
        // Stores the version of the terms and not a plain yes, so an acceptance can be told apart
        // from one of other terms.
        save->m_termsAndConditionsAcceptedForVersion = Save::k_currentTermsVersion;
        WriteIntroSave();
    }
    EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUEStart);
    const auto& apple = FTUEIntroServices::Get().associatedWithApple;
    // With no service to ask, the player counts as not associated with Apple and gets the Facebook
    // offer.
    if (!(apple && apple())) OpenOverlay(OverlayNames::FTUELoginWithFacebook, false);
}

void UIFTUENotificationsOverlay::ClickNotify() {
    const auto& request = FTUEIntroServices::Get().requestNotificationPermission;
    if (!request) {
        // With nothing to ask for permission, this counts as a refusal; Finish still runs so that
        // the first-run flow moves on.
        m_didAllowNotifications = false;
        return Finish();
    }
    // The answer may come after the overlay is gone, so the callback holds a Ref and tests it
    // instead of capturing this. In that case neither the save nor the event is touched.
    request([target = kiln::Ref<UIFTUENotificationsOverlay>(this)](bool allowed) {
        UIFTUENotificationsOverlay* overlay = target.Get();
        if (overlay == nullptr) return;
        overlay->m_didAllowNotifications = allowed;
        overlay->Finish();
    });
}

// Saying no here records false in the save, whereas a refusal reported to ClickNotify leaves the
// saved setting unchanged.
void UIFTUENotificationsOverlay::ClickNo() {
    if (Save* save = IntroSave()) {
        save->m_showLocalNotifications = false;
        WriteIntroSave();
    }
    EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUENext);
}

void UIFTUENotificationsOverlay::Finish() {
    if (m_didAllowNotifications) {
        if (Save* save = IntroSave()) {
            save->m_showLocalNotifications = true;
            WriteIntroSave();
        }
        // Outside the save test: an allowed permission schedules the notification even when there
        // is no save to record it in.
        if (const auto& schedule = FTUEIntroServices::Get().scheduleFreeCrateNotification) schedule();
    }
    EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUENext);
}

void UIFTUEStartOfRaceOverlay::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_button);
}

void UIFTUEStartOfRaceOverlay::OnHasTransitionedIn() {
    QuarnScreenBase::OnHasTransitionedIn();
    // Entering again during the wait restarts the delay, so an older coroutine cannot show the
    // button early.
    if (m_buttonPending) StopCoroutine(m_showButton);
    m_buttonPending = true;
    m_showButton = StartCoroutine(ShowButtonLater(*this));
}

kiln::Task UIFTUEStartOfRaceOverlay::ShowButtonLater(UIFTUEStartOfRaceOverlay& self) {
    co_await kiln::WaitForSeconds(k_buttonDelaySeconds);
    // The flag and the handle are reset together, so a later transition does not stop a coroutine
    // that has already finished.
    self.m_buttonPending = false;
    self.m_showButton = {};
    ShowIntroObject(self.m_button, true);
}

void UIFTUEStartOfRaceOverlay::StartRace() { EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUEStartRace); }

void UIFTUESwitchDriversOverlay::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_speechBubble);
}

void UIFTUESwitchDriversOverlay::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // Shown again on each entry, because a SwitchDriver event during an earlier visit has hidden
    // it.
    ShowIntroObject(m_speechBubble, true);
    SubscribeToEvent(EventRouter::Handler0([this] { ShowIntroObject(m_speechBubble, false); }),
                     EventValue(MultiplayerEventCode::SwitchDriver));
}

}  // namespace pitlune

// ---- the social sign-in offer ----
namespace pitlune {
namespace {

FTUESignInServices& SignInServicesSlot() {
    static FTUESignInServices services;
    return services;
}

void SignInLog(const std::string& text) {
    if (const auto& log = FTUESignInServices::Get().log) log(text);
}

void SignInLogError(const std::string& text) {
    if (const auto& log = FTUESignInServices::Get().logError) log(text);
}

// Lets the sign-in steps call optional services in sequence, where an unset one is passed over and
// the next still runs.
void SignInCall(const std::function<void()>& action) {
    if (action) action();
}

const char* SignInAssociationErrorName(QuarnBackendTypes::AssociationError error) {
    switch (error) {
        case QuarnBackendTypes::AssociationError::Unknown: return "Unknown";
        case QuarnBackendTypes::AssociationError::NoResponse: return "NoResponse";
        case QuarnBackendTypes::AssociationError::SameAccount: return "SameAccount";
        case QuarnBackendTypes::AssociationError::AlreadyAssociated: return "AlreadyAssociated";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new one is not handled.
    return "Unknown";
}

// The providers this overlay offers; OnNetworkLoginFail uses it to ignore failures of others,
// which must not close the loading display.
bool SignInProvider(QuarnSocial::ESocialProvider provider) {
    return provider == QuarnSocial::ESocialProvider::k_eApple || provider == QuarnSocial::ESocialProvider::k_eFacebook;
}

}  // namespace

void FTUESignInServices::Set(FTUESignInServices services) { SignInServicesSlot() = std::move(services); }
const FTUESignInServices& FTUESignInServices::Get() { return SignInServicesSlot(); }

void UIFTUEIntroOverlay::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_loginButtonsAllMethods);
    remap(m_loginButtonsFBOnly);
}

void UIFTUEIntroOverlay::SetupCanvases() {
    for (const auto& reference : RootCanvases()) {
        kiln::Canvas* canvas = reference.Get();
        if (canvas == nullptr) {
            LogNullCanvas("canvas element was null for object ");
            // One missing canvas is logged and skipped, so the remaining canvases still get the
            // first-run camera.
            continue;
        }
        canvas->SetRenderMode(kiln::RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(UICameraControllerFTUE::Camera());
    }
}

void UIFTUEIntroOverlay::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    const FTUESignInServices& services = FTUESignInServices::Get();
    // The null test keeps a repeated transition in from subscribing twice, which would handle each
    // login result twice. Leaving the overlay resets the pointer, so the next entry subscribes
    // anew.
    if (services.subscribe && m_subscriptions == nullptr) m_subscriptions = services.subscribe(*this);
    const bool apple = services.canUseAppleSignIn && services.canUseAppleSignIn();
    // The two button groups exclude each other: both are set from the same answer, and an unset
    // service selects the Facebook-only group.
    if (kiln::GameObject* all = m_loginButtonsAllMethods.Get()) all->SetActive(apple);
    if (kiln::GameObject* facebookOnly = m_loginButtonsFBOnly.Get()) facebookOnly->SetActive(!apple);
}

void UIFTUEIntroOverlay::OnWillTransitionOut() {
    QuarnScreenBase::OnWillTransitionOut();
    m_subscriptions.reset();
}

void UIFTUEIntroOverlay::OnDestroy() {
    // Covers an overlay destroyed without a transition out; after a normal exit the pointer is
    // already null and this does nothing.
    m_subscriptions.reset();
    QuarnScreenBase::OnDestroy();
}

// A player already logged in to the provider goes straight to the success path; otherwise the
// login is started and its result arrives later, through OnNetworkLoginSuccess or
// OnNetworkLoginFail.
void UIFTUEIntroOverlay::CheckForExistingAccount(Provider provider) {
    const FTUESignInServices& services = FTUESignInServices::Get();
    SignInCall(services.showLoading);
    const std::string name = QuarnSocial::ProviderName(provider);
    if (services.isLoggedIn && services.isLoggedIn(provider)) {
        SignInLog("Logged in to " + name + ", continue server check");
        OnNetworkLoginSuccess(provider);
        return;
    }
    SignInLog("Login to " + name + "...");
    if (services.logIn) services.logIn(provider);
}

// Apple is associated with the current account at once, and an existing link comes back as a
// conflict. Facebook first tries to recover an account and offers nothing to associate if none is
// found. Other providers are ignored.
void UIFTUEIntroOverlay::OnNetworkLoginSuccess(Provider provider) {
    const FTUESignInServices& services = FTUESignInServices::Get();
    const std::string name = QuarnSocial::ProviderName(provider);
    if (provider == Provider::k_eApple) {
        SignInLog(name + " login success - trying to associate");
        SignInCall(services.showLoading);
        SignInCall(services.associateWithApple);
    } else if (provider == Provider::k_eFacebook) {
        SignInLog(name + " login success - trying to recover account");
        SignInCall(services.showLoading);
        // Without a recovery service the result is the same as finding no account, so the loading
        // display closes and the popup appears.
        if (!services.recoverAccount) return OnRecoveryResult(false);
        // Recovery finishes later, so the Ref is tested in case the overlay has been destroyed
        // meanwhile.
        services.recoverAccount(provider, [target = kiln::Ref<UIFTUEIntroOverlay>(this)](bool recovered) {
            if (UIFTUEIntroOverlay* overlay = target.Get()) overlay->OnRecoveryResult(recovered);
        });
    }
}

void UIFTUEIntroOverlay::OnNetworkLoginFail(Provider provider) {
    if (!SignInProvider(provider)) return;
    SignInLog("Social Login fail (hit Back from login, didn't authorise, etc.). Doing nothing...");
    SignInCall(FTUESignInServices::Get().closeLoading);
}

void UIFTUEIntroOverlay::OnRecoveryResult(bool recovered) {
    const FTUESignInServices& services = FTUESignInServices::Get();
    // The loading display stays up on this path, because the restart takes over from here.
    if (recovered) return SignInCall(services.restart);
    SignInLog("LoginManager_AssociateFail. This means the user has no account associated with their Social login");
    SignInCall(services.closeLoading);
    if (services.showYesNoPopup) {
        // The popup's sorting is raised below for this one use, and this callback puts the default
        // back. It captures nothing and reads the services again, so it does not depend on the
        // overlay still existing.
        services.showYesNoPopup(m_noAccountPopup, [] {
            const auto& sorting = FTUESignInServices::Get().setYesNoPopupSorting;
            if (sorting) sorting(k_yesNoSortingDefault);
        });
    }
    // One frame later, once the popup has taken its place: above this overlay.
    const auto raise = [] {
        const auto& sorting = FTUESignInServices::Get().setYesNoPopupSorting;
        if (sorting) sorting(k_yesNoSortingAboveOverlay);
    };
    if (services.nextFrame) {
        services.nextFrame(raise);
    } else {
        // With no way to wait a frame, the sorting is raised immediately.
        raise();
    }
}

void UIFTUEIntroOverlay::OnAssociateSuccess(Provider provider) {
    const FTUESignInServices& services = FTUESignInServices::Get();
    SignInLog("Associate succeeded for " + std::string(QuarnSocial::ProviderName(provider)) + ", hiding spinner and sign in overlay");
    SignInCall(services.closeLoading);
    Close();
}

// Only the loading display closes; the overlay stays open, so the player can choose again.
void UIFTUEIntroOverlay::OnAssociateFail(Provider provider, QuarnBackendTypes::AssociationError error) {
    SignInLogError("Couldn't associate account with " + std::string(QuarnSocial::ProviderName(provider)) +
                   ". Error: " + SignInAssociationErrorName(error));
    SignInCall(FTUESignInServices::Get().closeLoading);
}

// The token is handed on, never written to a log line.
void UIFTUEIntroOverlay::OnAssociateConflict(Provider provider, const std::string& accessToken) {
    const FTUESignInServices& services = FTUESignInServices::Get();
    SignInLog("Player already has an account associated with " + std::string(QuarnSocial::ProviderName(provider)) +
              ", recovering account...");
    // Both ids are read before the token is used and the data cleared, so accountRecovered
    // receives them as they stood when the conflict was reported. A missing service gives an empty
    // id.
    const std::string localId = services.localPlayerId ? services.localPlayerId() : std::string();
    const std::string recoveredId = services.loginUserId ? services.loginUserId() : std::string();
    SignInCall(services.clearShouldClaimSocialReward);
    if (services.associateWithToken) services.associateWithToken(accessToken, provider);
    if (services.accountRecovered) services.accountRecovered(localId, recoveredId);
    // Clearing comes after the recovery has been reported and before the restart, so the game
    // starts again without the old local data.
    SignInCall(services.clearData);
    SignInCall(services.restart);
}

}  // namespace pitlune
