#pragma once
// The crate info popup as the game draws it (PopupNames::CrateInfoPopup): the crate's titles and
// contents, and for a crate in one of the player's slots its time to unlock and its choices:
// start unlocking, open now for cash (checked against the balance, the mini store when short),
// open when ready, queue and leave the queue (pit pass premium), an advert that cuts the timer
// (the rewarded-ads row's crate-timer handler, claimed at the backend), and the drop rates
// (CrateDropRatePopup over this popup). The choices follow the slot's record: the popup hears
// CrateSlotsChanged while it is open. A crate the crate manager does not know, or a payload that
// names none, closes the popup (logged) at its next frame.
//
//     UseCrateInfoPopup();   // the crates module, before the game's scene is built

#include "engine/Math.h"
#include "features/crates/ui/CrateBanner.h"
#include "features/crates/ui/CrateInfoPopup.h"
#include "features/crates/ui/CrateInfoPopupData.h"
#include "ui/core/QuarnPopupBase.h"

#include <array>
#include <cstdint>
#include <memory>

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {
class Crate;
class QuarnText;
}  // namespace pitlune

namespace pitlune::client {

class UIGameCrateInfoPopup final : public QuarnPopupBase<CrateInfoPopupData> {
public:
    // The template's looks: the backdrop and the choices' panels.
    static constexpr kiln::Color k_backdrop{0.30f, 0.20f, 0.12f, 1.0f};
    static constexpr kiln::Color k_startColour{0.15f, 0.55f, 0.25f, 1.0f};
    static constexpr kiln::Color k_rushColour{0.70f, 0.45f, 0.10f, 1.0f};
    static constexpr kiln::Color k_openColour{0.20f, 0.60f, 0.30f, 1.0f};
    static constexpr kiln::Color k_advertColour{0.25f, 0.35f, 0.70f, 1.0f};
    static constexpr kiln::Color k_queueColour{0.40f, 0.30f, 0.60f, 1.0f};
    static constexpr kiln::Color k_bannerColour{0.45f, 0.25f, 0.45f, 1.0f};

    UIGameCrateInfoPopup() = default;
    UIGameCrateInfoPopup(const UIGameCrateInfoPopup& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void RefreshContent(const EventParameter& payload) override;
    void OnDataReceived(const std::shared_ptr<CrateInfoPopupData>& data) override;
    void OnWillTransitionIn() override;
    // A close asked while the popup opens (an unknown crate, no payload) is made at its next
    // frame, once the opening is done; the unlock time shown follows the clock.
    void Update() override;

    // The series the titles show (the override, else the crate's own); -1 before a crate showed.
    int32_t ShownSeries() const { return m_shownSeries; }
    bool IsShowingCrate() const { return m_logic && m_logic->IsOpen(); }
    // The crate shown (the crate manager's, or the one made from a prize bracket); none before.
    const Crate* ShownCrate() const { return m_shownCrate; }
    // The slot crate's choices as the popup shows them.
    UICrateInfoPopup::Buttons Choices() const { return m_logic ? m_logic->CurrentButtons() : UICrateInfoPopup::Buttons{}; }

    // Titles.
    QuarnText* m_popupTitle = nullptr;
    QuarnText* m_titleCrate = nullptr;
    QuarnText* m_titleSeries = nullptr;
    // Contents: the cards and the coins a crate holds.
    QuarnText* m_numberOfTotalCards = nullptr;
    QuarnText* m_guaranteed = nullptr;
    QuarnText* m_coinsIncome = nullptr;
    // The legendary driver a crate may hold: its chance and how many copies.
    kiln::GameObject* m_legendaryDriverChanceParent = nullptr;
    QuarnText* m_legendaryDriverChanceHeader = nullptr;
    QuarnText* m_legendaryCardChance = nullptr;
    QuarnText* m_legendaryCardDuplicates = nullptr;
    // The player's division's extra cards: of the total, of the rares, of the epics.
    QuarnText* m_divisionPerksTotal = nullptr;
    QuarnText* m_divisionPerksRare = nullptr;
    QuarnText* m_divisionPerksEpic = nullptr;
    // A prize bracket's boosts: the first and the last it names that the cards know.
    kiln::GameObject* m_boost1Parent = nullptr;
    QuarnText* m_boost1Name = nullptr;
    QuarnText* m_numberOfBoosts1 = nullptr;
    kiln::GameObject* m_boost2Parent = nullptr;
    QuarnText* m_boost2Name = nullptr;
    QuarnText* m_numberOfBoosts2 = nullptr;
    // The unlock area: its label ("Time to unlock") and the time.
    kiln::GameObject* m_unlockInfoParent = nullptr;
    QuarnText* m_timeToUnlockLabel = nullptr;
    QuarnText* m_timeToUnlockText = nullptr;
    QuarnText* m_crateTimeReducedByAdLabel = nullptr;
    // The choices.
    kiln::Button* m_startUnlockButton = nullptr;
    kiln::Button* m_rushUnlockButton = nullptr;
    kiln::Button* m_openButton = nullptr;
    kiln::Button* m_advertButton = nullptr;
    kiln::Button* m_queueUpButton = nullptr;
    kiln::Button* m_removeFromQueueButton = nullptr;
    QuarnText* m_cantUnlockRushInstead = nullptr;
    QuarnText* m_queuePositionLabel = nullptr;
    kiln::GameObject* m_dropRateButton = nullptr;
    // The featured cards' banner: its title and subtitle, the name of the card on top and the
    // rotating tiles (each the card's name and its drop chance).
    static constexpr std::size_t k_bannerTiles = 3;
    static constexpr double k_bannerRotationSeconds = 2.0;
    kiln::GameObject* m_featuredAssetsParent = nullptr;
    QuarnText* m_bannerTitle = nullptr;
    QuarnText* m_bannerSubtitle = nullptr;
    QuarnText* m_bannerAssetName = nullptr;
    std::array<QuarnText*, k_bannerTiles> m_bannerTiles{};
    // The banner's info button: the featured-assets popup with the banner's crate.
    kiln::Button* m_bannerInfoButton = nullptr;
    const CrateFeaturedAssetsBanner* Banner() const { return m_banner.get(); }
    kiln::Button* m_closeButton = nullptr;
    // A store crate's purchase at its price, and the road to the objectives for an objectives
    // store crate the player lacks the points for.
    kiln::Button* m_purchaseButton = nullptr;
    kiln::Button* m_completeObjectivesButton = nullptr;

private:
    void ShowTitles(const CrateInfoPopupData& data, const Crate& crate);
    void ShowContents(const Crate& crate);
    void ShowDivisionPerks(const Crate& crate);
    void ShowBoosts(const CrateInfoPopupData& data);
    // The unlock area and the choices as the logic left them.
    void ShowChoices();
    void ShowUnlockTime();
    void OpenDropRates();
    void ClickPurchaseButton();
    void ClickCompleteObjectivesButton();
    // Asks the opener's source for the drop rates of a crate with featured cards; the banner
    // shows once they arrive, with each card's chance.
    void RequestFeaturedAssets(const CrateInfoPopupData& data, const Crate& crate);
    void SetUpCardsForFeaturingBanner(CrateFeaturedAssetsType type, const std::vector<std::string>& ids, const CrateDropRates& rates);
    void ShowBanner();
    void OnClickBannerInfoButton() const;
    CrateInfoServices LiveServices();

    std::unique_ptr<UICrateInfoPopup> m_logic;
    std::shared_ptr<Crate> m_prizeCrate;  // made from the prize bracket, kept while shown
    const Crate* m_shownCrate = nullptr;
    int32_t m_shownSeries = -1;
    int64_t m_shownSecondsLeft = -1;
    bool m_closePending = false;
    std::unique_ptr<CrateFeaturedAssetsBanner> m_banner;
    bool m_bannerGuaranteed = false;
    // What the banner shows, as its info button hands it to the featured-assets popup.
    std::vector<FeaturedCrateInfo> m_bannerCrates;
    double m_bannerRotatedAt = 0.0;
    // Each showing's drop-rates reply is taken only by that showing.
    std::shared_ptr<int32_t> m_showing = std::make_shared<int32_t>(0);
};

void UseCrateInfoPopup();

}  // namespace pitlune::client
