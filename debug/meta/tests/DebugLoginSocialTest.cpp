// The social sign-in page pressed through the panel over recording services: its provider
// blocks on each platform, the lines a signed-in provider adds, the calls of each button, the
// portal's address, and the process-wide fake flags.

#include "debug/meta/DebugLoginSocial.h"
#include "debug/meta/panel/testing/PanelPresser.h"

#include <gtest/gtest.h>

#include <set>

namespace pitlune {
namespace {

using testing::PanelPresser;
using Provider = QuarnSocial::ESocialProvider;

const std::string kCheck = "\xE2\x9C\x93";

class LoginSocialPageTest : public ::testing::Test {
protected:
    void SetUp() override { DebugLoginSocial::ResetFakes(); }
    void TearDown() override { DebugLoginSocial::ResetFakes(); }

    void Make(bool apple) {
        section.reset();
        rig = std::make_unique<PanelPresser>(1024, 2048);
        DebugLoginSocialServices s;
        s.quarnId = [] { return std::string("5f184dae-5e01-47df-b4a8-2eb4997953b4"); };
        s.host = [] { return std::string("https://backend.test/"); };
        s.openUrl = [this](const std::string& url) { urls.push_back(url); };
        s.canUseAppleSignIn = [apple] { return apple; };
        s.isLoggedIn = [this](Provider p) { return loggedIn.contains(p); };
        s.isAssociated = [this](Provider p) { return associated.contains(p); };
        s.socialId = [](Provider) { return std::optional<std::string>("social-7"); };
        s.holdsAccessToken = [this](Provider p) { return tokens.contains(p); };
        s.logIn = [this](Provider p) { calls.push_back("login " + std::to_string(static_cast<int>(p))); };
        s.associate = [this](Provider p) { calls.push_back("associate " + std::to_string(static_cast<int>(p))); };
        s.logOut = [this](Provider p) { calls.push_back("logout " + std::to_string(static_cast<int>(p))); };
        section = std::make_unique<DebugLoginSocial>(rig->gui, s);
        section->Start();
        ASSERT_TRUE(rig->Press("Open Debug"));
        ASSERT_TRUE(rig->Press("Login/Social"));
        rig->Pass();
    }

    std::unique_ptr<PanelPresser> rig;
    std::set<Provider> loggedIn, associated, tokens;
    std::vector<std::string> urls, calls;
    std::unique_ptr<DebugLoginSocial> section;  // made after the rig's panel, gone before it
};

TEST_F(LoginSocialPageTest, TheBlocksAreTheProvidersOfThePlatformInOrder) {
    for (const bool apple : {false, true}) {
        SCOPED_TRACE(apple ? "with Apple sign-in" : "without Apple sign-in");
        Make(apple);
        std::vector<std::string> names;
        for (const auto& [name, provider] : section->Providers()) names.push_back(name);
        EXPECT_EQ(names, apple ? (std::vector<std::string>{"Facebook", "Apple", "Google Play"})
                               : (std::vector<std::string>{"Facebook", "Google Play"}));
        EXPECT_EQ(rig->gui.Find("Apple") != nullptr, apple);
        EXPECT_NE(rig->gui.Find("Google Play"), nullptr);
    }
}

TEST_F(LoginSocialPageTest, ASignedInProviderShowsItsIdAndAMaskedTokenAndTheOthersOnlyTheirStatus) {
    loggedIn = {Provider::k_eGooglePlayGameServices};
    associated = {Provider::k_eGooglePlayGameServices};
    tokens = {Provider::k_eGooglePlayGameServices};
    Make(false);
    EXPECT_NE(rig->gui.Find("Logged In: x\nAssociated: x"), nullptr) << "Facebook";
    EXPECT_NE(rig->gui.Find("Logged In: " + kCheck + "\nAssociated: " + kCheck), nullptr) << "Google Play";
    // One signed-in block: one id row and one token line, masked.
    EXPECT_NE(rig->gui.Find("Social ID: "), nullptr);
    EXPECT_EQ(rig->gui.Find("Social ID: ", 1), nullptr);
    EXPECT_NE(rig->gui.Find(std::string("Token: ") + DebugLoginSocial::k_maskedToken), nullptr);
    tokens.clear();
    rig->Pass();
    EXPECT_NE(rig->gui.Find("Token: null"), nullptr);
}

TEST_F(LoginSocialPageTest, EachBlocksButtonsActOnItsProviderAndThePortalButtonOpensThePlayersPage) {
    Make(false);
    ASSERT_TRUE(rig->Press("Login", 0));
    ASSERT_TRUE(rig->Press("Associate", 1));
    ASSERT_TRUE(rig->Press("Logout", 1));
    EXPECT_EQ(calls, (std::vector<std::string>{"login 2", "associate 32", "logout 32"}));
    ASSERT_TRUE(rig->Press("View Player in Portal"));
    EXPECT_EQ(urls, (std::vector<std::string>{"https://backend.test/portal/user/quarnId/5f184dae-5e01-47df-b4a8-2eb4997953b4"}));
    EXPECT_TRUE(rig->panel->IsVisible()) << "no button closes the panel";
}

TEST_F(LoginSocialPageTest, TheFakeFlagsAreEachProvidersOwnAndOutliveThePage) {
    Make(false);
    EXPECT_EQ(rig->gui.Find("Fake Login: x", 1), nullptr) << "the fake login is the Facebook block's only";
    ASSERT_TRUE(rig->Press("Fake Associated: x", 1));  // Google Play's
    rig->Pass();
    EXPECT_TRUE(DebugLoginSocial::IsFakeAssociated(Provider::k_eGooglePlayGameServices));
    EXPECT_FALSE(DebugLoginSocial::IsFakeAssociated(Provider::k_eFacebook));
    EXPECT_NE(rig->gui.Find("Fake Associated: x"), nullptr);
    EXPECT_NE(rig->gui.Find("Fake Associated: " + kCheck), nullptr);
    ASSERT_TRUE(rig->Press("Fake Login: x"));
    EXPECT_TRUE(DebugLoginSocial::IsFakeLoggedIn(Provider::k_eFacebook));
    EXPECT_TRUE(DebugLoginSocial::IsFakeLoggedIn(Provider::k_eNone)) << "every bit of no provider is held";
    section.reset();
    EXPECT_TRUE(DebugLoginSocial::IsFakeAssociated(Provider::k_eGooglePlayGameServices)) << "the sets belong to the process";
}

}  // namespace
}  // namespace pitlune
