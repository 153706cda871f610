#pragma once
// The store's entry widgets that show more than a name and a price: the card entry (a card
// picture at the player's level, found under its anchor or copied from a template), the coin and
// cash pack entry (its amount, bonus badges, sale panel and tag, or the bonus offer's payout on
// it), and the championship-points store's card entry. The owner (the store screen, the cash
// mini store, the championship store) sets the entry and answers the buy press. Main thread only.

#include "features/store/offers/Offer.h"
#include "features/store/ui/StoreItemWidgets.h"
#include "wire/core/messages/RewardData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kiln {
class Animator;
class GameObject;
class Sprite;
}  // namespace kiln

namespace pitlune {

class CardManager;
class CardPicture;
class ILogger;

namespace store {
class OffersManager;
class StoreManager;
}  // namespace store

// The card picture both card entries share (the collection's loot card in the game's templates):
// found under the anchor or copied from the template (placed by `place` when it is new), then
// filled at the player's level of the card (levels 0 and 1 show as 1) as a driver or a component.
class StoreCardPicture {
public:
    kiln::Ref<kiln::GameObject> m_cardAnchor;
    kiln::Ref<CardPicture> m_cardTemplate;
    kiln::Ref<kiln::Animator> m_animator;  // the entry's own, for its animate-in

    CardPicture* Picture() const { return m_shown.Get(); }
    // Finds or copies the picture; none without an anchor or a template.
    CardPicture* FindOrCreate(const std::function<void(kiln::GameObject& picture)>& place);
    // Fills the picture with the card at the player's level; logs a missing definition and keeps
    // what the picture showed.
    void Fill(const CardManager& cards, const std::string& guid, bool isStoreItem, ILogger& log);

    void EnableAnimator(bool enable);
    void ResetAnimation();
    void StartAnimation();
    void RemapReferences(const kiln::ReferenceRemap& remap);

private:
    kiln::Ref<CardPicture> m_shown;
};

class UIStoreItemCard : public UIStoreItem<StoreEntry> {
public:
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // The card's type and rarity names ("NO CARD FOUND" for an unknown card), the price "N0" in
    // its currency, the sold-out overlay (bought as many as the limit allows, a limit of 0
    // included), the buy button when not sold out and priced above 0, and the picture.
    void SetItem(StoreEntry item) override;
    // The card stats popup for the picture as a store entry.
    void ShowCardPopup();
    void EnableLootCardAnimator(bool enable) { m_picture.EnableAnimator(enable); }
    void ResetAnimation() { m_picture.ResetAnimation(); }
    void StartAnimation() { m_picture.StartAnimation(); }
    CardPicture* Picture() const { return m_picture.Picture(); }

    StoreCardPicture m_picture;
    kiln::Ref<QuarnTextPro> m_rarity, m_type, m_price;
    kiln::Ref<kiln::GameObject> m_soldOut, m_buyButton;
    kiln::Ref<QuarnImage> m_currencyType;
    const CardManager* m_cards = nullptr;
    std::shared_ptr<ILogger> m_logger;  // null: the "Store" section of the game's log
};

// What the pack entry reads of the offers and the store.
struct StoreCurrencyServices {
    // OffersManager.CheckForBonus: the running cash-pack offer on this pack, if any.
    std::function<std::shared_ptr<store::OfferReceipt>(const store::StoreItem& pack)> checkForBonus;
    // The store's reference pack of the pack's currency, which bonus percentages are measured by.
    std::function<const store::StoreItem*(const store::StoreItem& pack)> referencePack;
    // The sprite of the shared currency atlas; unset: the palette's.
    std::function<std::shared_ptr<kiln::Sprite>(const std::string& name)> currencySprite;
};
// The services over the game's offers and store managers (both outlive the widgets).
StoreCurrencyServices StoreCurrencyServicesOf(const store::OffersManager& offers, const store::StoreManager& store);

// The reward type a coin or cash pack pays; none (a warning) for any other pack.
std::optional<RewardData::Type> OfferPayoutRewardType(const store::StoreItem& pack, ILogger& log);
// The sum of the offer's rewards of that type.
int64_t OfferPayoutAmount(const store::Offer& offer, RewardData::Type currency);
// The pack's tag text: best value, else most popular, else empty.
std::string StoreItemTag(const store::StoreItem& pack);

class UIStoreItemCurrency : public UIStoreItem<StoreEntry> {
public:
    struct DisplayOptions {
        bool AlwaysHideTag = false;
    };
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // With a bonus offer on a coin or cash pack: the offer's payout, the usual amount on the
    // pre-sale panel, the sale background and the sale badge (none, logged, below 1 %). Else the
    // usual amount and the plain badge when the pack's own bonus is above 0. Always: the name,
    // the icon, the platform's price text (the buy button only when there is one) and the tag.
    void SetItem(StoreEntry item) override;
    void SetItem(StoreEntry item, DisplayOptions options);

    kiln::Ref<QuarnTextPro> m_name, m_amount, m_price, m_bonusAmount, m_saleBonusAmount, m_preDiscountAmount, m_tagText;
    kiln::Ref<QuarnImage> m_icon;
    kiln::Ref<kiln::GameObject> m_buyButton, m_bonus, m_saleBonus, m_saleBackground, m_preDiscount, m_tag;
    StoreCurrencyServices m_services;
    std::shared_ptr<ILogger> m_logger;  // null: the "Store" section of the game's log
};

// The championship-points store's card entry: always buyable, the buy-ten button for a card the
// player owns, the cost in championship points, and the picture's locked look from m_locked.
class UICCStoreItemCard : public UICCStoreItem {
public:
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void SetItem(std::shared_ptr<Card> card, int32_t ccPointCost) override;
    void ShowCardPopup();
    void EnableLootCardAnimator(bool enable) { m_picture.EnableAnimator(enable); }
    void ResetAnimation() { m_picture.ResetAnimation(); }
    void StartAnimation() { m_picture.StartAnimation(); }
    CardPicture* Picture() const { return m_picture.Picture(); }

    StoreCardPicture m_picture;
    kiln::Ref<kiln::GameObject> m_soldOut, m_buyButton, m_buyTen;
    kiln::Ref<QuarnTextPro> m_price, m_amountText;
    kiln::Ref<QuarnImage> m_currencyType;
    bool m_locked = false;
    const CardManager* m_cards = nullptr;
    std::shared_ptr<ILogger> m_logger;  // null: the "Store" section of the game's log
};

}  // namespace pitlune
