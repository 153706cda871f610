/*
 * Adapts Prefs files to the key-value interface and opens them by name. Reads and writes go
 * through one raw pointer, whether the store is owned or borrowed.
 */
#include "backend/rest/PrefsKeyValueStore.h"

#include "backend/persistence/QuarnPlayerPrefs.h"

#include <map>
#include <mutex>

namespace pitlune {

// m_prefs is read from m_owned, so m_owned must stay declared first in the class.
PrefsKeyValueStore::PrefsKeyValueStore(std::shared_ptr<Prefs> prefs) : m_owned(std::move(prefs)), m_prefs(m_owned.get()) {}

PrefsKeyValueStore::PrefsKeyValueStore(Prefs& borrowed) : m_prefs(&borrowed) {}

std::string PrefsKeyValueStore::GetString(const std::string& key, const std::string& fallback) const {
    try {
        return m_prefs->GetString(key, fallback);
    } catch (const InvalidCastException&) {
        return fallback;
    }
}

int32_t PrefsKeyValueStore::GetInt(const std::string& key, int32_t fallback) const {
    try {
        return m_prefs->GetInt(key, fallback);
    } catch (const InvalidCastException&) {
        return fallback;
    }
}

std::function<std::shared_ptr<IKeyValueStore>(const std::string& name)> PrefsStoreOpener(
    std::optional<PrefsSettings> settings) {
    struct Shared {
        std::mutex mutex;
        std::map<std::string, std::weak_ptr<IKeyValueStore>> open;
    };
    auto shared = std::make_shared<Shared>();
    return [shared, settings](const std::string& name) -> std::shared_ptr<IKeyValueStore> {
        const PrefsSettings chosen = settings.value_or(Prefs::DefaultSettings());
        if (name == QuarnPlayerPrefs::k_sLocalPrefsName) {
            Prefs* awake = QuarnPlayerPrefs::Exists() ? QuarnPlayerPrefs::LocalPrefs() : nullptr;
            // Borrow the awake store only when it sits on the very file these settings lead to;
            // with settings for another path the file is opened separately.
            if (awake != nullptr && awake->FilePath() == Prefs::BuildPath(chosen, name)) {
                return std::make_shared<PrefsKeyValueStore>(*awake);
            }
            return std::make_shared<PrefsKeyValueStore>(std::make_shared<Prefs>(name, false, chosen));
        }
        std::lock_guard lock(shared->mutex);
        // A new name yields an empty weak reference and a released store an expired one; both fail
        // to lock and fall through to opening the file.
        if (auto open = shared->open[name].lock()) return open;
        auto store = std::make_shared<PrefsKeyValueStore>(std::make_shared<Prefs>(name, true, chosen));
        // The weak reference lets the store close with its last client.
        shared->open[name] = store;
        return store;
    };
}

}  // namespace pitlune
