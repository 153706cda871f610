/*
 * Builds the sign-in result texts by handing the provider's name and a fixed sentence to one
 * helper, so their layout is set in a single place.
 */
#include "platform/social/signin/SocialMessageCompiler.h"

namespace pitlune::QuarnSocial {
namespace {

// The text starts with a line break, which makes the empty first line, and has none at its end:
// provider X gives an empty line, "Provider: X", then the sentence.
std::string Compose(const std::string& provider, const char* sentence) { return "\nProvider: " + provider + "\n" + sentence; }

}  // namespace

std::string SocialMessageCompiler::LoginSuccess(const std::string& provider) {
    return Compose(provider, "User has successfully logged into the selected provider, please verify tokens found in the field shown are correct");
}

std::string SocialMessageCompiler::LogInFailure(const std::string& provider) {
    return Compose(provider,
                   "User has failed to log into the selected provider. Please verify that only an integrated provider has been selected and try again");
}

std::string SocialMessageCompiler::LogoutSuccess(const std::string& provider) {
    return Compose(provider, "User has successfully logged out, please verify social token in the list is no longer visible");
}

std::string SocialMessageCompiler::NotImplementedProvider(const std::string& provider) {
    return Compose(provider, "Provider does not exist or has not been implemented");
}

}  // namespace pitlune::QuarnSocial
