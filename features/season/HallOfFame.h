#pragma once
// The hall of fame: for one player and one past season, the drivers, car parts and medals that
// player held, against the catalogue of that season. HallOfFameModel is the popup's data; it
// fetches each season once through its data source and keeps it for as long as it lives.

#include "backend/request/Request.h"
#include "base/DateTime.h"
#include "wire/core/messages/CatalogueReplies.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pitlune {

enum class ItemState : int32_t { Locked = 0, Unlocked = 1 };

struct HallOfFameCard {
    static constexpr int32_t k_minLevel = 1;

    HallOfFameCard() = default;
    // The wire level counts from 0: the display level is max(1, level + 1).
    explicit HallOfFameCard(const CardRecordDTO& record);
    HallOfFameCard(std::string cardId, int32_t recordLevel, int64_t amount);

    const std::string& CardId() const { return m_cardId; }

    std::string m_cardId;
    int32_t Level = k_minLevel;
    int64_t Amount = 0;
    pitlune::ItemState ItemState = pitlune::ItemState::Locked;
};

struct HallOfFameMedal {
    HallOfFameMedal() = default;
    explicit HallOfFameMedal(const MedalItemDTO& record);

    std::string GrandPrixId;
    int32_t Difficulty = 0;
    std::string ThemeName;
    int32_t SeasonId = 0;
    int32_t MedalTier = 0;
    base::DateTime DateAwarded;
    pitlune::ItemState ItemState = pitlune::ItemState::Locked;
};

struct SeasonInventoryData {
    static constexpr const char* k_driversKey = "drivers";
    static constexpr const char* k_carPartsKey = "carparts";
    static constexpr const char* k_medalsKey = "medals";

    int32_t Season = 0;
    std::vector<HallOfFameCard> CarParts;
    std::vector<HallOfFameCard> Drivers;
    std::vector<HallOfFameMedal> Medals;

    static SeasonInventoryData MakeSeasonInventoryData(int32_t season, const HallOfFameResponse& response);
};

class IHallOfFameLoadoutDataSource {
public:
    virtual ~IHallOfFameLoadoutDataSource() = default;
    virtual void SetOnSuccess(std::function<void(const SeasonInventoryData&)> onSuccess) = 0;
    virtual void SetOnFailure(std::function<void(int32_t season)> onFailure) = 0;
    virtual void FetchLoadout(const std::string& userId, int32_t season) = 0;
};

// "api/game/halloffame/{userId}/{season}", with the loading popup up while it runs.
class RemoteHallOfFameInventoryDataSource : public IHallOfFameLoadoutDataSource {
public:
    static constexpr const char* k_logSectionName = "RemoteHallOfFameInventoryDataSource";

    struct Services {
        std::function<void()> openLoadingPopup;
        std::function<void()> closeLoadingPopup;
        std::function<void(const std::string& section, const std::string& message)> logError;
        IRequestHandler* requestHandler = nullptr;  // the process-wide one when none
    };

    explicit RemoteHallOfFameInventoryDataSource(Services services) : m_services(std::move(services)) {}
    ~RemoteHallOfFameInventoryDataSource() override { *m_alive = false; }

    void SetOnSuccess(std::function<void(const SeasonInventoryData&)> onSuccess) override { m_onSuccess = std::move(onSuccess); }
    void SetOnFailure(std::function<void(int32_t season)> onFailure) override { m_onFailure = std::move(onFailure); }
    void FetchLoadout(const std::string& userId, int32_t season) override;

private:
    Services m_services;
    std::function<void(const SeasonInventoryData&)> m_onSuccess;
    std::function<void(int32_t)> m_onFailure;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// A catalogue card of a season as the hall of fame lists it (from the card manager).
struct HallOfFameCatalogueCard {
    std::string CardId;
    int32_t Series = 0;
    int32_t Rarity = 0;
    float PowerLevelUnbuffed = 0.0f;
    int32_t SortPriority = 0;
    int32_t RecordLevel = 0;  // the player's current record level (from 0)
    int64_t RecordAmount = 0;
};

class HallOfFameModel {
public:
    static constexpr int32_t k_numOfLegacySeasons = 2;

    // previousUserSeason: SessionState.PreviousUserSeason, the last season the player can see.
    HallOfFameModel(std::string playerId, int32_t currentSeason, std::shared_ptr<IHallOfFameLoadoutDataSource> source,
                    std::function<int32_t()> previousUserSeason);

    std::function<void(const SeasonInventoryData&)> InventoryChangedCallback;
    std::function<void(bool hasPrevious, bool hasNext)> SeasonChangedCallback;

    int32_t CurrentSeason() const { return m_currentSeason; }
    SeasonInventoryData CurrentInventory() const;

    void FetchInventory(int32_t season) { FetchInventory(m_playerId, season); }
    // A cached season is delivered at once; a season already being fetched is not asked again.
    void FetchInventory(const std::string& userId, int32_t season);
    void PreviousSeason();
    void NextSeason();

    // Legendary drivers by unbuffed power, then the others by series, rarity, power and sort
    // priority (all stable), each unlocked with the inventory's level when the player held it.
    static std::vector<HallOfFameCard> DriversDataForSeason(const std::vector<HallOfFameCatalogueCard>& legendary,
                                                            const std::vector<HallOfFameCatalogueCard>& others,
                                                            const SeasonInventoryData& inventory);
    static std::vector<HallOfFameCard> ComponentsDataForSeason(const std::vector<HallOfFameCatalogueCard>& components,
                                                               const SeasonInventoryData& inventory);
    static std::vector<HallOfFameMedal> MedalsDataForSeason(const SeasonInventoryData& inventory);

private:
    void OnFetchSuccess(const SeasonInventoryData& inventory);

    std::string m_playerId;
    int32_t m_currentSeason = 0;
    std::shared_ptr<IHallOfFameLoadoutDataSource> m_seasonInventoryDataSource;
    std::function<int32_t()> m_previousUserSeason;
    std::map<int32_t, SeasonInventoryData> m_inventoryDataCache;
    std::set<std::pair<std::string, int32_t>> m_fetching;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

public:
    ~HallOfFameModel() { *m_alive = false; }
};

}  // namespace pitlune
