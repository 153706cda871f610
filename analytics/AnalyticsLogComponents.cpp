/*
 * Turns store receipts, paid ad revenue and app-open attribution into analytics calls. Enable
 * subscribes an object to its source event and keeps the handle; the event then calls the handler,
 * which maps the fields and passes them to the sink, SDK, suite or front given at construction.
 * The handling lambdas hold a bare this, so the handle has to end with the object. Handlers keep
 * no state between events, so a repeated event is passed on again.
 */
#include "analytics/AnalyticsLogComponents.h"


#include <cctype>
#include <charconv>

namespace Quarn::Analytics {
namespace {

// Labels the amount in both ad reports; the revenue is passed on unconverted, so it has to arrive
// in this currency already.
constexpr const char* kAdRevenueCurrency = "USD";
constexpr const char* kAdImpressionPlatform = "AppLovin";

bool IsBlankForPrice(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// Copies the accepted characters into plain, without blanks, commas or a plus, then converts that:
// "1,234.50" becomes "1234.50" and gives 1234.5.
std::optional<double> ParseStorePriceInvariant(std::string_view text) {
    while (!text.empty() && IsBlankForPrice(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlankForPrice(text.back())) text.remove_suffix(1);
    std::string plain;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        // from_chars accepts a leading minus but no plus, so a plus is skipped without being
        // copied.
        if (text[i] == '-') plain.push_back('-');
        ++i;
    }
    // Whole digits; with "," they are grouped in threes after a first group of one to three, so
    // a decimal comma ("4,99") is refused rather than read a hundred times too high.
    const auto isDigit = [&](std::size_t at) { return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); };
    std::size_t wholeDigits = 0;
    std::size_t group = 0;
    bool grouped = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            plain.push_back(c);
            ++wholeDigits;
            ++group;
            if (grouped && group > 3) return std::nullopt;
        } else if (c == ',') {
            // The first comma may follow one to three digits, a later one exactly three, so
            // "1234,567" and ",123" give none.
            if (group == 0 || group > 3 || (grouped && group != 3)) return std::nullopt;
            // isDigit checks the bounds itself, so a comma near the end is refused without reading
            // past the text.
            if (!(isDigit(i + 1) && isDigit(i + 2) && isDigit(i + 3))) return std::nullopt;
            grouped = true;
            group = 0;
        } else {
            break;
        }
    }
    if (grouped && group != 3) return std::nullopt;
    std::size_t fractionDigits = 0;
    if (i < text.size() && text[i] == '.') {
        plain.push_back('.');
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            plain.push_back(text[i]);
            ++fractionDigits;
        }
    }
    // Anything left over refuses the text, so "4.99 USD" gives none, as does a lone sign or point;
    // ".5" passes on its fraction digit.
    if (i != text.size() || wholeDigits + fractionDigits == 0) return std::nullopt;
    double value = 0.0;
    // from_chars ignores the locale, so the point is the decimal mark on every device; a number
    // outside the range of a double is an error and gives none.
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
    return value;
}

StorePurchaseAttemptLog::StorePurchaseAttemptLog(IStoreAnalyticsSource& store, PurchaseAttemptSink sink)
    : m_store(store), m_sink(std::move(sink)) {}

void StorePurchaseAttemptLog::Enable() {
    m_subscription = m_store.PurchaseReceiptReceived().Subscribe(
        [this](const StoreReceiptFacts& receipt) { OnPurchaseReceipt(receipt); });
}

void StorePurchaseAttemptLog::OnPurchaseReceipt(const StoreReceiptFacts& receipt) const {
    const std::optional<StoreProductFacts> product = m_store.GetProduct(receipt.productId);
    if (!product) return;
    const double referencePrice = ParseStorePriceInvariant(product->referencePrice).value_or(0.0);
    const double price = ParseStorePriceInvariant(product->price).value_or(0.0);
    if (receipt.productId.empty() || receipt.data.empty()) return;
    StrategyPurchase purchase;
    purchase.ProductID = receipt.productId;
    purchase.GameItem = product->gameItem;
    purchase.Quantity = 1;
    purchase.LocalPrice = price;
    purchase.ReferencePrice = referencePrice;
    purchase.ReferenceCurrencyCode = m_store.ReferenceCurrencyCode();
    purchase.LocalCurrencyCode = product->currencyCode;
    purchase.TransactionID = receipt.transactionId;
    purchase.Base64Receipt = receipt.data;
    purchase.TransactionReceipt = receipt.rawData;
    purchase.Signature = receipt.signature;
    // Not a filter: a receipt marked unsuccessful is passed on as well, with the flag telling the
    // sink.
    purchase.Successful = receipt.successful;
    // Calling an empty std::function throws, so a log built without a sink drops the purchase
    // here.
    if (m_sink) m_sink(purchase, receipt.actualPurchase);
}

void StoreProductListLog::Enable() {
    // The store's product list sends no analytics; the subscription is all there is.
    m_subscription = m_store.StoreSetup().Subscribe([] {});
}

void AdRevenueLog::Enable(AdRevenueEvent& revenuePaid) {
    m_subscription = revenuePaid.Subscribe([this](const pitlune::ads::RevenueInfo& info) { OnRevenuePaid(info); });
}

void AdRevenueLog::OnRevenuePaid(const pitlune::ads::RevenueInfo& info) const {
    const std::vector<std::pair<std::string, std::string>> additional = {
        {"country", info.CountryCode},
        {"ad_unit", info.AdUnitIdentifier},
        {"ad_type", std::string(pitlune::ads::AdTypeName(info.Type))},
        {"placement", info.Placement},
    };
    AttributionAdRevenue revenue;
    revenue.monetizationNetwork = info.NetworkName;
    revenue.mediationNetwork = AdRevenueMediationNetwork::AdsMediationSdk;
    revenue.currencyIso4217Code = kAdRevenueCurrency;
    revenue.eventRevenue = info.Revenue;
    m_sdk.LogAdRevenue(revenue, additional);
}

void AdImpressionLog::Enable(AdRevenueEvent& revenuePaid) {
    m_subscription = revenuePaid.Subscribe([this](const pitlune::ads::RevenueInfo& info) { OnRevenuePaid(info); });
}

void AdImpressionLog::OnRevenuePaid(const pitlune::ads::RevenueInfo& info) const {
    // Unlike the attribution report, this one sends the ad format text instead of the ad type's
    // name, and no country or placement.
    m_suite.LogEvent("ad_impression", {
                                          {"ad_platform", std::string(kAdImpressionPlatform)},
                                          {"ad_source", info.NetworkName},
                                          {"ad_unit_name", info.AdUnitIdentifier},
                                          {"ad_format", info.AdFormat},
                                          {"value", info.Revenue},
                                          {"currency", std::string(kAdRevenueCurrency)},
                                      });
}

void DeepLinkLog::Enable() {
    m_subscription = m_analytics.OnAppOpenAttribution().Subscribe(
        [this](bool success, const AttributionData& data) { OnAppOpenAttribution(success, data); });
}

void DeepLinkLog::OnAppOpenAttribution(bool success, const AttributionData& data) const {
    (void)success;
    EventParameters parameters = EventParameters::object();
    const auto copy = [&](const std::string& from, const std::string& to) {
        // A missing key adds no parameter, rather than an empty one.
        if (const auto found = data.find(from); found != data.end()) parameters[to] = found->second;
    };
    copy("c", "Campaign");
    copy("media_source", "MediaSource");
    for (int i = 0; i <= 4; ++i) copy("af_sub" + std::to_string(i), "SubscriberParameter " + std::to_string(i));
    copy("deep_link_value", "DeepLinkValue");
    copy("deep_link_sub1", "DeepLinkSubscriberParam");
    if (GetAdditionalEventProperties) {
        // The loop below refers into this object through items(), so it has to stay alive until
        // the loop ends.
        const EventParameters additional = GetAdditionalEventProperties();
        // items() also walks arrays, with the indexes as keys, so anything but an object is
        // ignored.
        if (additional.is_object()) {
            for (const auto& [key, value] : additional.items()) parameters[key] = value;
        }
    }
    // Sent even when the attribution data held none of the keys above.
    m_analytics.LogEvent(m_eventName, parameters, IQuarnAnalytics::kAllProviders);
}

}  // namespace Quarn::Analytics
