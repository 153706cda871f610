/*
 * Fills the store's richer entry widgets from a catalogue entry or a card. Each SetItem first lets
 * its base class store the data, then writes texts, toggles parts and picks sprites. Both card
 * entries pass their picture work to StoreCardPicture, where FindOrCreate must run before Fill
 * because Fill draws on the picture found earlier. The currency entry reads offers and reference
 * packs through replaceable functions, which StoreCurrencyServicesOf binds to the managers.
 */
#include "features/store/ui/StoreCardWidgets.h"

#include "app/core/QZLogger.h"
#include "features/store/ui/StoreViewsLog.h"
#include "base/Format.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/CardPicture.h"
#include "features/store/offers/OffersManager.h"
#include "features/store/store/StoreManager.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/WidgetServices.h"

#include <algorithm>

namespace pitlune {
namespace {



// A label that is not set is skipped, so a widget may lack some of its parts; Show does the same
// for objects.
void SetText(const kiln::Ref<QuarnTextPro>& label, const std::string& text) {
    if (QuarnTextPro* l = label.Get()) l->SetText(text);
}

void Show(const kiln::Ref<kiln::GameObject>& object, bool shown) {
    if (kiln::GameObject* o = object.Get()) o->SetActive(shown);
}

std::string Percent(int64_t value) { return store::FormatN0(value) + "%"; }

}  // namespace

// ---- the card picture ----

CardPicture* StoreCardPicture::FindOrCreate(const std::function<void(kiln::GameObject& picture)>& place) {
    // Without an anchor there is nowhere to search or copy to, so the picture from an earlier
    // call, if there was one, is returned unchanged.
    kiln::GameObject* anchor = m_cardAnchor.Get();
    if (anchor == nullptr) return Picture();
    CardPicture* picture = anchor->GetComponentInChildren<CardPicture>(true);
    // The place callback runs for a fresh copy alone; a picture already under the anchor keeps its
    // own position and size. That also makes repeated SetItem calls reuse one picture instead of
    // stacking copies.
    if (picture == nullptr && m_cardTemplate) {
        picture = &anchor->GetEngine().Instantiate(*m_cardTemplate, anchor);
        place(picture->GetGameObject());
    }
    // Assigned even when nothing was found, which drops a reference kept from an earlier call.
    m_shown = picture;
    return Picture();
}

void StoreCardPicture::Fill(const CardManager& cards, const std::string& guid, bool isStoreItem, ILogger& log) {
    CardPicture* picture = Picture();
    const int32_t owned = cards.GetCardRecordAmount(guid);
    // The raised level serves both the definition lookup and the display: a recorded level of 0
    // looks up and shows level 1, while 4 stays 4.
    const int32_t level = std::max(cards.GetCardRecordLevel(guid), 1);
    if (cards.IsDriver(guid)) {
        // The cast gives null both for a missing card and for one that is not a DriverCard, so the
        // one check below covers both cases. It comes before the picture test, so the error is
        // logged even when there is no picture to fill.
        auto driver = std::dynamic_pointer_cast<DriverCard>(cards.GetCard(guid, level));
        if (!driver) {
            log.LogError(base::Format("Store card item - driver card is null: {0} ({1})", guid, level));
            return;
        }
        if (picture) picture->ShowDriver(std::move(driver), owned, level, isStoreItem);
        return;
    }
    auto component = std::dynamic_pointer_cast<ComponentCard>(cards.GetCard(guid, level));
    if (!component) {
        log.LogError(base::Format("Store card item - component card is null: {0} ({1})", guid, level));
        return;
    }
    if (picture) picture->ShowComponent(std::move(component), owned, level, isStoreItem);
}

void StoreCardPicture::EnableAnimator(bool enable) {
    if (CardPicture* picture = Picture()) picture->EnableAnimation(enable);
}

void StoreCardPicture::ResetAnimation() {
    if (kiln::Animator* animator = m_animator.Get()) {
        // The opposite trigger is withdrawn before the new one is set, so a pending AnimateIn does
        // not compete with the reset. StartAnimation mirrors this.
        animator->ResetTrigger("AnimateIn");
        animator->SetTrigger("ResetAnimation");
    }
}

void StoreCardPicture::StartAnimation() {
    if (kiln::Animator* animator = m_animator.Get()) {
        animator->ResetTrigger("ResetAnimation");
        animator->SetTrigger("AnimateIn");
    }
}

void StoreCardPicture::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_cardAnchor);
    remap(m_cardTemplate);
    remap(m_animator);
    // The picture found at run time is remapped together with the designer's references, since
    // later calls reach it through this field.
    remap(m_shown);
}

// ---- the store's card entry ----

void UIStoreItemCard::RemapReferences(const kiln::ReferenceRemap& remap) {
    m_picture.RemapReferences(remap);
    for (auto* text : {&m_rarity, &m_type, &m_price}) remap(*text);
    remap(m_soldOut);
    remap(m_buyButton);
    remap(m_currencyType);
}

void UIStoreItemCard::SetItem(StoreEntry item) {
    UIStoreItem::SetItem(std::move(item));
    // A null entry is stored by the base class, but the texts and the picture keep what they
    // showed before.
    if (!Item) return;
    const store::StoreItem& entry = *Item;
    // Level 1 is enough here because the card is read just for its type and rarity names; Fill
    // looks the card up again at the player's level.
    const auto card = m_cards ? m_cards->GetCard(entry.ItemId, 1) : nullptr;
    // Must come before Fill and SetSoldOut, which both work on the picture this call records.
    m_picture.FindOrCreate([](kiln::GameObject& picture) { picture.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f}); });
    SetText(m_type, card ? QuarnText::Localise(card->TypeLocalisationKey()) : "NO CARD FOUND");
    SetText(m_rarity, card ? Palette::GetRarityName(card->CardRarity) : "NO CARD FOUND");
    const bool soldOut = entry.IsSoldOut();
    Show(m_soldOut, soldOut);
    if (const Palette* palette = WidgetServices::GamePalette(); palette && m_currencyType)
        m_currencyType->SetSprite(entry.IsPriceHardCurrency() ? palette->PremiumCurrencyIcon : palette->SoftCurrencyIcon);
    const float price = entry.Price();
    // The cast drops any fraction before formatting, so 99.9 would read 99.
    SetText(m_price, store::FormatN0(static_cast<int64_t>(price)));
    Show(m_buyButton, !soldOut && price > 0.0f);
    // Without a card manager the picture is still created and gets its sold-out state, but no card
    // is drawn on it.
    if (m_cards) m_picture.Fill(*m_cards, entry.ItemId, true, StoreViewsLog(m_logger));
    if (CardPicture* picture = m_picture.Picture()) picture->SetSoldOut(soldOut);
}

void UIStoreItemCard::ShowCardPopup() {
    if (CardPicture* picture = m_picture.Picture()) picture->ShowStoreCardPopup();
}

// ---- the coin and cash pack entry ----

std::optional<RewardData::Type> OfferPayoutRewardType(const store::StoreItem& pack, ILogger& log) {
    // The result also selects the branch in UIStoreItemCurrency::SetItem: with nullopt the pack is
    // shown without its bonus offer.
    if (pack.TypeValue() == store::StoreItemType::SoftCurrency) return RewardData::Type::SoftCurrency;
    if (pack.TypeValue() == store::StoreItemType::HardCurrency) return RewardData::Type::HardCurrency;
    log.LogWarning("Store item " + pack.Id + " of type " + std::to_string(pack.TypeValue()) + " has no offer payout currency.");
    return std::nullopt;
}

int64_t OfferPayoutAmount(const store::Offer& offer, RewardData::Type currency) {
    int64_t payout = 0;
    // Null rewards and other reward types are passed over. Rewards of 500 and 300 soft currency
    // plus 10 hard currency give 800 when asked for SoftCurrency, and an offer without a match
    // gives 0.
    for (const auto& reward : offer.Rewards)
        if (reward && reward->RewardType == currency) payout += reward->Amount;
    return payout;
}

std::string StoreItemTag(const store::StoreItem& pack) {
    // Tested first, so a pack with both flags set gets the best-value text.
    if (pack.IsBestValue) return QuarnText::Localise("GENERAL_PRODUCT_BEST_VALUE");
    if (pack.IsMostPopular) return QuarnText::Localise("GENERAL_PRODUCT_MOST_POPULAR");
    return {};
}

// The lambdas keep references to the managers, not copies. currencySprite stays unset here, which
// makes the widget take its icon from the palette.
StoreCurrencyServices StoreCurrencyServicesOf(const store::OffersManager& offers, const store::StoreManager& store) {
    StoreCurrencyServices services;
    services.checkForBonus = [&offers](const store::StoreItem& pack) { return offers.CheckForBonus(&pack); };
    services.referencePack = [&store](const store::StoreItem& pack) {
        // Any type other than SoftCurrency is measured against the hard currency pack.
        return pack.TypeValue() == store::StoreItemType::SoftCurrency ? store.ReferenceSoftCurrencyPack() : store.ReferenceHardCurrencyPack();
    };
    return services;
}

void UIStoreItemCurrency::RemapReferences(const kiln::ReferenceRemap& remap) {
    for (auto* text : {&m_name, &m_amount, &m_price, &m_bonusAmount, &m_saleBonusAmount, &m_preDiscountAmount, &m_tagText}) remap(*text);
    remap(m_icon);
    for (auto* object : {&m_buyButton, &m_bonus, &m_saleBonus, &m_saleBackground, &m_preDiscount, &m_tag}) remap(*object);
}

void UIStoreItemCurrency::SetItem(StoreEntry item) {
    UIStoreItem::SetItem(std::move(item));
    if (!Item) return;
    const store::StoreItem& pack = *Item;
    ILogger& log = StoreViewsLog(m_logger);
    // Both lookups are optional: without them the pack has no bonus and the percentage is computed
    // with a null reference.
    const store::StoreItem* reference = m_services.referencePack ? m_services.referencePack(pack) : nullptr;
    const auto bonus = m_services.checkForBonus ? m_services.checkForBonus(pack) : nullptr;
    // The pack type is checked only once an offer is found, so packs without a bonus do not cause
    // the warning in OfferPayoutRewardType.
    const auto currency = bonus && bonus->Offer ? OfferPayoutRewardType(pack, log) : std::nullopt;
    // Both branches set the plain badge, sale badge, pre-discount panel and sale background,
    // because a reused widget may still show the state of its previous pack. A new toggle needs a
    // value in both.
    if (currency) {
        const int64_t payout = OfferPayoutAmount(*bonus->Offer, *currency);
        // Measured on the offer's payout, whereas the plain branch measures the pack's own amount
        // against the same reference.
        const int32_t percentage = pack.GetCustomBonusPercentage(payout, reference);
        SetText(m_amount, store::FormatN0(payout));
        Show(m_preDiscount, true);
        SetText(m_preDiscountAmount, store::FormatN0(pack.Amount));
        Show(m_saleBackground, true);
        Show(m_bonus, false);
        // A result of 0 or less hides just the badge; the payout, the usual amount and the sale
        // background stay visible.
        if (percentage < 1) {
            log.LogError(base::Format("{0} discount applies a {1}% bonus. Expecting > 0.", bonus->Offer->IAPId, percentage));
            Show(m_saleBonus, false);
        } else {
            Show(m_saleBonus, true);
            SetText(m_saleBonusAmount, Percent(percentage));
        }
    } else {
        const int32_t percentage = pack.GetCustomBonusPercentage(pack.Amount, reference);
        SetText(m_amount, store::FormatN0(pack.Amount));
        SetText(m_bonusAmount, Percent(percentage));
        Show(m_bonus, percentage > 0);
        Show(m_saleBonus, false);
        Show(m_preDiscount, false);
        Show(m_saleBackground, false);
    }
    SetText(m_name, QuarnText::Localise(pack.DisplayName));
    if (QuarnImage* icon = m_icon.Get()) {
        // When this function is set the palette is not consulted, even if the function finds no
        // sprite.
        if (m_services.currencySprite) {
            icon->SetSprite(m_services.currencySprite(pack.DisplayIcon));
        } else if (const Palette* palette = WidgetServices::GamePalette()) {
            icon->SetSprite(palette->GetCurrencySprite(pack.DisplayIcon));
        }
    }
    Show(m_buyButton, !pack.FormattedPrice.empty());
    // Written even when empty, so the price of a previous pack does not linger; the tag text below
    // is treated the same way.
    SetText(m_price, pack.FormattedPrice);
    const std::string tag = StoreItemTag(pack);
    SetText(m_tagText, tag);
    Show(m_tag, !tag.empty());
}

void UIStoreItemCurrency::SetItem(StoreEntry item, DisplayOptions options) {
    SetItem(std::move(item));
    // Has to follow SetItem, which would otherwise show the tag again. With default options the
    // tag stays as SetItem left it.
    if (options.AlwaysHideTag) Show(m_tag, false);
}

// ---- the championship store's card entry ----

void UICCStoreItemCard::RemapReferences(const kiln::ReferenceRemap& remap) {
    m_picture.RemapReferences(remap);
    for (auto* object : {&m_soldOut, &m_buyButton, &m_buyTen}) remap(*object);
    remap(m_price);
    remap(m_amountText);
    remap(m_currencyType);
}

void UICCStoreItemCard::SetItem(std::shared_ptr<Card> card, int32_t ccPointCost) {
    // The base class stores the card and the cost in m_card and m_ccCost, which the lines below
    // read; the parameter card is empty after the move.
    UICCStoreItem::SetItem(std::move(card), ccPointCost);
    m_picture.FindOrCreate([](kiln::GameObject& picture) {
        // A new copy gets a fixed height of 240 and an offset of minus half of that, -120.
        kiln::EnsureRectTransform(picture).SetSizeWithCurrentAnchors(kiln::RectTransform::Axis::Vertical, 240.0f);
        picture.GetTransform().SetLocalPosition({0.0f, -120.0f, 0.0f});
    });
    Show(m_soldOut, false);
    Show(m_buyButton, true);
    if (const Palette* palette = WidgetServices::GamePalette(); palette && m_currencyType) m_currencyType->SetSprite(palette->CCCurrencyIcon);
    SetText(m_price, store::FormatN0(m_ccCost));
    // With a null card the cost, currency icon and buy button are already set, while the amount,
    // the buy-ten button and the picture's content keep their earlier state.
    if (!m_card) return;
    SetText(m_amountText, "x" + std::to_string(m_card->CCAmountAfterUnlock));
    Show(m_buyTen, m_cards && m_cards->DoesOwnCard(m_card->GUID));
    if (m_cards) m_picture.Fill(*m_cards, m_card->GUID, true, StoreViewsLog(m_logger));
    // m_locked is read here and not watched, so it must be set before SetItem; a later change
    // shows up at the next call.
    if (CardPicture* picture = m_picture.Picture()) picture->SetSoldOut(m_locked);
}

void UICCStoreItemCard::ShowCardPopup() {
    if (CardPicture* picture = m_picture.Picture()) picture->ShowCCStoreCardPopup();
}

}  // namespace pitlune
