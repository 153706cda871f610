#pragma once
// The social-login popup's behaviour in its three states: the invitation to link the social
// network (Idle), the link's reward crate (Success) and a conflict with another game account
// (Conflict), which the player resolves by recovering that account or by keeping the current
// one. The conflict's access token lives only in the popup's data: it is handed to the account
// linker on recovery and never shown or logged.

#include "backend/rest/AccountLinker.h"
#include "foundation/ICoroutineScheduler.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pitlune {

class SocialLoginPopup {
public:
    static constexpr const char* k_logSectionName = "UISocialLoginPopup";
    static constexpr float kRecoverDelaySeconds = 0.6f;
    using State = SocialLoginPopupData::ELoginState;
    using UserInfo = SocialLoginPopupData::UserInfo;

    struct Services {
        // The popup animator's triggers: "Login", "Success", "Conflict".
        std::function<void(const std::string& trigger)> FireTrigger;
        // Draws a summary (name, flags, coins, cash) with the signed-in social user's picture.
        std::function<void(const UserInfo&)> ShowSummary;
        // The player's own: the profile's user name, the session's total flags, coins and cash.
        std::function<UserInfo()> OwnSummary;
        // The account linker's linking flow for the social network; the popup stays open.
        std::function<void()> StartSocialNetworkLink;
        std::function<void()> ClosePopup;
        // Opens the link reward's crate (the popup's rewards, change context "SocialAssociate").
        std::function<void(const std::vector<std::shared_ptr<RewardDataDTO>>&)> OpenLoginCrate;
        std::function<void()> OpenLoadingPopup;
        // The local player's id from the save and the login manager's user id.
        std::function<std::string()> LocalPlayerId;
        std::function<std::string()> LoginUserId;
        // AccountLinker::AssociateWithTokenCurrentConflict.
        std::function<void(const std::string& conflictAccessToken)> TakeOverConflictedAccount;
        std::function<void(const std::string& localId, const std::string& recoveredId)> AccountRecovered;
        // The game's local data cleared without a forced restart, then the session restarted.
        std::function<void()> ClearData;
        std::function<void()> Restart;
        // Runs the recovery's delay on the frame clock (default: the process-wide task runner).
        std::shared_ptr<ICoroutineScheduler> scheduler;
    };

    explicit SocialLoginPopup(Services services);
    ~SocialLoginPopup();
    SocialLoginPopup(const SocialLoginPopup&) = delete;
    SocialLoginPopup& operator=(const SocialLoginPopup&) = delete;

    void OnDataReceived(SocialLoginPopupData data);
    // False in Success (the crate must be collected): the popup stays; true closes it as usual.
    bool OnBackButton();
    void ConnectToFacebook();
    void CollectLoginCrate();
    void ConflictResolveCancelLogin();
    void ConflictResolveRecover();

    State CurrentState() const { return m_data.State; }
    bool RecoveryPending() const { return m_recovering; }

private:
    static kiln::Task RecoverAfterDelay(std::weak_ptr<bool> alive, SocialLoginPopup* popup);
    void Recover();

    Services m_services;
    SocialLoginPopupData m_data;
    bool m_recovering = false;
    std::optional<kiln::Coroutine> m_recovery;
    // The delayed recovery checks this: a popup destroyed meanwhile recovers nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune
