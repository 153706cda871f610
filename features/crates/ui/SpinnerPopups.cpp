/*
 * Fills the two popups from spin data, looking up boosts, crates and power-ups through small
 * helpers over the shared catalogue. The reward popup hides its prize pieces in OnDataReceived and
 * shows the ones that fit the prize's type; ClaimReward later works from m_data and goes on to the
 * crate opening if the prize is a crate. The drop-rate popup works in two steps: OnDataReceived
 * keeps the kind of spin, then OnWillTransitionIn fetches the matching wheel and creates one row
 * per slot, each filled by SetReward.
 */
#include "features/crates/ui/SpinnerPopups.h"

#include "app/core/QZLogger.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "features/collection/cards/Card.h"
#include "features/crates/Crate.h"
#include "features/crates/CrateManager.h"
#include "features/crates/CrateRewardsData.h"
#include "features/crates/CrateTexts.h"
#include "features/crates/UIOpenCratePopup.h"
#include "features/crates/ui/RewardDisplay.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/WidgetServices.h"

namespace pitlune {
namespace {

using Type = RewardData::Type;

// This and the three helpers below skip a reference that resolves to null, so a layout that lacks
// one of the pieces still shows the rest.
void Show(const kiln::Ref<kiln::GameObject>& object, bool shown) {
    if (kiln::GameObject* o = object.Get()) o->SetActive(shown);
}

void ShowImage(const kiln::Ref<QuarnImage>& image, bool shown) {
    if (QuarnImage* i = image.Get()) i->GetGameObject().SetActive(shown);
}

void SetSprite(const kiln::Ref<QuarnImage>& image, std::shared_ptr<kiln::Sprite> sprite) {
    if (QuarnImage* i = image.Get()) i->SetSprite(std::move(sprite));
}

void SetText(const kiln::Ref<QuarnTextPro>& label, const std::string& text) {
    if (QuarnTextPro* l = label.Get()) l->SetText(text);
}

// The catalogue's lookup may be unset. That case answers null, which callers can treat like a
// crate that was not found.
std::shared_ptr<Crate> FindCrate(const std::string& id) {
    const auto& find = RewardDataExtensions::Catalogue().findCrate;
    return find ? find(id) : nullptr;
}

std::shared_ptr<BoostCard> FindBoost(const std::string& id) {
    const auto& find = RewardDataExtensions::Catalogue().findBoost;
    return find ? find(id) : nullptr;
}

// The look comes back by value, so "not found" is std::nullopt here instead of a null pointer.
std::optional<RewardPowerUpLook> FindPowerUp(Type type) {
    const auto& find = RewardDataExtensions::Catalogue().findPowerUp;
    return find ? find(type) : std::nullopt;
}

// The cast gives null when the closed icon is not a SpriteAsset; the result is then a null sprite,
// which the callers pass on to SetSprite.
std::shared_ptr<kiln::Sprite> ClosedCrateIcon(const Crate* crate) {
    const auto asset = std::dynamic_pointer_cast<SpriteAsset>(CrateExtensions::GetIconClosedSprite(crate, CrateType::Standard));
    return asset ? asset->GetSprite() : nullptr;
}

std::string CrateTypeLabel(const Crate* crate) {
    return CrateTexts::Localise("CRATE_TYPE_LABEL", {CrateExtensions::GetLocalisedName(crate, CrateType::Standard)});
}

// The power-up's duration and name: "1h Double coins".
std::string PowerUpText(const RewardData& reward) {
    const auto look = FindPowerUp(reward.RewardType);
    return RewardDataExtensions::GetAmountAsTimeLocalised(reward) + " " + (look ? look->localisedName : std::string());
}

// Needs both the palette and a catalogue entry, because the entry's iconKey picks the palette's
// picture. If either is missing the result is null.
std::shared_ptr<kiln::Sprite> PowerUpIcon(Type type) {
    const Palette* palette = WidgetServices::GamePalette();
    const auto look = FindPowerUp(type);
    return palette && look ? palette->GetPowerUpIcon(look->iconKey) : nullptr;
}

}  // namespace

// UISpinnerRewardPopup -------------------------------------------------------------------------

void UISpinnerRewardPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    // Each braced list can hold pointers to one Ref type only, hence separate loops for objects,
    // images and texts. A reference field added to the class needs a place here too, or remap
    // never reaches it.
    for (auto* object : {&m_normalBG, &m_goldBG, &m_boostRewardObject, &m_crateRewardObject, &m_coinsRewardObject,
                         &m_coinsRewardTextObject, &m_bucksRewardObject, &m_bucksRewardTextObject, &m_powerUpRewardObject,
                         &m_powerUpRewardTextObject, &m_legacyPointsRewardObject, &m_legacyPointsRewardTextObject})
        remap(*object);
    for (auto* image : {&m_boostRewardIcon, &m_crateRewardIcon, &m_powerUpIcon}) remap(*image);
    for (auto* text : {&m_rewardTitle, &m_coinsValueText, &m_bucksValueText, &m_powerUpTimeText, &m_legacyPointsValueText})
        remap(*text);
}

ILogger& UISpinnerRewardPopup::Logger() {
    // A function-local static: it is built on the first call, even when a service logger is set,
    // and is shared by all popups of this class.
    static QZLogger fallback{std::string(k_logSectionName)};
    return m_services.logger ? *m_services.logger : fallback;
}

// The payload itself must not be null, as it is dereferenced straight away; only the prize inside
// it may be.
void UISpinnerRewardPopup::OnDataReceived(const std::shared_ptr<Data>& data) {
    QuarnPopupBase::OnDataReceived(data);
    // Exactly one background is chosen, and before the prize is looked at, so a payload without a
    // prize still gets one.
    Show(m_goldBG, data->m_isGoldReward);
    Show(m_normalBG, !data->m_isGoldReward);
    // With every prize piece switched off first, the switch below only has to turn things on, and
    // an earlier prize cannot stay visible when new data arrives. A prize object added to the
    // class belongs in this list as well.
    for (const auto* object : {&m_crateRewardObject, &m_coinsRewardObject, &m_coinsRewardTextObject, &m_bucksRewardObject,
                               &m_bucksRewardTextObject, &m_boostRewardObject, &m_powerUpRewardObject,
                               &m_powerUpRewardTextObject, &m_legacyPointsRewardObject, &m_legacyPointsRewardTextObject})
        Show(*object, false);
    QuarnTextPro* title = m_rewardTitle.Get();
    // The title starts hidden and only boost and crate prizes bring it back; currencies and
    // power-ups write to their own labels.
    if (title) title->GetGameObject().SetActive(false);
    if (!data->m_reward) return;

    const RewardData& reward = *data->m_reward;
    // The currencies differ only in the pieces they switch on: the picture, the text's object and
    // the label that receives the formatted amount.
    auto currency = [&](const kiln::Ref<kiln::GameObject>& object, const kiln::Ref<kiln::GameObject>& textObject,
                        const kiln::Ref<QuarnTextPro>& value) {
        Show(object, true);
        Show(textObject, true);
        SetText(value, WidgetText::Amount(reward.Amount));
    };
    auto showTitle = [title](const std::string& text) {
        if (!title) return;
        title->GetGameObject().SetActive(true);
        title->SetText(text);
    };
    switch (reward.RewardType) {
        case Type::SoftCurrency: currency(m_coinsRewardObject, m_coinsRewardTextObject, m_coinsValueText); break;
        case Type::HardCurrency: currency(m_bucksRewardObject, m_bucksRewardTextObject, m_bucksValueText); break;
        case Type::LegacyPoints:
            currency(m_legacyPointsRewardObject, m_legacyPointsRewardTextObject, m_legacyPointsValueText);
            break;
        case Type::Boost: {
            // Switched on before the lookup, so a boost that is not found still appears as a
            // boost, with the title left hidden.
            Show(m_boostRewardObject, true);
            const auto boost = FindBoost(reward.ItemGuid);
            if (!boost) break;
            // Without a palette the icon keeps the picture it has, and the title is still written.
            if (const Palette* palette = WidgetServices::GamePalette()) SetSprite(m_boostRewardIcon, palette->BoostImage(boost->Icon));
            // The text takes the amount first and the boost's localised name second: an Amount of
            // 3 is passed as "3".
            showTitle(CrateTexts::Localise("BOOSTS_OFFER_ITEM_TITLE",
                                           {std::to_string(reward.Amount), CrateTexts::Localise(boost->LocalisationKey)}));
            break;
        }
        case Type::Crate: {
            Show(m_crateRewardObject, true);
            const auto crate = FindCrate(reward.ItemGuid);
            SetSprite(m_crateRewardIcon, ClosedCrateIcon(crate.get()));
            showTitle(CrateTypeLabel(crate.get()));
            break;
        }
        // Power-ups have no case label; IsPowerUp recognises them. A type that is neither listed
        // nor a power-up leaves the background alone on screen and logs its number.
        default:
            if (RewardDataExtensions::IsPowerUp(reward.RewardType)) {
                Show(m_powerUpRewardObject, true);
                SetSprite(m_powerUpIcon, PowerUpIcon(reward.RewardType));
                Show(m_powerUpRewardTextObject, true);
                SetText(m_powerUpTimeText, PowerUpText(reward));
            } else {
                Logger().LogError("Missing parsing behaviour for type " +
                                  std::to_string(static_cast<int32_t>(reward.RewardType)));
            }
            break;
    }
}

// The back button comes through here too, so leaving the popup that way claims a crate just the
// same. For other prizes the method does no more than close.
void UISpinnerRewardPopup::ClaimReward() {
    Close();
    const auto& data = m_data;
    if (!data || !data->m_reward || data->m_reward->RewardType != Type::Crate) return;
    const auto crate = FindCrate(data->m_reward->ItemGuid);
    if (!crate) return;
    // The contents are the rewards that came with the popup's data, not a new draw. This local
    // pointer is kept beside the payload's because the analytics call at the end reads the
    // contents after the popup has been opened.
    auto contents = std::make_shared<crates::CrateRewardsData>(
        std::make_shared<crates::RewardList>(data->m_crateRewards), crate->HasDivisionBonus());
    auto payload = std::make_shared<UIOpenCratePopup::Data>(contents, crate->VisualInformation(), 0, nullptr);
    if (m_services.openPopup) {
        m_services.openPopup(PopupNames::OpenCratePopup, payload);
    } else {
        OpenPopup(PopupNames::OpenCratePopup, std::shared_ptr<QuarnPopupData>(payload));
    }
    // Reached only for a crate that was found and handed to the opening; the early returns above
    // report no claim.
    if (m_services.analytics) m_services.analytics->CrateClaimed(crate.get(), *contents, "Spinner", "Spinner", true, "");
}

// UISpinnerDropRateItem ------------------------------------------------------------------------

void UISpinnerDropRateItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_itemName);
    remap(m_itemPercentageDrop);
    for (auto* icon : {&m_coinsIcon, &m_bucksIcon, &m_crateIcon, &m_boostIcon, &m_powerUpIcon, &m_legacyPointsIcon})
        remap(*icon);
}

void UISpinnerDropRateItem::SetReward(const store::SpinnerSlotReward& slot) {
    // Only one icon fits a prize, so all six go off before the switch turns on the right one.
    for (const auto* icon : {&m_coinsIcon, &m_bucksIcon, &m_crateIcon, &m_boostIcon, &m_powerUpIcon, &m_legacyPointsIcon})
        ShowImage(*icon, false);
    // Written before the test for a prize, so a slot without one still shows its chance. The value
    // is printed without scaling: it is taken as a percentage, not a fraction.
    SetText(m_itemPercentageDrop, std::to_string(slot.ChanceOfReward) + "%");
    if (!slot.Reward) return;
    const RewardData& reward = *slot.Reward;
    const Palette* palette = WidgetServices::GamePalette();
    auto amountOf = [&](const kiln::Ref<QuarnImage>& icon, std::string_view key) {
        ShowImage(icon, true);
        SetText(m_itemName, WidgetText::Amount(reward.Amount) + " " + CrateTexts::Localise(key));
    };
    switch (reward.RewardType) {
        case Type::SoftCurrency: amountOf(m_coinsIcon, "GENERAL_PRODUCT_SOFT_CURRENCY_SENTENCE_CASE"); break;
        case Type::HardCurrency: amountOf(m_bucksIcon, "GENERAL_PRODUCT_PREMIUM_CURRENCY_SENTENCE_CASE"); break;
        case Type::LegacyPoints: amountOf(m_legacyPointsIcon, "LEGACY_POINTS_SENTENCE_CASE"); break;
        case Type::Boost: {
            ShowImage(m_boostIcon, true);
            const auto boost = FindBoost(reward.ItemGuid);
            // The picture needs both the boost and the palette, the name only the boost. An Amount
            // of 3 gives "x3 " and the boost's name; a boost that is not found gives an empty
            // name, which replaces the text copied from the template.
            if (boost && palette) SetSprite(m_boostIcon, palette->BoostImage(boost->Icon));
            SetText(m_itemName, boost ? "x" + std::to_string(reward.Amount) + " " + CrateTexts::Localise(boost->LocalisationKey)
                                      : std::string());
            break;
        }
        case Type::Crate: {
            ShowImage(m_crateIcon, true);
            const auto crate = FindCrate(reward.ItemGuid);
            if (crate) SetSprite(m_crateIcon, ClosedCrateIcon(crate.get()));
            // A crate of series 4 gives "S4 " followed by its type label; a crate that is not
            // found clears the name, while the icon stays on.
            SetText(m_itemName, crate ? "S" + std::to_string(crate->Series()) + " " + CrateTypeLabel(crate.get()) : std::string());
            break;
        }
        default:
            if (RewardDataExtensions::IsPowerUp(reward.RewardType)) {
                ShowImage(m_powerUpIcon, true);
                SetSprite(m_powerUpIcon, PowerUpIcon(reward.RewardType));
                SetText(m_itemName, PowerUpText(reward));
            } else {
                // Stands in when m_logger is null, and is shared by all rows.
                static QZLogger fallback("UISpinnerDropRateItem");
                (m_logger ? *m_logger : fallback)
                    .LogError("Reward for Spinner Drop Rate Item is not set for type of " +
                              std::to_string(static_cast<int32_t>(reward.RewardType)));
            }
            break;
    }
}

// UISpinnerDropRatePopup -----------------------------------------------------------------------

void UISpinnerDropRatePopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_dropRateItemTemplate);
    remap(m_dropRateItemsContainer);
}

void UISpinnerDropRatePopup::OnDataReceived(const std::shared_ptr<Data>& data) {
    QuarnPopupBase::OnDataReceived(data);
    // Kept for OnWillTransitionIn, so the data has to arrive before the transition; otherwise the
    // flag still has its default and the free wheel is listed.
    m_isFreeSpin = data->IsFreeSpin;
}

void UISpinnerDropRatePopup::OnWillTransitionIn() {
    // Unset services are allowed: the series falls back to 0 and the wheel to a default one.
    const int32_t series = m_services.highestSeriesReached ? m_services.highestSeriesReached() : 0;
    // The service asks whether the spin is gold while the popup stores whether it is free, hence
    // the negation: a free spin passes false.
    const store::SpinnerDefinition wheel =
        m_services.spinDefinition ? m_services.spinDefinition(!m_isFreeSpin, series) : store::SpinnerDefinition{};
    // Rows from an earlier showing are destroyed at once, before new ones enter the same
    // container, so the two sets never stand in the list together. A row that no longer resolves
    // is skipped.
    for (const auto& row : m_rows) {
        if (UISpinnerDropRateItem* item = row.Get()) GetEngine().DestroyImmediate(&item->GetGameObject());
    }
    m_rows.clear();
    const UISpinnerDropRateItem* rowTemplate = m_dropRateItemTemplate.Get();
    kiln::GameObject* list = m_dropRateItemsContainer.Get();
    // By now m_rows is empty, so returning here leaves no references to the destroyed rows.
    if (!rowTemplate || !list) return;
    for (const store::SpinnerSlotReward& slot : wheel.SpinnerSlotRewards) {
        auto& row = GetEngine().Instantiate(*rowTemplate, list);
        // The template is kept inactive, so its copy has to be switched on to be seen.
        row.GetGameObject().SetActive(true);
        row.SetReward(slot);
        // Remembered so that the next showing can destroy exactly these rows. The template is
        // never in m_rows and therefore survives.
        m_rows.emplace_back(row);
    }
}

}  // namespace pitlune
