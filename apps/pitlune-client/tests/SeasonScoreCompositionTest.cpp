// The season score hub, its category popup, the milestone screen and the help popup in the booted
// program against the fixture backend, on the virtual clock: the hub draws the fixture's progress
// between the reached and the next milestone, a category bar opens the popup at its view, the
// milestones button opens the list scrolled to the reached milestone (animated on the first
// opening only), and the help popup turns its pages on one hand-over after the last change.

#include "boot/HeadlessClientScene.h"
#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "backend/rest/QuarnBackend.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/ui/Animator.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Png.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "features/season/module/SeasonScoreScreens.h"
#include "features/season/SeasonScoreCalculator.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnumTable.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

constexpr double kSeasonScoreFps = 30.0;

// Five milestones at 10, 20, 40, 60 and 80 % (the first with a crate); races ladder 1, 10, 50, 100.
std::string SeasonScoreContent() {
    nlohmann::ordered_json milestones = nlohmann::ordered_json::array();
    const int required[] = {10, 20, 40, 60, 80};
    for (int i = 0; i < 5; ++i) {
        milestones.push_back({{"seasonScorePercentRequired", required[i]},
                              {"milestoneName", "M" + std::to_string(i + 1)},
                              {"ccPointsEarned", 10 * (i + 1)},
                              {"crateTimeReductionPercent", i == 2 ? 20 : 0},
                              {"crateTimeReductionPeriod", 0},
                              // The first milestone's crate is one of the sample content's catalogue.
                              {"crateId", i == 0 ? nlohmann::ordered_json("kerb-46142") : nlohmann::ordered_json()},
                              {"profileFramePaletteID", ""},
                              {"totalCCPointsEarned", 100 * (i + 1)}});
    }
    const nlohmann::ordered_json config = {
        {"CoinsToCCPointsMap", {{"0", 5}, {"1000", 10}, {"5000", 40}}},
        {"CoinsToCCPointsStringsMap", {{"0", 5}, {"1K", 10}, {"5K", 40}}},
        {"MedalValues", {{1.0, 2.0, 3.0, 4.0, 5.0, 6.0}, {1.5, 2.5, 3.5, 4.5, 5.5, 6.5}, {2.0, 3.0, 4.0, 5.0, 6.0, 7.25}, {3.0, 4.0, 5.5, 6.0, 7.0, 8.0}}},
        {"HighestGrandPrixEventPositionValues", {{1.0, 2.0}}},
        {"WinsLadderSteps", {1, 5, 20}},
        {"RacesLadderSteps", {1, 10, 50, 100}},
        {"SeasonMilestoneList", milestones}};
    return testing::FixtureBackend::WithTopLevelValue(testing::FixtureBackend::SampleReply("content_latest.json"),
                                                      "seasonRefreshConfig", config.dump());
}

// The player's progress: 45 % overall (the third milestone reached), 60 races, a category at 100.
std::string SeasonScoreReply() {
    const nlohmann::ordered_json results = {
        {"driversUnlocked", 12}, {"maxNumDrivers", 12}, {"driverScore", 100.0}, {"numDriverUpgrades", 3}, {"maxDriverUpgrades", 10},
        {"driverUpgradeScore", 30.0}, {"carPartsUnlocked", 5}, {"maxNumCarParts", 20}, {"carPartScore", 25.0},
        {"numCarPartUpgrades", 1}, {"maxCarPartUpgrades", 10}, {"carPartUpgradeScore", 10.0}, {"gpEventScore", 40.0},
        {"highestDivision", 2}, {"maxDivision", 5}, {"weeklyLeagueScore", 0.0}, {"currentSeries", 3}, {"maxSeries", 11},
        {"seriesScore", 33.33}, {"bestGpEventScore", 12.5}, {"raceCompleted", 60}, {"raceCompletedScore", 60.0},
        {"raceWon", 4}, {"raceWonScore", 20.0}, {"softCurrency", 1500}, {"milestonePercentage", 45.0}};
    return nlohmann::ordered_json{{"results", results}}.dump();
}

QuarnScreenBase* SeasonScoreScreenNow() {
    QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr ? screens->CurrentScreen() : nullptr;
}

template <class T>
T* SeasonScorePopup(PopupNames name) {
    QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr && screens->IsPopupOpen(name) ? dynamic_cast<T*>(screens->GetPopupIfOpen(name)) : nullptr;
}

bool SeasonScoreTouch(kiln::HeadlessHost& host, kiln::GameObject& control) {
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
    host.RunFrames(1, kSeasonScoreFps);
    touch.phase = kiln::TouchPhase::Ended;
    host.GetEngine().GetInput().SetTouches({touch});
    host.RunFrames(1, kSeasonScoreFps);
    host.GetEngine().GetInput().SetTouches({});
    return true;
}

// A capture of the frame, written as a PNG and read back.
std::optional<kiln::CaptureImage> SeasonScoreCapture(kiln::HeadlessHost& host, const std::string& name, std::string& error) {
    const std::filesystem::path png =
        std::filesystem::temp_directory_path() / ("pitlune-season-score-" + name + "-" + std::to_string(::getpid()) + ".png");
    std::optional<kiln::CaptureImage> image;
    if (kiln::WritePng(host.Capture(), png, &error)) image = kiln::ReadPng(png, &error);
    std::filesystem::remove(png);
    return image;
}

// The colour at a point of the capture given as fractions from the bottom left.
bool SeasonScorePixelNear(const kiln::CaptureImage& image, float x, float y, kiln::Color colour) {
    const kiln::Color32 at = image.At(static_cast<int>(x * static_cast<float>(image.width)),
                                      static_cast<int>((1.0f - y) * static_cast<float>(image.height)));
    const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    return std::abs(at.r - channel(colour.r)) <= 3 && std::abs(at.g - channel(colour.g)) <= 3 && std::abs(at.b - channel(colour.b)) <= 3;
}

// The category popup's scroller item of a category index, and the view it made.
const SeasonScoreCategoryItem* SeasonScoreCategoryItemAt(const UIGameSeasonScoreCategoryPopup& popup, SeasonScoreCategoryIndex category) {
    if (popup.m_scrollRect == nullptr) return nullptr;
    for (const QZScrollRectItem* item : popup.m_scrollRect->Items()) {
        if (item != nullptr && item->Index() == static_cast<int32_t>(category)) return dynamic_cast<const SeasonScoreCategoryItem*>(item);
    }
    return nullptr;
}
template <class View>
const View* SeasonScoreCategoryView(const UIGameSeasonScoreCategoryPopup& popup, SeasonScoreCategoryIndex category) {
    const SeasonScoreCategoryItem* item = SeasonScoreCategoryItemAt(popup, category);
    return item != nullptr ? dynamic_cast<const View*>(item->Item()) : nullptr;
}

// Where the popup's scroller stands: how far its content is from the category's page (in pages;
// 0 when that page fills the viewport), and whether it is moving.
struct SeasonScoreScrollerAt {
    float pagesFromTarget = -100.0f;
    bool moving = false;
    int32_t selected = -2;
};
SeasonScoreScrollerAt SeasonScoreScroller(const UIGameSeasonScoreCategoryPopup& popup, SeasonScoreCategoryIndex category) {
    SeasonScoreScrollerAt at;
    const SeasonScoreCategoryItem* item = SeasonScoreCategoryItemAt(popup, category);
    const kiln::ScrollRect* scroll = popup.m_scrollRect != nullptr ? popup.m_scrollRect->KilnScrollRect() : nullptr;
    if (item == nullptr || scroll == nullptr) return at;
    const auto* page = item->GetGameObject().GetComponent<kiln::RectTransform>();
    const auto* viewport = scroll->GetGameObject().GetComponent<kiln::RectTransform>();
    if (page == nullptr || viewport == nullptr) return at;
    const float width = viewport->GetWorldCorners()[2].x - viewport->GetWorldCorners()[0].x;
    at.pagesFromTarget = (page->GetWorldCorners()[0].x - viewport->GetWorldCorners()[0].x) / width;
    at.moving = std::abs(scroll->GetVelocity().x) > 20.0f;  // the snap's nudges at rest are a few points a second
    at.selected = popup.m_scrollRect->SelectedIndex();
    return at;
}

std::string SeasonScoreText(const QuarnText* label) { return label != nullptr ? label->GetText() : std::string("<none>"); }
std::string SeasonScoreText(const QuarnTextPro* label) { return label != nullptr ? label->GetText() : std::string("<none>"); }
bool SeasonScoreActive(const kiln::GameObject* object) { return object != nullptr && object->IsActiveSelf(); }

struct SeasonScoreHubSeen {
    bool shown = false;
    std::string total, achieved, achievedMini, nextMini;
    bool achievedMiniShown = false, firstIcon = true, animatorOn = false;
    float speed = 0.0f, barShare = 0.0f;
    std::vector<std::string> categoryLabels;  // by category index; "MAX" for a max object shown
    bool seenMilestone = false;
    // The season score previews the hub reported to the analytics: one per opening (the first,
    // and the one back from the milestone list).
    std::vector<UIGameSeasonScoreHubScreen::Preview> previews;
};

struct SeasonScoreRun {
    bool progress = false;
    std::string failure, text;
    SeasonScoreHubSeen hub;
    bool hubCapture = false, milestoneCapture = false, helpCapture = false;
    std::string captureError;
    // The races view after the tap on its bar.
    bool popupOpened = false;
    SeasonScoreScrollerAt racesAfterOneFrame, racesAfterTwoFrames, racesAtRest;
    // The popup opened from the wins button, and its weekly leagues view (no progress there,
    // though the highest division is known).
    bool winsOpened = false;
    SeasonScoreScrollerAt winsAfterOneFrame, winsAfterTwoFrames, winsAtRest;
    std::vector<bool> weeklyRows;
    bool weeklyHighlighted = true;
    std::string racesAmount, highlightTitle, highlightPercent;
    std::vector<bool> racesRows;
    std::vector<std::string> ladderTitles;
    std::string driversAmount, driversMax;
    bool driversMaxShown = false, driversPercentShown = true;
    // The milestone screen.
    bool milestonesShown = false;
    std::vector<UISeasonScoreMilestoneItem::State> states;
    // Each entry's object name, check box, CC points text and whether its crate and frame show
    // their inactive objects (only the first milestone has a crate; no frame in the content, and
    // the program has no palette).
    std::vector<std::string> entryNames, entryPoints;
    std::vector<bool> entryChecked, entryNoCrate, entryNoFrame;
    float target = -1.0f, positionAtOpen = -1.0f, positionAt06s = -1.0f, positionAfter = -1.0f;
    bool animatingAtOpen = false, backAtOpen = true, backAfter = false, animatingAfter = true;
    std::string nextMarker, reductionText;
    bool reductionActive = true, reductionInactive = false;
    std::string afterBack;
    std::string hubTotalAfterBack;
    bool secondAnimating = true;
    float secondPosition = -1.0f;
    bool secondBack = false;
    // The help popup.
    int32_t coinsPageOn = -2, coinsPageCurrent = -2;
    bool coinsNextClosed = false, prevOnFirstClosed = false;
    int32_t handOverOnMidway = -2, handOverOn = -2;
    std::vector<std::string> coinsItems;
};

SeasonScoreRun PlaySeasonScoreScreens() {
    const boot_rig::ProgramRows rows;  // the season score calculator's row among them
    testing::FixtureBackend backend;
    backend.SetClaims(nlohmann::json{{"userId", "season-score-player"}});
    backend.EnableGameSide();
    testing::ScriptedReply content;
    content.body = SeasonScoreContent();
    backend.ScriptTimes("api/content/latest_v2", 8, content);
    testing::ScriptedReply score;
    score.body = SeasonScoreReply();
    backend.ScriptTimes("api/game/seasonscore", 20, score);

    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-season-score");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.stepTimeoutSeconds = 300.0;
    ClientPlatform platform(backend.BaseUrl(), options);
    ClientParties parties = platform.Parties(backend.BaseUrl(), backend.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    SeasonScoreRun run;
    UIGameSeasonScoreMilestoneScreen::ResetFirstOpenForTest();
    parties.playAtFirstScreen = [&run](kiln::HeadlessHost& host) {
        const auto frames = [&host](int n) { host.RunFrames(n, kSeasonScoreFps); };
        boot_rig::RunFor(host, 2.0);
        Game::ScreenManager()->CloseAllPopups();
        auto* calculator = dynamic_cast<SeasonScoreCalculator*>(Game::SeasonScoreCalculator());
        if (calculator == nullptr) {
            run.failure = "no calculator";
            return ClientPlay{};
        }
        std::optional<SeasonScoreProgressData> progress;
        calculator->GetSeasonScoreFromServer([&progress](const SeasonScoreProgressData& p) { progress = p; }, nullptr);
        QuarnBackend* quarn = Game::Setup().backend ? Game::Setup().backend() : nullptr;
        // Game time stands while the request is queued or on its way (600 frames of it at most).
        boot_rig::FrameBudget forScore{20.0, kSeasonScoreFps};
        forScore.waiting = [quarn] { return quarn != nullptr && quarn->IsRequestActiveOrQueued(""); };
        boot_rig::RunUntil(host, [&progress] { return progress.has_value(); }, forScore);
        run.progress = progress.has_value();
        if (!progress) {
            run.failure = "no progress";
            return ClientPlay{};
        }
        calculator->GetLocalSeasonScore();

        // The hub.
        QuarnScreenManager::GoToScreen(ScreenNames::SeasonScoreHubScreen, std::make_shared<SeasonScoreHubScreenData>(*progress));
        boot_rig::RunUntil(host, [] { return dynamic_cast<UIGameSeasonScoreHubScreen*>(SeasonScoreScreenNow()) != nullptr; },
                           boot_rig::FrameBudget{5.0});
        auto* hub = dynamic_cast<UIGameSeasonScoreHubScreen*>(SeasonScoreScreenNow());
        if (hub == nullptr) return ClientPlay{};
        boot_rig::RunFor(host, 0.5);
        SeasonScoreHubSeen& h = run.hub;
        h.shown = true;
        h.total = SeasonScoreText(hub->m_totalProgressLabel);
        h.achieved = SeasonScoreText(hub->m_milestoneAchievedLabel);
        h.achievedMini = SeasonScoreText(hub->m_milestoneAchievedMiniLabel);
        h.achievedMiniShown = hub->m_milestoneAchievedMiniLabel != nullptr && hub->m_milestoneAchievedMiniLabel->GetGameObject().IsActiveSelf();
        h.nextMini = SeasonScoreText(hub->m_nextMilestoneMiniLabel);
        h.firstIcon = SeasonScoreActive(hub->m_firstMilestoneIcon);
        h.animatorOn = hub->m_milestoneBarAnimator != nullptr && hub->m_milestoneBarAnimator->IsEnabled();
        h.speed = hub->m_milestoneBarAnimator != nullptr ? hub->m_milestoneBarAnimator->GetFloat(UIGameSeasonScoreHubScreen::k_barSpeed) : 0.0f;
        if (hub->m_milestoneBar != nullptr) {
            const auto* parent = hub->m_milestoneBar->GetGameObject().GetTransform().GetParent()->GetGameObject().GetComponent<kiln::RectTransform>();
            h.barShare = hub->m_milestoneBar->GetRect().width / parent->GetRect().width;
        }
        for (const SeasonScoreHubCategory& c : hub->m_categories) {
            h.categoryLabels.push_back(SeasonScoreActive(c.m_max) && !SeasonScoreActive(c.m_normal) ? "MAX" : SeasonScoreText(c.m_progressLabel));
        }
        h.seenMilestone = !calculator->HasHitNewMilestone();
        if (const auto image = SeasonScoreCapture(host, "hub", run.captureError)) {
            // The backdrop in a corner, the bar's fill at its first quarter and its back beyond.
            run.hubCapture = SeasonScorePixelNear(*image, 0.01f, 0.99f, {0.05f, 0.10f, 0.20f, 1.0f}) &&
                             SeasonScorePixelNear(*image, 0.22f + 0.56f * 0.1f, 0.82f, {0.95f, 0.70f, 0.10f, 1.0f}) &&
                             SeasonScorePixelNear(*image, 0.22f + 0.56f * 0.6f, 0.82f, {0.20f, 0.22f, 0.28f, 1.0f});
        }

        // The races bar opens the popup at the races view two frames later.
        hub->ShowCategoryPopup(static_cast<int32_t>(SeasonScoreCategoryIndex::RaceCount));
        boot_rig::RunUntil(host, [] { return SeasonScorePopup<UIGameSeasonScoreCategoryPopup>(PopupNames::SeasonScoreCategoryPopup) != nullptr; },
                           boot_rig::FrameBudget{2.0});
        auto* popup = SeasonScorePopup<UIGameSeasonScoreCategoryPopup>(PopupNames::SeasonScoreCategoryPopup);
        run.popupOpened = popup != nullptr;
        if (popup == nullptr) return ClientPlay{};
        frames(1);
        run.racesAfterOneFrame = SeasonScoreScroller(*popup, SeasonScoreCategoryIndex::RaceCount);
        frames(1);
        run.racesAfterTwoFrames = SeasonScoreScroller(*popup, SeasonScoreCategoryIndex::RaceCount);
        boot_rig::RunFor(host, 6.0);
        run.racesAtRest = SeasonScoreScroller(*popup, SeasonScoreCategoryIndex::RaceCount);
        // Each view is its category's own kind, made by the scroller item of its index.
        const auto* races = SeasonScoreCategoryView<SeasonCategoryRacesItem>(*popup, SeasonScoreCategoryIndex::RaceCount);
        const auto* drivers = SeasonScoreCategoryView<SeasonCategoryDriversItem>(*popup, SeasonScoreCategoryIndex::Drivers);
        if (races == nullptr || drivers == nullptr) {
            run.failure = "a category view of the wrong kind or missing";
            return ClientPlay{};
        }
        run.racesAmount = SeasonScoreText(races->m_countLabel);
        run.highlightTitle = SeasonScoreText(races->m_highlightedTitle);
        run.highlightPercent = SeasonScoreText(races->m_highlightedPercentage);
        for (const kiln::GameObject* row : races->m_rows) run.racesRows.push_back(SeasonScoreActive(row));
        for (const QuarnText* title : races->m_ladderTitles) run.ladderTitles.push_back(SeasonScoreText(title));
        run.driversAmount = SeasonScoreText(drivers->m_amountLabel);
        run.driversMax = SeasonScoreText(drivers->m_maxAmountLabel);
        run.driversMaxShown = SeasonScoreActive(drivers->m_maxObject);
        run.driversPercentShown = drivers->m_percentageLabel != nullptr && drivers->m_percentageLabel->GetGameObject().IsActiveSelf();
        popup->Close();
        boot_rig::RunFor(host, 0.5);

        // The wins button: the popup moves to the tenth view two frames after opening.
        if (hub->m_categories[static_cast<size_t>(SeasonScoreCategoryIndex::WinCount)].m_button == nullptr) return ClientPlay{};
        hub->m_categories[static_cast<size_t>(SeasonScoreCategoryIndex::WinCount)].m_button->onClick.Invoke();
        boot_rig::RunUntil(host, [] { return SeasonScorePopup<UIGameSeasonScoreCategoryPopup>(PopupNames::SeasonScoreCategoryPopup) != nullptr; },
                           boot_rig::FrameBudget{2.0});
        popup = SeasonScorePopup<UIGameSeasonScoreCategoryPopup>(PopupNames::SeasonScoreCategoryPopup);
        run.winsOpened = popup != nullptr;
        if (popup == nullptr) return ClientPlay{};
        frames(1);
        run.winsAfterOneFrame = SeasonScoreScroller(*popup, SeasonScoreCategoryIndex::WinCount);
        frames(1);
        run.winsAfterTwoFrames = SeasonScoreScroller(*popup, SeasonScoreCategoryIndex::WinCount);
        boot_rig::RunFor(host, 6.0);
        run.winsAtRest = SeasonScoreScroller(*popup, SeasonScoreCategoryIndex::WinCount);
        if (const auto* weekly = SeasonScoreCategoryView<SeasonCategoryWeeklyLeaguesItem>(*popup, SeasonScoreCategoryIndex::WeeklyLeagues)) {
            for (const kiln::GameObject* row : weekly->m_rows) run.weeklyRows.push_back(SeasonScoreActive(row));
            run.weeklyHighlighted = SeasonScoreActive(weekly->m_highlightedRow);
        }
        popup->Close();
        boot_rig::RunFor(host, 0.5);

        // The milestones button: the list, animated from the bottom on this first opening.
        if (hub->m_milestonesButton == nullptr || !SeasonScoreTouch(host, hub->m_milestonesButton->GetGameObject())) return ClientPlay{};
        boot_rig::RunUntil(host, [] { return dynamic_cast<UIGameSeasonScoreMilestoneScreen*>(SeasonScoreScreenNow()) != nullptr; },
                           boot_rig::FrameBudget{5.0});
        auto* milestones = dynamic_cast<UIGameSeasonScoreMilestoneScreen*>(SeasonScoreScreenNow());
        if (milestones == nullptr) return ClientPlay{};
        run.milestonesShown = true;
        run.target = milestones->ScrollTarget();
        run.positionAtOpen = milestones->ScrollPosition();
        run.animatingAtOpen = milestones->IsAnimatingPosition();
        run.backAtOpen = milestones->m_backButton != nullptr && milestones->m_backButton->GetInteractable();
        for (const auto& [index, item] : milestones->Items()) {
            run.states.push_back(item->CurrentState());
            run.entryNames.push_back(item->GetGameObject().GetName());
            run.entryChecked.push_back(SeasonScoreActive(item->m_checkBox));
            if (const UISeasonScoreMilestoneRewards* strip = item->m_rewards) {
                run.entryPoints.push_back(SeasonScoreText(strip->m_ccLabel));
                run.entryNoCrate.push_back(SeasonScoreActive(strip->m_crateInactive) && !SeasonScoreActive(strip->m_crateActive));
                run.entryNoFrame.push_back(SeasonScoreActive(strip->m_frameInactive) && !SeasonScoreActive(strip->m_frameActive));
            }
        }
        if (const auto found = milestones->Items().find(3); found != milestones->Items().end()) {
            run.nextMarker = SeasonScoreText(found->second->m_currentMarkerLabel);
        }
        if (const auto found = milestones->Items().find(2); found != milestones->Items().end() && found->second->m_rewards != nullptr) {
            run.reductionText = SeasonScoreText(found->second->m_rewards->m_reductionPercentLabel);
            run.reductionActive = SeasonScoreActive(found->second->m_rewards->m_reductionActive);
            run.reductionInactive = SeasonScoreActive(found->second->m_rewards->m_reductionInactive);
        }
        boot_rig::RunFor(host, 0.6);
        run.positionAt06s = milestones->ScrollPosition();
        boot_rig::RunFor(host, 1.0);
        run.positionAfter = milestones->ScrollPosition();
        run.animatingAfter = milestones->IsAnimatingPosition();
        run.backAfter = milestones->m_backButton != nullptr && milestones->m_backButton->GetInteractable();
        if (const auto image = SeasonScoreCapture(host, "milestones", run.captureError)) {
            run.milestoneCapture = SeasonScorePixelNear(*image, 0.01f, 0.5f, {0.10f, 0.05f, 0.18f, 1.0f});
        }
        // Back to the hub with the local progress, and the list again: no animation this time.
        if (!SeasonScoreTouch(host, milestones->m_backButton->GetGameObject())) return ClientPlay{};
        boot_rig::RunFor(host, 0.5);
        run.afterBack = SeasonScoreScreenNow() != nullptr ? std::string(UIEnumName(SeasonScoreScreenNow()->ScreenName())) : "";
        if (auto* hubAgain = dynamic_cast<UIGameSeasonScoreHubScreen*>(SeasonScoreScreenNow())) {
            run.hubTotalAfterBack = SeasonScoreText(hubAgain->m_totalProgressLabel);
            run.hub.previews = hubAgain->Previews();
            hubAgain->ShowSeasonScoreMilestoneScreen();
            boot_rig::RunUntil(host, [] { return dynamic_cast<UIGameSeasonScoreMilestoneScreen*>(SeasonScoreScreenNow()) != nullptr; },
                               boot_rig::FrameBudget{5.0});
            if (auto* again = dynamic_cast<UIGameSeasonScoreMilestoneScreen*>(SeasonScoreScreenNow())) {
                run.secondAnimating = again->IsAnimatingPosition();
                run.secondPosition = again->ScrollPosition();
                run.secondBack = again->m_backButton != nullptr && again->m_backButton->GetInteractable();
            }
        }

        // The help popup at its coins page: on after the first opening's 0.01 s; next closes it.
        QuarnScreenManager::OpenPopup(PopupNames::SeasonScoreHelpPopup,
                                      std::make_shared<SeasonScoreHelpPopupData>(SeasonScoreHelpPopupData::Page::Coins));
        boot_rig::RunUntil(host, [] { return SeasonScorePopup<UIGameSeasonScoreHelpPopup>(PopupNames::SeasonScoreHelpPopup) != nullptr; },
                           boot_rig::FrameBudget{2.0});
        auto* help = SeasonScorePopup<UIGameSeasonScoreHelpPopup>(PopupNames::SeasonScoreHelpPopup);
        if (help == nullptr) return ClientPlay{};
        frames(2);
        run.coinsPageOn = help->PageOn();
        run.coinsPageCurrent = help->CurrentPage();
        // The coins page's scroller rows that show, each "coins = points".
        if (help->m_coinsPage != nullptr && help->m_coinsPage->m_scrollRect != nullptr) {
            for (const QZScrollRectItem* row : help->m_coinsPage->m_scrollRect->Items()) {
                const auto* item = dynamic_cast<const UISeasonScoreHelpCoinsItem*>(row);
                if (item != nullptr && item->GetGameObject().IsActiveSelf()) {
                    run.coinsItems.push_back(SeasonScoreText(item->m_coinsLabel) + " = " + SeasonScoreText(item->m_pointsLabel));
                }
            }
        }
        if (const auto image = SeasonScoreCapture(host, "help-coins", run.captureError)) {
            run.helpCapture = SeasonScorePixelNear(*image, 0.5f, 0.2f, {0.70f, 0.70f, 0.20f, 1.0f});
        }
        help->NextPage();
        boot_rig::RunFor(host, 0.3);
        run.coinsNextClosed = SeasonScorePopup<UIGameSeasonScoreHelpPopup>(PopupNames::SeasonScoreHelpPopup) == nullptr;
        // From the first page, two quick presses: only the third page comes on.
        QuarnScreenManager::OpenPopup(PopupNames::SeasonScoreHelpPopup,
                                      std::make_shared<SeasonScoreHelpPopupData>(SeasonScoreHelpPopupData::Page::SeasonScore));
        boot_rig::RunUntil(host, [] { return SeasonScorePopup<UIGameSeasonScoreHelpPopup>(PopupNames::SeasonScoreHelpPopup) != nullptr; },
                           boot_rig::FrameBudget{2.0});
        help = SeasonScorePopup<UIGameSeasonScoreHelpPopup>(PopupNames::SeasonScoreHelpPopup);
        if (help == nullptr) return ClientPlay{};
        boot_rig::RunFor(host, 0.3);
        help->NextPage();
        frames(2);
        help->NextPage();
        frames(1);
        run.handOverOnMidway = help->PageOn();
        boot_rig::RunFor(host, 0.3);
        run.handOverOn = help->PageOn();
        help->PrevPage();
        help->PrevPage();
        help->PrevPage();
        boot_rig::RunFor(host, 0.3);
        run.prevOnFirstClosed = SeasonScorePopup<UIGameSeasonScoreHelpPopup>(PopupNames::SeasonScoreHelpPopup) == nullptr;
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

// The program with the fixture's five milestones (10 to 80 %) and a progress of 45 %: the hub
// shows a quarter of the way from the third milestone to the fourth, each category's bar (the
// drivers' at 100 as its max object), and marks the milestone seen. The races bar opens the
// category popup, whose scroller sets off to the races view two frames later and rests on it:
// 60 races highlight the step 50 in the second row. The wins button opens it again, moving to
// the tenth view alike; its weekly leagues view highlights no division (no progress there). Each
// opening of the hub reports its season score preview (45 %, the third milestone). The
// milestones button opens the list with the third entry current, the
// scroll animated from the bottom to 0.6 in 1.2 s with the back button held; back goes to the
// hub, and the list's second opening jumps to 0.6 at once. The help popup opened at its coins
// page shows it and the coins table, and closes on next; from the first page two presses within
// the hand-over turn on only the third page, and previous on the first page closes it.
TEST(ProgramSeasonScore, TheHubItsCategoryPopupTheMilestoneListAndTheHelpPages) {
    const SeasonScoreRun run = PlaySeasonScoreScreens();
    ASSERT_TRUE(run.progress) << "the fixture's season score reached the calculator: " << run.failure << "\n" << run.text;
    ASSERT_TRUE(run.hub.shown);
    EXPECT_EQ(run.hub.total, "25.00%");
    EXPECT_EQ(run.hub.achieved, "Milestone M3");
    EXPECT_EQ(run.hub.achievedMini, "M3");
    EXPECT_TRUE(run.hub.achievedMiniShown);
    EXPECT_EQ(run.hub.nextMini, "M4");
    EXPECT_FALSE(run.hub.firstIcon);
    EXPECT_TRUE(run.hub.animatorOn);
    EXPECT_FLOAT_EQ(run.hub.speed, 1.75f);
    EXPECT_NEAR(run.hub.barShare, 0.25f, 0.01f);
    EXPECT_EQ(run.hub.categoryLabels, (std::vector<std::string>{"MAX", "30.00%", "25.00%", "10.00%", "0.00%", "40.00%", "12.50%",
                                                                "33.33%", "60.00%", "20.00%"}));
    EXPECT_TRUE(run.hub.seenMilestone);
    // Each opening reports the preview of the progress it shows and the highest milestone it
    // reaches (index 2, the third).
    using Preview = UIGameSeasonScoreHubScreen::Preview;
    EXPECT_EQ(run.hub.previews, (std::vector<Preview>{{45.0f, 2}, {45.0f, 2}}));
    EXPECT_TRUE(run.hubCapture) << run.captureError;

    ASSERT_TRUE(run.popupOpened);
    // Still on the first page a frame after opening, on its way in the second, at rest on the
    // races page.
    EXPECT_FALSE(run.racesAfterOneFrame.moving);
    EXPECT_NEAR(run.racesAfterOneFrame.pagesFromTarget, 8.0f, 0.01f);
    EXPECT_TRUE(run.racesAfterTwoFrames.moving);
    EXPECT_FALSE(run.racesAtRest.moving);
    EXPECT_NEAR(run.racesAtRest.pagesFromTarget, 0.0f, 0.01f);
    EXPECT_EQ(run.racesAtRest.selected, static_cast<int32_t>(SeasonScoreCategoryIndex::RaceCount));
    EXPECT_EQ(run.racesAmount, "60") << run.failure;
    EXPECT_EQ(run.ladderTitles, (std::vector<std::string>{"1", "10", "50", "100"}));
    EXPECT_EQ(run.racesRows, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(run.highlightTitle, "50");
    EXPECT_EQ(run.highlightPercent, "60.00%");
    EXPECT_EQ(run.driversAmount, "12");
    EXPECT_EQ(run.driversMax, "/12");
    EXPECT_TRUE(run.driversMaxShown);
    EXPECT_FALSE(run.driversPercentShown);
    ASSERT_TRUE(run.winsOpened);
    EXPECT_FALSE(run.winsAfterOneFrame.moving);
    EXPECT_NEAR(run.winsAfterOneFrame.pagesFromTarget, 9.0f, 0.01f);
    EXPECT_TRUE(run.winsAfterTwoFrames.moving);
    EXPECT_FALSE(run.winsAtRest.moving);
    EXPECT_NEAR(run.winsAtRest.pagesFromTarget, 0.0f, 0.01f);
    EXPECT_EQ(run.winsAtRest.selected, static_cast<int32_t>(SeasonScoreCategoryIndex::WinCount));
    EXPECT_EQ(run.weeklyRows, std::vector<bool>(13, true)) << "one row per division of the league, none highlighted";
    EXPECT_FALSE(run.weeklyHighlighted);

    ASSERT_TRUE(run.milestonesShown);
    using MilestoneState = UISeasonScoreMilestoneItem::State;
    EXPECT_EQ(run.states, (std::vector<MilestoneState>{MilestoneState::Old, MilestoneState::Old, MilestoneState::Current, MilestoneState::Next,
                                                       MilestoneState::Locked}));
    EXPECT_EQ(run.entryNames, (std::vector<std::string>{"Milestone0", "Milestone1", "Milestone2", "Milestone3", "Milestone4"}));
    EXPECT_EQ(run.entryChecked, (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(run.entryPoints,
              (std::vector<std::string>{"<sprite=3>100", "<sprite=3>200", "<sprite=3>300", "<sprite=3>400", "<sprite=3>500"}));
    EXPECT_EQ(run.entryNoCrate, (std::vector<bool>{false, true, true, true, true}));
    EXPECT_EQ(run.entryNoFrame, std::vector<bool>(5, true));
    EXPECT_FLOAT_EQ(run.target, 0.6f);
    EXPECT_TRUE(run.animatingAtOpen);
    EXPECT_LT(run.positionAtOpen, 0.1f);
    EXPECT_FALSE(run.backAtOpen);
    EXPECT_NEAR(run.positionAt06s, 0.3f, 0.08f);
    EXPECT_FLOAT_EQ(run.positionAfter, 0.6f);
    EXPECT_FALSE(run.animatingAfter);
    EXPECT_TRUE(run.backAfter);
    EXPECT_EQ(run.nextMarker, "45.00%");
    EXPECT_EQ(run.reductionText, "-20%");
    EXPECT_FALSE(run.reductionActive);
    EXPECT_TRUE(run.reductionInactive);
    EXPECT_TRUE(run.milestoneCapture) << run.captureError;
    EXPECT_EQ(run.afterBack, "SeasonScoreHubScreen");
    EXPECT_EQ(run.hubTotalAfterBack, "25.00%");
    EXPECT_FALSE(run.secondAnimating);
    EXPECT_FLOAT_EQ(run.secondPosition, 0.6f);
    EXPECT_TRUE(run.secondBack);

    EXPECT_EQ(run.coinsPageCurrent, 3);
    EXPECT_EQ(run.coinsPageOn, 3);
    EXPECT_EQ(run.coinsItems, (std::vector<std::string>{"0 = 5", "1K = 10", "5K = 40"}));
    EXPECT_TRUE(run.helpCapture) << run.captureError;
    EXPECT_TRUE(run.coinsNextClosed);
    EXPECT_EQ(run.handOverOnMidway, -1);
    EXPECT_EQ(run.handOverOn, 2);
    EXPECT_TRUE(run.prevOnFirstClosed);
}

}  // namespace
}  // namespace pitlune::client
