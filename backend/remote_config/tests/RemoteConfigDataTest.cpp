/*
 * Checks the settings reader against one shared document, then the null service and the sync hook.
 * The document holds a value of each token kind plus the edge cases, so most expectations are a
 * key paired with a default that differs from the stored value. The provider test uses a recording
 * subclass to show in which order values and event arrive.
 */
#include "backend/remote_config/RemoteConfigData.h"
#include "backend/remote_config/RemoteConfigProviders.h"
#include "wire/core/messages/RemoteConfigDTO.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pitlune {

namespace {

// The default of b is 2 while the tests pass 5 for it, so the result shows whether a missing
// member came from a fresh record or from the caller's.
struct Settings {
    int32_t a = 0;
    int32_t b = 2;
    BASE_RECORD(Settings, a, b)
};

// "big" is 2 to the power 32, just past even the unsigned 32-bit range, and "neg" is exactly the
// lowest int32_t; "bad" is an object whose member has the wrong kind.
const RemoteConfigData kData = RemoteConfigData::Parse(
    R"({"int":3,"float":3.0,"text":"true","flag":true,"none":null,"big":4294967296,"neg":-2147483648,)"
    R"("LogSettings":{"a":1},"bad":{"a":"x"}})");

TEST(RemoteConfigDataTest, TokenKindsStayApart) {
    EXPECT_EQ(kData.GetInt("int", 7), 3);
    // The default 2.5 comes back because the token 3 is an integer, which GetFloat does not widen.
    EXPECT_FLOAT_EQ(kData.GetFloat("int", 2.5f), 2.5f);
    EXPECT_FALSE(kData.HasBool("int"));
    EXPECT_EQ(kData.GetInt("float", 7), 7);
    EXPECT_FLOAT_EQ(kData.GetFloat("float", 0.0f), 3.0f);
    EXPECT_FALSE(kData.GetBool("text", false));
    EXPECT_EQ(kData.GetString("text", ""), "true");
    EXPECT_TRUE(kData.GetBool("flag", false));
    EXPECT_TRUE(kData.HasBool("flag"));
    EXPECT_EQ(kData.GetString("none", "d"), "d");
    EXPECT_EQ(kData.GetInt("none", 5), 5);
    EXPECT_EQ(kData.GetInt("big", 5), 5);  // beyond 32 bits
    // The lower bound is inclusive, so the lowest value passes the range check rather than giving
    // 5.
    EXPECT_EQ(kData.GetInt("neg", 5), INT32_MIN);
    EXPECT_TRUE(kData.HasObject("LogSettings"));
    EXPECT_FALSE(kData.GetObject("logsettings").IsValid());  // keys are case-sensitive
    EXPECT_EQ(kData.GetObject("LogSettings").GetInt("a", 0), 1);
}

TEST(RemoteConfigDataTest, SettingsRecordsFreshOrLaidOverABase) {
    const Settings fresh = kData.GetObject<Settings>("LogSettings", Settings{9, 5});
    EXPECT_EQ(fresh.a, 1);
    EXPECT_EQ(fresh.b, 2);  // a fresh record's value, not the default's
    const Settings over = kData.OverrideObject<Settings>("LogSettings", Settings{9, 5});
    EXPECT_EQ(over.a, 1);
    EXPECT_EQ(over.b, 5);
    EXPECT_EQ(kData.OverrideObject<Settings>("absent", Settings{9, 5}).a, 9);
    EXPECT_EQ(kData.GetObject<Settings>("absent", Settings{9, 5}).a, 9);
    EXPECT_EQ(kData.GetObject<Settings>("bad", Settings{9, 5}).a, 9);  // does not read as a record
}

TEST(RemoteConfigDataTest, EmptyDataGivesDefaults) {
    // Three roads to the empty state: no document at all, text that parses to an array, and text
    // that does not parse.
    for (const RemoteConfigData& empty : {RemoteConfigData(), RemoteConfigData::Parse("[1]"), RemoteConfigData::Parse("{")}) {
        EXPECT_FALSE(empty.IsValid());
        EXPECT_EQ(empty.GetInt("int", 4), 4);
        EXPECT_FALSE(empty.HasBool("flag"));
        EXPECT_FALSE(empty.HasObject("LogSettings"));
        EXPECT_FALSE(empty.GetObject("LogSettings").IsValid());
        EXPECT_EQ(empty.ToString(), "{}");
    }
}

enum class TestEvent { RemoteConfigChanged = 45 };

class RecordingConfig : public GameRemoteConfig {
public:
    using GameRemoteConfig::GameRemoteConfig;
    // Stays -1 until the hook has run with a fee present.
    int appliedFee = -1;

protected:
    void GetRemoteConfigKeysFromResponse(const std::shared_ptr<RemoteConfigDTO>& response) override {
        appliedFee = response->ChangeNameFee.value_or(-1);
    }
};

TEST(RemoteConfigProvidersTest, DisabledServiceAndTheSyncHook) {
    DisabledRemoteConfig disabled;
    EXPECT_TRUE(disabled.IsFetchComplete());
    EXPECT_FALSE(disabled.FetchedData().IsValid());
    bool called = false;
    disabled.AddOnDataFetchedCallback([&](const RemoteConfigData&) { called = true; });
    EXPECT_TRUE(disabled.FetchData("env", "user", {3})->IsDone());
    EXPECT_FALSE(called);

    EventRouter router;
    RecordingConfig config(router, TestEvent::RemoteConfigChanged);
    // Starts at -2 so a failure can be told apart: -2 means the handler never ran, -1 that it ran
    // before the hook, and 8 that the order is right.
    int seenAtEvent = -2;
    router.AddHandlerForValues(EventRouter::Handler2([&](EventValue, const EventParameter& parameter) {
                                   seenAtEvent = config.appliedFee;
                                   EXPECT_EQ(std::any_cast<std::shared_ptr<RemoteConfigDTO>>(parameter)->ChangeNameFee, 8);
                               }),
                               {TestEvent::RemoteConfigChanged});
    auto dto = std::make_shared<RemoteConfigDTO>();
    dto->ChangeNameFee = 8;
    config.SetFromSyncResponse(dto);
    EXPECT_EQ(seenAtEvent, 8);  // the values were applied before the event
}

}  // namespace
}  // namespace pitlune
