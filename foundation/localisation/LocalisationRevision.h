#pragma once
// A process-wide count of changes to what keys localise to. The stores move it on when their
// texts or current language change, and the look-up installers when they replace a look-up.
// A label that keeps its key's text (so that a refresh of its parameter allocates nothing)
// looks the key up again when the count has moved since it did. Main thread only, as the
// stores; the count is atomic only so that a read elsewhere is not a data race.

#include <atomic>
#include <cstdint>

namespace pitlune {

class LocalisationRevision {
public:
    static uint64_t Current() { return s_revision.load(std::memory_order_relaxed); }
    static void Advance() { s_revision.fetch_add(1, std::memory_order_relaxed); }

private:
    static inline std::atomic<uint64_t> s_revision{1};
};

}  // namespace pitlune
