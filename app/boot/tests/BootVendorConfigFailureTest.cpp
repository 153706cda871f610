// The boot with the engine vendor's remote configuration when its fetch never succeeds: the
// boot waits on the fetch (step 9), so a failed or silent service must still end it, and the
// game reaches its first screen without the vendor's data.

#include "app/boot/tests/BootTestKit.h"

#include "platform/data/DataManagers.h"
#include "platform/data/KilnRemoteConfig.h"

namespace pitlune::boottest {
namespace {

// The vendor's services, failing at one step or never answering from it.
class FailingKilnServices final : public IKilnServices {
public:
    enum class Step { Initialize, SignIn, Request, Silent };
    explicit FailingKilnServices(Step failing) : m_failing(failing) {}

    void Initialize(Done done) override { Answer(Step::Initialize, done); }
    bool IsSignedIn() const override { return false; }
    void SignInAnonymously(Done done) override { Answer(Step::SignIn, done); }
    void SetCustomUserId(const std::string&) override {}
    void SetEnvironmentId(const std::string&) override {}
    void FetchConfigs(const std::map<std::string, int32_t>&, Done requested) override {
        ++requests;
        Answer(Step::Request, requested);
    }
    std::string AppConfigJson() const override { return R"({"never":"read"})"; }

    int requests = 0;
    std::vector<Done> unanswered;  // kept so a silent service's completions never run

private:
    void Answer(Step step, Done& done) {
        if (m_failing == Step::Silent && step == Step::Request) {
            unanswered.push_back(std::move(done));
        } else if (step == m_failing) {
            done("service unavailable (503)");
        } else {
            done("");
        }
    }
    Step m_failing;
};

TEST(BootVendorConfigFailure, AFailedOrSilentFetchEndsCompleteAndTheBootReachesHome) {
    using Step = FailingKilnServices::Step;
    struct Case {
        const char* what;
        Step failing;
        const char* logged;
    };
    const Case cases[] = {
        {"the services fail to start", Step::Initialize, "initializing the services failed: service unavailable (503)"},
        {"the anonymous sign-in fails", Step::SignIn, "signing in failed: service unavailable (503)"},
        {"the configs request fails", Step::Request, "requesting the configs failed: service unavailable (503)"},
        {"the services never answer", Step::Silent, "the services gave no answer within"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BootWorld w;
        w.content->cached = true;
        auto services = std::make_shared<FailingKilnServices>(c.failing);
        KilnRemoteConfigSettings settings;
        settings.silenceLimitSeconds = 5.0;  // on the engine's (virtual) clock, well inside the boot step's limit
        auto remoteConfig = std::make_shared<RemoteConfigManager>(std::make_shared<KilnRemoteConfig>(services, settings));
        Game::Setup().factories.Register<34>([remoteConfig](GameBuildContext&) { return remoteConfig; });
        w.Wake();
        ASSERT_TRUE(w.RunUntilStep(15, BootStepPhase::Start));
        if (Save* save = SaveManager::Current()) save->m_termsAndConditionsAcceptedForVersion = Save::k_currentTermsVersion;
        ASSERT_TRUE(w.RunUntilLoaded());
        EXPECT_TRUE(w.Has(9, BootStepPhase::End));
        EXPECT_FALSE(w.Has(9, BootStepPhase::Fail));
        EXPECT_TRUE(remoteConfig->IsFetchComplete());
        EXPECT_FALSE(remoteConfig->FetchedData().IsValid()) << "no data was ever fetched";
        EXPECT_EQ(services->requests, c.failing == Step::Request || c.failing == Step::Silent ? 1 : 0);
        EXPECT_TRUE(w.Logged(c.logged));
        ASSERT_FALSE(w.Stack().empty());
        EXPECT_EQ(w.Stack().front(), "HomeScreen");
    }
}

}  // namespace
}  // namespace pitlune::boottest
