#pragma once
// The season score screens as the program shows them, over the game's season score calculator:
// the hub (the overall score, the milestone reached and the next with a bar between them, one
// bar per category) with its category popup (one view per category, paged, opened at the one
// tapped), the milestone screen (every milestone as an entry, the list scrolled to the one
// reached: animated on the first opening in a run only), and the help popup (four pages, each
// turned on 0.15 s after the previous one was turned off).
//
//     UseSeasonScoreScreens();   // once, before the game's scene is built
//     QuarnScreenManager::GoToScreen(ScreenNames::SeasonScoreHubScreen,
//                                    std::make_shared<SeasonScoreHubScreenData>(progress));

#include "features/season/SeasonScoreCalculator.h"
#include "features/season/ui/SeasonScoreWidgets.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/ScreenPayloads.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
class Animator;
class Button;
class GameObject;
class RectTransform;
class ScrollRect;
class Transform;
}  // namespace kiln

namespace pitlune {

class QuarnAnimatedUI;
class QuarnImage;
class QuarnText;

// The ten score categories, in the order of the popup's views.
enum class SeasonScoreCategoryIndex : int32_t {
    None = -1,
    Drivers = 0,
    DriverUpgrades = 1,
    Components = 2,
    ComponentUpgrades = 3,
    WeeklyLeagues = 4,
    GrandPrix = 5,
    GrandPrixRanking = 6,
    HighestSeriesReached = 7,
    RaceCount = 8,
    WinCount = 9,
};
inline constexpr int32_t k_seasonScoreCategoryCount = 10;

// A category's progress value in P (a percentage), and whether the category counts as complete.
float SeasonScoreCategoryProgress(const SeasonScoreProgressData& progress, SeasonScoreCategoryIndex category);
bool SeasonScoreCategoryComplete(const SeasonScoreProgressData& progress, SeasonScoreCategoryIndex category);

class SeasonScoreHubScreenData : public QuarnScreenData {
public:
    explicit SeasonScoreHubScreenData(SeasonScoreProgressData progress) : ProgressData(progress) {}
    SeasonScoreProgressData ProgressData;
};

class SeasonScoreMilestoneScreenData : public QuarnScreenData {
public:
    explicit SeasonScoreMilestoneScreenData(SeasonScoreProgressData progress) : ProgressData(progress) {}
    SeasonScoreProgressData ProgressData;
};

class SeasonScoreCategoryPopupData : public QuarnPopupData {
public:
    SeasonScoreCategoryPopupData(SeasonScoreProgressData progress, int32_t categoryIndex)
        : ProgressData(progress), CategoryIndex(categoryIndex) {}
    SeasonScoreProgressData ProgressData;
    int32_t CategoryIndex = -1;
};

class SeasonScoreHelpPopupData : public QuarnPopupData {
public:
    enum class Page : int32_t { SeasonScore = 0, SeasonReset = 1, CcStore = 2, Coins = 3 };
    explicit SeasonScoreHelpPopupData(Page page) : m_page(page) {}
    Page m_page = Page::SeasonScore;
};

// One category bar of the hub: its label, fill, and the normal and max objects.
struct SeasonScoreHubCategory {
    QuarnText* m_progressLabel = nullptr;
    QuarnImage* m_fill = nullptr;
    kiln::GameObject* m_normal = nullptr;
    kiln::GameObject* m_max = nullptr;
    kiln::Button* m_button = nullptr;
};

// The fourth banner of the hub's first-run walkthrough: once enabled, its label's parameter is
// the upcoming season's year (the session's user season + 1).
class UISeasonScoreHubFTUE : public kiln::Component {
public:
    QuarnText* m_label = nullptr;

    void OnEnable() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
};

class UIGameSeasonScoreHubScreen : public QuarnScreenBaseOf<SeasonScoreHubScreenData> {
public:
    static constexpr const char* k_barSpeed = "speed";

    QuarnText* m_totalProgressLabel = nullptr;
    QuarnText* m_milestoneAchievedLabel = nullptr;
    QuarnText* m_milestoneAchievedMiniLabel = nullptr;
    kiln::GameObject* m_firstMilestoneIcon = nullptr;
    kiln::RectTransform* m_milestoneBar = nullptr;  // its parent's width is the full bar
    kiln::Animator* m_milestoneBarAnimator = nullptr;
    QuarnText* m_nextMilestoneMiniLabel = nullptr;
    kiln::Button* m_milestonesButton = nullptr;
    UISeasonScoreHubFTUE* m_hubFtue = nullptr;  // hidden until the walkthrough shows it
    // Indexed by SeasonScoreCategoryIndex.
    std::array<SeasonScoreHubCategory, k_seasonScoreCategoryCount> m_categories{};

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<SeasonScoreHubScreenData>& data) override;
    void OnHasTransitionedIn() override;

    void ShowCategoryPopup(int32_t categoryIndex);
    void ShowSeasonScoreMilestoneScreen();
    float Fraction() const { return m_fraction; }

private:
    float m_fraction = 0.0f;
};

// One category's view in the popup: the percentage bar, and the extra parts of its kind (the
// owned-count labels, the list's rows with the highlighted row).
struct SeasonCategoryView {
    kiln::GameObject* m_root = nullptr;
    QuarnText* m_percentageLabel = nullptr;
    QuarnImage* m_fill = nullptr;
    kiln::GameObject* m_maxObject = nullptr;
    QuarnText* m_amountLabel = nullptr;     // the owned counts' and the races' and wins' counts
    QuarnText* m_maxAmountLabel = nullptr;  // "/{0}" with the maximum
    std::vector<kiln::GameObject*> m_rows;  // top row first
    std::vector<QuarnText*> m_rowTitles;    // the ladder titles and series rows
    kiln::GameObject* m_highlightedRow = nullptr;
    QuarnText* m_highlightedTitle = nullptr;
    QuarnText* m_highlightedPercentage = nullptr;
    std::vector<QuarnText*> m_valueLabels;  // the grand prix views' value tables
    QuarnText* m_exampleLabel = nullptr;

    // fill = value / 100 in 0..1; the max object shows exactly when complete, the label otherwise.
    void UpdatePercentageBar(float percentage, bool isComplete);
    // Out of range: logged under "SeasonCategoryListItem", nothing changes.
    void HighlightItem(int32_t index, const std::string& title, const std::string& percentageString);
    void HighlightNonItem();
};

class UIGameSeasonScoreCategoryPopup : public QuarnPopupBase<SeasonScoreCategoryPopupData> {
public:
    static constexpr const char* k_listSectionName = "SeasonCategoryListItem";
    static constexpr const char* k_seriesSectionName = "SeasonCategoryHighestSeriesItem";

    std::array<SeasonCategoryView, k_seasonScoreCategoryCount> m_views{};
    kiln::Button* m_prevButton = nullptr;
    kiln::Button* m_nextButton = nullptr;

    void Awake() override;
    void Update() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<SeasonScoreCategoryPopupData>& data) override;

    static int32_t GetSeasonScoreCategoryCount() { return k_seasonScoreCategoryCount; }
    const SeasonScoreProgressData& ProgressData() const { return m_progress; }
    // The view in view (the scroller's position), -1 before the first.
    int32_t ShownIndex() const { return m_shown; }
    void ShowIndex(int32_t index);

private:
    void SetupView(int32_t index);

    SeasonScoreProgressData m_progress;
    int32_t m_target = -1;
    int32_t m_framesToTarget = -1;
    int32_t m_shown = -1;
};

class UIGameSeasonScoreMilestoneRewards {
public:
    kiln::GameObject* m_ccActive = nullptr;
    kiln::GameObject* m_ccInactive = nullptr;
    QuarnText* m_ccLabel = nullptr;
    kiln::GameObject* m_crateActive = nullptr;
    kiln::GameObject* m_crateInactive = nullptr;
    kiln::GameObject* m_reductionActive = nullptr;
    kiln::GameObject* m_reductionInactive = nullptr;
    QuarnText* m_reductionPercentLabel = nullptr;
    QuarnText* m_reductionSubLabel = nullptr;
    kiln::GameObject* m_frameActive = nullptr;
    kiln::GameObject* m_frameInactive = nullptr;
    QuarnText* m_frameLabel = nullptr;

    void Init(const SeasonMilestoneData& milestone);
    void Remap(const kiln::ReferenceRemap& remap);
};

// One milestone of the list: the state's trigger on its animator, the fill, the check box and
// the current-percent marker.
class UIGameSeasonScoreMilestoneItem : public kiln::Component {
public:
    static constexpr const char* k_oldAnimKey = "Old";
    static constexpr const char* k_nextAnimKey = "Next";
    static constexpr const char* k_currentAnimKey = "Current";
    static constexpr const char* k_lockedAnimKey = "Locked";

    kiln::Animator* m_animator = nullptr;
    QuarnText* m_nameLabel = nullptr;
    QuarnText* m_requiredLabel = nullptr;
    QuarnImage* m_fill = nullptr;
    kiln::GameObject* m_startMarker = nullptr;
    kiln::GameObject* m_checkBox = nullptr;
    kiln::RectTransform* m_currentMarker = nullptr;
    QuarnText* m_currentMarkerLabel = nullptr;
    UIGameSeasonScoreMilestoneRewards m_rewards;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Init(const SeasonMilestoneData& data, bool isFirstMilestone);
    void UpdateState(MilestoneEntryState newState, float fraction, const std::string& overallPercentString);
    MilestoneEntryState State() const { return m_currentState; }

private:
    void PlayState();
    MilestoneEntryState m_currentState = MilestoneEntryState::Locked;
};

class UIGameSeasonScoreMilestoneScreen : public QuarnScreenBaseOf<SeasonScoreMilestoneScreenData> {
public:
    kiln::GameObject* m_entryTemplate = nullptr;
    kiln::GameObject* m_content = nullptr;
    kiln::GameObject* m_parallax = nullptr;
    kiln::ScrollRect* m_scrollView = nullptr;
    kiln::Button* m_backButton = nullptr;
    float m_contentAnimSpeed = 0.5f;

    void Awake() override;
    void Update() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<SeasonScoreMilestoneScreenData>& data) override;
    EventParameter CreateScreenPayload(ScreenNames target, kiln::GameObject* source) override;

    void UpdateMilestones();
    void AddMilestone(int32_t index);
    const std::map<int32_t, UIGameSeasonScoreMilestoneItem*>& Items() const { return m_seasonScoreMilestoneItems; }
    float ScrollTarget() const { return m_scrollPos; }
    bool IsAnimatingPosition() const { return m_isAnimatingPosition; }
    // The list's vertical normalised position as last set.
    float ScrollPosition() const { return m_position; }
    // The process-wide first-opening flag, for a test that opens the screen afresh.
    static void ResetFirstOpenForTest() { s_isFirstOpen = true; }

private:
    void SetScrollPosition(float y);

    std::map<int32_t, UIGameSeasonScoreMilestoneItem*> m_seasonScoreMilestoneItems;
    bool m_isAnimatingPosition = false;
    float m_scrollPos = 0.0f;
    float m_currentAnimNormalisedProgress = 0.0f;
    float m_position = 0.0f;
    static inline bool s_isFirstOpen = true;
};

class UIGameSeasonScoreHelpPopup : public QuarnPopupBase<SeasonScoreHelpPopupData> {
public:
    static constexpr const char* k_onStateName = "On";

    std::vector<QuarnAnimatedUI*> m_pages;  // one per page, in the order of the pages
    QuarnText* m_ccStoreDescription = nullptr;
    QuarnText* m_resetKeepLabel = nullptr;
    std::vector<QuarnText*> m_coinsItems;  // "coins = points" per entry of the coins table
    kiln::Button* m_nextButton = nullptr;
    kiln::Button* m_prevButton = nullptr;

    void Awake() override;
    void Update() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<SeasonScoreHelpPopupData>& data) override;
    void OnWillTransitionOut() override;

    void ShowPage(int32_t page);
    void NextPage();
    void PrevPage();
    int32_t CurrentPage() const { return m_currentPage; }
    // The page whose "On" is set, -1 while none is.
    int32_t PageOn() const;

private:
    void SetPageOn(int32_t page, bool on);

    int32_t m_currentPage = 0;
    float m_animateOut = 0.01f;
};

// Installs the hub, the milestone screen and the two popups in the program's scene. The hub and
// the milestone screen open the season score's two overlays (UseSeasonScorePopups installs them).
void UseSeasonScoreScreens();

}  // namespace pitlune
