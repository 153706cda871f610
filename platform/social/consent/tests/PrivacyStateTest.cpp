/*
 * Pins down the consent rules: recorded privacy states, consent runs over a scripted SDK, the two
 * ad flags, fixed region answers, tracking permission, age gates and the do-not-sell decision.
 * PrivacyConsent and CCPAConsent keep process-wide state, which the fixture resets around each of
 * its tests; the OS version is also global, and tests that change it put it back to 0 themselves.
 * The scripted SDK answers inside the call unless frames are set, so most platform tests check
 * results right after StartRun, while the delayed one advances with Tick.
 */
#include "platform/social/consent/AgeStrategies.h"
#include "platform/social/consent/CCPAConsent.h"
#include "platform/social/consent/ConsentManagementPlatform.h"
#include "platform/social/consent/DataProcessors.h"
#include "platform/social/consent/PrivacyConsent.h"
#include "platform/social/consent/RegionRestrictions.h"
#include "platform/social/consent/testing/ScriptedConsentSdk.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/core/QuarnCore.h"
#include "engine/testing/TestWorld.h"

namespace pitlune {
namespace {

using Types = PrivacyConsent::ConsentTypes;
using State = PrivacyConsent::DPSState;

// Adds nothing to the base component; a test needs some component on which to call StartCoroutine.
class Runner : public kiln::Component {};

// A fresh process-wide state and a world for the components.
class PrivacyStateTest : public ::testing::Test {
protected:
    // Resetting at both ends protects this test from what ran before it and later tests from what
    // it leaves.
    PrivacyStateTest() {
        PrivacyConsent::ResetProcessState();
        CCPAConsent::ResetProcessState();
    }
    // The world is a member and is destroyed after this body, so the reset happens while the
    // attached components still exist.
    ~PrivacyStateTest() override {
        PrivacyConsent::ResetProcessState();
        CCPAConsent::ResetProcessState();
    }
    // Each call creates its own game object, so two components of the same type can be enabled and
    // disabled separately. The reference is usable only while this test's world lives.
    template <typename T>
    T& Attach(const char* name) {
        return world.GetEngine().CreateGameObject(name).AddComponent<T>();
    }
    kiln::testing::TestWorld world;
};

TEST_F(PrivacyStateTest, TheElevenServicesInOrderAndANewListEachCall) {
    const auto list = DataProcessors().GetDataProcessingServices();
    ASSERT_EQ(list.size(), 11u);
    EXPECT_EQ(list[0]->GetName(), "AppLovin");
    EXPECT_EQ(list[0]->GetTemplateId(), "fHczTMzX8");
    EXPECT_EQ(list[8]->GetName(), "Fyber");
    EXPECT_EQ(list[8]->GetTemplateId(), "H17alcVo_iZ7");
    EXPECT_EQ(list[9]->GetTemplateId(), "Sk9kb5VoOi-7");
    EXPECT_EQ(list[10]->GetTemplateId(), "Gx9iMF__f");
    // The entries are pointers, so if the lists shared their objects this rename would show up in
    // the list fetched on the next line.
    list[0]->SetName("changed");
    EXPECT_EQ(DataProcessors().GetDataProcessingServices()[0]->GetName(), "AppLovin");
}

TEST_F(PrivacyStateTest, StatesUpdateInPlaceAndLateListenersReadWhatCameBefore) {
    // Nothing attached yet: the state is still recorded.
    Privacy::SetLimitTrackingEnabled("GoogleAds", true);
    // Sits between the two tracking calls on purpose: it shows that the repeat updates the first
    // entry and does not append a third one after this.
    Privacy::SetCoppaEnabled("GoogleAds", false);
    Privacy::SetLimitTrackingEnabled("GoogleAds", false);  // a repeat updates the same state
    PrivacyConsent::AddActiveRegulation({Types::AgeRestricted, Types::TCF});

    auto& listener = Attach<PrivacyConsent>("Analytics");
    EXPECT_TRUE(listener.HasRegulations());
    // Two states from three calls: tracking keeps its first place but holds the later false,
    // followed by the child-protection state.
    EXPECT_EQ(listener.GetConsentsForDps("GoogleAds"), (std::vector<State>{{"GoogleAds", Types::NoTracking, false}, {"GoogleAds", Types::COPPA, false}}));
    // The list form answers true although Fyber has no permission of its own, as the next line
    // shows, so it does not ask for permission from each name.
    EXPECT_TRUE(PrivacyConsent::HasConsentPersmisionForDPSs({"Fyber", "GoogleAds"}));
    EXPECT_FALSE(PrivacyConsent::HasConsentPersmisionForDPS("Fyber"));

    std::vector<State> updates;
    int informed = 0;
    listener.OnUpdated = [&](const std::string& name, Types type, bool allow) { updates.push_back({name, type, allow}); };
    listener.OnPrivacyUpdated = [&](const PrivacyConsent::PrivacyConsentData& data) {
        ++informed;
        EXPECT_EQ(data.ActiveRegulations.size(), 2u);  // nothing new was added
    };
    PrivacyConsent::AddActiveRegulation({Types::TCF});
    EXPECT_EQ(informed, 1) << "an active regulation added again still informs";
    // One update for each of the eleven services is expected, in list order, which is why the
    // first one names the first service.
    Privacy::EnableCCPA(DataProcessors(), true);
    EXPECT_EQ(updates.size(), 11u);
    EXPECT_EQ(updates.front(), (State{"AppLovin", Types::CCPA, true}));

    PrivacyConsent::SetAdUserSettings(true, false);
    EXPECT_TRUE(PrivacyConsent::ConsentData().AllowPersonalizedAds);
    EXPECT_FALSE(PrivacyConsent::ConsentData().AllowAdUserDataAccess);
    // One call came from the repeated regulation and one from the ad settings; the eleven CCPA
    // updates went to OnUpdated alone. The size check in the callback also shows that they added
    // no active regulation.
    EXPECT_EQ(informed, 2);

    listener.SetEnabled(false);
    Privacy::SetGDPREnabled("Fyber", true);
    EXPECT_EQ(updates.size(), 11u) << "a disabled component hears nothing";
}

// A platform over the scripted SDK with the game's services, and what its runs reported.
class ConsentPlatformTest : public PrivacyStateTest {
protected:
    ConsentPlatformTest() { platform.SetSdk(sdk); }
    // Starts a run with the game's services and records each completion as changed, then shown.
    // With an SDK that answers at once, the callbacks have already run when this returns.
    void StartRun(bool force) {
        const ConsentConfiguration& configuration =
            ConsentConfigurationBuilder().ForceCMPDialog(force).Vendors(std::make_shared<DataProcessors>()).DisableAndroidBackButton(true).Build();
        platform.StartConsentFlow(configuration, [this](bool changed, bool shown) { completions.push_back({changed, shown}); },
                                  [this] { ++failures; });
    }
    // None means that no tracking state was recorded, which differs from false. A check against
    // false therefore also fails when the service was never touched.
    static std::optional<bool> NoTracking(const std::string& name) {
        for (const State& state : PrivacyConsent::GetStatusesForDps(name))
            if (state.Consent == Types::NoTracking) return state.Allow;
        return std::nullopt;
    }
    std::shared_ptr<testing::ScriptedConsentSdk> sdk = std::make_shared<testing::ScriptedConsentSdk>();
    ConsentManagementPlatform platform;
    std::vector<std::pair<bool, bool>> completions;
    int failures = 0;
};

TEST_F(ConsentPlatformTest, ConsentsGivenAndRefusedBecomeTrackingStatesAndUnknownIdsAreLogged) {
    std::vector<std::string> warnings;
    // The handle keeps the subscription for the length of the test. The list is declared before it
    // and so outlives it.
    base::ScopedEventHandle handle = QuarnCore::LogWarningEvent.Subscribe([&](const std::string& m, const auto&, bool) { warnings.push_back(m); });
    sdk->script.shouldCollectConsent = true;
    // Consent and the recorded state are opposites: a granted service gets NoTracking false, a
    // refused one true. The third id belongs to no known service and must lead to a warning only.
    sdk->script.dismissConsents = {{"fHczTMzX8", true, "AppLovin"}, {"ROCBK21nx", false, "HyprMX"}, {"nope", true, "Stranger"}};
    sdk->script.interaction = ConsentSdkInteraction::Granular;
    StartRun(false);
    EXPECT_EQ(completions, (std::vector<std::pair<bool, bool>>{{true, true}}));
    EXPECT_EQ(NoTracking("AppLovin"), false);
    EXPECT_EQ(NoTracking("HyprMX"), true);
    EXPECT_EQ(warnings, std::vector<std::string>{"QP Consent :: Unhandled DPS Stranger -- Template id nope"});
    EXPECT_EQ(sdk->backButtonDisabled, std::vector<bool>{true});

    // A second run in the same flow reuses the SDK; dismissed without a choice it changed nothing.
    sdk->script.dismissConsents = {{"ROCBK21nx", true, "HyprMX"}};
    // No interaction makes the run report changed as false, yet the consents handed over at
    // dismissal are still applied: HyprMX goes from NoTracking true to false.
    sdk->script.interaction = ConsentSdkInteraction::NoInteraction;
    StartRun(true);
    // The count stays at 1 after two runs because the SDK already reports itself initialised.
    EXPECT_EQ(sdk->initializeCalls, 1);
    EXPECT_EQ(completions.back(), std::make_pair(false, true));
    EXPECT_EQ(NoTracking("HyprMX"), false);
    EXPECT_EQ(PrivacyConsent::GetStatusesForDps("HyprMX").size(), 1u) << "updated, not added";
}

TEST_F(ConsentPlatformTest, NotCollectingAppliesTheReadyAnswerWithoutADialog) {
    // This id is the last of the eleven services. Its refusal arrives with the ready answer, as
    // the script neither asks to collect consent nor is the dialog forced.
    sdk->script.readyConsents = {{"Gx9iMF__f", false, "attribution"}};
    StartRun(false);
    EXPECT_EQ(sdk->dialogsShown, 0);
    EXPECT_EQ(completions, (std::vector<std::pair<bool, bool>>{{false, false}}));
    EXPECT_EQ(NoTracking(IncludedDataProcessors::k_installAttribution), true);
}

TEST_F(ConsentPlatformTest, AnErrorOrAMissingSdkFails) {
    std::vector<std::string> errors;
    base::ScopedEventHandle handle = QuarnCore::LogErrorEvent.Subscribe([&](const std::string& m, const auto&, bool) { errors.push_back(m); });
    sdk->script.initError = "offline";
    StartRun(true);
    EXPECT_EQ(failures, 1);
    // Compared before the SDK is taken away, so the list covers the initialisation error alone and
    // not what the second failure may log.
    EXPECT_EQ(errors, std::vector<std::string>{"QP Consent init error offline"});
    platform.SetSdk(nullptr);
    StartRun(true);
    EXPECT_EQ(failures, 2);
    // Both runs forced the dialog, but a failed run calls only the failure callback, never the
    // completion as well.
    EXPECT_TRUE(completions.empty());
}

TEST_F(ConsentPlatformTest, ASecondDialogWhileOneIsOpenIsIgnoredAndItsDismissalCompletesTheNewerRun) {
    // Must be set before the run: ShowFirstLayer reads it when called, and with an SDK answering
    // at once the dialog would be closed again before StartRun returned.
    sdk->autoDismiss = false;
    StartRun(true);
    ASSERT_TRUE(sdk->DialogOpen());
    int newer = 0;
    platform.StartConsentFlow(ConsentConfigurationBuilder().Vendors(std::make_shared<DataProcessors>()).Build(),
                              [&](bool, bool) { ++newer; }, [] {});
    EXPECT_EQ(sdk->dialogsShown, 1);
    sdk->Dismiss();
    // The first run's callback stays uncalled even after the dismissal, so code that starts a run
    // cannot count on hearing back once a newer run has replaced it.
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(newer, 1);
    EXPECT_FALSE(platform.IsConsentDialogActive());
}

TEST_F(ConsentPlatformTest, AnswersFramesLaterCompleteBeforeTheTcfAnswer) {
    // The delay holds for each SDK call separately: two frames for the initialisation, then two
    // more for the TCF data, which is asked for only once the SDK is ready.
    sdk->script.framesToAnswer = 2;
    // These four purposes and the vendor are the fully granted case of the table test below, so
    // both ad flags must turn true once the data arrives.
    sdk->script.tcf.Purposes = {{1, true, {}}, {3, true, {}}, {4, true, {}}, {7, true, {}}};
    sdk->script.tcf.Vendors = {{755, true, {}}};
    StartRun(false);
    sdk->Tick();
    EXPECT_TRUE(completions.empty());
    sdk->Tick();  // ready: the consents apply and the run completes; the TCF answer is 2 frames off
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_FALSE(PrivacyConsent::ConsentData().AllowPersonalizedAds);
    // The TCF request was queued during the second tick, after that tick had done its counting, so
    // it goes from 2 to 1 here and runs on the fourth tick.
    sdk->Tick();
    sdk->Tick();
    EXPECT_TRUE(PrivacyConsent::ConsentData().AllowPersonalizedAds);
    EXPECT_TRUE(PrivacyConsent::ConsentData().AllowAdUserDataAccess);
}

TEST(ConsentTcfTest, TheTwoAdFlagsByTable) {
    using Entry = ConsentSdkTcfEntry;
    const std::vector<Entry> all = {{1, true, {}}, {3, true, {}}, {4, true, {}}, {7, true, {}}};
    struct Case {
        const char* what;
        std::vector<Entry> purposes;
        std::vector<Entry> vendors;
        bool personalised;
        bool dataAccess;
    };
    // An entry holds an id, the consent and the legitimate interest, where empty braces mean no
    // answer. Both flags need consent for vendor 755; interest alone does not replace it.
    // Personalised ads fail when purpose 4 has only interest, but do not need 1 or 7. Data access
    // needs purposes 1 and 7, and for 7 interest is enough: with consent empty and interest true
    // it passes, with consent false and interest empty it fails.
    const Case cases[] = {
        {"everything granted", all, {{755, true, {}}}, true, true},
        {"no vendor 755", all, {{754, true, {}}}, false, false},
        {"vendor refused", all, {{755, false, true}}, false, false},
        {"purpose 7 by legitimate interest", {{1, true, {}}, {3, true, {}}, {4, true, {}}, {7, {}, true}}, {{755, true, {}}}, true, true},
        {"purpose 7 refused, interest absent", {{1, true, {}}, {3, true, {}}, {4, true, {}}, {7, false, {}}}, {{755, true, {}}}, true, false},
        {"purpose 7 missing", {{1, true, {}}, {3, true, {}}, {4, true, {}}}, {{755, true, {}}}, true, false},
        {"purpose 4 absent answer", {{1, true, {}}, {3, true, {}}, {4, {}, true}, {7, true, {}}}, {{755, true, {}}}, false, true},
        {"purpose 1 missing", {{3, true, {}}, {4, true, {}}, {7, true, {}}}, {{755, true, {}}}, true, false},
        {"nothing", {}, {}, false, false},
    };
    // The row's text is added to both checks, so a failure names its case and the remaining rows
    // still run.
    for (const Case& c : cases) {
        const ConsentSdkTcfData data{c.purposes, c.vendors};
        EXPECT_EQ(ConsentManagementPlatform::AllowsPersonalisedAds(data), c.personalised) << c.what;
        EXPECT_EQ(ConsentManagementPlatform::AllowsAdUserDataAccess(data), c.dataAccess) << c.what;
    }
}

TEST_F(PrivacyStateTest, TheFixedRegionStrategiesAnswerTheirConstantsInTheFirstStep) {
    // There is no CCPA column because each of the four strategies answers false to it, which the
    // loop checks directly.
    struct Case {
        std::shared_ptr<IRegionRestrictions> strategy;
        bool ageGate, cmp;
    };
    const Case cases[] = {
        {std::make_shared<DefaultRestrictionsStrategy>(), true, true},
        {std::make_shared<DebugUKRegionRestrictionsStrategy>(), true, true},
        {std::make_shared<DebugEUAndEEARegionRestrictionsStrategy>(), false, true},
        {std::make_shared<DebugRestOfWorldRegionRestrictionsStrategy>(), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.strategy->MustHaveAgeGate(), c.ageGate);
        EXPECT_EQ(c.strategy->MustHaveCmp(), c.cmp);
        EXPECT_FALSE(c.strategy->MustHaveCcpa());
        // Starts as the opposite of the expected value, so a callback that never ran fails the
        // check instead of passing by luck.
        bool answer = !c.ageGate;
        // The callback refers to a local of this loop pass, which works because the task answers
        // inside StartCoroutine, before the pass ends.
        kiln::Coroutine handle = world.GetEngine().CreateGameObject("Runner").AddComponent<Runner>().StartCoroutine(
            c.strategy->FetchMustHaveAgeGate([&](bool v) { answer = v; }));
        (void)handle;
        EXPECT_EQ(answer, c.ageGate) << "answered in the first step";
    }
}

TEST_F(PrivacyStateTest, TrackingIsRequiredFromIos145AndEveryRequestIsAnsweredOnce) {
    AppTrackingAuthorization tracking;
    tracking.runningPlatform = [] { return kiln::RuntimePlatform::IPhonePlayer; };
    QuarnCore::g_fOSVersion = 14.4f;
    EXPECT_FALSE(tracking.IsAppTrackingPermissionRequired());
    int answered = 0;
    tracking.RequestAuthorization([&](ATTrackingManagerAuthorizationStatus) { ++answered; });
    // The request made under 14.4 is not kept for later: an answer arriving now finds no callback
    // to run.
    tracking.Answer(ATTrackingManagerAuthorizationStatus::Authorized);
    EXPECT_EQ(answered, 0) << "no prompt below 14.5";

    // The same object changes its answer, so the version is read at each question and not when the
    // object is made. The value 14.5 is exact as a float, which makes this a true test of the
    // boundary.
    QuarnCore::g_fOSVersion = 14.5f;
    EXPECT_TRUE(tracking.IsAppTrackingPermissionRequired());
    std::vector<int> calls(2, 0);
    tracking.RequestAuthorization([&](ATTrackingManagerAuthorizationStatus) { ++calls[0]; });
    tracking.RequestAuthorization([&](ATTrackingManagerAuthorizationStatus) { ++calls[1]; });
    tracking.Answer(ATTrackingManagerAuthorizationStatus::Denied);
    // The second answer must find nobody waiting; each callback counts separately, so a repeat
    // would show as 2 in its own slot.
    tracking.Answer(ATTrackingManagerAuthorizationStatus::Denied);
    EXPECT_EQ(calls, (std::vector<int>{1, 1}));
    EXPECT_TRUE(tracking.HasAppTrackingAuthorizationBeenDenied());
    // The denial given above is not reported on this platform: the status reads as not determined
    // whatever was answered before.
    tracking.runningPlatform = [] { return kiln::RuntimePlatform::Android; };
    EXPECT_EQ(tracking.AuthorizationStatus(), ATTrackingManagerAuthorizationStatus::NotDetermined);
    // The fixture does not reset this global, so a value left here would reach later tests.
    QuarnCore::g_fOSVersion = 0.0f;
}

TEST_F(PrivacyStateTest, TheGameRulesFollowTheAgeAndTheTracking) {
    AgeGateAlwaysStrategy always;
    // This strategy ignores the group it is given, so it has no age to report afterwards.
    always.SetAgeGroup(AgeGroup::AgeGroup3);
    EXPECT_FALSE(always.HasAge());
    EXPECT_EQ(always.GetAgeGroup(), AgeGroup::None);

    AppTrackingAuthorization tracking;
    tracking.runningPlatform = [] { return kiln::RuntimePlatform::IPhonePlayer; };
    QuarnCore::g_fOSVersion = 14.5f;
    const auto adult = AgeRestrictionsFor(AgeGroup::AgeGroup3);
    const auto child = AgeRestrictionsFor(AgeGroup::AgeGroup0);
    EXPECT_TRUE(ConsentManagementExtensions::CanShowATTPopup(adult.get(), tracking));
    EXPECT_FALSE(ConsentManagementExtensions::CanShowATTPopup(child.get(), tracking));
    // Missing age restrictions count as a no, so the prompt is not shown before the player's age
    // rules are known.
    EXPECT_FALSE(ConsentManagementExtensions::CanShowATTPopup(nullptr, tracking));
    EXPECT_FALSE(ConsentManagementExtensions::ShouldShowPersonalisedAdsSettingsToggle(DefaultCmpProvider(), tracking));
    // The same adult was allowed the prompt a few lines above; only the status differs, so the
    // refusal comes from the decision already made.
    tracking.status = ATTrackingManagerAuthorizationStatus::Denied;
    EXPECT_FALSE(ConsentManagementExtensions::CanShowATTPopup(adult.get(), tracking)) << "decided already";
    tracking.runningPlatform = [] { return kiln::RuntimePlatform::Android; };
    EXPECT_TRUE(ConsentManagementExtensions::ShouldShowPersonalisedAdsSettingsToggle(DefaultCmpProvider(), tracking));
    // Platform and tracking status are those of the line before, so the provider alone turns the
    // toggle off.
    EXPECT_FALSE(ConsentManagementExtensions::ShouldShowPersonalisedAdsSettingsToggle(UsercentricsCmpProvider(), tracking));
    EXPECT_TRUE(ConsentManagementExtensions::CanAccessClubChat(adult.get()));
    EXPECT_FALSE(ConsentManagementExtensions::CanAccessClubChat(child.get()));
    QuarnCore::g_fOSVersion = 0.0f;
}

// The game's gate answers only a confirmed pick; the plain gate its first button. Each showing
// asks afresh, and the screen is presented only when the player's script left the gate open.
TEST(AgeGateTest, TheGameGateAnswersAConfirmedPickAndThePlainGateItsFirstButton) {
    QZAgeGateStrategy gate;
    int presented = 0;
    gate.present = [&presented] { ++presented; };
    // An unanswered gate reports the same group that the rules test above uses for a child, so
    // code reading it early gets the restricted answer.
    EXPECT_EQ(gate.GetAgeGroup(), AgeGroup::AgeGroup0) << "before any choice";
    gate.Show();
    EXPECT_EQ(presented, 1);
    gate.AgeGroupSelected(AgeGroup::AgeGroup3);
    EXPECT_TRUE(gate.IsConfirming());
    EXPECT_FALSE(gate.HasSelectedAge()) << "a pick waits for its confirmation";
    // Rejecting ends the confirmation but keeps the picked group, so GetAgeGroup alone does not
    // prove an answer; HasSelectedAge has to be asked too.
    gate.RejectAndReshowAgeSelection();
    EXPECT_FALSE(gate.IsConfirming());
    EXPECT_TRUE(gate.IsVisible()) << "the player chooses again";
    EXPECT_EQ(gate.GetAgeGroup(), AgeGroup::AgeGroup3) << "the rejected group stays, unconfirmed";
    EXPECT_FALSE(gate.HasSelectedAge());
    gate.AgeGroup1Selected();
    gate.ConfirmAgeSelection();
    EXPECT_TRUE(gate.HasSelectedAge());
    EXPECT_FALSE(gate.IsVisible());
    EXPECT_EQ(gate.GetAgeGroup(), AgeGroup::AgeGroup1) << "only the confirmed group answers";
    gate.Show();
    EXPECT_FALSE(gate.HasSelectedAge()) << "a new showing is not answered by the last one";
    // A scripted player that answers at once: nothing to present.
    gate.onShown = [](QZAgeGateStrategy& shown) { shown.Pick(AgeGroup::AgeGroup2); };
    gate.Show();
    // Two of the three showings so far were presented; the scripted one did not add to the count.
    EXPECT_EQ(presented, 2);
    EXPECT_EQ(gate.GetAgeGroup(), AgeGroup::AgeGroup2);
    EXPECT_TRUE(gate.HasSelectedAge());

    BasicAgeGateStrategy basic;
    // Shares the counter with the first gate, so its one showing brings the total from 2 to 3.
    basic.present = [&presented] { ++presented; };
    basic.Show();
    EXPECT_EQ(presented, 3);
    EXPECT_TRUE(basic.IsVisible());
    basic.AgeGroup2Selected();
    EXPECT_TRUE(basic.HasSelectedAge()) << "no confirmation";
    EXPECT_FALSE(basic.IsVisible());
    EXPECT_EQ(basic.GetAgeGroup(), AgeGroup::AgeGroup2);
}

TEST_F(PrivacyStateTest, TheDoNotSellDecisionReachesEnabledComponentsOnly) {
    EXPECT_FALSE(CCPAConsent::HasCCPADecision());
    auto& ads = Attach<CCPAConsent>("Ads");
    auto& social = Attach<CCPAConsent>("Social");
    std::vector<CCPAConsent::CCPADecision> heardByAds, heardBySocial;
    ads.CCPAConsentUpdated = [&](CCPAConsent::CCPADecision d) { heardByAds.push_back(d); };
    social.CCPAConsentUpdated = [&](CCPAConsent::CCPADecision d) { heardBySocial.push_back(d); };
    // Must come before the decision: the component is attached and has a listener, so being
    // disabled is the only reason for it to hear nothing.
    social.SetEnabled(false);
    // The switch is a temporary and is gone after this line; the decision remains because it is
    // kept for the process, where the last check reads it.
    CCPAConsentSwitch().LimitDataUse();
    EXPECT_EQ(heardByAds, std::vector{CCPAConsent::CCPADecision::LimitedDataUse});
    EXPECT_TRUE(heardBySocial.empty());
    EXPECT_EQ(CCPAConsent::UserCCPADecision(), CCPAConsent::CCPADecision::LimitedDataUse);
}

}  // namespace
}  // namespace pitlune
