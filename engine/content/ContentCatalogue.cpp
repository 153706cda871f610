/*
 * Parses, checks, searches and writes the content catalogue. ParseCatalogue takes each JSON field
 * through Member, which checks presence and type, then applies the rules on keys and paths before
 * an entry joins the Catalogue. Bundles are read before assets so that each asset's bundle can be
 * looked up. The lookups scan the lists in order and return pointers into them, and WriteCatalogue
 * produces the JSON that ParseCatalogue reads back.
 */
#include "engine/content/ContentCatalogue.h"

#include "base/AsciiCase.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

namespace kiln::content {

namespace {

using nlohmann::json;

// Returns a reference into `object`, which must outlive its use.
const json& Member(const json& object, const char* name, json::value_t type) {
    const auto found = object.find(name);
    if (found == object.end()) throw CatalogueError(std::string("catalogue: missing \"") + name + "\"");
    // The parser stores 1234 as unsigned and -1 as a signed integer, while a JSON value built in
    // code from an int is signed even when positive. So a signed value is accepted for an unsigned
    // field if it is not negative; 1.0 is a float and is refused.
    const bool matches = found->type() == type ||
                         (type == json::value_t::number_unsigned && found->type() == json::value_t::number_integer &&
                          found->get<int64_t>() >= 0);
    if (!matches) throw CatalogueError(std::string("catalogue: \"") + name + "\" has the wrong type");
    return *found;
}

std::string ContentCatalogueText(const json& object, const char* name) { return Member(object, name, json::value_t::string).get<std::string>(); }

}  // namespace

bool SameBundleKey(std::string_view a, std::string_view b) { return base::EqualsIgnoreAsciiCase(a, b); }

bool IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos ||
        path.find('\\') != std::string_view::npos) {
        return false;
    }
    size_t start = 0;
    // The "<=" lets a trailing slash count as an empty last part: for "a/" the second round starts
    // at 2, equal to the size, and fails. Without a trailing slash, `start` ends one past the size
    // and the loop stops. "a..b" passes, since just whole parts are compared.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// Compares exactly, unlike SameBundleKey. The pointer refers into `bundles` and is invalid once
// that list changes or the catalogue goes.
const BundleEntry* Catalogue::FindBundle(std::string_view key) const {
    const auto found = std::find_if(bundles.begin(), bundles.end(), [&](const BundleEntry& b) { return b.key == key; });
    return found == bundles.end() ? nullptr : &*found;
}

// Addresses may repeat, as parsing does not refuse that; the first one listed wins.
const AssetEntry* Catalogue::FindAsset(std::string_view address) const {
    const auto found = std::find_if(assets.begin(), assets.end(), [&](const AssetEntry& a) { return a.address == address; });
    return found == assets.end() ? nullptr : &*found;
}

// Collects the bundle keys from the assets, then walks `bundles` to put them in catalogue order.
// With bundles A, B and matching assets in B, A, B, `needed` is B, A and the result A, B. A key
// that is one asset's address and another's label brings in both.
std::optional<std::vector<const BundleEntry*>> Catalogue::Dependencies(std::string_view key) const {
    std::vector<std::string_view> needed;
    bool named = false;
    for (const AssetEntry& asset : assets) {
        const bool match = asset.address == key || std::find(asset.labels.begin(), asset.labels.end(), key) != asset.labels.end();
        if (!match) continue;
        named = true;
        if (std::find(needed.begin(), needed.end(), asset.bundle) == needed.end()) needed.push_back(asset.bundle);
    }
    if (!named) return std::nullopt;
    std::vector<const BundleEntry*> result;
    for (const BundleEntry& bundle : bundles) {
        if (std::find(needed.begin(), needed.end(), bundle.key) != needed.end()) result.push_back(&bundle);
    }
    return result;
}

Catalogue ParseCatalogue(std::string_view text) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        throw CatalogueError(std::string("catalogue: not JSON: ") + e.what());
    }
    if (!root.is_object()) throw CatalogueError("catalogue: not an object");
    // Checked before the other fields, so a catalogue of another version is reported as such and
    // not as a missing member.
    if (Member(root, "version", json::value_t::number_unsigned).get<uint64_t>() != 1) {
        throw CatalogueError("catalogue: unknown version");
    }
    Catalogue catalogue;
    catalogue.hash = ContentCatalogueText(root, "hash");
    for (const json& b : Member(root, "bundles", json::value_t::array)) {
        if (!b.is_object()) throw CatalogueError("catalogue: a bundle is not an object");
        BundleEntry bundle;
        bundle.key = ContentCatalogueText(b, "key");
        bundle.internalId = ContentCatalogueText(b, "internalId");
        bundle.size = Member(b, "size", json::value_t::number_unsigned).get<uint64_t>();
        // Read as 64 bits and then range-checked, because a direct conversion to 32 bits would
        // silently turn 4294967296 into 0.
        const uint64_t crc = Member(b, "crc32", json::value_t::number_unsigned).get<uint64_t>();
        if (crc > UINT32_MAX) throw CatalogueError("catalogue: crc32 out of range");
        bundle.crc32 = static_cast<uint32_t>(crc);
        // The key becomes a file name directly in the cache folder, so a "/" that an entry path
        // may contain is refused here.
        if (!IsSafeRelativePath(bundle.key) || bundle.key.find('/') != std::string::npos) {
            throw CatalogueError("catalogue: unsafe bundle key " + bundle.key);
        }
        if (catalogue.FindBundle(bundle.key) != nullptr) throw CatalogueError("catalogue: bundle listed twice: " + bundle.key);
        catalogue.bundles.push_back(std::move(bundle));
    }
    for (const json& a : Member(root, "assets", json::value_t::array)) {
        if (!a.is_object()) throw CatalogueError("catalogue: an asset is not an object");
        AssetEntry asset;
        asset.address = ContentCatalogueText(a, "address");
        asset.bundle = ContentCatalogueText(a, "bundle");
        asset.path = ContentCatalogueText(a, "path");
        for (const json& label : Member(a, "labels", json::value_t::array)) {
            if (!label.is_string()) throw CatalogueError("catalogue: a label is not text");
            asset.labels.push_back(label.get<std::string>());
        }
        // Loading an asset dereferences FindBundle's result without a null check and relies on
        // this rule.
        if (catalogue.FindBundle(asset.bundle) == nullptr) throw CatalogueError("catalogue: unknown bundle " + asset.bundle);
        if (!IsSafeRelativePath(asset.path)) throw CatalogueError("catalogue: unsafe entry path " + asset.path);
        catalogue.assets.push_back(std::move(asset));
    }
    return catalogue;
}

std::string WriteCatalogue(const Catalogue& catalogue) {
    // Both lists start as empty arrays so that an empty catalogue still has the members
    // ParseCatalogue demands.
    json root{{"version", 1}, {"hash", catalogue.hash}, {"bundles", json::array()}, {"assets", json::array()}};
    for (const BundleEntry& b : catalogue.bundles) {
        root["bundles"].push_back({{"key", b.key}, {"internalId", b.internalId}, {"size", b.size}, {"crc32", b.crc32}});
    }
    for (const AssetEntry& a : catalogue.assets) {
        root["assets"].push_back({{"address", a.address}, {"labels", a.labels}, {"bundle", a.bundle}, {"path", a.path}});
    }
    // Indents by one space. Text that is not valid UTF-8 makes dump throw a JSON exception, not a
    // CatalogueError.
    return root.dump(1);
}

}  // namespace kiln::content
