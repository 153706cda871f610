/*
 * Answers questions about the device, sends log text through named channels and chooses a
 * language. The methods are largely static: they ask the DevicePlatform held in one process-wide
 * slot and keep some answers in g_ variables. Awake registers the instance, builds the channels,
 * fills the manufacturer, model, GPU and OS version, then settles the device identity and starts
 * fetching the app set id. GetDevicePowerIndex and SystemSpecification build on those values, so
 * they belong after Awake. Without a live core, logging still works and counts every channel as
 * active.
 */
#include "app/core/QuarnCore.h"

#include <execinfo.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "app/core/DeviceIdentity.h"
#include "app/core/FileOps.h"
#include "app/core/Md5.h"
#include "base/AsciiCase.h"
#include "base/Format.h"
#include "base/TrueFalse.h"
#include "base/Guid.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace pitlune {

namespace {

// Returned by reference so that SetDevicePlatform can replace the pointer itself. The local static
// is built on first use, whatever the order of other statics.
std::shared_ptr<core::DevicePlatform>& PlatformSlot() {
    static std::shared_ptr<core::DevicePlatform> platform = std::make_shared<core::LinuxDevicePlatform>();
    return platform;
}

// Null while no engine is running; callers then fall back on an empty string, the current folder
// or false.
const kiln::Application* App() {
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    return engine != nullptr ? &engine->GetApplication() : nullptr;
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) { return base::EqualsIgnoreAsciiCase(a, b); }

using base::TrueFalse;

}  // namespace

// A null platform restores the Linux default. Answers already cached from the old platform stay
// until ResetDeviceFacts is called.
void QuarnCore::SetDevicePlatform(std::shared_ptr<core::DevicePlatform> platform) {
    PlatformSlot() = platform ? std::move(platform) : std::make_shared<core::LinuxDevicePlatform>();
}

core::DevicePlatform& QuarnCore::Platform() { return *PlatformSlot(); }

// Drops the answers that are worked out once: -1 makes GetDevicePowerIndex compute again, and the
// empty optionals are asked anew. Manufacturer, model, GPU and OS version are left as they are,
// for Awake to overwrite.
void QuarnCore::ResetDeviceFacts() {
    g_nPower = -1;
    g_bIsModelAmazon.reset();
    g_bIsDeviceAndroidTV.reset();
    g_sDeviceId.reset();
}

// Copies the designers' settings only. The live channels are shared pointers, so copying them
// would make two cores switch each other's channels; the copy builds its own in Awake.
QuarnCore::QuarnCore(const QuarnCore& other)
    : QuarnSingleton<QuarnCore>(other),
      m_logChannelsTemplate(other.m_logChannelsTemplate),
      m_deviceQualityCategories(other.m_deviceQualityCategories),
      m_gpuQualityCategories(other.m_gpuQualityCategories),
      m_languageGroupings(other.m_languageGroupings),
      m_disabledLanguages(other.m_disabledLanguages) {}

void QuarnCore::Awake() {
    // Comes first because the Log calls below look up their channels through the instance.
    SetInstance();
    // The designers' channels, first of each name winning.
    for (const LogChannel& channel : m_logChannelsTemplate) {
        // A copy, so switching a channel at run time leaves the designers' template as it was. The
        // list and the dictionary share the one object.
        auto shared = std::make_shared<LogChannel>(channel);
        m_logChannels.push_back(shared);
        m_dictLogChannels.try_emplace(channel.m_sName, shared);
    }
    StartCoroutine(m_executor.Run());

    core::DevicePlatform& platform = Platform();
    const core::DeviceFacts facts = platform.Facts();
    g_sManufacturer = "Unknown";
    g_sModel = facts.deviceModel;
    g_sGPU = facts.graphicsDeviceName;
    // The build's own names replace the general ones on Android. The designers' device lists are
    // compared with g_sModel, so they must hold build model names there.
    if (platform.IsAndroid()) {
        g_sManufacturer = platform.BuildManufacturer();
        g_sModel = platform.BuildModel();
    }
    if (IsDeviceAndroidTV()) Log("Android TV device detected.", {k_sSystemChannel});
    // Must precede SystemSpecification, which prints the version and, through MemoryMB, picks the
    // memory source by it.
    g_fOSVersion = core::ParseOSVersion(facts.operatingSystem);
    FixDeviceIdentity();
    Log(SystemSpecification(), {k_sSystemChannel});

    const uint64_t freeBytes = GetFreeStorageBytes();
    const uint64_t totalBytes = GetTotalStorageBytes();
    // The divisor is 2 to the 30th: 1610612736 bytes come out as 1.5.
    Log(base::Format("AVAILABLE STORAGE: {0:0.00}GB ({1:0,0} bytes)", static_cast<float>(freeBytes) / (1u << 30),
                     freeBytes));
    Log(base::Format("TOTAL STORAGE: {0:0.00}GB ({1:0,0} bytes)", static_cast<float>(totalBytes) / (1u << 30),
                     totalBytes));
    StartCoroutine(FetchAppSetIdTask());
}

void QuarnCore::OnDestroy() {
    // Whatever the executor still holds runs now rather than never.
    m_executor.RunQueued();
}

// An empty or unreadable identity file counts as absent and is replaced, so a device never
// keeps an empty identity; off the phone (no vendor identifier) a first identity is random.
void QuarnCore::FixDeviceIdentity() {
    // Off Android the vendor identifier is empty, which is the case where a first identity is
    // random.
    const core::StableDeviceId identity = core::LoadOrCreateDeviceId(
        std::filesystem::path(GetPictureStorageDirectory()) / k_sDeviceIdFile, VendorIdentifier());
    // Kept in memory before the outcome is looked at, so this run has an identity even when
    // storing it failed.
    g_sDeviceId = identity.id;
    if (!identity.created) {
        Log("QuarnCore: retrieved device id from file.", {k_sSystemChannel});
        return;
    }
    if (!identity.stored) {
        LogError("QuarnCore: could not store the device id to file.", {k_sSystemChannel});
        return;
    }
    LogWarning("QuarnCore: stored new device id to file.", {k_sSystemChannel});
}

kiln::Task QuarnCore::FetchAppSetIdTask() {
    core::DevicePlatform& platform = Platform();
    platform.FetchAppSetId();
    // The status is read once before the first wait, so a fetch that ends at once skips the loop.
    // Any text other than "In Progress" ends the polling, and there is no time limit.
    std::string status = platform.AppSetIdFetchStatus();
    co_await kiln::WaitForNextFrame();
    while (status == "In Progress") {
        status = platform.AppSetIdFetchStatus();
        co_await kiln::WaitForNextFrame();
    }
    // Every ending but "Success" gives the placeholder identifier, so a failed fetch still
    // completes.
    m_appSetId = status == "Success" ? platform.GetAppSetId() : std::string(k_sEmptyIdentifier);
    // Set after the value, so code that sees the flag finds the final identifier.
    m_appSetIdAvailable = true;
    co_await kiln::WaitForNextFrame();
}

int32_t QuarnCore::MemoryMB(const core::DeviceFacts& facts) {
    // The cast drops the minor version, so 8.1 takes this branch as well. The shift turns bytes
    // into megabytes: 3221225472 becomes 3072. Off Android the byte count is 0.
    if (static_cast<int32_t>(g_fOSVersion) == 8) return static_cast<int32_t>(GetTotalMemAvailable() >> 20);
    return facts.systemMemoryMB;
}

// The vendor identifier registers the account and salts the preferences check: only its first
// four characters reach the log.
std::string QuarnCore::SystemSpecification() {
    const core::DeviceFacts f = Platform().Facts();
    // An empty identifier is fine here: substr from 0 gives an empty string and the log shows
    // "()".
    const std::string vendor = VendorIdentifier().substr(0, 4);
    std::ostringstream out;
    // IMAGEEFFECTS and RENDERTOCUBEMAP are fixed text; the other values are read from the platform
    // or the g_ variables.
    out << "System Specs:\n"
        << "  MANUFACTURER: " << g_sManufacturer << "\n"
        << "  DEVICE: " << f.deviceModel << " \"" << f.deviceName << "\"  (" << vendor << ")\n"
        << "  DEVICETYPE: " << f.deviceType << "\n"
        << "  OS: " << f.operatingSystem << " (" << base::Format("{0}", g_fOSVersion) << ")\n"
        << "  CPU: " << f.processorType << " (x" << f.processorCount << ")\n"
        << "  GPU: " << f.graphicsDeviceName << " (" << f.graphicsDeviceVersion << ") Vendor: " << f.graphicsDeviceVendor
        << "\n"
        << "  SYSMEM: " << MemoryMB(f) << " MB\n"
        << "  GPUMEM: " << f.graphicsMemoryMB << " MB\n"
        << "  ACCELEROMETER: " << TrueFalse(f.supportsAccelerometer) << "\n"
        << "  GYROSCOPE: " << TrueFalse(f.supportsGyroscope) << "\n"
        << "  VIBRATION: " << TrueFalse(f.supportsVibration) << "\n"
        << "  GPUSHADERLVL: " << f.graphicsShaderLevel << "\n"
        << "  MAXTEXTURESIZE: " << f.maxTextureSize << "\n"
        << "  NONPOWEROFTWO_TEXTURES: " << f.npotSupport << "\n"
        << "  RENDERTARGETCOUNT: " << f.supportedRenderTargetCount << "\n"
        << "  3DTEXTURES: " << TrueFalse(f.supports3DTextures) << "\n"
        << "  COMPUTERSHADERS: " << TrueFalse(f.supportsComputeShaders) << "\n"
        << "  IMAGEEFFECTS: True\n"
        << "  INSTANCING: " << TrueFalse(f.supportsInstancing) << "\n"
        << "  LOCATIONSERVICE: " << TrueFalse(f.supportsLocationService) << "\n"
        << "  RENDERTOCUBEMAP: True\n"
        << "  SHADOWS: " << TrueFalse(f.supportsShadows) << "\n"
        << "  SPARSETEXTURES: " << TrueFalse(f.supportsSparseTextures);
    return out.str();
}

// The identity lives in a static and can outlast the core, but it is given out only while a core
// exists.
std::optional<std::string> QuarnCore::DeviceIdentifier() {
    if (Get() == nullptr) return std::nullopt;
    return g_sDeviceId;
}

std::string QuarnCore::VendorIdentifier() { return IsDeviceAndroid() ? AndroidDeviceIdentifier() : std::string(); }

std::string QuarnCore::AndroidDeviceIdentifier() {
    const std::string androidId = Platform().AndroidId();
    // An empty id stays empty: its digest would look like a real identity and be the same on every
    // device that lacks one.
    return androidId.empty() ? std::string() : core::Md5Hex(androidId);
}

// Empty means there is none, either off Android or because the query threw, which is logged. A
// player who limits tracking gets the placeholder identifier instead of the real one.
std::string QuarnCore::AdvertisingIdentifier() {
    if (!IsDeviceAndroid()) return {};
    try {
        const core::AdvertisingInfo info = Platform().GetAdvertisingInfo();
        return info.limitAdTracking ? std::string(k_sEmptyIdentifier) : info.id;
    } catch (const std::exception& e) {
        LogException(e);
        return {};
    }
}

std::string QuarnCore::AdvertisingIdentifierWithFallback() {
    const std::string id = AdvertisingIdentifier();
    return id.empty() ? VendorIdentifier() : id;
}

// Works from the general to the particular, each later match replacing the index: cores and
// memory, then the GPU lists, then the device lists. An index taken from a list is the position of
// its category. The first result is kept, so call this once Awake has filled the model and GPU
// names.
int32_t QuarnCore::GetDevicePowerIndex() {
    if (g_nPower >= 0) return g_nPower;
    const QuarnCore* core = Get();
    int32_t index = 0;
    if (IsDeviceAndroid()) {
        // Devices of this maker skip the hardware and GPU rules, but the device lists below can
        // still change their index.
        if (g_sManufacturer == "Amazon") {
            index = 1;
        } else {
            const core::DeviceFacts facts = Platform().Facts();
            const int32_t cores = facts.processorCount;
            const int32_t memory = MemoryMB(facts);
            // Both limits must be met: 8 cores with 3072 MB give 2, 8 cores with 2048 MB give 1,
            // and 2 cores with 1024 MB give 0.
            index = cores >= 4 && memory >= 3072 ? 2 : (cores >= 2 && memory >= 2048 ? 1 : 0);
            if (core != nullptr) {
                bool matched = false;
                const auto& gpus = core->m_gpuQualityCategories;
                // The search goes on after a match, so a GPU named in several categories gets the
                // last one.
                for (size_t i = 0; i < gpus.size(); ++i) {
                    for (const std::string& name : gpus[i].m_gpus) {
                        if (EqualsIgnoreCase(name, g_sGPU)) {
                            index = static_cast<int32_t>(i);
                            matched = true;
                        }
                    }
                }
                // Runs only when no name matched exactly. A listed "gpu 5" fits a device's "GPU
                // 530". The last fitting entry wins and each one is logged, so the order of the
                // categories matters.
                for (size_t i = 0; !matched && i < gpus.size(); ++i) {
                    for (const std::string& name : gpus[i].m_gpus) {
                        if (base::AsciiLowered(g_sGPU).starts_with(base::AsciiLowered(name))) {
                            LogError("QUALITY> Matching approximate GPU name - Actual Device GPU: " + g_sGPU +
                                     " - Matched GPU: " + name);
                            index = static_cast<int32_t>(i);
                        }
                    }
                }
            }
        }
    }
    // Applies off Android too. Unlike the GPU names, the model must match in case as well.
    if (core != nullptr) {
        const auto& devices = core->m_deviceQualityCategories;
        for (size_t i = 0; i < devices.size(); ++i) {
            for (const std::string& name : devices[i].m_devices) {
                if (name == g_sModel) index = static_cast<int32_t>(i);
            }
        }
    }
    Log("QuarnCore: Device Power Index " + std::to_string(index), {k_sSystemChannel});
    g_nPower = index;
    return index;
}

int64_t QuarnCore::GetTotalMemAvailable() { return IsDeviceAndroid() ? Platform().Memory().totalMem : 0; }
int64_t QuarnCore::GetTotalMemFree() { return IsDeviceAndroid() ? Platform().Memory().availMem : 0; }

int64_t QuarnCore::GetProcessMemUsed() {
    const core::MemoryInfo memory = Platform().Memory();
    // The platform's figure is in kilobytes, and the result is in bytes like the other memory
    // methods: 2048 becomes 2097152.
    if (memory.processPssKb) return *memory.processPssKb * 1024;
    return 0;  // the engine keeps no allocation count
}

uint64_t QuarnCore::GetFreeStorageBytes() { return Platform().Storage().freeBytes; }
uint64_t QuarnCore::GetTotalStorageBytes() { return Platform().Storage().totalBytes; }

std::string QuarnCore::GetGameStorageDirectory() { return GetPictureStorageDirectory() + "/"; }

std::string QuarnCore::GetPictureStorageDirectory() {
    const kiln::Application* app = App();
    return app != nullptr ? app->GetPersistentDataPath() : std::string(".");
}

// The intent's "arguments" extra can be set by any app that starts ours, and "-reset" wipes the
// save: only a development build reads it.
std::vector<std::string> QuarnCore::GetCommandLineArgs() {
    core::DevicePlatform& platform = Platform();
    if (platform.IsAndroid() && IsDevelopmentBuild()) {
        if (const std::optional<std::string> extra = platform.IntentExtra("arguments")) {
            // Starts with one empty piece, so back() is valid from the first character. Each
            // separator opens a new piece and empty ones are kept: "-a, -b" gives "-a", "" and
            // "-b", so readers must tolerate empty arguments.
            std::vector<std::string> pieces(1);
            for (const char c : *extra) {
                if (c == ',' || c == '"' || c == ' ') {
                    pieces.emplace_back();
                } else {
                    pieces.back() += c;
                }
            }
            return pieces;
        }
    }
    // Reached off Android, in other than development builds, and when the extra is absent.
    return platform.ProcessArguments();
}

std::string QuarnCore::GetBundleVersion() { return App() != nullptr ? App()->GetVersion() : std::string(); }
std::string QuarnCore::GetBundleIdentifier() { return App() != nullptr ? App()->GetIdentifier() : std::string(); }
std::string QuarnCore::GetProductName() { return App() != nullptr ? App()->GetProductName() : std::string(); }

// No answer off Android or when the platform throws; the failure is not logged.
std::optional<std::string> QuarnCore::GetSystemCountry() {
    if (!IsDeviceAndroid()) return std::nullopt;
    try {
        return Platform().LocaleCountry();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QuarnCore::ConnectionType QuarnCore::GetConnectionType() {
    const std::optional<core::ActiveNetwork> network = Platform().GetActiveNetwork();
    // Tested before the type, so a network that is known but not connected counts as none.
    if (!network || !network->connected) return ConnectionType::None;
    if (network->type == 1) return ConnectionType::Wifi;
    // Keeps the subtype within 1 to 15, which the table lookup below relies on.
    if (network->type != 0 || network->subtype < 1 || network->subtype > 15) return ConnectionType::Unknown;
    static constexpr std::array<int8_t, 15> kSubtypeGeneration{2, 2, 3, 2, 3, 3, 2, 3, 3, 3, 2, 3, 4, 3, 3};
    // Subtypes count from 1 and the table from 0: subtype 13 reads entry 12, which holds 4, and
    // that number is cast to the enum. The table's values must therefore stay valid ConnectionType
    // values.
    return static_cast<ConnectionType>(kSubtypeGeneration[static_cast<size_t>(network->subtype - 1)]);
}

bool QuarnCore::IsInternetAvailable() {
    const kiln::Application* app = App();
    // Without an engine the answer is no; any state other than NotReachable is a yes.
    return app != nullptr && app->GetInternetReachability() != kiln::NetworkReachability::NotReachable;
}

bool QuarnCore::IsDeviceAndroid() { return Platform().IsAndroid(); }

bool QuarnCore::IsDevelopmentBuild() {
    const kiln::Application* app = App();
    return app != nullptr && app->IsDevelopmentBuild();
}

bool QuarnCore::IsDeviceAndroidTV() {
    // Asked once and then remembered. The UI mode is queried on Android only, since the left side
    // is tested first.
    if (!g_bIsDeviceAndroidTV) g_bIsDeviceAndroidTV = IsDeviceAndroid() && Platform().UiModeType() == 4;
    return *g_bIsDeviceAndroidTV;
}

bool QuarnCore::IsDeviceAmazon() {
    if (!g_bIsModelAmazon) {
        // Stored before the queries, so off Android the answer is already final, and if a platform
        // call throws, later calls give false.
        g_bIsModelAmazon = false;
        if (IsDeviceAndroid()) {
            // A side effect: the first call on Android also refreshes the manufacturer and model
            // that GetDevicePowerIndex reads.
            g_sManufacturer = Platform().BuildManufacturer();
            g_sModel = Platform().BuildModel();
            const std::string model = base::AsciiLowered(Platform().Facts().deviceModel);
            g_bIsModelAmazon = model.starts_with("aft") || model.find("amazon") != std::string::npos;
        }
    }
    return *g_bIsModelAmazon;
}

bool QuarnCore::IsDeviceTablet() {
    const core::DeviceFacts f = Platform().Facts();
    // A density of 0 means the size cannot be worked out; this also avoids the division by zero.
    if (f.screenDpi == 0.0f) return false;
    const double w = f.screenWidth / static_cast<double>(f.screenDpi);
    const double h = f.screenHeight / static_cast<double>(f.screenDpi);
    // Compares the squared diagonal in inches, so the limit is 6 inches without a square root.
    // 1920x1200 at 320 dpi is 6 by 3.75, giving 50.06: a tablet. 1920x1080 at 400 dpi gives 30.33:
    // not one.
    return w * w + h * h > 36.0;
}

bool QuarnCore::IsSimulator() { return Platform().Facts().deviceName.find(k_sSimulator) != std::string::npos; }

// The limit sits just under 6 so that a version parsed as a float still passes if it falls
// slightly short. It reads the version that Awake sets.
bool QuarnCore::IsAndroidMOrHigher() { return IsDeviceAndroid() && g_fOSVersion >= 5.99f; }

// ---- Log channels -------------------------------------------------------------------------

bool QuarnCore::IsAnyLogChannelActive(const Channels& channels) {
    QuarnCore* core = Exists() ? Get() : nullptr;
    // Text logged before a core exists, or after it is gone, counts as output.
    if (core == nullptr) return true;
    // No channels given means the default channel, not silence.
    const Channels& names = channels.empty() ? Channels{k_sDefaultChannel} : channels;
    for (const std::string& name : names) {
        const auto found = core->m_dictLogChannels.find(name);
        if (found == core->m_dictLogChannels.end()) {
            // An unknown name is registered as active, so a new channel speaks until someone
            // switches it off. The search stops at the first active or new name; later names are
            // not looked at or registered.
            SetLogChannelStatus(name, true);
            return true;
        }
        if (found->second->m_bActive) return true;
    }
    return false;
}

// Does nothing without a core, so a status set before Awake is lost. Otherwise it changes the
// known channel, or creates one under that name.
void QuarnCore::SetLogChannelStatus(const std::string& name, bool active) {
    QuarnCore* core = Exists() ? Get() : nullptr;
    if (core == nullptr) return;
    if (const auto found = core->m_dictLogChannels.find(name); found != core->m_dictLogChannels.end()) {
        found->second->m_bActive = active;
        return;
    }
    for (const auto& channel : core->m_logChannels) {
        if (channel->m_sName == name) {
            channel->m_bActive = active;
            core->m_dictLogChannels.emplace(name, channel);
            return;
        }
    }
    // One object goes into both containers, so a later change through either is seen by the other.
    auto channel = std::make_shared<LogChannel>(name, active);
    core->m_logChannels.push_back(channel);
    core->m_dictLogChannels.emplace(name, channel);
}

void QuarnCore::Log(const std::string& text, const Channels& channels) {
    // Listeners are told of every message, with the channel's state as the last argument; they
    // decide what to do with silent ones. Plain text and warnings go to the event alone.
    LogEvent.Invoke(text, channels, IsAnyLogChannelActive(channels));
}

void QuarnCore::LogWarning(const std::string& text, const Channels& channels) {
    LogWarningEvent.Invoke(text, channels, IsAnyLogChannelActive(channels));
}

void QuarnCore::LogError(const std::string& text, const Channels& channels) {
    const bool wasOutput = IsAnyLogChannelActive(channels);
    LogErrorEvent.Invoke(text, channels, wasOutput);
    // Errors also go to the engine's log, but only when a channel is active.
    if (wasOutput) kiln::Debug::LogError(text);
}

void QuarnCore::LogException(const std::exception& exception, const Channels& channels) {
    const bool wasOutput = IsAnyLogChannelActive(channels);
    LogExceptionEvent.Invoke(LoggedException::From(exception), channels, wasOutput);
    // The trace is taken here, so it shows where the exception was logged and not where it was
    // thrown.
    if (wasOutput) kiln::Debug::LogError(GetStackTrace(exception.what(), true));
}

void QuarnCore::LogStackTrace(const std::string& title, const Channels& channels) {
    LogWarning(GetStackTrace(title, true), channels);
}

std::string QuarnCore::GetStackTrace(const std::string& title, bool newLines) {
    const char* separator = newLines ? "\n" : ":::";
    std::string text = title.empty() ? std::string() : title + (newLines ? "\n" : "");
    void* frames[64];
    const int count = backtrace(frames, 64);
    // backtrace_symbols returns one allocated block holding the pointers and their text, so a
    // single free releases it all. It gives null on failure; the loop then adds nothing and the
    // title alone is returned.
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    for (int i = 0; symbols && i < count; ++i) {
        text += symbols.get()[i];
        text += separator;
    }
    // Keeps the latest trace for later reading; each call overwrites the one before.
    g_sStackTrace = text;
    return text;
}

void QuarnCore::MemLog(const std::string& message, bool verbose) {
    // Goes straight to the engine's log, past the channels, so switching channels off does not
    // silence it.
    kiln::Debug::Log("MEMLOG " + message + " mem=" + std::to_string(GetProcessMemUsed() / 1024) + "kb");
    if (verbose) Log("MEMLOG objects=0");  // the headless engine keeps no per-object memory sizes
}

void QuarnCore::Assert(bool condition, const std::string& message) {
    // A failed condition is only logged, with a stack trace; the caller carries on, so code after
    // an Assert must still cope with the failure.
    if (condition) return;
    LogError("ASSERT failed: " + message);
    LogStackTrace("Stack Trace:");
}

// ---- Language -----------------------------------------------------------------------------

LanguageCode QuarnCore::GetBestAvailableLanguageCode(const LocalizationSettings& settings, const std::string& language,
                                                     const std::string& country, const std::string& script) {
    // Without a core there are no designer groupings, and the choice is made with an empty list.
    const QuarnCore* core = Exists() ? Get() : nullptr;
    return SystemLanguage::GetBestAvailableLanguageCode(settings, language, country, script,
                                                        core != nullptr ? core->m_languageGroupings
                                                                        : std::vector<SystemLanguage::LanguageGrouping>{});
}

namespace {
// Collects what the engine and the platform say about the language, as input for
// GetSystemLanguageCode. Parts that cannot be had keep their defaults.
SystemLanguage::DeviceLanguage AskDevice() {
    SystemLanguage::DeviceLanguage device;
    const kiln::Application* app = App();
    if (app != nullptr) device.systemLanguage = app->GetSystemLanguage();
    if (QuarnCore::IsDeviceAndroid()) {
        try {
            device.localeLanguage = QuarnCore::Platform().LocaleLanguage();
            device.localeCountry = QuarnCore::Platform().LocaleCountry();
        } catch (const std::exception&) {
            // The country may fail after the language was read; clearing the language avoids
            // passing on half a locale. The engine's system language, set earlier, remains.
            device.localeLanguage.clear();
        }
    }
    return device;
}
}  // namespace

LanguageCode QuarnCore::GetSystemLanguageCode(const LocalizationSettings& settings, LanguageCode current) {
    const QuarnCore* core = Exists() ? Get() : nullptr;
    // Disabled languages come from the core as well, so without one no language is ruled out.
    return SystemLanguage::GetSystemLanguageCode(
        settings, current, AskDevice(), core != nullptr ? core->m_languageGroupings : std::vector<SystemLanguage::LanguageGrouping>{},
        core != nullptr ? core->m_disabledLanguages : std::vector<LanguageCode>{});
}

std::string QuarnCore::GetSystemLanguageString(const LocalizationSettings& settings, LanguageCode current) {
    return settings.ToLanguageString(GetSystemLanguageCode(settings, current));
}

}  // namespace pitlune
