#pragma once
// The game's side of the campaigns: starts the client once the remote configuration and the
// player's id are known (within a limit), keeps the campaigns newest first, keeps the save's
// opened and previewed ids in step with the service's list, counts the viewable unopened
// campaigns and tells the inbox when every image has arrived.

#include "platform/data/marketing/QuarnCampaigns.h"

#include <set>

namespace pitlune::marketing {

// The save's campaign records (owned by the save; the manager edits them in place).
struct CampaignSaveRecords {
    std::set<std::string> m_openedCampaigns;
    std::set<std::string> m_previewedCampaigns;
};

struct QZCampaignManagerServices {
    CampaignSaveRecords* save = nullptr;
    std::function<void()> writeSave;
    std::function<void()> routeRefreshCampaignInbox;
    // The analytics collector's campaign-previewed event: English title and activation (ms).
    std::function<void(const std::optional<std::string>& title, int64_t activatedMs)> campaignPreviewed;
    std::function<std::optional<std::string>()> userId;  // set after login
    std::string advertisingId;
    // Main image loaded and, when it has a thumbnail URL, the thumbnail too (the campaign's
    // own images when empty).
    std::function<bool(const Campaign&)> isViewable;
    std::function<void()> loadImages;  // the client's LoadImages when empty
    std::function<double()> gameTime;  // seconds
    std::function<void(const std::string&)> log;
    // How long the delayed start waits for the remote configuration and the player's id.
    double delayedStartLimitSeconds = 120;
};

// A time-since-activation text: the localisation key and its one argument ("{0:N0}").
struct TimeAgoText {
    std::string key;
    std::optional<std::string> argument;
    bool operator==(const TimeAgoText&) const = default;
};
TimeAgoText GetTimeTillNowFromEpochMilliseconds(int64_t activatedMs, int64_t nowMs);

class QZCampaignManager {
public:
    enum class State : int32_t { None = 0, Stopped = 1, Running = 2 };
    QZCampaignManager(QuarnCampaigns& client, QZCampaignManagerServices services);
    ~QZCampaignManager() = default;

    // Once a frame: the delayed start and the image wait.
    void Update();
    void IncrementFirebaseFetchCount() { ++m_firebaseFetchCount; }
    void StartUpdatingCampaigns();
    void StopUpdatingCampaigns();
    State CurrentState() const { return m_state; }
    bool DelayedStartGaveUp() const { return m_gaveUp; }

    int NumberOfCampaigns() const { return static_cast<int>(m_campaigns.size()); }
    std::shared_ptr<Campaign> GetCampaignAtIndex(int index) const;
    bool CampaignHasBeenOpened(const Campaign& c) const;
    void SetCampaignOpened(const Campaign& c);
    void PlayerPreviewedActiveCampaigns();
    int ViewableUnopenedCampaignCount() const;

private:
    void OnCampaignsUpdated(const CampaignList& list, bool succeeded);
    void StepDelayedStart();
    void StepImageWait();

    QuarnCampaigns& m_client;
    QZCampaignManagerServices m_services;
    base::ScopedEventHandle m_subscription;
    State m_state = State::None;
    CampaignList m_campaigns;
    int32_t m_firebaseFetchCount = 0;
    bool m_delayedStartRunning = true, m_gaveUp = false;
    double m_delayedStartBegan = 0;
    std::optional<double> m_imageWaitLookAt;  // game time of the next look
    bool m_imageWaitAllViewable = false;
};

}  // namespace pitlune::marketing
