/*
 * Turns the client's campaign lists into what the inbox shows, driven once a frame by Update and
 * by the client's CampaignsUpdated event. The delayed start hands the player's id to the client; a
 * good reply then replaces the sorted list, prunes the save's ids and starts the image wait, which
 * ends by routing the inbox refresh. The save's two id sets are edited in place and written
 * through writeSave; without a save those steps are skipped. The gameTime service has to be set,
 * because the constructor already calls it.
 */
#include "platform/data/marketing/QZCampaignManager.h"

#include <algorithm>
#include <cmath>

namespace pitlune::marketing {
namespace {

// "{0:N0}": rounded, with group separators.
std::string GroupedNumber(double value) {
    auto n = static_cast<long long>(std::llround(value));
    std::string digits = std::to_string(n < 0 ? -n : n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the number of digits still to come is a multiple of three: 1234567
        // gets one before the 2 (six left) and one before the 5 (three left), giving 1,234,567.
        // The sign is added afterwards so that it does not count as a digit.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

}  // namespace

TimeAgoText GetTimeTillNowFromEpochMilliseconds(int64_t activatedMs, int64_t nowMs) {
    const double hours = static_cast<double>(nowMs - activatedMs) / 3'600'000.0;
    const double days = hours / 24.0;
    // An activation time later than nowMs gives negative hours and ends here as well.
    if (hours < 1) return {"LESS_THAN_HOUR", std::nullopt};
    if (hours <= 24) return {"HOURS_AGO", GroupedNumber(hours)};
    // The unit is chosen on the unrounded hours, and each upper limit belongs to the smaller unit:
    // 24 hours still shows "24" hours, 36 hours is 1.5 days and shows "2", 168 hours shows "7"
    // days and 169 hours shows "1" week.
    if (hours <= 168) return {"DAYS_AGO", GroupedNumber(days)};
    if (hours <= 720) return {"WEEKS_AGO", GroupedNumber(days / 7)};
    return {"MONTHS_AGO", GroupedNumber(days / 30)};
}

QZCampaignManager::QZCampaignManager(QuarnCampaigns& client, QZCampaignManagerServices services)
    : m_client(client), m_services(std::move(services)) {
    m_client.SetUserAdvertisingID(m_services.advertisingId);
    m_delayedStartBegan = m_services.gameTime();
    if (!m_services.isViewable) m_services.isViewable = [](const Campaign& c) { return c.IsViewable(); };
    m_subscription = m_client.CampaignsUpdated.Subscribe(
        [this](const CampaignList& list, bool succeeded) { OnCampaignsUpdated(list, succeeded); });
}

void QZCampaignManager::Update() {
    if (m_delayedStartRunning) StepDelayedStart();
    if (m_imageWaitLookAt) StepImageWait();
}

void QZCampaignManager::StepDelayedStart() {
    const double now = m_services.gameTime();
    // The id is not asked for until the remote configuration has been counted at least once. As
    // this check precedes the time limit, an id that arrives in the very frame the limit runs out
    // still starts the campaigns.
    std::optional<std::string> user = m_firebaseFetchCount > 0 && m_services.userId ? m_services.userId() : std::nullopt;
    if (user && !user->empty()) {
        m_delayedStartRunning = false;
        m_state = State::Running;
        // The id goes in before the start, since the client's next parse adds it to the ids it
        // requests.
        m_client.SetUserId(*user);
        m_client.SetFirebaseReadyAndStartGetCampaigns();
        return;
    }
    if (now - m_delayedStartBegan >= m_services.delayedStartLimitSeconds) {
        // Campaigns stay off until the next start rather than waiting for ever.
        m_delayedStartRunning = false;
        // The state stays None, so StartUpdatingCampaigns does nothing afterwards either. With the
        // default limit of 120 and a start at 10 seconds, this is reached in the first update from
        // 130 on.
        m_gaveUp = true;
        if (m_services.log)
            m_services.log(m_firebaseFetchCount == 0 ? "Campaigns not started: the remote configuration never became ready"
                                                     : "Campaigns not started: no player id arrived");
    }
}

void QZCampaignManager::StartUpdatingCampaigns() {
    if (m_state != State::Stopped) return;
    m_state = State::Running;
    m_client.StartGettingCampaigns();
}

void QZCampaignManager::StopUpdatingCampaigns() {
    if (m_state != State::Running) return;
    m_state = State::Stopped;
    m_client.StopGettingCampaigns();
}

void QZCampaignManager::OnCampaignsUpdated(const CampaignList& list, bool succeeded) {
    if (!succeeded) {
        // The client kept its list: the inbox and the save's records stay as they were.
        if (m_services.log) m_services.log("Campaigns request failed; keeping the current campaigns");
        return;
    }
    if (m_services.log) m_services.log("Received " + std::to_string(list.size()) + " campaigns from server");
    m_campaigns = list;
    // Campaigns activated at the same time keep the order of the service's list.
    std::stable_sort(m_campaigns.begin(), m_campaigns.end(),
                     [](const auto& a, const auto& b) { return a->TimeActivated() > b->TimeActivated(); });
    if (m_services.save) {
        std::set<std::string> current;
        for (const auto& c : m_campaigns) current.insert(c->Id());
        // An id that has left the list is forgotten, so a campaign that returns later counts as
        // unopened and not previewed again.
        auto keep = [&](std::set<std::string>& ids) { std::erase_if(ids, [&](const std::string& id) { return !current.count(id); }); };
        keep(m_services.save->m_openedCampaigns);
        keep(m_services.save->m_previewedCampaigns);
        if (m_services.writeSave) m_services.writeSave();
    }
    if (m_client.CampaignCount(IntentType::InboxMessage) > 0) {
        if (m_services.loadImages) m_services.loadImages();
        else m_client.LoadImages();
    }
    m_imageWaitLookAt = m_services.gameTime();
}

void QZCampaignManager::StepImageWait() {
    // A look notes whether every current campaign is viewable; one second later the event
    // follows if it was, else the next look is made.
    const double now = m_services.gameTime();
    if (now < *m_imageWaitLookAt) return;
    if (m_imageWaitAllViewable) {
        m_imageWaitLookAt.reset();
        m_imageWaitAllViewable = false;
        if (m_services.routeRefreshCampaignInbox) m_services.routeRefreshCampaignInbox();
        return;
    }
    // With no campaigns all_of is true, so an empty list leads to the refresh event too. If a look
    // at 10.0 finds everything viewable, the event follows in the first update from 11.0 on.
    m_imageWaitAllViewable = std::all_of(m_campaigns.begin(), m_campaigns.end(), [&](const auto& c) {
        return m_services.isViewable && m_services.isViewable(*c);
    });
    m_imageWaitLookAt = now + 1.0;
}

std::shared_ptr<Campaign> QZCampaignManager::GetCampaignAtIndex(int index) const {
    if (index < 0 || index >= NumberOfCampaigns()) return nullptr;
    return m_campaigns[static_cast<size_t>(index)];
}

bool QZCampaignManager::CampaignHasBeenOpened(const Campaign& c) const {
    return m_services.save && m_services.save->m_openedCampaigns.count(c.Id()) > 0;
}

void QZCampaignManager::SetCampaignOpened(const Campaign& c) {
    // The insert reports false for an id already present, so opening a campaign again neither
    // writes the save nor refreshes the inbox.
    if (!m_services.save || !m_services.save->m_openedCampaigns.insert(c.Id()).second) return;
    if (m_services.writeSave) m_services.writeSave();
    if (m_services.routeRefreshCampaignInbox) m_services.routeRefreshCampaignInbox();
}

void QZCampaignManager::PlayerPreviewedActiveCampaigns() {
    if (!m_services.save) return;
    for (const auto& c : m_campaigns) {
        // The preview event goes out once per id for as long as the id stays in the save.
        if (!m_services.save->m_previewedCampaigns.insert(c->Id()).second) continue;
        std::optional<std::string> title;
        if (c->Details().messageLocales) title = c->Details().messageLocales->Get("titleen");
        if (m_services.campaignPreviewed) m_services.campaignPreviewed(title, c->TimeActivated());
    }
    if (m_services.writeSave) m_services.writeSave();
}

int QZCampaignManager::ViewableUnopenedCampaignCount() const {
    // Without a save no campaign counts as opened, so the result is then simply the number of
    // viewable ones.
    return static_cast<int>(std::count_if(m_campaigns.begin(), m_campaigns.end(), [&](const auto& c) {
        return m_services.isViewable && m_services.isViewable(*c) && !CampaignHasBeenOpened(*c);
    }));
}

}  // namespace pitlune::marketing
