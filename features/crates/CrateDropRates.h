#pragma once
// Published drop rates: the chance and amount range of every prize kind a crate can give,
// fetched from the server when a screen needs them, kept in a bounded least-recently-used
// cache, with concurrent single requests for one crate merged into one. Bulk fetches ask only
// for the crates not cached, in pages of 100 sent one after another.

#include "base/DateTime.h"
#include "base/Guid.h"
#include "features/crates/Crate.h"
#include "foundation/ICache.h"
#include "wire/core/messages/CrateRecords.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace pitlune {

class CrateRecord;

class CrateRewardDropRate {
public:
    static constexpr float MaxDropRate = 100.0f;
    CrateRewardDropRate() = default;
    CrateRewardDropRate(float dropRate, int32_t min, int32_t max) : DropRate(dropRate), Min(min), Max(max) {}
    explicit CrateRewardDropRate(const CrateRewardDropRateDTO& dto) : CrateRewardDropRate(dto.dropRate, dto.min, dto.max) {}

    float DropRate = 0.0f;
    int32_t Min = 0;
    int32_t Max = 0;
};

class EmptyCrateRewardDropRate {
public:
    static const std::shared_ptr<const CrateRewardDropRate>& GetEmptyCrateRewardDropRate();
};

enum class CardRarity : int32_t { Starter = 0, Common = 1, Rare = 2, Epic = 3, Legendary = 4 };

class CrateDropRates {
public:
    using RateMap = std::unordered_map<std::string, std::shared_ptr<const CrateRewardDropRate>>;

    explicit CrateDropRates(const CrateDropRatesDTO& dto);

    std::string CrateId;
    std::shared_ptr<const CrateRewardDropRate> SoftCurrency;
    std::shared_ptr<const CrateRewardDropRate> HardCurrency;
    std::shared_ptr<const CrateRewardDropRate> LegacyPoints;
    RateMap Drivers;
    RateMap CarParts;
    RateMap Boosts;
    std::map<CardRarity, std::shared_ptr<const CrateRewardDropRate>> Assets;
    base::DateTime Timestamp;
};

class CrateDropRatesExtensions {
public:
    // The driver entry of the card id, else the car-part entry (boosts are not searched).
    static std::shared_ptr<const CrateRewardDropRate> GetDropRateForCard(const CrateDropRates& dropRates,
                                                                        const std::string& guid);
    static std::shared_ptr<const CrateRewardDropRate> GetAssetsDropRate(const CrateDropRates& dropRates, CardRarity rarity);
    static float GetDropRatePercentageForCard(const CrateDropRates& dropRates, const std::string& cardGuid);
};

using DropRatesSuccess = std::function<void(const std::shared_ptr<CrateDropRates>&)>;
using DropRatesListSuccess = std::function<void(const std::vector<std::shared_ptr<CrateDropRates>>&)>;
using DropRatesFailure = std::function<void(int32_t code, const std::string& description)>;

class ICrateDropRatesNetworkHandler {
public:
    using DtoSuccess = std::function<void(const std::shared_ptr<CrateDropRatesDTO>&)>;
    using DtoListSuccess = std::function<void(const std::vector<std::shared_ptr<CrateDropRatesDTO>>&)>;

    virtual ~ICrateDropRatesNetworkHandler() = default;
    virtual void FetchDropRates(const base::Guid& crateId, DtoSuccess onSuccess, DropRatesFailure onFailure) = 0;
    virtual void FetchDropRates(std::shared_ptr<const std::vector<base::Guid>> crateIds, int32_t pageSize,
                                DtoListSuccess onSuccess, DropRatesFailure onFailure) = 0;
};

// The requests, through the game's request handler: "api/game/cratesdroprates/{0}" per crate
// and "api/game/cratesdroprates/querycratedropratesbyids" per page.
class CrateDropRatesNetworkHandler final : public ICrateDropRatesNetworkHandler {
public:
    static constexpr std::string_view k_logSection = "CrateDropRatesNetworkHandler";

    ~CrateDropRatesNetworkHandler() override { *m_alive = false; }

    void FetchDropRates(const base::Guid& crateId, DtoSuccess onSuccess, DropRatesFailure onFailure) override;
    void FetchDropRates(std::shared_ptr<const std::vector<base::Guid>> crateIds, int32_t pageSize,
                        DtoListSuccess onSuccess, DropRatesFailure onFailure) override;

    // Requests waiting for their reply (single and page).
    std::size_t WaitingSingle() const { return m_single.size(); }

private:
    struct Bulk;
    void FetchPage(const std::shared_ptr<Bulk>& bulk);
    void FetchOnePage(std::shared_ptr<const std::vector<base::Guid>> ids, DtoListSuccess onSuccess,
                      DropRatesFailure onFailure);

    std::map<base::Guid, std::vector<std::pair<DtoSuccess, DropRatesFailure>>> m_single;
    // By the id list's identity, not its content.
    std::map<const void*, std::vector<std::pair<DtoListSuccess, DropRatesFailure>>> m_pages;
    // Replies that arrive after the handler has gone find it gone and do nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class CrateDropRatesManager {
public:
    static constexpr std::string_view k_logSection = "CrateDropRatesManager";
    static constexpr int32_t DefaultPageSize = 100;

    struct Services {
        std::function<void()> openLoadingPopup;   // the screen manager's LoadingPopup when empty
        std::function<void()> closeLoadingPopup;
    };

    CrateDropRatesManager(std::shared_ptr<ICache<base::Guid, std::shared_ptr<CrateDropRates>>> cache,
                          std::shared_ptr<ICrateDropRatesNetworkHandler> networkHandler, Services services = {});
    ~CrateDropRatesManager() { *m_alive = false; }
    CrateDropRatesManager(const CrateDropRatesManager&) = delete;
    CrateDropRatesManager& operator=(const CrateDropRatesManager&) = delete;

    void GetDropRates(const Crate* crate, DropRatesSuccess onSuccess, DropRatesFailure onFailure);
    // By the record's own GUID (not its crate id), as the server expects.
    void GetDropRates(const CrateRecord* crateRecord, DropRatesSuccess onSuccess, DropRatesFailure onFailure);
    void GetDropRates(const base::Guid& guid, DropRatesSuccess onSuccess, DropRatesFailure onFailure);
    bool TryGetCachedDropRates(const base::Guid& guid, std::shared_ptr<CrateDropRates>& dropRates);
    void FetchDropRates(const std::vector<base::Guid>& crateIds, DropRatesListSuccess onSuccess, DropRatesFailure onFailure);
    // Forgets every cached rate: the odds shown must belong to the content applied.
    void ClearCache();

private:
    void GetDropRatesById(const std::string& id, const char* nullText, bool present, DropRatesSuccess onSuccess,
                          DropRatesFailure onFailure);
    void PutFromDto(const std::shared_ptr<CrateDropRates>& rates);

    std::shared_ptr<ICache<base::Guid, std::shared_ptr<CrateDropRates>>> m_cache;
    std::shared_ptr<ICrateDropRatesNetworkHandler> m_networkHandler;
    Services m_services;
    // A reply that arrives after the manager has gone finds it gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune
