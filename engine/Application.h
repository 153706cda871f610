#pragma once
// What the application knows about itself and the device: folders, version, platform,
// reachability, frame-rate target and the requests it makes of the operating system (open a
// URL, quit), which a headless run records instead of carrying out.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

enum class RuntimePlatform : int32_t {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
};

std::string_view RuntimePlatformName(RuntimePlatform platform);

enum class NetworkReachability : int32_t {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

struct ApplicationConfig {
    std::string persistentDataPath;  // made when missing
    std::string streamingAssetsPath;
    std::string productName = "Pitlune";
    std::string identifier = "com.pitlune.game";
    std::string version = "12.00";
    std::string systemLanguage = "English";
    RuntimePlatform platform = RuntimePlatform::Android;
    bool isEditor = false;
    bool isDevelopmentBuild = false;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
};

class Application {
public:
    explicit Application(ApplicationConfig config);

    const std::string& GetPersistentDataPath() const { return m_config.persistentDataPath; }
    const std::string& GetStreamingAssetsPath() const { return m_config.streamingAssetsPath; }
    const std::string& GetProductName() const { return m_config.productName; }
    const std::string& GetIdentifier() const { return m_config.identifier; }
    const std::string& GetVersion() const { return m_config.version; }
    const std::string& GetSystemLanguage() const { return m_config.systemLanguage; }
    RuntimePlatform GetPlatform() const { return m_config.platform; }
    bool IsEditor() const { return m_config.isEditor; }
    bool IsMobilePlatform() const;
    bool IsDevelopmentBuild() const { return m_config.isDevelopmentBuild; }
    bool IsPlaying() const { return true; }
    bool IsFocused() const { return m_focused; }
    bool IsPaused() const { return m_paused; }

    NetworkReachability GetInternetReachability() const { return m_config.reachability; }
    void SetInternetReachability(NetworkReachability reachability) { m_config.reachability = reachability; }

    // -1 means the platform's default rate.
    int GetTargetFrameRate() const { return m_targetFrameRate; }
    void SetTargetFrameRate(int framesPerSecond) { m_targetFrameRate = framesPerSecond; }
    int GetVSyncCount() const { return m_vSyncCount; }
    void SetVSyncCount(int count) { m_vSyncCount = count; }

    // Recorded in order; nothing is opened.
    void OpenURL(std::string_view url) { m_openedUrls.emplace_back(url); }
    const std::vector<std::string>& GetOpenedUrls() const { return m_openedUrls; }

    // Asks the host to end the run after the current frame.
    void Quit() { m_quitRequested = true; }
    bool IsQuitRequested() const { return m_quitRequested; }

private:
    friend class Engine;

    ApplicationConfig m_config;
    std::vector<std::string> m_openedUrls;
    int m_targetFrameRate = -1;
    int m_vSyncCount = 1;
    bool m_focused = true;
    bool m_paused = false;
    bool m_quitRequested = false;
};

}  // namespace kiln
