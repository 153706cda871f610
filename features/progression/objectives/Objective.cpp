/*
 * Builds objectives and campaigns from server records, and derives from them the order, the active
 * view and the analytics attributes. Server changes wait in a Progress as a pending update until
 * MarkUpdateAsSeen folds them into the shown values; completion and sorting already count the
 * pending target. A campaign keeps its objectives and point bounds behind shared pointers, so a
 * copy with another theme reads the same list. UpdateCampaign refills that list, then calls
 * ClearObjectivesCache, which clears expired badges and routes the refresh. What is active is
 * worked out from the clock at the time of asking.
 */
#include "features/progression/objectives/Objective.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/WireTextOr.h"
#include "foundation/logging/QZLogUtil.h"

#include <algorithm>
#include <array>
#include <limits>

namespace Objectives {

using pitlune::QZLogUtil;
using pitlune::RewardData;

namespace {

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

// The value is the index into the table, so the entries must stay in the enum's order. Values 22
// and 23 hold null and come out as "22" and "23", as does a number outside the table.
std::string RewardTypeName(RewardData::Type type) {
    static constexpr std::array<const char*, 27> kNames = {
        "SoftCurrency", "HardCurrency", "Boost", "Driver", "CarPart", "Medal", "Crate", "RateRewardFlag",
        "RacePoints", "DivisionChange", "CommonCards", "RareCards", "EpicCards", "FreeSpinTicket",
        "GoldSpinTicket", "Reputation", "Livery", "DoubleCoinsPowerUp", "DoubleTrophiesPowerUp",
        "DoubleFlagsPowerUp", "DoubleReputationPowerUp", "CrateTimeReductionPowerUp", nullptr, nullptr,
        "LegacyPoints", "PitPassTrophy", "ObjectivesCoins"};
    const auto index = static_cast<int32_t>(type);
    // Tested before the table, so None gets its name whatever its number is.
    if (type == RewardData::Type::None) return "None";
    if (index >= 0 && index < static_cast<int32_t>(kNames.size()) && kNames[static_cast<size_t>(index)]) {
        return kNames[static_cast<size_t>(index)];
    }
    return std::to_string(index);
}

namespace {

// The single-precision bound the designers' tools show: the result is truncated back to 64 bits.
int64_t FloatBound(int64_t current, int64_t points, bool max) {
    // A float holds 24 significant bits, so large points lose their low digits: 16777217 comes
    // back as 16777216.
    const float a = static_cast<float>(current);
    const float b = static_cast<float>(points);
    const float bound = max ? std::max(a, b) : std::min(a, b);
    // Converting a float of 2^63 or more to int64_t is undefined behaviour, and INT64_MAX itself
    // rounds up to 2^63 as a float, so both ends are clamped before the cast.
    if (bound >= 9.2233720368547758e18f) return std::numeric_limits<int64_t>::max();
    if (bound <= -9.2233720368547758e18f) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(bound);
}

}  // namespace

// Every value other than ad_watched reads as progress_completed.
const char* ClaimMethodName(ClaimMethod method) {
    return method == ClaimMethod::ad_watched ? "ad_watched" : "progress_completed";
}

ProgressUpdate ProgressUpdate::From(const ProgressDTO& dto) {
    return ProgressUpdate{dto.objectiveId, dto.campaignId, dto.progress, dto.claimed, dto.unlocked};
}

std::shared_ptr<Progress> Progress::From(const ProgressDTO& dto) {
    return std::make_shared<Progress>(dto.objectiveId, dto.progress, dto.claimed, dto.unlocked);
}

// With Current 3 and a pending ToProgress of 5, Current becomes 5 and EffectiveProgress gives 5
// both before and after.
void Progress::MarkUpdateAsSeen() {
    if (!Update) {
        QZLogUtil::LogException(k_logSectionName, base::NullReferenceException(
                                                      "Objective update for objective " + ObjectiveId.ToString() + " is null"));
        return;
    }
    Current = Update->ToProgress;
    Claimed = Update->Claimed;
    Unlocked = Update->Unlocked;
    // Dropped last, since the three lines above read from it; from here on EffectiveProgress falls
    // back to Current.
    Update.reset();
}

// The enum casts are unchecked, so an unknown refresh type is kept as it came and later code has
// to cope with it. A missing progress becomes a fresh one at 0, which keeps the Progress pointer
// filled. MiniNotificationId is new for each object, so an objective rebuilt from the same record
// gets another one.
Objective::Objective(const ObjectiveDTO& dto, ProgressPtr progress,
                     std::shared_ptr<const pitlune::ICurrentTimeProvider> time)
    : CampaignId(dto.campaignId),
      ObjectiveId(dto.objectiveId),
      Refresh(static_cast<RefreshType>(dto.objectiveRefreshType)),
      StartDate(dto.startDate),
      EndDate(dto.endDate),
      RequiredProgress(dto.requiredProgress),
      AdRequiredToClaim(dto.adRequiredToClaim),
      Type(static_cast<ObjectiveType>(dto.objectiveType)),
      TitleLocKey(base::TextOrEmpty(dto.name)),
      DescriptionLocKey(base::TextOrEmpty(dto.description)),
      RequirementsLocKey(base::TextOrEmpty(dto.requirementsLoc)),
      NarrativeLocKey(base::TextOrEmpty(dto.narrative)),
      Progress(progress ? std::move(progress) : std::make_shared<Objectives::Progress>(dto.objectiveId)),
      MiniNotificationId(base::Guid::NewGuid()),
      m_time(std::move(time)) {
    for (const auto& reward : Items(dto.rewards)) {
        if (reward) Rewards.emplace_back(*reward);
    }
    // The points are the amount of the first non-null reward, whatever its type, so the order of
    // the rewards in the record matters.
    if (!Rewards.empty()) ObjectivePoints = Rewards.front().Amount;
}

// Without a time provider the system's UTC clock decides.
base::DateTime Objective::Now() const { return m_time ? m_time->Now() : base::DateTime::UtcNow(); }
bool Objective::IsActive() const {
    const auto now = Now();
    return StartDate <= now && now <= EndDate;
}
// The bounds overlap with IsActive: exactly at StartDate an objective is both upcoming and active,
// and exactly at EndDate both active and expired.
bool Objective::IsUpcoming() const { return Now() <= StartDate; }
bool Objective::HasExpired() const { return EndDate <= Now(); }

int64_t Objective::EffectiveProgress() const {
    return Progress->Update ? Progress->Update->ToProgress : Progress->Current;
}

// Gives the first matching reward's amount, not a sum: trophies of 10 and 5 give 10.
int64_t Objective::GetNumPitPassTrophiesRewarded() const {
    for (const auto& reward : Rewards) {
        if (reward.RewardType == RewardData::Type::PitPassTrophy) return reward.Amount;
    }
    return 0;
}

// Unclaimed comes before claimed, then complete before incomplete. After that, objectives with
// different periods are ordered by state, and those with the same period by type and required
// progress.
int ObjectivesComparer::Compare(const ObjectivePtr& a, const ObjectivePtr& b) const {
    if (!a || !b) return 0;
    if (a->Progress->Claimed != b->Progress->Claimed) return a->Progress->Claimed ? 1 : -1;
    if (a->IsComplete() != b->IsComplete()) return a->IsComplete() ? -1 : 1;
    // Equal periods put both objectives in the same state, so the clock is consulted only when the
    // dates differ.
    if (!(a->StartDate == b->StartDate && a->EndDate == b->EndDate)) {
        const bool aExp = a->HasExpired(), aAct = a->IsActive(), aUp = a->IsUpcoming();
        const bool bExp = b->HasExpired(), bAct = b->IsActive(), bUp = b->IsUpcoming();
        if ((aExp && bExp) || (aAct && bAct) || (aUp && bUp)) {
            // Within one state Daily (0) comes before Weekly (1) and Special (2), then the earlier
            // end comes first. Type is not looked at on this path.
            if (a->Refresh != b->Refresh) return static_cast<int>(a->Refresh) - static_cast<int>(b->Refresh);
            return a->EndDate < b->EndDate ? -1 : (b->EndDate < a->EndDate ? 1 : 0);
        }
        // The two returns here order the states as active, upcoming, expired.
        if (aExp || (aUp && bAct)) return 1;
        if (aAct || (aUp && bExp)) return -1;
        QZLogUtil::LogError(base::Format("{0} and {1} could not be compared", a->ObjectiveId.ToString(),
                                         b->ObjectiveId.ToString()));
    }
    if (a->Type != b->Type) return static_cast<int>(a->Type) - static_cast<int>(b->Type);
    if (a->RequiredProgress != b->RequiredProgress) return a->RequiredProgress < b->RequiredProgress ? -1 : 1;
    return 0;
}

std::vector<ObjectivePtr> SortedObjectives(std::vector<ObjectivePtr> objectives) {
    // Works on the by-value parameter, so the caller's own list keeps its order.
    std::stable_sort(objectives.begin(), objectives.end(), ObjectivesComparer());
    return objectives;
}

Section ObjectivesSectionExtensions::ToSection(RefreshType type) {
    switch (type) {
        case RefreshType::Daily: return Section::Daily;
        case RefreshType::Weekly: return Section::Weekly;
        case RefreshType::Special: return Section::Special;
    }
    // Reached by a number outside the enum, which the unchecked cast in the Objective constructor
    // lets through.
    return Section::None;
}

// Section::None falls to Daily, so None does not survive a round trip through ToSection.
RefreshType ObjectivesSectionExtensions::ToRefreshType(Section section) {
    if (section == Section::Special) return RefreshType::Special;
    if (section == Section::Weekly) return RefreshType::Weekly;
    return RefreshType::Daily;
}

void AnalyticsPayload::Set(const std::string& key, AnalyticsValue value) {
    for (auto& entry : m_entries) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    m_entries.emplace_back(key, std::move(value));
}

// The pointer goes into the entry vector, so a later Set that adds a key can invalidate it.
const AnalyticsValue* AnalyticsPayload::Find(const std::string& key) const {
    for (const auto& entry : m_entries) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}

ObjectiveCampaign::ObjectiveCampaign(const ObjectiveCampaignDTO& dto, std::vector<ObjectivePtr> objectives,
                                     std::shared_ptr<const CampaignServices> services,
                                     std::shared_ptr<const pitlune::ICurrentTimeProvider> time)
    : m_objectives(std::make_shared<std::vector<ObjectivePtr>>()),
      m_max(std::make_shared<int64_t>()),
      m_min(std::make_shared<int64_t>()),
      m_services(std::move(services)),
      m_time(std::move(time)) {
    // SetFields looks the theme up through m_services, so the members must be initialised before
    // this call.
    SetFields(dto);
    Fill(std::move(objectives));
}

// The list and bounds are shared while the id, dates and texts are copied: after UpdateCampaign on
// one campaign the other sees the new objectives but keeps its old name and dates. The copy starts
// with no view made.
ObjectiveCampaign::ObjectiveCampaign(const ObjectiveCampaign& campaign, pitlune::SponsorThemePalette::Theme theme)
    : ID(campaign.ID),
      StartDate(campaign.StartDate),
      EndDate(campaign.EndDate),
      Name(campaign.Name),
      Description(campaign.Description),
      Theme(std::move(theme)),
      m_objectives(campaign.m_objectives),
      m_max(campaign.m_max),
      m_min(campaign.m_min),
      m_services(campaign.m_services),
      m_time(campaign.m_time) {}

void ObjectiveCampaign::SetFields(const ObjectiveCampaignDTO& dto) {
    ID = dto.id;
    StartDate = dto.startDate;
    EndDate = dto.endDate;
    Name = base::TextOrEmpty(dto.name);
    Description = base::TextOrEmpty(dto.description);
    // Emptied first, so without a palette the campaign does not keep the theme of its previous
    // record.
    Theme = nullptr;
    if (m_services && m_services->palette) m_services->palette->TryGetTheme(base::TextOrEmpty(dto.theme), Theme);
}

// Objectives worth 200 and 300 points give a minimum of 200 and a maximum of 300. With no
// objectives the bounds keep their starting values, so the maximum lies below the minimum.
void ObjectiveCampaign::Fill(std::vector<ObjectivePtr> objectives) {
    // Cleared in place rather than replaced, because themed copies hold the same vector.
    m_objectives->clear();
    *m_max = std::numeric_limits<int64_t>::min();
    *m_min = std::numeric_limits<int64_t>::max();
    for (auto& objective : objectives) {
        // Keyed by id: a second record for an id already held is not added.
        if (!objective || Find(objective->ObjectiveId)) continue;
        *m_max = FloatBound(*m_max, objective->ObjectivePoints, true);
        *m_min = FloatBound(*m_min, objective->ObjectivePoints, false);
        // Moved last, since the bounds above still read through the pointer.
        m_objectives->push_back(std::move(objective));
    }
}

ObjectivePtr ObjectiveCampaign::Find(const base::Guid& objectiveId) const {
    for (const auto& objective : *m_objectives) {
        if (objective->ObjectiveId == objectiveId) return objective;
    }
    return nullptr;
}

// Filters anew at each call; m_viewMade only records that a view was handed out, which
// ClearObjectivesCache checks.
std::vector<ObjectivePtr> ObjectiveCampaign::CurrentObjectives() {
    m_viewMade = true;
    std::vector<ObjectivePtr> current;
    for (const auto& objective : *m_objectives) {
        if (objective->IsActive()) current.push_back(objective);
    }
    return current;
}

// Types come in the order of their first active objective. Going through CurrentObjectives also
// marks the view as made.
std::vector<ObjectiveType> ObjectiveCampaign::CurrentObjectiveTypes() {
    m_typesMade = true;
    std::vector<ObjectiveType> types;
    for (const auto& objective : CurrentObjectives()) {
        if (std::find(types.begin(), types.end(), objective->Type) == types.end()) types.push_back(objective->Type);
    }
    return types;
}

// The cache is cleared last, so the badge pass walks the new list and listeners to the refresh
// find the new data.
void ObjectiveCampaign::UpdateCampaign(const ObjectiveCampaignDTO& dto, std::vector<ObjectivePtr> objectives) {
    SetFields(dto);
    Fill(std::move(objectives));
    ClearObjectivesCache();
}

void ObjectiveCampaign::ClearObjectivesCache() {
    // Badges are touched only if a view was made since the last call; the refresh is routed either
    // way.
    if (m_viewMade) {
        for (const auto& objective : *m_objectives) {
            if (!objective->HasExpired() || !m_services || !m_services->clearBadge) continue;
            m_services->clearBadge(objective->ObjectiveId);
            m_services->clearBadge(objective->MiniNotificationId);
        }
        // Lowered before the refresh is routed, so a listener that asks for CurrentObjectives
        // raises it again and the next call clears badges.
        m_viewMade = false;
    }
    if (m_services && m_services->currentObjectivesRefreshed) m_services->currentObjectivesRefreshed();
}

void ObjectiveCampaign::AddCampaignPayload(AnalyticsPayload& payload) {
    payload.Set("ObjectivesEventID", ID.ToString());
    payload.Set("ObjectivesEventName", Name);
    payload.Set("ObjectivesEventStartDate", StartDate);
    payload.Set("ObjectivesEventEndDate", EndDate);
    static constexpr std::array<const char*, 3> kKinds = {"Daily", "Weekly", "Special"};
    std::array<int32_t, 3> totals{}, completed{};
    int64_t maxPoints = 0, obtained = 0;
    for (const auto& objective : *m_objectives) {
        // Counted before the kind is checked, so an objective of unknown kind still adds to the
        // maximum.
        maxPoints += objective->ObjectivePoints;
        const auto kind = static_cast<int32_t>(objective->Refresh);
        if (kind < 0 || kind > 2) {
            QZLogUtil::LogError("Objective Refresh Type not implemented");
            continue;
        }
        const std::string prefix = std::string("Objectives") + kKinds[static_cast<size_t>(kind)];
        // Each kind numbers its objectives from 1 in list order, giving keys such as
        // ObjectivesDaily1Progress and ObjectivesWeekly1Progress.
        const std::string number = std::to_string(++totals[static_cast<size_t>(kind)]);
        const auto& progress = *objective->Progress;
        payload.Set(prefix + number + "ID_Reward_Claimed",
                    base::Format("{0}_{1}_{2}", objective->ObjectiveId.ToString(), progress.Current,
                                 TrueFalse(progress.Claimed)));
        // Only daily objectives report the pending target: with 3 shown, 5 pending and 5 required,
        // a daily one writes "5,5" and a weekly one "3,5".
        const int64_t shown = objective->Refresh == RefreshType::Daily ? objective->EffectiveProgress() : progress.Current;
        payload.Set(prefix + number + "Progress", base::Format("{0},{1}", shown, objective->RequiredProgress));
        // This is the shown flag; a claim still waiting in the update does not count as completed
        // or obtained yet.
        if (!progress.Claimed) continue;
        ++completed[static_cast<size_t>(kind)];
        obtained += objective->ObjectivePoints;
        for (size_t i = 0; i < objective->Rewards.size(); ++i) {
            const auto& reward = objective->Rewards[i];
            payload.Set(prefix + number + "ID_Reward" + std::to_string(i) + "_Claimed",
                        base::Format("{0}_{1}", RewardTypeName(reward.RewardType), reward.Amount));
        }
    }
    // Written for all three kinds, with 0 where the campaign has none.
    for (size_t kind = 0; kind < kKinds.size(); ++kind) {
        payload.Set(std::string("Total") + kKinds[kind] + "Objectives", totals[kind]);
        payload.Set(std::string("Total") + kKinds[kind] + "GoalsCompleted", completed[kind]);
    }
    payload.Set("MaxObjectivesPoints", maxPoints);
    payload.Set("TotalObtainedObjectivesPoints", obtained);
    const auto current = CurrentObjectives();
    for (const auto& [kind, startKey, endKey] :
         {std::tuple{RefreshType::Daily, "DailySetStartDate", "DailySetEndDate"},
          std::tuple{RefreshType::Weekly, "WeeklySetStartDate", "WeeklySetEndDate"}}) {
        // The first active objective of the kind stands for the whole set's dates. With none
        // active both keys are still written, with an empty value.
        auto found = std::find_if(current.begin(), current.end(),
                                  [kind](const ObjectivePtr& o) { return o->Refresh == kind; });
        payload.Set(startKey, found != current.end() ? AnalyticsValue((*found)->StartDate) : AnalyticsValue());
        payload.Set(endKey, found != current.end() ? AnalyticsValue((*found)->EndDate) : AnalyticsValue());
    }
}

}  // namespace Objectives
