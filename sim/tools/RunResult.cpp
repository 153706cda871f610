/*
 * Turns the races of a finished test into per-track and per-loadout lists of means, and words the
 * message for a test whose races failed. Both lists take the same path: GroupBy splits the races
 * by one name, splits each part again by the other, and AverageMetrics folds each inner group into
 * one result. They differ in how they are ordered, since GroupBy itself only keeps first
 * appearance.
 */
#include "sim/tools/RunResult.h"

#include "base/Format.h"
#include "sim/tools/MetricsAggregation.h"

#include <algorithm>
#include <functional>

namespace QZSimulation::MetricsTool {

namespace {

std::string FailuresMessage(const std::vector<RaceError>& errors) {
    if (errors.size() == 1) return errors.front().Describe();
    std::string message = base::Format("{0} races failed:", errors.size());
    for (const RaceError& error : errors) message += "\n" + error.Describe();
    return message;
}

}  // namespace

std::string RaceError::Describe() const {
    return base::Format("Race {0}: {1}: {2}", Index, RaceSettings.Describe(), Message);
}

// The base class is built before m_errors, so the message is made while the errors are still
// whole; only then are they moved into the member.
RaceFailuresException::RaceFailuresException(std::vector<RaceError> errors)
    : base::Exception(FailuresMessage(errors)), m_errors(std::move(errors)) {}

namespace {

using Group = std::pair<std::string, std::vector<RaceResult>>;

// Groups in order of first appearance of the key.
std::vector<Group> GroupBy(const std::vector<RaceResult>& results,
                           const std::function<const std::string&(const RaceResult&)>& key) {
    std::vector<Group> groups;
    for (const RaceResult& result : results) {
        const std::string& name = key(result);
        auto found = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.first == name; });
        if (found == groups.end()) {
            groups.emplace_back(name, std::vector<RaceResult>{});
            // Adding a group may move the vector's storage and leave the old iterator invalid, so
            // it is taken anew.
            found = std::prev(groups.end());
        }
        found->second.push_back(result);
    }
    return groups;
}

const std::string& TrackOf(const RaceResult& r) { return r.TrackName; }
const std::string& LoadoutOf(const RaceResult& r) { return r.LoadoutName; }

}  // namespace

RunResult::Groups RunResult::GetPerTrackResults() const {
    // Sorts a copy, so RaceResults keeps expansion order. Because GroupBy keeps first appearance,
    // this sort is what puts the tracks in name order; being stable, it leaves the races of one
    // track in expansion order.
    std::vector<RaceResult> ordered = RaceResults;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const RaceResult& a, const RaceResult& b) { return a.TrackName < b.TrackName; });
    Groups perTrack;
    for (auto& [track, results] : GroupBy(ordered, TrackOf)) {
        std::vector<RaceResult> means;
        for (const auto& [loadout, group] : GroupBy(results, LoadoutOf)) means.push_back(AverageMetrics(group));
        std::stable_sort(means.begin(), means.end(), [](const RaceResult& a, const RaceResult& b) {
            return a.RaceSettings.TestLoadout.LoadoutName < b.RaceSettings.TestLoadout.LoadoutName;
        });
        perTrack.emplace_back(track, std::move(means));
    }
    return perTrack;
}

RunResult::Groups RunResult::GetPerLoadoutResults() const {
    Groups perLoadout;
    for (auto& [loadout, results] : GroupBy(RaceResults, LoadoutOf)) {
        std::vector<RaceResult> means;
        for (const auto& [track, group] : GroupBy(results, TrackOf)) means.push_back(AverageMetrics(group));
        // Series first, then track within it: means at (series 1, track 0), (0, 2) and (0, 1) come
        // out as (0, 1), (0, 2), (1, 0).
        std::stable_sort(means.begin(), means.end(), [](const RaceResult& a, const RaceResult& b) {
            if (a.RaceSettings.SeriesIndex != b.RaceSettings.SeriesIndex) {
                return a.RaceSettings.SeriesIndex < b.RaceSettings.SeriesIndex;
            }
            return a.RaceSettings.TrackIndex < b.RaceSettings.TrackIndex;
        });
        perLoadout.emplace_back(loadout, std::move(means));
    }
    return perLoadout;
}

}  // namespace QZSimulation::MetricsTool
