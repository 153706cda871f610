/*
 * Wraps whole-file reads and durable writes so that failures reach the caller as an empty result
 * or false, not as an exception.
 */
#include "app/core/FileOps.h"

#include "base/DurableFile.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace pitlune::core {

std::optional<std::string> ReadAllText(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload reports a failed lookup as false; folders and missing files both end
    // here.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    try {
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Rejects text cut short by a read error, so callers get the whole file or nothing.
        if (in.bad()) return std::nullopt;
        return text;
    } catch (const std::exception&) {  // a read error surfaces from the stream buffer
        return std::nullopt;
    }
}

bool WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text) {
    try {
        base::WriteFileDurably(path, text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace pitlune::core
