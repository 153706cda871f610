#pragma once
// The loot card: the card view of a driver or component wherever one is shown as a card. Its
// content (LootCardContent.cpp): picture with a rarity-tinted private material, name, level and
// copies progress, buff and sponsor badges, series and tier labels, legacy tag; its state flags;
// and its taps. With press-to-focus the first tap focuses the card (at most one card is
// focused: focusing one unfocuses the last) and a second tap on the focused card opens the card
// stats popup; otherwise a tap opens it at once.
//
// The widget references are designer data and each may stay unset.

#include "engine/Component.h"
#include "engine/Object.h"
#include "features/collection/CardPicture.h"
#include "features/collection/cards/Card.h"
#include "features/collection/ui/CardPopupData.h"
#include "ui/widgets/ViewAnimator.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
class GameObject;
class Material;
class Texture2D;
}  // namespace kiln

namespace pitlune {

class QuarnImage;
class QuarnTextPro;
class UILootCard;

// What the card's content reads of the game; each may stay empty (no card, not owned, nothing).
struct LootCardContentServices {
    std::function<std::shared_ptr<Card>(const std::string& guid, int32_t level)> getCard;  // CardManager.GetCard
    std::function<bool(const std::string& guid)> doesOwnCard;
    std::function<bool(const std::string& guid)> hasUINotification;
    std::function<int64_t()> softCurrency;  // SessionState
    std::function<int64_t()> legacyPoints;
    std::function<int32_t()> userSeason;
    std::function<bool(const Card& card)> isCardPartOfLoadoutChallenge;
};

// The focus every loot card of the game shares (the last focused card).
class LootCardFocus {
public:
    UILootCard* FocusedCard = nullptr;
};

class UILootCard {
public:
    struct Services {
        std::shared_ptr<LootCardFocus> focus;
        std::function<void()> openPopup;  // CardStatsPopup for the shown card, mode None
        std::function<void()> markViewed;
        // The card stats popup for a shown card in a given mode (the store's and the championship
        // store's entries open it so); one callback serves every copy of a template.
        std::function<void(const std::shared_ptr<Card>& shown, CardDisplayMode)> openPopupInMode;
    };
    explicit UILootCard(Services services) : m_services(std::move(services)) {}
    ~UILootCard();
    UILootCard(const UILootCard&) = delete;
    UILootCard& operator=(const UILootCard&) = delete;

    ViewAnimator m_animator;
    // RaceWeekendLimitationType flags (race weekends); MinGPTier is the tier restriction.
    static constexpr uint32_t k_minGpTier = 4;

    void SetProgress(int32_t level, int64_t owned, int64_t needed, bool affordable);
    void SetAssetRestricted(uint32_t restriction);

    // Content: each setter resets the card's flags first, then shows the card (none: a starter
    // look with name and progress hidden) at the level with the owned copies.
    void SetItem(std::shared_ptr<ComponentCard> component, int64_t cardsOwned, int32_t level, bool isStoreItem);
    void SetDriver(std::shared_ptr<DriverCard> driver, int64_t cardsOwned, int32_t level, bool isStoreItem);
    void SetCardSeries(int32_t series);
    void SetGPAvailabilityTierLabel(const Card& card);
    void SetDriverVehicle(int32_t carIndex);
    void DisplayAsPrize(int64_t count);
    void SetEquipped(bool isEquipped) { m_animator.SetBool("IsEquipped", isEquipped); }
    void SetSoldOut(bool isSoldOut) { m_animator.SetBool("IsSoldOut", isSoldOut); }
    void SetUnlockedView(bool isInUnlockView);
    // "IsNew": an owned card with a notification outside the store; an unowned card in the store.
    void UpdateNewState();
    // The driver when one is shown, else the component.
    std::shared_ptr<Card> ShownCard() const;

    LootCardContentServices m_content;
    kiln::Ref<QuarnTextPro> m_name;
    kiln::Ref<QuarnImage> m_sprite, m_rarityBackground, m_standardRarityMotif;
    kiln::Ref<QuarnTextPro> m_seriesLabel, m_assetSeriesRestrictionLabel, m_assetGPTierRestrictionLabel;
    kiln::Ref<kiln::GameObject> m_assetSeriesRestrictionOrHigherLabel, m_assetGPTierRestrictionOrHigherLabel;
    std::string m_nameFormat = "{0} {1}";
    kiln::Ref<kiln::GameObject> m_legacyTag;
    std::vector<std::shared_ptr<kiln::Texture2D>> m_driverMaskTextures;  // trim masks, "<driver icon>_Mask"
    kiln::Ref<kiln::GameObject> m_vehicleObject;
    kiln::Ref<QuarnTextPro> m_vehicleText, m_levelLabel, m_progressLabel;
    kiln::Ref<QuarnImage> m_progressSlider;
    kiln::Ref<QuarnTextPro> m_itemAmountMaxedLabel, m_prizeAmount;
    std::string m_prizeAmountFormat = "x{0}";
    kiln::Ref<QuarnTextPro> m_cardBuffWidget;  // the buff badge's label; its object is the badge
    kiln::Ref<kiln::GameObject> m_sponsorTag;
    void SetPressToFocus(bool on) { m_isPressToFocus = on; }
    void TapInventoryItem();
    void Unfocus();
    // Every frame: the focus of this frame is cleared two frames after it was set.
    void Update();

    // The card stats popup for the shown card as a store entry, or as a championship-store entry.
    void ShowStoreCardPopup() { OpenPopupInMode(CardDisplayMode::StoreItem); }
    void ShowCCStoreCardPopup() { OpenPopupInMode(CardDisplayMode::CCStoreItem); }

    // What a copy of a card template takes over: the services, the widget references, formats and
    // trim masks; not the shown card, its flags or its focus. RemapReferences points the widget
    // references of a copied tree at the copies.
    void CopyDesignFrom(const UILootCard& other);
    void RemapReferences(const kiln::ReferenceRemap& remap);

    bool IsFocused() const { return m_isFocused; }
    bool IsFocusedThisFrame() const { return m_framesSinceFocus >= 0; }

private:
    void OpenPopupInMode(CardDisplayMode mode) {
        if (m_services.openPopupInMode) m_services.openPopupInMode(ShownCard(), mode);
    }
    // What both content setters do first, once the shown card is stored.
    void BeginContent(bool isStoreItem);
    void ResetVisuals();
    void UpdateAnimatorCardType();
    void ShowProgress(const Card& card, int64_t cardsOwned, int32_t level);
    void SetRarityTint(Rarity rarity);
    void ShowBuffAndSponsor(const Card* card);

    Services m_services;
    bool m_isPressToFocus = false, m_isFocused = false;
    int m_framesSinceFocus = -1;
    std::shared_ptr<DriverCard> m_driver;
    std::shared_ptr<ComponentCard> m_component;
    bool m_isStoreItem = false, m_hasTrimMask = false, m_isInUnlockScreen = false;
    std::shared_ptr<kiln::Material> m_driverMaterialInstance;
};

// The loot card as a scene component, so that a screen finds the card under an anchor or copies
// one from a template with Instantiate (the copy takes the template's design and shows nothing
// until it is filled). Other features' screens reach it as a CardPicture.
class UILootCardObject : public CardPicture {
public:
    UILootCardObject() : m_card(std::make_unique<UILootCard>(UILootCard::Services{})) {}
    explicit UILootCardObject(UILootCard::Services services) : m_card(std::make_unique<UILootCard>(std::move(services))) {}
    UILootCardObject(const UILootCardObject& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override { m_card->RemapReferences(remap); }
    void Update() override { m_card->Update(); }

    UILootCard& View() const { return *m_card; }

    void ShowDriver(std::shared_ptr<DriverCard> driver, int64_t cardsOwned, int32_t level, bool isStoreItem) override {
        m_card->SetDriver(std::move(driver), cardsOwned, level, isStoreItem);
    }
    void ShowComponent(std::shared_ptr<ComponentCard> component, int64_t cardsOwned, int32_t level, bool isStoreItem) override {
        m_card->SetItem(std::move(component), cardsOwned, level, isStoreItem);
    }
    void SetSoldOut(bool isSoldOut) override { m_card->SetSoldOut(isSoldOut); }
    void EnableAnimation(bool enable) override {
        if (kiln::Animator* animator = m_card->m_animator.Get()) animator->SetEnabled(enable);
    }
    void ShowStoreCardPopup() override { m_card->ShowStoreCardPopup(); }
    void ShowCCStoreCardPopup() override { m_card->ShowCCStoreCardPopup(); }

private:
    std::unique_ptr<UILootCard> m_card;
};

}  // namespace pitlune
