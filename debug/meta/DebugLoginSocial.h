#pragma once
// The "Login/Social" page: the player's account id with a way to the backend's web portal, and
// for each social provider the platform offers, whether it is signed in and linked to the
// account, its social id, and its sign-in, link and sign-out. Two process-wide sets of fake
// provider flags, which the tester toggles here, live as long as the process (never saved).
// The page is told only whether a provider holds an access token; the token itself never
// reaches it.

#include "backend/rest/BackendTypes.h"
#include "debug/meta/panel/DebugSectionBehaviour.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pitlune {

struct DebugLoginSocialServices {
    using Provider = QuarnSocial::ESocialProvider;
    std::function<std::string()> quarnId;  // the current save's account id
    std::function<std::string()> host;     // the login manager's host
    std::function<void(const std::string& url)> openUrl;
    std::function<bool()> canUseAppleSignIn;
    std::function<bool(Provider)> isLoggedIn;
    std::function<bool(Provider)> isAssociated;
    std::function<std::optional<std::string>(Provider)> socialId;  // none: no current user
    std::function<bool(Provider)> holdsAccessToken;
    std::function<void(Provider)> logIn;      // not silent-only
    std::function<void(Provider)> associate;  // signs in first when needed, then links
    std::function<void(Provider)> logOut;
};

class DebugLoginSocial final : public DebugSectionBehaviour {
public:
    using Provider = QuarnSocial::ESocialProvider;
    static constexpr const char* k_maskedToken = "********";

    DebugLoginSocial(DebugGui& gui, DebugLoginSocialServices services);

    // Every bit of `provider` is in the fake set (so also for k_eNone).
    static bool IsFakeLoggedIn(Provider provider);
    static bool IsFakeAssociated(Provider provider);
    // Empties both sets (a test's fresh process).
    static void ResetFakes();

    const std::vector<std::pair<std::string, Provider>>& Providers() const { return m_providers; }

protected:
    void draw() override;

private:
    void DrawProvider(const std::string& name, Provider provider);

    DebugLoginSocialServices m_services;
    std::vector<std::pair<std::string, Provider>> m_providers;  // display name, in insertion order
};

}  // namespace pitlune
