#pragma once
// The campaigns client: collects the campaign ids from the app-analytics remote configuration
// (keys containing "QPCampaign"), posts them with the player's id to the campaigns service,
// and keeps the reply's campaigns for the game's campaign manager and the inbox. It runs on
// the frame: the remote configuration's fetch may complete on a worker thread, which only
// raises an atomic flag that `Update` reads once a frame.

#include "base/Event.h"
#include "platform/data/marketing/Campaign.h"
#include "platform/data/marketing/QuarnServer.h"
#include "platform/data/marketing/SeenCampaigns.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pitlune::marketing {

using CampaignList = std::vector<std::shared_ptr<Campaign>>;

struct QuarnCampaignsServices {
    // The remote configuration's keys and text values in key order; nullopt when it has no
    // default instance.
    std::function<std::optional<std::vector<std::pair<std::string, std::string>>>()> remoteConfigValues;
    // Starts a fetch (cache expiration 5 minutes); false when no fetch task was returned.
    // The completion may run on any thread and says whether the fetch succeeded (the values
    // are then being activated).
    std::function<bool(std::function<void(bool succeeded)> onComplete)> fetchRemoteConfig;
    // The REST service's POST of a JSON body: the callback runs once on the main thread with
    // whether the request succeeded and the reply's body.
    std::function<void(const std::string& url, const std::map<std::string, std::string>& headers,
                       const std::string& body, std::function<void(bool ok, const std::string& body)> onReply)>
        post;
    // Unscaled game time in seconds.
    std::function<double()> now;
    CampaignLog log;
    // The campaigns' image downloads (none: campaigns carry no images) and their limits.
    ImageDownload imageDownload;
    CampaignImageLimits imageLimits;
    // Designer setting: start loading the images as soon as a campaign is created.
    bool loadCreativeImagesOnCreation = false;
};

// The game's client talks to the production service whatever environment is selected: every
// origin is the production one (the client never selects an environment, so it uses Dev's).
ServerSettings QZQuarnCampaignsSettings(const std::string& productionOrigin, std::string credential);

class QuarnCampaigns {
public:
    static constexpr const char* k_getCampaignsEndpoint = "campaigns/v1/getCampaignsById";
    static constexpr const char* k_campaignPrefix = "QPCampaign";

    QuarnCampaigns(ServerSettings settings, std::filesystem::path dataFolder, QuarnCampaignsServices services);

    // Loads the seen store (before the first frame).
    void Start();
    // Once a frame: parses after a completed fetch and runs the refresh period.
    void Update();

    void SetUserId(const std::string& userId) { m_userId = userId; }
    void SetUserAdvertisingID(const std::string& id) { m_userAdvertisingId = id; }
    void StartGettingCampaigns();
    void SetFirebaseReadyAndStartGetCampaigns();
    void StopGettingCampaigns(bool unloadImages = false);
    void ForceRefresh();
    void DestroyCampaigns();
    // Only while at least one inbox campaign is current.
    void LoadImages();
    void UnloadImages(bool mainTextures, bool thumbnails);

    int32_t& RefreshTime() { return m_refreshTime; }
    bool IsRefreshing() const { return m_taskRunning; }
    double NextRefreshTime() const;

    const CampaignList& AllCampaigns() const { return m_campaigns; }
    int CampaignCount(IntentType intent) const;
    bool HasAnyCampaigns() const { return CampaignCount(IntentType::InboxMessage) > 0; }
    CampaignList CampaignsOf(IntentType intent) const;
    CampaignList UnseenCampaigns(IntentType intent) const;
    bool HasSeenCampaign(const Campaign& c) const { return m_seen.HasSeen(c.Id(), c.Version()); }
    SeenCampaignStore& Seen() { return m_seen; }

    // Raised after every reply with the current list and whether the request succeeded; after
    // a failure the list is the previous reply's, unchanged.
    base::Event<const CampaignList&, bool> CampaignsUpdated;

    // The request body for the given ids (what ParseCampaigns posts).
    std::string RequestBody(const std::vector<std::string>& ids) const;
    const QuarnServer& Server() const { return m_server; }

private:
    void FetchCampaigns();
    void ParseCampaigns();
    void OnReply(uint64_t serial, bool ok, const std::string& body);
    void BeginRefreshTask();
    void Log(int level, const std::string& message) const;

    QuarnServer m_server;
    QuarnCampaignsServices m_services;
    SeenCampaignStore m_seen;
    CampaignList m_campaigns;
    bool m_destroyed = false;
    int32_t m_refreshTime = 3600;
    std::shared_ptr<std::atomic<bool>> m_updateCampaigns = std::make_shared<std::atomic<bool>>(false);
    // The client's liveness for its replies, which arrive on the main thread: only the client
    // holds it, so a reply after the client is gone finds it expired. (The fetch's completion,
    // on the SDK's worker, holds the flag above while it sets it; it must not keep a reply alive.)
    std::shared_ptr<const bool> m_replyToken = std::make_shared<const bool>(true);
    double m_lastFetchTime = 0;
    bool m_firstFetch = true;
    bool m_taskRunning = false;
    double m_nextFetchAt = 0;
    uint64_t m_requestSerial = 0;
    std::string m_userAdvertisingId, m_userId;
};

}  // namespace pitlune::marketing
