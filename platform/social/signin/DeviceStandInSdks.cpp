/*
 * Refuses sign-ins and graph requests within the call itself, so a caller must have its own state
 * ready before asking. A sign-in is counted before it is answered, even without a callback; graph
 * requests are not counted.
 */
#include "platform/social/signin/DeviceStandInSdks.h"

namespace pitlune::QuarnSocial {

void StandInSocialNetworkSdk::LogInWithReadPermissions(const std::vector<std::string>&,
                                                       std::function<void(std::optional<std::string>)> done) {
    ++m_signInsAsked;
    if (done) done(std::string(k_noDialog));
}

void StandInSocialNetworkSdk::GraphRequest(const std::string&, const std::string&,
                                           std::function<void(std::optional<std::string>, std::string)> done) {
    if (done) done(std::string(k_noDialog), std::string());
}

void StandInGamesServicesSdk::Authenticate(bool, std::function<void(bool)> done) {
    ++m_signInsAsked;
    if (done) done(false);
}

}  // namespace pitlune::QuarnSocial
