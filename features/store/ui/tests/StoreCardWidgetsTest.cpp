// The store's card, pack and championship-store card entries on the headless engine over a real
// card manager: sold-out, price and buy button by limit and price; the picture copied once from
// its template and filled at the player's level; unknown cards and missing levels; the pack's
// amounts, badges, sale panel and tag with and without a bonus offer; the championship card's
// cost, buy-ten button and locked picture. The picture is a recording one: what the collection's
// loot card does with what it is given is the collection's own test (LootCardContentTest).
#include "features/store/ui/StoreCardWidgets.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "features/collection/CardPicture.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/testing/TestCardCatalogue.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/WidgetServices.h"
#include "ui/widgets/testing/RecordingLogger.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace pitlune {
namespace store_card_widgets_test {

std::shared_ptr<kiln::Sprite> Named(const std::string& name) {
    return kiln::Sprite::Create(nullptr, {0, 0, 4, 4}, {0.5f, 0.5f}, 100.0f, {}, name);
}
std::string NameOf(const std::shared_ptr<kiln::Sprite>& sprite) { return sprite ? sprite->GetName() : "none"; }

// A card picture that keeps what the entry showed on it; the popups it is asked for go to the
// list its template was given (each copy shares it), as the shown card and the popup's mode.
class RecordingPicture final : public CardPicture {
public:
    explicit RecordingPicture(std::vector<std::pair<std::string, std::string>>* popups = nullptr) : m_popups(popups) {}
    void ShowDriver(std::shared_ptr<DriverCard> driver, int64_t, int32_t level, bool isStoreItem) override {
        Show(std::move(driver), level, isStoreItem);
        isDriver = true;
    }
    void ShowComponent(std::shared_ptr<ComponentCard> component, int64_t, int32_t level, bool isStoreItem) override {
        Show(std::move(component), level, isStoreItem);
        isDriver = false;
    }
    void SetSoldOut(bool soldOut) override { isSoldOut = soldOut; }
    void EnableAnimation(bool enable) override { animating = enable; }
    void ShowStoreCardPopup() override { Popup("store"); }
    void ShowCCStoreCardPopup() override { Popup("championship store"); }

    std::shared_ptr<Card> shown;
    int32_t level = -1;  // the level asked for, -1 before the first card
    bool isStoreItem = false, isDriver = false, isSoldOut = false, animating = true;

private:
    void Show(std::shared_ptr<Card> card, int32_t atLevel, bool storeItem) {
        shown = std::move(card);
        level = atLevel;
        isStoreItem = storeItem;
    }
    void Popup(const char* mode) {
        if (m_popups) m_popups->emplace_back(shown ? shown->GUID : "none", mode);
    }
    std::vector<std::pair<std::string, std::string>>* m_popups;
};

// A catalogue of a five-level rare front wing ("wing"), a two-level epic driver ("drv") and the
// player's records of both.
struct StoreCardWorld : ::testing::Test {
    kiln::testing::TestWorld world;
    Palette palette;
    CardManager cards;
    std::shared_ptr<testing::RecordingLogger> log = std::make_shared<testing::RecordingLogger>();
    std::vector<std::pair<std::string, std::string>> popups;
    RecordingPicture* cardTemplate = nullptr;

    StoreCardWorld() {
        palette.SoftCurrencyIcon = Named("Coins");
        palette.PremiumCurrencyIcon = Named("Bucks");
        palette.CCCurrencyIcon = Named("CCPoints");
        WidgetServices services;
        services.palette = [this] { return &palette; };
        WidgetServices::Install(services);
        QuarnText::SetLocalisationSystem([](std::string_view key) { return "<" + std::string(key) + ">"; },
                                         [](std::string_view) { return true; });
        testing::TestCardCatalogue catalogue;
        catalogue.Component("wing", "Wing", Rarity::Rare, 4, 5).numDuplicatesAfterUnlock = 10;
        catalogue.Driver("drv", "Ann Example", Rarity::Epic, 2);
        catalogue.InstallIn(cards);

        // The card picture template, outside the scenes.
        kiln::GameObject& root = world.GetEngine().CreateTemplate("CardPicture");
        kiln::EnsureRectTransform(root);
        cardTemplate = &root.AddComponent<RecordingPicture>(&popups);
    }
    ~StoreCardWorld() override {
        QuarnText::SetLocalisationSystem({}, {});
        WidgetServices::Install({});
    }

    void Own(const std::string& id, int32_t level, int32_t amount) {
        base::WireRecordArray<CardRecordDTO> records;
        records.emplace();
        auto record = std::make_shared<CardRecordDTO>();
        record->cardId = id;
        record->level = level - 1;  // the wire counts from 0
        record->amount = amount;
        records->push_back(record);
        cards.UpdateOwnedCards(records);
    }
    template <class W>
    W* Widget(kiln::GameObject& parent, const char* name) {
        kiln::GameObject& object = world.GetEngine().CreateGameObject(name, &parent);
        kiln::EnsureRectTransform(object);
        return &object.AddComponent<W>();
    }
    kiln::GameObject* Part(kiln::GameObject& parent, const char* name) { return &world.GetEngine().CreateGameObject(name, &parent); }

    UIStoreItemCard& CardEntry() {
        kiln::GameObject& object = world.GetEngine().CreateGameObject("CardEntry");
        kiln::EnsureRectTransform(object);
        auto& entry = object.AddComponent<UIStoreItemCard>();
        entry.m_picture.m_cardAnchor = Part(object, "Anchor");
        entry.m_picture.m_cardTemplate = cardTemplate;
        entry.m_rarity = Widget<QuarnTextPro>(object, "Rarity");
        entry.m_type = Widget<QuarnTextPro>(object, "Type");
        entry.m_price = Widget<QuarnTextPro>(object, "Price");
        entry.m_soldOut = Part(object, "SoldOut");
        entry.m_buyButton = Part(object, "Buy");
        entry.m_currencyType = Widget<QuarnImage>(object, "Currency");
        entry.m_cards = &cards;
        entry.m_logger = log;
        return entry;
    }
    static StoreEntry Entry(const std::string& cardId, int64_t max, int32_t bought, int64_t coins, int64_t cash) {
        auto entry = std::make_shared<store::StoreItem>("entry-" + cardId, cardId, store::StoreItemType::CarPart, "");
        entry->ItemId = cardId;
        entry->MaxAmount = max;
        entry->NumberPurchased = bought;
        entry->SoftCurrencyPrice = coins;
        entry->HardCurrencyPrice = cash;
        return entry;
    }
    // The entry's picture as the recording picture it was copied from, or found.
    template <class Entry>
    static RecordingPicture* PictureOf(const Entry& entry) {
        return dynamic_cast<RecordingPicture*>(entry.Picture());
    }
};

// Sold out once the number bought reaches the limit (a limit of 0 too); the buy button only when
// not sold out and priced above 0; the price in the currency it is charged in; the picture at the
// player's level (0 and 1 both show as 1) in the same sold-out state.
TEST_F(StoreCardWorld, ACardEntryIsSoldOutAtItsLimitAndShowsThePictureAtThePlayersLevel) {
    struct Case {
        int64_t max;
        int32_t bought;
        int64_t coins, cash;
        int32_t ownedLevel;  // 0: not owned
        bool soldOut, buy;
        const char *price, *currency;
        int32_t pictureLevel;
    };
    for (const Case& c : {Case{3, 3, 1500, 0, 0, true, false, "1,500", "Coins", 1},
                          Case{3, 2, 1500, 0, 1, false, true, "1,500", "Coins", 1},
                          Case{0, 0, 1500, 0, 5, true, false, "1,500", "Coins", 5},
                          Case{5, 0, 0, 0, 2, false, false, "0", "Coins", 2},
                          Case{5, 1, 0, 40, 5, false, true, "40", "Bucks", 5}}) {
        SCOPED_TRACE(std::to_string(c.max) + "/" + std::to_string(c.bought) + " level " + std::to_string(c.ownedLevel));
        if (c.ownedLevel > 0) Own("wing", c.ownedLevel, 3);
        UIStoreItemCard& entry = CardEntry();
        entry.SetItem(Entry("wing", c.max, c.bought, c.coins, c.cash));
        EXPECT_EQ(entry.m_type->GetText(), "<CAR_UPGRADE_FRONTWING>");
        EXPECT_EQ(entry.m_rarity->GetText(), "<CARD_RARITY_RARE>");
        EXPECT_EQ(entry.m_soldOut->IsActiveSelf(), c.soldOut);
        EXPECT_EQ(entry.m_buyButton->IsActiveSelf(), c.buy);
        EXPECT_EQ(entry.m_price->GetText(), c.price);
        EXPECT_EQ(NameOf(entry.m_currencyType->GetSprite()), c.currency);
        const RecordingPicture* picture = PictureOf(entry);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->level, c.pictureLevel);
        ASSERT_NE(picture->shown, nullptr);
        EXPECT_EQ(picture->shown->GUID, "wing");
        EXPECT_EQ(picture->shown->Level, c.pictureLevel) << "the catalogue's card at that level";
        EXPECT_FALSE(picture->isDriver);
        EXPECT_EQ(picture->isSoldOut, c.soldOut);
        EXPECT_TRUE(picture->isStoreItem);
    }
    EXPECT_TRUE(log->errors.empty());
}

// The picture is copied from the template once, at the anchor's origin, and filled again for the
// next entry; an anchor that already holds a picture keeps it. An unknown card reads "NO CARD
// FOUND" twice, logs the missing component and leaves the picture as it was; a driver at a level
// the catalogue lacks logs that. The buy press opens the stats popup for the picture in store mode.
TEST_F(StoreCardWorld, ThePictureIsCopiedOnceAndKeptWhenALookupFails) {
    UIStoreItemCard& entry = CardEntry();
    entry.SetItem(Entry("wing", 5, 0, 100, 0));
    RecordingPicture* picture = PictureOf(entry);
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture, cardTemplate) << "a copy, not the template";
    kiln::GameObject& anchor = *entry.m_picture.m_cardAnchor;
    ASSERT_EQ(anchor.GetTransform().GetChildCount(), 1u);
    EXPECT_EQ(&anchor.GetTransform().GetChild(0).GetGameObject(), &picture->GetGameObject());
    const kiln::Vector3 at = picture->GetTransform().GetLocalPosition();
    EXPECT_EQ(at.x, 0.0f);
    EXPECT_EQ(at.y, 0.0f);
    EXPECT_EQ(cardTemplate->shown, nullptr) << "the template itself is never filled";

    entry.SetItem(Entry("drv", 5, 0, 100, 0));
    EXPECT_EQ(entry.Picture(), picture);
    EXPECT_EQ(anchor.GetTransform().GetChildCount(), 1u);
    EXPECT_EQ(entry.m_rarity->GetText(), "<CARD_RARITY_EPIC>");
    EXPECT_EQ(picture->shown->GUID, "drv");
    EXPECT_TRUE(picture->isDriver);

    entry.SetItem(Entry("lost", 5, 0, 100, 0));
    EXPECT_EQ(entry.m_type->GetText(), "NO CARD FOUND");
    EXPECT_EQ(entry.m_rarity->GetText(), "NO CARD FOUND");
    EXPECT_EQ(picture->shown->GUID, "drv") << "the picture keeps its last card";
    EXPECT_TRUE(log->ErrorContains("Store card item - component card is null: lost (1)"));

    Own("drv", 3, 1);  // a level past the driver's two
    entry.SetItem(Entry("drv", 5, 0, 100, 0));
    EXPECT_TRUE(log->ErrorContains("Store card item - driver card is null: drv (3)"));

    entry.ShowCardPopup();
    EXPECT_EQ(popups, (std::vector<std::pair<std::string, std::string>>{{"drv", "store"}}));

    // The entry's animate-in runs and stops the picture's own animation with it.
    entry.EnableLootCardAnimator(false);
    EXPECT_FALSE(picture->animating);
    entry.EnableLootCardAnimator(true);
    EXPECT_TRUE(picture->animating);

    // An anchor that holds a picture already is used as it is.
    UIStoreItemCard& placed = CardEntry();
    RecordingPicture& own = world.GetEngine().Instantiate(*cardTemplate, placed.m_picture.m_cardAnchor.Get());
    placed.SetItem(Entry("wing", 5, 0, 100, 0));
    EXPECT_EQ(placed.Picture(), &own);
    EXPECT_EQ(placed.m_picture.m_cardAnchor->GetTransform().GetChildCount(), 1u);
}

// A coin or cash pack: with a bonus offer the payout, the usual amount before the sale, the sale
// background and the sale badge (none and an error below 1 %); without, the usual amount and the
// plain badge for a bonus above 0; the platform's price text and the buy button only with one;
// the tag by best value, then most popular, hidden on request; any other pack type takes no offer.
TEST_F(StoreCardWorld, APackShowsItsOffersPayoutOrItsOwnBonusAndItsTag) {
    store::StoreItem reference("ref", "", store::StoreItemType::HardCurrency, "iap.ref");
    reference.RealMoneyPrice = 5.0f;
    reference.Amount = 1000;
    std::map<std::string, std::shared_ptr<store::OfferReceipt>> offers;
    const auto offerPaying = [](int64_t cash) {
        auto offer = std::make_shared<store::Offer>();
        offer->IAPId = "iap.offer";
        offer->Rewards.push_back(std::make_shared<RewardData>(RewardData::Type::HardCurrency, "", cash));
        offer->Rewards.push_back(std::make_shared<RewardData>(RewardData::Type::SoftCurrency, "", 999));
        auto receipt = std::make_shared<store::OfferReceipt>();
        receipt->Offer = offer;
        return receipt;
    };
    struct Case {
        const char* what;
        int32_t type;
        int64_t amount, offerPays;  // 0: no offer
        bool bestValue, popular;
        const char* formattedPrice;
        bool hideTag;
        const char *shownAmount, *preSale;
        bool saleBackground, saleBadge, plainBadge;
        const char *badgeText, *tag;
        bool tagShown, buy, error;
    };
    const Case cases[] = {
        {"offer paying 1200 for 1000", store::StoreItemType::HardCurrency, 1000, 1200, false, false, "$4.99", false, "1,200", "1,000",
         true, true, false, "20%", "", false, true, false},
        {"offer paying no more", store::StoreItemType::HardCurrency, 1000, 1000, false, true, "$4.99", false, "1,000", "1,000", true,
         false, false, "", "<GENERAL_PRODUCT_MOST_POPULAR>", true, true, true},
        {"no offer, no bonus", store::StoreItemType::HardCurrency, 1000, 0, false, false, "$4.99", false, "1,000", "", false, false,
         false, "0%", "", false, true, false},
        {"no offer, a better rate", store::StoreItemType::HardCurrency, 1500, 0, true, true, "$4.99", false, "1,500", "", false, false,
         true, "50%", "<GENERAL_PRODUCT_BEST_VALUE>", true, true, false},
        {"best value with the tag hidden", store::StoreItemType::HardCurrency, 1500, 0, true, false, "$4.99", true, "1,500", "", false,
         false, true, "50%", "<GENERAL_PRODUCT_BEST_VALUE>", false, true, false},
        {"no price from the platform yet", store::StoreItemType::HardCurrency, 1000, 0, false, false, "", false, "1,000", "", false,
         false, false, "0%", "", false, false, false},
        {"a crate pack takes no offer", store::StoreItemType::Crate, 1000, 1200, false, false, "$4.99", false, "1,000", "", false,
         false, false, "0%", "", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log->errors.clear();
        log->warnings.clear();
        kiln::GameObject& object = world.GetEngine().CreateGameObject("PackEntry");
        auto& entry = object.AddComponent<UIStoreItemCurrency>();
        entry.m_name = Widget<QuarnTextPro>(object, "Name");
        entry.m_amount = Widget<QuarnTextPro>(object, "Amount");
        entry.m_price = Widget<QuarnTextPro>(object, "Price");
        entry.m_bonusAmount = Widget<QuarnTextPro>(object, "BonusAmount");
        entry.m_saleBonusAmount = Widget<QuarnTextPro>(object, "SaleBonusAmount");
        entry.m_preDiscountAmount = Widget<QuarnTextPro>(object, "PreDiscountAmount");
        entry.m_tagText = Widget<QuarnTextPro>(object, "TagText");
        entry.m_icon = Widget<QuarnImage>(object, "Icon");
        using Slot = std::pair<kiln::Ref<kiln::GameObject>*, const char*>;
        for (const Slot& part : {Slot{&entry.m_buyButton, "Buy"}, Slot{&entry.m_bonus, "Bonus"}, Slot{&entry.m_saleBonus, "SaleBonus"},
                                  Slot{&entry.m_saleBackground, "SaleBackground"}, Slot{&entry.m_preDiscount, "PreDiscount"},
                                  Slot{&entry.m_tag, "Tag"}})
            *part.first = Part(object, part.second);
        entry.m_services.checkForBonus = [&](const store::StoreItem&) { return c.offerPays > 0 ? offerPaying(c.offerPays) : nullptr; };
        entry.m_services.referencePack = [&](const store::StoreItem&) { return &reference; };
        entry.m_services.currencySprite = [](const std::string& name) { return Named(name); };
        entry.m_logger = log;
        auto pack = std::make_shared<store::StoreItem>("pack", "STORE_PACK_CASH", c.type, "iap.pack");
        pack->RealMoneyPrice = 5.0f;
        pack->Amount = c.amount;
        pack->DisplayIcon = "Bucks_Pile";
        pack->FormattedPrice = c.formattedPrice;
        pack->IsBestValue = c.bestValue;
        pack->IsMostPopular = c.popular;
        entry.SetItem(pack, UIStoreItemCurrency::DisplayOptions{c.hideTag});
        EXPECT_EQ(entry.m_name->GetText(), "<STORE_PACK_CASH>");
        EXPECT_EQ(NameOf(entry.m_icon->GetSprite()), "Bucks_Pile");
        EXPECT_EQ(entry.m_amount->GetText(), c.shownAmount);
        EXPECT_EQ(entry.m_preDiscount->IsActiveSelf(), std::string(c.preSale) != "");
        if (entry.m_preDiscount->IsActiveSelf()) {
            EXPECT_EQ(entry.m_preDiscountAmount->GetText(), c.preSale);
        }
        EXPECT_EQ(entry.m_saleBackground->IsActiveSelf(), c.saleBackground);
        EXPECT_EQ(entry.m_saleBonus->IsActiveSelf(), c.saleBadge);
        EXPECT_EQ(entry.m_bonus->IsActiveSelf(), c.plainBadge);
        EXPECT_EQ((c.saleBadge ? entry.m_saleBonusAmount : entry.m_bonusAmount)->GetText(), c.badgeText);
        EXPECT_EQ(entry.m_tagText->GetText(), c.tag);
        EXPECT_EQ(entry.m_tag->IsActiveSelf(), c.tagShown);
        EXPECT_EQ(entry.m_buyButton->IsActiveSelf(), c.buy);
        EXPECT_EQ(entry.m_price->GetText(), c.formattedPrice);
        EXPECT_EQ(log->ErrorContains("iap.offer discount applies a 0% bonus. Expecting > 0."), c.error);
        EXPECT_EQ(!log->warnings.empty(), c.type == store::StoreItemType::Crate);
    }
}

// The championship card: its cost in championship points, "x" and the copies it grants, the buy
// button always and buy-ten only for a card the player owns; the picture copied at 240 high a half
// height down, in the locked look the entry is set to; the press opens the championship mode.
TEST_F(StoreCardWorld, AChampionshipCardShowsItsCostAndBuyTenForAnOwnedCard) {
    for (const bool owned : {false, true}) {
        SCOPED_TRACE(owned ? "owned" : "not owned");
        if (owned) Own("wing", 4, 2);
        kiln::GameObject& object = world.GetEngine().CreateGameObject("CCCardEntry");
        kiln::EnsureRectTransform(object);
        auto& entry = object.AddComponent<UICCStoreItemCard>();
        entry.m_picture.m_cardAnchor = Part(object, "Anchor");
        kiln::EnsureRectTransform(*entry.m_picture.m_cardAnchor);
        entry.m_picture.m_cardTemplate = cardTemplate;
        entry.m_soldOut = Part(object, "SoldOut");
        entry.m_buyButton = Part(object, "Buy");
        entry.m_buyTen = Part(object, "BuyTen");
        entry.m_buyButton->SetActive(false);
        entry.m_price = Widget<QuarnTextPro>(object, "Price");
        entry.m_amountText = Widget<QuarnTextPro>(object, "Amount");
        entry.m_currencyType = Widget<QuarnImage>(object, "Currency");
        entry.m_locked = !owned;
        entry.m_cards = &cards;
        entry.m_logger = log;
        entry.SetItem(cards.GetCard("wing", 1), 1500);
        EXPECT_EQ(entry.m_price->GetText(), "1,500");
        EXPECT_EQ(entry.m_amountText->GetText(), "x10");
        EXPECT_EQ(NameOf(entry.m_currencyType->GetSprite()), "CCPoints");
        EXPECT_FALSE(entry.m_soldOut->IsActiveSelf());
        EXPECT_TRUE(entry.m_buyButton->IsActiveSelf());
        EXPECT_EQ(entry.m_buyTen->IsActiveSelf(), owned);
        RecordingPicture* picture = PictureOf(entry);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->level, owned ? 4 : 1);
        EXPECT_TRUE(picture->isStoreItem);
        EXPECT_EQ(picture->isSoldOut, !owned) << "the locked look";
        kiln::GameObject& copy = picture->GetGameObject();
        EXPECT_EQ(kiln::EnsureRectTransform(copy).GetSizeDelta().y, 240.0f);
        EXPECT_EQ(copy.GetTransform().GetLocalPosition().y, -120.0f);
        entry.ShowCardPopup();
    }
    EXPECT_EQ(popups, (std::vector<std::pair<std::string, std::string>>{{"wing", "championship store"}, {"wing", "championship store"}}));
    EXPECT_TRUE(log->errors.empty());
}

}  // namespace store_card_widgets_test
}  // namespace pitlune
