#pragma once
// The REST client's preference stores over the game's own files (backend/persistence/Prefs.h):
// "backend" holds the access token of each environment and is written on every set, through
// the flushed-temporary-file routine, readable by the owner only; "user" is the player's store,
// read once to migrate tokens that older versions kept there.
//
// Values are never logged here: the store's own messages name the file and the entry count.

#include "backend/persistence/Prefs.h"
#include "backend/rest/KeyValueStore.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pitlune {

class PrefsKeyValueStore final : public IKeyValueStore {
public:
    // A store this object owns.
    explicit PrefsKeyValueStore(std::shared_ptr<Prefs> prefs);
    // A store another owner holds (the player prefs' "user" store); it must outlive this object.
    explicit PrefsKeyValueStore(Prefs& borrowed);

    bool HasKey(const std::string& key) const override { return m_prefs->HasKey(key); }
    // A value stored with another type counts as absent: the fallback is returned.
    std::string GetString(const std::string& key, const std::string& fallback) const override;
    int32_t GetInt(const std::string& key, int32_t fallback) const override;
    void SetString(const std::string& key, const std::string& value) override { m_prefs->SetString(key, value); }
    void SetInt(const std::string& key, int32_t value) override { m_prefs->SetInt(key, value); }
    size_t Count() const override { return static_cast<size_t>(m_prefs->Count()); }
    void DeleteAll() override { m_prefs->Clear(); }
    void Reload() override { m_prefs->Load(); }

private:
    std::shared_ptr<Prefs> m_owned;
    Prefs* m_prefs;
};

// The settings' store opener for the game: "backend" is opened once and shared by every client
// of this opener (one object per file, so no client writes over another's tokens); "user" is the
// player prefs' store while that component is awake, else the file read on its own. Other names
// open a store saved on every set. Without settings the stores use Prefs' default settings.
std::function<std::shared_ptr<IKeyValueStore>(const std::string& name)> PrefsStoreOpener(
    std::optional<PrefsSettings> settings = std::nullopt);

}  // namespace pitlune
