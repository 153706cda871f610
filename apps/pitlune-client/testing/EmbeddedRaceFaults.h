#pragma once
// Faults the in-process race servers of `pitlune-client race` (EmbeddedRace.cpp) can play, for
// the program's tests of its failure paths. The command line sets none: a run plays them only
// when a test installs them before it starts the run.

#include <cstdint>
#include <optional>

namespace pitlune::client {

struct EmbeddedRaceFaults {
    // The phone's link to the race server's host is cut both ways once the server's car of the
    // player's first driver has begun the lap after this many: from then on every datagram
    // either side sends is lost. The phone talks through a loss-free proxy for it (or the mobile
    // link's, with --impair mobile).
    std::optional<int32_t> dropLinkAfterLap;
};

// The faults every embedded race made from now on plays, until set again (empty: none).
void SetEmbeddedRaceFaults(EmbeddedRaceFaults faults);
EmbeddedRaceFaults CurrentEmbeddedRaceFaults();

// Sets the faults while it lives, then clears them.
class ScopedEmbeddedRaceFaults {
public:
    explicit ScopedEmbeddedRaceFaults(EmbeddedRaceFaults faults) { SetEmbeddedRaceFaults(faults); }
    ~ScopedEmbeddedRaceFaults() { SetEmbeddedRaceFaults({}); }
    ScopedEmbeddedRaceFaults(const ScopedEmbeddedRaceFaults&) = delete;
    ScopedEmbeddedRaceFaults& operator=(const ScopedEmbeddedRaceFaults&) = delete;
};

}  // namespace pitlune::client
