#pragma once
// The client's model of objectives campaigns: the objectives with the player's progress, the
// campaigns that hold them, their display order and the analytics attributes a campaign adds.
// The objectives manager builds these from the sync and the REST replies; the screens show
// them. Main thread only.

#include "app/game/ICurrentTimeProvider.h"
#include "base/DateTime.h"
#include "base/Guid.h"
#include "foundation/static_data/SponsorThemePalette.h"
#include "wire/core/messages/ObjectiveRecords.h"
#include "wire/core/messages/RewardData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Objectives {

using pitlune::ObjectiveCampaignDTO;
using pitlune::ObjectiveDTO;
using pitlune::ProgressDTO;

enum class RefreshType : int32_t { Daily = 0, Weekly = 1, Special = 2 };
enum class Section : int32_t { None = 0, Daily = 1, Weekly = 2, Special = 3 };
enum class ClaimMethod : int32_t { progress_completed = 0, ad_watched = 1 };
enum class ObjectiveType : int32_t {
    CompleteRaces = 0, WinRaces = 1, OpenCrates = 2, CollectTrophies = 3, CollectCoins = 4, EarnRacePoints = 5,
    DoPitStops = 6, GainPositions = 7, UseBoosts = 8, QualifyInTopPositions = 9, QualifyAheadOfRival = 10,
    CompleteLaps = 11, CompleteLapsWithSoftTyre = 12, CompleteLapsWithHardTyre = 13, CompleteLapsWithWetTyre = 14,
    CompleteLapsWithMediumTyre = 15, WatchAd = 16, Login = 17, EnterGpRaces = 18, CollectFlags = 19,
    OpenCratesOfType = 20, UseFreeSpinnerToken = 21, UseBoostsOfType = 22, UseBoostsInGp = 23, WinRacesInGp = 24,
    EquipBoosts = 25, CollectFreeBoost = 26,
};
const char* ClaimMethodName(ClaimMethod method);
// A reward kind's member name, as logs and analytics write it (its number when it has none).
std::string RewardTypeName(pitlune::RewardData::Type type);

// A server change not yet shown to the player.
struct ProgressUpdate {
    base::Guid ObjectiveId;
    base::Guid CampaignId;
    int64_t ToProgress = 0;
    bool Claimed = false;
    bool Unlocked = false;
    static ProgressUpdate From(const ProgressDTO& dto);
};

class Progress {
public:
    static constexpr const char* k_logSectionName = "Progress";
    explicit Progress(base::Guid objectiveId) : ObjectiveId(objectiveId) {}
    Progress(base::Guid objectiveId, int64_t current, bool claimed, bool unlocked)
        : ObjectiveId(objectiveId), Current(current), Claimed(claimed), Unlocked(unlocked) {}
    static std::shared_ptr<Progress> From(const ProgressDTO& dto);

    void UpdateProgress(const ProgressUpdate& update) { Update = update; }
    // Shows the pending update; without one only logs.
    void MarkUpdateAsSeen();

    base::Guid ObjectiveId;
    int64_t Current = 0;
    bool Claimed = false;
    bool Unlocked = false;
    std::optional<ProgressUpdate> Update;
};

using ProgressPtr = std::shared_ptr<Progress>;

// The records of an optional wire list (an absent list reads as empty).
template <class T>
const std::vector<T>& Items(const std::optional<std::vector<T>>& list) {
    static const std::vector<T> kEmpty;
    return list ? *list : kEmpty;
}

class Objective {
public:
    // A record without rewards has no points reward: its points read 0.
    Objective(const ObjectiveDTO& dto, ProgressPtr progress,
              std::shared_ptr<const pitlune::ICurrentTimeProvider> time);

    // Both bounds inclusive, read from the clock at each call.
    bool IsActive() const;
    bool IsUpcoming() const;
    bool HasExpired() const;
    // The update's target while one is pending, else the shown progress.
    int64_t EffectiveProgress() const;
    bool IsComplete() const { return EffectiveProgress() >= RequiredProgress; }
    int64_t GetNumPitPassTrophiesRewarded() const;

    base::Guid CampaignId;
    base::Guid ObjectiveId;
    RefreshType Refresh = RefreshType::Daily;
    base::DateTime StartDate, EndDate;
    int64_t RequiredProgress = 0;
    std::vector<pitlune::RewardData> Rewards;
    int64_t ObjectivePoints = 0;
    bool AdRequiredToClaim = false;
    ObjectiveType Type = ObjectiveType::CompleteRaces;
    std::string TitleLocKey, DescriptionLocKey, RequirementsLocKey, NarrativeLocKey;
    ProgressPtr Progress;  // never empty
    base::Guid MiniNotificationId;

private:
    base::DateTime Now() const;
    std::shared_ptr<const pitlune::ICurrentTimeProvider> m_time;
};

using ObjectivePtr = std::shared_ptr<Objective>;

// Negative: a sorts before b.
struct ObjectivesComparer {
    int Compare(const ObjectivePtr& a, const ObjectivePtr& b) const;
    bool operator()(const ObjectivePtr& a, const ObjectivePtr& b) const { return Compare(a, b) < 0; }
};
// A stable sort by the comparer (equal objectives keep their order).
std::vector<ObjectivePtr> SortedObjectives(std::vector<ObjectivePtr> objectives);

struct ObjectivesSectionExtensions {
    static Section ToSection(RefreshType type);
    static RefreshType ToRefreshType(Section section);
};

// The value of one analytics attribute: empty, text, 32- or 64-bit integer, or a date.
using AnalyticsValue = std::variant<std::monostate, std::string, int32_t, int64_t, base::DateTime>;
// Attributes in the order they were added; adding a key again replaces its value in place.
class AnalyticsPayload {
public:
    void Set(const std::string& key, AnalyticsValue value);
    const AnalyticsValue* Find(const std::string& key) const;
    const std::vector<std::pair<std::string, AnalyticsValue>>& Entries() const { return m_entries; }

private:
    std::vector<std::pair<std::string, AnalyticsValue>> m_entries;
};

// What a campaign needs of the game: its sponsor theme palette, the badge store and the event router.
struct CampaignServices {
    std::shared_ptr<const pitlune::SponsorThemePalette> palette;
    std::function<void(const base::Guid&)> clearBadge;
    std::function<void()> currentObjectivesRefreshed;  // routes ObjectiveCampaignCurrentObjectivesRefreshed
};

class ObjectiveCampaign {
public:
    ObjectiveCampaign(const ObjectiveCampaignDTO& dto, std::vector<ObjectivePtr> objectives,
                      std::shared_ptr<const CampaignServices> services,
                      std::shared_ptr<const pitlune::ICurrentTimeProvider> time);
    // A copy sharing the campaign's objectives and reward bounds, with another theme.
    ObjectiveCampaign(const ObjectiveCampaign& campaign, pitlune::SponsorThemePalette::Theme theme);

    // In the order the objectives were given.
    const std::vector<ObjectivePtr>& AllObjectives() const { return *m_objectives; }
    ObjectivePtr Find(const base::Guid& objectiveId) const;
    // The objectives active now; the view is kept until ClearObjectivesCache.
    std::vector<ObjectivePtr> CurrentObjectives();
    // The distinct types of the objectives active now; kept once made.
    std::vector<ObjectiveType> CurrentObjectiveTypes();

    void UpdateCampaign(const ObjectiveCampaignDTO& dto, std::vector<ObjectivePtr> objectives);
    // Clears the badges of every expired objective (the view only ever yields active ones, so
    // an objective past its end would otherwise keep its badge), drops the view, routes the refresh.
    void ClearObjectivesCache();
    void AddCampaignPayload(AnalyticsPayload& payload);

    base::Guid ID;
    base::DateTime StartDate, EndDate;
    std::string Name, Description;
    pitlune::SponsorThemePalette::Theme Theme;
    int64_t MaxObjectiveReward() const { return *m_max; }
    int64_t MinObjectiveReward() const { return *m_min; }

private:
    void SetFields(const ObjectiveCampaignDTO& dto);
    void Fill(std::vector<ObjectivePtr> objectives);

    std::shared_ptr<std::vector<ObjectivePtr>> m_objectives;
    std::shared_ptr<int64_t> m_max, m_min;
    bool m_viewMade = false;
    bool m_typesMade = false;
    std::shared_ptr<const CampaignServices> m_services;
    std::shared_ptr<const pitlune::ICurrentTimeProvider> m_time;
};

using CampaignPtr = std::shared_ptr<ObjectiveCampaign>;

}  // namespace Objectives
