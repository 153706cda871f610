/*
 * Links the player's game account to a social provider, driven by events. A link begins with a
 * loading popup and a social sign-in; once that succeeds, the login manager is asked to associate,
 * and its success, conflict or failure event decides what the player sees next. RecoverAccount is
 * a separate way in: it gets an access token from the server and ends in the same
 * AssociateWithToken step as a conflict. Request callbacks that capture the linker also hold a
 * weak reference to m_alive and do nothing once it has expired.
 */
#include "backend/rest/AccountLinker.h"

#include "app/GameEventCode.h"
#include "backend/request/EndPoints.h"
#include "foundation/EventRouter.h"
#include "foundation/QZCoroutineScheduler.h"
#include "foundation/logging/QZLogUtil.h"

#include <any>

namespace pitlune {

namespace {
const char* Name(QuarnSocial::ESocialProvider provider) { return QuarnSocial::ProviderName(provider); }
}  // namespace

// Only the save access and the scheduler get defaults here. The host, login manager and backend
// may stay unset, so code using them checks for null first; the social facade and request handler
// fall back to the process-wide ones at each use.
AccountLinker::AccountLinker(Services services) : m_services(std::move(services)) {
    if (!m_services.save.current) m_services.save = SaveAccess::Default();
    if (!m_services.scheduler) m_services.scheduler = std::make_shared<QZCoroutineScheduler>();
}

AccountLinker::~AccountLinker() { *m_alive = false; }

QuarnBackend* AccountLinker::Backend() const { return m_services.backend ? m_services.backend() : nullptr; }

QuarnSocial::SocialFacade& AccountLinker::Social() const {
    return m_services.social != nullptr ? *m_services.social : QuarnSocial::SocialFacade::Get();
}

IRequestHandler* AccountLinker::Handler() const {
    return m_services.requestHandler != nullptr ? m_services.requestHandler : RequestHandlerWrapper::GlobalRequestHandler;
}

void AccountLinker::CloseLoadingPopup() {
    if (m_services.host != nullptr) m_services.host->CloseLoadingPopup();
}

// A filled handle means already subscribed, so calling this repeatedly, from
// SetupLoginSuccessListener and then StartAssociateWithUI for example, does not make one sign-in
// run the handler twice.
void AccountLinker::AttachSocialHandlers() {
    if (!m_signInSuccessHandle) {
        m_signInSuccessHandle.emplace(Social().NetworkLogInSuccess.Subscribe([this](Provider p) { OnSocialLogInSuccess(p); }));
    }
    if (!m_signInFailHandle) {
        m_signInFailHandle.emplace(Social().NetworkLogInFail.Subscribe([this](Provider p) { OnSocialLogInFail(p); }));
    }
}

void AccountLinker::DetachSocialHandlers() {
    m_signInSuccessHandle.reset();
    m_signInFailHandle.reset();
}

void AccountLinker::SetupLoginSuccessListener() { AttachSocialHandlers(); }

void AccountLinker::StartAssociateWithUI(Provider provider) {
    if (m_services.host != nullptr) m_services.host->OpenLoadingPopup();
    AttachSocialHandlers();
    // A player who is already signed in would get no new sign-in event, so the success handler is
    // called directly and the delay is skipped.
    if (Social().IsLoggedIn(provider)) {
        OnSocialLogInSuccess(provider);
        return;
    }
    m_services.scheduler->Start(DelayedSignIn(m_alive, &Social(), provider));
}

// Takes what it needs as parameters, which live in the coroutine's frame, so nothing of the linker
// is touched after the wait.
kiln::Task AccountLinker::DelayedSignIn(std::weak_ptr<bool> alive, QuarnSocial::SocialFacade* social, Provider provider) {
    co_await kiln::WaitForSeconds(kSignInDelaySeconds);
    // The linker may have been destroyed during the delay; signing in then would have nobody left
    // to handle the result.
    if (alive.expired()) co_return;
    social->LogIn(provider, false);
}

void AccountLinker::OnSocialLogInSuccess(Provider provider) {
    // While the first-run overlay is open this event is left alone. Returning before the detach
    // keeps the subscriptions, so a later sign-in still arrives here.
    if (m_services.host != nullptr && m_services.host->IsFirstRunSocialLoginOverlayOpen()) return;
    DetachSocialHandlers();
    // The login manager's events are subscribed once and kept for later links; without the empty
    // check a second link would handle each result twice.
    if (m_services.loginManager != nullptr && m_loginManagerHandles.empty()) {
        LoginManager& login = *m_services.loginManager;
        m_loginManagerHandles.push_back(login.AssociateSuccess.Subscribe([this](Provider p) { OnAssociateSuccess(p); }));
        m_loginManagerHandles.push_back(login.AssociateConflict.Subscribe(
            [this](Provider p, const std::shared_ptr<const AssociateResponse>& response, const std::string& token) {
                OnAssociateConflict(p, response, token);
            }));
        m_loginManagerHandles.push_back(
            login.AssociateFail.Subscribe([this](Provider p, AssociationError e) { OnAssociateFail(p, e); }));
    }
    QuarnBackend* backend = Backend();
    const bool signedIn = Social().IsLoggedIn(provider);
    // Without a backend the account counts as not associated, so the request is still sent if a
    // login manager is present.
    const bool associated = backend != nullptr && backend->CheckAssociation(provider);
    QZLogUtil::Log(kSection, std::string(Name(provider)) + " is logged in = " + (signedIn ? "True" : "False") +
                                 " - is associated = " + (associated ? "True" : "False"));
    if (signedIn && !associated && m_services.loginManager != nullptr) {
        m_services.loginManager->Associate(provider);
        return;
    }
    // Nothing to send (linked already, or the sign-in did not hold): the loading popup must not
    // stay on screen waiting for an association that never comes.
    CloseLoadingPopup();
}

void AccountLinker::OnSocialLogInFail(Provider) {
    DetachSocialHandlers();
    QZLogUtil::LogWarning(kSection, "QuarnSocial_NetworkLogInFail");
    CloseLoadingPopup();
}

void AccountLinker::OnAssociateSuccess(Provider provider) {
    // The reward is claimed for this one provider and only while the flag is set. On that path the
    // loading popup stays up until the claim is answered; otherwise it closes at once.
    if (provider == Provider::k_eFacebook && ShouldClaimSocialReward) {
        std::weak_ptr<bool> alive = m_alive;
        Request<ClaimSocialLoginRewardResponse>::Builder(EndPoints::k_socialAssociateRewardEndPoint)
            .WithQuietRequest(true)
            .WithSuccessCallback([this, alive](const std::shared_ptr<ClaimSocialLoginRewardResponse>& reply) {
                if (alive.expired()) return;
                CloseLoadingPopup();
                SocialLoginPopupData data;
                data.State = SocialLoginPopupData::ELoginState::Success;
                // The popup reports success even when the reply is missing or carries no rewards;
                // the reward list is then left as it was initialised.
                if (reply && reply->crateRewards) data.Rewards = *reply->crateRewards;
                if (m_services.host != nullptr) m_services.host->OpenSocialLoginPopup(data);
            })
            .WithFailureCallback([this, alive](int32_t status, const std::string& message) {
                if (alive.expired()) return;
                QZLogUtil::LogError(kSection, "Error claiming social login reward from server: " + std::to_string(status) +
                                                  " : " + message);
                // The success popup replaces the loading popup on this path too, or the
                // loading popup would stay on screen once the player closes it.
                CloseLoadingPopup();
                SocialLoginPopupData data;
                data.State = SocialLoginPopupData::ELoginState::Success;
                if (m_services.host != nullptr) m_services.host->OpenSocialLoginPopup(data);
            })
            .Build()
            ->Execute(Handler());
    } else {
        CloseLoadingPopup();
    }
    // Sent on both paths and without waiting for the reward claim, so the two requests may be
    // answered in either order.
    SendProfileRefresh();
}

void AccountLinker::SendProfileRefresh() {
    // No success callback is set, so this code does nothing with the profile itself and only logs
    // a failure.
    Request<ProfileResponse>::Builder(EndPoints::k_sync)
        .WithQuietRequest(true)
        .WithFailureCallback([](int32_t status, const std::string& message) {
            QZLogUtil::LogError(kSection,
                                "Error syncing user profile from server: " + std::to_string(status) + " : " + message);
        })
        .Build()
        ->Execute(Handler());
}

void AccountLinker::OnAssociateConflict(Provider provider, const std::shared_ptr<const AssociateResponse>& response,
                                        const std::string& token) {
    QZLogUtil::Log(kSection, std::string("Received associate conflict for provider ") + Name(provider) + ".");
    // This provider's conflict is settled without asking the player: the token from the conflict
    // is adopted and the game restarts. Other providers get a popup showing the conflicting
    // account.
    if (provider == Provider::k_eGooglePlayGameServices) {
        Save* save = m_services.save.current ? m_services.save.current() : nullptr;
        // Both ids are copied before AssociateWithToken changes the token, so AccountRecovered
        // reports the ids as they stood before the switch.
        const std::string localId = save != nullptr ? save->GetQuarnId() : std::string();
        const std::string userId = m_services.loginManager != nullptr ? m_services.loginManager->UserId() : std::string();
        // Different ids mean the player is moving to another account, so the link reward is no
        // longer claimed. The flag has to be cleared before AssociateWithToken, which notifies the
        // login manager.
        if (localId != userId) ShouldClaimSocialReward = false;
        AssociateWithToken(token, Provider::k_eGooglePlayGameServices);
        if (m_services.host != nullptr) {
            m_services.host->AccountRecovered(localId, userId);
            m_services.host->RestartGame();
        }
        return;
    }
    CloseLoadingPopup();
    SocialLoginPopupData data;
    data.State = SocialLoginPopupData::ELoginState::Conflict;
    data.ConflictAccessToken = token;
    // The profile is optional: without it the popup still opens with the token, and its account
    // details keep their initial values.
    if (response && response->newUser) {
        const QZUserAppProfile& user = *response->newUser;
        data.Info.socialName = user.socialName.value_or("");
        data.Info.softCurrency = user.softCurrency;
        data.Info.hardCurrency = user.hardCurrency;
        if (user.seriesFlags) {
            // The per-series counts are added into one total: entries 2, 0 and 5 raise it by 7.
            for (int32_t flags : *user.seriesFlags) data.Info.flags += flags;
        }
    }
    // Remembered because AssociateWithTokenCurrentConflict receives only a token. It is stored
    // before the popup opens, so an immediate answer already finds the right provider.
    m_currentConflictedProvider = provider;
    if (m_services.host != nullptr) m_services.host->OpenSocialLoginPopup(data);
}

void AccountLinker::OnAssociateFail(Provider, AssociationError error) {
    if (error == AssociationError::SameAccount) {
        CloseLoadingPopup();
    } else if (error == AssociationError::Unknown) {
        CloseLoadingPopup();
        const std::string text = m_services.host != nullptr ? m_services.host->ServerErrorText() : std::string();
        // std::any must be read back with the exact stored type, so the status is an explicit
        // int32_t and the endpoint text a std::string, not a char pointer. Listeners depend on
        // this order: status, message, endpoint.
        EventRouter::Global().RouteEvent(GameEventCode::Network_RequestFailed,
                                         std::vector<std::any>{int32_t{-1}, text, std::string(kAssociateEndpointText)});
    }
}

void AccountLinker::AssociateWithToken(const std::string& accessToken, Provider provider) {
    // The token is set before the login manager is told, so anything it does in response already
    // finds the new token. A missing backend or login manager skips only its own step.
    if (QuarnBackend* backend = Backend()) backend->SetToken(accessToken, true);
    if (m_services.loginManager != nullptr) m_services.loginManager->OnAssociateSuccess(provider);
}

void AccountLinker::AssociateWithTokenCurrentConflict(const std::string& dataConflictAccessToken) {
    AssociateWithToken(dataConflictAccessToken, m_currentConflictedProvider);
}

// Reports through onComplete: true once a token has been adopted, false for a failed request or a
// reply without a usable token. If the linker is destroyed first, onComplete is not called.
void AccountLinker::RecoverAccount(Provider provider, std::function<void(bool)> onComplete) {
    Payload body = Payload::object();
    // A provider without a token or type key is sent as empty text, so both keys are present in
    // the body in any case.
    body["socialAccessToken"] = Social().AccessToken(provider).value_or("");
    body["socialType"] = QuarnSocial::SocialTypeKey(provider).value_or("");
    std::weak_ptr<bool> alive = m_alive;
    // Both callbacks need the same function object, and moving it into one would leave the other
    // empty, so they share it.
    auto complete = std::make_shared<std::function<void(bool)>>(std::move(onComplete));
    Request<AccountRecoverResponse>::Builder(EndPoints::k_socialRecoverEndPoint)
        .WithPayload(std::move(body))
        .WithQuietRequest(true)
        .WithSuccessCallback([this, alive, provider, complete](const std::shared_ptr<AccountRecoverResponse>& reply) {
            if (alive.expired()) return;
            // A missing reply, a missing token and an empty token are treated alike, so an empty
            // token never replaces the current one.
            if (!reply || !reply->accessToken || reply->accessToken->empty()) {
                QZLogUtil::LogError(kSection, "Received empty access token from server.");
                if (*complete) (*complete)(false);
                return;
            }
            // A recovered account is not a new link, so the flag is cleared before
            // AssociateWithToken notifies the login manager; OnAssociateSuccess would otherwise
            // claim the reward if that event follows.
            ShouldClaimSocialReward = false;
            AssociateWithToken(*reply->accessToken, provider);
            if (*complete) (*complete)(true);
        })
        .WithFailureCallback([alive, complete](int32_t status, const std::string& message) {
            if (alive.expired()) return;
            QZLogUtil::LogError(kSection,
                                "Error recovering account from server: " + std::to_string(status) + " : " + message);
            if (*complete) (*complete)(false);
        })
        .Build()
        ->Execute(Handler());
}

}  // namespace pitlune
