// The first run's intro screens: the terms accepted on the intro screen, the notifications
// permission answered or declined, the start-of-race button after its second, the switch-drivers
// bubble.

#include "features/ftue/FTUEIntroScreens.h"

#include "app/QZEventCode.h"
#include "backend/persistence/Save.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/core/UIEnums.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// A world with the intro screens' services over one save, and the first-run events and overlay
// openings they route.
struct IntroWorld {
    kiln::testing::TestWorld world;
    kiln::Engine& engine = world.GetEngine();
    Save save;
    int saves = 0, reminders = 0;
    bool appleAssociated = false;
    std::function<void(bool)> pendingAnswer;
    std::vector<std::string> routed;
    std::vector<OverlayNames> overlays;
    RouterSubscription flowEvents, overlayEvents;

    IntroWorld() {
        FTUEIntroServices services;
        services.save = [this] { return &save; };
        services.writeSave = [this] { ++saves; };
        services.associatedWithApple = [this] { return appleAssociated; };
        services.requestNotificationPermission = [this](std::function<void(bool)> answer) { pendingAnswer = std::move(answer); };
        services.scheduleFreeCrateNotification = [this] { ++reminders; };
        FTUEIntroServices::Set(std::move(services));
        flowEvents = RouterSubscription(EventRouter::Global(), EventRouter::Handler1([this](EventValue code) {
                                            if (code == EventValue(MultiplayerEventCode::FTUEStart)) routed.push_back("FTUEStart");
                                            if (code == EventValue(MultiplayerEventCode::FTUEStartRace)) routed.push_back("FTUEStartRace");
                                            if (code == EventValue(MultiplayerEventCode::FTUENext)) routed.push_back("FTUENext");
                                        }),
                                        std::vector<EventValue>{MultiplayerEventCode::FTUEStart, MultiplayerEventCode::FTUEStartRace,
                                                                MultiplayerEventCode::FTUENext});
        overlayEvents = RouterSubscription(EventRouter::Global(), EventRouter::Handler2([this](EventValue, const EventParameter& p) {
                                               const auto* items = std::any_cast<EventParameterArray>(&p);
                                               if (items != nullptr && !items->empty() && items->front().type() == typeid(OverlayNames))
                                                   overlays.push_back(std::any_cast<OverlayNames>(items->front()));
                                           }),
                                           std::vector<EventValue>{EventValue(QuarnUIEventCode::OpenOverlay)});
    }
    ~IntroWorld() {
        flowEvents.Dispose();
        overlayEvents.Dispose();
        FTUEIntroServices::Set({});
    }

    // A screen object as the templates make them (canvas, canvas group, animated UI), with the
    // screen component; it opens itself before its first frame.
    template <typename Screen>
    Screen& Make(const char* name) {
        kiln::GameObject& root = engine.CreateGameObject(name);
        root.SetActive(false);
        kiln::EnsureRectTransform(root);
        root.AddComponent<kiln::Canvas>();
        root.AddComponent<kiln::CanvasGroup>();
        root.AddComponent<QuarnAnimatedUI>();
        Screen& screen = root.AddComponent<Screen>();
        return screen;
    }
    kiln::GameObject& Child(kiln::GameObject& parent, const char* name) {
        kiln::GameObject& child = engine.CreateGameObject(name, &parent);
        kiln::EnsureRectTransform(child);
        return child;
    }
};

// Accepting the terms records the current terms version, starts the first run and offers the
// social sign-in unless the player is signed in with Apple; the skip buttons are hidden.
TEST(FTUEIntroScreensTest, AcceptingTheTermsStartsTheRunAndOffersTheSignInUnlessSignedInWithApple) {
    for (const bool apple : {false, true}) {
        SCOPED_TRACE(apple ? "signed in with Apple" : "not signed in with Apple");
        IntroWorld w;
        w.appleAssociated = apple;
        w.save.m_termsAndConditionsAcceptedForVersion = Save::k_currentTermsVersion + 1;
        ASSERT_FALSE(w.save.AreTermsAccepted());
        auto& intro = w.Make<UIFTUEIntroScreen>("IntroScreen");
        intro.m_skipButton = &w.Child(intro.GetGameObject(), "Skip");
        intro.m_skipRaceButton = &w.Child(intro.GetGameObject(), "SkipRace");
        intro.GetGameObject().SetActive(true);
        w.world.RunFrames(2);
        EXPECT_FALSE(intro.m_skipButton.Get()->IsActiveSelf());
        EXPECT_FALSE(intro.m_skipRaceButton.Get()->IsActiveSelf());

        intro.AcceptTerms();
        EXPECT_TRUE(w.save.AreTermsAccepted());
        EXPECT_EQ(w.saves, 1);
        EXPECT_EQ(w.routed, std::vector<std::string>{"FTUEStart"});
        if (apple) {
            EXPECT_TRUE(w.overlays.empty());
        } else {
            EXPECT_EQ(w.overlays, std::vector<OverlayNames>{OverlayNames::FTUELoginWithFacebook});
        }
    }
}

// The permission's answer decides the free-crate reminder and, allowed, switches the save's local
// notifications on (a denial leaves them as they were); "no" on the overlay switches them off.
// The run moves on only once the answer is known.
TEST(FTUEIntroScreensTest, TheNotificationsAnswerSetsTheSaveAndTheReminderAndThenTheRunMovesOn) {
    struct Case {
        const char* name;
        bool declinedOnTheOverlay;
        bool allowed;
        bool notificationsBefore, notificationsAfter;
        int reminders;
    };
    const Case cases[] = {{"allowed", false, true, false, true, 1},
                          {"denied by the system", false, false, true, true, 0},
                          {"no on the overlay", true, false, true, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntroWorld w;
        w.save.m_showLocalNotifications = c.notificationsBefore;
        auto& overlay = w.Make<UIFTUENotificationsOverlay>("Notifications");
        overlay.GetGameObject().SetActive(true);
        w.world.RunFrames(2);
        if (c.declinedOnTheOverlay) {
            overlay.ClickNo();
        } else {
            overlay.ClickNotify();
            ASSERT_TRUE(w.pendingAnswer);
            EXPECT_TRUE(w.routed.empty()) << "the run waits for the answer";
            w.pendingAnswer(c.allowed);
            EXPECT_EQ(overlay.DidAllowNotifications(), c.allowed);
        }
        EXPECT_EQ(w.save.m_showLocalNotifications, c.notificationsAfter);
        EXPECT_EQ(w.reminders, c.reminders);
        EXPECT_EQ(w.routed, std::vector<std::string>{"FTUENext"});
    }
}

// The start button appears one second after the overlay came in, and starts the race.
TEST(FTUEIntroScreensTest, TheStartButtonAppearsASecondAfterTheOverlayAndStartsTheRace) {
    IntroWorld w;
    auto& overlay = w.Make<UIFTUEStartOfRaceOverlay>("StartOfRace");
    kiln::GameObject& button = w.Child(overlay.GetGameObject(), "Start");
    button.SetActive(false);
    overlay.m_button = &button;
    overlay.GetGameObject().SetActive(true);
    w.world.RunFrames(27, 30.0);  // 0.9 s
    EXPECT_FALSE(button.IsActiveSelf());
    w.world.RunFrames(6, 30.0);  // 1.1 s
    EXPECT_TRUE(button.IsActiveSelf());
    overlay.StartRace();
    EXPECT_EQ(w.routed, std::vector<std::string>{"FTUEStartRace"});
}

// The switch-drivers bubble shows when the overlay comes in and goes when the player switches.
TEST(FTUEIntroScreensTest, TheSwitchDriversBubbleGoesWhenThePlayerSwitches) {
    IntroWorld w;
    auto& overlay = w.Make<UIFTUESwitchDriversOverlay>("SwitchDrivers");
    kiln::GameObject& bubble = w.Child(overlay.GetGameObject(), "Bubble");
    bubble.SetActive(false);
    overlay.m_speechBubble = &bubble;
    overlay.GetGameObject().SetActive(true);
    w.world.RunFrames(2);
    EXPECT_TRUE(bubble.IsActiveSelf());
    EventRouter::Global().RouteEvent(MultiplayerEventCode::SwitchDriver);
    EXPECT_FALSE(bubble.IsActiveSelf());
}

}  // namespace
}  // namespace pitlune

// ---- the social sign-in offer ----
namespace pitlune {
namespace {

using SignInProvider = QuarnSocial::ESocialProvider;

// The sign-in offer's services, each call recorded as a line; the logs apart.
struct SignInWorld {
    IntroWorld intro;
    std::vector<std::string> calls, logs;
    bool loggedIn = false;
    bool apple = false;
    std::function<void(bool)> pendingRecovery;
    std::function<void()> pendingYes, pendingFrame;
    int subscriptions = 0;

    SignInWorld() {
        FTUESignInServices s;
        const auto record = [this](std::string line) { calls.push_back(std::move(line)); };
        s.subscribe = [this](UIFTUEIntroOverlay&) -> std::shared_ptr<void> {
            ++subscriptions;
            return std::shared_ptr<void>(nullptr, [this](void*) { --subscriptions; });
        };
        s.canUseAppleSignIn = [this] { return apple; };
        s.isLoggedIn = [this](SignInProvider) { return loggedIn; };
        s.logIn = [record](SignInProvider p) { record(std::string("log in ") + QuarnSocial::ProviderName(p)); };
        s.associateWithApple = [record] { record("associate with Apple"); };
        s.recoverAccount = [this, record](SignInProvider p, std::function<void(bool)> done) {
            record(std::string("recover ") + QuarnSocial::ProviderName(p));
            pendingRecovery = std::move(done);
        };
        s.showLoading = [record] { record("loading"); };
        s.closeLoading = [record] { record("loading closed"); };
        s.showYesNoPopup = [this, record](const UIPopupSettings& settings, std::function<void()> onYes) {
            record("yes/no " + settings.Content.Value());
            pendingYes = std::move(onYes);
        };
        s.setYesNoPopupSorting = [record](int32_t sorting) { record("yes/no sorting " + std::to_string(sorting)); };
        s.nextFrame = [this](std::function<void()> action) { pendingFrame = std::move(action); };
        s.localPlayerId = [] { return std::string("local-7"); };
        s.loginUserId = [] { return std::string("recovered-9"); };
        s.clearShouldClaimSocialReward = [record] { record("no social reward claim"); };
        s.associateWithToken = [record](const std::string& token, SignInProvider p) {
            record("token " + token + " for " + QuarnSocial::ProviderName(p));
        };
        s.accountRecovered = [record](const std::string& local, const std::string& recovered) {
            record("recovered " + local + " -> " + recovered);
        };
        s.clearData = [record] { record("clear data"); };
        s.restart = [record] { record("restart"); };
        s.log = [this](const std::string& t) { logs.push_back(t); };
        s.logError = [this](const std::string& t) { logs.push_back("error: " + t); };
        FTUESignInServices::Set(std::move(s));
    }
    ~SignInWorld() { FTUESignInServices::Set({}); }

    UIFTUEIntroOverlay& Open() {
        auto& overlay = intro.Make<UIFTUEIntroOverlay>("SignIn");
        overlay.m_noAccountPopup.Content = LocalisedString(std::string("No account"));
        overlay.m_loginButtonsAllMethods = &intro.Child(overlay.GetGameObject(), "AllMethods");
        overlay.m_loginButtonsFBOnly = &intro.Child(overlay.GetGameObject(), "FacebookOnly");
        overlay.GetGameObject().SetActive(true);
        intro.world.RunFrames(2);
        return overlay;
    }
};

// A social sign-in recovers the linked account and restarts; without one the no-account notice
// comes up, lifted above the overlay a frame later and put back by its yes. Already signed in,
// the login is skipped.
TEST(FTUEIntroScreensTest, TheSocialSignInRecoversTheLinkedAccountOrShowsTheNoAccountNotice) {
    struct Case {
        const char* name;
        bool loggedIn;
        bool recovered;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"recovered after the login", false, true, {"loading", "log in k_eFacebook", "loading", "recover k_eFacebook", "restart"}},
        {"already signed in", true, true, {"loading", "loading", "recover k_eFacebook", "restart"}},
        {"no linked account", false, false,
         {"loading", "log in k_eFacebook", "loading", "recover k_eFacebook", "loading closed", "yes/no No account",
          "yes/no sorting 1000", "yes/no sorting 100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SignInWorld w;
        w.loggedIn = c.loggedIn;
        UIFTUEIntroOverlay& overlay = w.Open();
        EXPECT_EQ(w.subscriptions, 1);
        EXPECT_FALSE(overlay.m_loginButtonsAllMethods.Get()->IsActiveSelf()) << "no Apple sign-in here";
        EXPECT_TRUE(overlay.m_loginButtonsFBOnly.Get()->IsActiveSelf());
        overlay.SignInToFacebook();
        if (!c.loggedIn) overlay.OnNetworkLoginSuccess(SignInProvider::k_eFacebook);
        ASSERT_TRUE(w.pendingRecovery);
        w.pendingRecovery(c.recovered);
        if (!c.recovered) {
            ASSERT_TRUE(w.pendingFrame) << "raised only on the next frame";
            w.pendingFrame();
            ASSERT_TRUE(w.pendingYes);
            w.pendingYes();
        }
        EXPECT_EQ(w.calls, c.calls);
    }
}

// A sign-in that belongs to another player takes that account over: the conflict's token goes to
// the account linker, both ids to the analytics, the local data is cleared and the game restarts.
// No log line holds the token.
TEST(FTUEIntroScreensTest, AConflictTakesTheOtherAccountOverWithItsTokenAndNoLogHoldsTheToken) {
    SignInWorld w;
    UIFTUEIntroOverlay& overlay = w.Open();
    const std::string token = "eyJ-conflict-token-5f2a";
    overlay.OnAssociateConflict(SignInProvider::k_eFacebook, token);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"no social reward claim", "token " + token + " for k_eFacebook",
                                                 "recovered local-7 -> recovered-9", "clear data", "restart"}));
    ASSERT_FALSE(w.logs.empty());
    for (const std::string& line : w.logs) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

// A failed or cancelled login, or a failed association, closes the loading popup and leaves the
// offer up; a success closes it. With Apple sign-in usable, every method's buttons show.
TEST(FTUEIntroScreensTest, FailuresLeaveTheOfferUpAndTheAssociationsSuccessClosesIt) {
    SignInWorld w;
    w.apple = true;
    UIFTUEIntroOverlay& overlay = w.Open();
    EXPECT_TRUE(overlay.m_loginButtonsAllMethods.Get()->IsActiveSelf());
    EXPECT_FALSE(overlay.m_loginButtonsFBOnly.Get()->IsActiveSelf());
    overlay.SignInToApple();
    overlay.OnNetworkLoginFail(SignInProvider::k_eApple);
    overlay.OnNetworkLoginFail(SignInProvider::k_eGameCenter);  // not this offer's
    overlay.SignInToApple();
    overlay.OnNetworkLoginSuccess(SignInProvider::k_eApple);
    overlay.OnAssociateFail(SignInProvider::k_eApple, QuarnBackendTypes::AssociationError::NoResponse);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"loading", "log in k_eApple", "loading closed", "loading", "log in k_eApple", "loading",
                                                 "associate with Apple", "loading closed"}));
    EXPECT_EQ(w.logs.back(), "error: Couldn't associate account with k_eApple. Error: NoResponse");
    EXPECT_TRUE(overlay.GetGameObject().IsActiveSelf());
    EXPECT_EQ(w.subscriptions, 1);
    w.calls.clear();
    overlay.OnAssociateSuccess(SignInProvider::k_eApple);
    w.intro.world.RunFrames(5);
    EXPECT_EQ(w.calls, std::vector<std::string>{"loading closed"});
    EXPECT_EQ(w.subscriptions, 0) << "the subscriptions end with the overlay's way out";
}

}  // namespace
}  // namespace pitlune
