/*
 * Draws the card pages from lists that are prepared outside the draw pass. Card definitions flow
 * from CardManager through OnCardsChanged into sorted lists per season, then through
 * OnSearchChanged into the filtered lists that the pages show. Start has to run first, since it
 * registers the sections and the visibility handler that triggers the first fill. The pages share
 * one season, one search text and one pair of level lookups, so a change on one page shows on the
 * others. Finished upgrades come back through UpdateLoadoutAfterCardUpgrade, guarded by m_alive
 * because they can complete after the object is gone.
 */
#include "debug/race/collection/DebugCards.h"

#include "app/QZEventCode.h"
#include "backend/api/BackendAPI.h"
#include "backend/request/EndPoints.h"
#include "backend/request/Request.h"
#include "debug/race/collection/CardManagerDebugExtensions.h"
#include "debug/race/collection/DebugTextRules.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/season/SeasonScoreCalculator.h"
#include "foundation/QZStaticCoroutine.h"
#include "foundation/logging/QZLogUtil.h"

#include <algorithm>

namespace pitlune {
namespace {

constexpr auto kPriority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::CardsAndCrates);

// The rarity colours of the card names, Starter to Legendary.
constexpr std::array<const char*, 5> kRarityColours{"#A0A0A0", "#FFFFFF", "#4A90FF", "#B05CFF", "#FF9F1C"};

// The cast to size_t lets one comparison cover both ends of the range, as a negative value would
// wrap to a huge index. A value without a colour of its own is logged and drawn in the last
// colour, so the row still appears.
const char* RarityColour(Rarity rarity) {
    const auto index = static_cast<size_t>(rarity);
    if (index < kRarityColours.size()) return kRarityColours[index];
    QZLogUtil::LogError("No card rarity style found for " + std::to_string(static_cast<int32_t>(rarity)));
    return kRarityColours.back();
}

// Keeps a card when its name or its GUID contains the query, in the order given, so a sorted list
// stays sorted. Entries must not be null; OnCardsChanged drops null cards before they get here.
template <typename CardT>
std::vector<std::shared_ptr<CardT>> Filter(const std::vector<std::shared_ptr<CardT>>& cards, const std::string& query) {
    std::vector<std::shared_ptr<CardT>> kept;
    for (const auto& card : cards) {
        if (ContainsIgnoreCase(card->Name, query) || ContainsIgnoreCase(card->GUID, query)) kept.push_back(card);
    }
    return kept;
}

// The raw self pointer may be used only while the weak pointer has not expired. The section owns
// the sole lasting shared pointer, so expiry means that it has been destroyed.
void UpdateAfterUpgrade(DebugCards* self, const std::weak_ptr<bool>& alive, bool success,
                        const std::shared_ptr<Card>& card) {
    if (!alive.expired()) self->UpdateLoadoutAfterCardUpgrade(success, card);
}

// The parameters are taken by value because they live on in the coroutine across the wait, where
// references to the caller's locals would dangle. The result starts as false and is shared with
// the awaited task, so an upgrade that never reports success leaves the loadouts alone.
kiln::Task UpgradeCardTask(DebugCards* self, std::weak_ptr<bool> alive, CardManager* cards,
                           std::shared_ptr<Card> card, int32_t owned, int32_t desired) {
    auto result = std::make_shared<bool>(false);
    co_await CardManagerDebugExtensions::DebugUpgradeCardAsync(*cards, card, owned, desired, result);
    UpdateAfterUpgrade(self, alive, *result, card);
}

// Runs the whole batch first and then updates the loadouts card by card, so one failed upgrade
// doesn't stop the others from reaching the loadouts.
kiln::Task MaxUpgradeAllTask(DebugCards* self, std::weak_ptr<bool> alive, CardManager* cards,
                             std::vector<std::shared_ptr<Card>> list, std::unordered_map<std::string, int32_t> lookup) {
    auto results = std::make_shared<CardManagerDebugExtensions::MaxUpgradeResults>();
    co_await CardManagerDebugExtensions::DebugMaxUpgradeCardsAsync(*cards, std::move(list), std::move(lookup), results);
    for (const auto& result : *results) UpdateAfterUpgrade(self, alive, result.Success, result.Card);
}

}  // namespace

// These titles are also the keys under which the sections are registered and unregistered. Two
// types with the same title would clash, and a type added to s_supportedCarpartTypes needs its own
// case here or it gets the empty title.
const char* DebugCards::SectionTitle(CarpartType type) {
    switch (type) {
        case CarpartType::Brakes: return "Brakes";
        case CarpartType::Engine: return "Engine";
        case CarpartType::Gearbox: return "Gearbox";
        case CarpartType::Suspension: return "Suspension";
        case CarpartType::FrontWing: return "Front Wing";
        case CarpartType::RearWing: return "Rear Wing";
        default: return "";
    }
}

DebugCards::DebugCards(DebugGui& gui, DebugCardsServices services) : m_gui(gui), m_services(std::move(services)) {
    // Indexing the map creates an empty list for each supported type, so the entries exist before
    // the first card data arrives.
    for (CarpartType type : s_supportedCarpartTypes) m_filteredComponents[type];
}

DebugCards::~DebugCards() {
    // The handlers capture this, so they are detached before anything else is torn down. The
    // sections are unregistered only if Start registered them and the panel still exists, because
    // their draw callbacks capture this too.
    DisposeSubscriptions();
    m_visibility.Unsubscribe();
    if (m_started && DebugPanel::Instance()) {
        DebugPanel::UnregisterSection(DriversSectionTitle);
        for (CarpartType type : s_supportedCarpartTypes) DebugPanel::UnregisterSection(SectionTitle(type));
    }
}

void DebugCards::Start() {
    // The pages open on the newest supported season, or on season 0 when no service supplies one.
    m_seasonIndex = m_services.highestSupportedSeason ? m_services.highestSupportedSeason() : 0;
    DebugPanel::RegisterSection(DriversSectionTitle, kPriority, [this] { DrawDrivers(); });
    for (CarpartType type : s_supportedCarpartTypes) {
        DebugPanel::RegisterSection(SectionTitle(type), kPriority, [this, type] { DrawComponents(type); });
    }
    m_visibility = DebugPanel::VisibilityChanged().Subscribe([this](bool open) { OnVisibilityChanged(open); });
    m_started = true;
}

void DebugCards::OnVisibilityChanged(bool open) {
    // While the panel is closed no card changes are followed. The lists keep their last content
    // until the next opening.
    if (!open) {
        DisposeSubscriptions();
        return;
    }
    m_subscriptions.emplace_back(EventRouter::Global(), EventRouter::Handler0([this] { OnCardsChanged(); }),
                                 std::vector<EventValue>{QZEventCode::CardsChanged});
    // Changes made while the panel was closed were not heard, so opening always rebuilds the lists
    // once.
    OnCardsChanged();
}

void DebugCards::DisposeSubscriptions() {
    for (RouterSubscription& subscription : m_subscriptions) subscription.Dispose();
    m_subscriptions.clear();
}

void DebugCards::OnCardsChanged() {
    CardManager* manager = m_services.cards ? m_services.cards() : nullptr;
    if (!manager) return;
    const int32_t highest = m_services.highestSupportedSeason ? m_services.highestSupportedSeason() : 0;
    // Every season from the highest down to 0 is loaded, not just the chosen one. With a highest
    // index of 2 that is 2, 1 and 0, and a later season switch only has to filter again.
    for (int32_t season = highest; season >= 0; --season) {
        auto& drivers = m_drivers[season];
        drivers.clear();
        for (auto& driver : manager->GetUniqueDrivers(season)) {
            // Stock cards and test drivers are left out here, so neither the search nor the bulk
            // buttons can reach them.
            if (driver && !driver->IsStock() && !driver->IsTestDriver()) drivers.push_back(std::move(driver));
        }
        // A stable sort keeps drivers with equal last names in the order the manager gave them, so
        // rows don't swap places between rebuilds.
        std::stable_sort(drivers.begin(), drivers.end(),
                         [](const auto& a, const auto& b) { return DebugTitleLess(a->LastName(), b->LastName()); });
        auto& lists = m_components[season];
        for (CarpartType type : s_supportedCarpartTypes) {
            auto& parts = lists[type];
            parts.clear();
            for (auto& part : manager->GetUniqueComponentsBySeason(season, type)) {
                if (part && !part->IsStock()) parts.push_back(std::move(part));
            }
            std::stable_sort(parts.begin(), parts.end(),
                             [](const auto& a, const auto& b) { return DebugTitleLess(a->Name, b->Name); });
        }
    }
    // No season has index -1, so this marks the level lookups as stale and the next draw rebuilds
    // them even if the season stays the same.
    m_lookupSeason = -1;
    OnSearchChanged();
}

// Needed after any change of season, applied query or source lists. A season without data gets an
// empty entry from the map's index operator, so its page is simply empty. The filtered lists are
// separate vectors that share the card objects with the season lists.
void DebugCards::OnSearchChanged() {
    ++m_searchRebuilds;
    const auto& drivers = m_drivers[m_seasonIndex];
    auto& lists = m_components[m_seasonIndex];
    if (m_appliedSearchQuery.empty()) {
        m_filteredDrivers = drivers;
        for (CarpartType type : s_supportedCarpartTypes) m_filteredComponents[type] = lists[type];
        return;
    }
    m_filteredDrivers = Filter(drivers, m_appliedSearchQuery);
    for (CarpartType type : s_supportedCarpartTypes) {
        m_filteredComponents[type] = Filter(lists[type], m_appliedSearchQuery);
    }
}

// Returns a reference to the live list, whose content changes with the next filter run. A type
// without an entry yields a shared empty list, so the caller always gets a valid reference.
const std::vector<std::shared_ptr<ComponentCard>>& DebugCards::FilteredComponents(CarpartType type) const {
    static const std::vector<std::shared_ptr<ComponentCard>> none;
    const auto it = m_filteredComponents.find(type);
    return it == m_filteredComponents.end() ? none : it->second;
}

void DebugCards::DebugAddCard(const Card&, int32_t) {}

void DebugCards::DebugAddAllCards(const std::vector<std::shared_ptr<Card>>& cards, int32_t amountToAdd) {
    for (const auto& card : cards) {
        if (card) DebugAddCard(*card, amountToAdd);
    }
}

// Only the GUID and the manager provider are handed on, so the request doesn't depend on this
// section or the card staying alive.
void DebugCards::DebugRemoveCard(const Card& card) {
    DebugRemoveCardRequest(m_services.cards, card.GUID);
}

void DebugCards::UpgradeCard(std::shared_ptr<Card> card, int32_t ownedLevel, int32_t desiredLevel) {
    CardManager* manager = m_services.cards ? m_services.cards() : nullptr;
    if (!manager) return;
    // The destructor doesn't stop this task, which is why it carries m_alive along. The manager is
    // held as a raw pointer and must outlive the task.
    QZStaticCoroutine::Start(UpgradeCardTask(this, m_alive, manager, std::move(card), ownedLevel, desiredLevel));
}

void DebugCards::MaxUpgradeAllCards(std::vector<std::shared_ptr<Card>> cards,
                                    std::unordered_map<std::string, int32_t> highestLevelLookup) {
    CardManager* manager = m_services.cards ? m_services.cards() : nullptr;
    if (!manager) return;
    QZStaticCoroutine::Start(MaxUpgradeAllTask(this, m_alive, manager, std::move(cards), std::move(highestLevelLookup)));
}

void DebugCards::UpdateLoadoutAfterCardUpgrade(bool upgradeSuccessful, const std::shared_ptr<Card>& card) {
    if (!upgradeSuccessful || !card) return;
    CardManager* manager = m_services.cards ? m_services.cards() : nullptr;
    LoadoutManager* loadouts = m_services.loadouts ? m_services.loadouts() : nullptr;
    if (!manager || !loadouts) return;
    // The level is read from the record after the upgrade, not from the card passed in, which
    // still has the level it was listed with. If the record now says 4, the level 4 definition
    // goes into the loadouts.
    const auto upgraded = manager->GetCard(card->GUID, manager->GetCardRecordLevel(card->GUID));
    if (!upgraded) return;
    if (auto driver = std::dynamic_pointer_cast<DriverCard>(upgraded)) {
        loadouts->UpgradeDriverInLoadouts(driver);
    } else if (auto part = std::dynamic_pointer_cast<ComponentCard>(upgraded)) {
        // The slots hold the card passed in; one that is no component card matches no slot.
        const auto* before = dynamic_cast<const ComponentCard*>(card.get());
        if (before) loadouts->UpgradeComponentInLoadouts(*before, *part);
    }
}

bool DebugCards::Button(const std::string& label, float) { return m_gui.Button(label); }

void DebugCards::DrawQueryInput() {
    m_gui.TextField("Search", m_currentSearchQuery);
    // This runs on every pass, so the lists are rebuilt only when the text really differs. Case is
    // ignored just as in Filter: going from "max" to "MAX" keeps the lists, going to "maxi"
    // filters again.
    if (EqualsIgnoreCase(m_currentSearchQuery, m_appliedSearchQuery)) return;
    m_appliedSearchQuery = m_currentSearchQuery;
    OnSearchChanged();
}

void DebugCards::DrawSeasonSelect() {
    const int32_t highest = m_services.highestSupportedSeason ? m_services.highestSupportedSeason() : 0;
    for (int32_t season = highest; season >= 0; --season) {
        if (season != highest) m_gui.SameLine();
        m_text.clear();
        AppendInt(m_text, SeasonScoreCalculator::GetSeasonYearFromIndex(season));
        if (Button(m_text, DefaultAddButtonWidth)) {
            // The lookups need no reset here, because RebuildLookups compares the season it was
            // built for with this index.
            m_seasonIndex = season;
            OnSearchChanged();
        }
    }
}

void DebugCards::RebuildLookups(CardManager& manager) {
    // Each page calls this on each pass, but the lookups are filled only once per season change or
    // card change, by whichever page draws first.
    if (m_lookupSeason == m_seasonIndex) return;
    m_driverLookup.clear();
    m_componentLookup.clear();
    CardManagerExtensions::ToHighestLevelLookup(manager.Drivers(), m_seasonIndex, m_driverLookup);
    CardManagerExtensions::ToHighestLevelLookup(manager.Components(), m_seasonIndex, m_componentLookup);
    m_lookupSeason = m_seasonIndex;
}

void DebugCards::DrawHeader(const char* label) {
    m_text.assign(label);
    AppendInt(m_text, SeasonScoreCalculator::GetSeasonYearFromIndex(m_seasonIndex));
    // The label is written before the season buttons are handled, so after a click it shows the
    // old year for one more pass while the cards below already belong to the new season.
    m_gui.Label(m_text);
    DrawSeasonSelect();
    DrawQueryInput();
}

void DebugCards::DrawDrivers() {
    CardManager* manager = m_services.cards ? m_services.cards() : nullptr;
    DrawHeader("Showing Drivers for season ");
    if (!manager) return;
    // Has to follow DrawHeader, which may have changed the season. Otherwise the new season's
    // cards would be drawn with the old season's highest levels.
    RebuildLookups(*manager);
    ListCards(m_filteredDrivers);
}

void DebugCards::DrawComponents(CarpartType type) {
    CardManager* manager = m_services.cards ? m_services.cards() : nullptr;
    DrawHeader("Showing Components for season ");
    if (!manager) return;
    RebuildLookups(*manager);
    ListCards(m_filteredComponents[type]);
}

template <typename CardT>
void DebugCards::ListCards(const std::vector<std::shared_ptr<CardT>>& cards) {
    // Dereferenced without a check: both callers have already returned if there is no manager.
    CardManager& manager = *m_services.cards();
    const auto& lookup = std::is_same_v<CardT, DriverCard> ? m_driverLookup : m_componentLookup;
    static constexpr std::array<int32_t, 4> kAmounts{1, 10, 100, 1000};
    static constexpr std::array<const char*, 4> kAllCaptions{"+1 All", "+10 All", "+100 All", "+1000 All"};
    for (size_t i = 0; i < kAmounts.size(); ++i) {
        if (i > 0) m_gui.SameLine();
        if (m_gui.Button(kAllCaptions[i])) {
            // The bulk buttons act on the filtered cards only, so a search narrows what they
            // touch. The list is copied because a vector of driver or component pointers doesn't
            // convert to a vector of Card pointers.
            DebugAddAllCards(std::vector<std::shared_ptr<Card>>(cards.begin(), cards.end()), kAmounts[i]);
        }
    }
    m_gui.SameLine();
    if (m_gui.Button("Max Upgrade All")) {
        MaxUpgradeAllCards(std::vector<std::shared_ptr<Card>>(cards.begin(), cards.end()), lookup);
    }
    for (const auto& card : cards) DrawCard(card, manager);
}

void DebugCards::DrawCard(const std::shared_ptr<Card>& card, CardManager& manager) {
    const auto& lookup = card->CardType == Card::Type::Driver ? m_driverLookup : m_componentLookup;
    const int32_t ownedLevel = manager.GetCardRecordLevel(card->GUID);
    const auto found = lookup.find(card->GUID);
    // A card missing from the lookup gets 0 as its highest level, which is shown after the slash
    // and passed on by "Max Upgrade".
    const int32_t maxLevel = found == lookup.end() ? 0 : found->second;
    const int32_t amount = manager.GetCardRecordAmount(card->GUID);
    const auto playerCard = manager.GetPlayerCard<Card>(card->GUID);
    const int32_t cardsToUpgrade = playerCard ? playerCard->CardsToUpgrade : 0;
    const int32_t coinsToUpgrade = playerCard ? playerCard->CoinsToUpgrade : 0;
    // The cast gives null both for a missing player card and for a component card, so the legacy
    // point price is 0 in either case.
    const auto* playerDriver = dynamic_cast<const DriverCard*>(playerCard.get());
    const int32_t legacyPointsToUpgrade = playerDriver ? playerDriver->LegacyPointsToUpgrade() : 0;

    const char* colour = RarityColour(card->CardRarity);
    m_text.assign("<color=").append(colour).append("><b>").append(card->Name).append("</b></color>");
    m_gui.Label(m_text);
    m_gui.SameLine();
    m_text.assign("<color=").append(colour).append(">").append(RarityName(card->CardRarity)).append("</color>");
    m_gui.Label(m_text);
    m_gui.SameLine();
    m_gui.Label(card->GUID);

    m_text.assign("<b>Series</b>: ");
    AppendInt(m_text, card->Series);
    m_text.append(". <b>Level</b>: ");
    // Level 3 of 7 with 12 cards out of 50 needed reads "Level: 3/7. Amount: 12/50". Any level
    // below 1 counts as not owned and hides the amount.
    if (ownedLevel >= 1) {
        AppendInt(m_text, ownedLevel);
        m_text.push_back('/');
        AppendInt(m_text, maxLevel);
        m_text.append(". <b>Amount</b>: ");
        AppendInt(m_text, amount);
        m_text.push_back('/');
        AppendInt(m_text, cardsToUpgrade);
    } else {
        m_text.append("Not Owned");
    }
    m_gui.Label(m_text);

    // Captions as strings made once: every row of a 600-card season draws them each pass.
    static constexpr std::array<int32_t, 4> kAmounts{1, 10, 100, 1000};
    static const std::array<std::string, 4> kCaptions{"+1", "+10", "+100", "+1,000"};
    static const std::string kRemove = "Remove Card", kUpgrade = "1 x Upgrade", kMaxUpgrade = "Max Upgrade";
    for (size_t i = 0; i < kAmounts.size(); ++i) {
        if (i > 0) m_gui.SameLine();
        if (Button(kCaptions[i], DefaultAddButtonWidth)) DebugAddCard(*card, kAmounts[i]);
    }
    if (ownedLevel > 0) {
        m_gui.SameLine();
        if (Button(kRemove, DefaultWideButtonWidth)) DebugRemoveCard(*card);
    }
    if (Button(kUpgrade, DefaultWideButtonWidth)) {
        // The price first, then the upgrade: the backend client sends them in this order.
        BackendAPI::Debug_ChangeSoftCurrency(coinsToUpgrade);
        // Sent even when the price is 0, as it is for component cards and for cards the player
        // doesn't have.
        BackendAPI::Debug_ChangeLegacyPoints(legacyPointsToUpgrade);
        // The completion can arrive after the section is destroyed, so it holds a weak pointer and
        // tests it before touching this. The card is captured by value and stays alive until then.
        std::weak_ptr<bool> alive = m_alive;
        manager.UpgradeItem(card->GUID, [this, alive, card](bool success, int64_t) {
            if (!alive.expired()) UpdateLoadoutAfterCardUpgrade(success, card);
        });
    }
    m_gui.SameLine();
    if (Button(kMaxUpgrade, DefaultWideButtonWidth)) UpgradeCard(card, ownedLevel, maxLevel);
    m_gui.Space(6);
}

// Both callbacks capture copies, since they may run after this function has returned. The local
// record is dropped only once the server has confirmed, so a failed removal leaves the player's
// record as it was.
void DebugRemoveCardRequest(std::function<CardManager*()> cards, const std::string& guid) {
    Payload payload = Payload::object();
    payload["cardId"] = guid;
    Request<Quarn::ServerResponses::QuarnResponse>::Builder(EndPoints::k_removeCard)
        .WithPayload(std::move(payload))
        .WithSuccessCallback([cards, guid](const auto&) {
            if (CardManager* manager = cards ? cards() : nullptr) manager->DebugOnly_DropCardRecord(guid);
        })
        .WithFailureCallback([guid](int32_t status, const std::string& message) {
            QZLogUtil::LogError(CardManager::k_logSectionName,
                                "Error removing card " + guid + ": " + std::to_string(status) + " - " + message);
        })
        .Build()
        ->Execute();
}

}  // namespace pitlune
