/*
 * Fetches one player's past seasons and turns them into card and medal lists for display. The
 * model asks its data source for a season, and the remote source sends the request, converts the
 * reply to an inventory and hands it back through the success callback. That delivery, like a
 * cache hit, goes through OnFetchSuccess, which moves the season on show, stores the inventory and
 * notifies the listeners. The static list builders then sort copies of the catalogue and mark the
 * cards found in the inventory. Callbacks on both sides hold a weak token that expires with their
 * owner.
 */
#include "features/season/HallOfFame.h"

#include "backend/request/EndPoints.h"
#include "backend/request/RequestHandlerOrGlobal.h"
#include "base/WireInt.h"

#include <algorithm>

namespace pitlune {

HallOfFameCard::HallOfFameCard(const CardRecordDTO& record)
    : HallOfFameCard(record.cardId.value_or(""), record.level, record.amount) {}

// Both constructors end here, so the level shift is applied once: a record level of 4 shows as 5,
// and -3 gives -2, which is raised to 1.
HallOfFameCard::HallOfFameCard(std::string cardId, int32_t recordLevel, int64_t amount)
    : m_cardId(std::move(cardId)),
      Level(std::max(k_minLevel, base::WireSum(recordLevel, 1))),
      Amount(amount) {}

// The medal starts Locked; MedalsDataForSeason unlocks the copies it returns.
HallOfFameMedal::HallOfFameMedal(const MedalItemDTO& record)
    : GrandPrixId(record.grandPrixId.value_or("")),
      Difficulty(record.difficulty),
      ThemeName(record.icon.value_or("")),
      SeasonId(record.season),
      MedalTier(record.tier),
      DateAwarded(record.dateAwarded) {}

// A missing list leaves its vector empty and null entries are skipped, so the result can hold
// fewer items than the reply. The season comes from the caller.
SeasonInventoryData SeasonInventoryData::MakeSeasonInventoryData(int32_t season, const HallOfFameResponse& response) {
    SeasonInventoryData data;
    data.Season = season;
    if (response.carparts) {
        for (const auto& r : *response.carparts) {
            if (r) data.CarParts.emplace_back(*r);
        }
    }
    if (response.drivers) {
        for (const auto& r : *response.drivers) {
            if (r) data.Drivers.emplace_back(*r);
        }
    }
    if (response.medals) {
        for (const auto& r : *response.medals) {
            if (r) data.Medals.emplace_back(*r);
        }
    }
    return data;
}

// The popup opens before the request is built, and the success, failure and not-sent paths each
// close it before reporting.
void RemoteHallOfFameInventoryDataSource::FetchLoadout(const std::string& userId, int32_t season) {
    if (m_services.openLoadingPopup) m_services.openLoadingPopup();
    std::weak_ptr<bool> alive = m_alive;
    auto request =
        Request<HallOfFameResponse>::Builder(FormatPath(EndPoints::k_getHallOfFameEndpoint, userId, season))
            .WithSuccessCallback([this, alive, season](const std::shared_ptr<HallOfFameResponse>& reply) {
                // This check must come before any member is used, because `this` dangles once the
                // source is destroyed.
                if (alive.expired()) return;
                if (m_services.closeLoadingPopup) m_services.closeLoadingPopup();
                // A null reply counts as a season with nothing held and still goes to the success
                // callback.
                static const HallOfFameResponse k_empty{};
                const SeasonInventoryData data = SeasonInventoryData::MakeSeasonInventoryData(season, reply ? *reply : k_empty);
                if (m_onSuccess) m_onSuccess(data);
            })
            .WithFailureCallback([this, alive, season](int32_t status, const std::string& message) {
                if (alive.expired()) return;
                if (m_services.closeLoadingPopup) m_services.closeLoadingPopup();
                if (m_services.logError) {
                    m_services.logError(k_logSectionName, "Legacy loadout fetch for season " + std::to_string(season) +
                                                              " failed with error: " + std::to_string(status) +
                                                              " & message: " + message);
                }
                if (m_onFailure) m_onFailure(season);
            })
            .Build();
    IRequestHandler* handler = RequestHandlerOrGlobal(m_services.requestHandler);
    if (!request->Execute(handler)) {
        // Dropped: no callback will run; the loading popup must not stay up.
        if (m_services.closeLoadingPopup) m_services.closeLoadingPopup();
        // Reported like a failed reply, so the model drops its in-flight mark; otherwise later
        // asks for this season would be ignored.
        if (m_onFailure) m_onFailure(season);
    }
}

HallOfFameModel::HallOfFameModel(std::string playerId, int32_t currentSeason,
                                 std::shared_ptr<IHallOfFameLoadoutDataSource> source,
                                 std::function<int32_t()> previousUserSeason)
    : m_playerId(std::move(playerId)),
      m_currentSeason(currentSeason),
      m_seasonInventoryDataSource(std::move(source)),
      m_previousUserSeason(std::move(previousUserSeason)) {
    if (m_seasonInventoryDataSource) {
        std::weak_ptr<bool> alive = m_alive;
        m_seasonInventoryDataSource->SetOnSuccess([this, alive](const SeasonInventoryData& inventory) {
            if (!alive.expired()) OnFetchSuccess(inventory);
        });
        // A failed season may be asked again (the season on show stays as it was).
        m_seasonInventoryDataSource->SetOnFailure([this, alive](int32_t season) {
            if (alive.expired()) return;
            // The failure carries only the season, so the entries are searched by it. erase
            // returns the next iterator, which keeps the loop valid.
            for (auto it = m_fetching.begin(); it != m_fetching.end();) {
                it = it->second == season ? m_fetching.erase(it) : std::next(it);
            }
        });
    }
}

// Until the season on show has been delivered this is a default inventory: Season 0 and empty
// lists.
SeasonInventoryData HallOfFameModel::CurrentInventory() const {
    auto it = m_inventoryDataCache.find(m_currentSeason);
    return it == m_inventoryDataCache.end() ? SeasonInventoryData() : it->second;
}

void HallOfFameModel::FetchInventory(const std::string& userId, int32_t season) {
    auto cached = m_inventoryDataCache.find(season);
    if (cached != m_inventoryDataCache.end()) {
        // Passes a copy, since OnFetchSuccess writes to the same cache entry its argument would
        // otherwise refer to.
        OnFetchSuccess(SeasonInventoryData(cached->second));
        return;
    }
    if (!m_seasonInventoryDataSource) return;
    // A season is fetched once per model: a second ask while it is out waits for that reply.
    if (!m_fetching.emplace(userId, season).second) return;
    // The in-flight mark is set before this call because the source may report failure before it
    // returns, and that callback must find the mark to clear.
    m_seasonInventoryDataSource->FetchLoadout(userId, season);
}

// The season on show moves only on delivery, so a second press during a fetch asks for the same
// season again and is dropped.
void HallOfFameModel::PreviousSeason() {
    if (m_currentSeason > 0) FetchInventory(m_currentSeason - 1);
}

// Without a previousUserSeason function the limit is 0, so there is no next season from 0 upwards.
void HallOfFameModel::NextSeason() {
    const int32_t last = m_previousUserSeason ? m_previousUserSeason() : 0;
    if (m_currentSeason < last) FetchInventory(m_currentSeason + 1);
}

void HallOfFameModel::OnFetchSuccess(const SeasonInventoryData& inventory) {
    // Only a delivered inventory moves the season on show; a failed fetch leaves it.
    for (auto it = m_fetching.begin(); it != m_fetching.end();) {
        it = it->second == inventory.Season ? m_fetching.erase(it) : std::next(it);
    }
    // Season and cache are updated before the callbacks, so a listener calling CurrentInventory
    // gets the new data.
    m_currentSeason = inventory.Season;
    m_inventoryDataCache[inventory.Season] = inventory;
    if (InventoryChangedCallback) InventoryChangedCallback(inventory);
    const int32_t last = m_previousUserSeason ? m_previousUserSeason() : 0;
    // With a last season of 5, season 3 gives true, true; season 5 gives true, false; season 0
    // gives false, true.
    if (SeasonChangedCallback) SeasonChangedCallback(m_currentSeason > 0, m_currentSeason < last);
}

namespace {

// Returns one item per catalogue card in the given order; held cards absent from the catalogue are
// left out. Lookup is linear, and the first held card with the id wins.
std::vector<HallOfFameCard> Match(const std::vector<HallOfFameCatalogueCard>& cards,
                                  const std::vector<HallOfFameCard>& held) {
    std::vector<HallOfFameCard> out;
    out.reserve(cards.size());
    for (const HallOfFameCatalogueCard& card : cards) {
        HallOfFameCard item(card.CardId, card.RecordLevel, card.RecordAmount);
        auto it = std::find_if(held.begin(), held.end(), [&](const HallOfFameCard& h) { return h.CardId() == card.CardId; });
        if (it != held.end()) {
            item.ItemState = ItemState::Unlocked;
            // The held level is already a display level, so it is copied without adding 1 again.
            // Cards not held keep the level from the catalogue record.
            item.Level = it->Level;
        }
        out.push_back(std::move(item));
    }
    return out;
}

}  // namespace

std::vector<HallOfFameCard> HallOfFameModel::DriversDataForSeason(const std::vector<HallOfFameCatalogueCard>& legendary,
                                                                  const std::vector<HallOfFameCatalogueCard>& others,
                                                                  const SeasonInventoryData& inventory) {
    std::vector<HallOfFameCatalogueCard> first = legendary;
    std::stable_sort(first.begin(), first.end(),
                     [](const auto& a, const auto& b) { return a.PowerLevelUnbuffed < b.PowerLevelUnbuffed; });
    std::vector<HallOfFameCatalogueCard> rest = others;
    // Later keys only break ties: series 1 with rarity 2 comes before series 2 with rarity 0,
    // whatever their power.
    std::stable_sort(rest.begin(), rest.end(), [](const auto& a, const auto& b) {
        if (a.Series != b.Series) return a.Series < b.Series;
        if (a.Rarity != b.Rarity) return a.Rarity < b.Rarity;
        if (a.PowerLevelUnbuffed != b.PowerLevelUnbuffed) return a.PowerLevelUnbuffed < b.PowerLevelUnbuffed;
        return a.SortPriority < b.SortPriority;
    });
    // Joined after the separate sorts, so legendary drivers stay in front whatever their series.
    first.insert(first.end(), rest.begin(), rest.end());
    return Match(first, inventory.Drivers);
}

std::vector<HallOfFameCard> HallOfFameModel::ComponentsDataForSeason(const std::vector<HallOfFameCatalogueCard>& components,
                                                                     const SeasonInventoryData& inventory) {
    std::vector<HallOfFameCatalogueCard> sorted = components;
    // The stable sort keeps components of one series in the order the caller gave.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.Series < b.Series; });
    return Match(sorted, inventory.CarParts);
}

// Medals have no catalogue to match, so only those won are listed, in inventory order. The
// inventory's own medals are not changed.
std::vector<HallOfFameMedal> HallOfFameModel::MedalsDataForSeason(const SeasonInventoryData& inventory) {
    std::vector<HallOfFameMedal> medals = inventory.Medals;
    for (HallOfFameMedal& m : medals) m.ItemState = ItemState::Unlocked;
    return medals;
}

}  // namespace pitlune
