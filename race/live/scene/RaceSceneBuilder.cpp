#include "race/live/scene/RaceSceneBuilder.h"

#include "base/Exceptions.h"
#include "sim/cars/TrackLayout.h"

namespace QZSimulation {

std::shared_ptr<AITrack> RaceSceneBuilder::BuildTrack(const std::string& designRoot, const std::string& layoutGuid) {
    return BuildTrack(TrackLayout::LoadDesignFile(TrackLayout::DesignFilePath(designRoot, layoutGuid)), layoutGuid);
}

std::shared_ptr<AITrack> RaceSceneBuilder::BuildTrack(std::shared_ptr<TrackLayout> authored, const std::string& layoutGuid) {
    if (!authored) throw base::ArgumentException("No layout for the race scene of " + layoutGuid, "authored");
    if (authored->IsFrozen())
        throw base::InvalidOperationException("The layout of " + layoutGuid +
                                              " is set up for racing and shared: the race scene needs its own copy");
    auto track = std::make_shared<AITrack>("AITrack " + layoutGuid);
    track->AuthoredLine.reserve(authored->spans.size());
    for (const Span& span : authored->spans) {
        track->AuthoredLine.push_back(
            AITrack::AuthoredSpan{span.Line, span.Radius, span.TrackPoint0, span.TrackPoint1, span.TrackPointLerp});
    }
    track->layout = std::move(authored);
    return track;
}

}  // namespace QZSimulation
