/*
 * Turns the distances a car reports for a tyre into lap counts by dividing by the track length,
 * then formats them as text.
 */
#include "foundation/utilities/UITyreRangeFormatter.h"

#include <cmath>

#include "base/Format.h"

namespace pitlune::UITyreRangeFormatter {

std::string GetFormattedRange(Format format, const IClientCarTyreRange& car, ETyreType tyreType, float trackDistance) {
    switch (format) {
        case Format::MinMaxRange: {
            // Floor drops the part lap: 17000 m on a 5000 m track is 3.4 laps and shows as 3.
            const float least = std::floor(car.GetTyreRangeMeters(tyreType, EDrivingStyle::Attack) / trackDistance);
            const float most = std::floor(car.GetTyreRangeMeters(tyreType, EDrivingStyle::Conserve) / trackDistance);
            return base::Format("{0}-{1}", least, most);
        }
        case Format::ApproximateRegular:
            return base::Format("{0:F1}", car.GetTyreRangeMeters(tyreType, EDrivingStyle::Neutral) / trackDistance);
    }
    return {};
}

}  // namespace pitlune::UITyreRangeFormatter
