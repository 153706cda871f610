#pragma once
// The platform store's records: a sellable product with its store details, a completed
// purchase's receipt, the storefront and the named currency bundles.

#include <any>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::store {

struct Product {
    enum class Availability : int32_t { k_eUnknown = -1, k_eUnavailable = 0, k_eAvailable = 1 };

    std::string m_sProductIdentifier;
    int32_t m_nQuantity = 1;
    std::string m_sGameItem;
    bool m_bIsConsumable = false;
    std::string m_sReferencePrice;
    Availability m_available = Availability::k_eUnknown;
    std::string m_sTitle;
    std::string m_sDescription;
    std::string m_sPrice;
    std::string m_sCurrencySymbol;
    std::string m_sCurrencyCode;
    std::string m_sFormattedPrice;
    bool m_bHasBeenPurchased = false;
    std::map<std::string, std::any> m_extraData;
};

struct Receipt {
    std::string m_sProductID;
    std::string m_sTransactionID;
    std::string m_sData;
    std::vector<uint8_t> m_rawData;
    std::string m_sSignature;
    bool m_bSuccessful = false;
    bool m_bActualPurchase = false;
};

struct Storefront {
    std::string CountryCode;
    std::string Identifier;
};

struct CurrencyAmount {
    std::string m_sName;
    int32_t m_nQuantity = 0;
};

struct Bundle {
    std::string m_sName;
    std::optional<std::vector<CurrencyAmount>> m_currencyAmounts;
};

// The currency sign as the formatted price writes it: everything before the first digit when
// it does not begin with one, else everything after the last digit when it does not end with
// one, else the ISO code. Blanks next to the sign stay part of it.
std::string CurrencySymbolFromFormattedPrice(const std::string& formattedPrice, const std::string& isoCode);

}  // namespace pitlune::store
