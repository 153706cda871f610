/*
 * Gathers stateless lookups and conversions that turn names, tracks, boosts and presets into the
 * values a test is built from. The shorter overloads resolve one input, the current time or a
 * track's series index, and hand over to the fuller ones. Enum switches end in a default branch,
 * so a value without a case of its own still yields a usable result.
 */
#include "sim/tools/Utils.h"

#include "base/Format.h"

#include <algorithm>

namespace QZSimulation::MetricsTool {

std::string Utils::FormatTestName(const std::string& name) { return FormatTestName(name, base::DateTime::Now()); }

// The name is used as given; whether it suits a file name is a separate question, answered by
// IsPlainFileNamePart.
std::string Utils::FormatTestName(const std::string& name, const base::DateTime& localTime) {
    return name + "_" + FormatTimeStamp(localTime);
}

bool Utils::IsPlainFileNamePart(std::string_view name) {
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would be
        // negative there and pass for control characters.
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    // Two dots in a row are refused anywhere, so "a..b" fails while "v1.2" passes.
    return !name.empty() && !control && name.find_first_of("/\\") == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

std::string Utils::FormatTimeStamp(const base::DateTime& localTime) {
    // Day comes before month and the month has no leading zero, so sorting these stamps as text
    // does not give date order.
    return base::Format("{0:yyyy-dd-M--HH-mm-ss}", localTime);
}

// Returns a reference into trackData, so the result must not outlive it.
const std::string& Utils::GetAiConfigName(const pitlune::ServerTrackData& trackData, TrackAiType type) {
    switch (type) {
        case TrackAiType::GpJunior:
            return trackData.aiStatsConfigJunior;
        case TrackAiType::GpChallenger:
            return trackData.aiStatsConfigChallenger;
        case TrackAiType::GpContender:
            return trackData.aiStatsConfigContender;
        case TrackAiType::GpChampion:
            return trackData.aiStatsConfigChampion;
        default:
            return trackData.aiStatsConfigDuels;
    }
}

LoadoutInfo Utils::GetDefaultRivalLoadoutForSeries(const pitlune::JsonDataProvider& data, int32_t seriesIndex) {
    // The index is zero-based but the name counts from one: index 0 is called "Series 1 Bot",
    // while the stats are fetched with 0.
    return LoadoutInfo{base::Format("Series {0} Bot", seriesIndex + 1), data.GetBotStats(seriesIndex)};
}

LoadoutInfo Utils::GetDefaultRivalLoadoutForTrack(const pitlune::JsonDataProvider& data,
                                                  const std::string& trackDataId) {
    return GetDefaultRivalLoadoutForSeries(data, data.GetTrackSeriesIndex(trackDataId));
}

std::vector<TrackDataPtr> Utils::GetUniqueTracks(const pitlune::JsonDataProvider& data, bool hardestSeriesFirst) {
    std::vector<TrackDataPtr> tracks;
    std::vector<std::string> names;
    for (int32_t i = 1; i < k_seriesCount; ++i) {
        // With 12 series, i runs from 1 to 11, and 12 - i walks the same series from 11 down to 1.
        const int32_t series = hardestSeriesFirst ? k_seriesCount - i : i;
        for (const auto& track : data.GetAllTracksInSeries(series)) {
            std::string name = pitlune::JsonDataProvider::TrackNameFromGUID(track->trackGuid);
            // The first track seen under a name wins, so hardestSeriesFirst decides not just the
            // order but also which series' version of a repeated circuit is returned.
            if (std::find(names.begin(), names.end(), name) != names.end()) continue;
            names.push_back(std::move(name));
            tracks.push_back(track);
        }
    }
    return tracks;
}

std::shared_ptr<pitlune::BoostRaceData> Utils::GetUsableBoostCopy(const pitlune::BoostRaceData& boost) {
    auto copy = std::make_shared<pitlune::BoostRaceData>("00000000-0000-0000-0000-000000000000", true, 999, 0);
    // Modifiers are carried over one by one; a field added to BoostRaceData reaches the copy only
    // if it is added here too.
    copy->OvertakeModifier = boost.OvertakeModifier;
    copy->BlockModifier = boost.BlockModifier;
    copy->TyreUseModifier = boost.TyreUseModifier;
    copy->RaceStartModifier = boost.RaceStartModifier;
    copy->SpeedModifier = boost.SpeedModifier;
    copy->CornersModifier = boost.CornersModifier;
    copy->PowerUnitModifier = boost.PowerUnitModifier;
    copy->PitStopTimeModifier = boost.PitStopTimeModifier;
    copy->DrsModifier = boost.DrsModifier;
    return copy;
}

pitlune::CarStats MetricsToolExtensions::ToCarStats(LoadoutPreset preset, const pitlune::GameRules& rules) {
    switch (preset) {
        case LoadoutPreset::MediumLoadout:
            return rules.CreateLoadout(0.5f, false);
        case LoadoutPreset::MaximumLoadout:
            return rules.CreateMaximumLoadoutForSeason(false);
        case LoadoutPreset::MaximumLoadoutWithBuffs:
            return rules.CreateMaximumLoadoutForSeason(true);
        case LoadoutPreset::BeyondMaximumTest:
            return rules.CreateLoadout(2.0f, true);
        // Covers None as well as MinimumLoadout, so an unset preset gives the minimum loadout.
        default:
            return rules.CreateMinimumLoadoutForSeason();
    }
}

std::array<int32_t, 2> MetricsToolExtensions::ToRankArray(GridPosition position) {
    switch (position) {
        case GridPosition::Middle:
            return {11, 12};
        case GridPosition::Back:
            return {23, 24};
        // QualifierResult shares the slots of Front.
        default:
            return {1, 2};
    }
}

}  // namespace QZSimulation::MetricsTool
