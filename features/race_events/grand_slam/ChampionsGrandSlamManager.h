#pragma once
// The champions grand slam as the client presents it: four boundary times, requirements, the
// player's qualification and the final top players, from three sources in order: the designers'
// config (which may hold the other two off), the remote configuration and the sync. Every time
// text is read as UTC (an offset applied, none meaning UTC) and compared with the server time,
// never with the device's zone.

#include "base/DateTime.h"
#include "features/race_events/IRaceEventServices.h"
#include "wire/core/messages/FeatureRaceMessages.h"
#include "wire/core/messages/RemoteConfigDTO.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

enum class ChampionsGrandSlamState : int32_t { ComingSoon = 0, Qualifying = 1, QualifyingComplete = 2, Active = 3, Completed = 4 };

struct ChampionsGrandSlamRequirementsData {
    int32_t NumMaxLevelDrivers = 0;
    int32_t NumMaxLevelLegendaryDrivers = 0;
    int32_t NumMaxLevelComponents = 0;
    int32_t NumTeamFlags = 0;
    bool operator==(const ChampionsGrandSlamRequirementsData&) const = default;
};

struct CGSTopPlayerData {
    std::string QuarnId, SocialId, SocialName;
    int32_t Score = 0;
    std::string PitPassProId, FrameId;
    bool IsBanned = false;
    bool operator==(const CGSTopPlayerData&) const = default;
};

struct ChampionsGrandSlamFinalResultsData {
    std::vector<CGSTopPlayerData> TopPlayers;
    bool operator==(const ChampionsGrandSlamFinalResultsData&) const = default;
};

// The designers' values.
struct ChampionsGrandSlamConfig {
    bool UseClientBakedData = false;
    bool IsEnabled = false;
    bool HaveResultsBeenSet = false;
    ChampionsGrandSlamRequirementsData RequirementsData;
    ChampionsGrandSlamFinalResultsData FinalResultsData;
    std::string QualifyingStartTime, QualifyingEndTime, EventStartTime, EventEndTime;
    std::string GrandSlamWebsiteURL;
    float KrcPollingInterval = 0.0f;
};

// The designers' values as the build ships them (data/client/grand_slam_config.json): the
// members of ChampionsGrandSlamConfig by name, a missing one at its default. A member of the
// wrong kind throws, naming the file and the member.
ChampionsGrandSlamConfig ReadChampionsGrandSlamConfig(const std::string& text, const std::string& source);

class ChampionsGrandSlamManager final : public IChampionsGrandSlamManager {
public:
    static constexpr const char* CGSEnabledRemoteConfigKey = "CGSEnabled";
    static constexpr const char* CGSRequirementsRemoteConfigKey = "CGSRequirements";
    static constexpr const char* CGSHaveResultsBeenSetRemoteConfigKey = "CGSHaveResultsBeenSet";
    static constexpr const char* CGSResultsRemoteConfigKey = "CGSFinalResults";
    static constexpr const char* CGSWebsiteUrlRemoteConfigKey = "CGSWebsiteUrl";
    static constexpr const char* CGSPollingIntervalRemoteConfigKey = "CGSPollingInterval";
    static constexpr const char* CGSHideBannedPlayersRemoteConfigKey = "CGSHideBannedPlayers";

    // A designers' time that does not parse is refused here: the error names the field and the
    // grand slam stays off (the asset's other values still load). A time left empty is not
    // given: the grand slam is off, without an error, until the server's values turn it on.
    ChampionsGrandSlamManager(const ChampionsGrandSlamConfig& config, std::function<base::DateTime()> serverTime,
                              std::function<void(const std::string&)> logError = {});

    // Boundaries belong to the later state.
    ChampionsGrandSlamState GetCurrentState() const;
    void SetDatesAndQualificationStateFromServer(const RemoteConfigDTO* configVars, const GrandSlamInfoDTO* grandSlamInfo);
    void SetRemoteConfigValues(const nlohmann::ordered_json& remoteConfig) override;
    // UTC ticks: "Z" as is, "+hh:mm"/"-hh:mm" subtracted, no zone taken as UTC. None when the
    // text is not an ISO 8601 date-time.
    static std::optional<base::DateTime> GetDateTimeFromIsoString(std::string_view text);

    void DebugSetState(ChampionsGrandSlamState state);
    void DebugEndCurrentState(double delaySeconds);

    bool IsEnabled = false;
    bool HaveResultsBeenSet = false;
    bool HideBannedPlayers = false;
    ChampionsGrandSlamQualificationResult HasQualified = ChampionsGrandSlamQualificationResult::NotSet;
    ChampionsGrandSlamRequirementsData RequirementsData;
    ChampionsGrandSlamFinalResultsData FinalResultsData;
    base::DateTime QualifyingStartTime, QualifyingEndTime, EventStartTime, EventEndTime;
    std::string WebsiteURL;
    float KrcPollingInterval = 0.0f;

private:
    void LogError(const std::string& line) const {
        if (m_logError) m_logError(line);
    }
    void SetTimes(double qsHours, double qeHours, double esHours, double eeHours, base::DateTime anchor);

    bool m_useClientBakedData = false;
    std::function<base::DateTime()> m_serverTime;
    std::function<void(const std::string&)> m_logError;
};

}  // namespace pitlune
