#pragma once
// Small services of the operating system that the simulation and client assume.

#include <cstddef>
#include <cstdint>

namespace base {

// Fills the buffer from the operating system's random source (never seeded by us).
void FillRandomBytes(void* buffer, std::size_t length);

// Milliseconds from a monotonic clock, as a 32-bit counter that wraps (like a tick count).
int32_t TickCountMs();

// Milliseconds from a monotonic clock, 64-bit.
int64_t TickCount64Ms();

}  // namespace base
