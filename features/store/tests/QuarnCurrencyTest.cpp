// The local wallet over preferences the test keeps: balances loaded and saved under the
// currency's name, the give and spend contexts used once by a reported change, a bought pack
// crediting the currency its game item names, and a refused debit changing nothing.

#include "features/store/platform/QuarnCurrency.h"
#include "features/store/platform/QuarnStore.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace pitlune::store {
namespace {

// Runs the currency wallet against preferences held in a map, with lambdas that turn its reports
// and balance changes into text lines the tests compare in order. The strategy defined first does
// nothing but keep products, which is enough for the facade to register packs and find them again
// when a purchase completes. Tests call the wallet directly, or raise the facade's purchase event
// by hand, and then read the balance, the recorded lines and the preference map. Reports and
// balance changes go into separate lists, so a credit made without reporting shows up in one and
// not in the other.
class Packs final : public IStoreStrategy {
public:
    std::string CurrencyCode() const override { return "GBP"; }
    void Init(const StoreConfiguration&) override {}
    void Destroy() override {}
    bool StartPurchase(const std::string&) override { return true; }
    void RestorePurchases() override {}
    void FinishPendingTransactions() override {}
    void FinalisePendingPurchase(const std::string&) override {}
    void RequestProducts(bool) override {}
    // emplace keeps the first product under an identifier and returns false for a repeat, so
    // registering twice cannot replace a pack. The pointer is dereferenced for its key and must
    // not be null.
    bool AddProduct(const std::shared_ptr<Product>& p) override { return m_products.emplace(p->m_sProductIdentifier, p).second; }
    std::shared_ptr<Product> GetProduct(const std::string& id) const override {
        auto it = m_products.find(id);
        return it == m_products.end() ? nullptr : it->second;
    }
    ProductMap& GetProductList() override { return m_products; }
    bool RemoveProduct(const std::string& id) override { return m_products.erase(id) > 0; }
    void RemoveAllProducts() override { m_products.clear(); }
    void ProductPurchased(const std::string&) override {}
    bool IsPurchaseActualSale(const std::string&) const override { return false; }

private:
    ProductMap m_products;
};

struct WalletRig {
    // The lambdas below capture this rig's address, so it has to stay where it was built for as
    // long as the wallet lives.
    WalletRig() : facade(std::make_unique<Packs>(), nullptr) {
        CurrencyWalletServices s;
        // An absent key gives nullopt rather than 0, which lets the wallet tell a balance that was
        // never saved from one that was saved as zero.
        s.loadInt = [this](const std::string& key) -> std::optional<int32_t> {
            auto it = prefs.find(key);
            return it == prefs.end() ? std::nullopt : std::optional<int32_t>(it->second);
        };
        s.saveInt = [this](const std::string& key, int32_t value) { prefs[key] = value; };
        s.currencyGiven = [this](const std::string& c, int32_t a, const std::string& reward, float bonus) {
            // to_string writes six decimals, so cutting to three characters turns 2.0 into "2.0".
            // The fields are joined by single spaces, so an empty reward leaves two spaces in a
            // row in the line.
            reports.push_back("given " + c + " " + std::to_string(a) + " " + reward + " " + std::to_string(bonus).substr(0, 3));
        };
        s.currencySpent = [this](const std::string& c, int32_t a, const std::string& type, const std::string& item, float d) {
            reports.push_back("spent " + c + " " + std::to_string(a) + " " + type + " " + item + " " + std::to_string(d).substr(0, 3));
        };
        s.currencyBalance = [this](const std::string& c, int32_t b) { reports.push_back("balance " + c + " " + std::to_string(b)); };
        wallet = std::make_unique<QuarnCurrency>(&facade, std::move(s));
        handle = wallet->CurrencyBalanceChanged.Subscribe([this](const std::string& c, int32_t b, int32_t change) {
            changes.push_back(c + " " + std::to_string(b) + " " + std::to_string(change));
        });
    }
    std::map<std::string, int32_t> prefs;
    std::vector<std::string> reports, changes;
    // Declared before the wallet, which holds its raw address, and after the maps the lambdas
    // write to. Members are destroyed in reverse, so the subscription goes first, then the wallet,
    // then the facade.
    QuarnStore facade;
    std::unique_ptr<QuarnCurrency> wallet;
    base::ScopedEventHandle handle;
};

using Lines = std::vector<std::string>;

// The pack carries no game item here; the first test checks that adding the currency fills in
// "tokens" and marks the pack consumable.
QuarnCurrency::Currency Tokens(int32_t balance) {
    auto pack = std::make_shared<Product>();
    pack->m_sProductIdentifier = "tokens_10";
    pack->m_nQuantity = 10;
    return {"tokens", {pack}, balance};
}

TEST(QuarnCurrency, ACurrencyTakesItsStoredBalanceAndRegistersItsPacksOnce) {
    WalletRig rig;
    rig.prefs["tokens"] = 7;
    auto tokens = Tokens(3);
    ASSERT_TRUE(rig.wallet->AddCurrency(tokens));
    EXPECT_EQ(rig.wallet->GetBalance("tokens"), 7) << "the stored balance wins over the one it brings";
    auto pack = rig.facade.GetProduct("tokens_10");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->m_sGameItem, "tokens");
    EXPECT_TRUE(pack->m_bIsConsumable);
    // Changing the preference between the two calls separates the two effects of a repeated add:
    // the caller's object is loaded with 9, while the wallet's own entry stays at 7 and the call
    // returns false.
    rig.prefs["tokens"] = 9;
    auto again = Tokens(0);
    EXPECT_FALSE(rig.wallet->AddCurrency(again));
    EXPECT_EQ(again.Balance, 9) << "the passed currency was loaded all the same";
    EXPECT_EQ(rig.wallet->GetBalance("tokens"), 7);
    // An unknown currency reads as -1, so it can be told from an empty balance of 0.
    EXPECT_EQ(rig.wallet->GetBalance("gems"), -1);
}

TEST(QuarnCurrency, CreditsAndDebitsSaveAnnounceAndUseTheirContextOnce) {
    WalletRig rig;
    auto tokens = Tokens(5);
    rig.wallet->AddCurrency(tokens);
    rig.wallet->SetCurrencyGiveContext("quest", 2.0f);
    // The false argument turns reporting off: the balance goes from 5 to 9 and is announced, but
    // nothing is reported and the quest context is left for the next credit.
    EXPECT_TRUE(rig.wallet->CurrencyAddToBalance("tokens", 4, false));
    EXPECT_TRUE(rig.wallet->CurrencyAddToBalance("tokens", 1, true));  // the context is still the quest's
    EXPECT_TRUE(rig.wallet->CurrencyAddToBalance("tokens", 2, true));  // and now the reset one
    rig.wallet->SetCurrencySpendContext("boost", "nitro", 0.5f);
    // The balance is 12 at this point, so 13 is refused whole rather than cut to what is there.
    // The spend context survives the refusal, which is why the debit of 12 below still reports
    // "boost nitro 0.5".
    EXPECT_FALSE(rig.wallet->CurrencySubtractFromBalance("tokens", 13, true)) << "more than the balance";
    EXPECT_TRUE(rig.wallet->CurrencySubtractFromBalance("tokens", 12, true));
    EXPECT_TRUE(rig.wallet->SetBalance("tokens", 0));  // the same amount: saved and announced with 0
    EXPECT_FALSE(rig.wallet->CurrencyAddToBalance("gems", 1, true));
    EXPECT_EQ(rig.changes, (Lines{"tokens 9 4", "tokens 10 1", "tokens 12 2", "tokens 0 -12", "tokens 0 0"}));
    // The balance set directly to 0 appears among the changes but adds no line here, and the
    // "given tokens 2" line shows the reset context: an empty reward and a bonus of 1.0.
    EXPECT_EQ(rig.reports, (Lines{"given tokens 1 quest 2.0", "balance tokens 10", "given tokens 2  1.0", "balance tokens 12",
                                  "spent tokens 12 boost nitro 0.5", "balance tokens 0"}));
    EXPECT_EQ(rig.prefs["tokens"], 0);
    // A credit past the int32 range stops at its top instead of wrapping.
    rig.wallet->SetBalance("tokens", std::numeric_limits<int32_t>::max() - 1);
    // The balance is one below the top, so adding 5 would overflow int32; the sum has to be
    // limited before it is stored.
    rig.wallet->CurrencyAddToBalance("tokens", 5, false);
    EXPECT_EQ(rig.wallet->GetBalance("tokens"), std::numeric_limits<int32_t>::max());
}

TEST(QuarnCurrency, ABoughtPackCreditsItsCurrencyAndReplacedPreferencesAreTakenIn) {
    WalletRig rig;
    auto tokens = Tokens(0);
    rig.wallet->AddCurrency(tokens);
    auto other = std::make_shared<Product>();
    other->m_sProductIdentifier = "gems_small";
    other->m_sGameItem = "gems";
    other->m_nQuantity = 100;
    rig.facade.AddProduct(other);
    // Raises the facade's event directly, with no purchase started. The wallet finds the product
    // by its identifier, reads "tokens" as its game item and credits its quantity, 10.
    rig.facade.PurchaseComplete("tokens_10", false);  // the actual-sale flag plays no part
    rig.facade.PurchaseComplete("gems_small", true);  // no such wallet currency: nothing
    rig.facade.PurchaseComplete("unknown", true);
    EXPECT_EQ(rig.wallet->GetBalance("tokens"), 10);
    EXPECT_EQ(rig.reports, (Lines{"given tokens 10 IAP_tokens_10 1.0", "balance tokens 10"}));

    rig.changes.clear();
    // Stands for preferences replaced from outside: the wallet holds 10 and the store now says 25,
    // so the load announces a change of 15. The second load finds 25 on both sides and stays
    // silent.
    rig.prefs["tokens"] = 25;
    rig.wallet->CurrencyLoadBalances();
    rig.wallet->CurrencyLoadBalances();  // nothing differs the second time
    EXPECT_EQ(rig.changes, (Lines{"tokens 25 15"}));
    EXPECT_EQ(rig.wallet->GetBalance("tokens"), 25);
}

}  // namespace
}  // namespace pitlune::store
