/*
 * Holds the player's medals and derives from them the sprite lists for matchmaking, the current
 * and previous season, and a rival. ProcessResponse replaces the medal database and the recent
 * events, then rebuilds the player's lists and announces the change; AddPlayerMedal and
 * ClearPlayerMedals alter the database and rebuild the season lists. The lists are copies, so a
 * change to the database shows in them only after the matching setup method has run. Rival medals
 * carry no event of their own and are paired by index with the recent events, so ProcessResponse
 * has to come before SetupRivalMedals.
 */
#include "features/race_weekends/MedalManager.h"

#include "base/WireTextOr.h"

#include "app/QZEventCode.h"
#include "sim/race/PlayerMatchmakingData.h"

#include <algorithm>

namespace pitlune {

namespace {
}  // namespace

// The record's icon serves as the theme name, which later selects the medal's flag. The grand prix
// id becomes the database key, so there is one medal per grand prix.
MedalDataItem::MedalDataItem(const MedalItemDTO& dto)
    : Id(base::TextOrEmpty(dto.grandPrixId)), Difficulty(dto.difficulty), ThemeName(base::TextOrEmpty(dto.icon)), SeasonId(dto.season),
      MedalTier(dto.tier), DateAwarded(dto.dateAwarded) {}

MedalDataItem::MedalDataItem(std::string id, int32_t difficulty, std::string themeName, int32_t seasonId, int32_t medalTier,
                             base::DateTime dateAwarded)
    : Id(std::move(id)), Difficulty(difficulty), ThemeName(std::move(themeName)), SeasonId(seasonId), MedalTier(medalTier),
      DateAwarded(dateAwarded) {}

// The map is created even when the array is absent. Lookups then simply find nothing instead of
// logging that the medals were never set up.
MedalDataBase::MedalDataBase(const base::WireRecordArray<MedalItemDTO>& medals, Log log, Log logError)
    : m_items(std::map<std::string, MedalDataItem>{}), m_log(std::move(log)), m_logError(std::move(logError)) {
    if (!medals) return;
    std::vector<MedalDataItem> items;
    for (const auto& dto : *medals) {
        if (dto) items.emplace_back(*dto);
    }
    AddMedalData(items);
}

void MedalDataBase::AddMedalData(const std::vector<MedalDataItem>& items) {
    if (!m_items) m_items.emplace();
    for (const MedalDataItem& item : items) {
        // emplace keeps the entry that is already there: a second medal with a known id changes
        // nothing and isn't logged.
        if (m_items->emplace(item.Id, item).second && m_log) m_log("MedalDatabase :: Added new medal, ID " + item.Id);
    }
}

MedalDataItem MedalDataBase::AddMedalData(const MedalItemDTO& medal) {
    MedalDataItem item(medal);
    AddMedalData(std::vector<MedalDataItem>{item});
    // This is the medal just received. If its id was already known, the stored one may differ from
    // it.
    return item;
}

bool MedalDataBase::HasMedalInDatabase(const std::string& medalId) const { return TryGetMedalFromDatabase(medalId) != nullptr; }

// The pointer refers into the map. Adding medals leaves it valid, but ProcessResponse and
// ClearPlayerMedals replace the database, so it must not be kept across them.
const MedalDataItem* MedalDataBase::TryGetMedalFromDatabase(const std::string& medalId) const {
    if (!m_items) {
        if (m_logError) m_logError("medal definitions were not setup from server before being accessed");
        return nullptr;
    }
    const auto it = m_items->find(medalId);
    return it != m_items->end() ? &it->second : nullptr;
}

std::vector<MedalDataItem> MedalDataBase::MedalDataItems() const {
    std::vector<MedalDataItem> out;
    if (!m_items) return out;
    for (const auto& [id, item] : *m_items) out.push_back(item);
    // Newest first. The map yields medals in id order, and the stable sort keeps that order for
    // equal dates.
    std::stable_sort(out.begin(), out.end(), [](const MedalDataItem& a, const MedalDataItem& b) { return a.DateAwarded > b.DateAwarded; });
    return out;
}

MatchmakingMedalCollection::MatchmakingMedalCollection(const base::WireArray<base::WireText>& ids,
                                                       const base::WireArray<base::WireText>& themes,
                                                       const std::function<void(const std::string&)>& logError) {
    // One array without the other can't be paired, so the collection is left unset, which readers
    // treat as having no events.
    if (!ids || !themes) {
        if (logError) {
            logError(std::string("Found entries for ids: ") + (ids ? "True" : "False") +
                     " - found entries for themes: " + (themes ? "True" : "False"));
        }
        return;
    }
    if (ids->size() != themes->size() && logError) {
        logError("Found " + std::to_string(ids->size()) + " entries for event ids and " + std::to_string(themes->size()) +
                 " entries for themes");
    }
    MatchMakingMedalCollectionItems.emplace();
    // Pairs by index up to the shorter array: with 3 ids and 2 themes, the mismatch is logged and
    // 2 events are kept.
    for (size_t i = 0; i < std::min(ids->size(), themes->size()); ++i) {
        MatchMakingMedalCollectionItems->push_back({base::TextOrEmpty((*themes)[i]), base::TextOrEmpty((*ids)[i])});
    }
}

std::vector<std::string> MatchmakingMedalCollection::GetThemes() const {
    std::vector<std::string> out;
    if (MatchMakingMedalCollectionItems) {
        for (const auto& item : *MatchMakingMedalCollectionItems) out.push_back(item.ThemeName);
    }
    return out;
}

MedalManager::MedalManager(Services services) : m_services(std::move(services)) {}

// The medal's tier is passed on as the zero-based rank of the medal palette. A palette that wasn't
// supplied leaves its sprite untouched.
MedalSpriteItem MedalManager::Owned(int32_t difficulty, int32_t tier, const std::string& theme) const {
    MedalSpriteItem item;
    item.Owned = true;
    if (m_services.medalsPalette) item.MedalSprite = m_services.medalsPalette->GetMedalSprite(difficulty, tier);
    if (m_services.grandPrixPalette) item.MedalFlagSprite = m_services.grandPrixPalette->GetMedalFlagSprite(theme);
    return item;
}

MedalSpriteItem MedalManager::NotWon(const std::string& theme) const {
    MedalSpriteItem item;
    if (m_services.medalsPalette) item.MedalSprite = m_services.medalsPalette->UnownedMedalSprite();
    if (m_services.grandPrixPalette) item.MedalFlagSprite = m_services.grandPrixPalette->GetUnownedMedalFlagSprite(theme);
    return item;
}

MedalSpriteItem MedalManager::Default() const {
    MedalSpriteItem item;
    if (m_services.medalsPalette) item.MedalSprite = m_services.medalsPalette->UnownedMedalSprite();
    // An empty theme matches no setup, so the palette answers with its default setup's flag, in
    // the owned variant.
    if (m_services.grandPrixPalette) item.MedalFlagSprite = m_services.grandPrixPalette->GetMedalFlagSprite(std::string());
    return item;
}

void MedalManager::SetupSeason(MedalSpriteCollection& collection, int32_t seasonId) const {
    // Starting from a new list keeps repeated calls from adding the same medals twice. The medals
    // follow newest first, as MedalDataItems sorts them.
    collection.MedalSpriteItems.emplace();
    for (const MedalDataItem& medal : m_database.MedalDataItems()) {
        if (medal.SeasonId == seasonId) collection.MedalSpriteItems->push_back(Owned(medal.Difficulty, medal.MedalTier, medal.ThemeName));
    }
}

void MedalManager::SetupMatchmaking() {
    auto& items = m_matchmakingSprites.MedalSpriteItems;
    items.emplace();
    const auto& mm = m_matchmaking.MatchMakingMedalCollectionItems;
    if (!mm || mm->empty()) {
        if (m_services.log) m_services.log("no data in matchmaking Medal Collection, adding fallback data");
        // Three placeholders appear only when there are no events at all; one or two events are
        // not padded.
        for (int i = 0; i < 3; ++i) items->push_back(Default());
        return;
    }
    for (const auto& event : *mm) {
        const MedalDataItem* medal = m_database.TryGetMedalFromDatabase(event.Id);
        // A won medal is drawn with the theme stored in the medal, a missing one with the theme of
        // the event.
        items->push_back(medal ? Owned(medal->Difficulty, medal->MedalTier, medal->ThemeName) : NotWon(event.ThemeName));
    }
}

void MedalManager::ProcessResponse(const SyncRecords<MedalItemDTO>& medals, const base::WireArray<base::WireText>& pastThreeEventIds,
                                   const base::WireArray<base::WireText>& pastThreeEventThemes, int32_t userSeason) {
    m_database = MedalDataBase(medals, m_services.log, m_services.logError);
    m_matchmaking = MatchmakingMedalCollection(pastThreeEventIds, pastThreeEventThemes, m_services.logError);
    // The rival list was paired with the previous events' themes, so it is dropped when those are
    // replaced.
    m_rivalSprites = MedalSpriteCollection();
    // Needs the new database and the new events, so both assignments come first.
    SetupMatchmaking();
    SetupSeason(m_currentSprites, userSeason);
    SetupSeason(m_previousSprites, userSeason - 1);
    // Sent last, so that a listener reading the lists finds them already rebuilt.
    if (m_services.routeEvent) m_services.routeEvent(static_cast<int32_t>(QZEventCode::MedalChanged));
}

MedalDataItem MedalManager::AddPlayerMedal(const MedalItemDTO& medal, int32_t currentSeasonId) {
    MedalDataItem item = m_database.AddMedalData(medal);
    SetupSeason(m_currentSprites, currentSeasonId);
    // The previous season is taken as the id below: for season 7, medals of season 6.
    SetupSeason(m_previousSprites, currentSeasonId - 1);
    if (m_services.routeEvent) m_services.routeEvent(static_cast<int32_t>(QZEventCode::MedalChanged));
    return item;
}

void MedalManager::ClearPlayerMedals(int32_t currentSeasonId, int32_t previousSeasonId) {
    // An absent record array gives an empty database that still counts as set up, so later lookups
    // don't log an error. Both season lists come out empty below.
    m_database = MedalDataBase(base::WireRecordArray<MedalItemDTO>{}, m_services.log, m_services.logError);
    SetupSeason(m_currentSprites, currentSeasonId);
    SetupSeason(m_previousSprites, previousSeasonId);
}

void MedalManager::SetupRivalMedals(const PlayerMedalData* rivalMedals) {
    m_rivalSprites = MedalSpriteCollection();
    if (rivalMedals == nullptr) return;
    const std::vector<std::string> themes = m_matchmaking.GetThemes();
    const auto& medals = rivalMedals->PlayerMedals;
    for (size_t i = 0; i < medals.size(); ++i) {
        // Themes are matched by index, so a medal beyond the last theme can't be drawn. With 4
        // medals and 3 themes, the first three are kept, and the error is logged once before the
        // loop ends.
        if (i >= themes.size()) {
            if (m_services.logError) {
                m_services.logError("Matchmaking returned too many medals (" + std::to_string(medals.size()) +
                                    ") compared to medal data in sync (" + std::to_string(themes.size()) + ").");
            }
            break;
        }
        // A null entry means the rival didn't win that event; it still takes a slot, so later
        // medals stay beside their own themes. The append relies on a default-constructed
        // collection already holding a list.
        m_rivalSprites.MedalSpriteItems->push_back(medals[i] ? Owned(medals[i]->Difficulty, medals[i]->MedalTier, themes[i])
                                                             : NotWon(themes[i]));
    }
}

std::vector<std::optional<MedalDataItem>> MedalManager::GetPlayerRecentMedalList() const {
    std::vector<std::optional<MedalDataItem>> out;
    const auto& mm = m_matchmaking.MatchMakingMedalCollectionItems;
    if (!mm) return out;
    for (const auto& event : *mm) {
        const MedalDataItem* medal = m_database.TryGetMedalFromDatabase(event.Id);
        // An event without a medal gives an empty slot, so positions match the recent events. No
        // placeholders are added when there are none.
        out.push_back(medal ? std::optional<MedalDataItem>(*medal) : std::nullopt);
    }
    return out;
}

std::vector<std::optional<MedalDataItem>> MedalManager::GetRivalRecentMedalList(const PlayerMedalData* rivalMedals,
                                                                                base::DateTime now) const {
    std::vector<std::optional<MedalDataItem>> out;
    if (rivalMedals == nullptr) return out;
    const auto& events = m_matchmaking.MatchMakingMedalCollectionItems;
    for (std::size_t i = 0; i < rivalMedals->PlayerMedals.size(); ++i) {
        const auto& medal = rivalMedals->PlayerMedals[i];
        if (!medal) {
            // The empty slot keeps later medals aligned with their events.
            out.emplace_back(std::nullopt);
            continue;
        }
        // Extra medals are kept here, with an empty id and theme, whereas SetupRivalMedals stops
        // at the last theme. The caller's now is used as the award date.
        const MatchmakingMedalCollectionItem* event = events && i < events->size() ? &(*events)[i] : nullptr;
        out.emplace_back(MedalDataItem(event != nullptr ? event->Id : std::string(), medal->Difficulty,
                                       event != nullptr ? event->ThemeName : std::string(), medal->SeasonId, medal->MedalTier, now));
    }
    return out;
}

std::string MedalManager::GetMedalTierNameKey(int32_t tier) {
    if (tier < 0 || tier > 5) return std::string();
    // The numbering runs backwards: tier 0 gives MEDAL_NAME_6 and tier 5 gives MEDAL_NAME_1. Other
    // tiers give an empty key.
    return "MEDAL_NAME_" + std::to_string(6 - tier);
}

}  // namespace pitlune
