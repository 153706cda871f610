// The first run in the booted program against the fixture backend. The social sign-in offer: the
// terms accepted on the intro screen open it beside the screen; the social network's button
// recovers the account the fixture links to the sign-in and the game restarts; an association
// that belongs to another account takes that account over, and neither the social token nor the
// other account's token reaches any log line. The easy races' automatic pit stop takes its
// settings from the remote configuration.

#include "app/game/Game.h"
#include "app/game/GameRemoteConfigApplier.h"
#include "backend/remote_config/RemoteConfigData.h"
#include "race/live/scene/ClientCar.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/rest/LoginManager.h"
#include "backend/rest/QuarnBackend_RESTAPI.h"
#include "backend/rest/QuarnSocial.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "features/ftue/FTUEIntroScreens.h"
#include "features/ftue/TutorialOverlays.h"
#include "features/ftue/TutorialSteps.h"
#include "features/ftue/module/TutorialsComposition.h"
#include "features/collection/module/CardsScreenComponentsTab.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/ui/LootCard.h"
#include "features/ftue/FTUEInputBlocker.h"
#include "features/ftue/FTUEUI.h"
#include "features/ftue/FTUEScreenHelpers.h"
#include "features/ftue/FTUEManager.h"
#include "app/QZEventCode.h"
#include "engine/ui/Animator.h"
#include "foundation/EventRouter.h"
#include "ui/widgets/QuarnAudioEventCode.h"
#include "features/ftue/module/FirstRunRow.h"
#include "engine/ui/ScrollRect.h"
#include "ui/extras/UITag.h"
#include "app/compose/FeatureRowSettings.h"
#include "boot/ClientRowSettings.h"
#include "features/ftue/module/FirstRunIntroScreen.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/GestureController.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace pitlune::client {
namespace {

// The first run's intro, then a step that waits for the race's start, which never comes: the
// intro screen stays the current screen with the offer beside it.
std::string SignInTestFirstRun() {
    return R"({"name": "SignInCheck", "practiceRaceLaps": 1,
      "trainingRaces": [{"name": "PracticeRace_S1", "gameRules": "FTUE", "playerLoadout": "Starter",
                         "tracks": ["dde50d08-0afe-9422-99ee-2e200ecf2191"]}],
      "steps": [
        {"id": "Intro", "nextStep": "Race Setup", "openScreen": "FTUEIntroScreenFacebook",
         "userHasActionToPerform": true, "unblockEvent": 33},
        {"id": "Race Setup", "nextStep": "FTUE_END", "userHasActionToPerform": true, "unblockEvent": 34},
        {"id": "FTUE_END", "resumeStep": "FTUE_END"}]})";
}

// The social network's sign-in as the phone's SDK would answer it: signed out until asked, then
// signed in with its token.
class SignInTestSocialNetwork final : public QuarnSocial::ISocialProvider {
public:
    explicit SignInTestSocialNetwork(std::string token) : m_token(std::move(token)) {}
    QuarnSocial::ESocialProvider Provider() const override { return QuarnSocial::ESocialProvider::k_eFacebook; }
    bool IsLoggedIn() const override { return m_signedIn; }
    void LogIn(bool, Completion done) override {
        ++logIns;
        m_signedIn = true;
        done(true);
    }
    void LogOut() override { m_signedIn = false; }
    std::optional<std::string> AccessToken() const override {
        return m_signedIn ? std::optional<std::string>(m_token) : std::nullopt;
    }
    std::optional<std::string> SocialId() const override { return std::string("social-id-1"); }
    int logIns = 0;

private:
    std::string m_token;
    bool m_signedIn = false;
};

// Frames on the virtual clock until the condition holds after one, at most `frames` of game time.
// While a request of the game is on the wire, the frames take no game time (a short real sleep
// between them): the fixture answers in real time, and a reply slower than the request's time
// limit in game time would time the request out while the fixture handles it, so that its retry
// is handled twice (a second registration: a new player). Bounded in real time as well.
bool SignInTestRunUntil(kiln::HeadlessHost& host, const std::function<bool()>& condition, int frames) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    kiln::Engine& engine = host.GetEngine();
    int run = 0;
    while (run < frames && !engine.GetApplication().IsQuitRequested()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        const QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
        const auto* rest = backend != nullptr ? dynamic_cast<const QuarnBackend_RESTAPI*>(backend->Implementation()) : nullptr;
        // Any exchange of the program's transport holds game time, the boot's consent questions
        // included: one answered late in game time is taken as "age gate required", and the
        // restarted game then waits at the age gate instead of logging in.
        if ((rest != nullptr && rest->IsExchangeUnderWay()) || boot_rig::ExchangeInFlight()) {
            engine.RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            host.RunFrames(1, 30.0);
            ++run;
        }
        if (condition()) return true;
    }
    return false;
}

// A touch on the middle of the control through the engine's input; false when something else is
// in front of it.
bool SignInTestTap(kiln::HeadlessHost& host, kiln::GameObject& control) {
    return boot_rig::TapControl(host, control, 30.0);
}

UIFTUEIntroOverlay* SignInTestOffer() {
    QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr ? dynamic_cast<UIFTUEIntroOverlay*>(screens->GetOverlay(OverlayNames::FTUELoginWithFacebook))
                              : nullptr;
}

// What one run saw: the offer after the accepted terms, then what the player's sign-in did.
struct SignInTestSeen {
    bool introShown = false;
    bool acceptTapped = false;
    bool offerOpen = false;
    bool offerSubscribed = false;
    bool socialOnlyButtons = false;  // the social network's button alone (no Apple sign-in here)
    bool signInTapped = false;
    int logIns = 0;
    bool restarted = false;
    std::string playerAfter;  // the backend's player once the game restarted
    std::vector<std::string> savesAfter;  // the players the restarted game's save named, in turn
};

// Boots a new player on the fixture in a fresh data folder, accepts the terms by a tap and then
// runs `signIn` with the offer open; the engine's log lines are collected into `log`.
SignInTestSeen SignInTestRun(testing::FixtureBackend& fixture, const std::string& name, std::string& log, std::string& out,
                             const std::function<bool(kiln::HeadlessHost&, UIFTUEIntroOverlay&, SignInTestSeen&)>& signIn) {
    const std::string tag = name + "-" + std::to_string(::getpid());
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-signin-" + tag);
    const std::string configuration = (std::filesystem::temp_directory_path() / ("pitlune-signin-" + tag + ".json")).string();
    std::filesystem::remove_all(data);
    std::ofstream(configuration) << SignInTestFirstRun();
    SetFeatureRowSettings(ProgramRowSettings());
    ProgramOptions options;
    options.client.dataFolder = data.string();
    options.client.textsFolder = DefaultTextsFolder();
    options.firstRunConfiguration = configuration;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    base::EventHandle logHandle;
    parties.onEngine = [&logHandle, &log](kiln::HeadlessHost& host) {
        logHandle = host.GetEngine().GetLog().MessageReceived.Subscribe(
            [&log](const std::string& line, const std::string& stack, kiln::LogType) { log += line + "\n" + stack; });
    };
    SignInTestSeen seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        UIFTUEIntroScreen* intro = nullptr;
        SignInTestRunUntil(
            host,
            [&] {
                QuarnScreenManager* screens = Game::ScreenManager();
                intro = dynamic_cast<UIFTUEIntroScreen*>(screens != nullptr ? screens->CurrentScreen() : nullptr);
                return intro != nullptr && !GestureController::WaitingForScreens();
            },
            300);
        seen.introShown = intro != nullptr;
        if (intro == nullptr) return ClientPlay{};
        SignInTestRunUntil(host, [] { return false; }, 5);
        auto* buttons = intro->GetGameObject().GetComponent<FirstRunIntroButtons>();
        kiln::Button* accept = buttons != nullptr ? buttons->m_accept.Get() : nullptr;
        seen.acceptTapped = accept != nullptr && SignInTestTap(host, accept->GetGameObject());
        UIFTUEIntroOverlay* offer = nullptr;
        SignInTestRunUntil(host, [&] { return (offer = SignInTestOffer()) != nullptr && offer->IsOpen(); }, 120);
        if (offer == nullptr || !offer->IsOpen()) return ClientPlay{};
        seen.offerOpen = true;
        seen.offerSubscribed = offer->Subscribed();
        const kiln::GameObject* all = offer->m_loginButtonsAllMethods.Get();
        const kiln::GameObject* alone = offer->m_loginButtonsFBOnly.Get();
        seen.socialOnlyButtons = all != nullptr && alone != nullptr && !all->IsActiveSelf() && alone->IsActiveSelf();
        // The game before the sign-in, held weakly: a new game may take the old one's address.
        const kiln::Ref<Game> before(Game::Instance());
        if (!signIn(host, *offer, seen)) return ClientPlay{};
        // The restart makes a new game, which boots on the token the sign-in left behind.
        seen.restarted = SignInTestRunUntil(host, [&] { return before.Get() == nullptr && Game::Instance() != nullptr; }, 600);
        // Until the restarted game has logged in and its save names a player, every player a
        // save of the restarted game names.
        SignInTestRunUntil(host,
                           [&] {
                               const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
                               const QuarnBackend* now = Game::Setup().backend ? Game::Setup().backend() : nullptr;
                               const std::string id = save != nullptr ? save->m_quarnId : std::string();
                               if (!id.empty() && (seen.savesAfter.empty() || seen.savesAfter.back() != id)) seen.savesAfter.push_back(id);
                               return now != nullptr && now->IsLoggedIn() && !id.empty();
                           },
                           600);
        const QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
        seen.playerAfter = backend != nullptr ? backend->UserId() : std::string();
        return ClientPlay{};
    };
    std::ostringstream text, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, text, err);
    fixture.ReleaseHeld();
    SetFeatureRowSettings({});
    QuarnSocial::SocialFacade::Get().Reset();
    std::filesystem::remove_all(data);
    std::filesystem::remove(configuration);
    out = text.str() + err.str();
    EXPECT_EQ(outcome.exitCode, 0) << out;
    return seen;
}

testing::ScriptedReply SignInTestNewPlayerSync() {
    nlohmann::json sync = nlohmann::json::parse(testing::FixtureBackend::SampleReply("sync_new_player.json"));
    sync["user"]["quarnId"] = "player-1";
    testing::ScriptedReply reply;
    reply.body = sync.dump();
    return reply;
}

TEST(FirstRunCompositionTest, TheSocialSignInBesideTheIntroRecoversTheLinkedAccountAndRestarts) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.Script("api/game/sync_v2", SignInTestNewPlayerSync());
    const std::string socialToken = "social-token-of-the-first-run";
    fixture.LinkSocialAccount(socialToken, "player-1");
    auto network = std::make_shared<SignInTestSocialNetwork>(socialToken);
    std::string log, out;
    const SignInTestSeen seen =
        SignInTestRun(fixture, "recover", log, out, [&](kiln::HeadlessHost& host, UIFTUEIntroOverlay& offer, SignInTestSeen& s) {
            QuarnSocial::SocialFacade::Get().AddProvider(network);
            auto* buttons = offer.GetGameObject().GetComponent<FirstRunSignInButtons>();
            kiln::Button* button = buttons != nullptr ? buttons->m_facebookOnly.Get() : nullptr;
            s.signInTapped = button != nullptr && SignInTestTap(host, button->GetGameObject());
            s.logIns = network->logIns;
            return s.signInTapped;
        });
    ASSERT_TRUE(seen.introShown) << out;
    EXPECT_TRUE(seen.acceptTapped) << "something covers the accept button";
    ASSERT_TRUE(seen.offerOpen) << "the accepted terms open the sign-in offer beside the intro screen\n" << out;
    EXPECT_TRUE(seen.offerSubscribed);
    EXPECT_TRUE(seen.socialOnlyButtons);
    EXPECT_TRUE(seen.signInTapped) << "something covers the offer's button";
    EXPECT_EQ(seen.logIns, 1);
    EXPECT_TRUE(seen.restarted) << "the recovered account restarts the game\n" << log;
    EXPECT_EQ(seen.playerAfter, "player-1");
    EXPECT_EQ(log.find(socialToken), std::string::npos);
}

TEST(FirstRunCompositionTest, AnAssociationOfAnotherAccountTakesItOverAndNoLogLineHoldsItsToken) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.Script("api/game/sync_v2", SignInTestNewPlayerSync());
    // The social sign-in already belongs to another player: the association answers with that
    // player's token.
    const std::string otherToken = fixture.AccessTokenOf("player-7");
    testing::ScriptedReply associate;
    associate.body =
        nlohmann::json{{"accessToken", otherToken}, {"nextSessionNonce", testing::FixtureBackend::MakeNonce()}}.dump();
    fixture.Script("api/game/associate", associate);
    const std::string socialToken = "social-token-of-another-player";
    auto network = std::make_shared<SignInTestSocialNetwork>(socialToken);
    std::string log, out;
    const SignInTestSeen seen =
        SignInTestRun(fixture, "conflict", log, out, [&](kiln::HeadlessHost& host, UIFTUEIntroOverlay&, SignInTestSeen& s) {
            QuarnSocial::SocialFacade::Get().AddProvider(network);
            Game* game = Game::Instance();
            LoginManager* login = game != nullptr ? game->GetGameObject().GetComponentInChildren<LoginManager>(true) : nullptr;
            if (login == nullptr) return false;
            login->Associate(QuarnSocial::ESocialProvider::k_eFacebook);
            SignInTestRunUntil(host, [] { return false; }, 1);
            s.logIns = network->logIns;
            return true;
        });
    ASSERT_TRUE(seen.offerOpen) << out;
    EXPECT_EQ(seen.logIns, 1);
    EXPECT_TRUE(seen.restarted) << "the take-over restarts the game\n" << log;
    // The restarted game runs on the other account's token.
    EXPECT_EQ(seen.playerAfter, "player-7") << log;
    // The wiped account's save stays wiped: the restarted game never runs on it.
    EXPECT_EQ(seen.savesAfter, std::vector<std::string>{"player-7"}) << log;
    EXPECT_EQ(log.find(otherToken), std::string::npos);
    EXPECT_EQ(log.find(socialToken), std::string::npos);
}


// The intro screen's call, played by taps: the phone rings on the ambient channel while the screen
// shows; the headset's tap stops the ringing, plays the guide's intro and raises the intro's next
// event once, a second tap nothing more; the accept button then starts the first run, whose next
// step takes the screen away.
TEST(FirstRunCompositionTest, TheIntroCallRingsUntilTheHeadsetIsPickedUpOnceAndTheTermsThenStartTheRun) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.Script("api/game/sync_v2", SignInTestNewPlayerSync());
    const std::string tag = std::to_string(::getpid());
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-intro-call-" + tag);
    const std::string configuration = (std::filesystem::temp_directory_path() / ("pitlune-intro-call-" + tag + ".json")).string();
    std::filesystem::remove_all(data);
    std::ofstream(configuration) << SignInTestFirstRun();
    SetFeatureRowSettings(ProgramRowSettings());
    ProgramOptions options;
    options.client.dataFolder = data.string();
    options.client.textsFolder = DefaultTextsFolder();
    options.firstRunConfiguration = configuration;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    // What the game routes: the ambient channel's plays (with their clip) and stops, and the
    // first run's next event.
    std::vector<std::string> heard;
    const EventRouter::Handler2 listener([&heard](EventValue code, const EventParameter& payload) {
        if (code == EventValue(QuarnAudioEventCode::StopAmbient)) heard.push_back("stop");
        if (code == EventValue(MultiplayerEventCode::FTUENext)) heard.push_back("next");
        if (code != EventValue(QuarnAudioEventCode::PlayAmbient)) return;
        const auto* values = std::any_cast<std::vector<std::any>>(&payload);
        const auto* clip = values != nullptr && !values->empty() ? std::any_cast<std::string>(&values->front()) : nullptr;
        heard.push_back("play " + (clip != nullptr ? *clip : std::string("?")));
    });
    const std::vector<EventValue> codes{QuarnAudioEventCode::PlayAmbient, QuarnAudioEventCode::StopAmbient,
                                        MultiplayerEventCode::FTUENext};
    EventRouter::Global().AddHandlerForValues(listener, codes);
    struct Seen {
        bool introShown = false;
        std::vector<std::string> whileRinging, afterPickUp, afterSecondTap;
        bool ringing = false, headsetTapped = false, introPlayed = false, secondTap = false, acceptTapped = false;
        std::string stepAfterAccept;
        bool screenLeft = false;
    } seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        UIFTUEIntroScreen* intro = nullptr;
        SignInTestRunUntil(
            host,
            [&] {
                QuarnScreenManager* screens = Game::ScreenManager();
                intro = dynamic_cast<UIFTUEIntroScreen*>(screens != nullptr ? screens->CurrentScreen() : nullptr);
                return intro != nullptr && !GestureController::WaitingForScreens();
            },
            300);
        seen.introShown = intro != nullptr;
        if (intro == nullptr) return ClientPlay{};
        kiln::GameObject& root = intro->GetGameObject();
        auto* call = root.GetComponentInChildren<FTUEIntroScreenHelper>();
        auto* buttons = root.GetComponent<FirstRunIntroButtons>();
        auto* animator = call != nullptr ? call->GetGameObject().GetComponent<kiln::Animator>() : nullptr;
        if (call == nullptr || buttons == nullptr || animator == nullptr) return ClientPlay{};
        seen.ringing = SignInTestRunUntil(host, [&] { return call->IsRinging(); }, 60);
        SignInTestRunUntil(host, [] { return false; }, 10);
        seen.whileRinging = heard;
        kiln::Button* headset = buttons->m_headset.Get();
        seen.headsetTapped = headset != nullptr && SignInTestTap(host, headset->GetGameObject());
        seen.introPlayed = SignInTestRunUntil(host, [&] { return animator->GetCurrentAnimatorStateInfo(0).IsName("NadiraIntro"); }, 30);
        seen.afterPickUp = heard;
        seen.secondTap = headset != nullptr && SignInTestTap(host, headset->GetGameObject());
        SignInTestRunUntil(host, [] { return false; }, 10);
        seen.afterSecondTap = heard;
        kiln::Button* accept = buttons->m_accept.Get();
        seen.acceptTapped = accept != nullptr && SignInTestTap(host, accept->GetGameObject());
        FTUEManager* flow = nullptr;
        SignInTestRunUntil(
            host,
            [&] {
                flow = ComposedFtueManager();
                return flow != nullptr && flow->CurrentStepId() != "Intro";
            },
            120);
        seen.stepAfterAccept = flow != nullptr ? flow->CurrentStepId() : "no first-run manager";
        return ClientPlay{};
    };
    std::ostringstream text, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, text, err);
    fixture.ReleaseHeld();
    EventRouter::Global().RemoveHandlerForValues(listener, codes);
    SetFeatureRowSettings({});
    std::filesystem::remove_all(data);
    std::filesystem::remove(configuration);
    ASSERT_EQ(outcome.exitCode, 0) << text.str() << err.str();
    ASSERT_TRUE(seen.introShown) << text.str();
    EXPECT_TRUE(seen.ringing) << "the intro's call never rang";
    EXPECT_EQ(seen.whileRinging, (std::vector<std::string>{"play Phone_Call_Loop"}));
    ASSERT_TRUE(seen.headsetTapped) << "something covers the headset";
    EXPECT_TRUE(seen.introPlayed) << "the guide's intro did not play";
    // The next event at the tap; the ringing stops as the animator leaves its state.
    EXPECT_EQ(seen.afterPickUp, (std::vector<std::string>{"play Phone_Call_Loop", "next", "stop"}));
    EXPECT_TRUE(seen.secondTap);
    EXPECT_EQ(seen.afterSecondTap, seen.afterPickUp) << "a second pick-up raised something more";
    EXPECT_TRUE(seen.acceptTapped);
    EXPECT_EQ(seen.stepAfterAccept, "Race Setup");
}

// The narrator steps on the program's overlays, each tapped by the player through the engine's
// input on the overlay's spot long before its time is up: the full-scale narrator shows its
// message, the focus overlay only the darkened screen around the spot; each step ends at the tap
// and its overlay closes.
TEST(FirstRunCompositionTest, TheNarratorStepsShowOnTheProgramsOverlaysAndEndAtThePlayersTap) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-narrator-");
    ProgramOptions options = boot_rig::BootOptions(data);
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        bool shown = false;
        std::vector<std::string> messages;  // the overlay's dialog as shown
        bool tapped = false;
        int framesToFinish = -1;  // after the tap
        bool closed = false;
    };
    Seen seen[2];
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        const Tutorials::TutorialServices services = MakeGameTutorialServices();
        for (int kind = 0; kind < 2; ++kind) {
            Tutorials::ShowNadiraFullScale fullScale;
            Tutorials::ShowFocus focus;
            Tutorials::NarratorFields& fields = kind == 0 ? fullScale.m_config : focus.m_config;
            fields.m_message = "TUTORIAL_NARRATOR_TEXT";
            fields.m_messageVisibleSeconds = 30.0f;
            fields.m_shouldDarkenScreen = true;
            fields.m_anchorMin = {0.4f, 0.4f};
            fields.m_anchorMax = {0.6f, 0.6f};
            fields.m_pivot = {0.5f, 0.5f};
            Tutorials::TutorialStep& step = kind == 0 ? static_cast<Tutorials::TutorialStep&>(fullScale) : focus;
            const OverlayNames name = kind == 0 ? OverlayNames::TutorialsOverlayNadiraFullScale : OverlayNames::FocusOverlay;
            Tutorials::RunData run;
            step.Setup("NarratorCheck", run, services);
            step.ShowStep();
            UITutorialOverlayBase* overlay = nullptr;
            bool finished = false;
            host.RunUntil(
                [&] {
                    finished = step.HasFinished(1.0f / 30.0f);
                    QuarnScreenManager* screens = Game::ScreenManager();
                    overlay = screens != nullptr ? dynamic_cast<UITutorialOverlayBase*>(screens->GetOverlay(name)) : nullptr;
                    return finished || (overlay != nullptr && overlay->IsOpen());
                },
                300, 30.0);
            if (finished || overlay == nullptr) continue;
            seen[kind].shown = true;
            if (UITutorialsOverlayFTUEDialogHandler* handler = overlay->m_ftueHandler.Get()) {
                if (const UIFTUEDialog* dialog = handler->m_dialog.Get(); dialog != nullptr && dialog->IsShown()) {
                    for (const auto& shownStep : dialog->Steps()) seen[kind].messages.push_back(shownStep.LocalisationKey);
                }
            }
            // The blocker finds its spot first.
            for (int frame = 0; frame < 15 && !finished; ++frame) {
                host.RunFrames(1, 30.0);
                finished = step.HasFinished(1.0f / 30.0f);
            }
            kiln::GameObject* tapArea = nullptr;
            for (kiln::GameObject* child : overlay->GetGameObject().GetChildren())
                for (kiln::GameObject* below : child->GetChildren())
                    if (below->GetName() == "TapArea") tapArea = below;
            seen[kind].tapped = !finished && tapArea != nullptr && SignInTestTap(host, *tapArea);
            for (int frame = 0; frame < 30 && !finished; ++frame) {
                finished = step.HasFinished(1.0f / 30.0f);
                if (finished) seen[kind].framesToFinish = frame;
                host.RunFrames(1, 30.0);
            }
            seen[kind].closed = !overlay->IsOpen();
        }
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    EXPECT_EQ(boot.exitCode, 0) << out.str() << err.str();
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "full-scale narrator" : "focus overlay");
        ASSERT_TRUE(seen[kind].shown) << out.str();
        EXPECT_EQ(seen[kind].messages, kind == 0 ? std::vector<std::string>{"TUTORIAL_NARRATOR_TEXT"} : std::vector<std::string>{});
        EXPECT_TRUE(seen[kind].tapped) << "something covers the overlay's spot";
        EXPECT_GE(seen[kind].framesToFinish, 0) << "the tap ends the step";
        EXPECT_LE(seen[kind].framesToFinish, 3);
        EXPECT_TRUE(seen[kind].closed);
    }
}

// The components tab's tutorial steps on the program's cards screen, for a player who owns every
// rear wing: the scroll step puts the rear wings' list first and scrolls to it, the highlight
// step tags the first owned DRS rear wing and the first-run overlay's blocker cuts that card out.
// A list name not in the tab and a part type out of range are logged in their sections; leaving
// the cards screen closes the tab.
TEST(FirstRunCompositionTest, TheComponentsTabStepsScrollToTheRearWingsAndHighlightAnOwnedDrsWing) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-cardstab-");
    ProgramOptions options = boot_rig::BootOptions(data);
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    std::string log;
    base::EventHandle logHandle;
    parties.onEngine = [&logHandle, &log](kiln::HeadlessHost& host) {
        logHandle = host.GetEngine().GetLog().MessageReceived.Subscribe(
            [&log](const std::string& line, const std::string&, kiln::LogType) { log += line + "\n"; });
    };
    struct Seen {
        bool onCardsScreen = false, tabOpen = false;
        bool stepsFinished = false;
        int rearWingsListIndex = -1;
        float contentY = -1.0f, expectedContentY = -2.0f;
        std::string highlightedCard;  // the tagged card's GUID
        int highlightedDrs = 0;
        bool highlightedOwned = false;
        bool blockerOnCard = false;
        std::vector<std::pair<std::string, bool>> failures;  // the expected log line, and whether it came
        bool tabClosedWithScreen = false;
    } seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        const Tutorials::TutorialServices services = MakeGameTutorialServices();
        QuarnScreenManager* screens = Game::ScreenManager();
        if (screens == nullptr || !services.bringUpComponentsTab) return ClientPlay{};
        services.bringUpComponentsTab();
        seen.onCardsScreen =
            host.RunUntil([&] { return dynamic_cast<UICardScreenView*>(screens->CurrentScreen()) != nullptr; }, 120, 30.0);
        if (!seen.onCardsScreen) return ClientPlay{};
        services.bringUpComponentsTab();
        UICardsScreenComponentsOverlay* tab = nullptr;
        seen.tabOpen = host.RunUntil(
            [&] {
                tab = dynamic_cast<UICardsScreenComponentsOverlay*>(screens->GetOverlay(OverlayNames::CardsScreenComponentsOverlay));
                return tab != nullptr && tab->IsOpen();
            },
            120, 30.0);
        if (!seen.tabOpen) return ClientPlay{};
        Tutorials::RunData run;
        Tutorials::ScrollToCarComponentType scroll;
        scroll.m_config.m_carpartType = static_cast<int32_t>(ComponentCard::CarpartType::RearWing);
        Tutorials::HighlightDrsRearWingCard highlight;
        scroll.Setup("CardsTabCheck", run, services);
        highlight.Setup("CardsTabCheck", run, services);
        const size_t logBefore = log.size();
        scroll.ShowStep();
        highlight.ShowStep();
        seen.stepsFinished = scroll.HasFinished(0.0f) && highlight.HasFinished(0.0f);
        if (log.find("Error", logBefore) != std::string::npos || log.find("not found", logBefore) != std::string::npos)
            ADD_FAILURE() << "the steps logged: " << log.substr(logBefore);
        if (kiln::GameObject* list = tab->m_lists[5].Get()) seen.rearWingsListIndex = list->GetSiblingIndex();
        if (kiln::ScrollRect* view = tab->m_scroll.Get()) {
            seen.contentY = view->GetContent()->GetAnchoredPosition().y;
            seen.expectedContentY = view->GetViewRect().GetRect().height / 1.5f;
        }
        const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
        for (UITag* tag : tab->GetGameObject().GetComponentsInChildren<UITag>(true)) {
            if (tag->CustomTag() != "DrsRearWingFtueTag") continue;
            const UILootCardObject* view = tag->GetGameObject().GetComponent<UILootCardObject>();
            const auto component = view != nullptr ? std::dynamic_pointer_cast<ComponentCard>(view->View().ShownCard()) : nullptr;
            if (component == nullptr) continue;
            seen.highlightedCard = component->GUID;
            seen.highlightedDrs = component->ComponentType() == ComponentCard::CarpartType::RearWing ? component->DrsUnbuffed() : 0;
            seen.highlightedOwned = cards != nullptr && cards->DoesOwnCard(component->GUID);
            // The blocker finds its tag over the next frames.
            host.RunFrames(15, 30.0);
            FirstRunRow* row = ComposedFirstRun();
            FTUEUI* overlay = row != nullptr ? row->Overlay() : nullptr;
            const FTUEInputBlocker* blocker = overlay != nullptr ? overlay->InputBlocker() : nullptr;
            seen.blockerOnCard = overlay != nullptr && overlay->IsShowingInputBlockerOutsideFTUE && blocker != nullptr &&
                                 blocker->Target() == tag->GetGameObject().GetComponent<kiln::RectTransform>();
            break;
        }
        if (services.deactivateFtueOverlay) services.deactivateFtueOverlay();
        // What the steps log when the tab does not have what they look for.
        struct Failure {
            std::string list;
            int32_t part;
            std::string line;
        };
        const Failure failures[] = {
            {"NoSuchItemList", 5, "Root transform 'NoSuchItemList' not found in overlay hierarchy."},
            {"RearWingItemList", 9, "carPart"},
        };
        for (const Failure& failure : failures) {
            Tutorials::ScrollToCarComponentType badScroll;
            badScroll.m_config.m_carpartType = failure.part;
            Tutorials::HighlightDrsRearWingCard badHighlight;
            badHighlight.m_config.m_rearWingContentObjectName = failure.list;
            badScroll.Setup("CardsTabCheck", run, services);
            badHighlight.Setup("CardsTabCheck", run, services);
            const size_t from = log.size();
            badScroll.ShowStep();
            badHighlight.ShowStep();
            seen.failures.emplace_back(failure.line, log.find(failure.line, from) != std::string::npos);
        }
        if (services.deactivateFtueOverlay) services.deactivateFtueOverlay();
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        seen.tabClosedWithScreen = host.RunUntil([&] { return !screens->IsOverlayOpen(OverlayNames::CardsScreenComponentsOverlay); }, 120, 30.0);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    EXPECT_EQ(boot.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(seen.onCardsScreen) << "the bring-up goes to the cards screen\n" << out.str();
    ASSERT_TRUE(seen.tabOpen) << "on the cards screen the bring-up opens the components tab\n" << log;
    EXPECT_TRUE(seen.stepsFinished);
    EXPECT_EQ(seen.rearWingsListIndex, 0);
    EXPECT_FLOAT_EQ(seen.contentY, seen.expectedContentY);
    EXPECT_GT(seen.expectedContentY, 0.0f);
    EXPECT_FALSE(seen.highlightedCard.empty()) << "no card carries the highlight's tag\n" << log;
    EXPECT_GT(seen.highlightedDrs, 0);
    EXPECT_TRUE(seen.highlightedOwned);
    EXPECT_TRUE(seen.blockerOnCard) << "the first-run overlay's blocker cuts out the tagged card";
    for (const auto& [line, logged] : seen.failures) EXPECT_TRUE(logged) << line << "\n" << log;
    EXPECT_TRUE(seen.tabClosedWithScreen);
}

// The remote configuration's object reaches the race's settings; members it lacks keep their
// defaults.
TEST(FirstRunCompositionTest, TheRemoteAutomaticPitStopSettingsReachTheRacesSettings) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-autopit-");
    ProgramOptions options = boot_rig::BootOptions(data);
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    auto& settings = QZSimulation::AutomaticPitStopSettings::Instance();
    const QZSimulation::AutomaticPitStopSettingsData defaults;
    settings.SetConfig(defaults);
    bool applied = false;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost&) {
        Game* game = Game::Instance();
        GameRemoteConfigApplier* applier = game != nullptr ? game->RemoteConfigApplier() : nullptr;
        if (applier == nullptr) return ClientPlay{};
        applier->OnRemoteConfigReady(RemoteConfigData::Parse(
            R"({"AutomaticPitStopSettings": {"RemainingTyreLapsMaxToTrigger": 0.6, "NormalizedDistanceToPitStopTrigger": 0.1}})"));
        applied = true;
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    const float laps = settings.RemainingTyreLapsMaxToTrigger, trigger = settings.NormalizedDistanceToPitStopTrigger,
                warning = settings.NormalizedDistanceToPitStopWarning;
    settings.SetConfig(defaults);
    EXPECT_EQ(boot.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(applied) << out.str();
    EXPECT_FLOAT_EQ(laps, 0.6f);
    EXPECT_FLOAT_EQ(trigger, 0.1f);
    EXPECT_FLOAT_EQ(warning, defaults.NormalizedDistanceToPitStopWarning);
}

}  // namespace
}  // namespace pitlune::client

// ---- a new player's whole first run: its flags at the fixture and its step events in order ----
#include "analytics/QuarnAnalytics.h"
#include "app/QZEventCode.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "backend/api/BackendAPI.h"
#include "backend/sync/SessionState.h"
#include "features/ftue/EasyRacesManager.h"
#include "features/race/module/LocalRaceRow.h"
#include "app/compose/RowSupport.h"
#include "features/ftue/module/FtueRowTypes.h"
#include "foundation/EventRouter.h"
#include "race/instance/AbstractRace.h"
#include "race/live/ClientRace.h"
#include "race/live/SimDataManager.h"
#include "race/live/local/FakeServer.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "race/live/scene/ClientTrack.h"
#include "race/live/scene/RaceManager.h"
#include "race/live/testing/DesignContent.h"
#include "sim/race/JsonDataProvider.h"

#include <algorithm>
#include <map>
#include <utility>

namespace pitlune::client {
namespace {

// The practice race's first run with every step reporting its analytics step: the intro, the
// grid held while the guide talks, the start, a pause, the finish, the summary popup (whose pages
// report theirs), then the steps that write the server flags, "FTUE_END" last.
std::string WholeRunTestFirstRun() {
    return R"({"name": "WholeRunCheck", "practiceRaceLaps": 1,
      "trainingRaces": [{"name": "PracticeRace_S1", "gameRules": "FTUE", "playerLoadout": "Starter",
                         "tracks": ["dde50d08-0afe-9422-99ee-2e200ecf2191"]}],
      "steps": [
        {"id": "Intro", "nextStep": "Race Setup", "openScreen": "FTUEIntroScreenFacebook",
         "userHasActionToPerform": true, "unblockEvent": 33, "analyticsEvent": "FTUE_START", "analyticsIndex": 1},
        {"id": "Race Setup", "nextStep": "Race Start", "localFlag": 16, "openOverlay": "FTUEStartOfRaceOverlay",
         "userHasActionToPerform": true, "unblockEvent": 34, "analyticsEvent": "RaceSetup", "analyticsIndex": 2},
        {"id": "Race Start", "nextStep": "Race Pause", "localFlag": 8, "analyticsEvent": "RaceStart", "analyticsIndex": 3},
        {"id": "Race Pause", "nextStep": "Switch Drivers", "delay": 2.0, "pauseRace": true, "openOverlay": "FTUENotificationsOverlay",
         "userHasActionToPerform": true, "unblockEvent": 35, "analyticsEvent": "RacePause", "analyticsIndex": 4},
        {"id": "Switch Drivers", "nextStep": "Race Finish", "localFlag": 1, "delay": 5.0, "pauseRace": true, "openOverlay": "FTUESwitchDriversOverlay",
         "userHasActionToPerform": true, "unblockEvent": 8},
        {"id": "Race Finish", "nextStep": "Show Summary Panel", "userHasActionToPerform": true, "unblockEvent": 7,
         "analyticsEvent": "RaceFinish", "analyticsIndex": 5},
        {"id": "Show Summary Panel", "nextStep": "BackFromTraining", "openPopup": "FTUESummaryPopup",
         "shownOnScreen": "RaceWinningsScreen", "userHasActionToPerform": true, "unblockEvent": 57},
        {"id": "BackFromTraining", "nextStep": "Crate Opened", "resumeStep": "BackFromTraining", "localFlag": 9,
         "setServerFlag": true, "serverFlag": "TrainingRaceReward", "serverFlagState": 2,
         "analyticsEvent": "BackFromTraining", "analyticsIndex": 6},
        {"id": "Crate Opened", "nextStep": "FTUE_END", "resumeStep": "Crate Opened", "localFlag": 10,
         "setServerFlag": true, "serverFlag": "StarterCardsAwarded", "serverFlagState": 2,
         "analyticsEvent": "CrateOpened", "analyticsIndex": 7},
        {"id": "FTUE_END", "resumeStep": "FTUE_END", "setServerFlag": true, "serverFlag": "ExtendedFTUELastStepCompleted",
         "serverFlagState": 2, "analyticsEvent": "FTUE_END", "analyticsIndex": 8}]})";
}

struct WholeRunTestSeen {
    bool introShown = false, acceptTapped = false;
    std::vector<std::string> steps;  // each step id once, in the order the flow loaded them
    bool flowDone = false;
    bool startButtonEarly = true;   // the start-of-race button showed before its second had passed
    bool startTapped = false, pauseTapped = false;
    bool switchOfferedEarly = true;  // the race screen offered the driver switch before its step
    bool bubbleShown = false, bubbleHidAtSwitch = false, switchTapped = false;
    int selectedDriverAfterSwitch = -1;
    bool notificationsKept = true;  // the save's reminders switch after the player's "not now"
    std::string screenAtEnd;        // the current screen once the player left the winnings
    std::vector<std::string> screens;  // each screen the player saw, in turn (WholeRunTestScreenLog)
    bool winningsContinueTapped = false;
    int summaryTaps = 0;  // the Continue taps the summary popup took
    std::map<std::string, int> flagsAtFlowEnd;  // the fixture's flags once the flow's writes are done
    int easyStarted = 0, easyEnded = 0;
    bool easyActiveAtStart = false, easyActiveAtEnd = true;
    std::string failure;
};

// Notes each screen that becomes current, once settled, as the player sees them in turn.
class WholeRunTestScreenLog final : public kiln::Component {
public:
    std::vector<std::string>* screens = nullptr;
    void Update() override {
        const QuarnScreenManager* manager = Game::ScreenManager();
        const QuarnScreenBase* current = manager != nullptr ? manager->CurrentScreen() : nullptr;
        if (screens == nullptr || current == nullptr || GestureController::WaitingForScreens()) return;
        const std::string name = pitlune::ToString(current->ScreenName());
        if (screens->empty() || screens->back() != name) screens->push_back(name);
    }
};

// The host race of the game's local race host, when one runs.
QZSimulation::AbstractRace* WholeRunTestHostRace() {
    auto* matchMaking = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
    QZSimulation::FakeServer* server = matchMaking != nullptr ? matchMaking->GetFakeServer() : nullptr;
    return server != nullptr ? server->Race().get() : nullptr;
}

// One easy race at home, as the race screens run it: the backend told of the start, the easy
// match on the game's local race host on a circuit of the design data, raced to its finish on
// its fixed steps, the end reported; the end's reply brings the first run's flags and counts.
void WholeRunTestEasyRace(kiln::HeadlessHost& host, WholeRunTestSeen& seen) {
    const boot_rig::FrameBudget replies{.gameSeconds = 100.0};
    Save* save = rows::CurrentSave();
    const int32_t series = save != nullptr ? save->GetCurrentSeries() : 0;
    bool started = false, failed = false;
    BackendAPI::StartEasyRace(series, [&started] { started = true; }, [&failed] { failed = true; });
    boot_rig::RunUntil(host, [&] { return started || failed; }, replies);
    if (!started) return void(seen.failure = "the backend did not take the easy race's start");
    ++seen.easyStarted;
    auto* row = dynamic_cast<EasyRacesRow*>(Game::EasyRacesManager());
    EasyRacesManager* easy = row != nullptr ? row->Manager() : nullptr;
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    SessionState* session = Game::BackendSessionState();
    if (easy == nullptr || simData == nullptr || session == nullptr) return void(seen.failure = "no easy races, simulation data or session");
    QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
    if (simData->TrackDTOs().empty()) return void(seen.failure = "no tracks");
    // One phase of one setup for the player's season, as the easy races' content gives them.
    const size_t season = static_cast<size_t>(std::max(session->UserSeason, 0));
    LocalRaceConfig setup;
    setup.name = "whole-run-easy";
    setup.tracks = {simData->TrackDTOs().begin()->first};
    easy->m_raceCollections.resize(std::max(easy->m_raceCollections.size(), season + 1));
    easy->m_raceCollections[season].m_localRaceConfigs = {setup};
    easy->m_defaultConfigs.resize(std::max(easy->m_defaultConfigs.size(), season + 1));
    EasyRacesConfig& config = easy->m_defaultConfigs[season].Config;
    config.ConfigId = "whole-run";
    config.NumberOfRaces = 3;
    config.EndSeries = 4;
    EasyRacesConfig::Phase phase;
    phase.LocalRaceConfigName = setup.name;
    phase.VictoriesToProceed = 3;
    config.Phases = {phase};
    if (!easy->CanCreateEasyMatch()) return void(seen.failure = "the easy races' manager cannot make an easy match");
    easy->CreateEasyMatch();
    auto* race = dynamic_cast<ClientRace*>(Game::Race());
    auto* manager = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
    QZSimulation::FakeServer* server = rows::GameFakeServer();
    if (race == nullptr || manager == nullptr || server == nullptr) return void(seen.failure = "no easy race on the local race host");
    race->OnTrackLoaded(std::make_shared<QZSimulation::ClientTrack>(
        JsonDataProvider(boot_rig::DesignFolder()).GetTrack(manager->CurrentMatchRequest()->TrackData->TrackLayoutGuid())));
    race->CmdPlayerReadyForQualifying();
    for (int step = 0; step < 60000 && race->RaceFinished == nullptr; ++step) {
        if (race->GetRaceMode() == RaceMode::Qualifying) race->CmdFinishedQualifyingAnim();
        race->FixedUpdate(0.033f);
        server->FixedStep();
        manager->UpdateMatchmaking();
    }
    if (race->RaceFinished == nullptr) return void(seen.failure = "the easy race did not finish");
    const bool won = race->GetServerRaceResult() == RaceResult::PlayerWon;
    bool ended = false;
    BackendAPI::EndEasyRace(won, won ? 100 : 50, {"", ""}, {0, 0}, false, series, false,
                            [&ended](const std::shared_ptr<EndEasyRaceResponse>&) { ended = true; }, [&failed] { failed = true; });
    boot_rig::RunUntil(host, [&] { return ended || failed; }, replies);
    manager->EndMatch({});
    boot_rig::RunFor(host, 0.1);
    if (!ended) return void(seen.failure = "the backend did not take the easy race's end");
    ++seen.easyEnded;
}

// The active button of that name under the screen, overlay or popup, or null.
kiln::GameObject* WholeRunTestButtonOn(QuarnScreenBase* shown, const std::string& name) {
    if (shown == nullptr) return nullptr;
    for (kiln::Button* button : shown->GetGameObject().GetComponentsInChildren<kiln::Button>())
        if (button->GetGameObject().GetName() == name && button->GetGameObject().IsActiveInHierarchy()) return &button->GetGameObject();
    return nullptr;
}

// The active button of that name on the open overlay, or null.
kiln::GameObject* WholeRunTestOverlayButton(OverlayNames overlay, const std::string& name) {
    QuarnScreenManager* screens = Game::ScreenManager();
    QuarnScreenBase* shown = screens != nullptr && screens->IsOverlayOpen(overlay) ? screens->GetOverlay(overlay) : nullptr;
    return shown != nullptr && shown->IsOpen() ? WholeRunTestButtonOn(shown, name) : nullptr;
}

// The current screen's button of that name tapped once that screen is current and settled; false
// when it never was or something covers the button.
bool WholeRunTestTapScreen(kiln::HeadlessHost& host, ScreenNames screen, const std::string& name) {
    kiln::GameObject* button = nullptr;
    if (!boot_rig::RunUntil(host, [&] {
            QuarnScreenManager* screens = Game::ScreenManager();
            QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
            if (current == nullptr || current->ScreenName() != screen || GestureController::WaitingForScreens()) return false;
            return (button = WholeRunTestButtonOn(current, name)) != nullptr;
        }))
        return false;
    return SignInTestTap(host, *button);
}

// The overlay's button tapped once it shows; false when it never showed or something covers it.
bool WholeRunTestTapOverlay(kiln::HeadlessHost& host, OverlayNames overlay, const std::string& name) {
    kiln::GameObject* button = nullptr;
    if (!boot_rig::RunUntil(host, [&] { return (button = WholeRunTestOverlayButton(overlay, name)) != nullptr; }))
        return false;
    return SignInTestTap(host, *button);
}

// The player's run from the intro's accept button to "FTUE_END", by taps only, then easy races
// until the fixture's reply ends them.
void WholeRunTestPlay(kiln::HeadlessHost& host, testing::FixtureBackend& fixture, WholeRunTestSeen& seen) {
    FTUEManager* flow = ComposedFtueManager();
    FirstRunRow* row = ComposedFirstRun();
    if (flow == nullptr || row == nullptr) return void(seen.failure = "no first-run manager");
    // The row's record: the steps that wait for nothing are loaded and left within one frame.
    const auto note = [&] { seen.steps = row->LoadedSteps(); };
    const auto shown = [&](const char* id) {
        note();
        return flow->CurrentStepId() == id && flow->IsStepVisible;
    };
    UIFTUEIntroScreen* intro = nullptr;
    boot_rig::RunUntil(host, [&] {
        QuarnScreenManager* screens = Game::ScreenManager();
        intro = dynamic_cast<UIFTUEIntroScreen*>(screens != nullptr ? screens->CurrentScreen() : nullptr);
        return intro != nullptr && !GestureController::WaitingForScreens();
    });
    seen.introShown = intro != nullptr;
    if (intro == nullptr) return;
    boot_rig::RunFor(host, 5.0 / 30.0);
    if (Save* save = rows::CurrentSave()) save->m_termsAndConditionsAcceptedForVersion = -1;
    auto* buttons = intro->GetGameObject().GetComponent<FirstRunIntroButtons>();
    kiln::Button* accept = buttons != nullptr ? buttons->m_accept.Get() : nullptr;
    seen.acceptTapped = accept != nullptr && SignInTestTap(host, accept->GetGameObject());
    if (!seen.acceptTapped) return;

    // The grid holds while the guide talks; the player starts the race.
    if (!boot_rig::RunUntil(host, [&] { return shown("Race Setup"); }, {.gameSeconds = 20.0}))
        return void(seen.failure = "the grid step never showed");
    // The start-of-race overlay over the grid: its button appears a second after the overlay came
    // in, and the player's tap on it starts the race.
    seen.startButtonEarly = WholeRunTestOverlayButton(OverlayNames::FTUEStartOfRaceOverlay, "StartRaceButton") != nullptr;
    boot_rig::RunFor(host, 2.0);
    seen.startTapped = WholeRunTestTapOverlay(host, OverlayNames::FTUEStartOfRaceOverlay, "StartRaceButton");
    if (!seen.startTapped) return void(seen.failure = "the start-of-race overlay's button did not take the tap");
    // The guide's pause: the race slows to a stop, then the player's tap moves on.
    if (!boot_rig::RunUntil(host, [&] { return shown("Race Pause"); }, {.gameSeconds = 60.0}))
        return void(seen.failure = "the pause step never showed");
    boot_rig::RunUntil(host, [&] {
        note();
        QZSimulation::AbstractRace* race = WholeRunTestHostRace();
        return race != nullptr && race->Speed() == 0.0f;
    }, {.gameSeconds = 20.0});
    if (QuarnScreenManager* screens = Game::ScreenManager())
        seen.switchOfferedEarly = WholeRunTestButtonOn(screens->CurrentScreen(), "Driver1Select") != nullptr;
    // The reminders' question over the stopped race: the player's "not now" moves the guide on.
    seen.pauseTapped = WholeRunTestTapOverlay(host, OverlayNames::FTUENotificationsOverlay, "NoButton");
    if (!seen.pauseTapped) return void(seen.failure = "the notifications overlay's button did not take the tap");
    if (Save* save = rows::CurrentSave()) seen.notificationsKept = save->m_showLocalNotifications;
    // The switch-drivers hint over the still race: its bubble shows, the race screen's driver
    // button (not offered before the step) takes the player's tap, the view follows the other
    // driver and the bubble goes.
    if (!boot_rig::RunUntil(host, [&] { return shown("Switch Drivers"); }, {.gameSeconds = 20.0}))
        return void(seen.failure = "the switch-drivers step never showed");
    UIFTUESwitchDriversOverlay* hint = nullptr;
    boot_rig::RunUntil(host, [&] {
        QuarnScreenManager* screens = Game::ScreenManager();
        hint = dynamic_cast<UIFTUESwitchDriversOverlay*>(screens != nullptr ? screens->GetOverlay(OverlayNames::FTUESwitchDriversOverlay) : nullptr);
        return hint != nullptr && hint->IsOpen() && hint->m_speechBubble.Get() != nullptr && hint->m_speechBubble.Get()->IsActiveSelf();
    });
    seen.bubbleShown = hint != nullptr && hint->m_speechBubble.Get() != nullptr && hint->m_speechBubble.Get()->IsActiveSelf();
    seen.switchTapped = WholeRunTestTapScreen(host, ScreenNames::RaceScreen, "Driver1Select");
    if (!seen.switchTapped) return void(seen.failure = "the race screen's driver button did not take the tap");
    seen.bubbleHidAtSwitch = hint != nullptr && hint->m_speechBubble.Get() != nullptr && !hint->m_speechBubble.Get()->IsActiveSelf();
    seen.selectedDriverAfterSwitch = QZSimulation::RaceManager::SelectedDriver;
    // The race to its finish; the summary's pages, each taken by the player's Continue, the last
    // closing it; then the steps after it.
    const auto summary = [] {
        QuarnScreenManager* screens = Game::ScreenManager();
        return screens != nullptr && screens->IsPopupOpen(PopupNames::FTUESummaryPopup) ? screens->GetPopupIfOpen(PopupNames::FTUESummaryPopup)
                                                                                        : nullptr;
    };
    if (!boot_rig::RunUntil(host, [&] { return shown("Show Summary Panel") && summary() != nullptr; },
                            {.gameSeconds = 3000.0, .realSeconds = 240.0}))
        return void(seen.failure = "the summary step never showed its popup");
    for (int page = 0; page < 3 && summary() != nullptr; ++page) {
        boot_rig::RunFor(host, 0.2);
        kiln::GameObject* next = nullptr;
        if (QuarnScreenBase* popup = summary())
            for (kiln::Button* button : popup->GetGameObject().GetComponentsInChildren<kiln::Button>())
                if (button->GetGameObject().GetName() == "Continue") next = &button->GetGameObject();
        if (next == nullptr || !SignInTestTap(host, *next)) return void(seen.failure = "the summary's Continue did not take the tap");
        ++seen.summaryTaps;
    }
    seen.flowDone = boot_rig::RunUntil(host, [&] {
        note();
        return !flow->IsFtueRunning();
    }, {.gameSeconds = 3000.0, .realSeconds = 240.0});
    note();
    if (!seen.flowDone) return void(seen.failure = "the flow did not reach its end");
    // The practice race's winnings: the player's Continue ends its match and takes him home.
    seen.winningsContinueTapped = WholeRunTestTapScreen(host, ScreenNames::RaceWinningsScreen, "Continue");
    if (!seen.winningsContinueTapped) return void(seen.failure = "the winnings' Continue did not take the tap");
    boot_rig::RunUntil(host, [] {
        QuarnScreenManager* screens = Game::ScreenManager();
        return screens != nullptr && screens->CurrentScreen() != nullptr && screens->CurrentScreen()->ScreenName() == ScreenNames::HomeScreen &&
               !GestureController::WaitingForScreens();
    }, {.gameSeconds = 30.0});
    if (QuarnScreenManager* screens = Game::ScreenManager(); screens != nullptr && screens->CurrentScreen() != nullptr)
        seen.screenAtEnd = pitlune::ToString(screens->CurrentScreen()->ScreenName());
    if (Game::Race() != nullptr) return void(seen.failure = "the practice match outlived the winnings");
    boot_rig::RunUntil(host, [] {
        QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
        return backend == nullptr || !backend->IsRequestActiveOrQueued("api/user/setftueflag");
    }, {.gameSeconds = 100.0});
    seen.flagsAtFlowEnd = fixture.FtueFlags("player-1");

    seen.easyActiveAtStart = flow->AreEasyRacesActive();
    for (int race = 0; race < 4 && flow->AreEasyRacesActive() && seen.failure.empty(); ++race) WholeRunTestEasyRace(host, seen);
    seen.easyActiveAtEnd = flow->AreEasyRacesActive();
}

// A new player's whole first run in one program run: the tap on the intro's accept button, the
// practice race on the race flow's screens (the track loading screen, the race screen with the
// guide's overlays and the switch-drivers hint taken by the race screen's driver button, the
// winnings) to its finish, the steps to "FTUE_END", the winnings' Continue home, then the easy
// races until the fixture ends them. The fixture holds the run's flags written in the order of
// its steps, and "EasyRaces" only after the easy races; the product analytics got each step's
// "FTUE.Step" once, in the order of the steps. The program started again on the same data boots
// the same player to home with the flow over and its flags completed.
TEST(FirstRunCompositionTest, ANewPlayersWholeRunWritesItsFlagsAndReportsItsStepsInOrder) {
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-whole-run-order-");
    const std::string configuration =
        (std::filesystem::temp_directory_path() / ("pitlune-whole-run-order-" + std::to_string(::getpid()) + ".json")).string();
    std::ofstream(configuration) << WholeRunTestFirstRun();
    SetFeatureRowSettings(ProgramRowSettings());
    rows::SetLocalRaceRowSettings(ProgramLocalRaceRowSettings());
    struct Clear {
        std::filesystem::path data;
        std::string configuration;
        ~Clear() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
            std::filesystem::remove_all(data);
            std::filesystem::remove(configuration);
        }
    } clear{data, configuration};
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.Script("api/game/sync_v2", SignInTestNewPlayerSync());
    fixture.SetEasyRacesEnd(0, 2);  // the server ends the easy races after two entries

    ProgramOptions options = boot_rig::BootOptions(data);
    options.firstRunConfiguration = configuration;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    WholeRunTestSeen seen;
    parties.onEngine = [&seen](kiln::HeadlessHost& host) {
        host.GetEngine().CreateGameObject("WholeRunTestScreenLog").AddComponent<WholeRunTestScreenLog>().screens = &seen.screens;
    };
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        WholeRunTestPlay(host, fixture, seen);
        return ClientPlay{};
    };
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    const Quarn::Analytics::InspectedProviderEvents dataPlatform(
        Quarn::Analytics::ProviderName(Quarn::Analytics::AnalyticsProviderKind::KelvoraDataPlatform));
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    // The data platform hears the end of the tutorial once.
    std::vector<std::string> tutorialFinishes;
    for (const auto& [name, payload] : dataPlatform.Events())
        if (name == "PROGRESS_FINISH" && payload.value("category_type", nlohmann::ordered_json()) == "Tutorial")
            tutorialFinishes.push_back(payload.value("progress_type", nlohmann::ordered_json()).dump());
    std::vector<std::pair<int, std::string>> stepEvents;
    for (const auto& [name, payload] : productAnalytics.Events()) {
        if (name == "FTUE.Step" && payload.contains("Step") && payload.contains("EventName"))
            stepEvents.emplace_back(payload["Step"].get<int>(), payload["EventName"].get<std::string>());
    }

    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.introShown) << out.str();
    EXPECT_TRUE(seen.acceptTapped) << "something covers the accept button";
    ASSERT_TRUE(seen.flowDone) << seen.failure << "\n" << out.str();
    EXPECT_EQ(seen.steps, (std::vector<std::string>{"Intro", "Race Setup", "Race Start", "Race Pause", "Switch Drivers", "Race Finish",
                                                    "Show Summary Panel", "BackFromTraining", "Crate Opened", "FTUE_END"}));
    EXPECT_FALSE(seen.startButtonEarly) << "the start button waits a second after the overlay came in";
    EXPECT_TRUE(seen.startTapped);
    EXPECT_TRUE(seen.pauseTapped);
    EXPECT_FALSE(seen.notificationsKept) << "the player's \"not now\" switches the reminders off in the save";
    EXPECT_FALSE(seen.switchOfferedEarly) << "the driver switch waits for its step";
    EXPECT_TRUE(seen.bubbleShown);
    EXPECT_TRUE(seen.switchTapped);
    EXPECT_TRUE(seen.bubbleHidAtSwitch) << "the player's switch hides the hint's bubble";
    EXPECT_EQ(seen.selectedDriverAfterSwitch, 1) << "the view follows the driver the player switched to";
    EXPECT_EQ(seen.screenAtEnd, "HomeScreen") << "the first run ends at home";
    // The practice race on the race flow's screens: the track loading screen makes it (no
    // matchmaking), it races on the race screen with no qualifying, and its winnings lead home.
    const auto intro = std::find(seen.screens.begin(), seen.screens.end(), "FTUEIntroScreenFacebook");
    const auto home = std::find(intro, seen.screens.end(), "HomeScreen");
    EXPECT_EQ(std::vector<std::string>(intro, home == seen.screens.end() ? home : home + 1),
              (std::vector<std::string>{"FTUEIntroScreenFacebook", "TrackLoadingScreen", "RaceScreen", "RaceWinningsScreen", "HomeScreen"}));
    EXPECT_EQ(seen.summaryTaps, 3) << "one Continue per page, the third closing the popup";
    // The summary's pages report theirs while the flow is at its step, between the finish and the
    // return from training.
    const std::vector<std::pair<int, std::string>> expectedEvents{
        {1, "FTUE_START"},       {2, "RaceSetup"},   {3, "RaceStart"},       {4, "RacePause"},   {5, "RaceFinish"},
        {1, "SummaryRace"},      {2, "SummaryPitStop"}, {3, "SummaryCards"},
        {6, "BackFromTraining"}, {7, "CrateOpened"}, {8, "FTUE_END"}};
    EXPECT_EQ(stepEvents, expectedEvents);
    EXPECT_EQ(tutorialFinishes.size(), 1u) << "the flow's end reaches the data platform once";

    // The flags as the steps wrote them: the first write of each, in order (a write whose reply
    // came late is sent again, and the set is idempotent).
    std::vector<std::string> written;
    for (const auto& set : fixture.RequestsTo("api/user/setftueflag")) {
        const nlohmann::json body = nlohmann::json::parse(set.body, nullptr, false);
        const std::string name = body.is_object() ? body.value("flagName", std::string()) : std::string();
        if (std::find(written.begin(), written.end(), name) == written.end()) written.push_back(name);
    }
    const std::vector<std::string> runFlags{"TrainingRaceReward", "StarterCardsAwarded", "ExtendedFTUELastStepCompleted"};
    std::vector<std::string> runWritten;
    std::copy_if(written.begin(), written.end(), std::back_inserter(runWritten), [&runFlags](const std::string& name) {
        return std::find(runFlags.begin(), runFlags.end(), name) != runFlags.end();
    });
    EXPECT_EQ(runWritten, runFlags);
    EXPECT_EQ(std::find(written.begin(), written.end(), "EasyRaces"), written.end()) << "the client never writes EasyRaces";
    for (const std::string& flag : runFlags) EXPECT_EQ(seen.flagsAtFlowEnd.count(flag) ? seen.flagsAtFlowEnd.at(flag) : 0, 2) << flag;
    EXPECT_NE(seen.flagsAtFlowEnd.count("EasyRaces") ? seen.flagsAtFlowEnd.at("EasyRaces") : 0, 2)
        << "the easy races are not done when the flow ends";

    ASSERT_TRUE(seen.failure.empty()) << seen.failure;
    EXPECT_TRUE(seen.easyActiveAtStart);
    EXPECT_EQ(seen.easyStarted, 2);
    EXPECT_EQ(seen.easyEnded, 2);
    EXPECT_FALSE(seen.easyActiveAtEnd) << "the second end's reply brings EasyRaces";
    const std::map<std::string, int> flags = fixture.FtueFlags("player-1");
    EXPECT_EQ(flags.count("EasyRaces") ? flags.at("EasyRaces") : 0, 2);
    for (const std::string& flag : runFlags) EXPECT_EQ(flags.count(flag) ? flags.at(flag) : 0, 2) << flag;

    // The program started again on the same data folder: the saved step and the flags the sync
    // brings say the first run is over, and the player boots to home with no flow running.
    struct AfterRestart {
        std::string screen, savedStep;
        bool flowRunning = true, inPracticeRace = true;
        std::vector<std::string> completed;  // the run's flags and EasyRaces the flow reads as completed
    } again;
    ClientPlatform restartPlatform(fixture.BaseUrl(), options);
    ClientParties restart = restartPlatform.Parties(fixture.BaseUrl(), fixture.CaFile());
    restart.clock = kiln::ClockMode::Virtual;
    restart.playAtFirstScreen = [&again](kiln::HeadlessHost& host) {
        boot_rig::RunUntil(host, [] { return !GestureController::WaitingForScreens(); });
        if (QuarnScreenManager* screens = Game::ScreenManager(); screens != nullptr && screens->CurrentScreen() != nullptr)
            again.screen = pitlune::ToString(screens->CurrentScreen()->ScreenName());
        if (const Save* save = rows::CurrentSave()) again.savedStep = save->m_currentFTUEStep;
        if (const FTUEManager* flow = ComposedFtueManager()) {
            again.flowRunning = flow->IsFtueRunning();
            again.inPracticeRace = flow->IsFTUEInPracticeRace();
            for (const char* name : {"TrainingRaceReward", "StarterCardsAwarded", "ExtendedFTUELastStepCompleted", "EasyRaces"})
                if (const std::optional<EFTUEServerFlag> flag = ParseFTUEServerFlag(name); flag && flow->IsServerFTUEFlagCompleted(*flag))
                    again.completed.emplace_back(name);
        }
        return ClientPlay{};
    };
    std::ostringstream againOut, againErr;
    const ClientOutcome restarted = RunComposedClient(options.client, restart, againOut, againErr);
    fixture.ReleaseHeld();
    ASSERT_EQ(restarted.exitCode, 0) << againOut.str();
    EXPECT_EQ(again.screen, "HomeScreen") << againOut.str();
    EXPECT_EQ(again.savedStep, "FTUE_END");
    EXPECT_FALSE(again.flowRunning);
    EXPECT_FALSE(again.inPracticeRace);
    EXPECT_EQ(again.completed, (std::vector<std::string>{"TrainingRaceReward", "StarterCardsAwarded", "ExtendedFTUELastStepCompleted", "EasyRaces"}));
    EXPECT_EQ(fixture.PlayerIds(), std::vector<std::string>{"player-1"}) << "the restart logs the same player in";
}

}  // namespace
}  // namespace pitlune::client

// ---- the first-run A/B test: a player in case 2 plays case 2's configuration ----
#include "platform/data/IABTests.h"

namespace pitlune::client {
namespace {

struct ABCaseTestSeen {
    bool caseApplied = false;         // the remote configuration's case reached the A/B test manager
    bool flowStartedBeforeIt = true;  // the first-run flow had loaded a step when it did
    int lapsAtIntro = -1;             // the configuration at the intro
    int lapsAfterLaterChange = -1;    // after another case arrived with the flow running
    int hostRaceLaps = -1;            // the practice race the local race host runs
    std::string failure;
};

// The remote configuration as its fetch brings it during the boot, applied through the game's
// remote-configuration applier on each frame until the A/B test manager, once initialised, holds
// its case.
class ABCaseTestRemoteConfig final : public kiln::Component {
public:
    ABCaseTestSeen* seen = nullptr;
    void Update() override {
        if (seen == nullptr || seen->caseApplied) return;
        Game* game = Game::Instance();
        GameRemoteConfigApplier* applier = game != nullptr ? game->RemoteConfigApplier() : nullptr;
        IABTestManager* abTests = Game::ABTestManager();
        if (applier == nullptr || abTests == nullptr) return;
        applier->OnRemoteConfigReady(RemoteConfigData::Parse(R"({"FTUEConfigABTest": 2})"));
        const ABTestName test("FTUEConfigABTest");
        if (abTests->GetABTestCase(&test) != 2) return;
        seen->caseApplied = true;
        const FTUEManager* flow = ComposedFtueManager();
        seen->flowStartedBeforeIt = flow != nullptr && !flow->CurrentStepId().empty();
    }
};

void ABCaseTestPlay(kiln::HeadlessHost& host, ABCaseTestSeen& seen) {
    FTUEManager* flow = ComposedFtueManager();
    if (flow == nullptr) return void(seen.failure = "no first-run manager");
    UIFTUEIntroScreen* intro = nullptr;
    boot_rig::RunUntil(host, [&] {
        QuarnScreenManager* screens = Game::ScreenManager();
        intro = dynamic_cast<UIFTUEIntroScreen*>(screens != nullptr ? screens->CurrentScreen() : nullptr);
        return intro != nullptr && !GestureController::WaitingForScreens();
    });
    if (intro == nullptr) return void(seen.failure = "the intro screen never showed");
    seen.lapsAtIntro = flow->FTUEPracticeRaceLaps();
    if (Game* game = Game::Instance(); game != nullptr && game->RemoteConfigApplier() != nullptr)
        game->RemoteConfigApplier()->OnRemoteConfigReady(RemoteConfigData::Parse(R"({"FTUEConfigABTest": 1})"));
    boot_rig::RunFor(host, 5.0 / 30.0);
    seen.lapsAfterLaterChange = flow->FTUEPracticeRaceLaps();
    if (Save* save = rows::CurrentSave()) save->m_termsAndConditionsAcceptedForVersion = -1;
    auto* buttons = intro->GetGameObject().GetComponent<FirstRunIntroButtons>();
    kiln::Button* accept = buttons != nullptr ? buttons->m_accept.Get() : nullptr;
    if (accept == nullptr || !SignInTestTap(host, accept->GetGameObject())) return void(seen.failure = "the accept tap did not land");
    if (!boot_rig::RunUntil(host, [] { return WholeRunTestHostRace() != nullptr; }, {.gameSeconds = 30.0}))
        return void(seen.failure = "no practice race on the local race host");
    seen.hostRaceLaps = WholeRunTestHostRace()->LapCount();
}

// The shipped first run and its A/B cases: a new player whom the remote configuration puts in
// case 2 of "FTUEConfigABTest" during the boot gets case 2's configuration (a four-lap practice
// race, the default's is three), and the practice race the local race host builds runs its laps.
// A case that arrives once the flow runs leaves the running configuration alone.
TEST(FirstRunCompositionTest, APlayerInTheSecondCaseOfTheFirstRunsTestPlaysThatCasesPracticeRace) {
    const auto laps = [](const char* file) {
        std::ifstream in(boot_rig::SourceFolder() + "/data/client/" + file);
        return nlohmann::json::parse(in).at("practiceRaceLaps").get<int>();
    };
    const int defaultLaps = laps("first_run.json"), caseLaps = laps("ftue/first_run_case2.json");
    ASSERT_NE(defaultLaps, caseLaps) << "the case must differ from the default for the test to tell them apart";
    ASSERT_NE(laps("ftue/first_run_case1.json"), caseLaps);

    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-first-run-ab-");
    SetFeatureRowSettings(ProgramRowSettings());
    rows::SetLocalRaceRowSettings(ProgramLocalRaceRowSettings());
    struct Clear {
        std::filesystem::path data;
        ~Clear() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
            std::filesystem::remove_all(data);
        }
    } clear{data};
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.Script("api/game/sync_v2", SignInTestNewPlayerSync());

    ABCaseTestSeen seen;
    ProgramOptions options = boot_rig::BootOptions(data);
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    parties.onEngine = [&seen](kiln::HeadlessHost& host) {
        host.GetEngine().CreateGameObject("ABCaseTestRemoteConfig").AddComponent<ABCaseTestRemoteConfig>().seen = &seen;
    };
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        ABCaseTestPlay(host, seen);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.failure.empty()) << seen.failure << "\n" << out.str();
    ASSERT_TRUE(seen.caseApplied);
    EXPECT_FALSE(seen.flowStartedBeforeIt) << "the case must arrive before the flow starts, as the boot's fetch does";
    EXPECT_EQ(seen.lapsAtIntro, caseLaps);
    EXPECT_EQ(seen.lapsAfterLaterChange, caseLaps) << "a running flow keeps its configuration";
    EXPECT_EQ(seen.hostRaceLaps, caseLaps);
}

// The A/B override the debug tools set (the override on, then the case) outlives a restart: the
// next boot on the same data folder starts the test in that case before the first-run flow reads
// it, so the intro shows case 2's configuration, and the remote configuration's case is not taken.
TEST(FirstRunCompositionTest, TheDebugToolsOverrideOfTheFirstRunsCaseHoldsAfterARestart) {
    const auto laps = [](const char* file) {
        std::ifstream in(boot_rig::SourceFolder() + "/data/client/" + file);
        return nlohmann::json::parse(in).at("practiceRaceLaps").get<int>();
    };
    const int caseLaps = laps("ftue/first_run_case2.json");
    ASSERT_NE(laps("first_run.json"), caseLaps);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-first-run-override-");
    struct Clear {
        std::filesystem::path data;
        ~Clear() { std::filesystem::remove_all(data); }
    } clear{data};
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.Script("api/game/sync_v2", SignInTestNewPlayerSync());
    const ABTestName test("FTUEConfigABTest");

    struct BootSeen {
        int caseAtFirstScreen = -1;
        bool ignoreRemote = false;
        int lapsAtIntro = -1;
        int caseAfterRemote = -1;
    };
    const auto boot = [&](const std::function<void(kiln::HeadlessHost&, BootSeen&)>& play, BootSeen& seen) {
        ProgramOptions options = boot_rig::BootOptions(data);
        ClientPlatform platform(fixture.BaseUrl(), options);
        ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
        parties.clock = kiln::ClockMode::Virtual;
        parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
            if (IABTestManager* abTests = Game::ABTestManager()) {
                seen.caseAtFirstScreen = abTests->GetABTestCase(&test);
                seen.ignoreRemote = abTests->IgnoreRemoteValues();
            }
            play(host, seen);
            return ClientPlay{};
        };
        std::ostringstream out, err;
        const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
        fixture.ReleaseHeld();
        return std::make_pair(outcome, out.str());
    };

    // The first boot: the debug tools put the player in case 2 and keep it.
    BootSeen first;
    const auto [one, oneText] = boot([&](kiln::HeadlessHost& host, BootSeen&) {
        IABTestManager* abTests = Game::ABTestManager();
        if (abTests == nullptr) return;
        abTests->SetIgnoreRemoteValues(true);
        abTests->SetABTestCase(&test, 2);
        boot_rig::RunFor(host, 0.2);
    }, first);
    ASSERT_EQ(one.exitCode, 0) << oneText;
    EXPECT_EQ(first.caseAtFirstScreen, 0) << "a new player starts in the default case";

    // The restart: the case is there before the flow reads its configuration.
    BootSeen second;
    const auto [two, twoText] = boot([&](kiln::HeadlessHost& host, BootSeen& seen) {
        const FTUEManager* flow = ComposedFtueManager();
        if (flow != nullptr) seen.lapsAtIntro = flow->FTUEPracticeRaceLaps();
        if (Game* game = Game::Instance(); game != nullptr && game->RemoteConfigApplier() != nullptr)
            game->RemoteConfigApplier()->OnRemoteConfigReady(RemoteConfigData::Parse(R"({"FTUEConfigABTest": 1})"));
        boot_rig::RunFor(host, 0.2);
        if (IABTestManager* abTests = Game::ABTestManager()) seen.caseAfterRemote = abTests->GetABTestCase(&test);
    }, second);
    ASSERT_EQ(two.exitCode, 0) << twoText;
    EXPECT_EQ(second.caseAtFirstScreen, 2) << twoText;
    EXPECT_TRUE(second.ignoreRemote);
    EXPECT_EQ(second.lapsAtIntro, caseLaps) << "the flow runs case 2's configuration";
    EXPECT_EQ(second.caseAfterRemote, 2) << "the override holds against the remote configuration";
}

}  // namespace
}  // namespace pitlune::client

// ---- the onboarding popups and the summary popup on the program's templates ----
#include "features/ftue/FTUESummaryPopup.h"
#include "features/ftue/OnboardingPopups.h"
#include "foundation/RouterSubscription.h"
#include "ui/widgets/QuarnText.h"

namespace pitlune::client {
namespace {

struct PopupTemplatesTestSeen {
    std::string drsTitle, drsBody;
    bool drsClosed = false;
    std::vector<std::string> summaryPages;  // the page text and title of each page shown
    bool summaryClosed = false;
    int summaryClosedEvents = 0;
    int onboardingCallbacks = 0;
    bool onboardingClosed = false;
    std::string failure;
};

// The popup's instance while it is open (an instance stays loaded once closed).
QuarnScreenBase* PopupTemplatesTestPopup(PopupNames name) {
    QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr && screens->IsPopupOpen(name) ? screens->GetPopupIfOpen(name) : nullptr;
}

std::string PopupTemplatesTestText(QuarnText* text) { return text != nullptr ? text->GetText() : std::string("<none>"); }

// What lies in front at the control's middle, for a tap that did not land.
std::string PopupTemplatesTestInFront(kiln::HeadlessHost& host, kiln::GameObject& control) {
    auto* rect = control.GetComponent<kiln::RectTransform>();
    if (rect == nullptr) return "no rectangle";
    const auto corners = rect->GetWorldCorners();
    std::vector<kiln::RaycastResult> hits;
    kiln::UIRaycast(host.GetEngine(), {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f}, hits);
    if (hits.empty()) return "nothing";
    std::string line;
    for (std::size_t i = 0; i < hits.size() && i < 4; ++i) {
        const kiln::Canvas* canvas = hits[i].gameObject->GetComponentInParent<kiln::Canvas>();
        line += hits[i].gameObject->GetName() + "(" + std::to_string(canvas ? canvas->GetSortingOrder() : -1) + ") ";
    }
    return line;
}

void PopupTemplatesTestPlay(kiln::HeadlessHost& host, PopupTemplatesTestSeen& seen) {
    QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr) return void(seen.failure = "no screen manager");
    // The DRS explanation as a tutorial's OpenPopup step opens it: by name, its authored texts.
    QuarnScreenManager::OpenPopup(PopupNames::DrsTutorialExplanationPopup);
    if (!boot_rig::RunUntil(host, [] { return PopupTemplatesTestPopup(PopupNames::DrsTutorialExplanationPopup) != nullptr; }))
        return void(seen.failure = "the DRS explanation did not open");
    boot_rig::RunFor(host, 0.2);
    auto* drs = dynamic_cast<UIDrsTutorialExplanationPopup*>(PopupTemplatesTestPopup(PopupNames::DrsTutorialExplanationPopup));
    if (drs == nullptr) return void(seen.failure = "the DRS explanation is not its class");
    seen.drsTitle = PopupTemplatesTestText(drs->m_titleText.Get() ? drs->m_titleText.Get()->GetComponent<QuarnText>() : nullptr);
    seen.drsBody = PopupTemplatesTestText(drs->m_bodyText.Get() ? drs->m_bodyText.Get()->GetComponent<QuarnText>() : nullptr);
    drs->Close();
    seen.drsClosed = boot_rig::RunUntil(host, [] { return PopupTemplatesTestPopup(PopupNames::DrsTutorialExplanationPopup) == nullptr; });

    // The summary: each page by the player's Continue, the last one closing it.
    const RouterSubscription closedEvents(EventRouter::Global(), EventRouter::Handler0([&seen] { ++seen.summaryClosedEvents; }),
                                          std::vector<EventValue>{EventValue(MultiplayerEventCode::FTUESummaryPanelClosed)});
    QuarnScreenManager::OpenPopup(PopupNames::FTUESummaryPopup);
    if (!boot_rig::RunUntil(host, [] { return PopupTemplatesTestPopup(PopupNames::FTUESummaryPopup) != nullptr; }))
        return void(seen.failure = "the summary did not open");
    boot_rig::RunFor(host, 0.2);
    // Three taps for the shipped three pages; a fourth page would be a Continue that failed to close.
    for (int page = 0; page < 3 && seen.failure.empty(); ++page) {
        auto* summary = dynamic_cast<UIFTUESummaryPopup*>(PopupTemplatesTestPopup(PopupNames::FTUESummaryPopup));
        if (summary == nullptr) break;
        seen.summaryPages.push_back(PopupTemplatesTestText(summary->_pageText.Get()) + " " + PopupTemplatesTestText(summary->_titleText.Get()));
        kiln::GameObject* next = nullptr;
        for (kiln::Button* button : summary->GetGameObject().GetComponentsInChildren<kiln::Button>())
            if (button->GetGameObject().GetName() == "Continue") next = &button->GetGameObject();
        if (next == nullptr || !SignInTestTap(host, *next))
            seen.failure = "the summary's Continue did not take the tap: " + (next ? PopupTemplatesTestInFront(host, *next) : "none");
        boot_rig::RunFor(host, 0.2);
    }
    seen.summaryClosed = boot_rig::RunUntil(host, [] { return PopupTemplatesTestPopup(PopupNames::FTUESummaryPopup) == nullptr; });
    boot_rig::RunFor(host, 0.2);

    // The track-profiles onboarding as a series entry opens it: the player's taps take its
    // messages; its end closes it and runs the opener's callback once.
    auto data = std::make_shared<UITrackProfilesOnboardingPopup::Data>();
    data->SeriesStrongStat = ECarStat::Cornering;
    data->OnPopupClosedCallback = [&seen] { ++seen.onboardingCallbacks; };
    QuarnScreenManager::OpenPopup(PopupNames::TrackProfilesOnboardingPopup, data);
    if (!boot_rig::RunUntil(host, [] { return PopupTemplatesTestPopup(PopupNames::TrackProfilesOnboardingPopup) != nullptr; }))
        return void(seen.failure = "the onboarding did not open");
    for (int tap = 0; tap < 30 && PopupTemplatesTestPopup(PopupNames::TrackProfilesOnboardingPopup) != nullptr; ++tap) {
        boot_rig::RunFor(host, 1.0);
        auto* popup = PopupTemplatesTestPopup(PopupNames::TrackProfilesOnboardingPopup);
        if (popup == nullptr) break;
        kiln::GameObject* area = nullptr;
        for (kiln::Button* button : popup->GetGameObject().GetComponentsInChildren<kiln::Button>())
            if (button->GetGameObject().GetName() == "TapArea") area = &button->GetGameObject();
        if (area == nullptr || !SignInTestTap(host, *area))
            return void(seen.failure = "the onboarding's tap area did not take the tap: " + (area ? PopupTemplatesTestInFront(host, *area) : "none"));
    }
    seen.onboardingClosed = boot_rig::RunUntil(host, [] { return PopupTemplatesTestPopup(PopupNames::TrackProfilesOnboardingPopup) == nullptr; });
    boot_rig::RunFor(host, 0.5);
}

// The popups the first run's tutorials, series entries and steps open, on the program's
// templates: the DRS explanation by name with its authored texts; the summary with the shipped
// pages, paged by the player's Continue to its close and its closed event; the track-profiles
// onboarding taken through its messages by the player's taps, closed by its dialog's end with the
// opener's callback run once.
TEST(FirstRunCompositionTest, TheOnboardingAndSummaryPopupsOpenOnTheirTemplatesAndTheirButtonsWork) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-popups-");
    ProgramOptions options = boot_rig::BootOptions(data);
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    PopupTemplatesTestSeen seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        PopupTemplatesTestPlay(host, seen);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);

    ASSERT_EQ(boot.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(seen.failure.empty()) << seen.failure << "\n" << out.str();
    EXPECT_EQ(seen.drsTitle, "DRS");
    EXPECT_NE(seen.drsBody.find("DRS"), std::string::npos) << seen.drsBody;
    EXPECT_TRUE(seen.drsClosed);
    EXPECT_EQ(seen.summaryPages, (std::vector<std::string>{"1/3 Race day", "2/3 Pit stops", "3/3 Your team"}));
    EXPECT_TRUE(seen.summaryClosed);
    EXPECT_EQ(seen.summaryClosedEvents, 1);
    EXPECT_TRUE(seen.onboardingClosed);
    EXPECT_EQ(seen.onboardingCallbacks, 1);
}

}  // namespace
}  // namespace pitlune::client
