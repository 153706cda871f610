// The data platform's provider against the data-platform fixture over TLS, on a virtual clock
// the test moves only while nothing is on the wire. Every log line the provider writes passes a
// sink that fails the test when it carries the credential (or any other issued secret).

#include "analytics/DataPlatformStrategy.h"
#include "analytics/QuarnAnalytics.h"

#include "app/core/QuarnCore.h"
#include "base/Guid.h"
#include "testing/backend/FixtureDataPlatform.h"
#include "testing/backend/IssuedSecrets.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace Quarn::Analytics {
namespace {

using pitlune::PrivacyConsent;
using pitlune::QuarnCore;
using pitlune::testing::DataPlatformReply;
using pitlune::testing::FixtureDataPlatform;
using pitlune::testing::IssuedSecrets;
using Consent = PrivacyConsent::ConsentTypes;

// The fixed answer of the injected millisecond clock. It needs 64 bits, and its last three digits
// are not zero, so rounding to whole seconds would fail the event_ts check.
constexpr int64_t kEventTs = 1767225600123;

// A payload the provider accepts under the name LOGIN. Its event_order of 0 is a placeholder: the
// provider writes the value given to SetEventId over it, while fields such as device_id pass
// through unchanged.
EventParameters LoginEvent() {
    return EventParameters{{"game_language_id", "en"},    {"registration_date", 1700000000000}, {"device_id", "device-77"},
                           {"device_description", "Pixel"}, {"os_version", "14"},                {"is_notification_on", true},
                           {"age_range", "18+"},           {"is_test_player", 0},                {"event_name", "LOGIN"},
                           {"event_order", 0},             {"main_level", 4},                    {"secondary_level", 2},
                           {"resource_amount_1", 5000},    {"resource_amount_2", 40},            {"ipaddr", "10.1.2.3"}};
}

// Has the fields it shares with a login but none of the device, language or age ones. That is
// enough under DISCONNECT and makes it the wrong type under LOGIN.
EventParameters DisconnectEvent() {
    return EventParameters{{"event_name", "DISCONNECT"}, {"event_order", 0},          {"main_level", 4},
                           {"secondary_level", 2},       {"resource_amount_1", 5000}, {"resource_amount_2", 40}};
}

// One strategy wired to its own fixture server, with its log captured. Member order matters: the
// clock comes before the lambdas that read it, the platform before the transport that needs its CA
// file, and the line vectors before the subscriptions that fill them. Destruction runs backwards,
// so logging is unsubscribed before the vectors go.
struct DataPlatformStrategyRig {
    // Virtual seconds, shared by the fixture, which stamps arrivals with them, and the strategy,
    // which times its retries by them. Atomic, so a read from another thread while Drain moves it
    // is well defined.
    std::atomic<double> now{0.0};
    FixtureDataPlatform platform{"kdp-credential-" + base::Guid::NewGuid().ToString(), [this] { return now.load(); }};
    std::shared_ptr<pitlune::platform::HttpTransport> transport =
        std::make_shared<pitlune::platform::HttpTransport>(pitlune::platform::HttpTransportSettings{platform.CaFile()});
    // The facts are positional and three of the four strings could be swapped without a compile
    // error. In order they come back as game_version, device_advertising_id together with idfa,
    // idfv, event_attribute19_name and event_ts.
    KelvoraDataPlatformStrategy strategy{transport, [this] { return now.load(); },
                                         DataPlatformDeviceFacts{[] { return std::string("4.12.0"); },
                                                                 [] { return std::string("ad-id-1234"); },
                                                                 [] { return std::string("vendor-id-5678"); },
                                                                 [] { return std::string("0"); }, [] { return kEventTs; }}};
    std::vector<std::string> lines;
    std::vector<std::string> errors;
    // The log events are static, so a rig hears lines from whatever logs while it lives, including
    // a second strategy in the same test. Tests that need two rigs give each its own block to keep
    // their lines apart.
    base::ScopedEventHandle logHandle = QuarnCore::LogEvent.Subscribe([this](const std::string& text, const auto&, bool) { Sink(text, lines); });
    base::ScopedEventHandle errorHandle =
        QuarnCore::LogErrorEvent.Subscribe([this](const std::string& text, const auto&, bool) { Sink(text, errors); });

    // An empty credential means the fixture's own token, which it accepts; a test passes another
    // one to be refused. The subscriptions are already in place when this body runs, so lines
    // logged by Initialize are captured too.
    explicit DataPlatformStrategyRig(bool validation = false, std::string credential = "") {
        KelvoraDataPlatformConfiguration configuration;
        configuration.ProdEndpoint = platform.BaseUrl();
        configuration.ProdAuthToken = credential.empty() ? platform.Credential() : credential;
        configuration.IsValidationMode = validation;
        configuration.VerboseLogging = true;
        strategy.Initialize(configuration);
        strategy.SetSessionId("session-1");
        strategy.SetUserID("player-1");
    }

    // The failure is non-fatal and the line is stored either way, so a test continues and can
    // still compare its full log.
    static void Sink(const std::string& text, std::vector<std::string>& into) {
        if (const auto secret = IssuedSecrets::FoundIn(text)) ADD_FAILURE() << "a log line carries a secret the fixtures issued: " << text;
        into.push_back(text);
    }

    // Frames until the queue is empty; the clock moves a quarter second at a time, and only when
    // every started transfer has ended and been handled, so a retry's pause is measured exactly.
    bool Drain(std::chrono::seconds limit = std::chrono::seconds(20)) {
        // The limit is real time while retry pauses are virtual. The longest schedule, 1 + 3 + 9 +
        // 27 + 60 = 100 virtual seconds, takes 400 clock steps, a small part of the limit.
        const auto until = std::chrono::steady_clock::now() + limit;
        while (strategy.PendingRequests() > 0 && std::chrono::steady_clock::now() < until) {
            strategy.Update();
            // 0.25 has an exact binary form, so repeated additions reach 1.0 or 60.0 without
            // rounding error and measured pauses can be compared with ==.
            if (transport->ActiveCount() == 0) now = now + 0.25;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // False means the limit passed with requests still queued. Callers assert on it, as their
        // later counts would describe a half-finished run.
        return strategy.PendingRequests() == 0;
    }

    // The size check does not stop the test, but at(0) throws on an empty array and parse throws
    // on a malformed body, so neither case returns a made-up event. The result is a copy and
    // outlives the request.
    nlohmann::json OnlyEventOf(const pitlune::testing::DataPlatformRequest& request) const {
        const nlohmann::json body = nlohmann::json::parse(request.body);
        EXPECT_TRUE(body.is_array());
        EXPECT_EQ(body.size(), 1u);
        return body.at(0);
    }

    // Matches a part of a line, so callers can leave out the coloured prefix and any text that
    // varies.
    bool Logged(const std::vector<std::string>& in, const std::string& part) const {
        for (const auto& line : in) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

TEST(DataPlatformStrategyTest, EachEventIsOnePostWithTheCredentialHeadersAndTheCommonFields) {
    DataPlatformStrategyRig rig;
    // Must show up as event_order 17 in place of the 0 in LoginEvent, which proves that the
    // provider stamps the number itself.
    rig.strategy.SetEventId(17);
    rig.strategy.LogJsonObject("LOGIN", LoginEvent());
    rig.strategy.LogJsonObject("LOGIN", LoginEvent());
    ASSERT_TRUE(rig.Drain());
    const auto sent = rig.platform.RequestsTo("/api_v2/postEvents");
    ASSERT_EQ(sent.size(), 2u);  // never batched
    // Transfers run side by side, so this need not be the event logged first. It makes no
    // difference here because both calls had the same input.
    const auto& request = sent[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.Header("Authorization"), "Bearer " + rig.platform.Credential());
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
    EXPECT_EQ(request.Header("Cache-Control"), "no-cache");
    EXPECT_EQ(request.Header("Connection"), "close");
    EXPECT_EQ(request.body.find('\n'), std::string::npos);
    const nlohmann::json event = rig.OnlyEventOf(request);
    EXPECT_EQ(event.at("event_name").get<std::string>(), "LOGIN");
    EXPECT_EQ(event.at("game_version").get<std::string>(), "4.12.0");
    EXPECT_EQ(event.at("cluster_id").get<std::string>(), "572442");
    EXPECT_EQ(event.at("player_id").get<std::string>(), "player-1");
    EXPECT_EQ(event.at("session_id").get<std::string>(), "session-1");
    EXPECT_EQ(event.at("event_ts").get<int64_t>(), kEventTs);
    EXPECT_EQ(event.at("event_attribute19_name").get<std::string>(), "0");
    EXPECT_EQ(event.at("device_advertising_id").get<std::string>(), "ad-id-1234");
    EXPECT_EQ(event.at("idfa").get<std::string>(), "ad-id-1234");
    EXPECT_EQ(event.at("idfv").get<std::string>(), "vendor-id-5678");
    EXPECT_EQ(event.at("network_id").get<int32_t>(), 8);
    EXPECT_EQ(event.at("event_order").get<int32_t>(), 17);
    // The caller's own fields go as given.
    EXPECT_EQ(event.at("device_id").get<std::string>(), "device-77");
    EXPECT_EQ(event.at("resource_amount_1").get<int64_t>(), 5000);
    EXPECT_TRUE(event.at("is_notification_on").get<bool>());
    // No privacy snapshot yet: no consent object is invented.
    EXPECT_FALSE(event.contains("complex_attribute_12"));
    EXPECT_TRUE(rig.Logged(rig.lines, "Event send success for player player-1"));
    // The sent-headers line names the credential's header but never its value.
    EXPECT_TRUE(rig.Logged(rig.lines, "Sent with Headers: "));
    EXPECT_TRUE(rig.Logged(rig.lines, "Authorization"));
    EXPECT_TRUE(rig.errors.empty());
    // The sink is live: a line with the credential fails the test that wrote it.
    EXPECT_NONFATAL_FAILURE(QuarnCore::Log("Authorization: Bearer " + rig.platform.Credential()), "secret the fixtures issued");
}

TEST(DataPlatformStrategyTest, ValidationPathsWrongObjectsUnknownNamesARefusedCredentialAndTheSchema) {
    {
        DataPlatformStrategyRig rig(/*validation=*/true);
        // Shares the rig's transport but is never initialised; it is used at the end of this
        // block.
        KelvoraDataPlatformStrategy unnamed(rig.transport, [] { return 0.0; });
        rig.strategy.LogJsonObject("LOGIN", LoginEvent());
        // A disconnect object under the login's name, a non-object and an unknown name send nothing.
        rig.strategy.LogJsonObject("LOGIN", DisconnectEvent());
        rig.strategy.LogJsonObject("PROGRESS_FINISH", EventParameters::array());
        rig.strategy.LogJsonObject("TRANSACTION_RESULT", LoginEvent());
        // The schema request is finished by the same Drain as the events. It goes out as a GET
        // without the bearer token, unlike the posts.
        rig.strategy.SendGetSchemaRequest();
        ASSERT_TRUE(rig.Drain());
        // Validation mode changes the path, not the filtering: of the four objects logged, the one
        // well-formed login arrives at validate and nothing reaches postEvents.
        ASSERT_EQ(rig.platform.RequestsTo("/api_v2/validate").size(), 1u);
        EXPECT_TRUE(rig.platform.RequestsTo("/api_v2/postEvents").empty());
        // The whole list is compared, so the two mistyped objects must log an error and the
        // unknown name must not. This has to come before the uninitialised strategy logs, because
        // its error lands in the same vector.
        EXPECT_EQ(rig.errors, (std::vector<std::string>{
                                  "<color=#ff00ff>QuarnAnalytics[KelvoraDataPlatform]</color>Wrong datatype sent to "
                                  "KelvoraDataPlatformStrategy: dataObject was not KDPLoginEvent.",
                                  "<color=#ff00ff>QuarnAnalytics[KelvoraDataPlatform]</color>Wrong datatype sent to "
                                  "KelvoraDataPlatformStrategy: dataObject was not KDPProgressFinishedEvent."}));
        const auto schema = rig.platform.RequestsTo("/api_v2/schema");
        ASSERT_EQ(schema.size(), 1u);
        EXPECT_EQ(schema[0].method, "GET");
        EXPECT_FALSE(schema[0].headers.contains("Authorization"));
        EXPECT_TRUE(rig.Logged(rig.lines, "Get Schema Success: {\"events\":"));
        // A strategy that was never initialised drops its events with an error and sends nothing.
        unnamed.LogJsonObject("LOGIN", LoginEvent());
        EXPECT_TRUE(rig.Logged(rig.errors, "Failed to queue event: "));
    }
    {
        DataPlatformStrategyRig rig(false, "kdp-wrong-credential-0123456789");
        // Registers the wrong token as a secret before the first event, so the lines about the
        // refused send are checked for it as well.
        IssuedSecrets::Issue("kdp-wrong-credential-0123456789");
        rig.strategy.LogJsonObject("LOGIN", LoginEvent());
        ASSERT_TRUE(rig.Drain());
        // A 401 is an answer from the server, not a transport fault, so it goes straight to the
        // error line and no retry is queued.
        EXPECT_EQ(rig.platform.RequestCount(), 1u);  // a refusal is final
        EXPECT_TRUE(rig.Logged(rig.errors, "Event send failed for player player-1: 401 - Unauthorized - {\"error\":\"unauthorised\"}"));
    }
    // The statement covers both construction and Initialize, so the test holds whichever of them
    // rejects the null transport.
    EXPECT_THROW(KelvoraDataPlatformStrategy(nullptr, [] { return 0.0; })
                     .Initialize(KelvoraDataPlatformConfiguration{"https://127.0.0.1:1/", "t"}),
                 std::invalid_argument);
}

TEST(DataPlatformStrategyTest, ConsentAndAgeStateFollowTheLastPrivacySnapshot) {
    // A privacy snapshot and the numbers it must produce. Regulation is 2 for DMA, 3 for CCPA, 4
    // for TCF and 5 for none of them. The two ad fields are 1 for allowed and 2 for denied, and
    // stay 1 when neither TCF nor DMA was chosen, whatever the flags say.
    struct Case {
        const char* name;
        std::vector<Consent> regulations;
        bool personalisedAds;
        bool adUserData;
        int regulation;
        int userData;
        int personalisation;
        int ageRestricted;
    };
    // List order decides, not a fixed ranking: GDPR, CCPA, TCF gives 3 because GDPR is skipped and
    // CCPA comes next, while GDPR, DMA, CCPA gives 2. COPPA and AgeRestricted set the age flag
    // without ending the search, so AgeRestricted, TCF still gives 4. The rows share one strategy
    // and their order counts: the last must follow an age-restricted row to show the flag going
    // back to 0.
    const std::vector<Case> cases{
        {"the first of CCPA, TCF, DMA decides", {Consent::GDPR, Consent::CCPA, Consent::TCF}, false, false, 3, 1, 1, 0},
        {"TCF reads the two ad flags", {Consent::TCF}, true, false, 4, 2, 1, 0},
        {"DMA reads them too", {Consent::DMA}, false, true, 2, 1, 2, 0},
        {"DMA with both allowed", {Consent::GDPR, Consent::DMA, Consent::CCPA}, true, true, 2, 1, 1, 0},
        {"no regulation is global", {}, false, false, 5, 1, 1, 0},
        {"other kinds are skipped", {Consent::PIPA, Consent::Global, Consent::NoTracking}, false, false, 5, 1, 1, 0},
        {"COPPA restricts the age", {Consent::COPPA}, false, false, 5, 1, 1, 1},
        {"an age restriction with TCF", {Consent::AgeRestricted, Consent::TCF}, true, true, 4, 1, 1, 1},
        {"a later snapshot lifts it", {Consent::CCPA}, false, false, 3, 1, 1, 0},
    };
    DataPlatformStrategyRig rig;
    const std::vector<PrivacyConsent::DPSState> states;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // The row's index serves as the event number, the key by which the event is found again
        // after the transfers.
        rig.strategy.SetEventId(static_cast<int32_t>(i));
        rig.strategy.OnPrivacyDataUpdated(PrivacyConsent::PrivacyConsentData{c.personalisedAds, c.adUserData, c.regulations, states});
        // Nothing is sent before Drain, so ten events wait in the queue together. Each must take
        // its consent state now, when it is logged; read at send time, they would all show the
        // last one.
        rig.strategy.LogJsonObject("LOGIN", LoginEvent());
    }
    // The game's own switch wins until the next snapshot.
    rig.strategy.EnableAgeRestrictions(true);
    rig.strategy.SetEventId(static_cast<int32_t>(cases.size()));
    rig.strategy.LogJsonObject("LOGIN", LoginEvent());
    ASSERT_TRUE(rig.Drain());
    // The transfers run side by side, so the events are put back in order by their event order.
    std::vector<nlohmann::json> sent(cases.size() + 1);
    const auto requests = rig.platform.RequestsTo("/api_v2/postEvents");
    ASSERT_EQ(requests.size(), sent.size());
    for (const auto& request : requests) {
        const nlohmann::json event = rig.OnlyEventOf(request);
        // An event number out of range makes at() throw. A repeated one leaves another slot null,
        // and reading its consent object below throws, so a lost event cannot pass unnoticed.
        sent.at(event.at("event_order").get<size_t>()) = event;
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const nlohmann::json consent = sent[i].at("complex_attribute_12");
        EXPECT_EQ(consent.at("regulation").get<int>(), c.regulation) << c.name;
        EXPECT_EQ(consent.at("ad_user_data").get<int>(), c.userData) << c.name;
        EXPECT_EQ(consent.at("ad_personalization").get<int>(), c.personalisation) << c.name;
        EXPECT_EQ(consent.at("is_age_restricted").get<int>(), c.ageRestricted) << c.name;
        EXPECT_EQ(consent.at("app_Instance_id").get<std::string>(), "") << c.name;
    }
    // The last row's snapshot had put the flag at 0, so this 1 can come only from
    // EnableAgeRestrictions.
    EXPECT_EQ(sent.back().at("complex_attribute_12").at("is_age_restricted").get<int>(), 1);
}

TEST(DataPlatformStrategyTest, ADisconnectStartsInItsOwnCallWhileOtherEventsWaitForTheFrame) {
    DataPlatformStrategyRig rig;
    rig.strategy.LogJsonObject("LOGIN", LoginEvent());
    // Logging a login only queues it. With the count at 0 here, the 2 below shows that both
    // transfers began inside the disconnect's own call, with no Update from the test.
    EXPECT_EQ(rig.transport->StartedCount(), 0u);
    rig.strategy.LogJsonObject("DISCONNECT", DisconnectEvent());
    EXPECT_EQ(rig.transport->StartedCount(), 2u);  // the disconnect's step starts what waited too
    ASSERT_TRUE(rig.Drain());
    const auto sent = rig.platform.RequestsTo("/api_v2/postEvents");
    ASSERT_EQ(sent.size(), 2u);
    std::vector<std::string> names;
    for (const auto& request : sent) names.push_back(rig.OnlyEventOf(request).at("event_name").get<std::string>());
    // Both transfers run at once and may arrive in either order, so the names are sorted and the
    // test checks what arrived, not which came first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"DISCONNECT", "LOGIN"}));
}

TEST(DataPlatformStrategyTest, TransportFaultsAreRetriedAfterGrowingPausesAndAStatusIsFinal) {
    {
        DataPlatformStrategyRig rig;
        // Drops the connection on exactly six tries. A seventh would no longer be dropped, so the
        // six requests counted below show the provider giving up by itself.
        rig.platform.ScriptTimes("/api_v2/postEvents", 6, DataPlatformReply{.drop = true});
        rig.strategy.LogJsonObject("LOGIN", LoginEvent());
        ASSERT_TRUE(rig.Drain(std::chrono::seconds(30)));
        const auto sent = rig.platform.RequestsTo("/api_v2/postEvents");
        ASSERT_EQ(sent.size(), 6u);  // the first try and five retries
        std::vector<double> pauses;
        // arrivedAt is virtual time, and the clock stands still during a transfer, so the
        // difference holds the retry's pause and no network delay.
        for (size_t i = 1; i < sent.size(); ++i) pauses.push_back(sent[i].arrivedAt - sent[i - 1].arrivedAt);
        // Each pause is three times the one before, up to a ceiling of 60: after 27 the next would
        // be 81 and is cut to 60.
        EXPECT_EQ(pauses, (std::vector<double>{1.0, 3.0, 9.0, 27.0, 60.0}));
        // Retries resend the same body, so the time stamp and event number stay those of the first
        // try.
        for (const auto& request : sent) EXPECT_EQ(request.body, sent[0].body);
        // After the last try: the fault, then the event's failure, once each.
        ASSERT_EQ(rig.errors.size(), 2u);
        EXPECT_NE(rig.errors[0].find("/api_v2/postEvents]("), std::string::npos) << rig.errors[0];
        EXPECT_NE(rig.errors[0].find(") Failed with exception "), std::string::npos) << rig.errors[0];
        // -1000 fills the place where an HTTP status would stand, since a dropped connection never
        // produced one.
        EXPECT_NE(rig.errors[1].find("Event send failed for player player-1: -1000 - "), std::string::npos) << rig.errors[1];
        EXPECT_TRUE(rig.Logged(rig.lines, "Scheduling retry in 60.0 seconds"));
    }
    {
        DataPlatformStrategyRig rig;
        rig.platform.Script("/api_v2/postEvents", DataPlatformReply{.status = 503, .body = "busy"});
        rig.strategy.LogJsonObject("LOGIN", LoginEvent());
        ASSERT_TRUE(rig.Drain());
        // Any HTTP status ends the event, even a 503 that a later try might clear; retries are
        // kept for transport faults.
        EXPECT_EQ(rig.platform.RequestCount(), 1u);
        EXPECT_LT(rig.now.load(), 1.0);  // failed at once, no pause waited for
        EXPECT_EQ(rig.errors, (std::vector<std::string>{"<color=#ff00ff>QuarnAnalytics[KelvoraDataPlatform]</color>Event send "
                                                        "failed for player player-1: 503 - Service Unavailable - busy"}));
    }
}

TEST(DataPlatformStrategyTest, SixtyQueuedEventsStartFiftyAndTheRestAsRunningOnesFinish) {
    DataPlatformStrategyRig rig;
    // Holds the replies to the first fifty requests, which keeps those transfers running and their
    // places taken until ReleaseHeld.
    rig.platform.ScriptTimes("/api_v2/postEvents", 50, DataPlatformReply{.hold = true});
    for (int i = 0; i < 60; ++i) rig.strategy.LogJsonObject("LOGIN", LoginEvent());
    // One frame starts as many events as the limit allows, 50 of the 60, and does not spread them
    // over several frames.
    rig.strategy.Update();
    EXPECT_EQ(rig.transport->StartedCount(), 50u);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A started transfer may not have reached the server yet, so the test waits until the fixture
    // really holds all fifty before it checks the limit.
    while (rig.platform.HeldCount() < 50 && std::chrono::steady_clock::now() < until) {
        rig.strategy.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(rig.platform.HeldCount(), 50u);
    // Twenty more frames with every place taken must start nothing; the ten left over stay queued
    // and are neither dropped nor sent early.
    for (int i = 0; i < 20; ++i) rig.strategy.Update();
    EXPECT_EQ(rig.transport->StartedCount(), 50u);
    EXPECT_EQ(rig.platform.RequestCount(), 50u);
    // Finishing transfers free their places and Drain's updates start the last ten, which the
    // script does not hold, so the totals reach 60.
    rig.platform.ReleaseHeld();
    ASSERT_TRUE(rig.Drain());
    EXPECT_EQ(rig.transport->StartedCount(), 60u);
    EXPECT_EQ(rig.platform.RequestCount(), 60u);
    EXPECT_TRUE(rig.errors.empty());
}


// A program that runs with no endpoint (the shipped default) keeps none of what the data
// platform's slot is sent: each event, object and user update is counted and dropped, while a
// front without that setting (the tests') keeps them for its reader.
TEST(DataPlatformStrategyTest, WithoutAnEndpointAProgramsFrontDropsTheSlotsEventsCounted) {
    // Runs the same thousand sends with the setting off and on. In both runs the kept and the
    // dropped objects must add up to 1000, so none vanishes uncounted.
    for (const bool drops : {false, true}) {
        SCOPED_TRACE(drops);
        QuarnAnalytics front;
        front.dataPlatformDropsWithoutEndpoint = drops;
        // No asset was given to this front, so there is no endpoint and the recording provider
        // fills the slot.
        front.Init(AnalyticsConfigurationBuilder().WithAnalyticsProviders({AnalyticsProviderKind::KelvoraDataPlatform}).Build());
        const auto slot = front.ProviderOfKind(AnalyticsProviderKind::KelvoraDataPlatform);
        ASSERT_NE(slot, nullptr);
        for (int i = 0; i < 1000; ++i) front.LogJsonObject("LOGIN", LoginEvent());
        if (drops) {
            EXPECT_TRUE(slot->jsonObjects.empty());
            EXPECT_EQ(slot->Dropped(), 1000u);
        } else {
            EXPECT_EQ(slot->jsonObjects.size(), 1000u);
            EXPECT_EQ(slot->Dropped(), 0u);
        }
    }
}

// The analytics front makes the data platform's provider from its asset at Init, gives it the
// session id, and its per-frame Update sends the typed events; without an endpoint, or with one
// the provider refuses (malformed, or plain http to another machine), the recording provider of
// the kind stays (and the refusal is logged without the credential).
TEST(DataPlatformStrategyTest, TheFrontMakesTheProviderFromItsAssetAndItsUpdateSendsTheEvents) {
    // One server for all the rows, so its request count carries over from row to row; the sending
    // part therefore compares with a count taken just before.
    FixtureDataPlatform platform("kdp-front-credential-" + base::Guid::NewGuid().ToString());
    // The two flags allow for a provider that is made, one left out silently because no endpoint
    // is set, and one refused with a logged reason.
    struct Case {
        const char* what;
        std::string endpoint;
        bool made;
        bool refusalLogged;
    };
    const Case cases[] = {
        {"the fixture's endpoint", platform.BaseUrl(), true, false},
        {"no endpoint", "", false, false},
        {"an endpoint with a trailing slash", platform.BaseUrl() + "/", false, true},
        // The bearer token never travels in the clear: plain http only to this machine.
        {"a plain http endpoint", "http://events.example.net", false, true},
        {"a plain http host that only begins like loopback", "http://127.0.0.1.example.net", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> errors;
        // Subscribed before Init, which is where a refusal is logged, and declared after errors so
        // that it unsubscribes before that vector is destroyed.
        base::ScopedEventHandle errorHandle = QuarnCore::LogErrorEvent.Subscribe([&](const std::string& text, const auto&, bool) {
            if (IssuedSecrets::FoundIn(text)) ADD_FAILURE() << "a log line carries a secret the fixtures issued: " << text;
            errors.push_back(text);
        });
        QuarnAnalytics front;
        DataPlatformSetup setup;
        setup.asset.ProdEndpoint = c.endpoint;
        // Set for the refused endpoints too, so the sink has a real token to look for in their
        // refusal lines.
        setup.asset.ProdAuthToken = platform.Credential();
        setup.caFile = platform.CaFile();
        setup.facts.nowUnixMs = [] { return kEventTs; };
        // Has to be in place before Init, which reads the asset to decide between the real
        // provider and the recording one.
        front.dataPlatform = setup;
        front.Init(AnalyticsConfigurationBuilder()
                       .WithAnalyticsProviders({AnalyticsProviderKind::Amplitude, AnalyticsProviderKind::KelvoraDataPlatform})
                       .Build());
        const std::shared_ptr<KelvoraDataPlatformStrategy> strategy = front.DataPlatformProvider();
        EXPECT_EQ(strategy != nullptr, c.made);
        // ProviderOfKind returns the recording provider, so it is null for this kind once the real
        // one has taken the slot. Providers counts two in either case.
        EXPECT_EQ(front.ProviderOfKind(AnalyticsProviderKind::KelvoraDataPlatform) != nullptr, !c.made);
        EXPECT_EQ(front.Providers().size(), 2u);
        const bool refused = std::any_of(errors.begin(), errors.end(), [](const std::string& line) {
            return line.find("the data platform's provider is not made") != std::string::npos;
        });
        EXPECT_EQ(refused, c.refusalLogged);
        if (!strategy) continue;
        front.SetUserID("player-9");
        const size_t before = platform.RequestCount();
        front.LogJsonObject("LOGIN", LoginEvent());
        // The front hands the event on at once, but it only waits in the strategy's queue until
        // front.Update runs.
        EXPECT_EQ(strategy->PendingRequests(), 1u);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // No virtual clock is needed here: the server answers normally, so there is no retry pause
        // to step through and the deadline is only a guard against hanging.
        while (strategy->PendingRequests() > 0 && std::chrono::steady_clock::now() < until) {
            front.Update();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const auto requests = platform.RequestsTo(KelvoraDataPlatformStrategy::kPostEventsPath);
        ASSERT_EQ(requests.size(), before + 1);
        const nlohmann::json body = nlohmann::json::parse(requests.back().body);
        // value() gives an empty string for a missing field, so a lost id shows up as a failed
        // comparison and not as an exception. Both ids were given to the front, or made by it, and
        // must have reached the strategy.
        EXPECT_EQ(body.at(0).value("session_id", ""), front.SessionId());
        EXPECT_EQ(body.at(0).value("player_id", ""), "player-9");
        EXPECT_EQ(requests.back().Header("Authorization"), "Bearer " + platform.Credential());
    }
}

}  // namespace
}  // namespace Quarn::Analytics
