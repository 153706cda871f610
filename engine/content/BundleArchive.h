#pragma once
// Content bundles are zip archives (read and written with libarchive). Reading is bounded: an
// entry larger than the limit, a damaged archive or a path that leaves its folder fails with
// BundleError.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kiln::content {

class BundleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr uint64_t kMaxBundleEntryBytes = 256ull << 20;

// The entry's bytes, or none when the archive has no such entry.
std::optional<std::string> ReadBundleEntry(std::string_view archive, std::string_view path);
// The same, read from a file: only its central directory and the entry itself (an expansion
// file is too big to hold whole, a bundle's other entries need not be read); a file that
// cannot be opened fails with BundleError.
std::optional<std::string> ReadBundleFileEntry(const std::filesystem::path& archiveFile, std::string_view path);
// Every entry, path to bytes (directories left out).
std::map<std::string, std::string> ReadBundleEntries(std::string_view archive);
// A zip archive of the entries, in the given order.
std::string WriteBundle(const std::vector<std::pair<std::string, std::string>>& entries);

uint32_t Crc32(std::string_view bytes);

}  // namespace kiln::content
