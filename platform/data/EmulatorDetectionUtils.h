#pragma once
// Whether the game runs on an Android emulator, and which: the build properties, the sensors'
// text forms, the emulators' signature files and folders, the Nox launcher's digest and the
// ads-mediation SDK's physical-device test, first match wins. The result only goes to
// analytics ("Emulator", "EmulatorPossibleIndicators") and diagnostics.

#include "backend/api/StoreItem.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

// What the checks read of the device. Signature paths are looked up under `fileRoot`
// ("/" on the phone, a folder in tests).
class IEmulatorSignals {
public:
    struct BuildInfo {
        std::string manufacturer, device, model, product, hardware, fingerprint, board;
    };
    virtual ~IEmulatorSignals() = default;
    // The android.os.Build values; throws when the platform cannot give them.
    virtual BuildInfo Build() const = 0;
    // Each sensor's text form, in list order; none when the sensor service is missing.
    // Throws when the platform call fails.
    virtual std::optional<std::vector<std::string>> Sensors() const = 0;
    virtual std::filesystem::path FileRoot() const = 0;
    // The ads-mediation SDK's answer; none when it cannot tell.
    virtual std::optional<bool> IsPhysicalDevice() const = 0;
    virtual float BatteryLevel() const = 0;  // 0..1, or -1 when unknown
    virtual std::string BatteryStatus() const = 0;
    virtual std::string HdrDisplaySupportFlags() const = 0;
    virtual bool SupportsMultiview() const = 0;
};

namespace core {
class DevicePlatform;
}

// The checks' signals from the platform core's device layer (QuarnCore::Platform() in the game,
// a scripted phone in tests). The physical-device answer is the ads-mediation SDK's; none when
// no such SDK is given or it cannot tell. The device must outlive the signals.
class DeviceEmulatorSignals final : public IEmulatorSignals {
public:
    explicit DeviceEmulatorSignals(const core::DevicePlatform& device, std::function<std::optional<bool>()> isPhysicalDevice = {});
    BuildInfo Build() const override;
    std::optional<std::vector<std::string>> Sensors() const override;
    std::filesystem::path FileRoot() const override;
    std::optional<bool> IsPhysicalDevice() const override;
    float BatteryLevel() const override;
    std::string BatteryStatus() const override;
    std::string HdrDisplaySupportFlags() const override;
    bool SupportsMultiview() const override;

private:
    const core::DevicePlatform& m_device;
    std::function<std::optional<bool>()> m_isPhysicalDevice;
};

struct EmulatorDetectionUtils {
    static constexpr const char* kGenericEmulatorName = "Emulator";
    static constexpr const char* kMaxSdkEmulatorDetectionName = "MaxSDKEmulatorDetection";
    static constexpr const char* kAndroidStudioName = "AndroidStudio";
    static constexpr const char* kBlueStacksName = "Bluestacks";
    static constexpr const char* kGenymotionName = "Genymotion";
    static constexpr const char* kLDPlayerName = "LDPlayer";
    static constexpr const char* kMemuPlayerName = "MEmu";
    static constexpr const char* kMumuPlayerName = "MuMu Player";
    static constexpr const char* kNoxPlayerName = "NoxPlayer";
    static constexpr const char* kNoxLauncherApkPath = "/system/app/Launcher/launcher3.apk";
    static constexpr const char* kNoxLauncherMd5Hash = "7327071f2875582e97663969870cf342";

    static const std::vector<std::string> s_blueStacksFileSigs;
    static const std::vector<std::string> s_blueStacksDirSigs;
    static const std::vector<std::string> s_ldPlayerFileSigs;
    static const std::vector<std::string> s_ldPlayerDirSigs;
    static const std::vector<std::string> s_mumuPlayerDirSigs;
    static const std::vector<std::string> s_memuDirSigs;

    static bool IsRunningOnEmulator(const IEmulatorSignals& signals, std::string& detectedEmulatorName);
    static bool TryGetEmulatorNameFromBuildInfo(const IEmulatorSignals& signals, std::string& detectedEmulatorName);
    static bool TryGetEmulatorNameFromSensors(const IEmulatorSignals& signals, std::string& detectedEmulatorName);
    static bool IsRunningOnBluestacks(const IEmulatorSignals& signals);
    static bool IsRunningOnLDPlayer(const IEmulatorSignals& signals);
    static bool IsRunningOnMuMuPlayer(const IEmulatorSignals& signals);
    static bool IsRunningOnMEmu(const IEmulatorSignals& signals);
    static bool IsRunningOnNoxPlayer(const IEmulatorSignals& signals);
    static bool DoAnyEmulatorFilesExist(const IEmulatorSignals& signals, const std::vector<std::string>& filesToCheck);
    static bool DoAnyEmulatorDirectoriesExist(const IEmulatorSignals& signals, const std::vector<std::string>& directoriesToCheck);
    static std::string GetPossibleEmulatorIndicators(const IEmulatorSignals& signals);

    // A store item type's analytics name: "PowerUp" for the power-up types (10 to 14), else the
    // type's name, or its number when it has none.
    static std::string ToAnalyticsString(EStoreItemServerEnum itemType);
};

}  // namespace pitlune
