// A reply longer than the client's bound fails its request with the bound named, whether it
// comes plain or gzip-compressed (the bound counts the decoded bytes) and whether the client
// decodes it as it arrives (a typed request) or at the end (an untyped one); a reply within the
// bound is delivered as before.

#include <gtest/gtest.h>

#include "backend/rest/testing/RestRig.h"

#include <string>

namespace pitlune::testing {
namespace {

constexpr std::size_t k_bound = 64 * 1024;

// A JSON object of about `bytes` bytes: one member with a long text, which gzip makes tiny.
std::string ReplyOfSize(std::size_t bytes) { return R"({"filler":")" + std::string(bytes, 'x') + R"("})"; }

TEST(ReplyBoundTest, AReplyPastTheBoundFailsItsRequestAndOneWithinItArrives) {
    struct Case {
        const char* name;
        bool typed;
        bool gzip;
        std::size_t size;
        bool arrives;
    };
    const Case cases[] = {
        {"typed, plain, ten times the bound", true, false, 10 * k_bound, false},
        {"typed, gzip, ten times the bound", true, true, 10 * k_bound, false},
        {"untyped, plain, ten times the bound", false, false, 10 * k_bound, false},
        {"untyped, gzip, ten times the bound", false, true, 10 * k_bound, false},
        {"typed, gzip, within the bound", true, true, k_bound / 2, true},
        {"untyped, plain, within the bound", false, false, k_bound / 2, true},
    };
    RestRig rig;
    RestClientSettings settings = rig.Settings();
    settings.maxReplyBytes = k_bound;
    rig.Start(settings, QuarnBackendTypes::HostType::Prod);
    rig.facade->LogInWithDeviceId();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.client->IsLoggedIn(); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedReply reply;
        reply.body = ReplyOfSize(c.size);
        reply.gzip = c.gzip;
        const std::string path = c.typed ? "api/game/typed-reply" : "api/game/untyped-reply";
        rig.backend.Script(path, reply);
        bool ended = false, succeeded = false;
        std::string message;
        if (c.typed) {
            auto outcome = rig.Send(path, Payload::object(), 0);
            ASSERT_TRUE(rig.RunUntil([&] { return outcome->calls > 0; }));
            succeeded = outcome->succeeded;
            message = outcome->message;
            ended = true;
        } else {
            rig.facade->Execute(
                path, Payload::object(), [&](const auto&) { succeeded = ended = true; },
                [&](int32_t, const std::string& why) {
                    message = why;
                    ended = true;
                },
                0);
            ASSERT_TRUE(rig.RunUntil([&] { return ended; }));
        }
        EXPECT_EQ(succeeded, c.arrives) << message;
        if (!c.arrives) {
            bool named = message.find(std::to_string(k_bound)) != std::string::npos;
            for (const std::string& line : rig.logLines)
                named = named || line.find("longer than its bound of " + std::to_string(k_bound)) != std::string::npos;
            EXPECT_TRUE(named) << "the failure does not name the bound: " << message;
        }
    }
}

}  // namespace
}  // namespace pitlune::testing
