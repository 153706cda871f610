// Any text as a circuit control file: the authoring build either gives a layout or refuses
// the file with an argument or reader error, never a crash, an overflow or unbounded work.
// The build's own bound on track points limits the work a file may ask for; the fuzzer keeps
// to small circuits (a coarse spacing) so that each run stays short.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Exceptions.h"
#include "sim/cars/TrackAuthoring.h"

using QZSimulation::TrackAuthoring;
using QZSimulation::TrackDesign;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TrackDesign design;
    try {
        design = TrackAuthoring::ReadDesign(text, "fuzz.json");
    } catch (const base::Exception&) {
        return 0;
    }
    if (!(design.PointSpacing >= 4.0f) || design.ControlPoints.size() > 64) return 0;
    try {
        (void)TrackAuthoring::Build(design);
    } catch (const base::Exception&) {
    }
    return 0;
}
