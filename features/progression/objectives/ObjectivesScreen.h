#pragma once
// The objectives screen without its view: the sponsor header (countdown, points, the store
// carousel), one section each for the daily, weekly and special objectives with their element
// views, and the quick menu between sections. It rebuilds its content at every showing and
// whenever the current campaign's objectives are refreshed or the campaign ends while shown;
// element views are reused and only made when a section needs more. Main thread only.

#include "features/progression/objectives/ObjectiveStoreItem.h"
#include "features/progression/objectives/ObjectivesElement.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Objectives {

using StoreEntries = std::vector<std::shared_ptr<ObjectiveStoreItem>>;

struct UIObjectivesScreenData {
    CampaignPtr Campaign;
    StoreEntries ObjectivesStoreItems;
    std::function<int64_t()> CurrentObjectivePointsGetter;
    std::function<base::DateTime()> CampaignEndDateGetter;
    Section SectionToGo = Section::None;
};

// The header's store carousel: the logo, then each entry for the time between items, then the logo.
class UIObjectivesHeader {
public:
    int32_t itemsToShow = 2;
    float timeBetweenCarouselItems = 5.0f;
    float pointsAnimationDelay = 1.0f;
    float pointsAnimationDuration = 0.5f;

    void SetUp(const CampaignPtr& campaign, const StoreEntries& entries, std::function<int64_t()> pointsGetter,
               std::function<base::DateTime()> endDateGetter);
    void Update(float deltaTime);
    // The shown points move to the getter's value; the coin target flashes.
    void UpdateObjectivePoints();

    int64_t ShownPoints() const { return m_shownPoints; }
    bool StoreButtonVisible() const { return m_storeButtonVisible; }
    bool LogoShowing() const { return m_logoShowing; }
    const std::shared_ptr<ObjectiveStoreItem>& CurrentItem() const { return m_current; }
    const std::shared_ptr<ObjectiveStoreItem>& NextItem() const { return m_next; }
    // The store item's ("LogoToItem", "ItemToLogo", "ItemToItem") and coin target's ("CoinFlash") triggers.
    const std::vector<std::string>& Triggers() const { return m_triggers; }
    const pitlune::SponsorThemePalette::Theme& Theme() const { return m_theme; }
    base::DateTime CountdownTarget() const { return m_countdown; }
    const std::function<int64_t()>& PointsGetter() const { return m_pointsGetter; }
    const std::function<base::DateTime()>& EndDateGetter() const { return m_endDateGetter; }
    // The item-to-item animation's end: the next entry becomes the current one.
    void SwapCurrentAndNextAnim() { std::swap(m_current, m_next); }

private:
    pitlune::SponsorThemePalette::Theme m_theme;
    StoreEntries m_entries;
    int32_t m_index = 0;
    float m_timeLeft = 0.0f;
    bool m_logoShowing = true;
    bool m_storeButtonVisible = false;
    int64_t m_shownPoints = 0;
    base::DateTime m_countdown;
    std::function<int64_t()> m_pointsGetter;
    std::function<base::DateTime()> m_endDateGetter;
    std::shared_ptr<ObjectiveStoreItem> m_current, m_next;
    std::vector<std::string> m_triggers;
};

struct ObjectivesScreenServices {
    ObjectivesElementServices element;
    // The event router: subscribes the handler to a code; the returned action unsubscribes.
    std::function<std::function<void()>(pitlune::QZEventCode, std::function<void()>)> subscribe;
    std::function<void(int32_t tutorialTrigger)> routeTutorial;
    std::function<StoreEntries()> storeEntries;  // the store's objectives entries
};

class UIObjectivesScreen {
public:
    static constexpr const char* k_logSection = "UIObjectivesScreen";
    static constexpr int32_t k_onObjectivesScreenOpened = 6;

    struct SectionRoot {
        bool active = false;
        int32_t fixedChildren = 0;
        std::vector<std::unique_ptr<UIObjectivesElement>> elements;
        std::optional<base::DateTime> endsIn;  // the daily or weekly countdown's target
    };

    // rootChildren: the fixed children of the daily, weekly and special roots.
    UIObjectivesScreen(ObjectivesScreenServices services, std::array<int32_t, 3> rootChildren = {1, 1, 1});
    ~UIObjectivesScreen();

    void OnAboutToShow(UIObjectivesScreenData data);
    void OnHidden();
    void OnObjectivesRefreshed();
    void ShowDailyObjectives() { JumpTo(Section::Daily); }
    void ShowWeeklyObjectives() { JumpTo(Section::Weekly); }
    void ShowSpecialObjectives() { JumpTo(Section::Special); }
    void Update(float deltaTime) { m_header.Update(deltaTime); }

    bool ContentVisible() const { return m_contentVisible; }
    bool QuickMenuVisible() const { return m_quickMenuVisible; }
    Section ScrolledTo() const { return m_scrolledTo; }
    int32_t RootChildCount() const { return m_rootChildCount; }
    const SectionRoot& Root(RefreshType type) const { return m_roots[static_cast<size_t>(type)]; }
    UIObjectivesHeader& Header() { return m_header; }
    const UIObjectivesScreenData& Data() const { return m_data; }

private:
    void SetUpOnce();
    void Refresh();
    void SetUpObjectives();
    void SetUpSection(RefreshType type, const std::vector<ObjectivePtr>& objectives, float& sharedDelay);
    void JumpTo(Section section) { m_scrolledTo = section; }

    ObjectivesScreenServices m_services;
    std::array<SectionRoot, 3> m_roots;
    UIObjectivesHeader m_header;
    UIObjectivesScreenData m_data;
    bool m_loaded = false;
    int32_t m_rootChildCount = 0;
    Section m_sectionToScrollTo = Section::None;
    Section m_scrolledTo = Section::None;
    bool m_contentVisible = false, m_quickMenuVisible = false;
    std::vector<std::function<void()>> m_unsubscribe;
};

}  // namespace Objectives
