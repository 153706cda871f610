// The CC store purchase: the loading popup around one request, the amount from ownership before
// the purchase, the failure path, and the asset screen's order.

#include "features/season/ui/SeasonCCStore.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(SeasonCCStore, OneRequestPerPurchaseAndTheAmountFromOwnership) {
    std::vector<bool> loading;
    std::vector<std::string> sent, errors;
    std::function<void(const CCPurchaseResponse&)> ok;
    std::function<void(int32_t, const std::string&)> fail;
    int amount = -1, cost = -1;
    bool owned = true;
    SeasonCCStore store({[&](bool open) { loading.push_back(open); }, [&](const std::string&) { return owned; },
                         [&](const std::string& id, auto s, auto f) { sent.push_back(id); ok = s; fail = f; },
                         [&](const CCStoreCard&, int32_t c, int32_t a) { cost = c; amount = a; }, {},
                         [&](const std::string& e) { errors.push_back(e); }});
    CCStoreCard card{"guid-1", "Rookie", 3, 1, 2, 450, 20};
    store.BuyCCStoreItem(card);
    EXPECT_EQ(sent, std::vector<std::string>{"guid-1"});
    EXPECT_EQ(loading, std::vector<bool>{true});
    owned = false;  // the reply's card record lands before the callback: ownership was read before
    ok(CCPurchaseResponse{});
    EXPECT_EQ(amount, 20);
    EXPECT_EQ(cost, 450);
    EXPECT_EQ(loading, (std::vector<bool>{true, false}));

    store.BuyCCStoreItem(card);
    ok(CCPurchaseResponse{});
    EXPECT_EQ(amount, 1);  // not owned before: one card

    amount = -1;
    store.BuyCCStoreItem(card);
    fail(409, "not enough points");
    EXPECT_EQ(amount, -1);
    EXPECT_EQ(errors, std::vector<std::string>{"BuyCard failed with error 409, msg: not enough points"});
    EXPECT_EQ(loading.back(), false);

    std::vector<CCStoreCard> cards = {{"a", "", 1, 0}, {"b", "", 4, 0}, {"c", "", 1, 1}, {"d", "", 4, 1}};
    SortCCStoreCards(cards);
    std::string order;
    for (const auto& c : cards) order += c.guid;
    EXPECT_EQ(order, "dbca");
}

}  // namespace
}  // namespace pitlune
