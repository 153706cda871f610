// The season score around its hub in the booted program against the fixture backend, on the
// virtual clock: the home screen's first arrival with the score hub open shows the arrived popup
// and marks it shown in the save; the home screen's season score button follows the stage and the
// progress replies, and its badge a milestone reached after the first; the hub and the milestone
// screen open the countdown overlay and the rewards overlay, which follows the screen opened; the
// announcement, reminder and information popups do what their buttons say.

#include "boot/HeadlessClientScene.h"
#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "engine/Application.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Png.h"
#include "engine/ui/Selectable.h"
#include "features/home/chains/HomeChainNeighbours.h"
#include "features/home/screen/UIHomeScreen.h"
#include "features/season/module/SeasonScorePopups.h"
#include "features/season/module/SeasonScoreScreens.h"
#include "features/season/SeasonScoreCalculator.h"
#include "foundation/EventRouter.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/core/UIEnumTable.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "wire/core/messages/SeasonRecords.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

constexpr const char* kSshNextSeasonStart = "2099-01-01T00:00:00Z";

// Seconds the fixture's clock runs ahead of the wall clock (its replies stamp the game's server time).
std::atomic<int64_t>& SshClockAhead() {
    static std::atomic<int64_t> ahead{0};
    return ahead;
}

// Five milestones at 10, 20, 40, 60 and 80 %.
std::string SshContent() {
    nlohmann::ordered_json milestones = nlohmann::ordered_json::array();
    const int required[] = {10, 20, 40, 60, 80};
    for (int i = 0; i < 5; ++i) {
        milestones.push_back({{"seasonScorePercentRequired", required[i]},
                              {"milestoneName", "M" + std::to_string(i + 1)},
                              {"ccPointsEarned", 10 * (i + 1)},
                              {"crateTimeReductionPercent", 0},
                              {"crateTimeReductionPeriod", 0},
                              {"crateId", nullptr},
                              {"profileFramePaletteID", ""},
                              {"totalCCPointsEarned", 100 * (i + 1)}});
    }
    const nlohmann::ordered_json config = {
        {"CoinsToCCPointsMap", {{"0", 5}, {"1000", 10}}},
        {"CoinsToCCPointsStringsMap", {{"0", 5}, {"1K", 10}}},
        {"MedalValues", {{1.0, 2.0, 3.0, 4.0, 5.0, 6.0}, {1.5, 2.5, 3.5, 4.5, 5.5, 6.5}, {2.0, 3.0, 4.0, 5.0, 6.0, 7.25}, {3.0, 4.0, 5.5, 6.0, 7.0, 8.0}}},
        {"HighestGrandPrixEventPositionValues", {{1.0, 2.0}}},
        {"WinsLadderSteps", {1, 5, 20}},
        {"RacesLadderSteps", {1, 10, 50, 100}},
        {"SeasonMilestoneList", milestones}};
    return testing::FixtureBackend::WithTopLevelValue(testing::FixtureBackend::SampleReply("content_latest.json"),
                                                      "seasonRefreshConfig", config.dump());
}

testing::ScriptedReply SshScoreReply(double overall) {
    const nlohmann::ordered_json results = {
        {"driversUnlocked", 2}, {"maxNumDrivers", 12}, {"driverScore", 10.0}, {"numDriverUpgrades", 3}, {"maxDriverUpgrades", 10},
        {"driverUpgradeScore", 30.0}, {"carPartsUnlocked", 5}, {"maxNumCarParts", 20}, {"carPartScore", 25.0},
        {"numCarPartUpgrades", 1}, {"maxCarPartUpgrades", 10}, {"carPartUpgradeScore", 10.0}, {"gpEventScore", 40.0},
        {"highestDivision", 2}, {"maxDivision", 5}, {"weeklyLeagueScore", 0.0}, {"currentSeries", 3}, {"maxSeries", 11},
        {"seriesScore", 33.33}, {"bestGpEventScore", 12.5}, {"raceCompleted", 60}, {"raceCompletedScore", 60.0},
        {"raceWon", 4}, {"raceWonScore", 20.0}, {"softCurrency", 1500}, {"milestonePercentage", overall}};
    testing::ScriptedReply reply;
    reply.body = nlohmann::ordered_json{{"results", results}}.dump();
    return reply;
}

QuarnScreenBase* SshScreenNow() {
    QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr ? screens->CurrentScreen() : nullptr;
}

template <class T>
T* SshPopup(PopupNames name) {
    QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr && screens->IsPopupOpen(name) ? dynamic_cast<T*>(screens->GetPopupIfOpen(name)) : nullptr;
}

template <class T>
T* SshOverlay(kiln::HeadlessHost& host) {
    for (T* overlay : host.GetEngine().FindObjectsOfType<T>()) {
        if (overlay->IsOpen()) return overlay;
    }
    return nullptr;
}

bool SshActive(const kiln::GameObject* object) { return object != nullptr && object->IsActiveSelf(); }
std::string SshText(const QuarnText* label) { return label != nullptr ? label->GetText() : std::string("<none>"); }
std::string SshText(const QuarnTextPro* label) { return label != nullptr ? label->GetText() : std::string("<none>"); }
std::vector<std::string> SshParams(const QuarnText* label) {
    return label != nullptr && label->GetLocalisationParams() ? *label->GetLocalisationParams() : std::vector<std::string>{};
}
bool SshBool(kiln::Animator* animator, const char* name) { return animator != nullptr && animator->GetBool(name); }

UISeasonScoreButton* SshHomeButton() {
    auto* home = dynamic_cast<UIHomeScreen*>(SshScreenNow());
    return home != nullptr && home->m_ccStoreButtonRoot != nullptr ? home->m_ccStoreButtonRoot->GetComponent<UISeasonScoreButton>() : nullptr;
}

UISeasonScoreNotificationBadge* SshHomeBadge() {
    auto* home = dynamic_cast<UIHomeScreen*>(SshScreenNow());
    if (home == nullptr || home->m_ccStoreButtonRoot == nullptr) return nullptr;
    auto found = home->m_ccStoreButtonRoot->GetComponentsInChildren<UISeasonScoreNotificationBadge>(true);
    return found.empty() ? nullptr : found.front();
}

// The button's parts: teaser, live, CC store as "T", "L", "C" for the shown ones.
std::string SshButtonParts(const UISeasonScoreButton* button) {
    if (button == nullptr) return "<none>";
    std::string parts;
    if (SshActive(button->m_teaser)) parts += "T";
    if (SshActive(button->m_live)) parts += "L";
    if (SshActive(button->m_ccStore)) parts += "C";
    return parts;
}

// The season as the sync gives it: this season's stage and the next one's start.
void SshSetSeason(SeasonStage stage) {
    auto* calculator = dynamic_cast<SeasonScoreCalculator*>(Game::SeasonScoreCalculator());
    if (calculator == nullptr) return;
    auto current = std::make_shared<SeasonDTO>();
    current->index = Game::BackendSessionState()->UserSeason;
    current->seasonStage = static_cast<int32_t>(stage);
    auto next = std::make_shared<SeasonDTO>();
    next->index = Game::BackendSessionState()->UserSeason + 1;
    next->startDate = base::DateTime::ParseIso(kSshNextSeasonStart);
    calculator->SetFromSyncResponse(current, next);
}

struct SshHomeRun {
    std::string failure, text;
    // The home screen's first arrival.
    std::string firstScreen;
    bool arrivedOpen = false;
    std::vector<std::string> arrivedHubParams, arrivedPointsParams;
    int32_t arrivedShownYear = -1, announcedYear = -2, userSeason = -100;
    bool reminderInAWeek = false;
    // The button and the badge.
    std::string partsAtHubOpen;
    bool progressBool = false, timerBeforeReply = true;
    std::string progressBeforeReply = "<none>";
    std::string progressAfterReply, milestoneAfterReply;
    bool timerAfterReply = false, milestoneShown = false, badgeAfterFirst = true, badgeAfterSecond = false;
    std::string progressAfterSecond, milestoneAfterSecond;
    std::string partsAnnounced, progressAnnounced = "<none>";
    // The overlays.
    bool mainOpen = false, withDate = false, withoutDate = true;
    std::string countdownText;
    bool resultsOpen = false, showUpdate = false;
    std::string resultsPoints;
    bool hubBoolAtMilestones = true, milestoneBoolAtMilestones = false, hubBoolBack = false, milestoneBoolBack = true;
    bool showUpdateAfterLeaving = true, overlaysAtHome = true;
    int32_t helpPage = -2;
    bool ftueParamsBeforeEnable = true;
    std::vector<std::string> ftueParams;
    bool capture = false;
    std::string captureError;
};

SshHomeRun PlayHomeAndHub() {
    const boot_rig::ProgramRows rows;
    testing::FixtureBackend backend;
    backend.SetClaims(nlohmann::json{{"userId", "season-hub-player"}});
    backend.EnableGameSide();
    testing::ScriptedReply content;
    content.body = SshContent();
    backend.ScriptTimes("api/content/latest_v2", 8, content);
    // The score hub is open this season; the next one starts long after the run.
    backend.SetSyncSection("currentSeason", R"({"index":null,"startDate":"2024-06-05T17:14:26Z","seasonStage":2})");
    backend.SetSyncSection("nextSeason", std::string(R"({"index":6,"startDate":")") + kSshNextSeasonStart + R"(","seasonStage":null})");
    // The first reply reaches the third milestone, the second the fourth.
    backend.Script("api/game/seasonscore", SshScoreReply(45.0));
    backend.ScriptTimes("api/game/seasonscore", 10, SshScoreReply(65.0));
    SshClockAhead() = 0;
    backend.SetClock([] {
        const auto wall = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        return static_cast<int64_t>(wall) + SshClockAhead().load();
    });

    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-season-hub");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.stepTimeoutSeconds = 300.0;
    ClientPlatform platform(backend.BaseUrl(), options);
    ClientParties parties = platform.Parties(backend.BaseUrl(), backend.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    SshHomeRun run;
    UIGameSeasonScoreMilestoneScreen::ResetFirstOpenForTest();
    parties.playAtFirstScreen = [&run](kiln::HeadlessHost& host) {
        run.firstScreen = SshScreenNow() != nullptr ? std::string(UIEnumName(SshScreenNow()->ScreenName())) : "";
        auto* calculator = dynamic_cast<SeasonScoreCalculator*>(Game::SeasonScoreCalculator());
        Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        if (calculator == nullptr || save == nullptr) {
            run.failure = "no calculator or save";
            return ClientPlay{};
        }
        // The home chains' season news on the first arrival.
        boot_rig::RunUntil(host, [] { return SshPopup<UISeasonScoreArrivedPopup>(PopupNames::SeasonScoreArrivedPopup) != nullptr; },
                           boot_rig::FrameBudget{5.0});
        auto* arrived = SshPopup<UISeasonScoreArrivedPopup>(PopupNames::SeasonScoreArrivedPopup);
        run.arrivedOpen = arrived != nullptr;
        run.announcedYear = Game::Instance()->HighestAnnouncedSeasonYear();
        run.userSeason = Game::BackendSessionState()->UserSeason;
        run.arrivedShownYear = save->m_seasonScoreArrivedShown;
        run.reminderInAWeek = save->m_seasonChangeReminderDate == Game::ServerTime().Date().AddDays(7);
        if (arrived == nullptr) return ClientPlay{};
        run.arrivedHubParams = SshParams(arrived->m_hubDescriptionLabel);
        run.arrivedPointsParams = SshParams(arrived->m_pointsDescriptionLabel);
        if (arrived->m_closeButton != nullptr) arrived->m_closeButton->onClick.Invoke();
        boot_rig::RunFor(host, 0.5);
        Game::ScreenManager()->CloseAllPopups();
        boot_rig::RunFor(host, 0.5);

        // The button at ScoreHubOpen, before any progress.
        UISeasonScoreButton* button = SshHomeButton();
        if (button == nullptr) {
            run.failure = "no season score button on " + run.firstScreen;
            return ClientPlay{};
        }
        run.partsAtHubOpen = SshButtonParts(button);
        run.progressBool = SshBool(button->m_subStateAnimator, UISeasonScoreButton::k_progressBool);
        run.timerBeforeReply = SshBool(button->m_subStateAnimator, UISeasonScoreButton::k_timerBool);
        run.progressBeforeReply = SshText(button->m_progressLabel);
        // The first progress: the reply's event refreshes the button; the badge stays hidden.
        std::optional<SeasonScoreProgressData> progress;
        calculator->GetSeasonScoreFromServer([&progress](const SeasonScoreProgressData& p) { progress = p; }, nullptr);
        if (!boot_rig::RunUntil(host, [&progress] { return progress.has_value(); })) {
            run.failure = "no first progress";
            return ClientPlay{};
        }
        boot_rig::RunFor(host, 0.2);
        run.progressAfterReply = SshText(button->m_progressLabel);
        run.timerAfterReply = SshBool(button->m_subStateAnimator, UISeasonScoreButton::k_timerBool);
        run.milestoneShown = SshActive(button->m_currentMilestone);
        run.milestoneAfterReply = SshText(button->m_currentMilestoneLabel);
        UISeasonScoreNotificationBadge* badge = SshHomeBadge();
        run.badgeAfterFirst = badge != nullptr && SshActive(badge->m_badgeIcon);
        // 30 s of server time on (the game's own clock, or a reply's stamp), a later reply reaches
        // the fourth milestone: the badge shows.
        SshClockAhead() = 120;
        boot_rig::RunFor(host, 31.0);
        progress.reset();
        calculator->GetSeasonScoreFromServer([&progress](const SeasonScoreProgressData& p) { progress = p; }, nullptr);
        if (!boot_rig::RunUntil(host, [&progress] { return progress.has_value(); })) {
            run.failure = "no second progress";
            return ClientPlay{};
        }
        boot_rig::RunFor(host, 0.2);
        run.progressAfterSecond = SshText(button->m_progressLabel);
        run.milestoneAfterSecond = SshText(button->m_currentMilestoneLabel);
        run.badgeAfterSecond = badge != nullptr && SshActive(badge->m_badgeIcon);

        // The hub with the overlays: the countdown to the next season, the fourth milestone's
        // rewards and the new milestone's animation.
        QuarnScreenManager::GoToScreen(ScreenNames::SeasonScoreHubScreen, std::make_shared<SeasonScoreHubScreenData>(*progress));
        boot_rig::RunUntil(host, [] { return dynamic_cast<UIGameSeasonScoreHubScreen*>(SshScreenNow()) != nullptr; }, boot_rig::FrameBudget{5.0});
        auto* hub = dynamic_cast<UIGameSeasonScoreHubScreen*>(SshScreenNow());
        if (hub == nullptr) return ClientPlay{};
        boot_rig::RunFor(host, 1.5);
        auto* main = SshOverlay<UISeasonScoreMainOverlay>(host);
        auto* results = SshOverlay<UISeasonScoreResultsOverlay>(host);
        run.mainOpen = main != nullptr;
        run.resultsOpen = results != nullptr;
        if (main == nullptr || results == nullptr) return ClientPlay{};
        run.withDate = SshActive(main->m_timerWithDate);
        run.withoutDate = SshActive(main->m_timerWithoutDate);
        run.countdownText = main->m_countdownTimer != nullptr ? main->m_countdownTimer->Text().text() : "<none>";
        run.showUpdate = SshBool(results->m_milestoneAchievedAnimator, UISeasonScoreResultsOverlay::k_showUpdateBool);
        run.resultsPoints = SshText(results->m_rewards != nullptr ? results->m_rewards->m_ccLabel : nullptr);
        if (const auto image = [&host, &run]() -> std::optional<kiln::CaptureImage> {
                const std::filesystem::path png =
                    std::filesystem::temp_directory_path() / ("pitlune-season-hub-" + std::to_string(::getpid()) + ".png");
                std::optional<kiln::CaptureImage> read;
                if (kiln::WritePng(host.Capture(), png, &run.captureError)) read = kiln::ReadPng(png, &run.captureError);
                std::filesystem::remove(png);
                return read;
            }()) {
            // The rewards strip's CC points tile (active; below its label) in the bottom right, the
            // hub's backdrop above it.
            const auto near = [&image](float x, float y, kiln::Color c) {
                const kiln::Color32 at = image->At(static_cast<int>(x * static_cast<float>(image->width)),
                                                   static_cast<int>((1.0f - y) * static_cast<float>(image->height)));
                const auto channel = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
                return std::abs(at.r - channel(c.r)) <= 3 && std::abs(at.g - channel(c.g)) <= 3 && std::abs(at.b - channel(c.b)) <= 3;
            };
            run.capture = near(0.52f + 0.46f * 0.06f, 0.01f + 0.06f * 0.3f, {0.95f, 0.70f, 0.10f, 1.0f}) && near(0.01f, 0.5f, {0.05f, 0.10f, 0.20f, 1.0f});
        }
        // The walkthrough's banner takes the next season's year once shown.
        run.ftueParamsBeforeEnable = hub->m_hubFtue != nullptr && !SshParams(hub->m_hubFtue->m_label).empty();
        if (hub->m_hubFtue != nullptr) {
            hub->m_hubFtue->GetGameObject().SetActive(true);
            run.ftueParams = SshParams(hub->m_hubFtue->m_label);
            hub->m_hubFtue->GetGameObject().SetActive(false);
        }

        // The milestone screen keeps both overlays; the rewards overlay turns to it and back.
        hub->ShowSeasonScoreMilestoneScreen();
        boot_rig::RunUntil(host, [] { return dynamic_cast<UIGameSeasonScoreMilestoneScreen*>(SshScreenNow()) != nullptr; },
                           boot_rig::FrameBudget{5.0});
        boot_rig::RunFor(host, 2.0);
        results = SshOverlay<UISeasonScoreResultsOverlay>(host);
        if (results == nullptr) return ClientPlay{};
        run.hubBoolAtMilestones = SshBool(results->m_transitionAnimator, UISeasonScoreResultsOverlay::k_isHubBool);
        run.milestoneBoolAtMilestones = SshBool(results->m_transitionAnimator, UISeasonScoreResultsOverlay::k_isMilestoneBool);
        auto* milestones = dynamic_cast<UIGameSeasonScoreMilestoneScreen*>(SshScreenNow());
        if (milestones != nullptr && milestones->m_backButton != nullptr) milestones->m_backButton->onClick.Invoke();
        boot_rig::RunUntil(host, [] { return dynamic_cast<UIGameSeasonScoreHubScreen*>(SshScreenNow()) != nullptr; }, boot_rig::FrameBudget{5.0});
        boot_rig::RunFor(host, 0.5);
        results = SshOverlay<UISeasonScoreResultsOverlay>(host);
        if (results == nullptr) return ClientPlay{};
        run.hubBoolBack = SshBool(results->m_transitionAnimator, UISeasonScoreResultsOverlay::k_isHubBool);
        run.milestoneBoolBack = SshBool(results->m_transitionAnimator, UISeasonScoreResultsOverlay::k_isMilestoneBool);
        // Help from the countdown overlay opens the help popup at its first page.
        main = SshOverlay<UISeasonScoreMainOverlay>(host);
        if (main != nullptr && main->m_helpButton != nullptr) main->m_helpButton->onClick.Invoke();
        boot_rig::RunUntil(host, [] { return SshPopup<UIGameSeasonScoreHelpPopup>(PopupNames::SeasonScoreHelpPopup) != nullptr; },
                           boot_rig::FrameBudget{2.0});
        if (auto* help = SshPopup<UIGameSeasonScoreHelpPopup>(PopupNames::SeasonScoreHelpPopup)) run.helpPage = help->CurrentPage();
        Game::ScreenManager()->CloseAllPopups();
        // Home again: the overlays close and the new milestone's animation stops.
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        boot_rig::RunUntil(host, [] { return dynamic_cast<UIHomeScreen*>(SshScreenNow()) != nullptr; }, boot_rig::FrameBudget{5.0});
        boot_rig::RunFor(host, 1.0);
        run.showUpdateAfterLeaving = SshBool(results->m_milestoneAchievedAnimator, UISeasonScoreResultsOverlay::k_showUpdateBool);
        run.overlaysAtHome = SshOverlay<UISeasonScoreMainOverlay>(host) != nullptr || SshOverlay<UISeasonScoreResultsOverlay>(host) != nullptr;

        // The next season announced: the teaser alone, and a progress reply changes nothing.
        SshSetSeason(SeasonStage::NextSeasonAnnounced);
        boot_rig::RunFor(host, 0.2);
        button = SshHomeButton();
        if (button == nullptr) return ClientPlay{};
        button->m_progressLabel->SetText("untouched");
        EventRouter::Global().RouteEvent(QZEventCode::SeasonScoreUpdateReceived);
        boot_rig::RunFor(host, 0.2);
        run.partsAnnounced = SshButtonParts(button);
        run.progressAnnounced = SshText(button->m_progressLabel);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    backend.ReleaseHeld();
    std::filesystem::remove_all(data);
    EXPECT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    run.text = out.str() + err.str();
    return run;
}

// With the score hub open, the home screen's first arrival opens the arrived popup with this
// season's and the next one's years and records the announced year and the reminder a week on.
// The home screen's season score button shows its live part: empty until the first progress,
// then the progress, the countdown and the current milestone; its badge stays hidden after that
// first calculation and shows once a later reply reaches the next milestone. The hub opens the
// countdown overlay with the next season's date and the rewards overlay with the fourth
// milestone's points and its new-milestone animation; the rewards overlay turns to the
// milestone screen and back; both close when the home screen opens again, and the animation
// stops. Help opens the help popup at its first page; the banner of the walkthrough names the
// next season's year.
// Once the next season is announced the button shows only its teaser and ignores progress.
TEST(ProgramSeasonScoreHub, TheArrivedPopupTheButtonAndBadgeAndTheHubsOverlays) {
    const SshHomeRun run = PlayHomeAndHub();
    ASSERT_EQ(run.failure, "") << run.text;
    ASSERT_TRUE(run.arrivedOpen) << "first screen " << run.firstScreen << "\n" << run.text;
    const std::string thisYear = std::to_string(2019 + run.userSeason), nextYear = std::to_string(2020 + run.userSeason);
    EXPECT_EQ(run.arrivedHubParams, (std::vector<std::string>{thisYear}));
    EXPECT_EQ(run.arrivedPointsParams, (std::vector<std::string>{thisYear, nextYear}));
    EXPECT_EQ(run.announcedYear, 2025);
    EXPECT_EQ(run.arrivedShownYear, 2025);
    EXPECT_TRUE(run.reminderInAWeek);

    EXPECT_EQ(run.partsAtHubOpen, "L");
    EXPECT_TRUE(run.progressBool);
    EXPECT_FALSE(run.timerBeforeReply);
    EXPECT_EQ(run.progressBeforeReply, "");
    EXPECT_EQ(run.progressAfterReply, "45.00%");
    EXPECT_TRUE(run.timerAfterReply);
    EXPECT_TRUE(run.milestoneShown);
    EXPECT_EQ(run.milestoneAfterReply, "M3");
    EXPECT_FALSE(run.badgeAfterFirst) << "the first calculation at start is no new milestone";
    EXPECT_EQ(run.progressAfterSecond, "65.00%");
    EXPECT_EQ(run.milestoneAfterSecond, "M4");
    EXPECT_TRUE(run.badgeAfterSecond);

    ASSERT_TRUE(run.mainOpen);
    ASSERT_TRUE(run.resultsOpen);
    EXPECT_TRUE(run.withDate);
    EXPECT_FALSE(run.withoutDate);
    EXPECT_FALSE(run.countdownText.empty());
    EXPECT_EQ(run.resultsPoints, "<sprite=3>400");
    EXPECT_TRUE(run.showUpdate);
    EXPECT_TRUE(run.capture) << run.captureError;
    EXPECT_FALSE(run.ftueParamsBeforeEnable);
    EXPECT_EQ(run.ftueParams, (std::vector<std::string>{nextYear}));
    EXPECT_FALSE(run.hubBoolAtMilestones);
    EXPECT_TRUE(run.milestoneBoolAtMilestones);
    EXPECT_TRUE(run.hubBoolBack);
    EXPECT_FALSE(run.milestoneBoolBack);
    EXPECT_EQ(run.helpPage, 0);
    EXPECT_FALSE(run.showUpdateAfterLeaving);
    EXPECT_FALSE(run.overlaysAtHome) << "the home screen lists no season score overlay";

    EXPECT_EQ(run.partsAnnounced, "T");
    EXPECT_EQ(run.progressAnnounced, "untouched");
}

struct SshPopupsRun {
    std::string failure, text;
    // The announcement as the home chains open it, with the CC store button.
    bool announcementOpen = false, ccStoreShown = false, discussionShown = true;
    std::vector<std::string> descriptionParams;
    bool announcementClosed = false;
    std::string afterCCStore;
    bool discussionOpen = false, discussionStoreShown = true, discussionShown2 = false;
    std::vector<std::string> urlsAfterDiscussion;
    // The reminder.
    bool reminderOpen = false, tickAtOpen = true, tickAfterFirst = false, tickAfterSecond = true;
    bool neverAfterFirst = false, weekAfterSecond = false;
    std::vector<std::string> rulesParams, lockParams;
    bool reminderClosed = false;
    size_t urlsAfterConfirm = 99;
    // The information popups.
    std::vector<std::string> infoTitles, infoBodies;
    std::vector<bool> infoClosed;
    // The home screen's CC store button by the season stage, and the CC store's overlays.
    std::string inProgressTap;
    bool ccOverlaysOnHub = false, ccOverlaysAtHome = true;
    std::string announcedTapWithPoints, announcedTapWithout;
    bool hubLoadingShown = false, hubLoadingClosed = false;
    std::string hubFailedScreen;
    size_t hubScoreRequests = 0;
};

// The home screen's CC store entry as the player taps it (it takes taps once it has been shown).
bool SshTapHomeCCStore() {
    auto* home = dynamic_cast<UIHomeScreen*>(SshScreenNow());
    kiln::Button* button = home != nullptr && home->m_ccStoreButtonRoot != nullptr && home->m_ccStoreButtonRoot->IsActiveSelf()
                               ? home->m_ccStoreButtonRoot->GetComponent<kiln::Button>()
                               : nullptr;
    if (button == nullptr) return false;
    button->onClick.Invoke();
    return true;
}

// The announcement's shown button after a tap: "store", "discussion", or what else is there.
std::string SshAnnouncementShown() {
    auto* announcement = SshPopup<UISeasonScoreAnnouncementPopup>(PopupNames::SeasonScoreAnnouncementPopup);
    if (announcement == nullptr) return SshScreenNow() != nullptr ? std::string(UIEnumName(SshScreenNow()->ScreenName())) : "<none>";
    return std::string(SshActive(announcement->m_ccStoreButton) ? "store" : "") +
           (SshActive(announcement->m_joinTheDiscussionButton) ? "discussion" : "");
}

SshPopupsRun PlayPopups() {
    const boot_rig::ProgramRows rows;
    testing::FixtureBackend backend;
    backend.SetClaims(nlohmann::json{{"userId", "season-popups-player"}});
    backend.EnableGameSide();
    // The season score the CC store button asks for at ScoreHubOpen fails.
    testing::ScriptedReply refused;
    refused.status = 500;
    refused.body = "{}";
    backend.ScriptTimes("api/game/seasonscore", 20, refused);

    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-season-popups");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.stepTimeoutSeconds = 300.0;
    ClientPlatform platform(backend.BaseUrl(), options);
    ClientParties parties = platform.Parties(backend.BaseUrl(), backend.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    SshPopupsRun run;
    parties.playAtFirstScreen = [&run, &backend](kiln::HeadlessHost& host) {
        boot_rig::RunFor(host, 2.0);
        Game::ScreenManager()->CloseAllPopups();
        boot_rig::RunFor(host, 0.3);
        Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        if (save == nullptr) {
            run.failure = "no save";
            return ClientPlay{};
        }
        const auto openAnnouncement = [&host](SeasonScoreAnnouncementState state) {
            // As the home chains open it: the UI event with their own payload.
            EventRouter::Global().RouteEvent(
                QuarnUIEventCode::OpenPopup,
                EventParameter(EventParameterArray{EventParameter(PopupNames::SeasonScoreAnnouncementPopup), std::any(SeasonScoreAnnouncementData{state})}));
            boot_rig::RunUntil(host, [] { return SshPopup<UISeasonScoreAnnouncementPopup>(PopupNames::SeasonScoreAnnouncementPopup) != nullptr; },
                               boot_rig::FrameBudget{2.0});
            return SshPopup<UISeasonScoreAnnouncementPopup>(PopupNames::SeasonScoreAnnouncementPopup);
        };
        UISeasonScoreAnnouncementPopup* announcement = openAnnouncement(SeasonScoreAnnouncementState::ShowCCStoreButton);
        run.announcementOpen = announcement != nullptr;
        if (announcement == nullptr) return ClientPlay{};
        run.ccStoreShown = SshActive(announcement->m_ccStoreButton);
        run.discussionShown = SshActive(announcement->m_joinTheDiscussionButton);
        run.descriptionParams = SshParams(announcement->m_descriptionLabel);
        // Its CC store button closes it and goes to the CC store hub.
        announcement->m_ccStoreButton->GetComponent<kiln::Button>()->onClick.Invoke();
        boot_rig::RunUntil(host, [] { return SshScreenNow() != nullptr && SshScreenNow()->ScreenName() == ScreenNames::CCStoreHubScreen; },
                           boot_rig::FrameBudget{5.0});
        boot_rig::RunFor(host, 0.3);
        run.announcementClosed = SshPopup<UISeasonScoreAnnouncementPopup>(PopupNames::SeasonScoreAnnouncementPopup) == nullptr;
        run.afterCCStore = SshScreenNow() != nullptr ? std::string(UIEnumName(SshScreenNow()->ScreenName())) : "";
        // The discussion variant: its button opens the popup's page (none set in this build).
        announcement = openAnnouncement(SeasonScoreAnnouncementState::ShowJoinTheDiscussionButton);
        run.discussionOpen = announcement != nullptr;
        if (announcement == nullptr) return ClientPlay{};
        run.discussionStoreShown = SshActive(announcement->m_ccStoreButton);
        run.discussionShown2 = SshActive(announcement->m_joinTheDiscussionButton);
        announcement->m_urlToOpen = "https://forum.pitlune.example/season";
        announcement->m_joinTheDiscussionButton->GetComponent<kiln::Button>()->onClick.Invoke();
        run.urlsAfterDiscussion = host.GetEngine().GetApplication().GetOpenedUrls();
        Game::ScreenManager()->CloseAllPopups();
        boot_rig::RunFor(host, 0.3);

        // The reminder: the tick moves the save's reminder date; confirm closes it.
        QuarnScreenManager::OpenPopup(PopupNames::SeasonScoreUpdatePopup);
        boot_rig::RunUntil(host, [] { return SshPopup<UISeasonScoreUpdatePopup>(PopupNames::SeasonScoreUpdatePopup) != nullptr; },
                           boot_rig::FrameBudget{2.0});
        auto* reminder = SshPopup<UISeasonScoreUpdatePopup>(PopupNames::SeasonScoreUpdatePopup);
        run.reminderOpen = reminder != nullptr;
        if (reminder == nullptr) return ClientPlay{};
        run.tickAtOpen = SshActive(reminder->m_doNotShowTick);
        run.rulesParams = SshParams(reminder->m_rulesLabel);
        run.lockParams = SshParams(reminder->m_hallOfFameLockLabel);
        reminder->m_toggleButton->onClick.Invoke();
        run.tickAfterFirst = SshActive(reminder->m_doNotShowTick);
        run.neverAfterFirst = save->m_seasonChangeReminderDate == base::DateTime::MaxValue;
        reminder->m_toggleButton->onClick.Invoke();
        run.tickAfterSecond = SshActive(reminder->m_doNotShowTick);
        run.weekAfterSecond = save->m_seasonChangeReminderDate == Game::ServerTime().Date().AddDays(7);
        const size_t urls = host.GetEngine().GetApplication().GetOpenedUrls().size();
        reminder->m_confirmButton->onClick.Invoke();
        boot_rig::RunFor(host, 0.3);
        run.reminderClosed = SshPopup<UISeasonScoreUpdatePopup>(PopupNames::SeasonScoreUpdatePopup) == nullptr;
        // The shipped season asset names no guide address: nothing is opened.
        run.urlsAfterConfirm = host.GetEngine().GetApplication().GetOpenedUrls().size() - urls;

        // The refresh complete and legacy points popups: their texts and their close buttons.
        for (PopupNames name : {PopupNames::SeasonRefreshCompletePopup, PopupNames::LegacyPointsInfoPopup}) {
            QuarnScreenManager::OpenPopup(name);
            boot_rig::RunUntil(host, [name] { return SshPopup<UISeasonScoreInfoPopup>(name) != nullptr; }, boot_rig::FrameBudget{2.0});
            auto* info = SshPopup<UISeasonScoreInfoPopup>(name);
            if (info == nullptr) {
                run.infoTitles.push_back("<not open>");
                continue;
            }
            const auto key = [](const kiln::Ref<kiln::GameObject>& object) {
                const QuarnText* label = object.Get() != nullptr ? object.Get()->GetComponent<QuarnText>() : nullptr;
                return label != nullptr && label->GetCustomKey() && object.Get()->IsActiveSelf() ? *label->GetCustomKey() : std::string("<hidden>");
            };
            run.infoTitles.push_back(key(info->m_titleText));
            run.infoBodies.push_back(key(info->m_bodyText));
            info->m_closeButton->onClick.Invoke();
            boot_rig::RunFor(host, 0.3);
            run.infoClosed.push_back(SshPopup<UISeasonScoreInfoPopup>(name) == nullptr);
        }

        // The home screen's CC store button, by the season stage. While the season runs it shows
        // for a player with CC points and leads to the CC store hub, whose two overlays close
        // when the home screen (which lists none) opens again.
        Game::ScreenManager()->CloseAllPopups();
        const auto setStage = [&host](SeasonStage stage, int64_t points) {
            SshSetSeason(stage);
            Game::BackendSessionState()->CCPoints = points;
            EventRouter::Global().RouteEvent(QZEventCode::CurrencyChanged);
            boot_rig::RunFor(host, 0.3);
        };
        const auto screenName = [] { return SshScreenNow() != nullptr ? std::string(UIEnumName(SshScreenNow()->ScreenName())) : "<none>"; };
        const auto ccOverlaysOpen = [] {
            QuarnScreenManager* screens = Game::ScreenManager();
            return screens != nullptr && screens->IsOverlayOpen(OverlayNames::CCPointsOverlay) &&
                   screens->IsOverlayOpen(OverlayNames::CCStoreMainOverlay);
        };
        const auto ccOverlaysClosed = [] {
            QuarnScreenManager* screens = Game::ScreenManager();
            return screens != nullptr && !screens->IsOverlayOpen(OverlayNames::CCPointsOverlay) &&
                   !screens->IsOverlayOpen(OverlayNames::CCStoreMainOverlay);
        };
        const auto backHome = [&host] {
            Game::ScreenManager()->CloseAllPopups();
            QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
            boot_rig::RunUntil(host, [] { return dynamic_cast<UIHomeScreen*>(SshScreenNow()) != nullptr; }, boot_rig::FrameBudget{5.0});
            boot_rig::RunFor(host, 0.5);
        };
        backHome();
        setStage(SeasonStage::InProgress, 5);
        if (!SshTapHomeCCStore()) {
            run.failure = "no CC store button to tap on " + screenName();
            return ClientPlay{};
        }
        boot_rig::RunUntil(host, [] { return SshScreenNow() != nullptr && SshScreenNow()->ScreenName() == ScreenNames::CCStoreHubScreen; },
                           boot_rig::FrameBudget{5.0});
        boot_rig::RunFor(host, 0.5);
        run.inProgressTap = screenName();
        run.ccOverlaysOnHub = ccOverlaysOpen();
        backHome();
        run.ccOverlaysAtHome = !ccOverlaysClosed();
        // The next season announced: the announcement, with the CC store button while the player
        // holds CC points and the discussion button without.
        for (const int64_t points : {int64_t{5}, int64_t{0}}) {
            setStage(SeasonStage::NextSeasonAnnounced, points);
            SshTapHomeCCStore();
            boot_rig::RunUntil(host, [] { return SshPopup<UISeasonScoreAnnouncementPopup>(PopupNames::SeasonScoreAnnouncementPopup) != nullptr; },
                               boot_rig::FrameBudget{2.0});
            (points > 0 ? run.announcedTapWithPoints : run.announcedTapWithout) = SshAnnouncementShown();
            Game::ScreenManager()->CloseAllPopups();
            boot_rig::RunFor(host, 0.3);
        }
        // The score hub open: the score is asked of the server behind the loading popup; the
        // refused request closes it and the player stays home.
        setStage(SeasonStage::ScoreHubOpen, 0);
        const size_t before = backend.RequestsTo("api/game/seasonscore").size();
        SshTapHomeCCStore();
        const auto loadingOpen = [] { return Game::ScreenManager() != nullptr && Game::ScreenManager()->IsPopupOpen(PopupNames::LoadingPopup); };
        run.hubLoadingShown = boot_rig::RunUntil(host, loadingOpen, boot_rig::FrameBudget{2.0});
        run.hubLoadingClosed = boot_rig::RunUntil(host, [&loadingOpen] { return !loadingOpen(); }, boot_rig::FrameBudget{60.0});
        boot_rig::RunFor(host, 0.5);
        run.hubFailedScreen = screenName();
        run.hubScoreRequests = backend.RequestsTo("api/game/seasonscore").size() - before;
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    backend.ReleaseHeld();
    std::filesystem::remove_all(data);
    EXPECT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    run.text = out.str() + err.str();
    return run;
}

// The announcement opened with the home chains' payload shows the CC store button alone and both
// seasons' years; that button closes it and goes to the CC store hub, and the discussion variant
// shows its own button, which opens the page. The reminder starts unticked with the next season's
// year on its rules and this season's on its lock; ticking sets the save's reminder to never,
// unticking to a week after today; confirm closes it. The refresh complete and legacy points
// popups show their title and body and close on their button.
TEST(ProgramSeasonScoreHub, TheAnnouncementReminderAndInformationPopups) {
    const SshPopupsRun run = PlayPopups();
    ASSERT_EQ(run.failure, "") << run.text;
    ASSERT_TRUE(run.announcementOpen) << run.text;
    EXPECT_TRUE(run.ccStoreShown);
    EXPECT_FALSE(run.discussionShown);
    ASSERT_EQ(run.descriptionParams.size(), 2u);
    EXPECT_EQ(std::stoi(run.descriptionParams[1]), std::stoi(run.descriptionParams[0]) + 1);
    EXPECT_TRUE(run.announcementClosed);
    EXPECT_EQ(run.afterCCStore, "CCStoreHubScreen");
    ASSERT_TRUE(run.discussionOpen);
    EXPECT_FALSE(run.discussionStoreShown);
    EXPECT_TRUE(run.discussionShown2);
    EXPECT_EQ(run.urlsAfterDiscussion, (std::vector<std::string>{"https://forum.pitlune.example/season"}));

    ASSERT_TRUE(run.reminderOpen);
    EXPECT_FALSE(run.tickAtOpen);
    ASSERT_EQ(run.rulesParams.size(), 1u);
    ASSERT_EQ(run.lockParams.size(), 1u);
    EXPECT_EQ(std::stoi(run.rulesParams[0]), std::stoi(run.lockParams[0]) + 1);
    EXPECT_TRUE(run.tickAfterFirst);
    EXPECT_TRUE(run.neverAfterFirst);
    EXPECT_FALSE(run.tickAfterSecond);
    EXPECT_TRUE(run.weekAfterSecond);
    EXPECT_TRUE(run.reminderClosed);
    EXPECT_EQ(run.urlsAfterConfirm, 0u);

    EXPECT_EQ(run.infoTitles, (std::vector<std::string>{"SEASON_REFRESH_COMPLETE_POPUP_TITLE", "LEGACY_POINTS_SENTENCE_CASE"}));
    EXPECT_EQ(run.infoBodies, (std::vector<std::string>{"SEASON_REFRESH_COMPLETE_POPUP_BODY", "LEGACY_POINTS_INFO_POPUP_BODY"}));
    EXPECT_EQ(run.infoClosed, (std::vector<bool>{true, true}));

    EXPECT_EQ(run.inProgressTap, "CCStoreHubScreen");
    EXPECT_TRUE(run.ccOverlaysOnHub);
    EXPECT_FALSE(run.ccOverlaysAtHome) << "the home screen lists no CC store overlay";
    EXPECT_EQ(run.announcedTapWithPoints, "store");
    EXPECT_EQ(run.announcedTapWithout, "discussion");
    EXPECT_TRUE(run.hubLoadingShown);
    EXPECT_TRUE(run.hubLoadingClosed);
    EXPECT_GE(run.hubScoreRequests, 1u);
    EXPECT_EQ(run.hubFailedScreen, "HomeScreen");
    EXPECT_NE(run.text.find("Can't fetch season score data from the server."), std::string::npos);
}

}  // namespace
}  // namespace pitlune::client
