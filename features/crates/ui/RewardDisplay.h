#pragma once
// How one reward is shown wherever the game lists rewards (reward-claimed popups, objective and
// milestone tiles, pit pass milestones, inbox rows, spin prizes): RewardDataExtensions turns a
// RewardData into a label, quantity texts, an icon and a rarity background, and writes the time
// texts of rewards whose amount is a duration; UIRewardPopupItem (a row of a reward-claimed
// popup) and UIMiniRewardItem (a compact tile) show it. Nothing here changes the rewards or the
// definitions it reads. Main thread only.
//
// The definitions come from the look-ups the composition root installs (cards, boosts, crates,
// liveries, power-ups), the pictures from the game's palette (WidgetServices::GamePalette, none
// without one) and the texts from the game's localisation.

#include "engine/Object.h"
#include "foundation/utilities/TimeUtils.h"
#include "ui/widgets/QuarnEitherText.h"
#include "wire/core/messages/RewardData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QZ::PitPass {
class PitPass;
}  // namespace QZ::PitPass

namespace kiln {
class GameObject;
class Sprite;
}  // namespace kiln

namespace pitlune {

class BoostCard;
class Card;
class Crate;
class LiverySettings;
class QuarnImage;
class QuarnText;
class QuarnTextPro;
struct SponsorThemeConfig;

struct RewardDataUIInfo {
    std::string LabelText;
    std::string QuantityText;     // for a plain label
    std::string QuantityTextPro;  // for a rich-text label (may carry an inline sprite tag)
    std::shared_ptr<kiln::Sprite> Icon;
    std::shared_ptr<kiln::Sprite> IconBackground;  // the rarity background of card rewards
};

// A configured power-up kind as the reward display shows it.
struct RewardPowerUpLook {
    std::string localisedName;
    std::string iconKey;  // its sprite in the palette's power-up atlas
};

// The definitions the reward display reads. Each may stay empty: the reward is then shown as
// one whose definition is missing.
struct RewardDisplayCatalogue {
    // The card of that id at that level (CardManager).
    std::function<std::shared_ptr<Card>(const std::string& id, int32_t level)> findCard;
    std::function<std::shared_ptr<BoostCard>(const std::string& id)> findBoost;
    std::function<std::shared_ptr<Crate>(const std::string& id)> findCrate;
    std::function<std::shared_ptr<LiverySettings>(const std::string& id)> findLivery;
    std::function<std::optional<RewardPowerUpLook>(RewardData::Type)> findPowerUp;
    // The picture an offer shows of a livery. Empty: the design's store sprite from the engine's
    // resources (IconStorePath).
    std::function<std::shared_ptr<kiln::Sprite>(const LiverySettings&)> liveryOfferSprite;
    // The highest series the player reached (a pit pass milestone's crate series).
    std::function<int32_t()> highestSeriesReached;
    // Game.SponsorThemePalette's default theme; empty or null: none.
    std::function<std::shared_ptr<const SponsorThemeConfig>()> defaultSponsorTheme;
};

class RewardDataExtensions {
public:
    static constexpr std::string_view LogSection = "RewardDataExtensions";
    // The inline-sprite indexes of the currency atlas.
    static constexpr int32_t k_softCurrencyIconIndex = 0, k_premiumCurrencyIconIndex = 1, k_legacyPointsIconIndex = 13;

    static void Install(RewardDisplayCatalogue catalogue);
    static const RewardDisplayCatalogue& Catalogue();

    // multiline: a line break between the label's parts instead of a space; separate quantity:
    // the quantity is kept out of the label (the caller shows it on its own). A pit pass and a
    // milestone (-1: none) let the milestone decide a crate's series.
    static RewardDataUIInfo GetUIDisplayInfo(const RewardData& rewardData, bool multiline, bool useSeparateQuantityLabel,
                                             const QZ::PitPass::PitPass* pitPass = nullptr, int32_t pitPassMilestone = -1);
    // The amount as seconds, in its largest whole unit ("2h").
    static std::string GetAmountAsLargestTimeLocalised(const RewardData& rewardData);
    // The amount as seconds in up to two units, number and label unspaced ("1d 1h", "45s").
    static std::string GetAmountAsTimeLocalised(const RewardData& reward);
    // The unit labels, localised on every read.
    static TimeUtils::LocalisationConstants LocalisationConstants();
    // A CarPart reward whose card (level 1, found by the delegate) is a component with DRS.
    static bool IsDrsComponentReward(
        const RewardData& reward,
        const std::function<std::shared_ptr<Card>(const std::string& id, int32_t level)>& cardSearchDelegate);

    static bool IsPowerUp(RewardData::Type type) {
        return type >= RewardData::Type::DoubleCoinsPowerUp && type <= RewardData::Type::CrateTimeReductionPowerUp;
    }
};

// One row of a reward-claimed popup.
class UIRewardPopupItem : public kiln::Component {
public:
    UIRewardPopupItem() = default;
    UIRewardPopupItem(const UIRewardPopupItem& other) = default;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void SetUp(const RewardData& rewardData);

    // Designer data.
    kiln::Ref<kiln::GameObject> m_detailsRoot, m_liveryDetailsRoot;
    QuarnEitherText m_rewardAmount;
    kiln::Ref<QuarnTextPro> m_rewardDescription;
    kiln::Ref<kiln::GameObject> m_softCurrencyRoot, m_hardCurrencyRoot;
    kiln::Ref<kiln::GameObject> m_driverRoot;
    kiln::Ref<QuarnImage> m_driverIcon, m_driverRarityBackground;
    kiln::Ref<kiln::GameObject> m_componentRoot;
    kiln::Ref<QuarnImage> m_componentIcon, m_componentRarityBackground;
    kiln::Ref<kiln::GameObject> m_boostRoot;
    kiln::Ref<QuarnImage> m_boostIcon;
    kiln::Ref<kiln::GameObject> m_liveryRoot;
    kiln::Ref<QuarnImage> m_liveryIcon;
    kiln::Ref<QuarnText> m_liveryRewardDescription;
    kiln::Ref<kiln::GameObject> m_powerUpRoot;
    kiln::Ref<QuarnImage> m_powerUpIcon;
    kiln::Ref<kiln::GameObject> m_legacyPointsRoot;
    kiln::Ref<QuarnImage> m_legacyPointsIcon;
    kiln::Ref<kiln::GameObject> m_crateRoot;
    kiln::Ref<QuarnImage> m_crateIcon;

private:
    std::vector<kiln::Ref<kiln::GameObject>> m_contentRoots;  // gathered at creation
};

// A compact reward tile.
class UIMiniRewardItem : public kiln::Component {
public:
    static constexpr std::string_view LogSection = "UIMiniRewardItem";

    UIMiniRewardItem() = default;
    UIMiniRewardItem(const UIMiniRewardItem& other) = default;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // eventTheme: the sponsor theme the objective coins take their colours from (null: the
    // palette's default theme).
    void SetRewardItem(const RewardData& rewardData, bool multiLine, bool useSeparateQuantityLabel,
                       const QZ::PitPass::PitPass* pitPass = nullptr, int32_t pitPassMilestone = -1,
                       const SponsorThemeConfig* eventTheme = nullptr);
    kiln::GameObject* InfoButton() const { return m_infoButton.Get(); }

    // Designer data; any may stay unset.
    kiln::Ref<QuarnTextPro> m_rewardLabel, m_quantityText;
    kiln::Ref<kiln::GameObject> m_quantityPanel, m_infoButton, m_generalRarityBackground;
    kiln::Ref<kiln::GameObject> m_driverRoot;
    kiln::Ref<QuarnImage> m_driverIcon, m_driverRarityBackground, m_legendaryDriverRarityBackground;
    kiln::Ref<kiln::GameObject> m_componentRoot;
    kiln::Ref<QuarnImage> m_componentIcon, m_componentRarityBackground;
    kiln::Ref<kiln::GameObject> m_coinsRoot, m_bucksRoot;
    kiln::Ref<kiln::GameObject> m_boostRoot;
    kiln::Ref<QuarnImage> m_boostIcon;
    kiln::Ref<kiln::GameObject> m_crateRoot;
    kiln::Ref<QuarnImage> m_crateIcon;
    kiln::Ref<kiln::GameObject> m_liveryRoot;
    kiln::Ref<QuarnImage> m_liveryIcon;
    kiln::Ref<kiln::GameObject> m_powerUpRoot;
    kiln::Ref<QuarnImage> m_powerUpIcon;
    kiln::Ref<kiln::GameObject> m_legacyPointsRoot;
    kiln::Ref<QuarnImage> m_legacyPointsIcon;
    kiln::Ref<kiln::GameObject> m_pitPassTrophiesRoot;
    kiln::Ref<QuarnImage> m_pitPassTrophiesIcon;
    kiln::Ref<kiln::GameObject> m_objectivePointsRoot;
    kiln::Ref<QuarnImage> m_objectiveCoinPrimary, m_objectiveCoinSecondary;

private:
    std::vector<kiln::Ref<kiln::GameObject>> m_contentRoots;  // gathered at creation
};

}  // namespace pitlune
