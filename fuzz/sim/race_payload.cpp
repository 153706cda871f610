// Any text as the race-type payload of a feature race and as the match id of the
// initialisation object: the payload either reads, and gives its challenge objects for two
// driver cards, or fails with the reader's or an argument error; the match id either parses
// as a GUID that writes back and parses to itself, or is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Exceptions.h"
#include "base/Guid.h"
#include "sim/race/FeatureRacePayloadExtensions.h"

using QZSimulation::FeatureRacePayload;
using QZSimulation::FeatureRacePayloadExtensions;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto guid = base::Guid::TryParse(text)) {
        if (base::Guid::TryParse(guid->ToString()) != guid) std::abort();
    }
    try {
        const auto payload = FeatureRacePayloadExtensions::SetExtraPayload(pitlune::RaceType::FeatureRace, text);
        if (!payload) std::abort();  // a feature race always has a payload or an error
        if (const auto* feature = dynamic_cast<const FeatureRacePayload*>(payload.get())) {
            (void)FeatureRacePayloadExtensions::GetSimChallenges(*feature, std::string("driver-1"),
                                                                 std::string("driver-2"));
        }
    } catch (const base::Exception&) {
    }
    return 0;
}
