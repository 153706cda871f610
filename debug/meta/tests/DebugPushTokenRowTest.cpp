#include "debug/meta/DebugPushTokenRow.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

struct SilentPush : IPushMessaging {
    std::shared_ptr<PushMessagingTask> permission = std::make_shared<PushMessagingTask>();
    std::shared_ptr<PushMessagingTask> token = std::make_shared<PushMessagingTask>();
    std::shared_ptr<const PushMessagingTask> RequestPermission() override { return permission; }
    std::shared_ptr<const PushMessagingTask> GetToken() override { return token; }
};

// Frames keep running while the provider never answers; the button comes back after both limits.
TEST(DebugPushTokenRowTest, RequestingReplacesTheButtonWhileFramesRun) {
    SilentPush push;
    double now = 0;
    std::vector<std::string> copied;
    DebugPushTokenRow row(push, {}, [&](const std::string& t) { copied.push_back(t); }, [&] { return now; });
    DebugGui gui;
    auto pass = [&](DebugPointer pointer = {}) {
        now += 1.0 / 30.0;
        gui.BeginPass(800, 600, pointer, 1.0f / 30.0f);
        row.Draw(gui);
        gui.EndPass();
    };
    pass();
    EXPECT_NE(gui.Find("FCM Token: None"), nullptr);
    EXPECT_FALSE(gui.Find("Copy To Clipboard")->enabled);
    const DebugRect r = gui.Find("Try Get Token")->rect;
    pass({r.CentreX(), r.CentreY(), false});
    pass({r.CentreX(), r.CentreY(), true});
    pass({r.CentreX(), r.CentreY(), false});
    pass();
    EXPECT_NE(gui.Find("Requesting\u2026"), nullptr);
    EXPECT_EQ(gui.Find("Try Get Token"), nullptr);
    int frames = 0;
    while (gui.Find("Try Get Token") == nullptr && frames < 1000) {
        pass();
        ++frames;
    }
    EXPECT_GT(frames, 500);   // about 20 s of frames, none of them blocked
    EXPECT_LT(frames, 620);
    EXPECT_NE(gui.Find("FCM Token: None"), nullptr);

    push.token->status = PushMessagingTask::Status::RanToCompletion;
    push.token->result = "tok";
    push.permission->status = PushMessagingTask::Status::RanToCompletion;
    const DebugRect again = gui.Find("Try Get Token")->rect;
    pass({again.CentreX(), again.CentreY(), false});
    pass({again.CentreX(), again.CentreY(), true});
    pass({again.CentreX(), again.CentreY(), false});
    pass();
    EXPECT_NE(gui.Find("FCM Token: (held)"), nullptr);
    EXPECT_TRUE(gui.Find("Copy To Clipboard")->enabled);
    EXPECT_EQ(gui.Find("tok"), nullptr);
}

}  // namespace
}  // namespace pitlune
