/*
 * Serves typed preference reads and writes from one local store and mirrors them to a cloud
 * provider when one can be used. Awake creates the store and starts the coroutine that saves it,
 * so it must run before any value is kept. Public setters and getters pass a small provider call
 * to SetRouted or GetRouted, which decide where the value goes. The store, the provider and the
 * cloud switches are static, so they are shared by all callers and outlive the component.
 */
#include "backend/persistence/QuarnPlayerPrefs.h"

#include "engine/Log.h"

#include <utility>

namespace pitlune {

void QuarnPlayerPrefs::Log(std::string_view message) {
    kiln::Debug::Log("[" + std::string(k_sPlayerPrefsChannel) + "] " + std::string(message));
}

bool QuarnPlayerPrefs::CloudUsable() {
    return g_cloudProvider != nullptr && g_cloudProvider->IsAvailable() && g_bUseCloudIfAvailable;
}

// The static store stays allocated after the component is gone, so the instance is tested as well;
// otherwise late calls would still change a store that no coroutine saves.
Prefs* QuarnPlayerPrefs::Local() { return Get() != nullptr ? g_localPrefs.get() : nullptr; }

void QuarnPlayerPrefs::Awake() {
    SetInstance();
    // The store does not save by itself: a set just marks it dirty, and the coroutine started next
    // does the writing.
    g_localPrefs = std::make_unique<Prefs>(k_sLocalPrefsName, false);
    StartCoroutine(SaveAtEndOfFrames());
    // Handlers may install a provider during this call, so the availability logged below already
    // counts it.
    RequestCloudPrefsInstance.Invoke();
    Log(std::string("QuarnPlayerPrefs: Cloud storage is ") + (CloudUsable() ? "AVAILABLE" : "UNAVAILABLE"));
}

// At most one write per frame, however many values changed in it.
kiln::Task QuarnPlayerPrefs::SaveAtEndOfFrames() {
    while (true) {
        co_await kiln::WaitForEndOfFrame();
        // A failed write leaves the store dirty, so the next frame tries again.
        if (g_localPrefs && g_localPrefs->Dirty()) g_localPrefs->Save(false);
    }
}

void QuarnPlayerPrefs::OnApplicationPause(bool paused) {
    // Forced, so that m_blockAutoSave cannot hold back the write while no further frame may come.
    if (paused && g_localPrefs) g_localPrefs->Save(true);
}

template <typename T, typename CloudSet>
void QuarnPlayerPrefs::SetRouted(std::string_view key, const T& value, bool bUseCloudIfAvailable, CloudSet cloudSet) {
    Prefs* local = Local();
    if (local == nullptr) return;
    // CloudAsked comes first because it also proves the provider pointer is not null. A key the
    // provider refuses is still stored locally.
    if (CloudAsked(bUseCloudIfAvailable) && g_cloudProvider->IsValidKey(key)) cloudSet(*g_cloudProvider);
    local->SetValue(key, Prefs::Value(value));
}

template <typename T, typename CloudGet>
T QuarnPlayerPrefs::GetRouted(std::string_view key, T defaultValue, bool bUseCloudIfAvailable, CloudGet cloudGet) {
    Prefs* local = Local();
    if (local == nullptr) return defaultValue;
    // With key "a" held only locally as 5, fall-through on gives 5; with it off the provider is
    // asked although it lacks the key, and the local 5 is not looked at.
    if (CloudAsked(bUseCloudIfAvailable) && (g_cloudProvider->HasKey(key) || !g_bUseLocalFallThru)) {
        return cloudGet(*g_cloudProvider);
    }
    return local->GetValue(key, std::move(defaultValue));
}

void QuarnPlayerPrefs::SetInt(std::string_view key, int32_t value, bool cloud) {
    SetRouted(key, value, cloud, [&](ICloudPrefsProvider& p) { p.SetInt(key, value); });
}
void QuarnPlayerPrefs::SetBool(std::string_view key, bool value, bool cloud) {
    SetRouted(key, value, cloud, [&](ICloudPrefsProvider& p) { p.SetBool(key, value); });
}
void QuarnPlayerPrefs::SetFloat(std::string_view key, float value, bool cloud) {
    SetRouted(key, value, cloud, [&](ICloudPrefsProvider& p) { p.SetFloat(key, value); });
}
void QuarnPlayerPrefs::SetString(std::string_view key, std::string_view value, bool cloud) {
    // The view is turned into a std::string because T must be one of the types a Prefs::Value
    // holds.
    SetRouted(key, std::string(value), cloud, [&](ICloudPrefsProvider& p) { p.SetString(key, value); });
}

int32_t QuarnPlayerPrefs::GetInt(std::string_view key, int32_t defaultValue, bool cloud) {
    return GetRouted(key, defaultValue, cloud, [&](const ICloudPrefsProvider& p) { return p.GetInt(key, defaultValue); });
}
bool QuarnPlayerPrefs::GetBool(std::string_view key, bool defaultValue, bool cloud) {
    return GetRouted(key, defaultValue, cloud, [&](const ICloudPrefsProvider& p) { return p.GetBool(key, defaultValue); });
}
float QuarnPlayerPrefs::GetFloat(std::string_view key, float defaultValue, bool cloud) {
    return GetRouted(key, defaultValue, cloud, [&](const ICloudPrefsProvider& p) { return p.GetFloat(key, defaultValue); });
}
std::string QuarnPlayerPrefs::GetString(std::string_view key, std::string_view defaultValue, bool cloud) {
    return GetRouted(key, std::string(defaultValue), cloud,
               [&](const ICloudPrefsProvider& p) { return p.GetString(key, defaultValue); });
}

bool QuarnPlayerPrefs::HasKey(std::string_view key, bool cloud) {
    Prefs* local = Local();
    if (local == nullptr) return false;
    // There is no fall-through here: a key held only locally gives false when the cloud is asked,
    // though a getter with fall-through on would find its value.
    if (CloudAsked(cloud)) return g_cloudProvider->HasKey(key);
    return local->HasKey(key);
}

void QuarnPlayerPrefs::DeleteKey(std::string_view key, bool cloud) {
    Prefs* local = Local();
    if (local == nullptr) return;
    if (CloudAsked(cloud)) g_cloudProvider->Delete(key);
    // This marks the store dirty even for an unknown key, so a write follows at the end of the
    // frame.
    local->DeleteKey(key);
}

void QuarnPlayerPrefs::DeleteAll(bool cloud) {
    Prefs* local = Local();
    if (local == nullptr) return;
    if (CloudAsked(cloud)) g_cloudProvider->DeleteAll();
    local->Clear();
}

void QuarnPlayerPrefs::CloudSync() {
    Log("QuarnPlayerPrefs: CloudSync called");
    if (Prefs* local = Local()) local->Save(false);
    if (CloudUsable()) g_cloudProvider->Sync();
}

void QuarnPlayerPrefs::MarkUnresolved() {
    Log("QuarnPlayerPrefs: cloud-local prefs conflict - disabling cloud until resolved.");
    // CloudUsable is false from here on, so every set, get and delete stays local until the switch
    // is turned on again.
    g_bUseCloudIfAvailable = false;
    g_bConflictInProgress = true;
}

void QuarnPlayerPrefs::MarkResolved() {
    Log("QuarnPlayerPrefs: conflict resolved - re-enabling cloud.");
    g_bUseCloudIfAvailable = true;
    g_bConflictInProgress = false;
}

void QuarnPlayerPrefs::ResolveConflictTakeCloudPrefs() {
    Log("QuarnPlayerPrefs: resolving conflict by taking CLOUD prefs.");
    // The switch goes back on before the provider resolves, so preference calls made during that
    // work are routed to the cloud again.
    MarkResolved();
    if (g_cloudProvider && g_cloudProvider->IsAvailable()) g_cloudProvider->ResolveConflictTakeCloudPrefs();
}

void QuarnPlayerPrefs::ResolveConflictTakeLocalPrefs() {
    Log("QuarnPlayerPrefs: resolving conflict by taking LOCAL prefs.");
    MarkResolved();
    if (g_cloudProvider && g_cloudProvider->IsAvailable()) g_cloudProvider->ResolveConflictTakeLocalPrefs();
}

void QuarnPlayerPrefs::BackupTo(std::string_view name) {
    Prefs* local = Local();
    if (local == nullptr) return;
    Prefs backup(name, false);
    // Copy replaces whatever the constructor loaded from an earlier backup of this name, so no old
    // entries are mixed in.
    backup.Copy(*local);
    backup.Save(false);
}

void QuarnPlayerPrefs::RestoreFrom(std::string_view name) {
    Prefs* local = Local();
    if (local == nullptr) return;
    const Prefs backup(name, false);
    // The local entries are replaced, not merged: a key set since the backup was made is gone
    // afterwards.
    local->Copy(backup);
    local->Save(false);
}

void QuarnPlayerPrefs::SetCloudPrefsInstance(std::shared_ptr<ICloudPrefsProvider> provider) {
    // A null pointer uninstalls the provider, and CloudUsable then keeps all calls local.
    g_cloudProvider = std::move(provider);
}

}  // namespace pitlune
