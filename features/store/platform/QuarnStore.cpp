/*
 * Fronts the platform purchase strategy for the rest of the game and turns the grant step's
 * reports into store events. A report first reaches the strategy or an event, and once a grant is
 * settled either way the pending purchase is finalised when PurchaseWaitsForGrant is set.
 * PurchaseComplete also feeds the facade's own handler, which looks up the product's bundle and
 * credits its amounts through creditWallet. The storefront country comes from the strategy's
 * currency, narrowed by the device's country and language, and is cached in m_countryCode. The
 * static instance, the grant's back pointer and the bundle subscription are set up in the
 * constructor and undone in the destructor.
 */
#include "features/store/platform/QuarnStore.h"

#include "engine/Log.h"
#include "features/store/platform/PurchaseGrant.h"

#include <cctype>
#include <sstream>
#include <string_view>
#include <unordered_map>

namespace pitlune::store {

namespace {

using Table = std::unordered_map<std::string_view, std::string_view>;

// ISO 4217 currency -> its country, or the countries that share it (comma-separated).
const Table& CurrencyCountryMap() {
    // The views point at string literals, which live as long as the program, so the table owns no
    // text. StorefrontCountry tells a single country from a shared list by a length of exactly 2,
    // so an entry must hold bare two-letter codes with commas and no blanks. Each currency should
    // appear once, since a map keeps one value per key.
    static const Table table = {
        {"AED", "AE"}, {"ALL", "AL"}, {"AMD", "AM"}, {"ANG", "NL"}, {"AOA", "AO"}, {"ARS", "AR"}, {"AUD", "AU"},
        {"AWG", "AW"}, {"AZN", "AZ"}, {"BDT", "BD"}, {"BGN", "BG"}, {"BOB", "BO"}, {"BRL", "BR"}, {"BSD", "BS"},
        {"BYN", "BY"}, {"BZD", "BZ"}, {"BAM", "BA"}, {"BWP", "BW"}, {"CAD", "CA"}, {"CHF", "CH,LI"}, {"CLP", "CL"},
        {"CNY", "CN"}, {"COP", "CO"}, {"CRC", "CR"}, {"CVE", "CV"}, {"CZK", "CZ"}, {"DKK", "DK"}, {"DOP", "DO"},
        {"DZD", "DZ"}, {"EGP", "EG"}, {"EUR", "AT,BE,CY,EE,FI,FR,DE,GR,IE,IT,LV,LT,LU,MT,NL,PT,SK,SI,ES"},
        {"FJD", "FJ"}, {"GBP", "GB"}, {"GHS", "GH"}, {"GTQ", "GT"}, {"HKD", "HK"}, {"HNL", "HN"}, {"HRK", "HR"},
        {"HTG", "HT"}, {"HUF", "HU"}, {"IDR", "ID"}, {"ILS", "IL"}, {"INR", "IN"}, {"ISK", "IS"}, {"JMD", "JM"},
        {"JOD", "JO"}, {"JPY", "JP"}, {"KES", "KE"}, {"KGS", "KG"}, {"KRW", "KR"}, {"KZT", "KZ"}, {"LAK", "LA"},
        {"LBP", "LB"}, {"LKR", "LK"}, {"MAD", "MA"}, {"MDL", "MD"}, {"MKD", "MK"}, {"MOP", "MO"}, {"MXN", "MX"},
        {"MUR", "MU"}, {"MYR", "MY"}, {"MZN", "MZ"}, {"NAD", "NA"}, {"NGN", "NG"}, {"NIO", "NI"}, {"NOK", "NO"},
        {"NPR", "NP"}, {"NZD", "NZ"}, {"PAB", "PA"}, {"PEN", "PE"}, {"PGK", "PG"}, {"PHP", "PH"}, {"PKR", "PK"},
        {"PLN", "PL"}, {"PYG", "PY"}, {"QAR", "QA"}, {"RON", "RO"}, {"RSD", "RS"}, {"RUB", "RU"}, {"RWF", "RW"},
        {"SAR", "SA"}, {"SEK", "SE"}, {"SGD", "SG"}, {"SVC", "SV"}, {"THB", "TH"}, {"TJS", "TJ"}, {"TND", "TN"},
        {"TMT", "TM"}, {"TRY", "TR"}, {"TTD", "TT"}, {"TWD", "TW"}, {"TZS", "TZ"}, {"UAH", "UA"}, {"UGX", "UG"},
        {"USD", "AL,AR,BA,BR,BS,BY,BZ,CM,CV,DO,EC,FJ,GT,HN,IS,JO,KR,KW,MK,NA,OM,PR,PY,RS,SV,TT,TW,US,UY,ZW"},
        {"UYI", "UY"}, {"UYU", "UY"}, {"UYW", "UY"}, {"UZS", "UZ"}, {"VES", "VE"}, {"VND", "VN"},
        {"XAF", "CM,CF,CG,TD,GQ,GA"}, {"XCD", "AG"}, {"XOF", "BJ,BF,CI,GW,ML,NE,SN,TG"}, {"YER", "YE"},
        {"ZAR", "ZA"}, {"ZMW", "ZM"}, {"ZWL", "ZW"},
    };
    return table;
}

// Picks a euro country from the English name of the system language. It is consulted only when the
// device's own country is empty or not in the EUR list, so a device set to France never gets here.
const Table& EuroLanguageCountryMap() {
    static const Table table = {
        {"Hungarian", "AT"}, {"Turkish", "CY"}, {"Estonian", "EE"}, {"Finnish", "FI"}, {"French", "FR"},
        {"German", "DE"}, {"Greek", "GR"}, {"English", "IE"}, {"Italian", "IT"}, {"Latvian", "LV"},
        {"Lithuanian", "LT"}, {"Dutch", "NL"}, {"Portuguese", "PT"}, {"Slovak", "SK"}, {"Slovenian", "SI"},
        {"Spanish", "ES"},
    };
    return table;
}

// The same fallback for the dollar, whose country list is shared as well. A language missing here
// ends as "US" in StorefrontCountry.
const Table& USDLanguageCountryMap() {
    static const Table table = {
        {"Arabic", "BH"}, {"Belarusian", "BY"}, {"English", "US"}, {"Icelandic", "IS"}, {"Ukrainian", "UA"},
    };
    return table;
}

// Compares whole entries instead of searching for a substring, so "H,L" is not found in "CH,LI".
// The match is case-sensitive.
bool ListContains(std::string_view list, std::string_view code) {
    size_t start = 0;
    // The bound includes list.size() because substr may start exactly at the end, which makes the
    // text after a trailing comma an empty entry. For "CH,LI" the starts are 0 and 3, then 6 ends
    // the loop.
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        if (list.substr(start, end - start) == code) return true;
        start = end + 1;
    }
    return false;
}

// A plain range test does not depend on the C locale and accepts negative char values, so the
// bytes of a UTF-8 currency sign simply count as non-digits.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string CurrencySymbolFromFormattedPrice(const std::string& formattedPrice, const std::string& isoCode) {
    if (formattedPrice.empty()) return isoCode;
    if (!IsDigit(formattedPrice.front())) {
        // Text with no digit at all runs to the end, so "Free" comes back whole as the symbol.
        size_t first = 0;
        while (first < formattedPrice.size() && !IsDigit(formattedPrice[first])) ++first;
        return formattedPrice.substr(0, first);
    }
    if (!IsDigit(formattedPrice.back())) {
        // The first character is known to be a digit here, so the scan back stops at 1 at the
        // latest and the number is never taken as part of the sign.
        size_t last = formattedPrice.size();
        while (last > 0 && !IsDigit(formattedPrice[last - 1])) --last;
        return formattedPrice.substr(last);
    }
    return isoCode;
}

// Tries the currency's single country, then the device's country if it shares the currency, then
// the language for EUR and USD, and last "US". CAD gives "CA" on any device; EUR on a US device in
// Italian gives "IT", and in Swedish "DE"; XAF on a French device gives "US".
std::string StorefrontCountry(const std::string& currencyCode, const std::string& systemCountry,
                              const std::string& systemLanguage) {
    std::string code;
    const auto& currencies = CurrencyCountryMap();
    auto entry = currencyCode.empty() ? currencies.end() : currencies.find(currencyCode);
    if (entry == currencies.end()) {
        // With an empty or unlisted currency there is nothing to check the device's country
        // against, so it is taken as it is.
        if (!systemCountry.empty()) code = systemCountry;
    } else if (entry->second.size() == 2) {
        code = std::string(entry->second);
    } else if (!systemCountry.empty() && ListContains(entry->second, systemCountry)) {
        code = systemCountry;
    }
    if (code.empty() && currencyCode == "EUR") {
        auto language = EuroLanguageCountryMap().find(systemLanguage);
        code = language != EuroLanguageCountryMap().end() ? std::string(language->second) : "DE";
    } else if (code.empty() && currencyCode == "USD") {
        auto language = USDLanguageCountryMap().find(systemLanguage);
        code = language != USDLanguageCountryMap().end() ? std::string(language->second) : "US";
    }
    if (code.empty()) code = "US";
    return code;
}

// The strategy must not be null, as it is used here and by the forwarding methods without a test.
QuarnStore::QuarnStore(std::unique_ptr<IStoreStrategy> strategy, PurchaseGrant* grant, DeviceLocale locale,
                       bool verboseLogging, bool purchaseWaitsForGrant)
    : VerboseLogging(verboseLogging),
      PurchaseWaitsForGrant(purchaseWaitsForGrant),
      m_strategy(std::move(strategy)),
      m_grant(grant),
      m_locale(std::move(locale)) {
    // Set before the strategy's Init so that Get() already returns this facade while Init runs. A
    // later facade takes the place over.
    s_instance = this;
    if (m_grant) m_grant->AttachStore(this);
    m_strategy->Init(StoreConfiguration{this, m_grant, VerboseLogging});
    // Bundles exist only from here on; until then AddBundle returns false and GetBundle returns
    // null.
    m_bundles.emplace();
    m_bundleHandle = PurchaseComplete.Subscribe(
        [this](const std::string& id, bool actualSale) { BundlePurchaseComplete(id, actualSale); });
}

// Detaches the grant first so that it no longer points at a facade being torn down. The
// subscription captures this, so it is dropped while the event it belongs to still exists.
QuarnStore::~QuarnStore() {
    if (m_grant) m_grant->AttachStore(nullptr);
    m_bundles.reset();
    m_bundleHandle = {};
    // A newer facade may have taken the place meanwhile, and its pointer must stay.
    if (s_instance == this) s_instance = nullptr;
}

std::string QuarnStore::CountryCode() {
    // Empty can stand for "not worked out yet" because StorefrontCountry always returns at least
    // "US". The first call therefore fixes the answer for this facade, even if the strategy
    // reports another currency later.
    if (!m_countryCode.empty()) return m_countryCode;
    const std::string country = m_locale.systemCountry ? m_locale.systemCountry() : std::string();
    const std::string language = m_locale.systemLanguage ? m_locale.systemLanguage() : std::string();
    m_countryCode = StorefrontCountry(m_strategy->CurrencyCode(), country, language);
    kiln::Debug::Log("QuarnStore: store country code determined to be: " + m_countryCode);
    return m_countryCode;
}

// The fields not set here keep their defaults, so the product starts with unknown availability and
// no game item.
bool QuarnStore::AddProduct(const std::string& productId, int32_t quantity, bool isConsumable) {
    auto product = std::make_shared<Product>();
    product->m_sProductIdentifier = productId;
    product->m_nQuantity = quantity;
    product->m_bIsConsumable = isConsumable;
    return AddProduct(product);
}

void QuarnStore::RequestProductList(bool forceRequest) {
    if (m_strategy->WaitingForProductList || m_strategy->HasProductList) return;
    m_strategy->RequestProducts(forceRequest);
}

bool QuarnStore::IsProductAvailableInStore(const std::string& productId) const {
    auto product = GetProduct(productId);
    // Unknown availability counts as not available, the same as a product that is not listed.
    return product && product->m_available == Product::Availability::k_eAvailable;
}

int32_t QuarnStore::GetProductQuantity(const std::string& productId, int32_t defaultQuantity) const {
    auto product = GetProduct(productId);
    return product ? product->m_nQuantity : defaultQuantity;
}

void QuarnStore::TransactionComplete(const std::string& productId, const std::string& transactionId,
                                     const std::string& receipt, const std::string& signature, bool isActualSale,
                                     bool succeeded) {
    m_strategy->ProductPurchased(productId);
    // The strategy has been told by now; only the copying of the receipt is skipped when nobody
    // listens.
    if (PurchaseReceiptReceived.HandlerCount() == 0) return;
    Receipt record;
    record.m_sProductID = productId;
    record.m_sTransactionID = transactionId;
    record.m_sData = receipt;
    record.m_rawData.assign(receipt.begin(), receipt.end());
    record.m_sSignature = signature;
    record.m_bSuccessful = succeeded;
    record.m_bActualPurchase = isActualSale;
    PurchaseReceiptReceived.Invoke(record);
}

void QuarnStore::TransactionGranted(const std::string& productId, bool isActualSale) {
    // Announced before the purchase is finalised. The bundle credit hangs on this event too.
    PurchaseComplete.Invoke(productId, isActualSale);
    if (PurchaseWaitsForGrant) m_strategy->FinalisePendingPurchase(productId);
}

void QuarnStore::TransactionGrantFailed(const std::string& productId, bool /*isActualSale*/, int32_t errorCode) {
    kiln::Debug::LogError("QuarnStore: the grant of product " + productId + " failed (status " +
                          std::to_string(errorCode) + ")");
    PurchaseHasFailed.Invoke(productId);
    if (PurchaseWaitsForGrant) m_strategy->FinalisePendingPurchase(productId);
}

bool QuarnStore::AddBundle(const Bundle& bundle) {
    // The first bundle of a name wins, and a second one is refused without changing it.
    if (!m_bundles || m_bundles->count(bundle.m_sName) != 0) return false;
    m_bundles->emplace(bundle.m_sName, bundle);
    return true;
}

bool QuarnStore::AddBundle(const std::string& bundleName) {
    Bundle bundle;
    bundle.m_sName = bundleName;
    return AddBundle(bundle);
}

// The pointer stays valid while other bundles are added, because map nodes do not move. It ends
// with the facade.
const Bundle* QuarnStore::GetBundle(const std::string& bundleName) const {
    if (!m_bundles || bundleName.empty()) return nullptr;
    auto found = m_bundles->find(bundleName);
    return found == m_bundles->end() ? nullptr : &found->second;
}

bool QuarnStore::AddBundleCurrency(const std::string& bundleName, const std::string& currency, int32_t quantity) {
    if (!m_bundles) return false;
    auto found = m_bundles->find(bundleName);
    if (found == m_bundles->end()) return false;
    auto& amounts = found->second.m_currencyAmounts;
    // A bundle added by name alone has no amounts list until its first currency arrives.
    if (!amounts) amounts.emplace();
    // The same currency may be added twice; both entries are kept and credited separately.
    amounts->push_back(CurrencyAmount{currency, quantity});
    return true;
}

bool QuarnStore::SetBundleCurrencyQuantity(const std::string& bundleName, const std::string& currency,
                                           int32_t quantity) {
    if (!m_bundles) return false;
    auto found = m_bundles->find(bundleName);
    if (found == m_bundles->end() || !found->second.m_currencyAmounts) return false;
    for (auto& amount : *found->second.m_currencyAmounts) {
        // Only the first entry of that currency is changed.
        if (amount.m_sName == currency) {
            amount.m_nQuantity = quantity;
            return true;
        }
    }
    return false;
}

// The product's m_sGameItem is the key that ties it to a bundle. Products without a game item, or
// whose item names no bundle with amounts, pass through without a credit.
void QuarnStore::BundlePurchaseComplete(const std::string& productId, bool /*isActualSale*/) {
    auto product = GetProduct(productId);
    if (!product || product->m_sGameItem.empty()) return;
    const Bundle* bundle = GetBundle(product->m_sGameItem);
    if (!bundle || !bundle->m_currencyAmounts || bundle->m_currencyAmounts->empty()) return;
    for (const auto& amount : *bundle->m_currencyAmounts) {
        // An amount of 500 "Gold" is reported as "Bundle_Gold_500".
        const std::string rewardType = "Bundle_" + amount.m_sName + "_" + std::to_string(amount.m_nQuantity);
        if (creditWallet) creditWallet(amount.m_sName, amount.m_nQuantity, rewardType);
    }
}

}  // namespace pitlune::store
