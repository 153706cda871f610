#pragma once
// The game's player preferences: a static facade over the local preference store "user"
// (Prefs.h), which it saves at the end of every frame in which the store changed and, forced,
// when the application pauses. Values may also go to a cloud preference provider; none is
// installed in this system, so every value lives in the local store, and the routing below
// applies only once a provider installs itself.
//
// Routing, when the last argument asks for the cloud and a provider is installed, available
// and `UseCloud` is on ("cloud asked"):
//   set        also set in the cloud when the provider takes the key; always set locally
//   get        from the cloud when it has the key (or fall-through is off), else locally
//   HasKey     the cloud's answer; otherwise the local store's
//   DeleteKey  also deleted in the cloud; always deleted locally
//   DeleteAll  also in the cloud; the local store is cleared and saved
// Without the component every setter and delete does nothing, every getter gives its default.

#include "app/QuarnSingleton.h"
#include "backend/persistence/Prefs.h"
#include "base/Event.h"

#include <memory>
#include <string>
#include <string_view>

namespace pitlune {

class QuarnPlayerPrefs : public QuarnSingleton<QuarnPlayerPrefs> {
public:
    static constexpr std::string_view k_fullTypeName = "QuarnPlayerPrefs";
    static constexpr std::string_view k_sPlayerPrefsChannel = "PlayerPrefs";
    static constexpr std::string_view k_sLocalPrefsName = "user";

    class ICloudPrefsProvider {
    public:
        virtual ~ICloudPrefsProvider() = default;
        virtual bool IsAvailable() const = 0;
        virtual bool IsSignedIn() const = 0;
        virtual bool IsValidKey(std::string_view key) const = 0;
        virtual bool HasKey(std::string_view key) const = 0;
        virtual void SetInt(std::string_view key, int32_t value) = 0;
        virtual void SetBool(std::string_view key, bool value) = 0;
        virtual void SetFloat(std::string_view key, float value) = 0;
        virtual void SetString(std::string_view key, std::string_view value) = 0;
        virtual int32_t GetInt(std::string_view key, int32_t defaultValue) const = 0;
        virtual bool GetBool(std::string_view key, bool defaultValue) const = 0;
        virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
        virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
        virtual void Delete(std::string_view key) = 0;
        virtual void DeleteAll() = 0;
        virtual void Sync() = 0;
        virtual void ResolveConflictTakeCloudPrefs() = 0;
        virtual void ResolveConflictTakeLocalPrefs() = 0;
    };

    static void SetInt(std::string_view key, int32_t value, bool bUseCloudIfAvailable = true);
    static void SetBool(std::string_view key, bool value, bool bUseCloudIfAvailable = true);
    static void SetFloat(std::string_view key, float value, bool bUseCloudIfAvailable = true);
    static void SetString(std::string_view key, std::string_view value, bool bUseCloudIfAvailable = true);
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0, bool bUseCloudIfAvailable = true);
    static bool GetBool(std::string_view key, bool defaultValue = false, bool bUseCloudIfAvailable = true);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f, bool bUseCloudIfAvailable = true);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {},
                                 bool bUseCloudIfAvailable = true);
    static bool HasKey(std::string_view key, bool bUseCloudIfAvailable = true);
    static void DeleteKey(std::string_view key, bool bUseCloudIfAvailable = true);
    static void DeleteAll(bool bUseCloudIfAvailable = true);

    static void CloudSync();
    static void MarkUnresolved();
    static void MarkResolved();
    static void ResolveConflictTakeCloudPrefs();
    static void ResolveConflictTakeLocalPrefs();
    // Copies the local store into the store of that name, or back from it, and saves.
    static void BackupTo(std::string_view name);
    static void RestoreFrom(std::string_view name);

    static void SetCloudPrefsInstance(std::shared_ptr<ICloudPrefsProvider> provider);
    // The local store; none before the component wakes.
    static Prefs* LocalPrefs() { return g_localPrefs.get(); }
    static bool UseCloud() { return g_bUseCloudIfAvailable; }
    static void SetUseCloud(bool value) { g_bUseCloudIfAvailable = value; }
    static bool UseLocalFallThru() { return g_bUseLocalFallThru; }
    static void SetUseLocalFallThru(bool value) { g_bUseLocalFallThru = value; }
    static bool ConflictInProgress() { return g_bConflictInProgress; }
    static void SetConflictInProgress(bool value) { g_bConflictInProgress = value; }

    // Raised when the component wakes, so that a provider can install itself.
    static inline base::Event<> RequestCloudPrefsInstance;
    base::Event<> CloudPrefsConflictEvent;
    base::Event<> PrefsUpdatedEvent;

    void Awake() override;
    void OnApplicationPause(bool paused) override;

private:
    static bool CloudUsable();
    static bool CloudAsked(bool bUseCloudIfAvailable) { return bUseCloudIfAvailable && CloudUsable(); }
    static void Log(std::string_view message);
    // The local store when the component exists, else none.
    static Prefs* Local();
    template <typename T, typename CloudSet>
    static void SetRouted(std::string_view key, const T& value, bool bUseCloudIfAvailable, CloudSet cloudSet);
    template <typename T, typename CloudGet>
    static T GetRouted(std::string_view key, T defaultValue, bool bUseCloudIfAvailable, CloudGet cloudGet);
    kiln::Task SaveAtEndOfFrames();

    static inline std::unique_ptr<Prefs> g_localPrefs;
    static inline std::shared_ptr<ICloudPrefsProvider> g_cloudProvider;
    static inline bool g_bUseCloudIfAvailable = true;
    static inline bool g_bUseLocalFallThru = true;
    static inline bool g_bConflictInProgress = false;
};

}  // namespace pitlune
