#pragma once
// The platform core: one scene singleton that records the device facts and fixes the device
// identity when it wakes, runs the main-thread executor, and then answers, mostly through
// static operations, what the client asks about the device. It also carries the named log
// channels and raises the log events that the game routes into its logging utility.
//
//     QuarnCore::SetDevicePlatform(std::make_shared<core::ScriptedPhoneProfile>(...));  // tests
//     QuarnCore::Create();                          // wakes: facts, identity, system specs
//     QuarnCore::Log("Asset cache ready", {"Content"});
//
// The device questions go to a core::DevicePlatform (this machine by default). Main thread only.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/MainThreadExecutor.h"
#include "app/QuarnSingleton.h"
#include "app/core/DevicePlatform.h"
#include "app/core/ScreenCapture.h"
#include "app/core/ScreenshotTexture.h"
#include "base/Event.h"
#include "foundation/localisation/SystemLanguage.h"
#include "foundation/logging/LogHandler.h"

namespace pitlune {

class QuarnCore : public QuarnSingleton<QuarnCore> {
public:
    enum class ConnectionType : int32_t { Unknown = -1, None = 0, Wifi = 1, Mobile2G = 2, Mobile3G = 3, Mobile4G = 4, Mobile5G = 5 };

    struct LogChannel {
        LogChannel() = default;
        LogChannel(std::string name, bool active) : m_sName(std::move(name)), m_bActive(active) {}
        std::string m_sName = "Default";
        bool m_bActive = true;
    };
    struct DeviceList {
        std::vector<std::string> m_devices;
    };
    struct GPUList {
        std::vector<std::string> m_gpus;
    };
    using Channels = std::vector<std::string>;

    static constexpr uint64_t k_uMegabyte = 1048576;
    static constexpr const char* k_sSimulator = "Simulator";
    static constexpr float k_fTabletMinScreenDiagonalInches = 6.0f;
    static constexpr const char* k_sDefaultChannel = "Default";
    static constexpr const char* k_sSystemChannel = "System";
    static constexpr const char* k_sDeviceIdFile = "deviceid.dat";
    static constexpr const char* k_sEmptyIdentifier = "00000000-0000-0000-0000-000000000000";

    // Static device facts, read directly by other subsystems; they outlive a destroyed core.
    static inline std::string g_sManufacturer;
    static inline std::string g_sModel;
    static inline std::string g_sGPU;
    static inline float g_fOSVersion = 0.0f;
    static inline std::optional<std::string> g_sDeviceId;
    static inline int32_t g_nPower = -1;
    static inline std::optional<bool> g_bIsModelAmazon;
    static inline std::optional<bool> g_bIsDeviceAndroidTV;
    static inline std::string g_sStackTrace;

    // Log events: message, the caller's channels, whether any of them is active.
    static inline base::Event<const std::string&, const Channels&, bool> LogEvent;
    static inline base::Event<const std::string&, const Channels&, bool> LogWarningEvent;
    static inline base::Event<const std::string&, const Channels&, bool> LogErrorEvent;
    static inline base::Event<const LoggedException&, const Channels&, bool> LogExceptionEvent;

    // Designers' settings on the template object.
    std::vector<LogChannel> m_logChannelsTemplate;
    std::vector<DeviceList> m_deviceQualityCategories;
    std::vector<GPUList> m_gpuQualityCategories;
    std::vector<SystemLanguage::LanguageGrouping> m_languageGroupings;
    std::vector<LanguageCode> m_disabledLanguages;

    QuarnCore() = default;
    // A copy of a template object carries the designers' settings only.
    QuarnCore(const QuarnCore& other);

    // The platform the device questions go to (process-wide; this machine until set).
    static void SetDevicePlatform(std::shared_ptr<core::DevicePlatform> platform);
    static core::DevicePlatform& Platform();
    // Forgets the facts computed once per process (power index, television and Amazon tests),
    // so a test can start a fresh device.
    static void ResetDeviceFacts();

    void Awake() override;
    void OnDestroy() override;

    MainThreadExecutor& Executor() { return m_executor; }

    // Identity and identifiers.
    static std::optional<std::string> DeviceIdentifier();
    static std::string VendorIdentifier();
    static std::string AndroidDeviceIdentifier();
    static std::string AdvertisingIdentifier();
    static std::string AdvertisingIdentifierWithFallback();
    const std::string& AppSetId() const { return m_appSetId; }
    bool IsAppSetIdAvailable() const { return m_appSetIdAvailable; }

    // Device power, memory and storage.
    static int32_t GetDevicePowerIndex();
    static int64_t GetTotalMemAvailable();
    static int64_t GetTotalMemFree();
    static int64_t GetProcessMemUsed();
    static uint64_t GetFreeStorageBytes();
    static uint64_t GetTotalStorageBytes();
    static std::string GetGameStorageDirectory();
    static std::string GetPictureStorageDirectory();
    static std::vector<std::string> GetCommandLineArgs();
    static std::string GetBundleVersion();
    static std::string GetBundleIdentifier();
    static std::string GetProductName();
    static std::optional<std::string> GetSystemCountry();
    static ConnectionType GetConnectionType();
    static bool IsInternetAvailable();

    // Platform tests.
    static bool IsDeviceAndroid();
    static bool IsDeviceIOS() { return false; }
    static bool IsDeviceEditor() { return false; }
    static bool IsDeviceTVOS() { return false; }
    static bool IsDevelopmentBuild();
    static bool IsIOSAndOverMinAppleSigninVersion() { return false; }
    static bool IsDeviceAndroidTV();
    static bool IsDeviceTV() { return IsDeviceAndroidTV(); }
    static bool IsDeviceAmazon();
    static bool IsDeviceAmazonTV() { return IsDeviceTV() && IsDeviceAmazon(); }
    static bool IsDeviceTablet();
    static bool IsSimulator();
    static bool IsAndroidMOrHigher();

    // Log channels and events.
    static void Log(const std::string& text, const Channels& channels = {});
    static void LogWarning(const std::string& text, const Channels& channels = {});
    static void LogError(const std::string& text, const Channels& channels = {});
    static void LogException(const std::exception& exception, const Channels& channels = {});
    static void SystemLog(const std::string& text) { Log(text); }
    static void QuarnSystemLog(const std::string& text) { Log(text); }
    static void DebugLog(const std::string&, const Channels& = {}) {}
    static void LogStackTrace(const std::string& title, const Channels& channels = {});
    static std::string GetStackTrace(const std::string& title, bool newLines);
    static void SetLogChannelStatus(const std::string& name, bool active);
    static bool IsAnyLogChannelActive(const Channels& channels);
    static void MemLog(const std::string& message, bool verbose);
    static void Assert(bool condition, const std::string& message);

    // Language choice: the device language through the best available match.
    static LanguageCode GetBestAvailableLanguageCode(const LocalizationSettings& settings, const std::string& language,
                                                     const std::string& country, const std::string& script);
    static LanguageCode GetSystemLanguageCode(const LocalizationSettings& settings, LanguageCode current);
    static std::string GetSystemLanguageString(const LocalizationSettings& settings, LanguageCode current);
    static bool HasLanguageOverride() { return false; }
    static LanguageCode GetLanguageOverride() { return LanguageCode::EN; }

    // System dialogs and other platform calls. A dialog asked for while one is pending waits
    // its turn (it is shown when the pending one is answered) rather than being dropped.
    static void ShowSystemDialog(const std::string& sTitle, const std::string& sMessage, const std::string& sTrueButton,
                                 const std::optional<std::string>& sFalseButton, std::function<void(bool)> completionHandler);
    static size_t QueuedDialogCount();
    static void ShareFile(const std::string& filePath, const std::string& subject);
    static void Share(const std::string&, const std::string&) {}
    static void ShareImage(const std::string&, const std::string&) {}
    static bool HasCameraPermissions();
    static void RequestCameraPermissions() {}
    static bool IsAppInstalledOnDevice(const std::string& id);
    static void ShowWebPage(const std::string& sUrl, const std::optional<std::string>& sOfflineUrl);
    static bool QuarnStartAirplay(int32_t, float, const std::string&) { return false; }
    static void QuarnStopAirplay() {}
    static void SetKeychainObject(const std::string&, const std::string&) {}
    static std::optional<std::string> GetKeychainObject(const std::string&) { return std::nullopt; }
    static void SetLibGCFreeSpaceDivisor(int32_t) {}

    // Screenshots (each call runs its own task on the core; the file work runs on the core's
    // worker). A limit of 0 or less means none for files; the byte capture checks a limit
    // that is not 0. Over the limit, a picture is halved once in each dimension.
    static constexpr int32_t k_nScreenshotAttempts = 5;
    static constexpr double k_dScreenshotAttemptSeconds = 5.0;
    static void TakeScreenshot(const std::string& sFilename, int64_t maxImageSize, std::function<void()> onComplete,
                               int32_t superSizeFactor = 1);
    static void TakeScreenshotBytes(std::function<void(const std::string&)> onComplete, int64_t maxImageSize);
    static void SaveScreenshotToPhotoAlbum(const std::string& sFilename, int64_t maxImageSize,
                                           std::function<void()> onComplete);
    // Limits an image file; the resulting size in bytes (0 for a missing file). Reads the size
    // until two readings agree, at most five readings 10 ms apart, on the calling thread: call
    // it from a worker (the screenshot task does).
    static int64_t RestrictImageFileSize(const std::string& sImagePath, int64_t nMaxImageFileSize);
    static std::unique_ptr<core::ScreenshotTexture> DownsampleImage(const core::ScreenshotTexture& orgImage);
    static std::string CreateNumberedFilenameInPhotoStorage(const std::string& sFilename);
    // What asks the engine for pictures (process-wide; the engine's capture until set).
    static void SetScreenCapturer(std::shared_ptr<core::ScreenCapturer> capturer);

    // The system-specification entry (also logged at wake).
    static std::string SystemSpecification();

private:
    void FixDeviceIdentity();
    kiln::Task FetchAppSetIdTask();
    kiln::Task ScreenshotTask(std::string sFilename, int64_t maxImageSize, std::function<void()> onComplete,
                              int32_t superSizeFactor);
    kiln::Task ScreenshotBytesTask(std::function<void(const std::string&)> onComplete, int64_t maxImageSize);
    kiln::Task PhotoAlbumTask(std::string sFilename, int64_t maxImageSize, std::function<void()> onComplete);
    static int32_t MemoryMB(const core::DeviceFacts& facts);

    std::vector<std::shared_ptr<LogChannel>> m_logChannels;
    std::map<std::string, std::shared_ptr<LogChannel>> m_dictLogChannels;
    MainThreadExecutor m_executor;
    std::string m_appSetId;
    bool m_appSetIdAvailable = false;
};

}  // namespace pitlune
