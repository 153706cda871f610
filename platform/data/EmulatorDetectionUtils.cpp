#include "platform/data/EmulatorDetectionUtils.h"

#include "app/core/DevicePlatform.h"
#include "app/core/Md5.h"
#include "base/AsciiCase.h"
#include "base/DurableFile.h"
#include "foundation/logging/QZLogUtil.h"

#include <fmt/format.h>

#include <exception>
#include <system_error>

namespace pitlune {
namespace {

bool Has(const std::string& text, std::string_view part) {
    return base::AsciiLowered(text).find(base::AsciiLowered(part)) != std::string::npos;
}

// A signature path taken under the root the signals give.
std::filesystem::path Under(const IEmulatorSignals& signals, const std::string& path) {
    return signals.FileRoot() / std::filesystem::path(path).relative_path();
}

}  // namespace

const std::vector<std::string> EmulatorDetectionUtils::s_blueStacksFileSigs{"/sdcard/.bstshutdown_sync"};
const std::vector<std::string> EmulatorDetectionUtils::s_blueStacksDirSigs{
    "/sdcard/macos/BstSharedFolder", "/mnt/macos/BstSharedFolder", "/sdcard/windows/BstSharedFolder",
    "/mnt/windows/BstSharedFolder", "/sdcard/Android/data/com.bluestacks.home"};
const std::vector<std::string> EmulatorDetectionUtils::s_ldPlayerFileSigs{"/sdcard/Applications/cpi.data",
                                                                           "/sdcard/Applications/cpi_md5.data"};
const std::vector<std::string> EmulatorDetectionUtils::s_ldPlayerDirSigs{
    "/sdcard/Applications/ldsdk", "/sdcard/Android/media/com.android.ld.appstore", "/sdcard/Android/data/com.android.ld.appstore"};
const std::vector<std::string> EmulatorDetectionUtils::s_mumuPlayerDirSigs{
    "/sdcard/Android/data/com.mumu.store", "/sdcard/Android/data/com.netease.nemu_vapi_android.nemu", "/sdcard/$MuMu12Shared"};
const std::vector<std::string> EmulatorDetectionUtils::s_memuDirSigs{"/sdcard/Android/data/com.microvirt.guide",
                                                                      "/sdcard/Android/data/com.microvirt.launcher2"};

bool EmulatorDetectionUtils::IsRunningOnEmulator(const IEmulatorSignals& signals, std::string& detectedEmulatorName) {
    if (TryGetEmulatorNameFromBuildInfo(signals, detectedEmulatorName)) return true;
    if (TryGetEmulatorNameFromSensors(signals, detectedEmulatorName)) return true;
    const std::pair<bool (*)(const IEmulatorSignals&), const char*> checks[] = {
        {&IsRunningOnBluestacks, kBlueStacksName}, {&IsRunningOnLDPlayer, kLDPlayerName}, {&IsRunningOnMuMuPlayer, kMumuPlayerName},
        {&IsRunningOnMEmu, kMemuPlayerName},       {&IsRunningOnNoxPlayer, kNoxPlayerName}};
    for (const auto& [check, name] : checks) {
        if (check(signals)) {
            detectedEmulatorName = name;
            return true;
        }
    }
    if (signals.IsPhysicalDevice() == false) {
        detectedEmulatorName = kMaxSdkEmulatorDetectionName;
        return true;
    }
    detectedEmulatorName.clear();
    return false;
}

bool EmulatorDetectionUtils::TryGetEmulatorNameFromBuildInfo(const IEmulatorSignals& signals, std::string& detectedEmulatorName) {
    detectedEmulatorName.clear();
    try {
        const IEmulatorSignals::BuildInfo b = signals.Build();
        if (Has(b.manufacturer, "Genymobile") || Has(b.manufacturer, "Genymotion")) {
            detectedEmulatorName = kGenymotionName;
        } else if (Has(b.device, "emu64") || Has(b.model, "sdk_gphone") || Has(b.product, "sdk_gphone") ||
                   Has(b.product, "google_sdk") || Has(b.hardware, "ranchu") || Has(b.board, "goldfish")) {
            detectedEmulatorName = kAndroidStudioName;
        } else if (Has(b.device, "vbox") || Has(b.hardware, "vbox") || Has(b.product, "vbox") || Has(b.product, "emulator") ||
                   Has(b.product, "simulator") || Has(b.fingerprint, "vbox")) {
            detectedEmulatorName = kGenericEmulatorName;
        }
    } catch (const std::exception& e) {
        QZLogUtil::LogError("AnalyticsUtils", std::string("AnalyticsUtils:TryGetEmulatorNameFromBuildInfo - Failed to get Build info: ") + e.what());
        detectedEmulatorName.clear();
    }
    return !detectedEmulatorName.empty();
}

bool EmulatorDetectionUtils::TryGetEmulatorNameFromSensors(const IEmulatorSignals& signals, std::string& detectedEmulatorName) {
    detectedEmulatorName.clear();
    try {
        const std::optional<std::vector<std::string>> sensors = signals.Sensors();
        if (!sensors) return false;
        for (const std::string& sensor : *sensors) {
            if (Has(sensor, "BlueStacks")) {
                detectedEmulatorName = kBlueStacksName;
            } else if (Has(sensor, "Genymotion") || Has(sensor, "Genymobile")) {
                detectedEmulatorName = kGenymotionName;
            } else if (Has(sensor, "Goldfish")) {
                detectedEmulatorName = kAndroidStudioName;
            }
            if (!detectedEmulatorName.empty()) return true;
        }
    } catch (const std::exception& e) {
        QZLogUtil::LogError("AnalyticsUtils", std::string("AnalyticsUtils:TryGetEmulatorNameFromSensors - Failed to get Sensor info: ") + e.what());
        detectedEmulatorName.clear();
    }
    return false;
}

bool EmulatorDetectionUtils::DoAnyEmulatorFilesExist(const IEmulatorSignals& signals, const std::vector<std::string>& filesToCheck) {
    std::error_code error;
    for (const std::string& file : filesToCheck) {
        if (std::filesystem::is_regular_file(Under(signals, file), error)) return true;
    }
    return false;
}

bool EmulatorDetectionUtils::DoAnyEmulatorDirectoriesExist(const IEmulatorSignals& signals,
                                                           const std::vector<std::string>& directoriesToCheck) {
    std::error_code error;
    for (const std::string& directory : directoriesToCheck) {
        if (std::filesystem::is_directory(Under(signals, directory), error)) return true;
    }
    return false;
}

bool EmulatorDetectionUtils::IsRunningOnBluestacks(const IEmulatorSignals& signals) {
    return DoAnyEmulatorFilesExist(signals, s_blueStacksFileSigs) || DoAnyEmulatorDirectoriesExist(signals, s_blueStacksDirSigs);
}

bool EmulatorDetectionUtils::IsRunningOnLDPlayer(const IEmulatorSignals& signals) {
    return DoAnyEmulatorFilesExist(signals, s_ldPlayerFileSigs) || DoAnyEmulatorDirectoriesExist(signals, s_ldPlayerDirSigs);
}

bool EmulatorDetectionUtils::IsRunningOnMuMuPlayer(const IEmulatorSignals& signals) {
    return DoAnyEmulatorDirectoriesExist(signals, s_mumuPlayerDirSigs);
}

bool EmulatorDetectionUtils::IsRunningOnMEmu(const IEmulatorSignals& signals) { return DoAnyEmulatorDirectoriesExist(signals, s_memuDirSigs); }

bool EmulatorDetectionUtils::IsRunningOnNoxPlayer(const IEmulatorSignals& signals) {
    const std::optional<std::string> bytes = base::ReadWholeFile(Under(signals, kNoxLauncherApkPath));
    return bytes && core::Md5Hex(*bytes) == kNoxLauncherMd5Hash;
}

std::string EmulatorDetectionUtils::GetPossibleEmulatorIndicators(const IEmulatorSignals& signals) {
    return fmt::format("batteryLevel: '{}', batteryStatus: '{}', hdrDisplaySupportFlags: '{}', supportsMultiview: '{}'",
                       signals.BatteryLevel(), signals.BatteryStatus(), signals.HdrDisplaySupportFlags(),
                       signals.SupportsMultiview() ? "True" : "False");
}

std::string EmulatorDetectionUtils::ToAnalyticsString(EStoreItemServerEnum itemType) {
    const auto value = static_cast<int32_t>(itemType);
    // DoubleCoins, DoubleTrophies, DoubleFlags, DoubleReputation and CrateTimeReduction power-ups.
    if (value >= 10 && value <= 14) return "PowerUp";
    switch (itemType) {
        case EStoreItemServerEnum::Boost: return "Boost";
        case EStoreItemServerEnum::Driver: return "Driver";
        case EStoreItemServerEnum::CarPart: return "CarPart";
        case EStoreItemServerEnum::Crate: return "Crate";
        case EStoreItemServerEnum::Offer: return "Offer";
    }
    return std::to_string(value);
}

DeviceEmulatorSignals::DeviceEmulatorSignals(const core::DevicePlatform& device, std::function<std::optional<bool>()> isPhysicalDevice)
    : m_device(device), m_isPhysicalDevice(std::move(isPhysicalDevice)) {}

IEmulatorSignals::BuildInfo DeviceEmulatorSignals::Build() const {
    const core::AndroidBuildProperties b = m_device.BuildProperties();
    return BuildInfo{b.manufacturer, b.device, b.model, b.product, b.hardware, b.fingerprint, b.board};
}

std::optional<std::vector<std::string>> DeviceEmulatorSignals::Sensors() const { return m_device.SensorDescriptions(); }

std::filesystem::path DeviceEmulatorSignals::FileRoot() const { return m_device.FileRoot(); }

std::optional<bool> DeviceEmulatorSignals::IsPhysicalDevice() const {
    return m_isPhysicalDevice ? m_isPhysicalDevice() : std::nullopt;
}

float DeviceEmulatorSignals::BatteryLevel() const { return m_device.Battery().level; }

std::string DeviceEmulatorSignals::BatteryStatus() const { return m_device.Battery().status; }

std::string DeviceEmulatorSignals::HdrDisplaySupportFlags() const { return m_device.HdrDisplaySupportFlags(); }

bool DeviceEmulatorSignals::SupportsMultiview() const { return m_device.SupportsMultiview(); }

}  // namespace pitlune
