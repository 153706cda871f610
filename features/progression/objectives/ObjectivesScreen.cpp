/*
 * Builds the objectives screen's content from a campaign: a header with a timed store carousel,
 * and three sections of reusable element views. Showing the screen and both campaign events end in
 * Refresh, which sets up the header, chooses the section to scroll to and then fills the sections.
 * Sections are filled starting from the chosen one, and a single delay is passed through them for
 * the progress animations. Filling a section also clears badges and marks updates as seen, so
 * whatever depends on a pending update has to read it earlier. Event subscriptions last from one
 * showing to the next hiding or destruction.
 */
#include "features/progression/objectives/ObjectivesScreen.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "foundation/logging/QZLogUtil.h"

#include <algorithm>

namespace Objectives {

using pitlune::QZLogUtil;

namespace {
constexpr const char* kObjectivesScreenSection = UIObjectivesScreen::k_logSection;
}

// Restarts the carousel at the logo with a full interval. It runs at every refresh, so a refresh
// in mid-cycle also sends the carousel back to the logo.
void UIObjectivesHeader::SetUp(const CampaignPtr& campaign, const StoreEntries& entries,
                               std::function<int64_t()> pointsGetter, std::function<base::DateTime()> endDateGetter) {
    m_countdown = campaign ? campaign->EndDate : base::DateTime{};
    m_pointsGetter = std::move(pointsGetter);
    m_endDateGetter = std::move(endDateGetter);
    m_shownPoints = m_pointsGetter ? m_pointsGetter() : 0;
    m_theme = campaign ? campaign->Theme : nullptr;
    // Keeps the first itemsToShow entries, bounded on both sides: a setting of 2 keeps 2 of 5
    // entries and the only one of 1, and a negative setting keeps none.
    m_entries.assign(entries.begin(), entries.begin() + std::min<ptrdiff_t>(std::max(itemsToShow, 0),
                                                                             static_cast<ptrdiff_t>(entries.size())));
    m_index = 0;
    m_timeLeft = timeBetweenCarouselItems;
    m_logoShowing = true;
    m_next.reset();
    m_storeButtonVisible = !m_entries.empty();
    m_current = m_entries.empty() ? nullptr : m_entries.front();
}

// Advances the carousel by at most one step per call; time beyond the interval is not carried
// over. With two entries and 5 seconds between steps it fires "LogoToItem" at 5, "ItemToItem" at
// 10, "ItemToLogo" at 15 and "LogoToItem" again at 20.
void UIObjectivesHeader::Update(float deltaTime) {
    if (m_entries.empty()) return;
    if (m_timeLeft > 0.0f) {
        m_timeLeft -= deltaTime;
        if (m_timeLeft > 0.0f) return;
    }
    m_timeLeft = timeBetweenCarouselItems;
    ++m_index;
    if (m_logoShowing) {
        // Undoes the increment above and goes back to the first entry, since m_current may hold a
        // later one from the previous round.
        m_index = 0;
        m_current = m_entries.front();
        m_triggers.push_back("LogoToItem");
        m_logoShowing = false;
    } else if (m_index >= static_cast<int32_t>(m_entries.size())) {
        m_triggers.push_back("ItemToLogo");
        m_logoShowing = true;
    } else {
        // Only m_next is set here; m_current keeps the old entry until SwapCurrentAndNextAnim runs
        // at the animation's end.
        m_next = m_entries[static_cast<size_t>(m_index)];
        m_triggers.push_back("ItemToItem");
    }
}

// Each element view gets this as its callback in SetUpSection. Without a getter the points stay as
// shown, but the flash still fires.
void UIObjectivesHeader::UpdateObjectivePoints() {
    m_shownPoints = m_pointsGetter ? m_pointsGetter() : m_shownPoints;
    m_triggers.push_back("CoinFlash");
}

UIObjectivesScreen::UIObjectivesScreen(ObjectivesScreenServices services, std::array<int32_t, 3> rootChildren)
    : m_services(std::move(services)) {
    // The roots are in daily, weekly, special order, which has to match the RefreshType values
    // because the sections are indexed by them.
    for (size_t i = 0; i < m_roots.size(); ++i) m_roots[i].fixedChildren = rootChildren[i];
}

// The subscribed handlers capture this, so they must be removed before the screen goes away.
UIObjectivesScreen::~UIObjectivesScreen() { OnHidden(); }

void UIObjectivesScreen::SetUpOnce() {
    if (m_loaded) return;
    m_loaded = true;
    const int32_t d = m_roots[0].fixedChildren, w = m_roots[1].fixedChildren, s = m_roots[2].fixedChildren;
    // The smallest count is kept, so it holds for all three roots: 3, 3 and 2 give 2. A mismatch
    // is logged and the set-up goes on.
    m_rootChildCount = std::min({d, w, s});
    if (d != w || w != s) {
        QZLogUtil::LogException(kObjectivesScreenSection, base::Exception(base::Format("dailyObjectivesRoot ({0}), weeklyObjectivesRoot ({1})", d, w) +
                                                           base::Format(" and specialObjectivesRoot ({0}) should have the same amount of children objects!", s)));
    }
}

void UIObjectivesScreen::OnAboutToShow(UIObjectivesScreenData data) {
    m_data = std::move(data);
    SetUpOnce();
    Refresh();
    if (m_services.routeTutorial) m_services.routeTutorial(k_onObjectivesScreenOpened);
    // Drops the subscriptions of an earlier showing, so showing the screen twice without hiding it
    // does not run the handler twice per event.
    OnHidden();
    if (m_services.subscribe) {
        for (auto code : {pitlune::QZEventCode::ObjectiveCampaignCurrentObjectivesRefreshed, pitlune::QZEventCode::ObjectiveCampaignEnded})
            m_unsubscribe.push_back(m_services.subscribe(code, [this] { OnObjectivesRefreshed(); }));
    }
}

void UIObjectivesScreen::OnHidden() {
    for (auto& off : m_unsubscribe)
        if (off) off();
    m_unsubscribe.clear();
}

// Rebuilds the data from the manager instead of reusing the data passed at showing. SectionToGo
// stays None, so the scroll target is chosen anew from completed updates. With no current
// campaign, Refresh hides the content.
void UIObjectivesScreen::OnObjectivesRefreshed() {
    auto* manager = m_services.element.manager;
    UIObjectivesScreenData data;
    if (manager) {
        data.Campaign = manager->CurrentCampaign();
        data.CurrentObjectivePointsGetter = [manager] { return manager->GetCurrentObjectivePoints(); };
        data.CampaignEndDateGetter = [manager] { return manager->GetCurrentCampaignEndDateTime(); };
    }
    if (m_services.storeEntries) data.ObjectivesStoreItems = m_services.storeEntries();
    m_data = std::move(data);
    Refresh();
}

void UIObjectivesScreen::Refresh() {
    if (!m_data.Campaign) {
        m_contentVisible = false;
        return;
    }
    m_contentVisible = true;
    m_header.SetUp(m_data.Campaign, m_data.ObjectivesStoreItems, m_data.CurrentObjectivePointsGetter,
                   m_data.CampaignEndDateGetter);
    // Has to precede SetUpObjectives, which fills in a section when none was requested and orders
    // the sections by the result.
    m_sectionToScrollTo = m_data.SectionToGo;
    SetUpObjectives();
    int32_t active = 0;
    for (const auto& root : m_roots) active += root.active ? 1 : 0;
    // The menu jumps between sections, so it needs at least two active ones.
    m_quickMenuVisible = active > 1;
    // With no target, the last scroll position is kept.
    if (m_sectionToScrollTo != Section::None) m_scrolledTo = m_sectionToScrollTo;
}

void UIObjectivesScreen::SetUpObjectives() {
    const auto ordered = SortedObjectives(m_data.Campaign->CurrentObjectives());
    std::array<std::vector<ObjectivePtr>, 3> groups;
    for (const auto& objective : ordered) {
        const auto type = static_cast<size_t>(objective->Refresh);
        // An objective whose refresh type is not one of the three sections gets no element view; a
        // negative value becomes huge in the cast and is left out too.
        if (type < groups.size()) groups[type].push_back(objective);
        const auto& update = objective->Progress->Update;
        // A requested section wins; otherwise the first objective in sorted order whose pending
        // update reaches its requirement decides. This loop ends before SetUpSection marks updates
        // as seen.
        if (m_sectionToScrollTo == Section::None && update && update->ToProgress >= objective->RequiredProgress)
            m_sectionToScrollTo = ObjectivesSectionExtensions::ToSection(objective->Refresh);
    }
    const int32_t first = m_sectionToScrollTo == Section::None
                              ? 0
                              : static_cast<int32_t>(ObjectivesSectionExtensions::ToRefreshType(m_sectionToScrollTo));
    float sharedDelay = 0.0f;
    for (int32_t i = 0; i < 3; ++i) {
        // Rotates through the sections from the chosen one: starting at 2 gives 2, 0, 1. The
        // chosen section is thus first to use the shared delay.
        const int32_t type = (first + i) % 3;
        SetUpSection(static_cast<RefreshType>(type), groups[static_cast<size_t>(type)], sharedDelay);
    }
}

// Fills one section, reusing its element views. An empty section is just switched off and keeps
// its views for later.
void UIObjectivesScreen::SetUpSection(RefreshType type, const std::vector<ObjectivePtr>& objectives, float& sharedDelay) {
    auto& root = m_roots[static_cast<size_t>(type)];
    if (objectives.empty()) {
        root.active = false;
        return;
    }
    root.endsIn.reset();
    // The first objective's end date stands for the whole section; special objectives have no
    // section countdown.
    if (type != RefreshType::Special) root.endsIn = objectives.front()->EndDate;
    root.active = true;
    while (root.elements.size() < objectives.size()) {
        // The callback captures this, which holds because the screen owns the element views.
        root.elements.push_back(std::make_unique<UIObjectivesElement>(m_services.element, [this] { m_header.UpdateObjectivePoints(); }));
    }
    for (size_t i = 0; i < root.elements.size(); ++i) {
        auto& element = *root.elements[i];
        // Views left over from a longer list are hidden, not destroyed.
        if (i >= objectives.size()) {
            element.MutableView().visible = false;
            continue;
        }
        const auto& objective = objectives[i];
        // Being listed here counts as seen: the home widget asks for a badge by the same id before
        // it announces an objective.
        if (m_services.element.clearBadge) m_services.element.clearBadge(objective->MiniNotificationId);
        // A reused view starts from defaults, so nothing of its previous objective remains.
        element.MutableView() = ElementView{};
        element.MutableView().visible = true;
        element.SetObjective(objective, m_data.Campaign);
        if (objective->Progress->Update) {
            // The update is read for the element before it is marked as seen; marking it is what
            // keeps a later rebuild from treating it as new progress.
            element.SetUpdateToShow(*objective->Progress->Update, sharedDelay);
            objective->Progress->MarkUpdateAsSeen();
        }
    }
}

}  // namespace Objectives
