/*
 * Turns a folder tree into bundles, a catalogue and its companion files. BuildContent reads each
 * subfolder's files into memory, zips them, and records the zip's size and CRC32 in the catalogue
 * while folding the CRC into one overall hash. The catalogue is written after the last bundle
 * because it carries that hash. WriteAll notes each output path in the result, in the order
 * written.
 */
#include "engine/content/ContentBuilder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/content/BundleArchive.h"

namespace kiln::content {

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("content-build: cannot read " + path.string());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::filesystem::path& path, const std::string& bytes, BuildResult& result) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // A failed open leaves the stream in a failed state and makes this write do nothing, so the
    // one check below covers both.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("content-build: cannot write " + path.string());
    result.written.push_back(path);
}

// Directory iteration has no specified order; sorting fixes the order of zip entries, catalogue
// lists and the hash.
std::vector<std::filesystem::path> Sorted(std::vector<std::filesystem::path> paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace

BuildResult BuildContent(const std::filesystem::path& assetFolder, const std::filesystem::path& outputFolder,
                         const BuildOptions& options) {
    if (!std::filesystem::is_directory(assetFolder)) {
        throw std::runtime_error("content-build: not a folder: " + assetFolder.string());
    }
    std::filesystem::create_directories(outputFolder);
    BuildResult result;
    std::vector<std::filesystem::path> folders;
    for (const auto& entry : std::filesystem::directory_iterator(assetFolder)) {
        // Files lying directly in the asset folder belong to no bundle and are passed over.
        if (entry.is_directory()) folders.push_back(entry.path());
    }
    uint32_t hash = 0;
    for (const std::filesystem::path& folder : Sorted(folders)) {
        const std::string name = folder.filename().string();
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
        std::vector<std::pair<std::string, std::string>> entries;
        for (const std::filesystem::path& file : Sorted(files)) {
            // The generic form has "/" separators on every platform, as the catalogue's path check
            // requires. For folder "Crates" and file "Crates/a/b.json" this is "a/b.json", with
            // address "Crates/a/b.json" in "Crates.bundle".
            const std::string inside = std::filesystem::relative(file, folder).generic_string();
            entries.emplace_back(inside, ReadAll(file));
            result.catalogue.assets.push_back({name + "/" + inside, {name}, name + ".bundle", inside});
        }
        const std::string bundle = WriteBundle(entries);
        // Taken over the finished zip, not its contents, because a download is checked against
        // these same bytes.
        const uint32_t crc = Crc32(bundle);
        result.catalogue.bundles.push_back({name + ".bundle", options.remoteLoadPath + "/" + name + ".bundle", bundle.size(), crc});
        // Depends on order and wraps at 32 bits. CRCs 5 and 7 give 5, then 5 * 31 + 7 = 162,
        // written "000000a2"; swapped, they would give 222.
        hash = hash * 31u + crc;
        WriteAll(outputFolder / (name + ".bundle"), bundle, result);
    }
    char hashText[9];
    std::snprintf(hashText, sizeof hashText, "%08x", hash);
    // Has to be set before WriteCatalogue runs, which copies it into the JSON; the hash file then
    // holds the same text.
    result.catalogue.hash = hashText;
    WriteAll(outputFolder / ("catalog_" + options.catalogueName + ".json"), WriteCatalogue(result.catalogue), result);
    WriteAll(outputFolder / ("catalog_" + options.catalogueName + ".hash"), result.catalogue.hash, result);
    const nlohmann::json cached{{"LocalLoadPath", options.localLoadPath},
                                {"BundleFiles", options.shippedBundles},
                                {"CatalogHash", result.catalogue.hash}};
    WriteAll(outputFolder / "CachedAssetBundleData.json", cached.dump(1), result);
    return result;
}

}  // namespace kiln::content
