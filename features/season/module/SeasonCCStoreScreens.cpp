// The CC store's hub and series asset screens and its two overlays over the game's card manager
// and session state, and their templates.

#include "features/season/module/SeasonCCStoreScreens.h"

#include "app/QZEventCode.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "backend/sync/SessionState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/collection/cards/Card.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/ui/CardPopupData.h"
#include "features/season/SeasonScoreCalculator.h"
#include "features/season/SeriesList.h"
#include "features/store/ui/StoreCardWidgets.h"
#include "foundation/EventRouter.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnumClasses.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateBoxes.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

namespace pitlune {

namespace {

const SessionState* CCStoreSession() { return Game::BackendSessionState(); }
// The cast gives null when there is no manager or it is of another type, so callers test the
// result before use.
CardManager* CCStoreCards() { return dynamic_cast<CardManager*>(Game::CardManager()); }

int32_t CCStoreUserSeason() {
    // Season 0 stands for having no session.
    const SessionState* session = CCStoreSession();
    return session != nullptr ? session->UserSeason : 0;
}

int64_t CCStorePoints() {
    const SessionState* session = CCStoreSession();
    return session != nullptr ? session->CCPoints : 0;
}

constexpr const char* kCCStoreHubTitleKey = "CCSTORE_HUB_TITLE";

}  // namespace

// Gathers the series' components, then its drivers, and orders them through lightweight keys,
// because SortCCStoreCards works on CCStoreCard and not on Card. Each key remembers where its card
// sits in the unsorted list, and the sorted keys are then turned back into cards. The result is
// empty without a card manager.
std::vector<std::shared_ptr<Card>> CCStoreAssetCards(int32_t season, int32_t series) {
    const CardManager* cards = CCStoreCards();
    if (cards == nullptr) return {};
    std::vector<std::shared_ptr<Card>> list;
    for (const auto& component : cards->GetUniqueComponentsBySeries(season, series)) list.push_back(component);
    for (const auto& driver : cards->GetUniqueDriversBySeries(season, series)) list.push_back(driver);
    // Sorted through the store's own order, which the purchase service shares.
    std::vector<CCStoreCard> keys;
    keys.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        CCStoreCard key;
        // The guid field carries the list index here, not the card's own GUID. The last loop
        // parses it back with stoul, so anything but a decimal index in it would break the lookup.
        key.guid = std::to_string(i);
        key.rarity = static_cast<int32_t>(list[i]->CardRarity);
        key.cardType = static_cast<int32_t>(list[i]->CardType);
        keys.push_back(std::move(key));
    }
    SortCCStoreCards(keys);
    std::vector<std::shared_ptr<Card>> sorted;
    sorted.reserve(list.size());
    // If three keys come out of the sort as "2", "0", "1", the result is list[2], list[0],
    // list[1]. The list itself must stay unchanged between building the keys and this step.
    for (const CCStoreCard& key : keys) sorted.push_back(list[std::stoul(key.guid)]);
    return sorted;
}

void OpenCCStoreCardPopup(const std::shared_ptr<Card>& card) {
    const CardManager* cards = CCStoreCards();
    // The data needs both the manager and the card's GUID, so without either no popup opens.
    if (cards == nullptr || !card) return;
    auto data = std::make_shared<CardPopupData>();
    data->SetPlayerOwnedCard(*cards, card->GUID);
    data->DisplayMode = CardDisplayMode::CCStoreItem;
    QuarnScreenManager::OpenPopup(PopupNames::CardStatsPopup, data);
}

std::string CCStoreSeriesNameKey(int32_t series) {
    static constexpr std::array<const char*, 12> k_seriesNameKeys = {
        "CCSTORE_SERIES_ASSETS_1", "CCSTORE_SERIES_ASSETS_2",  "CCSTORE_SERIES_ASSETS_3",  "CCSTORE_SERIES_ASSETS_4",
        "CCSTORE_SERIES_ASSETS_5", "CCSTORE_SERIES_ASSETS_6",  "CCSTORE_SERIES_ASSETS_7",  "CCSTORE_SERIES_ASSETS_8",
        "CCSTORE_SERIES_ASSETS_9", "CCSTORE_SERIES_ASSETS_10", "CCSTORE_SERIES_ASSETS_11", "CCSTORE_SERIES_ASSETS_12"};
    // Series numbers start at 1 and array indexes at 0: series 12 reads entry 11. The range test
    // comes first so that the subtraction can't give an index outside the table.
    if (series >= 1 && series <= static_cast<int32_t>(k_seriesNameKeys.size())) return k_seriesNameKeys[static_cast<size_t>(series - 1)];
    const auto* list = dynamic_cast<const SeriesList*>(Game::SeriesList());
    // Other numbers fall back to the game's series list, which is indexed from 0 as well, so
    // series 13 asks for entry 12. If the list or the entry is missing, the key is empty.
    const Series* shown = list != nullptr ? list->GetSeries(series - 1) : nullptr;
    return shown != nullptr ? shown->m_seriesTitleKey : std::string();
}

// --- the hub ------------------------------------------------------------------------------------

void UIGameCCStoreHubScreen::Awake() {
    for (std::size_t i = 0; i < m_seriesButtons.size(); ++i) {
        // A button's series comes from its place in the vector: the first opens series 1. The
        // number is captured by value, as the loop variable is gone by the time of a click.
        const auto series = static_cast<int32_t>(i + 1);
        if (m_seriesButtons[i] != nullptr) m_seriesButtons[i]->onClick.AddListener([this, series] { PressedCCSeriesAssetButton(series); });
    }
    if (m_backButton != nullptr) m_backButton->onClick.AddListener([this] { OnBackButton(); });
    QuarnScreenBase::Awake();
}

void UIGameCCStoreHubScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_titleLabel);
    // The loop variable is a reference to the stored pointer, so remap can replace the entry in
    // the vector itself. With a plain copy the vector would keep its old pointers.
    for (kiln::Button*& button : m_seriesButtons) remap(button);
    remap(m_backButton);
}

void UIGameCCStoreHubScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // The builder sets only the title's key. The year is filled in on each entry because it
    // depends on the session's season, which is read here.
    if (m_titleLabel != nullptr) m_titleLabel->SetLocalisationParams(SeasonScoreCalculator::FullYearFromSeason(CCStoreUserSeason()));
}

void UIGameCCStoreHubScreen::OnBackButton() {
    QuarnScreenBase::OnBackButton();
    // Nothing left to spend: the season's refresh is complete for this player.
    if (CCStorePoints() == 0) QuarnScreenManager::OpenPopup(PopupNames::SeasonRefreshCompletePopup);
}

void UIGameCCStoreHubScreen::PressedCCSeriesAssetButton(int32_t series) {
    // The series travels in the screen data, where the asset screen's Refresh reads it.
    QuarnScreenManager::GoToScreen(ScreenNames::CCStoreAssetScreen, std::make_shared<UICCStoreAssetScreenData>(series));
}

// --- the series asset screen --------------------------------------------------------------------

void UIGameCCStoreAssetScreen::Awake() {
    if (m_backButton != nullptr) m_backButton->onClick.AddListener([this] { OnBackButton(); });
    QuarnScreenBaseOf<UICCStoreAssetScreenData>::Awake();
}

void UIGameCCStoreAssetScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBaseOf<UICCStoreAssetScreenData>::RemapReferences(remap);
    remap(m_content);
    remap(m_parallax);
    remap(m_seriesName);
    remap(m_seriesIcon);
    remap(m_cardTemplate);
    remap(m_cardPanel);
    remap(m_backButton);
}

void UIGameCCStoreAssetScreen::OnWillTransitionIn() {
    QuarnScreenBaseOf<UICCStoreAssetScreenData>::OnWillTransitionIn();
    // While the screen is open: a purchase's reply stores the card record and routes this.
    SubscribeToEvent(EventRouter::Handler0([this] { Refresh(); }), QZEventCode::CardsChanged);
    // The event covers later changes only, so the first fill has to be done directly.
    Refresh();
}

// Rebuilds everything the screen shows from the current state: icon, name, card list and tiles.
// Old tiles are thrown away instead of updated, so nothing set on a tile by hand survives the next
// CardsChanged event.
void UIGameCCStoreAssetScreen::Refresh() {
    ++m_refreshes;
    // Opened without data, the screen shows series 1.
    const int32_t series = HasData() ? Data()->Series : 1;
    // The series' icon: its preview image (a sprite of that name in the game's resources), shown
    // for a listed series only; a series without one shows the icon's plain box.
    const auto* list = dynamic_cast<const SeriesList*>(Game::SeriesList());
    const Series* shownSeries = list != nullptr ? list->GetSeries(series - 1) : nullptr;
    // Cleared first, so that the name is non-empty only when this refresh really found a sprite.
    m_seriesIconSprite.clear();
    if (m_seriesIcon != nullptr) {
        // With no series list, or no entry for this number, the icon is hidden altogether.
        m_seriesIcon->GetGameObject().SetActive(shownSeries != nullptr);
        const std::shared_ptr<SpriteAsset> icon = shownSeries != nullptr && !shownSeries->m_seriesPreviewImage.empty()
                                                      ? GetEngine().GetResources().Load<SpriteAsset>(shownSeries->m_seriesPreviewImage)
                                                      : nullptr;
        m_seriesIcon->SetSprite(icon != nullptr ? icon->GetSprite() : nullptr);
        if (icon != nullptr && icon->GetSprite() != nullptr) m_seriesIconSprite = shownSeries->m_seriesPreviewImage;
    }
    if (m_seriesName != nullptr) m_seriesName->SetCustomKey(CCStoreSeriesNameKey(series));
    m_shown = CCStoreAssetCards(CCStoreUserSeason(), series);
    // The name, icon and m_shown are already up to date at this point; only the tiles need the
    // panel and the template.
    if (m_cardPanel == nullptr || m_cardTemplate == nullptr) return;
    kiln::Transform& panel = m_cardPanel->GetTransform();
    // Counts down so that removing a child can't shift the ones still to be visited. The decrement
    // happens inside the test, which suits the unsigned index: three children give 2, 1, 0, and an
    // empty panel skips the loop.
    for (std::size_t i = panel.GetChildCount(); i-- > 0;) {
        kiln::GameObject& child = panel.GetChild(i).GetGameObject();
        // Hidden before it is destroyed, so an old tile does not show among the new ones even if
        // its removal comes later.
        child.SetActive(false);
        child.GetEngine().Destroy(&child);
    }
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        kiln::GameObject& made = m_cardPanel->GetEngine().Instantiate(*m_cardTemplate, m_cardPanel);
        made.SetName("Card" + std::to_string(i));
        // The template is kept inactive, so the copy has to be switched on.
        made.SetActive(true);
        // Five tiles a row, in the panel's own units.
        if (auto* rect = made.GetComponent<kiln::RectTransform>()) {
            // Tile 7 gets column 2 and row 1, which puts it at 0.406 to 0.586 across and 0.51 to
            // 0.74 up. Rows go downwards: row 3 ends at 0.01, so 20 tiles fit within the panel's
            // height and tile 20 starts a row below its lower edge.
            const float col = static_cast<float>(i % 5), row = static_cast<float>(i / 5);
            rect->SetLayout({0.01f + 0.198f * col, 0.76f - 0.25f * row}, {0.19f + 0.198f * col, 0.99f - 0.25f * row}, {0, 0}, {0, 0},
                            {0.5f, 0.5f});
        }
        auto* item = made.GetComponent<UICCStoreItemCard>();
        if (item == nullptr) continue;
        // The tile's buy button hands the press to the tile, and the screen answers it with the
        // card popup in the CC store mode, whose purchase button buys the card.
        if (kiln::GameObject* buy = item->m_buyButton.Get()) {
            if (auto* button = buy->GetComponent<kiln::Button>()) button->onClick.AddListener([item] { item->ClickPurchase(); });
        }
        // The tile's own event, which ends with the tile: no handle to keep.
        static_cast<void>(item->OnClickPurchase.Subscribe([](const std::shared_ptr<Card>& card, UICCStoreItem*) { OpenCCStoreCardPopup(card); }));
        item->m_cards = CCStoreCards();
        // Reads m_cards, so the line above must come first. A tile is locked when the player does
        // not own the card, and also when there is no manager to ask; the null test stands first
        // to keep the call from going through a null pointer.
        item->m_locked = item->m_cards == nullptr || !item->m_cards->DoesOwnCard(m_shown[i]->GUID);
        item->SetItem(m_shown[i], m_shown[i]->CCStorePrice);
        // The tile's name label (its one plain label).
        if (auto* name = made.GetComponentInChildren<QuarnText>()) name->SetText(m_shown[i]->Name);
    }
}

void UIGameCCStoreAssetScreen::Update() {
    if (m_content == nullptr || m_parallax == nullptr) return;
    const kiln::Vector3 p = m_content->GetTransform().GetLocalPosition();
    // The parallax box follows the content at half its offset: content at y 120 puts it at y 60.
    // It looks slower than the cards and so further away.
    m_parallax->GetTransform().SetLocalPosition({p.x * 0.5f, p.y * 0.5f, p.z * 0.5f});
}

// --- the overlays -------------------------------------------------------------------------------

bool OpenedScreenKeepsOverlay(const EventParameter& opened, OverlayNames overlay) {
    // The pointer form of any_cast returns null for a parameter of another type, where the
    // reference form would throw.
    const auto* screen = std::any_cast<QuarnScreenBase*>(&opened);
    // An event that names no screen is no reason to close, so the overlay stays.
    if (screen == nullptr || *screen == nullptr) return true;
    // A screen that does not set overlays keeps none, whatever its list holds.
    if (!(*screen)->m_setOverlays) return false;
    for (OverlayNamesClass& listed : (*screen)->m_overlays) {
        if (listed.Value() == overlay) return true;
    }
    return false;
}

namespace {

// The overlay closes itself once a screen that does not list it opens.
void CloseWhenLeft(QuarnScreenBase& overlay, OverlayNames name) {
    // The name is captured by value, but the overlay by reference, so the handler must not run
    // after the overlay is gone. Going from the hub to the asset screen closes nothing, since both
    // list the two store overlays; a screen that sets overlays without listing this one closes it.
    overlay.SubscribeToEvent(EventRouter::Handler2([&overlay, name](EventValue, const EventParameter& opened) {
                                 if (overlay.IsOpen() && !OpenedScreenKeepsOverlay(opened, name)) overlay.Close();
                             }),
                             QuarnUIEventCode::ScreenOpened);
}

}  // namespace

void UIGameCCPointsOverlay::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_pointsLabel);
}

void UIGameCCPointsOverlay::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    CloseWhenLeft(*this, OverlayNames::CCPointsOverlay);
    // Shows the present balance at once; the subscription below only reports later changes.
    SetScore();
    SubscribeToEvent(EventRouter::Handler0([this] { SetScore(); }), QZEventCode::CurrencyChanged);
}

void UIGameCCStoreMainOverlay::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // This overlay has no values to refresh, so the closing rule is all it adds on entry.
    CloseWhenLeft(*this, OverlayNames::CCStoreMainOverlay);
}

void UIGameCCPointsOverlay::SetScore() {
    if (m_pointsLabel != nullptr) m_pointsLabel->SetText(std::to_string(CCStorePoints()));
}

// --- the templates ------------------------------------------------------------------------------

namespace {

constexpr kiln::Color kCCStoreHubBackdrop{0.08f, 0.16f, 0.12f, 1.0f};
constexpr kiln::Color kCCStoreAssetBackdrop{0.10f, 0.12f, 0.20f, 1.0f};
constexpr kiln::Color kCCStoreButton{0.30f, 0.55f, 0.40f, 1.0f};
constexpr kiln::Color kCCStoreTile{0.25f, 0.30f, 0.45f, 1.0f};
// The alpha below 1 lets the screen underneath show through the bars.
constexpr kiln::Color kCCStoreOverlayBar{0.05f, 0.05f, 0.05f, 0.85f};

// The common base of the four templates here. It puts the animation parts on the root and returns
// the canvas, which is where the builders place their visible parts. The two screens use sorting
// order 0 and the overlays 39 and 40, which keeps the overlays in front.
kiln::GameObject& CCStoreRoot(kiln::GameObject& root, int sorting, std::optional<kiln::Color> backdrop) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = root.GetEngine().CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvas).Stretch();
    canvas.AddComponent<kiln::Canvas>().SetSortingOrder(sorting);
    canvas.AddComponent<kiln::GraphicRaycaster>();
    // The overlays pass no backdrop, because a full panel on their canvas would cover the screen
    // beneath them.
    if (backdrop) template_boxes::Panel(canvas, "Backdrop", {0.0f, 0.0f, 1.0f, 1.0f}, *backdrop);
    return canvas;
}

void CCStoreScreenOverlays(QuarnScreenBase& screen) {
    // The flag and the list belong together: OpenedScreenKeepsOverlay ignores the list when the
    // flag is off, and the overlays would then close as the screen opens.
    screen.m_setOverlays = true;
    screen.m_overlays = {OverlayNamesClass(OverlayNames::CCStoreMainOverlay), OverlayNamesClass(OverlayNames::CCPointsOverlay)};
}

void BuildCCStoreHub(kiln::GameObject& root) {
    kiln::GameObject& canvas = CCStoreRoot(root, 0, kCCStoreHubBackdrop);
    auto& hub = root.AddComponent<UIGameCCStoreHubScreen>();
    hub.SetAnimationType(ScreenAnimationNames::None);
    hub.SetScreenName(ScreenNames::CCStoreHubScreen);
    CCStoreScreenOverlays(hub);
    hub.m_titleLabel = &template_boxes::WhiteLabel(canvas, "Title", {0.1f, 0.80f, 0.8f, 0.08f});
    hub.m_titleLabel->SetCustomKey(kCCStoreHubTitleKey);
    for (int32_t i = 0; i < UIGameCCStoreHubScreen::k_seriesButtons; ++i) {
        // Four buttons a row. Index 5 falls in column 1, row 1, so its box starts at 0.28 across
        // and 0.40 up, and it is labelled 6.
        const float col = static_cast<float>(i % 4), row = static_cast<float>(i / 4);
        kiln::Button& button = template_boxes::ButtonPanel(canvas, "SeriesButton" + std::to_string(i + 1),
                                                           {0.04f + 0.24f * col, 0.56f - 0.16f * row, 0.2f, 0.13f}, kCCStoreButton);
        template_boxes::LiteralWhiteLabel(button.GetGameObject(), "Number", {0.0f, 0.0f, 1.0f, 1.0f}).SetText(std::to_string(i + 1));
        // The order of these entries decides which series a button opens, since Awake counts
        // positions in the vector. It must match the number drawn on the button.
        hub.m_seriesButtons.push_back(&button);
    }
    hub.m_backButton = &template_boxes::ButtonPanel(canvas, "BackButton", {0.02f, 0.90f, 0.15f, 0.07f}, kCCStoreButton);
}

void BuildCCStoreAsset(kiln::GameObject& root) {
    kiln::GameObject& canvas = CCStoreRoot(root, 0, kCCStoreAssetBackdrop);
    auto& screen = root.AddComponent<UIGameCCStoreAssetScreen>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::CCStoreAssetScreen);
    CCStoreScreenOverlays(screen);
    // A separate box behind the content rather than its parent, so that Update can move the two by
    // different amounts.
    screen.m_parallax = &template_boxes::Box(canvas, "Parallax", {0.0f, 0.0f, 1.0f, 1.0f});
    screen.m_seriesIcon = template_boxes::Panel(canvas, "SeriesIcon", {0.04f, 0.80f, 0.12f, 0.08f}, kCCStoreButton).GetComponent<QuarnImage>();
    screen.m_seriesName = &template_boxes::WhiteLabel(canvas, "SeriesName", {0.2f, 0.80f, 0.7f, 0.08f});
    screen.m_content = &template_boxes::Box(canvas, "Content", {0.02f, 0.05f, 0.96f, 0.72f});
    // The panel is a child of the content box, so the tiles made in it move along with the
    // content.
    screen.m_cardPanel = &template_boxes::Box(*screen.m_content, "CardPanel", {0.0f, 0.0f, 1.0f, 1.0f});
    // The card tile: the store's CC item card with its price, amount, buy buttons and the name.
    kiln::GameObject& tile = template_boxes::Panel(canvas, "CardTemplate", {0.0f, 0.0f, 0.19f, 0.23f}, kCCStoreTile);
    auto& item = tile.AddComponent<UICCStoreItemCard>();
    template_boxes::LiteralWhiteLabel(tile, "CardName", {0.0f, 0.6f, 1.0f, 0.35f});
    // Makes one of the tile's text boxes. The texts are values filled in at run time, not keys, so
    // localisation is turned off for them.
    const auto pro = [&tile](const char* name, kiln::Rect anchors) {
        kiln::GameObject& box = template_boxes::Box(tile, name, anchors);
        QuarnTextPro& text = box.AddComponent<QuarnTextPro>();
        text.SetNoLocalisationNeeded(true);
        return &text;
    };
    // The buy button first, so that the price and the currency show over it.
    item.m_buyButton = &template_boxes::ButtonPanel(tile, "BuyButton", {0.0f, 0.0f, 1.0f, 0.28f}, kCCStoreButton).GetGameObject();
    item.m_price = pro("Price", {0.3f, 0.05f, 0.7f, 0.2f});
    item.m_amountText = pro("Amount", {0.0f, 0.3f, 1.0f, 0.2f});
    item.m_currencyType = &template_boxes::Box(tile, "Currency", {0.05f, 0.05f, 0.2f, 0.2f}).AddComponent<QuarnImage>();
    item.m_buyTen = &template_boxes::Box(tile, "BuyTen", {0.75f, 0.3f, 0.25f, 0.2f});
    // Covers the whole tile, so it starts hidden; otherwise it would lie over every copy from the
    // start.
    item.m_soldOut = &template_boxes::Box(tile, "SoldOut", {0.0f, 0.0f, 1.0f, 1.0f});
    item.m_soldOut->SetActive(false);
    // The template itself is never meant to be seen. Refresh copies it and activates the copies.
    tile.SetActive(false);
    // The tile's parent is the canvas, not the card panel. Refresh destroys all children of the
    // panel, and a template placed there would be lost at the first refresh.
    screen.m_cardTemplate = &tile;
    screen.m_backButton = &template_boxes::ButtonPanel(canvas, "BackButton", {0.02f, 0.90f, 0.15f, 0.07f}, kCCStoreButton);
}

void BuildCCPointsOverlay(kiln::GameObject& root) {
    // One step above the main overlay's 39, because the points bar lies within the area of its
    // header bar and has to be drawn over it.
    kiln::GameObject& canvas = CCStoreRoot(root, 40, std::nullopt);
    auto& overlay = root.AddComponent<UIGameCCPointsOverlay>();
    overlay.SetAnimationType(ScreenAnimationNames::None);
    overlay.SetIsOverlay(true);
    kiln::GameObject& bar = template_boxes::Panel(canvas, "PointsBar", {0.70f, 0.90f, 0.28f, 0.07f}, kCCStoreOverlayBar);
    // A literal label, as SetScore writes the plain number into it.
    overlay.m_pointsLabel = &template_boxes::LiteralWhiteLabel(bar, "Points", {0.0f, 0.0f, 1.0f, 1.0f});
}

void BuildCCStoreMainOverlay(kiln::GameObject& root) {
    kiln::GameObject& canvas = CCStoreRoot(root, 39, std::nullopt);
    auto& overlay = root.AddComponent<UIGameCCStoreMainOverlay>();
    overlay.SetAnimationType(ScreenAnimationNames::None);
    overlay.SetIsOverlay(true);
    template_boxes::Panel(canvas, "HeaderBar", {0.0f, 0.88f, 1.0f, 0.12f}, kCCStoreOverlayBar);
}

}  // namespace

// Ties each builder to the name under which its screen or overlay is asked for. The overlay names
// are the same ones that CCStoreScreenOverlays lists and CloseWhenLeft compares, so a change to
// one has to be made in all three places.
void UseCCStoreScreens() {
    ScreenTemplates::UseScreen(ScreenNames::CCStoreHubScreen, BuildCCStoreHub);
    ScreenTemplates::UseScreen(ScreenNames::CCStoreAssetScreen, BuildCCStoreAsset);
    ScreenTemplates::UseOverlay(OverlayNames::CCPointsOverlay, BuildCCPointsOverlay);
    ScreenTemplates::UseOverlay(OverlayNames::CCStoreMainOverlay, BuildCCStoreMainOverlay);
}

}  // namespace pitlune
