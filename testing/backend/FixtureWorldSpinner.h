#pragma once
// The coherent world's spin game on the fixture backend (FixtureBackend::UseWorldSpinner): what
// the world player's wheels hold and what his spins pay, in turn, the last one over and over.

#include <cstdint>

namespace pitlune::testing {

// Every series has a free wheel and a gold wheel of twelve prizes (the gold one for the
// "gold_spin" product); the world player's spins pay, in turn: the wheel's crate (the world's
// standard crate, holding kWorldSpinCrateCoins coins and one more of his first driver card),
// then kWorldSpinCash cash, then kWorldSpinCoins coins.
inline constexpr int64_t kWorldSpinCrateCoins = 100;
inline constexpr int64_t kWorldSpinCash = 25;
inline constexpr int64_t kWorldSpinCoins = 500;
inline constexpr int32_t kWorldSpinWheelSlots = 12;
// The next timed spins once the world player used his: far ahead.
inline constexpr const char* kWorldSpinNextTimedSpin = "2100-01-01T00:00:00Z";

}  // namespace pitlune::testing
