#pragma once
// The content cache: the last content reply with its version hash, kept in the file
// "content_cache" of the persistent data folder, so that a later start needs no download and
// every backend request can carry the hash.
//
// Written over the content records of the wire layer through a traits type:
//     struct Traits {
//         using Response = ...;   // the content reply: `globalhash` and the content members
//         using SaveData = ...;   // `_globalHash` (optional text) and `_contentResponse` (shared Response)
//         using Serializer = ...; // see ContentPersistentStorage.h
//     };
// Complete content is cached when the hash is not empty and the reply holds every member of
// kRequiredContentMembers (the AI loadouts, default loadouts, flag database and the reply's
// own hash are not part of the test).

#include "backend/persistence/ContentPersistentStorage.h"
#include "engine/Log.h"
#include "foundation/ProfileMarkers.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

inline constexpr std::array<std::string_view, 18> kRequiredContentMembers = {
    "carparts",   "drivers",         "boosts",     "series",
    "crates",     "divisions",       "liveries",   "spinners",
    "clubLeagueDivisions", "pitPassThemeMetadata", "iaps", "boostStats",
    "gameRules",  "trackData",       "collectionPoints", "collectionMilestones",
    "seasonRefreshConfig", "localisations"};

// The names of the required members that the reply lacks, in the order above.
template <typename Response>
std::vector<std::string_view> MissingContentMembers(const Response& r) {
    const bool present[] = {
        static_cast<bool>(r.carparts),   static_cast<bool>(r.drivers),   static_cast<bool>(r.boosts),
        static_cast<bool>(r.series),     static_cast<bool>(r.crates),    static_cast<bool>(r.divisions),
        static_cast<bool>(r.liveries),   static_cast<bool>(r.spinners),  static_cast<bool>(r.clubLeagueDivisions),
        static_cast<bool>(r.pitPassThemeMetadata), static_cast<bool>(r.iaps), static_cast<bool>(r.boostStats),
        static_cast<bool>(r.gameRules),  static_cast<bool>(r.trackData), static_cast<bool>(r.collectionPoints),
        static_cast<bool>(r.collectionMilestones), static_cast<bool>(r.seasonRefreshConfig),
        static_cast<bool>(r.localisations)};
    std::vector<std::string_view> missing;
    for (std::size_t i = 0; i < kRequiredContentMembers.size(); ++i) {
        if (!present[i]) missing.push_back(kRequiredContentMembers[i]);
    }
    return missing;
}

template <typename Traits>
class ContentCache {
public:
    using Response = typename Traits::Response;
    using SaveData = typename Traits::SaveData;

    explicit ContentCache(std::shared_ptr<SaveData> saveData) : _saveData(std::move(saveData)) {}

    std::string GlobalHash() const {
        if (_overrideHash && !_overrideHash->empty()) return *_overrideHash;
        return _saveData->_globalHash.value_or(std::string());
    }
    const std::shared_ptr<Response>& ContentLatestCache() const { return _saveData->_contentResponse; }
    std::vector<std::string_view> MissingFieldNames() const {
        if (!_saveData->_contentResponse) return {};
        return MissingContentMembers(*_saveData->_contentResponse);
    }
    bool IsContentCached() const {
        return !GlobalHash().empty() && _saveData->_contentResponse && MissingFieldNames().empty();
    }

    void CacheContent(std::shared_ptr<Response> response) {
        _saveData->_globalHash = response ? response->globalhash : std::nullopt;
        _saveData->_contentResponse = std::move(response);
    }
    // An empty hash and a reply whose members are all absent.
    void ClearCache() {
        _saveData->_globalHash = std::string();
        _saveData->_contentResponse = std::make_shared<Response>();
    }
    const SaveData& GetSaveData() const { return *_saveData; }
    void SetOverrideHash(std::string hash) { _overrideHash = std::move(hash); }
    void InvalidateLocalHash() {
        _saveData->_globalHash = std::string("1234");
        _overrideHash = std::string();
    }
    void LogMissingFields() const {
        std::string joined;
        for (std::string_view name : MissingFieldNames()) (joined += name) += ",";
        if (!joined.empty()) {
            kiln::Debug::LogWarning("[ContentCache] Whilst checking cached content, we found the following missing fields: " +
                                    joined + ".");
        }
    }

private:
    std::shared_ptr<SaveData> _saveData;
    std::optional<std::string> _overrideHash;
};

// The one content cache of the process for these traits (class-wide state).
template <typename Traits>
class BasicContentCacheManager {
public:
    using Response = typename Traits::Response;
    using SaveData = typename Traits::SaveData;

    static constexpr std::string_view ContentFileName = "content_cache";

    // Loads the cache file (the override hash is ignored).
    static void Initialize(std::string_view customOverrideHash = {}) { Load(); }
    static bool IsContentCached() { return s_contentCache && s_contentCache->IsContentCached(); }
    static std::string GlobalHash() { return s_contentCache ? s_contentCache->GlobalHash() : std::string(); }
    static std::shared_ptr<Response> ContentLatestCache() {
        return s_contentCache ? s_contentCache->ContentLatestCache() : nullptr;
    }
    static const ContentCache<Traits>* Cache() { return s_contentCache.get(); }

    static void CacheContent(std::shared_ptr<Response> response) {
        if (s_contentCache) s_contentCache->CacheContent(std::move(response));
        Save();
    }
    static void ClearCache() {
        if (s_contentCache) s_contentCache->ClearCache();
        Save();
    }
    static bool Save() {
        if (!s_contentCache) return false;
        kiln::ProfilerSample sample(ProfileMarkers::SaveContentCache());
        return Storage().template TrySave<typename Traits::Serializer>(s_contentCache->GetSaveData(), ContentFileName);
    }
    static void Load() {
        kiln::ProfilerSample sample(ProfileMarkers::LoadContentCache());
        std::shared_ptr<SaveData> record;
        if (!Storage().template TryLoad<typename Traits::Serializer>(ContentFileName, record)) {
            record = std::make_shared<SaveData>();
        }
        s_contentCache = std::make_unique<ContentCache<Traits>>(std::move(record));
    }
    static void InvalidateLocalHash() { Save(); }

    // Where the file lives (the engine's persistent data folder unless set); also drops the cache.
    static void SetStorage(FileSystemContentPersistentStorage storage) {
        Storage() = std::move(storage);
        s_contentCache.reset();
    }

private:
    static FileSystemContentPersistentStorage& Storage() {
        static FileSystemContentPersistentStorage storage;
        return storage;
    }
    static inline std::unique_ptr<ContentCache<Traits>> s_contentCache;
};

}  // namespace pitlune
