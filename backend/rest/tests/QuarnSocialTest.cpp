// The social facade: every sign-in gets one answer, on the main thread, and answers meant for
// a session that was reset never arrive.

#include "backend/rest/QuarnSocial.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace pitlune::QuarnSocial {
namespace {

// A provider whose SDK answers on a thread of its own, when the test lets it.
class ThreadedProvider final : public ISocialProvider {
public:
    explicit ThreadedProvider(ESocialProvider provider) : m_provider(provider) {}
    ESocialProvider Provider() const override { return m_provider; }
    bool IsActive() const override { return active; }
    bool IsLoggedIn() const override { return signedIn; }
    void LogIn(bool, Completion done) override { pending = std::move(done); }
    void LogOut() override { signedIn = false; }
    std::optional<std::string> AccessToken() const override { return std::string("t"); }
    std::optional<std::string> SocialId() const override { return std::string("id"); }

    void AnswerFromAnotherThread(bool outcome) {
        std::thread([this, outcome] { pending(outcome); }).join();
    }

    bool active = true;
    bool signedIn = false;
    Completion pending;

private:
    ESocialProvider m_provider;
};

struct Recorder {
    explicit Recorder(SocialFacade& facade)
        : a(facade.NetworkLogInSuccess.Subscribe([this](ESocialProvider p) { log.push_back({p, "success"}); })),
          b(facade.NetworkLogInFail.Subscribe([this](ESocialProvider p) { log.push_back({p, "fail"}); })),
          c(facade.NetworkLogOut.Subscribe([this](ESocialProvider p) { log.push_back({p, "out"}); })) {}
    std::vector<std::pair<ESocialProvider, std::string>> log;
    base::ScopedEventHandle a, b, c;
};

TEST(QuarnSocialTest, MissingInactiveAndSignedInProvidersAnswerAtOnce) {
    SocialFacade facade;
    auto games = std::make_shared<ThreadedProvider>(ESocialProvider::k_eGooglePlayGameServices);
    auto network = std::make_shared<ThreadedProvider>(ESocialProvider::k_eFacebook);
    facade.AddProvider(games);
    facade.AddProvider(network);
    Recorder recorder(facade);

    facade.LogIn(ESocialProvider::k_eApple, false);
    network->active = false;
    facade.LogIn(ESocialProvider::k_eFacebook, false);
    games->signedIn = true;
    facade.LogIn(ESocialProvider::k_eGooglePlayGameServices, true);
    using P = ESocialProvider;
    EXPECT_EQ(recorder.log, (std::vector<std::pair<P, std::string>>{
                                {P::k_eApple, "fail"}, {P::k_eFacebook, "fail"}, {P::k_eGooglePlayGameServices, "success"}}));
    EXPECT_FALSE(games->pending);
    EXPECT_FALSE(facade.IsLoggedIn(P::k_eFacebook));  // inactive
    EXPECT_EQ(facade.AccessToken(P::k_eFacebook), std::nullopt);
    EXPECT_EQ(facade.User().SocialId(P::k_eGooglePlayGameServices), "id");
    facade.LogOut(P::k_eGooglePlayGameServices);
    EXPECT_FALSE(facade.IsLoggedIn(P::k_eGooglePlayGameServices));
    EXPECT_EQ(recorder.log.back(), (std::pair<P, std::string>{P::k_eGooglePlayGameServices, "out"}));
    EXPECT_STREQ(ProviderName(P::k_eAll), "k_eAll");
    EXPECT_EQ(SocialTypeKey(P::k_eTwitter), std::nullopt);
}

TEST(QuarnSocialTest, AnAnswerFromAnotherThreadIsPostedToTheMainThreadAndDroppedAfterAReset) {
    SocialFacade facade;
    std::vector<std::function<void()>> posted;
    facade.SetMainThreadPoster([&](std::function<void()> action) {
        posted.push_back(std::move(action));
        return true;
    });
    auto network = std::make_shared<ThreadedProvider>(ESocialProvider::k_eFacebook);
    facade.AddProvider(network);
    {
        Recorder recorder(facade);
        facade.LogIn(ESocialProvider::k_eFacebook, false);
        network->AnswerFromAnotherThread(true);
        EXPECT_TRUE(recorder.log.empty());
        ASSERT_EQ(posted.size(), 1u);
        posted[0]();
        EXPECT_EQ(recorder.log.size(), 1u);
    }
    facade.LogIn(ESocialProvider::k_eFacebook, false);
    facade.Reset();
    facade.AddProvider(network);
    Recorder after(facade);
    network->AnswerFromAnotherThread(true);
    ASSERT_EQ(posted.size(), 2u);
    posted[1]();
    EXPECT_TRUE(after.log.empty());
}

}  // namespace
}  // namespace pitlune::QuarnSocial
