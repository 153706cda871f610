// The collector's advert, rating, popup, hall-of-fame, debrief, campaign-message and
// feature-flag events, and the three generic operations.
#include "analytics/GameAnalyticsCollector.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace Quarn::Analytics {
namespace {

// ShowRatingPopup raises this stat and CloseRatingPopup reads it back. The text is the stored key,
// so changing it would start the count again from 0.
constexpr const char* k_numRatePopupSeen = "NumRatePopupSeen";
constexpr std::size_t k_debriefCars = 5;

// The shortest text that reads back as the same double.
std::string DoubleText(double value) {
    // The shortest form of a double takes at most 24 characters, so 32 always hold it. to_chars
    // writes no terminator, which is why the string is built from the two pointers.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The five best cars by one time, each "initials,driver,seconds" with three decimals.
std::string DebriefList(std::vector<DebriefCarFacts> cars, float DebriefCarFacts::*time) {
    // A tie keeps the race's car order.
    std::stable_sort(cars.begin(), cars.end(), [time](const DebriefCarFacts& a, const DebriefCarFacts& b) { return a.*time < b.*time; });
    // cars is a copy, so the sort above leaves the caller's order alone for the next list.
    std::string list;
    for (std::size_t i = 0; i < cars.size() && i < k_debriefCars; ++i) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(cars[i].*time));
        // Cars and fields share one separator, so the result is a flat run of three fields a car:
        // AB,x,61.250,CD,y,61.300. A reader has to count in threes.
        list += (i == 0 ? "" : ",") + cars[i].teamInitials + "," + cars[i].driverTag + "," + seconds;
    }
    return list;
}

}  // namespace

void GameAnalyticsCollector::WTEVideoWatched(const std::string& reward, int64_t quantity, int32_t adIndex) {
    SendWith("Video.Watched", [&](AnalyticsPayload& payload) {
        // The index counts from 0 and the reported number from 1, so the first advert gives
        // RewardNumber 1. An empty reward leaves all three keys out and VideoType still goes.
        if (!reward.empty()) payload.Add("Reward", reward).Add("Quantity", quantity).Add("RewardNumber", adIndex + 1);
        payload.Add("VideoType", "WTE");
    });
    // SendGuarded catches a builder's failure, so the video is counted even when its event was
    // dropped. LogVideoWatchedEvent raises the same stat.
    IncrementIntStat(k_numW2eSeen, 1, true);
}

void GameAnalyticsCollector::LogVideoWatchedEvent(const std::string& videoType, const std::string& rewardType, int32_t quantity) {
    SendWith("Video.Watched", [&](AnalyticsPayload& payload) {
        payload.Add("VideoType", videoType).Add("Reward", rewardType).Add("Quantity", quantity);
    });
    IncrementIntStat(k_numW2eSeen, 1, true);
}

void GameAnalyticsCollector::FailedAdRequest(int32_t errorCode, const std::string& error) {
    SendWith("Video.AdvertError", [&](AnalyticsPayload& payload) { payload.Add("ErrorCode", errorCode).Add("ErrorMessage", error); });
}

void GameAnalyticsCollector::NoAdAvailable(const std::string& placement) {
    SendWith("Video.NoAdAvailable", [&](AnalyticsPayload& payload) { payload.Add("Placement", placement); });
}

void GameAnalyticsCollector::AdRevenuePaid(double revenue, const std::string& networkName, const std::string& placement,
                                           const std::string& countryCode) {
    SendWith("Ad.Revenue", [&](AnalyticsPayload& payload) {
        // Set replaces a key already in the payload, so these four values win over the standard
        // payload. The revenue goes as text in its shortest exact form: 0.0125 is sent as 0.0125,
        // with no padding digits.
        payload.Set("Revenue", DoubleText(revenue)).Set("Network", networkName).Set("AdPlacement", placement).Set("CountryCode", countryCode);
    });
}

void GameAnalyticsCollector::ShowRatingPopup(const std::string& triggerType) {
    SendGuarded("RatingPopUp.Shown", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        // Raised before it is read, so the first popup reports TimesSeen 1. CloseRatingPopup only
        // reads the stat and so reports the number of the popup being closed.
        IncrementIntStat(k_numRatePopupSeen, 1, true);
        payload.Add("TriggerType", triggerType).Add("TimesSeen", GetIntStat(k_numRatePopupSeen, 0));
    });
}

void GameAnalyticsCollector::CloseRatingPopup(const std::string& triggerType, const std::string& action) {
    SendWith("RatingPopUp.Action", [&](AnalyticsPayload& payload) {
        payload.Add("TriggerType", triggerType).Add("TimesSeen", GetIntStat(k_numRatePopupSeen, 0)).Add("Action", action);
    });
}

void GameAnalyticsCollector::RaceLockingPopupShown(base::TimeSpan timeRemaining) {
    SendWith("RaceLockedPopUp", [&](AnalyticsPayload& payload) { payload.Add("TimeRemaining", timeRemaining.TotalSeconds()); });
}

void GameAnalyticsCollector::ConfigEvent(const char* eventName, const std::string& configId) {
    SendWith(eventName, [&](AnalyticsPayload& payload) { payload.Add("ConfigId", configId); });
}

void GameAnalyticsCollector::HallOfFameViewed(const std::string& seasonYear, const std::string& tab) {
    // The match is exact, case included: "drivers" is reported as Unknown.
    const bool known = tab == "Drivers" || tab == "Cars" || tab == "Medals";
    // No standard payload is added, so the event holds just these two keys.
    SendGuarded("HOF.Viewed", [&](AnalyticsPayload& payload) {
        payload.Add("SeasonViewed", seasonYear).Add("TabViewed", known ? tab : std::string("Unknown"));
    });
}

void GameAnalyticsCollector::LogRaceDebrief() {
    SendWith("Debrief.Screen", [this](AnalyticsPayload& payload) {
        if (m_settings.race.addRacePayload) m_settings.race.addRacePayload(payload);
        const auto cars = m_settings.features.raceCars ? m_settings.features.raceCars() : std::nullopt;
        // This leaves the builder, not the event: without cars Debrief.Screen still goes out with
        // the standard and race keys.
        if (!cars) return;
        payload.Add("BestLapTimes", DebriefList(*cars, &DebriefCarFacts::bestLapTime))
            .Add("BestPitTimes", DebriefList(*cars, &DebriefCarFacts::bestPitTime));
    });
}

void GameAnalyticsCollector::CampaignEvent(const char* eventName, const std::string& title, const std::string* ctaText,
                                           base::DateTime activated) {
    SendWith(eventName, [&](AnalyticsPayload& payload) {
        payload.Add("Title", title);
        // Only CampaignCTAPressed passes a text; for a preview or an opening the pointer is null
        // and the key is absent, not empty.
        if (ctaText) payload.Add("CTAText", *ctaText);
        payload.Add("TimeActivated", activated);
    });
}

void GameAnalyticsCollector::CampaignPreviewed(const std::string& title, base::DateTime activated) {
    CampaignEvent("QuarnCampaign.Preview", title, nullptr, activated);
}

void GameAnalyticsCollector::CampaignOpened(const std::string& title, base::DateTime activated) {
    CampaignEvent("QuarnCampaign.Open", title, nullptr, activated);
}

void GameAnalyticsCollector::CampaignCTAPressed(const std::string& title, const std::string& ctaText, base::DateTime activated) {
    CampaignEvent("QuarnCampaign.CTA", title, &ctaText, activated);
}

void GameAnalyticsCollector::LogFeatureFlagChanged(const std::string& flagName, bool value, const std::string& testId,
                                                   const std::string& provider) {
    SendGuarded("Featureflags.Fetched", [&](AnalyticsPayload& payload) {
        payload.Add("FeatureFlagsProvider", provider).Add("FlagID", flagName).Add("TestID", testId).Add("FlagActive", value);
    });
}

// Skips SendWith, so the event goes out by name alone with no standard payload, and nothing
// happens without an analytics object.
void GameAnalyticsCollector::CustomEvent(const std::string& eventName) {
    if (QuarnAnalytics* analytics = m_settings.analytics ? m_settings.analytics() : nullptr) analytics->Log(eventName);
}

void GameAnalyticsCollector::GameLoaded(float bootTime) {
    SendWith("LoadTime", [&](AnalyticsPayload& payload) { payload.Add("Time", bootTime); });
}

void GameAnalyticsCollector::FirstAction(const std::string& action) {
    SendWith("FirstAction", [&](AnalyticsPayload& payload) { payload.Add("Type", action); });
}

}  // namespace Quarn::Analytics
