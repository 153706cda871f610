// The sprint races' home button, event screen rows and crate buttons, and pre-enrolment popup in
// the booted program against the fixture backend, on the virtual clock: the button follows the
// player's entry (its trigger, details, timer and the points count-up from the save's points
// last shown), its presses open the event screen or the pre-enrolment popup with the event, the
// event screen draws each row's name, points and bar and opens a prize crate's information, the
// pre-enrolment popup shows the event and reports once per player, and the button's countdown
// to the event's end opens the ended event's placeholder prize.

#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/rest/QuarnBackend.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/home/screen/UIHomeScreen.h"
#include "features/platform_rows/SprintPreEnrolmentPopup.h"
#include "features/platform_rows/SprintRaceEventScreen.h"
#include "features/platform_rows/SprintRacesHomeButton.h"
#include "features/platform_rows/SprintRewardsPopup.h"
#include "features/race_events/sprint/SprintRacesManagerWrapper.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "platform/data/FeatureFlagsManager.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureEventRoutes.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/core/UIEnumTable.h"
#include "ui/widgets/CountdownTimer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <any>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace pitlune::client {
namespace {

constexpr double kEscFps = 30.0;

std::string EscScreenNow() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr ? std::string(UIEnumName(current->ScreenName())) : std::string();
}

template <class T>
T* EscPopupShown(PopupNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    auto* popup = screens != nullptr ? dynamic_cast<T*>(screens->GetPopup(name)) : nullptr;
    return popup != nullptr && popup->IsOpen() ? popup : nullptr;
}

UISprintRaceEventScreen* EscEventScreenShown() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    auto* screen = screens != nullptr ? dynamic_cast<UISprintRaceEventScreen*>(screens->CurrentScreen()) : nullptr;
    return screen != nullptr && screen->IsOpen() ? screen : nullptr;
}

UIHomeScreen* EscHomeShown() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    auto* home = screens != nullptr ? dynamic_cast<UIHomeScreen*>(screens->CurrentScreen()) : nullptr;
    return home != nullptr && home->IsOpen() ? home : nullptr;
}

UISprintRacesHomeButton* EscHomeButton() {
    UIHomeScreen* home = EscHomeShown();
    return home != nullptr && home->m_sprintRacesButtonRoot != nullptr ? home->m_sprintRacesButtonRoot->GetComponent<UISprintRacesHomeButton>()
                                                                      : nullptr;
}

// The booted program with the fixture's sprint races; frames run on the virtual clock, and a
// reply on its way is waited for in real time without moving game time.
class EscRig {
public:
    explicit EscRig(std::string player) : m_player(std::move(player)) {
        backend.SetClaims(nlohmann::json{{"userId", m_player}});
        backend.EnableGameSide();
    }

    testing::FixtureBackend backend;
    const std::string& Player() const { return m_player; }

    int Boot(const std::function<void(kiln::HeadlessHost&)>& play, std::string& text) {
        const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-event-screens");
        ProgramOptions options = boot_rig::BootOptions(data);
        options.client.stepTimeoutSeconds = 300.0;
        ClientPlatform platform(backend.BaseUrl(), options);
        ClientParties parties = platform.Parties(backend.BaseUrl(), backend.CaFile());
        parties.clock = kiln::ClockMode::Virtual;
        parties.playAtFirstScreen = [&play, this](kiln::HeadlessHost& host) {
            m_host = &host;
            QuarnBackend* quarn = Game::Setup().backend ? Game::Setup().backend() : nullptr;
            m_idle = [quarn] { return quarn == nullptr || !quarn->IsRequestActiveOrQueued(""); };
            play(host);
            return ClientPlay{};
        };
        std::ostringstream out, err;
        const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
        backend.ReleaseHeld();
        m_host = nullptr;
        std::filesystem::remove_all(data);
        text = out.str() + err.str();
        return outcome.exitCode;
    }

    // Frames of game time, as fast as they go.
    void Frames(double seconds) { m_host->RunFrames(static_cast<int>(std::lround(seconds * kEscFps)), kEscFps); }

    // Frames until the condition holds, at most that many seconds of them; while a reply is on
    // its way each frame also waits a little real time, so that on a loaded machine the answer
    // comes within the request's limit in game time.
    bool Until(const std::function<bool()>& done, double gameSeconds = 30.0) {
        for (int frame = 0; frame < static_cast<int>(gameSeconds * kEscFps); ++frame) {
            if (done()) return true;
            if (m_idle && !m_idle()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            m_host->RunFrames(1, kEscFps);
        }
        return done();
    }

private:
    std::string m_player;
    kiln::HeadlessHost* m_host = nullptr;
    std::function<bool()> m_idle;
};

struct EscRun {
    bool synced = false, entered = false;
    std::string screenAfterClaim, afterBack;
    // The event screen after the entry.
    std::vector<std::string> rowNames;
    std::vector<SprintParticipantRowShown> rowWidgets;
    std::vector<float> barWidthShares;  // each filled row's bar width over its back's
    float playerBarShareAt250 = -1.0f;
    std::string playerPointsAt250;
    std::array<base::Guid, 3> screenCrates{};
    std::string crateInfoId;
    int32_t crateInfoSeries = -1;
    int32_t crateInfoType = -1;
    int32_t eventSeries = -1;
    // The home button of the entered player.
    std::string enteredTrigger;
    bool enteredPointsDetail = false, enteredTimerDetail = false;
    bool buttonRootShown = false;
    std::string enteredLabel;
    bool timerOn = false, timerToEnd = false;
    bool timerTargetIsTheEnd = false;
    // The count-up 80 -> 120.
    bool collectBefore2s = true;
    std::string labelBefore2s;
    bool collectAfter2s = false;
    std::vector<int64_t> countedValues;
    std::string labelAtEnd;
    int64_t storedBeforeHold = -1, storedAfterHold = -1;
    std::string triggerAfterCount;
    std::string screenAfterEnteredPress;
    bool pressShowsTheEvent = false;
    // Not entered.
    std::string notEnteredTrigger;
    bool notEnteredPointsDetail = true, notEnteredTimerDetail = false;
    bool chainPopupHasTheEvent = false;
    std::string screenUnderPopup;
    SprintPreEnrolmentShown firstPopup, pressedPopup;
    bool popupHasTheEvent = false;
    bool flagAfterFirst = false;
    std::string preEnrolCrateInfoId;
    bool popupClosedByContinue = false;
    bool continueAskedForSeries = false;
    // The countdown to the end.
    int32_t endPopups = 0;
    std::string endState;
    bool placeholderShown = false;
    int64_t placeholderPosition = 0;
};

EscRun PlaySprintButton() {
    // A player id of GUID text: the fixture's sprint rows carry it, so the client finds his row.
    EscRig rig("4c0e2a18-7b3d-4f65-9a21-5e8d7c6b4a01");
    // Prize steps of crates: a GUID the content does not hold (no icon, but a crate to inform on).
    const std::string stepCrate = "6d1f3b2a-9c8e-4f70-8a5b-3c2d1e0f9a11";
    rig.backend.SetSprintStepCrates({stepCrate, stepCrate, stepCrate});
    EscRun run;
    std::string text;
    std::vector<std::shared_ptr<QuarnScreenData>> crateInfos;
    std::vector<ScreenNames> screensAsked;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost&) {
            RouterSubscription popups(EventRouter::Global(), EventRouter::Handler2([&crateInfos](EventValue, const EventParameter& p) {
                const auto* array = std::any_cast<EventParameterArray>(&p);
                if (array == nullptr || array->size() < 2) return;
                const auto* name = std::any_cast<PopupNames>(&(*array)[0]);
                const auto* data = std::any_cast<std::shared_ptr<QuarnScreenData>>(&(*array)[1]);
                if (name != nullptr && *name == PopupNames::CrateInfoPopup && data != nullptr) crateInfos.push_back(*data);
            }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
            RouterSubscription screens(EventRouter::Global(), EventRouter::Handler2([&screensAsked](EventValue, const EventParameter& p) {
                if (const auto* name = std::any_cast<ScreenNames>(&p)) screensAsked.push_back(*name);
            }), std::vector<EventValue>{QuarnUIEventCode::GoToScreen});
            rig.Frames(2.0);
            Game::ScreenManager()->CloseAllPopups();
            rig.backend.SetProfileValue(rig.Player(), "currentSeries", testing::kFixtureSprintBucketSeries);
            auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
            auto* sprint = dynamic_cast<SprintRacesManagerWrapper*>(Game::SprintRacesManager());
            if (flags == nullptr || sprint == nullptr) return;
            flags->Debug_SetFeatureFlagValue(FeatureFlagKey::SprintRacesEnabled, true);
            bool answered = false;
            sprint->RequestSync([&] { answered = run.synced = true; }, [&] { answered = true; });
            rig.Until([&] { return answered; });
            const auto prizes = sprint->PendingPrizeModels();
            if (!run.synced || prizes == nullptr || prizes->Empty()) return;

            // The prize's claim enters the player; the event screen follows.
            QuarnScreenManager::OpenPopup(PopupNames::WeeklyRacesRewardPopup,
                                          std::make_shared<SprintRewardsPopupData>(sprint->EventModel(), (*prizes)[0]));
            rig.Until([] { return EscPopupShown<UISprintRaceRewardsPopup>(PopupNames::WeeklyRacesRewardPopup) != nullptr; });
            UISprintRaceRewardsPopup* rewards = EscPopupShown<UISprintRaceRewardsPopup>(PopupNames::WeeklyRacesRewardPopup);
            if (rewards == nullptr || rewards->m_claimButton == nullptr) return;
            rewards->m_claimButton->onClick.Invoke();
            rig.Until([] { return EscEventScreenShown() != nullptr && !Game::ScreenManager()->IsPopupOpen(PopupNames::LoadingPopup); }, 20.0);
            rig.Frames(1.0);
            UISprintRaceEventScreen* screen = EscEventScreenShown();
            run.entered = sprint->IsParticipating();
            run.screenAfterClaim = EscScreenNow();
            if (screen == nullptr || !run.entered) return;
            SprintRacesManagerImpl* working = sprint->Active();
            run.eventSeries = working->EventSeries();
            run.rowNames = screen->Shown().rowNames;
            run.rowWidgets = screen->Shown().rowWidgets;
            const auto barShare = [&screen](size_t row) {
                auto* view = screen->m_participantRows[row]->GetComponent<UISprintRaceParticipantView>();
                if (view == nullptr || view->m_progressBar == nullptr) return -1.0f;
                const auto* back = view->m_progressBar->GetGameObject().GetTransform().GetParent();
                const auto* backRect = back != nullptr ? back->GetGameObject().GetComponent<kiln::RectTransform>() : nullptr;
                if (backRect == nullptr || backRect->GetRect().width <= 0.0f) return -1.0f;
                return view->m_progressBar->GetRect().width / backRect->GetRect().width;
            };
            for (size_t i = 0; i < screen->m_participantRows.size(); ++i) {
                if (screen->Shown().rows[i].filled) run.barWidthShares.push_back(barShare(i));
            }
            // The player's points move to half the goal: his row's label and bar follow.
            const std::shared_ptr<SprintRaceParticipantModel> player = working->GetPlayerParticipantModel(sprint->EventModel());
            if (player == nullptr) {
                const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
                run.afterBack = "no player row; save id " + (save != nullptr ? save->GetQuarnId() : std::string("none")) + "; rows";
                for (const auto& p : *sprint->EventModel()->ParticipantModels()) run.afterBack += " " + p->QuarnId().ToString() + "=" + p->SocialName();
                return;
            }
            player->SetPoints(250);
            EventRouter::Global().RouteEvent(SprintRaceEventCode::ParticipantModelChanged);
            rig.Frames(0.2);
            for (size_t i = 0; i < screen->Shown().rowNames.size(); ++i) {
                if (screen->Shown().rowNames[i] != rig.Player()) continue;
                run.playerPointsAt250 = screen->Shown().rowWidgets[i].pointsParameter;
                run.playerBarShareAt250 = barShare(i);
            }
            player->SetPoints(0);
            // The first place crate's button.
            run.screenCrates = screen->Shown().crateIds;
            screen->m_crateButtons[0]->onClick.Invoke();
            rig.Frames(0.2);
            if (!crateInfos.empty()) {
                if (const auto* info = dynamic_cast<const SprintCrateInfoData*>(crateInfos.back().get())) {
                    run.crateInfoId = info->CrateId;
                    run.crateInfoSeries = info->SeriesOverride;
                    run.crateInfoType = static_cast<int32_t>(info->Type);
                }
            }
            Game::ScreenManager()->CloseAllPopups();

            // Back home: the arrival chain shows the pre-enrolment popup once per player, with the
            // manager's event; then the entered player's button.
            screen->m_backButton->onClick.Invoke();
            rig.Until([] { return EscPopupShown<UISprintRacePreEnrolmentPopup>(PopupNames::WeeklyRacesEnrollPopup) != nullptr; });
            rig.Frames(0.5);
            if (auto* chained = EscPopupShown<UISprintRacePreEnrolmentPopup>(PopupNames::WeeklyRacesEnrollPopup)) {
                run.chainPopupHasTheEvent = chained->HasData() && chained->Data()->Model == sprint->EventModel();
                run.firstPopup = chained->Shown();
            }
            const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
            run.flagAfterFirst = save != nullptr && save->m_hasSeenSprintRacesAutoIntroPopup;
            Game::ScreenManager()->CloseAllPopups();
            rig.Until([] { return EscHomeButton() != nullptr; });
            rig.Frames(0.5);
            UISprintRacesHomeButton* button = EscHomeButton();
            run.afterBack = EscScreenNow();
            if (UIHomeScreen* home = EscHomeShown()) {
                run.afterBack += home->m_sprintRacesButtonRoot == nullptr ? " without a sprint button" : " with a sprint button";
            }
            if (button == nullptr) return;
            run.buttonRootShown = button->IsVisible();
            run.enteredTrigger = button->Shown().triggers.empty() ? "" : button->Shown().triggers.back();
            run.enteredPointsDetail = button->m_detailsAnimator->GetBool(std::string_view("RacePoints"));
            run.enteredTimerDetail = button->m_detailsAnimator->GetBool(std::string_view("Timer"));
            run.enteredLabel = button->Shown().label;
            run.timerOn = button->Shown().timerOn && button->m_timer->IsEnabled();
            run.timerToEnd = button->Shown().timerHasEndCallback;
            run.timerTargetIsTheEnd = button->Shown().timerTarget == sprint->EventModel()->EventEndDate();

            // 120 points with 80 shown last: after 2 s "Collect", 0.5 s of counting, 0.3 s later stored.
            working->UpdateLastDisplayedPoints(80);
            player->SetPoints(120);
            const size_t triggersBefore = button->Shown().triggers.size();
            const auto collected = [&] {
                const auto& t = button->Shown().triggers;
                return std::find(t.begin() + static_cast<std::ptrdiff_t>(triggersBefore), t.end(), "Collect") != t.end();
            };
            EventRouter::Global().RouteEvent(SprintRaceEventCode::ParticipantModelChanged);
            rig.Frames(1.8);
            run.collectBefore2s = collected();
            run.labelBefore2s = button->Shown().label;
            for (int frame = 0; frame < static_cast<int>(0.85 * kEscFps); ++frame) {
                rig.Frames(1.0 / kEscFps);
                const std::string& label = button->Shown().label;
                const auto slash = label.find('/');
                if (slash != std::string::npos) run.countedValues.push_back(std::stoll(label.substr(0, slash)));
            }
            run.collectAfter2s = collected();
            run.labelAtEnd = button->Shown().label;
            run.storedBeforeHold = working->GetLastDisplayedPoints();
            run.triggerAfterCount = button->Shown().triggers.back();
            rig.Frames(0.5);
            run.storedAfterHold = working->GetLastDisplayedPoints();

            // The entered player's press: the event's screen.
            button->GetGameObject().GetComponent<kiln::Button>()->onClick.Invoke();
            rig.Until([] { return EscEventScreenShown() != nullptr; });
            run.screenAfterEnteredPress = EscScreenNow();
            if (UISprintRaceEventScreen* again = EscEventScreenShown()) {
                run.pressShowsTheEvent = again->HasData() && again->Data()->model == sprint->EventModel();
            }

            // Out of the event: the button's date only, and its press opens the pre-enrolment popup.
            working->SetPlayerDataModel(nullptr);
            QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
            rig.Until([] { return EscHomeButton() != nullptr; });
            rig.Frames(0.5);
            Game::ScreenManager()->CloseAllPopups();
            rig.Frames(0.2);
            button = EscHomeButton();
            if (button == nullptr) return;
            run.notEnteredTrigger = button->Shown().triggers.back();
            run.notEnteredPointsDetail = button->m_detailsAnimator->GetBool(std::string_view("RacePoints"));
            run.notEnteredTimerDetail = button->m_detailsAnimator->GetBool(std::string_view("Timer"));
            button->GetGameObject().GetComponent<kiln::Button>()->onClick.Invoke();
            rig.Until([] { return EscPopupShown<UISprintRacePreEnrolmentPopup>(PopupNames::WeeklyRacesEnrollPopup) != nullptr; });
            rig.Frames(0.5);
            UISprintRacePreEnrolmentPopup* pressed = EscPopupShown<UISprintRacePreEnrolmentPopup>(PopupNames::WeeklyRacesEnrollPopup);
            if (pressed == nullptr) return;
            run.screenUnderPopup = EscScreenNow();
            run.popupHasTheEvent = pressed->HasData() && pressed->Data()->Model == sprint->EventModel();
            run.pressedPopup = pressed->Shown();
            const size_t infosBefore = crateInfos.size();
            pressed->m_crateButtons[0]->onClick.Invoke();
            rig.Frames(0.2);
            if (crateInfos.size() > infosBefore) {
                if (const auto* info = dynamic_cast<const SprintCrateInfoData*>(crateInfos.back().get())) run.preEnrolCrateInfoId = info->CrateId;
            }
            Game::ScreenManager()->ClosePopup(PopupNames::CrateInfoPopup);
            rig.Frames(0.2);
            screensAsked.clear();
            pressed->m_continueButton->onClick.Invoke();
            rig.Frames(0.5);
            run.popupClosedByContinue = EscPopupShown<UISprintRacePreEnrolmentPopup>(PopupNames::WeeklyRacesEnrollPopup) == nullptr;
            run.continueAskedForSeries =
                std::find(screensAsked.begin(), screensAsked.end(), ScreenNames::SeriesScreen) != screensAsked.end();

            // The event ends 3 s from now: the button's countdown opens the placeholder prize. The
            // game's server clock runs on the virtual one and is set back by the fixture's replies,
            // which stamp the real time: a sync's reply sets it first, and while it is short of the
            // end frames also wait a little real time (at most 30 s of it).
            QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
            rig.Until([] { return EscHomeButton() != nullptr; });
            rig.Frames(0.5);
            Game::ScreenManager()->CloseAllPopups();
            bool resynced = false;
            sprint->RequestSync([&] { resynced = true; }, [&] { resynced = true; });
            rig.Until([&] { return resynced; });
            const base::DateTime end = Game::ServerTime().AddSeconds(3);
            sprint->EventModel()->SetEventEndDate(end);
            EventRouter::Global().RouteEvent(SprintRaceEventCode::ModelChanged, EventParameter(sprint->EventModel()));
            const auto realLimit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            const auto placeholderOpen = [] { return EscPopupShown<UISprintRaceRewardsPopup>(PopupNames::WeeklyRacesRewardPopup) != nullptr; };
            for (int frame = 0; !placeholderOpen() && std::chrono::steady_clock::now() < realLimit; ++frame) {
                if (Game::ServerTime() < end.AddSeconds(2)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                else if (frame > static_cast<int>(10 * kEscFps)) break;
                rig.Frames(1.0 / kEscFps);
            }
            button = EscHomeButton();
            run.endPopups = button != nullptr ? button->Shown().endPopupsOpened : 0;
            if (button != nullptr) {
                run.endState = std::string(button->IsVisible() ? "visible" : "hidden") + (button->Shown().timerOn ? " timer on" : " timer off") +
                               (button->Shown().timerHasEndCallback ? " to the end" : "") +
                               (button->m_timer->IsActiveAndEnabled() ? " active" : " inactive") + " target " +
                               button->Shown().timerTarget.ToIsoString() + " now " + Game::ServerTime().ToIsoString();
            }
            if (auto* placeholder = EscPopupShown<UISprintRaceRewardsPopup>(PopupNames::WeeklyRacesRewardPopup)) {
                run.placeholderShown = true;
                run.placeholderPosition = placeholder->HasData() && placeholder->Data()->prize != nullptr
                                              ? placeholder->Data()->prize->LeaderboardPosition()
                                              : 0;
            }
        },
        text);
    EXPECT_EQ(exitCode, 0) << text;
    return run;
}

// The program as it ships, sprint races on: after the fixture's prize is claimed the player is
// entered in the running event (three bots beside him, goal 500 in series 2).
TEST(ProgramSprintHomeButton, FollowsTheEntryCountsUpOpensItsScreensAndEndsWithThePlaceholderPrize) {
    const EscRun run = PlaySprintButton();
    ASSERT_TRUE(run.synced);
    ASSERT_TRUE(run.entered) << run.screenAfterClaim;
    ASSERT_EQ(run.afterBack.find("no player row"), std::string::npos) << run.afterBack;
    EXPECT_EQ(run.screenAfterClaim, "WeeklyRacesScreen");

    // The event screen's rows: each filled row draws its participant; bars from the points.
    ASSERT_EQ(run.rowWidgets.size(), 5u);
    for (size_t i = 0; i < run.rowWidgets.size(); ++i) {
        EXPECT_EQ(run.rowWidgets[i].name, run.rowNames[i]) << i;
        if (i < 4) {
            EXPECT_EQ(run.rowWidgets[i].pointsParameter, "0") << i;
            EXPECT_NE(run.rowWidgets[i].picture, "") << i;
            EXPECT_FALSE(run.rowWidgets[i].golden) << i;
        }
    }
    EXPECT_EQ(run.rowWidgets[0].position, 1);
    EXPECT_EQ(run.rowWidgets[3].position, 0) << "no trigger beyond the third place";
    ASSERT_EQ(run.barWidthShares.size(), 4u);
    for (float share : run.barWidthShares) EXPECT_NEAR(share, 0.0f, 0.01f) << "no points: an empty bar";
    EXPECT_EQ(run.playerPointsAt250, "250");
    EXPECT_NEAR(run.playerBarShareAt250, 0.5f, 0.01f) << "250 of 500";
    // A prize crate's button: the crate's information with the series after the event's.
    EXPECT_NE(run.screenCrates[0], base::Guid::Empty);
    EXPECT_EQ(run.crateInfoId, run.screenCrates[0].ToString());
    EXPECT_EQ(run.crateInfoSeries, run.eventSeries + 1);
    EXPECT_EQ(run.crateInfoType, static_cast<int32_t>(UICrateInfoPopup::PopupType::Info));

    // Entered: both details, the points against the goal, the countdown to the end.
    EXPECT_TRUE(run.buttonRootShown) << run.afterBack;
    EXPECT_EQ(run.enteredTrigger, "Enrolled");
    EXPECT_TRUE(run.enteredPointsDetail);
    EXPECT_TRUE(run.enteredTimerDetail);
    EXPECT_EQ(run.enteredLabel, "0/500");
    EXPECT_TRUE(run.timerOn);
    EXPECT_TRUE(run.timerToEnd);
    EXPECT_TRUE(run.timerTargetIsTheEnd);

    // The count-up from the points last shown.
    EXPECT_FALSE(run.collectBefore2s);
    EXPECT_EQ(run.labelBefore2s, "0/500") << "nothing counts before the delay";
    EXPECT_TRUE(run.collectAfter2s);
    ASSERT_FALSE(run.countedValues.empty());
    EXPECT_TRUE(std::is_sorted(run.countedValues.begin(), run.countedValues.end()));
    EXPECT_TRUE(std::any_of(run.countedValues.begin(), run.countedValues.end(), [](int64_t v) { return v > 80 && v < 120; }))
        << "the label counts through the values between";
    EXPECT_EQ(run.labelAtEnd, "120/500");
    EXPECT_EQ(run.triggerAfterCount, "Enrolled") << "the state's trigger again at the end";
    EXPECT_EQ(run.storedBeforeHold, 80);
    EXPECT_EQ(run.storedAfterHold, 120);
    EXPECT_EQ(run.screenAfterEnteredPress, "WeeklyRacesScreen");
    EXPECT_TRUE(run.pressShowsTheEvent);

    // The arrival chain's pre-enrolment popup: the event, reported once, the flag saved.
    EXPECT_TRUE(run.chainPopupHasTheEvent);
    EXPECT_EQ(run.firstPopup.preEnrolledReports, 1);
    EXPECT_TRUE(run.flagAfterFirst);
    // Not entered: the date only; the press shows the event in the popup.
    EXPECT_EQ(run.notEnteredTrigger, "NotEnrolled");
    EXPECT_FALSE(run.notEnteredPointsDetail);
    EXPECT_TRUE(run.notEnteredTimerDetail);
    EXPECT_EQ(run.screenUnderPopup, "HomeScreen");
    EXPECT_TRUE(run.popupHasTheEvent);
    EXPECT_EQ(run.pressedPopup.preEnrolledReports, run.firstPopup.preEnrolledReports) << "reported once per player";
    EXPECT_EQ(run.pressedPopup.goalParameter, "500");
    EXPECT_EQ(run.pressedPopup.crateIds, run.screenCrates);
    EXPECT_NE(run.pressedPopup.endDate, base::DateTime());
    EXPECT_EQ(run.preEnrolCrateInfoId, run.screenCrates[0].ToString());
    EXPECT_TRUE(run.popupClosedByContinue);
    EXPECT_TRUE(run.continueAskedForSeries);

    // The countdown's end: the ended event's placeholder prize.
    EXPECT_EQ(run.endPopups, 1) << run.endState;
    EXPECT_TRUE(run.placeholderShown);
    EXPECT_EQ(run.placeholderPosition, -1);
}

}  // namespace
}  // namespace pitlune::client
