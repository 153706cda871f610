/*
 * Builds the first-run intro screen and the social sign-in offer as object trees in code and
 * connects them to the game. UseFirstRunIntroScreen is the entry: it installs the service
 * functions and hands the two builders to ScreenTemplates. The builders place the buttons and
 * attach the screen or overlay together with a small button component, whose Awake turns clicks
 * into calls on its partner. The overlay in turn reaches sign-in, account recovery, popups and
 * restart through the functions gathered in MakeFirstRunSignInServices, which look up the game's
 * objects when called instead of keeping pointers to them.
 */
#include "features/ftue/module/FirstRunIntroScreen.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/IGamePopups.h"
#include "foundation/ICoroutineScheduler.h"
#include "backend/rest/AccountLinker.h"
#include "backend/rest/LoginManager.h"
#include "backend/rest/QuarnBackend.h"
#include "backend/rest/QuarnSocial.h"
#include "foundation/logging/QZLogUtil.h"
#include "features/platform_services/module/PlatformRowTypes.h"
#include "ui/core/QuarnScreenManager.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "app/game/Game.h"
#include "features/ftue/FTUEIntroScreens.h"
#include "features/ftue/FTUEScreenHelpers.h"
#include "features/ftue/TermsLinkText.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/core/TemplateRoot.h"

namespace pitlune {
namespace {

kiln::Button& IntroButton(kiln::GameObject& parent, const char* name, kiln::Rect anchors) {
    return template_boxes::ButtonPanel(parent, name, anchors, kiln::Color{0.1f, 0.5f, 0.9f, 1.0f});
}

// The intro's call: a moment of calm, the ringing (its loop plays while the state lasts), then the
// guide's intro once the headset is picked up ("NadiraIntro").
constexpr const char* kIntroCallTrigger = "NadiraIntro";

// The call runs one way: Calm moves on by itself, Ringing loops until the trigger arrives, and the
// intro state has no transition out. The trigger, the last state and the transition's condition
// share one constant, so the names cannot drift apart.
std::shared_ptr<kiln::AnimatorController> IntroCallController() {
    auto controller = std::make_shared<kiln::AnimatorController>("FTUEIntroCall");
    controller->AddParameter(kIntroCallTrigger, kiln::AnimatorControllerParameterType::Trigger);
    const int layer = controller->AddLayer("Base Layer");
    const int calm = controller->AddState(layer, "Calm", 0.2f, false);
    const int ringing = controller->AddState(layer, "Ringing", 1.0f, true);
    const int intro = controller->AddState(layer, kIntroCallTrigger, 1.0f, false);
    kiln::AnimatorTransition& ring = controller->AddTransition(layer, calm, ringing);
    // This transition has no condition, only an exit time: 1.0 is the end of the state's
    // normalised time, so Calm plays through once before the ringing starts.
    ring.hasExitTime = true;
    ring.exitTime = 1.0f;
    kiln::AnimatorTransition& answer = controller->AddTransition(layer, ringing, intro);
    answer.conditions.push_back({kiln::AnimatorCondition::Mode::If, kiln::Animator::StringToHash(kIntroCallTrigger), 0.0f});
    // Attached to the ringing state alone, so it follows that state and not the whole call.
    controller->AddBehaviour(layer, ringing, std::make_shared<FTUEIntroRingingBehaviour>());
    return controller;
}

void BuildIntroScreen(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    // The terms text: its underlined parts open the game's terms and privacy pages.
    kiln::GameObject& termsBox = template_boxes::Box(canvas, "TermsText", {0.1f, 0.35f, 0.8f, 0.1f});
    // Kept inactive while the fields below are filled; a listener that woke now would have no key,
    // text widget or links to build from.
    termsBox.SetActive(false);
    QuarnTextPro& terms = termsBox.AddComponent<QuarnTextPro>();
    terms.SetNoLocalisationNeeded(true);
    terms.SetFontSize(24);
    auto& links = termsBox.AddComponent<UIFTUETextLinkEventListener>();
    links.m_localisationKey = LocalisationKeysClass(LocalisationKeys::None, "FTUE_TERMS_AND_CONDITIONS");
    links.m_TextMeshPro = &terms;
    links.m_canvas = canvas.GetComponent<kiln::Canvas>();
    links.m_termsOfServiceUrl = Game::Setup().designers.links.termsOfServiceURL;
    links.m_privacyUrl = Game::Setup().designers.links.privacyPolicyURL;
    termsBox.SetActive(true);  // wakes: the linked text is built
    kiln::Button& accept = IntroButton(canvas, "AcceptButton", {0.25f, 0.2f, 0.5f, 0.08f});
    kiln::Button& skip = IntroButton(canvas, "SkipButton", {0.7f, 0.9f, 0.25f, 0.05f});
    kiln::Button& skipRace = IntroButton(canvas, "SkipRaceButton", {0.05f, 0.9f, 0.25f, 0.05f});
    // The ringing phone: the guide's call rings until the player picks up the headset. The call
    // has its own animator, apart from the screen's transitions.
    kiln::GameObject& phone = template_boxes::Box(canvas, "PhoneCall", {0.35f, 0.55f, 0.3f, 0.1f});
    // The button fills the whole phone box, so a tap anywhere on the ringing phone picks up.
    kiln::Button& headset = IntroButton(phone, "HeadsetButton", {0.0f, 0.0f, 1.0f, 1.0f});
    // The animator sits on the phone box and not on the root, which keeps the call's states out of
    // the screen's own animation.
    phone.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(IntroCallController());
    auto& call = phone.AddComponent<FTUEIntroScreenHelper>();
    call.m_animatedUi = &phone.AddComponent<QuarnAnimatedUI>();
    // The screen goes on the root, the same object as FirstRunIntroButtons, because that component
    // looks for its screen on its own object.
    auto& screen = root.AddComponent<UIFTUEIntroScreen>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::FTUEIntroScreenFacebook);
    screen.m_skipButton = &skip.GetGameObject();
    screen.m_skipRaceButton = &skipRace.GetGameObject();
    auto& buttons = root.AddComponent<FirstRunIntroButtons>();
    buttons.m_accept = &accept;
    buttons.m_headset = &headset;
}

// Asks for the instance first, so a call made before the save manager exists gives null. Callers
// fetch the save anew each time and must handle null.
Save* IntroScreenSave() { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; }

// ---- the social sign-in offer beside the intro screen ----

constexpr const char* kFirstRunSignInSection = "UIFTUEIntroOverlay";

// The social sign-in offer: the social network's button alone, or with Apple's beside it.
void BuildSignInOverlay(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    // Below the intro screen's accept button, so the screen stays usable beside the offer.
    kiln::GameObject& all = template_boxes::Box(canvas, "LoginButtonsAllMethods", {0.05f, 0.04f, 0.9f, 0.1f});
    // In fractions of the row, the two buttons take 0.0 to 0.48 and 0.52 to 1.0, which leaves a
    // gap of 0.04. The row itself ends at 0.04 + 0.1 = 0.14 of the canvas, under the accept
    // button's start at 0.2.
    kiln::Button& facebook = IntroButton(all, "FacebookButton", {0.0f, 0.0f, 0.48f, 1.0f});
    kiln::Button& apple = IntroButton(all, "AppleButton", {0.52f, 0.0f, 0.48f, 1.0f});
    kiln::GameObject& facebookOnly = template_boxes::Box(canvas, "LoginButtonsFBOnly", {0.25f, 0.04f, 0.5f, 0.1f});
    // A second social button for the layout without Apple's; it has the same object name as the
    // first, so the two are told apart by their references and not by name.
    kiln::Button& facebookAlone = IntroButton(facebookOnly, "FacebookButton", {0.0f, 0.0f, 1.0f, 1.0f});
    auto& overlay = root.AddComponent<UIFTUEIntroOverlay>();
    overlay.SetAnimationType(ScreenAnimationNames::None);
    overlay.m_loginButtonsAllMethods = &all;
    overlay.m_loginButtonsFBOnly = &facebookOnly;
    // The game's texts have no keys for the notice's title and message; its button is the
    // common "OK".
    overlay.m_noAccountPopup.Title = LocalisedString("No account found");
    overlay.m_noAccountPopup.Content = LocalisedString("No game account is linked to this sign-in yet.");
    overlay.m_noAccountPopup.YesButtonText = LocalisedString(LocalisationKeys::GENERAL_OK, "OK");
    auto& buttons = root.AddComponent<FirstRunSignInButtons>();
    buttons.m_facebook = &facebook;
    buttons.m_facebookOnly = &facebookAlone;
    buttons.m_apple = &apple;
}

// The setup holds a function that supplies the backend, and it may be empty; callers get null
// then, as they do when it supplies none.
QuarnBackend* SignInBackend() { return Game::Setup().backend ? Game::Setup().backend() : nullptr; }

LoginManager* SignInLoginManager() {
    Game* game = Game::Instance();
    return game != nullptr ? game->GetGameObject().GetComponentInChildren<LoginManager>(true) : nullptr;
}

// The game hands out the linker behind an interface; only the AccountLinkerRow kind carries the
// AccountLinker needed here. Any other kind, or none, gives null.
AccountLinker* SignInLinker() {
    auto* row = dynamic_cast<AccountLinkerRow*>(Game::AccountLinker());
    return row != nullptr ? &row->Get() : nullptr;
}

// The popup's canvases sorted so that the lowest lands on the order, once it is loaded.
void SortPopupOver(PopupNames popup, int32_t sorting) {
    // Does nothing while there is no screen manager or the popup is not there yet, so a caller
    // that has just opened a popup may have to ask again later.
    QuarnScreenManager* screens = Game::ScreenManager();
    if (QuarnScreenBase* shown = screens != nullptr ? screens->GetPopup(popup) : nullptr) shown->SetSortingOver(sorting);
}

// The action is taken by value, so it lives in the coroutine and survives the wait, after the
// caller has returned.
kiln::Task SignInOnNextFrame(std::function<void()> action) {
    co_await kiln::WaitForNextFrame();
    if (action) action();
}

// Without a game or a scheduler the action runs at once instead of being dropped, so callers must
// not count on a frame having passed.
void SignInNextFrame(std::function<void()> action) {
    Game* game = Game::Instance();
    ICoroutineScheduler* scheduler = game != nullptr ? game->Scheduler() : nullptr;
    if (scheduler == nullptr) return action();
    scheduler->Start(SignInOnNextFrame(std::move(action)));
}

// The overlay's handlers on the social facade's and the login manager's events, for as long as
// the returned handle lives.
std::shared_ptr<void> SubscribeSignInOverlay(UIFTUEIntroOverlay& overlay) {
    using Provider = QuarnSocial::ESocialProvider;
    auto handles = std::make_shared<std::vector<base::ScopedEventHandle>>();
    // The handlers hold a reference that they resolve on each event, not a raw pointer; an event
    // that finds no overlay is ignored.
    const kiln::Ref<UIFTUEIntroOverlay> target(&overlay);
    QuarnSocial::SocialFacade& social = QuarnSocial::SocialFacade::Get();
    handles->push_back(social.NetworkLogInSuccess.Subscribe([target](Provider provider) {
        if (UIFTUEIntroOverlay* shown = target.Get()) shown->OnNetworkLoginSuccess(provider);
    }));
    handles->push_back(social.NetworkLogInFail.Subscribe([target](Provider provider) {
        if (UIFTUEIntroOverlay* shown = target.Get()) shown->OnNetworkLoginFail(provider);
    }));
    // The association events exist only on a login manager. If there is none at this moment, the
    // overlay hears the network events alone for the life of the handle.
    if (LoginManager* login = SignInLoginManager()) {
        handles->push_back(login->AssociateSuccess.Subscribe([target](Provider provider) {
            if (UIFTUEIntroOverlay* shown = target.Get()) shown->OnAssociateSuccess(provider);
        }));
        handles->push_back(login->AssociateFail.Subscribe([target](Provider provider, QuarnBackendTypes::AssociationError error) {
            if (UIFTUEIntroOverlay* shown = target.Get()) shown->OnAssociateFail(provider, error);
        }));
        // The overlay is given only the provider and the token; the response that comes with a
        // conflict is not passed on.
        handles->push_back(login->AssociateConflict.Subscribe(
            [target](Provider provider, const std::shared_ptr<const AssociateResponse>&, const std::string& token) {
                if (UIFTUEIntroOverlay* shown = target.Get()) shown->OnAssociateConflict(provider, token);
            }));
    }
    // The list is returned as an untyped pointer: the holder need not know what is inside, and
    // letting go of the last copy destroys the scoped handles and ends the subscriptions.
    return handles;
}

FTUESignInServices MakeFirstRunSignInServices() {
    using Provider = QuarnSocial::ESocialProvider;
    FTUESignInServices s;
    s.subscribe = SubscribeSignInOverlay;
    s.canUseAppleSignIn = [] { return Game::CanUseAppleSignIn(); };
    s.isLoggedIn = [](Provider provider) { return QuarnSocial::SocialFacade::Get().IsLoggedIn(provider); };
    s.logIn = [](Provider provider) { QuarnSocial::SocialFacade::Get().LogIn(provider, false); };
    s.associateWithApple = [] {
        if (LoginManager* login = SignInLoginManager()) login->Associate(Provider::k_eApple);
    };
    s.recoverAccount = [](Provider provider, std::function<void(bool)> done) {
        AccountLinker* linker = SignInLinker();
        // Without a linker the answer is an immediate false, so the caller's callback still runs
        // and it can leave its waiting state.
        if (linker == nullptr) return done(false);
        linker->RecoverAccount(provider, std::move(done));
    };
    // Over everything, the sign-in offer included: its lowest canvas at 1000.
    s.showLoading = [] {
        QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
        // Sorted twice: now, for a popup that is already there, and again on the next frame, for
        // one that was not yet loaded when the first call looked for it.
        SortPopupOver(PopupNames::LoadingPopup, UIFTUEIntroOverlay::k_yesNoSortingAboveOverlay);
        SignInNextFrame([] { SortPopupOver(PopupNames::LoadingPopup, UIFTUEIntroOverlay::k_yesNoSortingAboveOverlay); });
    };
    s.closeLoading = [] { QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup); };
    s.showYesNoPopup = [](const UIPopupSettings& settings, std::function<void()> onYes) {
        Game* game = Game::Instance();
        // Without a game or its popups nothing is shown and onYes is not called. The three other
        // arguments stay empty where there is no handler to give.
        if (IGamePopups* popups = game != nullptr ? game->Popups() : nullptr) popups->ShowYesNo(settings, std::move(onYes), {}, {});
    };
    s.setYesNoPopupSorting = [](int32_t sorting) { SortPopupOver(PopupNames::YesNoPopup, sorting); };
    s.nextFrame = SignInNextFrame;
    s.localPlayerId = [] {
        const Save* save = IntroScreenSave();
        return save != nullptr ? save->m_quarnId : std::string();
    };
    s.loginUserId = [] {
        const QuarnBackend* backend = SignInBackend();
        return backend != nullptr ? backend->UserId() : std::string();
    };
    s.clearShouldClaimSocialReward = [] { AccountLinker::ShouldClaimSocialReward = false; };
    s.associateWithToken = [](const std::string& token, Provider provider) {
        if (AccountLinker* linker = SignInLinker()) linker->AssociateWithToken(token, provider);
    };
    // Only records the change of account in the log; wiping the data and restarting are separate
    // services.
    s.accountRecovered = [](const std::string& local, const std::string& recovered) {
        QZLogUtil::Log(kFirstRunSignInSection, "Account recovered: " + local + " -> " + recovered);
    };
    s.clearData = [] { Game::ClearData(false); };
    s.restart = [] { Game::Restart(); };
    s.log = [](const std::string& text) { QZLogUtil::Log(kFirstRunSignInSection, text); };
    s.logError = [](const std::string& text) { QZLogUtil::LogError(kFirstRunSignInSection, text); };
    return s;
}

}  // namespace

// A copied screen must point at its own buttons, otherwise Awake would put its listeners on the
// template's.
void FirstRunIntroButtons::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_accept);
    remap(m_headset);
}

void FirstRunIntroButtons::Awake() {
    kiln::Button* accept = m_accept.Get();
    if (accept == nullptr) return;
    // The screen is looked up once, on this object, and the listener keeps a reference that it
    // checks at each click, so a click without a screen does nothing.
    accept->onClick.AddListener([screen = kiln::Ref<UIFTUEIntroScreen>(GetGameObject().GetComponent<UIFTUEIntroScreen>())] {
        if (UIFTUEIntroScreen* shown = screen.Get()) shown->AcceptTerms();
    });
    if (kiln::Button* headset = m_headset.Get()) {
        // The helper is searched for below this object because it sits on the phone box and not on
        // the root.
        headset->onClick.AddListener([call = kiln::Ref<FTUEIntroScreenHelper>(GetGameObject().GetComponentInChildren<FTUEIntroScreenHelper>(true))] {
            if (FTUEIntroScreenHelper* helper = call.Get()) helper->PickupHeadset();
        });
    }
}

// As with the intro's buttons, a copy has to take over all three references before its Awake adds
// listeners.
void FirstRunSignInButtons::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_facebook);
    remap(m_facebookOnly);
    remap(m_apple);
}

void FirstRunSignInButtons::Awake() {
    const kiln::Ref<UIFTUEIntroOverlay> overlay(GetGameObject().GetComponent<UIFTUEIntroOverlay>());
    // Both layouts' social buttons get the same listener, so signing in works the same whichever
    // layout the overlay shows. A missing button is skipped and the others are still wired.
    for (kiln::Button* facebook : {m_facebook.Get(), m_facebookOnly.Get()}) {
        if (facebook == nullptr) continue;
        facebook->onClick.AddListener([overlay] {
            if (UIFTUEIntroOverlay* shown = overlay.Get()) shown->SignInToFacebook();
        });
    }
    if (kiln::Button* apple = m_apple.Get()) {
        apple->onClick.AddListener([overlay] {
            if (UIFTUEIntroOverlay* shown = overlay.Get()) shown->SignInToApple();
        });
    }
}

// The offer comes with the intro screen and goes with it: once another screen is current (the
// practice race's), it closes.
void FirstRunSignInButtons::Update() {
    UIFTUEIntroOverlay* overlay = GetGameObject().GetComponent<UIFTUEIntroOverlay>();
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    // With no current screen the offer stays open, since nothing has taken the intro screen's
    // place yet; only a different current screen closes it.
    if (overlay == nullptr || !overlay->IsOpen() || current == nullptr) return;
    if (current->ScreenName() != ScreenNames::FTUEIntroScreenFacebook) overlay->Close();
}

void UseFirstRunIntroScreen() {
    // Starts from the services already installed and replaces three of them, so the other members
    // keep their values. The sign-in services further down are replaced as a whole.
    FTUEIntroServices services = FTUEIntroServices::Get();
    // The function itself is handed over, not its result, so the save is found again at each use
    // and need not exist yet.
    services.save = IntroScreenSave;
    services.writeSave = [] {
        // Writes only when there is a save, which also keeps this from starting a write before the
        // save manager exists.
        if (IntroScreenSave() != nullptr) SaveManager::SaveLocalAsync(SaveManager::k_saveName);
    };
    // The sign-in offer opens unless the backend's token is associated with Apple already.
    services.associatedWithApple = [] {
        const QuarnBackend* backend = SignInBackend();
        // No backend counts as not associated, so the offer still opens in that case.
        return backend != nullptr && backend->CheckAssociation(QuarnSocial::ESocialProvider::k_eApple);
    };
    FTUEIntroServices::Set(std::move(services));
    FTUESignInServices::Set(MakeFirstRunSignInServices());
    // The names must match the ones used elsewhere here: BuildIntroScreen sets this same screen
    // name, and FirstRunSignInButtons compares against it to decide when to close the offer.
    ScreenTemplates::UseScreen(ScreenNames::FTUEIntroScreenFacebook, BuildIntroScreen);
    ScreenTemplates::UseOverlay(OverlayNames::FTUELoginWithFacebook, BuildSignInOverlay);
}

}  // namespace pitlune
