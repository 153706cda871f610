// The opt-in popup's submission over the platform's HTTPS transport against the newsletter
// fixture: what the service receives per host type, its answers, a held reply at the limit.

#include "features/home/deeplinks/OptInRest.h"

#include "app/content/RestService.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "testing/content/ContentFixture.h"
#include "testing/marketing/NewsletterFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace pitlune::optin {
namespace {

// The POST runs as a coroutine, which needs a component to run on; this one adds nothing else.
class Host : public kiln::Component {};

// Joins a real popup, the real transport and a local TLS service, while the engine's clock
// advances frame by frame under the test's control.
struct OptInOverTls : ::testing::Test {
    // Password and key per environment. Make hands the popup the same pairs, so a change here must
    // be repeated there.
    pitlune::testing::NewsletterFixture service{{{"dev", {"devpw", "devkey"}},
                                                 {"test", {"testpw", "testkey"}},
                                                 {"prod", {"prodpw", "prodkey"}}}};
    kiln::HeadlessHost host;
    Host* caller = nullptr;
    std::vector<OptInSave> saves;
    std::vector<std::string> errors;

    OptInOverTls() {
        kiln::Engine::SetCurrent(&host.GetEngine());
        caller = &host.GetEngine().CreateGameObject("OptIn").AddComponent<Host>();
        // Built with the fixture's CA file, so that the TLS connection to the local service can be
        // verified.
        RestService::SetTransport(std::make_shared<platform::HttpTransport>(platform::HttpTransportSettings{service.CaFile()}));
    }
    // Both settings are static and would outlast the test. The body runs before the members are
    // destroyed, so the engine is unset while host still exists.
    ~OptInOverTls() override {
        RestService::SetTransport(nullptr);
        kiln::Engine::SetCurrent(nullptr);
    }
    // Another prodKey lets a test send credentials the service doesn't know. The marketing and
    // loading-popup callbacks stay empty, so the popup has to work without them.
    std::unique_ptr<OptInPopup> Make(HostType hostType, std::string prodKey = "prodkey") {
        OptInServices s;
        s.hostType = hostType;
        s.settings = {{service.SubmissionUrl("dev"), "devpw", "devkey"},
                      {service.SubmissionUrl("test"), "testpw", "testkey"},
                      {service.SubmissionUrl("prod"), "prodpw", std::move(prodKey)}};
        s.serverTime = [] { return int64_t{1767139200}; };
        // The popup's 10 s limit is therefore measured in simulated frames, not in the time the
        // test takes.
        s.realTime = [this] { return host.GetEngine().GetTime().GetRealtimeSinceStartupAsDouble(); };
        // Both functions must come from this one call: they share the flag through which cancel
        // reaches the running POST.
        const OptInTransport transport = MakeOptInTransport([this] { return static_cast<kiln::Component*>(caller); });
        s.post = transport.post;
        s.cancel = transport.cancel;
        s.writeSave = [this](const OptInSave& save) { saves.push_back(save); };
        s.logError = [this](const std::string& e) { errors.push_back(e); };
        auto popup = std::make_unique<OptInPopup>(std::move(s), OptInSave{});
        popup->Fields() = {"Ann", "Lee", "ann@lee.io", "France", "Blue Team"};
        popup->OnAgreeToQZTerms();
        return popup;
    }
    // Frames at 30 Hz of virtual time until the submission ends; the virtual seconds it took.
    double RunUntilDone(OptInPopup& popup) {
        const double start = host.GetEngine().GetTime().GetRealtimeSinceStartupAsDouble();
        // A second bound, in case neither an answer nor the popup's limit ends the submission.
        for (pitlune::testing::WallBound more; more() && popup.IsSubmitting();) {
            host.RunFrames(1, 30.0);
            popup.Update();
            // Gives the local service real time to answer between frames. Ten virtual seconds are
            // 300 frames, so a held reply costs about 0.3 s of sleep.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return host.GetEngine().GetTime().GetRealtimeSinceStartupAsDouble() - start;
    }
};

TEST_F(OptInOverTls, EachHostTypeReachesItsEnvironmentWithItsCredentials) {
    struct Case { HostType hostType; const char* path; };
    for (const Case c : {Case{HostType::Dev, "dev/submissions"}, Case{HostType::Test2, "test/submissions"},
                         Case{HostType::Prod, "prod/submissions"}}) {
        saves.clear();
        auto popup = Make(c.hostType);
        popup->Submit();
        popup->Submit();  // a double press sends once
        RunUntilDone(*popup);
        EXPECT_TRUE(popup->ShowsSuccess()) << c.path;
        EXPECT_EQ(saves, (std::vector<OptInSave>{{true, 1}})) << c.path;
        const auto posts = service.Server().RequestsTo(c.path);
        // Has to stop on failure, since posts[0] is read next.
        ASSERT_EQ(posts.size(), 1u) << c.path;
        EXPECT_EQ(posts[0].body, SubmissionJson(popup->Fields(), 1767139200));
    }
    // A host type without a service sends nothing at all.
    const size_t before = service.Server().Requests().size();
    auto local = Make(HostType::Local);
    local->Submit();
    // No frame has run since Submit, so the failure is reported inside that call.
    EXPECT_EQ(local->ErrorKey(), "OPTIN_FAIL");
    EXPECT_EQ(service.Server().Requests().size(), before);
}

TEST_F(OptInOverTls, RefusalsAndAHeldReplyFailAndAreNotSavedAsSubmitted) {
    const std::string path = "prod/submissions";
    // Two scripted replies, one for each pass of the loop below. The wrong-key submission after it
    // has none, so its refusal comes from the service's own check.
    service.Server().Script(path, pitlune::testing::Replying(400, "{}"));
    service.Server().Script(path, pitlune::testing::Replying(503, "{}"));
    for (int i = 0; i < 2; ++i) {
        auto popup = Make(HostType::Prod);
        popup->Submit();
        RunUntilDone(*popup);
        EXPECT_EQ(popup->ErrorKey(), "OPTIN_FAIL");
    }
    auto wrongKey = Make(HostType::Prod, "not-the-key");
    wrongKey->Submit();
    RunUntilDone(*wrongKey);
    EXPECT_EQ(wrongKey->ErrorKey(), "OPTIN_FAIL");
    EXPECT_TRUE(saves.empty());
    // Logged errors must not leak the password of the environment in use.
    for (const auto& e : errors) EXPECT_EQ(e.find("prodpw"), std::string::npos) << e;

    pitlune::testing::ScriptedReply held;
    // The reply is kept back, which leaves the popup's own time limit to end the wait.
    held.hold = true;
    service.Server().Script(path, held);
    auto popup = Make(HostType::Prod);
    popup->Submit();
    const double waited = RunUntilDone(*popup);
    EXPECT_EQ(popup->ErrorKey(), "OPTIN_FAIL");
    EXPECT_GE(waited, OptInPopup::k_requestLimitSeconds);
    // The slack of 0.5 s is 15 frames at 30 Hz.
    EXPECT_LT(waited, OptInPopup::k_requestLimitSeconds + 0.5);
    service.Server().ReleaseHeld();
    popup->Close();
    // saves was not cleared in this test, so a single entry also proves that none of the four
    // failures wrote one.
    EXPECT_EQ(saves, (std::vector<OptInSave>{{true, 2}}));
}

}  // namespace
}  // namespace pitlune::optin
