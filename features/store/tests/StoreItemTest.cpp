// Store items, the affordability check and the platform store's own rules (storefront
// country, price signs, the product table, bundles, the journal file).

#include "features/store/platform/PurchaseJournal.h"
#include "features/store/platform/QuarnStore.h"
#include "features/store/store/CurrencyValidationHandler.h"
#include "features/store/store/StoreCatalogue.h"
#include "features/store/store/StoreItem.h"
#include "features/store/tests/PurchaseTestKit.h"

#include <gtest/gtest.h>

#include <fstream>

namespace pitlune::store {
namespace {

// Checks pure functions first and then objects that hold state. Pack turns a few numbers into a
// StoreItem by way of a DTO, and the price, limit, bonus and affordability tests all build on it,
// so a changed default there reaches them all. The platform store test needs LocalStore, which
// ties a scripted service, a journal, a transport and a grant together over a temporary folder.
// The journal tests write with one object or text and read with another, so what they compare has
// been through the stored form.
StoreItem Pack(int32_t type, int64_t soft, int64_t hard, int64_t amount, int64_t maxAmount = 0, int32_t bought = 0) {
    StoreItemDTO dto;
    dto.id = "pack";
    dto.itemId = "pack-item";
    dto.type = type;
    dto.softCurrencyPrice = soft;
    dto.hardCurrencyPrice = hard;
    dto.amount = amount;
    dto.maxAmount = maxAmount;
    dto.numberPurchased = bought;
    return StoreItem(dto);
}

TEST(StoreItem, LimitsPricesAndPayloadCurrency) {
    // Sold out once fewer than one is left; a limit of 0 or below is reached at once, as the
    // store card shows it.
    struct Limit {
        int64_t max;
        int32_t bought;
        bool soldOut;
    };
    // With a maximum of 2, one bought leaves 1 and the entry stays open, two leave 0 and three
    // leave -1. The last row is why a test for equality with the maximum would not do.
    for (const Limit& limit : {Limit{0, 0, true}, Limit{-1, 0, true}, Limit{2, 1, false}, Limit{2, 2, true}, Limit{2, 3, true}}) {
        EXPECT_EQ(Pack(3, 100, 0, 1, limit.max, limit.bought).IsSoldOut(), limit.soldOut) << limit.max << "/" << limit.bought;
    }

    // A dual-priced entry is shown in coins but charged in cash: the payload names cash.
    const StoreItem dual = Pack(3, 5000, 50, 1);
    EXPECT_EQ(dual.TryGetCurrencyType(), QZCurrencyType::SoftCurrency);
    EXPECT_EQ(dual.PayloadCurrencyType(), QZCurrencyType::HardCurrency);
    EXPECT_EQ(dual.GetPayload()["currencyType"], "hardCurrency");
    // The formatted price follows the cash price as well: 50, not 5,000.
    EXPECT_EQ(dual.FormattedPrice, "50");
    EXPECT_EQ(Pack(1, 0, 1234567, 1).FormattedPrice, "1,234,567");
    EXPECT_EQ(FormatN0(0), "0");
    EXPECT_EQ(FormatN0(999), "999");
    EXPECT_EQ(FormatN0(-1234), "-1,234");
    // INT64_MIN has no positive counterpart in int64_t, so a formatter that negates the number
    // before grouping its digits would overflow here.
    EXPECT_EQ(FormatN0(INT64_MIN), "-9,223,372,036,854,775,808");

    // An amount of 0 leaves no unit to divide by, so the optional comes back empty; 100 cash for
    // 50 units gives 2.0.
    EXPECT_FALSE(Pack(2, 0, 100, 0).PricePerUnit().has_value());
    EXPECT_FLOAT_EQ(*Pack(2, 0, 100, 50).PricePerUnit(), 2.0f);
    EXPECT_EQ(Pack(4, 0, 10, 1).ToString(), "pack / pack-item / x1");
}

TEST(StoreCatalogue, KeepsTheServerOrderAndDropsDuplicateIdsAndProducts) {
    auto entry = [](const char* id, std::optional<std::string> iap) {
        auto dto = std::make_shared<StoreItemDTO>();
        dto->id = id;
        dto->iapID = std::move(iap);
        dto->type = 2;
        dto->hardCurrencyPrice = 10;
        dto->amount = 1;
        return dto;
    };
    base::WireRecordArray<StoreItemDTO> entries;
    // The array is optional as a whole: it has to be made present before the arrow may be used on
    // it. An absent array is the last check of this test.
    entries.emplace();
    entries->push_back(entry("b", std::nullopt));
    entries->push_back(entry("a", std::string("com.gems")));
    entries->push_back(entry("b", std::nullopt));              // same id
    entries->push_back(entry("c", std::string("com.gems")));  // same product
    // A null record is passed over, and the entries after it still count.
    entries->push_back(nullptr);
    entries->push_back(entry("d", std::string("")));
    entries->push_back(entry("e", std::string("")));  // no product: not a duplicate
    std::vector<std::string> ids;
    for (const auto& item : BuildStoreItems(entries)) ids.push_back(item->Id);
    // The first of two equal entries wins and keeps its place. The second "b" goes for its id and
    // "c" goes because "a" already holds com.gems, while the result stays in arrival order, with
    // "b" ahead of "a".
    EXPECT_EQ(ids, (std::vector<std::string>{"b", "a", "d", "e"}));
    EXPECT_TRUE(BuildStoreItems(std::nullopt).empty());
}

TEST(StoreItem, BonusPercentageAgainstTheReferencePack) {
    const StoreItem reference = Pack(1, 0, 10, 100);  // 10 cash for 100 coins
    // The reference gives 100 / 10 = 10 coins per cash, so 20 cash would buy 200 at its rate; 240
    // is 40 more, a bonus of 20 percent.
    EXPECT_EQ(Pack(1, 0, 20, 240).GetCustomBonusPercentage(240, &reference), 20);
    EXPECT_EQ(Pack(1, 0, 10, 100).GetCustomBonusPercentage(100, &reference), 0);
    EXPECT_EQ(Pack(3, 0, 20, 240).GetCustomBonusPercentage(240, &reference), 0);  // not currency
    EXPECT_EQ(Pack(1, 0, 20, 240).GetCustomBonusPercentage(240, nullptr), 0);
    // Packs without price or amount give 0 instead of dividing by zero.
    const StoreItem freeReference = Pack(1, 0, 0, 100);
    const StoreItem emptyReference = Pack(1, 0, 10, 0);
    EXPECT_EQ(Pack(1, 0, 20, 240).GetCustomBonusPercentage(240, &freeReference), 0);
    EXPECT_EQ(Pack(1, 0, 20, 240).GetCustomBonusPercentage(240, &emptyReference), 0);
    EXPECT_EQ(Pack(1, 0, 0, 240).GetCustomBonusPercentage(240, &reference), 0);
}

TEST(StoreItem, ReferencePricesAndRewardTypes) {
    // The accepted form is digits with at most one dot and at least one digit. That is narrower
    // than strtof, which would also take "1e3", "nan", "-1" and the leading space; the run of 17
    // digits is refused too.
    const std::pair<const char*, std::optional<float>> prices[] = {
        {"4.99", 4.99f}, {"0", 0.0f}, {"10.", 10.0f}, {".5", 0.5f}, {"", std::nullopt}, {"-1", std::nullopt},
        {"1e3", std::nullopt}, {"4,99", std::nullopt}, {"1.2.3", std::nullopt}, {".", std::nullopt},
        {" 4.99", std::nullopt}, {"12345678901234567", std::nullopt}, {"nan", std::nullopt},
    };
    // The comparison is exact, so "4.99" must give the very float that the literal 4.99f does.
    // Comparing optionals also sets a price of 0 apart from text that could not be read.
    for (const auto& [text, expected] : prices) EXPECT_EQ(ParseReferencePrice(text), expected) << text;
    // The two numberings agree in places only: 6 stays 6, but 1 becomes 0 and 14 becomes 21. Types
    // without a counterpart give -1, whether they lie between known ones, like 7, or far outside,
    // like 99.
    EXPECT_EQ(ToRewardDataType(1), 0);
    EXPECT_EQ(ToRewardDataType(6), 6);
    EXPECT_EQ(ToRewardDataType(14), 21);
    EXPECT_EQ(ToRewardDataType(7), -1);
    EXPECT_EQ(ToRewardDataType(99), -1);
}

TEST(CurrencyValidation, PricesBelowOneAreFreeAndUnknownCurrenciesAreRefused) {
    // An empty answer means that there is no such balance, which differs from a balance of 0.
    CurrencyValidationHandler handler([](QZCurrencyType currency) -> std::optional<int64_t> {
        if (currency == QZCurrencyType::SoftCurrency) return 1000;
        if (currency == QZCurrencyType::HardCurrency) return 10;
        if (currency == QZCurrencyType::LegacyPoints) return 0;
        return std::nullopt;
    });
    EXPECT_TRUE(handler.IsAffordable(QZCurrencyType::SoftCurrency, 1000));
    EXPECT_FALSE(handler.IsAffordable(QZCurrencyType::SoftCurrency, 1001));
    EXPECT_TRUE(handler.IsAffordable(QZCurrencyType::LegacyPoints, 0));
    EXPECT_TRUE(handler.IsAffordable(QZCurrencyType::HardCurrency, -5));
    // A price of 0 would be free, as it is for LegacyPoints above with its balance of 0. Here the
    // lookup comes back empty, and that has to outweigh the price.
    EXPECT_FALSE(handler.IsAffordable(QZCurrencyType::CCPoints, 0));
    // The dual-priced item: enough coins, too little cash, and cash is what the server takes.
    EXPECT_FALSE(handler.CanBuy(Pack(3, 500, 50, 1)));
    // Without a cash price the coins are what is charged, and 500 of 1000 are enough.
    EXPECT_TRUE(handler.CanBuy(Pack(3, 500, 0, 1)));

    int affordable = 0, unaffordable = 0;
    auto yes = [&] { ++affordable; };
    auto no = [&] { ++unaffordable; };
    // Three calls give three callbacks, one apiece. An empty list counts as affordable; in the
    // second call the 10 coins are covered, but 11 cash against 10 refuses the whole list; in the
    // third both prices fit.
    handler.ValidateCurrency({}, yes, no);
    handler.ValidateCurrency({{QZCurrencyType::SoftCurrency, 10}, {QZCurrencyType::HardCurrency, 11}}, yes, no);
    handler.ValidateCurrency({{QZCurrencyType::SoftCurrency, 10}, {QZCurrencyType::HardCurrency, 10}}, yes, no);
    EXPECT_EQ(affordable, 2);
    EXPECT_EQ(unaffordable, 1);
}

TEST(StorefrontCountry, FromTheStoreCurrencyAndTheDevice) {
    struct Case {
        const char* currency;
        const char* country;
        const char* language;
        const char* expected;
    };
    // GBP decides alone: a French device still gives GB. For EUR the device's country stands if it
    // fits, as AT does, while US or no country ends in DE. CHF accepts LI but turns FR down and
    // falls to US. With USD and no country the language steps in, Icelandic giving IS. The unknown
    // XYZ leaves the device's BR standing.
    const Case cases[] = {
        {"GBP", "FR", "French", "GB"}, {"EUR", "AT", "German", "AT"}, {"EUR", "US", "German", "DE"},
        {"EUR", "", "Japanese", "DE"}, {"USD", "UY", "Spanish", "UY"}, {"USD", "", "Icelandic", "IS"},
        {"CHF", "FR", "French", "US"},  {"", "", "English", "US"},      {"", "JP", "Japanese", "JP"},
        {"XYZ", "BR", "Portuguese", "BR"}, {"CHF", "LI", "German", "LI"}, {"EUR", "", "", "DE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StorefrontCountry(c.currency, c.country, c.language), c.expected)
            << c.currency << " " << c.country << " " << c.language;
    }
    // The space between number and sign belongs to the result, so that a price can be put together
    // again with the same spacing.
    EXPECT_EQ(CurrencySymbolFromFormattedPrice("4,99 \xE2\x82\xAC", "EUR"), " \xE2\x82\xAC");
    // The literal is split because a hex escape takes in all hex digits that follow it; unbroken,
    // the 4 of the price would become part of the escape.
    EXPECT_EQ(CurrencySymbolFromFormattedPrice("\xE2\x82\xAC" "4.99", "EUR"), "\xE2\x82\xAC");
    EXPECT_EQ(CurrencySymbolFromFormattedPrice("US$ 4.99", "USD"), "US$ ");
    // With no sign in the text the currency code stands in for it.
    EXPECT_EQ(CurrencySymbolFromFormattedPrice("4.99", "USD"), "USD");
}

// Members are destroyed from last to first, so the store goes before the grant it was handed as a
// raw pointer, and the grant before the journal and transport it was built with. Keep that order
// when adding members.
struct LocalStore {
    explicit LocalStore(const std::filesystem::path& folder)
        : service(folder / "orders.json"), journal(folder / "journal.json"), transport(nullptr) {
        journal.Load();
        grant = std::make_unique<PurchaseGrant>(journal, transport, nullptr, nullptr);
        auto adapter = std::make_shared<testing::ScriptedServiceAdapter>(service);
        store = std::make_unique<QuarnStore>(std::make_unique<KilnIAPStrategy>(adapter), grant.get(),
                                             DeviceLocale{[] { return std::string(); }, [] { return std::string("German"); }});
    }
    testing::ScriptedPurchaseService service;
    PurchaseJournal journal;
    BackendGrantTransport transport;
    std::unique_ptr<PurchaseGrant> grant;
    std::unique_ptr<QuarnStore> store;
};

TEST(PlatformStoreTable, ProductsBundlesAndTheCachedCountry) {
    testing::TempFolder folder;
    LocalStore local(folder.Path());
    QuarnStore& store = *local.store;
    EXPECT_EQ(QuarnStore::Get(), &store);
    ASSERT_TRUE(store.AddProduct("coins", 3, true));
    auto other = std::make_shared<Product>();
    other->m_sProductIdentifier = "coins";
    EXPECT_FALSE(store.AddProduct(other));
    // The 9 is the fallback for an unknown id. The answer of 3 also shows that the refused second
    // "coins" left the first product in place.
    EXPECT_EQ(store.GetProductQuantity("coins", 9), 3);
    EXPECT_EQ(store.GetProductQuantity("nope", 9), 9);
    EXPECT_FALSE(store.IsProductAvailableInStore("coins"));  // still unknown

    // A listing without title is unavailable and gets no set-up event; unregistered ones are ignored.
    local.service.SetListings({{"coins", "", "£1", "EUR", 1.0}, {"stranger", "S", "£1", "GBP", 1.0}});
    std::vector<std::string> setUp;
    int storeSetups = 0;
    auto h1 = store.ProductSetup.Subscribe([&](const std::string& id) { setUp.push_back(id); });
    auto h2 = store.StoreSetup.Subscribe([&] { ++storeSetups; });
    // No currency yet and no locale country: "US", and that stays for the process.
    EXPECT_EQ(store.CountryCode(), "US");
    store.RequestProductList(true);
    local.service.Pump();
    // The store-wide event fires once even though no product became available; the per-product
    // event stays silent.
    EXPECT_EQ(storeSetups, 1);
    EXPECT_TRUE(setUp.empty());
    EXPECT_EQ(store.GetProduct("coins")->m_available, Product::Availability::k_eUnavailable);
    EXPECT_EQ(store.GetProduct("stranger"), nullptr);
    // EUR without a device country would give DE if worked out afresh, so US shows that the first
    // answer was kept.
    EXPECT_EQ(store.CountryCode(), "US");

    // Bundles: two amounts of one currency stay two; setting changes the first; a purchase credits both.
    ASSERT_TRUE(store.AddBundle("starter"));
    EXPECT_FALSE(store.AddBundle("starter"));
    EXPECT_TRUE(store.AddBundleCurrency("starter", "gold", 5));
    EXPECT_TRUE(store.AddBundleCurrency("starter", "gold", 7));
    EXPECT_FALSE(store.AddBundleCurrency("missing", "gold", 1));
    EXPECT_TRUE(store.SetBundleCurrencyQuantity("starter", "gold", 6));
    // Setting does not add: the bundle holds no silver, so the call is refused.
    EXPECT_FALSE(store.SetBundleCurrencyQuantity("starter", "silver", 6));
    // This name is the link from product to bundle: the grant below finds "coins", reads "starter"
    // from it and credits what that bundle holds.
    store.GetProduct("coins")->m_sGameItem = "starter";
    std::vector<std::string> credited;
    store.creditWallet = [&](const std::string& currency, int32_t quantity, const std::string& type) {
        credited.push_back(currency + ":" + std::to_string(quantity) + ":" + type);
    };
    store.TransactionGranted("coins", true);
    // The label is made from the quantity at the time of the grant, 6 and not the 5 first added,
    // and the credits follow the order in which the amounts were added.
    EXPECT_EQ(credited, (std::vector<std::string>{"gold:6:Bundle_gold_6", "gold:7:Bundle_gold_7"}));
}

TEST(PurchaseJournalFile, KeepsEntriesAcrossLoadsAndSetsAnUnreadableFileAside) {
    testing::TempFolder folder;
    const auto path = folder.Path() / "journal.json";
    {
        // No call here saves anything by name, so the entries must have reached the file by the
        // time this block ends and the journal is gone.
        PurchaseJournal journal(path);
        journal.Load();
        ASSERT_TRUE(journal.Add({"p", "t1", "r", "s", true, JournalledPurchase::State::Journalled}));
        ASSERT_TRUE(journal.Add({"p", "t2", "r2", "s2", false, JournalledPurchase::State::Journalled}));
        ASSERT_TRUE(journal.SetState("t2", JournalledPurchase::State::Granted));
    }
    PurchaseJournal again(path);
    again.Load();
    ASSERT_EQ(again.Entries().size(), 2u);
    EXPECT_EQ(again.Find("t2")->state, JournalledPurchase::State::Granted);
    // The two entries differ in this flag, so a reader that filled in true for a lost value would
    // be caught.
    EXPECT_FALSE(again.Find("t2")->actualSale);
    ASSERT_TRUE(again.Remove("t1"));
    EXPECT_EQ(again.Entries().size(), 1u);

    // The text is valid JSON, but its entry lacks all fields except the product. That refuses the
    // whole file instead of loading a partial entry. The temporary stream closes at the end of
    // this statement, so the text is on disk before the next Load.
    std::ofstream(path, std::ios::trunc) << R"({"version":1,"purchases":[{"productId":"p"}]})";
    PurchaseJournal broken(path);
    broken.Load();
    EXPECT_TRUE(broken.Entries().empty());
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "journal.json.bad"));
}

TEST(PurchaseJournalText, OnlyAWellFormedJournalReads) {
    const std::string entry =
        R"({"productId":"coins","transactionId":"t1","receipt":"r","signature":"s","actualSale":true,"state":"granted"})";
    // The version must be the integer 1. A reader that converted types would take "1" as 1 and cut
    // 1.5 down to 1, letting both through. The list may be empty but has to be an array, inside an
    // object.
    const struct {
        std::string text;
        bool reads;
    } cases[] = {
        {R"({"version":1,"purchases":[)" + entry + "]}", true},
        {R"({"version":1,"purchases":[]})", true},
        {R"({"version":"1","purchases":[]})", false},  // a version of another type
        {R"({"version":1.5,"purchases":[]})", false},
        {R"({"version":2,"purchases":[]})", false},
        {R"({"purchases":[]})", false},
        {R"({"version":1,"purchases":{}})", false},
        {"[]", false},
        {"not json", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PurchaseJournal::Parse(c.text).has_value(), c.reads) << c.text;
    }
    auto read = PurchaseJournal::Parse(cases[0].text);
    // The short circuit keeps size from being read when nothing was parsed.
    ASSERT_TRUE(read && read->size() == 1);
    // The writer's text has to pass the same strict reader, version included.
    EXPECT_EQ(PurchaseJournal::Parse(PurchaseJournal::Serialise(*read))->front().transactionId, "t1");
}

}  // namespace
}  // namespace pitlune::store
