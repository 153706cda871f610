#pragma once
// The crate's published drop rates as the game draws them (PopupNames::CrateDropRatePopup),
// opened over the crate info popup or from the home screen's race crate: the crate's name and
// series, the coins' and the cash's chance with their least and most, the chance of a card of
// each rarity, and a button that closes it. Opened without its payload it closes (logged).
//
//     UseCrateDropRatePopup();   // the crates module, before the game's scene is built

#include "features/crates/ui/CrateDropRatePopupData.h"
#include "ui/core/QuarnPopupBase.h"

#include <array>

namespace kiln {
class Button;
}  // namespace kiln

namespace pitlune {
class QuarnText;
}  // namespace pitlune

namespace pitlune::client {

class UIGameCrateDropRatePopup final : public QuarnPopupBase<UICrateDropRatePopupData> {
public:
    static constexpr std::size_t k_rarityRows = 4;  // common, rare, epic, legendary

    UIGameCrateDropRatePopup() = default;
    UIGameCrateDropRatePopup(const UIGameCrateDropRatePopup& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void RefreshContent(const EventParameter& payload) override;
    void OnDataReceived(const std::shared_ptr<UICrateDropRatePopupData>& data) override;
    void Update() override;

    QuarnText* m_title = nullptr;
    QuarnText* m_crateName = nullptr;
    QuarnText* m_coins = nullptr;
    QuarnText* m_cash = nullptr;
    std::array<QuarnText*, k_rarityRows> m_rarities{};
    kiln::Button* m_closeButton = nullptr;

private:
    bool m_closePending = false;
};

void UseCrateDropRatePopup();

}  // namespace pitlune::client
