// A paid purchase survives the client being killed at any step between the platform's order
// and its confirmation. A child process (this test binary started again, running only the
// child's test) makes the purchase against the fixture backend, which lives in this process,
// and is killed with SIGKILL at one step; a new start of the client on the same journal and
// platform files then grants, confirms and credits the purchase exactly once.

#include "features/store/tests/PurchaseTestKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace pitlune::testing {
namespace {

enum class KillAt {
    Journalled,   // the purchase is journalled, its grant not yet sent
    Applied,      // the server has granted it, the reply not yet taken
    Granted,      // the grant is journalled, the order not yet confirmed
    Confirmed,    // the platform has confirmed the order, the journal not yet told
};

int64_t SampleHardCurrency() {
    const auto user = nlohmann::json::parse(
        FixtureBackend::TopLevelText(FixtureBackend::SampleReply("sync_heavy_player.json"), "user").value_or("{}"));
    return user.value("hardCurrency", int64_t{0});
}

[[noreturn]] void Die() {
    ::raise(SIGKILL);
    ::_exit(2);
}

const char* kChildStep = "PITLUNE_STORE_CRASH_STEP";
const char* kChildUrl = "PITLUNE_STORE_CRASH_URL";
const char* kChildCa = "PITLUNE_STORE_CRASH_CA";
const char* kChildFolder = "PITLUNE_STORE_CRASH_FOLDER";

// The child's run: a client on the parent's fixture backend logs in, starts the store, buys,
// and dies at the step.
[[noreturn]] void BuyAndDie(KillAt step, const std::string& url, const std::string& caFile,
                            const std::filesystem::path& folder) {
    ApiRig rig;
    rig.rest.transport = std::make_shared<platform::HttpTransport>(platform::HttpTransportSettings{caFile});
    rig.rest.facade = std::make_unique<QuarnBackend>();
    rig.rest.client = std::make_shared<QuarnBackend_RESTAPI>(QuarnBackendTypes::HostType::Prod, url,
                                                             std::vector<std::shared_ptr<IOfflineRequestCache>>{},
                                                             rig.rest.Settings());
    rig.rest.facade->Init(rig.rest.client);
    rig.handler = std::make_unique<TestRequestHandler>(*rig.rest.facade);
    RequestHandlerWrapper::GlobalRequestHandler = rig.handler.get();
    rig.rest.facade->LogInWithDeviceId();
    if (!rig.rest.RunUntil([&] { return rig.rest.facade->IsLoggedIn(); })) ::_exit(3);
    StoreStart start(folder, rig.handler.get());
    switch (step) {
        case KillAt::Journalled: start.transport.beforeSend = [] { Die(); }; break;
        case KillAt::Applied: start.transport.beforeApplied = [] { Die(); }; break;
        case KillAt::Granted: start.adapter->beforeConfirm = [](const std::string&) { Die(); }; break;
        case KillAt::Confirmed:
            start.service.beforeDelivery = [](const std::string& what) {
                if (what == "purchaseConfirmed") Die();
            };
            break;
    }
    start.store->RequestProductList(true);
    if (!RunStore(rig.rest, start.service, [&] { return start.setups > 0; })) ::_exit(4);
    start.store->StartPurchaseStoreProduct(kGemsProduct);
    RunStore(rig.rest, start.service, [] { return false; }, 30.0);
    ::_exit(5);  // the step never came
}

// Only runs inside a child the test below started.
TEST(PurchaseCrashChild, BuyAndDie) {
    const char* step = std::getenv(kChildStep);
    if (!step) GTEST_SKIP() << "runs only as the crash test's child";
    BuyAndDie(static_cast<KillAt>(std::atoi(step)), std::getenv(kChildUrl), std::getenv(kChildCa),
              std::getenv(kChildFolder));
}

// Starts the child for the step and waits for it (at most two minutes, then it is killed).
int RunChild(KillAt step, const FixtureBackend& backend, const std::filesystem::path& folder) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(kChildStep) + "=" + std::to_string(static_cast<int>(step)));
    env.push_back(std::string(kChildUrl) + "=" + backend.BaseUrl());
    env.push_back(std::string(kChildCa) + "=" + backend.CaFile());
    env.push_back(std::string(kChildFolder) + "=" + folder.string());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=PurchaseCrashChild.BuyAndDie";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

TEST(PurchaseCrash, AKilledClientGrantsConfirmsAndCreditsOnceAtItsNextStart) {
    const std::pair<KillAt, const char*> steps[] = {{KillAt::Journalled, "journalled"},
                                                    {KillAt::Applied, "applied"},
                                                    {KillAt::Granted, "granted"},
                                                    {KillAt::Confirmed, "confirmed"}};
    const int64_t startBalance = SampleHardCurrency();
    for (const auto& [step, name] : steps) {
        SCOPED_TRACE(name);
        ApiRig rig;
        rig.rest.backend.EnableGameSide();
        rig.rest.backend.SetClaims({{"userId", "crasher"}});
        rig.rest.backend.SetStoreEntries(GemsEntries());
        TempFolder folder;

        const int status = RunChild(step, rig.rest.backend, folder.Path());
        ASSERT_TRUE(status >= 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended with " << status;
        const int64_t creditedBefore = rig.rest.backend.Profile("crasher").value("hardCurrency", int64_t{0}) - startBalance;
        EXPECT_EQ(creditedBefore, step == KillAt::Journalled ? 0 : kGemsAmount);

        // The next start: log in, send what the journal holds, take the platform's re-delivery.
        rig.LogIn();
        StoreStart restart(folder.Path(), rig.handler.get());
        ASSERT_EQ(restart.journal.Entries().size(), 1u);
        restart.grant->ResendJournalled();
        restart.store->RequestProductList(true);
        ASSERT_TRUE(RunStore(rig.rest, restart.service, [&] {
            return restart.journal.Entries().empty() && restart.service.PendingOrders().empty();
        }));
        rig.rest.RunFor(1.0);
        restart.service.Pump();
        EXPECT_EQ(rig.rest.backend.Profile("crasher").value("hardCurrency", int64_t{0}) - startBalance, kGemsAmount);
        EXPECT_TRUE(restart.journal.Entries().empty());
        EXPECT_TRUE(restart.service.PendingOrders().empty());
        // A purchase whose grant was not yet taken is reported complete now; one already
        // granted before the crash is only confirmed.
        const bool grantTakenBefore = step == KillAt::Granted || step == KillAt::Confirmed;
        EXPECT_EQ(restart.completes, grantTakenBefore ? 0 : 1);
        EXPECT_EQ(restart.failures, 0);
    }
}

}  // namespace
}  // namespace pitlune::testing
