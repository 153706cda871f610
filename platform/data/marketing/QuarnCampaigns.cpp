/*
 * Carries the campaigns from the remote configuration to the current list. FetchCampaigns starts a
 * configuration fetch whose success raises a shared flag; the next Update reads the flag,
 * ParseCampaigns posts the ids, and OnReply builds the new list and raises CampaignsUpdated. While
 * the refresh task runs, Update also repeats the fetch each period, and the public start, stop and
 * refresh calls work by setting up or halting that task. Serial numbers tie a reply to the newest
 * request.
 */
#include "platform/data/marketing/QuarnCampaigns.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace pitlune::marketing {

ServerSettings QZQuarnCampaignsSettings(const std::string& productionOrigin, std::string credential) {
    // The origins fill the dev, sandbox, production and local fields in that order, so the default
    // local address is replaced as well.
    ServerSettings s{productionOrigin, productionOrigin, productionOrigin, productionOrigin, std::move(credential)};
    return s;
}

QuarnCampaigns::QuarnCampaigns(ServerSettings settings, std::filesystem::path dataFolder, QuarnCampaignsServices services)
    : m_server(std::move(settings)), m_services(std::move(services)),
      m_seen(std::move(dataFolder), [this](const std::string& m) { Log(k_logError, m); }) {}

void QuarnCampaigns::Log(int level, const std::string& message) const {
    if (m_services.log) m_services.log(level, "[QuarnCampaigns] " + message);
}

void QuarnCampaigns::Start() { m_seen.Load(); }

void QuarnCampaigns::Update() {
    // The exchange lowers the flag before the parse, so a fetch completing meanwhile raises it
    // again for the next frame. This does not depend on the refresh task: a fetch that ends after
    // StopGettingCampaigns is still parsed.
    if (m_updateCampaigns->exchange(false)) ParseCampaigns();
    if (m_taskRunning && m_services.now() >= m_nextFetchAt) {
        FetchCampaigns();
        // The next period starts now, also when this fetch could not start.
        m_refreshTime = std::max(m_refreshTime, 1);
        m_nextFetchAt = m_services.now() + m_refreshTime;
    }
}

void QuarnCampaigns::BeginRefreshTask() {
    // RefreshTime hands out a writable reference, so the period is held to at least one second
    // here.
    m_refreshTime = std::max(m_refreshTime, 1);
    const double now = m_services.now();
    double wait = m_refreshTime;
    // The period counts from the last fetch, not from now: with a fetch at 1000, a period of 3600
    // and the time at 2500, the wait is 2100 seconds. An overdue fetch waits 0 and runs in the
    // next Update. A last fetch time of zero means that none has started yet.
    if (m_lastFetchTime > 0) wait = std::max(0.0, m_lastFetchTime + m_refreshTime - now);
    m_nextFetchAt = now + wait;
    m_taskRunning = true;
}

double QuarnCampaigns::NextRefreshTime() const {
    if (m_lastFetchTime <= 0) return m_refreshTime;
    return std::max(0.0, m_lastFetchTime - m_services.now() + m_refreshTime);
}

void QuarnCampaigns::StartGettingCampaigns() {
    if (m_destroyed) return;
    m_taskRunning = false;
    // The first start fetches at once; a later one waits out what is left of the period since the
    // last fetch.
    if (m_firstFetch) {
        FetchCampaigns();
        m_firstFetch = false;
    }
    BeginRefreshTask();
}

void QuarnCampaigns::SetFirebaseReadyAndStartGetCampaigns() {
    m_firstFetch = false;
    // Nothing is fetched here. The configuration counts as fetched now, the raised flag makes the
    // next Update parse the values already held, and the next fetch is a full period away.
    m_lastFetchTime = m_services.now();
    m_updateCampaigns->store(true);
    BeginRefreshTask();
}

void QuarnCampaigns::StopGettingCampaigns(bool unloadImages) {
    m_taskRunning = false;
    if (unloadImages) UnloadImages(true, true);
}

void QuarnCampaigns::ForceRefresh() {
    m_taskRunning = false;
    FetchCampaigns();
    BeginRefreshTask();
}

void QuarnCampaigns::LoadImages() {
    if (CampaignCount(IntentType::InboxMessage) < 1) return;
    for (const auto& c : m_campaigns) {
        // The empty callback asks for no notice of the finished load; the campaign manager polls
        // whether its campaigns are viewable instead.
        if (c->MainImage() && !c->MainImage()->IsLoaded()) c->MainImage()->Get({});
        if (c->Thumbnail() && !c->Thumbnail()->IsLoaded()) c->Thumbnail()->Get({});
    }
}

void QuarnCampaigns::UnloadImages(bool mainTextures, bool thumbnails) {
    if (CampaignCount(IntentType::InboxMessage) < 1) return;
    for (const auto& c : m_campaigns) {
        if (mainTextures && c->MainImage()) c->MainImage()->Unload();
        if (thumbnails && c->Thumbnail()) c->Thumbnail()->Unload();
    }
}

void QuarnCampaigns::DestroyCampaigns() {
    if (CampaignCount(IntentType::InboxMessage) < 1) return;
    // The campaigns are shared and may outlive this list in a holder's copy, so their images are
    // unloaded before the list is let go.
    UnloadImages(true, true);
    m_campaigns.clear();
    m_destroyed = true;
}

void QuarnCampaigns::FetchCampaigns() {
    if (!m_services.remoteConfigValues || !m_services.remoteConfigValues()) {
        Log(k_logError, "Firebase Remote Config Default Instance is null.  Fetch Campaigns will be skipped...");
        return;
    }
    // The completion may come on the SDK's worker thread: it touches only the shared flag.
    std::weak_ptr<std::atomic<bool>> flag = m_updateCampaigns;
    // The weak pointer makes a completion that comes after the client is gone do nothing. A failed
    // fetch does not raise the flag and so causes no parse.
    bool started = m_services.fetchRemoteConfig([flag](bool succeeded) {
        if (auto f = flag.lock(); f && succeeded) f->store(true);
    });
    if (!started) {
        Log(k_logError, "Firebase Remote Config FetchAsync task is null.  Fetch Campaigns will be skipped...");
        return;
    }
    // Reached only when a fetch has started; the time is that of the start, not of the completion.
    m_lastFetchTime = m_services.now();
}

std::string QuarnCampaigns::RequestBody(const std::vector<std::string>& ids) const {
    return nlohmann::json{{"campaignIds", ids}, {"userAdId", m_userAdvertisingId}}.dump();
}

void QuarnCampaigns::ParseCampaigns() {
    std::vector<std::string> ids;
    if (auto values = m_services.remoteConfigValues ? m_services.remoteConfigValues() : std::nullopt) {
        for (const auto& [key, value] : *values)
            if (key.find(k_campaignPrefix) != std::string::npos && value != "None") ids.push_back(value);
    }
    // With a player id set, a request goes out even if no key names a campaign. For the configured
    // values "a1" and "None" and the player "p7", the ids sent are a1 and p7.
    if (!m_userId.empty()) ids.push_back(m_userId);
    if (ids.empty()) {
        // Nothing is configured any more: no campaign stays listed, nothing is asked, and a
        // reply still on its way is not applied.
        m_campaigns.clear();
        ++m_requestSerial;
        return;
    }
    // Requests may overlap (a forced refresh while one runs): only the reply to the newest
    // request is applied, so an older one arriving late cannot replace a newer list.
    const uint64_t serial = ++m_requestSerial;
    m_services.post(m_server.GetEndpointServerUrl(k_getCampaignsEndpoint), m_server.FormatAuthHeader(),
                    RequestBody(ids), [this, serial, alive = std::weak_ptr<const bool>(m_replyToken)](
                                       bool ok, const std::string& body) {
                        // A reply after the client is gone is dropped.
                        if (alive.lock()) OnReply(serial, ok, body);
                    });
}

void QuarnCampaigns::OnReply(uint64_t serial, bool ok, const std::string& body) {
    // If request 1 is still out when request 2 is posted, reply 1 ends here and CampaignsUpdated
    // is not raised for it.
    if (serial != m_requestSerial) {
        Log(k_logWarning, "Dropped the reply to an older campaigns request");
        return;
    }
    // A failed request or a body that is not a list of campaigns keeps the previous reply's
    // campaigns and the seen records: only the next good reply replaces them.
    auto records = ok ? ReadCampaignList(body) : std::nullopt;
    if (!records) {
        Log(k_logError, ok ? "Campaigns reply does not read as a list of campaigns" : "Campaigns request failed");
        CampaignsUpdated.Invoke(m_campaigns, false);
        return;
    }
    // The replaced campaigns (and whatever they hold) are released with the old list.
    CampaignList fresh;
    for (auto& record : *records) {
        // An entry that is empty or has no id is left out, and the rest of the list still applies.
        if (!record || !record->id || record->id->empty()) continue;
        auto campaign = std::make_shared<Campaign>(std::move(*record), m_services.log);
        if (m_services.imageDownload) {
            campaign->AttachImages(m_services.imageDownload, m_services.imageLimits);
            if (m_services.loadCreativeImagesOnCreation) {
                campaign->MainImage()->Get({});
                if (campaign->HasCreativeTextureThumbnail()) campaign->Thumbnail()->Get({});
            }
        }
        fresh.push_back(std::move(campaign));
    }
    // The list is replaced before the event because a listener may query the client: the campaign
    // manager calls CampaignCount from its handler.
    m_campaigns = std::move(fresh);
    CampaignsUpdated.Invoke(m_campaigns, true);
    std::vector<std::string> currentIds;
    for (const auto& c : m_campaigns) currentIds.push_back(c->Id());
    m_seen.Clean(currentIds);
}

int QuarnCampaigns::CampaignCount(IntentType intent) const {
    return static_cast<int>(std::count_if(m_campaigns.begin(), m_campaigns.end(),
                                          [&](const auto& c) { return c->Intent() == intent; }));
}

CampaignList QuarnCampaigns::CampaignsOf(IntentType intent) const {
    CampaignList out;
    for (const auto& c : m_campaigns)
        if (c->Intent() == intent) out.push_back(c);
    return out;
}

CampaignList QuarnCampaigns::UnseenCampaigns(IntentType intent) const {
    CampaignList out;
    // A seen record of the same or a later version covers the campaign: with version 3 seen,
    // version 2 is left out, while version 4 is listed as unseen again.
    for (const auto& c : m_campaigns)
        if (c->Intent() == intent && !m_seen.CoversVersion(c->Id(), c->Version())) out.push_back(c);
    return out;
}

}  // namespace pitlune::marketing
