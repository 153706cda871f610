// The season score hub, its category popup, the milestone screen and the help popup over the
// game's season score calculator, and their templates.

#include "features/season/module/SeasonScoreScreens.h"

#include "analytics/GameAnalyticsCollector.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "app/game/GameSessionHooks.h"
#include "backend/sync/SessionState.h"
#include "base/Format.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "features/crates/Crate.h"
#include "features/crates/CrateManager.h"
#include "features/season/module/PreSeasonConfirmRow.h"
#include "features/season/module/SeriesSelectScreen.h"
#include "features/race_weekends/GrandPrixPalette.h"
#include "features/race_weekends/MedalManager.h"
#include "features/season/LeaderboardManager.h"
#include "features/season/SeriesList.h"
#include "features/season/ui/SeasonScoreHub.h"
#include "foundation/divisions/DivisionPrizeData.h"
#include "foundation/localisation/CultureNumbers.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnumClasses.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/WidgetServices.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateCountdown.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>

namespace pitlune {

namespace {

// The cast gives null both when the game holds no calculator and when the one it holds is of
// another class. The helpers and views below test for null and then show zeros, empty tables or
// default data.
SeasonScoreCalculator* SeasonScoreScreensCalculator() { return dynamic_cast<SeasonScoreCalculator*>(Game::SeasonScoreCalculator()); }

// The walkthrough banner's text ({0}: the upcoming season's year).
constexpr const char* k_seasonScoreScreensHubFtueKey = "SEASON_SCORE_HUB_FTUE_4";

// The value is a percentage from 0 to 100, not a fraction. A caller that holds a fraction scales
// it first, as the hub does with m_fraction * 100.
std::string SeasonScoreScreensPercent(float percent) { return SeasonScoreCalculator::GetPercentFromFloatProgress(percent); }

// The culture the session began in; none before there is a session.
std::string_view SeasonScoreScreensCulture() {
    const std::shared_ptr<ISessionState>& session = Game::SessionState();
    // The returned view doesn't own its characters, so use it at once, as the formatting helper
    // below does, and don't store it. Without a session the view is empty and the formatter gets
    // an empty culture.
    return session != nullptr ? std::string_view(session->CultureInfo()) : std::string_view();
}

// Two decimals in the session's culture and "%", as the views' value rows and highlighted rows
// show them.
std::string SeasonScoreScreensTwoDecimals(float value) { return CultureNumbers::FixedDecimals(value, 2, SeasonScoreScreensCulture()) + "%"; }

// A null label is skipped, so a template may leave a part out and the rest of the update still
// runs.
void SeasonScoreScreensSetText(QuarnText* label, const std::string& text) {
    if (label != nullptr) label->SetText(text);
}

// The same null rule for the other label class. Overloading lets the views pass either kind
// without caring which one the template built.
void SeasonScoreScreensSetText(QuarnTextPro* label, const std::string& text) {
    if (label != nullptr) label->SetText(text);
}

// Null objects are skipped here too. This lets the paired active and inactive objects be switched
// with two plain calls, whether or not both exist.
void SeasonScoreScreensShow(kiln::GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}

// The years the texts name: this season's and the upcoming one's, from the session's user season.
int32_t SeasonScoreScreensUserSeason() {
    // Without a session the season number is 0, so the year texts are then built from season 0,
    // and from season 1 where the upcoming year is named.
    const SessionState* session = Game::BackendSessionState();
    return session != nullptr ? session->UserSeason : 0;
}

}  // namespace

// Picks the percentage that belongs to a category; the hub treats 100 as full. None, or a value
// outside the enumeration, gives 0. The switch has no default, so a compiler that warns about
// unhandled enumerators can point here when a category is added.
float SeasonScoreCategoryProgress(const SeasonScoreProgressData& p, SeasonScoreCategoryIndex category) {
    switch (category) {
        case SeasonScoreCategoryIndex::Drivers: return p.OwnedDriverProgress;
        case SeasonScoreCategoryIndex::DriverUpgrades: return p.OwnedDriverUpgradeProgress;
        case SeasonScoreCategoryIndex::Components: return p.OwnedComponentsProgress;
        case SeasonScoreCategoryIndex::ComponentUpgrades: return p.OwnedComponentUpgradeProgress;
        case SeasonScoreCategoryIndex::WeeklyLeagues: return p.WeeklyLeagueProgress;
        case SeasonScoreCategoryIndex::GrandPrix: return p.GrandPrixProgress;
        case SeasonScoreCategoryIndex::GrandPrixRanking: return p.GrandPrixRankingProgress;
        case SeasonScoreCategoryIndex::HighestSeriesReached: return p.SeriesScore;
        case SeasonScoreCategoryIndex::RaceCount: return p.RaceCountProgress;
        case SeasonScoreCategoryIndex::WinCount: return p.WinCountProgress;
        case SeasonScoreCategoryIndex::None: break;
    }
    return 0.0f;
}

// The four owned categories are complete when the count equals its maximum, and the series
// category when the current series reaches or passes the last. The others fall to the default and
// need 100 percent, so None, whose progress is 0, is not complete. The hub's bars don't use this
// rule: they test the percentage alone.
bool SeasonScoreCategoryComplete(const SeasonScoreProgressData& p, SeasonScoreCategoryIndex category) {
    switch (category) {
        case SeasonScoreCategoryIndex::Drivers: return p.OwnedDrivers == p.MaxDrivers;
        case SeasonScoreCategoryIndex::DriverUpgrades: return p.OwnedDriverUpgrades == p.MaxDriverUpgrades;
        case SeasonScoreCategoryIndex::Components: return p.OwnedComponents == p.MaxComponents;
        case SeasonScoreCategoryIndex::ComponentUpgrades: return p.OwnedComponentUpgrades == p.MaxComponentUpgrades;
        case SeasonScoreCategoryIndex::HighestSeriesReached: return p.CurrentSeries >= p.MaxSeries;
        default: return SeasonScoreCategoryProgress(p, category) >= 100.0f;
    }
}

// --- the hub ---------------------------------------------------------------------------------------

void UISeasonScoreHubFTUE::RemapReferences(const kiln::ReferenceRemap& remap) {
    // The base class goes first, then each pointer is handed over by reference so that remap can
    // replace it in place. A pointer field added to a class here needs its own remap line, or
    // remap doesn't get to see it. The same pattern holds for the other RemapReferences methods
    // below.
    kiln::Component::RemapReferences(remap);
    remap(m_label);
}

void UISeasonScoreHubFTUE::OnEnable() {
    // The year is put in on every enable, so the banner names the season that is current when it
    // is shown. The + 1 picks the upcoming season: with user season 5 the label gets the year of
    // season 6.
    if (m_label != nullptr) m_label->SetLocalisationParam(SeasonScoreCalculator::FullYearFromSeason(SeasonScoreScreensUserSeason() + 1));
}

void UIGameSeasonScoreHubScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBaseOf<SeasonScoreHubScreenData>::RemapReferences(remap);
    remap(m_totalProgressLabel);
    remap(m_milestoneAchievedLabel);
    remap(m_milestoneAchievedMiniLabel);
    remap(m_firstMilestoneIcon);
    remap(m_milestoneBar);
    remap(m_milestoneBarAnimator);
    remap(m_nextMilestoneMiniLabel);
    remap(m_milestonesButton);
    remap(m_hubFtue);
    // The loop variable must be a reference. Iterating by value would let remap change the
    // pointers of a temporary copy and leave the stored ones as they were.
    for (SeasonScoreHubCategory& c : m_categories) {
        remap(c.m_progressLabel);
        remap(c.m_fill);
        remap(c.m_normal);
        remap(c.m_max);
        remap(c.m_button);
    }
}

void UIGameSeasonScoreHubScreen::Awake() {
    QuarnScreenBaseOf<SeasonScoreHubScreenData>::Awake();
    // The lambda captures i by value, so each button keeps its own number. That number is the
    // category index, because OnDataReceived addresses m_categories by the value of
    // SeasonScoreCategoryIndex and the popup uses it to choose its page.
    for (int32_t i = 0; i < k_seasonScoreCategoryCount; ++i) {
        if (m_categories[static_cast<size_t>(i)].m_button != nullptr) {
            m_categories[static_cast<size_t>(i)].m_button->onClick.AddListener([this, i] { ShowCategoryPopup(i); });
        }
    }
    if (m_milestonesButton != nullptr) m_milestonesButton->onClick.AddListener([this] { ShowSeasonScoreMilestoneScreen(); });
}

// Works out how far the player is between the milestone reached (m) and the next one (n), then
// fills the milestone bar and its labels, the category bars and finally the analytics preview. The
// fully finished case comes after the general one and overwrites texts and bar width set earlier,
// so the order of the blocks matters.
void UIGameSeasonScoreHubScreen::OnDataReceived(const std::shared_ptr<SeasonScoreHubScreenData>& data) {
    const SeasonScoreProgressData& p = data->ProgressData;
    const SeasonScoreCalculator* calculator = SeasonScoreScreensCalculator();
    const SeasonMilestoneData* m = calculator != nullptr ? calculator->GetMilestoneDataReached(p.OverallProgress) : nullptr;
    const SeasonMilestoneData* n = calculator != nullptr ? calculator->GetNextMilestoneDataAchievable(p.OverallProgress) : nullptr;
    // No further milestone means the bar is full. That is also the result when there is no
    // calculator, since both lookups are then null.
    if (n == nullptr) {
        m_fraction = 1.0f;
    } else if (m != nullptr) {
        // The fraction covers just the stretch between two milestones. With 20 percent reached, 50
        // percent next and an overall progress of 35, the span is 30 and the fraction is 15 / 30 =
        // 0.5. Two milestones with the same requirement give a span of 0, which is shown as full
        // instead of being divided by.
        const float span = static_cast<float>(n->m_seasonScorePercentRequired - m->m_seasonScorePercentRequired);
        m_fraction = span > 0.0f ? (p.OverallProgress - static_cast<float>(m->m_seasonScorePercentRequired)) / span : 1.0f;
    } else {
        // Before the first milestone the stretch starts at zero: with the first one at 10 percent
        // and a progress of 4, the fraction is 0.4. A first milestone that requires 0 would divide
        // by zero, so it counts as full.
        const float required = static_cast<float>(n->m_seasonScorePercentRequired);
        m_fraction = required > 0.0f ? p.OverallProgress / required : 1.0f;
    }
    // This label shows the way to the next milestone, not the overall score: in the 20 to 50
    // example it gets the text for 50 percent, though the overall progress is 35.
    SeasonScoreScreensSetText(m_totalProgressLabel, SeasonScoreScreensPercent(m_fraction * 100.0f));
    // Sets the bar's width as a share of its parent's current width, so a parent 560 units wide
    // and a share of 0.5 give 280. The parent is read again on each call. A parent that is missing
    // or has no RectTransform counts as width 0 and collapses the bar.
    const auto setBar = [this](float share) {
        if (m_milestoneBar == nullptr) return;
        kiln::Transform* parentTransform = m_milestoneBar->GetGameObject().GetTransform().GetParent();
        const auto* parent = parentTransform != nullptr ? parentTransform->GetGameObject().GetComponent<kiln::RectTransform>() : nullptr;
        const float full = parent != nullptr ? parent->GetRect().width : 0.0f;
        m_milestoneBar->SetSizeWithCurrentAnchors(kiln::RectTransform::Axis::Horizontal, share * full);
    };
    setBar(m_fraction);
    if (m_milestoneBarAnimator != nullptr) {
        // At 5 percent or less the animator is switched off and its speed is left alone. Above
        // that the speed value falls as the bar fills: 1.75 at a fraction of 0.25, 1.5 at 0.5 and
        // 1.0 when full.
        m_milestoneBarAnimator->SetEnabled(m_fraction > 0.05f);
        if (m_fraction > 0.05f) m_milestoneBarAnimator->SetFloat(k_barSpeed, 2.0f - m_fraction);
    }
    if (m != nullptr) {
        SeasonScoreScreensSetText(m_milestoneAchievedLabel, Game::Localise("SEASON_SCORE_MILESTONE_TIER", {m->m_milestoneName}));
        SeasonScoreScreensSetText(m_milestoneAchievedMiniLabel, m->m_milestoneName);
    } else {
        // The mini label gets no text in this branch because it is hidden just below when no
        // milestone has been reached; the first milestone icon is shown in its stead.
        SeasonScoreScreensSetText(m_milestoneAchievedLabel, Game::Localise("SEASON_SCORE_NO_MILESTONE_ACHIEVED"));
    }
    if (m_milestoneAchievedMiniLabel != nullptr) m_milestoneAchievedMiniLabel->GetGameObject().SetActive(m != nullptr);
    SeasonScoreScreensShow(m_firstMilestoneIcon, m == nullptr);
    if (n != nullptr) {
        SeasonScoreScreensSetText(m_nextMilestoneMiniLabel, n->m_milestoneName);
    } else if (m != nullptr) {
        // Every milestone reached: the mini labels step back one; a single milestone names itself.
        SeasonScoreScreensSetText(m_totalProgressLabel, Game::Localise("POPUP_CARD_MAX"));
        setBar(1.0f);
        if (m_milestoneBarAnimator != nullptr) m_milestoneBarAnimator->SetFloat(k_barSpeed, 1.0f);
        // The calculator isn't tested again, because m can be non-null only if it came from one.
        // Asking what is reached one percent below the last milestone's requirement finds its
        // predecessor: if the last requires 100, the question is put for 99, and the left label
        // names that milestone while the right one names the last.
        const SeasonMilestoneData* before = calculator->GetMilestoneDataReached(static_cast<float>(m->m_seasonScorePercentRequired - 1));
        SeasonScoreScreensSetText(m_milestoneAchievedMiniLabel, before != nullptr ? before->m_milestoneName : m->m_milestoneName);
        SeasonScoreScreensSetText(m_nextMilestoneMiniLabel, m->m_milestoneName);
    }
    // The bars in the hub's order: weekly leagues, grand prix, the four owned counts, ranking,
    // series, races, wins (each under its own category index).
    using C = SeasonScoreCategoryIndex;
    // The list order is only the order of the updates. Which bar is written follows from the
    // category's value as an index into m_categories, so reordering this list doesn't move
    // anything on screen.
    for (C category : {C::WeeklyLeagues, C::GrandPrix, C::Drivers, C::DriverUpgrades, C::Components, C::ComponentUpgrades,
                       C::GrandPrixRanking, C::HighestSeriesReached, C::RaceCount, C::WinCount}) {
        SeasonScoreHubCategory& bar = m_categories[static_cast<size_t>(category)];
        const float value = SeasonScoreCategoryProgress(p, category);
        const bool max = value >= 100.0f;
        SeasonScoreScreensShow(bar.m_max, max);
        SeasonScoreScreensShow(bar.m_normal, !max);
        // A full category shows its Max object and keeps the old label and fill. In the template
        // both sit inside the Normal box, which has just been hidden, so the stale values aren't
        // seen.
        if (max) continue;
        SeasonScoreScreensSetText(bar.m_progressLabel, SeasonScoreScreensPercent(value));
        if (bar.m_fill != nullptr) bar.m_fill->SetFillAmount(value / 100.0f);
    }
    // The season score preview: the progress the hub shows and the highest milestone it reaches.
    if (auto* collector = dynamic_cast<Quarn::Analytics::GameAnalyticsCollector*>(Game::Setup().analyticsCollector.get())) {
        Quarn::Analytics::GameAnalyticsCollector::SeasonScoreProgress preview;
        preview.OverallProgress = p.OverallProgress;
        preview.OwnedDriverProgress = p.OwnedDriverProgress;
        preview.OwnedDriverUpgradeProgress = p.OwnedDriverUpgradeProgress;
        preview.OwnedComponentsProgress = p.OwnedComponentsProgress;
        preview.OwnedComponentUpgradeProgress = p.OwnedComponentUpgradeProgress;
        preview.WeeklyLeagueProgress = p.WeeklyLeagueProgress;
        preview.GrandPrixProgress = p.GrandPrixProgress;
        // With no calculator the index is -1. The same value goes to the collector and into
        // m_previews, which keeps a record of what this screen has logged.
        const int32_t reached = calculator != nullptr ? calculator->GetHighestMilestoneIndex(p.OverallProgress) : -1;
        collector->LogSeasonScorePreview(preview, reached);
        m_previews.push_back({p.OverallProgress, reached});
    }
}

void UIGameSeasonScoreHubScreen::OnHasTransitionedIn() {
    QuarnScreenBaseOf<SeasonScoreHubScreenData>::OnHasTransitionedIn();
    // Keep this call out of OnDataReceived: marking the milestone there would happen while the hub
    // is still coming into view, before its overlays have used the unseen state.
    if (SeasonScoreCalculator* calculator = SeasonScoreScreensCalculator()) calculator->SeenLatestMilestone();
}

void UIGameSeasonScoreHubScreen::ShowCategoryPopup(int32_t categoryIndex) {
    // A tap before any data has arrived is ignored. Otherwise the popup gets the progress this hub
    // was opened with, not a fresh score from the calculator, so its numbers agree with the bar
    // that was tapped.
    if (!m_data) return;
    OpenPopup(PopupNames::SeasonScoreCategoryPopup,
              std::shared_ptr<QuarnPopupData>(std::make_shared<SeasonScoreCategoryPopupData>(m_data->ProgressData, categoryIndex)));
}

// Unlike the category popup, the milestone screen prefers the calculator's local score. It falls
// back to the hub's own data and, if there is none either, to a default progress, so the payload
// is always filled.
void UIGameSeasonScoreHubScreen::ShowSeasonScoreMilestoneScreen() {
    SeasonScoreCalculator* calculator = SeasonScoreScreensCalculator();
    const std::optional<SeasonScoreProgressData> local = calculator != nullptr ? calculator->GetLocalSeasonScore() : std::nullopt;
    const SeasonScoreProgressData progress = local ? *local : (m_data ? m_data->ProgressData : SeasonScoreProgressData{});
    GoToScreen(ScreenNames::SeasonScoreMilestoneScreen, ScreenPayload(std::make_shared<SeasonScoreMilestoneScreenData>(progress)));
}

// --- the category popup ----------------------------------------------------------------------------

void SeasonCategoryPopupItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_percentageLabel);
    remap(m_fill);
    remap(m_maxObject);
}

// Completion is passed in separately because it can't be read from the percentage in every view:
// the owned counts compare numbers, and the series view compares series. The fill is clamped, so
// 150 percent draws a full bar, while the text gets the percentage as it came. The max object and
// the percentage label exclude each other.
void SeasonCategoryPopupItem::UpdatePercentageBar(float percentage, bool isComplete) {
    if (m_fill != nullptr) m_fill->SetFillAmount(std::clamp(percentage / 100.0f, 0.0f, 1.0f));
    SeasonScoreScreensShow(m_maxObject, isComplete);
    if (m_percentageLabel != nullptr) {
        m_percentageLabel->GetGameObject().SetActive(!isComplete);
        m_percentageLabel->SetText(SeasonScoreScreensPercent(percentage));
    }
}

void SeasonCategoryListItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    // Goes through SeasonCategoryPopupItem, not straight to the engine's component, so that the
    // shared bar, label and max object are remapped as well.
    SeasonCategoryPopupItem::RemapReferences(remap);
    for (auto*& row : m_rows) remap(row);
    remap(m_highlightedRow);
    remap(m_highlightedTitle);
    remap(m_highlightedPercentage);
}

// Shows one row of the list as the player's own: the plain row is hidden and the highlighted row
// is moved onto its place with its own title and percentage. Index 0 is the first entry of m_rows,
// which the templates build from the top down.
void SeasonCategoryListItem::HighlightItem(int32_t index, const std::string& title, const std::string& percentageString) {
    const auto rows = static_cast<int32_t>(m_rows.size());
    // With four rows the valid indices are 0 to 3; with no rows every index is refused. The
    // exception object is handed to the log and not thrown, and the method returns before it
    // touches anything, so the view keeps its previous look.
    if (index < 0 || index >= rows) {
        char message[128];
        std::snprintf(message, sizeof(message), "Highlighted item's index should be in [0,%d]. Received %d", rows - 1, index);
        QZLogUtil::LogException(k_sectionName, std::invalid_argument(message));
        return;
    }
    // The rows are all shown first because an earlier call may have hidden a different one.
    // Without this step, moving the highlight from row 3 to row 2 would leave a hole at row 3.
    for (kiln::GameObject* row : m_rows) SeasonScoreScreensShow(row, true);
    SeasonScoreScreensShow(m_rows[static_cast<size_t>(index)], false);
    if (m_highlightedRow != nullptr) {
        m_highlightedRow->SetActive(true);
        // It takes the hidden row's place.
        if (auto* rect = m_highlightedRow->GetComponent<kiln::RectTransform>()) {
            if (const auto* rowRect = m_rows[static_cast<size_t>(index)]->GetComponent<kiln::RectTransform>()) {
                // Only the anchors are copied. That is enough because the template makes the
                // highlighted row a child of the same parent and gives it the same height as the
                // plain rows.
                rect->SetAnchorMin(rowRect->GetAnchorMin());
                rect->SetAnchorMax(rowRect->GetAnchorMax());
            }
        }
    }
    SeasonScoreScreensSetText(m_highlightedTitle, title);
    SeasonScoreScreensSetText(m_highlightedPercentage, percentageString);
}

// Undoes HighlightItem: the highlighted row disappears and the plain row it replaced comes back.
// Its title and percentage aren't cleared, since they are written again by the next highlight.
void SeasonCategoryListItem::HighlightNonItem() {
    SeasonScoreScreensShow(m_highlightedRow, false);
    for (kiln::GameObject* row : m_rows) SeasonScoreScreensShow(row, true);
}

// --- the owned-count views ---

void SeasonCategoryOwnedCountItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    SeasonCategoryPopupItem::RemapReferences(remap);
    remap(m_amountLabel);
    remap(m_maxAmountLabel);
}

// The slash belongs to the second label, so 37 of 60 is written as "37" and "/60". Completion is
// the equality of the two counts; the percentage only feeds the bar and its text.
void SeasonCategoryOwnedCountItem::ShowOwned(int64_t owned, int64_t max, float progress) {
    SeasonScoreScreensSetText(m_amountLabel, std::to_string(owned));
    SeasonScoreScreensSetText(m_maxAmountLabel, "/" + std::to_string(max));
    UpdatePercentageBar(progress, owned == max);
}

// ProgressData must be in place before this runs; SeasonScoreCategoryItem::SetIndex copies it in
// from the popup just before the call. The count, the maximum and the percentage have to come from
// the same category, and the three views below differ in nothing else.
void SeasonCategoryDriversItem::SetupItem() {
    const SeasonScoreProgressData& p = ProgressData;
    ShowOwned(p.OwnedDrivers, p.MaxDrivers, p.OwnedDriverProgress);
}

void SeasonCategoryDriversUpgradesItem::SetupItem() {
    const SeasonScoreProgressData& p = ProgressData;
    ShowOwned(p.OwnedDriverUpgrades, p.MaxDriverUpgrades, p.OwnedDriverUpgradeProgress);
}

void SeasonCategoryComponentsItem::SetupItem() {
    const SeasonScoreProgressData& p = ProgressData;
    ShowOwned(p.OwnedComponents, p.MaxComponents, p.OwnedComponentsProgress);
}

void SeasonCategoryComponentsUpgradesItem::SetupItem() {
    const SeasonScoreProgressData& p = ProgressData;
    ShowOwned(p.OwnedComponentUpgrades, p.MaxComponentUpgrades, p.OwnedComponentUpgradeProgress);
}

// --- the weekly leagues view ---

void SeasonCategoryWeeklyLeaguesItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    SeasonCategoryListItem::RemapReferences(remap);
    remap(m_highlightedIcon);
}

void SeasonCategoryWeeklyLeaguesItem::SetupItem() {
    const SeasonScoreProgressData& p = ProgressData;
    // A progress of zero means there is no division to point at, so the list is shown without a
    // highlight, even though HighestDivisionReached still holds a number.
    if (p.WeeklyLeagueProgress > 0.0f) {
        const auto division = static_cast<Division>(p.HighestDivisionReached);
        if (m_highlightedIcon != nullptr) {
            // Without a palette the icon keeps the sprite it had; the row is highlighted all the
            // same.
            if (const Palette* palette = WidgetServices::GamePalette()) m_highlightedIcon->SetSprite(palette->GetDivisionIcon(division));
        }
        // The leagues' own record of the division names it; a division they do not list (no
        // league data yet) is named by its number.
        const auto* leagues = dynamic_cast<const LeaderboardManager*>(Game::LeaderboardManager());
        const DivisionData* data = leagues != nullptr ? leagues->GetDivisionData(division) : nullptr;
        // The highest division is the top row, so the row number counts down from the maximum:
        // with a maximum of 10 and division 7 reached, row 3 is highlighted. If the difference
        // lies outside the rows, HighlightItem logs it and changes nothing.
        HighlightItem(p.MaxLeagueDivisions - p.HighestDivisionReached, DivisionExtensions::LocalizedName(data != nullptr ? data->DivisionID() : division),
                      Game::Localise("SEASON_SCORE_WEEKLY_LEAGUES_PERCENT_TEMPLATE", {SeasonScoreScreensTwoDecimals(p.WeeklyLeagueProgress)}));
    } else {
        HighlightNonItem();
    }
    // The bar is updated in both cases, so a progress of zero still resets the fill and the text.
    UpdatePercentageBar(p.WeeklyLeagueProgress, p.WeeklyLeagueProgress >= 100.0f);
}

// --- the grand prix views and their value rows ---

void UISeasonScoreGPMedalValueComponent::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_rankNameLabel);
    for (auto*& label : m_valueLabels) remap(label);
}

void UISeasonScoreGPMedalValueComponent::Setup() {
    // m_rank is the row's position from 0, as the template sets it; the offset turns it into the
    // numbering that the medal names and the score table use. Both lookups must get the same
    // shifted value, or the name and the figures would belong to different ranks.
    const int32_t rank = static_cast<int32_t>(m_rank) + k_rankStartIndex;
    SeasonScoreScreensSetText(m_rankNameLabel, Game::Localise(MedalManager::GetMedalTierNameKey(rank)));
    const SeasonScoreCalculator* calculator = SeasonScoreScreensCalculator();
    for (int32_t d = 0; d < static_cast<int32_t>(m_valueLabels.size()); ++d) {
        // The column number is the difficulty, counted from 0. Without a calculator each column
        // shows a formatted zero instead of keeping an old value.
        const float value = calculator != nullptr ? calculator->GetScoreForMedalRank(d, rank) : 0.0f;
        SeasonScoreScreensSetText(m_valueLabels[static_cast<size_t>(d)], SeasonScoreScreensTwoDecimals(value));
    }
}

void UISeasonScoreGPHighestPositionValueComponent::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    for (auto*& label : m_valueLabels) remap(label);
}

void UISeasonScoreGPHighestPositionValueComponent::Setup() {
    // Works like the medal rows, with the same rank offset and difficulty columns, but reads the
    // scores for the best finishing position and has no rank name to fill.
    const int32_t rank = static_cast<int32_t>(m_rank) + k_rankStartIndex;
    const SeasonScoreCalculator* calculator = SeasonScoreScreensCalculator();
    for (int32_t d = 0; d < static_cast<int32_t>(m_valueLabels.size()); ++d) {
        const float value = calculator != nullptr ? calculator->GetScoreForHighestGrandPrixPosition(d, rank) : 0.0f;
        SeasonScoreScreensSetText(m_valueLabels[static_cast<size_t>(d)], SeasonScoreScreensTwoDecimals(value));
    }
}

void SeasonCategoryGrandPrixItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    SeasonCategoryPopupItem::RemapReferences(remap);
    remap(m_exampleLabel);
    for (auto*& row : m_medalValueRows) remap(row);
}

void SeasonCategoryGrandPrixItem::SetupItem() {
    UpdatePercentageBar(ProgressData.GrandPrixProgress, ProgressData.GrandPrixProgress >= 100.0f);
    // The example: a sixth-rank medal at the third difficulty and a fourth-rank one at the fourth.
    if (const SeasonScoreCalculator* calculator = SeasonScoreScreensCalculator()) {
        // The sum is taken from the same score function that fills the medal rows below, so the
        // example keeps in step with the table when the scores change. Without a calculator the
        // label isn't touched.
        SeasonScoreScreensSetText(m_exampleLabel,
                                  SeasonScoreScreensTwoDecimals(calculator->GetScoreForMedalRank(2, 5) + calculator->GetScoreForMedalRank(3, 3)));
    }
    for (UISeasonScoreGPMedalValueComponent* row : m_medalValueRows) {
        // The rows hold their own rank and fetch their own scores, so nothing has to be passed in.
        // A null entry is skipped and the others are still filled.
        if (row != nullptr) row->Setup();
    }
}

void SeasonCategoryHighestGpItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    SeasonCategoryPopupItem::RemapReferences(remap);
    for (auto*& row : m_highestPositionValueRows) remap(row);
}

void SeasonCategoryHighestGpItem::SetupItem() {
    UpdatePercentageBar(ProgressData.GrandPrixRankingProgress, ProgressData.GrandPrixRankingProgress >= 100.0f);
    for (UISeasonScoreGPHighestPositionValueComponent* row : m_highestPositionValueRows) {
        if (row != nullptr) row->Setup();
    }
}

// --- the series view ---

void SeasonCategoryHighestSeriesItemEntry::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_label);
    remap(m_valueLabel);
}

// The series is the number shown to the player, counted from 1. The percentage goes through two
// steps, first rounding to m_valuePrecision decimals and then writing with two, so a precision
// below 2 leaves zeros at the end.
void SeasonCategoryHighestSeriesItemEntry::Setup(int32_t series, float percentage) {
    SeasonScoreScreensSetText(m_label, Game::Localise("SEASON_SCORE_SERIES", {std::to_string(series)}));
    // Rounded to the kept decimals, halves to even, then written with two.
    const double scale = std::pow(10.0, std::max(m_valuePrecision, 0));
    // With a precision of 1, 12.25 becomes 122.5, is rounded to the even 122 and comes back as
    // 12.2, which is written with two decimals as 12.20. A negative precision counts as 0 and
    // gives 12.00. Halves go to the even neighbour because nearbyint follows the default rounding
    // mode.
    const double kept = std::nearbyint(static_cast<double>(percentage) * scale) / scale;
    SeasonScoreScreensSetText(m_valueLabel, SeasonScoreScreensTwoDecimals(static_cast<float>(kept)));
}

void SeasonCategoryHighestSeriesItem::Start() {
    SeasonCategoryListItem::Start();
    // The rows' values are written from here and not from SetupItem, which moves only the
    // highlight and the bar. FillRows reads ProgressData, so the view needs its progress before it
    // starts.
    FillRows();
}

void SeasonCategoryHighestSeriesItem::FillRows() {
    const auto n = static_cast<int32_t>(m_rows.size());
    for (int32_t i = 0; i < n; ++i) {
        kiln::GameObject* row = m_rows[static_cast<size_t>(i)];
        auto* entry = row != nullptr ? row->GetComponent<SeasonCategoryHighestSeriesItemEntry>() : nullptr;
        // The faulty row is logged and skipped. The others keep their correct numbers, because the
        // series is worked out from the row's position and not from a running count.
        if (entry == nullptr) {
            QZLogUtil::LogError(k_sectionName, "m_tableItems item at " + std::to_string(i) + " has no SeasonCategoryHighestSeriesItemEntry Component!");
            continue;
        }
        // The top row is the last series. The label counts from 1 and the percentage lookup from
        // 0: with 12 rows, row 0 shows series 12 and asks for index 11, and row 11 shows series 1
        // and asks for index 0.
        entry->Setup(n - i, ProgressData.GetCompletionPercentageAtSeries(n - 1 - i));
    }
}

void SeasonCategoryHighestSeriesItem::SetupItem() {
    const SeasonScoreProgressData& p = ProgressData;
    // A negative CurrentSeries means none has been reached. Zero is a real value here, the first
    // series.
    if (p.CurrentSeries < 0) {
        HighlightNonItem();
    } else {
        // CurrentSeries and MaxSeries count from 0. With MaxSeries 11 and CurrentSeries 4 the row
        // is 7 and the title says series 5, the same number FillRows gives row 7 of 12. This
        // agreement needs one row more than MaxSeries.
        HighlightItem(p.MaxSeries - p.CurrentSeries, Game::Localise("SEASON_SCORE_SERIES", {std::to_string(p.CurrentSeries + 1)}),
                      SeasonScoreScreensTwoDecimals(p.SeriesScore));
    }
    // Completion follows the series reached, so the max object appears at the last series whatever
    // SeriesScore says.
    UpdatePercentageBar(p.SeriesScore, p.CurrentSeries >= p.MaxSeries);
}

// --- the races and wins views ---

void SeasonCategoryLadderItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    SeasonCategoryListItem::RemapReferences(remap);
    remap(m_countLabel);
    for (auto*& title : m_ladderTitles) remap(title);
}

// Shared by the races and wins views, which differ only in the count, the percentage and the
// ladder they pass in. It writes the count and the step titles, highlights the row that fits the
// count and updates the bar.
void SeasonCategoryLadderItem::ShowLadder(int64_t count, float progress, const std::vector<int32_t>& steps) {
    SeasonScoreScreensSetText(m_countLabel, std::to_string(count));
    // Stops at the shorter of the two lists. The titles were made when the template was built and
    // the steps are read now, so the lengths can differ: five steps and four titles write four.
    for (size_t i = 0; i < std::min(steps.size(), m_ladderTitles.size()); ++i) {
        SeasonScoreScreensSetText(m_ladderTitles[i], base::FormatValue(steps[i], k_ladderTitleNumberFormat));
    }
    // The steps are widened to 64 bits to match the type of the count they are compared with.
    const std::vector<int64_t> wide(steps.begin(), steps.end());
    if (const std::optional<int32_t> row = LadderHighlightRow(count, wide)) {
        // Turns the highlighted row back into a position in the ladder, counting from the other
        // end: with four steps, row 3 is step 0 and row 1 is step 2. The row must lie within the
        // ladder, as the subtraction is unsigned.
        const size_t b = wide.size() - 1 - static_cast<size_t>(*row);
        HighlightItem(*row, base::FormatValue(wide[b], k_ladderTitleNumberFormat), SeasonScoreScreensTwoDecimals(progress));
    } else {
        HighlightNonItem();
    }
    UpdatePercentageBar(progress, progress >= 100.0f);
}

void SeasonCategoryRacesItem::SetupItem() {
    const SeasonScoreCalculator* calculator = SeasonScoreScreensCalculator();
    // The count and the percentage must both be the races' own. Without a calculator the ladder is
    // an empty list, so no titles are written.
    ShowLadder(ProgressData.RaceCount, ProgressData.RaceCountProgress,
               calculator != nullptr ? calculator->RuntimeConfig().RacesLadderSteps : std::vector<int32_t>{});
}

void SeasonCategoryWinsItem::SetupItem() {
    const SeasonScoreCalculator* calculator = SeasonScoreScreensCalculator();
    // The same call as in the races view with the wins' count, percentage and ladder; the same
    // empty list stands in when there is no calculator.
    ShowLadder(ProgressData.WinCount, ProgressData.WinCountProgress,
               calculator != nullptr ? calculator->RuntimeConfig().WinsLadderSteps : std::vector<int32_t>{});
}

// --- the scroller item and the popup ---

void SeasonScoreCategoryItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    QZScrollRectItem::RemapReferences(remap);
    remap(m_popup);
    for (auto*& t : m_categoryTemplates) remap(t);
    remap(m_view);
    remap(m_item);
}

// Builds the page's view the first time a usable index comes in and refreshes it on later calls. A
// view is not replaced once it exists, so the item keeps the category of that first index. Returns
// false while there is no view, which happens for an index outside the templates or a null
// template.
bool SeasonScoreCategoryItem::SetIndex(int index) {
    QZScrollRectItem::SetIndex(index);
    if (m_view == nullptr && index >= 0 && index < static_cast<int>(m_categoryTemplates.size()) &&
        m_categoryTemplates[static_cast<size_t>(index)] != nullptr) {
        // The copy becomes a child of this item and so moves with it in the scroller. The template
        // itself is left as it was, ready for another copy.
        m_view = &GetEngine().Instantiate(*m_categoryTemplates[static_cast<size_t>(index)], &GetGameObject());
    }
    if (m_view == nullptr) return false;
    // The templates are kept switched off, so the copy has to be switched on here.
    m_view->SetActive(true);
    // The lookup uses the shared base class, so this item needn't know which category's view it
    // holds; SetupItem then runs the version of the real class. The result is kept, so later calls
    // skip the search.
    if (m_item == nullptr) m_item = m_view->GetComponent<SeasonCategoryPopupItem>();
    if (m_item != nullptr) {
        // The progress must be copied before SetupItem, which reads nothing else. On a refresh
        // this is also what brings new numbers into a view that already exists.
        if (m_popup != nullptr) m_item->ProgressData = m_popup->ProgressData();
        m_item->SetupItem();
    }
    return true;
}

void UIGameSeasonScoreCategoryPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase<SeasonScoreCategoryPopupData>::RemapReferences(remap);
    remap(m_scrollRect);
    remap(m_closeButton);
}

void UIGameSeasonScoreCategoryPopup::Awake() {
    QuarnPopupBase<SeasonScoreCategoryPopupData>::Awake();
    if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([this] { Close(); });
}

void UIGameSeasonScoreCategoryPopup::OnDataReceived(const std::shared_ptr<SeasonScoreCategoryPopupData>& data) {
    QuarnPopupBase<SeasonScoreCategoryPopupData>::OnDataReceived(data);
    // Stored before the items are spawned, because an item takes its numbers from the popup when
    // its index is set.
    m_progress = data->ProgressData;
    if (m_scrollRect != nullptr) {
        m_scrollRect->SpawnItems(GetSeasonScoreCategoryCount());
        // Every opening starts from the first page, wherever the last one was left.
        m_scrollRect->SnapToIndex(0, ScrollSnapAlignment::SnapToTop);
    }
    // The scroller moves to the tapped category two frames after opening, once the layout has
    // placed the items.
    m_target = data->CategoryIndex;
    // -1 serves as "none" in both places: a category index of -1 leaves the popup on the first
    // page, and a counter of -1 keeps Update idle.
    m_framesToTarget = data->CategoryIndex != -1 ? 2 : -1;
}

// Counts frames down and moves the scroller once. Starting from 2, the first Update leaves 1 and
// returns; the second reaches 0, sets the counter to -1 and starts the move. Setting it to -1
// first makes sure that the move isn't started again in the next frame.
void UIGameSeasonScoreCategoryPopup::Update() {
    if (m_framesToTarget < 0) return;
    if (--m_framesToTarget > 0) return;
    m_framesToTarget = -1;
    // The clamp keeps an index beyond the pages usable: with ten categories, 12 moves to page 9.
    if (m_scrollRect != nullptr) m_scrollRect->AnimateToIndex(std::clamp(m_target, 0, GetSeasonScoreCategoryCount() - 1));
}

// --- the milestone screen --------------------------------------------------------------------------

void UISeasonScoreMilestoneRewards::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    // The list holds the addresses of the fields, so remap works on the fields themselves. A list
    // of plain pointers would give it copies and leave the members unchanged.
    for (kiln::GameObject** o : {&m_ccActive, &m_ccInactive, &m_crateActive, &m_crateInactive, &m_reductionActive, &m_reductionInactive,
                                 &m_frameActive, &m_frameInactive}) {
        remap(*o);
    }
    remap(m_ccLabel);
    remap(m_crateIcon);
    remap(m_reductionPercentLabel);
    remap(m_reductionSubLabel);
    remap(m_frameLabel);
    remap(m_frameImage);
}

// Fills the reward strip for one milestone. Every reward has an active and an inactive object and
// both are set on each call, so nothing carries over when the strip is filled again. The points
// are shown as active for every milestone; the other three depend on the data.
void UISeasonScoreMilestoneRewards::Init(const SeasonMilestoneData& milestone) {
    SeasonScoreScreensShow(m_ccActive, true);
    SeasonScoreScreensShow(m_ccInactive, false);
    // The tag at the front is rich text for an inline sprite, so this label has to understand
    // tags; the template makes it with RichWhiteLabel, while its neighbours are literal labels.
    SeasonScoreScreensSetText(m_ccLabel, "<sprite=3>" + std::to_string(milestone.m_totalCCPointsEarned));
    // The percentage label sits on the strip itself and not inside the active object, so hiding
    // that object doesn't hide the label. It has to be emptied here.
    if (milestone.m_crateTimeReductionPercent == 0) {
        // A strip shown again for another milestone keeps no reduction of the last one.
        SeasonScoreScreensSetText(m_reductionPercentLabel, "");
        SeasonScoreScreensShow(m_reductionActive, false);
        SeasonScoreScreensShow(m_reductionInactive, true);
    } else {
        const std::string percent = std::to_string(milestone.m_crateTimeReductionPercent);
        SeasonScoreScreensSetText(m_reductionPercentLabel, "-" + percent + "%");
        SeasonScoreScreensSetText(m_reductionSubLabel, Game::Localise("SEASON_SCORE_CRATE_TIME_REDUCTION",
                                                                      {percent, std::to_string(milestone.m_crateTimeReductionPeriod)}));
        // A reduction needs a period as well as a percentage: 20 percent with a period of 0 shows
        // the inactive object, and with a period of 1 the active one. The two tests are exact
        // opposites for whole numbers, so one of the pair is shown.
        SeasonScoreScreensShow(m_reductionActive, milestone.m_crateTimeReductionPeriod > 0);
        SeasonScoreScreensShow(m_reductionInactive, milestone.m_crateTimeReductionPeriod < 1);
    }
    const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
    // An empty id isn't looked up at all. A null result, whether from an empty id, a missing
    // manager or an unknown crate, leads to the inactive object below.
    const std::shared_ptr<Crate> crate = !milestone.m_crateId.empty() && crates != nullptr ? crates->GetCrate(milestone.m_crateId) : nullptr;
    SeasonScoreScreensShow(m_crateActive, crate != nullptr);
    SeasonScoreScreensShow(m_crateInactive, crate == nullptr);
    if (crate != nullptr && m_crateIcon != nullptr) {
        // An icon of another asset class, or none, leaves the image with the sprite it had, while
        // the crate itself still counts as a reward.
        if (auto icon = std::dynamic_pointer_cast<SpriteAsset>(CrateExtensions::GetIconClosedSprite(crate.get(), CrateType::Standard))) {
            m_crateIcon->SetSprite(icon->GetSprite());
        }
    }
    // The palette's frame of that id: a blank id or one the palette lacks has an empty frame id.
    const Palette* palette = WidgetServices::GamePalette();
    const PlayerFrameInfo frame =
        palette != nullptr && !milestone.m_profileFramePaletteID.empty() ? palette->GetPlayerFrame(milestone.m_profileFramePaletteID) : PlayerFrameInfo{};
    const bool hasFrame = !frame.PlayerFrameID.empty();
    SeasonScoreScreensShow(m_frameActive, hasFrame);
    SeasonScoreScreensShow(m_frameInactive, !hasFrame);
    if (hasFrame) {
        // The image and the label are written only when there is a frame. Otherwise they keep
        // their old content, which isn't seen because both lie inside the hidden active object.
        if (m_frameImage != nullptr) m_frameImage->SetSprite(frame.SmallFrameSprite);
        SeasonScoreScreensSetText(m_frameLabel, Game::Localise(frame.PlayerFrameName));
    }
}

void UISeasonScoreMilestoneItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_animator);
    remap(m_nameLabel);
    remap(m_requiredLabel);
    remap(m_fill);
    remap(m_startMarker);
    remap(m_checkBox);
    remap(m_currentMarker);
    remap(m_currentMarkerLabel);
    remap(m_rewards);
}

// Translates the state worked out for a list entry into the item's own state. Locked leaves the
// switch and shares its result with unknown values, so an unexpected state shows as locked.
UISeasonScoreMilestoneItem::State UISeasonScoreMilestoneItem::StateOf(MilestoneEntryState entry) {
    switch (entry) {
        case MilestoneEntryState::Old: return State::Old;
        case MilestoneEntryState::Next: return State::Next;
        case MilestoneEntryState::Current: return State::Current;
        case MilestoneEntryState::Locked: break;
    }
    return State::Locked;
}

void UISeasonScoreMilestoneItem::Init(const SeasonMilestoneData& data, bool isFirstMilestone) {
    SeasonScoreScreensSetText(m_nameLabel, data.m_milestoneName);
    SeasonScoreScreensSetText(m_requiredLabel, std::to_string(data.m_seasonScorePercentRequired) + "%");
    if (m_rewards != nullptr) m_rewards->Init(data);
    SeasonScoreScreensShow(m_startMarker, isFirstMilestone);
    // The entry's look survives the list being hidden and shown again.
    if (m_animator != nullptr) m_animator->SetKeepAnimatorStateOnDisable(true);
    // Sets the state and plays it directly, because UpdateState triggers the animator only on a
    // change. After this, an UpdateState to Locked plays nothing more and one to another state
    // plays once.
    m_currentState = State::Locked;
    PlayState();
    if (m_fill != nullptr) m_fill->SetFillAmount(0.0f);
}

void UISeasonScoreMilestoneItem::PlayState() {
    if (m_animator == nullptr) return;
    // A trigger that the animator hasn't used yet would stay set and fire later. Init asks for the
    // locked look and UpdateState may ask for another in the same frame, so the earlier request
    // has to be withdrawn before the new one is set.
    for (const char* trigger : {k_oldAnimKey, k_nextAnimKey, k_currentAnimKey, k_lockedAnimKey}) m_animator->ResetTrigger(trigger);
    switch (m_currentState) {
        case State::Old: m_animator->SetTrigger(k_oldAnimKey); break;
        case State::Next: m_animator->SetTrigger(k_nextAnimKey); break;
        case State::Current: m_animator->SetTrigger(k_currentAnimKey); break;
        case State::Locked: m_animator->SetTrigger(k_lockedAnimKey); break;
    }
}

// The animation is started only on a change of state, but the fill, the check box and the marker
// are written on every call, so new progress shows even when the state is the same.
void UISeasonScoreMilestoneItem::UpdateState(State newState, float percentNormalised, const std::string& overallPercentString) {
    if (newState != m_currentState) {
        m_currentState = newState;
        PlayState();
    }
    const float fill = std::clamp(percentNormalised, 0.0f, 1.0f);
    if (m_fill != nullptr) m_fill->SetFillAmount(fill);
    SeasonScoreScreensShow(m_checkBox, newState == State::Old);
    if (m_currentMarker != nullptr) {
        // The marker with the overall percentage belongs to the entry being worked towards. In
        // other states it is hidden, and its text and position are left alone.
        m_currentMarker->GetGameObject().SetActive(newState == State::Next);
        if (newState == State::Next) {
            SeasonScoreScreensSetText(m_currentMarkerLabel, overallPercentString);
            kiln::Transform& t = m_currentMarker->GetGameObject().GetTransform();
            const kiln::Vector3 at = t.GetLocalPosition();
            // Only x is moved; the height and depth the template gave the marker are kept. The
            // position comes from the value as passed in, while the bar's fill uses the clamped
            // one.
            t.SetLocalPosition({MilestoneMarkerX(percentNormalised), at.y, at.z});
        }
    }
}

void UIGameSeasonScoreMilestoneScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBaseOf<SeasonScoreMilestoneScreenData>::RemapReferences(remap);
    remap(m_entryTemplate);
    remap(m_content);
    remap(m_parallax);
    remap(m_scrollView);
    remap(m_backButton);
}

void UIGameSeasonScoreMilestoneScreen::Awake() {
    QuarnScreenBaseOf<SeasonScoreMilestoneScreenData>::Awake();
    if (m_backButton != nullptr) {
        // The listener builds the payload itself, so the hub is opened with progress read at the
        // moment of the tap and not with what this screen was given.
        m_backButton->onClick.AddListener(
            [this] { GoToScreen(ScreenNames::SeasonScoreHubScreen, CreateScreenPayload(ScreenNames::SeasonScoreHubScreen, nullptr)); });
    }
}

// Only the way to the hub is handled here; other targets go to the base class. The hub gets the
// calculator's local score or, if there is none, default progress, so its data pointer isn't null.
EventParameter UIGameSeasonScoreMilestoneScreen::CreateScreenPayload(ScreenNames target, kiln::GameObject* source) {
    if (target != ScreenNames::SeasonScoreHubScreen) return QuarnScreenBaseOf<SeasonScoreMilestoneScreenData>::CreateScreenPayload(target, source);
    SeasonScoreCalculator* calculator = SeasonScoreScreensCalculator();
    const std::optional<SeasonScoreProgressData> local = calculator != nullptr ? calculator->GetLocalSeasonScore() : std::nullopt;
    return ScreenPayload(std::make_shared<SeasonScoreHubScreenData>(local ? *local : SeasonScoreProgressData{}));
}

void UIGameSeasonScoreMilestoneScreen::SetScrollPosition(float y) {
    // The position is remembered even when there is no scroll view, so m_position tells where the
    // list ought to be. The value is a share of the scrolling range, not a distance.
    m_position = y;
    if (m_scrollView != nullptr) m_scrollView->SetNormalizedPosition({0.0f, y});
}

void UIGameSeasonScoreMilestoneScreen::OnDataReceived(const std::shared_ptr<SeasonScoreMilestoneScreenData>& data) {
    // Must come first: it computes m_scrollPos, the resting place that both branches and the
    // opening animation rely on.
    UpdateMilestones();
    // The first opening scrolls from 0 to the player's place, and meanwhile dragging and the back
    // button are blocked; Update releases both at the end. Later openings of this same screen
    // object jump straight to the place.
    if (m_isFirstOpen) {
        SetScrollPosition(0.0f);
        if (m_scrollView != nullptr) m_scrollView->SetVertical(false);
        m_isAnimatingPosition = true;
        m_currentAnimNormalisedProgress = 0.0f;
        m_isFirstOpen = false;
        if (m_backButton != nullptr) m_backButton->SetInteractable(false);
    } else {
        if (m_scrollView != nullptr) m_scrollView->SetVertical(true);
        m_isAnimatingPosition = false;
        SetScrollPosition(m_scrollPos);
    }
}

// Creates missing entries and gives every existing one its current state, fill and percentage,
// then works out where the list should rest. Without data or a calculator it returns early, and
// m_scrollPos keeps its former value.
void UIGameSeasonScoreMilestoneScreen::UpdateMilestones() {
    if (!m_data) return;
    SeasonScoreCalculator* calculator = SeasonScoreScreensCalculator();
    if (calculator == nullptr) return;
    const SeasonScoreProgressData& p = m_data->ProgressData;
    // Two sources of progress are used. The index k comes from the progress the screen was opened
    // with, and the bounds of the current stretch from the calculator's local score, if it has
    // one.
    const int32_t k = calculator->GetHighestMilestoneIndex(p.OverallProgress);
    const auto n = static_cast<int32_t>(calculator->MilestoneDataList().size());
    // The next entry's fraction from the calculator's local progress, as the hub's is.
    const std::optional<SeasonScoreProgressData> local = calculator->GetLocalSeasonScore();
    const float localProgress = local ? local->OverallProgress : p.OverallProgress;
    const SeasonMilestoneData* current = calculator->GetMilestoneDataReached(localProgress);
    const SeasonMilestoneData* next = calculator->GetNextMilestoneDataAchievable(localProgress);
    for (int32_t i = 0; i < n; ++i) {
        // Entries are made once and kept by index, so a later refresh updates them without running
        // Init again. The second lookup is needed because AddMilestone may return without adding
        // one; that index is then skipped and tried again at the next refresh.
        if (!m_seasonScoreMilestoneItems.contains(i)) AddMilestone(i);
        auto found = m_seasonScoreMilestoneItems.find(i);
        if (found == m_seasonScoreMilestoneItems.end()) continue;
        // With no milestone reached the stretch starts at 0, and an empty optional tells the rule
        // that no milestone follows. Zero wouldn't do for the latter, as it could be read as a
        // requirement.
        const MilestoneEntry entry = MilestoneEntryFor(
            i, k, p.OverallProgress, current != nullptr ? static_cast<float>(current->m_seasonScorePercentRequired) : 0.0f,
            next != nullptr ? std::optional<float>(static_cast<float>(next->m_seasonScorePercentRequired)) : std::nullopt);
        found->second->UpdateState(UISeasonScoreMilestoneItem::StateOf(entry.state), entry.fill,
                                   entry.showsPercent ? SeasonScoreScreensPercent(p.OverallProgress) : std::string());
    }
    m_scrollPos = MilestoneScrollTarget(k, n);
}

// Makes one entry and registers it under its index. It gives up without registering when the
// milestone, the template or the content is missing, which UpdateMilestones allows for.
void UIGameSeasonScoreMilestoneScreen::AddMilestone(int32_t index) {
    const SeasonScoreCalculator* calculator = SeasonScoreScreensCalculator();
    const SeasonMilestoneData* milestone = calculator != nullptr ? calculator->TryGetMilestoneData(index) : nullptr;
    if (milestone == nullptr || m_entryTemplate == nullptr || m_content == nullptr) return;
    kiln::GameObject& made = GetEngine().Instantiate(*m_entryTemplate, m_content);
    made.SetName("Milestone" + std::to_string(index));
    // The template is kept hidden, so the copy must be switched on.
    made.SetActive(true);
    auto* item = made.GetComponent<UISeasonScoreMilestoneItem>();
    if (item == nullptr) return;
    // Entries stack upwards from the bottom of the content, one slot per milestone.
    if (auto* rect = made.GetComponent<kiln::RectTransform>()) {
        // With five milestones each slot is 0.2 of the content's height, and index 2 spans 0.4 to
        // 0.6. The lower bound of 1 keeps the division valid for an empty list. These anchors
        // replace the ones the template was built with.
        const float share = 1.0f / static_cast<float>(std::max<size_t>(calculator->MilestoneDataList().size(), 1));
        rect->SetAnchorMin({0.0f, share * static_cast<float>(index)});
        rect->SetAnchorMax({1.0f, share * static_cast<float>(index + 1)});
    }
    // Init leaves the entry locked with an empty bar. The caller sets the real state straight
    // after, so the entry has to be complete by the time it is registered.
    item->Init(*milestone, index == 0);
    m_seasonScoreMilestoneItems[index] = item;
}

// Runs the opening scroll while it is active and moves the background in every frame, whether the
// list is moved by the animation or by the player.
void UIGameSeasonScoreMilestoneScreen::Update() {
    if (m_isAnimatingPosition) {
        // A target of 0 ends in the first frame instead of dividing by it.
        const float dt = GetEngine().GetTime().GetDeltaTime();
        // Dividing by the target makes the speed the same for short and long ways. With a target
        // of 0.5, a speed of 0.25 and a frame of 0.1 seconds, progress grows by 0.05 and the
        // position by 0.025, which is speed times time; the whole way takes two seconds.
        m_currentAnimNormalisedProgress = m_scrollPos > 0.0f ? m_currentAnimNormalisedProgress + dt * m_contentAnimSpeed / m_scrollPos : 1.0f;
        SetScrollPosition(m_scrollPos * std::clamp(m_currentAnimNormalisedProgress, 0.0f, 1.0f));
        if (m_currentAnimNormalisedProgress >= 1.0f) {
            SetScrollPosition(m_scrollPos);
            m_isAnimatingPosition = false;
            // Gives back what OnDataReceived took away for the opening scroll. Anything that ends
            // the animation early must do this too, or the player can neither scroll nor go back.
            if (m_scrollView != nullptr) m_scrollView->SetVertical(true);
            if (m_backButton != nullptr) m_backButton->SetInteractable(true);
        }
    }
    if (m_parallax != nullptr && m_content != nullptr) {
        const kiln::Vector3 at = m_content->GetTransform().GetLocalPosition();
        // The background moves half as far as the content, which makes it look further away: a
        // content offset of 100 gives 50. The halving is applied to the position itself, so it
        // can't drift over time.
        m_parallax->GetTransform().SetLocalPosition({at.x * 0.5f, at.y * 0.5f, at.z * 0.5f});
    }
}

// --- the help popup --------------------------------------------------------------------------------

void UISeasonScoreHelpCCStorePage::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_firstPartDescriptionLabel);
}

void UISeasonScoreHelpCCStorePage::OnEnable() {
    // The season is read on each enable, and the pager switches a page's body on when it comes up,
    // so the text names this season's year and the next one's as they stand at that moment.
    const int32_t season = SeasonScoreScreensUserSeason();
    SeasonScoreScreensSetText(m_firstPartDescriptionLabel,
                              Game::Localise("SEASON_SCORE_HELP_CC_STORE", {SeasonScoreCalculator::FullYearFromSeason(season),
                                                                            SeasonScoreCalculator::FullYearFromSeason(season + 1)}));
}

void UISeasonScoreHelpResetPage::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_keepLabel);
}

void UISeasonScoreHelpResetPage::OnEnable() {
    SeasonScoreScreensSetText(m_keepLabel, Game::Localise("SEASON_SCORE_HELP_RESET_KEEP",
                                                          {SeasonScoreCalculator::FullYearFromSeason(SeasonScoreScreensUserSeason())}));
}

namespace {

const CoinsToPointsStringsMap& SeasonScoreScreensCoinsTable() {
    // The function returns a reference, so the case without a calculator needs a table that
    // outlives the call. The static empty one serves for that and leads to a page with no rows.
    static const CoinsToPointsStringsMap empty;
    const SeasonScoreCalculator* calculator = SeasonScoreScreensCalculator();
    return calculator != nullptr ? calculator->RuntimeConfig().CoinsToCCPointsStringsMap : empty;
}

}  // namespace

void UISeasonScoreHelpCoinsItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    QZScrollRectItem::RemapReferences(remap);
    remap(m_coinsLabel);
    remap(m_pointsLabel);
}

// An index outside the table leaves both labels as they were, which can matter if the table has
// become shorter since the rows were spawned. The result is true in either case.
bool UISeasonScoreHelpCoinsItem::SetIndex(int index) {
    QZScrollRectItem::SetIndex(index);
    const CoinsToPointsStringsMap& coins = SeasonScoreScreensCoinsTable();
    if (index >= 0 && static_cast<size_t>(index) < coins.size()) {
        SeasonScoreScreensSetText(m_coinsLabel, coins[static_cast<size_t>(index)].first);
        SeasonScoreScreensSetText(m_pointsLabel, coins[static_cast<size_t>(index)].second);
    }
    return true;
}

void UISeasonScoreHelpCoinsPage::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_scrollRect);
}

void UISeasonScoreHelpCoinsPage::OnEnable() {
    // The number of rows is taken from the table on each enable, so the list follows a changed
    // configuration. An empty table asks for no rows.
    if (m_scrollRect != nullptr) m_scrollRect->SpawnItems(static_cast<int>(SeasonScoreScreensCoinsTable().size()));
}

void UIGameSeasonScoreHelpPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase<SeasonScoreHelpPopupData>::RemapReferences(remap);
    for (auto*& page : m_pages) remap(page);
    remap(m_resetPage);
    remap(m_ccStorePage);
    remap(m_coinsPage);
    remap(m_nextButton);
    remap(m_prevButton);
}

void UIGameSeasonScoreHelpPopup::Awake() {
    QuarnPopupBase<SeasonScoreHelpPopupData>::Awake();
    // Both buttons go through NextPage and PrevPage, which also decide when the popup closes; the
    // listeners themselves know nothing of the pages.
    if (m_nextButton != nullptr) m_nextButton->onClick.AddListener([this] { NextPage(); });
    if (m_prevButton != nullptr) m_prevButton->onClick.AddListener([this] { PrevPage(); });
}

// Sets the animator's flag and the visibility of the page's children together. The flag is what
// PageOn reads, so changing one without the other would make it report a page that isn't seen. A
// page number out of range or a null page is ignored.
void UIGameSeasonScoreHelpPopup::SetPageOn(int32_t page, bool on) {
    if (page < 0 || page >= static_cast<int32_t>(m_pages.size()) || m_pages[static_cast<size_t>(page)] == nullptr) return;
    QuarnAnimatedUI* animator = m_pages[static_cast<size_t>(page)];
    animator->SetBool(k_onStateName, on);
    // The page's look follows its "On": its body shows while it is on.
    kiln::Transform& t = animator->GetGameObject().GetTransform();
    // The children are switched and not the page itself, because the animator that holds the flag
    // sits on the page object. Switching a body on is also what makes its OnEnable fill in the
    // texts.
    for (std::size_t c = 0; c < t.GetChildCount(); ++c) t.GetChild(c).GetGameObject().SetActive(on);
}

// Reads the flags and not m_currentPage, because the two differ during a change of page:
// m_currentPage already names the new page while no page is on yet, and the result is then -1.
int32_t UIGameSeasonScoreHelpPopup::PageOn() const {
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i] != nullptr && m_pages[i]->GetBool(k_onStateName)) return static_cast<int32_t>(i);
    }
    return -1;
}

void UIGameSeasonScoreHelpPopup::OnDataReceived(const std::shared_ptr<SeasonScoreHelpPopupData>& data) {
    QuarnPopupBase<SeasonScoreHelpPopupData>::OnDataReceived(data);
    // The page value is used directly as an index, so the order of the enumeration must match the
    // order in which the template adds the pages.
    ShowPage(static_cast<int32_t>(data->m_page));
}

// Switches the old page off at once and leaves it to Update to switch the new one on after the
// hand-over time. A running timer isn't restarted: going from page 0 to 1 and on to 2 before it
// ends shows page 2 at the first deadline, and page 1 doesn't appear.
void UIGameSeasonScoreHelpPopup::ShowPage(int32_t page) {
    SetPageOn(m_currentPage, false);
    if (!(m_animateOut > 0.0f)) m_animateOut = HelpPager::k_pageHandOver;
    // The inner maximum keeps the upper bound at 0 or more. With no pages the result is page 0,
    // which SetPageOn then ignores.
    m_currentPage = std::clamp(page, 0, std::max(static_cast<int32_t>(m_pages.size()) - 1, 0));
}

void UIGameSeasonScoreHelpPopup::Update() {
    // A timer at or below zero means there is nothing pending. It ends at or below zero on the
    // frame that shows the page, so the page is switched on once per change.
    if (!(m_animateOut > 0.0f)) return;
    m_animateOut -= GetEngine().GetTime().GetDeltaTime();
    if (m_animateOut <= 0.0f) SetPageOn(m_currentPage, true);
}

void UIGameSeasonScoreHelpPopup::NextPage() {
    // On the last page there is nothing further, so the same button closes the popup. With four
    // pages that is page 3.
    if (m_currentPage < static_cast<int32_t>(m_pages.size()) - 1) return ShowPage(m_currentPage + 1);
    Close();
}

void UIGameSeasonScoreHelpPopup::PrevPage() {
    // The mirror case: stepping back from the first page closes the popup.
    if (m_currentPage <= 0) return Close();
    ShowPage(m_currentPage - 1);
}

void UIGameSeasonScoreHelpPopup::OnWillTransitionOut() {
    QuarnPopupBase<SeasonScoreHelpPopupData>::OnWillTransitionOut();
    m_currentPage = 0;
    // Switches off every page and not just the current one, so that opening the popup at another
    // page doesn't show the last one beside it.
    for (int32_t i = 0; i < static_cast<int32_t>(m_pages.size()); ++i) SetPageOn(i, false);
}

// --- the templates ---------------------------------------------------------------------------------

namespace {

struct SeasonScoreScreensColours {
    static constexpr kiln::Color Hub{0.05f, 0.10f, 0.20f, 1.0f};
    static constexpr kiln::Color Milestones{0.10f, 0.05f, 0.18f, 1.0f};
    static constexpr kiln::Color Popup{0.08f, 0.12f, 0.10f, 0.96f};
    static constexpr kiln::Color BarBack{0.20f, 0.22f, 0.28f, 1.0f};
    static constexpr kiln::Color BarFill{0.95f, 0.70f, 0.10f, 1.0f};
    static constexpr kiln::Color Max{0.20f, 0.75f, 0.30f, 1.0f};
    static constexpr kiln::Color Button{0.80f, 0.80f, 0.85f, 1.0f};
    static constexpr kiln::Color Row{0.25f, 0.28f, 0.36f, 1.0f};
    static constexpr kiln::Color Highlight{0.90f, 0.35f, 0.15f, 1.0f};
    // The help pages, each its own colour so a capture tells which one is on.
    static constexpr std::array<kiln::Color, 4> Pages{{{0.70f, 0.20f, 0.20f, 1.0f},
                                                      {0.20f, 0.70f, 0.20f, 1.0f},
                                                      {0.20f, 0.20f, 0.70f, 1.0f},
                                                      {0.70f, 0.70f, 0.20f, 1.0f}}};
};

// Builds a background panel with a filled image inside it and returns the inner image, the part
// whose fill amount the views change. The bar starts empty, and the parent may place it by anchors
// as with any other panel.
QuarnImage& SeasonScoreScreensFill(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    kiln::GameObject& back = template_boxes::Panel(parent, name, anchors, SeasonScoreScreensColours::BarBack);
    kiln::GameObject& fillObject = template_boxes::Panel(back, "Fill", {0.0f, 0.0f, 1.0f, 1.0f}, SeasonScoreScreensColours::BarFill);
    auto* fill = fillObject.GetComponent<QuarnImage>();
    fill->SetType(kiln::Image::Type::Filled);
    fill->SetFillMethod(kiln::Image::FillMethod::Horizontal);
    fill->SetFillAmount(0.0f);
    return *fill;
}

// Makes a controller with the named parameters and a single state. No transitions are added, so
// the parameters don't change the look here; they give the triggers, flags and speeds set by the
// code above a place to be stored, which the help popup needs to read its page flag back.
std::shared_ptr<kiln::AnimatorController> SeasonScoreScreensController(const char* name, std::initializer_list<const char*> triggers,
                                                                        std::initializer_list<const char*> bools,
                                                                        std::initializer_list<const char*> floats) {
    auto controller = std::make_shared<kiln::AnimatorController>(name);
    for (const char* t : triggers) controller->AddParameter(t, kiln::AnimatorControllerParameterType::Trigger);
    for (const char* b : bools) controller->AddParameter(b, kiln::AnimatorControllerParameterType::Bool);
    for (const char* f : floats) controller->AddParameter(f, kiln::AnimatorControllerParameterType::Float);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    return controller;
}

// A screen's transitions: "TransitionIn" and "TransitionOut", each a short state.
std::shared_ptr<kiln::AnimatorController> SeasonScoreScreensTransitions() {
    // Built on the first call and shared from then on, so a change made to it through one screen
    // would affect any other screen that uses it.
    static const std::shared_ptr<kiln::AnimatorController> transitions = [] {
        auto controller = std::make_shared<kiln::AnimatorController>("SeasonScoreScreenTransitions");
        for (std::string_view trigger : {QuarnScreenBase::k_transitionIn, QuarnScreenBase::k_transitionOut}) {
            controller->AddParameter(std::string(trigger), kiln::AnimatorControllerParameterType::Trigger);
        }
        const int layer = controller->AddLayer("Base Layer");
        controller->AddState(layer, "Closed", 0.0f);
        const int in = controller->AddState(layer, "In", 0.15f);
        const int out = controller->AddState(layer, "Out", 0.15f);
        // The condition refers to its trigger by the hash of the name. The parameter above and
        // this hash must come from the same constant, or the transition would wait for a trigger
        // that doesn't exist.
        controller->AddAnyStateTransition(layer, in)
            .conditions.push_back({kiln::AnimatorCondition::Mode::If, kiln::Animator::StringToHash(QuarnScreenBase::k_transitionIn)});
        controller->AddAnyStateTransition(layer, out)
            .conditions.push_back({kiln::AnimatorCondition::Mode::If, kiln::Animator::StringToHash(QuarnScreenBase::k_transitionOut)});
        return controller;
    }();
    return transitions;
}

// The common base of both screens and both popups: the root gets the group and animation
// components, and a child canvas with a backdrop carries the visible parts. Call it before adding
// the screen's own component, so that the root is already fitted out. The screens pass sorting
// order 0 and the popups 50, which puts a popup in front.
kiln::GameObject& SeasonScoreScreensCanvas(kiln::GameObject& root, kiln::Color backdrop, int sorting) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = root.GetEngine().CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvas).Stretch();
    canvas.AddComponent<kiln::Canvas>().SetSortingOrder(sorting);
    canvas.AddComponent<kiln::GraphicRaycaster>();
    template_boxes::Panel(canvas, "Backdrop", {0.0f, 0.0f, 1.0f, 1.0f}, backdrop);
    return canvas;
}

// The order must follow SeasonScoreCategoryIndex, because the builders turn the position in this
// list into the category. The array's size comes from the category count: a surplus name doesn't
// compile, but a missing one leaves a null pointer, which must not be made into a string.
constexpr std::array<const char*, k_seasonScoreCategoryCount> kSeasonScoreCategoryNames = {
    "Drivers", "DriverUpgrades", "Components", "ComponentUpgrades", "WeeklyLeagues",
    "GrandPrix", "GrandPrixRanking", "HighestSeriesReached", "RaceCount", "WinCount"};

// The season score's two overlays: the countdown with help, and the milestone's rewards.
void SeasonScoreScreensOverlays(QuarnScreenBase& screen) {
    screen.m_setOverlays = true;
    screen.m_overlays = {OverlayNamesClass(OverlayNames::SeasonScoreMainOverlay), OverlayNamesClass(OverlayNames::SeasonScoreResultsOverlay)};
}

void BuildSeasonScoreHubScreen(kiln::GameObject& root) {
    kiln::GameObject& canvas = SeasonScoreScreensCanvas(root, SeasonScoreScreensColours::Hub, 0);
    auto& hub = root.AddComponent<UIGameSeasonScoreHubScreen>();
    // The hub comes into view after its transition (and only then marks the new milestone seen),
    // so the overlays that open with it still see the new milestone.
    hub.SetAnimationType(ScreenAnimationNames::Custom);
    hub.m_customController = SeasonScoreScreensTransitions();
    hub.SetScreenName(ScreenNames::SeasonScoreHubScreen);
    SeasonScoreScreensOverlays(hub);
    hub.m_milestoneAchievedLabel = &template_boxes::LiteralWhiteLabel(canvas, "MilestoneAchieved", {0.05f, 0.92f, 0.9f, 0.05f});
    hub.m_totalProgressLabel = &template_boxes::LiteralWhiteLabel(canvas, "TotalProgress", {0.05f, 0.86f, 0.9f, 0.05f});
    hub.m_milestoneAchievedMiniLabel = &template_boxes::LiteralWhiteLabel(canvas, "MilestoneAchievedMini", {0.02f, 0.76f, 0.2f, 0.04f});
    hub.m_firstMilestoneIcon = &template_boxes::Panel(canvas, "FirstMilestoneIcon", {0.02f, 0.80f, 0.05f, 0.04f}, SeasonScoreScreensColours::Max);
    hub.m_nextMilestoneMiniLabel = &template_boxes::LiteralWhiteLabel(canvas, "NextMilestoneMini", {0.78f, 0.76f, 0.2f, 0.04f});
    kiln::GameObject& barParent = template_boxes::Panel(canvas, "MilestoneBarParent", {0.22f, 0.80f, 0.56f, 0.04f}, SeasonScoreScreensColours::BarBack);
    kiln::GameObject& bar = root.GetEngine().CreateGameObject("MilestoneBar", &barParent);
    kiln::RectTransform& barRect = kiln::EnsureRectTransform(bar);
    // Both horizontal anchors lie on the parent's left edge and the pivot is on the left, so the
    // width set by OnDataReceived is the bar's real width and it grows to the right. Vertically it
    // spans the parent.
    barRect.SetLayout({0.0f, 0.0f}, {0.0f, 1.0f}, {0, 0}, {0, 0}, {0.0f, 0.5f});
    bar.AddComponent<QuarnImage>().SetColor(SeasonScoreScreensColours::BarFill);
    hub.m_milestoneBar = &barRect;
    hub.m_milestoneBarAnimator = &bar.AddComponent<kiln::Animator>();
    hub.m_milestoneBarAnimator->SetRuntimeAnimatorController(
        SeasonScoreScreensController("SeasonScoreMilestoneBar", {}, {}, {UIGameSeasonScoreHubScreen::k_barSpeed}));
    hub.m_milestonesButton = &template_boxes::ButtonPanel(canvas, "MilestonesButton", {0.3f, 0.70f, 0.4f, 0.05f}, SeasonScoreScreensColours::Button);
    for (size_t i = 0; i < hub.m_categories.size(); ++i) {
        // Each row lies 0.06 below the one before and is 0.05 high, which leaves a gap of 0.01.
        // The tenth row starts at 0.62 - 0.54 = 0.08, still inside the canvas.
        const float y = 0.62f - 0.06f * static_cast<float>(i);
        SeasonScoreHubCategory& c = hub.m_categories[i];
        c.m_button = &template_boxes::ButtonPanel(canvas, std::string(kSeasonScoreCategoryNames[i]) + "Button", {0.05f, y, 0.9f, 0.05f},
                                                  SeasonScoreScreensColours::Row);
        kiln::GameObject& row = c.m_button->GetGameObject();
        template_boxes::LiteralWhiteLabel(row, "Name", {0.0f, 0.0f, 0.35f, 1.0f}).SetText(kSeasonScoreCategoryNames[i]);
        // The bar and the percentage share this box so that one switch hides both when the
        // category is full and the Max panel, which covers the same columns, takes their place.
        c.m_normal = &template_boxes::Box(row, "Normal", {0.35f, 0.0f, 0.65f, 1.0f});
        c.m_fill = &SeasonScoreScreensFill(*c.m_normal, "Bar", {0.0f, 0.2f, 0.7f, 0.6f});
        c.m_progressLabel = &template_boxes::LiteralWhiteLabel(*c.m_normal, "Progress", {0.72f, 0.0f, 0.28f, 1.0f});
        c.m_max = &template_boxes::Panel(row, "Max", {0.35f, 0.1f, 0.65f, 0.8f}, SeasonScoreScreensColours::Max);
        c.m_max->SetActive(false);
    }
    // The walkthrough's fourth banner, over the category bars.
    kiln::GameObject& banner = template_boxes::Panel(canvas, "SeasonScoreHubFTUE", {0.1f, 0.30f, 0.8f, 0.1f}, SeasonScoreScreensColours::Highlight);
    QuarnText& bannerLabel = template_boxes::WhiteLabel(banner, "Label", {0.05f, 0.0f, 0.9f, 1.0f});
    bannerLabel.SetCustomKey(k_seasonScoreScreensHubFtueKey);
    hub.m_hubFtue = &banner.AddComponent<UISeasonScoreHubFTUE>();
    hub.m_hubFtue->m_label = &bannerLabel;
    // Starts hidden; when it is switched on, its component's OnEnable puts the year into the text.
    banner.SetActive(false);
}

// The bar, percentage and max object every view has.
void SeasonScoreScreensViewBar(SeasonCategoryPopupItem& view, kiln::GameObject& root) {
    view.m_fill = &SeasonScoreScreensFill(root, "Bar", {0.0f, 0.84f, 0.7f, 0.05f});
    view.m_percentageLabel = &template_boxes::LiteralWhiteLabel(root, "Percentage", {0.72f, 0.84f, 0.28f, 0.05f});
    view.m_maxObject = &template_boxes::Panel(root, "Max", {0.72f, 0.84f, 0.28f, 0.05f}, SeasonScoreScreensColours::Max);
    view.m_maxObject->SetActive(false);
}

// The series of the designers' list (data/client/series_list.json), when the game holds none yet.
constexpr int kSeasonScoreDesignedSeries = 12;

// A list view's rows (top row first) and its highlighted row, hidden until a row is highlighted.
// Up to six rows take a tenth of the view each from the top; more share the same space.
std::vector<kiln::GameObject*> SeasonScoreScreensViewRows(SeasonCategoryListItem& view, kiln::GameObject& root, int rows) {
    // Twelve rows get a step of about 0.057 and a height of about 0.051, as a tenth of each step
    // is left as a gap. Six rows or fewer keep the step of 0.1.
    const float step = rows > 6 ? 0.68f / static_cast<float>(rows) : 0.1f;
    for (int r = 0; r < rows; ++r) {
        view.m_rows.push_back(&template_boxes::Panel(root, "Row" + std::to_string(r),
                                                     {0.0f, 0.62f - step * static_cast<float>(r), 1.0f, 0.9f * step},
                                                     SeasonScoreScreensColours::Row));
    }
    // It must have the same parent and height as the plain rows, since HighlightItem copies only a
    // row's anchors to it. It is made after them and starts at the top row's place.
    view.m_highlightedRow = &template_boxes::Panel(root, "HighlightedRow", {0.0f, 0.62f, 1.0f, 0.9f * step}, SeasonScoreScreensColours::Highlight);
    view.m_highlightedTitle = &template_boxes::LiteralWhiteLabel(*view.m_highlightedRow, "Title", {0.0f, 0.0f, 0.6f, 1.0f});
    view.m_highlightedPercentage = &template_boxes::LiteralWhiteLabel(*view.m_highlightedRow, "Percentage", {0.6f, 0.0f, 0.4f, 1.0f});
    view.m_highlightedRow->SetActive(false);
    return view.m_rows;
}

template <class Owned>
void SeasonScoreScreensOwnedView(kiln::GameObject& root) {
    // The component is added as its own class, so that the item's lookup by base class finds it
    // and runs that category's SetupItem.
    auto& view = root.AddComponent<Owned>();
    SeasonScoreScreensViewBar(view, root);
    view.m_amountLabel = &template_boxes::LiteralWhiteLabel(root, "Amount", {0.0f, 0.72f, 0.5f, 0.08f});
    view.m_maxAmountLabel = &template_boxes::LiteralWhiteLabel(root, "MaxAmount", {0.5f, 0.72f, 0.5f, 0.08f});
}

// The ladders' steps as the designers first laid them out, when the season's content has none.
constexpr int kSeasonScoreDesignedLadderSteps = 4;

// One row per step of the ladder in the season's content (a count at the lowest step takes the
// last row, so a view with fewer rows than steps could not highlight it).
template <class Ladder>
void SeasonScoreScreensLadderView(kiln::GameObject& root, std::vector<int32_t> RuntimeSeasonRefreshConfig::*ladder) {
    const SeasonScoreCalculator* calculator = SeasonScoreScreensCalculator();
    // The pointer to member says which of the two ladders to count. The count is taken when the
    // template is built; if the steps change later, ShowLadder's bound on the titles and
    // HighlightItem's range check deal with the difference.
    const std::size_t steps = calculator != nullptr ? (calculator->RuntimeConfig().*ladder).size() : 0;
    auto& view = root.AddComponent<Ladder>();
    SeasonScoreScreensViewBar(view, root);
    view.m_countLabel = &template_boxes::LiteralWhiteLabel(root, "Amount", {0.0f, 0.72f, 0.5f, 0.08f});
    for (kiln::GameObject* row : SeasonScoreScreensViewRows(view, root, steps > 0 ? static_cast<int>(steps) : kSeasonScoreDesignedLadderSteps)) {
        // The titles are collected in the same order as the rows, and each is a child of its row,
        // so hiding a row for the highlight hides its title too.
        view.m_ladderTitles.push_back(&template_boxes::LiteralWhiteLabel(*row, "Title", {0.0f, 0.0f, 1.0f, 1.0f}));
    }
}

// A value table: six rank rows of four difficulty columns.
template <class Row, class Rank>
std::vector<Row*> SeasonScoreScreensValueRows(kiln::GameObject& root, bool named) {
    std::vector<Row*> made;
    for (int r = 0; r < 6; ++r) {
        // Rows start at 0.6 and go down by 0.09, so the sixth begins at 0.15. The position r is
        // stored as the row's rank, which is how Setup later knows what scores to fetch.
        kiln::GameObject& rowObject = template_boxes::Box(root, "ValueRow" + std::to_string(r), {0.0f, 0.6f - 0.09f * static_cast<float>(r), 1.0f, 0.08f});
        auto& row = rowObject.AddComponent<Row>();
        row.m_rank = static_cast<Rank>(r);
        for (int d = 0; d < 4; ++d) {
            // The first fifth of the width is left for the rank's name; the four columns start at
            // 0.2, 0.4, 0.6 and 0.8. The column number is the difficulty that Setup asks for.
            row.m_valueLabels[static_cast<size_t>(d)] = &template_boxes::LiteralWhiteLabel(
                rowObject, "Value" + std::to_string(d), {0.2f + 0.2f * static_cast<float>(d), 0.0f, 0.2f, 1.0f});
        }
        // The test is made at compile time because a plain if would have to compile for both row
        // classes, and only the medal rows are given a rank name.
        if constexpr (std::is_same_v<Row, UISeasonScoreGPMedalValueComponent>) {
            if (named) row.m_rankNameLabel = &template_boxes::LiteralWhiteLabel(rowObject, "RankName", {0.0f, 0.0f, 0.2f, 1.0f});
        }
        made.push_back(&row);
    }
    return made;
}

// The view template of a category: a root with the category's view component and its parts.
void SeasonScoreScreensCategoryView(kiln::GameObject& root, SeasonScoreCategoryIndex category) {
    using C = SeasonScoreCategoryIndex;
    // Each real category adds one component derived from SeasonCategoryPopupItem, which
    // SeasonScoreCategoryItem::SetIndex looks for. A new category needs a case here, or its page
    // would show nothing but its title.
    switch (category) {
        case C::Drivers: return SeasonScoreScreensOwnedView<SeasonCategoryDriversItem>(root);
        case C::DriverUpgrades: return SeasonScoreScreensOwnedView<SeasonCategoryDriversUpgradesItem>(root);
        case C::Components: return SeasonScoreScreensOwnedView<SeasonCategoryComponentsItem>(root);
        case C::ComponentUpgrades: return SeasonScoreScreensOwnedView<SeasonCategoryComponentsUpgradesItem>(root);
        case C::WeeklyLeagues: {
            auto& view = root.AddComponent<SeasonCategoryWeeklyLeaguesItem>();
            SeasonScoreScreensViewBar(view, root);
            // One row per division of the league, the highest (Legend) at the top.
            SeasonScoreScreensViewRows(view, root, static_cast<int>(Division::Legend) + 1);
            // The division's icon at the highlighted row's end, over its percentage.
            view.m_highlightedIcon = template_boxes::Panel(*view.m_highlightedRow, "Icon", {0.9f, 0.05f, 0.08f, 0.9f},
                                                           SeasonScoreScreensColours::Max).GetComponent<QuarnImage>();
            return;
        }
        case C::GrandPrix: {
            auto& view = root.AddComponent<SeasonCategoryGrandPrixItem>();
            SeasonScoreScreensViewBar(view, root);
            view.m_exampleLabel = &template_boxes::LiteralWhiteLabel(root, "Example", {0.0f, 0.72f, 1.0f, 0.08f});
            view.m_medalValueRows = SeasonScoreScreensValueRows<UISeasonScoreGPMedalValueComponent, MedalRank>(root, true);
            return;
        }
        case C::GrandPrixRanking: {
            auto& view = root.AddComponent<SeasonCategoryHighestGpItem>();
            SeasonScoreScreensViewBar(view, root);
            view.m_highestPositionValueRows =
                SeasonScoreScreensValueRows<UISeasonScoreGPHighestPositionValueComponent, HighestPositionRank>(root, false);
            return;
        }
        case C::HighestSeriesReached: {
            auto& view = root.AddComponent<SeasonCategoryHighestSeriesItem>();
            SeasonScoreScreensViewBar(view, root);
            // One row per series of the game's list, the last at the top.
            const SeriesList* series = GameSeriesList();
            // An absent or empty list falls back to the designed number, so the view still has
            // rows. The count should agree with the progress data's highest series, as the
            // highlighted row is reckoned from that.
            const int rows = series != nullptr && !series->AllSeries().empty() ? static_cast<int>(series->AllSeries().size()) : kSeasonScoreDesignedSeries;
            for (kiln::GameObject* row : SeasonScoreScreensViewRows(view, root, rows)) {
                auto& entry = row->AddComponent<SeasonCategoryHighestSeriesItemEntry>();
                entry.m_label = &template_boxes::LiteralWhiteLabel(*row, "Title", {0.0f, 0.0f, 0.6f, 1.0f});
                entry.m_valueLabel = &template_boxes::LiteralWhiteLabel(*row, "Value", {0.6f, 0.0f, 0.4f, 1.0f});
            }
            return;
        }
        case C::RaceCount: return SeasonScoreScreensLadderView<SeasonCategoryRacesItem>(root, &RuntimeSeasonRefreshConfig::RacesLadderSteps);
        case C::WinCount: return SeasonScoreScreensLadderView<SeasonCategoryWinsItem>(root, &RuntimeSeasonRefreshConfig::WinsLadderSteps);
        case C::None: return;
    }
}

// One page of the category popup's scroller, in pixels: every view fills it.
constexpr kiln::Vector2 kSeasonScoreCategoryPage{900.0f, 760.0f};

void BuildSeasonScoreCategoryPopup(kiln::GameObject& root) {
    kiln::Engine& engine = root.GetEngine();
    kiln::GameObject& canvas = SeasonScoreScreensCanvas(root, SeasonScoreScreensColours::Popup, 50);
    auto& popup = root.AddComponent<UIGameSeasonScoreCategoryPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::SeasonScoreCategoryPopup);
    // One view template per category index, kept hidden; each scroller item copies its own.
    kiln::GameObject& templates = template_boxes::Box(canvas, "CategoryTemplates", {0.0f, 0.0f, 1.0f, 1.0f});
    std::vector<kiln::GameObject*> made;
    for (size_t i = 0; i < kSeasonScoreCategoryNames.size(); ++i) {
        kiln::GameObject& view =
            template_boxes::Box(templates, std::string("SeasonCategory") + kSeasonScoreCategoryNames[i] + "Item", {0.0f, 0.0f, 1.0f, 1.0f});
        template_boxes::LiteralWhiteLabel(view, "Title", {0.0f, 0.92f, 1.0f, 0.08f}).SetText(kSeasonScoreCategoryNames[i]);
        SeasonScoreScreensCategoryView(view, static_cast<SeasonScoreCategoryIndex>(i));
        // Hidden so that the templates aren't seen themselves; SetIndex switches on the copy it
        // makes.
        view.SetActive(false);
        made.push_back(&view);
    }
    templates.SetActive(false);
    // A horizontal scroller one page wide, its pivot at the left edge so that the content's
    // position is the distance scrolled; the pages laid out left to right and clipped to it.
    kiln::GameObject& viewport = engine.CreateGameObject("CategoryScroller", &canvas);
    // The anchor is the centre of the canvas and the pivot the left edge, so the viewport is moved
    // left by half its width: 900 / 2 = 450. It thus stays centred although it is measured from
    // the left.
    kiln::EnsureRectTransform(viewport).SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {-kSeasonScoreCategoryPage.x / 2.0f, 0.0f},
                                                  kSeasonScoreCategoryPage, {0.0f, 0.5f});
    viewport.AddComponent<kiln::RectMask2D>();
    const TemplateScrollContent content = AddTemplateScrollContent(viewport, ScrollRectAlignment::Horizontal, 0);
    kiln::RectTransform& contentRect = content.rect;
    auto& layout = content.layout;
    kiln::GameObject& itemObject = engine.CreateGameObject("SeasonScoreCategoryItem", &viewport);
    // An item is exactly as large as the viewport, so one page fills it and snapping to the
    // nearest item rests on a whole page.
    kiln::EnsureRectTransform(itemObject).SetSizeDelta(kSeasonScoreCategoryPage);
    auto& item = itemObject.AddComponent<SeasonScoreCategoryItem>();
    // The item reads its progress through this pointer. Without it SetIndex would still build a
    // view, but from default progress.
    item.m_popup = &popup;
    item.m_categoryTemplates = made;
    itemObject.SetActive(false);
    // A page at a time: a swipe, and the move to the tapped category, rest on a whole page.
    popup.m_scrollRect = &AddTemplateScroller(viewport, contentRect, layout, itemObject, ScrollRectAlignment::Horizontal, "Scroller",
                                              QZScrollRect::SnapType::SnapToNearest);
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.84f, 0.92f, 0.14f, 0.06f}, SeasonScoreScreensColours::Button);
}

}  // namespace

// Builds one milestone entry with its bar, markers and reward strip and returns it still switched
// on; the screen's builder hides it to use it as a template. It stands outside the unnamed
// namespace, so other sources can call it as well.
UISeasonScoreMilestoneItem& BuildSeasonScoreMilestoneItem(kiln::GameObject& parent, kiln::Rect anchors) {
    kiln::GameObject& entry = template_boxes::Panel(parent, "MilestoneEntryTemplate", anchors, SeasonScoreScreensColours::Row);
    auto& item = entry.AddComponent<UISeasonScoreMilestoneItem>();
    item.m_animator = &entry.AddComponent<kiln::Animator>();
    // The four names registered are the ones PlayState resets and sets. A state added there needs
    // its trigger here too.
    item.m_animator->SetRuntimeAnimatorController(SeasonScoreScreensController(
        "SeasonScoreMilestoneItem",
        {UISeasonScoreMilestoneItem::k_oldAnimKey, UISeasonScoreMilestoneItem::k_nextAnimKey, UISeasonScoreMilestoneItem::k_currentAnimKey,
         UISeasonScoreMilestoneItem::k_lockedAnimKey},
        {}, {}));
    item.m_nameLabel = &template_boxes::LiteralWhiteLabel(entry, "Name", {0.02f, 0.6f, 0.4f, 0.35f});
    item.m_requiredLabel = &template_boxes::LiteralWhiteLabel(entry, "Required", {0.45f, 0.6f, 0.2f, 0.35f});
    item.m_fill = &SeasonScoreScreensFill(entry, "Bar", {0.02f, 0.45f, 0.6f, 0.1f});
    item.m_startMarker = &template_boxes::Panel(entry, "StartMarker", {0.0f, 0.0f, 0.02f, 1.0f}, SeasonScoreScreensColours::Max);
    item.m_checkBox = &template_boxes::Panel(entry, "CheckBox", {0.9f, 0.6f, 0.08f, 0.35f}, SeasonScoreScreensColours::Max);
    kiln::GameObject& marker = template_boxes::Panel(entry, "CurrentMarker", {0.02f, 0.3f, 0.1f, 0.15f}, SeasonScoreScreensColours::Highlight);
    item.m_currentMarker = marker.GetComponent<kiln::RectTransform>();
    item.m_currentMarkerLabel = &template_boxes::LiteralWhiteLabel(marker, "Label", {0.0f, 0.0f, 1.0f, 1.0f});
    // The reward strip over the whole entry, its pairs along the bottom.
    kiln::GameObject& strip = template_boxes::Box(entry, "Rewards", {0.0f, 0.0f, 1.0f, 1.0f});
    UISeasonScoreMilestoneRewards& r = strip.AddComponent<UISeasonScoreMilestoneRewards>();
    item.m_rewards = &r;
    // The last two parameters are references to pointers, so the lambda writes straight into the
    // strip's fields. Both panels get the same place, as Init shows one of them. The pairs are 0.2
    // wide and start 0.24 apart.
    const auto pair = [&strip](const char* name, float x, kiln::GameObject*& active, kiln::GameObject*& inactive) {
        active = &template_boxes::Panel(strip, std::string(name) + "Active", {x, 0.02f, 0.2f, 0.25f}, SeasonScoreScreensColours::BarFill);
        inactive = &template_boxes::Panel(strip, std::string(name) + "Inactive", {x, 0.02f, 0.2f, 0.25f}, SeasonScoreScreensColours::BarBack);
    };
    pair("CCPoints", 0.02f, r.m_ccActive, r.m_ccInactive);
    pair("Crate", 0.26f, r.m_crateActive, r.m_crateInactive);
    pair("CrateTimeReduction", 0.50f, r.m_reductionActive, r.m_reductionInactive);
    pair("ProfileFrame", 0.74f, r.m_frameActive, r.m_frameInactive);
    r.m_ccLabel = &template_boxes::RichWhiteLabel(*r.m_ccActive, "Label", {0.0f, 0.0f, 1.0f, 1.0f});
    r.m_crateIcon = template_boxes::Panel(*r.m_crateActive, "Icon", {0.35f, 0.1f, 0.3f, 0.8f}, kiln::Color::White()).GetComponent<QuarnImage>();
    // Placed on the strip just above its pair, whose top edge is at 0.02 + 0.25 = 0.27. It is
    // therefore visible whichever panel of the pair is shown.
    r.m_reductionPercentLabel = &template_boxes::LiteralWhiteLabel(strip, "ReductionPercent", {0.50f, 0.27f, 0.2f, 0.15f});
    r.m_reductionSubLabel = &template_boxes::LiteralWhiteLabel(*r.m_reductionActive, "Label", {0.0f, 0.0f, 1.0f, 1.0f});
    r.m_frameImage = template_boxes::Panel(*r.m_frameActive, "Frame", {0.0f, 0.1f, 0.25f, 0.8f}, kiln::Color::White()).GetComponent<QuarnImage>();
    r.m_frameLabel = &template_boxes::LiteralWhiteLabel(*r.m_frameActive, "Label", {0.27f, 0.0f, 0.73f, 1.0f});
    return item;
}

namespace {

void BuildSeasonScoreMilestoneEntry(kiln::GameObject& parent, UIGameSeasonScoreMilestoneScreen& screen) {
    UISeasonScoreMilestoneItem& item = BuildSeasonScoreMilestoneItem(parent, {0.0f, 0.0f, 1.0f, 0.2f});
    // Hidden, and left beside the scroll view rather than in its content, so it doesn't take up a
    // milestone's slot. AddMilestone copies it into the content and gives the copy its own
    // anchors.
    item.GetGameObject().SetActive(false);
    screen.m_entryTemplate = &item.GetGameObject();
}

void BuildSeasonScoreMilestoneScreen(kiln::GameObject& root) {
    kiln::GameObject& canvas = SeasonScoreScreensCanvas(root, SeasonScoreScreensColours::Milestones, 0);
    auto& screen = root.AddComponent<UIGameSeasonScoreMilestoneScreen>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::SeasonScoreMilestoneScreen);
    SeasonScoreScreensOverlays(screen);
    kiln::GameObject& parallax = template_boxes::Box(canvas, "Parallax", {0.0f, 0.0f, 1.0f, 1.0f});
    screen.m_parallax = &parallax;
    kiln::GameObject& viewport = template_boxes::Box(canvas, "ScrollView", {0.05f, 0.1f, 0.9f, 0.8f});
    kiln::GameObject& content = root.GetEngine().CreateGameObject("Content", &viewport);
    kiln::RectTransform& contentRect = kiln::EnsureRectTransform(content);
    // Twice the view's height: one page of entries below the other, scrolled from the bottom.
    contentRect.SetLayout({0.0f, 0.0f}, {1.0f, 2.0f}, {0, 0}, {0, 0}, {0.5f, 0.0f});
    auto& scroll = viewport.AddComponent<kiln::ScrollRect>();
    scroll.SetContent(&contentRect);
    // Only vertical scrolling is allowed. The vertical switch set next is the one the screen turns
    // off during its opening scroll and on again afterwards.
    scroll.SetHorizontal(false);
    scroll.SetVertical(true);
    scroll.SetMovementType(kiln::ScrollRect::MovementType::Clamped);
    screen.m_scrollView = &scroll;
    screen.m_content = &content;
    BuildSeasonScoreMilestoneEntry(canvas, screen);
    screen.m_backButton = &template_boxes::ButtonPanel(canvas, "BackButton", {0.02f, 0.92f, 0.14f, 0.06f}, SeasonScoreScreensColours::Button);
}

// The coins page: a vertical scroller of "coins" and "points" rows, one per table entry.
UISeasonScoreHelpCoinsPage& BuildSeasonScoreHelpCoinsPage(kiln::GameObject& body) {
    auto& page = body.AddComponent<UISeasonScoreHelpCoinsPage>();
    kiln::GameObject& viewport = template_boxes::Box(body, "CoinsScroller", {0.05f, 0.3f, 0.9f, 0.5f});
    const TemplateScrollContent content = AddTemplateScrollContent(viewport, ScrollRectAlignment::Vertical, 4);
    kiln::RectTransform& contentRect = content.rect;
    auto& layout = content.layout;
    kiln::GameObject& itemObject = template_boxes::Box(viewport, "CoinsItemTemplate", {0.0f, 0.0f, 1.0f, 0.18f});
    auto& item = itemObject.AddComponent<UISeasonScoreHelpCoinsItem>();
    item.m_coinsLabel = &template_boxes::LiteralWhiteLabel(itemObject, "Coins", {0.0f, 0.0f, 0.5f, 1.0f});
    item.m_pointsLabel = &template_boxes::LiteralWhiteLabel(itemObject, "Points", {0.5f, 0.0f, 0.5f, 1.0f});
    // The row is a template for the scroller and stays hidden itself; the rows that are shown get
    // their texts from SetIndex.
    itemObject.SetActive(false);
    page.m_scrollRect = &AddTemplateScroller(viewport, contentRect, layout, itemObject, ScrollRectAlignment::Vertical);
    return page;
}

void BuildSeasonScoreHelpPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = SeasonScoreScreensCanvas(root, SeasonScoreScreensColours::Popup, 50);
    auto& popup = root.AddComponent<UIGameSeasonScoreHelpPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::SeasonScoreHelpPopup);
    // The order fixes the page numbers: the popup uses the requested page as an index, the tests
    // on i below attach the reset, store and coins parts, and the colours are taken by the same
    // index. A page added here needs a colour as well.
    constexpr std::array<const char*, 4> pages = {"SeasonScorePage", "SeasonResetPage", "CCStorePage", "CoinsPage"};
    for (size_t i = 0; i < pages.size(); ++i) {
        // The outer box holds the animator and stays switched on; only the body inside it is
        // switched with the page. Parts placed directly on the box would be seen on no matter
        // which page.
        kiln::GameObject& page = template_boxes::Box(canvas, pages[i], {0.05f, 0.15f, 0.9f, 0.75f});
        page.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(
            SeasonScoreScreensController("SeasonScoreHelpPage", {}, {UIGameSeasonScoreHelpPopup::k_onStateName}, {}));
        popup.m_pages.push_back(&page.AddComponent<QuarnAnimatedUI>());
        kiln::GameObject& body = template_boxes::Panel(page, "Body", {0.0f, 0.0f, 1.0f, 1.0f}, SeasonScoreScreensColours::Pages[i]);
        template_boxes::LiteralWhiteLabel(body, "Title", {0.05f, 0.85f, 0.9f, 0.1f}).SetText(pages[i]);
        if (i == 1) {
            popup.m_resetPage = &body.AddComponent<UISeasonScoreHelpResetPage>();
            popup.m_resetPage->m_keepLabel = &template_boxes::LiteralWhiteLabel(body, "KeepLabel", {0.05f, 0.5f, 0.9f, 0.1f});
        }
        if (i == 2) {
            popup.m_ccStorePage = &body.AddComponent<UISeasonScoreHelpCCStorePage>();
            popup.m_ccStorePage->m_firstPartDescriptionLabel = &template_boxes::LiteralWhiteLabel(body, "Description", {0.05f, 0.5f, 0.9f, 0.1f});
        }
        if (i == 3) popup.m_coinsPage = &BuildSeasonScoreHelpCoinsPage(body);
        // All pages start switched off. The first one to appear is switched on by Update once the
        // hand-over time after opening has passed.
        body.SetActive(false);
    }
    popup.m_prevButton = &template_boxes::ButtonPanel(canvas, "PrevButton", {0.05f, 0.03f, 0.25f, 0.08f}, SeasonScoreScreensColours::Button);
    popup.m_nextButton = &template_boxes::ButtonPanel(canvas, "NextButton", {0.70f, 0.03f, 0.25f, 0.08f}, SeasonScoreScreensColours::Button);
}

}  // namespace

// Registers the builders for the two screens and the two popups under their names and connects the
// help of the purchase confirmation. Run it before one of them is opened, as their templates
// aren't known until then.
void UseSeasonScoreScreens() {
    ScreenTemplates::UseScreen(ScreenNames::SeasonScoreHubScreen, BuildSeasonScoreHubScreen);
    ScreenTemplates::UseScreen(ScreenNames::SeasonScoreMilestoneScreen, BuildSeasonScoreMilestoneScreen);
    ScreenTemplates::UsePopup(PopupNames::SeasonScoreCategoryPopup, BuildSeasonScoreCategoryPopup);
    ScreenTemplates::UsePopup(PopupNames::SeasonScoreHelpPopup, BuildSeasonScoreHelpPopup);
    // The pre-season purchase confirmation's help: this help popup at the purchase kind's page.
    rows::SetPreSeasonConfirmHelp([](int32_t page) {
        QuarnScreenManager::OpenPopup(PopupNames::SeasonScoreHelpPopup,
                                      std::make_shared<SeasonScoreHelpPopupData>(static_cast<SeasonScoreHelpPopupData::Page>(page)));
    });
}

}  // namespace pitlune
