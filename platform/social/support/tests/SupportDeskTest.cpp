// The support-desk facade over a recording SDK and QuarnEmail over a recording composer.

#include "platform/social/support/QuarnEmail.h"
#include "platform/social/support/QuarnSupport.h"
#include "platform/social/support/QuarnSystem.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace pitlune::support {
namespace {

// Add puts a call and its configuration at the same index of calls and configs, so configs[1]
// belongs to calls[1]. Logins, push tokens and push messages have lists of their own and do not
// shift that pairing. Configurations are copied, so each entry shows what was passed at that
// moment.
struct RecordingSdk final : ISupportSdk {
    std::vector<std::string> calls;
    std::vector<SupportConfig> configs;
    std::vector<std::map<std::string, std::string>> logins;
    std::vector<std::string> tokens;
    std::vector<SupportConfig> pushes;
    void Install(const std::string& appId, const std::string&, const SupportConfig& c) override { Add("install " + appId, c); }
    void Login(const std::map<std::string, std::string>& user) override { logins.push_back(user); }
    void RegisterPushToken(const std::string& token) override { tokens.push_back(token); }
    void HandlePushNotification(const SupportConfig& data) override { pushes.push_back(data); }
    void ShowFAQs(const SupportConfig& c) override { Add("faqs", c); }
    void ShowFAQSection(const std::string& id, const SupportConfig& c) override { Add("section " + id, c); }
    void ShowSingleFAQ(const std::string& id, const SupportConfig& c) override { Add("faq " + id, c); }
    void ShowConversation(const SupportConfig& c) override { Add("conversation", c); }
    void Add(const std::string& call, const SupportConfig& c) {
        calls.push_back(call);
        configs.push_back(c);
    }
};

// Each case opens one prefilled conversation and compares the complete configuration: the bare
// one, the privacy entries that COPPA mode adds, and the metadata and tags of a subscriber.
// Without a subscriber and with an empty extra list, neither "tags" nor "customMetadata" appears
// at all.
TEST(QuarnSupport, ConfigurationsAreBuiltFreshForEachScreen) {
    struct Case {
        bool coppa;
        bool subscriber;
        std::vector<std::string> extra;
        SupportConfig expectedTail;  // entries after the fixed ones
    };
    const Case cases[] = {
        {false, false, {}, SupportConfig::object()},
        {true, false, {}, SupportConfig{{"fullPrivacy", "yes"}, {"enableContactUs", "no"}}},
        {false, true, {"prefilled"}, SupportConfig{{"tags", {"vip3", "spender", "prefilled"}}, {"customMetadata", {{"level", 12}}}}},
    };
    for (const Case& c : cases) {
        RecordingSdk sdk;
        QuarnSupport::Settings settings;
        settings.m_sHelpshiftAppId = "app";
        settings.m_bEnableCOPPAMode = c.coppa;
        settings.m_notificationIcon = "icon_small";
        settings.m_largeNotificationIcon = "";
        QuarnSupport support(settings, {&sdk, true, std::nullopt, {}, {}});
        // Declared outside the if so that the subscription is still held when the screen opens;
        // being declared after support, it is also destroyed before it.
        base::EventHandle handle;
        if (c.subscriber) {
            handle = support.UpdateMetadata().Subscribe([](SupportConfig& metadata, std::vector<std::string>& tags) {
                metadata["level"] = 12;
                // The subscriber's tags come first and the caller's extra tags after them, which
                // gives vip3, spender, prefilled.
                tags.push_back("vip3");
                tags.push_back("spender");
            });
        }
        support.ShowPrefilledConversation("Help", &c.extra);
        SupportConfig expected{{"unityGameObject", "QuarnSupport"}, {"screenOrientation", -1}, {"disableEntryExitAnimations", "no"},
                               {"enableInboxPolling", "no"},        {"enableInAppNotification", "yes"}, {"enableDefaultFallbackLanguage", "yes"},
                               {"enableLogging", "no"}};
        // The tail goes in around the icon: privacy entries before it, tags and metadata after it,
        // and the prefill text last.
        for (auto& [k, v] : c.expectedTail.items()) {
            if (k == "tags" || k == "customMetadata") continue;
            expected[k] = v;
        }
        expected["notificationIcon"] = "icon_small";
        for (const char* k : {"tags", "customMetadata"}) {
            if (c.expectedTail.contains(k)) expected[k] = c.expectedTail[k];
        }
        expected["conversationPrefillText"] = "Help";
        // The install call comes first with its own configuration, so the screen's is at index 1.
        // This has to be an ASSERT, as the next line indexes configs.
        ASSERT_EQ(sdk.calls, (std::vector<std::string>{"install app", "conversation"}));
        // Comparing the text of the whole object also catches extra entries and changed types:
        // screenOrientation must be the number -1, while the switches are the strings "yes" and
        // "no".
        EXPECT_EQ(sdk.configs[1].dump(), expected.dump());
    }
}

// The token, the message and the user id all exist before the facade does, so construction alone
// must log the player in, register the token and pass the message on. With no name or email known,
// the login carries userId only.
TEST(QuarnSupport, PushTokensMessagesAndALateFacade) {
    RecordingSdk sdk;
    std::vector<std::string> logs;
    QuarnSupport::Settings settings;
    settings.m_enableLogging = true;
    QuarnSupport::PushState push{"fcm-secret-token", std::nullopt, std::map<std::string, std::string>{{"origin", "helpshift"}, {"id", "7"}}};
    QuarnSupport support(settings, {&sdk, true, "player-1", push, [&](const std::string& l) { logs.push_back(l); }});
    EXPECT_EQ(sdk.logins, (std::vector<std::map<std::string, std::string>>{{{"userId", "player-1"}}}));
    EXPECT_EQ(sdk.tokens, (std::vector<std::string>{"fcm-secret-token"}));
    EXPECT_EQ(support.FCMPushNotificationToken(), "fcm-secret-token");
    ASSERT_EQ(sdk.pushes.size(), 1u);
    EXPECT_EQ(sdk.pushes[0].dump(), R"({"id":"7","origin":"helpshift"})");

    // The origin has to match "helpshift" exactly: "Helpshift" with a capital is refused, and so
    // is a message without an origin. The count stays at the one message delivered during
    // construction.
    for (const char* origin : {"Helpshift", "other", ""}) support.OnFCMMessageReceived({{"origin", origin}});
    support.OnFCMMessageReceived({{"id", "1"}});
    EXPECT_EQ(sdk.pushes.size(), 1u);
    support.OnDeviceTokenReceived("device-secret-token");
    EXPECT_EQ(sdk.tokens.back(), "device-secret-token");
    // Both test tokens contain the word "secret", so finding it in a line would mean that a token
    // was logged. rfind with position 0 is a prefix test.
    for (const std::string& line : logs) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        EXPECT_EQ(line.rfind("QuarnSupport ", 0), 0u) << line;
    }

    // With a null SDK the facade still gets a user, a token and a message to deliver, and must
    // drop them without touching the pointer. The last two calls pass by simply returning.
    QuarnSupport desktop({}, {nullptr, false, "player-1", push, {}});
    EXPECT_FALSE(desktop.IsHelpshiftSupported());
    desktop.ShowFAQ();
    desktop.Login("p", "n", "e");
}

// Keeps the attachment argument alone; nullopt means that a mail went out without one.
struct RecordingComposer final : IEmailComposer {
    std::vector<std::optional<std::string>> attachments;
    void Compose(const std::string&, const std::string&, const std::string&, const std::optional<std::string>& a) override {
        attachments.push_back(a);
    }
};

TEST(QuarnEmail, AttachmentsAndAMissingComposer) {
    const auto folder = std::filesystem::temp_directory_path() / ("pitlune_email_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    RecordingComposer composer;
    QuarnEmail email({&composer, folder.string(), [] { return std::string(R"({"os":"Android 14"})"); }});
    using Status = QuarnEmail::EmailStatus;

    EXPECT_EQ(email.Send("help@example.org", "s", "b", false), Status::kSent);
    EXPECT_EQ(composer.attachments.back(), std::nullopt);
    // With true, the device information is written first and the metadata directly after it, so
    // "M" follows the closing brace.
    EXPECT_EQ(email.SendWithMetadata("help@example.org", "s", "b", "M", true), Status::kSent);
    const std::string path = (folder / "metadata.txt").string();
    EXPECT_EQ(composer.attachments.back(), path);
    EXPECT_EQ(QuarnSystem::FileReadAllText(path), R"({"os":"Android 14"}M)");
    // With false, the file holds only the table, serialised as JSON. It reuses the same path, so
    // the exact match also shows that the earlier text was replaced.
    EXPECT_EQ(email.SendWithMetadata("help@example.org", "s", "b", QuarnEmail::KeyValueTable{{"a", "1"}}, false), Status::kSent);
    EXPECT_EQ(QuarnSystem::FileReadAllText(path), R"({"a":"1"})");

    // Removed so that the FileExists check below can prove that a send without a composer writes
    // no file.
    std::filesystem::remove(path);
    // There is no device-information function either, so the unavailable status has to come back
    // without it.
    QuarnEmail none({nullptr, folder.string(), {}});
    EXPECT_EQ(none.SendWithMetadata("help@example.org", "s", "b", "M", true), Status::kEmailClientUnavailble);
    EXPECT_FALSE(QuarnSystem::FileExists(path));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace pitlune::support
