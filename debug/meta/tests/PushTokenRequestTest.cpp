/*
 * Drives a push token request through its two steps, permission and then token, without a real
 * provider or a real clock. The scripted provider hands out tasks that the test completes by
 * changing their fields, and the fixture advances a simulated time and passes it to the request.
 * Log lines and stored tokens land in the fixture's lists, which the tests then compare.
 */
#include "debug/meta/PushTokenRequest.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// A push provider whose tasks finish only when the test says so.
struct ScriptedPush : IPushMessaging {
    // The request and the test share these task objects, so a status set after the request has
    // started is seen by its next poll.
    std::shared_ptr<PushMessagingTask> permission = std::make_shared<PushMessagingTask>();
    std::shared_ptr<PushMessagingTask> token = std::make_shared<PushMessagingTask>();
    int tokenRequests = 0;
    std::shared_ptr<const PushMessagingTask> RequestPermission() override { return permission; }
    std::shared_ptr<const PushMessagingTask> GetToken() override {
        ++tokenRequests;
        return token;
    }
};

class PushTokenRequestTest : public ::testing::Test {
protected:
    PushTokenRequestTest() {
        services.log = [this](const std::string& line) { logs.push_back(line); };
        // The "E:" prefix lets one list keep both the order and the severity of the lines.
        services.logError = [this](const std::string& line) { logs.push_back("E:" + line); };
        services.storeToken = [this](const std::string& value) { stored.push_back(value); };
    }
    // Runs frames of 1/30 s until `seconds` have passed; the frame never waits.
    void Frames(PushTokenRequest& request, double seconds) {
        // The time is advanced before the call and carries over between calls, so the limits add
        // up: 9.9 s and then 0.2 s reach about 10.1 s.
        for (double end = now + seconds; now < end;) request.Update(now += 1.0 / 30.0);
    }
    ScriptedPush push;
    PushTokenRequest::Services services;
    std::vector<std::string> logs, stored;
    double now = 0;
};

TEST_F(PushTokenRequestTest, AProviderThatNeverAnswersEndsAfterBothLimits) {
    PushTokenRequest request(push, services);
    request.Start(now);
    Frames(request, 9.9);
    EXPECT_TRUE(request.Running());
    EXPECT_EQ(push.tokenRequests, 0);
    Frames(request, 0.2);
    EXPECT_EQ(push.tokenRequests, 1);  // the token request still follows
    EXPECT_EQ(logs.front(), "Successfully completed request permission task from firebase messaging with status Running.");
    // The token step has its own limit, counted from its own start: at about 19.9 s the request
    // still runs, and at about 20.2 s it has ended.
    Frames(request, 9.8);
    EXPECT_TRUE(request.Running());
    Frames(request, 0.3);
    EXPECT_FALSE(request.Running());
    EXPECT_TRUE(stored.empty());  // an unfinished task is not read
    push.token->result = "late-token";
    push.token->status = PushMessagingTask::Status::RanToCompletion;
    Frames(request, 1);
    EXPECT_TRUE(stored.empty());
}

TEST_F(PushTokenRequestTest, AFinishedTokenIsStoredAndNeverLogged) {
    PushTokenRequest request(push, services);
    request.Start(now);
    // Permission completes only after Start, so it is Update that must notice it and ask for the
    // token.
    push.permission->status = PushMessagingTask::Status::RanToCompletion;
    Frames(request, 0.1);
    push.token->result = "secret-token-123";
    push.token->status = PushMessagingTask::Status::RanToCompletion;
    Frames(request, 0.1);
    EXPECT_FALSE(request.Running());
    EXPECT_EQ(stored, std::vector<std::string>{"secret-token-123"});
    for (const auto& line : logs) EXPECT_EQ(line.find("secret-token-123"), std::string::npos) << line;
    EXPECT_EQ(logs.back(), "Successfully completed get token task from firebase messaging with status RanToCompletion.");
}

TEST_F(PushTokenRequestTest, FaultsAreLoggedAsErrors) {
    push.permission->status = PushMessagingTask::Status::Faulted;
    push.permission->error = "denied";
    push.token->status = PushMessagingTask::Status::Faulted;
    push.token->error = "offline";
    PushTokenRequest request(push, services);
    request.Start(now);
    // Both tasks have failed before Start, so the whole sequence ends inside Start without a
    // frame. The denied permission does not stop the token request.
    EXPECT_FALSE(request.Running());
    EXPECT_EQ(logs, (std::vector<std::string>{
                        "E:Failed to obtain permission from firebase messaging due to an unknown exception denied.",
                        "E:Failed to obtain token from firebase messaging due to an unknown exception offline."}));
}

}  // namespace
}  // namespace pitlune
