#pragma once
// The file operations of the platform layer. Files the player cannot lose (the device
// identity, the content cache's lists) are written to a temporary file beside the target,
// flushed, renamed over it, and the folder flushed, so a crash leaves the old file or the new
// one, never half of either.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pitlune::core {

// The whole file, or none when it is missing or cannot be read.
std::optional<std::string> ReadAllText(const std::filesystem::path& path);
// Replaces the file with exactly these bytes; false (and the old file kept) on any failure.
bool WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text);

}  // namespace pitlune::core
