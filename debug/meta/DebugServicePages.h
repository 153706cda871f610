#pragma once
// The platform services' small pages: "Notifications" (the push token, the system's and the
// game's local-notification switches, the saved new-card badges), "QuarnSupport" (the support
// desk's screens and a shared screenshot), "Loading Screen Tips" (the boot screen shown as a test
// screen and left again), and "Localisation" and "A/B Tests", which register and draw nothing.

#include "base/DateTime.h"
#include "debug/meta/DebugPushTokenRow.h"
#include "debug/meta/panel/DebugSectionBehaviour.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

struct DebugNotificationsServices {
    // The push-messaging SDK the token row asks; the page draws no token row without one.
    IPushMessaging* messaging = nullptr;
    PushTokenRequest::Services tokenRequest;
    std::function<void(const std::string&)> copyToClipboard;
    std::function<double()> time;  // seconds of the frame clock, for the token request's limits
    std::function<float()> osVersion;
    // The notifications facade: the system's permission, and its request (the callback gets the
    // answer, perhaps in a later frame).
    std::function<bool()> isAuthorized;
    std::function<void(std::function<void(bool)>)> requestAuthorization;
    // The save's local-notification switch; the setter writes the save.
    std::function<bool()> localNotificationsAllowed;
    std::function<void(bool)> setLocalNotificationsAllowed;
    // Empties the save's new-item badges, writes the save and restarts the game.
    std::function<void()> clearCardNotifications;
};

class DebugNotifications final : public DebugSectionBehaviour {
public:
    DebugNotifications(DebugGui& gui, DebugNotificationsServices services);
    ~DebugNotifications() override;

    void RequestNativePermission();
    void SetLocalNotificationsAllowed(bool allowed);

protected:
    void draw() override;

private:
    DebugNotificationsServices m_services;
    std::unique_ptr<DebugPushTokenRow> m_tokenRow;
    // The permission's answer may come after the page is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

struct DebugQuarnSupportServices {
    std::function<void()> showFAQ;
    std::function<void()> showConversation;
    std::function<void(const std::string&)> showFAQSection;
    // Takes the screenshot under the file name (super-size factor 2), then shares it.
    std::function<void(const std::string& fileName, const std::string& shareText)> takeScreenshotAndShare;
};

class DebugQuarnSupport final : public DebugSectionBehaviour {
public:
    static constexpr const char* k_screenshotName = "TorvaneManagerScreenCap";
    DebugQuarnSupport(DebugGui& gui, DebugQuarnSupportServices services);

protected:
    void draw() override;

private:
    DebugQuarnSupportServices m_services;
};

struct DebugLoadingTipsServices {
    std::function<bool()> isBootScreenShown;
    // Back to the screen shown before the boot screen.
    std::function<void()> goToPreviousScreen;
    // Closes every overlay and popup, then shows the boot screen.
    std::function<void()> openTestScreen;
};

class DebugLoadingTips final : public DebugSectionBehaviour {
public:
    DebugLoadingTips(DebugGui& gui, DebugLoadingTipsServices services);

protected:
    void draw() override;

private:
    DebugLoadingTipsServices m_services;
};

class DebugLocalisation final : public DebugSectionBehaviour {
public:
    explicit DebugLocalisation(DebugGui& gui) : DebugSectionBehaviour(gui) {
        m_sectionTitle = "Localisation";
        m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::Core);
    }
};

class DebugABTests final : public DebugSectionBehaviour {
public:
    explicit DebugABTests(DebugGui& gui) : DebugSectionBehaviour(gui) {
        m_sectionTitle = "A/B Tests";
        m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::Core);
    }
};

// The app-services suite's account of its last remote-configuration fetch.
struct RemoteConfigFetchInfo {
    std::string status;         // the status's name ("Success", "Failure", "Pending")
    bool succeeded = false;
    std::string failureReason;  // its name, read when the fetch did not succeed
    base::DateTime fetchTime;   // read when it succeeded
    std::vector<std::string> keys;
};

struct DebugRemoteConfigServices {
    std::function<std::string()> projectId;         // the suite's project of its default app
    std::function<std::string()> campaignsBaseUrl;  // the campaigns service's base address in use
    std::function<void()> refreshKilnRemoteConfig;
    // The game's record of the suite's values: when they last arrived (none: never), and the
    // key-value dictionary (none: nothing received).
    std::function<std::optional<base::DateTime>()> lastTimeReceived;
    std::function<std::shared_ptr<const std::map<std::string, std::string>>()> lastReceivedValues;
    // None when the game has no suite remote configuration.
    std::function<std::optional<RemoteConfigFetchInfo>()> fetchInfo;
    // The game's remote configuration manager: whether its fetch completed, and its data as JSON.
    std::function<bool()> isFetchComplete;
    std::function<std::string()> fetchedData;
};

class DebugRemoteConfig final : public DebugSectionBehaviour {
public:
    static constexpr const char* k_dateFormat = "MM/dd/yy H:mm:ss zzz";
    DebugRemoteConfig(DebugGui& gui, DebugRemoteConfigServices services);

protected:
    void draw() override;

private:
    DebugRemoteConfigServices m_services;
};

// The power-up page's title and priority, as the designers set them on its scene object.
struct DebugPowerUpSetup {
    std::string title = "Power Ups";
    int32_t priority = 90;
};

class DebugPowerUp final : public DebugSectionBehaviour {
public:
    DebugPowerUp(DebugGui& gui, const DebugPowerUpSetup& setup) : DebugSectionBehaviour(gui) {
        m_sectionTitle = setup.title;
        m_priority = setup.priority;
    }
};

}  // namespace pitlune
