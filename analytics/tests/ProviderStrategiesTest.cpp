/*
 * Drives the analytics strategies against recording SDKs and compares what each service was
 * handed, often down to the exact text. A call enters a strategy directly or through the
 * QuarnAnalytics front, which adds session fields, applies the provider mask and can hold events
 * for later frames; the strategy reshapes it and the recorder appends it to a list. The crash
 * reporter has a second input, the engine log, which brings lines from worker threads and
 * exceptions from the frame loop. It records nothing until OnSuiteReady is called. Attribution
 * set-up is shared by the whole process, so the rig resets it before and after a test.
 */
#include "analytics/AttributionConversionData.h"
#include "analytics/ProviderAssets.h"
#include "analytics/ProviderStrategies.h"
#include "analytics/QuarnAnalytics.h"
#include "analytics/testing/RecordingStrategySdks.h"

#include "app/core/QuarnCore.h"
#include "engine/HeadlessHost.h"
#include "platform/social/ads/AdTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Quarn::Analytics {
namespace {

using Texts = std::vector<std::string>;

// Every outside-service provider over recording SDKs, the crash reporter ready.
struct StrategyRig {
    // The members are built before this body runs, so crash already exists here. The reset drops
    // set-up left by an earlier test in the same process, without which the first Init of a test
    // would be skipped.
    StrategyRig() {
        AttributionAnalyticsStrategy::ResetProcessSetUpForTests();
        crash->OnSuiteReady();
    }
    // Resets again so that a following test without a rig does not inherit set-up tied to this
    // rig's SDK.
    ~StrategyRig() { AttributionAnalyticsStrategy::ResetProcessSetUpForTests(); }
    // The lifecycle test pairs this order with its table by index, so the two must change
    // together. The pointers are borrowed from the rig.
    std::vector<IAnalyticsStrategy*> All() { return {product.get(), attribution.get(), app.get(), crash.get(), support.get()}; }

    std::shared_ptr<RecordingProductAnalyticsSdk> productSdk = std::make_shared<RecordingProductAnalyticsSdk>();
    std::shared_ptr<RecordingAttributionSdk> attributionSdk = std::make_shared<RecordingAttributionSdk>();
    std::shared_ptr<RecordingAppAnalyticsSuite> suite = std::make_shared<RecordingAppAnalyticsSuite>();
    std::shared_ptr<RecordingCrashReporterSdk> crashSdk = std::make_shared<RecordingCrashReporterSdk>();
    RecordingSupportBreadcrumbs breadcrumbs;
    std::shared_ptr<ProductAnalyticsStrategy> product = std::make_shared<ProductAnalyticsStrategy>(productSdk, ProductAnalyticsSettings{"pk", false});
    std::shared_ptr<AttributionAnalyticsStrategy> attribution =
        std::make_shared<AttributionAnalyticsStrategy>(attributionSdk, AttributionAnalyticsSettings{"dev", "app", false});
    std::shared_ptr<AppAnalyticsStrategy> app = std::make_shared<AppAnalyticsStrategy>(suite, false);
    std::shared_ptr<CrashReporterStrategy> crash = std::make_shared<CrashReporterStrategy>(crashSdk, CrashReporterSettings{});
    // The getter captures this and hands out the rig's own breadcrumbs member. A copied rig would
    // share this strategy and still write to the first one's list.
    std::shared_ptr<SupportBreadcrumbStrategy> support =
        std::make_shared<SupportBreadcrumbStrategy>([this]() -> ISupportBreadcrumbs* { return &breadcrumbs; });
};

// Unwanted characters are dropped, not replaced, so different names can come out equal:
// "Race.Finish" and "RaceFinish" both give RaceFinish.
TEST(ProviderStrategyNamesTest, TheSuiteKeepsLettersDigitsAndUnderscoresOfAnyScriptCutToItsLimit) {
    struct Case {
        std::string name;
        std::size_t limit;
        std::string sent;
    };
    // The limit applies after cleaning. The long dotted name keeps 42 letters and digits, so a
    // limit of 40 loses just the final E and F. A name with nothing to keep becomes an empty
    // string, not a placeholder.
    const std::vector<Case> cases = {
        {"Race Weekend.Result-2", 40, "RaceWeekendResult2"},
        {"Race.Finish", 40, "RaceFinish"},
        {"pit_stop_done", 40, "pit_stop_done"},
        {std::string(50, 'a'), 40, std::string(40, 'a')},
        {std::string(30, 'b'), 24, std::string(24, 'b')},
        {"a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r.s.t.u.v.w.x.y.z.0.1.2.3.4.5.6.7.8.9.A.B.C.D.E.F", 40,
         "abcdefghijklmnopqrstuvwxyz0123456789ABCD"},  // the cut counts what is kept, not what was given
        {"Größe Straße", 40, "GrößeStraße"},
        {"Гонка.Финиш", 40, "ГонкаФиниш"},
        {"レース 完了", 40, "レース完了"},
        {"win\xF0\x9F\x8F\x81" "flag", 40, "winflag"},  // a character outside the basic plane is no letter
        {"tab\tnew\nline", 40, "tabnewline"},
        {"e\xCC\x81t\xC3\xA9", 40, "et\xC3\xA9"},  // a combining mark goes, a precomposed letter stays
        {"٣٤ arabic digits", 40, "٣٤arabicdigits"},
        {"...", 40, ""},
        {"", 40, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CleanSuiteName(c.name, c.limit), c.sent) << c.name;
}

// One event with a value of each kind goes to all five providers, so a change in how one service
// renders a kind shows up beside the others.
TEST(ProviderStrategyValuesTest, TheSuiteGetsEachValueAsItsKindAndTheOtherServicesGetItsText) {
    StrategyRig rig;
    // The expected lists below follow the order of insertion, not the alphabet, so the container
    // has to keep it.
    EventParameters event = EventParameters::object();
    event["int"] = 5;
    // Five billion does not fit in 32 bits, so a narrowing step along the way would change it.
    event["long"] = int64_t{5'000'000'000};
    event["unsigned"] = uint64_t{7};
    // 2.5 is exact in binary, so widening the float to double gives 2.5 again. A value such as
    // 0.1f would not compare equal after widening.
    event["float"] = 2.5f;
    event["double"] = 0.1;
    event["bool"] = true;
    event["off"] = false;
    event["null"] = nullptr;
    event["text"] = "Monaco";
    event["long text"] = std::string(120, 'x');
    event["object"] = EventParameters{{"lap", 3}};
    event["list"] = EventParameters::array({1, 2});
    for (IAnalyticsStrategy* provider : rig.All()) provider->LogEvent("Race.Result", event);

    ASSERT_EQ(rig.suite->events.size(), 1u);
    EXPECT_EQ(rig.suite->events[0].first, "RaceResult");
    // The three integer kinds arrive as int64_t and both floating kinds as double, while booleans,
    // null, objects and lists become text. Null is the word "Null" here but empty text for the
    // attribution service. The suite also cleans names, so "long text" loses its space, and it
    // cuts the 120 characters to 100.
    const std::vector<SuiteParameter> suiteWants = {
        {"int", int64_t{5}},
        {"long", int64_t{5'000'000'000}},
        {"unsigned", int64_t{7}},
        {"float", 2.5},
        {"double", 0.1},
        {"bool", std::string("True")},
        {"off", std::string("False")},
        {"null", std::string("Null")},
        {"text", std::string("Monaco")},
        {"longtext", std::string(100, 'x')},
        {"object", std::string(R"({"lap":3})")},
        {"list", std::string("[1,2]")},
    };
    EXPECT_EQ(rig.suite->events[0].second, suiteWants);

    ASSERT_EQ(rig.attributionSdk->events.size(), 1u);
    // Names and text pass through uncut here, with the space in "long text" kept.
    const std::vector<std::pair<std::string, std::string>> attributionWants = {
        {"int", "5"},       {"long", "5000000000"}, {"unsigned", "7"},           {"float", "2.5"},
        {"double", "0.1"},  {"bool", "True"},       {"off", "False"},            {"null", ""},
        {"text", "Monaco"}, {"long text", std::string(120, 'x')}, {"object", R"({"lap":3})"}, {"list", "[1,2]"},
    };
    EXPECT_EQ(rig.attributionSdk->events[0].second, attributionWants);

    ASSERT_EQ(rig.productSdk->events.size(), 1u);
    EXPECT_EQ(rig.productSdk->events[0].second, event);  // the product-analytics SDK takes the values unchanged

    // The log line comes before the keys and carries the event name as given, with its dot, unlike
    // the suite's cleaned one.
    EXPECT_EQ(rig.crashSdk->calls.front(),
              "log Analytics Event: Race.Result -> int: 5, long: 5000000000, unsigned: 7, float: 2.5, double: 0.1, bool: True, "
              "off: False, null: , text: Monaco, long text: " +
                  std::string(120, 'x') + R"(, object: {"lap":3}, list: [1,2])");
    EXPECT_EQ(std::count(rig.crashSdk->calls.begin(), rig.crashSdk->calls.end(), "key null="), 0);  // a null value sets no key
    // One log line plus a key for each of the twelve parameters except the null one.
    EXPECT_EQ(rig.crashSdk->calls.size(), 1u + 11u);
    // A breadcrumb for an event carries just its name, no parameters.
    EXPECT_EQ(rig.breadcrumbs.breadcrumbs, Texts{"Race.Result"});
}

TEST(ProviderStrategyValuesTest, OnlyTheSuiteDropsParametersAfterTheTwentyFifth) {
    StrategyRig rig;
    EventParameters event = EventParameters::object();
    // Thirty parameters, p0 to p29. The suite keeps the first 25, so its last one is p24 and p25
    // to p29 are lost.
    for (int i = 0; i < 30; ++i) event["p" + std::to_string(i)] = i;
    rig.app->LogEvent("Wide", event);
    rig.product->LogEvent("Wide", event);
    rig.attribution->LogEvent("Wide", event);
    ASSERT_EQ(rig.suite->events.size(), 1u);
    ASSERT_EQ(rig.suite->events[0].second.size(), 25u);
    EXPECT_EQ(rig.suite->events[0].second.back(), (SuiteParameter{"p24", int64_t{24}}));
    // Reading through at(0) turns an empty list into an exception, so the test fails instead of
    // reading out of bounds.
    EXPECT_EQ(rig.productSdk->events.at(0).second.size(), 30u);
    EXPECT_EQ(rig.attributionSdk->events.at(0).second.size(), 30u);
}

TEST(ProviderStrategyValuesTest, UserPropertiesAreCutForTheSuiteAndANullOneIsReportedAndSkipped) {
    // The report about a null property goes to the engine's log, so a host is needed to own that
    // log. It is created first and therefore outlives the handle and the rig.
    kiln::HeadlessHost host;
    Texts engineLines;
    base::ScopedEventHandle handle = host.GetEngine().GetLog().MessageReceived.Subscribe(
        [&](const std::string& message, const std::string&, kiln::LogType) { engineLines.push_back(message); });
    StrategyRig rig;
    EventParameters properties = EventParameters::object();
    // Exceeds the 36 characters the suite accepts for a property value. The name has a dot, which
    // cleaning removes.
    properties["favourite.team"] = std::string(40, 't');
    properties["tier"] = nullptr;
    properties["a_rather_long_property_name_here"] = 12;
    rig.app->LogUserProperties(properties);
    rig.product->LogUserProperties(properties);
    // The null tier leaves no call at all, and the number 12 arrives as text. The last name has 32
    // characters and is cut to 24, which ends it at "property_n".
    EXPECT_EQ(rig.suite->calls, (Texts{"property favouriteteam=" + std::string(36, 't'), "property a_rather_long_property_n=12"}));
    // Product analytics gets the whole object in one call, null included.
    EXPECT_EQ(rig.productSdk->calls, (Texts{"user properties " + properties.dump()}));
    // Comparing the full list also shows that just one of the two strategies reports the null.
    EXPECT_EQ(engineLines, (Texts{"Value of parameter with key tier was null"}));
}

// The same purchase is sent twice, once successful and once failed, so the difference between the
// two outcomes comes from the Successful flag alone.
TEST(ProviderStrategyPurchaseTest, EachServiceGetsItsFormOfAPurchaseAndAFailedOneOnlyTheIapEventAndBreadcrumb) {
    StrategyPurchase purchase;
    purchase.ProductID = "com.pitlune.gems_500";
    purchase.GameItem = "Gems500";
    purchase.Quantity = 2;
    // The local and reference prices differ, and so do their currencies, so a strategy that reads
    // the wrong pair is caught: the revenue call must show 4.99, the suite 4.49.
    purchase.LocalPrice = 4.49;
    purchase.ReferencePrice = 4.99;
    purchase.ReferenceCurrencyCode = "USD";
    purchase.LocalCurrencyCode = "EUR";
    purchase.TransactionID = "T-81";
    purchase.Base64Receipt = "UkVD";
    purchase.TransactionReceipt = {0x52, 0x45, 0x43};
    purchase.Signature = "sig";

    for (bool successful : {true, false}) {
        SCOPED_TRACE(successful ? "successful" : "failed");
        // A new rig for each pass keeps the recorded lists free of the other outcome, which lets
        // them be compared whole.
        StrategyRig rig;
        purchase.Successful = successful;
        for (IAnalyticsStrategy* provider : rig.All()) provider->LogPurchaseAttempt(purchase);

        // Built in the order the strategy sends, because the recorder stores dumped text and a
        // different key order would change it. Price and USDPrice both come from the reference
        // price, LocalPrice from the local one.
        EventParameters iap = EventParameters::object();
        iap["ProductId"] = "com.pitlune.gems_500";
        iap["Item"] = "Gems500";
        iap["Quantity"] = 2;
        iap["Price"] = 4.99;
        iap["CurrencyCode"] = "USD";
        // The receipt travels as a binary JSON value. The dump writes its bytes out as numbers, so
        // the comparison covers its content too.
        iap["Receipt"] = EventParameters::binary({0x52, 0x45, 0x43});
        iap["LocalCurrency"] = "EUR";
        iap["LocalPrice"] = 4.49;
        iap["USDPrice"] = 4.99;
        iap["Validated"] = successful ? "yes" : "no";
        Texts productWants;
        // A failed attempt sends no revenue but still sends the IAP event, with Validated set to
        // "no". On success the revenue call has to come first.
        if (successful) productWants.push_back("revenue com.pitlune.gems_500 x2 4.99 UkVD sig");
        productWants.push_back("event IAP " + iap.dump());
        EXPECT_EQ(rig.productSdk->calls, productWants);
        // The attribution service gets nothing for either outcome.
        EXPECT_TRUE(rig.attributionSdk->calls.empty());
        EXPECT_EQ(rig.breadcrumbs.breadcrumbs, Texts{"IAP.com.pitlune.gems_500"});
        // A failed purchase must not reach the suite or the crash reporter. The rest of the pass
        // reads events[0], so it is skipped here.
        if (!successful) {
            EXPECT_TRUE(rig.suite->events.empty());
            EXPECT_TRUE(rig.crashSdk->calls.empty());
            continue;
        }
        ASSERT_EQ(rig.suite->events.size(), 1u);
        EXPECT_EQ(rig.suite->events[0].first, "purchase");
        // Currency and prices are the local ones, so they belong together. The price stays at 4.49
        // with a quantity of 2, that is, it is not multiplied, and the quantity is sent as text
        // while the prices stay numbers.
        EXPECT_EQ(rig.suite->events[0].second, (std::vector<SuiteParameter>{{"currency", std::string("EUR")},
                                                                            {"value", 4.49},
                                                                            {"price", 4.49},
                                                                            {"transaction_id", std::string("T-81")},
                                                                            {"item_id", std::string("com.pitlune.gems_500")},
                                                                            {"item_name", std::string("Gems500")},
                                                                            {"quantity", std::string("2")}}));
        ASSERT_FALSE(rig.crashSdk->calls.empty());
        // The reporter logs the purchase under the suite's event name and parameters, not as the
        // IAP event that product analytics gets.
        EXPECT_EQ(rig.crashSdk->calls[0],
                  "log Analytics Event: purchase -> currency: EUR, value: 4.49, price: 4.49, transaction_id: T-81, item_id: "
                  "com.pitlune.gems_500, item_name: Gems500, quantity: 2");
    }
}

// Both currency calls go to each provider in turn, so each recorded list holds the given event
// before the spent one.
TEST(ProviderStrategyPurchaseTest, CurrencyGivenAndSpentReachEachServiceInItsForm) {
    StrategyRig rig;
    for (IAnalyticsStrategy* provider : rig.All()) {
        // The bonus and discount values are exact in binary, so their expected text is short: 0.5
        // and 0.25.
        provider->LogCurrencyGiven("Coins", 100, "RaceWin", 0.5f);
        provider->LogCurrencySpent("Gems", 40, "Crate", "GoldCrate", 0.25f);
    }
    // Every value is text for this service, amounts included, hence "100" in quotes.
    EXPECT_EQ(rig.productSdk->calls,
              (Texts{R"(event CurrencyGiven {"GivenCurrency":"Coins","Amount":"100","RewardType":"RaceWin","Bonus":"0.5"})",
                     R"(event CurrencySpent {"SpentCurrency":"Gems","Amount":"40","ItemType":"Crate","Item":"GoldCrate","Discount":"0.25"})"}));
    EXPECT_EQ(rig.attributionSdk->calls, (Texts{"event CurrencyGiven GivenCurrency=Coins Amount=100 RewardType=RaceWin Bonus=0.5",
                                                "event CurrencySpent SpentCurrency=Gems Amount=40 ItemType=Crate Item=GoldCrate Discount=0.25"}));
    ASSERT_EQ(rig.suite->events.size(), 2u);
    // The suite uses event names of its own and gets a reduced set of parameters: reward type,
    // bonus, item type and discount are left out.
    EXPECT_EQ(rig.suite->events[0].first, "earn_virtual_currency");
    EXPECT_EQ(rig.suite->events[0].second,
              (std::vector<SuiteParameter>{{"virtual_currency_name", std::string("Coins")}, {"value", std::string("100")}}));
    EXPECT_EQ(rig.suite->events[1].first, "spend_virtual_currency");
    EXPECT_EQ(rig.suite->events[1].second, (std::vector<SuiteParameter>{{"item_name", std::string("GoldCrate")},
                                                                        {"virtual_currency_name", std::string("Gems")},
                                                                        {"value", std::string("40")}}));
    // The reporter follows the suite's names and reduced parameters, and sets a key for each one
    // after the event's log line.
    EXPECT_EQ(rig.crashSdk->calls, (Texts{"log Analytics Event: earn_virtual_currency -> virtual_currency_name: Coins, value: 100",
                                          "key virtual_currency_name=Coins", "key value=100",
                                          "log Analytics Event: spend_virtual_currency -> item_name: GoldCrate, virtual_currency_name: Gems, value: 40",
                                          "key item_name=GoldCrate", "key virtual_currency_name=Gems", "key value=40"}));
    // The two breadcrumbs differ in form: currency and amount run together in the first, while the
    // second is a phrase.
    EXPECT_EQ(rig.breadcrumbs.breadcrumbs, (Texts{"CurrencyGiven.Coins100", "Spent 40 Gems on GoldCrate"}));
}

// Each row sends the same six inputs, in the order noted at the recorded member, and lists what
// gets through. An input that is switched off leaves no entry.
TEST(ProviderStrategyCaptureTest, TheReporterRecordsWhatItsSettingsCaptureOnceTheSuiteIsReady) {
    using kiln::LogType;
    struct Case {
        const char* what;
        bool ready;
        CrashReporterSettings settings;
        Texts recorded;  // for an error, an assertion, a warning, a plain line, an exception, an event
    };
    // These flags are filled in by position, so a member inserted into or moved within the
    // settings struct would silently change their meaning.
    CrashReporterSettings all{false, true, true, true, true, true, true};
    CrashReporterSettings noWarnings = all;
    noWarnings.CaptureWarningLogs = false;
    CrashReporterSettings nothing{false, false, false, false, false, false, false};
    // Compared with the full set, the default settings leave out the plain log line and keep the
    // rest. The last row has everything switched on but no readiness, so nothing is recorded.
    const std::vector<Case> cases = {
        {"everything", true, all,
         {"log Error: e", "log Assert: a", "log Warning: w", "log Log: l", "non-fatal x", "log Analytics Event Push: Lap -> null"}},
        {"no warnings", true, noWarnings, {"log Error: e", "log Assert: a", "log Log: l", "non-fatal x", "log Analytics Event Push: Lap -> null"}},
        {"the defaults", true, CrashReporterSettings{}, {"log Error: e", "log Assert: a", "log Warning: w", "non-fatal x", "log Analytics Event Push: Lap -> null"}},
        {"nothing on", true, nothing, {}},
        {"not ready", false, all, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto sdk = std::make_shared<RecordingCrashReporterSdk>();
        CrashReporterStrategy reporter(sdk, c.settings);
        // Init alone does not open the reporter: the last row calls it too and must still record
        // nothing.
        reporter.Init();
        if (c.ready) reporter.OnSuiteReady();
        reporter.OnLogMessage("e", LogType::Error);
        reporter.OnLogMessage("a", LogType::Assert);
        reporter.OnLogMessage("w", LogType::Warning);
        reporter.OnLogMessage("l", LogType::Log);
        reporter.OnUnhandledException("x");
        // An event without parameters takes the "Push" form ending in "null" and sets no keys,
        // whereas one with parameters lists them and sets keys.
        reporter.LogEvent("Lap", EventParameters::object());
        EXPECT_EQ(sdk->calls, c.recorded);
    }
}

// Throws in its first Update only. The flag is set before the throw, so a second frame passes
// quietly and a report recorded twice can be told from a hook that failed twice.
class ThrowsInUpdate final : public kiln::Component {
public:
    void Update() override {
        if (!thrown) {
            thrown = true;
            throw std::runtime_error("tyre model missing");
        }
    }
    bool thrown = false;
};

// The recorder's list is checked after each stage, so its length also shows which stage added
// what.
TEST(ProviderStrategyCaptureTest, AWorkerThreadsLogReachesTheReporterAtTheNextFrameAndNotAfterDetaching) {
    kiln::HeadlessHost host;
    auto sdk = std::make_shared<RecordingCrashReporterSdk>();
    CrashReporterStrategy reporter(sdk, CrashReporterSettings{});
    reporter.OnSuiteReady();
    // From here on the log feeds the reporter. The reporter is declared after the host and so is
    // destroyed before it.
    reporter.AttachLog(&host.GetEngine().GetLog());

    std::thread worker([&] {
        host.GetEngine().GetLog().Write(kiln::LogType::Error, "asset bundle missing");
        host.GetEngine().GetLog().Write(kiln::LogType::Warning, "slow decode");
    });
    // Joining first means both lines are written before the list is read, and no other thread is
    // running while the test looks at it.
    worker.join();
    EXPECT_TRUE(sdk->calls.empty());  // written off the main thread: nothing before the frame
    // The frame delivers the waiting lines on the main thread, in the order they were written.
    host.RunFrames(1, 60.0);
    EXPECT_EQ(sdk->calls, (Texts{"log Error: asset bundle missing", "log Warning: slow decode"}));

    // A line written on the main thread needs no frame: it is in the list as soon as the call
    // returns.
    kiln::Debug::LogError("on the main thread");
    EXPECT_EQ(sdk->calls.back(), "log Error: on the main thread");

    // A hook that throws inside the frame loop: the loop reports it as an exception, recorded as
    // a non-fatal once.
    host.GetEngine().CreateGameObject("Pit").AddComponent<ThrowsInUpdate>();
    // The second frame shows that the exception is not reported again. Four entries are two from
    // the worker, one from the main thread and one non-fatal.
    host.RunFrames(2, 60.0);
    ASSERT_EQ(sdk->calls.size(), 4u);
    // A match at position 0 means the text starts with the prefix. Just the prefix and the message
    // are checked, since the text between them is not fixed here.
    EXPECT_EQ(sdk->calls.back().rfind("non-fatal ", 0), 0u) << sdk->calls.back();
    EXPECT_NE(sdk->calls.back().find("tyre model missing"), std::string::npos) << sdk->calls.back();

    // A null log detaches the reporter. The error and the frame after it must leave the count at
    // four.
    reporter.AttachLog(nullptr);
    kiln::Debug::LogError("after detaching");
    host.RunFrames(1, 60.0);
    EXPECT_EQ(sdk->calls.size(), 4u);
}

// Logs one event through the front, then fails, in its first frame.
class LogsThenThrowsInUpdate final : public kiln::Component {
public:
    explicit LogsThenThrowsInUpdate(QuarnAnalytics& front) : m_front(front) {}
    void Update() override {
        if (m_done) return;
        // Set before the event and the throw, so a further frame does neither again.
        m_done = true;
        // Logged just before the throw, so on a front that holds events back it can still be
        // waiting when the exception is reported. That is the order the tests below check.
        m_front.Log("Race.Lap", EventParameters{{"Lap", 3}});
        throw std::runtime_error("tyre model missing");
    }

private:
    QuarnAnalytics& m_front;
    bool m_done = false;
};

// A front that holds the crash reporter's events back for later frames: each log line and crash
// report the reporter records takes every event logged before it first, so the reporter's calls
// are those of a front that hands every event at once, in the same order (a warning its own event
// call logs stays beside that event's keys, before the next event).
TEST(ProviderStrategyCaptureTest, ACrashReportOnAFrontThatHoldsEventsBackStillFollowsEveryEventLoggedBeforeIt) {
    // Plays the same scenario with a given hold-back setting and returns whether the first events
    // waited, together with the recorded calls. A host, SDK, reporter and front are created on
    // each run, so the runs share no state through them.
    const auto run = [](std::size_t laterFrameEvents) {
        kiln::HeadlessHost host;
        auto sdk = std::make_shared<RecordingCrashReporterSdk>();
        auto reporter = std::make_shared<CrashReporterStrategy>(sdk, CrashReporterSettings{});
        QuarnAnalytics front;
        front.laterFrameEvents = laterFrameEvents;
        front.InitNamed({{"FirebaseCrashyltics", reporter}});
        reporter->OnSuiteReady();
        // With the log attached, warnings raised while the reporter handles an event come back to
        // it as log lines, which is how the null Rival shows up in the list.
        reporter->AttachLog(&host.GetEngine().GetLog());

        front.Log("Race.Start", EventParameters{{"Track", "Harbour"}, {"Rival", nullptr}});
        front.Log("Race.Pit", EventParameters{{"Tyres", "soft"}});
        // Read before the error below, because recording a log line first takes the waiting events
        // and would hide that they had waited.
        const bool heldBack = sdk->calls.empty();
        kiln::Debug::LogError("pit crew missing");
        host.GetEngine().CreateGameObject("Pit").AddComponent<LogsThenThrowsInUpdate>(front);
        host.RunFrames(1, 60.0);
        reporter->AttachLog(nullptr);
        Texts calls = sdk->calls;
        for (std::string& call : calls) {
            // Each front has its own session id, so it is replaced by S to make the two runs
            // comparable. The search restarts from the beginning after each replacement, so it
            // ends only if the id is not empty and does not occur in "S".
            for (auto at = call.find(front.SessionId()); at != std::string::npos; at = call.find(front.SessionId()))
                call.replace(at, front.SessionId().size(), "S");
        }
        return std::make_pair(heldBack, calls);
    };
    // With 0 the front hands events over at once, which gives the reference list. With 2 it holds
    // them back, and the list must still come out the same.
    const auto [atOnceHeldBack, atOnce] = run(0);
    const auto [laterHeldBack, later] = run(2);
    EXPECT_FALSE(atOnceHeldBack);
    EXPECT_TRUE(laterHeldBack);  // the events did wait
    EXPECT_EQ(later, atOnce);
    // Rival has no key, and its warning stands where that key would have been, between Track and
    // session_id. The order number starts at 0 and rises by one per event.
    const Texts expectedHead = {"log Analytics Event: Race.Start -> Track: Harbour, Rival: , session_id: S, event_order: 0",
                                "key Track=Harbour",
                                "log Warning: Crashlytics::Log - value null for key Rival",
                                "key session_id=S",
                                "key event_order=0",
                                "log Analytics Event: Race.Pit -> Tyres: soft, session_id: S, event_order: 1"};
    // The range below takes that many entries, so a shorter list has to stop the test here.
    ASSERT_GE(later.size(), expectedHead.size());
    EXPECT_EQ(Texts(later.begin(), later.begin() + static_cast<std::ptrdiff_t>(expectedHead.size())), expectedHead);
    // After the head, positions are compared instead of whole text: the error must stand before
    // the lap event, and the crash report must be the last entry.
    const auto error = std::find(later.begin(), later.end(), "log Error: pit crew missing");
    const auto lap = std::find_if(later.begin(), later.end(), [](const std::string& c) { return c.rfind("log Analytics Event: Race.Lap", 0) == 0; });
    ASSERT_NE(error, later.end());
    ASSERT_NE(lap, later.end());
    EXPECT_LT(error, lap);
    EXPECT_EQ(later.back().rfind("non-fatal ", 0), 0u) << later.back();
    EXPECT_NE(later.back().find("tyre model missing"), std::string::npos) << later.back();
}

// The support desk's breadcrumbs wait on a front that holds events back, as the other services'
// events do, and a crash report still follows every breadcrumb of the events logged before it:
// the reporter's lines and the breadcrumbs, in one list, are those of a front that hands every
// event over at once.
TEST(ProviderStrategyCaptureTest, ACrashReportStillFollowsEveryBreadcrumbLoggedBeforeIt) {
    // The support desk's SDK writing into the reporter's list.
    struct SharedListBreadcrumbs final : ISupportBreadcrumbs {
        // Keeps a reference to the list it is given, so the recording SDK that owns the list has
        // to stay alive as long as this object is used.
        explicit SharedListBreadcrumbs(Texts& calls) : list(calls) {}
        void LeaveBreadcrumb(const std::string& text) override { list.push_back("breadcrumb " + text); }
        Texts& list;
    };
    const auto run = [](std::size_t laterFrameEvents) {
        kiln::HeadlessHost host;
        auto sdk = std::make_shared<RecordingCrashReporterSdk>();
        // Reporter lines and breadcrumbs land in one list, which is what makes their relative
        // order visible. Two separate lists could each be right while the order between them was
        // wrong.
        SharedListBreadcrumbs breadcrumbs(sdk->calls);
        auto reporter = std::make_shared<CrashReporterStrategy>(sdk, CrashReporterSettings{});
        auto support = std::make_shared<SupportBreadcrumbStrategy>([&breadcrumbs]() -> ISupportBreadcrumbs* { return &breadcrumbs; });
        QuarnAnalytics front;
        front.laterFrameEvents = laterFrameEvents;
        front.InitNamed({{"FirebaseCrashyltics", reporter}, {"QuarnSupport", support}});
        reporter->OnSuiteReady();
        reporter->AttachLog(&host.GetEngine().GetLog());

        front.Log("Race.Start", EventParameters{{"Track", "Harbour"}});
        front.Log("Race.Pit", EventParameters{{"Tyres", "soft"}});
        // An empty shared list means that neither provider has been handed an event yet.
        const bool heldBack = sdk->calls.empty();
        host.GetEngine().CreateGameObject("Pit").AddComponent<LogsThenThrowsInUpdate>(front);
        host.RunFrames(1, 60.0);
        reporter->AttachLog(nullptr);
        Texts calls = sdk->calls;
        for (std::string& call : calls) {
            for (auto at = call.find(front.SessionId()); at != std::string::npos; at = call.find(front.SessionId()))
                call.replace(at, front.SessionId().size(), "S");
        }
        return std::make_pair(heldBack, calls);
    };
    const auto [atOnceHeldBack, atOnce] = run(0);
    const auto [laterHeldBack, later] = run(2);
    EXPECT_FALSE(atOnceHeldBack);
    EXPECT_TRUE(laterHeldBack);  // neither the reporter's lines nor the breadcrumbs came at once
    EXPECT_EQ(later, atOnce);
    // Pulls the breadcrumbs out of the mixed list to check that none is lost or doubled. The third
    // belongs to the event logged in the frame that throws.
    Texts breadcrumbs;
    for (const std::string& call : later)
        if (call.rfind("breadcrumb ", 0) == 0) breadcrumbs.push_back(call);
    EXPECT_EQ(breadcrumbs, (Texts{"breadcrumb Race.Start", "breadcrumb Race.Pit", "breadcrumb Race.Lap"}));
    ASSERT_FALSE(later.empty());
    EXPECT_EQ(later.back().rfind("non-fatal ", 0), 0u) << later.back();
    EXPECT_NE(later.back().find("tyre model missing"), std::string::npos) << later.back();
}

// Takes each provider through the same life: set-up, session start, pause and resume, an empty and
// a real user id, session end. The recorded lists then show which steps each service hears of.
TEST(ProviderStrategyLifecycleTest, DescriptorsSessionsAndUserIdsPerService) {
    StrategyRig rig;
    struct Want {
        std::string name;
        Texts processors;
        uint32_t bit;
        bool startsSession;  // the support desk keeps no session: its start does nothing
    };
    // Entries stand in the order of StrategyRig::All(), since the loop pairs them by index. The
    // crash reporter and the support desk name no data processors.
    const std::vector<Want> wants = {
        {"Amplitude", {"Amplitude"}, ProviderMaskBit(AnalyticsProviderKind::Amplitude), true},
        {"Appsflyer", {"Appsflyer"}, ProviderMaskBit(AnalyticsProviderKind::Appsflyer), true},
        {"Firebase", {"Firebase"}, ProviderMaskBit(AnalyticsProviderKind::FirebaseAnalytics), true},
        {"Crashlytics", {}, ProviderMaskBit(AnalyticsProviderKind::FirebaseCrashlytics), true},
        {"QuarnSupport", {}, ProviderMaskBit(AnalyticsProviderKind::QuarnSupport), false},
    };
    auto all = rig.All();
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(wants[i].name);
        EXPECT_EQ(all[i]->GetProviderName(), wants[i].name);
        EXPECT_EQ(all[i]->GetDataProcessors(), wants[i].processors);
        EXPECT_EQ(all[i]->MaskBit(), wants[i].bit);
        all[i]->Init();
        // Init must not start a session by itself.
        EXPECT_FALSE(all[i]->IsSessionStarted());
        all[i]->StartSession();
        EXPECT_EQ(all[i]->IsSessionStarted(), wants[i].startsSession);
        all[i]->ApplicationPaused(true);
        all[i]->ApplicationPaused(false);
        // An empty id is still a call for product analytics, attribution and the suite, which
        // record "user " with nothing after it.
        all[i]->SetUserID("");
        all[i]->SetUserID("P-7");
        all[i]->EndSession();
        EXPECT_FALSE(all[i]->IsSessionStarted());
    }
    // The logging choice reaches the SDK before its init. Starting a session makes both an SDK
    // call and an event, resuming makes an event, and pausing leaves no entry.
    EXPECT_EQ(rig.productSdk->calls, (Texts{"logging off", "init pk", "start session", "event StartSession {}", "event ResumeSession {}",
                                            "user ", "user P-7", "end session"}));
    EXPECT_EQ(rig.attributionSdk->calls, (Texts{"init dev app", "start", "user ", "user P-7", "stop"}));
    // The suite hears nothing of pausing, resuming or the session's end.
    EXPECT_EQ(rig.suite->calls, (Texts{"collection on", "user ", "user P-7"}));
    EXPECT_EQ(rig.crashSdk->calls, (Texts{"user P-7"}));  // an empty id is not given to the reporter
    EXPECT_TRUE(rig.breadcrumbs.breadcrumbs.empty());
}

TEST(ProviderStrategyLifecycleTest, AttributionIsSetUpOncePerProcessAndALaterInstanceKeepsItsLoggingOff) {
    // Building the rig resets the process-wide set-up, so the first Init below is the one that
    // counts. The rig's own attribution strategy is not initialised here; just its SDK is used.
    StrategyRig rig;
    auto secondSdk = std::make_shared<RecordingAttributionSdk>();
    AttributionAnalyticsStrategy first(rig.attributionSdk, {"dev", "app", true});
    AttributionAnalyticsStrategy second(secondSdk, {"dev2", "app2", true});
    first.Init();
    first.Init();
    // This instance asks for logging, but the process is already set up, so its Init reaches no
    // SDK and its Logging() stays false.
    second.Init();
    EXPECT_EQ(rig.attributionSdk->calls, Texts{"init dev app"});
    EXPECT_TRUE(secondSdk->calls.empty());
    EXPECT_TRUE(first.Logging());
    EXPECT_FALSE(second.Logging());
}

// The attribution SDK reports to the process's bridge, and the process's ad-revenue log hands the
// revenue of the ads facade of the moment to the SDK: a later boot's provider points it at that
// boot's facade, and the earlier facade is heard no more.
TEST(ProviderStrategyLifecycleTest, TheProcessesBridgeAndAdRevenueLogFollowTheAdsFacadeOfTheMoment) {
    StrategyRig rig;
    AdRevenueEvent firstFacade, laterFacade;
    AdRevenueEvent* current = &firstFacade;
    // The lambda captures current by reference, so an Init that asks the source again sees
    // whichever facade the variable points to by then.
    const AdRevenueSource source = [&current] { return current; };
    AttributionAnalyticsStrategy first(rig.attributionSdk, {"dev", "app", false}, source);
    first.Init();
    AttributionConversionData* process = AttributionConversionData::Instance();
    ASSERT_NE(process, nullptr);
    // The SDK reports to the bridge held by the process's object and not to the strategy that set
    // it up, so a later strategy finds the same receiver in place.
    EXPECT_EQ(rig.attributionSdk->receiver, &process->Bridge());
    EXPECT_EQ(AttributionEventBridge::Instance(), &process->Bridge());

    const pitlune::ads::RevenueInfo rewarded{pitlune::ads::AdType::k_rewardedVideo, 0.015, "GB", "Net", "rv-unit", "rolling_reward", "REWARDED"};
    firstFacade.Invoke(rewarded);
    // The revenue info has no currency of its own, so USD is added on the way. Its last text,
    // "REWARDED", does not appear in the line.
    const std::string rewardedLine = "ad revenue Net 0.015 USD country=GB ad_unit=rv-unit ad_type=" +
                                     std::string(pitlune::ads::AdTypeName(pitlune::ads::AdType::k_rewardedVideo)) +
                                     " placement=rolling_reward";
    EXPECT_EQ(rig.attributionSdk->calls, (Texts{"init dev app", rewardedLine}));

    // The next boot's provider: no second set-up, the log now hears the new facade only.
    current = &laterFacade;
    auto laterSdk = std::make_shared<RecordingAttributionSdk>();
    AttributionAnalyticsStrategy later(laterSdk, {"dev", "app", false}, source);
    later.Init();
    EXPECT_EQ(AttributionConversionData::Instance(), process);
    // Both facades fire, but the list may grow by one line only. A log still hearing the first
    // facade would add two.
    firstFacade.Invoke(rewarded);
    laterFacade.Invoke(rewarded);
    EXPECT_EQ(rig.attributionSdk->calls, (Texts{"init dev app", rewardedLine, rewardedLine}));
    EXPECT_TRUE(laterSdk->calls.empty()) << "the process's SDK is the first one's";

    // No facade (ads off on this device): the log hears nothing.
    current = nullptr;
    // The same strategy is initialised again, now with a null facade, which must also end the link
    // to the previous one. The count stays at three: one init and two revenue lines.
    later.Init();
    laterFacade.Invoke(rewarded);
    EXPECT_EQ(rig.attributionSdk->calls.size(), 3u);
    EXPECT_EQ(process->HeardRevenueEvent(), nullptr);
}

// A null SDK must not crash any of these calls. The session still counts as started, since that
// state is the strategy's own.
TEST(ProviderStrategyLifecycleTest, WithoutItsSdksInstanceProductAnalyticsReportsAtInitAndAtTheUserIdAndOtherwiseDoesNothing) {
    Texts errors;
    base::ScopedEventHandle handle = pitlune::QuarnCore::LogErrorEvent.Subscribe([&](const std::string& text, const auto&, bool) { errors.push_back(text); });
    ProductAnalyticsStrategy product(nullptr, {"pk", true});
    product.Init();
    product.StartSession();
    product.LogEvent("Lap", EventParameters{{"n", 1}});
    StrategyPurchase purchase;
    purchase.Successful = true;
    product.LogPurchaseAttempt(purchase);
    product.SetUserID("P-7");
    EXPECT_TRUE(product.IsSessionStarted());
    // Just Init and SetUserID report. The session start, the event and the purchase in between add
    // no line.
    EXPECT_EQ(errors, (Texts{"QuarnAnalytics[Amplitude]: ERROR no Amplitude instance exists!",
                             "QuarnAnalytics[Amplitude] - can't set the user ID, as amplitude has not been created."}));

    SupportBreadcrumbStrategy noDesk([]() -> ISupportBreadcrumbs* { return nullptr; });
    noDesk.LogEvent("Lap", EventParameters::object());  // no support desk: dropped without a word
    // Here there is no getter at all, unlike the desk above whose getter returns null. Calling an
    // empty std::function throws, so the strategy has to test for it first.
    SupportBreadcrumbStrategy noGetter(nullptr);
    noGetter.LogCurrencyGiven("Coins", 1, "", 0.0f);
}

TEST(ProviderStrategyMaskTest, TheFrontSendsEachEventToTheStrategiesItsMaskNames) {
    StrategyRig rig;
    QuarnAnalytics analytics;
    // Providers are passed without registration names here, so events are routed by mask bits
    // alone.
    analytics.Init(std::vector<std::shared_ptr<IAnalyticsProvider>>{rig.product, rig.attribution, rig.app, rig.crash, rig.support});
    struct Case {
        std::string event;
        uint32_t mask;
    };
    // Bits combine with OR, so one event can name several providers.
    const uint32_t appAndSupport = ProviderMaskBit(AnalyticsProviderKind::FirebaseAnalytics) | ProviderMaskBit(AnalyticsProviderKind::QuarnSupport);
    // The rig has no provider with the data platform's bit, so the last event must reach none of
    // the five lists.
    const std::vector<Case> cases = {
        {"Everyone", QuarnAnalytics::kAllProviders},
        {"ProductOnly", ProviderMaskBit(AnalyticsProviderKind::Amplitude)},
        {"AppAndSupport", appAndSupport},
        {"DataPlatformOnly", ProviderMaskBit(AnalyticsProviderKind::KelvoraDataPlatform)},
    };
    for (const Case& c : cases) analytics.Log(c.event, c.mask);
    auto names = [](const auto& events) {
        Texts out;
        for (const auto& event : events) out.push_back(event.first);
        return out;
    };
    EXPECT_EQ(names(rig.productSdk->events), (Texts{"Everyone", "ProductOnly"}));
    EXPECT_EQ(names(rig.attributionSdk->events), Texts{"Everyone"});
    EXPECT_EQ(names(rig.suite->events), (Texts{"Everyone", "AppAndSupport"}));
    // By name alone the events carry the session's fields, which the reporter keeps as keys.
    const std::string session = analytics.SessionId();
    // The reporter's bit is set in the all-providers mask only, so it sees the first event, which
    // has order number 0.
    EXPECT_EQ(rig.crashSdk->calls, (Texts{"log Analytics Event: Everyone -> session_id: " + session + ", event_order: 0",
                                          "key session_id=" + session, "key event_order=0"}));
    EXPECT_EQ(rig.breadcrumbs.breadcrumbs, (Texts{"Everyone", "AppAndSupport"}));
}

// The editor's console: each call one line of the log while its asset asks for it.
TEST(ProviderStrategyEditorTest, EveryCallIsOneConsoleLineWhileTheAssetAsksAndNoneOtherwise) {
    // The console marks its lines with rich-text colour markup, which is part of the compared
    // text.
    const std::string prefix = "<color=#ff00ff>QuarnAnalytics[EditorAnalytics]</color> ";
    StrategyPurchase purchase;
    purchase.ProductID = "gems_100";
    purchase.GameItem = "Gems";
    purchase.LocalPrice = 0.99;
    struct Case {
        const char* what;
        std::function<void(EditorConsoleStrategy&)> call;
        std::string line;
    };
    // Lines are compared whole, tabs and closing newline included. An event without parameters has
    // its own one-line form. A null value prints as nothing after the arrow, and the float 1.1
    // prints as 1.1, not with the extra digits it would show once widened to double.
    const std::vector<Case> cases = {
        {"session", [](EditorConsoleStrategy& e) { e.StartSession(); }, "StartSession"},
        {"end", [](EditorConsoleStrategy& e) { e.EndSession(); }, "EndSession"},
        {"name only", [](EditorConsoleStrategy& e) { e.LogEvent("Boot.LoginStarted", EventParameters::object()); },
         "Analytics event: (Boot.LoginStarted)"},
        {"values as text", [](EditorConsoleStrategy& e) {
             e.LogEvent("Race.Result", EventParameters{{"Place", 2}, {"Time", 61.25}, {"Won", false}, {"Team", nullptr}, {"Car", "Arrow"}});
         },
         "Analytics Event: Race.Result\n\tPlace => 2\n\tTime => 61.25\n\tWon => False\n\tTeam => \n\tCar => Arrow\n"},
        {"user properties", [](EditorConsoleStrategy& e) { e.LogUserProperties(EventParameters{{"Tier", "Gold"}}); },
         "Analytics Event: User Properties Updated\n\tTier => Gold\n"},
        {"object", [](EditorConsoleStrategy& e) { e.LogJsonObject("LOGIN", EventParameters{{"a", 1}}); }, "Log (LOGIN) => ({\"a\":1})"},
        {"user id", [](EditorConsoleStrategy& e) { e.SetUserID("u-7"); }, "SetUserId (u-7)"},
        {"given", [](EditorConsoleStrategy& e) { e.LogCurrencyGiven("Coins", 100, "Race", 1.1f); },
         "CurrencyGiven. Amount: 100, RewardType: Race, Bonus: 1.1"},
        {"purchase", [&](EditorConsoleStrategy& e) { e.LogPurchaseAttempt(purchase); }, "PurchaseAttempt id: gems_100, IAP Gems, price : 0.99"},
        {"spent", [](EditorConsoleStrategy& e) { e.LogCurrencySpent("Gems", 30, "Crate", "Gold Crate", 0.25f); },
         "LogCurrencySpent Spent: Gems, Amount: 30, Type: Crate, Name: Gold Crate, Discount: 0.25)"},
        {"age", [](EditorConsoleStrategy& e) { e.EnableAgeRestrictions(true); }, "EnableAgeRestrictions(True)"},
        {"tracking", [](EditorConsoleStrategy& e) { e.EnableNoTracking(false); }, "EnableNoTracking(False)"},
    };
    std::vector<std::string> lines;
    base::ScopedEventHandle handle =
        pitlune::QuarnCore::LogEvent.Subscribe([&](const std::string& text, const auto&, bool) { lines.push_back(text); });
    // Three set-ups: console on, console off, and no settings at all. The last two must behave
    // alike and write nothing.
    for (const std::optional<EditorConsoleSettings>& settings :
         {std::optional<EditorConsoleSettings>(EditorConsoleSettings{true}), std::optional<EditorConsoleSettings>(EditorConsoleSettings{false}),
          std::optional<EditorConsoleSettings>()}) {
        const bool writes = settings && settings->LogEventsToConsole;
        SCOPED_TRACE(writes ? "asked" : "not asked");
        EditorConsoleStrategy editor(settings);
        editor.Init();
        EXPECT_TRUE(lines.empty()) << "Initialize is written before the flag is set";
        EXPECT_EQ(editor.Logging(), writes);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            c.call(editor);
            // One call must give exactly one line. The list is cleared afterwards because it is
            // shared by the cases and the three set-ups.
            EXPECT_EQ(lines, writes ? std::vector<std::string>{prefix + c.line} : std::vector<std::string>{});
            lines.clear();
        }
    }
}

TEST(ProviderStrategyEditorTest, TheEditorsAssetAsksForTheConsoleAndTheFrontReachesItByItsRegistrationName) {
    ProviderConfigurationAsset asset;
    asset.assetClass = "EditorProviderConfiguration";
    asset.fields = {{"LogEventsToConsole", true}};
    ASSERT_TRUE(EditorConsoleSettingsFrom(asset).has_value());
    EXPECT_TRUE(EditorConsoleSettingsFrom(asset)->LogEventsToConsole);
    asset.fields = nlohmann::json::object();
    // A key that is absent means off but still gives settings, whereas an asset of another class
    // gives no settings at all.
    EXPECT_FALSE(EditorConsoleSettingsFrom(asset)->LogEventsToConsole);
    asset.assetClass = "AmplitudeAnalyticsConfiguration";
    EXPECT_FALSE(EditorConsoleSettingsFrom(asset).has_value());

    auto editor = std::make_shared<EditorConsoleStrategy>(EditorConsoleSettings{true});
    auto product = std::make_shared<RecordingAnalyticsProvider>(ProviderMaskBit(AnalyticsProviderKind::Amplitude));
    QuarnAnalytics front;
    // The registration name comes from the descriptor list, so the front is addressed by the name
    // real descriptors carry. The active names reported next are the providers' own, "Editor"
    // rather than "EditorAnalyticsProvider".
    front.InitNamed({{DescriptorsFor(true).front().providerName, editor}, {"AmplitudeAnalytics", product}});
    EXPECT_EQ(front.GetActiveProviderNames(), (std::vector<std::string>{"Editor", "Provider"}));
    std::vector<std::string> lines;
    base::ScopedEventHandle handle =
        pitlune::QuarnCore::LogEvent.Subscribe([&](const std::string& text, const auto&, bool) { lines.push_back(text); });
    // The editor does not see this event, but it uses up order number 0, which is why the editor's
    // event below carries 1.
    front.Log("Only.Product", ProviderMaskBit(AnalyticsProviderKind::Amplitude));
    front.Log("Only.Editor", ProviderNames{"EditorAnalyticsProvider"});
    front.LogJsonObject("LOGIN", EventParameters{{"a", 1}});
    EXPECT_EQ(lines, (std::vector<std::string>{"<color=#ff00ff>QuarnAnalytics[EditorAnalytics]</color> Analytics Event: Only.Editor\n"
                                               "\tsession_id => " + front.SessionId() + "\n\tevent_order => 1\n",
                                               "<color=#ff00ff>QuarnAnalytics[EditorAnalytics]</color> Log (LOGIN) => ({\"a\":1})"}));
    EXPECT_EQ(product->events.size(), 1u);
}

// Covers value kinds the other events do not have, such as a negative number and one beyond the
// signed range, and payloads that are not objects.
TEST(ProviderStrategyValuesTest, TheReportersKeysCarryEachValuesTextAndOtherPayloadsReachProductAsAnEmptyObject) {
    StrategyRig rig;
    EventParameters event = EventParameters::object();
    event["negative"] = -42;
    // Above the largest signed 64-bit value, about 9.2 * 10^18, so treating it as signed would
    // print a negative number.
    event["big"] = uint64_t{18'000'000'000'000'000'000u};
    event["ratio"] = -0.375;
    event["on"] = true;
    event["none"] = nullptr;
    event["text"] = "Monza";
    event["long text"] = std::string(40, 'y');
    event["object"] = EventParameters{{"lap", 3}};
    rig.crash->LogEvent("Pit", event);
    // Eight parameters give one log line and seven keys, as the null one appears in the line but
    // sets no key. Key names keep their spaces here.
    EXPECT_EQ(rig.crashSdk->calls,
              (Texts{"log Analytics Event: Pit -> negative: -42, big: 18000000000000000000, ratio: -0.375, on: True, none: , text: Monza, "
                     "long text: " + std::string(40, 'y') + R"(, object: {"lap":3})",
                     "key negative=-42", "key big=18000000000000000000", "key ratio=-0.375", "key on=True", "key text=Monza",
                     "key long text=" + std::string(40, 'y'), R"(key object={"lap":3})"}));

    // A null, a list and a plain text are not objects. Product analytics still records the event,
    // with an empty object in place of the payload.
    for (const EventParameters& other : {EventParameters(), EventParameters::array({1, 2}), EventParameters("text")}) {
        rig.product->LogEvent("Other", other);
        ASSERT_FALSE(rig.productSdk->events.empty());
        EXPECT_EQ(rig.productSdk->events.back().second, EventParameters::object()) << other.dump();
    }
    // An object sent afterwards arrives unchanged, so the replacement applies to the other payload
    // kinds and leaves no state behind.
    rig.product->LogEvent("Same", event);
    EXPECT_EQ(rig.productSdk->events.back().second, event);
}

}  // namespace
}  // namespace Quarn::Analytics
