/*
 * One handler serves the three grant paths and splits them by whether the body has a
 * transactionId. With one, the signed receipt is checked, the transaction is marked as granted and
 * the goods are credited; without one, the purchase goes to the game's ordinary store or offer
 * code. Both kinds keep their answers by idempotency key in one GrantBook, which lives as long as
 * the handler that captured it. Signing and verifying are public so that a test's purchase service
 * can produce receipts the handler accepts.
 */
#include "testing/backend/FixtureStore.h"

#include "testing/backend/FixtureGame.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <map>
#include <memory>
#include <set>

namespace pitlune::testing {

// The digest is 32 bytes, so the text has 64 characters. Each byte gives its high half first: 0xa7
// becomes "a7".
std::string SignFixtureReceipt(std::string_view receipt) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), kFixturePurchaseKey.data(), static_cast<int>(kFixturePurchaseKey.size()),
         reinterpret_cast<const unsigned char*>(receipt.data()), receipt.size(), digest, &length);
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

// The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
// sides. The match is on exact text, so upper-case hex is refused.
bool VerifyFixtureReceipt(std::string_view receipt, std::string_view signature) {
    const std::string expected = SignFixtureReceipt(receipt);
    return signature.size() == expected.size() && CRYPTO_memcmp(expected.data(), signature.data(), expected.size()) == 0;
}

namespace {

FixtureGame::Reply Refuse(int status, const std::string& message) {
    return {status, nlohmann::ordered_json{{"message", message}}.dump()};
}

// Absent and non-text values both come back empty, so callers need one test for a field they
// cannot use.
std::string TextOf(const nlohmann::json& body, const char* key) {
    auto found = body.find(key);
    return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A balance that is missing or not an integer counts as 0, so a credit then sets it to the
// credited amount.
int64_t BalanceOf(const nlohmann::ordered_json& user, const char* key) {
    auto found = user.find(key);
    return found != user.end() && found->is_number_integer() ? found->get<int64_t>() : 0;
}

bool IsGrantPath(const std::string& path) {
    return path == "api/game/purchasestoreentry" || path == "api/game/claimofferv3" ||
           path == "api/game/spingame/goldticket_v2";
}

struct GrantBook {
    std::set<std::string> granted;                     // transaction ids
    std::map<std::string, FixtureGame::Reply> answers;  // idempotency key -> first answer
};

}  // namespace

void FixtureGame::RegisterStoreRoutes() {
    auto book = std::make_shared<GrantBook>();
    routes.push_back([this, book](const std::string& method, const std::string& path, const std::string& bearer,
                                  const nlohmann::json& body, const nlohmann::json& claims) -> std::optional<Reply> {
        if (method != "POST" || !IsGrantPath(path) || !body.is_object()) return std::nullopt;
        // The field's presence decides, not its value: an empty transactionId still goes to the
        // receipt checks and is refused there.
        if (!body.contains("transactionId")) {
            // A coin or cash purchase: a key seen before gets the answer that applied it.
            const std::string key = TextOf(body, "idempotencyKey");
            // Without a key there is nothing to replay, and the gold ticket is granted here only
            // against a receipt, so both are left unanswered by this handler.
            if (key.empty() || path == "api/game/spingame/goldticket_v2") return std::nullopt;
            auto seen = book->answers.find(key);
            if (seen != book->answers.end()) return seen->second;
            Player& player = PlayerOf(bearer, claims);
            Reply answer = path == "api/game/purchasestoreentry" ? PurchaseStoreEntry(player, body) : ClaimOffer(player, body);
            if (answer.status >= 200 && answer.status <= 299) book->answers[key] = answer;  // a refusal changed nothing
            return answer;
        }
        const std::string key = TextOf(body, "idempotencyKey");
        // The key is looked up before the receipt is checked, so a repeat gets the stored answer
        // whatever else its body holds.
        if (!key.empty()) {
            auto seen = book->answers.find(key);
            if (seen != book->answers.end()) return seen->second;
        }
        // Called on the spot, so that every return inside it, grant or refusal, passes through the
        // single line that stores the answer.
        auto answer = [&]() -> Reply {
            const std::string transactionId = TextOf(body, "transactionId");
            const std::string productId = TextOf(body, "productId");
            const std::string receipt = TextOf(body, "receipt");
            if (transactionId.empty() || receipt.empty()) return Refuse(400, "The purchase has no receipt.");
            // The signature covers the receipt's raw text, so it is checked before that text is
            // parsed.
            if (!VerifyFixtureReceipt(receipt, TextOf(body, "signature"))) {
                return Refuse(400, "The receipt's signature is not valid.");
            }
            // With exceptions off, bad JSON gives a discarded value, which is not an object and is
            // refused by the next test.
            const nlohmann::json parsed = nlohmann::json::parse(receipt, nullptr, false);
            if (!parsed.is_object() || TextOf(parsed, "orderId") != transactionId ||
                TextOf(parsed, "productId") != productId) {
                return Refuse(400, "The receipt is not of this purchase.");
            }
            Player& player = PlayerOf(bearer, claims);
            nlohmann::ordered_json reply = nlohmann::ordered_json::object();
            reply["transactionId"] = transactionId;
            // The insert tests and marks in one step. It catches a transaction sent again under a
            // new key or with none, which the key lookup cannot see.
            if (!book->granted.insert(transactionId).second) {
                reply["alreadyGranted"] = true;  // a replay: answered, nothing credited
                return WithUser(player, std::move(reply));
            }
            reply["alreadyGranted"] = false;
            if (path == "api/game/purchasestoreentry") {
                const std::string id = TextOf(body, "storeEntryId");
                for (const auto& entry : storeEntries) {
                    if (entry.value("id", std::string()) != id) continue;
                    const char* currency = entry.value("itemType", 0) == 1 ? "hardCurrency" : "softCurrency";
                    player.user[currency] = BalanceOf(player.user, currency) + entry.value("amount", int64_t{0});
                    int& bought = player.purchased[id];
                    ++bought;
                    // The count goes into a copy because the entry in storeEntries is shared by
                    // all players, while numberPurchased is this player's own.
                    nlohmann::ordered_json stored = entry;
                    stored["numberPurchased"] = bought;
                    reply["storeEntry"] = std::move(stored);
                    return WithUser(player, std::move(reply));
                }
                // Nothing was credited, so the mark is taken back; otherwise a later request for
                // this transaction would be answered as already granted. That request needs
                // another key or none, since this refusal is stored under its key.
                book->granted.erase(transactionId);
                return Refuse(404, "No store entry " + id + ".");
            }
            if (path == "api/game/claimofferv3") {
                const std::string id = TextOf(body, "offerId");
                for (const auto& offer : offers) {
                    if (offer.value("id", std::string()) != id) continue;
                    ++player.purchased[id];
                    if (offer.contains("rewards")) {
                        for (const auto& reward : offer["rewards"]) {
                            // The default of -1 matches neither currency, so a reward without a
                            // type credits nothing. Rewards of other types are reported in the
                            // offer receipt but change no balance here.
                            const int type = reward.value("type", -1);
                            const int64_t amount = reward.value("amount", int64_t{0});
                            if (type == 0) player.user["softCurrency"] = BalanceOf(player.user, "softCurrency") + amount;
                            if (type == 1) player.user["hardCurrency"] = BalanceOf(player.user, "hardCurrency") + amount;
                        }
                    }
                    reply["offerReceipt"] = {{"offerId", id}, {"numTimesClaimed", player.purchased[id]}, {"offer", offer}};
                    return WithUser(player, std::move(reply));
                }
                book->granted.erase(transactionId);
                return Refuse(404, "No offer " + id + ".");
            }
            // IsGrantPath let three paths in and two have returned by now, so this is the gold
            // ticket. The used count is raised by the spin route.
            ++player.purchased["goldTicket"];
            reply["spinnerInfo"] = {{"goldSpinTickets", player.purchased["goldTicket"] - player.purchased["goldTicketUsed"]}};
            return WithUser(player, std::move(reply));
        }();
        // Refusals are stored as well, unlike for coin and cash purchases above: the same key gets
        // the same refusal again.
        if (!key.empty()) book->answers[key] = answer;
        return answer;
    });
}

}  // namespace pitlune::testing
