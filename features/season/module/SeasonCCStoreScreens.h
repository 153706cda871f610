#pragma once
// The CC store's screens as the program shows them: the hub (one button per series, the title
// with the current season's year; leaving it with no CC points left opens the season refresh
// complete popup), the series asset screen (the series' cards of the current season, rarity
// first, each a CC store item card priced in CC points whose buy button opens the card popup in
// the CC store mode, rebuilt whenever the cards change), the
// CC points overlay (the balance, redrawn whenever the currency changes) and the store's main
// overlay. Balances and cards come from the backend's replies (the shared response handling
// writes them); nothing here counts them locally. The hub and the asset screen open both
// overlays, and each overlay closes itself when a screen that does not list it opens (the
// program's main screens open their own bars and list none).
//
//     UseCCStoreScreens();   // once, before the game's scene is built
//     QuarnScreenManager::GoToScreen(ScreenNames::CCStoreHubScreen);

#include "features/season/ui/SeasonCCStore.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/ScreenPayloads.h"

#include <cstdint>
#include <string>
#include <memory>
#include <vector>

namespace kiln {
class Button;
class GameObject;
class Transform;
}  // namespace kiln

namespace pitlune {

class Card;
class QuarnImage;
class QuarnText;

// The asset screen's data: the 1-based series whose cards are shown.
class UICCStoreAssetScreenData : public QuarnScreenData {
public:
    explicit UICCStoreAssetScreenData(int32_t series) : Series(series) {}
    int32_t Series = 1;
};

class UIGameCCStoreHubScreen : public QuarnScreenBase {
public:
    static constexpr int32_t k_seriesButtons = 12;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
    void OnBackButton() override;

    // Bound to the series buttons, each with its 1-based series number.
    void PressedCCSeriesAssetButton(int32_t series);

    // Editor values.
    QuarnText* m_titleLabel = nullptr;
    std::vector<kiln::Button*> m_seriesButtons;  // series 1, 2, ... in order
    kiln::Button* m_backButton = nullptr;
};

class UIGameCCStoreAssetScreen : public QuarnScreenBaseOf<UICCStoreAssetScreenData> {
public:
    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
    void Update() override;

    void Refresh();
    // The cards shown, in order (the last refresh's).
    const std::vector<std::shared_ptr<Card>>& ShownCards() const { return m_shown; }
    int32_t Refreshes() const { return m_refreshes; }
    // The preview image the series icon shows (empty: the series has none the resources know).
    const std::string& SeriesIconSprite() const { return m_seriesIconSprite; }

    // Editor values.
    kiln::GameObject* m_content = nullptr;
    kiln::GameObject* m_parallax = nullptr;
    QuarnText* m_seriesName = nullptr;
    QuarnImage* m_seriesIcon = nullptr;
    kiln::GameObject* m_cardTemplate = nullptr;  // carries a UICCStoreItemCard
    kiln::GameObject* m_cardPanel = nullptr;
    kiln::Button* m_backButton = nullptr;

private:
    std::vector<std::shared_ptr<Card>> m_shown;
    int32_t m_refreshes = 0;
    std::string m_seriesIconSprite;
};

class UIGameCCPointsOverlay : public QuarnScreenBase {
public:
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
    void SetScore();

    QuarnText* m_pointsLabel = nullptr;
};

class UIGameCCStoreMainOverlay : public QuarnScreenBase {
public:
    void OnWillTransitionIn() override;
};

// Whether the screen a QuarnUIEventCode::ScreenOpened announces keeps an open overlay: it lists
// the overlay among its own. A screen that sets no overlays keeps none; an announcement without
// a screen changes nothing.
bool OpenedScreenKeepsOverlay(const EventParameter& opened, OverlayNames overlay);

// The asset screen's list for one series and season, in the screen's order: the unique
// component cards, then the unique driver cards, sorted by rarity (highest first), then card
// type (higher first).
std::vector<std::shared_ptr<Card>> CCStoreAssetCards(int32_t season, int32_t series);
// The card stats popup over a card of the CC store, in the CC store mode (its purchase button buys
// the card); the answer to a tile's buy press.
void OpenCCStoreCardPopup(const std::shared_ptr<Card>& card);
// The series name's key: "CCSTORE_SERIES_ASSETS_1" .. "_12"; a higher series shows the series
// list's own title key.
std::string CCStoreSeriesNameKey(int32_t series);

// Installs the two screens' and two overlays' templates in the program's scene.
void UseCCStoreScreens();

}  // namespace pitlune
