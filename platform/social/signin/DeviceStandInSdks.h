#pragma once
// The sign-in SDK layers of a device that has neither the social network's SDK nor the games
// services' one (this machine): the program composes the social facade over them when it is
// given no SDK, as the marketing bridge goes over its recording stand-in.
//
// Both answer as a signed-out device: no token, no kept sign-in; the social network's sign-in
// dialog cannot open and answers with an error, every graph request fails, and the games
// services refuse the authentication (the player sees a refused sign-in). Each keeps the
// count of sign-ins asked, for the program's wiring report.

#include "platform/social/signin/GamesServicesSignIn.h"
#include "platform/social/signin/SocialNetworkSignIn.h"

#include <cstddef>
#include <string>

namespace pitlune::QuarnSocial {

class StandInSocialNetworkSdk final : public ISocialNetworkSdk {
public:
    static constexpr const char* k_noDialog = "no social-network SDK on this device";

    bool IsLoggedIn() const override { return false; }
    std::optional<std::string> AccessToken() const override { return std::nullopt; }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(std::optional<std::string> error)> done) override;
    void LogOut() override {}
    void GraphRequest(const std::string& method, const std::string& pathAndQuery,
                      std::function<void(std::optional<std::string> error, std::string raw)> done) override;

    size_t SignInsAsked() const { return m_signInsAsked; }

private:
    size_t m_signInsAsked = 0;
};

class StandInGamesServicesSdk final : public IGamesServicesSdk {
public:
    bool IsAuthenticated() const override { return false; }
    void Authenticate(bool silentOnly, std::function<void(bool authenticated)> done) override;
    void SignOut() override {}
    std::string PlayerId() const override { return {}; }
    std::string PlayerName() const override { return {}; }
    std::string ServerAuthCode() const override { return {}; }

    size_t SignInsAsked() const { return m_signInsAsked; }

private:
    size_t m_signInsAsked = 0;
};

}  // namespace pitlune::QuarnSocial
