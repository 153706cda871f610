#pragma once
// The result texts of the platform test application's sign-in screen: each names the provider
// on its own line after an empty one, then says what the tester should check.

#include <string>

namespace pitlune::QuarnSocial {

struct SocialMessageCompiler {
    static std::string LoginSuccess(const std::string& provider);
    static std::string LogInFailure(const std::string& provider);
    static std::string LogoutSuccess(const std::string& provider);
    static std::string NotImplementedProvider(const std::string& provider);
};

}  // namespace pitlune::QuarnSocial
