#include "features/collection/module/CardsScreenTabs.h"

#include "app/QZEventCode.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "features/collection/boosts/BoostFavourites.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/ui/BoostDisplays.h"
#include "features/collection/ui/BoostPopups.h"
#include "features/collection/ui/CardPopupData.h"
#include "foundation/EventRouter.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace pitlune {
namespace {

namespace tb = template_boxes;

// The area of the screen between the tab buttons and the bottom bar.
constexpr kiln::Rect kListArea{0.02f, 0.4f, 0.96f, 0.42f};

kiln::Rect EntryAnchors(int index) {
    const int column = index % CardsScreenLook::k_columns, row = index / CardsScreenLook::k_columns;
    const float width = 1.0f / CardsScreenLook::k_columns, height = 1.0f / CardsScreenLook::k_rows;
    return {column * width + 0.01f, 1.0f - (row + 1) * height + 0.01f, width - 0.02f, height - 0.02f};
}

void BuildListOverlay(kiln::GameObject& root, UICardsScreenListOverlay::Kind kind, const char* entriesName) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    canvas.AddComponent<kiln::GraphicRaycaster>();
    auto& overlay = root.AddComponent<UICardsScreenListOverlay>();
    overlay.SetAnimationType(ScreenAnimationNames::None);
    overlay.m_kind = kind;
    overlay.m_entries = &tb::Box(canvas, entriesName, kListArea);
    overlay.m_previousPage = &tb::ButtonPanel(canvas, "PreviousPageButton", {0.02f, 0.12f, 0.2f, 0.06f}, CardsScreenLook::TabOff);
    tb::Caption(*overlay.m_previousPage, "CARDS_PAGE_PREVIOUS");
    overlay.m_nextPage = &tb::ButtonPanel(canvas, "NextPageButton", {0.78f, 0.12f, 0.2f, 0.06f}, CardsScreenLook::TabOff);
    tb::Caption(*overlay.m_nextPage, "CARDS_PAGE_NEXT");
}

CardManager* ListCards() { return dynamic_cast<CardManager*>(Game::CardManager()); }

// A standard boost's packs (not from the equip popup), or any other boost's information.
void OpenBoostPopup(const std::string& guid, bool standard) {
    if (standard) {
        QuarnScreenManager::OpenPopup(PopupNames::BuyBoostPopup, std::make_shared<UIBuyBoostPopupData>(guid, std::string(), false));
    } else {
        QuarnScreenManager::OpenPopup(PopupNames::BoostOfferPopup, std::make_shared<UIBoostOfferPopupData>(guid));
    }
}

}  // namespace

void OpenPlayerCardStats(const CardManager& cards, const std::string& guid) {
    auto data = std::make_shared<CardPopupData>();
    data->SetPlayerOwnedCard(cards, guid);
    if (!data->Card()) return;
    QuarnScreenManager::OpenPopup(PopupNames::CardStatsPopup, data);
}

void UICardsScreenListOverlay::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_entries);
    remap(m_previousPage);
    remap(m_nextPage);
}

void UICardsScreenListOverlay::Awake() {
    QuarnScreenBase::Awake();
    if (m_previousPage != nullptr) m_previousPage->onClick.AddListener([this] {
        m_page = std::max(m_page - 1, 0);
        Refresh();
    });
    if (m_nextPage != nullptr) m_nextPage->onClick.AddListener([this] {
        ++m_page;
        Refresh();
    });
}

void UICardsScreenListOverlay::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    m_page = 0;
    Refresh();
    m_changes = RouterSubscription(EventRouter::Global(), EventRouter::Handler0([this] { Refresh(); }),
                                   std::vector<EventValue>{QZEventCode::CardsChanged, QZEventCode::BoostsChanged});
}

void UICardsScreenListOverlay::OnWillTransitionOut() {
    m_changes = {};
    QuarnScreenBase::OnWillTransitionOut();
}

void UICardsScreenListOverlay::OnDestroy() {
    m_changes = {};
    QuarnScreenBase::OnDestroy();
}

void UICardsScreenListOverlay::Refresh() {
    if (m_entries == nullptr) return;
    const std::vector<kiln::GameObject*> old = m_entries->GetChildren();
    for (kiln::GameObject* entry : old) GetEngine().DestroyImmediate(entry);
    const CardManager* cards = ListCards();
    std::vector<std::shared_ptr<DriverCard>> drivers;
    std::vector<std::shared_ptr<BoostCard>> boosts;
    if (cards != nullptr && m_kind == Kind::Drivers) drivers = cards->GetOwnedDrivers();
    if (cards != nullptr && m_kind == Kind::Boosts) boosts = cards->GetOrderedBoosts();
    constexpr int perPage = CardsScreenLook::k_columns * CardsScreenLook::k_rows;
    const int count = static_cast<int>(m_kind == Kind::Drivers ? drivers.size() : boosts.size());
    const int pages = std::max((count + perPage - 1) / perPage, 1);
    m_page = std::clamp(m_page, 0, pages - 1);
    if (m_previousPage != nullptr) m_previousPage->GetGameObject().SetActive(m_page > 0);
    if (m_nextPage != nullptr) m_nextPage->GetGameObject().SetActive(m_page + 1 < pages);
    const int first = m_page * perPage, last = std::min(first + perPage, count);
    for (int index = first; index < last; ++index) {
        const kiln::Rect anchors = EntryAnchors(index - first);
        if (m_kind == Kind::Drivers) {
            const std::shared_ptr<DriverCard>& driver = drivers[static_cast<std::size_t>(index)];
            if (driver == nullptr) continue;
            kiln::Button& button = tb::ButtonPanel(*m_entries, driver->GUID, anchors, CardsScreenLook::CardEntry);
            tb::LiteralWhiteLabel(button.GetGameObject(), "Name", {0.05f, 0.5f, 0.9f, 0.4f}).SetText(driver->Name);
            tb::LiteralWhiteLabel(button.GetGameObject(), "Level", {0.05f, 0.1f, 0.9f, 0.35f})
                .SetText(QuarnText::Localise("HOF_CARD_LEVEL", std::to_string(driver->Level)));
            button.onClick.AddListener([guid = driver->GUID] {
                if (const CardManager* now = ListCards()) OpenPlayerCardStats(*now, guid);
            });
            continue;
        }
        const std::shared_ptr<BoostCard>& boost = boosts[static_cast<std::size_t>(index)];
        if (boost == nullptr) continue;
        kiln::Button& button = tb::ButtonPanel(*m_entries, boost->GUID, anchors, CardsScreenLook::BoostEntry);
        button.onClick.AddListener([guid = boost->GUID, standard = boost->IsStandardBoost()] { OpenBoostPopup(guid, standard); });
        kiln::GameObject& entry = button.GetGameObject();
        tb::LiteralWhiteLabel(entry, "Name", {0.05f, 0.6f, 0.9f, 0.35f})
            .SetText(QuarnText::LocaliseKeyExists(boost->LocalisationKey) ? QuarnText::Localise(boost->LocalisationKey) : boost->Name);
        tb::LiteralWhiteLabel(entry, "Count", {0.05f, 0.05f, 0.9f, 0.25f})
            .SetText(QuarnText::Localise("CARDS_BOOST_COUNT", std::to_string(cards->GetNumOwnedBoosts(boost->GUID))));
        // Its effects at its tiers ("Speed +3, Power unit +1").
        std::string effects;
        for (const BoostModifier& modifier : BoostsExtensions::Modifiers(*boost))
            effects += (effects.empty() ? "" : ", ") + QuarnText::Localise(BoostsExtensions::GetKey(modifier.Type)) + " +" +
                       std::to_string(BoostEffects::ValueAtTier(modifier.Type, modifier.Tier));
        tb::LiteralWhiteLabel(entry, "Effects", {0.05f, 0.3f, 0.9f, 0.25f}).SetText(effects);
    }
}

void UseCardsScreenListTabs() {
    ScreenTemplates::UseOverlay(OverlayNames::CardsScreenDriversOverlay, [](kiln::GameObject& root) {
        BuildListOverlay(root, UICardsScreenListOverlay::Kind::Drivers, "Cards");
    }, true);
    ScreenTemplates::UseOverlay(OverlayNames::CardsScreenBoostsOverlay, [](kiln::GameObject& root) {
        BuildListOverlay(root, UICardsScreenListOverlay::Kind::Boosts, "Boosts");
    }, true);
}

}  // namespace pitlune
