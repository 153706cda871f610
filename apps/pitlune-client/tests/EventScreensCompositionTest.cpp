// The sprint races' home button, event screen rows and crate buttons, and pre-enrolment popup in
// the booted program against the fixture backend, on the virtual clock: the button follows the
// player's entry (its trigger, details, timer and the points count-up from the save's points
// last shown), its presses open the event screen or the pre-enrolment popup with the event, the
// event screen draws each row's name, points and bar and opens a prize crate's information, the
// pre-enrolment popup shows the event and reports once per player, and the button's countdown
// to the event's end opens the ended event's placeholder prize.

#include "app/QZEventCode.h"
#include "engine/ui/Png.h"
#include "boot/HeadlessClientScene.h"
#include "app/game/Game.h"
#include "app/game/GameSessionHooks.h"
#include "app/game/ScreenManagerPopups.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "analytics/QuarnAnalytics.h"
#include "backend/rest/QuarnBackend.h"
#include "backend/rest/QuarnSocial.h"
#include "base/DurableFile.h"
#include "backend/sync/SessionState.h"
#include "engine/HeadlessHost.h"
#include "engine/Material.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "features/crates/CrateManager.h"
#include "features/crates/CratesPalette.h"
#include "features/ftue/FTUEManager.h"
#include "features/ftue/module/FirstRunRow.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "testing/backend/FixturePitPassRoutes.h"
#include "ui/extras/UITag.h"
#include "engine/ui/EventSystem.h"
#include "engine/Input.h"
#include "features/home/screen/UIHomeScreen.h"
#include "features/race_events/module/FeatureRaceDetailsPanel.h"
#include "features/race_events/module/FeatureRaceWorldScreen.h"
#include "features/season/module/LeagueScreens.h"
#include "features/season/LeaderboardManager.h"
#include "testing/backend/FixtureLeagueRoutes.h"
#include "features/race_weekends/module/RaceWeekendScreenHooks.h"
#include "features/race_weekends/module/RaceWeekendPlayerRows.h"
#include "features/race_weekends/module/RaceWeekendPopups.h"
#include "features/race_weekends/module/RaceWeekendScoreboardPopup.h"
#include "features/race_weekends/module/RaceWeekendScreens.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/race_weekends/RaceWeekendPlayerData.h"
#include "testing/backend/FixtureRaceWeekends.h"
#include "features/season/module/SeriesSelectScreen.h"
#include "ui/extras/layout/UITracker.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "features/race_events/feature_races/FeatureRaceSetups.h"
#include "features/race_events/feature_races/FeatureRaceTiers.h"
#include "features/race_events/feature_races/FeatureRacesDataManager.h"
#include "features/race_events/module/SprintPreEnrolmentPopup.h"
#include "features/race_events/module/SprintRaceEventScreen.h"
#include "features/race_events/module/SprintRacesHomeButton.h"
#include "features/race_events/module/SprintRewardsPopup.h"
#include "features/race_events/sprint/SprintRacesManagerWrapper.h"
#include "features/season/SeriesList.h"
#include "features/race_events/grand_slam/ChampionsGrandSlamManager.h"
#include "features/store/offers/OffersManager.h"
#include "features/store/store/StoreItem.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "platform/data/ClientFolders.h"
#include "platform/data/DataManagers.h"
#include "platform/data/FeatureFlagsManager.h"
#include "platform/data/KilnRemoteConfig.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureEventRoutes.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/core/UIEnumTable.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/QuarnImage.h"
#include "engine/ui/Sprite.h"
#include "ui/widgets/UIFeedback.h"
#include "wire/core/messages/ChangeContext.h"
#include "wire/core/messages/CrateRecords.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <any>
#include <atomic>
#include <array>
#include <chrono>
#include <ctime>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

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

// A picture of the screen written as a PNG and read back: empty when the pixel at the probe
// (x, y from the bottom left, in screen shares) has the colour, else what went wrong.
std::string EscCapture(kiln::HeadlessHost& host, const std::string& name, float x, float y, kiln::Color colour) {
    host.RunFrames(2, kEscFps);
    const std::filesystem::path png = std::filesystem::temp_directory_path() / ("pitlune-event-screens-" + name + "-" + std::to_string(::getpid()) + ".png");
    std::string error;
    std::optional<kiln::CaptureImage> image;
    if (kiln::WritePng(host.Capture(), png, &error)) image = kiln::ReadPng(png, &error);
    std::filesystem::remove(png);
    if (!image) return "no picture (" + error + ")";
    const kiln::Color32 at = image->At(static_cast<int>(x * static_cast<float>(image->width)), static_cast<int>((1.0f - y) * static_cast<float>(image->height)));
    const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    const bool same = std::abs(at.r - channel(colour.r)) <= 2 && std::abs(at.g - channel(colour.g)) <= 2 && std::abs(at.b - channel(colour.b)) <= 2;
    return same ? std::string() : name + ": another colour at the probe (" + std::to_string(at.r) + "," + std::to_string(at.g) + "," + std::to_string(at.b) + ")";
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

// The virtual seconds the booted game's engine has run, stored after each of its frames; the
// fixture's clock reads them on the server's thread (EscRig::FollowGameClock).
std::atomic<double>& EscGameSeconds() {
    static std::atomic<double> seconds{0.0};
    return seconds;
}

class EscGameClock final : public kiln::EngineExtension {
public:
    explicit EscGameClock(kiln::Engine& engine) : m_engine(engine) {}
    void OnAfterUpdate() override { EscGameSeconds() = m_engine.GetTime().GetRealtimeSinceStartupAsDouble(); }

private:
    kiln::Engine& m_engine;
};

// The booted program with the fixture's sprint races; frames run on the virtual clock, and a
// reply on its way is waited for in real time without moving game time.
class EscRig {
public:
    explicit EscRig(std::string player) : m_player(std::move(player)) {
        backend.SetClaims(nlohmann::json{{"userId", m_player}});
        backend.EnableGameSide();
    }

    // Before the boot: the fixture's clock is the wall clock now plus the game's virtual seconds
    // since the boot, so the server time its replies stamp moves with the frames (however fast
    // they run) and a wait for a moment of server time is a count of frames, not of real time.
    void FollowGameClock() {
        m_followGameClock = true;
        EscGameSeconds() = 0.0;
        const int64_t start = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        backend.SetClock([start] { return start + static_cast<int64_t>(EscGameSeconds().load()); });
    }

    testing::FixtureBackend backend;
    // Set before the boot: the parties as the test wants them (a scripted vendor configuration).
    std::function<void(ClientParties&)> configure;
    const std::string& Player() const { return m_player; }

    int Boot(const std::function<void(kiln::HeadlessHost&)>& play, std::string& text) {
        const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-event-screens");
        ProgramOptions options = boot_rig::BootOptions(data);
        options.client.stepTimeoutSeconds = 300.0;
        ClientPlatform platform(backend.BaseUrl(), options);
        ClientParties parties = platform.Parties(backend.BaseUrl(), backend.CaFile());
        parties.clock = kiln::ClockMode::Virtual;
        if (configure) configure(parties);
        if (m_followGameClock) {
            parties.onEngine = [onEngine = parties.onEngine](kiln::HeadlessHost& host) {
                if (onEngine) onEngine(host);
                host.GetEngine().GetExtension<EscGameClock>();
            };
        }
        parties.playAtFirstScreen = [&play, this](kiln::HeadlessHost& host) {
            m_host = &host;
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

    // Frames until the condition holds, at most that many seconds of game time; while a reply is
    // on its way game time stands (boot_rig::RunUntil), so a loaded machine does not spend the
    // request's limit.
    bool Until(const std::function<bool()>& done, double gameSeconds = 30.0) {
        boot_rig::FrameBudget budget;
        budget.gameSeconds = gameSeconds;
        budget.framesPerSecond = kEscFps;
        return static_cast<bool>(boot_rig::RunUntil(*m_host, done, budget));
    }

private:
    std::string m_player;
    kiln::HeadlessHost* m_host = nullptr;
    bool m_followGameClock = false;
};

struct EscRun {
    bool synced = false, entered = false;
    // A picture of the event screen after the entry: its backdrop at the bottom edge.
    std::string eventScreenCapture = "not taken";
    std::string screenAfterClaim, afterBack;
    // The event screen after the entry.
    std::vector<std::string> rowNames;
    std::vector<SprintParticipantRowShown> rowWidgets;
    std::vector<float> barWidthShares;  // each filled row's bar width over its back's
    float playerBarShareAt250 = -1.0f;
    std::string playerPointsAt250;
    std::array<base::Guid, 3> screenCrates{};
    // Each prize crate button's picture: drawn, and the closed picture of its crate.
    std::array<bool, 3> crateButtonDrawn{}, crateButtonShowsItsCrate{};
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
    bool localAfterContinue = true;  // the matchmaking mode after the continue, an easy match's local mode before it
    // The countdown to the end.
    int32_t endPopups = 0;
    std::string endState;
    bool placeholderShown = false;
    int64_t placeholderPosition = 0;
    std::string placeholderMessage;  // the placeholder's message label as drawn
};

// The program ships no crate art: for one run the crates' palette falls back to one picture of
// its own, which every crate the content does not draw takes.
EscRun PlaySprintButton() {
    // A player id of GUID text: the fixture's sprint rows carry it, so the client finds his row.
    EscRig rig("4c0e2a18-7b3d-4f65-9a21-5e8d7c6b4a01");
    rig.FollowGameClock();
    // Prize steps of crates: a GUID the content does not hold (no icon, but a crate to inform on).
    const std::string stepCrate = "6d1f3b2a-9c8e-4f70-8a5b-3c2d1e0f9a11";
    rig.backend.SetSprintStepCrates({stepCrate, stepCrate, stepCrate});
    EscRun run;
    std::string text;
    std::vector<std::shared_ptr<QuarnScreenData>> crateInfos;
    std::vector<ScreenNames> screensAsked;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            RouterSubscription popups(EventRouter::Global(), EventRouter::Handler2([&crateInfos](EventValue, const EventParameter& p) {
                const auto* array = std::any_cast<EventParameterArray>(&p);
                if (array == nullptr || array->size() < 2) return;
                const auto* name = std::any_cast<PopupNames>(&(*array)[0]);
                const auto data = PayloadRecord<QuarnScreenData>((*array)[1]);
                if (name != nullptr && *name == PopupNames::CrateInfoPopup && data != nullptr) crateInfos.push_back(data);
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
            // Synced while away from home: a sync while home shows would open the pre-enrolment
            // popup at once, and this run asks the arrival chain for it.
            QuarnScreenManager::GoToScreen(ScreenNames::CardsScreen);
            rig.Until([] { return EscScreenNow() == "CardsScreen"; });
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
            run.eventScreenCapture = EscCapture(host, "sprint-event", 0.5f, 0.01f, SprintRaceEventColours::Backdrop);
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
            for (size_t place = 0; place < screen->m_crateButtons.size(); ++place) {
                const auto* image = screen->m_crateButtons[place]->GetGameObject().GetComponent<QuarnImage>();
                const std::shared_ptr<kiln::Sprite> shown = image != nullptr ? image->GetSprite() : nullptr;
                run.crateButtonDrawn[place] = shown != nullptr;
                // The standard crate's closed icon of the crates palette the program installs.
                const auto art = std::dynamic_pointer_cast<SpriteAsset>(
                    CratesPalette::CurrentOrFallback()->CrateClosedIcon(CrateVisualInformation(CrateType::Standard)));
                run.crateButtonShowsItsCrate[place] = art != nullptr && shown != nullptr && shown == art->GetSprite();
            }
            screen->m_crateButtons[0]->onClick.Invoke();
            rig.Frames(0.2);
            if (!crateInfos.empty()) {
                if (const auto* info = dynamic_cast<const CrateInfoPopupData*>(crateInfos.back().get())) {
                    run.crateInfoId = info->CrateID;
                    run.crateInfoSeries = info->SeriesOverride;
                    run.crateInfoType = static_cast<int32_t>(info->PopupType);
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
                if (const auto* info = dynamic_cast<const CrateInfoPopupData*>(crateInfos.back().get())) run.preEnrolCrateInfoId = info->CrateID;
            }
            Game::ScreenManager()->ClosePopup(PopupNames::CrateInfoPopup);
            rig.Frames(0.2);
            screensAsked.clear();
            // An easy match left matchmaking on local races, which enter nothing in the event.
            auto* matchMaking = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
            if (matchMaking != nullptr) matchMaking->SwitchMode(QZSimulation::MatchMakingManager::Mode::Local);
            pressed->m_continueButton->onClick.Invoke();
            rig.Frames(0.5);
            run.localAfterContinue = matchMaking == nullptr || matchMaking->IsLocalMatch;
            run.popupClosedByContinue = EscPopupShown<UISprintRacePreEnrolmentPopup>(PopupNames::WeeklyRacesEnrollPopup) == nullptr;
            run.continueAskedForSeries =
                std::find(screensAsked.begin(), screensAsked.end(), ScreenNames::SeriesScreen) != screensAsked.end();

            // The event ends 3 s from now: the button's countdown opens the placeholder prize. The
            // game's server clock runs on the virtual one and the fixture's replies stamp the same
            // (FollowGameClock): a sync's reply sets it first, then frames run to the end.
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
            rig.Until([] { return EscPopupShown<UISprintRaceRewardsPopup>(PopupNames::WeeklyRacesRewardPopup) != nullptr; }, 15.0);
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
                run.placeholderMessage = placeholder->m_messageLabel != nullptr ? placeholder->m_messageLabel->GetText() : "";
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
    EXPECT_EQ(run.eventScreenCapture, "");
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
    // The crates' buttons carry the crates' closed pictures (the fixture's crate is not in the
    // content: the standard crate's of the program's crates palette), not the template's flat panel.
    for (size_t place = 0; place < 3; ++place) {
        EXPECT_TRUE(run.crateButtonDrawn[place]) << place;
        EXPECT_TRUE(run.crateButtonShowsItsCrate[place]) << place;
    }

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
    EXPECT_FALSE(run.localAfterContinue) << "the continue goes on to remote matches, which enter the event";

    // The countdown's end: the ended event's placeholder prize.
    EXPECT_EQ(run.endPopups, 1) << run.endState;
    EXPECT_TRUE(run.placeholderShown);
    EXPECT_EQ(run.placeholderPosition, -1);
    EXPECT_EQ(run.placeholderMessage, "The event has ended") << "the placeholder's own text, no position";
}


// ---- the series screen -------------------------------------------------------------------------

UISeriesSelectScreen* EscSeriesScreen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr ? dynamic_cast<UISeriesSelectScreen*>(screens->GetScreen(ScreenNames::SeriesScreen)) : nullptr;
}

UISeriesItem* EscSeriesPanel(int32_t series) {
    UISeriesSelectScreen* screen = EscSeriesScreen();
    if (screen == nullptr) return nullptr;
    for (UISeriesItem* panel : screen->Panels()) {
        if (panel->Shown().series == series) return panel;
    }
    return nullptr;
}

// A tap's path from the screen's root object down to the object.
std::string EscTapPath(kiln::GameObject& object) {
    std::string path = object.GetName();
    for (kiln::Transform* parent = object.GetTransform().GetParent(); parent != nullptr; parent = parent->GetParent()) {
        kiln::GameObject& above = parent->GetGameObject();
        path = above.GetName() + "/" + path;
        if (const auto* screen = above.GetComponent<QuarnScreenBase>()) {
            // The screen's instance is tapped by its screen's name.
            path = std::string(UIEnumName(screen->ScreenName())) + path.substr(above.GetName().size());
            break;
        }
    }
    return path;
}

void EscFillCrateSlots(int count) {
    auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager());
    if (crates == nullptr || crates->Crates().empty()) return;
    std::vector<std::shared_ptr<CrateRecordDTO>> records;
    for (int slot = 0; slot < count; ++slot) {
        auto record = std::make_shared<CrateRecordDTO>();
        record->id = "series-slot-crate-" + std::to_string(slot);
        record->crateId = crates->Crates().front()->GUID();
        record->slotIndex = slot;
        records.push_back(record);
    }
    crates->SetRecordsFromServer(records);
}

// What a panel showed at one moment.
struct EscPanelAt {
    bool found = false, interactable = false, buttonInteractable = false;
    int32_t unlockTriggers = 0;
};

EscPanelAt EscPanelNow(int32_t series) {
    EscPanelAt at;
    if (UISeriesItem* panel = EscSeriesPanel(series)) {
        at.found = true;
        at.interactable = panel->Shown().interactable;
        at.buttonInteractable = panel->m_button != nullptr && panel->m_button->GetInteractable();
        at.unlockTriggers = panel->Shown().unlockTriggers;
    }
    return at;
}

struct EscSeriesRun {
    // A picture of the screen at its showing: the backdrop below the scroller, the back button.
    std::string backdropCapture = "not taken", backButtonCapture = "not taken";
    int32_t highestBefore = -1, lastSeenBefore = -1;
    std::string tapError, taps;
    std::string screenAfterDuel;
    bool gameModeFromTheModes = false;
    std::vector<int32_t> cells;  // full-list indexes, in item order
    std::vector<int32_t> cellPanels;  // the series each spawned cell's panel shows (-1: none)
    size_t gatheredAnimators = 0;
    size_t trackersInScroller = 0;  // panels whose visibility tracker shows within the scroller's rect
    std::vector<std::string> numbers;
    std::optional<int32_t> snapped;
    std::vector<int32_t> scrolledBeforeOneSecond, scrolled;
    float panelFromViewCentre = 1e9f, roomInView = 0.0f;
    std::vector<float> carsFromViewCentre, panelsFromViewCentre;
    EscPanelAt newAtShowing, newAt900ms, newAt1100ms, belowAt1100ms, aboveAt1100ms;
    std::vector<int32_t> routedAt900ms, routedAt1100ms, heardUnlocked;
    int32_t seenAt2400ms = -1, seenAt2700ms = -1, lastSeenAfter = -1;
    SeriesUnlockFollowUps followUpsAt2400ms, followUpsAt2700ms;
    std::string newestOffer;
    bool offerPopupAsked = false;
    std::vector<PopupNames> popupsAfterUnlock;
    // The second showing: highest 4, seen 4.
    std::optional<int32_t> snappedAgain;
    std::vector<int32_t> scrolledAgain;
    EscPanelAt newAgain, aboveAgain;
    bool gameModeFromHome = true;
    int32_t slotResetsFirst = -1, slotResetsAgain = -1;
    // The panels' extras on the second showing: the recommended team score with its flag on,
    // the sprint banner's absence without sprint races, and the focused panel's track preview.
    bool scoreShownFirst = true, scoreShownAgain = false;
    std::string elevenScore;
    std::vector<std::string> fourTracks;
    std::vector<size_t> fourStrongStats;
    size_t fourPreviewTracks = 0;
    TrackPreviewCardShown fourShown;
    std::string fourIncoming, fourShownAfterCycle;
    int32_t flagAfterCycle = -1;
    std::vector<int32_t> flagsOnAfterCycle;  // the flags whose "IsFlagActive" is on
    std::string shownStrongStatA;            // the shown card's strong stats display, its first stat
    bool fourAnimates = false, fiveAnimatesBefore = true, fourAnimatesAfterScroll = true, fiveAnimates = false;
    // The gates.
    std::string entryFee;
    int32_t wager = -1;
    int32_t crateNotices = -1, miniStoresAfterNotice = -1, matchmakingsAfterNotice = -1;
    bool noticeOpen = false, noticeYes = false;
    bool miniStoreAsked = false;
    std::string screenAfterMiniStore;
    int32_t matchmakings = -1, miniStores = -1, tooQuick = -1;
    int32_t selected = -1, currentSeries = -1;
    bool matchmakingAsked = false;
    std::vector<HapticFeedbackType> haptics;
    int32_t matchmakingsAfterTooQuick = -1;
};

// Four tracks the simulation data ships, in content order.
const std::vector<std::string>& EscShippedTracks() {
    static const std::vector<std::string> tracks{"9904b912-613f-4009-8d19-a506d02c8594", "dde50d08-0afe-9422-99ee-2e200ecf2191",
                                                 "0bed1df1-73a0-4234-8118-aafbc343bfe6", "3de4de68-210d-4893-ba72-0d4606caa787"};
    return tracks;
}

// The sample content with series 4's tracks the shipped ones (the sample names none it knows).
std::string EscContentWithSeriesFourTracks() {
    auto content = nlohmann::ordered_json::parse(testing::FixtureBackend::SampleReply("content_latest.json"), nullptr, false);
    if (!content.is_object() || !content.contains("series") || !content["series"].is_array()) return {};
    for (auto& series : content["series"]) {
        if (series.is_object() && series.value("index", -1) == 4) series["trackIds"] = EscShippedTracks();
    }
    return content.dump();
}

EscSeriesRun PlaySeriesScreen() {
    const boot_rig::ProgramRows programRows;  // the simulation data row: the series' tracks
    EscRig rig("series-screen-player");
    testing::ScriptedReply contentReply;
    contentReply.body = EscContentWithSeriesFourTracks();
    rig.backend.ScriptTimes("api/content/latest_v2", 3, contentReply);
    EscSeriesRun run;
    std::string text;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            std::vector<ScreenNames> screensAsked;
            std::vector<PopupNames> popupsAsked;
            RouterSubscription heard(EventRouter::Global(), EventRouter::Handler2([&](EventValue code, const EventParameter& p) {
                if (code == EventValue(QuarnUIEventCode::GoToScreen)) {
                    if (const auto* name = std::any_cast<ScreenNames>(&p)) screensAsked.push_back(*name);
                } else if (code == EventValue(QuarnUIEventCode::OpenPopup)) {
                    if (const auto* name = std::any_cast<PopupNames>(&p)) popupsAsked.push_back(*name);
                    const auto* array = std::any_cast<EventParameterArray>(&p);
                    if (array != nullptr && !array->empty()) {
                        if (const auto* name = std::any_cast<PopupNames>(&(*array)[0])) popupsAsked.push_back(*name);
                    }
                } else if (code == EventValue(QuarnUIEventCode::HapticFeedback)) {
                    if (const auto* type = std::any_cast<HapticFeedbackType>(&p)) run.haptics.push_back(*type);
                } else if (code == EventValue(QZEventCode::SeriesUnlocked)) {
                    if (const auto* series = std::any_cast<int32_t>(&p)) run.heardUnlocked.push_back(*series);
                }
            }), std::vector<EventValue>{QuarnUIEventCode::GoToScreen, QuarnUIEventCode::OpenPopup,
                                        QuarnUIEventCode::HapticFeedback, QZEventCode::SeriesUnlocked});
            boot_rig::RunFor(host, 2.0);
            Game::ScreenManager()->CloseAllPopups();
            Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
            ISyncManager* sync = Game::SyncManager();
            if (save == nullptr || sync == nullptr) return;
            const auto syncWith = [&](int32_t series) {
                rig.backend.SetProfileValue(rig.Player(), "currentSeries", series);
                sync->SyncServer();
                boot_rig::RunUntil(host, [sync] { return sync->IsReady(); });
            };
            // Series 3 reached and its unlock seen; then series 4 reached at the fixture.
            syncWith(3);
            save->SetSeenNewSeries();
            syncWith(4);
            run.highestBefore = save->GetCurrentSeries();
            run.lastSeenBefore = save->GetLastSeenHighestSeries();

            // Home's race button, then the game modes' duel: the series screen.
            std::string error;
            std::ostringstream taps;
            const auto script = HeadlessClientScene::ParseTaps(
                "HomeScreen HomeScreen/RaceButton\nGameModeScreen GameModeScreen/Canvas/DuelButton", error);
            if (script) error = HeadlessClientScene::PlayTaps(host, *script, kEscFps, 10.0, taps);
            run.tapError = error;
            run.taps = taps.str();
            boot_rig::RunUntil(host, [] { return EscScreenNow() == "SeriesScreen"; });
            run.screenAfterDuel = EscScreenNow();
            UISeriesSelectScreen* screen = EscSeriesScreen();
            if (screen == nullptr) return;
            // The frame of the showing: the new series' panel locked, the snap not made yet.
            run.gameModeFromTheModes = screen->Shown().gameMode;
            run.newAtShowing = EscPanelNow(4);
            for (const SeriesItemData& cell : screen->Shown().cells) run.cells.push_back(cell.Index);
            for (UISeriesItem* panel : screen->Panels()) run.numbers.push_back(panel->Shown().number);
            // The scroller's cells: each shows the series panel of its record, in order.
            for (SeriesItemEnsemble* cell : screen->Ensembles()) {
                const UISeriesItem* panel = cell->ShownSeriesItem();
                run.cellPanels.push_back(panel != nullptr && cell->ShownUpcomingSeriesItem() == nullptr &&
                                                 panel->GetGameObject().GetParent() == &cell->GetGameObject()
                                             ? panel->Shown().series
                                             : -1);
            }
            run.gatheredAnimators = screen->PanelAnimators().size();
            for (UISeriesItem* panel : screen->Panels())
                if (panel->m_uiTracker != nullptr && screen->m_scrollerRectTransform != nullptr &&
                    panel->m_uiTracker->m_visibilityRect.Get() == screen->m_scrollerRectTransform)
                    ++run.trackersInScroller;
            // One second of real time after the scroll: the unlock is routed at the end of its frame.
            const double start = host.GetEngine().GetTime().GetUnscaledTimeAsDouble();
            const auto runTo = [&](double seconds) {
                boot_rig::RunUntil(host, [&] { return host.GetEngine().GetTime().GetUnscaledTimeAsDouble() - start >= seconds; });
            };
            runTo(0.9);
            run.snapped = screen->Shown().snappedItem;
            run.scrolledBeforeOneSecond = screen->Shown().scrolledToItems;
            run.newAt900ms = EscPanelNow(4);
            run.routedAt900ms = screen->Shown().unlocksRouted;
            runTo(1.1);
            run.newAt1100ms = EscPanelNow(4);
            run.belowAt1100ms = EscPanelNow(3);
            run.aboveAt1100ms = EscPanelNow(5);
            run.routedAt1100ms = screen->Shown().unlocksRouted;
            run.scrolled = screen->Shown().scrolledToItems;
            // Where the new series' panel stands in the scroller's view (its centre from the view's).
            if (UISeriesItem* panel = EscSeriesPanel(4); panel != nullptr && screen->m_scrollRect != nullptr) {
                kiln::ScrollRect* view = screen->m_scrollRect->KilnScrollRect();
                run.panelFromViewCentre = panel->GetTransform().GetPosition().x - view->GetTransform().GetPosition().x;
                run.roomInView = (view->GetViewRect().GetRect().width - panel->RectTransform().GetRect().width) / 2.0f;
                // Every panel's car stands at the middle of the screen, however far its panel has scrolled.
                for (UISeriesItem* each : screen->Panels()) {
                    if (each->m_car == nullptr) continue;
                    run.carsFromViewCentre.push_back(each->m_car->GetTransform().GetPosition().x - view->GetTransform().GetPosition().x);
                    run.panelsFromViewCentre.push_back(each->GetTransform().GetPosition().x - view->GetTransform().GetPosition().x);
                }
            }
            // 1.5 s of game time after the unlock: the series is marked seen.
            runTo(2.4);
            run.seenAt2400ms = screen->Shown().seenMarked;
            run.followUpsAt2400ms = screen->Shown().followUps;
            run.backdropCapture = EscCapture(host, "series-backdrop", 0.5f, 0.05f, SeriesSelectColours::Backdrop);
            run.backButtonCapture = EscCapture(host, "series-back", 0.09f, 0.935f, SeriesSelectColours::Button);
            if (const auto* offers = dynamic_cast<const store::OffersManager*>(Game::OffersManager())) run.newestOffer = offers->GetNewestOfferID();
            popupsAsked.clear();
            runTo(2.7);
            run.seenAt2700ms = screen->Shown().seenMarked;
            run.followUpsAt2700ms = screen->Shown().followUps;
            run.offerPopupAsked = std::find(popupsAsked.begin(), popupsAsked.end(), PopupNames::NewSpecialOfferPopup) != popupsAsked.end();
            run.popupsAfterUnlock = popupsAsked;
            // What the follow-ups opened is closed before the next taps.
            Game::ScreenManager()->CloseAllPopups();
            run.lastSeenAfter = save->GetLastSeenHighestSeries();

            // Home and straight back: highest 4, seen 4; a loadout slot fewer this session than the
            // save counts, and the recommended team score's flag on.
            run.slotResetsFirst = screen->Shown().loadoutSlotResets;
            if (UISeriesItem* eleven = EscSeriesPanel(11)) run.scoreShownFirst = eleven->Shown().recommendedTeamScoreShown;
            screen->GoHome();
            boot_rig::RunUntil(host, [] { return EscScreenNow() == "HomeScreen"; });
            SessionState* slots = Game::BackendSessionState();
            const int32_t savedSlots = save->m_numLoadoutSlotsUnlocked;
            if (slots != nullptr) save->m_numLoadoutSlotsUnlocked = slots->LoadoutSlotsUnlocked + 1;
            if (auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager())) {
                flags->Debug_SetFeatureFlagValue(FeatureFlagKey::RecommendedTeamScoreEnabled, true);
            }
            QuarnScreenManager::GoToScreen(ScreenNames::SeriesScreen);
            boot_rig::RunUntil(host, [] { return EscScreenNow() == "SeriesScreen"; });
            boot_rig::RunFor(host, 1.5);
            save->m_numLoadoutSlotsUnlocked = savedSlots;
            run.slotResetsAgain = screen->Shown().loadoutSlotResets;
            if (UISeriesItem* eleven = EscSeriesPanel(11)) {
                run.scoreShownAgain = eleven->Shown().recommendedTeamScoreShown;
                run.elevenScore = eleven->Shown().recommendedTeamScore;
            }
            // The track previews: series 4's panel, the focused one, cycles through content's
            // tracks; scrolled to series 5, that one animates instead.
            UISeriesItem* fourPanel = EscSeriesPanel(4);
            UISeriesItem* fivePanel = EscSeriesPanel(5);
            const Series* fourSeries = GameSeriesList() != nullptr ? &GameSeriesList()->AllSeries().at(4) : nullptr;
            if (fourPanel != nullptr && fivePanel != nullptr && fourPanel->m_trackPreview != nullptr && fivePanel->m_trackPreview != nullptr &&
                fourSeries != nullptr && fourSeries->m_trackDatas) {
                for (const Series::Track& track : *fourSeries->m_trackDatas) {
                    run.fourTracks.push_back(track.Id);
                    run.fourStrongStats.push_back(track.StrongStats.size());
                }
                run.fourAnimates = fourPanel->m_trackPreview->CanAnimate();
                run.fiveAnimatesBefore = fivePanel->m_trackPreview->CanAnimate();
                run.fourPreviewTracks = fourPanel->m_trackPreview->TrackCount();
                UISeriesItemTrackPreviewElement* card = fourPanel->m_trackPreview->m_trackPreviewElement;
                if (card != nullptr) run.fourShown = card->Shown();
                if (fourPanel->m_trackPreview->m_transitioningTrackPreviewElement != nullptr) {
                    run.fourIncoming = fourPanel->m_trackPreview->m_transitioningTrackPreviewElement->Shown().trackId;
                }
                // One period of the template's stand-in clip later, the second track shows.
                boot_rig::RunFor(host, fourPanel->m_trackPreview->m_cycleSeconds + 0.2);
                if (card != nullptr) run.fourShownAfterCycle = card->Shown().trackId;
                run.flagAfterCycle = fourPanel->m_trackPreview->SelectedFlag();
                const auto& flags = fourPanel->m_trackPreview->m_countryFlags;
                for (size_t i = 0; i < flags.size(); ++i) {
                    if (flags[i] != nullptr && flags[i]->IsSelected()) run.flagsOnAfterCycle.push_back(static_cast<int32_t>(i));
                }
                if (card != nullptr && card->m_strongStatsDisplay != nullptr) run.shownStrongStatA = card->m_strongStatsDisplay->StatA();
                screen->m_scrollRect->SnapToIndex(5, ScrollSnapAlignment::SnapToTop);
                boot_rig::RunFor(host, 0.3);
                run.fourAnimatesAfterScroll = fourPanel->m_trackPreview->CanAnimate();
                run.fiveAnimates = fivePanel->m_trackPreview->CanAnimate();
                screen->m_scrollRect->SnapToIndex(4, ScrollSnapAlignment::SnapToTop);
                boot_rig::RunFor(host, 0.3);
            }
            run.gameModeFromHome = screen->Shown().gameMode;
            run.snappedAgain = screen->Shown().snappedItem;
            run.scrolledAgain = screen->Shown().scrolledToItems;
            run.newAgain = EscPanelNow(4);
            run.aboveAgain = EscPanelNow(5);

            // The gates: every crate slot taken, then too few coins, then both met.
            SeriesList* list = GameSeriesList();
            const Series* four = list != nullptr ? &list->AllSeries().at(4) : nullptr;
            UISeriesItem* panel = EscSeriesPanel(4);
            SessionState* session = Game::BackendSessionState();
            if (four == nullptr || panel == nullptr || session == nullptr || panel->m_button == nullptr) return;
            run.wager = four->Wager;
            run.entryFee = panel->Shown().entryFee;
            const auto setCoins = [&](int64_t coins) {
                rig.backend.SetProfileValue(rig.Player(), "softCurrency", coins);
                session->UpdateSoftCurrency(coins, ChangeContext::Builder().WithCurrencyDecreaseReason("test").Build());
            };
            const auto tapPanel = [&] {
                std::string tapError;
                std::ostringstream out;
                const auto tap = HeadlessClientScene::ParseTaps("SeriesScreen " + EscTapPath(panel->m_button->GetGameObject()), tapError);
                if (tap) tapError = HeadlessClientScene::PlayTaps(host, *tap, kEscFps, 5.0, out);
                run.tapError += tapError;
                run.taps += out.str();
                boot_rig::RunFor(host, 0.3);
            };
            setCoins(four->Wager - 1);
            EscFillCrateSlots(CrateManager::k_numberOfSlots);
            popupsAsked.clear();
            screensAsked.clear();
            tapPanel();
            run.crateNotices = screen->Shown().crateSlotsFullNotices;
            run.noticeOpen = Game::ScreenManager()->IsPopupOpen(PopupNames::YesNoPopup);
            run.miniStoresAfterNotice = screen->Shown().miniStores;
            run.matchmakingsAfterNotice = screen->Shown().matchmakings;
            // The player's yes on the notice.
            run.noticeYes = boot_rig::TapNotice(host);
            boot_rig::RunFor(host, 0.3);
            run.miniStoreAsked = std::find(popupsAsked.begin(), popupsAsked.end(), PopupNames::MiniStorePopupCoins) != popupsAsked.end();
            run.screenAfterMiniStore = EscScreenNow();
            Game::ScreenManager()->CloseAllPopups();
            boot_rig::RunFor(host, 0.3);

            EscFillCrateSlots(CrateManager::k_numberOfSlots - 1);
            setCoins(four->Wager);
            run.haptics.clear();
            tapPanel();
            run.matchmakings = screen->Shown().matchmakings;
            run.miniStores = screen->Shown().miniStores;
            run.selected = screen->Shown().lastSelectedSeries;
            run.currentSeries = list->CurrentSeriesIndex();
            run.matchmakingAsked = std::find(screensAsked.begin(), screensAsked.end(), ScreenNames::MatchmakingScreen) != screensAsked.end();
            // A second choice while that search is on its way only logs.
            screen->Select(4);
            run.tooQuick = screen->Shown().tooQuick;
            run.matchmakingsAfterTooQuick = screen->Shown().matchmakings;
        },
        text);
    EXPECT_EQ(exitCode, 0) << text;
    return run;
}

// The program as it ships, a player who has seen series 3 and reached series 4 at the fixture:
// home's race button and the game modes' duel open the series screen, which shows one panel per
// listed series, snaps to the start, scrolls to series 4 and, one second of real time later,
// unlocks its panel alone; 1.5 s of game time after that the series is seen. Shown again it
// snaps to series 4, unlocked, with series 5 locked. Choosing series 4 passes the gates in order:
// full crate slots ask first and their yes goes on to the fee, too few coins open the mini store
// and leave the screen, and with both met matchmaking opens; a second choice then is too quick.
TEST(ProgramSeriesScreen, ReachedFromHomeItUnlocksSeriesFourOnTheFrameAndWalksTheGatesInOrder) {
    const EscSeriesRun run = PlaySeriesScreen();
    ASSERT_EQ(run.highestBefore, 4);
    ASSERT_EQ(run.lastSeenBefore, 3);
    EXPECT_EQ(run.tapError, "") << run.taps;
    ASSERT_EQ(run.screenAfterDuel, "SeriesScreen") << run.taps;
    EXPECT_EQ(run.backdropCapture, "");
    EXPECT_EQ(run.backButtonCapture, "");
    EXPECT_TRUE(run.gameModeFromTheModes);
    EXPECT_EQ(run.cells, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(run.cellPanels, run.cells) << "one cell per listed series, its series panel below it";
    EXPECT_EQ(run.gatheredAnimators, run.cells.size()) << "every shown panel's animator takes the transitions";
    EXPECT_EQ(run.trackersInScroller, run.numbers.size()) << "every series panel's tracker shows within the scroller";
    ASSERT_EQ(run.numbers.size(), 12u);
    EXPECT_EQ(run.numbers[4], "5");

    // The unlock on the frame.
    EXPECT_TRUE(run.newAtShowing.found);
    EXPECT_FALSE(run.newAtShowing.buttonInteractable) << "the new series stays locked until its unlock";
    EXPECT_EQ(run.snapped, std::optional<int32_t>(0));
    EXPECT_EQ(run.scrolledBeforeOneSecond, std::vector<int32_t>{4});
    EXPECT_FALSE(run.newAt900ms.buttonInteractable);
    EXPECT_TRUE(run.routedAt900ms.empty());
    EXPECT_EQ(run.routedAt1100ms, std::vector<int32_t>{4});
    EXPECT_EQ(run.heardUnlocked, std::vector<int32_t>{4});
    EXPECT_TRUE(run.newAt1100ms.buttonInteractable);
    EXPECT_EQ(run.newAt1100ms.unlockTriggers, 1);
    EXPECT_TRUE(run.belowAt1100ms.buttonInteractable);
    EXPECT_EQ(run.belowAt1100ms.unlockTriggers, 0);
    EXPECT_FALSE(run.aboveAt1100ms.buttonInteractable);
    EXPECT_EQ(run.scrolled, std::vector<int32_t>{4});
    EXPECT_LE(std::fabs(run.panelFromViewCentre), run.roomInView + 1.0f) << "series 4's panel is in view";
    ASSERT_EQ(run.carsFromViewCentre.size(), 12u);
    for (size_t i = 0; i < run.carsFromViewCentre.size(); ++i) {
        EXPECT_LE(std::fabs(run.carsFromViewCentre[i]), 1.0f) << "series " << i << "'s car, its panel " << run.panelsFromViewCentre[i] << " off";
    }
    EXPECT_GT(std::fabs(run.panelsFromViewCentre.front()), 400.0f) << "series 0's panel has scrolled away under its car";
    EXPECT_EQ(run.seenAt2400ms, 0);
    EXPECT_EQ(run.seenAt2700ms, 1);
    EXPECT_EQ(run.lastSeenAfter, 4);
    // The follow-ups run with the seen mark, once.
    EXPECT_EQ(run.followUpsAt2400ms.ratingArmed + run.followUpsAt2400ms.tutorialTriggers + run.followUpsAt2400ms.progressReports, 0);
    EXPECT_EQ(run.followUpsAt2700ms.ratingArmed, 1);
    EXPECT_EQ(run.followUpsAt2700ms.tutorialTriggers, 1);
    EXPECT_EQ(run.followUpsAt2700ms.progressReports, 1);
    if (run.newestOffer.empty()) {
        EXPECT_TRUE(run.followUpsAt2700ms.offerPopups.empty());
        EXPECT_FALSE(run.offerPopupAsked);
    } else {
        EXPECT_EQ(run.followUpsAt2700ms.offerPopups, std::vector<std::string>{run.newestOffer});
        EXPECT_TRUE(run.offerPopupAsked);
    }

    // Shown again: the highest series, no unlock.
    EXPECT_FALSE(run.gameModeFromHome);
    EXPECT_EQ(run.snappedAgain, std::optional<int32_t>(4));
    EXPECT_EQ(run.scrolledAgain, std::vector<int32_t>{4}) << "no second scroll";
    EXPECT_TRUE(run.newAgain.buttonInteractable);
    EXPECT_EQ(run.newAgain.unlockTriggers, 0);
    EXPECT_TRUE(run.aboveAgain.found);
    EXPECT_FALSE(run.aboveAgain.buttonInteractable);
    EXPECT_EQ(run.slotResetsFirst, 0);
    EXPECT_EQ(run.slotResetsAgain, 1) << "fewer slots this session: back to the first";
    EXPECT_FALSE(run.scoreShownFirst);
    EXPECT_TRUE(run.scoreShownAgain);
    EXPECT_EQ(run.elevenScore, "1450 - 1799");
    // The track previews: content's tracks for series 4, each with its two strong stats from the
    // simulation data; the focused panel's preview shows the first with its laps, temperatures and
    // rain, the second coming in, and cycles; scrolled on, the next panel's animates instead.
    EXPECT_EQ(run.fourTracks, EscShippedTracks());
    EXPECT_EQ(run.fourStrongStats, std::vector<size_t>(EscShippedTracks().size(), 2u));
    EXPECT_EQ(run.fourPreviewTracks, EscShippedTracks().size());
    EXPECT_TRUE(run.fourAnimates);
    EXPECT_FALSE(run.fiveAnimatesBefore);
    EXPECT_EQ(run.fourShown.trackId, EscShippedTracks()[0]);
    EXPECT_FALSE(run.fourShown.trackName.empty());
    EXPECT_FALSE(run.fourShown.laps.empty());
    EXPECT_NE(run.fourShown.temperature.find('-'), std::string::npos) << run.fourShown.temperature;
    EXPECT_FALSE(run.fourShown.rainChance.empty());
    EXPECT_FALSE(run.fourShown.strongStatA.empty());
    EXPECT_TRUE(run.fourShown.strongStatsVisible);
    EXPECT_EQ(run.fourIncoming, EscShippedTracks()[1]);
    EXPECT_EQ(run.fourShownAfterCycle, EscShippedTracks()[1]);
    EXPECT_EQ(run.flagAfterCycle, 1);
    EXPECT_EQ(run.flagsOnAfterCycle, std::vector<int32_t>{1});
    EXPECT_FALSE(run.shownStrongStatA.empty());
    EXPECT_FALSE(run.fourAnimatesAfterScroll);
    EXPECT_TRUE(run.fiveAnimates);

    // The gates in order.
    ASSERT_GT(run.wager, 0);
    EXPECT_NE(run.entryFee.find(store::FormatN0(run.wager)), std::string::npos) << run.entryFee;
    EXPECT_EQ(run.crateNotices, 1);
    EXPECT_TRUE(run.noticeOpen);
    EXPECT_EQ(run.miniStoresAfterNotice, 0) << "the fee waits for the notice's yes";
    EXPECT_EQ(run.matchmakingsAfterNotice, 0);
    EXPECT_TRUE(run.noticeYes);
    EXPECT_TRUE(run.miniStoreAsked);
    EXPECT_EQ(run.screenAfterMiniStore, "SeriesScreen");
    EXPECT_EQ(run.miniStores, 1);
    EXPECT_EQ(run.matchmakings, 1);
    EXPECT_EQ(run.selected, 4);
    EXPECT_EQ(run.currentSeries, 4);
    EXPECT_TRUE(run.matchmakingAsked);
    EXPECT_EQ(run.haptics, std::vector<HapticFeedbackType>{HapticFeedbackType::ImpactLight});
    EXPECT_EQ(run.tooQuick, 1);
    EXPECT_EQ(run.matchmakingsAfterTooQuick, 1);
}


// ---- the announced series' panel: the grand slam --------------------------------------------------

// The engine vendor's configuration service as the test scripts it: every fetch answers at once
// with the configuration text of the moment.
class EscVendorConfig final : public IKilnServices {
public:
    void Initialize(Done done) override { done(""); }
    bool IsSignedIn() const override { return true; }
    void SignInAnonymously(Done done) override { done(""); }
    void SetCustomUserId(const std::string&) override {}
    void SetEnvironmentId(const std::string&) override {}
    void FetchConfigs(const std::map<std::string, int32_t>&, Done requested) override {
        ++fetches;
        requested("");
        FetchCompleted.Invoke("Remote");
    }
    std::string AppConfigJson() const override { return config; }

    std::string config = "{}";
    int fetches = 0;
};

// Keeps the fixture's clock on the game's server clock, read by the fixture's thread: each reply
// is stamped with the time the game already holds, so no reply moves a grand slam boundary.
class EscServerClockMirror final : public kiln::EngineExtension {
public:
    explicit EscServerClockMirror(kiln::Engine&) {}
    void OnAfterUpdate() override { now.store(Game::ServerTime().ToUnixTimeSeconds()); }
    static inline std::atomic<int64_t> now{0};
};

struct EscGrandSlamAt {
    ChampionsGrandSlamState managerState = ChampionsGrandSlamState::ComingSoon;
    UpcomingSeriesShown shown;
    bool containerActive = false, comingSoonRootActive = false, leaderboardActive = false, waitingActive = false;
};

struct EscGrandSlamRun {
    bool enabled = false;
    std::vector<int32_t> cells;
    bool announcedFound = false;
    std::string announcedName;
    // Each state as the panel first showed it, and the game time that took past the boundary.
    std::vector<EscGrandSlamAt> states;
    std::vector<double> lateBy;  // seconds of server time past each boundary when the panel showed it
    std::vector<int32_t> fetchesAt;    // the poll's fetches at 1 s, 5 s and 9 s of waiting for results
    int vendorFetchesBeforeResults = 0;
    EscGrandSlamAt afterResults;
    int32_t fetchesAfterResults = -1, fetchesLater = -1;
    bool stoppedWhenLeft = false;
    int32_t fetchesAfterLeaving = -1, fetchesWhileAway = -1;
};

EscGrandSlamAt EscGrandSlamNow(UIUpcomingSeriesItem* panel) {
    EscGrandSlamAt at;
    if (const ChampionsGrandSlamManager* grandSlam = dynamic_cast<ChampionsGrandSlamManager*>(Game::ChampionsGrandSlamManager())) {
        at.managerState = grandSlam->GetCurrentState();
    }
    if (panel == nullptr) return at;
    at.shown = panel->Shown();
    at.containerActive = panel->m_mainStatesContainer != nullptr && panel->m_mainStatesContainer->IsActiveSelf();
    at.comingSoonRootActive = panel->m_comingSoonStateRoot != nullptr && panel->m_comingSoonStateRoot->IsActiveSelf();
    at.leaderboardActive = panel->m_eventLeaderboardRoot != nullptr && panel->m_eventLeaderboardRoot->IsActiveSelf();
    at.waitingActive = panel->m_waitingForResultsRoot != nullptr && panel->m_waitingForResultsRoot->IsActiveSelf();
    return at;
}

EscGrandSlamRun PlayGrandSlamPanel() {
    EscRig rig("grand-slam-player");
    auto vendor = std::make_shared<EscVendorConfig>();
    const std::string requirements = R"("CGSRequirements":{"NumMaxLevelDrivers":2,"NumMaxLevelComponents":3,"NumMaxLevelLegendaryDrivers":1,"NumTeamFlags":40})";
    vendor->config = std::string(R"({"CGSEnabled":true,"CGSHaveResultsBeenSet":false,"CGSPollingInterval":4,)") + requirements + "}";
    rig.configure = [vendor](ClientParties& parties) {
        parties.onEngine = [](kiln::HeadlessHost& host) { host.GetEngine().GetExtension<EscServerClockMirror>(); };
        auto manager = parties.data != nullptr ? std::dynamic_pointer_cast<RemoteConfigManager>(parties.data->RemoteConfig()) : nullptr;
        if (manager != nullptr) manager->SetImpl(std::make_shared<KilnRemoteConfig>(vendor, KilnRemoteConfigSettings{}));
    };
    rig.backend.SetClock([] { return EscServerClockMirror::now.load(); });
    EscGrandSlamRun run;
    std::string text;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            boot_rig::RunFor(host, 2.0);
            Game::ScreenManager()->CloseAllPopups();
            auto* grandSlam = dynamic_cast<ChampionsGrandSlamManager*>(Game::ChampionsGrandSlamManager());
            ISyncManager* sync = Game::SyncManager();
            if (grandSlam == nullptr || sync == nullptr) return;
            run.enabled = grandSlam->IsEnabled;
            // The boundaries come with the sync's configuration, 20, 30, 40 and 50 s ahead.
            const int64_t start = Game::ServerTime().ToUnixTimeSeconds();
            base::DateTime boundaries[4];
            for (int i = 0; i < 4; ++i) boundaries[i] = base::DateTime::FromUnixTimeSeconds(start + 20 + 10 * i);
            std::string configVars =
                testing::FixtureBackend::TopLevelText(testing::FixtureBackend::SampleReply("sync_heavy_player.json"), "configVars").value_or("{}");
            const char* keys[] = {"GrandSlamQualifyingStartTime", "GrandSlamQualifyingEndTime", "GrandSlamEventStartTime", "GrandSlamEventEndTime"};
            for (int i = 0; i < 4; ++i) {
                configVars = testing::FixtureBackend::WithTopLevelValue(configVars, keys[i], "\"" + boundaries[i].ToIsoString() + "\"");
            }
            rig.backend.SetSyncSection("configVars", configVars);
            sync->SyncServer();
            boot_rig::RunUntil(host, [sync] { return sync->IsReady(); });

            QuarnScreenManager::GoToScreen(ScreenNames::SeriesScreen);
            boot_rig::RunUntil(host, [] { return EscScreenNow() == "SeriesScreen"; });
            boot_rig::RunFor(host, 0.5);
            UISeriesSelectScreen* screen = EscSeriesScreen();
            if (screen == nullptr) return;
            for (const SeriesItemData& cell : screen->Shown().cells) run.cells.push_back(cell.Index);
            UIUpcomingSeriesItem* panel = nullptr;
            for (SeriesItemEnsemble* cell : screen->Ensembles()) {
                if (UIUpcomingSeriesItem* upcoming = cell->ShownUpcomingSeriesItem()) {
                    panel = upcoming;
                    run.announcedName = upcoming->GetGameObject().GetName();
                }
            }
            run.announcedFound = panel != nullptr;
            if (panel == nullptr) return;
            run.states.push_back(EscGrandSlamNow(panel));
            // Each boundary: the panel shows the next state by itself, at most a second of real time late.
            for (int i = 0; i < 4; ++i) {
                const auto expected = static_cast<ChampionsGrandSlamState>(i + 1);
                boot_rig::RunUntil(host, [&] { return panel->Shown().view.state == expected; }, boot_rig::FrameBudget{30.0});
                run.states.push_back(EscGrandSlamNow(panel));
                run.lateBy.push_back((Game::ServerTime() - boundaries[i]).TotalSeconds());
            }
            // Completed without results: the poll fetches every 4 s of real time.
            const int32_t pollStart = panel->Shown().fetches;
            run.vendorFetchesBeforeResults = vendor->fetches;
            for (const double wait : {1.0, 4.0, 4.0}) {  // at 1, 5 and 9 s
                boot_rig::RunFor(host, wait);
                run.fetchesAt.push_back(panel->Shown().fetches - pollStart);
            }
            // The results arrive with the next fetch: the leaderboard, without the banned player.
            vendor->config = std::string(R"({"CGSEnabled":true,"CGSHaveResultsBeenSet":true,"CGSPollingInterval":4,"CGSHideBannedPlayers":true,)") +
                             requirements +
                             R"(,"CGSFinalResults":{"TopPlayers":[{"SocialName":"Ada","Score":90},{"SocialName":"Cheat","Score":80,"IsBanned":true},{"SocialName":"Ben","Score":70}]}})";
            boot_rig::RunUntil(host, [&] { return panel->Shown().view.leaderboard; }, boot_rig::FrameBudget{10.0});
            run.afterResults = EscGrandSlamNow(panel);
            run.fetchesAfterResults = panel->Shown().fetches - pollStart;
            boot_rig::RunFor(host, 10.0);
            run.fetchesLater = panel->Shown().fetches - pollStart;

            // Results withdrawn and the screen left for home: the panel's poll stops with it.
            vendor->config = std::string(R"({"CGSEnabled":true,"CGSHaveResultsBeenSet":false,"CGSPollingInterval":4,)") + requirements + "}";
            Game::RefreshKilnRemoteConfig();
            panel->Refresh();
            boot_rig::RunFor(host, 0.5);
            run.fetchesAfterLeaving = vendor->fetches;
            screen->GoHome();
            boot_rig::RunUntil(host, [] { return EscScreenNow() == "HomeScreen"; });
            run.stoppedWhenLeft = !panel->Shown().polling;
            boot_rig::RunFor(host, 10.0);
            run.fetchesWhileAway = vendor->fetches - run.fetchesAfterLeaving;
        },
        text);
    EXPECT_EQ(exitCode, 0) << text;
    return run;
}

// The program with the grand slam on in the vendor's configuration and its boundaries in the
// sync's: the series screen places the announced series' panel after the twelve series; it shows
// coming soon, then qualifying (the requirements' progress), qualifying complete and active (the
// player's qualification, each with the countdown to the next boundary), each by itself at its
// boundary on the server clock; completed without results it waits and fetches the configuration
// every polling interval of real time, the fetch that brings the results shows the top players
// without the banned one and ends the poll; leaving the screen stops a poll that runs again.
TEST(ProgramSeriesScreen, TheGrandSlamPanelCrossesItsBoundariesAndPollsUntilResults) {
    const EscGrandSlamRun run = PlayGrandSlamPanel();
    ASSERT_TRUE(run.enabled) << "the vendor's configuration reaches the grand slam";
    EXPECT_EQ(run.cells, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    ASSERT_TRUE(run.announcedFound);
    EXPECT_EQ(run.announcedName, "AnnouncedSeriesItem12");
    ASSERT_EQ(run.states.size(), 5u);
    using State = ChampionsGrandSlamState;
    using Countdown = GrandSlamPanel::Countdown;
    const EscGrandSlamAt& soon = run.states[0];
    EXPECT_EQ(soon.managerState, State::ComingSoon);
    EXPECT_EQ(soon.shown.view.state, State::ComingSoon);
    EXPECT_FALSE(soon.containerActive);
    EXPECT_TRUE(soon.comingSoonRootActive);
    struct Expected {
        State state;
        Countdown countdown;
        bool requirements, status;
    };
    const Expected expected[] = {{State::Qualifying, Countdown::QualifyingEnds, true, false},
                                 {State::QualifyingComplete, Countdown::EventBegins, false, true},
                                 {State::Active, Countdown::EventEnds, false, true},
                                 {State::Completed, Countdown::None, false, false}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(static_cast<int>(expected[i].state));
        const EscGrandSlamAt& at = run.states[i + 1];
        EXPECT_EQ(at.managerState, expected[i].state);
        EXPECT_EQ(at.shown.view.state, expected[i].state);
        EXPECT_TRUE(at.containerActive);
        EXPECT_FALSE(at.comingSoonRootActive);
        EXPECT_EQ(at.shown.view.countdown, expected[i].countdown);
        EXPECT_EQ(at.shown.countdownTarget.has_value(), expected[i].countdown != Countdown::None);
        EXPECT_EQ(at.shown.view.requirements, expected[i].requirements);
        EXPECT_EQ(at.shown.qualification, expected[i].status ? "qualified" : "");
        EXPECT_GE(run.lateBy[i], 0.0);
        EXPECT_LE(run.lateBy[i], 1.6) << "the boundary shows within the countdown's second";
    }
    // The qualifying requirements: four counted rows over the configuration's numbers and the division row.
    const UpcomingSeriesShown& qualifying = run.states[1].shown;
    ASSERT_EQ(qualifying.requirementProgress.size(), 5u);
    EXPECT_EQ(qualifying.requirementProgress[0].substr(qualifying.requirementProgress[0].find('/')), "/2");
    EXPECT_EQ(qualifying.requirementProgress[1].substr(qualifying.requirementProgress[1].find('/')), "/3");
    EXPECT_EQ(qualifying.requirementProgress[2].substr(qualifying.requirementProgress[2].find('/')), "/1");
    EXPECT_EQ(qualifying.requirementProgress[3].substr(qualifying.requirementProgress[3].find('/')), "/40");
    EXPECT_EQ(qualifying.requirementProgress[4], "");
    // Completed, waiting for the results: one fetch at once, then one per 4 s.
    const EscGrandSlamAt& completed = run.states[4];
    EXPECT_TRUE(completed.waitingActive);
    EXPECT_FALSE(completed.leaderboardActive);
    EXPECT_TRUE(completed.shown.polling);
    EXPECT_EQ(run.fetchesAt, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(run.afterResults.leaderboardActive);
    EXPECT_FALSE(run.afterResults.waitingActive);
    EXPECT_EQ(run.afterResults.shown.leaderboard, (std::vector<std::string>{"Ada", "Ben"}));
    EXPECT_FALSE(run.afterResults.shown.polling);
    EXPECT_EQ(run.fetchesLater, run.fetchesAfterResults) << "no fetch once the results are set";
    EXPECT_TRUE(run.stoppedWhenLeft);
    EXPECT_EQ(run.fetchesWhileAway, 0);
}

// ---- the series screen's track-profile onboarding, remote team scores, website and banners ------

// A touch at the control's middle, through the engine's input (false when something else is in front).
bool EscTouch(kiln::HeadlessHost& host, kiln::GameObject& control) {
    auto* rect = control.GetComponent<kiln::RectTransform>();
    if (rect == nullptr) return false;
    const auto corners = rect->GetWorldCorners();
    const kiln::Vector2 centre{(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
    std::vector<kiln::RaycastResult> hits;
    kiln::UIRaycast(host.GetEngine(), centre, hits);
    if (hits.empty() || hits.front().gameObject != &control) return false;
    kiln::Touch touch;
    touch.position = centre;
    touch.phase = kiln::TouchPhase::Began;
    host.GetEngine().GetInput().SetTouches({touch});
    host.RunFrames(1, kEscFps);
    touch.phase = kiln::TouchPhase::Ended;
    host.GetEngine().GetInput().SetTouches({touch});
    host.RunFrames(1, kEscFps);
    host.GetEngine().GetInput().SetTouches({});
    return true;
}

QuarnScreenBase* EscOpenPopup(PopupNames name) {
    QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr && screens->IsPopupOpen(name) ? screens->GetPopupIfOpen(name) : nullptr;
}

// Answers a FindUITag search with the rectangle of the element that carries the tag.
class EscTagSearch final : public ITagSearcher {
public:
    void OnFoundTarget(kiln::RectTransform* target, const std::string&, kiln::Camera*) override { found.push_back(target); }
    std::vector<kiln::RectTransform*> found;
};

// The remote configuration's table for the series panels: series n ranges n*100 .. n*100+50.
std::string EscRemoteTeamScores() {
    nlohmann::json rows = nlohmann::json::array();
    for (int series = 0; series < 12; ++series) rows.push_back({{"MinTeamScore", series * 100}, {"MaxTeamScore", series * 100 + 50}});
    return nlohmann::json{{"RecommendedTeamScorePerSeriesData", rows}}.dump();
}

struct EscOnboardingRun {
    bool due = false;
    int32_t newSeriesBefore = -1;
    bool holdingAtShowing = false, backInteractableWhileHeld = true;
    int32_t seen = -1;
    SeriesUnlockFollowUps atSeen, beforeDelay, afterDelay;
    bool popupOpen = false, tagShown = false, otherTagShown = true;
    std::vector<std::string> tagFoundOn;
    std::string screenAfterHeldBack;
    int32_t backIgnored = -1;
    int32_t taps = 0;
    bool closed = false, onboardingSeen = false;
    bool holdingAfterClose = true, backInteractableAfterClose = false;
    std::string screenAfterBack;
    // The remote table and the website.
    std::string elevenScore, fourScore;
    bool announced = false;
    std::vector<std::string> opened;
    int32_t websiteOpened = -1;
    // The first run's step pointing at the second series: the scrolls while it runs, and after
    // the flow moved on to its next step.
    std::vector<int32_t> focusScrolls, focusScrollsAfterStep;
    bool focusing = false, focusingAfterStep = true;
};

EscOnboardingRun PlayTrackProfileOnboarding() {
    EscRig rig("onboarding-player");
    auto vendor = std::make_shared<EscVendorConfig>();
    vendor->config = R"({"CGSEnabled":true,"CGSWebsiteUrl":"https://grand-slam.pitlune.test/results","RecommendedTeamScoreSettings":)" +
                     EscRemoteTeamScores() + "}";
    rig.configure = [vendor](ClientParties& parties) {
        auto manager = parties.data != nullptr ? std::dynamic_pointer_cast<RemoteConfigManager>(parties.data->RemoteConfig()) : nullptr;
        if (manager != nullptr) manager->SetImpl(std::make_shared<KilnRemoteConfig>(vendor, KilnRemoteConfigSettings{}));
    };
    EscOnboardingRun run;
    std::string text;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            boot_rig::RunFor(host, 2.0);
            Game::ScreenManager()->CloseAllPopups();
            Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
            ISyncManager* sync = Game::SyncManager();
            if (save == nullptr || sync == nullptr) return;
            const auto syncWith = [&](int32_t series) {
                rig.backend.SetProfileValue(rig.Player(), "currentSeries", series);
                sync->SyncServer();
                boot_rig::RunUntil(host, [sync] { return sync->IsReady(); });
            };
            // Series 0 seen, then series 1 reached: its unlock ends in the track-profile onboarding.
            syncWith(0);
            save->SetSeenNewSeries();
            syncWith(1);
            save->m_hasSeenTrackProfilesOnboarding = false;
            if (auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager())) {
                flags->Debug_SetFeatureFlagValue(FeatureFlagKey::RecommendedTeamScoreEnabled, true);
            }
            const FTUEManager* flow = ComposedFtueManager();
            run.due = flow != nullptr && flow->ShouldShowTrackProfileOnboarding();
            run.newSeriesBefore = GameSeriesList() != nullptr ? SeriesList::NewSeriesUnlocked(save->GetCurrentSeries(), save->GetLastSeenHighestSeries()) : -1;

            QuarnScreenManager::GoToScreen(ScreenNames::SeriesScreen);
            boot_rig::RunUntil(host, [] { return EscScreenNow() == "SeriesScreen"; });
            UISeriesSelectScreen* screen = EscSeriesScreen();
            if (screen == nullptr || screen->m_backButton == nullptr) return;
            boot_rig::RunFor(host, 0.2);
            run.holdingAtShowing = screen->Shown().displayingTrackProfileFtue;
            run.backInteractableWhileHeld = screen->m_backButton->GetInteractable();
            // The unlock's seen mark, 1 s of real time and 1.5 s of game time after the scroll.
            boot_rig::RunUntil(host, [screen] { return screen->Shown().seenMarked > 0; }, boot_rig::FrameBudget{10.0});
            run.seen = screen->Shown().seenMarked;
            run.atSeen = screen->Shown().followUps;
            boot_rig::RunUntil(host, [] { return EscOpenPopup(PopupNames::TrackProfilesOnboardingPopup) != nullptr; });
            run.popupOpen = EscOpenPopup(PopupNames::TrackProfilesOnboardingPopup) != nullptr;
            if (UISeriesItem* one = EscSeriesPanel(1)) run.tagShown = one->Shown().onboardingTag;
            if (UISeriesItem* two = EscSeriesPanel(2)) run.otherTagShown = two->Shown().onboardingTag;
            // The onboarding's highlight finds the unlocked panel's strong stats by their tag.
            EscTagSearch search;
            EventRouter::Global().RouteEvent(QuarnUIEventCode::FindUITag, MakeTagSearch("TrackStrongStats", &search));
            for (kiln::RectTransform* found : search.found) {
                for (kiln::Transform* up = &found->GetGameObject().GetTransform(); up != nullptr; up = up->GetParent()) {
                    if (const auto* panel = up->GetGameObject().GetComponent<UISeriesItem>()) {
                        run.tagFoundOn.push_back(panel->GetGameObject().GetName());
                        break;
                    }
                }
            }
            // The back key while the onboarding shows: nothing.
            screen->OnBackButton();
            boot_rig::RunFor(host, 0.2);
            run.screenAfterHeldBack = EscScreenNow();
            run.backIgnored = screen->Shown().backIgnored;
            // The player's taps take the onboarding's messages to its end.
            for (int tap = 0; tap < 12 && EscOpenPopup(PopupNames::TrackProfilesOnboardingPopup) != nullptr; ++tap) {
                boot_rig::RunFor(host, 0.5);
                QuarnScreenBase* popup = EscOpenPopup(PopupNames::TrackProfilesOnboardingPopup);
                if (popup == nullptr) break;
                kiln::GameObject* area = nullptr;
                for (kiln::Button* button : popup->GetGameObject().GetComponentsInChildren<kiln::Button>()) {
                    if (button->GetGameObject().GetName() == "TapArea") area = &button->GetGameObject();
                }
                if (area == nullptr || !EscTouch(host, *area)) break;
                ++run.taps;
            }
            run.closed = boot_rig::RunUntil(host, [] { return EscOpenPopup(PopupNames::TrackProfilesOnboardingPopup) == nullptr; });
            run.onboardingSeen = save->m_hasSeenTrackProfilesOnboarding;
            boot_rig::RunFor(host, 1.2);
            run.beforeDelay = screen->Shown().followUps;
            run.holdingAfterClose = screen->Shown().displayingTrackProfileFtue;
            run.backInteractableAfterClose = screen->m_backButton->GetInteractable();
            boot_rig::RunFor(host, 0.5);
            run.afterDelay = screen->Shown().followUps;
            Game::ScreenManager()->CloseAllPopups();
            boot_rig::RunFor(host, 0.2);

            // The remote configuration's table on the panels, and the grand slam's website.
            if (UISeriesItem* eleven = EscSeriesPanel(11)) run.elevenScore = eleven->Shown().recommendedTeamScore;
            if (UISeriesItem* four = EscSeriesPanel(4)) run.fourScore = four->Shown().recommendedTeamScore;
            for (SeriesItemEnsemble* cell : screen->Ensembles()) {
                UIUpcomingSeriesItem* upcoming = cell->ShownUpcomingSeriesItem();
                if (upcoming == nullptr || upcoming->m_websiteButtons.empty()) continue;
                run.announced = true;
                upcoming->m_websiteButtons.front()->onClick.Invoke();
                run.websiteOpened = upcoming->Shown().websiteOpened;
            }
            run.opened = host.GetEngine().GetApplication().GetOpenedUrls();

            // Back now leaves the screen.
            screen->OnBackButton();
            boot_rig::RunUntil(host, [] { return EscScreenNow() != "SeriesScreen"; }, boot_rig::FrameBudget{3.0});
            run.screenAfterBack = EscScreenNow();

            // A first-run step that points at the second series: the screen shown again moves to
            // it, and back to the first once the flow is on its next step.
            FTUEManager* steps = ComposedFtueManager();
            if (steps == nullptr) return;
            const FTUEStepConfig* before = steps->CurrentStep();
            // Each step waits for a player's action the run never takes, so the flow holds it.
            FTUEStepConfig focus;
            focus.m_id = "FocusOnSeries2";
            focus.m_localFTUEFlag = EFTUELocalFlag::FocusOnSeries2;
            focus.m_userHasActionToPerform = true;
            focus.m_unblockEvent = 9999;
            FTUEStepConfig next = focus;
            next.m_id = "AfterTheFocus";
            next.m_localFTUEFlag = EFTUELocalFlag::NONE;
            steps->SetCurrentStep(&focus);
            const auto scrollsSince = [screen](size_t from) {
                const std::vector<int32_t>& all = screen->Shown().scrolledToItems;
                return std::vector<int32_t>(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
            };
            const size_t scrolledBefore = screen->Shown().scrolledToItems.size();
            QuarnScreenManager::GoToScreen(ScreenNames::SeriesScreen);
            boot_rig::RunUntil(host, [] { return EscScreenNow() == "SeriesScreen"; });
            boot_rig::RunFor(host, 1.0);
            run.focusScrolls = scrollsSince(scrolledBefore);
            run.focusing = screen->Shown().focusingOnSeries2;
            steps->SetCurrentStep(&next);
            boot_rig::RunFor(host, 0.3);
            run.focusScrollsAfterStep = scrollsSince(scrolledBefore);
            run.focusingAfterStep = screen->Shown().focusingOnSeries2;
            steps->SetCurrentStep(before);
        },
        text);
    EXPECT_EQ(exitCode, 0) << text;
    return run;
}

// The program, a player who reaches series 1 with the track-profile onboarding not seen: the
// unlock holds the back button (button and key) from its start; after the seen mark the
// onboarding opens over series 1's panel, whose strong stats carry the onboarding's tag, and the
// unlock's follow-ups wait (the progress report does not); the player's taps take it to its end,
// which records it seen, releases the back button and runs the follow-ups 1.5 s later. The
// vendor's remote configuration's team score table is what the panels show, and the grand slam
// panel's website button opens the configured address. Shown again during a first-run step that
// points at the second series, the screen moves to it, and back to the first once the flow has
// moved on to its next step.
TEST(ProgramSeriesScreen, TheTrackProfileOnboardingHoldsBackAndTheFollowUpsUntilItsEnd) {
    const EscOnboardingRun run = PlayTrackProfileOnboarding();
    ASSERT_TRUE(run.due) << "series 1 reached and the onboarding not seen";
    EXPECT_EQ(run.newSeriesBefore, 1);
    EXPECT_TRUE(run.holdingAtShowing);
    EXPECT_FALSE(run.backInteractableWhileHeld);
    EXPECT_EQ(run.seen, 1);
    EXPECT_EQ(run.atSeen.onboardingPopups, 1);
    EXPECT_EQ(run.atSeen.progressReports, 1);
    EXPECT_EQ(run.atSeen.ratingArmed, 0) << "the follow-ups wait for the onboarding";
    EXPECT_EQ(run.atSeen.tutorialTriggers, 0);
    EXPECT_TRUE(run.popupOpen);
    EXPECT_TRUE(run.tagShown);
    EXPECT_FALSE(run.otherTagShown);
    EXPECT_EQ(run.tagFoundOn, (std::vector<std::string>{"SeriesItem1"}));
    EXPECT_EQ(run.screenAfterHeldBack, "SeriesScreen");
    EXPECT_EQ(run.backIgnored, 1);
    EXPECT_GE(run.taps, 1);
    EXPECT_TRUE(run.closed);
    EXPECT_TRUE(run.onboardingSeen);
    EXPECT_EQ(run.beforeDelay.strongStatsChanged, 1) << "routed at the close";
    EXPECT_EQ(run.beforeDelay.tutorialTriggers, 0) << "1.2 s after the close";
    EXPECT_FALSE(run.holdingAfterClose);
    EXPECT_TRUE(run.backInteractableAfterClose);
    EXPECT_EQ(run.afterDelay.tutorialTriggers, 1) << "1.7 s after the close";
    EXPECT_EQ(run.afterDelay.progressReports, 1);
    EXPECT_EQ(run.afterDelay.onboardingPopups, 1);
    EXPECT_EQ(run.elevenScore, "1100 - 1150");
    EXPECT_EQ(run.fourScore, "400 - 450");
    ASSERT_TRUE(run.announced);
    EXPECT_EQ(run.websiteOpened, 1);
    EXPECT_EQ(run.opened, (std::vector<std::string>{"https://grand-slam.pitlune.test/results"}));
    EXPECT_EQ(run.screenAfterBack, "HomeScreen");
    EXPECT_EQ(run.focusScrolls, std::vector<int32_t>{1});
    EXPECT_TRUE(run.focusing);
    EXPECT_EQ(run.focusScrollsAfterStep, (std::vector<int32_t>{1, 0}));
    EXPECT_FALSE(run.focusingAfterStep);
}

// What a picture shows of a label: in its rectangle, the lines its light ink lies on (runs of
// inked rows) and the characters drawn (runs of inked columns), over the screen's dark backdrop.
struct EscLabelInk {
    int lines = 0, characters = 0;
    std::string error;
};

EscLabelInk EscReadLabelInk(kiln::HeadlessHost& host, const kiln::GameObject& label, const std::string& name) {
    EscLabelInk ink;
    host.RunFrames(2, kEscFps);
    const std::filesystem::path png = std::filesystem::temp_directory_path() / ("pitlune-event-screens-" + name + "-" + std::to_string(::getpid()) + ".png");
    std::optional<kiln::CaptureImage> image;
    if (kiln::WritePng(host.Capture(), png, &ink.error)) image = kiln::ReadPng(png, &ink.error);
    std::filesystem::remove(png);
    const auto* rect = label.GetComponent<kiln::RectTransform>();
    if (!image || rect == nullptr) return ink.error += rect == nullptr ? "the label has no rectangle" : "", ink;
    const int height = image->height;
    const auto corners = rect->GetWorldCorners();
    const int left = std::max(0, static_cast<int>(std::lround(std::min(corners[0].x, corners[2].x))));
    const int right = std::min(image->width, static_cast<int>(std::lround(std::max(corners[0].x, corners[2].x))));
    const int top = std::max(0, height - static_cast<int>(std::lround(std::max(corners[0].y, corners[2].y))));
    const int bottom = std::min(height, height - static_cast<int>(std::lround(std::min(corners[0].y, corners[2].y))));
    const auto inked = [&image](int x, int y) {
        const kiln::Color32 at = image->At(x, y);
        return at.r > 128 && at.g > 128 && at.b > 128;
    };
    const auto runs = [](const std::vector<bool>& marks) {
        int count = 0;
        for (std::size_t i = 0; i < marks.size(); ++i) count += marks[i] && (i == 0 || !marks[i - 1]) ? 1 : 0;
        return count;
    };
    std::vector<bool> rows(static_cast<std::size_t>(std::max(0, bottom - top))), columns(static_cast<std::size_t>(std::max(0, right - left)));
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (inked(x, y)) rows[static_cast<std::size_t>(y - top)] = columns[static_cast<std::size_t>(x - left)] = true;
    ink.lines = runs(rows);
    ink.characters = runs(columns);
    return ink;
}

// The characters a rich-text label shows of a text: its tags left out, and its blanks (no ink).
int EscShownCharacters(const std::string& text) {
    int count = 0;
    bool inTag = false;
    for (const char c : text) {
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        else if (!inTag && c != ' ' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

struct EscBannersRun {
    bool passSynced = false, sprintParticipates = false;
    int32_t highest = -1;
    SeriesPanelShown top, below, above;
    bool pitPassBool = false, sprintBool = false, belowPitPassBool = true;
    // The look: the top panel's number and face colours and whether its image shows; the face
    // of the panel below (the layout's colour); the flags the session holds and each series' maximum.
    kiln::Color topNumber, topFace, topStrip, belowFace, belowNumber;
    bool topImageShown = false, belowImageShown = true;
    float topFlagsBar = -1.0f;
    int32_t topFlags = -1, topMaxFlags = -1;
    // The cars' pictures: the top and lower panels' image materials, whether the one above has a
    // material of its own (none: drawn by the design's icon), and the top one's tints.
    std::shared_ptr<kiln::Material> topCar, belowCar;
    bool aboveCarMaterial = true;
    bool topHasSecondaryTint = true;
    kiln::Color topPrimaryTint, topTertiaryTint;
    // The top panel's flags count as set (with its bold tags) and what the picture shows of it.
    std::string flagProgressText;
    EscLabelInk flagProgressInk;
};

// The liveries the run gives the top series' car and the one above it (ids of the shipped
// livery data: a recolourable design with its first and third colours set, and one that is not
// recolourable).
constexpr const char* kEscTopLivery = "livery-1";
constexpr const char* kEscTopPrimary = "b7e1c2d0-5a3f-4e21-9c6d-000000000003";   // Signal Red, D62828FF
constexpr const char* kEscTopTertiary = "b7e1c2d0-5a3f-4e21-9c6d-000000000005";  // Deep Navy, 0F172AFF
constexpr const char* kEscAboveLivery = "livery-6";

// The designers' look the run gives the sprint bucket's series (the highest it reaches).
const SeriesColour kEscSeriesColour{0.2f, 0.4f, 0.8f, 1.0f};
const SeriesColour kEscSeriesSecondColour{1.0f, 0.9f, 0.1f, 1.0f};
constexpr const char* kEscSeriesImage = "EscSeriesThreeImage";

// The shipped designers' series list with an image and two colours on that series: the list the
// game wakes with for one run.
std::shared_ptr<const ISeriesList> EscSeriesListWithALook(std::string& error) {
    nlohmann::ordered_json file = nlohmann::ordered_json::parse(*base::ReadWholeFile(clientfolders::InSource("/data/client/series_list.json")));
    nlohmann::ordered_json& series = file["m_series"][testing::kFixtureSprintBucketSeries];
    series["m_seriesImage"] = kEscSeriesImage;
    series["m_colour"] = {{"r", kEscSeriesColour.r}, {"g", kEscSeriesColour.g}, {"b", kEscSeriesColour.b}, {"a", kEscSeriesColour.a}};
    series["m_secondaryColour"] = {{"r", kEscSeriesSecondColour.r}, {"g", kEscSeriesSecondColour.g}, {"b", kEscSeriesSecondColour.b}};
    series["m_carLiverySettings"] = kEscTopLivery;
    series["m_carLiveryColour1"] = kEscTopPrimary;
    series["m_carLiveryColour2"] = "";
    series["m_carLiveryColour3"] = kEscTopTertiary;
    file["m_series"][testing::kFixtureSprintBucketSeries + 1]["m_carLiverySettings"] = kEscAboveLivery;
    const std::filesystem::path path = boot_rig::FreshDataFolder("pitlune-client-series-look") / "series_list.json";
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << file.dump();
    std::shared_ptr<const ISeriesList> list = ReadProgramSeriesList(path.string(), error);
    std::filesystem::remove_all(path.parent_path());
    return list;
}

EscBannersRun PlaySeriesBanners() {
    EscRig rig("banners-player");
    std::string listError;
    const std::shared_ptr<const ISeriesList> withALook = EscSeriesListWithALook(listError);
    EXPECT_NE(withALook, nullptr) << listError;
    rig.configure = [withALook](ClientParties& parties) {
        parties.setDesigners = [shipped = parties.setDesigners, withALook](GameDesignerValues& values) {
            if (shipped) shipped(values);
            if (withALook) values.makeSeriesList = [withALook] { return withALook->Copy(); };
        };
        parties.onEngine = [onEngine = parties.onEngine](kiln::HeadlessHost& host) {
            if (onEngine) onEngine(host);
            host.GetEngine().GetResources().RegisterAsset(kEscSeriesImage, [] {
                return std::make_shared<SpriteAsset>(kiln::Sprite::Create(nullptr, {0.0f, 0.0f, 8.0f, 8.0f}, {0.5f, 0.5f}, 100.0f, {}, kEscSeriesImage));
            });
        };
    };
    // The sample content leaves the pit pass off; this content turns it on.
    std::string content = testing::FixtureBackend::SampleReply("content_latest.json");
    const std::size_t name = content.find(R"("analyticsName":"PitPassEnabled")");
    const std::string off = R"("defaultValue":false)";
    const std::size_t flag = name == std::string::npos ? std::string::npos : content.rfind(off, name);
    if (flag != std::string::npos) content.replace(flag, off.size(), R"("defaultValue":true)");
    // The designs it lists are the shipped livery data's (the cars' liveries name them).
    nlohmann::ordered_json contentJson = nlohmann::ordered_json::parse(content);
    contentJson["liveries"] = nlohmann::ordered_json::parse(testing::FixtureBackend::SampleReply("world/content_latest.json"))["liveries"];
    testing::ScriptedReply contentReply;
    contentReply.body = contentJson.dump();
    rig.backend.ScriptTimes("api/content/latest_v2", 3, contentReply);
    EscBannersRun run;
    std::string text;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            boot_rig::RunFor(host, 2.0);
            Game::ScreenManager()->CloseAllPopups();
            Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
            ISyncManager* sync = Game::SyncManager();
            auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
            auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
            auto* sprint = dynamic_cast<SprintRacesManagerWrapper*>(Game::SprintRacesManager());
            if (save == nullptr || sync == nullptr || pass == nullptr || flags == nullptr || sprint == nullptr) return;
            // The sprint races' bucket series reached and seen: no unlock plays.
            rig.backend.SetProfileValue(rig.Player(), "currentSeries", testing::kFixtureSprintBucketSeries);
            // Flags won in the series below and in the highest one (the flags bars).
            nlohmann::ordered_json seriesFlags = nlohmann::ordered_json::array();
            for (int32_t s = 0; s <= testing::kFixtureSprintBucketSeries; ++s) seriesFlags.push_back(s == testing::kFixtureSprintBucketSeries ? 7 : 3);
            rig.backend.SetProfileValue(rig.Player(), "seriesFlags", seriesFlags);
            sync->SyncServer();
            boot_rig::RunUntil(host, [sync] { return sync->IsReady(); });
            save->SetSeenNewSeries();
            save->m_hasSeenTrackProfilesOnboarding = true;
            run.highest = save->GetCurrentSeries();
            save->m_pitPassFeatureUnlocked = true;  // the first run's doing
            pass->PitPassSync();
            run.passSynced = boot_rig::RunUntil(host, [pass] { return pass->Current() != nullptr; }, boot_rig::FrameBudget{10.0});
            flags->Debug_SetFeatureFlagValue(FeatureFlagKey::SprintRacesEnabled, true);
            bool answered = false;
            sprint->RequestSync([&] { answered = true; }, [&] { answered = true; });
            boot_rig::RunUntil(host, [&] { return answered; }, boot_rig::FrameBudget{10.0});
            run.sprintParticipates = sprint->CanParticipate();

            QuarnScreenManager::GoToScreen(ScreenNames::SeriesScreen);
            boot_rig::RunUntil(host, [] { return EscScreenNow() == "SeriesScreen"; });
            boot_rig::RunFor(host, 0.5);
            if (UISeriesItem* top = EscSeriesPanel(run.highest)) {
                run.top = top->Shown();
                if (top->m_bannerAnimator != nullptr) {
                    run.pitPassBool = top->m_bannerAnimator->GetBool("PitPass");
                    run.sprintBool = top->m_bannerAnimator->GetBool("SprintRace");
                }
                run.topNumber = top->m_seriesNumber->GetColor();
                run.topFace = top->m_tintWithSeriesColour->GetColor();
                run.topStrip = top->m_tintWithSeriesSecondaryColour->GetColor();
                run.topImageShown = top->m_seriesImage->GetGameObject().IsActiveSelf() && top->m_seriesImage->GetSprite() != nullptr;
                run.topFlagsBar = top->m_flagsProgress->GetValue();
                if (const SessionState* session = Game::BackendSessionState()) run.topFlags = session->GetSeriesFlags(run.highest);
                if (const SeriesList* list = GameSeriesList()) run.topMaxFlags = list->AllSeries().at(run.highest).MaxFlags;
                run.flagProgressText = top->m_maxFlags->GetText();
                run.flagProgressInk = EscReadLabelInk(host, top->m_maxFlags->GetGameObject(), "series-flag-progress");
                run.topCar = top->m_carImage->GetMaterial();
                if (run.topCar != nullptr) {
                    run.topPrimaryTint = run.topCar->GetColor("_PrimaryColorTint");
                    run.topHasSecondaryTint = run.topCar->HasProperty("_SecondaryColorTint");
                    run.topTertiaryTint = run.topCar->GetColor("_TertiaryColorTint");
                }
            }
            if (UISeriesItem* below = EscSeriesPanel(run.highest - 1)) {
                run.below = below->Shown();
                if (below->m_bannerAnimator != nullptr) run.belowPitPassBool = below->m_bannerAnimator->GetBool("PitPass");
                run.belowFace = below->m_tintWithSeriesColour->GetColor();
                run.belowNumber = below->m_seriesNumber->GetColor();
                run.belowImageShown = below->m_seriesImage->GetGameObject().IsActiveSelf();
                run.belowCar = below->m_carImage->GetMaterial();
            }
            if (UISeriesItem* above = EscSeriesPanel(run.highest + 1)) {
                run.above = above->Shown();
                run.aboveCarMaterial = above->m_carImage->HasMaterialAssigned();
            }
        },
        text);
    EXPECT_EQ(exitCode, 0) << text;
    return run;
}

// The program with the fixture's pit pass and sprint races: the highest series' panel (its title
// localised from its key) carries the pit pass banner with the pass's win and loss trophies and the sprint
// race banner; the series below (the fixture's pass gives no second-highest reward) and the one
// above carry none. The designers gave the highest series an image and two colours: its panel
// shows the image, its face in the first colour, the strip in the second and its number 0.3 of
// the way between; the series below, without a look, keeps the layout's. Each panel's flags bar
// shows the flags won in its series out of their maximum, the count drawn in bold without its
// tags. Each panel's car wears its series'
// livery on a material of its own: the top one tinted with the two colours its series sets (the
// unset one left alone), the one above, whose design cannot be recoloured, drawn untinted.
TEST(ProgramSeriesScreen, TheHighestSeriesPanelCarriesThePitPassAndSprintBanners) {
    const EscBannersRun run = PlaySeriesBanners();
    ASSERT_TRUE(run.passSynced);
    ASSERT_TRUE(run.sprintParticipates);
    EXPECT_EQ(run.highest, testing::kFixtureSprintBucketSeries);
    EXPECT_EQ(run.top.difficulty, "Series 3") << "the series' title, localised from its key";
    EXPECT_TRUE(run.top.pitPassBanner);
    EXPECT_EQ(run.top.bannerWin, "+" + std::to_string(testing::kFixturePitPassRaceWinTrophies));
    EXPECT_EQ(run.top.bannerLoss, "+" + std::to_string(testing::kFixturePitPassRaceLossTrophies));
    EXPECT_TRUE(run.top.sprintBanner);
    EXPECT_TRUE(run.pitPassBool);
    EXPECT_TRUE(run.sprintBool);
    EXPECT_EQ(run.below.series, run.highest - 1);
    EXPECT_FALSE(run.below.pitPassBanner);
    EXPECT_FALSE(run.below.sprintBanner);
    EXPECT_FALSE(run.belowPitPassBool);
    EXPECT_EQ(run.above.series, run.highest + 1);
    EXPECT_FALSE(run.above.pitPassBanner);
    EXPECT_FALSE(run.above.sprintBanner);

    const auto color = [](const SeriesColour& c) { return kiln::Color{c.r, c.g, c.b, c.a}; };
    const kiln::Color number = color(SeriesNumberColour(kEscSeriesColour, kEscSeriesSecondColour, 0.3f));
    EXPECT_EQ(run.top.seriesImage, kEscSeriesImage);
    EXPECT_TRUE(run.topImageShown);
    EXPECT_EQ(run.topFace, color(kEscSeriesColour));
    EXPECT_EQ(run.topStrip, color(kEscSeriesSecondColour));
    EXPECT_EQ(run.topNumber, number);
    EXPECT_EQ(run.top.numberColour, std::optional<kiln::Color>(number));
    EXPECT_EQ(run.below.seriesImage, "");
    EXPECT_FALSE(run.belowImageShown);
    EXPECT_EQ(run.belowFace, SeriesSelectColours::Panel);
    EXPECT_EQ(run.belowNumber, kiln::Color::White());
    EXPECT_EQ(run.below.numberColour, std::nullopt);
    ASSERT_GT(run.topMaxFlags, 0);
    EXPECT_EQ(run.topFlags, 7);
    EXPECT_FLOAT_EQ(run.topFlagsBar, static_cast<float>(run.topFlags) / static_cast<float>(run.topMaxFlags));
    EXPECT_FLOAT_EQ(run.top.flagsProgress, run.topFlagsBar);
    EXPECT_EQ(run.flagProgressText, "<b>7</b>/" + std::to_string(run.topMaxFlags));
    EXPECT_EQ(run.flagProgressInk.error, "");
    EXPECT_EQ(run.flagProgressInk.lines, 1);
    // Glyphs of a bold run may touch: at most one ink run per shown character, never the tags'.
    EXPECT_GE(run.flagProgressInk.characters, 2) << run.flagProgressText;
    EXPECT_LE(run.flagProgressInk.characters, EscShownCharacters(run.flagProgressText)) << run.flagProgressText;

    EXPECT_EQ(run.top.carLivery, kEscTopLivery);
    EXPECT_TRUE(run.top.carTinted);
    ASSERT_NE(run.topCar, nullptr);
    EXPECT_EQ(run.topPrimaryTint, kiln::ToColor(kiln::Color32{0xD6, 0x28, 0x28, 0xFF}));
    EXPECT_EQ(run.topTertiaryTint, kiln::ToColor(kiln::Color32{0x0F, 0x17, 0x2A, 0xFF}));
    EXPECT_FALSE(run.topHasSecondaryTint) << "the series sets no second colour";
    ASSERT_NE(run.belowCar, nullptr);
    EXPECT_NE(run.belowCar, run.topCar) << "each panel tints its own material";
    EXPECT_TRUE(run.below.carTinted);
    EXPECT_EQ(run.above.carLivery, kEscAboveLivery);
    EXPECT_FALSE(run.above.carTinted);
    EXPECT_FALSE(run.aboveCarMaterial);
}

// ---- the race weekend scoreboard popup -----------------------------------------------------------

// What the scoreboard popup shows at one moment.
struct EscScoreboardAt {
    bool open = false;
    std::string name, total;
    std::array<bool, 3> tabsEnabled{}, tabsOn{};
    bool spinner = false, scores = false;
    float spinnerHeight = 0.0f;
    std::vector<std::string> cells;  // the shown cells of the shown rows: "number:score", "*" when lit
};

UIGameRaceWeekendScoreboardPopup* EscScoreboard() {
    return dynamic_cast<UIGameRaceWeekendScoreboardPopup*>(EscOpenPopup(PopupNames::RaceWeekendScoreboardPopup));
}

EscScoreboardAt EscScoreboardNow() {
    EscScoreboardAt at;
    UIGameRaceWeekendScoreboardPopup* popup = EscScoreboard();
    if (popup == nullptr) return at;
    at.open = true;
    if (popup->m_playerName != nullptr) at.name = popup->m_playerName->GetText();
    if (popup->m_scoreLabel != nullptr) at.total = popup->m_scoreLabel->GetText();
    const RaceWeekendScoreboardTab* tabs[] = {&popup->m_qualifyingTab, &popup->m_openingTab, &popup->m_allOutTab};
    for (size_t t = 0; t < 3; ++t) {
        at.tabsEnabled[t] = tabs[t]->m_button != nullptr && tabs[t]->m_button->GetInteractable();
        at.tabsOn[t] = tabs[t]->m_animator != nullptr && tabs[t]->m_animator->GetBool("On");
    }
    at.spinner = popup->m_requestSpinner != nullptr && popup->m_requestSpinner->IsActiveSelf();
    at.spinnerHeight = popup->SpinnerHeight();
    at.scores = popup->m_scoreObject != nullptr && popup->m_scoreObject->IsActiveSelf();
    for (const RaceScoreElementCollection& row : popup->m_raceScoreElementCollections) {
        if (row.m_parentElement == nullptr || !row.m_parentElement->IsActiveSelf()) continue;
        for (const RaceScoreElement& cell : row.m_childElements) {
            if (cell.m_elementRoot == nullptr || !cell.m_elementRoot->IsActiveSelf()) continue;
            std::string shown = cell.m_raceNumberText->GetText() + ":" + cell.m_scoreText->GetText();
            if (cell.m_animatedUi != nullptr && cell.m_animatedUi->GetBool("On")) shown += "*";
            at.cells.push_back(shown);
        }
    }
    return at;
}

struct EscScoreboardRun {
    bool entered = false;
    size_t rows = 0;
    EscScoreboardAt opened, awaiting, past, backToOwn, pastAgain;
    bool tapsLanded = false;
    size_t historyRequests = 0, historyRequestsAfter = 0;
    bool passLineOpenedNothing = false;
    bool awaitingHeld = false;  // the spinner still up once the held request reached the fixture
    // The board's row objects: one shown per board row, each showing its row's pass line or
    // entry (what differs, empty when all agree); the bot's row's scores control tapped.
    std::string rowItemsDiffer;
    bool botRowTapped = false;
    // The round results screen over the player's bucket: its shown row objects top down ("pass"
    // for the pass line, "*" for the player's own row, else the name), and what the bucket's
    // board and threshold make of them.
    bool resultsShown = false;
    std::vector<std::string> resultsRows, resultsExpected;
};

EscScoreboardRun PlayScoreboardPopup() {
    EscRig rig("scoreboard-player");
    // An event in its opening round (the fourth of five, rounds of two hours), the player in it.
    testing::FixtureRaceWeekends& weekends = rig.backend.RaceWeekends();
    const std::string eventId = weekends.AddEvent(7 * 3600);
    testing::FixtureRaceWeekends::Entry entry;
    entry.quarnId = rig.Player();
    entry.buckets.assign(5, testing::FixtureRaceWeekends::kEmptyBucket);
    entry.buckets[0] = eventId + "-bucket-0";
    entry.buckets[3] = eventId + "-bucket-3";
    entry.status = 1;
    entry.lastRefreshedRound = 2;
    weekends.entries[eventId][rig.Player()] = entry;
    weekends.playerPositions[rig.Player()] = 3;
    EscScoreboardRun run;
    std::string text;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            boot_rig::RunFor(host, 2.0);
            Game::ScreenManager()->CloseAllPopups();
            QuarnScreenManager::GoToScreen(ScreenNames::RaceWeekendScreen);
            boot_rig::RunUntil(host, [] { return EscScreenNow() == "RaceWeekendScreen"; }, boot_rig::FrameBudget{5.0});
            auto* screen = dynamic_cast<UIGameRaceWeekendScreen*>(Game::ScreenManager()->GetScreen(ScreenNames::RaceWeekendScreen));
            if (screen == nullptr || EscScreenNow() != "RaceWeekendScreen") return;
            run.entered = true;
            boot_rig::RunUntil(host, [screen] { return !screen->BoardRows().empty(); }, boot_rig::FrameBudget{5.0});
            run.rows = screen->BoardRows().size();
            size_t botRow = run.rows, passLineRow = run.rows;
            for (size_t r = 0; r < run.rows; ++r) {
                if (screen->BoardRows()[r].passLine) passLineRow = r;
                if (!screen->BoardRows()[r].passLine && screen->BoardRows()[r].texts.name == "Bot 0") botRow = r;
            }
            const std::vector<UIRaceWeekendPlayerScrollerItem*>& items = screen->BoardRowItems();
            if (items.size() < run.rows) run.rowItemsDiffer = "only " + std::to_string(items.size()) + " row objects";
            for (size_t r = 0; r < run.rows && r < items.size(); ++r) {
                const RaceWeekendBoardRowShown& shown = screen->BoardRows()[r];
                const UIRaceWeekendPlayerScrollerItem& item = *items[r];
                // The player's own row shows the player's own name; the others the entry's.
                const bool same = item.GetGameObject().IsActiveSelf() && item.IsPassLine() == shown.passLine &&
                                  item.m_position->GetText() == shown.texts.position && item.m_points->GetText() == shown.texts.points &&
                                  (shown.isPlayer || item.m_playerName->GetText() == shown.texts.name);
                if (!same) run.rowItemsDiffer += "row " + std::to_string(r) + " shows " + item.m_playerName->GetText() + "; ";
            }
            // The pass line has no entry: nothing opens.
            screen->OpenScoreboardPopup(passLineRow);
            boot_rig::RunFor(host, 0.3);
            run.passLineOpenedNothing = EscScoreboard() == nullptr;
            // The bot's row: a tap on its scores control.
            if (botRow < items.size() && items[botRow]->m_scoresButton != nullptr) {
                run.botRowTapped = EscTouch(host, items[botRow]->m_scoresButton->GetGameObject());
            }
            boot_rig::RunUntil(host, [] { return EscScoreboard() != nullptr; }, boot_rig::FrameBudget{2.0});
            boot_rig::RunFor(host, 0.2);
            run.opened = EscScoreboardNow();
            const auto historyRequests = [&] {
                size_t count = 0;
                for (const testing::RecordedRequest& request : rig.backend.Requests()) {
                    if (request.path.rfind("api/game/gpevents/scorehistory/", 0) == 0) ++count;
                }
                return count;
            };
            UIGameRaceWeekendScoreboardPopup* popup = EscScoreboard();
            if (popup == nullptr || popup->m_qualifyingTab.m_button == nullptr || popup->m_openingTab.m_button == nullptr) return;
            // The qualifying tab, an earlier stage: the spinner while the reply is held (a fast
            // fixture could otherwise answer within the tap's frames), then the past scores.
            testing::ScriptedReply held;
            held.hold = true;
            rig.backend.Script("api/game/gpevents/scorehistory/*", held);
            run.tapsLanded = EscTouch(host, popup->m_qualifyingTab.m_button->GetGameObject());
            run.awaiting = EscScoreboardNow();
            boot_rig::RunUntil(host, [&] { return historyRequests() > 0; }, boot_rig::FrameBudget{5.0});
            run.awaitingHeld = EscScoreboardNow().spinner;
            rig.backend.ReleaseHeld();
            boot_rig::RunUntil(host, [popup] { return popup->Model().ScoresShown(); }, boot_rig::FrameBudget{5.0});
            run.past = EscScoreboardNow();
            run.historyRequests = historyRequests();
            // Back to the entry's own stage, and to the earlier one again: no second request.
            run.tapsLanded = EscTouch(host, popup->m_openingTab.m_button->GetGameObject()) && run.tapsLanded;
            run.backToOwn = EscScoreboardNow();
            run.tapsLanded = EscTouch(host, popup->m_qualifyingTab.m_button->GetGameObject()) && run.tapsLanded;
            boot_rig::RunFor(host, 0.5);
            run.pastAgain = EscScoreboardNow();
            run.historyRequestsAfter = historyRequests();

            // The round's results over the same bucket.
            Game::ScreenManager()->CloseAllPopups();
            const auto* manager = dynamic_cast<const RaceWeekendManager*>(Game::RaceWeekendManager());
            const std::shared_ptr<RaceWeekendPlayerData> player = manager != nullptr ? manager->CurrentRaceWeekendPlayerData() : nullptr;
            const std::optional<std::string> bucket = player != nullptr ? player->GetCurrentBucketID() : std::nullopt;
            const std::vector<RaceWeekendLeaderboardEntry>* board = bucket ? manager->GetLeaderboard(*bucket) : nullptr;
            if (board == nullptr) return;
            const int32_t threshold = RaceWeekendManager::CalculatePromotionThreshold(*board);
            for (size_t i = 0; i < board->size(); ++i) {
                if (static_cast<int32_t>(i) == threshold) run.resultsExpected.push_back("pass");
                run.resultsExpected.push_back((*board)[i].IsPlayer ? "*" : (*board)[i].DisplayName);
            }
            if (threshold >= static_cast<int32_t>(board->size())) run.resultsExpected.push_back("pass");
            auto results = std::make_shared<RaceWeekendResultsData>();
            results->RaceWeekendID = eventId;
            results->BucketID = *bucket;
            results->ResultsRound = ERaceWeekendRoundType::OpeningRound;
            QuarnScreenManager::GoToScreen(ScreenNames::WeeklyEventRoundResults, std::make_shared<RaceWeekendResultsScreenData>(results));
            boot_rig::RunUntil(host, [] { return EscScreenNow() == "WeeklyEventRoundResults"; }, boot_rig::FrameBudget{3.0});
            auto* resultsScreen =
                dynamic_cast<UIGameRaceWeekendResultsScreen*>(Game::ScreenManager()->GetScreen(ScreenNames::WeeklyEventRoundResults));
            if (resultsScreen == nullptr || EscScreenNow() != "WeeklyEventRoundResults") return;
            run.resultsShown = true;
            for (const UIRaceWeekendPlayerScrollerItem* item : resultsScreen->BoardRowItems()) {
                if (!item->GetGameObject().IsActiveSelf()) continue;
                run.resultsRows.push_back(item->IsPassLine() ? "pass" : item->IsPlayer() ? "*" : item->m_playerName->GetText());
            }
        },
        text);
    EXPECT_EQ(exitCode, 0) << text;
    return run;
}

// The program with a player in a race weekend's opening round: the race weekend screen's board
// has a row object per row showing it, and a tap on a board row's scores opens the scoreboard
// popup for that row's entry and the opening round. It shows the entry's name, its own scores of
// the round's three races (the last raced one lit) and their total, with the all-out tab
// disabled. The qualifying tab shows the spinner sized for one row, then the entry's past
// qualifying scores from the fixture; the opening tab shows its own again, and the qualifying tab
// once more needs no second request. The pass line opens nothing. The round results screen over
// the bucket has its own rows: the pass line at the threshold, the player's own row.
TEST(ProgramRaceWeekendScoreboard, ABoardRowOpensTheEntrysScoresAndItsPastStageOnce) {
    const EscScoreboardRun run = PlayScoreboardPopup();
    ASSERT_TRUE(run.entered) << "the race weekend screen stays for a player in the opening round";
    ASSERT_GT(run.rows, 0u);
    EXPECT_EQ(run.rowItemsDiffer, "");
    EXPECT_TRUE(run.botRowTapped);
    EXPECT_TRUE(run.passLineOpenedNothing);
    ASSERT_TRUE(run.opened.open);
    EXPECT_EQ(run.opened.name, "Bot 0");
    // The qualifying stage's tab takes a tap; the opening stage's, shown, and the all-out stage's,
    // not reached, take none.
    EXPECT_EQ(run.opened.tabsEnabled, (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(run.opened.tabsOn, (std::array<bool, 3>{false, true, false}));
    EXPECT_TRUE(run.opened.scores);
    EXPECT_FALSE(run.opened.spinner);
    EXPECT_EQ(run.opened.cells, (std::vector<std::string>{"1:90", "2:5*", "3:-"}));
    EXPECT_EQ(run.opened.total, "95 PTS");
    EXPECT_TRUE(run.tapsLanded);
    EXPECT_TRUE(run.awaiting.spinner);
    EXPECT_FALSE(run.awaiting.scores);
    EXPECT_TRUE(run.awaitingHeld);
    EXPECT_FLOAT_EQ(run.awaiting.spinnerHeight, 210.0f);
    EXPECT_EQ(run.awaiting.tabsOn, (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(run.past.cells, (std::vector<std::string>{"1:40", "2:40", "3:40*"}));
    EXPECT_EQ(run.past.total, "120 PTS");
    EXPECT_FALSE(run.past.spinner);
    EXPECT_EQ(run.historyRequests, 1u);
    EXPECT_EQ(run.backToOwn.cells, run.opened.cells);
    EXPECT_EQ(run.pastAgain.cells, run.past.cells);
    EXPECT_EQ(run.historyRequestsAfter, 1u);
    ASSERT_TRUE(run.resultsShown);
    EXPECT_EQ(std::count(run.resultsExpected.begin(), run.resultsExpected.end(), "*"), 1) << "the player is in the bucket";
    EXPECT_EQ(run.resultsRows, run.resultsExpected) << "the results screen's board: the pass line at the threshold, the player's row";
}

// ---- the league division results screen ----------------------------------------------------------

// The league division rows' panel, as their template draws it.
constexpr kiln::Color kEscDivisionRow{0.16f, 0.20f, 0.30f, 1.0f};

struct EscDivisionListRun {
    bool shown = false;
    int32_t divisions = -1, current = -1;
    std::vector<int32_t> rowDivisions;  // the shown row objects' divisions, top down
    std::vector<int32_t> onRows;        // the rows lit "On"
    std::vector<int32_t> recordDivisions;
    std::string perksFaults;  // rows whose perks label disagrees with their record
    std::string capture;
};

// A league running on the rig's fixture (begun three days ago, ending in two): the content then
// carries the league's divisions.
void EscRunLeague(EscRig& rig) {
    testing::FixtureLeague::Setup league;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    league.start = now - 3 * 86400;
    league.end = now + 2 * 86400;
    rig.backend.League().SetUp(league);
}

EscDivisionListRun PlayDivisionList() {
    EscRig rig("division-list-player");
    EscRunLeague(rig);
    EscDivisionListRun run;
    std::string text;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            boot_rig::RunFor(host, 2.0);
            Game::ScreenManager()->CloseAllPopups();
            const auto* leagues = dynamic_cast<const LeaderboardManager*>(Game::LeaderboardManager());
            if (leagues == nullptr) return;
            run.divisions = leagues->NumberOfDivisions();
            run.current = static_cast<int32_t>(leagues->CurrentDivision());
            QuarnScreenManager::GoToScreen(ScreenNames::LeagueDivisionResultsScreen);
            boot_rig::RunUntil(host, [] { return EscScreenNow() == "LeagueDivisionResultsScreen"; }, boot_rig::FrameBudget{3.0});
            auto* screen = dynamic_cast<UIGameLeagueDivisionResultsScreen*>(Game::ScreenManager()->GetScreen(ScreenNames::LeagueDivisionResultsScreen));
            if (screen == nullptr || EscScreenNow() != "LeagueDivisionResultsScreen") return;
            run.shown = true;
            boot_rig::RunFor(host, 0.3);
            for (const DivisionLadderRow& row : screen->Rows()) run.recordDivisions.push_back(row.division);
            for (UILeagueResultsDivisionScrollerItem* item : screen->RowItems()) {
                if (!item->GetGameObject().IsActiveSelf() || !item->Shown()) continue;
                const DivisionLadderRow& row = *item->Shown();
                run.rowDivisions.push_back(row.division);
                if (item->m_animator->GetBool("On")) run.onRows.push_back(row.division);
                const auto& params = item->m_perks->GetLocalisationParams();
                if (item->m_perks->GetCustomKey() != std::optional<std::string>(row.perks.key) || !params ||
                    *params != QuarnText::Params{std::to_string(row.perks.bonus)}) {
                    run.perksFaults += std::to_string(row.division) + " ";
                }
            }
            // The first row's panel, right of its perks text.
            run.capture = EscCapture(host, "league-division-list", 0.895f, 0.9f - 0.6f / (2.0f * static_cast<float>(std::max(run.divisions, 1))),
                                     kEscDivisionRow);
        },
        text);
    EXPECT_EQ(exitCode, 0) << text;
    return run;
}

// The program's division results screen over the fixture's divisions (no prize claimed: the
// overview's look): one row object per division, the highest at the top, each with its perks, the
// player's current division lit, and the rows drawn where the list is.
TEST(ProgramLeagueDivisionResults, TheListShowsEveryDivisionHighestFirstWithTheCurrentOneLit) {
    const EscDivisionListRun run = PlayDivisionList();
    ASSERT_TRUE(run.shown);
    ASSERT_GT(run.divisions, 1);
    std::vector<int32_t> expected;
    for (int32_t d = run.divisions - 1; d >= 0; --d) expected.push_back(d);
    EXPECT_EQ(run.rowDivisions, expected);
    EXPECT_EQ(run.recordDivisions, expected);
    EXPECT_EQ(run.onRows, std::vector<int32_t>{run.current});
    EXPECT_EQ(run.perksFaults, "");
    EXPECT_EQ(run.capture, "");
}

// ---- the league prizes walked at the boot, then the leaderboard's friends tab ----------------------

struct EscLeagueWalkRun {
    int32_t resultsScreens = 0;
    std::vector<int32_t> reportsAtResults;  // the results screen's league updates as each prize showed
    std::vector<std::string> tapErrors;
    std::string afterWalk;
    int32_t leagueUpdates = -1;  // the data platform's "League Update" progress objects after the walk
    bool leaderboardShown = false;
    // The friends tab's login prompt: not linked; linked and permitted after a login to another
    // network; after the social network's login; after one while the screen is hidden.
    bool promptUnlinked = false, promptAfterOtherLogin = false, promptAfterLogin = true, promptAfterHiddenLogin = true;
};

// Restores the program's social account state (none) when the run ends.
struct EscSocialReset {
    ~EscSocialReset() { SetLeaderboardSocialState({}); }
};

EscLeagueWalkRun PlayLeaguePrizesThenTheFriendsTab() {
    const Quarn::Analytics::InspectedProviderEvents dataPlatform(
        Quarn::Analytics::ProviderName(Quarn::Analytics::AnalyticsProviderKind::KelvoraDataPlatform));
    const EscSocialReset socialReset;
    EscRig rig("league-walk-player");
    // The league ended two hours ago and its prizes (a promotion, then an earlier league's with
    // no change) are awarded: the boot claims the first.
    testing::FixtureLeague::Setup league;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    league.start = now - 8 * 86400;
    league.end = now - 2 * 3600;
    rig.backend.League().SetUp(league);
    EscLeagueWalkRun run;
    std::string text;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            const auto tap = [&](const std::string& script) {
                std::string error;
                std::ostringstream out;
                if (auto taps = HeadlessClientScene::ParseTaps(script, error)) error = HeadlessClientScene::PlayTaps(host, *taps, kEscFps, 10.0, out);
                run.tapErrors.push_back(error);
            };
            // The player reads each screen for a few seconds (game time held while a reply is out).
            const auto settle = [&rig](double seconds) { rig.Until([] { return false; }, seconds); };
            rig.Until([] { return EscScreenNow() == "LeagueEndedScreen"; });
            for (int prize = 0; prize < 2 && EscScreenNow() == "LeagueEndedScreen"; ++prize) {
                settle(3.0);
                tap("LeagueEndedScreen LeagueEndedScreen/ContinueButton");
                rig.Until([] { return EscScreenNow() == "LeagueDivisionResultsScreen"; }, 5.0);
                auto* results = dynamic_cast<UIGameLeagueDivisionResultsScreen*>(
                    Game::ScreenManager()->GetScreen(ScreenNames::LeagueDivisionResultsScreen));
                if (results == nullptr || EscScreenNow() != "LeagueDivisionResultsScreen") break;
                ++run.resultsScreens;
                settle(3.0);
                run.reportsAtResults.push_back(results->LeagueUpdateReports());
                tap("LeagueDivisionResultsScreen LeagueDivisionResultsScreen/ContinueButton");
                if (results->OpenedCrate() != nullptr) {
                    // The crate popup plays its rewards; the end of its animation closes the screen.
                    rig.Until([] { return Game::ScreenManager()->IsPopupOpen(PopupNames::OpenCratePopup); }, 5.0);
                    QuarnScreenManager::ClosePopup(PopupNames::OpenCratePopup);
                    EventRouter::Global().RouteEvent(MultiplayerEventCode::CrateRewardsAnimationFinished);
                }
                rig.Until([] { return EscScreenNow() == "HomeScreen" || EscScreenNow() == "LeagueEndedScreen"; }, 15.0);
            }
            run.afterWalk = EscScreenNow();
            run.leagueUpdates = 0;
            for (const auto& [name, object] : dataPlatform.Events()) {
                if (name == "PROGRESS_FINISH" && object.value("sub_category_type", nlohmann::ordered_json()) == "League Update") ++run.leagueUpdates;
            }

            // The leaderboard's friends tab, while the account is not linked to the social network.
            Game::ScreenManager()->CloseAllPopups();
            QuarnScreenManager::GoToScreen(ScreenNames::LeaderboardScreen);
            rig.Until([] { return EscScreenNow() == "LeaderboardScreen"; }, 5.0);
            auto* screen = dynamic_cast<UIGameLeaderboardScreen*>(Game::ScreenManager()->GetScreen(ScreenNames::LeaderboardScreen));
            if (screen == nullptr || EscScreenNow() != "LeaderboardScreen") return;
            run.leaderboardShown = true;
            rig.Frames(0.5);
            SetLeaderboardSocialState({[] { return false; }, [] { return false; }, {}, {}, {}});
            screen->ShowFriendsLeaderboard();
            run.promptUnlinked = screen->Panels().loginPromptShown;
            // The account is linked and permitted once the login lands: only the social network's
            // login shows the tab again.
            using Provider = QuarnSocial::ESocialProvider;
            SetLeaderboardSocialState({[] { return true; }, [] { return true; }, {}, {}, {}});
            QuarnSocial::SocialFacade::Get().NetworkLogInSuccess.Invoke(Provider::k_eApple);
            run.promptAfterOtherLogin = screen->Panels().loginPromptShown;
            QuarnSocial::SocialFacade::Get().NetworkLogInSuccess.Invoke(Provider::k_eFacebook);
            run.promptAfterLogin = screen->Panels().loginPromptShown;
            // Hidden, the screen no longer listens.
            QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
            rig.Until([] { return EscScreenNow() == "HomeScreen"; }, 5.0);
            SetLeaderboardSocialState({[] { return false; }, [] { return false; }, {}, {}, {}});
            QuarnSocial::SocialFacade::Get().NetworkLogInSuccess.Invoke(Provider::k_eFacebook);
            run.promptAfterHiddenLogin = screen->Panels().loginPromptShown;
        },
        text);
    EXPECT_EQ(exitCode, 0) << text;
    return run;
}

// Two league prizes awarded before the boot, walked from the boot flow: the promotion's results
// screen reports the data platform's league update, the earlier league's (no change) does not,
// though the same screen shows both. Then, on the leaderboard's friends tab, a login to the social
// network shows the tab again (its prompt goes once the friends list is permitted), a login to
// another network does not, nor one after the screen has gone.
TEST(ProgramLeagueDivisionResults, OnlyAPrizeThatChangesTheDivisionIsReportedAndALoginShowsTheFriendsTabAgain) {
    const EscLeagueWalkRun run = PlayLeaguePrizesThenTheFriendsTab();
    ASSERT_EQ(run.resultsScreens, 2);
    EXPECT_EQ(run.tapErrors, std::vector<std::string>(4));
    EXPECT_EQ(run.reportsAtResults, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(run.leagueUpdates, 1);
    EXPECT_EQ(run.afterWalk, "HomeScreen");
    ASSERT_TRUE(run.leaderboardShown);
    EXPECT_TRUE(run.promptUnlinked);
    EXPECT_TRUE(run.promptAfterOtherLogin);
    EXPECT_FALSE(run.promptAfterLogin);
    EXPECT_FALSE(run.promptAfterHiddenLogin);
}

// ---- the league position updated screen ----------------------------------------------------------

struct EscPositionRun {
    bool boardLoaded = false, shown = false;
    int32_t entries = -1, position = -1;
    PositionUpdatedShown at;
    std::vector<bool> labelsActive;
    std::string playerLabel;
    std::string tapError, screenAfterContinue;
    bool topBar = false, playerBar = false;  // the bars asked for by continue
    // The countdown: its text as set (with its tags), and what the picture shows of it.
    std::string countdownText;
    EscLabelInk countdownInk;
};

EscPositionRun PlayPositionUpdated() {
    EscRig rig("position-updated-player");
    EscRunLeague(rig);
    EscPositionRun run;
    std::string text;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            boot_rig::RunFor(host, 2.0);
            Game::ScreenManager()->CloseAllPopups();
            auto* leagues = dynamic_cast<LeaderboardManager*>(Game::LeaderboardManager());
            Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
            ISyncManager* sync = Game::SyncManager();
            if (leagues == nullptr || save == nullptr || sync == nullptr) return;
            // Series 3 reached since series 2 was seen: continue leads to the series screen.
            const auto syncWith = [&](int32_t series) {
                rig.backend.SetProfileValue(rig.Player(), "currentSeries", series);
                sync->SyncServer();
                boot_rig::RunUntil(host, [sync] { return sync->IsReady(); });
            };
            syncWith(2);
            save->SetSeenNewSeries();
            syncWith(3);
            save->m_hasSeenTrackProfilesOnboarding = true;
            // The league's state and board, as the leaderboard screen asks for them.
            leagues->UpdateLeagueStatusAndRegistration();
            boot_rig::RunFor(host, 1.0);
            leagues->GetWeeklyLeagueLeaderboardData();
            run.boardLoaded = boot_rig::RunUntil(
                host, [leagues] { return leagues->GetLeaderboardNumEntries(ELeaderboardType::League) >= 20; }, boot_rig::FrameBudget{10.0});
            run.entries = leagues->GetLeaderboardNumEntries(ELeaderboardType::League);
            run.position = leagues->GetPlayerPosition(ELeaderboardType::League);
            Game::ScreenManager()->CloseAllPopups();
            QuarnScreenManager::GoToScreen(ScreenNames::LeaderboardPositionUpdatedScreen);
            boot_rig::RunUntil(host, [] { return EscScreenNow() == "LeaderboardPositionUpdatedScreen"; }, boot_rig::FrameBudget{3.0});
            auto* screen = dynamic_cast<UIGameLeaderboardPositionUpdatedScreen*>(
                Game::ScreenManager()->GetScreen(ScreenNames::LeaderboardPositionUpdatedScreen));
            if (screen == nullptr || EscScreenNow() != "LeaderboardPositionUpdatedScreen") return;
            run.shown = true;
            boot_rig::RunFor(host, 0.3);
            run.at = screen->Shown();
            if (screen->m_countdownTimer != nullptr) {
                // The text as the picture drew it: read after the frames of the capture.
                run.countdownInk = EscReadLabelInk(host, screen->m_countdownTimer->GetGameObject(), "position-updated-countdown");
                run.countdownText = screen->m_countdownTimer->Text().text();
            }
            for (QuarnText* item : screen->m_leaderboardItems) run.labelsActive.push_back(item != nullptr && item->GetGameObject().IsActiveSelf());
            if (screen->m_playerItem != nullptr) run.playerLabel = screen->m_playerItem->GetText();
            std::vector<OverlayNames> overlaysAsked;
            RouterSubscription overlays(EventRouter::Global(), EventRouter::Handler2([&overlaysAsked](EventValue, const EventParameter& p) {
                if (const auto* name = std::any_cast<OverlayNames>(&p)) overlaysAsked.push_back(*name);
            }), std::vector<EventValue>{QuarnUIEventCode::OpenOverlay});
            std::ostringstream out;
            const auto tap = HeadlessClientScene::ParseTaps(
                "LeaderboardPositionUpdatedScreen LeaderboardPositionUpdatedScreen/Canvas/ContinueButton", run.tapError);
            if (tap) run.tapError = HeadlessClientScene::PlayTaps(host, *tap, kEscFps, 5.0, out);
            boot_rig::RunUntil(host, [] { return EscScreenNow() != "LeaderboardPositionUpdatedScreen"; }, boot_rig::FrameBudget{3.0});
            run.screenAfterContinue = EscScreenNow();
            run.at.next = screen->Shown().next;
            run.topBar = std::find(overlaysAsked.begin(), overlaysAsked.end(), OverlayNames::TopBar) != overlaysAsked.end();
            run.playerBar = std::find(overlaysAsked.begin(), overlaysAsked.end(), OverlayNames::PlayerBar) != overlaysAsked.end();
        },
        text);
    EXPECT_EQ(exitCode, 0) << text;
    return run;
}

// The program with the fixture's running league, the player second of twenty: the position
// updated screen (where the race flow goes after a race while a league runs) fires "2nd", shows
// the player's row, the first entry above it and the next four below, the division's name and the
// countdown to the league's end; with a new series reached, continue opens the bars and the
// series screen.
TEST(ProgramLeaderboardPositionUpdated, TheRowsAroundThePlayerAndContinueToTheNewSeries) {
    const EscPositionRun run = PlayPositionUpdated();
    ASSERT_TRUE(run.boardLoaded);
    ASSERT_TRUE(run.shown);
    EXPECT_EQ(run.entries, 20);
    EXPECT_EQ(run.position, 2);
    EXPECT_EQ(run.at.trigger, "2nd");
    EXPECT_TRUE(run.at.playerRow.shown);
    EXPECT_TRUE(run.at.playerRow.isPlayer);
    EXPECT_EQ(run.at.playerRow.entryIndex, 1);
    std::vector<int32_t> rows;
    for (const LeagueListRow& row : run.at.rows) rows.push_back(row.shown ? row.entryIndex : -1);
    EXPECT_EQ(rows, (std::vector<int32_t>{0, 2, 3, 4, 5}));
    EXPECT_EQ(run.labelsActive, (std::vector<bool>{true, true, true, true, true}));
    EXPECT_EQ(run.playerLabel.rfind("2. ", 0), 0u) << run.playerLabel;
    EXPECT_FALSE(run.at.divisionName.empty());
    ASSERT_TRUE(run.at.countdownTarget.has_value());
    EXPECT_GT(run.at.countdownTarget->ToUnixTimeSeconds(), static_cast<int64_t>(std::time(nullptr)) + 86400);
    // The countdown's numbers come in monospace tags; the picture shows one line of the days,
    // hours, minutes and seconds with their units, not the tags as written.
    EXPECT_NE(run.countdownText.find("<mspace="), std::string::npos) << run.countdownText;
    EXPECT_EQ(run.countdownInk.error, "");
    EXPECT_EQ(run.countdownInk.lines, 1) << run.countdownText;
    EXPECT_EQ(run.countdownInk.characters, EscShownCharacters(run.countdownText)) << run.countdownText;
    EXPECT_EQ(run.tapError, "");
    EXPECT_EQ(run.at.next, PositionUpdatedNext::SeriesScreen);
    EXPECT_EQ(run.screenAfterContinue, "SeriesScreen");
    EXPECT_TRUE(run.topBar);
    EXPECT_TRUE(run.playerBar);
}


// ---- the feature race world screen -------------------------------------------------------------

UIFeatureRaceWorldScreen* EscWorldScreen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr ? dynamic_cast<UIFeatureRaceWorldScreen*>(screens->GetScreen(ScreenNames::FeatureRaceWorldScreen)) : nullptr;
}

// A feature race on a shipped track: one tier of one challenge.
std::shared_ptr<FeatureRace> EscWorldRace(const std::string& id, const std::string& track) {
    ClientFeatureRaceSetup setup;
    setup.Track = track;
    ClientFeatureRaceSetup::Difficulty tier;
    tier.DifficultyType = FeatureRaceDifficultyType::Contender;
    tier.RaceTitle = "Title of " + id;
    ClientRaceChallengeSetup goal;
    goal.RewardSetup = {0, "", 100};
    tier.ClientRaceChallengeSetups.push_back(goal);
    setup.DificultyTiersSetup = {tier};
    return std::make_shared<FeatureRaceDebug>(id, setup);
}

struct EscWorldRun {
    std::string tapError, taps, screenShown;
    std::vector<std::string> order, countries;
    int32_t selectedAtOpening = -1;
    float yawAtOpening = -1.0f;
    std::string focusedPinAtOpening;
    size_t pins = 0;
    // Each step: the selected index, the sphere's yaw at every frame of the turn and after it.
    struct Turn {
        int32_t selected = -1;
        std::vector<float> yaws;
        float endYaw = -1.0f;
        std::string focusedPin;
        bool focusedDrawnLast = false;
    };
    std::vector<Turn> turns;
    // When the race on show ends.
    int32_t expiredNotices = -1;
    std::vector<std::string> orderAfterExpiry;
    int32_t selectedAfterExpiry = -1;
    bool expiredPinGone = false;
    std::string focusedAfterExpiry;
    float yawAfterExpiry = -1.0f;
    std::string panelRace;
    // Pictures (empty: the probed colour was drawn): the world screen as it opens (its backdrop,
    // its select button), with the selected race's details panel, and the race's cards screen
    // that the panel's start button leads to (its backdrop, its race button).
    std::string worldCapture, worldSelectCapture, detailsCapture, cardsCapture, cardsRaceButtonCapture;
    std::string afterStart;  // the screen the details panel's start button led to
};

// The world screen's backdrop, its details panel (95 % opaque) over it, and the race cards
// screen's backdrop and race button, as their templates draw them.
constexpr kiln::Color kEscWorldBackdrop{0.02f, 0.04f, 0.12f, 1.0f};
constexpr kiln::Color kEscDetailsOverBackdrop{0.95f * 0.06f + 0.05f * 0.02f, 0.95f * 0.08f + 0.05f * 0.04f, 0.95f * 0.2f + 0.05f * 0.12f, 1.0f};
constexpr kiln::Color kEscCardsBackdrop{0.03f, 0.05f, 0.14f, 1.0f};
constexpr kiln::Color kEscCardsRaceButton{0.2f, 0.7f, 0.3f, 1.0f};

EscWorldRun PlayWorldScreen() {
    const boot_rig::ProgramRows programRows;  // the simulation data row: the races' tracks and countries
    EscRig rig("world-screen-player");
    rig.FollowGameClock();
    EscWorldRun run;
    std::string text;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            boot_rig::RunFor(host, 2.0);
            Game::ScreenManager()->CloseAllPopups();
            auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
            auto* races = dynamic_cast<FeatureRacesDataManager*>(Game::FeatureRacesDataManager());
            if (flags == nullptr || races == nullptr) return;
            flags->Debug_SetFeatureFlagValue(FeatureFlagKey::FeatureRacesEnabled, true);
            // Four races on four countries, added out of their longitude order. The one in VS is
            // first by longitude, so it is shown when the screen opens.
            races->AddRaceEntry(EscWorldRace("race-cp", "9904b912-613f-4009-8d19-a506d02c8594"));
            races->AddRaceEntry(EscWorldRace("race-ho", "dde50d08-0afe-9422-99ee-2e200ecf2191"));
            auto ending = EscWorldRace("race-vs", "0bed1df1-73a0-4234-8118-aafbc343bfe6");
            races->AddRaceEntry(ending);
            races->AddRaceEntry(EscWorldRace("race-rw", "3de4de68-210d-4893-ba72-0d4606caa787"));

            // Home's race button, then the game modes' feature races.
            std::string error;
            std::ostringstream taps;
            const auto script = HeadlessClientScene::ParseTaps(
                "HomeScreen HomeScreen/RaceButton\nGameModeScreen GameModeScreen/Canvas/FeatureRacesPanel/FeatureRacesButton", error);
            if (script) error = HeadlessClientScene::PlayTaps(host, *script, kEscFps, 10.0, taps);
            run.tapError = error;
            run.taps = taps.str();
            boot_rig::RunUntil(host, [] { return EscScreenNow() == "FeatureRaceWorldScreen"; });
            run.screenShown = EscScreenNow();
            UIFeatureRaceWorldScreen* screen = EscWorldScreen();
            if (screen == nullptr || screen->m_globe == nullptr) return;
            boot_rig::RunFor(host, 0.2);
            run.order = screen->Shown().raceIds;
            run.countries = screen->Shown().countries;
            run.selectedAtOpening = screen->Shown().selected;
            run.yawAtOpening = screen->m_globe->SphereYaw();
            run.pins = screen->Pins().size();
            for (UIFeatureRaceGlobePin* pin : screen->Pins()) {
                if (pin->IsFocused()) run.focusedPinAtOpening = pin->RaceId();
            }
            run.worldCapture = EscCapture(host, "feature-race-world", 0.98f, 0.6f, kEscWorldBackdrop);
            run.worldSelectCapture = EscCapture(host, "feature-race-world-select", 0.37f, 0.06f, kiln::Color::White());
            const auto step = [&](kiln::Button* button) {
                EscWorldRun::Turn turn;
                button->onClick.Invoke();
                turn.selected = screen->Shown().selected;
                for (int frame = 0; frame < static_cast<int>(2.0 * kEscFps) && screen->m_globe->IsAnimating(); ++frame) {
                    boot_rig::RunFor(host, 1.0 / kEscFps);
                    turn.yaws.push_back(screen->m_globe->SphereYaw());
                }
                boot_rig::RunFor(host, 0.2);
                turn.endYaw = screen->m_globe->SphereYaw();
                int lastSibling = -1;
                for (UIFeatureRaceGlobePin* pin : screen->Pins()) {
                    if (pin->IsFocused()) turn.focusedPin = pin->RaceId();
                    lastSibling = std::max(lastSibling, pin->GetGameObject().GetSiblingIndex());
                }
                const size_t at = static_cast<size_t>(std::max(turn.selected, 0));
                if (UIFeatureRaceGlobePin* focused = screen->PinOf(at < run.countries.size() ? run.countries[at] : "")) {
                    turn.focusedDrawnLast = focused->GetGameObject().GetSiblingIndex() == lastSibling;
                }
                run.turns.push_back(turn);
            };
            step(screen->m_nextButton);      // VS -> HO: 350 -> 10
            step(screen->m_previousButton);  // HO -> VS: 10 -> 350
            step(screen->m_previousButton);  // VS -> RW: wraps to the end
            step(screen->m_nextButton);      // RW -> VS: wraps to the start

            // VS's race now ends 3 s from now. It is shown again (away and back), so its pin counts
            // down to the new end, which comes on the server clock, which the frames move (the
            // fixture's replies stamp the game's time): frames run on until the countdown ends.
            const base::DateTime now = Game::ServerTime();
            ending->AvailabilityWindow = std::make_shared<BoundedAvailabilityWindow>(now - base::TimeSpan::FromHours(1),
                                                                                     now + base::TimeSpan::FromSeconds(3));
            screen->m_nextButton->onClick.Invoke();
            boot_rig::RunFor(host, 0.1);
            screen->m_previousButton->onClick.Invoke();
            boot_rig::FrameBudget budget;
            budget.gameSeconds = 20.0;
            boot_rig::RunUntil(host, [screen] { return screen->Shown().expiredNotices > 0; }, budget);
            // The expired notice: its button drops the race.
            boot_rig::RunUntil(host, [] { return boot_rig::NoticeShown() != nullptr; });
            boot_rig::TapNotice(host);
            boot_rig::RunFor(host, 2.0);
            run.expiredNotices = screen->Shown().expiredNotices;
            run.orderAfterExpiry = screen->Shown().raceIds;
            run.selectedAfterExpiry = screen->Shown().selected;
            run.expiredPinGone = screen->PinOf("VS") == nullptr;
            for (UIFeatureRaceGlobePin* pin : screen->Pins()) {
                if (pin->IsFocused()) run.focusedAfterExpiry = pin->RaceId();
            }
            run.yawAfterExpiry = screen->m_globe->SphereYaw();
            screen->m_selectButton->onClick.Invoke();
            run.panelRace = screen->Shown().panelRace;
            boot_rig::RunFor(host, 1.0);
            run.detailsCapture = EscCapture(host, "feature-race-details", 0.99f, 0.3f, kEscDetailsOverBackdrop);
            // The panel's start button: the race's cards screen.
            if (screen->m_detailsPanel != nullptr && screen->m_detailsPanel->m_startRaceButton != nullptr) {
                screen->m_detailsPanel->m_startRaceButton->onClick.Invoke();
                boot_rig::RunUntil(host, [] { return EscScreenNow() == "CardsScreenFeatureRaces"; });
                run.afterStart = EscScreenNow();
                boot_rig::RunFor(host, 0.5);
                run.cardsCapture = EscCapture(host, "feature-race-cards", 0.5f, 0.01f, kEscCardsBackdrop);
                run.cardsRaceButtonCapture = EscCapture(host, "feature-race-cards-race", 0.62f, 0.05f, kEscCardsRaceButton);
            }
        },
        text);
    EXPECT_EQ(exitCode, 0) << text;
    return run;
}

// The sphere's yaw within `tolerance` of `degrees`, about the circle.
bool EscYawNear(float yaw, float degrees, float tolerance = 0.05f) {
    const float d = std::fmod(std::fabs(yaw - degrees), 360.0f);
    return std::min(d, 360.0f - d) <= tolerance;
}

// The program as it ships, four feature races on the countries of four shipped tracks: home's race
// button and the game modes' feature races open the world screen, which lists them by longitude
// (VS, HO, CP, RW on the program's globe) and turns the first to the camera with its pin focused
// and drawn on top. Next and previous step through them with wrap-around; each turn goes the
// shorter way: VS (350°) to HO (10°) passes through 0°, and back. The shown race's end on the
// server clock drops it and its pin, and the next race at its place is focused.
TEST(ProgramFeatureRaceWorld, ListsByLongitudeWrapsTurnsTheShorterWayAndDropsTheShownRaceAtItsEnd) {
    const EscWorldRun run = PlayWorldScreen();
    EXPECT_EQ(run.tapError, "") << run.taps;
    ASSERT_EQ(run.screenShown, "FeatureRaceWorldScreen") << run.taps;
    EXPECT_EQ(run.order, (std::vector<std::string>{"race-vs", "race-ho", "race-cp", "race-rw"}));
    EXPECT_EQ(run.countries, (std::vector<std::string>{"VS", "HO", "CP", "RW"}));
    EXPECT_EQ(run.selectedAtOpening, 0);
    EXPECT_TRUE(EscYawNear(run.yawAtOpening, 350.0f)) << run.yawAtOpening;
    EXPECT_EQ(run.focusedPinAtOpening, "race-vs");
    EXPECT_EQ(run.pins, 4u);

    ASSERT_EQ(run.turns.size(), 4u);
    const std::vector<int32_t> selected{1, 0, 3, 0};
    const std::vector<float> ends{10.0f, 350.0f, 250.0f, 350.0f};
    const std::vector<std::string> focused{"race-ho", "race-vs", "race-rw", "race-vs"};
    for (size_t i = 0; i < run.turns.size(); ++i) {
        const EscWorldRun::Turn& turn = run.turns[i];
        EXPECT_EQ(turn.selected, selected[i]) << "step " << i;
        EXPECT_TRUE(EscYawNear(turn.endYaw, ends[i])) << "step " << i << ": " << turn.endYaw;
        EXPECT_EQ(turn.focusedPin, focused[i]) << "step " << i;
        EXPECT_TRUE(turn.focusedDrawnLast) << "step " << i << ": the country faces the camera";
        EXPECT_GE(turn.yaws.size(), 40u) << "step " << i << ": the turn takes 1.5 s of game time";
    }
    // 350 -> 10 and back: every frame of both turns within the 20° across 0°, never the long way.
    for (size_t i : {size_t{0}, size_t{1}}) {
        bool crossedZero = false;
        for (float yaw : run.turns[i].yaws) {
            EXPECT_TRUE(yaw >= 349.95f || yaw <= 10.05f) << "step " << i << ": " << yaw;
            crossedZero = crossedZero || yaw < 1.0f || yaw > 359.0f;
        }
        EXPECT_TRUE(crossedZero) << "step " << i;
    }

    // When the race on show ends.
    EXPECT_EQ(run.expiredNotices, 1);
    EXPECT_EQ(run.orderAfterExpiry, (std::vector<std::string>{"race-ho", "race-cp", "race-rw"}));
    EXPECT_EQ(run.selectedAfterExpiry, 0);
    EXPECT_TRUE(run.expiredPinGone);
    EXPECT_EQ(run.focusedAfterExpiry, "race-ho");
    EXPECT_TRUE(EscYawNear(run.yawAfterExpiry, 10.0f)) << run.yawAfterExpiry;
    EXPECT_EQ(run.panelRace, "race-ho");

    EXPECT_EQ(run.worldCapture, "");
    EXPECT_EQ(run.worldSelectCapture, "");
    EXPECT_EQ(run.detailsCapture, "") << "the selected race's details panel over the globe";
    EXPECT_EQ(run.afterStart, "CardsScreenFeatureRaces");
    EXPECT_EQ(run.cardsCapture, "");
    EXPECT_EQ(run.cardsRaceButtonCapture, "");
}

}  // namespace
}  // namespace pitlune::client
