/*
 * Decides whether the player is asked about personalised ads, and runs the caller's continuation
 * whether or not a dialog appears. The manager forwards to one strategy, picked by the chooser
 * from the age restrictions and the tracking state; the delayed strategy falls back on an internal
 * one. Strategies keep no answer themselves: each question reads the current save or the tracking
 * authorisation afresh.
 */
#include "platform/social/PersonalisedAdsConsent.h"

#include "backend/persistence/SaveManager.h"
#include "foundation/logging/QZLogUtil.h"

namespace pitlune {
namespace {

constexpr std::string_view k_sectionName = "PersonalisedAdsConsentManager";

// A null tracking service counts as not required, so a true result also lets callers dereference
// context.tracking without another check.
bool TrackingRequired(const ConsentStrategyContext& context) {
    return context.tracking && context.tracking->IsAppTrackingPermissionRequired();
}

// Without an opener the continuation runs at once, so the caller is not left waiting; an empty one
// is skipped because calling it would throw.
void Open(const ConsentStrategyContext& context, const std::string& popup, std::function<void()> onAnswer) {
    if (context.openPopup) {
        context.openPopup(popup, std::move(onAnswer));
    } else if (onAnswer) {
        onAnswer();
    }
}

}  // namespace

bool QZInternalConsentStrategy::CanShowConsent() const {
    if (TrackingRequired(m_context)) return false;
    if (m_context.cmpRequired && m_context.cmpRequired()) return false;
    const Save* save = SaveManager::Current();
    if (!save) return false;
    // Unknown and NotGiven may be asked again; NotNeeded, Pending and Given end the asking.
    const auto option = static_cast<IQuarnAds::GDPRConsent>(save->m_personalisedAdsOption);
    if (option != IQuarnAds::GDPRConsent::Unknown && option != IQuarnAds::GDPRConsent::NotGiven) return false;
    // Zero passes too: counters 0, 20 and 40 allow the popup, while 1 to 19 do not.
    return save->m_adsWatchedCounter % k_adsToShowConsentPopup == 0;
}

void QZInternalConsentStrategy::ShowConsentDialog(std::function<void()> onAcceptOrReject) {
    const bool ccpa = m_context.ccpaRequired && m_context.ccpaRequired();
    Open(m_context, ccpa ? "CCPARewardedAdsPopup" : "RewardedAdsPopup", std::move(onAcceptOrReject));
}

bool QZInternalConsentStrategy::HasRequestedConsentInThePast() const {
    const Save* save = SaveManager::Current();
    // MinValue stands for a popup never answered; having no save also counts as never asked.
    return save && save->m_personalisedAdsPopupDateSeen > base::DateTime::MinValue;
}

bool DelayedPersonalisedAdsConsentStrategy::CanShowATTPopup() const {
    if (!TrackingRequired(m_context) || m_context.tracking->HasAppTrackingDecisionBeenMade()) return false;
    return m_context.restrictions && m_context.restrictions->CanConsentToAnyTracking();
}

bool DelayedPersonalisedAdsConsentStrategy::CanShowConsent() const {
    if (TrackingRequired(m_context)) return !m_context.tracking->HasAppTrackingDecisionBeenMade();
    return m_internal.CanShowConsent();
}

void DelayedPersonalisedAdsConsentStrategy::ShowConsentDialog(std::function<void()> onAcceptOrReject) {
    if (!CanShowATTPopup()) {
        m_internal.ShowConsentDialog(std::move(onAcceptOrReject));
        return;
    }
    // The callback holds its own copy of the reporter rather than this strategy, so a late answer
    // still works after the manager has replaced the strategy.
    auto report = m_context.onTrackingAnswered;
    m_context.tracking->RequestAuthorization([report](ATTrackingManagerAuthorizationStatus status) {
        if (report) report(status == ATTrackingManagerAuthorizationStatus::Authorized);
    });
    // The advert goes on without waiting for the answer.
    if (onAcceptOrReject) onAcceptOrReject();
}

bool DelayedPersonalisedAdsConsentStrategy::HasRequestedConsentInThePast() const {
    if (TrackingRequired(m_context)) return m_context.tracking->HasAppTrackingDecisionBeenMade();
    return m_internal.HasRequestedConsentInThePast();
}

// Tracking allowed without ATT gives the delayed strategy. With both allowed, the internal one is
// used unless the required permission is already decided; that case, like no tracking or null
// restrictions, gets the dummy, which never asks.
std::shared_ptr<IConsentStrategy> ChoosePersonalisedAdsConsentStrategy(const ConsentStrategyContext& context) {
    const bool anyTracking = context.restrictions && context.restrictions->CanConsentToAnyTracking();
    const bool att = context.restrictions && context.restrictions->CanConsentToAtt();
    if (anyTracking && !att) return std::make_shared<DelayedPersonalisedAdsConsentStrategy>(context);
    if (anyTracking && (!TrackingRequired(context) || !context.tracking->HasAppTrackingDecisionBeenMade())) {
        return std::make_shared<QZInternalConsentStrategy>(context);
    }
    return std::make_shared<DummyConsentStrategy>();
}

void PersonalisedAdsConsentManager::InitialiseStrategy(std::shared_ptr<IPersonalisedAdsConsentStrategy> strategy) {
    auto own = std::dynamic_pointer_cast<IConsentStrategy>(strategy);
    // A null argument fails the cast as well, so m_strategy, which starts as the dummy, is never
    // null and the other methods use it unchecked.
    if (!own) {
        QZLogUtil::LogWarning(k_sectionName, "Ignoring a personalised ads consent strategy this build does not know.");
        return;
    }
    m_strategy = std::move(own);
    QZLogUtil::Log(k_sectionName, "Initialised personalised ads consent strategy: " + m_strategy->TypeName());
}

void PersonalisedAdsConsentManager::ConfirmTrackingConsent(std::function<void()> onAcceptOrReject) {
    if (m_strategy->CanShowConsent()) {
        m_strategy->ShowConsentDialog(std::move(onAcceptOrReject));
    } else if (onAcceptOrReject) {
        onAcceptOrReject();
    }
}

}  // namespace pitlune
