#pragma once
// The "Memory Info" page: the heap in use, the interval between collections (there is no
// collector here, so it stays 0.00), the cost of a base-level trim ("Measure") and the boot time.

#include "debug/meta/panel/DebugSectionBehaviour.h"

#include <functional>

namespace pitlune {

class DebugMemoryInfo : public DebugSectionBehaviour {
public:
    // The heap reader and the measure are injected so tests fix their figures.
    DebugMemoryInfo(DebugGui& gui, std::function<uint64_t()> heapBytes = {}, std::function<double()> measure = {});

    // The boot duration in seconds, stored by the analytics collector when its boot timer ends.
    static inline float m_bootTime = 0.0f;

protected:
    void draw() override;

private:
    std::function<uint64_t()> m_heapBytes;
    std::function<double()> m_measure;
    int32_t m_millisecondsSinceLastGC = 0;
    double m_gcMilliseconds = 0;
};

}  // namespace pitlune
