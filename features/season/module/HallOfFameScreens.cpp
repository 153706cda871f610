// The hall of fame popup over the game's card manager and a hall of fame model, its lists and
// item views, and its template.

#include "features/season/module/HallOfFameScreens.h"

#include "analytics/GameAnalyticsCollector.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "backend/sync/SessionState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/collection/cards/Card.h"
#include "features/collection/cards/CardManager.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/race_weekends/GrandPrixPalette.h"
#include "features/race_weekends/MedalManager.h"
#include "features/season/SeasonScoreCalculator.h"
#include "foundation/logging/QZLogUtil.h"
#include "platform/data/FeatureFlagsManager.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pitlune {

namespace {

// Fills and drives the hall of fame popup, and builds its object tree in code. The popup takes a
// shared model from its data, asks it for a season's inventory, and redraws the open tab when the
// model calls back. RefreshTabContent joins that inventory with the card manager's catalogue
// through the model's static functions and hands the items to a list, which reuses pooled views
// and then sizes its scroll content. The callbacks live from OnDataReceived to
// OnWillTransitionOut, and UseHallOfFamePopup has to register the builder before the popup is
// opened by name.
CardManager* HallOfFameCards() { return dynamic_cast<CardManager*>(Game::CardManager()); }

// Named apart from the table because it is used three ways: as entry 1 below, as the fallback for
// a rarity outside the table, and as the background of a card that cannot be found.
constexpr kiln::Color kHallOfFameCommonRarity{0.45f, 0.45f, 0.45f, 1.0f};
// Indexed by the numeric value of Rarity, so the entries must stay in the enum's order, and a new
// rarity needs its colour at the matching place.
constexpr kiln::Color kHallOfFameRarities[] = {
    {0.35f, 0.35f, 0.35f, 1.0f}, kHallOfFameCommonRarity, {0.20f, 0.40f, 0.75f, 1.0f}, {0.55f, 0.25f, 0.70f, 1.0f}, {0.85f, 0.60f, 0.10f, 1.0f}};
constexpr kiln::Color kHallOfFameGolden{1.0f, 0.80f, 0.20f, 1.0f};

kiln::Color HallOfFameRarityColour(Rarity rarity) {
    // The unsigned cast lets one comparison cover both ends. With five colours, 4 is the last
    // valid index, 5 falls back to the common colour, and -1 turns into a huge number and falls
    // back too.
    const auto index = static_cast<std::size_t>(rarity);
    return index < std::size(kHallOfFameRarities) ? kHallOfFameRarities[index] : kHallOfFameCommonRarity;
}

// Flattens a card into the plain record the model's functions take. Sort priority and power come
// in as arguments because the two callers differ: drivers pass their own priority, components pass
// 0. The record level and amount are looked up by GUID in the card manager, not read from the
// card.
HallOfFameCatalogueCard HallOfFameCatalogueOf(const Card& card, const CardManager& cards, int32_t sortPriority, int32_t power) {
    HallOfFameCatalogueCard entry;
    entry.CardId = card.GUID;
    entry.Series = card.Series;
    entry.Rarity = static_cast<int32_t>(card.CardRarity);
    entry.PowerLevelUnbuffed = static_cast<float>(power);
    entry.SortPriority = sortPriority;
    entry.RecordLevel = cards.GetCardRecordLevel(card.GUID);
    entry.RecordAmount = cards.GetCardRecordAmount(card.GUID);
    return entry;
}

std::vector<HallOfFameCatalogueCard> HallOfFameDrivers(const std::vector<std::shared_ptr<DriverCard>>& drivers, const CardManager& cards) {
    std::vector<HallOfFameCatalogueCard> out;
    for (const auto& d : drivers) {
        // Null entries are dropped here, so the result can be shorter than the input and the two
        // must not be matched by index.
        if (d != nullptr) out.push_back(HallOfFameCatalogueOf(*d, cards, d->SortPriority(), d->PowerLevelUnbuffed()));
    }
    return out;
}

// The range constructor converts each element into the variant the lists take, so one helper
// serves both card and medal vectors. The order is kept, and an empty vector gives an empty list.
template <class T>
std::vector<HallOfFameItem> HallOfFameItems(const std::vector<T>& items) {
    return std::vector<HallOfFameItem>(items.begin(), items.end());
}

void HallOfFameShow(kiln::GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}

}  // namespace

// --- the item views -----------------------------------------------------------------------------

void UIGameHallOfFameComponentView::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_avatarImageView);
    remap(m_avatarBackgroundImageView);
    remap(m_nameLabel);
    remap(m_levelLabel);
    remap(m_lockOverlay);
    remap(m_legendaryTag);
}

// Draws a card item, for drivers and car parts alike. The name, rarity and kind come from the card
// manager, while the locked or unlocked state comes from the item itself.
void UIGameHallOfFameComponentView::Refresh(const HallOfFameItem& item) {
    const auto* card = std::get_if<HallOfFameCard>(&item);
    // An item that holds a medal leaves the view as it was.
    if (card == nullptr) return;
    const CardManager* cards = HallOfFameCards();
    std::shared_ptr<Card> found;
    // The id and level are looked up together, and a null manager, a failed lookup and an empty
    // result all lead to the fallback at the end.
    if (cards != nullptr && cards->TryGetCard(found, card->CardId(), card->Level, true) && found != nullptr) {
        const bool driver = found->CardType == Card::Type::Driver;
        // The avatar stands in for the driver's or the part's picture; the background is its rarity.
        if (m_avatarImageView != nullptr) m_avatarImageView->SetColor(driver ? kiln::Color{0.9f, 0.9f, 0.9f, 1.0f} : kiln::Color{0.7f, 0.7f, 0.8f, 1.0f});
        if (m_avatarBackgroundImageView != nullptr) m_avatarBackgroundImageView->SetColor(HallOfFameRarityColour(found->CardRarity));
        if (m_nameLabel != nullptr) m_nameLabel->SetText(found->Name);
        // Views are reused for other items on later refreshes, so both handled states set the lock
        // overlay, the level label and the legendary tag. A state that left one out would show
        // what the previous item had there.
        switch (card->ItemState) {
            case ItemState::Unlocked: {
                HallOfFameShow(m_lockOverlay, false);
                // The tag and the level label occupy the same rectangle in the template, so one of
                // them is shown at a time. A legendary driver gets the tag; a legendary car part
                // still shows its level.
                const bool legendaryDriver = driver && found->CardRarity == Rarity::Legendary;
                HallOfFameShow(m_legendaryTag, legendaryDriver);
                if (m_levelLabel != nullptr) {
                    m_levelLabel->GetGameObject().SetActive(!legendaryDriver);
                    // The label carries a localisation key, so it is given the level as a
                    // parameter, not finished text.
                    if (!legendaryDriver) m_levelLabel->SetLocalisationParams(std::to_string(found->Level));
                }
                break;
            }
            case ItemState::Locked:
                HallOfFameShow(m_lockOverlay, true);
                if (m_levelLabel != nullptr) m_levelLabel->GetGameObject().SetActive(false);
                HallOfFameShow(m_legendaryTag, false);
                break;
            default:
                QZLogUtil::LogError(k_logSectionName, "Unsupported state: " + std::to_string(static_cast<int32_t>(card->ItemState)));
        }
        return;
    }
    if (m_avatarBackgroundImageView != nullptr) m_avatarBackgroundImageView->SetColor(kHallOfFameCommonRarity);
    // The first eight characters of the id stand in for the name, so the tile can still be told
    // apart. A shorter id is shown whole, since substr stops at the end of the string.
    if (m_nameLabel != nullptr) m_nameLabel->SetText(card->CardId().substr(0, 8));
    if (m_levelLabel != nullptr) m_levelLabel->SetLocalisationParams(std::to_string(card->Level));
    QZLogUtil::LogError(k_logSectionName,
                        "Unable to find card with id '" + card->CardId() + "' and level '" + std::to_string(card->Level) + "'");
}

void UIGameHallOfFameMedalItemView::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_medalImageView);
    remap(m_medalFlagImageView);
    remap(m_medalTierLabel);
    remap(m_medalName);
    remap(m_lockOverlay);
}

// Draws a medal item and ignores a card. Tier and difficulty are turned into localisation keys and
// translated here, because both labels take plain text. The overlay is switched on for Locked and
// off for any other state, so a reused view does not keep an old lock.
void UIGameHallOfFameMedalItemView::Refresh(const HallOfFameItem& item) {
    const auto* medal = std::get_if<HallOfFameMedal>(&item);
    if (medal == nullptr) return;
    if (m_medalTierLabel != nullptr) m_medalTierLabel->SetText(Game::Localise(MedalManager::GetMedalTierNameKey(medal->MedalTier)));
    if (m_medalName != nullptr) m_medalName->SetText(Game::Localise(GrandPrixPalette::GetDifficultyNameKey(medal->Difficulty)));
    HallOfFameShow(m_lockOverlay, medal->ItemState == ItemState::Locked);
}

// --- the item list ------------------------------------------------------------------------------

void UIGameHallOfFameItemList::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_viewportRectTransform);
    remap(m_scrollContentRectTransform);
    remap(m_headerRectTransform);
    remap(m_contentRectTransform);
    remap(m_header);
    remap(m_numOfItemsLabel);
    remap(m_maxNumOfItemsLabel);
    remap(m_itemTemplate);
    remap(m_emptyListOverlay);
    // The pooled views are remapped too, so a copied list that already holds views refers to its
    // own. The loop variable must be a reference, or the remapped pointers would be lost.
    for (UIGameHallOfFameItemView*& view : m_views) remap(view);
}

// Shows the items in order, with view i drawing item i. Views are made on demand and kept, so
// going from 12 items to 5 hides seven views, and going back shows them again without new objects.
void UIGameHallOfFameItemList::Refresh(int32_t season, const std::vector<HallOfFameItem>& items) {
    const std::string year = SeasonScoreCalculator::FullYearFromSeason(season);
    if (m_header != nullptr) m_header->SetLocalisationParams(year);
    // RecalculateRectanglesHeight reads this count for its rows, so it has to be set before that
    // call at the end.
    m_numOfInitialItems = static_cast<int32_t>(items.size());
    // Both kinds of item have an ItemState member, which lets one generic visitor count them. With
    // 12 items of which 4 are unlocked, the two labels read "4" and "/12".
    const auto unlocked = std::count_if(items.begin(), items.end(), [](const HallOfFameItem& item) {
        return std::visit([](const auto& i) { return i.ItemState == ItemState::Unlocked; }, item);
    });
    if (m_numOfItemsLabel != nullptr) m_numOfItemsLabel->SetText(std::to_string(unlocked));
    if (m_maxNumOfItemsLabel != nullptr) m_maxNumOfItemsLabel->SetText("/" + std::to_string(items.size()));
    // The column count divides below, so a list set to zero or fewer columns is treated as having
    // one.
    const int32_t columns = std::max(1, m_numOfColumns);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i >= m_views.size()) {
            // Without a template or a parent no further view can be made, so the loop ends; the
            // counts, the overlay and the height are still updated after it.
            if (m_itemTemplate == nullptr || m_contentRectTransform == nullptr) break;
            kiln::GameObject& made = GetGameObject().GetEngine().Instantiate(*m_itemTemplate, m_contentRectTransform);
            made.SetName("Item" + std::to_string(i));
            // The result is stored even when the component is missing. That keeps the index in
            // m_views equal to the item index, and the null entry is skipped below.
            m_views.push_back(made.GetComponent<UIGameHallOfFameItemView>());
        }
        UIGameHallOfFameItemView* view = m_views[i];
        if (view == nullptr) continue;
        // The grid's cell, in the content's own units: columns across, rows of the list's cell height.
        if (auto* rect = view->GetGameObject().GetComponent<kiln::RectTransform>()) {
            // The remainder gives the column and the integer quotient the row: with three columns,
            // item 7 lands in column 1 of row 2, both counted from zero.
            const auto col = static_cast<float>(static_cast<int32_t>(i) % columns);
            const auto row = static_cast<float>(static_cast<int32_t>(i) / columns);
            const float width = 1.0f / static_cast<float>(columns);
            // Both anchors lie on the content's top edge, so x is a share of the width and y is a
            // distance downwards. Item 7 of three columns, with cell height 90 and spacing 8,
            // spans one third to two thirds across, with its top at -196 and its bottom at -286.
            // The 4 units at each side leave a gap between neighbours.
            rect->SetLayout({width * col, 1.0f}, {width * (col + 1.0f), 1.0f}, {4.0f, -(row * (m_cellHeight + m_spacingY) + m_cellHeight)},
                            {-4.0f, -(row * (m_cellHeight + m_spacingY))}, {0.5f, 0.5f});
        }
        view->Refresh(items[i]);
        // Switched on after it has been filled, because a copy of the inactive template starts
        // hidden and a pooled view may still hold an earlier item.
        view->GetGameObject().SetActive(true);
    }
    // Surplus views from a longer earlier list are hidden, not destroyed, and wait for the next
    // refresh that needs them.
    for (std::size_t i = items.size(); i < m_views.size(); ++i) {
        if (m_views[i] != nullptr) m_views[i]->GetGameObject().SetActive(false);
    }
    if (m_emptyListOverlay != nullptr) {
        m_emptyListOverlay->GetGameObject().SetActive(items.empty());
        m_emptyListOverlay->SetLocalisationParams(year);
    }
    RecalculateRectanglesHeight();
}

// Puts the shared scroll content back to the height it had when this list first measured it. A
// negative m_scrollStartHeight means not measured yet, so the first call has to come before a list
// has grown the content.
void UIGameHallOfFameItemList::ResetScrollContentHeight() {
    auto* scroll = m_scrollContentRectTransform != nullptr ? m_scrollContentRectTransform->GetComponent<kiln::RectTransform>() : nullptr;
    if (scroll == nullptr) return;
    if (m_scrollStartHeight < 0.0f) m_scrollStartHeight = scroll->GetSizeDelta().y;
    scroll->SetSizeDelta({scroll->GetSizeDelta().x, m_scrollStartHeight});
}

void UIGameHallOfFameItemList::RecalculateRectanglesHeight() {
    const int32_t columns = std::max(1, m_numOfColumns);
    // Rounds up so that a partly filled row counts. Seven items in three columns give (7 + 2) / 3
    // = 3 rows, which makes 90 * 3 + 8 * 2 = 286 units with the template's cell height and
    // spacing.
    const int32_t rows = (m_numOfInitialItems + columns - 1) / columns;
    m_contentHeight = m_cellHeight * static_cast<float>(rows) + m_spacingY * static_cast<float>(rows - 1);
    // With no rows the formula above would give minus one spacing, -8 in the template's numbers,
    // so an empty list is set to zero.
    if (rows == 0) m_contentHeight = 0.0f;
    if (auto* content = m_contentRectTransform != nullptr ? m_contentRectTransform->GetComponent<kiln::RectTransform>() : nullptr) {
        content->SetSizeDelta({content->GetSizeDelta().x, m_contentHeight});
    }
    auto* scroll = m_scrollContentRectTransform != nullptr ? m_scrollContentRectTransform->GetComponent<kiln::RectTransform>() : nullptr;
    if (scroll == nullptr) return;
    // A list alone in its scroll content starts again from that content's first height on each
    // refresh, so refreshing a list does not grow the scroll content each time; stacked lists
    // add up from the height the popup reset it to.
    if (!m_additiveScrollRectTransformation) ResetScrollContentHeight();
    // Has to be read after the reset above, since a lone list counts from the restored height,
    // while a stacked list counts from what the lists before it have left.
    float base = scroll->GetSizeDelta().y;
    if (m_additiveScrollRectTransformation) {
        base += m_additionalSpacing;
    } else {
        const auto* viewport = m_viewportRectTransform != nullptr ? m_viewportRectTransform->GetComponent<kiln::RectTransform>() : nullptr;
        // The scroll content is stretched over its viewport, so its size delta is the part that
        // sticks out beyond it. With a start of 0, a viewport of 400, a header of 40, a layout
        // spacing of 10 and seven rows of 678 units, the delta becomes 328.
        base -= viewport != nullptr ? viewport->GetRect().height : 0.0f;
    }
    const auto* header = m_headerRectTransform != nullptr ? m_headerRectTransform->GetComponent<kiln::RectTransform>() : nullptr;
    const float headerHeight = header != nullptr ? header->GetRect().height : 0.0f;
    scroll->SetSizeDelta({scroll->GetSizeDelta().x, base + m_layoutSpacing + m_contentHeight + headerHeight});
}

// --- the popup ----------------------------------------------------------------------------------

void UIGameHallOfFamePopup::Awake() {
    // The position in this array is cast to ComponentCard::CarpartType in RefreshTabContent, so
    // the order must follow that enum's values. The array copies the pointers as they stand now
    // and RemapReferences does not visit it, so the list fields must have their final values
    // before Awake runs.
    m_componentsLists = {m_gearboxesList, m_brakesList, m_enginesList, m_suspensionsList, m_frontWingsList, m_rearWingsList};
    const std::pair<kiln::Button*, void (UIGameHallOfFamePopup::*)()> bindings[] = {
        {m_driversTabButton, &UIGameHallOfFamePopup::OnDriversTab},   {m_componentsTabButton, &UIGameHallOfFamePopup::OnComponentsTab},
        {m_medalsTabButton, &UIGameHallOfFamePopup::OnMedalsTab},     {m_previousSeasonButton, &UIGameHallOfFamePopup::OnPreviousSeason},
        {m_nextSeasonButton, &UIGameHallOfFamePopup::OnNextSeason}};
    for (const auto& [button, call] : bindings) {
        if (button != nullptr) button->onClick.AddListener([this, call] { (this->*call)(); });
    }
    if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([this] { Close(); });
    QuarnPopupBase<HallOfFamePopupData>::Awake();
}

void UIGameHallOfFamePopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase<HallOfFamePopupData>::RemapReferences(remap);
    remap(m_playerProfilePicture);
    remap(m_playerNameLabel);
    remap(m_clubNameLabel);
    remap(m_clubBadgeWidget);
    remap(m_driversTabButtonAnimator);
    remap(m_componentsTabButtonAnimator);
    remap(m_medalsTabButtonAnimator);
    remap(m_driversTabButton);
    remap(m_componentsTabButton);
    remap(m_medalsTabButton);
    remap(m_driversTab);
    remap(m_driversList);
    remap(m_componentsTab);
    remap(m_gearboxesList);
    remap(m_brakesList);
    remap(m_enginesList);
    remap(m_suspensionsList);
    remap(m_frontWingsList);
    remap(m_rearWingsList);
    remap(m_medalsTab);
    remap(m_medalsList);
    remap(m_seasonYearLabel);
    remap(m_previousSeasonButton);
    remap(m_nextSeasonButton);
    remap(m_closeButton);
}

// Connects the popup to the model that came with the data. The data must not be null, while its
// Model may be, and then the popup shows empty data without callbacks.
void UIGameHallOfFamePopup::OnDataReceived(const std::shared_ptr<HallOfFamePopupData>& data) {
    QuarnPopupBase<HallOfFamePopupData>::OnDataReceived(data);
    if (data->Model != nullptr) {
        // Both callbacks hold a raw pointer to this popup while the model is shared and can
        // outlive it, which is why OnWillTransitionOut clears them.
        data->Model->InventoryChangedCallback = [this](const SeasonInventoryData& inventory) { OnInventoryChanged(inventory); };
        data->Model->SeasonChangedCallback = [this](bool hasPrevious, bool hasNext) { OnSeasonChanged(hasPrevious, hasNext); };
    }
    const IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
    // The club row needs the feature flag, club data in the profile and a club name that is not
    // empty. The label's text is set separately in RefreshPlayerInfo; here it is just shown or
    // hidden.
    const bool clubs = flags != nullptr && flags->IsFeatureEnabled(FeatureFlagKey::ClubsEnabled) &&
                       data->m_playerProfileData.m_clubData.has_value() && !data->m_playerProfileData.m_clubData->m_clubName.empty();
    if (m_clubNameLabel != nullptr) m_clubNameLabel->GetGameObject().SetActive(clubs);
    HallOfFameShow(m_clubBadgeWidget, clubs);
}

void UIGameHallOfFamePopup::OnWillTransitionIn() {
    QuarnPopupBase<HallOfFamePopupData>::OnWillTransitionIn();
    if (!HasData()) return;
    // Must be set before OpenTab, whose refresh uses the flag up. That first drawing is then not
    // reported as a view, and the refresh after the fetched inventory arrives is the first to be
    // reported.
    m_isFirstRefresh = true;
    RefreshPlayerInfo(Data()->m_playerProfileData);
    OpenTab(Tab::Drivers);
    // Comes last, so the tab is already drawn from what the model holds, and an answer that
    // arrives during this very call finds the popup ready.
    if (Data()->Model != nullptr) Data()->Model->FetchInventory(Data()->Model->CurrentSeason());
}

void UIGameHallOfFamePopup::OnWillTransitionOut() {
    QuarnPopupBase<HallOfFamePopupData>::OnWillTransitionOut();
    if (HasData() && Data()->Model != nullptr) {
        Data()->Model->InventoryChangedCallback = nullptr;
        Data()->Model->SeasonChangedCallback = nullptr;
    }
}

void UIGameHallOfFamePopup::RefreshPlayerInfo(const PlayerProfileData& profile) {
    if (m_playerNameLabel != nullptr) {
        std::shared_ptr<PitPassDTO> pitPass;
        // The name turns golden when the profile's pass id equals the id of the current pit pass
        // event. A profile with an empty id keeps the white name, and so does anyone while there
        // is no current pass or event.
        const bool golden = Game::TryGetCurrentPitPass(pitPass) && pitPass != nullptr && pitPass->pitPassEvent != nullptr &&
                            !profile.m_pitPassProId.empty() && pitPass->pitPassEvent->id.ToString() == profile.m_pitPassProId;
        m_playerNameLabel->SetText(profile.m_displayName);
        m_playerNameLabel->SetColor(golden ? kHallOfFameGolden : kiln::Color::White());
    }
    // The picture stands in for the social network's: shown for a profile with a social id.
    if (m_playerProfilePicture != nullptr) {
        m_playerProfilePicture->SetColor(profile.m_socialId.empty() ? kiln::Color{0.5f, 0.5f, 0.5f, 1.0f} : kiln::Color{0.3f, 0.5f, 0.9f, 1.0f});
    }
    const std::string club = profile.m_clubData.has_value() ? profile.m_clubData->m_clubName : std::string();
    if (m_clubNameLabel != nullptr) m_clubNameLabel->SetText(club);
}

// Shows one tab's content, hides the other two and redraws the one shown. The tab is remembered
// because OnInventoryChanged redraws whichever is current.
void UIGameHallOfFamePopup::OpenTab(Tab tab) {
    m_currentTab = tab;
    const std::tuple<Tab, kiln::GameObject*, QuarnAnimatedUI*, kiln::Button*> tabs[] = {
        {Tab::Drivers, m_driversTab, m_driversTabButtonAnimator, m_driversTabButton},
        {Tab::Components, m_componentsTab, m_componentsTabButtonAnimator, m_componentsTabButton},
        {Tab::Medals, m_medalsTab, m_medalsTabButtonAnimator, m_medalsTabButton}};
    for (const auto& [which, content, animator, button] : tabs) {
        const bool on = which == tab;
        HallOfFameShow(content, on);
        // The open tab's button takes no tap: it would open what is open.
        if (button != nullptr) button->SetInteractable(!on);
        // The animator's bool is written when it differs from the wanted value, so opening the
        // same tab again does not set it a second time.
        if (animator != nullptr && animator->GetBool(std::string_view(k_onParameterKey)) != on) animator->SetBool(std::string_view(k_onParameterKey), on);
    }
    RefreshTabContent(tab);
}

// Rebuilds one tab from the model's current inventory. The other tabs keep their old content until
// they are opened, which is enough because OpenTab comes through here. Without a model, an empty
// inventory and its default season are used.
void UIGameHallOfFamePopup::RefreshTabContent(Tab tab) {
    const std::shared_ptr<HallOfFameModel> model = HasData() ? Data()->Model : nullptr;
    const SeasonInventoryData inventory = model != nullptr ? model->CurrentInventory() : SeasonInventoryData();
    const int32_t season = model != nullptr ? model->CurrentSeason() : inventory.Season;
    // Null when the game has no manager of this type; the drivers list is then refreshed with no
    // items. Medals come from the inventory alone and do not need it.
    const CardManager* cards = HallOfFameCards();
    std::string name;
    switch (tab) {
        case Tab::Drivers:
            if (m_driversList != nullptr) {
                std::vector<HallOfFameCard> drivers;
                if (cards != nullptr) {
                    drivers = HallOfFameModel::DriversDataForSeason(HallOfFameDrivers(cards->GetUniqueLegendaryDrivers(season), *cards),
                                                                    HallOfFameDrivers(cards->GetUniqueDriversExcludingLegendaryAndTestDrivers(season), *cards),
                                                                    inventory);
                }
                m_driversList->Refresh(season, HallOfFameItems(drivers));
            }
            name = "Drivers";
            break;
        case Tab::Components:
            // The six component lists share one scroll content and each adds its height to it.
            // Resetting once through the first list, before the loop, starts the sum afresh;
            // inside the loop it would throw away what the earlier lists had added.
            if (m_componentsLists[0] != nullptr) m_componentsLists[0]->ResetScrollContentHeight();
            for (std::size_t type = 0; type < m_componentsLists.size(); ++type) {
                if (m_componentsLists[type] == nullptr) continue;
                std::vector<HallOfFameCatalogueCard> catalogue;
                if (cards != nullptr) {
                    // The loop index doubles as the part type, which relies on the order set in
                    // Awake.
                    for (const auto& part : cards->GetUniqueComponentsBySeason(season, static_cast<ComponentCard::CarpartType>(type))) {
                        if (part != nullptr) catalogue.push_back(HallOfFameCatalogueOf(*part, *cards, 0, part->PowerLevelUnbuffed()));
                    }
                }
                m_componentsLists[type]->Refresh(season, HallOfFameItems(HallOfFameModel::ComponentsDataForSeason(catalogue, inventory)));
            }
            // This is the name used in the view report, not the tab's own name or a localised
            // text, so changing it changes what the analytics receive.
            name = "Cars";
            break;
        case Tab::Medals:
            if (m_medalsList != nullptr) m_medalsList->Refresh(season, HallOfFameItems(HallOfFameModel::MedalsDataForSeason(inventory)));
            name = "Medals";
            break;
        default:
            QZLogUtil::LogError(k_logSectionName, "Unknown tab " + std::to_string(static_cast<int32_t>(tab)));
            name = "Unknown";
    }
    // The opening refresh ends here without a report. Later ones, from a tab tap or a changed
    // inventory, go on to report.
    if (m_isFirstRefresh) {
        m_isFirstRefresh = false;
        return;
    }
    // Takes the inventory's own season, not the model's current one used for the lists, so the
    // report names the season whose inventory was drawn.
    const std::string year = SeasonScoreCalculator::FullYearFromSeason(inventory.Season);
    // The entry is kept even when there is no collector to send it to.
    m_viewReports.push_back(year + " " + name);
    if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->HallOfFameViewed(year, name);
}

// The year label changes here, with the arrival of the inventory, and not in OnSeasonChanged,
// which touches just the two arrows.
void UIGameHallOfFamePopup::OnInventoryChanged(const SeasonInventoryData& inventory) {
    if (m_seasonYearLabel != nullptr) m_seasonYearLabel->SetText(SeasonScoreCalculator::FullYearFromSeason(inventory.Season));
    RefreshTabContent(m_currentTab);
}

void UIGameHallOfFamePopup::OnSeasonChanged(bool hasPrevious, bool hasNext) {
    if (m_previousSeasonButton != nullptr) m_previousSeasonButton->GetGameObject().SetActive(hasPrevious);
    if (m_nextSeasonButton != nullptr) m_nextSeasonButton->GetGameObject().SetActive(hasNext);
}

void UIGameHallOfFamePopup::OnPreviousSeason() {
    // Season 0 is the lowest, so a tap there does nothing even if the button is still visible.
    if (HasData() && Data()->Model != nullptr && Data()->Model->CurrentSeason() > 0) Data()->Model->PreviousSeason();
}

void UIGameHallOfFamePopup::OnNextSeason() {
    if (HasData() && Data()->Model != nullptr) Data()->Model->NextSeason();
}

// --- the opener ---------------------------------------------------------------------------------

std::shared_ptr<HallOfFamePopupData> MakeHallOfFamePopupData(const PlayerProfileData& profile) {
    RemoteHallOfFameInventoryDataSource::Services services;
    services.openLoadingPopup = [] { QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup); };
    services.closeLoadingPopup = [] { QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup); };
    services.logError = [](const std::string& section, const std::string& message) { QZLogUtil::LogError(section, message); };
    auto source = std::make_shared<RemoteHallOfFameInventoryDataSource>(std::move(services));
    const SessionState* session = Game::BackendSessionState();
    const int32_t previous = session != nullptr ? session->PreviousUserSeason() : 0;
    // The model gets the previous user season as a number now and as a function that reads the
    // session again when called, so it can see a later change. Both give 0 without a session.
    auto model = std::make_shared<HallOfFameModel>(profile.m_quarnId.ToString(), previous, std::move(source), [] {
        const SessionState* now = Game::BackendSessionState();
        return now != nullptr ? now->PreviousUserSeason() : 0;
    });
    return std::make_shared<HallOfFamePopupData>(profile, std::move(model));
}

void OpenHallOfFame(const PlayerProfileData& profile) {
    QuarnScreenManager::ClosePopup(PopupNames::PlayerProfilePopup);
    QuarnScreenManager::OpenPopup(PopupNames::HallOfFame, MakeHallOfFamePopupData(profile));
}

// --- the template -------------------------------------------------------------------------------

namespace {

constexpr kiln::Color kHallOfFameBackdrop{0.08f, 0.08f, 0.12f, 0.97f};
constexpr kiln::Color kHallOfFameButton{0.35f, 0.35f, 0.50f, 1.0f};
constexpr kiln::Color kHallOfFameLock{0.0f, 0.0f, 0.0f, 0.6f};
constexpr float kHallOfFameCellHeight = 90.0f;
constexpr float kHallOfFameSpacingY = 8.0f;

std::shared_ptr<kiln::AnimatorController> HallOfFameTabController() {
    auto controller = std::make_shared<kiln::AnimatorController>("HallOfFameTab");
    // OpenTab reads and writes this bool by the same key, so it has to be declared here. The
    // controller has a single state and no transition, so the bool alone does not change the
    // animation.
    controller->AddParameter(UIGameHallOfFamePopup::k_onParameterKey, kiln::AnimatorControllerParameterType::Bool);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    return controller;
}

kiln::GameObject& HallOfFameComponentTemplate(kiln::GameObject& parent) {
    kiln::GameObject& tile = template_boxes::Panel(parent, "ComponentViewTemplate", {0.0f, 0.0f, 0.3f, 0.1f}, kHallOfFameCommonRarity);
    auto& view = tile.AddComponent<UIGameHallOfFameComponentView>();
    // The tile's own image serves as the background, so the rarity colour fills the whole tile
    // behind the avatar and labels.
    view.m_avatarBackgroundImageView = tile.GetComponent<QuarnImage>();
    view.m_avatarImageView = template_boxes::Panel(tile, "Avatar", {0.05f, 0.35f, 0.3f, 0.6f}, kiln::Color::White()).GetComponent<QuarnImage>();
    view.m_nameLabel = &template_boxes::LiteralWhiteLabel(tile, "Name", {0.0f, 0.0f, 1.0f, 0.3f});
    view.m_levelLabel = &template_boxes::WhiteLabel(tile, "Level", {0.4f, 0.4f, 0.55f, 0.5f});
    view.m_levelLabel->SetCustomKey("HOF_CARD_LEVEL");
    view.m_legendaryTag = &template_boxes::Panel(tile, "LegendaryTag", {0.4f, 0.4f, 0.55f, 0.5f}, kHallOfFameGolden);
    view.m_lockOverlay = &template_boxes::Panel(tile, "LockOverlay", {0.0f, 0.0f, 1.0f, 1.0f}, kHallOfFameLock);
    // The template stays inactive so that it is not seen as an item itself; the list switches on
    // the copies it makes.
    tile.SetActive(false);
    return tile;
}

kiln::GameObject& HallOfFameMedalTemplate(kiln::GameObject& parent) {
    kiln::GameObject& tile = template_boxes::Panel(parent, "MedalViewTemplate", {0.0f, 0.0f, 0.3f, 0.1f}, kHallOfFameButton);
    auto& view = tile.AddComponent<UIGameHallOfFameMedalItemView>();
    view.m_medalImageView = template_boxes::Panel(tile, "Medal", {0.05f, 0.35f, 0.3f, 0.6f}, kHallOfFameGolden).GetComponent<QuarnImage>();
    view.m_medalFlagImageView = template_boxes::Panel(tile, "Flag", {0.4f, 0.55f, 0.2f, 0.4f}, kiln::Color::White()).GetComponent<QuarnImage>();
    view.m_medalTierLabel = &template_boxes::LiteralWhiteLabel(tile, "Tier", {0.0f, 0.0f, 1.0f, 0.3f});
    view.m_medalName = &template_boxes::LiteralWhiteLabel(tile, "MedalName", {0.62f, 0.4f, 0.38f, 0.5f});
    view.m_lockOverlay = &template_boxes::Panel(tile, "LockOverlay", {0.0f, 0.0f, 1.0f, 1.0f}, kHallOfFameLock);
    tile.SetActive(false);
    return tile;
}

// One list: its header with the year, the held and total counts, and its content of item views.
UIGameHallOfFameItemList* HallOfFameList(kiln::GameObject& tab, const std::string& name, kiln::Rect anchors, kiln::GameObject& viewport,
                                         kiln::GameObject& scrollContent, bool medals, bool additive, bool emptyOverlay) {
    kiln::GameObject& root = template_boxes::Box(tab, name, anchors);
    auto& list = root.AddComponent<UIGameHallOfFameItemList>();
    list.m_viewportRectTransform = &viewport;
    list.m_scrollContentRectTransform = &scrollContent;
    kiln::GameObject& header = template_boxes::Box(root, "Header", {0.0f, 0.85f, 1.0f, 0.15f});
    list.m_headerRectTransform = &header;
    list.m_header = &template_boxes::WhiteLabel(header, "HeaderLabel", {0.0f, 0.0f, 0.6f, 1.0f});
    // The list's name becomes part of the localisation key: "FrontWings" gives
    // "HOF_FrontWings_HEADER". Renaming a list therefore also changes the text it looks up.
    list.m_header->SetCustomKey("HOF_" + name + "_HEADER");
    list.m_numOfItemsLabel = &template_boxes::LiteralWhiteLabel(header, "NumOfItems", {0.62f, 0.0f, 0.18f, 1.0f});
    list.m_maxNumOfItemsLabel = &template_boxes::LiteralWhiteLabel(header, "MaxNumOfItems", {0.8f, 0.0f, 0.2f, 1.0f});
    list.m_contentRectTransform = &template_boxes::Box(root, "Content", {0.0f, 0.0f, 1.0f, 0.85f});
    // The flag must match the items the list will receive, because a medal view ignores cards and
    // a component view ignores medals.
    list.m_itemTemplate = medals ? &HallOfFameMedalTemplate(root) : &HallOfFameComponentTemplate(root);
    if (emptyOverlay) {
        list.m_emptyListOverlay = &template_boxes::WhiteLabel(root, "EmptyListOverlay", {0.0f, 0.3f, 1.0f, 0.3f});
        list.m_emptyListOverlay->SetCustomKey("HOF_EMPTY_LIST");
        list.m_emptyListOverlay->GetGameObject().SetActive(false);
    }
    list.m_numOfColumns = 3;
    list.m_cellHeight = kHallOfFameCellHeight;
    list.m_spacingY = kHallOfFameSpacingY;
    list.m_layoutSpacing = 10.0f;
    // Set for lists that share their scroll content with others. Such a list adds to the height it
    // finds and relies on someone else to reset it first, as RefreshTabContent does for the
    // components.
    list.m_additiveScrollRectTransformation = additive;
    list.m_additionalSpacing = additive ? 20.0f : 0.0f;
    return &list;
}

void BuildHallOfFamePopup(kiln::GameObject& root) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = root.GetEngine().CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvas).Stretch();
    canvas.AddComponent<kiln::Canvas>().SetSortingOrder(50);
    canvas.AddComponent<kiln::GraphicRaycaster>();
    template_boxes::Panel(canvas, "Backdrop", {0.0f, 0.0f, 1.0f, 1.0f}, kHallOfFameBackdrop);
    auto& popup = root.AddComponent<UIGameHallOfFamePopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::HallOfFame);
    // The header.
    popup.m_playerProfilePicture = template_boxes::Panel(canvas, "PlayerProfilePicture", {0.03f, 0.88f, 0.1f, 0.09f}, kHallOfFameButton).GetComponent<QuarnImage>();
    popup.m_playerNameLabel = &template_boxes::LiteralWhiteLabel(canvas, "PlayerName", {0.15f, 0.92f, 0.5f, 0.05f});
    popup.m_clubNameLabel = &template_boxes::LiteralWhiteLabel(canvas, "ClubName", {0.15f, 0.88f, 0.4f, 0.04f});
    popup.m_clubBadgeWidget = &template_boxes::Panel(canvas, "ClubBadge", {0.56f, 0.88f, 0.05f, 0.04f}, kHallOfFameGolden);
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.88f, 0.90f, 0.1f, 0.07f}, kHallOfFameButton);
    // The tabs.
    const std::tuple<const char*, kiln::Button**, QuarnAnimatedUI**> tabs[] = {
        {"DriversTabButton", &popup.m_driversTabButton, &popup.m_driversTabButtonAnimator},
        {"ComponentsTabButton", &popup.m_componentsTabButton, &popup.m_componentsTabButtonAnimator},
        {"MedalsTabButton", &popup.m_medalsTabButton, &popup.m_medalsTabButtonAnimator}};
    float x = 0.03f;
    for (const auto& [name, button, animator] : tabs) {
        kiln::Button& made = template_boxes::ButtonPanel(canvas, name, {x, 0.80f, 0.3f, 0.06f}, kHallOfFameButton);
        made.GetGameObject().AddComponent<kiln::Animator>().SetRuntimeAnimatorController(HallOfFameTabController());
        *animator = &made.GetGameObject().AddComponent<QuarnAnimatedUI>();
        *button = &made;
        // Buttons 0.3 wide at steps of 0.32 start at 0.03, 0.35 and 0.67, leaving a gap of 0.02
        // and ending at 0.97.
        x += 0.32f;
    }
    // The season stepper.
    popup.m_previousSeasonButton = &template_boxes::ButtonPanel(canvas, "PreviousSeasonButton", {0.25f, 0.02f, 0.1f, 0.06f}, kHallOfFameButton);
    popup.m_seasonYearLabel = &template_boxes::LiteralWhiteLabel(canvas, "SeasonYear", {0.4f, 0.02f, 0.2f, 0.06f});
    popup.m_nextSeasonButton = &template_boxes::ButtonPanel(canvas, "NextSeasonButton", {0.65f, 0.02f, 0.1f, 0.06f}, kHallOfFameButton);
    // The tab contents: each a viewport over its scroll content.
    const auto tabContent = [&canvas](const char* name) -> std::pair<kiln::GameObject*, kiln::GameObject*> {
        kiln::GameObject& tab = template_boxes::Box(canvas, name, {0.02f, 0.1f, 0.96f, 0.68f});
        kiln::GameObject& scroll = template_boxes::Box(tab, "ScrollContent", {0.0f, 0.0f, 1.0f, 1.0f});
        return {&tab, &scroll};
    };
    auto [drivers, driversScroll] = tabContent("DriversTab");
    popup.m_driversTab = drivers;
    popup.m_driversList = HallOfFameList(*driversScroll, "Drivers", {0.0f, 0.0f, 1.0f, 1.0f}, *drivers, *driversScroll, false, false, false);
    auto [components, componentsScroll] = tabContent("ComponentsTab");
    popup.m_componentsTab = components;
    // Matched by index with the names below, so the two arrays must keep the same order and
    // length; a swap would put a list under another part's header.
    UIGameHallOfFameItemList** parts[] = {&popup.m_gearboxesList,   &popup.m_brakesList,     &popup.m_enginesList,
                                          &popup.m_suspensionsList, &popup.m_frontWingsList, &popup.m_rearWingsList};
    const char* partNames[] = {"Gearboxes", "Brakes", "Engines", "Suspensions", "FrontWings", "RearWings"};
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        // Two columns and three rows, filled from the top. Index 3 gives column 1 and row 1, so
        // its box starts at x 0.5 and y 0.34; the last row starts at y 0.01.
        const float col = static_cast<float>(i % 2), row = static_cast<float>(i / 2);
        *parts[i] = HallOfFameList(*componentsScroll, partNames[i], {0.5f * col, 0.67f - 0.33f * row, 0.5f, 0.33f}, *components,
                                   *componentsScroll, false, true, false);
    }
    auto [medals, medalsScroll] = tabContent("MedalsTab");
    popup.m_medalsTab = medals;
    popup.m_medalsList = HallOfFameList(*medalsScroll, "Medals", {0.0f, 0.0f, 1.0f, 1.0f}, *medals, *medalsScroll, true, false, true);
    // Leaves the drivers tab as the visible one, the same tab OnWillTransitionIn opens.
    popup.m_componentsTab->SetActive(false);
    popup.m_medalsTab->SetActive(false);
}

}  // namespace

void UseHallOfFamePopup() { ScreenTemplates::UsePopup(PopupNames::HallOfFame, BuildHallOfFamePopup); }

}  // namespace pitlune
