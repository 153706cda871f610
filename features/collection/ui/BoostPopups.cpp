/*
 * Ranks boosts for the coming race, equips them, and drives the popups for choosing and buying
 * them. The presenter filters and sorts lists using the track's strong stats and the favourites
 * order, and the equip popup keeps the resulting two lists for its active tab. The buy popup turns
 * store packs into rows and sends a purchase either to the store or, during the countdown, to the
 * race. An in-race purchase is begun in the buy popup and confirmed in the equip popup's
 * OnBoostPurchased, which then selects the boost.
 */
#include "features/collection/ui/BoostPopups.h"

#include "base/AsciiCase.h"
#include "backend/api/BackendAPIServices.h"
#include "ui/widgets/QuarnButton.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pitlune {
namespace {

// The largest index, so boosts that are not favourites sort behind every favourite.
constexpr int32_t k_notFavourite = std::numeric_limits<int32_t>::max();

// Case-folded text order for names (the game's one culture, US English).
bool NameLess(const std::string& a, const std::string& b) {
    return base::LessIgnoreAsciiCase(a, b);
}

}  // namespace

EquipBoostPresenter::EquipBoostPresenter(CardManager& cards, BoostRaceServices race,
                                         std::function<int32_t(const std::string&)> favouriteIndex,
                                         std::function<std::string(const BoostCard&)> localisedName)
    : m_cards(cards),
      m_race(std::move(race)),
      m_favouriteIndex(std::move(favouriteIndex)),
      m_localisedName(std::move(localisedName)) {}

// Returns zero to two traits, in argument order, and that order matters because the score weighs
// the first one highest. A stat that does not parse, or parses to None, is skipped: if only the
// second is usable, it becomes the first trait.
std::vector<BoostEffectType> EquipBoostPresenter::GetTrackTraitsEffects(const std::string& strongStatA,
                                                                        const std::string& strongStatB) {
    std::vector<BoostEffectType> traits;
    traits.reserve(2);
    for (const std::string* stat : {&strongStatA, &strongStatB}) {
        BoostEffectType type = BoostEffectType::None;
        if (BoostsExtensions::TryParseEffectType(*stat, type) && type != BoostEffectType::None) traits.push_back(type);
    }
    return traits;
}

double EquipBoostPresenter::GetEffectImportanceScore(const std::vector<BoostModifier>& modifiers,
                                                     const std::vector<BoostEffectType>& traits) {
    double score = 0.0;
    for (const BoostModifier& m : modifiers) {
        auto it = std::find(traits.begin(), traits.end(), m.Type);
        if (it == traits.end()) continue;
        const auto i = static_cast<double>(it - traits.begin());
        // With two traits, a match on the first is worth 10000 per tier and on the second 100 per
        // tier. Tier 2 on the first and tier 3 on the second give 20000 + 300 = 20300, so the
        // first trait decides as long as tiers on the second stay below 100.
        score += std::pow(100.0, static_cast<double>(traits.size()) - i) * m.Tier;
    }
    return score;
}

int32_t EquipBoostPresenter::GetFavouriteBoostIndexOrMax(const std::string& guid) const {
    const int32_t index = m_favouriteIndex ? m_favouriteIndex(guid) : -1;
    return index < 0 ? k_notFavourite : index;
}

std::string EquipBoostPresenter::GetCurrentBoostGuid() const {
    return m_race.driverBoostGuid ? m_race.driverBoostGuid(DriverIndex) : std::string();
}

std::vector<BoostEffectType> EquipBoostPresenter::Traits() const {
    // Without track stats there are no traits, so nothing is recommended and the whole list ends
    // up among the others.
    if (!m_race.trackStrongStats) return {};
    const auto [a, b] = m_race.trackStrongStats();
    return GetTrackTraitsEffects(a, b);
}

// Keeps the boosts with at least one modifier matching a track trait.
std::vector<BoostPtr> EquipBoostPresenter::GetRecommendedBoosts(const std::vector<BoostPtr>& boosts) const {
    const auto traits = Traits();
    std::vector<BoostPtr> kept;
    for (const auto& boost : boosts) {
        const auto mods = BoostsExtensions::Modifiers(*boost);
        if (std::any_of(mods.begin(), mods.end(), [&](const BoostModifier& m) {
                return std::find(traits.begin(), traits.end(), m.Type) != traits.end();
            }))
            kept.push_back(boost);
    }
    // Favourite position comes before score: a favourite scoring 200 stands ahead of a
    // non-favourite scoring 20300. Scores sort from high to low between non-favourites, and full
    // ties keep the incoming order.
    std::stable_sort(kept.begin(), kept.end(), [&](const BoostPtr& x, const BoostPtr& y) {
        const int32_t fx = GetFavouriteBoostIndexOrMax(x->GUID), fy = GetFavouriteBoostIndexOrMax(y->GUID);
        if (fx != fy) return fx < fy;
        return GetEffectImportanceScore(BoostsExtensions::Modifiers(*x), traits) >
               GetEffectImportanceScore(BoostsExtensions::Modifiers(*y), traits);
    });
    return kept;
}

std::pair<std::vector<BoostPtr>, std::vector<BoostPtr>> EquipBoostPresenter::GetSplitBoosts(
    const std::vector<BoostPtr>& boosts) const {
    auto recommended = GetRecommendedBoosts(boosts);
    std::vector<BoostPtr> others;
    // Boosts are compared by pointer, not by GUID, so the recommended list must hold the same
    // objects as the input. One repeated in the input is added to the others once.
    for (const auto& boost : boosts)
        if (std::find(recommended.begin(), recommended.end(), boost) == recommended.end() &&
            std::find(others.begin(), others.end(), boost) == others.end())
            others.push_back(boost);
    auto name = [this](const BoostCard& b) { return m_localisedName ? m_localisedName(b) : b.Name; };
    std::stable_sort(others.begin(), others.end(), [&](const BoostPtr& x, const BoostPtr& y) {
        const int32_t fx = GetFavouriteBoostIndexOrMax(x->GUID), fy = GetFavouriteBoostIndexOrMax(y->GUID);
        if (fx != fy) return fx < fy;
        return NameLess(name(*x), name(*y));
    });
    return {std::move(recommended), std::move(others)};
}

std::vector<BoostPtr> EquipBoostPresenter::GetOwnedBoostsExcludeEquipped() const {
    const std::string carried0 = m_race.driverBoostGuid ? m_race.driverBoostGuid(0) : std::string();
    const std::string carried1 = m_race.driverBoostGuid ? m_race.driverBoostGuid(1) : std::string();
    std::vector<BoostPtr> owned;
    for (const auto& boost : m_cards.GetOwnedBoostsInOrder()) {
        // With one copy carried by driver 0, the boost is left out whichever driver is choosing;
        // with two copies it stays.
        const int32_t count = m_cards.GetNumOwnedBoosts(boost->GUID);
        // One copy carried by either driver is not there to give the other one.
        if ((boost->GUID == carried0 || boost->GUID == carried1) && count < 2) continue;
        owned.push_back(boost);
    }
    // Non-favourites all compare equal here, so the stable sort leaves them in the card manager's
    // order behind the favourites.
    std::stable_sort(owned.begin(), owned.end(), [&](const BoostPtr& x, const BoostPtr& y) {
        return GetFavouriteBoostIndexOrMax(x->GUID) < GetFavouriteBoostIndexOrMax(y->GUID);
    });
    return owned;
}

// An empty guid is passed on as it is; SelectBoost uses that to take the boost off.
void EquipBoostPresenter::EquipBoost(const std::string& guid) const {
    if (m_race.cmdSetBoost) m_race.cmdSetBoost(DriverIndex, guid);
}

UIEquipBoostPopup::UIEquipBoostPopup(EquipBoostPresenter presenter, std::shared_ptr<InRaceBoostPurchase> purchase,
                                     Services services)
    : m_presenter(std::move(presenter)), m_purchase(std::move(purchase)), m_services(std::move(services)) {}

void UIEquipBoostPopup::OnWillTransitionIn() {
    m_open = true;
    // In an easy race nothing can be bought, and the Owned tab opens whatever is owned.
    const bool easy = m_presenter.IsEasyRace();
    m_buyTabShown = !easy;
    ShowTab(easy || m_presenter.HasAnyBoosts() ? Tab::Owned : Tab::Buy);
}

// Reads the tab's boosts afresh and splits them, so it also serves as the refresh after a change.
void UIEquipBoostPopup::ShowTab(Tab tab) {
    m_activeTab = tab;
    // Buttons are matched to tabs by index, so their order must follow the Tab enum.
    for (std::size_t i = 0; i < m_tabButtons.size(); ++i)
        m_tabButtons[i].SmartSetBool("On", static_cast<Tab>(i) == tab);
    auto list = tab == Tab::Owned ? m_presenter.GetOwnedBoostsExcludeEquipped() : m_presenter.GetPurchasableBoosts();
    auto [recommended, others] = m_presenter.GetSplitBoosts(list);
    m_currentRecommendedBoosts = std::move(recommended);
    m_currentOtherBoosts = std::move(others);
    // Describes the tab being shown, so it is also true for a Buy tab with nothing to sell, and
    // for an Owned tab whose only boost is a single carried copy.
    m_noBoostsOwned = m_currentRecommendedBoosts.empty() && m_currentOtherBoosts.empty();
}

void UIEquipBoostPopup::SelectBoost(const std::string& guid) {
    if (!m_presenter.IsBoostOwned(guid)) return;
    // Choosing the boost the driver already carries sends an empty guid, which makes the choice a
    // toggle.
    m_presenter.EquipBoost(guid == m_presenter.GetCurrentBoostGuid() ? std::string() : guid);
    ShowTab(m_activeTab);
    m_open = false;
    if (m_services.closePopup) m_services.closePopup("EquipBoostPopup");
}

void ReportBoostPurchasedAnalytics(const CardManager& cards, IPurchaseAnalytics& analytics, const std::string& guid,
                                   int32_t amount) {
    const auto boost = cards.GetBoostCard(guid);
    // A boost without a card or a localisation key is not reported, since the key is the name
    // sent.
    if (boost && !boost->LocalisationKey.empty()) analytics.BoostGained(boost->LocalisationKey, amount, "PreRaceScreen", "None");
}

void UIEquipBoostPopup::OnBoostPurchased(const std::string& guid, int32_t amount) {
    if (m_purchase) m_purchase->Confirmed();
    if (m_services.closePopup) m_services.closePopup("BuyBoostPopup");
    if (m_services.reportPurchase) m_services.reportPurchase(guid, amount);
    // SelectBoost ignores a boost that is not owned, so the card manager must already count the
    // new copies when this runs.
    SelectBoost(guid);
}

UIBuyBoostPopup::UIBuyBoostPopup(BoostRaceServices race, std::shared_ptr<InRaceBoostPurchase> purchase,
                                 Services services)
    : m_race(std::move(race)), m_purchase(std::move(purchase)), m_services(std::move(services)) {}

void UIBuyBoostPopup::OnDataReceived(const std::string& boostId, bool isInEquipState) {
    m_boostId = boostId;
    m_isInEquipState = isInEquipState;
    auto packs = m_services.boostStoreItems ? m_services.boostStoreItems(boostId)
                                            : std::vector<std::shared_ptr<store::StoreItem>>{};
    // Nulls have to go before the sort, which dereferences every pack, as does the row loop.
    std::erase(packs, nullptr);
    std::stable_sort(packs.begin(), packs.end(), [](const auto& a, const auto& b) { return a->Amount < b->Amount; });
    m_rows.clear();
    for (const auto& pack : packs) {
        UIBuyBoostItem row;
        row.m_storeItem = pack;
        row.amountText = "+" + std::to_string(pack->Amount);
        row.priceText = WidgetText::Amount(WidgetText::RoundPrice(pack->Price()));
        m_rows.push_back(std::move(row));
    }
    Refresh();
}

// Outside the countdown a soft price takes precedence: a pack with soft 500 and hard 20 is checked
// against the soft balance alone. In the countdown the same pack needs 20 hard. A pack with
// neither price is affordable, and a missing balance callback counts as zero.
bool UIBuyBoostPopup::IsAffordable(const store::StoreItem& pack) const {
    const int64_t soft = m_services.softBalance ? m_services.softBalance() : 0;
    const int64_t hard = m_services.hardBalance ? m_services.hardBalance() : 0;
    // The race server charges the pack's cash price, whatever its store price is.
    if (InCountdown()) return pack.HardCurrencyPrice < 1 || hard >= pack.HardCurrencyPrice;
    if (pack.SoftCurrencyPrice > 0) return soft >= pack.SoftCurrencyPrice;
    if (pack.HardCurrencyPrice >= 1) return hard >= pack.HardCurrencyPrice;
    return true;
}

void UIBuyBoostPopup::Refresh() {
    // Affordability only dims rows in the equip state; elsewhere every row stays on.
    for (auto& row : m_rows) row.on = !m_isInEquipState || IsAffordable(*row.m_storeItem);
}

void UIBuyBoostPopup::OnClickPurchase(std::size_t index) {
    if (index >= m_rows.size()) return;
    // Copied out of the row because a reload clears m_rows, while the send callback below may
    // still need the pack.
    const auto pack = m_rows[index].m_storeItem;
    if (!InCountdown()) {
        // The callback loads the same boost again, which rebuilds the rows and their
        // affordability.
        if (m_services.purchaseItem)
            m_services.purchaseItem(pack, [this] { OnDataReceived(m_boostId, m_isInEquipState); });
        return;
    }
    if (m_purchase && m_purchase->IsPending()) return;
    auto send = [this, pack] {
        // Checked again because validateCash may call this later, when another purchase has
        // already begun. Begin comes before the command, so the purchase is already marked when
        // the command goes out.
        if (m_purchase && m_purchase->IsPending()) return;
        if (m_purchase) m_purchase->Begin();
        if (m_race.cmdPurchaseBoosts) m_race.cmdPurchaseBoosts(pack->Id);
    };
    // With a validator, it decides whether send runs; without one, the local balance check does.
    if (m_services.validateCash) m_services.validateCash(pack->HardCurrencyPrice, send);
    else if (IsAffordable(*pack)) send();
}

}  // namespace pitlune
