// A paid purchase survives the client being killed at any step between the platform's order
// and its confirmation. A child process makes the purchase against the fixture backend (which
// lives in this process) and is killed with SIGKILL at one step; a new start of the client on
// the same journal and platform files then grants, confirms and credits the purchase exactly once.

#include "features/store/tests/PurchaseTestKit.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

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

// The child's run: log in, start the store, buy, and die at the step.
[[noreturn]] void BuyAndDie(ApiRig& rig, const std::filesystem::path& folder, KillAt step) {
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

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) BuyAndDie(rig, folder.Path(), step);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended with " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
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
