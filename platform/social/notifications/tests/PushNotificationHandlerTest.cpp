// The push hub: reports from the push service's own thread reach the handlers on the main
// thread in arrival order; late services read the held values; no token is ever logged.

#include "platform/social/notifications/PushNotificationHandler.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace pitlune::notifications {
namespace {

// A main loop in miniature: Post may be called from another thread, and the actions run on
// whichever thread calls Run.
struct MainQueue {
    std::mutex lock;
    std::vector<std::function<void()>> queued;
    void Post(std::function<void()> a) {
        std::lock_guard g(lock);
        queued.push_back(std::move(a));
    }
    void Run() {
        // The list is swapped out under the lock and run after its release. An action can
        // therefore call Post without blocking on a mutex its own thread holds; what it posts
        // waits for the next Run.
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard g(lock);
            batch.swap(queued);
        }
        for (auto& a : batch) a();
    }
};

TEST(PushNotificationHub, ReportsFromAnotherThreadReachHandlersOnTheMainThread) {
    MainQueue main;
    std::vector<std::string> logs;
    PushNotificationHub hub({[&](std::function<void()> a) { main.Post(std::move(a)); }, [&](const std::string& l) { logs.push_back(l); }});
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> seen;
    auto support = std::make_shared<PushNotificationHandler>();
    support->OnFCMPushTokenReceived = [&](const std::string& t) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        seen.push_back("token " + t);
    };
    support->OnFCMPushNotificationReceived = [&](const PushMessage& m) { seen.push_back("message " + m.data.at("origin")); };
    // Enabled and then disabled before the first report, so its callback must stay silent.
    auto disabled = std::make_shared<PushNotificationHandler>();
    disabled->OnFCMPushTokenReceived = [&](const std::string&) { seen.push_back("disabled"); };
    hub.Enable(support);
    hub.Enable(disabled);
    hub.Disable(disabled);

    std::thread pushService([&] {
        hub.ReportPushToken("token-secret-1");
        hub.ReportMessage({"sender", {{"origin", "helpshift"}}});
        hub.ReportPushToken("token-secret-2");
    });
    // Joining first makes sure all three reports are queued before the checks read anything.
    pushService.join();
    // Until the queue runs, neither the handlers nor the held values have changed: the hub stores
    // a token on the main thread too, not on the reporting one.
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(hub.HasPushToken());
    main.Run();
    EXPECT_EQ(seen, (std::vector<std::string>{"token token-secret-1", "message helpshift", "token token-secret-2"}));
    // Of the two tokens reported, the later one is held. The device token is a separate value and
    // stays unset.
    EXPECT_EQ(hub.FcmPushNotificationToken(), "token-secret-2");
    EXPECT_TRUE(hub.HasPushMessage());
    EXPECT_FALSE(hub.HasDeviceToken());

    // A service that starts late gets no call; it reads what is held.
    auto late = std::make_shared<PushNotificationHandler>();
    late->OnFCMPushTokenReceived = [&](const std::string&) { seen.push_back("late"); };
    hub.Enable(late);
    main.Run();
    EXPECT_EQ(seen.size(), 3u);
    // Both tokens contain "secret", so this one search finds either of them in a log line.
    for (const std::string& line : logs) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST(PushNotificationHub, TokenWithoutMessageAndDroppedHandlers) {
    // With no post function given, reports take effect within the call, which is why the values
    // below can be read without running a queue.
    PushNotificationHub hub({{}, {}});
    int calls = 0;
    {
        // The hub does not keep a handler alive. The last owner goes at the end of this block, and
        // the device token reported afterwards must not reach the callback, though the hub still
        // holds the value.
        auto gone = std::make_shared<PushNotificationHandler>();
        gone->OnIOSDeviceTokenReceived = [&](const std::string&) { ++calls; };
        hub.Enable(gone);
    }
    hub.ReportDeviceToken("device");
    hub.ReportPushToken("push");
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(hub.HasDeviceToken());
    EXPECT_TRUE(hub.HasPushToken());
    EXPECT_FALSE(hub.HasPushMessage());
}

}  // namespace
}  // namespace pitlune::notifications
