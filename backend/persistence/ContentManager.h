#pragma once
// The content manager: fetches the latest content into the content cache (ContentCache.h)
// and hands the cached content to the game's managers in a fixed order, the in-app products
// to the store last.
//
// What it needs of the rest of the game is narrow, so that it stands before those parts do:
//   IContentFetcher   the backend: logged in or not, and the GET of the latest content
//   IContentReceivers the managers that take their part of the content, one call per step
//   IStoreProducts    the store facade: remove all products, add one (false when refused)
// The cache is kept until a complete reply replaces it: a failed fetch, a fetch without
// login and a reply that lacks required members all end in the failure callback and leave
// the cache as it was.

#include "backend/persistence/ContentCache.h"
#include "base/Exceptions.h"
#include "engine/Component.h"
#include "engine/Log.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

inline constexpr int32_t k_statusNotLoggedIn = 499;
inline constexpr int32_t k_statusIncompleteReply = -1;

// A store product (the store's built-in list and those the server names).
struct StoreProduct {
    std::string productId;
    int32_t quantity = 0;
    std::string gameItem;
    bool consumable = true;
    float referencePrice = 0.0f;
    bool operator==(const StoreProduct&) const = default;
};

// What the content manager reads of a server product record.
struct ServerProduct {
    std::string id;
    std::optional<int32_t> reward;
    std::optional<int32_t> rewardType;
    bool restorable = false;
    float referencePrice = 0.0f;
};

// A record that already is a server product (the wire layer adds its own record's overload).
inline const ServerProduct& ToServerProduct(const ServerProduct& product) { return product; }

class IStoreProducts {
public:
    virtual ~IStoreProducts() = default;
    virtual void RemoveAllProducts() = 0;
    virtual bool AddProduct(const StoreProduct& product) = 0;
};

template <typename Response>
class IContentFetcher {
public:
    using Success = std::function<void(std::shared_ptr<Response>)>;
    using Failure = std::function<void(int32_t, const std::string&)>;
    virtual ~IContentFetcher() = default;
    virtual bool IsLoggedIn() const = 0;
    // GET of the latest content; exactly one of the callbacks runs, on the main thread.
    virtual void FetchLatestContent(Success onSuccess, Failure onFailure) = 0;
};

// The managers' receiving operations, in the order SetState calls them.
template <typename Response>
class IContentReceivers {
public:
    using R = Response;
    virtual ~IContentReceivers() = default;
    virtual void SetFeatureFlagDatabase(const decltype(R::featureFlagsDatabase)& infos) = 0;      // flags
    virtual void SetLocalisations(const decltype(R::localisations)& entries) = 0;                 // texts
    virtual void SetCardDefinitions(const decltype(R::carparts)& carParts, const decltype(R::drivers)& drivers,
                                    const decltype(R::boosts)& boosts) = 0;                      // cards
    virtual void SetSimulationData(const decltype(R::trackData)& tracks, const decltype(R::gameRules)& rules,
                                   const decltype(R::trackAILoadouts)& aiLoadouts) = 0;          // race data
    virtual void SetSeries(const decltype(R::series)& series) = 0;                                // series list
    virtual void SetCrates(const decltype(R::crates)& crates) = 0;                                // crates
    virtual void UpdateLiveryData(const decltype(R::liveries)& liveries) = 0;                     // liveries
    virtual void SetDivisionData(const decltype(R::divisions)& divisions) = 0;                    // leaderboards
    virtual void SetClubDivisionData(const decltype(R::clubLeagueDivisions)& divisions) = 0;      // club leaderboards
    virtual void SetSpinnerRewards(const decltype(R::spinners)& spinners) = 0;                    // spin game
    virtual void SetBoostStats(const decltype(R::boostStats)& stats) = 0;                         // boost stats
    virtual void SetPitPassThemes(const decltype(R::pitPassThemeMetadata)& themes) = 0;           // pit pass
    virtual void SetCollectionMilestones(const decltype(R::collectionPoints)& points,
                                         const decltype(R::collectionMilestones)& milestones) = 0;  // collection
    virtual void SetDefaultLoadouts(const decltype(R::perSeasonDefaultLoadouts)& loadouts) = 0;   // loadouts
    virtual void SetSeasonRefreshConfig(const decltype(R::seasonRefreshConfig)& config) = 0;      // season scores
};

// Receivers that take nothing: the base of a build holding only some of the managers the content
// reaches, which overrides what it has.
template <typename Response>
class IgnoringContentReceivers : public IContentReceivers<Response> {
public:
    using R = Response;
    void SetFeatureFlagDatabase(const decltype(R::featureFlagsDatabase)&) override {}
    void SetLocalisations(const decltype(R::localisations)&) override {}
    void SetCardDefinitions(const decltype(R::carparts)&, const decltype(R::drivers)&, const decltype(R::boosts)&) override {}
    void SetSimulationData(const decltype(R::trackData)&, const decltype(R::gameRules)&,
                           const decltype(R::trackAILoadouts)&) override {}
    void SetSeries(const decltype(R::series)&) override {}
    void SetCrates(const decltype(R::crates)&) override {}
    void UpdateLiveryData(const decltype(R::liveries)&) override {}
    void SetDivisionData(const decltype(R::divisions)&) override {}
    void SetClubDivisionData(const decltype(R::clubLeagueDivisions)&) override {}
    void SetSpinnerRewards(const decltype(R::spinners)&) override {}
    void SetBoostStats(const decltype(R::boostStats)&) override {}
    void SetPitPassThemes(const decltype(R::pitPassThemeMetadata)&) override {}
    void SetCollectionMilestones(const decltype(R::collectionPoints)&, const decltype(R::collectionMilestones)&) override {}
    void SetDefaultLoadouts(const decltype(R::perSeasonDefaultLoadouts)&) override {}
    void SetSeasonRefreshConfig(const decltype(R::seasonRefreshConfig)&) override {}
};

template <typename Traits>
class BasicContentManager : public kiln::Component {
public:
    using Response = typename Traits::Response;
    using CacheManager = BasicContentCacheManager<Traits>;
    using Success = std::function<void()>;
    using Failure = std::function<void(int32_t, const std::string&)>;

    static constexpr std::string_view LogSectionName = "ContentManager";

    std::string m_overrideHash;

    void SetFetcher(std::shared_ptr<IContentFetcher<Response>> fetcher) { m_fetcher = std::move(fetcher); }
    void SetReceivers(std::shared_ptr<IContentReceivers<Response>> receivers) { m_receivers = std::move(receivers); }
    static void SetStore(std::shared_ptr<IStoreProducts> store) { s_store = std::move(store); }
    // The app's built-in products (set with the scene).
    static void SetBuiltInProducts(std::vector<StoreProduct> products) { s_builtInProducts = std::move(products); }

    void Initialise() { CacheManager::Initialize(); }

    void RetrieveLatestContent(Success onSuccess = {}, Failure onFailure = {}) {
        Log("Get latest content - using server");
        auto fail = [onFailure](int32_t status, const std::string& message) {
            kiln::Debug::LogError("[ContentManagerRestNetworkInterface] Error getting the latest content: " +
                                  std::to_string(status) + ": " + message);
            if (onFailure) onFailure(status, message);
        };
        if (!m_fetcher || !m_fetcher->IsLoggedIn()) {
            fail(k_statusNotLoggedIn, "The backend is not logged in.");
            return;
        }
        m_fetcher->FetchLatestContent(
            [onSuccess, fail](std::shared_ptr<Response> reply) {
                const std::string missing = MissingOfReply(reply.get());
                if (!missing.empty()) {
                    fail(k_statusIncompleteReply, "The content reply lacks: " + missing);
                    return;
                }
                CacheManager::CacheContent(std::move(reply));
                if (onSuccess) onSuccess();
            },
            fail);
    }

    void SetStateFromCache() {
        if (!CacheManager::IsContentCached()) return;
        try {
            SetState(*CacheManager::ContentLatestCache());
        } catch (const std::exception& e) {
            kiln::Debug::LogException(e);
            CacheManager::ClearCache();
        }
    }

    void SetState(const Response& data) {
        if (!m_receivers) throw base::InvalidOperationException("The content manager has no receivers.");
        IContentReceivers<Response>& r = *m_receivers;
        r.SetFeatureFlagDatabase(data.featureFlagsDatabase);
        r.SetLocalisations(data.localisations);
        r.SetCardDefinitions(data.carparts, data.drivers, data.boosts);
        r.SetSimulationData(data.trackData, data.gameRules, data.trackAILoadouts);
        r.SetSeries(data.series);
        r.SetCrates(data.crates);
        r.UpdateLiveryData(data.liveries);
        r.SetDivisionData(data.divisions);
        r.SetClubDivisionData(data.clubLeagueDivisions);
        r.SetSpinnerRewards(data.spinners);
        r.SetBoostStats(data.boostStats);
        r.SetPitPassThemes(data.pitPassThemeMetadata);
        r.SetCollectionMilestones(data.collectionPoints, data.collectionMilestones);
        r.SetDefaultLoadouts(data.perSeasonDefaultLoadouts);
        r.SetSeasonRefreshConfig(data.seasonRefreshConfig);
        std::vector<ServerProduct> products;
        if (data.iaps) {
            for (const auto& iap : *data.iaps) {
                if (iap) products.push_back(ToServerProduct(*iap));
            }
        }
        StartStoreIAPs(products);
    }

    // Registers the server's products with the store over the built-in ones of the same id.
    static void StartStoreIAPs(const std::vector<ServerProduct>& iaps) {
        if (iaps.empty()) {
            kiln::Debug::LogError("Client received no IAP DTOs when trying to register them with QuarnStore.");
            return;
        }
        std::map<std::string, StoreProduct> lookup = GetClientIAPLookup();
        for (const ServerProduct& iap : iaps) {
            StoreProduct product;
            product.productId = iap.id;
            product.quantity = iap.reward.value_or(0);
            product.gameItem = iap.rewardType ? std::to_string(*iap.rewardType) : std::string();
            product.consumable = !iap.restorable;
            product.referencePrice = iap.referencePrice;
            lookup.insert_or_assign(iap.id, product);
        }
        if (!s_store) return;
        s_store->RemoveAllProducts();
        for (const auto& [id, product] : lookup) {
            if (!s_store->AddProduct(product)) kiln::Debug::LogError("Failed to add product " + id + " to the QuarnStore.");
        }
    }

    static std::map<std::string, StoreProduct> GetClientIAPLookup() {
        std::map<std::string, StoreProduct> lookup;
        for (const StoreProduct& product : s_builtInProducts) lookup.insert_or_assign(product.productId, product);
        return lookup;
    }

private:
    static void Log(std::string_view message) {
        kiln::Debug::Log("[" + std::string(LogSectionName) + "] " + std::string(message));
    }
    // The reply's hash and required members that are absent, joined by ", ".
    static std::string MissingOfReply(const Response* reply) {
        if (reply == nullptr) return "the whole reply";
        std::string missing;
        if (!reply->globalhash || reply->globalhash->empty()) missing = "globalhash";
        for (std::string_view name : MissingContentMembers(*reply)) {
            if (!missing.empty()) missing += ", ";
            missing += name;
        }
        return missing;
    }

    std::shared_ptr<IContentFetcher<Response>> m_fetcher;
    std::shared_ptr<IContentReceivers<Response>> m_receivers;
    static inline std::shared_ptr<IStoreProducts> s_store;
    static inline std::vector<StoreProduct> s_builtInProducts;
};

}  // namespace pitlune
