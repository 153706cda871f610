#pragma once
// A captured picture encoded as PNG bytes in memory, for writers that replace files durably.

#include "engine/Screen.h"

#include <optional>
#include <string>

namespace kiln {

// The PNG bytes; empty with the reason in `error` for an empty picture or an encoder failure.
std::optional<std::string> EncodePng(const CaptureImage& image, std::string* error = nullptr);

}  // namespace kiln
