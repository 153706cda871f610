#pragma once
// Seven card pages of the debug panel ("Drivers" and one per car part type): the card
// definitions of one chosen season with the player's ownership of each, filtered by a search
// over name and GUID, with per-card and bulk cheats. Only "Remove Card" and "1 x Upgrade" reach
// the server; the add and max-upgrade buttons go through the switched-off card extensions. The
// lists are built when the panel opens and again on every CardsChanged while it is open.

#include "debug/meta/panel/DebugPanel.h"
#include "features/collection/cards/CardManager.h"
#include "foundation/RouterSubscription.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pitlune {

class LoadoutManager;

struct DebugCardsServices {
    std::function<CardManager*()> cards;
    std::function<LoadoutManager*()> loadouts;
    std::function<int32_t()> highestSupportedSeason;
};

class DebugCards {
public:
    using CarpartType = ComponentCard::CarpartType;
    static constexpr float DefaultAddButtonWidth = 50;
    static constexpr float DefaultWideButtonWidth = 100;
    static constexpr const char* DriversSectionTitle = "Drivers";
    static constexpr std::array<CarpartType, 6> s_supportedCarpartTypes{
        CarpartType::Brakes, CarpartType::Engine, CarpartType::Gearbox,
        CarpartType::Suspension, CarpartType::FrontWing, CarpartType::RearWing};
    static const char* SectionTitle(CarpartType type);

    DebugCards(DebugGui& gui, DebugCardsServices services);
    ~DebugCards();
    DebugCards(const DebugCards&) = delete;
    DebugCards& operator=(const DebugCards&) = delete;

    // The first frame: the season, the seven sections, the visibility handler.
    void Start();
    void Disable() { DisposeSubscriptions(); }

    void DebugAddCard(const Card& card, int32_t amountToAdd);
    void DebugAddAllCards(const std::vector<std::shared_ptr<Card>>& cards, int32_t amountToAdd);
    void DebugRemoveCard(const Card& card);
    void UpgradeCard(std::shared_ptr<Card> card, int32_t ownedLevel, int32_t desiredLevel);
    void MaxUpgradeAllCards(std::vector<std::shared_ptr<Card>> cards,
                            std::unordered_map<std::string, int32_t> highestLevelLookup);
    void UpdateLoadoutAfterCardUpgrade(bool upgradeSuccessful, const std::shared_ptr<Card>& card);

    void DrawDrivers();
    void DrawComponents(CarpartType type);

    // Writes the search field's text, as typing would; the next pass applies it.
    void SetSearchText(std::string text) { m_currentSearchQuery = std::move(text); }
    // What the lists hold now (tests read them).
    int32_t SeasonIndex() const { return m_seasonIndex; }
    const std::vector<std::shared_ptr<DriverCard>>& FilteredDrivers() const { return m_filteredDrivers; }
    const std::vector<std::shared_ptr<ComponentCard>>& FilteredComponents(CarpartType type) const;
    // How many times the season lists were rebuilt from the filter.
    int32_t SearchRebuilds() const { return m_searchRebuilds; }

private:
    using ComponentLists = std::map<CarpartType, std::vector<std::shared_ptr<ComponentCard>>>;

    void OnVisibilityChanged(bool open);
    void OnCardsChanged();
    void OnSearchChanged();
    void DisposeSubscriptions();
    void DrawQueryInput();
    void DrawSeasonSelect();
    void DrawHeader(const char* label);
    template <typename CardT>
    void ListCards(const std::vector<std::shared_ptr<CardT>>& cards);
    void DrawCard(const std::shared_ptr<Card>& card, CardManager& manager);
    bool Button(const std::string& label, float width);
    void RebuildLookups(CardManager& manager);

    DebugGui& m_gui;
    DebugCardsServices m_services;
    int32_t m_seasonIndex = 0;
    std::string m_currentSearchQuery;
    std::string m_appliedSearchQuery;
    std::map<int32_t, std::vector<std::shared_ptr<DriverCard>>> m_drivers;
    std::vector<std::shared_ptr<DriverCard>> m_filteredDrivers;
    std::map<int32_t, ComponentLists> m_components;
    ComponentLists m_filteredComponents;
    std::vector<RouterSubscription> m_subscriptions;
    base::EventHandle m_visibility;
    bool m_started = false;
    int32_t m_searchRebuilds = 0;
    // The season's highest levels per GUID, kept until the cards or the season change.
    std::unordered_map<std::string, int32_t> m_driverLookup;
    std::unordered_map<std::string, int32_t> m_componentLookup;
    int32_t m_lookupSeason = -1;
    std::string m_text;  // reused for every formatted label
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);  // for the upgrades' completions
};

// POST "debug/api/cards/removecard"; on success the card manager of that moment forgets the
// record, on failure the error is logged under the card manager's section.
void DebugRemoveCardRequest(std::function<CardManager*()> cards, const std::string& guid);

}  // namespace pitlune
