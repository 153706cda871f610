#pragma once
// Two scenes that exercise the campaigns client without the game, for the headless host's build
// list (kiln-host --scene CampaignsTest):
//   "CampaignsTest": lists the client's inbox campaigns; selecting one shows every property, its
//       images (unless unloaded by the button) and marks it seen; seven buttons drive the client
//       (start, stop, unload and load images, refresh, destroy, and the user-properties scene).
//   "CampaignsUserProperties": sends "CampaignsUserID" and "CampaignsTotalRuns" as user
//       properties of the app-analytics SDK, the names cleaned and both cut to its limits.
// Widgets are plain text and image slots the scene fills; every log line also goes to the engine
// log with the prefix "Campaigns[Test App] - ". Main thread only.

#include "engine/Component.h"
#include "engine/SceneManager.h"
#include "platform/data/marketing/QuarnCampaigns.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::marketing {

// What the scenes reach outside themselves. The client is made at the scene's set-up and kept
// here, so a reload of the scene finds the same one.
struct CampaignsTestSetup {
    // Makes the client on the engine (its requests run on a kept object of the engine's).
    std::function<std::unique_ptr<QuarnCampaigns>(kiln::Engine& engine)> makeClient;
    std::unique_ptr<QuarnCampaigns> client;
    std::string advertisingId;  // the device's advertising id
    std::string appVersion, platformName, country = " - ", language = "English";
    std::string languageCode = "en";  // the texts' language
    DevicePlatform platform = DevicePlatform::Other;
    CampaignActions actions;  // the links' and calls to action's platform calls
    // The app-analytics SDK's user property.
    std::function<void(const std::string& name, const std::string& value)> setUserProperty;
    // Build indices of the pair, filled by AddCampaignsTestScenes.
    int campaignsSceneIndex = -1, userPropertiesSceneIndex = -1;
};

// A user property's name keeps letters, digits and "_", cut to 24 characters; a value is cut to 36.
std::string CleanUserPropertyName(const std::string& name);
std::string CleanUserPropertyValue(const std::string& value);

class CampaignsTest : public kiln::Component {
public:
    struct Log {
        std::string text;
        bool isError = false;
    };
    struct Button {
        bool enabled = false;
        std::string label;
        std::function<void()> onClick;
        void Click() const {
            if (enabled && onClick) onClick();
        }
    };
    // The campaign view's texts by field, and its two images.
    struct View {
        std::string version = "0", intent, scheduleType, ctaType, isTest, isSeen, title, message, allowReadMore,
                    readMoreLocale, readMoreLink, maxTitleLength, maxMessageLength, maxInterstitialTitleLength,
                    maxInterstitialMessageLength;
        Button cta, readMore;
        CampaignImagePtr image, thumbnail;
    };
    struct Entry {
        std::string name;
        Button button;
    };

    void Configure(std::shared_ptr<CampaignsTestSetup> setup) { m_setup = std::move(setup); }
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // The seven buttons.
    void OnStart();
    void OnStop();
    void OnUnloadImages();
    void OnLoadImages();
    void OnRefresh();
    void OnDestroyCampaigns();
    void OnSetUserProperties();

    const std::string& NumberOfCampaigns() const { return m_numberOfCampaigns; }
    const std::vector<Entry>& ActiveCampaigns() const { return m_entries; }
    const View& CampaignView() const { return m_view; }
    const std::vector<Log>& DebugLogs() const { return m_logs; }
    float DebugContentHeight() const { return m_debugHeight; }
    bool ImagesUnloaded() const { return m_imagesUnloaded; }
    const std::string& AdvertisingId() const { return m_advertisingId; }

private:
    void AddLog(const std::string& text, bool isError = false);
    void SetUp();
    void ShowList();
    void ShowCampaign(const std::shared_ptr<Campaign>& campaign);
    void ClearView();
    void ClearList();
    void StateLines();
    QuarnCampaigns* Client() const { return m_setup ? m_setup->client.get() : nullptr; }
    template <class F>
    void Guarded(const std::string& prefix, F&& action);

    std::shared_ptr<CampaignsTestSetup> m_setup;
    std::string m_numberOfCampaigns = "0", m_advertisingId;
    std::vector<Entry> m_entries;
    std::vector<Log> m_logs;
    View m_view;
    float m_debugHeight = 200.0f;
    bool m_imagesUnloaded = false;
    base::ScopedEventHandle m_updated;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class CampaignsUserProperties : public kiln::Component {
public:
    void Configure(std::shared_ptr<CampaignsTestSetup> setup) { m_setup = std::move(setup); }
    std::string userIdInput, totalRunsInput;
    void OnSubmit();
    void OnCampaigns();
    const std::string& Results() const { return m_results; }

private:
    std::shared_ptr<CampaignsTestSetup> m_setup;
    std::string m_results;
};

// Loads the platform test application's main scene "QuarnPlatform" (logged when it is not in
// the build list).
void NavigateToQuarnPlatform(kiln::Engine& engine);

// Adds "CampaignsTest" and "CampaignsUserProperties" to the build list, in that order.
void AddCampaignsTestScenes(kiln::SceneManager& scenes, std::shared_ptr<CampaignsTestSetup> setup);

}  // namespace pitlune::marketing
