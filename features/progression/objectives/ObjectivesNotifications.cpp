/*
 * Announces objective progress on the home screen and runs the popup of a single objective,
 * handing navigation, badges and the store to injected callbacks. Opening the home screen makes
 * the widget queue one coroutine per badged objective; each fills a pooled view later through
 * Show, which clears the badge. A tap on such a view builds the objectives screen's data and
 * analytics payload from the objective the view holds. The popup copies its objective into a plain
 * view struct, and its buttons close it before they route onward. Callbacks are tested before they
 * are called, so an unset one skips its step.
 */
#include "features/progression/objectives/ObjectivesNotifications.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnUIUtils.h"

#include <algorithm>

namespace Objectives {

using pitlune::QZLogUtil;

namespace {
std::string Truncated(int64_t value) {
    return pitlune::QuarnUIUtils::TruncateNumber(static_cast<double>(value), false, "#.#");
}
// The pending update's target; an update already marked seen leaves the shown progress.
int64_t Target(const Objective& o) { return o.Progress->Update ? o.Progress->Update->ToProgress : o.Progress->Current; }
}  // namespace

// Fills the view from the pending target rather than the current count, so the text, trigger and
// bar agree on the progress just gained. A null objective leaves the view and the badge as they
// were.
void UIObjectivesMiniNotification::Show(const ObjectivePtr& shown, const std::function<void(const base::Guid&)>& clearBadge) {
    if (!shown) return;
    if (clearBadge) clearBadge(shown->MiniNotificationId);
    objective = shown;
    const int64_t target = Target(*shown);
    triggers.push_back(target < shown->RequiredProgress ? "InProgress" : "Complete");
    title = shown->TitleLocKey;
    description = shown->DescriptionLocKey;
    // The text is capped at the requirement while the trigger uses the raw target: 12 of 10 reads
    // as 10 and fires "Complete".
    progressText = Truncated(std::min(target, shown->RequiredProgress));
    requiredText = Truncated(shown->RequiredProgress);
    // The ratio is taken in double and clamped, so 10 of 40 gives 0.25 and 12 of 10 gives 1. A
    // requirement of zero or less counts as full and avoids the division.
    fill = shown->RequiredProgress > 0
               ? std::clamp(static_cast<float>(static_cast<double>(target) / static_cast<double>(shown->RequiredProgress)), 0.0f, 1.0f)
               : 1.0f;
    QZLogUtil::Log(k_logSection, base::Format("Objective {0} shown on Home Screen!", shown->MiniNotificationId.ToString()));
}

// m_alive is a shared slot holding this widget's address. Each routine keeps its own reference to
// the slot, so the slot can outlive the widget and tell a late routine that it is gone.
UIObjectivesMiniNotificationWidget::UIObjectivesMiniNotificationWidget(MiniNotificationServices services)
    : m_services(std::move(services)), m_alive(std::make_shared<UIObjectivesMiniNotificationWidget*>(this)) {}

// Stops the routines first, then empties the slot, so a routine that still resumes finds null and
// ends without touching the widget or its views.
UIObjectivesMiniNotificationWidget::~UIObjectivesMiniNotificationWidget() {
    StopAll();
    *m_alive = nullptr;
}

void UIObjectivesMiniNotificationWidget::StopAll() {
    if (m_services.scheduler)
        for (auto& routine : m_routines) m_services.scheduler->Stop(routine);
    // The handles are dropped even without a scheduler, so the list holds just the routines of the
    // latest home showing.
    m_routines.clear();
}

// Restarts the announcements from scratch on each screen change. Badges are cleared in Show and
// not when queued, so an objective whose turn had not come keeps its badge and is queued again at
// the next home showing.
void UIObjectivesMiniNotificationWidget::OnScreenChanged(bool homeScreen) {
    auto* manager = m_services.manager;
    const auto campaign = manager ? manager->CurrentCampaign() : nullptr;
    // Runs before the early return, so leaving the home screen also cancels the waiting
    // notifications.
    StopAll();
    if (!homeScreen || !campaign) return;
    const auto ordered = SortedObjectives(campaign->CurrentObjectives());
    for (auto& view : m_pool) view->triggers.push_back("Reset");
    size_t index = 0;
    float delay = 0.0f;
    for (const auto& objective : ordered) {
        // Without a hasBadge service nothing is announced.
        if (!m_services.hasBadge || !m_services.hasBadge(objective->MiniNotificationId)) continue;
        if (index >= m_pool.size()) m_pool.push_back(std::make_unique<UIObjectivesMiniNotification>());
        auto alive = m_alive;
        // The routine keeps this raw pointer across its wait. It stays valid when m_pool grows,
        // because the vector moves the unique_ptrs and not the views they own.
        auto* view = m_pool[index].get();
        // The lambda captures nothing and takes its state as parameters: those are copied into the
        // coroutine frame, while captures would die with the lambda object at the end of this loop
        // pass.
        auto routine = [](float wait, ObjectivePtr o, UIObjectivesMiniNotification* v,
                          std::shared_ptr<UIObjectivesMiniNotificationWidget*> a) -> kiln::Task {
            if (wait > 0.0f) co_await kiln::WaitForSeconds(wait);
            // Checked after the wait, because the widget may have been destroyed in the meantime.
            if (!*a) co_return;
            v->Show(o, (*a)->m_services.clearBadge);
            (*a)->m_shown.push_back(o->MiniNotificationId);
        };
        if (m_services.scheduler) {
            m_routines.push_back(m_services.scheduler->Start(routine(delay, objective, view, alive)));
        } else {
            // Without a scheduler there is no waiting: the objectives are shown at once, and one
            // that reuses a view overwrites the previous one.
            view->Show(objective, m_services.clearBadge);
            m_shown.push_back(objective->MiniNotificationId);
        }
        // Views are filled in batches. With 3 views, a step of 0.25 and 6 seconds shown, the
        // delays run 0, 0.25, 0.5, then 6.75, 7.0, 7.25 on the same three views. A maximum of 1 or
        // less keeps using the first view.
        if (static_cast<int32_t>(index) + 1 < maximumNumberOfNotifications) {
            ++index;
            delay += k_step;
        } else {
            index = 0;
            delay += k_step + k_shownFor;
        }
    }
}

// Opens the objectives screen at the section of the tapped objective. A view that has not shown an
// objective yet does nothing.
void UIObjectivesMiniNotificationWidget::OnClicked(const UIObjectivesMiniNotification& notification) {
    const auto& objective = notification.objective;
    auto* manager = m_services.manager;
    if (!objective || !m_services.navigation.goToObjectivesScreen) return;
    AnalyticsPayload payload;
    payload.Set("ProgressNotifObjectiveID", objective->ObjectiveId.ToString());
    payload.Set("ProgressNotifObjectiveType", static_cast<int32_t>(objective->Refresh));
    payload.Set("ProgressNotifObjectiveTitle", objective->TitleLocKey);
    payload.Set("ProgressNotifObjectiveDescription", objective->DescriptionLocKey);
    // Uses the same pending target as Show, so the reported status matches the trigger the player
    // saw.
    payload.Set("ProgressNotifObjectiveStatus", std::string(Target(*objective) >= objective->RequiredProgress ? "True" : "False"));
    UIObjectivesScreenData data;
    if (manager) {
        data.Campaign = manager->CurrentCampaign();
        // The getters hold the raw manager pointer and are called later by the screen, so the
        // manager must outlive the data passed on.
        data.CurrentObjectivePointsGetter = [manager] { return manager->GetCurrentObjectivePoints(); };
        data.CampaignEndDateGetter = [manager] { return manager->GetCurrentCampaignEndDateTime(); };
    }
    if (m_services.storeEntries) data.ObjectivesStoreItems = m_services.storeEntries();
    data.SectionToGo = ObjectivesSectionExtensions::ToSection(objective->Refresh);
    m_services.navigation.goToObjectivesScreen(std::move(data), "progress_notif", std::move(payload));
}

void UIObjectiveNarrativePopup::OnAboutToShow(UIObjectiveNarrativePopupData data) {
    m_data = std::move(data);
    // Reset before the null check, so a popup opened without an objective shows nothing left from
    // the one before.
    m_view = Shown{};
    if (!m_data.Objective) return;
    const auto& o = *m_data.Objective;
    m_view.title = o.TitleLocKey;
    m_view.countdown = o.EndDate;
    // Exactly one of the two layouts is on: the second when there is a requirements text, the
    // first when there is none.
    m_view.contentV1 = o.RequirementsLocKey.empty();
    m_view.contentV2 = !m_view.contentV1;
    // Shows the current progress and leaves out a pending update, unlike the mini notification.
    m_view.progress = base::Format("{0:N0}/{1:N0}", o.Progress->Current, o.RequiredProgress);
    m_view.requirements = o.RequirementsLocKey;
    m_view.rewardItems = o.Rewards.size();
    m_view.unlockButton = o.AdRequiredToClaim && !o.Progress->Unlocked;
    // A login objective has no place to go to, and OnGoToObjectiveAndClaimButton treats that type
    // as an error.
    m_view.goToButton = o.Type != ObjectiveType::Login;
    if (m_services.logOpened) m_services.logOpened(o);
}

// Closes the popup, then picks a destination by objective type. Types without a case of their own
// lead to the game mode screen, provided their number lies in the known range.
void UIObjectiveNarrativePopup::OnGoToObjectiveAndClaimButton() {
    if (m_services.close) m_services.close();
    if (!m_data.Objective) return;
    const auto type = m_data.Objective->Type;
    const auto& nav = m_services.navigation;
    auto store = [&](ObjectivesStoreSection section) {
        if (nav.goToStoreScreen) nav.goToStoreScreen(section);
    };
    switch (type) {
        case ObjectiveType::OpenCrates:
        case ObjectiveType::OpenCratesOfType: store(ObjectivesStoreSection::Crates); return;
        case ObjectiveType::CollectCoins: store(ObjectivesStoreSection::SoftCurrency); return;
        case ObjectiveType::CollectFreeBoost: store(ObjectivesStoreSection::Boosts); return;
        case ObjectiveType::WatchAd:
            if (nav.goToHomeScreen) nav.goToHomeScreen();
            return;
        case ObjectiveType::Login:
            QZLogUtil::LogError(k_logSection, "This objective type (Login) should not have the Go To Objective button");
            return;
        default: break;
    }
    const auto value = static_cast<int32_t>(type);
    // Separates the ordinary gameplay types that reached default from numbers outside the enum.
    // The check takes CollectFreeBoost as the highest value, so a type added after it is logged as
    // undefined until this bound or the switch changes.
    if (value < 0 || value > static_cast<int32_t>(ObjectiveType::CollectFreeBoost)) {
        QZLogUtil::LogException(k_logSection, base::NotImplementedException(
                                                  "This objective type (" + std::to_string(value) + ") interaction has not been defined."));
        return;
    }
    if (nav.goToGameModeScreen) nav.goToGameModeScreen();
}

// The callback belongs to the data from the last OnAboutToShow, which closing through this service
// does not itself reset here.
void UIObjectiveNarrativePopup::OnUnlockButton() {
    if (m_services.close) m_services.close();
    if (m_data.UnlockCallback) m_data.UnlockCallback();
}

}  // namespace Objectives
