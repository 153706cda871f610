// The store's parsers of outside text: the content's reference prices, the platform's
// formatted prices (the currency sign is cut from them), the purchase journal file, the
// web store's deep links and the web store's purchase times (dates with or without a UTC offset).
// Selected at build time by STORE_FUZZ_TARGET.

#include "features/store/platform/PurchaseJournal.h"
#include "features/store/platform/StoreProduct.h"
#include "features/store/store/StoreItem.h"
#include "features/store/webstore/WebStoreLinks.h"
#include "features/store/webstore/WebStoreModels.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
#if STORE_FUZZ_TARGET == 1
    if (auto price = pitlune::store::ParseReferencePrice(text)) {
        if (!std::isfinite(*price) || *price < 0.0f) std::abort();
    }
#elif STORE_FUZZ_TARGET == 2
    const std::string symbol = pitlune::store::CurrencySymbolFromFormattedPrice(text, "ISO");
    // The sign is a part of the price text (or the ISO code) and never longer than it.
    if (symbol != "ISO" && text.find(symbol) == std::string::npos) std::abort();
#elif STORE_FUZZ_TARGET == 4
    if (auto challenge = pitlune::store::ParseWebStoreChallenge(text)) {
        if (challenge->empty() || challenge->size() > pitlune::store::kMaxChallengeLength) std::abort();
        for (char c : *challenge)
            if (c == '%' || c == '&' || c == '/' || static_cast<unsigned char>(c) <= 0x20) std::abort();
    }
    (void)pitlune::store::IsSafePreAuthUrl(text);
#elif STORE_FUZZ_TARGET == 5
    // Read as the inbox reads a purchase: a text that parses becomes a UTC time, one that does
    // not leaves the time it held (the smallest date for a new purchase).
    pitlune::WebStoreClaimedPurchaseDTO dto;
    dto.receivedAt = text;
    dto.claimedAt = text;
    pitlune::store::WebStoreClaimedPurchase purchase;
    purchase.SetData(dto);
    if (!(purchase.ReceivedAt == purchase.ClaimedAt)) std::abort();
    const auto parsed = base::DateTime::TryParseIso(text);
    if (!parsed && !(purchase.ReceivedAt == base::DateTime::MinValue)) std::abort();
    if (parsed && !text.empty() && purchase.ReceivedAt.Kind() != base::DateTimeKind::Utc) std::abort();
#else
    if (auto entries = pitlune::store::PurchaseJournal::Parse(text)) {
        // What was read writes back to text that reads the same.
        auto again = pitlune::store::PurchaseJournal::Parse(pitlune::store::PurchaseJournal::Serialise(*entries));
        if (!again || again->size() != entries->size()) std::abort();
        for (size_t i = 0; i < entries->size(); ++i) {
            if ((*again)[i].transactionId != (*entries)[i].transactionId || (*again)[i].state != (*entries)[i].state) {
                std::abort();
            }
        }
    }
#endif
    return 0;
}
