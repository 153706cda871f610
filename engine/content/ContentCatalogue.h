#pragma once
// The content catalogue: what bundles exist (where they load from, their size and CRC32) and
// which addresses and labels name which asset in which bundle. Written by content-build as JSON
// and read by the content system; every field is checked, so a damaged or hostile catalogue
// fails with CatalogueError instead of reaching the cache or a path.
//
//     {"version":1,"hash":"9c1f..",
//      "bundles":[{"key":"crates.bundle","internalId":"{ContentRoot}/{Environment}/{AppVersion}/crates.bundle",
//                  "size":1234,"crc32":305419896}],
//      "assets":[{"address":"Crates/palette.json","labels":["Crates"],"bundle":"crates.bundle",
//                 "path":"palette.json"}]}

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kiln::content {

class CatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BundleEntry {
    std::string key;         // the bundle's file name, also its primary key
    std::string internalId;  // its load path, with runtime-property placeholders
    uint64_t size = 0;
    uint32_t crc32 = 0;
};

struct AssetEntry {
    std::string address;
    std::vector<std::string> labels;
    std::string bundle;  // the key of the bundle holding it
    std::string path;    // the entry inside the bundle
};

struct Catalogue {
    std::string hash;
    std::vector<BundleEntry> bundles;
    std::vector<AssetEntry> assets;

    const BundleEntry* FindBundle(std::string_view key) const;
    const AssetEntry* FindAsset(std::string_view address) const;
    // The bundles an address or a label needs, each once, in catalogue order; none when the
    // key names nothing.
    std::optional<std::vector<const BundleEntry*>> Dependencies(std::string_view key) const;
};

// Whether two bundle keys name one bundle: the app's list of shipped bundles names them
// without regard to case.
bool SameBundleKey(std::string_view a, std::string_view b);

// A bundle key or entry path is a plain relative name: no "..", no leading "/", no NUL or "\".
bool IsSafeRelativePath(std::string_view path);

Catalogue ParseCatalogue(std::string_view json);
std::string WriteCatalogue(const Catalogue& catalogue);

}  // namespace kiln::content
