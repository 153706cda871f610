#pragma once
// The fixture backend's real-money grants. A grant request names its product's store entry
// ("api/game/purchasestoreentry", "storeEntryId"), offer ("api/game/claimofferv3", "offerId")
// or the spin game's gold ticket ("api/game/spingame/goldticket_v2"), with the purchase's
// "transactionId", "productId", "receipt" and "signature". The signature must be the test key's
// signature of the receipt (the scripted purchase service signs with it) and the receipt must
// name the transaction and the product. Each transaction is granted once: a replay answers as
// a grant but credits nothing. A request whose "idempotencyKey" was seen gets the first
// answer again.
//
// A coin or cash purchase of a store entry or offer (no "transactionId") with an
// "idempotencyKey" is charged once per key: a key seen with an applied purchase gets that
// purchase's answer again and changes nothing.
//
// A granted store entry credits its "amount" of hard currency (its "itemType" 1) or soft
// currency (any other), an offer its currency rewards.

#include <cstdint>
#include <string>
#include <string_view>

namespace pitlune::testing {

// The key the fixture's purchase receipts are signed with (test data, not a secret).
inline constexpr std::string_view kFixturePurchaseKey = "pitlune-fixture-purchase-signing-key";

// Lower-case hex HMAC-SHA256 of the receipt under the test key.
std::string SignFixtureReceipt(std::string_view receipt);
bool VerifyFixtureReceipt(std::string_view receipt, std::string_view signature);

}  // namespace pitlune::testing
