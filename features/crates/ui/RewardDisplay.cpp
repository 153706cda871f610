/*
 * Turns a reward into a label, quantity texts and pictures, and fills two kinds of reward view
 * with them. The look-ups sit in one process-wide catalogue, which has to be installed before
 * rewards are shown: an empty look-up leaves the rewards that need it without name or picture.
 * Both views work alike: Awake gathers the content roots, and the set-up call hides them, asks
 * GetUIDisplayInfo for texts and sprites, then shows the root that fits the reward type. Scene
 * references are tested before use, so unset ones are skipped.
 */
#include "features/crates/ui/RewardDisplay.h"

#include "base/Exceptions.h"
#include "base/TimeSpan.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "features/collection/cards/Card.h"
#include "features/collection/liveries/Liveries.h"
#include "features/crates/Crate.h"
#include "features/crates/CrateTexts.h"
#include "features/progression/pit_pass/PitPass.h"
#include "foundation/logging/QZLogUtil.h"
#include "foundation/static_data/SponsorThemePalette.h"
#include "ui/core/QuarnUIUtils.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnEitherText.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/WidgetServices.h"

#include <utility>

namespace pitlune {
namespace {

using Type = RewardData::Type;

// Built on first use, so code running during static initialisation can install or read the
// catalogue whatever the order of the source files.
RewardDisplayCatalogue& Installed() {
    static RewardDisplayCatalogue catalogue;
    return catalogue;
}

std::string SpriteTag(int32_t index, const std::string& text) { return "<sprite=" + std::to_string(index) + "> " + text; }

// The fallback picture of a livery, used when the catalogue has no liveryOfferSprite. Null without
// a running engine, a store path or a loaded asset.
std::shared_ptr<kiln::Sprite> StoreSprite(const LiverySettings& design) {
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    if (!engine || design.IconStorePath.empty()) return nullptr;
    const auto asset = engine->GetResources().Load<SpriteAsset>(design.IconStorePath);
    return asset ? asset->GetSprite() : nullptr;
}

// Looks the card up at level 1 and casts it to the wanted kind. A card of another kind gives null,
// so a CarPart reward holding a driver's id is shown like one with no card at all.
template <class T>
std::shared_ptr<T> FindCard(const RewardData& reward) {
    const auto& find = RewardDataExtensions::Catalogue().findCard;
    return find ? std::dynamic_pointer_cast<T>(find(reward.ItemGuid, 1)) : nullptr;
}

// The crate's name line (Crate label): empty, logged, for a crate nobody knows.
std::string CrateLabel(const Crate* crate, const RewardData& reward, const std::string& separator, bool separate,
                       const QZ::PitPass::PitPass* pitPass, int32_t milestone) {
    if (!crate) {
        QZLogUtil::LogError(RewardDataExtensions::LogSection,
                            "Couldn't find crate with Id [" + reward.ItemGuid + "]! Aborting...");
        return {};
    }
    std::string text;
    // An asset pack shows its range of series, such as "2-5", and ignores the pit pass milestone.
    if (crate->IsAssetPack()) {
        text = CrateTexts::Localise("ASSET_BUNDLE") + separator +
               CrateTexts::Localise("CARDSTATSPOPUP_SERIES_UNLOCK",
                                    {std::to_string(crate->MinSeries()) + "-" + std::to_string(crate->Series())});
    } else {
        int32_t series = crate->Series();
        // The override needs both a pass and a milestone; with -1 or no pass the crate's own
        // series stands.
        if (pitPass && milestone >= 0) {
            const auto& highest = RewardDataExtensions::Catalogue().highestSeriesReached;
            // Without the look-up the pass is told that the highest series reached is 0.
            series = pitPass->GetSeriesOverrideForCrateMilestoneReward(crate->Series(), crate->MinSeries(),
                                                                       highest ? highest() : 0, milestone);
        }
        text = CrateTexts::Localise("CARDSTATSPOPUP_SERIES_UNLOCK", {std::to_string(series)}) + separator +
               CrateTexts::Localise("CRATE_TYPE_LABEL", {CrateExtensions::GetLocalisedName(crate, CrateType::Standard)});
    }
    // Crates carry their count in front, and only from two upwards: 3 gives "X 3 " before the
    // name, 1 gives nothing. Boosts and cards append it instead, even for 1.
    if (reward.Amount > 1 && !separate) text = "X " + std::to_string(reward.Amount) + " " + text;
    return text;
}

void Show(const kiln::Ref<kiln::GameObject>& object, bool shown) {
    if (kiln::GameObject* o = object.Get()) o->SetActive(shown);
}

// A null sprite is handed on as well, so a reward without a picture does not skip the call and
// keep the previous one.
void SetSprite(const kiln::Ref<QuarnImage>& image, const std::shared_ptr<kiln::Sprite>& sprite) {
    if (QuarnImage* i = image.Get()) i->SetSprite(sprite);
}

// A template because the livery description is a QuarnText while the other labels are
// QuarnTextPro.
template <class Label>
void SetText(const kiln::Ref<Label>& label, const std::string& text) {
    if (Label* l = label.Get()) l->SetText(text);
}

kiln::Color ToColour(const ThemeColour& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

// Replaces the catalogue as a whole: a look-up left empty in the new one is gone, even if an
// earlier call had set it.
void RewardDataExtensions::Install(RewardDisplayCatalogue catalogue) { Installed() = std::move(catalogue); }

const RewardDisplayCatalogue& RewardDataExtensions::Catalogue() { return Installed(); }

TimeUtils::LocalisationConstants RewardDataExtensions::LocalisationConstants() {
    return {CrateTexts::Localise("GENERAL_TIME_DAY"), CrateTexts::Localise("GENERAL_TIME_HOUR"),
            CrateTexts::Localise("GENERAL_TIME_MINUTE"), CrateTexts::Localise("GENERAL_TIME_SECOND")};
}

std::string RewardDataExtensions::GetAmountAsLargestTimeLocalised(const RewardData& rewardData) {
    return TimeUtils::BuildLargestQuantityTimeString(base::TimeSpan::FromSeconds(static_cast<double>(rewardData.Amount)),
                                                     LocalisationConstants());
}

// The three quotients are totals, not remainders; the modulo below cuts the smaller unit down.
// 90000 seconds are 1 day and 25 hours in total, and 25 % 24 leaves "1d 1h".
std::string RewardDataExtensions::GetAmountAsTimeLocalised(const RewardData& reward) {
    const auto labels = LocalisationConstants();
    const int64_t seconds = reward.Amount;
    const int64_t days = seconds / 86400, hours = seconds / 3600, minutes = seconds / 60;
    auto write = [](int64_t major, const std::string& majorLabel, int64_t minor, const std::string& minorLabel) {
        std::string text = std::to_string(major) + majorLabel;
        // A zero second unit is dropped and smaller ones are never looked at: 7200 seconds read
        // "2h", and 86460 read "1d" without the odd minute.
        if (minor != 0) text += " " + std::to_string(minor) + minorLabel;
        return text;
    };
    if (days >= 1) return write(days, labels.DAY_LABEL, hours % 24, labels.HOUR_LABEL);
    if (hours >= 1) return write(hours, labels.HOUR_LABEL, minutes % 60, labels.MINUTE_LABEL);
    if (minutes >= 1) return write(minutes, labels.MINUTE_LABEL, seconds % 60, labels.SECOND_LABEL);
    // Everything under a minute ends here, zero included, which reads "0s".
    return std::to_string(seconds) + labels.SECOND_LABEL;
}

bool RewardDataExtensions::IsDrsComponentReward(
    const RewardData& reward,
    const std::function<std::shared_ptr<Card>(const std::string& id, int32_t level)>& cardSearchDelegate) {
    // The empty delegate is ruled out first because calling an empty std::function throws. An
    // unknown card or one that is no component gives false.
    if (reward.RewardType != Type::CarPart || !cardSearchDelegate) return false;
    const auto component = std::dynamic_pointer_cast<ComponentCard>(cardSearchDelegate(reward.ItemGuid, 1));
    return component && component->DrsUnbuffed() > 0;
}

RewardDataUIInfo RewardDataExtensions::GetUIDisplayInfo(const RewardData& rewardData, bool multiline,
                                                        bool useSeparateQuantityLabel, const QZ::PitPass::PitPass* pitPass,
                                                        int32_t pitPassMilestone) {
    const RewardDisplayCatalogue& catalogue = Catalogue();
    const Palette* palette = WidgetServices::GamePalette();
    const int64_t amount = rewardData.Amount;
    const std::string separator = multiline ? "\n" : " ";
    const std::string times = "x" + std::to_string(amount);
    const std::string amountAfter = separator + "X " + std::to_string(amount);
    const bool separate = useSeparateQuantityLabel;

    RewardDataUIInfo info;
    // The default for types that set no quantity of their own: an amount of 5 reads "x5".
    // Currencies and power-ups overwrite it when the quantity is separate.
    info.QuantityText = times;
    info.QuantityTextPro = times;
    // With a separate quantity the label is the currency's name and the number goes to the
    // quantity texts, the inline icon only to the rich one. Otherwise icon and number form the
    // label, the name is left out and the quantity texts keep their "x" default.
    auto currency = [&](std::string_view key, int32_t iconIndex) {
        const std::string shortened = QuarnUIUtils::TruncateNumber(static_cast<double>(amount), true, "#.#");
        if (separate) {
            info.LabelText = CrateTexts::Localise(key);
            info.QuantityText = shortened;
            info.QuantityTextPro = SpriteTag(iconIndex, shortened);
        } else {
            info.LabelText = SpriteTag(iconIndex, shortened);
        }
    };

    switch (rewardData.RewardType) {
        case Type::SoftCurrency:
            // Soft and hard currency set no Icon; the views show a root for them and assign no
            // sprite.
            currency("GENERAL_PRODUCT_SOFT_CURRENCY_SENTENCE_CASE", k_softCurrencyIconIndex);
            break;
        case Type::HardCurrency:
            currency("GENERAL_PRODUCT_PREMIUM_CURRENCY_SENTENCE_CASE", k_premiumCurrencyIconIndex);
            break;
        case Type::LegacyPoints:
            currency("LEGACY_POINTS_SENTENCE_CASE", k_legacyPointsIconIndex);
            // The picture depends on the amount, so it cannot be a fixed one in the view.
            if (palette) info.Icon = palette->GetLegacyPointsSprite(amount);
            break;
        case Type::Boost: {
            const auto boost = catalogue.findBoost ? catalogue.findBoost(rewardData.ItemGuid) : nullptr;
            if (boost) info.LabelText = CrateTexts::Localise(boost->LocalisationKey);
            // Added even if the boost is unknown, so the label is then just the separator and the
            // count.
            if (!separate) info.LabelText += amountAfter;
            if (boost && palette) info.Icon = palette->BoostImage(boost->Icon);
            break;
        }
        case Type::Driver: {
            const auto driver = FindCard<DriverCard>(rewardData);
            // The two-line label takes the shortened name; the single-line one takes the full Name
            // field.
            if (driver) info.LabelText = multiline ? driver->ShortFirstLongLastName() : driver->Name;
            if (!separate) info.LabelText += amountAfter;
            if (driver && palette) {
                info.Icon = palette->DriverImage(driver->IsLegendary(), driver->Season, driver->Icon);
                info.IconBackground = palette->CardRarityImage(driver->CardRarity, false);
            }
            break;
        }
        case Type::CarPart: {
            const auto component = FindCard<ComponentCard>(rewardData);
            if (component) info.LabelText = component->Name;
            if (!separate) info.LabelText += amountAfter;
            if (component && palette) {
                info.Icon = palette->ComponentImage(component->Icon);
                info.IconBackground = palette->CardRarityImage(component->CardRarity, false);
            }
            break;
        }
        case Type::Crate: {
            const auto crate = catalogue.findCrate ? catalogue.findCrate(rewardData.ItemGuid) : nullptr;
            info.LabelText = CrateLabel(crate.get(), rewardData, separator, separate, pitPass, pitPassMilestone);
            if (crate) {
                // The closed-crate asset is used only if it is a SpriteAsset; another kind leaves
                // the icon null.
                if (auto icon = std::dynamic_pointer_cast<SpriteAsset>(CrateExtensions::GetIconClosedSprite(crate.get(), CrateType::Standard)))
                    info.Icon = icon->GetSprite();
            }
            break;
        }
        case Type::Livery: {
            const auto design = catalogue.findLivery ? catalogue.findLivery(rewardData.ItemGuid) : nullptr;
            // The amount never enters a livery's label, in either quantity mode. An unknown design
            // leaves the name empty but keeps the separator and the word for livery.
            info.LabelText = (design ? design->Name : std::string()) + separator + CrateTexts::Localise("LIVERY");
            // An installed look-up has the last word: if it returns null, the store sprite is not
            // tried.
            if (design) info.Icon = catalogue.liveryOfferSprite ? catalogue.liveryOfferSprite(*design) : StoreSprite(*design);
            break;
        }
        // No label or picture comes from here, only the "x" quantity. The mini tile has roots for
        // both and colours the objective coins itself.
        case Type::PitPassTrophy:
        case Type::ObjectivesCoins:
            break;
        default:
            // Power-ups are recognised by their range of enum values, so they have no case labels
            // and must be tested before a type counts as unknown.
            if (IsPowerUp(rewardData.RewardType)) {
                const auto powerUp = catalogue.findPowerUp ? catalogue.findPowerUp(rewardData.RewardType) : std::nullopt;
                const std::string name = powerUp ? powerUp->localisedName : std::string();
                // For power-ups the amount is a duration in seconds, not a count.
                const std::string duration = GetAmountAsLargestTimeLocalised(rewardData);
                if (separate) {
                    info.LabelText = name;
                    // An unknown power-up gets empty quantity texts; otherwise the default would
                    // show its seconds as a count, such as "x7200".
                    info.QuantityText = info.QuantityTextPro = powerUp ? duration : std::string();
                } else {
                    info.LabelText = duration + separator + name;
                }
                if (powerUp && palette) info.Icon = palette->GetPowerUpIcon(powerUp->iconKey);
            } else {
                QZLogUtil::LogWarning(LogSection, "Reward Data type is not implemented!");
            }
            break;
    }
    return info;
}

// UIRewardPopupItem ----------------------------------------------------------------------------

void UIRewardPopupItem::Awake() {
    // SetUp hides exactly the roots in this list, so a new content root must be added here or it
    // stays visible when the row is reused. The list holds copies that RemapReferences does not
    // touch, so remapping has to come before this.
    m_contentRoots = {m_softCurrencyRoot, m_hardCurrencyRoot, m_driverRoot, m_componentRoot, m_boostRoot,
                      m_liveryRoot,       m_powerUpRoot,      m_legacyPointsRoot, m_crateRoot};
}

// The loops go over addresses so that remap changes the fields themselves and not copies. A new
// reference field has to be added by hand.
void UIRewardPopupItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    for (auto* root : {&m_detailsRoot, &m_liveryDetailsRoot, &m_softCurrencyRoot, &m_hardCurrencyRoot, &m_driverRoot,
                       &m_componentRoot, &m_boostRoot, &m_liveryRoot, &m_powerUpRoot, &m_legacyPointsRoot, &m_crateRoot})
        remap(*root);
    for (auto* image : {&m_driverIcon, &m_driverRarityBackground, &m_componentIcon, &m_componentRarityBackground,
                        &m_boostIcon, &m_liveryIcon, &m_powerUpIcon, &m_legacyPointsIcon, &m_crateIcon})
        remap(*image);
    remap(m_rewardAmount.label);
    remap(m_rewardAmount.labelPro);
    remap(m_rewardDescription);
    remap(m_liveryRewardDescription);
}

// Can be called again on the same row: everything is hidden first, then the parts for the new type
// are switched on.
void UIRewardPopupItem::SetUp(const RewardData& rewardData) {
    const Type type = rewardData.RewardType;
    for (const auto& root : m_contentRoots) Show(root, false);
    Show(m_detailsRoot, type != Type::Livery);
    Show(m_liveryDetailsRoot, type == Type::Livery);
    // Currencies show only their amount, so the description is switched off and the switch below
    // writes no text to it.
    if (QuarnTextPro* description = m_rewardDescription.Get())
        description->GetGameObject().SetActive(type != Type::SoftCurrency && type != Type::HardCurrency);

    // Single-line label with separate quantity, and no pit pass, so a crate shows its own series.
    const RewardDataUIInfo info = RewardDataExtensions::GetUIDisplayInfo(rewardData, false, true);
    // The plain number, without the "x" of the info's default. Currencies and power-ups replace it
    // below with the shortened amount or the duration.
    m_rewardAmount.SetText(std::to_string(rewardData.Amount));
    auto iconRow = [&](const kiln::Ref<kiln::GameObject>& root, const kiln::Ref<QuarnImage>& icon) {
        Show(root, true);
        SetText(m_rewardDescription, info.LabelText);
        SetSprite(icon, info.Icon);
    };
    switch (type) {
        case Type::SoftCurrency:
        case Type::HardCurrency:
            Show(type == Type::SoftCurrency ? m_softCurrencyRoot : m_hardCurrencyRoot, true);
            // The plain QuantityText is used, so no inline sprite tag gets into the amount; the
            // root shown above stands for the currency.
            m_rewardAmount.SetText(info.QuantityText);
            break;
        case Type::Boost: iconRow(m_boostRoot, m_boostIcon); break;
        case Type::Crate: iconRow(m_crateRoot, m_crateIcon); break;
        case Type::LegacyPoints: iconRow(m_legacyPointsRoot, m_legacyPointsIcon); break;
        case Type::Driver:
            iconRow(m_driverRoot, m_driverIcon);
            SetSprite(m_driverRarityBackground, info.IconBackground);
            break;
        case Type::CarPart:
            iconRow(m_componentRoot, m_componentIcon);
            SetSprite(m_componentRarityBackground, info.IconBackground);
            break;
        case Type::Livery:
            Show(m_liveryRoot, true);
            // Liveries have a details block and a label of their own; m_rewardDescription sits
            // unused while its block is hidden.
            SetText(m_liveryRewardDescription, info.LabelText);
            SetSprite(m_liveryIcon, info.Icon);
            break;
        default:
            if (RewardDataExtensions::IsPowerUp(type)) {
                iconRow(m_powerUpRoot, m_powerUpIcon);
                m_rewardAmount.SetText(info.QuantityText);
            } else {
                // Types with no root in this row end here: the content roots stay hidden and the
                // type's number is reported.
                QZLogUtil::LogException("UIRewardPopupItem",
                                        base::ArgumentOutOfRangeException(
                                            "rewardData", "Unknown reward type " + std::to_string(static_cast<int32_t>(type))));
            }
            break;
    }
}

// UIMiniRewardItem -----------------------------------------------------------------------------

void UIMiniRewardItem::Awake() {
    // The roots that SetRewardItem hides before it shows one. The quantity panel, info button and
    // general background are not among them, as they are switched separately.
    m_contentRoots = {m_driverRoot,  m_componentRoot, m_coinsRoot,        m_bucksRoot,           m_boostRoot,
                      m_crateRoot,   m_liveryRoot,    m_powerUpRoot,      m_legacyPointsRoot,    m_pitPassTrophiesRoot,
                      m_objectivePointsRoot};
}

// Covers the scene references field by field. The gathered list is left out, so Awake has to run
// on references that are already remapped.
void UIMiniRewardItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    for (auto* root : {&m_quantityPanel, &m_infoButton, &m_generalRarityBackground, &m_driverRoot, &m_componentRoot,
                       &m_coinsRoot, &m_bucksRoot, &m_boostRoot, &m_crateRoot, &m_liveryRoot, &m_powerUpRoot,
                       &m_legacyPointsRoot, &m_pitPassTrophiesRoot, &m_objectivePointsRoot})
        remap(*root);
    for (auto* image : {&m_driverIcon, &m_driverRarityBackground, &m_legendaryDriverRarityBackground, &m_componentIcon,
                        &m_componentRarityBackground, &m_boostIcon, &m_crateIcon, &m_liveryIcon, &m_powerUpIcon,
                        &m_legacyPointsIcon, &m_pitPassTrophiesIcon, &m_objectiveCoinPrimary, &m_objectiveCoinSecondary})
        remap(*image);
    remap(m_rewardLabel);
    remap(m_quantityText);
}

// Shared parts (label, quantity, info button, background) are set first and the switch then
// adjusts them per type, so its changes must stay after them.
void UIMiniRewardItem::SetRewardItem(const RewardData& rewardData, bool multiLine, bool useSeparateQuantityLabel,
                                     const QZ::PitPass::PitPass* pitPass, int32_t pitPassMilestone,
                                     const SponsorThemeConfig* eventTheme) {
    const Type type = rewardData.RewardType;
    const bool powerUp = RewardDataExtensions::IsPowerUp(type);
    for (const auto& root : m_contentRoots) Show(root, false);
    const RewardDataUIInfo info =
        RewardDataExtensions::GetUIDisplayInfo(rewardData, multiLine, useSeparateQuantityLabel, pitPass, pitPassMilestone);
    SetText(m_rewardLabel, info.LabelText);
    if (useSeparateQuantityLabel) {
        Show(m_quantityPanel, true);
        // The rich text is used here, so a currency's number carries its inline icon.
        SetText(m_quantityText, info.QuantityTextPro);
    }
    Show(m_infoButton, true);
    // Power-ups are shown without the general rarity background.
    Show(m_generalRarityBackground, !powerUp);

    auto showIcon = [&](const kiln::Ref<kiln::GameObject>& root, const kiln::Ref<QuarnImage>& icon) {
        Show(root, true);
        SetSprite(icon, info.Icon);
    };
    // Switches the image's own object, because the two driver backgrounds are images under one
    // root and not roots themselves.
    auto showImage = [](const kiln::Ref<QuarnImage>& image, bool shown) {
        if (QuarnImage* i = image.Get()) i->GetGameObject().SetActive(shown);
    };
    switch (type) {
        case Type::SoftCurrency:
        case Type::HardCurrency:
            Show(type == Type::SoftCurrency ? m_coinsRoot : m_bucksRoot, true);
            Show(m_infoButton, false);
            break;
        case Type::Boost: showIcon(m_boostRoot, m_boostIcon); break;
        case Type::Driver: {
            showIcon(m_driverRoot, m_driverIcon);
            // The card is looked up a second time because the display info does not tell whether a
            // driver is legendary.
            const auto& find = RewardDataExtensions::Catalogue().findCard;
            const auto driver = find ? std::dynamic_pointer_cast<DriverCard>(find(rewardData.ItemGuid, 1)) : nullptr;
            // An unknown driver counts as not legendary and gets the ordinary background, with a
            // null sprite.
            const bool legendary = driver && driver->IsLegendary();
            showImage(m_legendaryDriverRarityBackground, legendary);
            showImage(m_driverRarityBackground, !legendary);
            // Only the ordinary background takes the rarity sprite; the legendary one keeps the
            // picture it already has.
            if (!legendary) SetSprite(m_driverRarityBackground, info.IconBackground);
            break;
        }
        case Type::CarPart:
            showIcon(m_componentRoot, m_componentIcon);
            SetSprite(m_componentRarityBackground, info.IconBackground);
            break;
        case Type::Crate: showIcon(m_crateRoot, m_crateIcon); break;
        case Type::Livery:
            showIcon(m_liveryRoot, m_liveryIcon);
            // Undoes the panel shown above for a separate quantity: a livery tile has no count.
            Show(m_quantityPanel, false);
            break;
        case Type::LegacyPoints: showIcon(m_legacyPointsRoot, m_legacyPointsIcon); break;
        case Type::PitPassTrophy: Show(m_pitPassTrophiesRoot, true); break;
        case Type::ObjectivesCoins: {
            Show(m_objectivePointsRoot, true);
            // Declared outside the if because eventTheme becomes a raw pointer into it; the theme
            // must stay alive until both colours are set.
            std::shared_ptr<const SponsorThemeConfig> fallback;
            if (!eventTheme && RewardDataExtensions::Catalogue().defaultSponsorTheme) {
                fallback = RewardDataExtensions::Catalogue().defaultSponsorTheme();
                eventTheme = fallback.get();
            }
            // With neither an event theme nor a default one, the coin images keep their present
            // colours.
            if (eventTheme) {
                if (QuarnImage* primary = m_objectiveCoinPrimary.Get())
                    primary->SetColor(ToColour(eventTheme->CoinSectionColourMain));
                if (QuarnImage* secondary = m_objectiveCoinSecondary.Get())
                    secondary->SetColor(ToColour(eventTheme->CoinSectionColourSecondary));
            }
            break;
        }
        default:
            if (powerUp) {
                showIcon(m_powerUpRoot, m_powerUpIcon);
            } else {
                // The label and shared parts are already set at this point; only the content root
                // is missing for such a type.
                QZLogUtil::LogException(LogSection, base::ArgumentOutOfRangeException(
                                                        "rewardData", "Reward Data type for " +
                                                                          std::to_string(static_cast<int32_t>(type)) +
                                                                          " has not been implemented"));
            }
            break;
    }
}

}  // namespace pitlune
