#pragma once
// The season score screens as the program shows them, over the game's season score calculator:
// the hub (the overall score, the milestone reached and the next with a bar between them, one
// bar per category) with its category popup (a horizontal scroller of one view per category,
// moved to the one tapped), the milestone screen (every milestone as an entry, the list scrolled to the one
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
#include "ui/scroll/QZScrollRect.h"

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
class QuarnTextPro;
enum class MedalRank : int32_t;  // features/race_weekends/GrandPrixPalette.h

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
    // The season score previews the analytics collector was sent, one per opening: the overall
    // progress shown and the highest milestone index it reaches (-1: none).
    struct Preview {
        float overallProgress = 0.0f;
        int32_t milestoneIndex = -1;
        bool operator==(const Preview&) const = default;
    };
    const std::vector<Preview>& Previews() const { return m_previews; }

private:
    float m_fraction = 0.0f;
    std::vector<Preview> m_previews;
};

// A grand prix placing's rank, as the placing value rows name it.
enum class HighestPositionRank : int32_t { Qualifying = 0, Finalist = 1, Top10 = 2, ThirdPlace = 3, SecondPlace = 4, Winner = 5 };

class UIGameSeasonScoreCategoryPopup;

// One category's detailed view in the popup: the percentage bar, filled by the view's SetupItem
// from the progress the scroller item gave it.
class SeasonCategoryPopupItem : public kiln::Component {
public:
    QuarnText* m_percentageLabel = nullptr;
    QuarnImage* m_fill = nullptr;
    kiln::GameObject* m_maxObject = nullptr;
    SeasonScoreProgressData ProgressData;  // set before SetupItem

    virtual void SetupItem() = 0;
    // fill = value / 100 in 0..1; the max object shows exactly when complete, the label otherwise.
    void UpdatePercentageBar(float percentage, bool isComplete);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
};

// A view with a table of rows (top row first), one of which the highlighted row can stand in for.
class SeasonCategoryListItem : public SeasonCategoryPopupItem {
public:
    static constexpr const char* k_sectionName = "SeasonCategoryListItem";

    std::vector<kiln::GameObject*> m_rows;
    kiln::GameObject* m_highlightedRow = nullptr;
    QuarnText* m_highlightedTitle = nullptr;
    QuarnText* m_highlightedPercentage = nullptr;

    // Out of range: logged under k_sectionName, nothing changes.
    void HighlightItem(int32_t index, const std::string& title, const std::string& percentageString);
    void HighlightNonItem();
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
};

// The four owned-count views: the owned count, "/" and the maximum.
class SeasonCategoryOwnedCountItem : public SeasonCategoryPopupItem {
public:
    QuarnText* m_amountLabel = nullptr;
    QuarnText* m_maxAmountLabel = nullptr;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

protected:
    void ShowOwned(int64_t owned, int64_t max, float progress);
};

class SeasonCategoryDriversItem : public SeasonCategoryOwnedCountItem {
public:
    void SetupItem() override;
};
class SeasonCategoryDriversUpgradesItem : public SeasonCategoryOwnedCountItem {
public:
    void SetupItem() override;
};
class SeasonCategoryComponentsItem : public SeasonCategoryOwnedCountItem {
public:
    void SetupItem() override;
};
class SeasonCategoryComponentsUpgradesItem : public SeasonCategoryOwnedCountItem {
public:
    void SetupItem() override;
};

// The weekly leagues view: the highest division reached highlighted, with its icon and name,
// while the category has progress.
class SeasonCategoryWeeklyLeaguesItem : public SeasonCategoryListItem {
public:
    QuarnImage* m_highlightedIcon = nullptr;

    void SetupItem() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
};

// A medal's values per race weekend difficulty (first to fourth), with the medal's name.
class UISeasonScoreGPMedalValueComponent : public kiln::Component {
public:
    static constexpr int32_t k_rankStartIndex = 0;

    MedalRank m_rank{};  // Rank1
    QuarnText* m_rankNameLabel = nullptr;
    std::array<QuarnText*, 4> m_valueLabels{};

    void Setup();
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
};

// A grand prix placing's values per race weekend difficulty (first to fourth).
class UISeasonScoreGPHighestPositionValueComponent : public kiln::Component {
public:
    static constexpr int32_t k_rankStartIndex = 0;

    HighestPositionRank m_rank = HighestPositionRank::Qualifying;
    std::array<QuarnText*, 4> m_valueLabels{};

    void Setup();
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
};

// The grand prix view: an example sum and the medal value table.
class SeasonCategoryGrandPrixItem : public SeasonCategoryPopupItem {
public:
    QuarnText* m_exampleLabel = nullptr;
    std::vector<UISeasonScoreGPMedalValueComponent*> m_medalValueRows;

    void SetupItem() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
};

// The grand prix ranking view: the placing value table.
class SeasonCategoryHighestGpItem : public SeasonCategoryPopupItem {
public:
    std::vector<UISeasonScoreGPHighestPositionValueComponent*> m_highestPositionValueRows;

    void SetupItem() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
};

// A row of the series view: the series' name and its completion percentage.
class SeasonCategoryHighestSeriesItemEntry : public kiln::Component {
public:
    QuarnText* m_label = nullptr;
    QuarnText* m_valueLabel = nullptr;
    int32_t m_valuePrecision = 2;  // decimals kept, halves to even

    void Setup(int32_t series, float percentage);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
};

// The series view: every series' completion, the player's series highlighted.
class SeasonCategoryHighestSeriesItem : public SeasonCategoryListItem {
public:
    static constexpr const char* k_sectionName = "SeasonCategoryHighestSeriesItem";

    void Start() override;
    void SetupItem() override;
    // Row i (0 = top) shows series n - i with its completion; a row without its entry is logged.
    void FillRows();
};

// The races and wins views: the count, the ladder's steps as titles, the step reached highlighted.
class SeasonCategoryLadderItem : public SeasonCategoryListItem {
public:
    static constexpr const char* k_ladderTitleNumberFormat = "N0";

    QuarnText* m_countLabel = nullptr;
    std::vector<QuarnText*> m_ladderTitles;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

protected:
    void ShowLadder(int64_t count, float progress, const std::vector<int32_t>& steps);
};

class SeasonCategoryRacesItem : public SeasonCategoryLadderItem {
public:
    void SetupItem() override;
};
class SeasonCategoryWinsItem : public SeasonCategoryLadderItem {
public:
    void SetupItem() override;
};

// The popup's scroller item: makes its category's view from the template of its index (once),
// then gives it the popup's progress and sets it up.
class SeasonScoreCategoryItem : public QZScrollRectItem {
public:
    UIGameSeasonScoreCategoryPopup* m_popup = nullptr;
    std::vector<kiln::GameObject*> m_categoryTemplates;  // one per category index

    bool SetIndex(int index) override;
    kiln::GameObject* View() const { return m_view; }
    SeasonCategoryPopupItem* Item() const { return m_item; }
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

private:
    kiln::GameObject* m_view = nullptr;
    SeasonCategoryPopupItem* m_item = nullptr;
};

// The category popup: a horizontal scroller of one page per category; about to open, it spawns
// the ten items, and two frames later moves to the tapped category.
class UIGameSeasonScoreCategoryPopup : public QuarnPopupBase<SeasonScoreCategoryPopupData> {
public:
    QZScrollRect* m_scrollRect = nullptr;
    kiln::Button* m_closeButton = nullptr;  // closes the popup back to the hub

    void Awake() override;
    void Update() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<SeasonScoreCategoryPopupData>& data) override;

    static int32_t GetSeasonScoreCategoryCount() { return k_seasonScoreCategoryCount; }
    const SeasonScoreProgressData& ProgressData() const { return m_progress; }

private:
    SeasonScoreProgressData m_progress;
    int32_t m_target = -1;
    int32_t m_framesToTarget = -1;
};

// A milestone's reward strip, on a milestone entry and on the season score's results overlay:
// for each of the four reward kinds (CC points, crate, crate time reduction, profile frame) an
// active object shown with the reward and an inactive one shown without it. The crate shows its
// closed icon when the crate manager knows it; the frame its small sprite and localised name when
// the palette knows it.
class UISeasonScoreMilestoneRewards : public kiln::Component {
public:
    kiln::GameObject* m_ccActive = nullptr;
    kiln::GameObject* m_ccInactive = nullptr;
    QuarnTextPro* m_ccLabel = nullptr;  // "<sprite=3>{points}": a rich-text label
    kiln::GameObject* m_crateActive = nullptr;
    kiln::GameObject* m_crateInactive = nullptr;
    QuarnImage* m_crateIcon = nullptr;
    kiln::GameObject* m_reductionActive = nullptr;
    kiln::GameObject* m_reductionInactive = nullptr;
    QuarnText* m_reductionPercentLabel = nullptr;
    QuarnText* m_reductionSubLabel = nullptr;
    kiln::GameObject* m_frameActive = nullptr;
    kiln::GameObject* m_frameInactive = nullptr;
    QuarnText* m_frameLabel = nullptr;
    QuarnImage* m_frameImage = nullptr;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Init(const SeasonMilestoneData& milestone);
};

// One milestone of the list: the state's trigger on its animator (which holds its state while the
// entry is disabled), the fill, the check box, the current-percent marker and the reward strip.
class UISeasonScoreMilestoneItem : public kiln::Component {
public:
    // Old: below the milestone reached; Next: the one being worked toward; Current: the one
    // reached; Locked: further away.
    enum class State : int32_t { Old = 0, Next = 1, Current = 2, Locked = 3 };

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
    UISeasonScoreMilestoneRewards* m_rewards = nullptr;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Init(const SeasonMilestoneData& data, bool isFirstMilestone);
    void UpdateState(State newState, float percentNormalised, const std::string& overallPercentString);
    State CurrentState() const { return m_currentState; }
    // The list's state of an entry worked out by MilestoneEntryFor.
    static State StateOf(MilestoneEntryState entry);

private:
    void PlayState();
    State m_currentState = State::Locked;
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
    const std::map<int32_t, UISeasonScoreMilestoneItem*>& Items() const { return m_seasonScoreMilestoneItems; }
    float ScrollTarget() const { return m_scrollPos; }
    bool IsAnimatingPosition() const { return m_isAnimatingPosition; }
    // The list's vertical normalised position as last set.
    float ScrollPosition() const { return m_position; }
    // The process-wide first-opening flag, for a test that opens the screen afresh.
    static void ResetFirstOpenForTest() { m_isFirstOpen = true; }
    static bool IsFirstOpen() { return m_isFirstOpen; }

private:
    void SetScrollPosition(float y);

    std::map<int32_t, UISeasonScoreMilestoneItem*> m_seasonScoreMilestoneItems;
    bool m_isAnimatingPosition = false;
    float m_scrollPos = 0.0f;
    float m_currentAnimNormalisedProgress = 0.0f;
    float m_position = 0.0f;
    // Process-wide: the first opening of the screen in a run animates the scroll.
    static inline bool m_isFirstOpen = true;
};

// The help popup's CC store page: once shown, its first description names this season's year
// and the upcoming one's.
class UISeasonScoreHelpCCStorePage : public kiln::Component {
public:
    QuarnText* m_firstPartDescriptionLabel = nullptr;
    void OnEnable() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
};

// The season reset page: once shown, what the player keeps names this season's year.
class UISeasonScoreHelpResetPage : public kiln::Component {
public:
    QuarnText* m_keepLabel = nullptr;
    void OnEnable() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
};

// A row of the coins page: an entry of the calculator's coins-to-points table.
class UISeasonScoreHelpCoinsItem : public QZScrollRectItem {
public:
    QuarnText* m_coinsLabel = nullptr;
    QuarnText* m_pointsLabel = nullptr;
    bool SetIndex(int index) override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
};

// The coins page: once shown, its scroller holds one row per entry of the coins-to-points table.
class UISeasonScoreHelpCoinsPage : public kiln::Component {
public:
    QZScrollRect* m_scrollRect = nullptr;
    void OnEnable() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
};

class UIGameSeasonScoreHelpPopup : public QuarnPopupBase<SeasonScoreHelpPopupData> {
public:
    static constexpr const char* k_onStateName = "On";

    std::vector<QuarnAnimatedUI*> m_pages;  // one per page, in the order of the pages
    UISeasonScoreHelpResetPage* m_resetPage = nullptr;
    UISeasonScoreHelpCCStorePage* m_ccStorePage = nullptr;
    UISeasonScoreHelpCoinsPage* m_coinsPage = nullptr;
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

// The milestone screen's entry template under `parent` at `anchors`: name, required percent, bar,
// markers and the reward strip on a child object of its own.
UISeasonScoreMilestoneItem& BuildSeasonScoreMilestoneItem(kiln::GameObject& parent, kiln::Rect anchors);

// Installs the hub, the milestone screen and the two popups in the program's scene. The hub and
// the milestone screen open the season score's two overlays (UseSeasonScorePopups installs them).
void UseSeasonScoreScreens();

}  // namespace pitlune
