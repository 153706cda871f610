#pragma once
// The player's race weekend medals: the database the sync replaces, the last three events for
// matchmaking, the sprite collections of the four places that show medals, and the medal names.

#include "backend/sync/SyncReceivers.h"
#include "features/race_weekends/GrandPrixPalette.h"
#include "features/race_weekends/IRaceWeekendServices.h"
#include "wire/core/messages/RaceWeekendMessages.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

struct PlayerMedalData;

class MedalDataItem {
public:
    MedalDataItem() = default;
    explicit MedalDataItem(const MedalItemDTO& dto);
    MedalDataItem(std::string id, int32_t difficulty, std::string themeName, int32_t seasonId, int32_t medalTier,
                  base::DateTime dateAwarded);

    std::string Id;
    int32_t Difficulty = 0;
    std::string ThemeName;
    int32_t SeasonId = 0;
    int32_t MedalTier = 0;
    base::DateTime DateAwarded;
};

class MedalDataBase {
public:
    using Log = std::function<void(const std::string&)>;

    MedalDataBase() = default;  // no map: lookups report the setup error
    MedalDataBase(const base::WireRecordArray<MedalItemDTO>& medals, Log log, Log logError);

    // A known id keeps the stored medal.
    void AddMedalData(const std::vector<MedalDataItem>& items);
    MedalDataItem AddMedalData(const MedalItemDTO& medal);
    bool HasMedalInDatabase(const std::string& medalId) const;
    const MedalDataItem* TryGetMedalFromDatabase(const std::string& medalId) const;
    // Newest DateAwarded first.
    std::vector<MedalDataItem> MedalDataItems() const;
    int32_t MedalCount() const { return m_items ? static_cast<int32_t>(m_items->size()) : 0; }

private:
    std::optional<std::map<std::string, MedalDataItem>> m_items;
    Log m_log;
    Log m_logError;
};

struct MatchmakingMedalCollectionItem {
    std::string ThemeName;
    std::string Id;
};

class MatchmakingMedalCollection {
public:
    MatchmakingMedalCollection() = default;
    MatchmakingMedalCollection(const base::WireArray<base::WireText>& ids, const base::WireArray<base::WireText>& themes,
                               const std::function<void(const std::string&)>& logError);
    std::vector<std::string> GetThemes() const;

    std::optional<std::vector<MatchmakingMedalCollectionItem>> MatchMakingMedalCollectionItems;
};

struct MedalSpriteItem {
    std::string MedalSprite;
    std::string MedalFlagSprite;
    bool Owned = false;
};

class MedalSpriteCollection {
public:
    std::optional<std::vector<MedalSpriteItem>> MedalSpriteItems = std::vector<MedalSpriteItem>{};
};

class MedalManager : public IMedalManager, public ISyncMedals {
public:
    struct Services {
        std::shared_ptr<const MedalsPalette> medalsPalette;
        std::shared_ptr<const GrandPrixPalette> grandPrixPalette;
        // EventRouter.RouteEvent of a game event code.
        std::function<void(int32_t code)> routeEvent;
        std::function<void(const std::string&)> log;
        std::function<void(const std::string&)> logError;
    };

    explicit MedalManager(Services services);

    void ProcessResponse(const SyncRecords<MedalItemDTO>& medals, const base::WireArray<base::WireText>& pastThreeEventIds,
                         const base::WireArray<base::WireText>& pastThreeEventThemes, int32_t userSeason) override;
    MedalDataItem AddPlayerMedal(const MedalItemDTO& medal, int32_t currentSeasonId);
    // The rival's collection from a race-ready message's rival medals: entry i against the
    // player's matchmaking theme i, an owned item for a medal (its difficulty and tier) and a
    // not-won one for an empty entry; entries past the themes are cut (logged). Null: emptied,
    // as for the local, easy, first-run and track-test matches.
    void SetupRivalMedals(const PlayerMedalData* rivalMedals);
    // The debug panel's clear: the player's medals become an empty database and the profile's
    // collections of these two seasons are built again from it. Only this copy is cleared: the
    // backend keeps the medals, and the next sync brings them back.
    void ClearPlayerMedals(int32_t currentSeasonId, int32_t previousSeasonId);
    std::vector<std::optional<MedalDataItem>> GetPlayerRecentMedalList() const;
    // The rival's recent medals from a race-ready message's rival medals: entry i empty where
    // the rival's is, else a medal of the player's matchmaking item i (its theme and id, empty
    // when there is none) with the rival's difficulty, season and tier, awarded at `now`.
    std::vector<std::optional<MedalDataItem>> GetRivalRecentMedalList(const PlayerMedalData* rivalMedals, base::DateTime now) const;
    // "MEDAL_NAME_6" for tier 0 .. "MEDAL_NAME_1" for tier 5; "" for any other value.
    static std::string GetMedalTierNameKey(int32_t tier);

    const MedalDataBase& PlayerMedalsDataBase() const { return m_database; }
    const MatchmakingMedalCollection& CurrentMatchmakingMedals() const { return m_matchmaking; }
    const MedalSpriteCollection& PlayerMatchmakingMedalSpriteCollection() const { return m_matchmakingSprites; }
    const MedalSpriteCollection& PlayerProfileCurrentMedalSpriteCollection() const { return m_currentSprites; }
    const MedalSpriteCollection& PlayerProfilePreviousMedalSpriteCollection() const { return m_previousSprites; }
    MedalSpriteCollection& RivalSpriteCollection() { return m_rivalSprites; }

private:
    MedalSpriteItem Owned(int32_t difficulty, int32_t tier, const std::string& theme) const;
    MedalSpriteItem NotWon(const std::string& theme) const;
    MedalSpriteItem Default() const;
    void SetupSeason(MedalSpriteCollection& collection, int32_t seasonId) const;
    void SetupMatchmaking();

    Services m_services;
    MedalDataBase m_database;
    MatchmakingMedalCollection m_matchmaking;
    MedalSpriteCollection m_matchmakingSprites;
    MedalSpriteCollection m_currentSprites;
    MedalSpriteCollection m_previousSprites;
    MedalSpriteCollection m_rivalSprites;
};

}  // namespace pitlune
