#include "analytics/QuarnAnalytics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Quarn::Analytics {
namespace {

class Failing final : public IAnalyticsProvider {
public:
    uint32_t MaskBit() const override { return 4; }
    void Init() override { throw std::runtime_error("no app key"); }
    void StartSession() override { throw std::runtime_error("no session"); }
    void LogEvent(const std::string&, const EventParameters&) override { throw std::runtime_error("sdk down"); }
};

TEST(QuarnAnalyticsTest, FansOutByMaskAndSurvivesAFailingProvider) {
    auto first = std::make_shared<RecordingAnalyticsProvider>(1);
    auto second = std::make_shared<RecordingAnalyticsProvider>(2);
    QuarnAnalytics analytics;
    std::vector<std::string> failures;
    analytics.onProviderFailed = [&](const std::string& f) { failures.push_back(f); };
    analytics.Init({first, std::make_shared<Failing>(), second});
    EXPECT_EQ(first->initialised, 1);
    analytics.Log("Boot.LoginStarted");
    analytics.Log("Boot.Addressables.AssetLoaded", EventParameters{{"asset_name", "Crates"}}, 2);
    analytics.Log("Only.First", 1 | 4);
    ASSERT_EQ(first->events.size(), 2u);
    EXPECT_EQ(first->events[1].first, "Only.First");
    ASSERT_EQ(second->events.size(), 2u);
    EXPECT_EQ(second->events[1].second["asset_name"], "Crates");
    analytics.StartSession();
    EXPECT_EQ(second->sessions, 1);
    EXPECT_EQ(failures, (std::vector<std::string>{"init: no app key", "Boot.LoginStarted: sdk down", "Only.First: sdk down",
                                                  "start session: no session"}));
}

// An outside-service provider that writes each call it gets as one line.
class FrontCallLogStrategy final : public IAnalyticsStrategy {
public:
    FrontCallLogStrategy(AnalyticsProviderKind kind, std::string ownName) : m_kind(kind), m_ownName(std::move(ownName)) {}
    uint32_t MaskBit() const override { return ProviderMaskBit(m_kind); }
    std::string GetProviderName() const override { return m_ownName; }
    void LogEvent(const std::string& eventName, const EventParameters& parameters) override {
        lines.push_back("event " + eventName + (parameters.empty() ? "" : " " + parameters.dump()));
    }
    void LogUserProperties(const EventParameters& properties) override { lines.push_back("user " + properties.dump()); }
    bool ConsumesJsonObjects() const override { return true; }
    void LogJsonObject(const std::string& eventName, const EventParameters&) override { lines.push_back("object " + eventName); }
    void EndSession() override { lines.push_back("end session"); }
    void ApplicationPaused(bool paused) override { lines.push_back(paused ? "paused" : "resumed"); }
    void LogCurrencyGiven(const std::string& currency, int64_t amount, const std::string& rewardType, float bonus) override {
        lines.push_back("given " + currency + " " + std::to_string(amount) + " " + rewardType + " " + std::to_string(bonus));
    }
    void LogPurchaseAttempt(const StrategyPurchase& purchase) override { lines.push_back("purchase " + purchase.TransactionID); }
    void LogCurrencySpent(const std::string& currency, int64_t amount, const std::string& type, const std::string& name,
                          float discount) override {
        lines.push_back("spent " + currency + " " + std::to_string(amount) + " " + type + " " + name + " " + std::to_string(discount));
    }
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
    std::vector<std::string> lines;

private:
    AnalyticsProviderKind m_kind;
    std::string m_ownName;
};

StrategyPurchase FrontTestPurchase(const std::string& transaction) {
    StrategyPurchase purchase;
    purchase.ProductID = "gems_100";
    purchase.TransactionID = transaction;
    return purchase;
}

struct FrontWithTwoServices {
    FrontWithTwoServices() {
        front.Init({product, app});
        product->Take();
        app->Take();
    }
    QuarnAnalytics front;
    std::shared_ptr<FrontCallLogStrategy> product = std::make_shared<FrontCallLogStrategy>(AnalyticsProviderKind::Amplitude, "Amplitude");
    std::shared_ptr<FrontCallLogStrategy> app = std::make_shared<FrontCallLogStrategy>(AnalyticsProviderKind::FirebaseAnalytics, "Firebase");
};

TEST(QuarnAnalyticsMaskTest, ANameMaskChoosesByRegistrationNameAndTheCounterStepsEitherWay) {
    struct Case {
        ProviderNames mask;
        bool toProduct;
        bool toApp;
    };
    const std::vector<Case> cases = {
        {{"FirebaseAnalytics"}, false, true},
        {{}, true, true},
        {{"AmplitudeAnalytics", "FirebaseAnalytics"}, true, true},
        {{"Nobody"}, false, false},
        // The providers' own names are not registration names.
        {{"Firebase", "Amplitude"}, false, false},
        {{"firebaseanalytics"}, false, false},
    };
    FrontWithTwoServices rig;
    EXPECT_EQ(rig.front.RegistrationNames(), (std::vector<std::string>{"AmplitudeAnalytics", "FirebaseAnalytics"}));
    EXPECT_EQ(rig.front.GetActiveProviderNames(), (std::vector<std::string>{"Amplitude", "Firebase"}));
    EXPECT_EQ(rig.front.GetProvider<FrontCallLogStrategy>("FirebaseAnalytics"), rig.app);
    EXPECT_EQ(rig.front.GetProvider<FrontCallLogStrategy>("Firebase"), nullptr);
    int32_t order = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.mask));
        EventParameters payload = {{"Round", 2}};
        rig.front.Log("Race.Finished", std::move(payload), c.mask);
        rig.front.LogCurrencyGiven("Coins", 5, "Race", 0.5f, c.mask);
        rig.front.LogUserUpdate(EventParameters{{"Tier", "Gold"}}, c.mask);
        const std::string event = "event Race.Finished {\"Round\":2,\"session_id\":\"" + rig.front.SessionId() +
                                  "\",\"event_order\":" + std::to_string(order) + "}";
        const std::vector<std::string> reached = {event, "given Coins 5 Race 0.500000", "user {\"Tier\":\"Gold\"}"};
        EXPECT_EQ(rig.product->Take(), c.toProduct ? reached : std::vector<std::string>{});
        EXPECT_EQ(rig.app->Take(), c.toApp ? reached : std::vector<std::string>{});
        EXPECT_EQ(rig.front.EventOrder(), ++order);
    }
    // The landed bit masks choose as before.
    const std::string sessionFields =
        "{\"session_id\":\"" + rig.front.SessionId() + "\",\"event_order\":\"" + std::to_string(rig.front.EventOrder()) + "\"}";
    rig.front.Log("Only.App", ProviderMaskBit(AnalyticsProviderKind::FirebaseAnalytics));
    EXPECT_TRUE(rig.product->Take().empty());
    EXPECT_EQ(rig.app->Take(), (std::vector<std::string>{"event Only.App " + sessionFields}));
}

TEST(QuarnAnalyticsMaskTest, ADuplicateRegistrationNameIsRefusedAndTheOthersRegister) {
    QuarnAnalytics front;
    auto first = std::make_shared<RecordingAnalyticsProvider>(1);
    auto again = std::make_shared<RecordingAnalyticsProvider>(2);
    auto other = std::make_shared<RecordingAnalyticsProvider>(4);
    front.InitNamed({{"Desk", first}, {"Desk", again}, {"Console", other}});
    EXPECT_EQ(front.RegistrationNames(), (std::vector<std::string>{"Desk", "Console"}));
    EXPECT_EQ(again->initialised, 0);
    front.Log("Ping", ProviderNames{"Desk"});
    EXPECT_EQ(first->events.size(), 1u);
    EXPECT_TRUE(other->events.empty());
}

TEST(QuarnAnalyticsSamplingTest, SampledOutOnlyTheNameOnlyAndTextFormsAndTheObjectsStop) {
    struct Case {
        const char* form;
        std::function<void(QuarnAnalytics&)> call;
        std::vector<std::string> sent;
        bool stepsCounter;
        bool stopsSampledOut;
    };
    const std::vector<Case> cases = {
        {"name only", [](QuarnAnalytics& f) { f.Log("Boot.LoginStarted"); }, {"event Boot.LoginStarted"}, true, true},
        {"name only by names", [](QuarnAnalytics& f) { f.Log("Boot.LoginStarted", ProviderNames{}); }, {"event Boot.LoginStarted"}, true, true},
        {"text payload", [](QuarnAnalytics& f) { f.LogWithPayload("Menu.Open", {{"Screen", "Garage"}}); }, {"event Menu.Open"}, true, true},
        {"object payload", [](QuarnAnalytics& f) { f.Log("Error.PopUp", EventParameters{{"ErrorCode", 500}}); }, {"event Error.PopUp"}, true, false},
        {"data-platform object", [](QuarnAnalytics& f) { f.LogJsonObject("LOGIN", EventParameters{{"a", 1}}); }, {"object LOGIN"}, false, true},
        {"user properties", [](QuarnAnalytics& f) { f.LogUserUpdate(EventParameters{{"Tier", "Gold"}}); }, {"user {\"Tier\":\"Gold\"}"}, false, false},
        {"currency given", [](QuarnAnalytics& f) { f.LogCurrencyGiven("Coins", 5, "Race", 0.f); }, {"given Coins 5 Race 0.000000"}, false, false},
        {"currency spent", [](QuarnAnalytics& f) { f.LogCurrencySpent("Gems", 3, "Crate", "Gold", 0.f); }, {"spent Gems 3 Crate Gold 0.000000"}, false, false},
        {"balance", [](QuarnAnalytics& f) { f.LogCurrencyBalance("Coins", 250); }, {"event CurrencyBalance"}, true, false},
        {"purchase", [](QuarnAnalytics& f) { f.LogPurchaseAttempt(FrontTestPurchase("T-1"), true); }, {"purchase T-1"}, false, false},
    };
    for (const bool sampled : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.form) + (sampled ? " sampled in" : " sampled out"));
            FrontWithTwoServices rig;
            rig.front.SetSampledForEvents(sampled);
            c.call(rig.front);
            std::vector<std::string> lines = rig.app->Take();
            // The payloads are another test's: the first word and the name tell the form.
            for (std::string& line : lines)
                if (line.rfind("event ", 0) == 0) line = line.substr(0, line.find(' ', 6));
            const bool stops = !sampled && c.stopsSampledOut;
            EXPECT_EQ(lines, stops ? std::vector<std::string>{} : c.sent);
            EXPECT_EQ(rig.front.EventOrder(), !stops && c.stepsCounter ? 1 : 0);
        }
    }
}

TEST(QuarnAnalyticsSamplingTest, TheRateAgainstTheIdentifiersLastEightHexDigitsDecides) {
    struct Case {
        int32_t rate;
        const char* identifier;
        bool sampled;
    };
    const std::vector<Case> cases = {
        {4, "8b1c0f3e-0000-4000-8000-00000000000c", true},
        {4, "8b1c0f3e-0000-4000-8000-00000000000d", false},
        {4, "", false},         // no identifier: the last decision stands
        {4, "0000000g", false},  // not hexadecimal: the same
        {4, "00000000-0000-0000-0000-000000000000", true},  // limited ad tracking: in at every rate
        {3, "0000000d", false},
        {1, "0000000d", true},
        {3, "0000000d", false},
        {0, "0000000d", true},
        {3, "0000000d", false},
        {-3, "0000000d", true},
    };
    QuarnAnalytics front;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " " + c.identifier);
        front.SetEventSamplingRate(c.rate, c.identifier);
        EXPECT_EQ(front.SampledForEvents(), c.sampled);
        EXPECT_EQ(front.EventSamplingRate(), std::max(c.rate, 1));
    }
}

TEST(QuarnAnalyticsPayloadTest, TextPayloadsCarryTheOrderAsTextAndAPresetSessionKeepsTheCallersFields) {
    FrontWithTwoServices rig;
    const std::string session = rig.front.SessionId();
    rig.front.LogWithPayload("Menu.Open", {{"Screen", "Garage"}});
    rig.front.LogWithPayload("Menu.Close", {});
    rig.front.LogWithPayload("Menu.Back", {{"session_id", "theirs"}});
    rig.front.Log("Menu.Left", EventParameters{{"session_id", "theirs"}});
    rig.front.LogCurrencyBalance("Coins", 250, ProviderNames{"FirebaseAnalytics"});
    EXPECT_EQ(rig.app->Take(), (std::vector<std::string>{
                                   "event Menu.Open {\"Screen\":\"Garage\",\"session_id\":\"" + session + "\",\"event_order\":\"0\"}",
                                   "event Menu.Close",
                                   "event Menu.Back {\"session_id\":\"theirs\"}",
                                   "event Menu.Left {\"session_id\":\"theirs\"}",
                                   "event CurrencyBalance {\"Currency\":\"Coins\",\"Balance\":\"250\",\"session_id\":\"" + session +
                                       "\",\"event_order\":4}",
                               }));
    EXPECT_EQ(rig.product->Take().size(), 4u);
    EXPECT_EQ(rig.front.EventOrder(), 5);
}

TEST(QuarnAnalyticsPurchaseTest, EachTransactionReachesEveryServiceOnceAndOnlyAsAnActualSale) {
    struct Step {
        const char* transaction;
        bool actualSale;
        bool sent;
    };
    const std::vector<Step> steps = {
        {"T-1", true, true},
        {"T-1", true, false},   // reported again
        {"T-2", false, false},  // not an actual sale: remembered only
        {"T-2", true, false},
        {"T-3", true, true},
    };
    FrontWithTwoServices rig;
    auto plain = std::make_shared<RecordingAnalyticsProvider>(1u << 20);
    rig.front.Init({rig.product, rig.app, plain});
    rig.product->Take();
    rig.app->Take();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.transaction);
        rig.front.LogPurchaseAttempt(FrontTestPurchase(step.transaction), step.actualSale);
        const std::vector<std::string> expected =
            step.sent ? std::vector<std::string>{std::string("purchase ") + step.transaction} : std::vector<std::string>{};
        EXPECT_EQ(rig.product->Take(), expected);
        EXPECT_EQ(rig.app->Take(), expected);
        EXPECT_TRUE(rig.front.PurchaseLogged(step.transaction));
    }
    // A restart keeps what was logged: the same transaction after the next Init goes nowhere.
    rig.front.Reset();
    rig.front.Init({rig.product});
    rig.product->Take();
    rig.front.LogPurchaseAttempt(FrontTestPurchase("T-3"), true);
    EXPECT_TRUE(rig.product->Take().empty());
    EXPECT_TRUE(plain->events.empty());
}

TEST(QuarnAnalyticsPurchaseTest, CurrencyPauseAndSessionEndReachTheMaskedServices) {
    FrontWithTwoServices rig;
    rig.front.LogCurrencySpent("Gems", 30, "Crate", "Gold Crate", 0.25f, ProviderMaskBit(AnalyticsProviderKind::Amplitude));
    rig.front.LogCurrencyGiven("Coins", 120, "Race", 1.5f, ProviderNames{"FirebaseAnalytics"});
    rig.front.ApplicationPaused(true);
    rig.front.ApplicationPaused(false);
    rig.front.EndSession();
    EXPECT_EQ(rig.product->Take(), (std::vector<std::string>{"spent Gems 30 Crate Gold Crate 0.250000", "paused", "resumed", "end session"}));
    EXPECT_EQ(rig.app->Take(), (std::vector<std::string>{"given Coins 120 Race 1.500000", "paused", "resumed", "end session"}));
    EXPECT_EQ(rig.front.EventOrder(), 0);
}

// The name-only form gives the providers the session fields alone (the order as text); a
// dictionary form with an empty or missing payload gives them the name alone. The counter steps
// either way, and a caller's own "session_id" keeps both fields out.
TEST(QuarnAnalyticsPayloadTest, ByNameAloneTheSessionFieldsGoAndAnEmptyPayloadGoesBare) {
    struct Case {
        const char* form;
        std::function<void(QuarnAnalytics&)> call;
        bool sessionFields;
    };
    const std::vector<Case> cases = {
        {"name only", [](QuarnAnalytics& f) { f.Log("Ev"); }, true},
        {"name only by names", [](QuarnAnalytics& f) { f.Log("Ev", ProviderNames{}); }, true},
        {"name only by bits", [](QuarnAnalytics& f) { f.Log("Ev", ProviderMaskBit(AnalyticsProviderKind::Amplitude)); }, true},
        {"empty object payload", [](QuarnAnalytics& f) { f.Log("Ev", EventParameters::object()); }, false},
        {"missing payload", [](QuarnAnalytics& f) { f.Log("Ev", EventParameters()); }, false},
        {"empty text payload", [](QuarnAnalytics& f) { f.LogWithPayload("Ev", TextParameters{}); }, false},
        {"the game's empty event", [](QuarnAnalytics& f) { f.LogEvent("Ev", EventParameters::object(), QuarnAnalytics::kAllProviders); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        auto provider = std::make_shared<NamedRecordingProvider>(AnalyticsProviderKind::Amplitude);
        QuarnAnalytics front;
        front.Init({provider});
        front.Log("Before", EventParameters{{"k", 1}});  // the counter is 1 at the case's event
        c.call(front);
        ASSERT_EQ(provider->events.size(), 2u);
        const EventParameters& payload = provider->events[1].second;
        if (c.sessionFields) {
            EXPECT_EQ(payload, (EventParameters{{"session_id", front.SessionId()}, {"event_order", "1"}}));
        } else {
            EXPECT_TRUE(payload.is_null() || payload.empty()) << payload.dump();
        }
        EXPECT_EQ(front.EventOrder(), 2);
    }
}

}  // namespace
}  // namespace Quarn::Analytics

namespace Quarn::Analytics {
namespace {

// A provider that writes, in one list, each event it is sent (with its "event_order"), each event
// id and each consent call the front gives it, under data processors of its own.
class FrontOrderAndConsentProvider final : public IAnalyticsProvider {
public:
    FrontOrderAndConsentProvider(AnalyticsProviderKind kind, std::vector<std::string> processors)
        : m_kind(kind), m_processors(std::move(processors)) {}
    uint32_t MaskBit() const override { return ProviderMaskBit(m_kind); }
    void LogEvent(const std::string& eventName, const EventParameters& parameters) override {
        const auto order = parameters.find("event_order");
        calls.push_back("event " + eventName + (order == parameters.end() ? "" : " " + order->dump()));
    }
    void SetEventId(int32_t eventId) override {
        if (failIds) throw std::runtime_error("no id");
        calls.push_back("id " + std::to_string(eventId));
    }
    std::vector<std::string> GetDataProcessors() const override { return m_processors; }
    void OnPrivacyDataUpdated(const pitlune::PrivacyConsent::PrivacyConsentData& consent) override {
        std::string line = std::string("privacy ads=") + (consent.AllowPersonalizedAds ? "1" : "0") + " regulations=";
        for (const auto type : consent.ActiveRegulations) line += std::string(pitlune::PrivacyConsent::ConsentTypeName(type)) + ",";
        calls.push_back(line);
    }
    void EnableAgeRestrictions(bool enable) override { calls.push_back(enable ? "age on" : "age off"); }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    std::vector<std::string> calls;
    bool failIds = false;

private:
    AnalyticsProviderKind m_kind;
    std::vector<std::string> m_processors;
};

// After each event sent, every provider is given that event's number, whatever the mask chose
// (none, one, all); the forms that do not step the counter give none, a sampled-out event none,
// and a provider that fails on it keeps neither the others nor the counter from going on.
TEST(QuarnAnalyticsEventIdTest, EveryProviderHearsTheNumberOfEachEventSentAfterItWhateverTheMask) {
    using Lines = std::vector<std::string>;
    auto product = std::make_shared<FrontOrderAndConsentProvider>(AnalyticsProviderKind::Amplitude, Lines{});
    auto app = std::make_shared<FrontOrderAndConsentProvider>(AnalyticsProviderKind::FirebaseAnalytics, Lines{});
    auto failing = std::make_shared<FrontOrderAndConsentProvider>(AnalyticsProviderKind::QuarnSupport, Lines{});
    failing->failIds = true;
    QuarnAnalytics front;
    std::vector<std::string> failures;
    front.onProviderFailed = [&](const std::string& failure) { failures.push_back(failure); };
    front.InitNamed({{"AmplitudeAnalytics", product}, {"FirebaseAnalytics", app}, {"QuarnSupport", failing}});
    struct Case {
        const char* form;
        std::function<void(QuarnAnalytics&)> call;
        Lines product;  // what each is given, "#" standing for the event's number
        Lines app;
        bool steps;
        std::string eventName = {};
    };
    const std::vector<Case> cases = {
        {"object payload, one name", [](QuarnAnalytics& f) { f.Log("Race.End", EventParameters{{"p", 1}}, ProviderNames{"FirebaseAnalytics"}); },
         {"id #"}, {"event Race.End #", "id #"}, true, "Race.End"},
        {"name only, every provider", [](QuarnAnalytics& f) { f.Log("Boot.Start"); }, {"event Boot.Start \"#\"", "id #"},
         {"event Boot.Start \"#\"", "id #"}, true, "Boot.Start"},
        {"a name no provider has", [](QuarnAnalytics& f) { f.Log("Nobody.Hears", ProviderNames{"Nobody"}); }, {"id #"}, {"id #"}, true, "Nobody.Hears"},
        {"text payload, one bit", [](QuarnAnalytics& f) { f.LogWithPayload("Menu.Open", {{"s", "g"}}, ProviderMaskBit(AnalyticsProviderKind::Amplitude)); },
         {"event Menu.Open \"#\"", "id #"}, {"id #"}, true, "Menu.Open"},
        {"balance", [](QuarnAnalytics& f) { f.LogCurrencyBalance("Coins", 5, ProviderNames{"AmplitudeAnalytics"}); },
         {"event CurrencyBalance #", "id #"}, {"id #"}, true, "CurrencyBalance"},
        {"a caller's session id", [](QuarnAnalytics& f) { f.Log("Own.Session", EventParameters{{"session_id", "s"}}); },
         {"event Own.Session", "id #"}, {"event Own.Session", "id #"}, true, "Own.Session"},
        {"user properties", [](QuarnAnalytics& f) { f.LogUserUpdate(EventParameters{{"Tier", "Gold"}}); }, {}, {}, false},
        {"data-platform object", [](QuarnAnalytics& f) { f.LogJsonObject("LOGIN", EventParameters{{"a", 1}}); }, {}, {}, false},
        {"currency given", [](QuarnAnalytics& f) { f.LogCurrencyGiven("Coins", 5, "Race", 0.f); }, {}, {}, false},
        {"sampled out", [](QuarnAnalytics& f) {
             f.SetSampledForEvents(false);
             f.Log("Unsampled");
             f.SetSampledForEvents(true);
         }, {}, {}, false},
    };
    int32_t number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        failures.clear();
        c.call(front);
        const auto numbered = [number](Lines lines) {
            for (std::string& line : lines) {
                if (const auto at = line.find('#'); at != std::string::npos) line.replace(at, 1, std::to_string(number));
            }
            return lines;
        };
        EXPECT_EQ(product->Take(), numbered(c.product));
        EXPECT_EQ(app->Take(), numbered(c.app));
        // The failing provider's refusal is reported under the event's name.
        EXPECT_EQ(failures, c.steps ? Lines{c.eventName + ": no id"} : Lines{});
        failing->Take();
        if (c.steps) ++number;
        EXPECT_EQ(front.EventOrder(), number);
    }
}

// The process's privacy state is shared by the whole binary: each consent test starts it empty
// and leaves it empty.
struct FrontPrivacyStateReset {
    FrontPrivacyStateReset() { pitlune::PrivacyConsent::ResetProcessState(); }
    ~FrontPrivacyStateReset() { pitlune::PrivacyConsent::ResetProcessState(); }
};

// The boot's Init attaches the front to the privacy state: the records made before it reach the
// providers whose data processors they name (a processor two providers list is applied for each
// listing), COPPA records as age restrictions, the rest only logged; the state goes to every
// provider when a regulation is active. Then each record and change reaches them as it comes,
// again after a restart's Reset and Init, and none once the front has ended.
TEST(QuarnAnalyticsConsentTest, RecordsAndPrivacyChangesReachTheProvidersWhoseDataProcessorsTheyName) {
    using Lines = std::vector<std::string>;
    using Types = pitlune::PrivacyConsent::ConsentTypes;
    using pitlune::Privacy;
    using pitlune::PrivacyConsent;
    const FrontPrivacyStateReset reset;
    auto product = std::make_shared<FrontOrderAndConsentProvider>(AnalyticsProviderKind::Amplitude, Lines{"Amplitude"});
    auto app = std::make_shared<FrontOrderAndConsentProvider>(AnalyticsProviderKind::FirebaseAnalytics, Lines{"Firebase", "Shared"});
    auto attribution = std::make_shared<FrontOrderAndConsentProvider>(AnalyticsProviderKind::Appsflyer, Lines{"Shared"});
    auto support = std::make_shared<FrontOrderAndConsentProvider>(AnalyticsProviderKind::QuarnSupport, Lines{});
    const std::vector<std::shared_ptr<FrontOrderAndConsentProvider>> all = {product, app, attribution, support};
    const auto takeAll = [&all] {
        std::vector<Lines> taken;
        for (const auto& provider : all) taken.push_back(provider->Take());
        return taken;
    };
    AnalyticsConfiguration configuration;
    configuration.Providers = {AnalyticsProviderKind::Amplitude, AnalyticsProviderKind::FirebaseAnalytics, AnalyticsProviderKind::Appsflyer,
                               AnalyticsProviderKind::QuarnSupport};

    // Made before the front: a COPPA record for the shared processor, one of another kind.
    Privacy::SetCoppaEnabled("Shared", true);
    PrivacyConsent::SetConsentStateFor("Amplitude", Types::GDPR, true);
    {
        QuarnAnalytics front;
        front.makeProvider = [&](AnalyticsProviderKind kind) -> std::shared_ptr<IAnalyticsProvider> {
            for (const auto& provider : all)
                if (provider->MaskBit() == ProviderMaskBit(kind)) return provider;
            return nullptr;
        };
        front.Init(configuration);
        // No regulation is active yet: no privacy state at Init.
        EXPECT_EQ(takeAll(), (std::vector<Lines>{{}, {"age on", "age on"}, {"age on", "age on"}, {}}));

        struct Change {
            const char* what;
            std::function<void()> make;
            std::vector<Lines> reached;  // product, app, attribution, support
        };
        const std::vector<Change> changes = {
            {"COPPA off for one provider's processor", [] { Privacy::SetCoppaEnabled("Firebase", false); }, {{}, {"age off"}, {}, {}}},
            {"COPPA on for a shared processor", [] { Privacy::SetCoppaEnabled("Shared", true); }, {{}, {"age on"}, {"age on"}, {}}},
            {"another kind: logged only", [] { Privacy::SetLimitTrackingEnabled("Shared", true); }, {{}, {}, {}, {}}},
            {"a processor no provider lists", [] { Privacy::SetCoppaEnabled("Nobody", true); }, {{}, {}, {}, {}}},
            {"a regulation", [] { PrivacyConsent::AddActiveRegulation({Types::COPPA}); },
             {{"privacy ads=0 regulations=COPPA,"}, {"privacy ads=0 regulations=COPPA,"}, {"privacy ads=0 regulations=COPPA,"},
              {"privacy ads=0 regulations=COPPA,"}}},
            {"the ad flags", [] { PrivacyConsent::SetAllowPersonalisedAds(true); },
             {{"privacy ads=1 regulations=COPPA,"}, {"privacy ads=1 regulations=COPPA,"}, {"privacy ads=1 regulations=COPPA,"},
              {"privacy ads=1 regulations=COPPA,"}}},
        };
        for (const Change& change : changes) {
            SCOPED_TRACE(change.what);
            change.make();
            EXPECT_EQ(takeAll(), change.reached);
        }

        // A restart: the records are applied again in the providers' order of processors, then
        // the state (a regulation is active now).
        front.Reset();
        front.Init(configuration);
        const std::string state = "privacy ads=1 regulations=COPPA,";
        EXPECT_EQ(takeAll(), (std::vector<Lines>{{state}, {"age off", "age on", "age on", state}, {"age on", "age on", state}, {state}}));
        // Events still number every provider after the restart.
        front.Log("After.Restart", ProviderNames{"Nobody"});
        EXPECT_EQ(takeAll(), (std::vector<Lines>{{"id 0"}, {"id 0"}, {"id 0"}, {"id 0"}}));
    }
    // The front is gone: nothing reaches its providers.
    Privacy::SetCoppaEnabled("Shared", false);
    PrivacyConsent::AddActiveRegulation({Types::GDPR});
    EXPECT_EQ(takeAll(), (std::vector<Lines>{{}, {}, {}, {}}));
}


// A provider that writes every call the front gives it in one list, payloads whole; whether its
// events may wait is the test's.
class FrontWaitingCallsProvider final : public IAnalyticsProvider {
public:
    FrontWaitingCallsProvider(AnalyticsProviderKind kind, bool mayWait) : m_kind(kind), m_mayWait(mayWait) {}
    uint32_t MaskBit() const override { return ProviderMaskBit(m_kind); }
    bool EventsMayWait() const override { return m_mayWait; }
    void LogEvent(const std::string& eventName, const EventParameters& parameters) override {
        calls.push_back("event " + eventName + " " + parameters.dump());
    }
    void SetEventId(int32_t eventId) override { calls.push_back("id " + std::to_string(eventId)); }
    void SetUserID(const std::string& userId) override { calls.push_back("user " + userId); }
    void LogUserProperties(const EventParameters& properties) override { calls.push_back("properties " + properties.dump()); }
    void StartSession() override { calls.push_back("session"); }
    std::vector<std::string> calls;

private:
    AnalyticsProviderKind m_kind;
    bool m_mayWait;
};

// The same calls on a front that hands every event at once and on one whose waiting providers
// take at most one event a frame: a provider that may wait gets nothing when the event is logged,
// then one event at each later step, oldest first; a user id, user properties
// or a session hand over what waits first. In the end each provider has exactly the calls, the
// payloads and the event numbers of the front that never waits, in the same order; the provider
// that may not wait has them at once.
TEST(QuarnAnalyticsLaterFrameTest, WaitingProvidersGetTheSameCallsInTheSameOrderOnLaterFrames) {
    struct Front {
        std::shared_ptr<FrontWaitingCallsProvider> waits =
            std::make_shared<FrontWaitingCallsProvider>(AnalyticsProviderKind::Amplitude, true);
        std::shared_ptr<FrontWaitingCallsProvider> now =
            std::make_shared<FrontWaitingCallsProvider>(AnalyticsProviderKind::FirebaseCrashlytics, false);
        QuarnAnalytics front;
        explicit Front(std::size_t perFrame) {
            front.laterFrameEvents = perFrame;
            front.InitNamed({{"AmplitudeAnalytics", waits}, {"FirebaseCrashlytics", now}});
        }
    };
    Front atOnce(0);
    Front later(1);
    // A provider's calls with its front's session id as "S" (each front has its own).
    using Lines = std::vector<std::string>;
    const auto calls = [](const Front& f, const FrontWaitingCallsProvider& provider, std::size_t count = SIZE_MAX) {
        Lines lines(provider.calls.begin(), provider.calls.begin() + static_cast<std::ptrdiff_t>(std::min(count, provider.calls.size())));
        for (std::string& line : lines) {
            for (auto at = line.find(f.front.SessionId()); at != std::string::npos; at = line.find(f.front.SessionId()))
                line.replace(at, f.front.SessionId().size(), "S");
        }
        return lines;
    };
    const auto both = [&](const std::function<void(QuarnAnalytics&)>& call) {
        call(atOnce.front);
        call(later.front);
    };
    later.front.DeliverWaitingEvents();  // an earlier frame's step
    both([](QuarnAnalytics& f) { f.Log("Matchmake.InQueue", EventParameters{{"NumSessions", 3}, {"UserId", "p1"}}); });
    both([](QuarnAnalytics& f) { f.Log("Crash.Only", EventParameters{{"a", 1}}, ProviderNames{"FirebaseCrashlytics"}); });
    both([](QuarnAnalytics& f) { f.LogWithPayload("Menu.Open", {{"screen", "garage"}}); });
    // The provider that may not wait has every call already; the other has nothing yet.
    EXPECT_EQ(calls(later, *later.now), calls(atOnce, *atOnce.now));
    EXPECT_TRUE(later.waits->calls.empty());
    EXPECT_EQ(later.front.WaitingEvents(), 3u);
    // One a frame, in order: the event and its number, then the number of the one it was not chosen for.
    later.front.DeliverWaitingEvents();
    EXPECT_EQ(calls(later, *later.waits), calls(atOnce, *atOnce.waits, 2));
    later.front.DeliverWaitingEvents();
    EXPECT_EQ(calls(later, *later.waits), calls(atOnce, *atOnce.waits, 3));
    // Logged after this step: it waits behind the one still waiting.
    both([](QuarnAnalytics& f) { f.Log("Race.Start", EventParameters{{"Track", "Harbour"}}); });
    later.front.DeliverWaitingEvents();
    EXPECT_EQ(later.front.WaitingEvents(), 1u);
    // A user id, the user's properties and a session hand over what waits first.
    both([](QuarnAnalytics& f) { f.Log("Race.End", EventParameters{{"Position", 1}}); });
    both([](QuarnAnalytics& f) { f.SetUserID("player-7"); });
    EXPECT_EQ(later.front.WaitingEvents(), 0u);
    both([](QuarnAnalytics& f) { f.Log("Store.Open", EventParameters{{"Tab", 2}}); });
    both([](QuarnAnalytics& f) { f.LogUserUpdate(EventParameters{{"Tier", "Gold"}}); });
    both([](QuarnAnalytics& f) { f.Log("Boot.Done"); });
    both([](QuarnAnalytics& f) { f.StartSession(); });
    EXPECT_EQ(calls(later, *later.waits), calls(atOnce, *atOnce.waits));
    EXPECT_EQ(calls(later, *later.now), calls(atOnce, *atOnce.now));
    EXPECT_EQ(later.front.EventOrder(), atOnce.front.EventOrder());
    ASSERT_EQ(atOnce.waits->calls.size(), 16u);
    EXPECT_EQ(calls(atOnce, *atOnce.waits, 1),
              Lines{"event Matchmake.InQueue {\"NumSessions\":3,\"UserId\":\"p1\",\"session_id\":\"S\",\"event_order\":0}"});
}

// Nothing waiting is lost: the front's end, a restart's reset and a new set of providers hand
// every waiting event to the providers that were there when it was logged; past the most that may
// wait, the oldest goes at once.
TEST(QuarnAnalyticsLaterFrameTest, WaitingEventsAreHandedOverBeforeTheProvidersGoAndPastTheirBound) {
    const auto logTwo = [](QuarnAnalytics& front) {
        front.Log("Race.End", EventParameters{{"Position", 2}});
        front.Log("Boot.Done");
    };
    const std::vector<std::pair<const char*, std::function<void(std::unique_ptr<QuarnAnalytics>&)>>> ends = {
        {"the front's end", [](std::unique_ptr<QuarnAnalytics>& front) { front.reset(); }},
        {"a reset", [](std::unique_ptr<QuarnAnalytics>& front) { front->Reset(); }},
        {"new providers", [](std::unique_ptr<QuarnAnalytics>& front) { front->Init(std::vector<std::shared_ptr<IAnalyticsProvider>>{}); }},
    };
    for (const auto& [what, end] : ends) {
        SCOPED_TRACE(what);
        auto waits = std::make_shared<FrontWaitingCallsProvider>(AnalyticsProviderKind::Appsflyer, true);
        auto front = std::make_unique<QuarnAnalytics>();
        front->laterFrameEvents = 1;
        front->InitNamed({{"AppsflyerAnalytics", waits}});
        logTwo(*front);
        ASSERT_TRUE(waits->calls.empty());
        end(front);
        ASSERT_EQ(waits->calls.size(), 4u);
        EXPECT_EQ(waits->calls[0].rfind("event Race.End {\"Position\":2,", 0), 0u) << waits->calls[0];
        EXPECT_EQ(waits->calls[1], "id 0");
        EXPECT_EQ(waits->calls[2].rfind("event Boot.Done {", 0), 0u) << waits->calls[2];
        EXPECT_EQ(waits->calls[3], "id 1");
    }

    auto waits = std::make_shared<FrontWaitingCallsProvider>(AnalyticsProviderKind::FirebaseAnalytics, true);
    QuarnAnalytics front;
    front.laterFrameEvents = 1;
    front.InitNamed({{"FirebaseAnalytics", waits}});
    for (std::size_t i = 0; i < QuarnAnalytics::kMostWaitingEvents; ++i) front.Log("Tap", EventParameters{{"i", i}});
    EXPECT_TRUE(waits->calls.empty());
    front.Log("Tap", EventParameters{{"i", QuarnAnalytics::kMostWaitingEvents}});
    EXPECT_EQ(front.WaitingEvents(), QuarnAnalytics::kMostWaitingEvents);
    ASSERT_EQ(waits->calls.size(), 2u);
    EXPECT_EQ(waits->calls[0].rfind("event Tap {\"i\":0,", 0), 0u) << waits->calls[0];
}

// An event whose payload is built later keeps its place: the front that builds it at once (no
// provider waits) and the one that leaves it to a later frame give every provider the same calls,
// payloads and event numbers, in the same order, whatever comes next in the logging frame; the
// later one builds it only when that next call reaches the providers, else at its next frame. A
// payload that cannot be built drops only its event and spends no event number.
TEST(QuarnAnalyticsLaterFrameTest, AnEventBuiltOnALaterFrameKeepsItsPlaceAndItsNumber) {
    struct Follower {
        const char* what;
        bool buildsAtOnce;  // the call reaches the providers, so the event is built before it
        std::function<void(QuarnAnalytics&)> call;
    };
    const std::vector<Follower> followers = {
        {"nothing until the next frame", false, [](QuarnAnalytics&) {}},
        {"an event", true, [](QuarnAnalytics& f) { f.Log("Matchmake.FoundOpponent", EventParameters{{"Rival", "bot"}}); }},
        {"a name-only event", true, [](QuarnAnalytics& f) { f.Log("Boot.Done"); }},
        {"a text-payload event", true, [](QuarnAnalytics& f) { f.LogWithPayload("Menu.Open", {{"screen", "garage"}}); }},
        {"a user id", true, [](QuarnAnalytics& f) { f.SetUserID("player-7"); }},
        {"user properties", true, [](QuarnAnalytics& f) { f.LogUserUpdate(EventParameters{{"Tier", "Gold"}}); }},
        {"a session", true, [](QuarnAnalytics& f) { f.StartSession(); }},
        {"a hand-over", true, [](QuarnAnalytics& f) { f.DeliverAllWaitingEvents(); }},
        {"a reset", true, [](QuarnAnalytics& f) { f.Reset(); }},
    };
    struct Run {
        std::shared_ptr<FrontWaitingCallsProvider> waits =
            std::make_shared<FrontWaitingCallsProvider>(AnalyticsProviderKind::Amplitude, true);
        std::shared_ptr<FrontWaitingCallsProvider> now =
            std::make_shared<FrontWaitingCallsProvider>(AnalyticsProviderKind::FirebaseCrashlytics, false);
        QuarnAnalytics front;
        std::vector<std::string> sessionIds;
        int builds = 0;
        explicit Run(std::size_t perFrame) {
            front.laterFrameEvents = perFrame;
            front.InitNamed({{"AmplitudeAnalytics", waits}, {"FirebaseCrashlytics", now}});
            sessionIds.push_back(front.SessionId());
        }
        // A provider's calls with the front's session ids as "S".
        std::vector<std::string> Calls(const FrontWaitingCallsProvider& provider) const {
            std::vector<std::string> lines = provider.calls;
            for (std::string& line : lines) {
                for (const std::string& id : sessionIds)
                    for (auto at = line.find(id); at != std::string::npos; at = line.find(id)) line.replace(at, id.size(), "S");
            }
            return lines;
        }
    };
    for (const Follower& follower : followers) {
        SCOPED_TRACE(follower.what);
        Run atOnce(0);
        Run later(2);
        for (Run* run : {&atOnce, &later}) {
            QuarnAnalytics& f = run->front;
            f.DeliverWaitingEvents();  // an earlier frame's step
            f.Log("Matchmake.Start", EventParameters{{"Series", 1}});
            f.LogBuiltLater("Matchmake.InQueue", [run, sessions = 3]() -> std::optional<EventParameters> {
                ++run->builds;
                return EventParameters{{"NumSessions", sessions}};
            });
            f.LogBuiltLater("Matchmake.Unbuilt", []() -> std::optional<EventParameters> { return std::nullopt; });
            f.LogBuiltLater("Matchmake.Throws", []() -> std::optional<EventParameters> { throw std::runtime_error("no facts"); });
            follower.call(f);
            run->sessionIds.push_back(f.SessionId());
        }
        EXPECT_EQ(atOnce.builds, 1);
        EXPECT_EQ(later.builds, follower.buildsAtOnce ? 1 : 0);
        EXPECT_EQ(later.front.EventsToBuild(), follower.buildsAtOnce ? 0u : 3u);
        // The provider that may not wait has every call of the logging frame already; without a
        // call after it, it has what came before the event built later.
        std::vector<std::string> nowCalls = atOnce.Calls(*atOnce.now);
        if (!follower.buildsAtOnce) nowCalls.resize(2);
        EXPECT_EQ(later.Calls(*later.now), nowCalls);
        later.front.DeliverWaitingEvents();  // the next frame builds what is left
        EXPECT_EQ(later.builds, 1);
        EXPECT_EQ(later.front.EventsToBuild(), 0u);
        for (Run* run : {&atOnce, &later}) {
            run->front.Log("Race.Start", EventParameters{{"Track", "Harbour"}});
            run->front.DeliverAllWaitingEvents();
        }
        EXPECT_EQ(later.Calls(*later.waits), atOnce.Calls(*atOnce.waits));
        EXPECT_EQ(later.Calls(*later.now), atOnce.Calls(*atOnce.now));
        EXPECT_EQ(later.front.EventOrder(), atOnce.front.EventOrder());
        EXPECT_EQ(later.builds, 1);
        ASSERT_GE(atOnce.waits->calls.size(), 4u);
        EXPECT_EQ(atOnce.Calls(*atOnce.waits)[2], "event Matchmake.InQueue {\"NumSessions\":3,\"session_id\":\"S\",\"event_order\":1}");
        EXPECT_EQ(atOnce.waits->calls[3], "id 1");
    }
}

}  // namespace
}  // namespace Quarn::Analytics
