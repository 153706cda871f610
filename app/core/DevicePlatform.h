#pragma once
// The device questions the platform core asks of the operating system, behind one interface:
// LinuxDevicePlatform answers them from this machine (uname, /proc, statvfs, argv), and
// ScriptedPhoneProfile holds a phone's answers that tests (and the headless client) fill in.
// Every call is synchronous and cheap enough for the main thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pitlune::core {

// What the engine reports about the hardware (the system-specification log and the power index).
struct DeviceFacts {
    std::string deviceModel;
    std::string deviceName;
    std::string deviceType = "Handheld";  // Unknown, Handheld, Console or Desktop
    std::string operatingSystem;          // "Android OS 13 / API-33 (TQ3A)"
    std::string processorType;
    int32_t processorCount = 0;
    int32_t processorFrequencyMHz = 0;
    int32_t systemMemoryMB = 0;
    std::string graphicsDeviceName;
    std::string graphicsDeviceVersion;
    std::string graphicsDeviceVendor;
    int32_t graphicsMemoryMB = 0;
    bool supportsAccelerometer = false;
    bool supportsGyroscope = false;
    bool supportsVibration = false;
    int32_t graphicsShaderLevel = 0;
    int32_t maxTextureSize = 0;
    std::string npotSupport = "Full";  // None, Restricted or Full
    int32_t supportedRenderTargetCount = 1;
    bool supports3DTextures = false;
    bool supportsComputeShaders = false;
    bool supportsInstancing = false;
    bool supportsLocationService = false;
    bool supportsShadows = false;
    bool supportsSparseTextures = false;
    float screenDpi = 0.0f;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
};

struct StorageInfo {
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
};

// The activity manager's answer; absent fields where the OS gives none.
struct MemoryInfo {
    int64_t totalMem = 0;
    int64_t availMem = 0;
    std::optional<int64_t> processPssKb;
};

struct ActiveNetwork {
    bool connected = false;
    int32_t type = -1;     // 0 mobile, 1 Wi-Fi, 9 Ethernet
    int32_t subtype = 0;   // the mobile network's subtype (1..15 known)
};

struct AdvertisingInfo {
    std::string id;
    bool limitAdTracking = false;
};

// The android.os.Build values the emulator checks read.
struct AndroidBuildProperties {
    std::string manufacturer, device, model, product, hardware, fingerprint, board;
};

// The battery, as the engine reports it: a level from 0 to 1 (-1 when unknown) and the state's name
// (Unknown, Discharging, Charging, NotCharging, Full).
struct BatteryReading {
    float level = -1.0f;
    std::string status = "Unknown";
};

// Raised by a platform call that failed (the callers log it and use their fallback).
class PlatformCallFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DevicePlatform {
public:
    virtual ~DevicePlatform() = default;

    // True on the phone: the Android rules of the core apply.
    virtual bool IsAndroid() const = 0;
    virtual DeviceFacts Facts() const = 0;
    // android.os.Build MANUFACTURER and MODEL.
    virtual std::string BuildManufacturer() const = 0;
    virtual std::string BuildModel() const = 0;
    // The secure settings' "android_id"; empty off the phone.
    virtual std::string AndroidId() const = 0;
    // The UI mode service's current mode type (4 is a television).
    virtual int32_t UiModeType() const = 0;
    // None when there is no active network.
    virtual std::optional<ActiveNetwork> GetActiveNetwork() const = 0;
    // The launching intent's text extra of that name.
    virtual std::optional<std::string> IntentExtra(const std::string& name) const = 0;
    virtual std::vector<std::string> ProcessArguments() const = 0;
    virtual StorageInfo Storage() const = 0;
    virtual MemoryInfo Memory() const = 0;
    // The default locale; PlatformCallFailed when the call fails.
    virtual std::string LocaleCountry() const = 0;
    virtual std::string LocaleLanguage() const = 0;
    // PlatformCallFailed when the platform services cannot answer.
    virtual AdvertisingInfo GetAdvertisingInfo() const = 0;
    virtual bool HasPermission(const std::string& permission) const = 0;
    virtual bool IsPackageInstalled(const std::string& package) const = 0;
    // The app-set-id fetcher: Fetch starts it; the status is "In Progress" until it answers.
    virtual void FetchAppSetId() = 0;
    virtual std::string AppSetIdFetchStatus() const = 0;
    virtual std::string GetAppSetId() const = 0;

    // What the emulator checks read (analytics and diagnostics only). The defaults are those of a
    // device that is no phone: the Build values from BuildManufacturer and BuildModel, no sensor
    // service, files under "/", nothing known of the battery, no HDR display, no multiview.
    // PlatformCallFailed when the build values or the sensor list cannot be read.
    virtual AndroidBuildProperties BuildProperties() const { return {BuildManufacturer(), {}, BuildModel(), {}, {}, {}, {}}; }
    // Each sensor's text form in list order; none when there is no sensor service.
    virtual std::optional<std::vector<std::string>> SensorDescriptions() const { return std::nullopt; }
    // Where the device's absolute paths ("/sdcard/...") are looked up.
    virtual std::filesystem::path FileRoot() const { return "/"; }
    virtual BatteryReading Battery() const { return {}; }
    // The display's HDR support flags by name ("None", "Supported", ...).
    virtual std::string HdrDisplaySupportFlags() const { return "None"; }
    virtual bool SupportsMultiview() const { return false; }
};

// This machine: no phone services, the identity left to the core's random fallback, the
// network from the interfaces that are up (ActiveNetworkFromInterfaces).
class LinuxDevicePlatform final : public DevicePlatform {
public:
    explicit LinuxDevicePlatform(std::vector<std::string> arguments = {}, std::string storagePath = "/");

    bool IsAndroid() const override { return false; }
    DeviceFacts Facts() const override;
    std::string BuildManufacturer() const override { return "Unknown"; }
    std::string BuildModel() const override;
    std::string AndroidId() const override { return {}; }
    int32_t UiModeType() const override { return 1; }
    std::optional<ActiveNetwork> GetActiveNetwork() const override;
    std::optional<std::string> IntentExtra(const std::string&) const override { return std::nullopt; }
    std::vector<std::string> ProcessArguments() const override { return m_arguments; }
    StorageInfo Storage() const override;
    MemoryInfo Memory() const override;
    std::string LocaleCountry() const override;
    std::string LocaleLanguage() const override;
    AdvertisingInfo GetAdvertisingInfo() const override { return {}; }
    bool HasPermission(const std::string&) const override { return true; }
    bool IsPackageInstalled(const std::string&) const override { return false; }
    void FetchAppSetId() override {}
    std::string AppSetIdFetchStatus() const override { return "Unavailable"; }
    std::string GetAppSetId() const override { return {}; }

private:
    std::vector<std::string> m_arguments;
    std::string m_storagePath;
};

// A phone as tests describe it: every answer is a field. `appSetIdPolls` is how many status
// reads say "In Progress" before `appSetIdStatus` is given.
class ScriptedPhoneProfile final : public DevicePlatform {
public:
    bool android = true;
    DeviceFacts facts;
    std::string manufacturer = "Google";
    std::string model = "Pixel 7";
    std::string androidId;
    int32_t uiModeType = 1;
    std::optional<ActiveNetwork> network = ActiveNetwork{true, 1, 0};
    std::vector<std::pair<std::string, std::string>> intentExtras;
    std::vector<std::string> arguments;
    StorageInfo storage{8ull << 30, 64ull << 30};
    MemoryInfo memory{4ll << 30, 1ll << 30, std::nullopt};
    std::optional<std::string> country = "GB";  // none: the call fails
    std::optional<std::string> language = "en";
    std::optional<AdvertisingInfo> advertising;  // none: the services fail
    std::vector<std::string> permissions;
    std::vector<std::string> packages;
    std::string appSetIdStatus = "Success";
    std::string appSetId = "5a1c0000-0000-4000-8000-00000000a5e7";
    int32_t appSetIdPolls = 2;
    // The emulator checks' facts; a missing build record makes BuildProperties fail.
    std::optional<AndroidBuildProperties> buildProperties =
        AndroidBuildProperties{"Google", "panther", "Pixel 7", "panther", "panther", "google/panther/panther:13/TQ3A/1:user/release-keys", "panther"};
    std::optional<std::vector<std::string>> sensors;
    std::filesystem::path fileRoot = "/";
    BatteryReading battery;
    std::string hdrDisplaySupportFlags = "None";
    bool supportsMultiview = false;

    bool IsAndroid() const override { return android; }
    DeviceFacts Facts() const override { return facts; }
    std::string BuildManufacturer() const override { return manufacturer; }
    std::string BuildModel() const override { return model; }
    std::string AndroidId() const override { return androidId; }
    int32_t UiModeType() const override { return uiModeType; }
    std::optional<ActiveNetwork> GetActiveNetwork() const override { return network; }
    std::optional<std::string> IntentExtra(const std::string& name) const override;
    std::vector<std::string> ProcessArguments() const override { return arguments; }
    StorageInfo Storage() const override { return storage; }
    MemoryInfo Memory() const override { return memory; }
    std::string LocaleCountry() const override;
    std::string LocaleLanguage() const override;
    AdvertisingInfo GetAdvertisingInfo() const override;
    bool HasPermission(const std::string& permission) const override;
    bool IsPackageInstalled(const std::string& package) const override;
    void FetchAppSetId() override { m_fetchStarted = true; m_pollsLeft = appSetIdPolls; }
    std::string AppSetIdFetchStatus() const override;
    std::string GetAppSetId() const override { return appSetId; }
    AndroidBuildProperties BuildProperties() const override;
    std::optional<std::vector<std::string>> SensorDescriptions() const override { return sensors; }
    std::filesystem::path FileRoot() const override { return fileRoot; }
    BatteryReading Battery() const override { return battery; }
    std::string HdrDisplaySupportFlags() const override { return hdrDisplaySupportFlags; }
    bool SupportsMultiview() const override { return supportsMultiview; }

    bool FetchStarted() const { return m_fetchStarted; }

private:
    bool m_fetchStarted = false;
    mutable int32_t m_pollsLeft = 0;
};

// The OS version in an OS description: the first run of digits with a "." and the digits right
// after it ("Android OS 8.1.0 / API-27" gives 8.1); 0 when there is none.
float ParseOSVersion(const std::string& description);

}  // namespace pitlune::core
