/*
 * Reparses compact JSON and swaps the indented text into place by rename, so invalid JSON throws
 * before the target is touched.
 */
#include "foundation/static_data/ExportableScriptableObject.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace pitlune::export_detail {

void WriteIndented(const std::string& path, const std::string& compactJson) {
    const std::filesystem::path target(path);
    std::filesystem::create_directories(target.parent_path());
    const std::filesystem::path temporary = target.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // ordered_json keeps members in the order they were written; plain json would sort them by
        // name.
        out << nlohmann::ordered_json::parse(compactJson).dump(2) << '\n';
        if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, target);
}

}  // namespace pitlune::export_detail
