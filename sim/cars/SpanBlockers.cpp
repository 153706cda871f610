/*
 * Records which car blocks each of a span's twelve sections, packed into one integer. A section
 * stores the car index plus one, so zero bits mean free and an empty span is simply 0.
 */
#include "sim/cars/SpanBlockers.h"

#include "base/Exceptions.h"

#include <string>

namespace QZSimulation {

namespace {

constexpr uint64_t k_sectionMask = (uint64_t{1} << SpanBlockers::k_bitsPerCar) - 1;

void CheckSection(int32_t section) {
    if (section < 0 || section >= SpanBlockers::SectionsPerSpan) {
        throw base::ArgumentOutOfRangeException("section", "Span section " + std::to_string(section) +
                                                               " is not in range 0-11");
    }
}

uint64_t RawSection(uint64_t bits, int32_t section) {
    return (bits >> (section * SpanBlockers::k_bitsPerCar)) & k_sectionMask;
}

}  // namespace

int32_t SpanBlockers::numBlockedSections() const {
    int32_t count = 0;
    for (int32_t section = 0; section < SectionsPerSpan; ++section) {
        if (RawSection(bits, section) != 0) ++count;
    }
    return count;
}

int32_t SpanBlockers::Get(int32_t section) const {
    CheckSection(section);
    // Undoes the stored offset: 0 reads back as -1 for free, and 1 as car 0.
    return static_cast<int32_t>(RawSection(bits, section)) - 1;
}

void SpanBlockers::Set(int32_t section, int32_t carIndex) {
    CheckSection(section);
    // The upper limit keeps the value inside its own bits; -1 is allowed and frees the section.
    if (carIndex < -1 || carIndex > k_maxCarIndex) {
        throw base::ArgumentOutOfRangeException("value", "Car index " + std::to_string(carIndex) +
                                                             " cannot block a span section");
    }
    const int32_t shift = section * k_bitsPerCar;
    // The old bits are cleared first, as OR alone would mix two car indices.
    bits = (bits & ~(k_sectionMask << shift)) | (static_cast<uint64_t>(carIndex + 1) << shift);
}

bool SpanBlockers::IsGapClear(int32_t width, int32_t line) const {
    if (line < width) return false;
    if (width < 1) return true;
    for (int32_t section = line; section > line - width; --section) {
        if (Get(section) != -1) return false;
    }
    return true;
}

}  // namespace QZSimulation
