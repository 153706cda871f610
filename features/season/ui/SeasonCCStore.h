#pragma once
// The CC store: buying a card with CC points. One request per purchase ("api/game/ccpurchase_v2"
// with "cardId"); the new balance and card record come from the reply through the shared
// response handling, never from local arithmetic. The loading popup covers the purchase until
// its answer. The series asset screen's card order lives here too.

#include "wire/core/messages/ClaimMessages.h"

#include <functional>
#include <string>
#include <vector>

namespace pitlune {

struct CCStoreCard {
    std::string guid;
    std::string name;
    int32_t rarity = 0;      // CardRarity: Starter 0 .. Legendary 4
    int32_t cardType = 0;    // higher values first within a rarity (drivers before components)
    int32_t series = 0;
    int32_t ccStorePrice = 0;
    int32_t ccAmountAfterUnlock = 1;
};

class SeasonCCStore {
public:
    static constexpr const char* k_logSectionName = "SeasonCCStore";
    // The cards a first purchase of a card gives (a card owned before gives its record's amount).
    static constexpr int32_t k_defaultNewCardAmount = 1;
    struct Services {
        std::function<void(bool open)> loadingPopup;
        std::function<bool(const std::string& guid)> doesOwnCard;
        // Sends the request with the payload {"cardId": guid} and the builder's default retries.
        std::function<void(const std::string& guid, std::function<void(const CCPurchaseResponse&)> onSuccess,
                           std::function<void(int32_t status, const std::string& message)> onFailure)>
            send;
        // The analytics of a purchase (card, cost, amount) and the card award with source "CC.Store".
        std::function<void(const CCStoreCard&, int32_t cost, int32_t amount)> reportPurchase;
        std::function<void(const std::string&)> log;
        std::function<void(const std::string&)> logError;
    };
    explicit SeasonCCStore(Services services) : m_s(std::move(services)) {}

    void BuyCCStoreItem(const CCStoreCard& card);

private:
    Services m_s;
};

// The series asset screen's order: rarity, highest first, then card type, higher first.
void SortCCStoreCards(std::vector<CCStoreCard>& cards);

}  // namespace pitlune
