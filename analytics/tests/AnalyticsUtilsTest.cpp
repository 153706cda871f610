// The shared analytics values and the logs that turn store, ad and attribution events into
// analytics, each over a scripted source and the recording SDK forms.

#include "analytics/AnalyticsLogComponents.h"
#include "analytics/AnalyticsUtils.h"

#include "analytics/testing/RecordingStrategySdks.h"
#include "app/core/DevicePlatform.h"
#include "app/core/QuarnCore.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quarn::Analytics {
namespace {

// The version is found anywhere in the text and at most two number parts are kept: 8.1.0 becomes
// 8.1, while 10.0 keeps its zero. A description without a match comes back unchanged, so callers
// always get some text for a non-empty description.
TEST(AnalyticsUtilsTest, TheSystemVersionAndDeviceComeFromThePlatformsDescription) {
    struct Case {
        const char* description;
        const char* expected;
    };
    for (const Case& c : {
             Case{"Android OS 13 / API-33 (TQ3A.230805.001)", "Android 13"},
             Case{"Android OS 8.1.0 / API-27 (OPM1)", "Android 8.1"},
             Case{"Android OS 10.0 / API-29", "Android 10.0"},
             Case{"Linux kernel, Android OS 14 / API-34", "Android 14"},
             Case{"android os 12 / API-31", "android os 12 / API-31"},  // the pattern is case-sensitive
             Case{"Android OS / API-33", "Android OS / API-33"},
             Case{"iPadOS 17.2", "iPadOS 17.2"},
             Case{"", ""},
         }) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(AnalyticsUtils::OSVersionFrom(c.description), c.expected);
    }

    // The platform is a global on QuarnCore, so it is replaced for these checks and set back to
    // null at the end. The checks between are EXPECTs, which continue after a failure, so the
    // reset is still reached; an ASSERT here would skip it and leave this phone in place for later
    // tests.
    auto phone = std::make_shared<pitlune::core::ScriptedPhoneProfile>();
    phone->facts.operatingSystem = "Android OS 13 / API-33 (TQ3A)";
    phone->facts.deviceModel = "Google Pixel 7";
    phone->advertising = pitlune::core::AdvertisingInfo{"38400000-8cf0-11bd-b23e-10b96e4ef00d", false};
    pitlune::QuarnCore::SetDevicePlatform(phone);
    EXPECT_EQ(AnalyticsUtils::OSVersion(), "Android 13");
    EXPECT_EQ(AnalyticsUtils::DeviceDesc(), "Google Pixel 7");
    EXPECT_EQ(AnalyticsUtils::ATTIndication(), "0");
    EXPECT_EQ(AnalyticsUtils::AdvertisingId(), "38400000-8cf0-11bd-b23e-10b96e4ef00d");
    // Both names must return the same identifier, whichever one a caller uses.
    EXPECT_EQ(AnalyticsUtils::IDFA(), AnalyticsUtils::AdvertisingId());
    pitlune::QuarnCore::SetDevicePlatform(nullptr);
}

// Fixed moments check the conversion, and the live clock is checked separately. 2027-01-01 is
// 20819 days after the epoch, and 20819 * 86400 * 1000 gives 1798761600000; one millisecond more
// must change the last digit, so nothing is rounded to seconds.
TEST(AnalyticsUtilsTest, TheEventTimestampIsMillisecondsSinceTheUnixEpoch) {
    struct Case {
        base::DateTime at;
        int64_t expected;
    };
    using base::DateTime;
    using base::DateTimeKind;
    for (const Case& c : {
             Case{DateTime(1970, 1, 1, 0, 0, 1, DateTimeKind::Utc), 1000},
             Case{DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind::Utc), 0},
             Case{DateTime(2027, 1, 1, 0, 0, 0, DateTimeKind::Utc), 1798761600000},
             Case{DateTime(2027, 1, 1, 0, 0, 0, DateTimeKind::Utc).AddMilliseconds(1), 1798761600001},
         }) {
        EXPECT_EQ(AnalyticsUtils::EventTsAt(c.at), c.expected);
    }
    // The live value is bracketed by two clock readings, since its exact value cannot be known.
    // Equality is allowed on both sides because all three may fall in the same millisecond.
    const int64_t before = DateTime::UtcNow().ToUnixTimeMilliseconds();
    const int64_t now = AnalyticsUtils::EventTs();
    const int64_t after = DateTime::UtcNow().ToUnixTimeMilliseconds();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

// Covers both overloads with one rule: the presence of session_id alone decides whether the fields
// are added. The null calls cast their pointer because a bare nullptr would fit either overload
// and not compile; they pass if nothing crashes.
TEST(AnalyticsUtilsTest, SessionFieldsGoIntoAPayloadOnlyOnceAndNeverIntoAMissingOne) {
    // The text form.
    AnalyticsUtils::InsertSessionAndEventIDIntoPayload("s-1", 7, static_cast<std::map<std::string, std::string>*>(nullptr));
    struct TextCase {
        const char* name;
        std::map<std::string, std::string> payload;
        std::map<std::string, std::string> expected;
    };
    // In the last case the payload has an order of 1 but no session, so it counts as unstamped and
    // the order is overwritten with 7. With a session present nothing is added, not even a missing
    // event_order.
    for (const TextCase& c : {
             TextCase{"empty", {}, {{"event_order", "7"}, {"session_id", "s-1"}}},
             TextCase{"the caller's fields stay", {{"Race", "3"}}, {{"Race", "3"}, {"event_order", "7"}, {"session_id", "s-1"}}},
             TextCase{"a session already there", {{"session_id", "old"}}, {{"session_id", "old"}}},
             TextCase{"an order without a session", {{"event_order", "1"}}, {{"event_order", "7"}, {"session_id", "s-1"}}},
         }) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> payload = c.payload;
        AnalyticsUtils::InsertSessionAndEventIDIntoPayload("s-1", 7, &payload);
        EXPECT_EQ(payload, c.expected);
    }

    // The object form: the order is a number.
    AnalyticsUtils::InsertSessionAndEventIDIntoPayload("s-1", 7, static_cast<EventParameters*>(nullptr));
    struct ObjectCase {
        const char* name;
        EventParameters payload;
        EventParameters expected;
    };
    // A JSON null turns into an object holding the two fields, while an array cannot hold named
    // fields and is left exactly as it was.
    for (const ObjectCase& c : {
             ObjectCase{"empty", EventParameters::object(), EventParameters::object({{"session_id", "s-1"}, {"event_order", 7}})},
             ObjectCase{"null reads as empty", EventParameters(), EventParameters::object({{"session_id", "s-1"}, {"event_order", 7}})},
             ObjectCase{"the caller's fields first", EventParameters::object({{"Race", 3}}),
                        EventParameters::object({{"Race", 3}, {"session_id", "s-1"}, {"event_order", 7}})},
             ObjectCase{"a session already there", EventParameters::object({{"session_id", "old"}}), EventParameters::object({{"session_id", "old"}})},
             ObjectCase{"not a dictionary", EventParameters::array({1, 2}), EventParameters::array({1, 2})},
         }) {
        SCOPED_TRACE(c.name);
        // Works on a copy, since the cases are const and the original payload is needed again for
        // the check below.
        EventParameters payload = c.payload;
        AnalyticsUtils::InsertSessionAndEventIDIntoPayload("s-1", 7, &payload);
        EXPECT_EQ(payload, c.expected) << payload.dump();
        // Restricts the type check to objects that were stamped in this call. It adds to the
        // comparison above, because JSON numbers compare by value: 7 and 7.0 are equal there, but
        // only the first is an integer. The null case is left out, as it was not an object to
        // begin with.
        if (payload.contains("event_order") && c.payload.is_object() && !c.payload.contains("session_id")) {
            EXPECT_TRUE(payload["event_order"].is_number_integer());
        }
    }
}

// Pins the exact spelling of names that act as keys between the code that writes a payload and the
// code that reads it. Renaming a constant is harmless; changing its text fails here. EXPECT_STREQ
// compares the characters, where EXPECT_EQ on C strings would compare addresses.
TEST(AnalyticsUtilsTest, TheStandardNamesAreTheOnesTheProvidersRead) {
    EXPECT_STREQ(AnalyticEvents::IAP, "IAP");
    EXPECT_STREQ(AnalyticEvents::DefaultRefCurrencyCode, "USD");
    EXPECT_STREQ(AnalyticEvents::RefCurrencyCodeKey, "RefCurrencyCode");
    EXPECT_STREQ(AnalyticEvents::ProductRefPriceKey, "_RefPrice");
    EXPECT_STREQ(AnalyticEvents::FBRevenueReporting, "EnableFBRevenueReporting");
}

// Commas are accepted as grouping only: one to three digits first, then groups of exactly three.
// So "1,299.50" is 1299.5, while "1234,567" fails on its first group and "1,2345" on its second.
// Outer spaces, a sign and a missing digit on one side of the point are allowed, but at least one
// digit is required, and any other text rejects the whole price instead of giving the part before
// it.
TEST(StorePriceTextTest, PricesReadTheSameInEveryLanguage) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    for (const Case& c : {
             Case{"4.99", 4.99},
             Case{"  19.99 ", 19.99},
             Case{"1,299.50", 1299.5},
             Case{"12,345,678", 12345678.0},
             Case{"-0.5", -0.5},
             Case{"+2", 2.0},
             Case{".75", 0.75},
             Case{"3.", 3.0},
             Case{"4,99", std::nullopt},  // a decimal comma is not read as one
             Case{"1,2", std::nullopt},
             Case{"1,2345", std::nullopt},
             Case{"1234,567", std::nullopt},
             Case{"1,234,56", std::nullopt},
             Case{",5", std::nullopt},
             Case{"5,", std::nullopt},
             Case{"4.99 EUR", std::nullopt},
             Case{"£4.99", std::nullopt},
             Case{"1.2.3", std::nullopt},
             Case{"", std::nullopt},
             Case{"-", std::nullopt},
             Case{".", std::nullopt},
         }) {
        SCOPED_TRACE(c.text);
        // Compares the optionals themselves, so the number must match the literal's double exactly
        // and a rejected price must be empty, not zero.
        EXPECT_EQ(ParseStorePriceInvariant(c.text), c.expected);
    }
}

// A store with its products and its two events.
class ScriptedStoreSource final : public IStoreAnalyticsSource {
public:
    // Returns the member itself, so a test that invokes receipts reaches whatever a log has
    // subscribed.
    base::Event<StoreReceiptFacts>& PurchaseReceiptReceived() override { return receipts; }
    base::Event<>& StoreSetup() override { return setup; }
    // An unknown id gives an empty optional, which is how the tests stand in for a receipt whose
    // product the store does not hold.
    std::optional<StoreProductFacts> GetProduct(const std::string& productId) const override {
        const auto found = products.find(productId);
        if (found == products.end()) return std::nullopt;
        return found->second;
    }
    // Differs from the EUR that MakeStoreProduct sets, so a purchase that mixes up its local and
    // reference currencies fails the checks.
    std::string ReferenceCurrencyCode() const override { return "USD"; }

    std::map<std::string, StoreProductFacts> products;
    base::Event<StoreReceiptFacts> receipts;
    base::Event<> setup;
};

// Both prices are texts, as the log has to parse them. They are two neighbouring parameters of the
// same type, so swapping them compiles; the different values 4.99 and 5.49 in the tests would
// reveal it.
StoreProductFacts MakeStoreProduct(const std::string& id, const std::string& price, const std::string& referencePrice) {
    StoreProductFacts product;
    product.gameItem = "gems_" + id;
    product.price = price;
    product.referencePrice = referencePrice;
    product.currencyCode = "EUR";
    return product;
}

// Builds a receipt that succeeds in every respect; the tests then change single fields to get
// their failing cases. The transaction id is derived from the product id, so a field copied from
// the wrong receipt can be noticed.
StoreReceiptFacts MakeStoreReceipt(const std::string& productId, const std::string& data) {
    StoreReceiptFacts receipt;
    receipt.productId = productId;
    receipt.transactionId = "tx-" + productId;
    receipt.data = data;
    receipt.rawData = {0x7b, 0x7d};
    receipt.signature = "sig";
    receipt.successful = true;
    receipt.actualPurchase = true;
    return receipt;
}

// Sends receipts through the store's event and checks the purchase that comes out, or that none
// does. A receipt needs a product id, receipt text and a product the store knows; whether the
// purchase succeeded does not decide if it is logged, it is only passed on.
TEST(StoreAnalyticsLogTest, EachReceiptOfAKnownProductBecomesOnePurchaseAttempt) {
    ScriptedStoreSource store;
    store.products["pack_small"] = MakeStoreProduct("pack_small", "4.99", "5.49");
    store.products["pack_big"] = MakeStoreProduct("pack_big", "1,099.00", "n/a");
    // With this row a lookup of the empty id succeeds, so the "no product id" case below can only
    // pass if the log refuses the empty id itself.
    store.products[""] = MakeStoreProduct("", "1.00", "1.00");  // a catalogue row without an id
    struct Seen {
        StrategyPurchase purchase;
        bool actual;
    };
    std::vector<Seen> seen;
    // The callback writes to seen by reference and the log watches store, so both are declared
    // before the log and outlive it.
    StorePurchaseAttemptLog log(store, [&](const StrategyPurchase& purchase, bool actual) { seen.push_back({purchase, actual}); });

    store.receipts.Invoke(MakeStoreReceipt("pack_small", "cmVjZWlwdA=="));
    EXPECT_TRUE(seen.empty()) << "nothing before the log is enabled";
    log.Enable();

    struct Case {
        const char* name;
        StoreReceiptFacts receipt;
        bool logged;
        double price;
        double referencePrice;
    };
    // Both flags are turned off, and the purchase is still expected, with Successful false and the
    // actual flag false, so the receiver can tell it from a real sale.
    StoreReceiptFacts failed = MakeStoreReceipt("pack_small", "cmVjZWlwdA==");
    failed.successful = false;
    failed.actualPurchase = false;
    // The prices of the cases that are not logged are fillers and are never compared. In the
    // grouped case "1,099.00" is read as 1099.0, while "n/a" cannot be read and becomes 0.0
    // without stopping the purchase.
    for (const Case& c : {
             Case{"a known product", MakeStoreReceipt("pack_small", "cmVjZWlwdA=="), true, 4.99, 5.49},
             Case{"a product the store does not hold", MakeStoreReceipt("pack_gone", "cmVjZWlwdA=="), false, 0, 0},
             Case{"no receipt text", MakeStoreReceipt("pack_small", ""), false, 0, 0},
             Case{"no product id", MakeStoreReceipt("", "cmVjZWlwdA=="), false, 0, 0},
             Case{"grouped price, unreadable reference price", MakeStoreReceipt("pack_big", "cmVjZWlwdA=="), true, 1099.0, 0.0},
             Case{"a failed, not actual purchase", failed, true, 4.99, 5.49},
         }) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the size checked below belongs to this receipt alone.
        seen.clear();
        store.receipts.Invoke(c.receipt);
        // An ASSERT, because seen[0] is read below. The early continue leaves the cases where
        // nothing may have been logged.
        ASSERT_EQ(seen.size(), c.logged ? 1u : 0u);
        if (!c.logged) continue;
        const StrategyPurchase& p = seen[0].purchase;
        EXPECT_EQ(p.ProductID, c.receipt.productId);
        EXPECT_EQ(p.GameItem, "gems_" + c.receipt.productId);
        EXPECT_EQ(p.Quantity, 1);
        EXPECT_DOUBLE_EQ(p.LocalPrice, c.price);
        EXPECT_DOUBLE_EQ(p.ReferencePrice, c.referencePrice);
        EXPECT_EQ(p.ReferenceCurrencyCode, "USD");
        EXPECT_EQ(p.LocalCurrencyCode, "EUR");
        EXPECT_EQ(p.TransactionID, "tx-" + c.receipt.productId);
        EXPECT_EQ(p.Base64Receipt, c.receipt.data);
        EXPECT_EQ(p.TransactionReceipt, c.receipt.rawData);
        EXPECT_EQ(p.Signature, "sig");
        EXPECT_EQ(p.Successful, c.receipt.successful);
        EXPECT_EQ(seen[0].actual, c.receipt.actualPurchase);
    }

    // Cleared before disabling, so that the final check sees only what arrives afterwards.
    seen.clear();
    log.Disable();
    store.receipts.Invoke(MakeStoreReceipt("pack_small", "cmVjZWlwdA=="));
    EXPECT_TRUE(seen.empty()) << "nothing once disabled";
}

// Checks the subscriptions themselves by counting handlers, and both orders of ending: the list
// log is disabled while the store lives, the purchase log after it has gone.
TEST(StoreAnalyticsLogTest, TheProductListLogOnlyHoldsItsSubscriptionAndAStoreGoneFirstIsNoFault) {
    // Held by pointer so that the test can destroy the store while both logs, which were given a
    // reference to it, still exist.
    auto store = std::make_unique<ScriptedStoreSource>();
    StoreProductListLog list(*store);
    int sent = 0;
    StorePurchaseAttemptLog purchases(*store, [&](const StrategyPurchase&, bool) { ++sent; });
    list.Enable();
    purchases.Enable();
    EXPECT_EQ(store->setup.HandlerCount(), 1u);
    EXPECT_EQ(store->receipts.HandlerCount(), 1u);
    store->setup.Invoke();
    // The setup event belongs to the product list log; raising it must not produce a purchase.
    EXPECT_EQ(sent, 0);
    list.Enable();  // enabling again keeps one subscription
    // A second handler here would mean that each setup event is handled twice and that one Disable
    // leaves a subscription behind.
    EXPECT_EQ(store->setup.HandlerCount(), 1u);
    list.Disable();
    EXPECT_EQ(store->setup.HandlerCount(), 0u);
    // The purchase log is still enabled at this point. Its Disable, and later its destructor, must
    // not touch the store or its event.
    store.reset();
    purchases.Disable();  // the store is gone: nothing to leave
}

// One ad revenue event feeds two independent logs: one reports to the attribution SDK, the other
// sends an impression to the app analytics suite. Each is silent before Enable and after Disable,
// which the three Invoke calls show: only the middle one is recorded.
TEST(AdAnalyticsLogTest, EachRevenueReportGoesToTheAttributionSdkAndTheSuiteWhileEnabled) {
    // A local recorder that keeps the whole revenue structure and not a line of text, so the
    // mediation network and the exact amount can be compared as values.
    struct RecordingAdRevenueSdk final : IAttributionAdRevenueSdk {
        void LogAdRevenue(const AttributionAdRevenue& revenue,
                          const std::vector<std::pair<std::string, std::string>>& additional) override {
            calls.push_back({revenue, additional});
        }
        std::vector<std::pair<AttributionAdRevenue, std::vector<std::pair<std::string, std::string>>>> calls;
    } attribution;
    RecordingAppAnalyticsSuite suite;
    // Declared before both logs, so it is destroyed after them and their subscriptions never
    // outlast the event.
    AdRevenueEvent revenuePaid;
    AdRevenueLog revenue(attribution);
    AdImpressionLog impression(suite);

    pitlune::ads::RevenueInfo info;
    info.Type = pitlune::ads::AdType::k_rewardedVideo;
    info.Revenue = 0.0125;
    info.CountryCode = "GB";
    info.NetworkName = "NetworkA";
    info.AdUnitIdentifier = "unit-7";
    info.Placement = "crate_speedup";
    info.AdFormat = "REWARDED";

    // Raised before either log is enabled, so nothing may be recorded yet.
    revenuePaid.Invoke(info);
    EXPECT_TRUE(attribution.calls.empty());
    revenue.Enable(revenuePaid);
    impression.Enable(revenuePaid);
    revenuePaid.Invoke(info);

    ASSERT_EQ(attribution.calls.size(), 1u);
    // These names refer into the recorder's first entry. The size is asserted just before, since
    // indexing an empty vector is undefined.
    const auto& [sent, additional] = attribution.calls[0];
    EXPECT_EQ(sent.monetizationNetwork, "NetworkA");
    EXPECT_EQ(sent.mediationNetwork, AdRevenueMediationNetwork::AdsMediationSdk);
    EXPECT_EQ(sent.currencyIso4217Code, "USD");
    EXPECT_DOUBLE_EQ(sent.eventRevenue, 0.0125);
    // Compared as a vector, so order counts as well as content. The ad type is sent as the
    // enumerator's own name, so renaming it would change what is reported.
    const std::vector<std::pair<std::string, std::string>> expectedAdditional = {
        {"country", "GB"}, {"ad_unit", "unit-7"}, {"ad_type", "k_rewardedVideo"}, {"placement", "crate_speedup"}};
    EXPECT_EQ(additional, expectedAdditional);

    ASSERT_EQ(suite.events.size(), 1u);
    EXPECT_EQ(suite.events[0].first, "ad_impression");
    // The value stays a number while the other five are texts. The std::string around each literal
    // gives the parameter a string explicitly instead of relying on a conversion from a character
    // pointer.
    const std::vector<SuiteParameter> expectedImpression = {
        {"ad_platform", std::string("AppLovin")}, {"ad_source", std::string("NetworkA")},
        {"ad_unit_name", std::string("unit-7")},  {"ad_format", std::string("REWARDED")},
        {"value", 0.0125},                        {"currency", std::string("USD")},
    };
    EXPECT_EQ(suite.events[0].second, expectedImpression);

    revenue.Disable();
    impression.Disable();
    revenuePaid.Invoke(info);
    // Still 1 and not 2: the third Invoke reached neither log.
    EXPECT_EQ(attribution.calls.size(), 1u);
    EXPECT_EQ(suite.events.size(), 1u);
}

// The front as the deep-link log sees it: its app-open event and what it is asked to log.
class DeepLinkFront final : public IQuarnAnalytics {
public:
    void Init(const AnalyticsConfiguration&) override {}
    bool IsInitialised() const override { return true; }
    void InitAttribution() override {}
    void StartSession() override {}
    void Reset() override {}
    // Keeps the mask beside the event, since the test must also see which providers the log asked
    // for.
    void LogEvent(const std::string& eventName, const EventParameters& parameters, uint32_t providerMask) override {
        logged.push_back({eventName, parameters, providerMask});
    }
    // This and the overrides after it give the answers of a front that has received no A/B data:
    // no attributes, and the caller's own default for any lookup.
    bool HasReceivedABTestData() const override { return false; }
    std::map<std::string, std::string> ABTestData() const override { return {}; }
    int32_t GetABTestAttributeInt(const std::string&, int32_t defaultValue) const override { return defaultValue; }
    base::Event<>& ABTestDataReceived() override { return abTests; }
    base::Event<bool, const AttributionData&>& OnAppOpenAttribution() override { return appOpen; }
    base::Event<bool, const AttributionData&>& OnConversionDataReceived() override { return conversion; }
    base::Event<const std::map<std::string, std::string>&>& OnFirebaseRemoteConfigReceived() override { return remote; }

    struct Logged {
        std::string name;
        EventParameters parameters;
        uint32_t mask;
    };
    std::vector<Logged> logged;
    base::Event<> abTests;
    // Tests raise appOpen directly to play the part of an incoming attribution; conversion is only
    // there to be returned by its accessor.
    base::Event<bool, const AttributionData&> appOpen, conversion;
    base::Event<const std::map<std::string, std::string>&> remote;
};

// The log translates a fixed set of attribution keys, drops the others, lays the additional
// properties over the result and sends one event to all providers. For instance c=spring with an
// additional Campaign=override is sent as override. The success flag has no effect, and an
// attribution with no known key still gives an event, with an empty object.
TEST(DeepLinkLogTest, TheAttributionsKeysAreRenamedMergedAndSentToEveryProvider) {
    struct Case {
        const char* name;
        bool success;
        AttributionData data;
        EventParameters additional;  // null: no additional properties
        EventParameters expected;
    };
    // af_sub0 to af_sub4 map to numbered names and af_sub5 does not, so the second case holds
    // eleven keys and expects nine. An additional value of nullptr becomes a JSON null, which the
    // loop uses to leave the callback unset; an empty object sets it and must change nothing.
    for (const Case& c : {
             Case{"a sub-parameter and the deep link value", true, {{"af_sub1", "red"}, {"deep_link_value", "store/gems"}}, nullptr,
                  EventParameters::object({{"SubscriberParameter 1", "red"}, {"DeepLinkValue", "store/gems"}})},
             Case{"every key, af_sub5 never read", true,
                  {{"c", "spring"}, {"media_source", "social"}, {"af_sub0", "a"}, {"af_sub1", "b"}, {"af_sub2", "c"},
                   {"af_sub3", "d"}, {"af_sub4", "e"}, {"af_sub5", "f"}, {"deep_link_value", "v"}, {"deep_link_sub1", "s"},
                   {"install_time", "2026-12-31"}},
                  nullptr,
                  EventParameters::object({{"Campaign", "spring"}, {"MediaSource", "social"}, {"SubscriberParameter 0", "a"},
                                  {"SubscriberParameter 1", "b"}, {"SubscriberParameter 2", "c"}, {"SubscriberParameter 3", "d"},
                                  {"SubscriberParameter 4", "e"}, {"DeepLinkValue", "v"}, {"DeepLinkSubscriberParam", "s"}})},
             Case{"a failed attribution is logged all the same", false, {{"c", "spring"}}, nullptr, EventParameters::object({{"Campaign", "spring"}})},
             Case{"no keys: an empty event", true, {{"is_first_launch", "true"}}, nullptr, EventParameters::object()},
             Case{"the additional value wins a shared key", true, {{"c", "spring"}, {"media_source", "social"}},
                  EventParameters::object({{"Campaign", "override"}, {"Screen", "home"}}),
                  EventParameters::object({{"Campaign", "override"}, {"MediaSource", "social"}, {"Screen", "home"}})},
             Case{"empty additional properties add nothing", true, {{"c", "spring"}}, EventParameters::object(),
                  EventParameters::object({{"Campaign", "spring"}})},
         }) {
        SCOPED_TRACE(c.name);
        // A new front and log for each case, so no event or subscription carries over from the
        // case before.
        DeepLinkFront front;
        DeepLinkLog log(front);
        // Copies the case's properties into the lambda, so the callback does not depend on the
        // loop's element. Without additional properties the callback is left unset, which the log
        // must accept.
        if (!c.additional.is_null()) log.GetAdditionalEventProperties = [extra = c.additional] { return extra; };
        // The same attribution is raised three times in each case: before Enable, while enabled
        // and after Disable. One logged event at the end means that only the middle one counted.
        front.appOpen.Invoke(c.success, c.data);
        EXPECT_TRUE(front.logged.empty()) << "nothing before the log is enabled";
        log.Enable();
        front.appOpen.Invoke(c.success, c.data);
        ASSERT_EQ(front.logged.size(), 1u);
        EXPECT_EQ(front.logged[0].name, "DeepLink.Received");
        EXPECT_EQ(front.logged[0].parameters, c.expected) << front.logged[0].parameters.dump();
        EXPECT_EQ(front.logged[0].mask, IQuarnAnalytics::kAllProviders);
        log.Disable();
        front.appOpen.Invoke(c.success, c.data);
        EXPECT_EQ(front.logged.size(), 1u) << "nothing once disabled";
    }

    DeepLinkFront front;
    DeepLinkLog log(front);
    // Replaces the default name, DeepLink.Received, on this log only. It is set before the
    // attribution arrives, and the event must carry it in place of the default.
    log.m_eventName = "Campaign.DeepLink";
    log.Enable();
    front.appOpen.Invoke(true, {{"c", "x"}});
    ASSERT_EQ(front.logged.size(), 1u);
    EXPECT_EQ(front.logged[0].name, "Campaign.DeepLink");
}

}  // namespace
}  // namespace Quarn::Analytics
