/*
 * Turns crate drop rate replies into rate objects, caches them and answers callers through
 * callbacks. The manager looks in its cache first and passes misses to the network handler, which
 * sends the requests and hands back DTOs; the manager builds the rates from these, caches them and
 * passes them on. The handler keeps the waiting callbacks in maps until a reply or failure
 * arrives. Callbacks that use the manager or handler hold a weak reference to its m_alive and must
 * test it before touching any member. An answer can come before the call returns, from the cache
 * or when a request could not be sent.
 */
#include "features/crates/CrateDropRates.h"

#include "backend/request/EndPoints.h"
#include "backend/request/Request.h"
#include "features/crates/CrateRecord.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"

#include <fmt/format.h>

#include <charconv>

namespace pitlune {

namespace {

// A missing rate becomes the shared zero rate, so the fields and map entries built through here
// are not null and readers can use them without a check.
std::shared_ptr<const CrateRewardDropRate> RateOf(const std::shared_ptr<CrateRewardDropRateDTO>& dto) {
    return dto ? std::make_shared<const CrateRewardDropRate>(*dto) : EmptyCrateRewardDropRate::GetEmptyCrateRewardDropRate();
}

// An absent map reads as empty. An id listed without a rate is kept with the zero rate, so it
// stays distinct from an id that is not listed at all.
CrateDropRates::RateMap MapOf(const CrateDropRatesDTO::RateMap& dtos) {
    CrateDropRates::RateMap map;
    if (!dtos) return map;
    map.reserve(dtos->size());
    for (const auto& [id, rate] : *dtos) map.emplace(id, RateOf(rate));
    return map;
}

// Null means the id is not in the map. The shared pointer returned keeps the rate alive even if
// the map goes away.
std::shared_ptr<const CrateRewardDropRate> FindIn(const CrateDropRates::RateMap& map, const std::string& id) {
    const auto found = map.find(id);
    return found == map.end() ? nullptr : found->second;
}

}  // namespace

// Built once on first use and shared by all who need it, which is harmless because the rate is
// const.
const std::shared_ptr<const CrateRewardDropRate>& EmptyCrateRewardDropRate::GetEmptyCrateRewardDropRate() {
    static const auto empty = std::make_shared<const CrateRewardDropRate>(0.0f, 0, 0);
    return empty;
}

CrateDropRates::CrateDropRates(const CrateDropRatesDTO& dto)
    : CrateId(dto.crateId.value_or(std::string())),
      SoftCurrency(RateOf(dto.softCurrency)),
      HardCurrency(RateOf(dto.hardCurrency)),
      LegacyPoints(RateOf(dto.legacyPoints)),
      Drivers(MapOf(dto.drivers)),
      CarParts(MapOf(dto.carparts)),
      Boosts(MapOf(dto.boosts)),
      Timestamp(dto.timestamp) {
    if (dto.assets) {
        // The wire's rarity number is cast without a range check, so a number outside the enum is
        // kept under its own key and is not found by a lookup for a named rarity.
        for (const auto& [rarity, rate] : *dto.assets) Assets.emplace(static_cast<CardRarity>(rarity), RateOf(rate));
    }
}

// Drivers win: a driver listed with a zero rate still ends the search, and the car parts are read
// only when the id is not among the drivers.
std::shared_ptr<const CrateRewardDropRate> CrateDropRatesExtensions::GetDropRateForCard(const CrateDropRates& dropRates,
                                                                                       const std::string& guid) {
    if (auto driver = FindIn(dropRates.Drivers, guid)) return driver;
    return FindIn(dropRates.CarParts, guid);
}

std::shared_ptr<const CrateRewardDropRate> CrateDropRatesExtensions::GetAssetsDropRate(const CrateDropRates& dropRates,
                                                                                      CardRarity rarity) {
    const auto found = dropRates.Assets.find(rarity);
    return found == dropRates.Assets.end() ? nullptr : found->second;
}

// Gives 0 both for a card that is not listed and for one listed at zero; use GetDropRateForCard
// where the difference matters.
float CrateDropRatesExtensions::GetDropRatePercentageForCard(const CrateDropRates& dropRates, const std::string& cardGuid) {
    const auto rate = GetDropRateForCard(dropRates, cardGuid);
    return rate ? rate->DropRate : 0.0f;
}

// ---- network ----

void CrateDropRatesNetworkHandler::FetchDropRates(const base::Guid& crateId, DtoSuccess onSuccess, DropRatesFailure onFailure) {
    // A crate with an entry here already has a request under way, so the caller only joins its
    // list. The reply answers everyone on that list in the order they asked.
    auto waiting = m_single.find(crateId);
    if (waiting != m_single.end()) {
        waiting->second.emplace_back(std::move(onSuccess), std::move(onFailure));
        return;
    }
    // The entry must exist before Execute, because a failed send runs the failure callback at once
    // and that callback looks for it.
    m_single[crateId].emplace_back(std::move(onSuccess), std::move(onFailure));
    auto request = Request<CrateDropRateResponse>::Builder(EndPoints::k_getCrateDropRate).Build();
    request->Url = fmt::format("api/game/cratesdroprates/{0}", crateId.ToString());
    std::weak_ptr<bool> alive = m_alive;
    // The id is captured by value: the parameter is a reference that may be gone when the reply
    // comes.
    request->SuccessCallback = [this, alive, crateId](const std::shared_ptr<CrateDropRateResponse>& reply) {
        if (alive.expired()) return;
        // The callers are moved out and the entry erased before any of them is called. A callback
        // that asks for the same crate again then starts a fresh request instead of growing the
        // list being walked.
        auto callers = std::move(m_single[crateId]);
        m_single.erase(crateId);
        // A reply without rates still counts as success here and passes null on; the manager turns
        // that into a failure for its caller.
        const auto rates = reply ? reply->crateDropRates : nullptr;
        for (const auto& [success, failure] : callers) {
            if (success) success(rates);
        }
    };
    request->FailureCallback = [this, alive, crateId](int32_t code, const std::string& description) {
        if (alive.expired()) return;
        QZLogUtil::LogError(k_logSection, fmt::format("Failed to fetch crate drop rate: {0} {1}", code, description));
        auto callers = std::move(m_single[crateId]);
        m_single.erase(crateId);
        for (const auto& [success, failure] : callers) {
            if (failure) failure(code, description);
        }
    };
    // A request that was not sent gets no reply, so the failure is raised by hand with code -1.
    // Without it the entry would stay and later callers for this crate would wait on it for good.
    if (!request->Execute()) request->FailureCallback(-1, "The request was not sent.");
}

// State of one paged fetch, shared by the callbacks of its pages so that it lives until the last
// page is answered or one fails.
struct CrateDropRatesNetworkHandler::Bulk {
    std::shared_ptr<const std::vector<base::Guid>> ids;
    int32_t pageSize = 0;
    int32_t page = 0;
    std::vector<std::shared_ptr<CrateDropRatesDTO>> received;
    DtoListSuccess onSuccess;
    DropRatesFailure onFailure;
};

void CrateDropRatesNetworkHandler::FetchDropRates(std::shared_ptr<const std::vector<base::Guid>> crateIds, int32_t pageSize,
                                                  DtoListSuccess onSuccess, DropRatesFailure onFailure) {
    auto bulk = std::make_shared<Bulk>();
    bulk->ids = crateIds ? std::move(crateIds) : std::make_shared<const std::vector<base::Guid>>();
    // A page size below 1 would never move past the first id, so it is raised to 1.
    bulk->pageSize = pageSize < 1 ? 1 : pageSize;
    bulk->onSuccess = std::move(onSuccess);
    bulk->onFailure = std::move(onFailure);
    FetchPage(bulk);
}

// Sends one page and calls itself again from that page's success, so pages go out strictly one
// after another. With 250 ids and a page size of 100, skip runs 0, 100, 200 with counts 100, 100,
// 50; at 300 the ids are used up and onSuccess gets everything received. An empty id list succeeds
// at once without a request.
void CrateDropRatesNetworkHandler::FetchPage(const std::shared_ptr<Bulk>& bulk) {
    const std::size_t skip = static_cast<std::size_t>(bulk->page) * static_cast<std::size_t>(bulk->pageSize);
    if (skip >= bulk->ids->size()) {
        if (bulk->onSuccess) bulk->onSuccess(bulk->received);
        return;
    }
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(bulk->pageSize), bulk->ids->size() - skip);
    // Each page is a new list with its own address, which FetchOnePage uses as its key. Two bulk
    // fetches of the same ids are therefore not merged.
    auto page = std::make_shared<const std::vector<base::Guid>>(bulk->ids->begin() + static_cast<std::ptrdiff_t>(skip),
                                                                bulk->ids->begin() + static_cast<std::ptrdiff_t>(skip + count));
    std::weak_ptr<bool> alive = m_alive;
    FetchOnePage(
        page,
        [this, alive, bulk](const std::vector<std::shared_ptr<CrateDropRatesDTO>>& entries) {
            if (alive.expired()) return;
            bulk->received.insert(bulk->received.end(), entries.begin(), entries.end());
            // The page number must advance before the next call, or the same page would be
            // requested again.
            ++bulk->page;
            FetchPage(bulk);
        },
        [bulk](int32_t code, const std::string& description) {
            // One failed page ends the whole fetch: no further page is sent and the pages already
            // received are dropped, not handed over in part.
            if (bulk->onFailure) bulk->onFailure(code, description);
        });
}

// The list must not be null, as its address is the key and its ids are read straight away.
void CrateDropRatesNetworkHandler::FetchOnePage(std::shared_ptr<const std::vector<base::Guid>> ids, DtoListSuccess onSuccess,
                                                DropRatesFailure onFailure) {
    const void* key = ids.get();
    if (auto waiting = m_pages.find(key); waiting != m_pages.end()) {
        waiting->second.emplace_back(std::move(onSuccess), std::move(onFailure));
        return;
    }
    m_pages[key].emplace_back(std::move(onSuccess), std::move(onFailure));
    Payload payload = Payload::object();
    Payload list = Payload::array();
    for (const auto& id : *ids) list.push_back(id.ToString());
    payload["crateIds"] = std::move(list);
    std::weak_ptr<bool> alive = m_alive;
    auto request = Request<CrateDropRatesResponse>::Builder(EndPoints::k_getCrateDropRates).WithPayload(std::move(payload)).Build();
    // The id list is held by the request so its address stays the waiting entry's key.
    request->SuccessCallback = [this, alive, ids](const std::shared_ptr<CrateDropRatesResponse>& reply) {
        if (alive.expired()) return;
        auto callers = std::move(m_pages[ids.get()]);
        m_pages.erase(ids.get());
        // Null entries are left out, which lets the manager dereference each DTO unchecked. A
        // reply without a list gives an empty page and the fetch goes on, so the final list can be
        // shorter than the ids asked for.
        std::vector<std::shared_ptr<CrateDropRatesDTO>> entries;
        if (reply && reply->crateDropRates) {
            for (const auto& entry : *reply->crateDropRates) {
                if (entry) entries.push_back(entry);
            }
        }
        for (const auto& [success, failure] : callers) {
            if (success) success(entries);
        }
    };
    request->FailureCallback = [this, alive, ids](int32_t code, const std::string& description) {
        if (alive.expired()) return;
        auto callers = std::move(m_pages[ids.get()]);
        m_pages.erase(ids.get());
        for (const auto& [success, failure] : callers) {
            if (failure) failure(code, description);
        }
    };
    // As with single requests, a page that was not sent must fail by hand so that its entry is
    // removed and the bulk fetch ends.
    if (!request->Execute()) request->FailureCallback(-1, "The request was not sent.");
}

// ---- manager ----

CrateDropRatesManager::CrateDropRatesManager(std::shared_ptr<ICache<base::Guid, std::shared_ptr<CrateDropRates>>> cache,
                                             std::shared_ptr<ICrateDropRatesNetworkHandler> networkHandler, Services services)
    : m_cache(std::move(cache)), m_networkHandler(std::move(networkHandler)), m_services(std::move(services)) {
    // Each popup action is filled in separately, so a caller may replace just one of them. Both
    // can be called without a check from here on.
    if (!m_services.openLoadingPopup) m_services.openLoadingPopup = [] { QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup); };
    if (!m_services.closeLoadingPopup) m_services.closeLoadingPopup = [] { QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup); };
}

// Shared front door for crates and crate records. The present flag tells a null object from one
// whose id is empty, since both arrive with an empty id. Failures found here use code 0 and are
// reported before the call returns; nullText is read only when present is false.
void CrateDropRatesManager::GetDropRatesById(const std::string& id, const char* nullText, bool present,
                                             DropRatesSuccess onSuccess, DropRatesFailure onFailure) {
    if (!present) {
        QZLogUtil::LogError(k_logSection, nullText);
        if (onFailure) onFailure(0, nullText);
        return;
    }
    const auto guid = base::Guid::TryParse(id);
    if (!guid) {
        // A crate made locally (no id) or content with a non-GUID id: never sent to the server.
        const std::string text = "Cannot get drop rates for a crate whose id is not a GUID: '" + id + "'";
        QZLogUtil::LogError(k_logSection, text);
        if (onFailure) onFailure(0, text);
        return;
    }
    GetDropRates(*guid, std::move(onSuccess), std::move(onFailure));
}

void CrateDropRatesManager::GetDropRates(const Crate* crate, DropRatesSuccess onSuccess, DropRatesFailure onFailure) {
    GetDropRatesById(crate ? crate->GUID() : std::string(), "Cannot get drop rates for a null crate", crate != nullptr,
                     std::move(onSuccess), std::move(onFailure));
}

void CrateDropRatesManager::GetDropRates(const CrateRecord* crateRecord, DropRatesSuccess onSuccess, DropRatesFailure onFailure) {
    GetDropRatesById(crateRecord ? crateRecord->GUID() : std::string(), "Cannot get drop rates for a null crate record",
                     crateRecord != nullptr, std::move(onSuccess), std::move(onFailure));
}

// A cached rate is answered at once, without a popup; a null cache entry counts as a miss.
void CrateDropRatesManager::GetDropRates(const base::Guid& guid, DropRatesSuccess onSuccess, DropRatesFailure onFailure) {
    std::shared_ptr<CrateDropRates> cached;
    if (m_cache->TryGet(guid, cached) && cached) {
        if (onSuccess) onSuccess(cached);
        return;
    }
    // Opened before the fetch because a failed send answers inside the call, and its closing must
    // come after the opening. Callers merged by the handler each open and close once, so the calls
    // stay paired.
    m_services.openLoadingPopup();
    std::weak_ptr<bool> alive = m_alive;
    m_networkHandler->FetchDropRates(
        guid,
        [this, alive, guid, onSuccess, onFailure](const std::shared_ptr<CrateDropRatesDTO>& dto) {
            if (alive.expired()) return;
            m_services.closeLoadingPopup();
            if (!dto) {
                // A reply without drop rates answers nothing the caller asked: it is told so, with
                // code 0 (no status went wrong), rather than left waiting.
                const std::string text = "The drop rates reply for crate " + guid.ToString() + " holds no drop rates";
                QZLogUtil::LogError(k_logSection, text);
                if (onFailure) onFailure(0, text);
                return;
            }
            auto rates = std::make_shared<CrateDropRates>(*dto);
            // Cached before the caller is told, so a callback that reads the cache can already
            // find the rates.
            PutFromDto(rates);
            if (onSuccess) onSuccess(rates);
        },
        [this, alive, onFailure](int32_t code, const std::string& description) {
            if (alive.expired()) return;
            m_services.closeLoadingPopup();
            if (onFailure) onFailure(code, description);
        });
}

// Failing to cache does not stop the answer: the caller still gets the rates. If the reply names
// another id, the one asked for stays a miss and the next request for it goes to the server again.
void CrateDropRatesManager::PutFromDto(const std::shared_ptr<CrateDropRates>& rates) {
    // Cached under the id the reply names, which need not be the one asked for.
    if (const auto guid = base::Guid::TryParse(rates->CrateId)) {
        m_cache->Put(*guid, rates);
    } else {
        QZLogUtil::LogWarning(k_logSection, "Drop rates for a crate id that is not a GUID were not cached: '" + rates->CrateId + "'");
    }
}

bool CrateDropRatesManager::TryGetCachedDropRates(const base::Guid& guid, std::shared_ptr<CrateDropRates>& dropRates) {
    if (m_cache->TryGet(guid, dropRates) && dropRates) return true;
    // Clears whatever the cache may have written, so a false result always comes with a null
    // pointer.
    dropRates = nullptr;
    return false;
}

// Asks only for ids not in the cache and shows no loading popup. If none is missing, onSuccess
// gets the cached rates in the order asked, a repeated id appearing twice; otherwise it gets the
// rates just fetched. Nothing is cached until the last page has arrived, so a failed page leaves
// the cache as it was.
void CrateDropRatesManager::FetchDropRates(const std::vector<base::Guid>& crateIds, DropRatesListSuccess onSuccess,
                                           DropRatesFailure onFailure) {
    auto missing = std::make_shared<std::vector<base::Guid>>();
    for (const auto& id : crateIds) {
        if (!m_cache->Contains(id)) missing->push_back(id);
    }
    if (missing->empty()) {
        QZLogUtil::Log(k_logSection, "All requested drop rates are already cached");
        std::vector<std::shared_ptr<CrateDropRates>> all;
        for (const auto& id : crateIds) {
            std::shared_ptr<CrateDropRates> rates;
            if (m_cache->TryGet(id, rates) && rates) all.push_back(rates);
        }
        if (onSuccess) onSuccess(all);
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    m_networkHandler->FetchDropRates(
        std::move(missing), DefaultPageSize,
        [this, alive, onSuccess](const std::vector<std::shared_ptr<CrateDropRatesDTO>>& dtos) {
            if (alive.expired()) return;
            std::vector<std::shared_ptr<CrateDropRates>> built;
            built.reserve(dtos.size());
            for (const auto& dto : dtos) {
                auto rates = std::make_shared<CrateDropRates>(*dto);
                PutFromDto(rates);
                built.push_back(std::move(rates));
            }
            if (onSuccess) onSuccess(built);
        },
        std::move(onFailure));
}

void CrateDropRatesManager::ClearCache() { m_cache->Clear(); }

}  // namespace pitlune
