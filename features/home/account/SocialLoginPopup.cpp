/*
 * Drives the social-login popup over injected services. OnDataReceived stores the data and shows
 * its state, and the button methods later act on that stored data. Recovery is the one delayed
 * path: a coroutine waits and then calls Recover, which takes the account over, reports it, clears
 * the local data and restarts, in that order. Apart from the scheduler, a service left empty is
 * skipped.
 */
#include "features/home/account/SocialLoginPopup.h"

#include "foundation/QZCoroutineScheduler.h"

namespace pitlune {

SocialLoginPopup::SocialLoginPopup(Services services) : m_services(std::move(services)) {
    // The recovery path uses the scheduler without a null check, so one must exist from here on.
    if (!m_services.scheduler) m_services.scheduler = std::make_shared<QZCoroutineScheduler>();
}

SocialLoginPopup::~SocialLoginPopup() {
    // The waiting coroutine holds a raw pointer to this popup, so it is stopped while m_services
    // still owns the scheduler.
    if (m_recovery) m_services.scheduler->Stop(*m_recovery);
}

void SocialLoginPopup::OnDataReceived(SocialLoginPopupData data) {
    m_data = std::move(data);
    auto fire = [this](const char* trigger) {
        if (m_services.FireTrigger) m_services.FireTrigger(trigger);
    };
    auto show = [this](const UserInfo& info) {
        if (m_services.ShowSummary) m_services.ShowSummary(info);
    };
    switch (m_data.State) {
        case State::Idle: fire("Login"); break;
        case State::Success:
            fire("Success");
            show(m_services.OwnSummary ? m_services.OwnSummary() : UserInfo{});
            break;
        case State::Conflict:
            show(m_data.Info);
            fire("Conflict");
            break;
    }
}

bool SocialLoginPopup::OnBackButton() { return m_data.State != State::Success; }

void SocialLoginPopup::ConnectToFacebook() {
    if (m_services.StartSocialNetworkLink) m_services.StartSocialNetworkLink();
}

void SocialLoginPopup::CollectLoginCrate() {
    // Rewards is read after this call, so ClosePopup must not destroy the popup at once.
    if (m_services.ClosePopup) m_services.ClosePopup();
    if (m_services.OpenLoginCrate) m_services.OpenLoginCrate(m_data.Rewards);
}

void SocialLoginPopup::ConflictResolveCancelLogin() {
    if (m_services.ClosePopup) m_services.ClosePopup();
}

void SocialLoginPopup::ConflictResolveRecover() {
    // The flag stays set once recovery has begun, so a second tap cannot start a second take-over.
    if (m_recovering) return;
    m_recovering = true;
    if (m_services.OpenLoadingPopup) m_services.OpenLoadingPopup();
    m_recovery = m_services.scheduler->Start(RecoverAfterDelay(m_alive, this));
}

kiln::Task SocialLoginPopup::RecoverAfterDelay(std::weak_ptr<bool> alive, SocialLoginPopup* popup) {
    co_await kiln::WaitForSeconds(kRecoverDelaySeconds);
    // The popup holds the strong reference, so this test must come before the raw pointer is used.
    if (alive.expired()) co_return;
    popup->Recover();
}

void SocialLoginPopup::Recover() {
    // Recover runs inside this coroutine. Dropping the handle first keeps the destructor from
    // stopping it, should a later step destroy the popup.
    m_recovery.reset();
    const std::string localId = m_services.LocalPlayerId ? m_services.LocalPlayerId() : std::string();
    // The recovered account's link must not claim the link reward a second time.
    AccountLinker::ShouldClaimSocialReward = false;
    if (m_services.TakeOverConflictedAccount) m_services.TakeOverConflictedAccount(m_data.ConflictAccessToken);
    // Read after the take-over, so the report names the account recovered, not the one left.
    const std::string loginId = m_services.LoginUserId ? m_services.LoginUserId() : std::string();
    if (m_services.AccountRecovered) m_services.AccountRecovered(localId, loginId);
    if (m_services.ClearData) m_services.ClearData();
    if (m_services.Restart) m_services.Restart();
}

}  // namespace pitlune
