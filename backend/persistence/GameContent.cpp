/*
 * Converts the wire record of an in-app product into the ServerProduct that the content manager
 * registers with the store.
 */
#include "backend/persistence/GameContent.h"

#include <charconv>

namespace pitlune {

ServerProduct ToServerProduct(const IAPDTO& product) {
    ServerProduct server;
    server.id = product.id.value_or(std::string());
    server.reward = product.reward;
    server.rewardType = product.rewardType;
    server.restorable = product.restorable;
    if (product.referencePrice) {
        const std::string& text = *product.referencePrice;
        float price = 0.0f;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), price);
        // from_chars stops at the first character it cannot use, so "4.99x" yields 4.99 but fails
        // the end test and the price stays 0.
        if (error == std::errc() && end == text.data() + text.size()) server.referencePrice = price;
    }
    return server;
}

}  // namespace pitlune
