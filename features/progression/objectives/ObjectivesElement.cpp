/*
 * Drives one objective's element by writing triggers, texts and a fill value into its view record.
 * SetObjective sets the resting state, SetUpdateToShow plays a change over it, and a tap leads
 * either to the narrative popup or to a claim. Claim and unlock replies both go through PlayReply,
 * which updates the manager's progress before the element plays the change. Delayed steps and
 * server replies can come back after the element is gone, so they reach it through the shared
 * m_alive cell, which the destructor sets to null. The advert subscriptions hold the element
 * directly and are dropped by Unsubscribe instead.
 */
#include "features/progression/objectives/ObjectivesElement.h"

#include "base/Format.h"
#include "foundation/logging/QZLogUtil.h"
#include "engine/Engine.h"
#include "ui/core/QuarnUIUtils.h"

#include <algorithm>
#include <cmath>

namespace Objectives {

using pitlune::QZLogUtil;

namespace {
constexpr const char* kObjectivesElementSection = UIObjectivesElement::k_logSection;

std::string Truncated(int64_t value) {
    return pitlune::QuarnUIUtils::TruncateNumber(static_cast<double>(value), false, "#.#");
}

std::string TypeText(const Objective& o) { return std::to_string(static_cast<int32_t>(o.Type)); }

// A requirement of 0 or less counts as full, which also keeps the division away from zero.
// Otherwise 3 of 4 gives 0.75, and 5 of 4 is held at 1.
float Ratio(int64_t progress, int64_t required) {
    if (required <= 0) return 1.0f;
    return std::clamp(static_cast<float>(static_cast<double>(progress) / static_cast<double>(required)), 0.0f, 1.0f);
}
}  // namespace

bool ElementView::Fired(const std::string& trigger) const {
    // Searches the whole kept list, so a trigger counts however many others came after it.
    return std::find(triggers.begin(), triggers.end(), trigger) != triggers.end();
}

// Places the points between the bounds and scales that to a coin count, rounding down. With bounds
// 100 and 500, 200 points give t = 100 / 400 = 0.25 and 15 + 11.25, so 26 coins.
int32_t ObjectiveCoinCount(int64_t objectivePoints, int64_t minReward, int64_t maxReward) {
    // Equal bounds have no span to divide by, so the points themselves are the divisor. With both
    // bounds and the points at 100, t is 0 / 100 and the count is 15.
    const double divisor = maxReward == minReward ? static_cast<double>(objectivePoints)
                                                  : static_cast<double>(maxReward - minReward);
    // The divisor can still be zero when the bounds are equal and the points are 0; t is then 0.
    double t = divisor == 0.0 ? 0.0 : static_cast<double>(objectivePoints - minReward) / divisor;
    // Points under the lower bound get the smallest count; the next line holds points over the
    // upper bound at 60.
    if (t < 0.0) return 15;
    t = std::min(t, 1.0);
    return static_cast<int32_t>(15.0 + 45.0 * t);
}

UIObjectivesElement::UIObjectivesElement(ObjectivesElementServices services, std::function<void()> updateHeaderPoints)
    : m_services(std::move(services)), m_updateHeaderPoints(std::move(updateHeaderPoints)),
      m_alive(std::make_shared<UIObjectivesElement*>(this)) {}

UIObjectivesElement::~UIObjectivesElement() {
    // The advert handlers capture this directly, without the m_alive cell, so they have to be gone
    // before the element is.
    Unsubscribe();
    if (m_services.scheduler)
        for (auto& routine : m_routines) m_services.scheduler->Stop(routine);
    *m_alive = nullptr;
}

const pitlune::SponsorThemeConfig* UIObjectivesElement::Theme() const {
    return m_campaign && m_campaign->Theme ? m_campaign->Theme.get() : nullptr;
}

// Takes over an objective and writes its resting state into the view. A null objective is stored,
// but the view keeps what it showed. The objective's Progress must not be null. Triggers are
// appended to those fired earlier, not put in their place.
void UIObjectivesElement::SetObjective(ObjectivePtr objective, CampaignPtr campaign) {
    m_objective = std::move(objective);
    m_campaign = std::move(campaign);
    if (!m_objective) return;
    const auto& o = *m_objective;
    m_claimed = o.Progress->Claimed;
    m_unlocked = o.Progress->Unlocked;
    m_shownProgress = o.Progress->Current;
    m_view.title = o.TitleLocKey;
    m_view.description = o.DescriptionLocKey;

    const auto rewards = static_cast<int32_t>(o.Rewards.size());
    m_view.rewardCount = rewards;
    // The number of rewards the container can show, which may be less than the number the
    // objective has. Three rewards give the Double container with 2 presenters, and both errors
    // below are logged.
    size_t presenters = 0;
    if (rewards == 0) {
        m_view.container = ElementView::Container::None;
    } else if (rewards == 1) {
        m_view.container = ElementView::Container::Single;
        presenters = 1;
    } else {
        m_view.container = ElementView::Container::Double;
        presenters = 2;
        if (rewards > 2)
            QZLogUtil::LogError(kObjectivesElementSection, base::Format("Objective elements does not support {0} items to be shown.", rewards));
    }
    if (presenters > 0 && static_cast<size_t>(rewards) != presenters) {
        QZLogUtil::LogError("UIObjectivesElementRewardContainer",
                            base::Format("The support for {0} is to receive {1} rewards, ",
                                         presenters == 1 ? "Single" : "Double", static_cast<int32_t>(presenters)) +
                                base::Format("but it is receiving {0} rewards", rewards));
    }
    m_hasCoinHandler = false;
    // Looks only at the rewards that are shown: coins in third place do not set the flag, and a
    // claim then sends no coins flying.
    for (size_t i = 0; i < presenters && i < o.Rewards.size(); ++i)
        if (o.Rewards[i].RewardType == pitlune::RewardData::Type::ObjectivesCoins) m_hasCoinHandler = true;

    // A claimed objective needs no progress texts, fill or advert flag, so those are left as they
    // are.
    if (m_claimed) {
        Fire("Claimed");
        return;
    }
    m_view.bools["WatchAd"] = o.AdRequiredToClaim && !m_unlocked;
    // With 4 of 10 the element is in progress and the fill is 0.4; from 10 on it is completed,
    // whether or not it is still waiting for an advert.
    if (m_shownProgress < o.RequiredProgress) {
        Fire("InProgress");
        m_view.progressText = Truncated(std::min(m_shownProgress, o.RequiredProgress));
        m_view.targetText = Truncated(o.RequiredProgress);
        m_view.fill = Ratio(m_shownProgress, o.RequiredProgress);
    } else {
        Fire("Completed");
    }
}

// Runs the action after the delay, or at once when there is no scheduler. An action may capture
// this, because it runs only if the m_alive cell still points to the element.
void UIObjectivesElement::Later(float seconds, std::function<void()> action) {
    if (!m_services.scheduler) {
        action();
        return;
    }
    auto alive = m_alive;
    // The values are passed as parameters and not captured: a coroutine copies its parameters into
    // its own frame, while captures stay in the lambda object, which is gone once this statement
    // ends.
    m_routines.push_back(m_services.scheduler->Start([](float s, std::shared_ptr<UIObjectivesElement*> a,
                                                        std::function<void()> f) -> kiln::Task {
        if (s > 0.0f) co_await kiln::WaitForSeconds(s);
        if (*a) f();
    }(seconds, alive, std::move(action))));
}

// Moves the fill from where it stands to the target over ProgressFillUpDuration, after the delay.
// Without a scheduler the fill jumps to the target.
void UIObjectivesElement::TweenFill(float delay, float to) {
    if (!m_services.scheduler) {
        m_view.fill = to;
        return;
    }
    auto alive = m_alive;
    m_routines.push_back(m_services.scheduler->Start([](float wait, float target,
                                                        std::shared_ptr<UIObjectivesElement*> a) -> kiln::Task {
        if (wait > 0.0f) co_await kiln::WaitForSeconds(wait);
        if (!*a) co_return;
        // Read after the wait, so the movement starts from the fill shown at that moment and not
        // from the one at the time of the call.
        const float from = (*a)->m_view.fill;
        float elapsed = 0.0f;
        while (elapsed < ProgressFillUpDuration) {
            co_await kiln::WaitForNextFrame();
            // The element may have gone during any frame, so the cell is tested after each wait
            // before the view is touched.
            if (!*a) co_return;
            // The share of time is capped at 1, so a long last frame still ends exactly on the
            // target. From 0.2 to 0.8, the fill is 0.5 after 0.15 seconds.
            elapsed += kiln::Engine::Current().GetTime().GetDeltaTime();
            (*a)->m_view.fill = from + (target - from) * std::min(elapsed / ProgressFillUpDuration, 1.0f);
        }
    }(delay, to, alive)));
}

// Plays a change against the state the element shows now, then makes the new state the shown one.
// The delay is shared by the elements played in one pass. Starting from 0, two newly completed
// objectives fire at 0.2 and 0.4 seconds, and one still in progress after them starts to fill at
// 0.5.
void UIObjectivesElement::SetUpdateToShow(const ProgressUpdate& update, float& sharedDelay) {
    if (!m_objective || m_claimed) return;
    const auto& o = *m_objective;
    // Compared with the shown flag, which is updated only at the end, so the trigger fires just
    // for a change from locked to unlocked.
    if (update.Unlocked && !m_unlocked) Fire("ToUnlocked");
    if (update.ToProgress < o.RequiredProgress) {
        TweenFill(sharedDelay + 0.1f, Ratio(update.ToProgress, o.RequiredProgress));
    } else {
        m_view.fill = 1.0f;
        // A change that is already claimed shows as claimed at once, without the completed step
        // and without moving the shared delay.
        if (update.Claimed && !m_claimed) {
            Fire("Claimed");
        } else {
            sharedDelay += 0.2f;
            Later(sharedDelay, [this] { Fire("ToCompleted"); });
        }
    }
    if (o.AdRequiredToClaim && update.Unlocked) m_view.bools["WatchAd"] = false;
    m_view.targetText = std::to_string(update.ToProgress);
    // What the element now shows: a later tap claims a completed objective, never one twice.
    m_claimed = m_claimed || update.Claimed;
    m_unlocked = m_unlocked || update.Unlocked;
    m_shownProgress = update.ToProgress;
}

// A tap claims only an objective that is complete and, where an advert is required, unlocked. One
// at 10 of 10 that still waits for its advert opens the narrative popup instead, where the player
// can start the unlock. A claimed objective does nothing.
void UIObjectivesElement::OnClickElement() {
    if (!m_objective) return;
    const auto& o = *m_objective;
    if ((o.AdRequiredToClaim && !m_unlocked) || m_shownProgress < o.RequiredProgress) {
        if (!m_services.openNarrativePopup) return;
        UIObjectiveNarrativePopupData data;
        data.Objective = m_objective;
        data.Theme = m_campaign ? m_campaign->Theme : nullptr;
        if (auto* manager = m_services.manager) {
            // The getters read the manager each time they are called, so the popup can follow
            // later values. They hold a plain pointer, so the manager has to outlive the popup.
            data.CurrentObjectivePointsGetter = [manager] { return manager->GetCurrentObjectivePoints(); };
            data.CampaignEndTimeGetter = [manager] { return manager->GetCurrentCampaignEndDateTime(); };
        }
        auto alive = m_alive;
        // The popup can stay open longer than the element, so the unlock goes through the cell.
        data.UnlockCallback = [alive] {
            if (*alive) (*alive)->UnlockObjective();
        };
        m_services.openNarrativePopup(std::move(data));
        return;
    }
    if (!m_claimed) ClaimObjective();
}

// Applies a claim's or an unlock's progress record and plays it at once.
void UIObjectivesElement::PlayReply(const std::shared_ptr<ProgressDTO>& dto) {
    if (!dto || !m_services.manager) return;
    const auto update = ProgressUpdate::From(*dto);
    // Null when the manager turns the update down, for example for another campaign; the element
    // still plays the change, but there is no progress to mark.
    auto progress = m_services.manager->UpdateObjectiveProgress(update);
    // A reply concerns this element alone, so it starts from its own delay of 0.
    float delay = 0.0f;
    SetUpdateToShow(update, delay);
    // The change has just been played here, so it is marked as seen.
    if (progress) progress->MarkUpdateAsSeen();
}

void UIObjectivesElement::ClaimObjective() {
    if (!m_objective || !m_services.manager) return;
    // A copy of the pointer keeps the objective alive until the reply, even if the element is
    // given another one meanwhile.
    const auto objective = m_objective;
    QZLogUtil::Log(kObjectivesElementSection, base::Format("Claiming {0} ({1})", TypeText(*objective), objective->ObjectiveId.ToString()));
    if (m_services.openLoadingPopup) m_services.openLoadingPopup();
    auto alive = m_alive;
    m_services.manager->ClaimObjective(
        *objective,
        [alive, objective](const std::shared_ptr<pitlune::ClaimObjectiveResponse>& reply) {
            auto* self = *alive;
            if (!self) return;
            QZLogUtil::Log(kObjectivesElementSection, base::Format("Claimed {0} ({1})", TypeText(*objective), objective->ObjectiveId.ToString()));
            // Played before the coins and the header refresh, so the element is already in its
            // claimed state when they start.
            if (reply) self->PlayReply(reply->objectiveProgressUpdate);
            // Coins fly only for an objective that is worth points and shows a coin reward.
            // Without a theme both colours are default ones.
            if (objective->ObjectivePoints > 0 && self->m_hasCoinHandler && self->m_services.emitCoins && self->m_campaign) {
                const auto* theme = self->Theme();
                const pitlune::ThemeColour none{};
                self->m_services.emitCoins(ObjectiveCoinCount(objective->ObjectivePoints, self->m_campaign->MinObjectiveReward(),
                                                              self->m_campaign->MaxObjectiveReward()),
                                           theme ? theme->CoinSectionColourMain : none,
                                           theme ? theme->CoinSectionColourSecondary : none);
            }
            // The badge goes before the event, so that listeners reading badges find it already
            // cleared.
            if (self->m_services.clearBadge) self->m_services.clearBadge(objective->ObjectiveId);
            if (self->m_services.route) self->m_services.route(pitlune::QZEventCode::ObjectivesNotificationChanged);
            // The manager adds the claimed coins to its points before it calls this handler, so
            // the header can read the new total here.
            if (self->m_updateHeaderPoints) self->m_updateHeaderPoints();
            if (self->m_services.closeLoadingPopup) self->m_services.closeLoadingPopup();
        },
        // The central error handling shows the failure; the loading popup must not stay over it.
        [alive] {
            if (*alive && (*alive)->m_services.closeLoadingPopup) (*alive)->m_services.closeLoadingPopup();
        });
}

// Drops whichever advert subscriptions are still held. Emptying the handles makes a second call do
// nothing.
void UIObjectivesElement::Unsubscribe() {
    for (auto* handle : {&m_incentive, &m_closed, &m_error}) {
        if (*handle) (*handle)->Unsubscribe();
        handle->reset();
    }
}

// Checks that an advert can be shown, subscribes to its outcomes and then starts it. The unlock
// itself is not asked for here but in OnIncentivePerformed, once the reward is reported.
void UIObjectivesElement::UnlockObjective() {
    if (!m_objective) return;
    auto& ads = m_services.ads;
    QZLogUtil::Log(kObjectivesElementSection,
                   base::Format("Unlocking Objective {0} ({1})", TypeText(*m_objective), m_objective->ObjectiveId.ToString()));
    if (ads.logStartedAdRequest) ads.logStartedAdRequest();
    // An earlier advert can leave subscriptions behind, since each outcome handler drops only its
    // own. They go first so that one outcome is not handled twice.
    Unsubscribe();
    const std::string placement = ads.placementName ? ads.placementName() : std::string();
    // A missing callback counts as a no here and in the next line, and a missing video layer as
    // not ready, so past the check below the video pointer can be used.
    const bool remaining = ads.hasAdsRemaining && ads.hasAdsRemaining();
    const bool ready = ads.video && ads.isAdReadyToWatch && ads.isAdReadyToWatch();
    if (!remaining || !ready) {
        QZLogUtil::LogWarning(kObjectivesElementSection, "No ads available to watch!");
        // Nothing has been muted or opened yet, so this exit has nothing to undo.
        if (ads.showAdvertUnavailablePopup) ads.showAdvertUnavailablePopup(placement);
        return;
    }
    if (ads.startedWatchingAd) ads.startedWatchingAd();
    if (m_services.openLoadingPopup) m_services.openLoadingPopup();
    if (ads.routeAudio) ads.routeAudio(true);
    QZLogUtil::Log(kObjectivesElementSection, "Starting ad");
    // Subscribed before the show call, so an outcome reported during that call is not missed.
    m_incentive = ads.video->IncentivePerformed.Subscribe(
        [this](const std::string& p, int32_t amount) { OnIncentivePerformed(p, amount); });
    m_closed = ads.video->AdClosed.Subscribe([this] { OnAdClosed(); });
    m_error = ads.video->ErrorOccured.Subscribe([this](int32_t code, const std::string& e) { OnErrorOccured(code, e); });
    if (!placement.empty()) ads.video->ShowRewardedVideo(placement);
}

// Undoes what starting the advert did (sound, loading popup, watching state) before the error
// popup opens. No unlock is asked for.
void UIObjectivesElement::OnErrorOccured(int32_t code, const std::string& error) {
    auto& ads = m_services.ads;
    QZLogUtil::Log(kObjectivesElementSection, base::Format("OnErrorOccured {0} {1}", code, error));
    if (m_error) m_error->Unsubscribe();
    m_error.reset();
    if (ads.routeAudio) ads.routeAudio(false);
    if (m_services.closeLoadingPopup) m_services.closeLoadingPopup();
    if (ads.stoppedWatchingAd) ads.stoppedWatchingAd();
    if (ads.showAdvertErrorPopup) ads.showAdvertErrorPopup(code, error);
}

// Ends the watching state only. Closing says nothing about a reward, and the incentive
// subscription is left in place, so the reward may be reported before or after the close.
void UIObjectivesElement::OnAdClosed() {
    auto& ads = m_services.ads;
    QZLogUtil::Log(kObjectivesElementSection, "OnAdClosed");
    if (m_closed) m_closed->Unsubscribe();
    m_closed.reset();
    if (ads.routeAudio) ads.routeAudio(false);
    if (m_services.closeLoadingPopup) m_services.closeLoadingPopup();
    if (ads.stoppedWatchingAd) ads.stoppedWatchingAd();
    if (ads.logUnlockAdWatched) ads.logUnlockAdWatched();
}

void UIObjectivesElement::OnIncentivePerformed(const std::string&, int32_t) {
    QZLogUtil::Log(kObjectivesElementSection, "OnIncentivePerformed");
    if (m_incentive) m_incentive->Unsubscribe();
    m_incentive.reset();
    // Counted before the checks, so a watched advert counts even if no objective is set any more.
    if (m_services.ads.countWatchedAd) m_services.ads.countWatchedAd();
    if (!m_objective || !m_services.manager) return;
    auto alive = m_alive;
    // The element changes only when the reply arrives; the empty failure handler leaves it locked.
    m_services.manager->UnlockObjective(
        *m_objective,
        [alive](const std::shared_ptr<pitlune::UnlockObjectiveResponse>& reply) {
            if (*alive && reply) (*alive)->PlayReply(reply->objectiveProgressUpdate);
        },
        {});
}

}  // namespace Objectives
