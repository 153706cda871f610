#pragma once
// Links a social sign-in (the social network, games services, Apple) to the player's backend
// account from the user interface, and recovers an account from a social sign-in alone.
//
// StartAssociateWithUI shows the loading popup, signs in to the provider and has the login
// manager send the association. Then: a success claims the one-time social-login reward (the
// social network only, while ShouldClaimSocialReward holds) and always refreshes the profile;
// a games-services conflict adopts the other account's token and restarts the game; any other
// conflict opens the social-login popup for the player to choose; "Social mapping already
// exists" only closes the loading popup; any other failure closes it and routes the request
// failure the central error handling turns into the server error popup. A provider that turns
// out to be linked already closes the loading popup too, so it never stays on screen.
//
// The popups, the restart and the analytics report are reached through IAccountLinkerHost,
// which the composition root installs; the requests go through the process-wide request
// handler (the game) unless another is given.

#include "backend/request/Request.h"
#include "backend/rest/LoginManager.h"
#include "foundation/ICoroutineScheduler.h"
#include "wire/core/messages/ClaimMessages.h"
#include "wire/core/messages/LoginMessages.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/LiveryRecords.h"
#include "wire/core/messages/ObjectiveRecords.h"
#include "wire/core/messages/OfferRecords.h"
#include "wire/core/messages/RewardDataDTO.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

// What the social-login popup is opened with.
struct SocialLoginPopupData {
    enum class ELoginState : int32_t { Idle = 0, Success = 1, Conflict = 2 };
    struct UserInfo {
        std::string socialName;
        int64_t softCurrency = 0;
        int64_t hardCurrency = 0;
        int32_t flags = 0;
    };

    ELoginState State = ELoginState::Idle;
    std::vector<std::shared_ptr<RewardDataDTO>> Rewards;
    // The other account's access token, adopted if the player recovers it (never logged).
    std::string ConflictAccessToken;
    UserInfo Info;
};

// The user interface and game services the linker reaches (the composition root's adapter).
class IAccountLinkerHost {
public:
    virtual ~IAccountLinkerHost() = default;
    virtual void OpenLoadingPopup() = 0;
    virtual void CloseLoadingPopup() = 0;
    virtual void OpenSocialLoginPopup(const SocialLoginPopupData& data) = 0;
    // The first-run social-network sign-in overlay is open (or loading).
    virtual bool IsFirstRunSocialLoginOverlayOpen() const = 0;
    // The localised server-error text.
    virtual std::string ServerErrorText() const = 0;
    // The analytics report "Account.Recovered".
    virtual void AccountRecovered(const std::string& localQuarnId, const std::string& recoveredQuarnId) = 0;
    virtual void RestartGame() = 0;
};

class AccountLinker {
public:
    using Provider = QuarnSocial::ESocialProvider;
    using AssociationError = QuarnBackendTypes::AssociationError;

    static constexpr const char* kSection = "AccountLinker";
    static constexpr const char* kAssociateEndpointText = "Associate";
    static constexpr float kSignInDelaySeconds = 0.2f;

    // True when the process starts; cleared by a recovery and never set again in the process.
    static inline bool ShouldClaimSocialReward = true;

    struct Services {
        LoginManager* loginManager = nullptr;
        std::function<QuarnBackend*()> backend;
        QuarnSocial::SocialFacade* social = nullptr;  // default: SocialFacade::Get()
        IAccountLinkerHost* host = nullptr;
        IRequestHandler* requestHandler = nullptr;  // default: RequestHandlerWrapper::GlobalRequestHandler
        std::shared_ptr<ICoroutineScheduler> scheduler;  // default: the process-wide task runner
        SaveAccess save;                                 // default: SaveManager's current save
    };

    explicit AccountLinker(Services services);
    ~AccountLinker();
    AccountLinker(const AccountLinker&) = delete;
    AccountLinker& operator=(const AccountLinker&) = delete;

    void StartAssociateWithUI(Provider provider);
    void SetupLoginSuccessListener();
    void RecoverAccount(Provider provider, std::function<void(bool)> onComplete);
    void AssociateWithToken(const std::string& accessToken, Provider provider);
    void AssociateWithTokenCurrentConflict(const std::string& dataConflictAccessToken);

    Provider CurrentConflictedProvider() const { return m_currentConflictedProvider; }

private:
    static kiln::Task DelayedSignIn(std::weak_ptr<bool> alive, QuarnSocial::SocialFacade* social, Provider provider);

    void AttachSocialHandlers();
    void DetachSocialHandlers();
    void OnSocialLogInSuccess(Provider provider);
    void OnSocialLogInFail(Provider provider);
    void OnAssociateSuccess(Provider provider);
    void OnAssociateConflict(Provider provider, const std::shared_ptr<const AssociateResponse>& response,
                             const std::string& token);
    void OnAssociateFail(Provider provider, AssociationError error);
    void SendProfileRefresh();

    QuarnBackend* Backend() const;
    QuarnSocial::SocialFacade& Social() const;
    IRequestHandler* Handler() const;
    void CloseLoadingPopup();

    Services m_services;
    Provider m_currentConflictedProvider = Provider::k_eNone;
    std::optional<base::ScopedEventHandle> m_signInSuccessHandle;
    std::optional<base::ScopedEventHandle> m_signInFailHandle;
    std::vector<base::ScopedEventHandle> m_loginManagerHandles;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune
