#pragma once
// The featured-assets information popup as the game draws it (PopupNames::CrateFeaturedAssetsPopup):
// opened from the info button of a crate's featured-cards banner (the crate info popup's), it
// lists crate by crate every featured card with its drop chance, under a description that says
// whether each crate guarantees one. Close, or a tap on the shade around it, is for Close only:
// the shade keeps the popup under it out of reach.
//
//     UseCrateFeaturedAssetsPopup();   // the crates module, before the game's scene is built

#include "engine/Math.h"
#include "features/crates/ui/CrateBanner.h"
#include "ui/core/QuarnPopupBase.h"

#include <vector>

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {
class QuarnText;
}  // namespace pitlune

namespace pitlune::client {

// The popup's payload: the banner's crates, in the banner's order.
class CrateFeaturedAssetsPopupData : public QuarnPopupData {
public:
    CrateFeaturedAssetsPopupData() = default;
    explicit CrateFeaturedAssetsPopupData(std::vector<FeaturedCrateInfo> crates) : m_crates(std::move(crates)) {}
    std::vector<FeaturedCrateInfo> m_crates;
};

class UIGameCrateFeaturedAssetsPopup final : public QuarnPopupBase<CrateFeaturedAssetsPopupData> {
public:
    static constexpr kiln::Color k_backdrop{0.12f, 0.16f, 0.28f, 1.0f};
    static constexpr kiln::Color k_crateRow{0.22f, 0.30f, 0.48f, 1.0f};
    static constexpr kiln::Color k_cardRow{0.18f, 0.20f, 0.30f, 1.0f};
    // Each row's share of the list's height (a crate's name or one card).
    static constexpr float k_rowHeight = 0.1f;

    UIGameCrateFeaturedAssetsPopup() = default;
    UIGameCrateFeaturedAssetsPopup(const UIGameCrateFeaturedAssetsPopup& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void OnDataReceived(const std::shared_ptr<CrateFeaturedAssetsPopupData>& data) override;

    QuarnText* m_description = nullptr;
    kiln::GameObject* m_rowsParent = nullptr;
    kiln::Button* m_closeButton = nullptr;

    // The rows of the current showing, top down ("Crate<i>" then its "Crate<i>Card<j>").
    const std::vector<kiln::GameObject*>& Rows() const { return m_rows; }

private:
    std::vector<kiln::GameObject*> m_rows;
};

// The text of a card's drop chance in the popup ("DROP_RATE_PERCENTAGE" with the chance).
std::string FeaturedAssetChanceText(float percentage);

void UseCrateFeaturedAssetsPopup();

}  // namespace pitlune::client
