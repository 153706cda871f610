/*
 * Drives the social-network sign-in with a scripted SDK in place of the real one. A sign-in runs
 * in two stages, the SDK's dialog and then a profile request over the graph, and only a usable
 * profile makes the provider signed in. The SDK double answers the dialog at once but holds the
 * profile reply until Reply is called, so a test can act between the two stages. Answers, log
 * lines and sign-outs are gathered in the fixture.
 */
#include "platform/social/signin/SocialNetworkSignIn.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pitlune::QuarnSocial {
namespace {

// Long and distinct enough to be searched for in every log line.
constexpr const char* k_token = "EAAB-issued-token-7";

// The SDK as a test scripts it: its sign-in answer, and graph replies held until Reply.
class ScriptedNetworkSdk final : public ISocialNetworkSdk {
public:
    bool IsLoggedIn() const override { return loggedIn; }
    std::optional<std::string> AccessToken() const override { return loggedIn ? std::optional<std::string>(k_token) : std::nullopt; }
    void LogInWithReadPermissions(const std::vector<std::string>&, std::function<void(std::optional<std::string>)> done) override {
        ++signIns;
        // An error leaves loggedIn as it was, so a refused dialog never yields a token.
        if (!signInError) loggedIn = true;
        done(signInError);
    }
    void LogOut() override { loggedIn = false; }
    void GraphRequest(const std::string&, const std::string& path,
                      std::function<void(std::optional<std::string>, std::string)> done) override {
        paths.push_back(path);
        pending = std::move(done);
    }
    void Reply(std::optional<std::string> error, std::string raw) {
        // The callback is taken out before it runs, so a request started from inside it is not
        // overwritten. A moved-from std::function has no defined content, hence the explicit null
        // that lets tests ask whether a request is pending.
        auto done = std::move(pending);
        pending = nullptr;
        done(std::move(error), std::move(raw));
    }

    bool loggedIn = false;
    std::optional<std::string> signInError;
    int signIns = 0;
    std::vector<std::string> paths;
    std::function<void(std::optional<std::string>, std::string)> pending;
};

// Three friends, of whom only Bo has installed set to true: Cy lacks the field and Di has it as
// false.
const char* k_profile = R"({"id":"10","name":"Ana","friends":{"data":[
    {"id":"11","name":"Bo","installed":true},{"id":"12","name":"Cy"},{"id":"13","name":"Di","installed":false}]}})";

class SignInTest : public ::testing::Test {
protected:
    SignInTest() {
        provider.log = provider.logError = [this](const std::string& line) {
            lines.push_back(line);
            // Runs for each line logged in any test here, so an unmasked token fails the test that
            // logged it.
            EXPECT_EQ(line.find(k_token), std::string::npos) << line;
        };
        provider.onSignedOut = [this] { ++signedOut; };
    }
    std::function<void(bool)> Record() {
        return [this](bool ok) { answers.push_back(ok); };
    }
    std::shared_ptr<ScriptedNetworkSdk> sdk = std::make_shared<ScriptedNetworkSdk>();
    SocialNetworkSignIn provider{sdk};
    std::vector<bool> answers;
    std::vector<std::string> lines;
    int signedOut = 0;
};

TEST_F(SignInTest, AKeptSignInAppliesTheProfileAndCallsDuringTheRequestShareItsAnswer) {
    sdk->loggedIn = true;  // kept from an earlier run
    // Both calls arrive while the single profile request is open; the one reply then answers both.
    provider.LogIn(true, Record());
    provider.LogIn(false, Record());
    EXPECT_FALSE(provider.IsLoggedIn()) << "no profile yet";
    EXPECT_EQ(sdk->paths.size(), 1u) << "one profile request";
    EXPECT_EQ(sdk->signIns, 0);
    // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
    // rest of the field list open.
    EXPECT_EQ(sdk->paths[0].rfind("me?fields=id,name,gender,locale,picture.width(128).height(128),friends.fields(", 0), 0u);
    sdk->Reply(std::nullopt, k_profile);
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_TRUE(provider.IsLoggedIn());
    EXPECT_EQ(provider.SocialId(), "10");
    EXPECT_EQ(provider.AccessToken(), k_token);
    ASSERT_TRUE(provider.Friends());
    // Only the friends who have the game are kept.
    ASSERT_EQ(provider.Friends()->size(), 1u);
    EXPECT_EQ(provider.Friends()->front().Id, "11");
    provider.LogIn(false, Record());
    EXPECT_EQ(answers.size(), 3u);
    EXPECT_TRUE(answers.back()) << "signed in already: at once";
}

TEST_F(SignInTest, EveryFailedSignInAnswersOnceAndABadProfileSignsOut) {
    struct Case {
        const char* what;
        std::optional<std::string> signInError;
        std::optional<std::string> graphError;
        std::string raw;
        bool signsOut;
    };
    // The error text of the second row contains the token on purpose, to prove it is masked before
    // it is logged. A refused dialog leaves no session to end; the other failures come after the
    // SDK has signed in and so must sign out again.
    const Case cases[] = {
        {"sdk error", std::string("denied"), {}, "", false},
        {"profile error", {}, std::string("HTTP 500 access_token=EAAB-issued-token-7"), "", true},
        {"empty profile", {}, {}, "", true},
        {"not an object", {}, {}, R"(["id","10"])", true},
        {"object without id", {}, {}, R"({"name":"Ana"})", true},
    };
    // All cases share one provider, so each failure also has to leave it ready for the next
    // sign-in.
    for (const Case& c : cases) {
        answers.clear();
        signedOut = 0;
        sdk->signInError = c.signInError;
        provider.LogIn(false, Record());
        // After a refused dialog no profile is requested and there is nothing to reply to.
        if (sdk->pending) sdk->Reply(c.graphError, c.raw);
        EXPECT_EQ(answers, std::vector<bool>{false}) << c.what;
        EXPECT_EQ(signedOut, c.signsOut ? 1 : 0) << c.what;
        EXPECT_FALSE(provider.IsLoggedIn()) << c.what;
        EXPECT_FALSE(sdk->loggedIn && c.signsOut) << c.what;
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(), "QuarnSocial[Facebook]: ERROR receiving user me data: HTTP 500 access_token=***"),
              lines.end());
}

TEST_F(SignInTest, AnInactiveProviderFailsAtOnceAndASignOutEndsAWaitingCall) {
    // The second constructor argument turns the provider off.
    SocialNetworkSignIn inactive(sdk, false);
    bool answer = true;
    inactive.LogIn(false, [&](bool ok) { answer = ok; });
    EXPECT_FALSE(answer);

    // The dialog is granted at once, so the call now waits for the profile. Signing out answers it
    // with false, and the late reply must neither sign in nor answer a second time.
    provider.LogIn(false, Record());
    provider.LogOut();
    EXPECT_EQ(answers, std::vector<bool>{false});
    ASSERT_TRUE(sdk->pending);
    sdk->Reply(std::nullopt, k_profile);  // the old session's reply is dropped
    EXPECT_FALSE(provider.IsLoggedIn());
    EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
}  // namespace pitlune::QuarnSocial
