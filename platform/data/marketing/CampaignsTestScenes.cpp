/*
 * Drives the campaigns client from two test scenes and records the outcome as text. Awake makes or
 * finds the client in the shared setup, OnEnable subscribes to its updates, and each update
 * rebuilds the list through ShowList; clicking an entry fills the view through ShowCampaign. The
 * button handlers call the client and report failures as log lines. Client and settings live in
 * the setup, which the scene builders hold, so they outlast a single component.
 */
#include "platform/data/marketing/CampaignsTestScenes.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

#include <cctype>
#include <exception>
#include <stdexcept>

namespace pitlune::marketing {

namespace {

constexpr const char* kPrefix = "Campaigns[Test App] - ";
constexpr const char* kQuarnPlatformScene = "QuarnPlatform";

std::string Bool(bool value) { return value ? "True" : "False"; }

const char* IntentName(IntentType t) {
    switch (t) {
        case IntentType::InboxMessage: return "InboxMessage";
        case IntentType::Interstitial: return "Interstitial";
        case IntentType::Unknown: return "Unknown";
    }
    return "Unknown";
}
const char* ScheduleName(ScheduleType t) {
    switch (t) {
        case ScheduleType::Broadcast: return "Broadcast";
        case ScheduleType::Continuous: return "Continuous";
        case ScheduleType::Schedule: return "Schedule";
    }
    return "Broadcast";
}
const char* CtaName(CtaType t) {
    switch (t) {
        case CtaType::None: return "None";
        case CtaType::Platform: return "Platform";
        case CtaType::Deeplink: return "Deeplink";
        case CtaType::External: return "External";
        case CtaType::Helpshift: return "Helpshift";
    }
    return "None";
}

// An index of -1 means the scene was not added to the build list; the test short-circuits, so the
// scene manager is not asked for it.
void LoadOrLog(kiln::Engine& engine, int buildIndex, const std::string& what) {
    if (buildIndex < 0 || engine.GetSceneManager().LoadSceneAsync(buildIndex) == nullptr) {
        kiln::Debug::LogError(std::string(kPrefix) + "No " + what + " scene in the build list.");
    }
}

}  // namespace

// The length is tested after each character, so the loop ends as soon as 24 are kept: "Total
// Runs-1" becomes "TotalRuns1". The cast is needed because isalnum is undefined for a negative
// char.
std::string CleanUserPropertyName(const std::string& name) {
    std::string kept;
    for (char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') kept.push_back(c);
        if (kept.size() == 24) break;
    }
    return kept;
}

// substr clamps its count, so a value of fewer than 36 bytes, even an empty one, comes back whole.
std::string CleanUserPropertyValue(const std::string& value) { return value.substr(0, 36); }

// Turns a std::exception from the action into an error line: OnStart without a client logs "Error
// Start Campaigns: no campaigns client". What the action did before it threw stays done, such as
// clearing the list.
template <class F>
void CampaignsTest::Guarded(const std::string& prefix, F&& action) {
    try {
        action();
    } catch (const std::exception& e) {
        AddLog(prefix + e.what(), true);
    }
}

void CampaignsTest::AddLog(const std::string& text, bool isError) {
    m_logs.push_back({text, isError});
    // The starting height covers four lines and each later one adds 40, so six lines give 200 + 2
    // * 40 = 280.
    if (m_logs.size() > 4) m_debugHeight += 40.0f;
    const std::string line = std::string(kPrefix) + text;
    if (isError) {
        kiln::Debug::LogError(line);
    } else {
        kiln::Debug::Log(line);
    }
}

void CampaignsTest::Awake() {
    AddLog("Campaign Test Scene Created");
    AddLog("Getting users Advertising ID");
    // Must be set before SetUp, which hands it to the client as the user id.
    m_advertisingId = m_setup ? m_setup->advertisingId : std::string();
    AddLog("Campaigns Advertising ID from Application: " + m_advertisingId);
    // The host has no app-analytics dependency check to wait for: the set-up follows at once.
    AddLog("Doing FireBase dependency check");
    AddLog("Setting up campaigns on Main Thread");
    SetUp();
}

void CampaignsTest::SetUp() {
    AddLog("Creating Quarn Campaigns");
    if (!m_setup) return;
    // A client left in the setup by an earlier load is used again and not started a second time.
    if (!m_setup->client && m_setup->makeClient) {
        m_setup->client = m_setup->makeClient(GetEngine());
        if (m_setup->client) m_setup->client->Start();
    }
    if (QuarnCampaigns* client = Client()) {
        client->SetUserId(m_advertisingId);
        // A reused client may already hold campaigns; they are listed now instead of at its next
        // update.
        if (client->HasAnyCampaigns()) ShowList();
    }
}

// Relies on SetUp, run from Awake, having put the client in place; with no client there is nothing
// to subscribe to.
void CampaignsTest::OnEnable() {
    AddLog("Campaign Test Scene Enabled");
    if (QuarnCampaigns* client = Client()) {
        m_updated = client->CampaignsUpdated.Subscribe([this](const CampaignList&, bool) { ShowList(); });
    }
}

void CampaignsTest::OnDisable() {
    AddLog("Campaign Test Scene Disabled");
    // Drops the handle stored by OnEnable, so a disabled scene does not go on rebuilding its list.
    m_updated = {};
}

void CampaignsTest::Start() {
    AddLog("Campaign Test Scene Started");
    // The device view's texts are the setup's (the host has no device); the buttons are the
    // public handlers.
}

void CampaignsTest::Update() {
    if (QuarnCampaigns* client = Client()) client->Update();
}

// Rebuilds everything from the client's inbox campaigns, so a repeated update leaves no duplicate
// entries. The shown view is cleared too, since its campaign may no longer be in the list.
void CampaignsTest::ShowList() {
    AddLog("Campaigns Updated");
    ClearView();
    ClearList();
    QuarnCampaigns* client = Client();
    if (client == nullptr) return;
    m_numberOfCampaigns = std::to_string(client->CampaignCount(IntentType::InboxMessage));
    for (const auto& campaign : client->CampaignsOf(IntentType::InboxMessage)) {
        Entry entry;
        entry.name = campaign->Name();
        entry.button.enabled = true;
        entry.button.label = entry.name;
        std::weak_ptr<bool> alive = m_alive;
        // The entry shares ownership of its campaign, so it stays valid for the click even if the
        // client has dropped it. m_alive has this component as its only owner, so the weak pointer
        // expires with the component and guards the use of this.
        entry.button.onClick = [this, alive, campaign] {
            if (!alive.expired()) ShowCampaign(campaign);
        };
        AddLog("Campaign added to list: " + entry.name);
        m_entries.push_back(std::move(entry));
    }
}

void CampaignsTest::ClearView() {
    AddLog("Clear campaign view");
    m_view.version = "0";
    m_view.title.clear();
    m_view.message.clear();
    m_view.image.reset();
    m_view.thumbnail.reset();
    // Click tests onClick as well as enabled, so emptying the handler is enough to make the button
    // do nothing.
    m_view.cta.onClick = nullptr;
    m_view.cta.label.clear();
}

void CampaignsTest::ClearList() {
    AddLog("Clearing campaign list");
    m_entries.clear();
}

// Fills the view, requests the images and only then marks the campaign as seen. A non-null client
// implies a non-null m_setup, which is why the setup is used below without a test.
void CampaignsTest::ShowCampaign(const std::shared_ptr<Campaign>& campaign) {
    QuarnCampaigns* client = Client();
    if (!campaign || client == nullptr) return;
    // Comes before the title, message, button and read-more texts are fetched, so that they are
    // read for the setup's language.
    campaign->UpdateLocales(m_setup->languageCode);
    AddLog("Campaign Clicked: " + campaign->Name());
    const CampaignDetails& d = campaign->Details();
    m_view.version = std::to_string(campaign->Version());
    m_view.intent = IntentName(campaign->Intent());
    m_view.ctaType = CtaName(campaign->CtaTarget());
    m_view.isTest = Bool(d.isTestCampaign);
    // Read before Seen().Add at the end, so the view shows the state from before this click.
    m_view.isSeen = Bool(client->HasSeenCampaign(*campaign));
    m_view.scheduleType = ScheduleName(campaign->ScheduleTarget());
    m_view.title = campaign->GetTitle().value_or("");
    m_view.message = campaign->GetMessage().value_or("");
    m_view.allowReadMore = Bool(d.allowReadMore);
    m_view.maxTitleLength = std::to_string(d.maxTitleLength);
    m_view.maxMessageLength = std::to_string(d.maxMessageLength);
    m_view.maxInterstitialTitleLength = std::to_string(d.maxInterstitialTitleLength);
    m_view.maxInterstitialMessageLength = std::to_string(d.maxInterstitialMessageLength);

    std::weak_ptr<bool> alive = m_alive;
    if (d.allowReadMore) {
        // The link is copied into the handler, so the button opens the address shown in the view
        // even if the campaign's texts change later.
        const std::string link = campaign->GetReadMoreLink();
        m_view.readMoreLocale = campaign->GetReadMoreText();
        m_view.readMoreLink = link;
        m_view.readMore.enabled = true;
        m_view.readMore.label = m_view.readMoreLocale;
        m_view.readMore.onClick = [this, alive, link] {
            if (alive.expired()) return;
            // The handler runs on a later click, outside ShowCampaign, so it needs its own guard
            // to log a failure of the platform call.
            Guarded("Error calling Read More URL: ", [&] {
                AddLog("Read More URL: " + link);
                if (m_setup->actions.openUrl) m_setup->actions.openUrl(link);
            });
        };
        AddLog("Read More URL: " + link);
    } else {
        m_view.readMoreLocale = "-";
        m_view.readMoreLink = "-";
        m_view.readMore = Button{false, "Disabled", nullptr};
        AddLog("No Read More for campaign");
    }
    if (campaign->CtaTarget() != CtaType::None) {
        m_view.cta.enabled = true;
        m_view.cta.label = campaign->GetButtonText();
        // Unlike the read-more link, the target is resolved at the click: the handler keeps the
        // campaign and asks it then.
        m_view.cta.onClick = [this, alive, campaign] {
            if (alive.expired()) return;
            Guarded("Error calling CTA: ", [&] {
                AddLog(std::string("Target URL: ") + CtaName(campaign->CtaTarget()));
                campaign->OpenCtaTarget(CampaignLinkSettings{}, m_setup->actions);
            });
        };
        AddLog("CTA Target: " + campaign->GetCtaTarget(m_setup->platform));
    } else {
        m_view.cta = Button{false, "Disabled", nullptr};
        AddLog("No CTA for campaign");
    }
    // Get would download released images again, so after the unload button the images are left out
    // until they are loaded by the other button.
    if (!m_imagesUnloaded) {
        if (CampaignImageSlot* main = campaign->MainImage()) {
            // The callback may run inside Get, when the slot has no URL or already holds the
            // image, or later when a download ends. By then the component may be gone, hence the
            // alive test. A null image is logged as an error and leaves the view without a
            // picture.
            main->Get([this, alive](const CampaignImagePtr& image) {
                if (alive.expired()) return;
                AddLog(image ? "Setting Primary Image" : "Failed to fetch primary image :(", !image);
                m_view.image = image;
            });
        } else {
            AddLog("Failed to fetch primary image :(", true);
        }
        if (CampaignImageSlot* thumb = campaign->Thumbnail()) {
            thumb->Get([this, alive](const CampaignImagePtr& image) {
                if (alive.expired()) return;
                AddLog(image ? "Setting Thumbnail" : "Failed to fetch thumbnail :(", !image);
                m_view.thumbnail = image;
            });
        } else {
            AddLog("Failed to fetch thumbnail :(", true);
        }
    }
    AddLog("Marking campaign as seen: " + campaign->Name());
    client->Seen().Add(campaign->Id(), campaign->Version());
}

// Only asks the slots for their state and starts no download. A missing slot and a download still
// running both read as "False".
void CampaignsTest::StateLines() {
    QuarnCampaigns* client = Client();
    if (client == nullptr) return;
    for (const auto& c : client->CampaignsOf(IntentType::InboxMessage)) {
        const bool main = c->MainImage() != nullptr && c->MainImage()->IsLoaded();
        const bool thumb = c->Thumbnail() != nullptr && c->Thumbnail()->IsLoaded();
        AddLog("Loaded " + c->Name() + ": Primary/Thumbnail | " + Bool(main) + "/" + Bool(thumb));
    }
}

// The view and list are cleared before the client is looked up, so they end up empty even when the
// missing client is reported.
void CampaignsTest::OnStart() {
    Guarded("Error Start Campaigns: ", [&] {
        AddLog("Start Button Pressed");
        ClearView();
        ClearList();
        QuarnCampaigns* client = Client();
        if (client == nullptr) throw std::runtime_error("no campaigns client");
        client->StartGettingCampaigns();
        AddLog("Setting User Advertising ID: " + m_advertisingId);
        client->SetUserAdvertisingID(m_advertisingId);
        AddLog("Refresh task running: " + Bool(client->IsRefreshing()));
    });
}

void CampaignsTest::OnStop() {
    Guarded("Failed to stop campaigns: ", [&] {
        AddLog("Stop Button Pressed");
        ClearView();
        ClearList();
        QuarnCampaigns* client = Client();
        if (client == nullptr) throw std::runtime_error("no campaigns client");
        client->StopGettingCampaigns(false);
        AddLog("Refresh task running: " + Bool(client->IsRefreshing()));
    });
}

void CampaignsTest::OnUnloadImages() {
    Guarded("Failed to unload images: ", [&] {
        AddLog("Unload Images Button Pressed");
        QuarnCampaigns* client = Client();
        if (client != nullptr && client->HasAnyCampaigns()) {
            // The view shares ownership of the images, so it must let go of them first; otherwise
            // they would stay in memory after the slots release theirs.
            ClearView();
            client->UnloadImages(true, true);
            StateLines();
        }
        // Set even without a client or campaigns, so campaigns that arrive later are also shown
        // without images.
        m_imagesUnloaded = true;
    });
}

void CampaignsTest::OnLoadImages() {
    Guarded("Failed to load images: ", [&] {
        AddLog("Load Images Button Pressed");
        QuarnCampaigns* client = Client();
        if (client == nullptr || !client->HasAnyCampaigns()) {
            AddLog("No campaigns to load images");
            // Leaves m_imagesUnloaded as it was, so a press with nothing to load does not turn
            // images on again for later selections.
            return;
        }
        ClearView();
        client->LoadImages();
        StateLines();
        // Cleared last: if loading throws, the scene keeps treating the images as unloaded.
        m_imagesUnloaded = false;
    });
}

// Leaves the list empty; it fills again when the client raises CampaignsUpdated and the
// subscription calls ShowList.
void CampaignsTest::OnRefresh() {
    Guarded("Failed to refresh campaigns: ", [&] {
        AddLog("Refresh Button Clicked");
        ClearView();
        ClearList();
        QuarnCampaigns* client = Client();
        if (client == nullptr) throw std::runtime_error("no campaigns client");
        client->ForceRefresh();
        AddLog("Refresh task running: " + Bool(client->IsRefreshing()));
    });
}

void CampaignsTest::OnDestroyCampaigns() {
    Guarded("Failed to destroy campaigns: ", [&] {
        AddLog("Destroy button pressed");
        ClearList();
        ClearView();
        QuarnCampaigns* client = Client();
        if (client == nullptr) throw std::runtime_error("no campaigns client");
        // The client object itself stays in the setup, so the other buttons still reach it. The
        // line below logs "True" when no campaigns are left.
        client->DestroyCampaigns();
        AddLog("Destroy - Campaigns null: " + Bool(client->AllCampaigns().empty()));
    });
}

void CampaignsTest::OnSetUserProperties() {
    Guarded("Failed to load user properties scene: ", [&] {
        AddLog("User properties button pressed");
        // Without a setup the index is -1, which ends in LoadOrLog's error line and not in an
        // exception.
        LoadOrLog(GetEngine(), m_setup ? m_setup->userPropertiesSceneIndex : -1, "user properties");
    });
}

// Sends the properties one after the other, so if the second call throws, the first is already
// sent although the result shows an error. The log has the cleaned values, the result text the
// inputs as typed.
void CampaignsUserProperties::OnSubmit() {
    try {
        const std::pair<std::string, std::string> properties[] = {{"CampaignsUserID", userIdInput},
                                                                 {"CampaignsTotalRuns", totalRunsInput}};
        for (const auto& [name, value] : properties) {
            const std::string cleanName = CleanUserPropertyName(name), cleanValue = CleanUserPropertyValue(value);
            // Thrown before the first send, so without the SDK callback no property goes out and
            // the catch below writes the reason into the result.
            if (!m_setup || !m_setup->setUserProperty) throw std::runtime_error("no app-analytics SDK");
            m_setup->setUserProperty(cleanName, cleanValue);
            kiln::Debug::Log("SetUserProperty: " + cleanName + ", " + cleanValue);
        }
        m_results = "User Properties Sent: UserID - " + userIdInput + " Total Runs - " + totalRunsInput;
    } catch (const std::exception& e) {
        kiln::Debug::LogError(e.what());
        m_results = std::string("Error Sending User Properties ") + e.what();
    }
}

void CampaignsUserProperties::OnCampaigns() {
    LoadOrLog(GetEngine(), m_setup ? m_setup->campaignsSceneIndex : -1, "campaigns");
}

// Loads by name where the other scene changes use a build index; a null result is what tells that
// the scene could not be found.
void NavigateToQuarnPlatform(kiln::Engine& engine) {
    if (engine.GetSceneManager().LoadSceneAsync(kQuarnPlatformScene) == nullptr) {
        kiln::Debug::LogError(std::string(kPrefix) + "The scene " + kQuarnPlatformScene + " is not in the build list.");
    }
}

// Both builders capture the shared setup, which keeps it and its client alive between scene loads.
// The indices are stored there too, so each scene can look up the other when its button is
// pressed; setup must not be null.
void AddCampaignsTestScenes(kiln::SceneManager& scenes, std::shared_ptr<CampaignsTestSetup> setup) {
    setup->campaignsSceneIndex = scenes.AddToBuild("CampaignsTest", [setup](kiln::Engine& engine) {
        kiln::GameObject& object = engine.CreateGameObject("CampaignsTest");
        // The object is inactive while the component is added, so Awake runs after Configure. If
        // it ran earlier it would find no setup and make no client.
        object.SetActive(false);
        object.AddComponent<CampaignsTest>().Configure(setup);
        object.SetActive(true);
    });
    setup->userPropertiesSceneIndex = scenes.AddToBuild("CampaignsUserProperties", [setup](kiln::Engine& engine) {
        // This component overrides no lifecycle methods, so it can be configured after being added
        // to an active object.
        engine.CreateGameObject("CampaignsUserProperties").AddComponent<CampaignsUserProperties>().Configure(setup);
    });
}

}  // namespace pitlune::marketing
